/*
 * Decides whether a pocket found by the pocket recogniser is a surface stamp, a point stamp, a
 * flanged cutout or a flanged hole, and puts a record for it in the caller's slot or list. Each
 * Recognize runs its geometric tests first and makes the record last, and the shared FillSlot
 * settles who owns old and new records. Point stamps start from the surface stamp's pocket test
 * and flanged holes from the flanged opening test, so a change to either shared test moves two
 * results. The at-face entries find the pockets themselves, run Recognize on them and delete them
 * again. The surface path also extends the pocket's own fillet list before its last test.
 */
#include "sheetmetal/recognisers/stamps/SMFRPocketStampRecognizers.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRVector.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "geomutil/FRCurveUtil.h"
#include "geomutil/FRMergedFace.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLSurface.h"
#include "param/FRSketch.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketEntry.h"
#include "pocket/McPocketRecognizer.h"
#include "sheetmetal/detail/Shapes.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/infrastructure/SMFRStampUtil.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/recognisers/stamps/StampMergedFaces.h"

#include <cmath>

namespace {

using fr::sheetmetal::detail::IsWallPlanar;

// 0 stands for no face, which FacesAdjacent refuses, so a fillet without data drops out of the
// adjacency tests here without a separate check.
int FaceOfFillet(const CflFeature* feature) {
  return feature && feature->GetFeatureData() ? feature->GetFeatureData()->GetFace() : 0;
}

AFRList<int> FilletFacesOf(const AFRList<CflFeature*>& features) {
  AFRList<int> faces;
  SMFRStampUtil::GetFilletFacesOfFeatures(features, faces);
  return faces;
}

// The convexity that IsAdjacent reports is thrown away; callers that need it ask for the shared
// coedge and use StampEdgeClass instead.
bool FacesAdjacent(int a, int b) {
  int convex = 0;
  return a && b && MOD_FACE(a).IsAdjacent(MOD_FACE(b), convex) != 0;
}

bool AdjacentToAny(int face, const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (FacesAdjacent(face, faces[i])) return true;
  }
  return false;
}

// A null coedge gives -1, which matches none of the classes the callers test for, so two faces
// with no common edge count as neither convex nor concave.
int StampEdgeClass(const MOD_COEDGE& coedge) {
  return coedge.isNULL() ? -1 : static_cast<int>(coedge.edge_mid_convexity(nullptr));
}

mil_surf_type StampSurfaceOf(const MOD_FACE& face) {
  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  face.surf_type(type, simplified);
  return type;
}

AFRList<int> AllAdjacentOf(const MOD_FACE& face) {
  AFRList<int> faces;
  SMFRUtil().GetAllAdjacentFaces(face, faces);
  return faces;
}

}  // namespace

// ---- Shared measures ----

int SMFRStampMeasures::HaveEqualFilletRadii(const AFRList<CflFeature*>& fillets) {
  // Fillets without a constant radius are passed over, so an empty list, or one with nothing
  // measurable, counts as equal. The rest are compared with the first radius found, sign dropped:
  // 2, -2 and 2 agree, while 2 and 2.5 do not.
  const SMFRUtil util;
  double first = 0.0;
  bool have = false;
  for (int i = 0; i < fillets.num_entry(); ++i) {
    double radius = 0.0;
    if (!util.GetConstantFilletRadius(MOD_FACE(FaceOfFillet(fillets[i])), radius)) continue;
    radius = std::fabs(radius);
    if (!have) {
      first = radius;
      have = true;
    } else if (!(std::fabs(radius - first) < FR_RESABS)) {
      return 0;
    }
  }
  return 1;
}

// Compares the signed cosines between the wall normals and the direction; faces that are not
// planar are left out. The first pass takes as reference the first wall whose cosine is not near
// zero, the second holds every planar wall to it. With cosines 0, 0.17, 0.17 the first pass skips
// the 0 and accepts the others, and the second then refuses because 0 differs from 0.17. With all
// cosines near zero there is no reference and the answer is 1.
int SMFRStampMeasures::HaveEqualDraft(const AFRList<int>& faces, const FRUnitVector& direction,
                                      double tolerance) {
  bool have = false;
  double first = 0.0;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    if (!IsWallPlanar(face)) continue;
    const double dot = face.planar_normal() % direction;
    if (!have) {
      if (std::fabs(dot) < tolerance) continue;
      first = dot;
      have = true;
    } else if (!(std::fabs(dot - first) < tolerance)) {
      return 0;
    }
  }
  // Walls at right angles to the floor and walls at the first draft agree only when no
  // wall at a draft follows a vertical one.
  if (!have) return 1;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    if (IsWallPlanar(face) && std::fabs(face.planar_normal() % direction - first) >= tolerance) {
      return 0;
    }
  }
  return 1;
}

// Returns 0 when the two face sets share no edge, 1 when every shared edge is a circle of one
// radius, and 2 for any other rim. Centres and axes are not compared, so two separate circles of
// equal radius still give 1; AreCirclesCoincident is the stricter test.
int SMFRStampMeasures::GetRimShape(const AFRList<int>& faces, const AFRList<int>& around) {
  AFRList<int> inside = faces;
  // A face listed on both sides would otherwise be matched against its own neighbours in the
  // surrounding set and add edges that are not on the rim.
  inside.remove(around);
  AFRList<int> edges;
  SMFRUtil().GetCommonEdges(inside, around, edges);
  if (edges.num_entry() == 0) return 0;
  double first = 0.0;
  for (int i = 0; i < edges.num_entry(); ++i) {
    const MOD_EDGE edge(edges[i]);
    FRPosition centre;
    FRVector axis;
    double radius = 0.0;
    if (edge.analytic_type() != mil_curve_circle ||
        !edge.getAnalyticCircleParams(centre, axis, radius)) {
      return 2;
    }
    if (i == 0) first = radius;
    if (!(std::fabs(radius - first) < FR_RESABS)) return 2;
  }
  return 1;
}

