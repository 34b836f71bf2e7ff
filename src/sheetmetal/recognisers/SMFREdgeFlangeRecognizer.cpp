// Edge, contour and jog flanges: walls bent off a support face across bends that the chamfer
// and fillet recognition marked.

#include "modeler/topology/MDLFace.h"
#include "sheetmetal/detail/FlangeFaces.h"
#include "sheetmetal/infrastructure/SMFRFlangeData.h"
#include "sheetmetal/infrastructure/SMFRFlangeUtil.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/recognisers/SMFRBendRecognizer.h"
#include "sheetmetal/recognisers/SMFRFlangeRecognizer.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"
#include "sheetmetal/regions/SMFRWallRecognizer.h"

#include <cmath>

namespace fd = fr::sheetmetal::flange_detail;

// ---- Edge flange ----

int SMFREdgeFlangeRecognizer::ClassifyFace(const MOD_FACE& face) const {
  if (face.isNULL()) return 0;
  if (SMFRWallRecognizer(SMFROptions()).IsPlanarFace(face)) return 1;
  if (SMFRBendRecognizer().IsBendFace(face)) return 3;
  return 0;
}

int SMFREdgeFlangeRecognizer::FindFlangeFaces(const MOD_FACE& bendFace, const MOD_FACE& supportFace,
                                              AFRList<int>& faces) const {
  if (ClassifyFace(bendFace) != 3 || supportFace.isNULL()) return 0;
  const SMFRUtil util;
  const AFRList<int> supports = fd::ConstituentFaces(supportFace);
  AFRList<int> bends = fd::ConstituentFaces(bendFace);
  // Faces of the same bend surface split by the support's outline.
  AFRList<int> bendNeighbours;
  util.GetAdjacentFaces(bendFace, bendNeighbours);
  bendNeighbours.remove(supports);
  for (int i = 0; i < supports.num_entry(); ++i) {
    AFRList<int> around;
    util.GetAdjacentFaces(MOD_FACE(supports[i]), around);
    for (int j = 0; j < around.num_entry(); ++j) {
      const MOD_FACE candidate(around[j]);
      if (bends.find(around[j]) || !util.IsTopOrBottomFace(candidate) ||
          !candidate.geometry_is_same(bendFace))
        continue;
      AFRList<int> theirs;
      util.GetAdjacentFaces(candidate, theirs);
      theirs.remove(supports);
      if (util.GetFacesInList(theirs, bendNeighbours).num_entry() > 0) bends.add(around[j]);
    }
  }
  AFRList<CflFeature*> features;
  util.GetCflFeaturesOfFaces(bends, features);
  AFRList<int> walls;
  for (int i = 0; i < features.num_entry(); ++i) {
    AFRList<int> base;
    AFRList<int> spring;
    // The two sides the fillet joins.
    util.GetSpringFacesOfCflFeature(features[i], base, spring);
    if (base.num_entry() == 0 || spring.num_entry() == 0) return 0;
    const AFRList<int>* far = nullptr;
    if (util.GetFacesInList(base, supports).num_entry() == 0) {
      far = &base;
    } else if (util.GetFacesInList(spring, supports).num_entry() == 0) {
      far = &spring;
    }
    if (!far) continue;
    for (int j = 0; j < far->num_entry(); ++j) {
      const MOD_FACE face((*far)[j]);
      if (util.IsTopOrBottomFace(face) && ClassifyFace(face) == 1) walls.add((*far)[j]);
    }
  }
  if (walls.num_entry() == 0) return 0;
  // The bend touches nothing but the flange and its support.
  for (int i = 0; i < bends.num_entry(); ++i) {
    AFRList<int> around;
    util.GetAdjacentFaces(MOD_FACE(bends[i]), around);
    for (int j = 0; j < around.num_entry(); ++j) {
      if (!util.IsTopOrBottomFace(MOD_FACE(around[j]))) continue;
      if (!bends.find(around[j]) && !walls.find(around[j]) && !supports.find(around[j])) return 0;
    }
  }
  faces.push(bends);
  faces.push(walls);
  return 1;
}

SMFRFeatureData* SMFREdgeFlangeRecognizer::CreateFlangeData(const MOD_FACE& supportFace,
                                                            const AFRList<int>& faces) const {
  return fd::MakeFlangeRecord(new SMFREdgeFlangeData, supportFace, faces, 1);
}

