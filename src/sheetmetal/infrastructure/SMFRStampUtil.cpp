/*
 * Works out how a stamp lies in the sheet and which faces belong to it, and tests whether a
 * feature rests on a uniform support. The global SMFRTopFaceRecognizer is the shared state: it
 * tells top from bottom, supplies opposite faces, and with a nonzero status lifts the demand for a
 * far side. For orientation, base and feature faces are paired with their opposites, split by side
 * in OrientStamp and reduced to the sharp edges they share. For face roles, FindStampOppositeFaces
 * must succeed before FillStampFaces writes the top, bottom, lateral and other entities. The
 * support test builds a graph of neighbouring walls and bends and peels it node by node.
 */
#include "sheetmetal/infrastructure/SMFRStampUtil.h"

#include "base/geometry/FRConstants.h"
#include "blends/CflModelAttribs.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "geomutil/FRMergedFace.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLEdge.h"
#include "pocket/FRMcPocketFeature.h"
#include "sheetmetal/detail/Shapes.h"
#include "sheetmetal/infrastructure/SMFRBendData.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/recognisers/SMFRAttribute.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

double Clamped(double d) { return d > 1.0 ? 1.0 : (d < -1.0 ? -1.0 : d); }

// The angle of a feature's fillet (0.0 when it has none).
double FilletAngleOf(const CflFeature* feature) {
  // GetFilletGeometry leaves angle alone when geometry or data is missing, so the starting 0.0 is
  // what such a feature reports.
  FRUnitVector axis;
  double angle = 0.0;
  double small = 0.0;
  double large = 0.0;
  SMFRStampUtil::GetFilletGeometry(feature, axis, angle, small, large);
  return angle;
}

// Whether the coedge's edge is of the class at its middle.
int ConvexityOf(const MOD_COEDGE& coedge) {
  // The result is the convexity code itself. A null coedge gives -1, which equals none of the
  // codes tested in this file, so it counts as neither a sharp nor a smooth match.
  if (coedge.isNULL()) return -1;
  return coedge.edge_mid_convexity(nullptr);
}

// The faces of a record's SMFR attribute.
AFRList<SMFRFeatureData*> RecordsOfFace(const MOD_FACE& face) {
  AFRList<SMFRFeatureData*> records;
  SMFRUtil().GetFeaturesOfFace(face, records);
  return records;
}

// The top-side and bottom-side sets of a face group and its opposite faces: the group is
// the top side when its first face is a top face.
void BySide(const SMFRTopFaceRecognizer& recogniser, const AFRList<int>& group,
            const AFRList<int>& opposite, AFRList<int>& topSide, AFRList<int>& bottomSide) {
  // The first face speaks for the whole group, so a group must lie on one side of the sheet. An
  // empty group is treated as the bottom side, which makes the opposite faces the top set.
  const bool groupOnTop = group.num_entry() > 0 && recogniser.IsTopFace(MOD_FACE(group[0]));
  topSide = groupOnTop ? group : opposite;
  bottomSide = groupOnTop ? opposite : group;
}

}  // namespace

// ---- Chamfer and fillet features ----

void SMFRStampUtil::GetFilletFacesOfFeatures(const AFRList<CflFeature*>& features,
                                             AFRList<int>& faces) {
  // Null features and those without data are skipped, so positions in the output need not line up
  // with positions in the input.
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeatureData* data = features[i] ? features[i]->GetFeatureData() : nullptr;
    if (data) faces.add(data->GetFace());
  }
}

// Chamfers and variable fillets are passed over, and the sign is dropped: a variable fillet
// followed by constant radii -2.0 and 3.0 gives 2.0. The type test is what makes the cast valid.
double SMFRStampUtil::GetFirstConstantFilletRadius(const AFRList<CflFeature*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflGeom* geom = features[i] ? features[i]->GetGeom() : nullptr;
    if (geom && geom->GetType() == CflConstEdgeFilletType) {
      return std::fabs(static_cast<const CflConstEdgeFillet*>(geom)->GetRadius());
    }
  }
  return 0.0;
}

