/*
 * Keeps the face and coedge tags of a blend, and the edge records held against it, in step with
 * the model. The constructor asks the record model for the faces across the given coedges, the
 * body and one middle point per side. After a model change, Update filters the lists by body and
 * outer loop, while UpdateSupportFaces uses the stored middle points to find a replacement
 * support. Neither refreshes the body or the middle points, so both work from the values set at
 * construction.
 */
#include "features/CflFeatureData.h"

#include "features/CflRecordModel.h"
#include "features/detail/ListUtil.h"

namespace {

using fr::features::Copy3;
using fr::features::GetCflRecordModel;

void Zero3(double to[3]) {
  for (int i = 0; i < 3; ++i) to[i] = 0.0;
}

// Adds, in coedge order, the face across each coedge.
void AddFacesAcross(const AFRList<int>& coedges, AFRList<int>& faces) {
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const int coedge = coedges[i];
    const int face = coedge ? GetCflRecordModel().GetFaceAcrossCoedge(coedge) : 0;
    if (face) faces.add(face);
  }
}

void KeepOnly(AFRList<int>& list, const AFRList<int>& allowed) {
  // Runs from the end so that a removal cannot move an entry that is still to be checked.
  for (int i = list.num_entry() - 1; i >= 0; --i) {
    if (!allowed.find(list[i])) list.remove_index(i);
  }
}

// Keeps the body's faces only (none without a body).
void KeepBodyFaces(AFRList<int>& list, int body) {
  for (int i = list.num_entry() - 1; i >= 0; --i) {
    if (!body || !GetCflRecordModel().IsBodyFace(body, list[i])) list.remove_index(i);
  }
}

void MidPointOf(const AFRList<int>& springs, double point[3]) {
  Zero3(point);
  // Only the first spring coedge of a side counts. With no coedge, or a first tag of 0, the point
  // stays at the origin; it is zeroed again after a failed query so that a partly written result
  // is not kept.
  if (springs.num_entry() == 0 || springs[0] == 0) return;
  if (!GetCflRecordModel().GetCoedgeMidPosition(springs[0], point)) Zero3(point);
}

}  // namespace

int CflIsChainSupportType(CflCoedgeType type) {
  return type == CflCoedgeSpring || type == CflCoedgeSmoothSupport ||
                 type == CflCoedgeOppositeSpring
             ? 1
             : 0;
}

int CflIsSupportCoedgeType(CflCoedgeType type) {
  // The range test relies on the numbering of CflCoedgeType: cross (6) and mitre (7) fall outside
  // it, and renumbering the enum would change the answer.
  return type >= CflCoedgeSpring && type <= CflCoedgeCurvedSupport ? 1 : 0;
}

CflFeatureData::CflFeatureData(const AFRList<int>& faces, const AFRList<int>& springCoedges1,
                               const AFRList<int>& springCoedges2,
                               const AFRList<int>& crossCoedges, const AFRList<int>& mitreCoedges)
    : m_faces(faces),
      m_springCoedges1(springCoedges1),
      m_springCoedges2(springCoedges2),
      m_crossCoedges(crossCoedges),
      m_mitreCoedges(mitreCoedges) {
  // Without faces the coedge lists are kept, but the faces across them stay empty, the body 0 and
  // the middle points at the origin.
  if (m_faces.num_entry() == 0) return;
  DeriveFacesAcross();
  DeriveBodyAndMidPoints();
}

CflFeatureData::CflFeatureData(const CflFeatureData* other) {
  if (!other) return;
  *this = *other;
  // The body and the mid points are asked of the model again, not taken from other.
  m_body = 0;
  Zero3(m_springMid1);
  Zero3(m_springMid2);
  // The faces across the coedges are the copied ones; they are not derived again here.
  if (m_faces.num_entry() != 0) DeriveBodyAndMidPoints();
}

void CflFeatureData::DeriveFacesAcross() {
  // The lists skip a face they already hold, so the second call from Update adds new faces without
  // doubling the old ones.
  AddFacesAcross(m_springCoedges1, m_springFaces1);
  AddFacesAcross(m_springCoedges2, m_springFaces2);
  AddFacesAcross(m_crossCoedges, m_crossFaces);
  AddFacesAcross(m_mitreCoedges, m_mitreFaces);
}

void CflFeatureData::DeriveBodyAndMidPoints() {
  // The first face alone decides the body; the others are not compared with it.
  m_body = m_faces[0] ? GetCflRecordModel().GetFaceBody(m_faces[0]) : 0;
  MidPointOf(m_springCoedges1, m_springMid1);
  MidPointOf(m_springCoedges2, m_springMid2);
}

int CflFeatureData::GetFace() const { return m_faces.num_entry() ? m_faces[0] : 0; }

int CflFeatureData::IsCliff() const {
  const auto solid = [](CflCoedgeType type) {
    return type == CflCoedgeSpring || type == CflCoedgeOppositeSpring;
  };
  // Types 1 and 4 give 0, while types 1 and 3 give 1: one side of another type is enough.
  return solid(m_supportType1) && solid(m_supportType2) ? 0 : 1;
}

