/*
 * Treats a set of faces as one region and works out the closed outlines that bound it. Coedges
 * with no partner inside the collected set form the boundary, and a walk from vertex to vertex
 * chains them into FRBoundary objects that the region owns. The neighbour and boundary face
 * queries read those stored loops, so they reflect the faces as last computed. Free functions
 * split a face list into connected components and make, count and delete regions from them.
 */
#include "geomutil/FRRegion.h"

#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <initializer_list>
#include <set>
#include <vector>

namespace {

void DeleteBoundaries(AFRList<FRBoundary*>& loops) {
  for (int i = 0; i < loops.num_entry(); ++i) delete loops[i];
  loops.clear();
}

// Each boundary is duplicated because every region deletes its own loops. Null entries are copied
// as null, so positions stay the same.
void CopyBoundaries(const AFRList<FRBoundary*>& from, AFRList<FRBoundary*>& to) {
  for (int i = 0; i < from.num_entry(); ++i) {
    to.push(from[i] ? new FRBoundary(*from[i]) : nullptr);
  }
}

// The components of a face list, each as its faces in discovery order.
std::vector<AFRList<int>> Components(const AFRList<int>& faces) {
  std::vector<AFRList<int>> components;
  std::set<int> taken;
  for (int i = 0; i < faces.num_entry(); ++i) {
    // A face already placed in a component, or listed twice, does not start another one.
    if (!taken.insert(faces[i]).second) continue;
    AFRList<int> component;
    component.push(faces[i]);
    // The component grows while it is walked, so faces reached through other faces are found too.
    // Given 1, 2 and 3, where only 1 and 2 share an edge, the result is {1, 2} and {3}.
    for (int k = 0; k < component.num_entry(); ++k) {
      MODENT_LIST coedges;
      (void)MOD_FACE(component[k]).GetAllCoedges(&coedges);
      for (int j = 0; j < coedges.num_ents(); ++j) {
        const int across = MOD_COEDGE(coedges.get(j)).owner_face_partner().data();
        // Three cases are passed over: no face across the edge, a face outside the given list, and
        // one already in this component.
        if (across == 0 || !faces.find(across) || component.find(across)) continue;
        component.push(across);
        taken.insert(across);
      }
    }
    components.push_back(component);
  }
  return components;
}

}  // namespace

FRRegion::FRRegion(const AFRList<int>& faces) {
  (void)m_faces.add(faces);
  // The faces must be in place before the data is computed from them.
  ComputeData();
}

FRRegion::FRRegion(const FRRegion& other)
    : m_faces(other.m_faces), m_edges(other.m_edges), m_nonManifold(other.m_nonManifold) {
  CopyBoundaries(other.m_outerLoops, m_outerLoops);
  CopyBoundaries(other.m_innerLoops, m_innerLoops);
}

FRRegion& FRRegion::operator=(const FRRegion& other) {
  // Without this check, self-assignment would delete the loops before copying them.
  if (this == &other) return *this;
  ResetLoops();
  m_faces = other.m_faces;
  m_edges = other.m_edges;
  m_nonManifold = other.m_nonManifold;
  CopyBoundaries(other.m_outerLoops, m_outerLoops);
  CopyBoundaries(other.m_innerLoops, m_innerLoops);
  return *this;
}

FRRegion::~FRRegion() { ResetLoops(); }

void FRRegion::AddFaces(const AFRList<int>& faces) {
  ResetLoops();
  // The count shows whether anything new came in, as faces already present are not added again. If
  // it is unchanged, the remembered manifold answer still holds.
  const int before = m_faces.num_entry();
  (void)m_faces.add(faces);
  // New faces may bring non-manifold edges: the remembered answer would be stale.
  if (m_faces.num_entry() != before) m_nonManifold = -1;
  ComputeData();
}

void FRRegion::ResetLoops() {
  DeleteBoundaries(m_outerLoops);
  DeleteBoundaries(m_innerLoops);
}

