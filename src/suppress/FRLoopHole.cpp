/*
 * Manages the lifetime of the loop-hole records and finds their topology again after the model has
 * changed. Destructors and list setters share two helpers that delete what a replacement list does
 * not hold, so an entry in both lists survives the exchange. External edges and faces reach their
 * coedges through FRCoedgeRef::Get, which may refresh the stored handle. Borrowed pointers are
 * only set to null or dropped from their lists.
 */
#include "suppress/FRLoopHole.h"

#include <utility>

namespace {

// Deletes each kernel curve of the list that the other list does not hold, then empties it.
void DeleteCurvesNotIn(MODENT_LIST& curves, const MODENT_LIST* keep) {
  // A null keep list means delete everything. The result of each deletion is ignored, so one
  // failure does not stop the rest.
  for (int i = 0; i < curves.num_ents(); ++i) {
    const int tag = curves.get(i);
    if (tag != 0 && (!keep || !keep->find(tag))) (void)MOD_CURVE(tag).delete_curve();
  }
  curves.clear();
}

// Relies on each record standing in the list once, since a second entry would be deleted again.
// Null entries are skipped.
template <class T>
void DeleteRecordsNotIn(AFRList<T*>& records, const AFRList<T*>* keep) {
  for (int i = 0; i < records.num_entry(); ++i) {
    T* record = records[i];
    if (record && (!keep || !keep->find(record))) delete record;
  }
  records.clear();
}

}  // namespace

FRCoedgeRef::FRCoedgeRef(const MOD_COEDGE& coedge) : m_coedge(coedge) {
  if (coedge.isNULL()) return;
  // Edge and end vertex must be read now, while the coedge is still valid, because Get has nothing
  // else to search by later.
  m_edge = coedge.edge();
  m_end = MOD_VERTEX(MILCoEdge(coedge.data()).GetEndVertex());
}

MOD_COEDGE FRCoedgeRef::Get() const {
  // A coedge that no longer yields an edge counts as gone. A null reference, a live coedge or a
  // missing edge handle needs no search or allows none.
  if (m_coedge.isNULL() || !m_coedge.edge().isNULL() || m_edge.isNULL()) return m_coedge;
  // The coedge of the edge that ends at the vertex: the edge's first coedge or its partner.
  const MOD_COEDGE first = m_edge.coedge();
  if (first.isNULL()) return m_coedge;
  // Partners run in opposite directions, so the end vertex tells them apart: on an edge from A to
  // B whose first coedge ends at B, a remembered A selects the partner.
  const MOD_COEDGE found =
      MILCoEdge(first.data()).GetEndVertex() == m_end.data() ? first : first.partner();
  if (!found.isNULL()) m_coedge = found;
  return m_coedge;
}

FRExternalEdge::~FRExternalEdge() {
  m_left = nullptr;
  m_right = nullptr;
  m_parent = nullptr;
}

MOD_EDGE FRExternalEdge::GetEdge() const {
  const MOD_COEDGE coedge = GetCoedge();
  return coedge.isNULL() ? MOD_EDGE() : coedge.edge();
}

MOD_COEDGE FRExternalEdge::GetFeatureCoedge() const {
  const MOD_COEDGE coedge = GetCoedge();
  if (coedge.isNULL()) return MOD_COEDGE();
  if (m_trailing) return coedge;
  // The next coedge starts at the boundary vertex, so its partner, running the other way, ends
  // there.
  return coedge.next().partner();
}

MOD_VERTEX FRExternalEdge::GetVertex() const {
  const MOD_COEDGE coedge = GetCoedge();
  if (coedge.isNULL()) return MOD_VERTEX();
  return MOD_VERTEX(MILCoEdge(coedge.data()).GetEndVertex());
}

MOD_FACE FRExternalEdge::GetLeftFace() const { return m_left ? m_left->GetFace() : MOD_FACE(); }

MOD_FACE FRExternalEdge::GetRightFace() const { return m_right ? m_right->GetFace() : MOD_FACE(); }

FRExternalFace::FRExternalFace(const MOD_FACE& face, const MOD_LOOP& loop, const MOD_COEDGE& start,
                               const MOD_COEDGE& end)
    : m_face(face),
      m_loop(loop),
      m_start(start),
      m_end(end),
      m_originalStart(start),
      m_originalEnd(end) {
  // The list starts with the face itself, so GetClosestDistance measures it even if AddFace is not
  // called.
  m_faces.add(face.data());
}

