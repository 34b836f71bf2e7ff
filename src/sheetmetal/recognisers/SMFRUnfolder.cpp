#include "sheetmetal/recognisers/SMFRUnfolder.h"

#include "geomutil/FRCurveUtil.h"
#include "geomutil/FRMergedFace.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilRollback.h"
#include "modeler/operations/MilSetGeometry.h"
#include "modeler/topology/MDLVertex.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRRecogManagerData.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <cmath>
#include <exception>
#include <vector>

namespace {

bool IsFlatThickness(double thickness) { return thickness > -FR_RESABS && thickness < FR_RESABS; }

std::vector<int> TagsOfBody(const MOD_BODY& body) {
  std::vector<int> out;
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) out.push_back(faces.get(i));
  return out;
}

}  // namespace

SMFRUnfolder::~SMFRUnfolder() {
  MOD_BODY none;
  Cleanup(none);
}

int SMFRUnfolder::GetThicknessAndTopFaces(const MOD_FACE& face, const MOD_BODY& body,
                                          double& thickness, AFRList<int>& topFaces) const {
  SMFRRecogManagerData data(body.data());
  (void)data.SetFace(face.data());
  AFRList<int> opposite;
  const int measured = data.ComputeThickness(face.data(), opposite, thickness).IsOk() ? 1 : 0;
  AFRList<int> all;
  for (const int f : TagsOfBody(body)) all.push(f);
  // A recogniser of an earlier run would answer for another body.
  const bool owned = SMFRTopFaceRecognizer::GetGlobal() == nullptr;
  SMFRTopFaceRecognizer* recogniser =
      owned && measured ? SMFRTopFaceRecognizer::CreateGlobal(all, face.data(), thickness)
                        : nullptr;
  if (!recogniser) return 0;
  AFRList<int> top;
  recogniser->GetTopFaces(top);
  topFaces.push(top);
  SMFRTopFaceRecognizer::DeleteGlobal();
  return measured;
}

int SMFRUnfolder::MakeSheetFromTopFaces(const AFRList<int>& topFaces, MOD_BODY& sheet) const {
  MODENT_LIST sheets;
  for (int i = 0; i < topFaces.num_entry(); ++i) {
    const MOD_BODY one = MOD_FACE(topFaces[i]).make_sheet();
    if (!one.isNULL()) sheets.push(one.data());
  }
  if (sheets.num_ents() == 1) {
    sheet = MOD_BODY(sheets.get(0));
    return 1;
  }
  MOD_BODY sewn;
  if (sheets.num_ents() > 1 && MIL_MODELER::mil_modeler.StitchBodies(sheets, sewn, 0) &&
      !sewn.isNULL()) {
    sheet = sewn;
    return 1;
  }
  for (int i = 0; i < sheets.num_ents(); ++i) (void)MOD_BODY(sheets.get(i)).delete_body();
  return 0;
}

void SMFRUnfolder::MatchFacesByBox(const AFRList<int>& faces, const MOD_BODY& body,
                                   FRMap<int, int>& map) const {
  AFRList<int> matched;
  for (const int face : TagsOfBody(body)) {
    const FRBox box = MILFace(face).GetBox().GetValue();
    for (int i = 0; i < faces.num_entry(); ++i) {
      if (matched.find(faces[i])) continue;
      if (MILFace(faces[i]).GetBox().GetValue() == box) {
        map.SetAt(face, faces[i]);
        matched.push(faces[i]);
        break;
      }
    }
  }
}

void SMFRUnfolder::InvertFaceMap(const FRMap<int, int>& map, FRMap<int, int>& out) const {
  auto pos = map.GetStartPosition();
  while (pos) {
    int key = 0;
    int value = 0;
    map.GetNextAssoc(pos, key, value);
    out.SetAt(value, key);
  }
}