void FRRegion::ComputeOuterLoops() {
  // The coedges are taken from each face as a single list, with no split into outer and inner. The
  // edges gathered on the way are what IsNonManifold examines later.
  AFRList<int> coedges;
  for (int i = 0; i < m_faces.num_entry(); ++i) {
    const MOD_FACE face(m_faces[i]);
    MODENT_LIST all;
    (void)face.GetAllCoedges(&all);
    for (int j = 0; j < all.num_ents(); ++j) (void)coedges.add(all.get(j));
    MODENT_LIST edges;
    (void)face.all_edges(edges);
    for (int j = 0; j < edges.num_ents(); ++j) (void)m_edges.add(edges.get(j));
  }
  // ComputeLoops appends, so the old loops are deleted first; a second computation would otherwise
  // add to them.
  DeleteBoundaries(m_outerLoops);
  ComputeLoops(coedges, m_outerLoops);
}

void FRRegion::ComputeInnerLoops() {
  // Only inner-loop coedges are in this set. A hole filled by another member therefore still
  // yields a loop here, because its partner coedges belong to that member's outer loop.
  AFRList<int> coedges;
  for (int i = 0; i < m_faces.num_entry(); ++i) {
    MODENT_LIST inner;
    MOD_FACE(m_faces[i]).all_coedges(nullptr, &inner);
    for (int j = 0; j < inner.num_ents(); ++j) (void)coedges.add(inner.get(j));
  }
  DeleteBoundaries(m_innerLoops);
  ComputeLoops(coedges, m_innerLoops);
}

void FRRegion::ComputeLoops(const AFRList<int>& coedges, AFRList<FRBoundary*>& loops) const {
  AFRList<int> boundary;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const int partner = MOD_COEDGE(coedges[i]).partner().data();
    // A coedge is on the boundary if its edge is free or its partner is not in the set. Two
    // squares sharing an edge have 8 coedges; the shared pair drops out and 6 remain.
    if (partner == 0 || !coedges.find(partner)) (void)boundary.add(coedges[i]);
  }
  AFRList<int> remaining(boundary);
  AFRList<FRBoundary*> found;
  // Every walk step removes a coedge from remaining, so a loop is never longer than that.
  while (remaining.num_entry() > 0) {
    AFRList<int> chain;
    MOD_COEDGE f(remaining[0]);
    for (;;) {
      (void)remaining.remove(f.data());
      chain.push(f.data());
      // Turn round the end vertex of f outside the region to the next boundary coedge.
      const MOD_COEDGE p = f.partner();
      // The partner of f starts at the vertex where f ends, so its previous coedge arrives there
      // and that one's partner leaves it. Each such step turns past one face outside the region.
      MOD_COEDGE b = p.isNULL() ? MOD_COEDGE() : p.previous().partner();
      bool open = b.isNULL();
      std::set<int> turned;
      while (!open && !boundary.find(b.data()) && b.data() != f.data() &&
             turned.insert(b.data()).second) {
        b = b.previous().partner();
        open = b.isNULL();
      }
      if (open) {
        // A free edge outside: turn inside the region instead. A second free edge met
        // there leaves the set without a closed outline.
        b = f.next();
        // This turn goes the other way, from the successor of f through the region's own faces,
        // until a coedge leaving the vertex is on the boundary.
        std::set<int> inside;
        while (!boundary.find(b.data()) && b.data() != f.data()) {
          const MOD_COEDGE pb = b.partner();
          if (pb.isNULL() || !inside.insert(b.data()).second) {
            // The loops found so far are dropped as well, so the caller's list receives either all
            // the outlines or none.
            DeleteBoundaries(found);
            return;
          }
          b = pb.next();
        }
      }
      // The start was removed from remaining at the first step, so arriving back at it closes the
      // chain here.
      if (b.isNULL() || !remaining.find(b.data())) break;
      f = b;
    }
    found.push(new FRBoundary(chain));
  }
  // Ownership of the new boundaries passes to the caller's list.
  loops.push(found);
}

// Outer loops are visited before inner ones. A coedge may lie in both, so the visitors here
// collect with add, which drops repeats.
template <class Visit>
void FRRegion::ForEachBoundaryCoedge(Visit visit) const {
  AFRList<int> coedges;
  GetBoundaryCoedgesOfLoops(m_outerLoops, coedges);
  GetBoundaryCoedgesOfLoops(m_innerLoops, coedges);
  for (int j = 0; j < coedges.num_entry(); ++j) visit(MOD_COEDGE(coedges[j]));
}