// Stops at the first edge that is not a circle, leaving the edges gathered so far in the list, so
// ok must be read before the list is used. No coedges at all gives ok 1 with nothing added.
void SMFRStampMeasures::GetCircularEdges(const AFRList<int>& coedges, AFRList<int>& edges,
                                         int& ok) {
  ok = 1;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_EDGE edge = MOD_COEDGE(coedges[i]).edge();
    if (edge.analytic_type() != mil_curve_circle) {
      ok = 0;
      return;
    }
    edges.add(edge.data());
  }
}

// One circle may come in as several arcs or as the same edge twice; both pass, since each is
// measured against the first. An empty list gives 0, which is how a rim with no edges is refused
// by the flanged hole test.
int SMFRStampMeasures::AreCirclesCoincident(const AFRList<int>& edges) {
  if (edges.num_entry() == 0) return 0;
  FRPosition centre0;
  FRVector axis0;
  double radius0 = 0.0;
  if (!MOD_EDGE(edges[0]).getAnalyticCircleParams(centre0, axis0, radius0)) return 0;
  const FRUnitVector a0 = axis0.normalize();
  for (int i = 1; i < edges.num_entry(); ++i) {
    FRPosition centre;
    FRVector axis;
    double radius = 0.0;
    if (!MOD_EDGE(edges[i]).getAnalyticCircleParams(centre, axis, radius)) return 0;
    // The radius is held to the kernel tolerance, while centre and axis use FR_RESABS.
    if (std::fabs(radius - radius0) > FR_KERN_RESABS) return 0;
    // The two halves of a split circle may run either way round.
    if (std::fabs(std::fabs(axis.normalize() % a0) - 1.0) > FR_RESABS) return 0;
    if ((centre - centre0).len() >= FR_RESABS) return 0;
  }
  return 1;
}

// Expects a record already accepted into the slot, and changes nothing when the pocket, record or
// top faces are wanting. The five measures are set on any record, but the sketch is kept only for
// the three exact types tested at the end. If the first top face is not planar, or the coedges
// cannot be had, those types still get their info, with nothing drawn in the sketch.
void SMFRStampMeasures::SetRecreationInfo(const FRMcPocketFeature* pocket,
                                          const AFRList<int>& topFaces, SMFRStampData* record) {
  if (!pocket || !record || topFaces.num_entry() == 0) return;
  double bottomRadius = 0.0;
  double supportRadius = 0.0;
  SMFRStampUtil::ComputeStampFilletRadii(pocket, bottomRadius, supportRadius);
  record->SetParameter1(bottomRadius);
  record->SetParameter2(supportRadius);
  record->SetParameter3(SMFRStampUtil::ComputeStampDepth(pocket));
  record->SetParameter4(SMFRStampUtil::ComputeStampDraftAngle(pocket));
  record->SetParameter5(SMFRStampUtil::ComputeSideFilletRadius(pocket, topFaces));
  // The outline: where the stamp leaves the sheet, drawn on the first top face's plane.
  FRSketch sketch;
  const MOD_FACE top(topFaces[0]);
  if (IsWallPlanar(top)) {
    AFRList<int> stamp;
    SMFRStampUtil::CollectStampFaces(pocket, stamp);
    const SMFRUtil util;
    AFRList<int> edges;
    util.GetCommonEdges(topFaces, stamp, edges);
    AFRList<int> coedges;
    if (util.GetCoedgesOfEdgesOnFaces(edges, topFaces, coedges)) {
      util.AddEdgesToSketch(top.planar_normal(), coedges, &sketch);
    }
  }
  if (record->IsExactType(25)) {
    auto* info = new SMFRFlangedHoleRecreationInfo();
    info->SetSketch1(sketch);
    record->SetRecreationInfo(info);
  } else if (record->IsExactType(26)) {
    auto* info = new SMFRFlangedCutoutRecreationInfo();
    info->SetSketch1(sketch);
    record->SetRecreationInfo(info);
  } else if (record->IsExactType(23)) {
    auto* info = new SMFRSurfaceStampRecreationInfo();
    info->SetSketch1(sketch);
    record->SetRecreationInfo(info);
  }
}

// Takes over the new record whatever happens: it ends up in the slot or is deleted here. On
// failure the record that was in the slot is deleted as well and the slot is null, so a caller
// must not keep another pointer to the old one.
int SMFRStampMeasures::FillSlot(SMFRStampData* made, const FRMcPocketFeature* pocket,
                                const AFRList<int>& topFaces, SMFRFeatureData*& slot) {
  if (!SMFRStampUtil::SetStampBoundary(pocket, topFaces, made)) {
    delete made;
    delete slot;
    slot = nullptr;
    return 0;
  }
  // A record an earlier recogniser left in the slot is not attached anywhere yet.
  if (slot != made) delete slot;
  slot = made;
  return 1;
}

// ---- Surface stamps ----

