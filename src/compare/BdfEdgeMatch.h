#pragma once

// The working record of one edge comparison, listed in the EDGEDIFF_ATTRIBUTE of both its
// edges while a comparison runs. Made by the face difference or the box-clash pairing,
// registered at once, and deleted by the pairing when the run ends; the attributes only
// list it.

#include "modeler/topology/MDLEdge.h"

class BdfEdgeMatch {
 public:
  // Either edge may be empty.
  BdfEdgeMatch(const MOD_EDGE& edge1, const MOD_EDGE& edge2) : m_edge1(edge1), m_edge2(edge2) {}
  BdfEdgeMatch(const BdfEdgeMatch&) = delete;
  BdfEdgeMatch& operator=(const BdfEdgeMatch&) = delete;

  // Lists this record on the EDGEDIFF_ATTRIBUTE of each edge that is not empty, making the
  // attribute where there is none. Returns 1.
  int Register();
  // Takes the EDGEDIFF_ATTRIBUTE off each edge that has one and deletes it. Returns 1.
  int Unregister();

  MOD_EDGE GetEdge1() const { return m_edge1; }
  MOD_EDGE GetEdge2() const { return m_edge2; }
  // 0 the same edge, 1 partial match, 2 unmatched, 3 not yet classified.
  int GetKind() const { return m_kind; }
  void SetKind(int kind) { m_kind = kind; }

 private:
  MOD_EDGE m_edge1;
  MOD_EDGE m_edge2;
  int m_kind = 3;
};