// Callers must initialise the outputs. Missing geometry or data leaves all of them alone, and a
// constant fillet does not set largeRadius.
void SMFRStampUtil::GetFilletGeometry(const CflFeature* feature, FRUnitVector& axis, double& angle,
                                      double& smallRadius, double& largeRadius) {
  const CflGeom* geom = feature ? feature->GetGeom() : nullptr;
  const CflFeatureData* data = feature ? feature->GetFeatureData() : nullptr;
  if (!geom || !data) return;
  const MOD_FACE face(data->GetFace());
  const SMFRUtil util;
  if (geom->GetType() == CflConstEdgeFilletType) {
    FRPosition point;
    double radius = 0.0;
    double halfAngle = 0.0;
    FRUnitVector found;
    if (MILFace(face.data()).GetSimplifiedConeParams(point, radius, halfAngle, found).GetStatus() ==
        MIL_STATUS_OK) {
      axis = found;
      smallRadius = radius;
    }
    (void)util.GetFilletAngle(face, angle);
  } else if (geom->GetType() == CflVariableEdgeFilletType) {
    FRPosition p1;
    FRPosition p2;
    double r1 = -1.0;
    double r2 = -1.0;
    (void)MILFace(face.data()).GetConeParamsAxialExtents(p1, p2, r1, r2);
    // The axis points from the large end to the small end. With r1 = 2 and r2 = 5 the small radius
    // is 2 and the axis runs from p2 to p1; swapped radii reverse it. Radii equal within tolerance
    // count the first end as small.
    const bool firstSmall = r2 > r1 - FR_RESABS;
    smallRadius = firstSmall ? r1 : r2;
    largeRadius = firstSmall ? r2 : r1;
    axis = firstSmall ? normalise(p1 - p2) : normalise(p2 - p1);
    (void)util.GetFilletAngle(face, angle);
  }
}

// A feature without a fillet takes part with angle 0.0, so two such features compare as the same.
int SMFRStampUtil::HaveSameFilletAngle(const CflFeature* first, const CflFeature* second) {
  return std::fabs(FilletAngleOf(first) - FilletAngleOf(second)) < FR_RESABS ? 1 : 0;
}

// Every pair is compared because closeness within a tolerance does not carry over: angles offset
// by 0, +0.6 and -0.6 tolerances each match the first, yet the last two differ by 1.2 and give 0.
// A null entry gives 0, an empty list 1.
int SMFRStampUtil::AreFilletsAlike(const AFRList<CflFeature*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) {
    if (!features[i]) return 0;
    for (int j = i + 1; j < features.num_entry(); ++j) {
      if (!features[j]) return 0;
      if (features[i] != features[j] && !HaveSameFilletAngle(features[i], features[j])) return 0;
    }
  }
  return 1;
}

// Compares cosines with the direction, so tolerance is a cosine difference and the sense of the
// normal matters. After a first cosine of 0.50 with tolerance 0.01, 0.505 passes while 0.52 and
// -0.50 fail. A face that is not planar gives 0.
int SMFRStampUtil::AreFacesAtSameAngle(const FRVector& direction, const AFRList<int>& faces,
                                       double tolerance) {
  const FRUnitVector d = normalise(direction);
  double reference = 0.0;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    if (!fr::sheetmetal::detail::IsWallPlanar(face)) return 0;
    const double c = Clamped(face.planar_normal() % d);
    if (std::fabs(reference) < FR_RESABS) {
      reference = c;
    } else if (!(c > reference - tolerance && c < reference + tolerance)) {
      return 0;
    }
  }
  return 1;
}

// ---- Orientation and face roles ----

void SMFRStampUtil::SetStampOrientationFromFaces(const AFRList<int>& groupA,
                                                 const AFRList<int>& groupB,
                                                 SMFRStampData* record) {
  // The two lists stored with the flag hold edges, the sharp ones OrientStamp collects, although
  // the setter speaks of faces. They can be partly filled even when the flag is 0.
  if (!record) return;
  AFRList<int> top;
  AFRList<int> bottom;
  record->SetOrientationFlag(ComputeStampOrientationFromFaces(groupA, groupB, top, bottom));
  record->SetOrientationFaces(top, bottom);
}

void SMFRStampUtil::SetStampOrientationFromFeature(const FRMcPocketFeature* pocket,
                                                   SMFRStampData* record) {
  // A null pocket still writes: the flag becomes 0 and both lists empty, replacing an earlier
  // orientation.
  if (!record) return;
  AFRList<int> top;
  AFRList<int> bottom;
  record->SetOrientationFlag(ComputeStampOrientationFromPocket(pocket, top, bottom));
  record->SetOrientationFaces(top, bottom);
}