int SMFREdgeFlangeRecognizer::CreateRecreationInfo(const MOD_FACE& supportFace,
                                                   SMFRFeatureData* record) const {
  auto* flange = dynamic_cast<SMFREdgeFlangeData*>(record);
  if (!flange) return 0;
  AFRList<int> side;
  if (!fd::FlangeSide(*flange, side)) return 0;
  flange->SetBendRadius(SMFRFlangeUtil::GetFirstFilletRadius(side));
  const MOD_FACE base = SMFRFlangeUtil::GetFaceOnFlangeSide(supportFace, side);
  flange->SetFlangeAngle(fd::FlangeAngle(base, side));
  auto* info = new SMFREdgeFlangeRecreationInfo;
  AFRList<int> edges;
  SMFRFlangeUtil::GetSupportEdgeChain(base, side, edges);
  int translate = 0;
  info->SetSketch1(SMFRFlangeUtil::CreateFlangeSketch(side, base, nullptr, edges, &translate));
  info->SetSketch4(SMFRFlangeUtil::CreateProfileSketch(side, edges));
  flange->SetRecreationInfo(info);
  return 1;
}

int SMFREdgeFlangeRecognizer::Recognize(const MOD_FACE& supportFace, const MOD_FACE& bendFace,
                                        const SMFREdgeFlangeOptions& options,
                                        SMFRFeatureData*& record) const {
  record = nullptr;
  AFRList<int> faces;
  if (!FindFlangeFaces(bendFace, supportFace, faces)) return 0;
  record = CreateFlangeData(supportFace, faces);
  if (!record) return 0;
  if (options.GetRecreationFlag()) (void)CreateRecreationInfo(supportFace, record);
  return 1;
}

// ---- Contour flange ----

void SMFRContourFlangeRecognizer::GetParallelBendFaces(const MOD_FACE& bend,
                                                       const MOD_FACE& support,
                                                       AFRList<int>& out) const {
  const SMFRUtil util;
  const FRUnitVector axis = fd::BendAxis(bend);
  AFRList<int> around;
  util.GetAdjacentFaces(support, around);
  for (int i = 0; i < around.num_entry(); ++i) {
    const MOD_FACE face(around[i]);
    if (!util.IsTopOrBottomFace(face) || !util.IsChamferOrFilletFace(face)) continue;
    if (parallel(fd::BendAxis(face), axis) != 0) out.add(around[i]);
  }
  out.remove(bend.data());
}

int SMFRContourFlangeRecognizer::IsNextBendUnique(const MOD_FACE& bend,
                                                  const MOD_FACE& support) const {
  AFRList<int> others;
  GetParallelBendFaces(bend, support, others);
  if (others.num_entry() == 0) return 0;
  for (int i = 1; i < others.num_entry(); ++i) {
    if (!MOD_FACE(others[i]).geometry_is_same(MOD_FACE(others[0]))) return 0;
  }
  return 1;
}

int SMFRContourFlangeRecognizer::FindParallelBend(const MOD_FACE& wall, const AFRList<int>& faces,
                                                  const FRUnitVector& axis, MOD_FACE& bend) const {
  const SMFRUtil util;
  AFRList<int> around;
  util.GetAdjacentFaces(wall, around);
  for (int j = 0; j < around.num_entry(); ++j) {
    const MOD_FACE next(around[j]);
    if (faces.find(around[j]) || !util.IsTopOrBottomFace(next)) continue;
    if (parallel(fd::BendAxis(next), axis) == 0) continue;
    bend = next;
    return 1;
  }
  return 0;
}

int SMFRContourFlangeRecognizer::AdvanceAlongChain(const AFRList<int>& faces,
                                                   const FRUnitVector& axis, MOD_FACE& support,
                                                   MOD_FACE& bend) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    if (!MILFace(face.data()).IsPlanar().GetValue()) continue;
    if (!FindParallelBend(face, faces, axis, bend)) continue;
    support = face;
    return 1;
  }
  return 0;
}

int SMFRContourFlangeRecognizer::IsNewSegment(const AFRList<int>& step, const AFRList<int>& found,
                                              const AFRList<int>& supports) {
  const SMFRUtil util;
  return util.GetFacesInList(step, found).num_entry() == 0 &&
                 util.GetFacesInList(step, supports).num_entry() == 0
             ? 1
             : 0;
}