int SMFRSurfaceStampRecognizer::Recognize(const MOD_FACE& bottom, const AFRList<int>& topFaces,
                                          const AFRList<FRMcPocketFeature*>& pockets,
                                          const SMFRSurfaceStampParameters& parameters,
                                          SMFRFeatureData*& slot) const {
  // This test reads the fillets as the pocket recogniser left them. CompletePocketFillets runs
  // after it, so fillets added there are seen by the angle test and the record, but not by the
  // blend and radius tests. Swapping the two steps changes which pockets pass.
  if (!IsSurfaceStampPocket(topFaces, pockets)) return 0;
  if (pockets.num_entry() == 0 || !pockets[0]) return 0;
  FRMcPocketFeature* pocket = pockets[0];
  // Changes the caller's pocket for good, even when the shape test below then refuses it.
  CompletePocketFillets(pocket);
  if (!IsSurfaceStampShape(bottom, topFaces, FilletFacesOf(pocket->GetCflFeatures()))) return 0;
  auto* made = new SMFRSurfaceStampData();
  if (!SMFRStampMeasures::FillSlot(made, pocket, topFaces, slot)) return 0;
  SMFRStampUtil::SetStampOrientationFromFeature(pocket, made);
  if (parameters.recreation) SMFRStampMeasures::SetRecreationInfo(pocket, topFaces, made);
  return 1;
}

int SMFRSurfaceStampRecognizer::RecognizeAtFace(const MOD_FACE& face, const AFRList<int>& topFaces,
                                                const SMFRSurfaceStampParameters& parameters,
                                                SMFRFeatureData*& slot) const {
  FRMcPocketControls controls;
  AFRList<FRMcPocketFeature*> pockets;
  const int tag = face.data();
  if (!McPocketRecognizeBlindPocketsAtFace(&tag, &controls, &pockets).IsOk()) {
    // Pockets may have been put in the list before the call failed, so they are released on this
    // path too.
    for (int i = 0; i < pockets.num_entry(); ++i) (void)McPocketDeleteFeature(pockets[i]);
    return 0;
  }
  const int result = Recognize(face, topFaces, pockets, parameters, slot);
  for (int i = 0; i < pockets.num_entry(); ++i) (void)McPocketDeleteFeature(pockets[i]);
  return result;
}

// Looks at the first pocket only; further pockets in the list have no say.
int SMFRSurfaceStampRecognizer::IsSurfaceStampPocket(const AFRList<int>& topFaces,
                                                     const AFRList<FRMcPocketFeature*>& pockets) {
  if (pockets.num_entry() == 0 || !pockets[0]) return 0;
  const FRMcPocketFeature* pocket = pockets[0];
  const AFRList<int>& walls = pocket->GetFeatureFaces();
  const AFRList<int>& floors = pocket->GetBottomFaces();
  if (!CheckFillets(floors, walls, pocket->GetCflFeatures(), topFaces)) return 0;
  return CheckWalls(floors, walls);
}

// Appends to the output without clearing it. Whatever it adds has a face and feature data, because
// a fillet without them has face 0 and touches nothing; AreFilletBoundariesBlended relies on that.
void SMFRSurfaceStampRecognizer::SelectFilletsAdjacentTo(const AFRList<CflFeature*>& fillets,
                                                         const AFRList<int>& faces,
                                                         AFRList<CflFeature*>& out) {
  for (int i = 0; i < fillets.num_entry(); ++i) {
    if (AdjacentToAny(FaceOfFillet(fillets[i]), faces)) out.add(fillets[i]);
  }
}

// Fillets that touch a wall are sorted into a floor side and a top side; the others are tested
// apart. On each side either all walls are blended or none, and the radii must agree within a side
// but may differ between sides: 1 all round the floor and 3 all round the top passes. A pocket
// without floor or top faces is refused.
int SMFRSurfaceStampRecognizer::CheckFillets(const AFRList<int>& floors, const AFRList<int>& walls,
                                             const AFRList<CflFeature*>& fillets,
                                             const AFRList<int>& topFaces) {
  AFRList<CflFeature*> wallFillets;
  SelectFilletsAdjacentTo(fillets, walls, wallFillets);
  AFRList<CflFeature*> others = fillets;
  others.remove(wallFillets);
  if (others.num_entry() > 0) {
    AFRList<CflFeature*> topOthers;
    AFRList<CflFeature*> floorOthers;
    SelectFilletsAdjacentTo(others, topFaces, topOthers);
    SelectFilletsAdjacentTo(others, floors, floorOthers);
    // With walls present, a fillet at the top must not run straight into one at the floor, for
    // then the two blends meet with no wall between them. Without walls that is allowed.
    if (walls.num_entry() > 0 && AreFilletsAdjacent(topOthers, floorOthers)) return 0;
    if (floors.num_entry() == 0) return 0;
    if (!HasUniformFloorBlend(MOD_FACE(floors[0]), floorOthers)) return 0;
  }
  AFRList<CflFeature*> floorSide;
  AFRList<CflFeature*> topSide;
  SplitWallFillets(wallFillets, floors, topFaces, floorSide, topSide);
  if (!AreWallsBlended(walls, topSide) || !AreWallsBlended(walls, floorSide)) return 0;
  if (HasOpposedWall(walls, floors)) return 0;
  if (floors.num_entry() == 0 || topFaces.num_entry() == 0) return 0;
  const MOD_FACE floor(floors[0]);
  const MOD_FACE top(topFaces[0]);
  return AreFilletBoundariesBlended(floor, top, topSide) &&
                 AreFilletBoundariesBlended(floor, top, floorSide) &&
                 SMFRStampMeasures::HaveEqualFilletRadii(floorSide) &&
                 SMFRStampMeasures::HaveEqualFilletRadii(topSide)
             ? 1
             : 0;
}

