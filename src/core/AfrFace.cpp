/*
 * Builds a face's chain of loop records from its kernel face and answers questions about
 * neighbours, shared edges, plane distance and degeneracy from it. BuildLoops deletes the held
 * chain, makes a new one with BuildLoopRecords and hands it to SetLoops, which ties each loop to
 * the face; until then the neighbour and coedge searches find nothing. Both classes pass their
 * neighbour queries to one collecting walk each, the closed face's covering its outer loops
 * instead of just the first. DeleteLoops and SetLoops also drop the remembered degeneracy answer,
 * so chain changes should go through them.
 */
#include "core/AfrFace.h"

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRPosition.h"
#include "core/AfrCflData.h"
#include "core/AfrCoedge.h"
#include "geomutil/FRFaceUtil.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>
#include <vector>

AFR_FACE::AFR_FACE() {
  // Written straight into value rather than through Set, so the previous values stay -1.
  m_dts1.value = 0;
  m_dfs0.value = 0;
}

AFR_FACE::AFR_FACE(const MOD_FACE& face, int surfaceType, int simplified)
    : m_face(face), m_surfaceType(surfaceType), m_simplified(simplified) {
  m_dts1.value = 0;
  m_dfs0.value = 0;
}

AFR_FACE::~AFR_FACE() { DeleteLoops(); }

void AFR_FACE::DeleteLoops() {
  m_degenerateKnown = 0;
  while (m_loops) {
    // The successor must be read before the delete, as the link lives in the loop itself.
    AFR_LOOP* next = m_loops->GetNext();
    delete m_loops;
    m_loops = next;
  }
}

void AFR_FACE::SetLoops(AFR_LOOP* first) {
  // The chain held before is not deleted here; a caller replacing it must delete it or keep hold
  // of it first.
  m_degenerateKnown = 0;
  m_loops = first;
  for (AFR_LOOP* l = first; l; l = l->GetNext()) l->SetFace(this);
}

// Returns a chain that the face does not hold yet, so the caller owns it. Kernel loops in the
// order inner A, outer B, inner C, outer D come out as B, D, C, A.
AFR_LOOP* AFR_FACE::BuildLoopRecords() {
  MODENT_LIST kernelLoops;
  (void)m_face.all_loops(kernelLoops);
  AFR_LOOP* outer1 = nullptr;
  AFR_LOOP* outer2 = nullptr;
  std::vector<AFR_LOOP*> inner, spare;
  for (int i = 0; i < kernelLoops.num_ents(); ++i) {
    auto* loop = new AFR_LOOP(MOD_LOOP(kernelLoops.get(i)), nullptr);
    loop->BuildRing(kernelLoops.num_ents());
    if (!loop->IsExternal()) {
      inner.push_back(loop);
    } else if (!outer1) {
      outer1 = loop;
    } else if (!outer2) {
      outer2 = loop;
    } else {
      spare.push_back(loop);
    }
  }
  // Third and later outer loops get no place in the chain, so their records are deleted here.
  for (AFR_LOOP* loop : spare) delete loop;
  if (!outer1) {
    for (AFR_LOOP* loop : inner) delete loop;
    return nullptr;
  }
  std::vector<AFR_LOOP*> chain{outer1};
  if (outer2) chain.push_back(outer2);
  chain.insert(chain.end(), inner.rbegin(), inner.rend());
  for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->SetNext(chain[i + 1]);
  chain.back()->SetNext(nullptr);
  return outer1;
}

void AFR_FACE::BuildLoops() {
  DeleteLoops();
  SetLoops(BuildLoopRecords());
}

namespace {

// Sine of the angle below which two planes count as parallel for their distance: far below
// what the growers' tolerances can see over a part's size.
constexpr double kParallelPlanes = 1.0e-12;

// Walks both chains in step and compares kernel identities, not geometry. The order counts, so the
// same loops in another order are not the same.
bool SameRings(AFR_LOOP* a, AFR_LOOP* b) {
  for (; a && b; a = a->GetNext(), b = b->GetNext()) {
    if (a->GetLoop().data() != b->GetLoop().data() || a->IsExternal() != b->IsExternal())
      return false;
    AFR_COEDGE* ra = a->GetFirst();
    AFR_COEDGE* rb = b->GetFirst();
    // Two loops without records match; one empty and one filled do not.
    if (!ra || !rb) {
      if (ra != rb) return false;
      continue;
    }
    do {
      if (ra->GetCoedge().data() != rb->GetCoedge().data()) return false;
      ra = ra->GetNext();
      rb = rb->GetNext();
      if (!ra || !rb) return false;
    } while (ra != a->GetFirst() && rb != b->GetFirst());
    // The walk stops as soon as either ring closes. With rings of 3 and 4 records whose first 3
    // agree, only the shorter is back at its start, so they differ.
    if (ra != a->GetFirst() || rb != b->GetFirst()) return false;
  }
  return !a && !b;
}

}  // namespace