int SMFRStampUtil::ComputeStampOrientationFromFaces(const AFRList<int>& groupA,
                                                    const AFRList<int>& groupB,
                                                    AFRList<int>& topEdges,
                                                    AFRList<int>& bottomEdges) {
  if (!SMFRTopFaceRecognizer::GetGlobal()) return 0;
  AFRList<int> oppositeA;
  (void)SMFRUtil().GetOppositeFacesOfList(groupA, oppositeA);
  // Group A plays the feature faces and group B the base faces; the joined switch stays 0 because
  // no offset partners are used on this path.
  return OrientStamp(groupA, oppositeA, 0, groupB, topEdges, bottomEdges);
}

int SMFRStampUtil::ComputeStampOrientationFromPocket(const FRMcPocketFeature* pocket,
                                                     AFRList<int>& topEdges,
                                                     AFRList<int>& bottomEdges) {
  if (!pocket || !SMFRTopFaceRecognizer::GetGlobal()) return 0;
  const SMFRUtil util;
  const AFRList<int>& features = pocket->GetFeatureFaces();
  AFRList<int> base;
  GetStampBaseFaces(pocket, base);
  // Without recorded opposite faces the feature faces are joined across the sheet through
  // their offset partners.
  AFRList<int> opposite;
  (void)util.GetOppositeFacesOfList(features, opposite);
  int joined = 0;
  if (opposite.num_entry() == 0) {
    util.GetOffsetPartnerFacesOfList(features, opposite);
    joined = 1;
  }
  return OrientStamp(features, opposite, joined, base, topEdges, bottomEdges);
}

// Needs base and feature faces and, with status 0, opposite faces for both, else returns 0 before
// collecting edges. Edges are appended to the caller's lists.
int SMFRStampUtil::OrientStamp(const AFRList<int>& features, const AFRList<int>& oppositeFeatures,
                               int joined, const AFRList<int>& base, AFRList<int>& topEdges,
                               AFRList<int>& bottomEdges) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return 0;
  const bool status = recogniser->GetStatus() != 0;
  AFRList<int> oppositeBase;
  (void)SMFRUtil().GetOppositeFacesOfList(base, oppositeBase);
  if (base.num_entry() == 0 || (!status && oppositeBase.num_entry() == 0)) return 0;
  if (features.num_entry() == 0 || (!status && oppositeFeatures.num_entry() == 0)) return 0;
  AFRList<int> topBase;
  AFRList<int> bottomBase;
  BySide(*recogniser, base, oppositeBase, topBase, bottomBase);
  AFRList<int> topFeature;
  AFRList<int> bottomFeature;
  BySide(*recogniser, features, oppositeFeatures, topFeature, bottomFeature);
  // After these two additions each set holds the faces of both sides: top {1, 2} and bottom {8}
  // both come to cover 1, 2 and 8. Each base side is then tested against all feature faces, so it
  // no longer matters on which side a partner was filed.
  if (!status && joined) {
    topFeature.add(bottomFeature);
    bottomFeature.add(topFeature);
  }
  CollectSharpCommonEdges(topBase, topFeature, topEdges);
  CollectSharpCommonEdges(bottomBase, bottomFeature, bottomEdges);
  // With a nonzero status one sharp edge on the top side is enough; otherwise both sides must have
  // one.
  if (status) return topEdges.num_entry() > 0 ? 1 : 0;
  return topEdges.num_entry() > 0 && bottomEdges.num_entry() > 0 ? 1 : 0;
}

void SMFRStampUtil::CollectSharpCommonEdges(const AFRList<int>& a, const AFRList<int>& b,
                                            AFRList<int>& edges) {
  AFRList<int> common;
  SMFRUtil().GetCommonEdges(a, b, common);
  AddSharpEdges(common, edges);
}

// One smooth coedge rules the edge out: codes 1 and 3 on its coedges drop it, codes 0 and 1 keep
// it. An edge without coedges is kept.
void SMFRStampUtil::AddSharpEdges(const AFRList<int>& edges, AFRList<int>& out) {
  for (int i = 0; i < edges.num_entry(); ++i) {
    MDLEntList coedges;
    (void)MILEdge(edges[i]).GetAllCoEdges(coedges);
    bool smooth = false;
    for (int k = 0; k < coedges.GetNumEnts() && !smooth; ++k) {
      const int kind = ConvexityOf(MOD_COEDGE(coedges.GetAt(k)));
      smooth = kind == 2 || kind == 3 || kind == 4;
    }
    if (!smooth) out.add(edges[i]);
  }
}

