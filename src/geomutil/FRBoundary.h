#pragma once

// One closed chain of coedges bounding a set of faces, each coedge wrapped in a fin that
// knows its neighbours in the chain. The chain runs in the coedges' own direction, so the
// faces it bounds lie on the side the coedges give them.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "modeler/topology/MDLCoEdge.h"

class FR_API FRFin {
 public:
  FRFin() = default;
  explicit FRFin(MOD_COEDGE coedge) : m_coedge(coedge) {}
  // Copies the coedge and both links as they are.
  FRFin(const FRFin& other) = default;
  FRFin& operator=(const FRFin& other) = default;
  ~FRFin() {
    m_next = nullptr;
    m_previous = nullptr;
  }

  MOD_COEDGE GetCoedge() const { return m_coedge; }
  FRFin* GetNext() const { return m_next; }
  FRFin* GetPrevious() const { return m_previous; }
  void SetNext(FRFin* next) { m_next = next; }
  void SetPrevious(FRFin* previous) { m_previous = previous; }

 private:
  MOD_COEDGE m_coedge;
  FRFin* m_next = nullptr;      // not owned
  FRFin* m_previous = nullptr;  // not owned
};

// Owns its fins: fin i is followed by fin i + 1 (modulo the count); a single fin follows
// itself.
class FR_API FRBoundary {
 public:
  FRBoundary() = default;
  // One fin per coedge tag, in list order.
  explicit FRBoundary(const AFRList<int>& coedges);
  // Builds fins of its own; never shares the other boundary's.
  FRBoundary(const FRBoundary& other);
  FRBoundary& operator=(const FRBoundary& other);
  ~FRBoundary();

  // Replaces the list's contents with the fins in chain order (still owned here).
  void GetFins(AFRList<FRFin*>& fins) const;
  // Add, each unless present: the coedges in chain order; their edges; for each fin the
  // end then the start vertex of its edge in the edge's own sense (ring edges give none).
  void GetBoundaryCoedges(AFRList<int>& coedges) const;
  void GetBoundaryEdges(AFRList<int>& edges) const;
  void GetBoundaryVertices(AFRList<int>& vertices) const;
  // Appends, corner by corner, the coedges of the edges that meet the boundary's vertices
  // from outside: for each such edge its coedge ending at the corner, turning round the
  // vertex from the incoming fin's edge towards the outgoing one's. Repeats are kept.
  void GetExternalCoedges(AFRList<int>& coedges) const;

  int GetNumFins() const { return m_fins.num_entry(); }

 private:
  void Build(const AFRList<int>& coedges);
  void Clear();

  AFRList<FRFin*> m_fins;
};