// A fillet that touches both the floor and the top faces goes into both lists, and one that
// touches neither goes into none and is not tested further.
void SMFRSurfaceStampRecognizer::SplitWallFillets(const AFRList<CflFeature*>& wallFillets,
                                                  const AFRList<int>& floors,
                                                  const AFRList<int>& topFaces,
                                                  AFRList<CflFeature*>& floorSide,
                                                  AFRList<CflFeature*>& topSide) {
  SelectFilletsAdjacentTo(wallFillets, floors, floorSide);
  SelectFilletsAdjacentTo(wallFillets, topFaces, topSide);
}

// Refuses only a mixture: some fillets meeting the face at a convex edge (class 2) and others at a
// concave one (class 3). Other classes, and fillets sharing no edge with the face, are ignored, so
// an empty list passes.
int SMFRSurfaceStampRecognizer::HasUniformFloorBlend(const MOD_FACE& face,
                                                     const AFRList<CflFeature*>& fillets) {
  bool convex = false;
  bool concave = false;
  for (int i = 0; i < fillets.num_entry(); ++i) {
    const MOD_FACE fillet(FaceOfFillet(fillets[i]));
    const int kind = StampEdgeClass(fillet.find_common_coedge(face));
    convex = convex || kind == 2;
    concave = concave || kind == 3;
  }
  return convex && concave ? 0 : 1;
}

int SMFRSurfaceStampRecognizer::AreFilletsAdjacent(const AFRList<CflFeature*>& first,
                                                   const AFRList<CflFeature*>& second) {
  const AFRList<int> faces = FilletFacesOf(second);
  for (int i = 0; i < first.num_entry(); ++i) {
    if (AdjacentToAny(FaceOfFillet(first[i]), faces)) return 1;
  }
  return 0;
}

// All or nothing: fails only if some walls touch one of the fillets and others do not. With no
// fillets on this side every wall is unblended at most, and the answer is 1.
int SMFRSurfaceStampRecognizer::AreWallsBlended(const AFRList<int>& walls,
                                                const AFRList<CflFeature*>& fillets) {
  const AFRList<int> filletFaces = FilletFacesOf(fillets);
  const SMFRUtil util;
  bool blended = false;
  bool unblended = false;
  for (int i = 0; i < walls.num_entry(); ++i) {
    const AFRList<int> around = AllAdjacentOf(MOD_FACE(walls[i]));
    if (!around.contains_none(filletFaces)) {
      blended = true;
      continue;
    }
    AFRList<CflFeature*> features;
    util.GetCflFeaturesOfFaces(around, features);
    // A wall with no fillet from the list but a vertex fillet beside it counts for neither side.
    // Of four walls, three blended and one with only a vertex fillet pass; without that vertex
    // fillet the fourth makes the set mixed and it fails.
    bool vertex = false;
    for (int k = 0; !vertex && k < features.num_entry(); ++k) {
      vertex = features[k] && features[k]->GetGeom() &&
               features[k]->GetGeom()->GetType() == CflVertexFilletType;
    }
    if (!vertex) unblended = true;
  }
  return blended && unblended ? 0 : 1;
}

// Finds a planar wall whose normal points straight against that of a planar floor, a dot product
// of -1 within FR_RESABS. One such pair is enough for CheckFillets to refuse the pocket.
int SMFRSurfaceStampRecognizer::HasOpposedWall(const AFRList<int>& walls,
                                               const AFRList<int>& floors) {
  for (int i = 0; i < walls.num_entry(); ++i) {
    const MOD_FACE wall(walls[i]);
    if (!IsWallPlanar(wall)) continue;
    for (int k = 0; k < floors.num_entry(); ++k) {
      const MOD_FACE floor(floors[k]);
      if (!IsWallPlanar(floor)) continue;
      const double dot = wall.planar_normal() % floor.planar_normal();
      if (dot > -1.0 - FR_RESABS && dot < -1.0 + FR_RESABS) return 1;
    }
  }
  return 0;
}

// A fillet that reaches from floor to top passes at once. For the others, each outer edge that is
// not one of the fillet's own cross or spring coedges, and is of class 1 or 3, must have another
// fillet or chamfer across it; an open edge there fails. Inner loops are not looked at.
int SMFRSurfaceStampRecognizer::AreFilletBoundariesBlended(const MOD_FACE& floor,
                                                           const MOD_FACE& top,
                                                           const AFRList<CflFeature*>& fillets) {
  const SMFRUtil util;
  for (int i = 0; i < fillets.num_entry(); ++i) {
    const int face = FaceOfFillet(fillets[i]);
    if (FacesAdjacent(face, floor.data()) && FacesAdjacent(face, top.data())) continue;
    // Used without a null check: the lists passed in come from SelectFilletsAdjacentTo, which lets
    // through only fillets that have data. A new caller must keep to that.
    const CflFeatureData* data = fillets[i]->GetFeatureData();
    AFRList<int> skipped;
    skipped.add(data->GetCrossCoedges());
    skipped.add(data->GetSpringCoedges1());
    skipped.add(data->GetSpringCoedges2());
    MODENT_LIST outer;
    MOD_FACE(face).all_coedges(&outer, nullptr);
    for (int k = 0; k < outer.num_ents(); ++k) {
      const MOD_COEDGE coedge(outer.get(k));
      if (skipped.find(coedge.data())) continue;
      const int kind = StampEdgeClass(coedge);
      if (kind != 1 && kind != 3) continue;
      const MOD_FACE other = coedge.owner_face_partner();
      if (other.isNULL() || !util.IsChamferOrFilletFace(other)) return 0;
    }
  }
  return 1;
}

int SMFRSurfaceStampRecognizer::CheckWalls(const AFRList<int>& floors, const AFRList<int>& walls) {
  return HaveWallsEqualDraft(floors, walls) && AreParallelWallsCoplanar(walls) ? 1 : 0;
}