// The list must come in empty, since sharp edges are appended and then counted against all common
// edges. Two sharp out of three common give 0; no common edges at all give 1.
int SMFRStampUtil::AreAllCommonEdgesSharp(const AFRList<int>& a, const AFRList<int>& b,
                                          AFRList<int>& edges) {
  CollectSharpCommonEdges(a, b, edges);
  AFRList<int> common;
  SMFRUtil().GetCommonEdges(a, b, common);
  return edges.num_entry() == common.num_entry() ? 1 : 0;
}

// Tries up to three sources for each face: the recorded opposites, the matching fillets across the
// sheet, then offset partners. One face with no answer fails the whole search. With a nonzero
// status it succeeds at once and adds nothing.
int SMFRStampUtil::FindStampOppositeFaces(const AFRList<int>& stampFaces, AFRList<int>& opposite) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return 0;
  if (recogniser->GetStatus() != 0) return 1;
  const SMFRUtil util;
  AFRList<int> collected;
  for (int i = 0; i < stampFaces.num_entry(); ++i) {
    const MOD_FACE face(stampFaces[i]);
    AFRList<int> found = recogniser->GetOppositeFaceList(face);
    if (found.num_entry() == 0 && util.IsChamferOrFilletFace(face))
      found = FindOppositeFilletFaces(face);
    if (found.num_entry() == 0) {
      // A null-radius face may lack an opposite without failing the stamp; AddNullRadiusNeighbours
      // later looks at such faces on the other side.
      if (recogniser->IsNullRadiusFace(face)) continue;
      AFRList<int> partners;
      if (!recogniser->GetOffsetPartnerFaces(face, partners)) return 0;
      found = FindOppositeByPartnerFaces(face, partners);
      if (found.num_entry() == 0) return 0;
    }
    collected.add(found);
  }
  // Results are gathered apart until here, so a failure leaves the caller's list unchanged. The
  // neighbour step comes last because it looks its faces up in the completed list.
  opposite.push(collected);
  AddNullRadiusNeighbours(stampFaces, opposite);
  return 1;
}

// The chamfer and fillet faces next to the faces opposite the base faces of the face's
// feature that also touch a face opposite one of its spring faces.
AFRList<int> SMFRStampUtil::FindOppositeFilletFaces(const MOD_FACE& face) {
  AFRList<int> found;
  const SMFRUtil util;
  const CflFeatureFaceAttrib* attribute = QueryCflFeatureFaceAttrib(face);
  const CflFeature* feature = attribute ? attribute->GetFeature() : nullptr;
  // A face without a fillet attribute gives an empty list, and the caller then falls back on
  // offset partners.
  if (!feature) return found;
  AFRList<int> base;
  AFRList<int> spring;
  util.GetFeatureFacesOfChain(feature, base, spring);
  AFRList<int> oppositeBase;
  AFRList<int> oppositeSpring;
  (void)util.GetOppositeFacesOfList(base, oppositeBase);
  (void)util.GetOppositeFacesOfList(spring, oppositeSpring);
  const AFRList<int> around = util.GetAdjacentFacesOfList(oppositeBase);
  for (int i = 0; i < around.num_entry(); ++i) {
    const MOD_FACE candidate(around[i]);
    if (!util.IsChamferOrFilletFace(candidate)) continue;
    // Both contacts are needed. If base 10 and spring 11 lie opposite 20 and 21, a fillet touching
    // 20 and 21 is kept, while one that runs along 20 elsewhere and misses 21 is not.
    if (util.IsAdjacentToAnyFace(candidate, oppositeSpring)) found.add(around[i]);
  }
  return found;
}

// The offset partners of the face whose merged face has a neighbour among the faces opposite
// the face's own neighbours.
AFRList<int> SMFRStampUtil::FindOppositeByPartnerFaces(const MOD_FACE& face,
                                                       const AFRList<int>& partners) {
  AFRList<int> kept;
  const SMFRUtil util;
  AFRList<int> neighbours;
  util.GetAllAdjacentFaces(face, neighbours);
  AFRList<int> oppositeNeighbours;
  (void)util.GetOppositeFacesOfList(neighbours, oppositeNeighbours);
  for (int i = 0; i < partners.num_entry(); ++i) {
    int partner = partners[i];
    // A merged face is made only to learn its constituents, which are copied out before it is
    // deleted. One that existed beforehand is left alone because others may hold it. If none can
    // be made, the partner stands for itself.
    FRMergedFace* existing = GetCreatedMergedFace(partner);
    FRMergedFace* merged = existing ? existing : CreateMergedFace(partner);
    AFRList<int> constituents;
    if (merged) {
      merged->GetConstituentFaces(constituents);
      if (!existing) {
        AFRList<FRMergedFace*> made;
        made.push(merged);
        DeleteMergedFaces(made);
      }
    } else {
      constituents.push(partner);
    }
    const AFRList<int> around = util.GetAdjacentFacesOfList(constituents);
    if (!around.contains_none(oppositeNeighbours)) kept.add(partner);
  }
  return kept;
}

