// What the stamp recognisers take from the pocket a stamp looks like from one side: its
// faces, its fillets by where they sit, its fillet radii and the tests on its faces.

#include "base/geometry/FRConstants.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "geomutil/FRMergedFace.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"
#include "param/FRPocketParameterizer.h"
#include "param/FRSketch.h"
#include "pocket/FRMcPocketFeature.h"
#include "sheetmetal/detail/Shapes.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/infrastructure/SMFRStampUtil.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <cmath>

namespace {

// The list starts empty, so the result is exactly what AddSupportFaces puts in. The fillet split,
// AreSupportFaces and the measuring input all draw on this one helper and so agree on which faces
// count as support.
AFRList<int> EndAndSupportFacesOf(const FRMcPocketFeature& pocket) {
  AFRList<int> faces;
  pocket.AddSupportFaces(faces);
  return faces;
}

// Files the feature by the first of the faces that is an end or support face, else a bottom
// face, of the pocket: 1 when filed.
int FileStampFillet(CflFeature* feature, const AFRList<int>& faces, const AFRList<int>& support,
                    const AFRList<int>& bottom, AFRList<CflFeature*>& supportSide,
                    AFRList<CflFeature*>& bottomSide) {
  // The support test comes first, so a fillet that meets both kinds of face is filed once, on the
  // support side. With faces {5, 9}, support {5} and bottom {9} the feature goes to supportSide
  // and the bottom test is not reached.
  if (!faces.contains_none(support)) {
    supportSide.add(feature);
    return 1;
  }
  if (!faces.contains_none(bottom)) {
    bottomSide.add(feature);
    return 1;
  }
  return 0;
}

// The pocket as the parameterizer measures pockets.
FRUtilPocketFeature StampPocketFeature(const FRMcPocketFeature& pocket) {
  // Axis, depth and draft angle are all measured on this one description, so moving a face set to
  // another role here shifts all three. Bottom faces are given as created end faces, support faces
  // as shared end faces.
  FRUtilPocketFeature feature;
  feature.SetCreatedEndFaces(pocket.GetBottomFaces());
  feature.SetSharedShellFaces(pocket.GetSharedFaces());
  feature.SetSharedEndFaces(EndAndSupportFacesOf(pocket));
  AFRList<int> fillets;
  SMFRStampUtil::GetFilletFacesOfFeatures(pocket.GetCflFeatures(), fillets);
  feature.SetEndFilletFaces(fillets);
  AFRList<int> walls = pocket.GetFeatureFaces();
  // The pocket offers its additional faces through a non-const getter only.
  walls.add(const_cast<FRMcPocketFeature&>(pocket).GetAdditionalFaces());
  feature.SetCreatedShellFaces(walls);
  return feature;
}

// The pocket's axis from its opening to its floor: 1 when found.
int StampPocketAxis(FRUtilPocketFeature& feature, FRUnitVector& axis) {
  // Callers must check the result before using the axis: on 0 the depth and draft methods answer
  // 0.0, and GetStampAxisAndTop leaves both its outputs as they came.
  return FRPocketParameterizer().GetPocketAxis(&feature, &axis) ? 1 : 0;
}

}  // namespace

// Appends to the list and leaves it untouched for a null pocket. Each fillet feature gives its
// whole face list here, while GetFilletFacesOfFeatures takes one face per feature.
void SMFRStampUtil::CollectStampFaces(const FRMcPocketFeature* pocket, AFRList<int>& faces) {
  if (!pocket) return;
  pocket->GetFeatureAndBottomFaces(faces);
  const AFRList<CflFeature*>& fillets = pocket->GetCflFeatures();
  for (int i = 0; i < fillets.num_entry(); ++i) {
    const CflFeatureData* data = fillets[i] ? fillets[i]->GetFeatureData() : nullptr;
    if (data) faces.add(data->GetFaceList());
  }
}

// Code 1 picks the fillet faces whose adjacency reports convex 1, code 2 those reporting 0;
// another code, or a null pointer, adds nothing.
void SMFRStampUtil::GetFilletFacesAdjacentTo(const MOD_FACE& face, const FRMcPocketFeature& pocket,
                                             const int* code, AFRList<int>& out) {
  if (!code) return;
  AFRList<int> fillets;
  GetFilletFacesOfFeatures(pocket.GetCflFeatures(), fillets);
  for (int i = 0; i < fillets.num_entry(); ++i) {
    // Starting at -1 keeps an adjacency that reports no convexity from matching either code.
    int convex = -1;
    if (!face.IsAdjacent(MOD_FACE(fillets[i]), convex)) continue;
    if ((*code == 1 && convex == 1) || (*code == 2 && convex == 0)) out.add(fillets[i]);
  }
}