// The draft is measured against the first floor only, which has to be planar; no floor at all is a
// refusal.
int SMFRSurfaceStampRecognizer::HaveWallsEqualDraft(const AFRList<int>& floors,
                                                    const AFRList<int>& walls) {
  if (floors.num_entry() == 0) return 0;
  const MOD_FACE floor(floors[0]);
  if (!IsWallPlanar(floor)) return 0;
  return SMFRStampMeasures::HaveEqualDraft(walls, floor.planar_normal(), FR_RESABS);
}

// Two walls facing the same way must lie in one plane, as when one wall is cut in two by a gap.
// The earlier wall of a pair is used as reference only if it touches no other wall, so walls in a
// connected chain may be parallel and stepped. Walls facing opposite ways, with a dot product of
// -1, are not compared.
int SMFRSurfaceStampRecognizer::AreParallelWallsCoplanar(const AFRList<int>& walls) {
  for (int i = 0; i < walls.num_entry(); ++i) {
    const MOD_FACE wall(walls[i]);
    if (!IsWallPlanar(wall) || !AllAdjacentOf(wall).contains_none(walls)) continue;
    for (int k = i + 1; k < walls.num_entry(); ++k) {
      const MOD_FACE later(walls[k]);
      if (!IsWallPlanar(later)) continue;
      if (!(std::fabs(wall.planar_normal() % later.planar_normal() - 1.0) < FR_RESABS)) continue;
      const FRPosition point = later.getPointOnFace();
      FRPosition root;
      FRUnitVector normal;
      if (!wall.get_analytic_plane_params(root, normal)) return 0;
      // The offset of the later wall from the earlier one's plane, measured along the normal: a
      // wall set back by 5 gives 5 and ends the test.
      if (std::fabs((point - root) % normal) >= FR_RESABS) return 0;
    }
  }
  return 1;
}

int SMFRSurfaceStampRecognizer::IsSurfaceStampShape(const MOD_FACE& bottom,
                                                    const AFRList<int>& topFaces,
                                                    const AFRList<int>& filletFaces) {
  if (!IsWallPlanar(bottom)) return 0;
  if (!AreTopFacesParallel(bottom, topFaces)) return 0;
  return AreFilletAnglesBelow(filletFaces, 3.14159265358979);
}

// The absolute value lets a top face point the same way as the bottom or the opposite way. Every
// top face must be planar, and an empty list is refused.
int SMFRSurfaceStampRecognizer::AreTopFacesParallel(const MOD_FACE& bottom,
                                                    const AFRList<int>& topFaces) {
  if (topFaces.num_entry() == 0) return 0;
  const FRUnitVector normal = bottom.planar_normal();
  for (int i = 0; i < topFaces.num_entry(); ++i) {
    const MOD_FACE top(topFaces[i]);
    if (!IsWallPlanar(top)) return 0;
    if (std::fabs(std::fabs(top.planar_normal() % normal) - 1.0) > FR_RESABS) return 0;
  }
  return 1;
}

// Angles are in radians and are added up over all pieces of a merged fillet, so a half round split
// into two quarter turns gives 1.5708 twice and is refused at the limit of pi, though each piece
// alone would pass. The limit itself is refused as well. A piece whose angle cannot be read adds
// nothing.
int SMFRSurfaceStampRecognizer::AreFilletAnglesBelow(const AFRList<int>& filletFaces,
                                                     double limit) {
  const SMFRUtil util;
  SMFRStampMergedFaces mergedFaces;
  for (int i = 0; i < filletFaces.num_entry(); ++i) {
    AFRList<int> members;
    if (const FRMergedFace* merged = mergedFaces.Of(filletFaces[i])) {
      merged->GetConstituentFaces(members);
    }
    // Without a merged face the fillet stands for itself; an empty list would give a sum of zero
    // and let any angle through.
    if (members.num_entry() == 0) members.push(filletFaces[i]);
    double sum = 0.0;
    for (int k = 0; k < members.num_entry(); ++k) {
      double angle = 0.0;
      if (util.GetFilletAngle(MOD_FACE(members[k]), angle)) sum += std::fabs(angle);
    }
    if (sum > limit - FR_RESABS) return 0;
  }
  return 1;
}

// Adds fillets and chamfers that touch the pocket but are not in its list yet. It goes one ring
// out from the faces known at the start: newly marked faces are not searched in turn, so a fillet
// reached only through another new one stays out.
void SMFRSurfaceStampRecognizer::CompletePocketFillets(FRMcPocketFeature* pocket) {
  if (!pocket) return;
  AFRList<int> known;
  pocket->GetFeatureAndBottomFaces(known);
  known.add(FilletFacesOf(pocket->GetCflFeatures()));
  const SMFRUtil util;
  AFRList<int> marked;
  for (int i = 0; i < known.num_entry(); ++i) {
    const MOD_FACE d(known[i]);
    MODENT_LIST all;
    MODENT_LIST outer;
    MODENT_LIST inner;
    d.get_adjacent_faces(all, &outer, &inner);
    for (int k = 0; k < all.num_ents(); ++k) {
      const int f = all.get(k);
      if (known.find(f) || !util.IsChamferOrFilletFace(MOD_FACE(f))) continue;
      AFRList<int> side1;
      AFRList<int> side2;
      util.GetSpringFacesOfFilletFace(MOD_FACE(f), side1, side2);
      // The pocket face lies along the length of this fillet. It is taken unless it is reached
      // across an inner loop of that face, where it belongs to something standing in the face and
      // not to the pocket's edge.
      if (side1.find(known[i]) || side2.find(known[i])) {
        bool acrossInner = false;
        for (int m = 0; !acrossInner && m < inner.num_ents(); ++m) acrossInner = inner.get(m) == f;
        if (!acrossInner) marked.add(f);
        continue;
      }
      AddVertexFilletAtFace(d, MOD_FACE(f), marked);
    }
  }
  if (marked.num_entry() == 0) return;
  AFRList<CflFeature*> found;
  util.GetCflFeaturesOfFaces(marked, found);
  AFRList<CflFeature*> extended = pocket->GetCflFeatures();
  for (int i = 0; i < found.num_entry(); ++i) {
    // The pocket gets copies. RemoveFilletsAtFace hands fillets taken from this list to
    // CflDeleteFeatures, so a feature shared with another holder must not be put in it.
    if (found[i]) extended.push(found[i]->Copy());
  }
  pocket->SetCflFeatures(extended);
}