// Adds the null-radius faces outside the stamp whose ordinary neighbours all lie among the
// opposite faces.
void SMFRStampUtil::AddNullRadiusNeighbours(const AFRList<int>& stampFaces,
                                            AFRList<int>& opposite) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  const SMFRUtil util;
  AFRList<int> nullRadius;
  AFRList<int> more;
  if (recogniser->GetNullRadiusBendFaces(more)) nullRadius.add(more);
  more.clear();
  if (recogniser->GetNullRadiusToroidalFaces(more)) nullRadius.add(more);
  more.clear();
  if (recogniser->GetNullRadiusSplineFaces(more)) nullRadius.add(more);
  for (int i = 0; i < nullRadius.num_entry(); ++i) {
    if (stampFaces.find(nullRadius[i])) continue;
    AFRList<int> neighbours;
    util.GetAllAdjacentFaces(MOD_FACE(nullRadius[i]), neighbours);
    // Other null-radius faces do not count as neighbours: face 50 beside 20, 21 and null-radius 51
    // is added once 20 and 21 are opposite faces. This also makes the order of the loop
    // irrelevant. A face left with no neighbours is not added.
    neighbours.remove(nullRadius);
    bool enclosed = neighbours.num_entry() > 0;
    for (int j = 0; j < neighbours.num_entry() && enclosed; ++j) {
      enclosed = opposite.find(neighbours[j]) != 0;
    }
    if (enclosed) opposite.add(nullRadius[i]);
  }
}

void SMFRStampUtil::FillStampFaces(const AFRList<int>& referenceFaces,
                                   const AFRList<int>& stampFaces,
                                   const AFRList<int>& oppositeFaces, SMFRFeatureData* record) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!record || referenceFaces.num_entry() == 0 || !recogniser) return;
  const MOD_FACE first(referenceFaces[0]);
  const AFRList<int>* top = nullptr;
  const AFRList<int>* bottom = nullptr;
  // The first reference face decides the side for all: if it is a top face the stamp faces become
  // the top set and their opposites the bottom. If it is neither top nor bottom, the record is
  // left unchanged.
  if (recogniser->IsTopFace(first)) {
    top = &stampFaces;
    bottom = &oppositeFaces;
  } else if (recogniser->IsBottomFace(first)) {
    top = &oppositeFaces;
    bottom = &stampFaces;
  } else {
    return;
  }
  const SMFRUtil util;
  AFRList<int> lateral;
  util.GetFacesBetweenFaceSets(*top, *bottom, lateral, 0);
  AFRList<int> other;
  util.GetInclinedFacesBetweenFaceSets(*top, *bottom, other);
  AFRList<int> reference = referenceFaces;
  (void)util.GetOppositeFacesOfList(referenceFaces, reference);
  // The surrounding sheet must not be listed as part of the stamp, so reference faces leave both
  // sets. A face found as lateral and as inclined ends up in other alone: lateral {1, 2, 3} with
  // other {3, 4} becomes {1, 2}.
  lateral.remove(reference);
  other.remove(reference);
  lateral.remove(other);
  AFRList<SMFREntity*> entities;
  util.FacesToEntities(*top, entities);
  record->SetTopEntities(entities);
  entities.clear();
  util.FacesToEntities(*bottom, entities);
  record->SetBottomEntities(entities);
  entities.clear();
  util.FacesToEntities(lateral, entities);
  record->SetLateralEntities(entities);
  entities.clear();
  util.FacesToEntities(other, entities);
  record->SetOtherEntities(entities);
}

// ---- Face and edge tests ----

int SMFRStampUtil::HasParallelPlanarFace(const MOD_FACE& face, const AFRList<int>& faces) {
  if (!fr::sheetmetal::detail::IsWallPlanar(face)) return 0;
  const FRUnitVector normal = face.planar_normal();
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE other(faces[i]);
    if (!fr::sheetmetal::detail::IsWallPlanar(other)) continue;
    const int sense = parallel(normal, other.planar_normal());
    if (sense != 0) return sense;
  }
  return 0;
}