double FRExternalFace::GetClosestDistance(const FRPosition& position) const {
  // -1.0 means no distance yet and is also the answer when every query fails. Callers must test
  // for a negative value before looking for a minimum, or the failure would win.
  double best = -1.0;
  for (int i = 0; i < m_faces.num_entry(); ++i) {
    const MILReturn<FRPosition> closest = MILFace(m_faces[i]).GetClosestPointOn(position);
    if (closest.GetStatus() != 0) continue;
    const double d = closest.GetValue().distance(position);
    if (best < 0.0 || d < best) best = d;
  }
  return best;
}

FRLoopHole::FRLoopHole(const AFRList<FRExternalEdge*>& edges, const AFRList<FRExternalFace*>& faces)
    : m_edges(edges), m_faces(faces) {}

FRLoopHole::~FRLoopHole() {
  DeleteRecordsNotIn<FRExternalEdge>(m_edges, nullptr);
  DeleteRecordsNotIn<FRExternalFace>(m_faces, nullptr);
  DeleteRecordsNotIn<FRDegenerateVertex>(m_degenerate, nullptr);
  // These faces are elements of m_faces and are already deleted, so only the list is emptied.
  m_forbidden.clear();
  m_startEdge = nullptr;
}

void FRLoopHole::SetDegenerateVertices(const AFRList<FRDegenerateVertex*>& vertices) {
  DeleteRecordsNotIn<FRDegenerateVertex>(m_degenerate, &vertices);
  m_degenerate = vertices;
}

int FRLoopHole::GetExternalEdge(const MOD_COEDGE& coedge, FRExternalEdge*& edge) const {
  if (coedge.isNULL()) return 0;
  const int wanted = coedge.edge().data();
  // Without this test a coedge that has no edge could match a candidate whose edge is also null.
  // The output stays untouched when 0 is returned.
  if (wanted == 0) return 0;
  for (int i = 0; i < m_edges.num_entry(); ++i) {
    FRExternalEdge* candidate = m_edges[i];
    if (!candidate || candidate->IsDummy()) continue;
    if (candidate->GetEdge().data() == wanted) {
      edge = candidate;
      return 1;
    }
  }
  return 0;
}

// Each sense belongs to its own curve, so both pairs must change places together.
void FRVertexSense::swap() {
  std::swap(curve1, curve2);
  std::swap(sense1, sense2);
}

FRLoopHoleResult::~FRLoopHoleResult() {
  DeleteCurvesNotIn(m_curves1, nullptr);
  DeleteCurvesNotIn(m_curves2, nullptr);
  DeleteRecordsNotIn<FROppositeResult>(m_opposites, nullptr);
  DeleteRecordsNotIn<FRVertexSense>(m_senses, nullptr);
  m_opposite = nullptr;
  m_vertexSense = nullptr;
  m_startEdge = nullptr;
}

void FRLoopHoleResult::SetTrailCurves1(const MODENT_LIST& curves) {
  // With old curves 10 and 11 and new curves 11 and 12, only 10 is deleted. This must come before
  // the assignment, which would lose the old tags.
  DeleteCurvesNotIn(m_curves1, &curves);
  m_curves1 = curves;
}

void FRLoopHoleResult::SetTrailCurves2(const MODENT_LIST& curves) {
  DeleteCurvesNotIn(m_curves2, &curves);
  m_curves2 = curves;
}

void FRLoopHoleResult::SetOppositeResultList(const AFRList<FROppositeResult*>& results) {
  // The current choice points into the old list, so it is dropped before its record is deleted; a
  // choice that the new list also holds stays valid.
  if (m_opposite && !results.find(m_opposite)) m_opposite = nullptr;
  DeleteRecordsNotIn<FROppositeResult>(m_opposites, &results);
  m_opposites = results;
}

void FRLoopHoleResult::SetVertexSenseList(const AFRList<FRVertexSense*>& senses) {
  // The chosen sense follows the same rule as the current opposite result.
  if (m_vertexSense && !senses.find(m_vertexSense)) m_vertexSense = nullptr;
  DeleteRecordsNotIn<FRVertexSense>(m_senses, &senses);
  m_senses = senses;
}

FRSuppressionContext::~FRSuppressionContext() {
  DeleteRecordsNotIn<FRExternalAngle>(m_angles, nullptr);
  m_faces.clear();
}

int FRSuppressionContext::GetExternalAngle(const MOD_FACE& face, FRExternalAngle*& angle) const {
  int at = 0;
  // The two lists run in parallel: the position of the face is the index of its angle. A face
  // beyond the end of the angle list counts as not found.
  if (!m_faces.find(face.data(), &at) || at >= m_angles.num_entry()) return 0;
  angle = m_angles[at];
  return 1;
}