int SMFRUnfolder::MakeSheetBody(const MOD_BODY& body, const AFRList<int>& topFaces,
                                double thickness, MOD_BODY& sheet) {
  if (IsFlatThickness(thickness)) {
    sheet = body.copy();
  } else {
    (void)MakeSheetFromTopFaces(topFaces, sheet);
  }
  if (sheet.isNULL()) return 1;
  MatchFacesByBox(topFaces, sheet, m_sheetToTopFace);
  InvertFaceMap(m_sheetToTopFace, m_topToSheetFace);
  return 1;
}

int SMFRUnfolder::RecognizeSheetFeatures(const MOD_FACE& sheetFace, const MOD_BODY& sheet,
                                         double thickness, AFRList<SMFRFeatureData*>& records) {
  delete m_manager;
  m_manager = new SMFRRecogManagerData(sheet.data());
  (void)m_manager->SetFace(sheetFace.data());
  (void)m_manager->SetRecognitionValue(thickness);
  (void)m_manager->SetOption(6, 0, AFRList<int>());
  (void)m_manager->RecognizeFeatures();
  (void)m_manager->GetFeatureDataList(records);
  return records.num_entry() > 0 ? 1 : 0;
}

int SMFRUnfolder::RemoveStamps(const MOD_BODY& sheet, AFRList<SMFRFeatureData*>& records) const {
  MODENT_LIST faces;
  AFRList<SMFRFeatureData*> stamps;
  for (int i = 0; i < records.num_entry(); ++i) {
    if (!records[i] || !records[i]->IsTypeOf(7)) continue;
    stamps.push(records[i]);
    const AFRList<int> own = records[i]->GetAllFaces();
    for (int f = 0; f < own.num_entry(); ++f) faces.add(own[f]);
  }
  if (stamps.num_entry() == 0) return 1;
  // The flat pattern shows a stamp's place as a hole in the sheet.
  if (!sheet.delete_faces_from_sheet(faces)) return 0;
  records.remove(stamps);
  return 1;
}

int SMFRUnfolder::SetFixedFace(const MOD_FACE& face, const AFRList<SMFRFeatureData*>& records) {
  m_fixedFace = face;
  m_fixedPoint = face.getPointOnFace();
  m_fixedNormal = face.normal(m_fixedPoint);
  AFRList<SMFRFeatureData*> own;
  SMFRUtil().GetFeaturesOfFace(face, own);
  for (int i = 0; i < own.num_entry(); ++i) {
    if (records.find(own[i])) {
      m_fixedFeature = own[i];
      break;
    }
  }
  if (!m_fixedFeature) return 0;
  AFRList<int> vertices;
  GetVerticesOfFaces(m_fixedFeature->GetAllFaces(), vertices);
  for (int i = 0; i < vertices.num_entry(); ++i) {
    FRPosition* old = nullptr;
    if (m_flatPositions.Lookup(vertices[i], old)) continue;
    m_flatPositions.SetAt(vertices[i], new FRPosition(MOD_VERTEX(vertices[i]).get_point()));
  }
  return 1;
}

void SMFRUnfolder::GetVerticesOfFaces(const AFRList<int>& faces, AFRList<int>& vertices) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST list;
    (void)MOD_FACE(faces[i]).all_vertices(list);
    for (int v = 0; v < list.num_ents(); ++v) {
      if (list.get(v)) vertices.add(list.get(v));
    }
  }
}

void SMFRUnfolder::GetEdgesOfFaces(const AFRList<int>& faces, AFRList<int>& edges) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST list;
    (void)MOD_FACE(faces[i]).all_edges(list);
    for (int e = 0; e < list.num_ents(); ++e) edges.add(list.get(e));
  }
}

FRVector SMFRUnfolder::GetNearestWallDirection(SMFRFeatureData* record,
                                               const AFRList<SMFRFeatureData*>& processed) const {
  AFRList<SMFRFeatureData*> queue;
  queue.push(record);
  const SMFRUtil util;
  for (int i = 0; i < queue.num_entry(); ++i) {
    AFRList<SMFRFeatureData*> around;
    (void)util.GetAdjacentFeatures(queue[i], processed, around);
    for (int j = 0; j < around.num_entry(); ++j) {
      if (!around[j] || queue.find(around[j])) continue;
      if (around[j]->IsTypeOf(1)) {
        return FRVector(static_cast<const SMFRWallData*>(around[j])->GetWallDirection());
      }
      queue.push(around[j]);
    }
  }
  return FRVector();
}