AFRList<int>* FRRegion::GetNeighbourFaces() const {
  // The list is allocated here and the caller must delete it.
  auto* faces = new AFRList<int>();
  ForEachBoundaryCoedge([faces](const MOD_COEDGE& c) {
    const int across = c.owner_face_partner().data();
    if (across != 0) (void)faces->add(across);
  });
  return faces;
}

int FRRegion::GetBoundaryFaces(AFRList<int>& faces) const {
  ForEachBoundaryCoedge([&faces](const MOD_COEDGE& c) { (void)faces.add(c.owner_face().data()); });
  return 1;
}

int FRRegion::GetAdjacentFacesAndCoedges(AFRList<int>& faces, AFRList<int>& coedges) const {
  // The loops are computed afresh from the member faces, so the stored ones are neither used nor
  // changed.
  const FRRegion fresh(m_faces);
  for (const AFRList<FRBoundary*>* loops : {&fresh.m_innerLoops, &fresh.m_outerLoops}) {
    for (int i = 0; i < loops->num_entry(); ++i) {
      if (!(*loops)[i]) continue;
      AFRList<FRFin*> fins;
      (*loops)[i]->GetFins(fins);
      for (int k = 0; k < fins.num_entry(); ++k) {
        MOD_COEDGE d = fins[k]->GetCoedge();
        const MOD_COEDGE c = fins[k]->GetNext()->GetCoedge();
        // Without extra, the same outside coedge follows d and precedes c at their shared vertex,
        // so one face fills the corner. Otherwise more faces meet there and the loop below visits
        // them in turn.
        const bool extra = d.partner().previous().data() != c.partner().data();
        std::set<int> met;
        int lastAdded = 0;
        for (;;) {
          // A missing coedge ends the whole query with 0, and whatever was added before stays in
          // the caller's lists.
          if (d.isNULL()) return 0;
          const int across = d.owner_face_partner().data();
          if (across != 0 && across != lastAdded) {
            (void)faces.add(across);
            lastAdded = across;
          }
          if (!extra) break;
          // Each step moves to the next edge arriving at the vertex. For the middle square of a 3
          // by 3 grid, each corner gives 2 such edges, so the result is 8 faces, 4 beside it and 4
          // at its corners, and 8 coedges.
          d = d.partner().previous();
          if (d.isNULL()) return 0;
          if (d.partner().data() == c.data()) break;
          coedges.push(d.data());
          // A coedge met for the second time means the turn has come round without reaching c, so
          // it stops.
          if (!met.insert(d.data()).second) break;
        }
      }
    }
  }
  return 1;
}

int FRRegion::IsNonManifold() {
  // The value -1 means not yet examined; 0 and 1 are remembered answers, and AddFaces sets -1
  // again when faces are gained.
  if (m_nonManifold != -1) return m_nonManifold;
  m_nonManifold = 0;
  for (int i = 0; i < m_edges.num_entry(); ++i) {
    if (MILEdge(m_edges[i]).IsNonManifold() == 1) {
      m_nonManifold = 1;
      break;
    }
  }
  return m_nonManifold;
}

int CreateRegions(const AFRList<int>& faces, AFRList<FRRegion*>& regions) {
  // Each region is newly allocated and belongs to the caller, who can release them with
  // DeleteRegions. An empty face list adds none and still returns 1.
  for (const AFRList<int>& component : Components(faces)) regions.push(new FRRegion(component));
  return 1;
}

// The components are counted without building regions, so no outlines are computed; an empty list
// gives 0.
int GetNumRegions(const AFRList<int>& faces) { return static_cast<int>(Components(faces).size()); }

void DeleteRegions(AFRList<FRRegion*>& regions) {
  for (int i = 0; i < regions.num_entry(); ++i) delete regions[i];
  regions.clear();
}

void GetBoundaryCoedgesOfLoops(const AFRList<FRBoundary*>& loops, AFRList<int>& coedges) {
  for (int i = 0; i < loops.num_entry(); ++i) {
    // The coedges are appended loop by loop after what the list already holds, and null loops are
    // skipped.
    if (loops[i]) loops[i]->GetBoundaryCoedges(coedges);
  }
}
