/*
 * Answers queries about one edge pair through output pointers and an outcome, and lets the pair be
 * filled edge by edge. The edge getters pass the list of their side to shared helpers.
 */
#include "compare/BdfEdgePair.h"

#include "compare/BdfMessages.h"
#include "compare/detail/PairSides.h"

using fr::compare::detail::AllOfSide;
using fr::compare::detail::SingleOfSide;

FROutcome BdfEdgePair::GetStatus(int* out, int) const {
  if (!out) return FROutcome(BdfGeneralErrorCode());
  *out = status;
  // The status is already written here, so the caller gets it even with an error: status 3 with
  // side 0 writes 3 and fails.
  const bool known = status == 1 || status == 2 || (status == 3 && side != 0);
  return FROutcome(known ? 0 : BdfGeneralErrorCode());
}

FROutcome BdfEdgePair::GetState(int* out, int) const {
  if (!out) return FROutcome(BdfGeneralErrorCode());
  *out = state;
  return FROutcome(0);
}

FROutcome BdfEdgePair::GetEdge1(int* edge) const { return SingleOfSide(edges1, edge); }
FROutcome BdfEdgePair::GetEdge2(int* edge) const { return SingleOfSide(edges2, edge); }
FROutcome BdfEdgePair::GetEdges1(AFRList<int>* out) const { return AllOfSide(edges1, out); }
FROutcome BdfEdgePair::GetEdges2(AFRList<int>* out) const { return AllOfSide(edges2, out); }

FROutcome BdfEdgePair::GetNumbers(int* outNumber, int* outNumber2) const {
  // Both pointers are tested before either is written, so a failure changes neither output.
  if (!outNumber || !outNumber2) return FROutcome(BdfGeneralErrorCode());
  *outNumber = number;
  *outNumber2 = number2;
  return FROutcome(0);
}

FROutcome BdfEdgePair::AddEdge1(int edge) {
  edges1.push(edge);
  return FROutcome(0);
}

FROutcome BdfEdgePair::AddEdge2(int edge) {
  edges2.push(edge);
  return FROutcome(0);
}

FROutcome BdfEdgePair::SetSide(int value) {
  side = value;
  return FROutcome(0);
}