void SMFRUnfolder::FlattenVertices(const AFRList<int>& vertices, const FRTransf& transform) {
  for (int i = 0; i < vertices.num_entry(); ++i) {
    FRPosition* old = nullptr;
    if (m_flatPositions.Lookup(vertices[i], old)) continue;
    FRPosition p = MOD_VERTEX(vertices[i]).get_point();
    p *= transform;
    m_flatPositions.SetAt(vertices[i],
                          new FRPosition(p.project_on_plane(m_fixedPoint, m_fixedNormal)));
  }
}

void SMFRUnfolder::ComputeTransforms(SMFRFeatureData* fixed,
                                     const AFRList<SMFRFeatureData*>& records, double thickness) {
  AFRList<SMFRFeatureData*> processed;
  processed.push(fixed);
  m_transforms.SetAt(fixed, new FRTransf());
  const SMFRUtil util;
  for (int i = 0; i < processed.num_entry(); ++i) {
    SMFRFeatureData* d = processed[i];
    AFRList<SMFRFeatureData*> around;
    (void)util.GetAdjacentFeatures(d, records, around);
    for (int j = 0; j < around.num_entry(); ++j) {
      SMFRFeatureData* g = around[j];
      if (!g || processed.find(g)) continue;
      FRTransf* parent = nullptr;
      if (!m_transforms.Lookup(d, parent) || !parent) return;
      const FRVector w = GetNearestWallDirection(g, processed);
      const FRTransf own = g->ComputeTransform(w, d, &thickness);
      FRTransf t = own * (*parent);
      const AFRList<int> faces = g->GetAllFaces();
      if (faces.num_entry() > 0) {
        const FRPosition sample = MOD_FACE(faces[0]).getPointOnFace();
        FRPosition image = sample;
        image *= t;
        const FRPosition onPlane = image.project_on_plane(m_fixedPoint, m_fixedNormal);
        t = t * GetTranslateTransf(onPlane - image);
      }
      m_transforms.SetAt(g, new FRTransf(t));
      m_parents.SetAt(g, d);
      processed.push(g);
      AFRList<int> vertices;
      GetVerticesOfFaces(faces, vertices);
      FlattenVertices(vertices, t);
    }
  }
}

MOD_CURVE SMFRUnfolder::GetFlatCurve(const MOD_EDGE& edge, const FRTransf& transform) const {
  MOD_FACE first;
  MOD_FACE second;
  edge.adjacent_faces(first, second);
  const bool planarSide = (!first.isNULL() && MILFace(first.data()).IsPlanar().GetValue()) ||
                          (!second.isNULL() && MILFace(second.data()).IsPlanar().GetValue());
  if (planarSide && edge.analytic_type() != 0) {
    MOD_CURVE moved;
    if (FRCurveUtil::TransformCurve(edge.geometry(), transform, moved) && !moved.isNULL())
      return moved;
  }
  FRPosition* start = nullptr;
  FRPosition* end = nullptr;
  (void)m_flatPositions.Lookup(edge.start_vertex().data(), start);
  (void)m_flatPositions.Lookup(edge.end_vertex().data(), end);
  if (!start || !end) return MOD_CURVE();
  return MIL_MODELER::mil_modeler.CreateLineSegment(*start, *end);
}