bool AFR_FACE::KeepLoopsIfUnchanged() {
  AFR_LOOP* held = m_loops;
  // Detached first, since BuildLoops starts by deleting whatever m_loops holds. The call is
  // virtual, so a closed face's new chain gets its apex reordering before the comparison.
  m_loops = nullptr;
  BuildLoops();
  AFR_LOOP* built = m_loops;
  const bool same = SameRings(held, built);
  // The records that go: the new ones have no partners yet; the held ones give theirs up.
  m_loops = same ? built : held;
  // This also clears the remembered degeneracy, so it is computed again even when the held records
  // stay.
  DeleteLoops();
  SetLoops(same ? held : built);
  return same;
}

void AFR_CLOSED_FACE::BuildLoops() {
  AFR_FACE::BuildLoops();
  AFR_LOOP* first = m_loops;
  if (!first) return;
  AFR_LOOP* second = first->GetNext();
  if (first->GetLoop().at_apex()) {
    m_apex = 1;
    if (second) {
      // The first loop must take over the second's successor before the second's link is turned
      // round: apex A, B, C becomes B, A, C. A lone apex loop has nothing to change places with
      // and stays first.
      first->SetNext(second->GetNext());
      second->SetNext(first);
      SetLoops(second);
    }
  } else if (second && second->GetLoop().at_apex()) {
    m_apex = 1;
  }
}

AFR_CLOSED_FACE::AFR_CLOSED_FACE(const MOD_FACE& face, int surfaceType, int simplified)
    : AFR_FACE(face, surfaceType, simplified) {}

// A loop whose walk does not return 1 turns the result to 0 but does not stop the collection, so
// the list may be filled even when 0 comes back. A face without loops gives 0.
int AFR_FACE::CollectAdjacent(AFR_Lin_List& faces, int allLoops, int vertexNeighbours,
                              AFR_FACE_FILTER filter, bool effective) {
  if (!m_loops) return 0;
  int result = 1;
  for (AFR_LOOP* l = m_loops; l; l = allLoops ? l->GetNext() : nullptr) {
    const int walk = effective ? l->CollectEffectiveFacesAcross(faces, vertexNeighbours, filter)
                               : l->CollectFacesAcross(faces, vertexNeighbours, filter);
    if (walk != 1) result = 0;
  }
  return result;
}

int AFR_FACE::GetAdjacentFaces(AFR_Lin_List& faces, int allLoops, int vertexNeighbours,
                               AFR_FACE_FILTER filter) {
  return CollectAdjacent(faces, allLoops, vertexNeighbours, filter, false);
}

int AFR_FACE::GetEffectiveAdjacentFaces(AFR_Lin_List& faces, int allLoops, int vertexNeighbours,
                                        AFR_FACE_FILTER filter) {
  return CollectAdjacent(faces, allLoops, vertexNeighbours, filter, true);
}

// Without allLoops the inner loops are passed over, while both outer loops are walked. Unlike the
// base walk, a face without loops gives 1.
int AFR_CLOSED_FACE::CollectClosed(AFR_Lin_List& faces, int allLoops, int vertexNeighbours,
                                   AFR_FACE_FILTER filter, bool effective) {
  int result = 1;
  for (AFR_LOOP* l = m_loops; l; l = l->GetNext()) {
    if (!allLoops && !l->IsExternal()) continue;
    const int walk = effective ? l->CollectEffectiveFacesAcross(faces, vertexNeighbours, filter)
                               : l->CollectFacesAcross(faces, vertexNeighbours, filter);
    if (walk != 1) result = 0;
  }
  return result;
}

int AFR_CLOSED_FACE::GetAdjacentFaces(AFR_Lin_List& faces, int allLoops, int vertexNeighbours,
                                      AFR_FACE_FILTER filter) {
  return CollectClosed(faces, allLoops, vertexNeighbours, filter, false);
}

int AFR_CLOSED_FACE::GetEffectiveAdjacentFaces(AFR_Lin_List& faces, int allLoops,
                                               int vertexNeighbours, AFR_FACE_FILTER filter) {
  return CollectClosed(faces, allLoops, vertexNeighbours, filter, true);
}

int AFR_FACE::IsQuadFace() const { return m_dts1.value == 4 && m_dts3.value == 0 ? 1 : 0; }