// Covers faces that meet the pocket face across an end and not along a spring edge: the pocket
// face must be among the cross faces, and the chain info must report type 3.
void SMFRSurfaceStampRecognizer::AddVertexFilletAtFace(const MOD_FACE& pocketFace,
                                                       const MOD_FACE& face, AFRList<int>& marked) {
  const SMFRUtil util;
  AFRList<int> cross;
  util.GetCrossFacesOfFilletFace(face, cross);
  int type = 0;
  int angleType = 0;
  if (util.GetFaceChainInfo(face, type, angleType) && type == 3 && cross.find(pocketFace.data())) {
    marked.add(face.data());
  }
}

// Takes out fillets that meet the face with convexity 1, except those that are a cross face of
// some fillet in the pocket, since another fillet ends on them.
void SMFRSurfaceStampRecognizer::RemoveFilletsAtFace(const MOD_FACE& face,
                                                     FRMcPocketFeature* pocket) {
  if (!pocket) return;
  AFRList<CflFeature*> kept;
  AFRList<CflFeature*> removed;
  const AFRList<CflFeature*>& fillets = pocket->GetCflFeatures();
  AFRList<int> crossFaces;
  // Gathered over the whole list first, because a fillet may be the cross face of one that comes
  // later.
  for (int i = 0; i < fillets.num_entry(); ++i) {
    if (fillets[i] && fillets[i]->GetFeatureData()) {
      crossFaces.add(fillets[i]->GetFeatureData()->GetCrossFaces());
    }
  }
  for (int i = 0; i < fillets.num_entry(); ++i) {
    const int f = FaceOfFillet(fillets[i]);
    int convex = 0;
    if (f && !crossFaces.find(f) && MOD_FACE(f).IsAdjacent(face, convex) && convex == 1) {
      removed.push(fillets[i]);
    } else {
      kept.push(fillets[i]);
    }
  }
  if (removed.num_entry() == 0) return;
  // The shortened list goes in before the deletion, so the pocket at no time holds a pointer to a
  // deleted feature.
  pocket->GetCflFeatures() = kept;
  CflDeleteFeatures(removed);
}

// Makes the record without any of the shape tests, so the caller must have run them; null means
// the stamp boundary could not be set. The caller owns the result.
SMFRFeatureData* SMFRSurfaceStampRecognizer::CreateSurfaceStampData(const FRMcPocketFeature* pocket,
                                                                    const AFRList<int>& topFaces) {
  SMFRFeatureData* slot = nullptr;
  (void)SMFRStampMeasures::FillSlot(new SMFRSurfaceStampData(), pocket, topFaces, slot);
  return slot;
}

// ---- Point stamps ----

int SMFRPointStampRecognizer::Recognize(const MOD_FACE& bottom, const AFRList<int>& supportFaces,
                                        const AFRList<FRMcPocketFeature*>& pockets,
                                        const SMFRPointStampParameters&,
                                        SMFRFeatureData*& slot) const {
  if (!SMFRSurfaceStampRecognizer::IsSurfaceStampPocket(supportFaces, pockets)) return 0;
  // Once the pocket has passed as conical, a support rim that is not circular ends the search;
  // RecognizeFloorless is tried only for pockets that fail this test. It also guarantees that the
  // first pocket is there to be used.
  if (IsPocketPointStamp(bottom, pockets)) {
    const FRMcPocketFeature* pocket = pockets[0];
    AFRList<int> faces;
    pocket->GetFeatureAndBottomFaces(faces);
    faces.add(FilletFacesOf(pocket->GetCflFeatures()));
    if (!HasCircularRim(faces, supportFaces)) return 0;
    if (!CreateFromPocket(supportFaces, pocket, slot)) return 0;
    SMFRStampUtil::SetStampOrientationFromFeature(pocket, static_cast<SMFRStampData*>(slot));
    return 1;
  }
  return RecognizeFloorless(bottom, supportFaces, slot);
}

// The rim is tested twice in a full recognition: here where walls and fillets meet the floor, and
// in Recognize where the stamp meets the support faces. The fillets are added to the walls because
// the floor may be bordered by them alone.
int SMFRPointStampRecognizer::IsPocketPointStamp(const MOD_FACE& bottom,
                                                 const AFRList<FRMcPocketFeature*>& pockets) {
  if (!IsWallPlanar(bottom) || pockets.num_entry() == 0 || !pockets[0]) return 0;
  const FRMcPocketFeature* pocket = pockets[0];
  const AFRList<int>& floors = pocket->GetBottomFaces();
  const AFRList<int>& walls = pocket->GetFeatureFaces();
  if (!HaveOnlyConicalWalls(walls)) return 0;
  AFRList<int> around = walls;
  around.add(FilletFacesOf(pocket->GetCflFeatures()));
  if (!HasCircularRim(around, floors)) return 0;
  return floors.num_entry() > 0 && HasRoundFloorOutline(around, MOD_FACE(floors[0])) ? 1 : 0;
}