int SMFRUnfolder::SetEdgeCurves(const AFRList<int>& edges,
                                const std::vector<const FRTransf*>& transforms) {
  std::vector<int> edgeTags;
  std::vector<int> curves;
  std::vector<int> senses;
  std::vector<int> vertices;
  std::vector<FRPosition> points;
  for (int i = 0; i < edges.num_entry(); ++i) {
    const MOD_EDGE edge(edges[i]);
    FRPosition* start = nullptr;
    FRPosition* end = nullptr;
    // An edge without flat ends has no flat shape.
    if (!m_flatPositions.Lookup(edge.start_vertex().data(), start) ||
        !m_flatPositions.Lookup(edge.end_vertex().data(), end))
      return 0;
    const MOD_CURVE curve = GetFlatCurve(edge, *transforms[static_cast<size_t>(i)]);
    if (curve.isNULL()) return 0;
    edgeTags.push_back(edges[i]);
    curves.push_back(curve.data());
    senses.push_back(1);
    vertices.push_back(edge.start_vertex().data());
    points.push_back(*start);
    vertices.push_back(edge.end_vertex().data());
    points.push_back(*end);
  }
  return edgeTags.empty()
             ? 1
             : MilSetGeometry().SetEdgeGeometries(edgeTags, curves, senses, vertices, points);
}

int SMFRUnfolder::SetFacesToFixedSurface(const AFRList<int>& faces) const {
  const MOD_SURFACE surface = m_fixedFace.geometry();
  const int sense = m_fixedFace.sense();
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (faces[i] == m_fixedFace.data()) continue;
    if (!MilSetGeometry().SetFaceGeometry(MOD_FACE(faces[i]), surface.copy(), sense)) return 0;
  }
  return 1;
}

int SMFRUnfolder::ApplyTransforms(SMFRFeatureData* fixed, const AFRList<SMFRFeatureData*>& records,
                                  double thickness) {
  ComputeTransforms(fixed, records, thickness);
  // The kernel checks an edge against its faces: every face goes flat first, then every
  // edge in one change.
  AFRList<int> edges;
  std::vector<const FRTransf*> transforms;
  for (int i = 0; i < records.num_entry(); ++i) {
    SMFRFeatureData* r = records[i];
    FRTransf* t = nullptr;
    SMFRFeatureData* parent = nullptr;
    if (!r || !m_transforms.Lookup(r, t) || !t || !m_parents.Lookup(r, parent) || !parent) continue;
    if (m_failAt > 0 && ++m_rewritten >= m_failAt) return 0;
    AFRList<int> faces;
    const AFRList<int> own = r->GetAllFaces();
    for (int f = 0; f < own.num_entry(); ++f) {
      int face = own[f];
      FRMergedFace* merged = GetCreatedMergedFace(face);
      AFRList<int> constituents;
      if (merged) merged->GetConstituentFaces(constituents);
      if (constituents.num_entry() == 0) constituents.push(own[f]);
      faces.add(constituents);
    }
    if (faces.num_entry() == 0 || !SetFacesToFixedSurface(faces)) return 0;
    AFRList<int> mine;
    GetEdgesOfFaces(faces, mine);
    for (int e = 0; e < mine.num_entry(); ++e) {
      if (edges.add(mine[e])) transforms.push_back(t);
    }
  }
  return SetEdgeCurves(edges, transforms);
}

int SMFRUnfolder::UnfoldFeatures(const AFRList<SMFRFeatureData*>& records, double thickness,
                                 const MOD_BODY& sheet) {
  MilRollback mark;
  const int marked = mark.SetMark(sheet);
  int ok = 0;
  try {
    ok = ApplyTransforms(m_fixedFeature, records, thickness);
  } catch (...) {
    ok = 0;
  }
  if (!ok && marked) (void)mark.Rollback(sheet);
  if (marked) (void)mark.DeleteMark(sheet);
  return ok;
}

int SMFRUnfolder::ThickenSheet(const MOD_BODY& sheet, double thickness, MOD_BODY& result) const {
  MOD_BODY copy = sheet.copy();
  if (copy.isNULL()) return 0;
  if (IsFlatThickness(thickness)) {
    result = copy;
    return 1;
  }
  double t = thickness;
  if (!MIL_MODELER::mil_modeler.ThickenBody(copy, t)) {
    (void)copy.delete_body();
    return 0;
  }
  result = copy;
  return 1;
}