// Sorts in two passes and returns 1 when no fillet is left over, which includes a pocket without
// fillets. Both output lists are appended to, so pass empty ones to get this pocket's split alone.
int SMFRStampUtil::SplitStampFillets(const FRMcPocketFeature* pocket,
                                     AFRList<CflFeature*>& supportSide,
                                     AFRList<CflFeature*>& bottomSide) {
  if (!pocket) return 0;
  const SMFRUtil util;
  const AFRList<int> support = EndAndSupportFacesOf(*pocket);
  const AFRList<int>& bottom = pocket->GetBottomFaces();
  AFRList<CflFeature*> left = pocket->GetCflFeatures();
  // By the faces each blends.
  AFRList<CflFeature*> sorted;
  for (int i = 0; i < left.num_entry(); ++i) {
    AFRList<int> blended;
    AFRList<int> spring;
    util.GetFeatureFacesOfChain(left[i], blended, spring);
    blended.add(spring);
    if (FileStampFillet(left[i], blended, support, bottom, supportSide, bottomSide)) {
      // Filed features are noted here and removed after the loop, because taking them out of left
      // while indexing it would shift the entries and skip some.
      sorted.push(left[i]);
    }
  }
  left.remove(sorted);
  // The rest by the faces meeting its fillet face along an edge or at a vertex.
  sorted.clear();
  for (int i = 0; i < left.num_entry(); ++i) {
    const CflFeatureData* data = left[i] ? left[i]->GetFeatureData() : nullptr;
    // A feature without data cannot be placed in this pass; it stays in left and makes the method
    // return 0.
    if (!data) continue;
    AFRList<int> around;
    util.GetEdgeAndVertexNeighbours(MOD_FACE(data->GetFace()), around, 1);
    if (FileStampFillet(left[i], around, support, bottom, supportSide, bottomSide)) {
      sorted.push(left[i]);
    }
  }
  left.remove(sorted);
  return left.num_entry() == 0 ? 1 : 0;
}

// A hit on the far side of the sheet counts as well: if stamp face 4 has opposite face 30, a list
// holding just 30 still gives 1.
int SMFRStampUtil::TouchesStampFaces(const AFRList<int>& faces, const FRMcPocketFeature* pocket) {
  AFRList<int> stamp;
  CollectStampFaces(pocket, stamp);
  AFRList<int> opposite;
  (void)SMFRUtil().GetOppositeFacesOfList(stamp, opposite);
  return !faces.contains_none(stamp) || !faces.contains_none(opposite) ? 1 : 0;
}

// Without a pocket or a global recogniser both radii keep the caller's values, so initialise them.
// Otherwise both are written, with 0.0 where no constant-radius fillet is found. Fillets the split
// could not place are ignored.
void SMFRStampUtil::ComputeStampFilletRadii(const FRMcPocketFeature* pocket, double& bottomRadius,
                                            double& supportRadius) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!pocket || !recogniser) return;
  AFRList<CflFeature*> supportSide;
  AFRList<CflFeature*> bottomSide;
  (void)SplitStampFillets(pocket, supportSide, bottomSide);
  bottomRadius = GetFirstConstantFilletRadius(bottomSide);
  if (recogniser->GetStatus() != 0) {
    supportRadius = GetFirstConstantFilletRadius(supportSide);
    return;
  }
  // On a solid sheet the support-side fillet the stamp is measured by lies across the sheet.
  const SMFRUtil util;
  // The path runs from support-side fillets to their faces, to the opposite faces, to the features
  // owning those. If fillet face 12 lies opposite face 40 and the feature of 40 has radius 1.5,
  // the result is 1.5, whatever the radius at 12.
  AFRList<int> filletFaces;
  GetFilletFacesOfFeatures(supportSide, filletFaces);
  AFRList<int> across;
  (void)util.GetOppositeFacesOfList(filletFaces, across);
  AFRList<CflFeature*> acrossFillets;
  util.GetCflFeaturesOfFaces(across, acrossFillets);
  supportRadius = GetFirstConstantFilletRadius(acrossFillets);
}

// Looks for fillets among the feature, shared and additional faces themselves, not in the pocket's
// own fillet features, which ComputeStampFilletRadii uses.
double SMFRStampUtil::ComputeSideFilletRadius(const FRMcPocketFeature* pocket,
                                              const AFRList<int>&) {
  if (!pocket) return 0.0;
  const SMFRUtil util;
  AFRList<int> sides;
  pocket->GetFeatureAndSharedFaces(sides);
  // The pocket offers its additional faces through a non-const getter only.
  sides.add(const_cast<FRMcPocketFeature*>(pocket)->GetAdditionalFaces());
  AFRList<int> filletFaces;
  util.GetChamferAndFilletFaces(sides, filletFaces);
  AFRList<CflFeature*> fillets;
  util.GetCflFeaturesOfFaces(filletFaces, fillets);
  return GetFirstConstantFilletRadius(fillets);
}