// One face of another surface type is enough to refuse, and so is an empty list: a pocket without
// walls is not a point stamp by this route.
int SMFRPointStampRecognizer::HaveOnlyConicalWalls(const AFRList<int>& faces) {
  if (faces.num_entry() == 0) return 0;
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (StampSurfaceOf(MOD_FACE(faces[i])) != mil_surf_cone) return 0;
  }
  return 1;
}

// Both other answers of GetRimShape are refused: 0, no shared edge, and 2, a rim that is not
// circles of one radius.
int SMFRPointStampRecognizer::HasCircularRim(const AFRList<int>& faces,
                                             const AFRList<int>& supportFaces) {
  return SMFRStampMeasures::GetRimShape(faces, supportFaces) == 1 ? 1 : 0;
}

// Checks that each outer floor edge bordering the walls bends about the floor normal, from its
// start, middle and end points. For a quarter of a unit circle about z, from (1, 0) to (0, 1), the
// two chords are (-0.293, 0.707) and (-0.707, 0.293); their cross product is about 0.414 along +z
// and it passes. The same arc run the other way gives -1 and fails, as does a straight edge, whose
// product is zero.
int SMFRPointStampRecognizer::HasRoundFloorOutline(const AFRList<int>& walls,
                                                   const MOD_FACE& floor) {
  MODENT_LIST outer;
  floor.all_coedges(&outer, nullptr);
  const FRUnitVector normal = floor.planar_normal();
  int count = 0;
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE coedge(outer.get(i));
    const MOD_FACE other = coedge.owner_face_partner();
    if (other.isNULL() || !walls.find(other.data())) continue;
    ++count;
    const FRPosition s = coedge.start_pos();
    const FRPosition m = coedge.mid_pos();
    const FRPosition e = coedge.end_pos();
    // On a closed edge the two chords run out and back along one line, so the cross product
    // vanishes and a full circle would be taken for a straight edge. It has been counted already,
    // so it suffices as an outline.
    if (s == e) continue;
    const FRVector turn = (m - s) * (e - m);
    if (turn.len() < FR_KERN_RESABS) return 0;
    const double along = turn.normalize() % normal;
    if (along < 1.0 - 1e-4 || along > 1.0 + 1e-4) return 0;
  }
  return count > 0 ? 1 : 0;
}

// ---- Flanged openings ----

int SMFRFlangedCutoutRecognizer::IsFlangedOpening(const AFRList<int>& topFaces,
                                                  const FRMcPocketFeature* pocket) {
  if (topFaces.num_entry() == 0 || !pocket) return 0;
  if (!SMFRStampMeasures::HaveEqualFilletRadii(pocket->GetCflFeatures())) return 0;
  return AreRimEdgesOffset(topFaces, pocket);
}

// Every edge between top and fillets must be an offset of some edge between fillets and walls. One
// wall edge may serve several top edges, and the distances found are not compared with each other.
int SMFRFlangedCutoutRecognizer::AreRimEdgesOffset(const AFRList<int>& topFaces,
                                                   const FRMcPocketFeature* pocket) {
  AFRList<int> walls;
  pocket->GetFeatureAndSharedFaces(walls);
  const AFRList<int> fillets = FilletFacesOf(pocket->GetCflFeatures());
  const SMFRUtil util;
  AFRList<int> atTop;
  AFRList<int> atWalls;
  util.GetCommonEdges(topFaces, fillets, atTop);
  util.GetCommonEdges(fillets, walls, atWalls);
  // With no fillet between top and walls there is nothing to compare, and the opening passes;
  // refusing a plain one is left to other tests.
  if (atTop.num_entry() == 0 || atWalls.num_entry() == 0) return 1;
  FRCurveUtil curves;
  for (int i = 0; i < atTop.num_entry(); ++i) {
    bool offset = false;
    for (int k = 0; !offset && k < atWalls.num_entry(); ++k) {
      double distance = 0.0;
      offset = curves.AreCurvesOffset(MOD_EDGE(atTop[i]), MOD_EDGE(atWalls[k]), distance,
                                      FR_RESABS) != 0;
    }
    if (!offset) return 0;
  }
  return 1;
}

int SMFRFlangedCutoutRecognizer::Recognize(const AFRList<int>& topFaces, FRMcPocketFeature* pocket,
                                           const SMFRFlangedCutoutParameters& parameters,
                                           SMFRFeatureData*& slot) const {
  if (!IsFlangedOpening(topFaces, pocket)) return 0;
  if (!CreateFlangedCutoutData(topFaces, pocket, slot)) return 0;
  if (parameters.recreation) {
    SMFRStampMeasures::SetRecreationInfo(pocket, topFaces, static_cast<SMFRStampData*>(slot));
  }
  return 1;
}

int SMFRFlangedCutoutRecognizer::CreateFlangedCutoutData(const AFRList<int>& topFaces,
                                                         const FRMcPocketFeature* pocket,
                                                         SMFRFeatureData*& slot) {
  return SMFRStampMeasures::FillSlot(new SMFRFlangedCutoutData(), pocket, topFaces, slot);
}

// The coedges are kept in loop order, and a null clue gives an empty list.
AFRList<int> SMFRThroughClueCoedges(const McThroughPocketClue* clue) {
  AFRList<int> coedges;
  if (!clue) return coedges;
  MODENT_LIST loop;
  clue->m_loop.all_coedges(loop);
  for (int i = 0; i < loop.num_ents(); ++i) coedges.push(loop.get(i));
  return coedges;
}