void SMFRUnfolder::BuildResultFaceMap(const MOD_BODY& sheet, const MOD_BODY& result,
                                      FRMap<int, int>& map) const {
  AFRList<int> resultFaces;
  for (const int f : TagsOfBody(result)) resultFaces.push(f);
  FRMap<int, int> local;
  MatchFacesByBox(resultFaces, sheet, local);
  auto pos = m_topToSheetFace.GetStartPosition();
  while (pos) {
    int top = 0;
    int sheetFace = 0;
    m_topToSheetFace.GetNextAssoc(pos, top, sheetFace);
    int found = 0;
    if (local.Lookup(sheetFace, found)) map.SetAt(top, found);
  }
}

void SMFRUnfolder::Cleanup(MOD_BODY& sheet) {
  m_sheetToTopFace.RemoveAll();
  m_topToSheetFace.RemoveAll();
  m_parents.RemoveAll();
  auto pos = m_transforms.GetStartPosition();
  while (pos) {
    SMFRFeatureData* key = nullptr;
    FRTransf* value = nullptr;
    m_transforms.GetNextAssoc(pos, key, value);
    delete value;
  }
  m_transforms.RemoveAll();
  auto at = m_flatPositions.GetStartPosition();
  while (at) {
    int key = 0;
    FRPosition* value = nullptr;
    m_flatPositions.GetNextAssoc(at, key, value);
    delete value;
  }
  m_flatPositions.RemoveAll();
  delete m_manager;
  m_manager = nullptr;
  m_fixedFeature = nullptr;
  if (!sheet.isNULL()) (void)sheet.delete_body();
  sheet = MOD_BODY();
}

int SMFRUnfolder::Unfold(const MOD_FACE& fixedFace, const MOD_BODY& body, MOD_BODY& result,
                         FRMap<int, int>& faceMap) {
  m_failure.clear();
  m_rewritten = 0;
  if (fixedFace.isNULL() || body.isNULL()) {
    Fail("no face or body");
    return 0;
  }
  double thickness = 0.0;
  AFRList<int> top;
  int ok = GetThicknessAndTopFaces(fixedFace, body, thickness, top);
  if (!ok) Fail("the sheet thickness or its top faces could not be recognised");
  MOD_BODY sheet;
  if (ok) (void)MakeSheetBody(body, top, thickness, sheet);
  int sheetFace = 0;
  if (!m_topToSheetFace.Lookup(fixedFace.data(), sheetFace)) {
    Fail(ok ? "the face is not on the top side of the sheet, or the top side could not be sewn"
            : "");
    Cleanup(sheet);
    return 0;
  }
  AFRList<SMFRFeatureData*> records;
  MOD_BODY flat;
  try {
    ok = RecognizeSheetFeatures(MOD_FACE(sheetFace), sheet, thickness, records);
    if (!ok) Fail("no feature was recognised on the sheet");
    if (ok && !(ok = RemoveStamps(sheet, records))) Fail("the stamps could not be taken out");
    if (ok && !(ok = SetFixedFace(MOD_FACE(sheetFace), records)))
      Fail("the face belongs to no recognised feature");
    if (ok && !(ok = UnfoldFeatures(records, thickness, sheet)))
      Fail("the kernel refused to lay the features flat");
    if (ok && !(ok = ThickenSheet(sheet, thickness, flat)))
      Fail("the flat sheet would not thicken");
  } catch (const std::exception&) {
    Fail("the kernel failed while unfolding");
    ok = 0;
  }
  FRMap<int, int> map;
  if (ok) BuildResultFaceMap(sheet, flat, map);
  // The recogniser of the run is the sheet's; nothing of it may outlive the run.
  SMFRTopFaceRecognizer::DeleteGlobal();
  Cleanup(sheet);
  if (!ok) {
    if (!flat.isNULL()) (void)flat.delete_body();
    return 0;
  }
  result = flat;
  auto pos = map.GetStartPosition();
  while (pos) {
    int k = 0;
    int v = 0;
    map.GetNextAssoc(pos, k, v);
    faceMap.SetAt(k, v);
  }
  return 1;
}