int SMFRContourFlangeRecognizer::FindContourFaces(const MOD_FACE& bendFace,
                                                  const MOD_FACE& supportFace,
                                                  AFRList<int>& faces) const {
  const FRUnitVector axis = fd::BendAxis(bendFace);
  if (FRVector(axis).len() < 0.5 || supportFace.isNULL()) return 0;
  const AFRList<int> supports = fd::ConstituentFaces(supportFace);
  MOD_FACE support = supportFace;
  MOD_FACE bend = bendFace;
  int segments = 0;
  int stop = 0;
  AFRList<int> found;
  const SMFREdgeFlangeRecognizer edge;
  // A chain has at most as many segments as the body has faces; the bound guards the walk.
  for (int guard = 0; guard < 10000; ++guard) {
    AFRList<int> step;
    const int ok = edge.FindFlangeFaces(bend, support, step);
    if (ok && IsNewSegment(step, found, supports)) {
      found.add(step);
      ++segments;
      (void)AdvanceAlongChain(found, axis, support, bend);
      if (!IsNextBendUnique(bend, support)) break;
      continue;
    }
    if (SMFRUtil().IsChamferOrFilletFace(bend)) {
      stop = 1;
      found.add(bend.data());
    }
    break;
  }
  if (!stop && segments < 2) return 0;
  faces.push(found);
  return 1;
}

int SMFRContourFlangeRecognizer::Recognize(const MOD_FACE& supportFace, const MOD_FACE& bendFace,
                                           const SMFRContourFlangeOptions& options,
                                           SMFRFeatureData*& record) const {
  record = nullptr;
  AFRList<int> faces;
  if (!FindContourFaces(bendFace, supportFace, faces)) return 0;
  auto* flange = static_cast<SMFRContourFlangeData*>(
      fd::MakeFlangeRecord(new SMFRContourFlangeData, supportFace, faces, 0));
  if (!flange) return 0;
  AFRList<int> side;
  if (options.GetRecreationFlag() && fd::FlangeSide(*flange, side)) {
    flange->SetBendRadius(SMFRFlangeUtil::GetFirstFilletRadius(side));
    flange->SetRecreationInfo(
        fd::NewFlangeRecreationInfo<SMFRContourFlangeRecreationInfo>(side, supportFace));
  }
  record = flange;
  return 1;
}

// ---- Jog flange ----

int SMFRJogFlangeRecognizer::FindFarWalls(const AFRList<int>& nearFaces,
                                          const AFRList<int>& bendFaces,
                                          AFRList<int>& walls) const {
  const SMFRUtil util;
  AFRList<int> collected;
  for (int i = 0; i < bendFaces.num_entry(); ++i) {
    AFRList<int> one;
    one.push(bendFaces[i]);
    AFRList<CflFeature*> features;
    util.GetCflFeaturesOfFaces(one, features);
    for (int f = 0; f < features.num_entry(); ++f) {
      AFRList<int> base;
      AFRList<int> spring;
      util.GetSpringFacesOfCflFeature(features[f], base, spring);
      const bool baseFree = util.GetFacesInList(base, nearFaces).num_entry() == 0;
      const bool springFree = util.GetFacesInList(spring, nearFaces).num_entry() == 0;
      if (baseFree != springFree) collected.add(baseFree ? base : spring);
    }
  }
  AFRList<int> planar;
  const SMFREdgeFlangeRecognizer edge;
  for (int i = 0; i < collected.num_entry(); ++i) {
    if (edge.ClassifyFace(MOD_FACE(collected[i])) == 1) planar.add(collected[i]);
  }
  if (planar.num_entry() == 0 || !util.AreFacesCoplanar(planar)) return 0;
  walls.add(planar);
  return 1;
}