// Planarity is not tested, so callers must pass planar faces. One face gives 1, an empty list 0.
int SMFRStampUtil::AreFacesParallel(const AFRList<int>& faces) {
  if (faces.num_entry() == 0) return 0;
  const FRUnitVector first = MOD_FACE(faces[0]).planar_normal();
  for (int i = 1; i < faces.num_entry(); ++i) {
    if (parallel(first, MOD_FACE(faces[i]).planar_normal()) == 0) return 0;
  }
  return 1;
}

void SMFRStampUtil::KeepFacesMeetingSmoothly(const MOD_FACE& face, AFRList<int>& faces, int flag) {
  AFRList<int> dropped;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_COEDGE coedge = MOD_FACE(faces[i]).find_common_coedge(face);
    // A face sharing no edge with the given one is dropped along with those meeting it at the
    // wrong convexity.
    if (coedge.isNULL() || !IsSmoothEdgeMatch(coedge, flag)) dropped.add(faces[i]);
  }
  faces.remove(dropped);
}

int SMFRStampUtil::IsSharpEdgeMatch(const MOD_COEDGE& coedge, int flag) {
  // Flag 0 asks for convexity code 1, another flag for code 0.
  return ConvexityOf(coedge) == (flag ? 0 : 1) ? 1 : 0;
}

int SMFRStampUtil::IsSmoothEdgeMatch(const MOD_COEDGE& coedge, int flag) {
  const int kind = ConvexityOf(coedge);
  // Code 4 fits either flag; code 3 fits flag 0 only and code 2 a nonzero flag only.
  return kind == 4 || kind == (flag ? 2 : 3) ? 1 : 0;
}

int SMFRStampUtil::IsLeafChainMatch(const MOD_FACE& face, int flag) {
  const bool leaf = SMFRUtil().IsLeafChainFace(face) != 0;
  // Flag 0 matches leaf-chain faces and a nonzero flag matches the rest.
  return leaf != (flag != 0) ? 1 : 0;
}

void SMFRStampUtil::GetFacesInBox(const AFRList<int>& faces, const FRBox& box, AFRList<int>& out) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    // The operator works on two boxes, so a face is taken by its bounding box even where its
    // surface does not reach into the given box.
    if (MILFace(faces[i]).GetBox().GetValue() && box) out.push(faces[i]);
  }
}

int SMFRStampUtil::GetEdgesIfAllCircular(const AFRList<int>& coedges, AFRList<int>& edges) {
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_EDGE edge = MOD_COEDGE(coedges[i]).edge();
    // The edge is added before its type is tested, so on a return of 0 the list ends with the edge
    // that failed.
    edges.add(edge.data());
    if (edge.analytic_type() != 1) return 0;
  }
  return 1;
}

// Every circle is measured against the first. Axes must point the same way: two circles with equal
// centre and radius but axes (0,0,1) and (0,0,-1) have dot product -1 and give 0. An empty list or
// an edge that is no circle gives 0.
int SMFRStampUtil::AreCirclesIdentical(const AFRList<int>& edges) {
  if (edges.num_entry() == 0) return 0;
  FRPosition centre0;
  FRVector axis0;
  double radius0 = 0.0;
  if (!MOD_EDGE(edges[0]).getAnalyticCircleParams(centre0, axis0, radius0)) return 0;
  const FRUnitVector first = normalise(axis0);
  for (int i = 1; i < edges.num_entry(); ++i) {
    FRPosition centre;
    FRVector axis;
    double radius = 0.0;
    if (!MOD_EDGE(edges[i]).getAnalyticCircleParams(centre, axis, radius)) return 0;
    if (std::fabs(radius - radius0) >= FR_KERN_RESABS) return 0;
    const double d = normalise(axis) % first;
    if (d < 1.0 - FR_RESABS || d > 1.0 + FR_RESABS) return 0;
    if (centre.distance(centre0) >= FR_RESABS) return 0;
  }
  return 1;
}

int SMFRStampUtil::AreFacesOnWallsOrBends(const AFRList<int>& faces) {
  const SMFRUtil util;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    if (!SMFRAttribute::Find(face) || !util.IsTopOrBottomFace(face)) return 0;
    const AFRList<SMFRFeatureData*> records = RecordsOfFace(face);
    for (int j = 0; j < records.num_entry(); ++j) {
      // A single record of another type fails the test, so a face shared by a wall and a stamp
      // gives 0. GetWallAndBendFeaturesOfFace would merely leave the stamp out.
      if (!records[j] || (!records[j]->IsTypeOf(1) && !records[j]->IsTypeOf(3))) return 0;
    }
  }
  return 1;
}