// An empty list gives 0, not a vacuous yes. With support {4}, the list {4, 7} gives 0 because
// every face must be found.
int SMFRStampUtil::AreSupportFaces(const FRMcPocketFeature* pocket, const AFRList<int>& faces) {
  if (!pocket || faces.num_entry() == 0) return 0;
  const AFRList<int> support = EndAndSupportFacesOf(*pocket);
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (!support.find(faces[i])) return 0;
  }
  return 1;
}

// The first bottom face alone supplies the reference normal. The tolerance is passed on to
// AreFacesAtSameAngle, where it bounds a difference of cosines, not of angles.
int SMFRStampUtil::CheckStampDirection(const FRMcPocketFeature* pocket, const AFRList<int>& faces,
                                       double tolerance) {
  if (!pocket || pocket->GetBottomFaces().num_entry() == 0) return 0;
  const MOD_FACE bottom(pocket->GetBottomFaces()[0]);
  // A curved bottom has no one normal to measure the faces by.
  if (!fr::sheetmetal::detail::IsWallPlanar(bottom)) return 0;
  return AreFacesAtSameAngle(bottom.planar_normal(), faces, tolerance);
}

// The two null arguments are the start and end positions, which GetStampAxisAndTop asks for and
// this method does not need. A result of 0.0 also stands for a failed axis or depth.
double SMFRStampUtil::ComputeStampDepth(const FRMcPocketFeature* pocket) {
  if (!pocket) return 0.0;
  FRUtilPocketFeature feature = StampPocketFeature(*pocket);
  FRUnitVector axis;
  double depth = 0.0;
  if (!StampPocketAxis(feature, axis)) return 0.0;
  return FRPocketParameterizer().GetPocketDepth(&feature, axis, depth, nullptr, nullptr) ? depth
                                                                                         : 0.0;
}

// The sign is dropped, so inward and outward taper of equal size give the same value. A failed
// measurement returns 0.0 too and cannot be told from walls without draft.
double SMFRStampUtil::ComputeStampDraftAngle(const FRMcPocketFeature* pocket) {
  if (!pocket) return 0.0;
  FRUtilPocketFeature feature = StampPocketFeature(*pocket);
  FRUnitVector axis;
  FRPocketTaperInfo taper;
  if (!StampPocketAxis(feature, axis) ||
      !FRPocketParameterizer().GetPocketTaperInfo(&feature, axis, &taper)) {
    return 0.0;
  }
  return std::fabs(taper.GetUniformDraftAngle());
}

// The outputs are set independently: when the axis is found but the depth fails, axis is new and
// top keeps the caller's value.
void SMFRStampUtil::GetStampAxisAndTop(const FRMcPocketFeature* pocket, FRPosition& top,
                                       FRUnitVector& axis) {
  if (!pocket) return;
  FRUtilPocketFeature feature = StampPocketFeature(*pocket);
  FRUnitVector found;
  if (!StampPocketAxis(feature, found)) return;
  axis = found;
  double depth = 0.0;
  FRPosition start;
  FRPosition end;
  if (FRPocketParameterizer().GetPocketDepth(&feature, found, depth, &start, &end)) top = start;
}

// With recogniser status 0, support faces (blind) or end faces (through) become candidates, and
// the pocket axis picks one. With another status, another kind or no candidates, the support faces
// are appended without a choice.
void SMFRStampUtil::GetStampBaseFaces(const FRMcPocketFeature* pocket, AFRList<int>& faces) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!pocket || !recogniser) return;
  AFRList<int> candidates;
  if (recogniser->GetStatus() == 0) {
    if (pocket->GetKind() == McPocketKindBlind) {
      pocket->AddSupportFaces(candidates);
    } else if (pocket->GetKind() == McPocketKindThrough) {
      candidates = pocket->GetEndFaces();
    }
  }
  if (candidates.num_entry() == 0) {
    pocket->AddSupportFaces(faces);
    return;
  }
  FRPosition top;
  FRUnitVector axis;
  GetStampAxisAndTop(pocket, top, axis);
  // Of the candidates the axis starts on, the one facing most against it.
  int chosen = 0;
  // The dot product of two unit vectors is at most 1, so 2.0 lets the first face on the axis start
  // win. A later face must be lower by more than FR_RESABS: values 0.3, -1.0, -1.0 choose the
  // second face.
  double best = 2.0;
  for (int i = 0; i < candidates.num_entry(); ++i) {
    const MOD_FACE face(candidates[i]);
    if (!face.isOnFace(top, 0)) continue;
    const double along = face.normal(top) % axis;
    if (along < best - FR_RESABS) {
      best = along;
      chosen = candidates[i];
    }
  }
  // When no candidate contains the axis start, the caller's list stays as it was. For a through
  // pocket the next step replaces the list's contents; for a blind one the chosen face is
  // appended.
  if (!chosen) return;
  if (pocket->GetKind() == McPocketKindThrough) faces = pocket->GetEndFaces();
  faces.add(chosen);
}