int AFR_CLOSED_FACE::IsQuadFace() const { return m_dts1.value == 2 ? 1 : 0; }

int AFR_FACE::IsPlanarPolygon() const {
  if (m_surfaceType != 0) return 0;
  MODENT_LIST edges;
  (void)m_face.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    if (MOD_EDGE(edges.get(i)).geometry().type() != mil_curve_line) return 0;
  }
  return 1;
}

AFR_COEDGE* AFR_FACE::FindCoedge(const MOD_COEDGE& coedge) const {
  for (AFR_LOOP* l = m_loops; l; l = l->GetNext()) {
    AFR_COEDGE* r = l->GetFirst();
    while (r) {
      // Records match by kernel identity, so a coedge with equal geometry on another face is not
      // found.
      if (r->GetCoedge().data() == coedge.data()) return r;
      r = r->GetNext();
      if (r == l->GetFirst()) break;
    }
  }
  return nullptr;
}

AFR_LOOP* AFR_FACE::GetLoopAcross(AFR_FACE* other) const {
  // The record search serves only as a test of adjacency; the loop comes from the kernel's common
  // coedge, looked up among this face's own records.
  if (!other || !FindCommonCoedge(const_cast<AFR_FACE*>(this), other)) return nullptr;
  AFR_COEDGE* record = FindCoedge(m_face.find_common_coedge(other->GetFace()));
  return record ? record->GetLoop() : nullptr;
}

void AFR_FACE::RemoveLoop(AFR_LOOP* loop) {
  if (!loop) return;
  for (AFR_LOOP* l = m_loops; l; l = l->GetNext()) {
    if (l->GetNext() == loop) {
      // Relinked before the delete, which would take the successor with it. A loop that is not in
      // the chain is left alone.
      l->SetNext(loop->GetNext());
      delete loop;
      return;
    }
  }
}

int AFR_FACE::GetVertexNeighbours(AFR_Lin_List& faces) {
  AFR_Lin_List plain, withVertices;
  (void)GetAdjacentFaces(plain, 0, 0, nullptr);
  (void)GetAdjacentFaces(withVertices, 0, 1, nullptr);
  // The vertex neighbours are what the second collection has beyond the first: with 4 faces across
  // edges and 6 in all, 2 are pushed. The returned size includes entries the caller's list already
  // held.
  if (withVertices.num_entry() > plain.num_entry()) {
    for (int i = 0; i < withVertices.num_entry(); ++i) {
      if (!plain.find(withVertices[i])) faces.push(withVertices[i]);
    }
  }
  return faces.num_entry();
}

double AFR_FACE::GetPlaneDistance(AFR_FACE* other) const {
  if (!other || !m_loops || !m_loops->GetFirst()) return 0.0;
  const FRPosition start = m_loops->GetFirst()->GetCoedge().start_pos();
  const FRUnitVector normal = m_face.planar_normal();
  // Every point of a plane parallel to this one stands at the same height: the nearest
  // point of a face with hundreds of loops is not needed to tell it.
  FRPosition root;
  FRUnitVector otherNormal;
  // The length of the cross product of two unit normals is the sine of their angle, so opposite
  // normals count as parallel too.
  if (other->GetFace().geometry().get_plane_params(root, otherNormal) == 1 &&
      (otherNormal * normal).len() < kParallelPlanes) {
    // With start (0,0,0), normal (0,0,1) and root (5,3,7) the dot product gives 7, wherever on its
    // plane the root lies.
    return std::fabs((root - start) % normal);
  }
  // For a tilted or curved face the height depends on the point chosen, so the closest point is
  // projected onto this plane and the gap measured.
  const FRPosition closest = other->GetFace().get_closest_point(start);
  return closest.distance(closest.project_on_plane(start, normal));
}

int AFR_FACE::HasSameSignature(AFR_FACE* other) const {
  if (!other) return 0;
  return m_dts1.value == other->m_dts1.value && m_dts3.value == other->m_dts3.value &&
                 m_dts4.value == other->m_dts4.value && m_dts5.value == other->m_dts5.value &&
                 GetKind() == other->GetKind()
             ? 1
             : 0;
}

int AFR_FACE::IsDegenerate() {
  // A plate's top face is asked after every fill, which only takes whole loops from it: a
  // face with no degenerate loop keeps none until its loops are built again.
  if (m_degenerateKnown && m_degenerate == 0) return 0;
  MOD_FACE face = m_face;
  // A null kernel face counts as not degenerate and is not passed on.
  m_degenerate = face.isNULL() ? 0 : FRFaceUtil().IsDegenerate(face);
  m_degenerateKnown = 1;
  return m_degenerate;
}