namespace {

// Searches from the first top face only, though all top faces go on to the recogniser. The result
// says that clues were found, not that a record was made: three clues that all fail still give 1
// and add nothing. One failing clue does not stop the rest. Pockets and clues are deleted here,
// while the records pass to the caller.
template <typename Recognizer, typename Parameters>
int RecognizeOpeningsAtFace(const Recognizer& recognizer, const AFRList<int>& topFaces,
                            const Parameters& parameters, FRMcPocketControls& controls,
                            AFRList<SMFRFeatureData*>& records) {
  if (topFaces.num_entry() == 0) return 0;
  const int face = topFaces[0];
  AFRList<McThroughPocketClue*> clues;
  const bool found = McPocketFindThroughPocketClues(&face, &controls, &clues).IsOk();
  int result = 0;
  if (found && clues.num_entry() > 0) {
    result = 1;
    for (int i = 0; i < clues.num_entry(); ++i) {
      const AFRList<int> coedges = SMFRThroughClueCoedges(clues[i]);
      FRMcPocketFeature* pocket = nullptr;
      // The pocket pointer starts null for each clue and is handed back for deletion on failure
      // too, in case something was made before the call gave up.
      if (!McPocketRecognizeThroughPocketFromClue(&face, &coedges, &controls, &pocket).IsOk()) {
        (void)McPocketDeleteFeature(pocket);
        continue;
      }
      // A fresh slot for each clue: FillSlot deletes whatever the slot holds, so a slot carried
      // over would destroy a record already in the list.
      SMFRFeatureData* slot = nullptr;
      if (pocket) (void)recognizer.Recognize(topFaces, pocket, parameters, slot);
      if (slot) records.push(slot);
      (void)McPocketDeleteFeature(pocket);
    }
  }
  for (int i = 0; i < clues.num_entry(); ++i) delete clues[i];
  return result;
}

}  // namespace

int SMFRFlangedCutoutRecognizer::RecognizeAtFace(const AFRList<int>& topFaces,
                                                 const SMFRFlangedCutoutParameters& parameters,
                                                 AFRList<SMFRFeatureData*>& records) const {
  FRMcPocketControls controls;
  // Set for cutouts only; the hole search below runs with the controls as constructed.
  controls.SetNonUniformDraftFlag(1);
  return RecognizeOpeningsAtFace(*this, topFaces, parameters, controls, records);
}

int SMFRFlangedHoleRecognizer::Recognize(const AFRList<int>& topFaces, FRMcPocketFeature* pocket,
                                         const SMFRFlangedHoleParameters& parameters,
                                         SMFRFeatureData*& slot) const {
  if (!SMFRFlangedCutoutRecognizer::IsFlangedOpening(topFaces, pocket)) return 0;
  // This is what sets a hole apart from a cutout: the rim must be one circle. The same opening can
  // therefore pass both recognisers, and the caller has to choose between the results.
  if (!HasCircularRim(topFaces, pocket)) return 0;
  if (!CreateFlangedHoleData(topFaces, pocket, slot)) return 0;
  if (parameters.recreation) {
    SMFRStampMeasures::SetRecreationInfo(pocket, topFaces, static_cast<SMFRStampData*>(slot));
  }
  return 1;
}

int SMFRFlangedHoleRecognizer::CreateFlangedHoleData(const AFRList<int>& topFaces,
                                                     const FRMcPocketFeature* pocket,
                                                     SMFRFeatureData*& slot) {
  return SMFRStampMeasures::FillSlot(new SMFRFlangedHoleData(), pocket, topFaces, slot);
}

int SMFRFlangedHoleRecognizer::RecognizeAtFace(const AFRList<int>& topFaces,
                                               const SMFRFlangedHoleParameters& parameters,
                                               AFRList<SMFRFeatureData*>& records) const {
  FRMcPocketControls controls;
  return RecognizeOpeningsAtFace(*this, topFaces, parameters, controls, records);
}

// Both coedges of each rim edge are added, so an edge reaches the circle test from either side.
// That is harmless, as a circle always agrees with itself. The pocket must not be null here;
// HasCircularRim checks it first.
void SMFRFlangedHoleRecognizer::GetRimCoedges(const AFRList<int>& topFaces,
                                              const FRMcPocketFeature* pocket,
                                              AFRList<int>& coedges) {
  AFRList<int> faces;
  pocket->GetFeatureAndBottomFaces(faces);
  faces.add(FilletFacesOf(pocket->GetCflFeatures()));
  AFRList<int> edges;
  SMFRUtil().GetCommonEdges(topFaces, faces, edges);
  for (int i = 0; i < edges.num_entry(); ++i) {
    const MOD_COEDGE coedge = MOD_EDGE(edges[i]).coedge();
    if (coedge.isNULL()) continue;
    coedges.add(coedge.data());
    const MOD_COEDGE partner = coedge.partner();
    if (!partner.isNULL()) coedges.add(partner.data());
  }
}

int SMFRFlangedHoleRecognizer::HasCircularRim(const AFRList<int>& topFaces,
                                              const FRMcPocketFeature* pocket) {
  if (!pocket) return 0;
  AFRList<int> coedges;
  GetRimCoedges(topFaces, pocket, coedges);
  AFRList<int> edges;
  int ok = 0;
  SMFRStampMeasures::GetCircularEdges(coedges, edges, ok);
  // A rim with no edges leaves ok at 1 with an empty list, and AreCirclesCoincident then returns
  // 0, so an opening that does not touch the top faces is refused.
  return ok ? SMFRStampMeasures::AreCirclesCoincident(edges) : 0;
}
