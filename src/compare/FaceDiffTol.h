#pragma once

// The face difference the pairing builds instead of FaceDiff when tolerantFaceDiff is set:
// single-coedge loops are compared within the kernel's precision of their edges (the sum of
// the two), by kernel curve kinds only; the start coedges are found by walking the loops
// from their start coedges; the edge difference simplifies only kernel curves of kind 4 and
// in inner loops compares other kinds only when both edges are of kind 4.

#include "compare/FaceDiff.h"

class FaceDiffTol : public FaceDiff {
 public:
  using FaceDiff::FaceDiff;

  int FindStartCoedges(const MOD_LOOP& loop1, const MOD_LOOP& loop2, MOD_COEDGE& coedge1,
                       MOD_COEDGE& coedge2) override;
  int CompareSingleCoedgeLoops(const MOD_LOOP& loop1, const MOD_LOOP& loop2) override;
  int DiffEdges() override;

  // The kernel curve kind of an edge, or its simplified kind for kernel kind 4 (unless 8).
  static int TolerantEdgeKind(const MOD_EDGE& edge);
};