void CflFeatureData::GetMidPtsOfSpringCoedges(double p1[3], double p2[3]) const {
  if (p1) Copy3(m_springMid1, p1);
  if (p2) Copy3(m_springMid2, p2);
}

void CflFeatureData::Update() {
  // The blend faces are filtered before the coedges because the boundary below is collected from
  // the faces that remain. With body 0 no blend face is left, the boundary is empty and all four
  // coedge lists are emptied too.
  KeepBodyFaces(m_faces, m_body);
  KeepBodyFaces(m_springFaces1, m_body);
  KeepBodyFaces(m_springFaces2, m_body);
  KeepBodyFaces(m_crossFaces, m_body);

  AFRList<int> boundary;
  for (int i = 0; i < m_faces.num_entry(); ++i) {
    GetCflRecordModel().GetOuterLoopCoedges(m_faces[i], boundary);
  }
  KeepOnly(m_springCoedges1, boundary);
  KeepOnly(m_springCoedges2, boundary);
  KeepOnly(m_crossCoedges, boundary);
  KeepOnly(m_mitreCoedges, boundary);
  DeriveFacesAcross();
}

void CflFeatureData::UpdateSupportFaces() {
  // The counts tell a side emptied by this call from one that had no support before; only the
  // first kind takes a replacement.
  const int before1 = m_springFaces1.num_entry();
  const int before2 = m_springFaces2.num_entry();
  KeepBodyFaces(m_springFaces1, m_body);
  KeepBodyFaces(m_springFaces2, m_body);
  // Only a face is taken: a mid point that now lies on an edge or vertex names no support.
  if (before1 != 0 && m_springFaces1.num_entry() == 0 && m_body) {
    const int face = GetCflRecordModel().GetFaceAtPoint(m_body, m_springMid1);
    if (face) m_springFaces1.add(face);
  }
  if (before2 != 0 && m_springFaces2.num_entry() == 0 && m_body) {
    const int face = GetCflRecordModel().GetFaceAtPoint(m_body, m_springMid2);
    if (face) m_springFaces2.add(face);
  }
}

CflEdgeFeature::CflEdgeFeature(int edge, int flag) : m_edge(edge), m_supportSide(1) {
  fr::features::CflRecordModel& model = GetCflRecordModel();
  const int coedge = edge ? model.GetEdgeFirstCoedge(edge) : 0;
  if (coedge) {
    m_face1 = model.GetCoedgeFace(coedge);
    m_face2 = model.GetFaceAcrossCoedge(coedge);
  }
  // The exchange comes before the face points are read, so each point is taken on the face that
  // ends up in its slot. For faces 10 and 20, flag 0 stores 20 and 10.
  if (flag == 0) {
    const int face = m_face1;
    m_face1 = m_face2;
    m_face2 = face;
    m_supportSide = 2;
  }
  if (edge) {
    if (!model.GetEdgeMidPosition(edge, m_point)) Zero3(m_point);
    m_length = model.GetEdgeLength(edge);
  }
  if (m_face1 && !model.GetPointOnFace(m_face1, m_facePoint1)) Zero3(m_facePoint1);
  if (m_face2 && !model.GetPointOnFace(m_face2, m_facePoint2)) Zero3(m_facePoint2);
}

void CflEdgeFeature::GetPoint(double point[3]) const { Copy3(m_point, point); }
void CflEdgeFeature::SetPoint(const double point[3]) { Copy3(point, m_point); }
void CflEdgeFeature::GetFacePoint1(double point[3]) const { Copy3(m_facePoint1, point); }
void CflEdgeFeature::GetFacePoint2(double point[3]) const { Copy3(m_facePoint2, point); }

CflTreeData::CflTreeData(const CflTreeData* other) {
  if (!other) return;
  for (int i = 0; i < other->m_records.num_entry(); ++i) {
    const CflEdgeFeature* record = other->m_records[i];
    if (record) m_records.push(new CflEdgeFeature(*record));
  }
}

// The same record may have been added twice; it is still freed once.
CflTreeData::~CflTreeData() { fr::features::DeleteDistinct(m_records); }

void CflTreeData::AddEdgeFeature(CflEdgeFeature* record) { m_records.push(record); }

CflEdgeFeature* CflTreeData::GetEdgeFeature(int edge) const {
  for (int i = 0; i < m_records.num_entry(); ++i) {
    CflEdgeFeature* record = m_records[i];
    if (record && record->GetEdge() == edge) return record;
  }
  return nullptr;
}

void CflTreeData::RemoveEdge(int edge) {
  // Only the first match is nullified. Its edge is then 0, so a second call with the same edge
  // reaches the next record of that edge.
  if (CflEdgeFeature* record = GetEdgeFeature(edge)) record->Nullify();
}

AFRList<int> CflTreeData::GetEdgeList() const {
  AFRList<int> edges;
  for (int i = 0; i < m_records.num_entry(); ++i) {
    if (m_records[i]) edges.push(m_records[i]->GetEdge());
  }
  return edges;
}