int SMFRStampUtil::IsSingleMergedPlanarBottom(const FRMcPocketFeature* pocket) {
  if (!pocket) return 0;
  AFRList<int> bottom = pocket->GetBottomFaces();
  // The merged faces made here go again; those made before stay.
  AFRList<FRMergedFace*> before;
  for (int i = 0; i < bottom.num_entry(); ++i) {
    FRMergedFace* merged = GetCreatedMergedFace(bottom[i]);
    if (merged) before.add(merged);
  }
  AFRList<FRMergedFace*> merged;
  GetMergedFaces(bottom, merged);
  int single = 0;
  if (merged.num_entry() == 1 && merged[0]) {
    AFRList<int> constituents;
    merged[0]->GetConstituentFaces(constituents);
    single = constituents.num_entry() > 0 &&
                     fr::sheetmetal::detail::IsWallPlanar(MOD_FACE(constituents[0]))
                 ? 1
                 : 0;
  }
  // The planarity answer is settled before this point because the constituents are read from a
  // merged face that may be deleted next. Taking out the earlier ones protects whoever still holds
  // them.
  merged.remove(before);
  DeleteMergedFaces(merged);
  return single;
}

// The direction is written for every kind of pocket. The point is reset first, so it stays at the
// default position when no suitable face is found.
void SMFRStampUtil::GetStampDirectionAndPoint(const FRMcPocketFeature* pocket,
                                              const AFRList<int>& baseFaces, FRVector& direction,
                                              FRPosition& point) {
  if (!pocket) return;
  direction = pocket->GetDirection();
  point = FRPosition();
  const AFRList<int>& ends = pocket->GetEndFaces();
  const AFRList<int>& supports = pocket->GetSupportFaces();
  int face = 0;
  if (pocket->GetKind() == McPocketKindBlind) {
    if (pocket->GetBottomFaces().num_entry() > 0) face = pocket->GetBottomFaces()[0];
  } else if (pocket->GetKind() == McPocketKindThrough) {
    // An end or support face serves only if none of its whole set is a base face. With ends {3},
    // supports {8} and base {3}, the ends are passed over and the point lies on 8.
    if (ends.num_entry() > 0 && baseFaces.contains_none(ends)) {
      face = ends[0];
    } else if (supports.num_entry() > 0 && baseFaces.contains_none(supports)) {
      face = supports[0];
    }
  }
  if (face) point = MOD_FACE(face).getPointOnFace();
}

// Only the face handed out by body.face() is sketched, projected by its planar normal, so the body
// should be a flat sheet. A null body or one without a face gives an empty sketch.
FRSketch SMFRStampUtil::SketchFromSheet(const MOD_BODY& body) {
  FRSketch sketch;
  const MOD_FACE face = body.isNULL() ? MOD_FACE() : body.face();
  if (face.isNULL()) return sketch;
  MODENT_LIST all;
  face.all_coedges(&all, nullptr);
  AFRList<int> coedges;
  for (int i = 0; i < all.num_ents(); ++i) coedges.push(all.get(i));
  SMFRUtil().AddEdgesToSketch(face.planar_normal(), coedges, &sketch);
  return sketch;
}

// The record's boundary faces must be set before this call, since they are taken out of the stamp
// ahead of the search for opposite faces. Each return of 0 happens before the record's faces are
// touched.
int SMFRStampUtil::SetStampBoundary(const FRMcPocketFeature* pocket,
                                    const AFRList<int>& referenceFaces, SMFRStampData* record) {
  if (!record || referenceFaces.num_entry() == 0) return 0;
  AFRList<int> stamp;
  CollectStampFaces(pocket, stamp);
  stamp.remove(record->GetBoundaryFaces());
  if (stamp.num_entry() == 0) return 0;
  AFRList<int> opposite;
  if (!FindStampOppositeFaces(stamp, opposite)) return 0;
  FillStampFaces(referenceFaces, stamp, opposite, record);
  return 1;
}
