#pragma once

// One edge pair of a comparison result.

#include "base/containers/AFRList.h"
#include "base/messages/FROutcome.h"

class BdfEdgePair {
 public:
  // Status: 1 identical edges, 2 modified (a partial match), 3 an edge in one body only.
  BdfEdgePair(int status, int number) : status(status), number(number) {}
  BdfEdgePair(const BdfEdgePair&) = delete;
  BdfEdgePair& operator=(const BdfEdgePair&) = delete;
  virtual ~BdfEdgePair() = default;

  // Writes the status; an error for status 3 while the side is not set (and for a status
  // outside 1 to 3).
  virtual FROutcome GetStatus(int* status, int unused = 0) const;
  virtual FROutcome GetState(int* state, int unused = 0) const;
  // The single edge of a side; an error, nothing written, when the side has none or several.
  virtual FROutcome GetEdge1(int* edge) const;
  virtual FROutcome GetEdge2(int* edge) const;
  // Pushes every edge of a side onto out; an error when the side is empty.
  virtual FROutcome GetEdges1(AFRList<int>* out) const;
  virtual FROutcome GetEdges2(AFRList<int>* out) const;
  virtual FROutcome GetNumbers(int* number, int* number2) const;
  virtual FROutcome AddEdge1(int edge);
  virtual FROutcome AddEdge2(int edge);
  // For status 3: 2 the edge is in the first body only, 3 in the second only.
  virtual FROutcome SetSide(int side);

  int status;
  int number;
  int side = 0;
  // Carried and returned only.
  int state = 0;
  int number2 = 0;
  AFRList<int> edges1;
  AFRList<int> edges2;
};
