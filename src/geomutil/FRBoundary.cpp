/*
 * Holds a boundary as a ring of fins, one for each coedge in the order given, and answers
 * questions about its edges, its vertices and the coedges just outside it. The object owns its
 * fins. Copying passes through the coedge numbers and builds new fins, so two boundaries do not
 * share any.
 */
#include "geomutil/FRBoundary.h"

#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLVertex.h"

#include <set>

FRBoundary::FRBoundary(const AFRList<int>& coedges) { Build(coedges); }

FRBoundary::FRBoundary(const FRBoundary& other) { *this = other; }

// The coedges are read out before Clear deletes the fins, which keeps assignment to itself
// working.
FRBoundary& FRBoundary::operator=(const FRBoundary& other) {
  AFRList<int> coedges;
  other.GetBoundaryCoedges(coedges);
  Clear();
  Build(coedges);
  return *this;
}

FRBoundary::~FRBoundary() { Clear(); }

void FRBoundary::Build(const AFRList<int>& coedges) {
  const int n = coedges.num_entry();
  for (int i = 0; i < n; ++i) m_fins.push(new FRFin(MOD_COEDGE(coedges[i])));
  for (int i = 0; i < n; ++i) {
    FRFin* fin = m_fins[i];
    // The modulo closes the ring: the last fin leads to the first, and a lone fin to itself.
    FRFin* next = m_fins[(i + 1) % n];
    fin->SetNext(next);
    next->SetPrevious(fin);
  }
}

void FRBoundary::Clear() {
  for (int i = 0; i < m_fins.num_entry(); ++i) delete m_fins[i];
  m_fins.clear();
}

// The pointers stay owned by the boundary and dangle once it is assigned to or destroyed.
void FRBoundary::GetFins(AFRList<FRFin*>& fins) const { fins = m_fins; }

void FRBoundary::GetBoundaryCoedges(AFRList<int>& coedges) const {
  for (int i = 0; i < m_fins.num_entry(); ++i) (void)coedges.add(m_fins[i]->GetCoedge().data());
}

void FRBoundary::GetBoundaryEdges(AFRList<int>& edges) const {
  for (int i = 0; i < m_fins.num_entry(); ++i) {
    (void)edges.add(m_fins[i]->GetCoedge().edge().data());
  }
}

void FRBoundary::GetBoundaryVertices(AFRList<int>& vertices) const {
  for (int i = 0; i < m_fins.num_entry(); ++i) {
    const MOD_EDGE edge = m_fins[i]->GetCoedge().edge();
    const int end = edge.end_vertex().data();
    const int start = edge.start_vertex().data();
    if (end != 0) (void)vertices.add(end);
    if (start != 0) (void)vertices.add(start);
  }
}

// For each fin and its follower, turns round their shared vertex on the outer side, from partner
// to previous coedge, and collects what lies between.
void FRBoundary::GetExternalCoedges(AFRList<int>& coedges) const {
  const int n = m_fins.num_entry();
  for (int i = 0; i < n; ++i) {
    const MOD_COEDGE incoming = m_fins[i]->GetCoedge();
    const MOD_COEDGE outgoing = m_fins[i]->GetNext()->GetCoedge();
    const MOD_COEDGE e = incoming.partner();
    if (e.isNULL()) continue;  // an open edge: no outside to turn through
    MOD_COEDGE b = e.previous();
    const int stop = outgoing.partner().data();
    // The first step already reaches the outgoing fin's partner, so nothing lies between the two.
    if (b.data() == stop) continue;
    // Where the faces round the vertex form separate fans the turn need not come back to
    // the outgoing fin; a coedge met twice ends it.
    std::set<int> met;
    while (!b.isNULL() && met.insert(b.data()).second) {
      coedges.push(b.data());
      const MOD_COEDGE p = b.partner();
      if (p.isNULL()) break;
      b = p.previous();
      if (b.partner().data() == outgoing.data()) break;
    }
  }
}
