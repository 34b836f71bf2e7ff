#pragma once

// Widens a selection of faces into the region of faces that features touching it may use,
// before a local body is classified. Works on kernel faces only. Mode 1 grows each seed on
// its own from the faces next to it; mode 2 grows one connected region depth first (the
// seeds themselves enter it only when the growth reaches them). Any other mode grows
// nothing. Every addition is a set addition; the result keeps the order of first addition.

#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLLoop.h"

#include <vector>

class FRVector;

class AFR_LREGION {
 public:
  // Grows from every seed in order into region (appended to).
  void Build(const MODENT_LIST& seeds, MODENT_LIST& region, int mode);

  // An edge counts as convex when the modeler classes it convex (MILIsConvexEdgeClass).
  static int IsNonConvexEdge(const MOD_COEDGE& coedge);
  // Every coedge non-convex (an empty loop counts); no coedge non-convex.
  static int IsNonConvexLoop(const MOD_LOOP& loop);
  static int IsConvexLoop(const MOD_LOOP& loop);
  // 1 when the loop opens only onto non-convex edges or a single-edge loop, 3 otherwise.
  static int ClassifyOuterLoop(const MOD_LOOP& loop);
  // 2 when the partner lies in an inner loop, 1 when that loop is non-convex, else 3.
  static int ClassifyAcrossCoedge(const MOD_COEDGE& coedge);
  // 0 for parallel a and b; else 1 when the unit a x b is at most -FR_RESABS along n.
  static int TurnsAgainstNormal(const FRVector& a, const FRVector& b, const FRVector& n);

  // A run of coedges of one loop along which the boundary keeps turning against the face
  // normal and whose neighbouring faces touch each other; extended both ways.
  static void ExtendTurningChain(std::vector<MOD_COEDGE>& chain);
  void AddTurningChainsOfLoop(const MOD_LOOP& loop, MODENT_LIST& region, int recurse);
  void AddTurningChainAcross(const MOD_COEDGE& coedge, MODENT_LIST& region, int recurse);

 private:
  void GrowPerSeed(int face, MODENT_LIST& list);
  void GrowConnected(int face, MODENT_LIST& region);
  // Adds the face when absent and, with recursion, grows it.
  void AddAndGrow(int face, MODENT_LIST& region, int recurse);
  // Faces across the loop's coedges, added (and grown).
  void AddFacesAcrossLoop(const MOD_LOOP& loop, MODENT_LIST& region, int recurse);
  // Adds (and grows) every face across the chain's coedges that is not in the region.
  void AddChainFaces(const std::vector<MOD_COEDGE>& chain, MODENT_LIST& region, int recurse);

  int m_mode = 0;
  MODENT_LIST m_seeds;
};