int SMFRStampUtil::HaveSameGeometryNeighbours(const AFRList<int>& s, const AFRList<int>& t) {
  const SMFRUtil util;
  if (!util.AreFacesMutuallyAdjacent(t)) return 0;
  for (int i = 0; i < t.num_entry(); ++i) {
    AFRList<int> neighbours;
    util.GetAllNonManifoldAdjacentFaces(MOD_FACE(t[i]), neighbours);
    const AFRList<int> inS = util.GetFacesInList(neighbours, s);
    // Neighbours are compared within one face of t, against the first found in s. Different faces
    // of t may therefore rest on different geometry, and a face with one such neighbour or none
    // passes.
    for (int j = 1; j < inS.num_entry(); ++j) {
      if (!MOD_FACE(inS[j]).geometry_is_same(MOD_FACE(inS[0]))) return 0;
    }
  }
  return 1;
}

int SMFRStampUtil::HasInnerLoopNeighbours(const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST all;
    MODENT_LIST inner;
    MOD_FACE(faces[i]).get_adjacent_faces(all, nullptr, &inner);
    if (inner.num_ents() > 0) return 1;
  }
  return 0;
}

// Pointers are gathered through add before deletion so that a list entered twice is deleted once.
// The caller's list is emptied first and keeps no dangling pointers.
void SMFRStampUtil::DeleteFaceLists(AFRList<AFRList<int>*>& lists) {
  AFRList<AFRList<int>*> unique;
  for (int i = 0; i < lists.num_entry(); ++i) {
    if (lists[i]) unique.add(lists[i]);
  }
  lists.clear();
  for (int i = 0; i < unique.num_entry(); ++i) delete unique[i];
}

// ---- Uniform support ----

void SMFRStampUtil::GetWallAndBendFeaturesOfFace(const MOD_FACE& face,
                                                 AFRList<SMFRFeatureData*>& out) {
  const AFRList<SMFRFeatureData*> records = RecordsOfFace(face);
  for (int i = 0; i < records.num_entry(); ++i) {
    if (records[i] && (records[i]->IsTypeOf(1) || records[i]->IsTypeOf(3))) out.add(records[i]);
  }
}

// Like is compared with like: two cylindrical bends, two conical bends or two walls. A mixed pair,
// a null or another kind gives 0.
int SMFRStampUtil::HaveSameGeometry(const SMFRFeatureData* a, const SMFRFeatureData* b) {
  if (!a || !b) return 0;
  const auto* cylA = dynamic_cast<const SMFRCylindricalBendData*>(a);
  const auto* cylB = dynamic_cast<const SMFRCylindricalBendData*>(b);
  if (cylA && cylB) {
    if (std::fabs(cylA->GetBendAngle() - cylB->GetBendAngle()) >= FR_RESABS) return 0;
    const FRUnitVector axis = cylA->GetBendAxis();
    if (!(FRVector(axis) == FRVector(cylB->GetBendAxis()))) return 0;
    const FRPosition pa = cylA->GetAxisPosition();
    const FRPosition pb = cylB->GetAxisPosition();
    // Equal positions are settled first because a zero offset has no direction to normalise. For
    // axis (0,0,1), positions (0,0,0) and (0,0,5) lie on one line and give 1, while (3,0,5) gives
    // 0.
    if (pa == pb) return 1;
    return parallel(normalise(pb - pa), axis) != 0 ? 1 : 0;
  }
  const auto* coneA = dynamic_cast<const SMFRConicalBendData*>(a);
  const auto* coneB = dynamic_cast<const SMFRConicalBendData*>(b);
  if (coneA && coneB) {
    return std::fabs(coneA->GetBendAngle() - coneB->GetBendAngle()) < FR_RESABS &&
                   FRVector(coneA->GetBendAxis()) == FRVector(coneB->GetBendAxis())
               ? 1
               : 0;
  }
  const auto* wallA = dynamic_cast<const SMFRWallData*>(a);
  const auto* wallB = dynamic_cast<const SMFRWallData*>(b);
  if (wallA && wallB) {
    const FRUnitVector direction = wallA->GetWallDirection();
    if (!(FRVector(direction) == FRVector(wallB->GetWallDirection()))) return 0;
    const AFRList<int> topA = wallA->GetTopFaces();
    const AFRList<int> topB = wallB->GetTopFaces();
    if (topA.num_entry() == 0 || topB.num_entry() == 0) return 0;
    const FRPosition pa = MILFace(topA[0]).GetPointOnFace().GetValue();
    const FRPosition pb = MILFace(topB[0]).GetPointOnFace().GetValue();
    if (pa == pb) return 0;
    // The walls lie in one plane when the offset between their points has no part along the wall
    // direction. For direction (0,0,1), an offset of (4,2,0) gives 1 and (4,2,1) gives 0.
    return perpendicular(normalise(pb - pa), direction) ? 1 : 0;
  }
  return 0;
}