int SMFRJogFlangeRecognizer::FindSecondBends(const MOD_FACE& bend, const AFRList<int>& walls,
                                             AFRList<int>& out) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (walls.num_entry() == 0 || !recogniser) return 0;
  const SMFRUtil util;
  const FRUnitVector axis = fd::BendAxis(bend);
  double angle = 0.0;
  double radius = 0.0;
  (void)util.GetFilletAngle(bend, angle);
  (void)util.GetFilletRadius(bend, radius);
  if (angle > FR_PI - FR_RESABS) return 0;
  const int leaf = util.IsLeafChainFace(bend);
  const double t = recogniser->GetThickness();
  const double expected = leaf ? radius + t : radius - t;
  for (int w = 0; w < walls.num_entry(); ++w) {
    AFRList<int> around;
    util.GetAdjacentFaces(MOD_FACE(walls[w]), around);
    for (int i = 0; i < around.num_entry(); ++i) {
      const MOD_FACE face(around[i]);
      if (around[i] == bend.data() || !util.IsChamferOrFilletFace(face) ||
          parallel(fd::BendAxis(face), axis) == 0)
        continue;
      if (recogniser->GetStatus() == 0 && util.IsLeafChainFace(face) == leaf) return 0;
      double a = 0.0;
      double r = 0.0;
      (void)util.GetFilletAngle(face, a);
      (void)util.GetFilletRadius(face, r);
      if (std::fabs(a - angle) > FR_RESABS || std::fabs(r - expected) > FR_RESABS) return 0;
      out.add(around[i]);
    }
  }
  return out.num_entry() > 0 ? 1 : 0;
}

int SMFRJogFlangeRecognizer::FindParallelWalls(const MOD_FACE& support, const AFRList<int>& faces,
                                               AFRList<int>& out) const {
  const FRUnitVector normal = support.planar_normal();
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    if (!MILFace(faces[i]).IsPlanar().GetValue()) continue;
    if (parallel(face.planar_normal(), normal) != 0) out.add(faces[i]);
  }
  return out.num_entry() > 0 ? 1 : 0;
}

int SMFRJogFlangeRecognizer::FindJogFaces(const MOD_FACE& bendFace, const MOD_FACE& supportFace,
                                          AFRList<int>& faces) const {
  const SMFREdgeFlangeRecognizer edge;
  if (edge.ClassifyFace(bendFace) != 3 || edge.ClassifyFace(supportFace) != 1) return 0;
  const AFRList<int> supports = fd::ConstituentFaces(supportFace);
  const AFRList<int> firstBend = fd::ConstituentFaces(bendFace);
  AFRList<int> jog = firstBend;
  AFRList<int> middle;
  (void)FindFarWalls(supports, firstBend, middle);
  jog.push(middle);
  AFRList<int> second;
  if (!FindSecondBends(bendFace, middle.num_entry() ? middle : firstBend, second)) return 0;
  jog.add(second);
  AFRList<int> end;
  if (!FindFarWalls(jog, second, end)) return 0;
  AFRList<int> parallelEnd;
  if (!FindParallelWalls(supportFace, end, parallelEnd)) return 0;
  jog.push(parallelEnd);
  faces.push(jog);
  return 1;
}

void SMFRJogFlangeRecognizer::SetBendValues(SMFRFeatureData* record) const {
  auto* jog = dynamic_cast<SMFRJogFlangeData*>(record);
  if (!jog) return;
  AFRList<int> side;
  if (!fd::FlangeSide(*jog, side)) return;
  const SMFRUtil util;
  for (int i = 0; i < side.num_entry(); ++i) {
    const MOD_FACE face(side[i]);
    if (!util.IsChamferOrFilletFace(face)) continue;
    double radius = 0.0;
    double angle = 0.0;
    (void)util.GetFilletRadius(face, radius);
    (void)util.GetFilletAngle(face, angle);
    jog->SetBendRadius(radius);
    jog->SetBendAngle(angle);
    return;
  }
}

int SMFRJogFlangeRecognizer::Recognize(const MOD_FACE& supportFace, const MOD_FACE& bendFace,
                                       const SMFRJogFlangeOptions& options,
                                       SMFRFeatureData*& record) const {
  record = nullptr;
  AFRList<int> faces;
  if (!FindJogFaces(bendFace, supportFace, faces)) return 0;
  SMFRFeatureData* jog = fd::MakeFlangeRecord(new SMFRJogFlangeData, supportFace, faces, 0);
  if (!jog) return 0;
  SetBendValues(jog);
  AFRList<int> side;
  if (options.GetRecreationFlag() && fd::FlangeSide(*jog, side)) {
    jog->SetRecreationInfo(
        fd::NewFlangeRecreationInfo<SMFRJogFlangeRecreationInfo>(side, supportFace));
  }
  record = jog;
  return 1;
}