int SMFRStampUtil::AreAllSameGeometry(const AFRList<SMFRFeatureData*>& records) {
  for (int i = 0; i < records.num_entry(); ++i) {
    for (int j = i + 1; j < records.num_entry(); ++j) {
      if (!HaveSameGeometry(records[i], records[j])) return 0;
    }
  }
  return 1;
}

// Peels off nodes with fewer than two neighbours or with neighbours all of the same geometry, and
// returns 1 when none remain. In a chain A, B, C with A and C unlike, the ends go first and B
// follows once it has no neighbours left. A ring where each node sits between two unlike
// neighbours never starts and gives 0.
int SMFRStampUtil::PeelUniformNodes(const AFRList<SMFRFeatNode*>& nodes) {
  AFRList<SMFRFeatNode*> left = nodes;
  while (left.num_entry() > 0) {
    AFRList<SMFRFeatNode*> uniform;
    for (int i = 0; i < left.num_entry(); ++i) {
      AFRList<SMFRFeatureData*> adjacent;
      left[i]->GetAdjacentFeatures(adjacent);
      if (adjacent.num_entry() < 2 || AreAllSameGeometry(adjacent)) uniform.push(left[i]);
    }
    // Without a peeled node the next round would be the same again, so stopping here keeps the
    // loop from running forever.
    if (uniform.num_entry() == 0) break;
    left.remove(uniform);
    AFRList<SMFRFeatureData*> peeled;
    for (int i = 0; i < uniform.num_entry(); ++i) peeled.push(uniform[i]->GetFeature());
    // Neighbours are dropped only after the whole round is judged, so the outcome does not depend
    // on the order of the nodes.
    for (int i = 0; i < left.num_entry(); ++i) left[i]->RemoveAdjacentFeatures(peeled);
  }
  return left.num_entry() == 0 ? 1 : 0;
}

int SMFRStampUtil::IsOnUniformSupport(const SMFRFeatureData* record) {
  if (!record) return 0;
  const SMFRUtil util;
  AFRList<int> faces;
  util.GetTopAndBottomFacesOfFeature(record, faces);
  if (record->IsTypeOf(7)) {
    AFRList<int> secondary;
    AFRList<int*> orientations;
    // The orientation ints belong to the stamp record; they are fetched because the getter returns
    // both lists, and must not be deleted here.
    static_cast<const SMFRStampData*>(record)->GetSecondarySupport(secondary, orientations);
    faces.add(secondary);
  }
  AFRList<SMFRFeatureData*> records;
  for (int i = 0; i < faces.num_entry(); ++i) {
    AFRList<SMFRFeatureData*> onFace;
    GetWallAndBendFeaturesOfFace(MOD_FACE(faces[i]), onFace);
    if (onFace.num_entry() == 0) {
      // One face without a wall or bend decides the matter: the records are cleared and the method
      // returns 0.
      records.clear();
      break;
    }
    records.add(onFace);
  }
  if (records.num_entry() == 0) return 0;
  // This vector owns the nodes for the length of the call, while the list holds plain pointers to
  // them. Growth of the vector moves the owning pointers, not the nodes, so the plain ones stay
  // valid.
  std::vector<std::unique_ptr<SMFRFeatNode>> owned;
  AFRList<SMFRFeatNode*> nodes;
  for (int i = 0; i < records.num_entry(); ++i) {
    AFRList<SMFRFeatureData*> adjacent;
    (void)util.GetAdjacentFeatures(records[i], records, adjacent);
    owned.push_back(std::make_unique<SMFRFeatNode>(records[i], adjacent));
    nodes.push(owned.back().get());
  }
  return PeelUniformNodes(nodes);
}
