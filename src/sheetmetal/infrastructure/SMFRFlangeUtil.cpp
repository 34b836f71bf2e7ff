/*
 * Measures flange records and rebuilds their sketches from the solid model. The section sketch
 * comes from cutting the flange faces with a plane at the start of the edge chain: a temporary
 * copy of the body is walked face by face from the support, and each cut adds an entity that
 * begins where the last face ended. The profile sketch is one line along the chain, lengthened
 * where the flange reaches further. Other methods find bend radii, fillet chains and support
 * faces, partly through the global top face recogniser, which may be absent. Edge lists must
 * arrive in chain order, because the chain's ends are read from the first and last entries.
 */
#include "sheetmetal/infrastructure/SMFRFlangeUtil.h"

#include "base/geometry/FRConstants.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "geomutil/FRCurveUtil.h"
#include "geomutil/FRMergedFace.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLVertex.h"
#include "sheetmetal/detail/Shapes.h"
#include "sheetmetal/detail/TagLists.h"
#include "sheetmetal/infrastructure/SMFRAttributes.h"
#include "sheetmetal/infrastructure/SMFRFlangeData.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <cmath>
#include <vector>

namespace {

using fr::sheetmetal::detail::TagsOf;

// The constant fillet radius of a face, 0.0 when it has none.
double FilletRadiusOf(const MOD_FACE& face) {
  double radius = 0.0;
  return SMFRUtil().GetConstantFilletRadius(face, radius) ? radius : 0.0;
}

// Each axis is compared on its own, so the tolerance region is a box, and a difference of exactly
// FR_RESNOR already counts as distinct.
bool Coincide(const FRPosition& a, const FRPosition& b) {
  return std::fabs(a.x() - b.x()) < FR_RESNOR && std::fabs(a.y() - b.y()) < FR_RESNOR &&
         std::fabs(a.z() - b.z()) < FR_RESNOR;
}

// The face's extreme point along the direction, ties broken by two perpendiculars.
FRPosition ExtremeAlong(const MOD_FACE& face, const FRVector& direction) {
  FRVector first;
  FRVector second;
  SMFRFlangeUtil::GetPerpendicularDirections(direction, first, second);
  FRPosition extreme;
  (void)face.get_extreme_pos(direction, first, second, extreme);
  return extreme;
}

double AngleBetween(const FRVector& a, const FRVector& b) {
  double angle = 0.0;
  (void)a.angle(b, angle);
  return angle;
}

// The bend radius of a flange record of one of the kinds that has one.
double BendRadiusOf(const SMFRFeatureData* record, std::initializer_list<int> kinds) {
  for (const int kind : kinds) {
    // The exact type test is what makes the static_cast below valid. A record whose type is not
    // among the caller's kinds gives 0.0, even if its class has a radius.
    if (!record->IsExactType(kind)) continue;
    switch (kind) {
      case 11:
        return static_cast<const SMFREdgeFlangeData*>(record)->GetBendRadius();
      case 12:
        return static_cast<const SMFROpenHemFlangeData*>(record)->GetBendRadius();
      case 13:
        return static_cast<const SMFRClosedHemFlangeData*>(record)->GetBendRadius();
      case 14:
        return static_cast<const SMFRRollHemFlangeData*>(record)->GetBendRadius();
      case 15:
        return static_cast<const SMFRTearDropHemFlangeData*>(record)->GetBendRadius();
      case 28:
        return static_cast<const SMFRContourFlangeData*>(record)->GetBendRadius();
      case 30:
        return static_cast<const SMFRChainedContourFlangeData*>(record)->GetBendRadius();
      default:
        return 0.0;
    }
  }
  return 0.0;
}

// The first non-planar face of the flange's side for which some planar face of the
// support's side shares no edge with it; the last non-planar face when none is so.
MOD_FACE BendFaceOfSide(const AFRList<int>& flangeSide, const AFRList<int>& supportSide) {
  MOD_FACE last;
  for (int i = 0; i < flangeSide.num_entry(); ++i) {
    const MOD_FACE face(flangeSide[i]);
    if (fr::sheetmetal::detail::IsWallPlanar(face)) continue;
    // Remembered before the adjacency test as the fallback. With bends A and B and one planar
    // support face P, where only A touches P, B is returned from the inner loop; if both touch P,
    // the loops run out and B is returned as the last one.
    last = face;
    for (int j = 0; j < supportSide.num_entry(); ++j) {
      const MOD_FACE other(supportSide[j]);
      int convex = 0;
      if (fr::sheetmetal::detail::IsWallPlanar(other) && !face.IsAdjacent(other, convex))
        return face;
    }
  }
  return last;
}

// The points of a sketch entity that must lie on an edge it was drawn from.
std::vector<FRPosition> SamplePoints(const FRSketchEntity& entity) {
  std::vector<FRPosition> points;
  switch (entity.GetType()) {
    case FR_SKETCH_UNKNOWN: {
      const auto& unknown = static_cast<const FRSketchUnknown&>(entity);
      std::vector<double> xyz(static_cast<std::size_t>(3 * unknown.GetPointCount()));
      // A sketch entity without points leaves the vector empty, and then there is no buffer to
      // hand to GetData.
      if (!xyz.empty()) unknown.GetData(xyz.data());
      for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) {
        points.emplace_back(xyz[i], xyz[i + 1], xyz[i + 2]);
      }
      break;
    }
    case FR_SKETCH_LINE: {
      FRPosition start;
      FRPosition end;
      static_cast<const FRSketchLine&>(entity).GetData(start, end);
      // The midpoint is used because an end point would also lie on the neighbouring edges that
      // meet there, and so could not tell them apart.
      points.emplace_back((start.x() + end.x()) / 2, (start.y() + end.y()) / 2,
                          (start.z() + end.z()) / 2);
      break;
    }
    case FR_SKETCH_CIRCLE: {
      FRPosition centre;
      FRPosition start;
      FRPosition end;
      FRPosition middle;
      static_cast<const FRSketchCircle&>(entity).GetData(centre, start, end, middle);
      points.push_back(middle);
      break;
    }
    case FR_SKETCH_ELLIPSE: {
      FRPosition p[6];
      static_cast<const FRSketchEllipse&>(entity).GetData(p[0], p[1], p[2], p[3], p[4], p[5]);
      points.push_back(p[5]);
      break;
    }
    default:
      // A spline is matched by no sample point.
      break;
  }
  return points;
}

// The record's recreation info when the record is exactly of the type and its info of the
// class; null otherwise.
template <class Info>
const Info* InfoOfType(const SMFRFeatureData* record, int type) {
  // The dynamic_cast covers both a missing info and an info of another class, so callers need only
  // test the result for null.
  return record->IsExactType(type) ? dynamic_cast<const Info*>(record->GetRecreationInfo())
                                   : nullptr;
}

// A flange record's section sketch (the edge flange's third, the others' first) or profile
// sketch (the second); empty for other records or without recreation info.
FRSketch FlangeSketch(const SMFRFeatureData* record, bool section) {
  if (!record || !record->GetRecreationInfo()) return FRSketch();
  if (auto* i = InfoOfType<SMFROpenHemFlangeRecreationInfo>(record, 12))
    return section ? i->GetSketch1() : i->GetSketch2();
  if (auto* i = InfoOfType<SMFRClosedHemFlangeRecreationInfo>(record, 13))
    return section ? i->GetSketch1() : i->GetSketch2();
  if (auto* i = InfoOfType<SMFREdgeFlangeRecreationInfo>(record, 11))
    return section ? i->GetSketch3() : i->GetSketch2();
  if (auto* i = InfoOfType<SMFRContourFlangeRecreationInfo>(record, 28))
    return section ? i->GetSketch1() : i->GetSketch2();
  if (auto* i = InfoOfType<SMFRChainedContourFlangeRecreationInfo>(record, 30))
    return section ? i->GetSketch1() : i->GetSketch2();
  return FRSketch();
}

}  // namespace

// The order of the list decides when faces have different radii: the search ends at the first face
// that reports a constant one. 0.0 means that no face did.
double SMFRFlangeUtil::GetFirstFilletRadius(const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    double radius = 0.0;
    if (SMFRUtil().GetConstantFilletRadius(MOD_FACE(faces[i]), radius)) return radius;
  }
  return 0.0;
}

double SMFRFlangeUtil::GetFlangeBendRadius(const SMFRFeatureData* record) {
  return record ? BendRadiusOf(record, {12, 13, 11, 28, 30}) : 0.0;
}

// Adds the length of the section's first line, the hem's bend radius and the sheet thickness. A
// line of 0.010, a radius of 0.002 and a thickness of 0.001 give 0.013. A part that cannot be
// found adds nothing, so an empty section still yields radius plus thickness.
double SMFRFlangeUtil::ComputeHemLength(const SMFRFeatureData* record, const FRSketch& section) {
  if (!record) return 0.0;
  double length = 0.0;
  const AFRList<FRSketchEntity*> entities = section.GetSketchEntityList();
  for (int i = 0; i < entities.num_entry(); ++i) {
    if (entities[i] && entities[i]->GetType() == FR_SKETCH_LINE) {
      FRPosition start;
      FRPosition end;
      static_cast<const FRSketchLine*>(entities[i])->GetData(start, end);
      length = start.distance(end);
      break;
    }
  }
  // The loop ends at the first hem type that fits, so the radius is added at most once.
  for (const int kind : {12, 13, 14, 15}) {
    if (record->IsTypeOf(kind)) {
      length += BendRadiusOf(record, {kind});
      break;
    }
  }
  if (const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal()) {
    length += recogniser->GetThickness();
  }
  return length;
}

// Both outputs are appended to, not cleared, and stay untouched for fewer than two faces.
// filletFaces receives every face of matching radius, whereas chains are built only from the
// features that pass the planar filter, so the two need not cover the same faces.
void SMFRFlangeUtil::ChainFilletsOfRadius(const AFRList<int>& faces, const double* radius,
                                          AFRList<CflChain*>& chains, AFRList<int>& filletFaces) {
  if (faces.num_entry() < 2) return;
  AFRList<int> found;
  CollectFilletFacesOfRadius(faces, radius, found);
  filletFaces.push(found);
  AFRList<CflFeature*> features;
  SMFRUtil().GetCflFeaturesOfFaces(found, features);
  KeepFilletsBetweenPlanarFaces(features);
  AFRList<CflChain*> made;
  (void)CflChainChamfils(features, made, nullptr);
  CflAddFeatureFaceAttribs(features);
  chains.push(made);
}

// A null radius matches no face, so nothing is collected then.
void SMFRFlangeUtil::CollectFilletFacesOfRadius(const AFRList<int>& faces, const double* radius,
                                                AFRList<int>& out) {
  const SMFRUtil util;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    if (util.IsChamferOrFilletFace(face) && IsFilletOfRadius(face, radius)) out.push(faces[i]);
  }
}

int SMFRFlangeUtil::IsFilletOfRadius(const MOD_FACE& face, const double* radius) {
  const SMFRUtil util;
  if (!radius || !util.IsChamferOrFilletFace(face)) return 0;
  auto matches = [radius](const MOD_FACE& f) {
    return std::fabs(FilletRadiusOf(f) - *radius) < FR_RESABS;
  };
  if (matches(face)) return 1;
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  // Without a recogniser the opposite side is unknown, and the face's own radius has the last
  // word.
  if (!recogniser) return 0;
  const AFRList<int> opposite = recogniser->GetOppositeFaceList(face);
  for (int i = 0; i < opposite.num_entry(); ++i) {
    if (matches(MOD_FACE(opposite[i]))) return 1;
  }
  return 0;
}

// A feature stays only if its base faces and its spring faces each include a planar wall; a fillet
// that runs into another curved face on either side is dropped.
void SMFRFlangeUtil::KeepFilletsBetweenPlanarFaces(AFRList<CflFeature*>& features) {
  const SMFRUtil util;
  auto holdsPlanar = [](const AFRList<int>& faces) {
    for (int i = 0; i < faces.num_entry(); ++i) {
      if (fr::sheetmetal::detail::IsWallPlanar(MOD_FACE(faces[i]))) return true;
    }
    return false;
  };
  // Dropped features are gathered first and removed after the loop, so the indices stay valid
  // while it runs.
  AFRList<CflFeature*> dropped;
  for (int i = 0; i < features.num_entry(); ++i) {
    AFRList<int> base;
    AFRList<int> spring;
    util.GetFeatureFacesOfChain(features[i], base, spring);
    if (!holdsPlanar(base) || !holdsPlanar(spring)) dropped.add(features[i]);
  }
  features.remove(dropped);
}

void SMFRFlangeUtil::GetSupportEdgeChain(const MOD_FACE& support, const AFRList<int>& flangeFaces,
                                         AFRList<int>& edges) {
  int face = support.data();
  // A merged face made here is deleted here; one that existed stays its owner's.
  FRMergedFace* existing = GetCreatedMergedFace(face);
  FRMergedFace* merged = existing ? existing : CreateMergedFace(face);
  if (!merged) return;
  AFRList<int> kept;
  // The constituent tags must be read before the merged face made here is deleted below; the rest
  // of the method works from this list alone.
  merged->GetConstituentFaces(kept);
  if (!existing) {
    AFRList<FRMergedFace*> made;
    made.push(merged);
    DeleteMergedFaces(made);
  }
  const SMFRUtil util;
  AFRList<int> neighbours;
  util.GetNonManifoldAdjacentFacesOfList(kept, neighbours);
  // When none of the flange faces adjoins the support's faces, the flange continues the other side
  // of the sheet, so the opposite faces take their place in the search for common edges.
  if (neighbours.contains_none(flangeFaces)) {
    AFRList<int> opposite;
    (void)util.GetOppositeFacesOfList(kept, opposite);
    kept = opposite;
  }
  AFRList<int> coedges;
  util.GetCoedgesOfCommonEdges(flangeFaces, kept, coedges);
  util.OrderEdgeChain(coedges);
  util.GetBoundaryEdgesOfFaces(coedges, edges);
}

// Picks whichever side of the sheet the flange faces are on. The given face is kept if a neighbour
// is a flange face and also a top or bottom face; a flange face that is neither does not settle
// the question.
MOD_FACE SMFRFlangeUtil::GetFaceOnFlangeSide(const MOD_FACE& face,
                                             const AFRList<int>& flangeFaces) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return face;
  AFRList<int> neighbours;
  SMFRUtil().GetAllAdjacentFaces(face, neighbours);
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    const MOD_FACE n(neighbours[i]);
    if ((recogniser->IsTopFace(n) || recogniser->IsBottomFace(n)) && flangeFaces.find(n.data())) {
      return face;
    }
  }
  const AFRList<int> opposite = recogniser->GetOppositeFaceList(face);
  // The first opposite face is taken; when there is none, the caller gets its own face back rather
  // than a null one.
  return opposite.num_entry() > 0 ? MOD_FACE(opposite[0]) : face;
}

MOD_FACE SMFRFlangeUtil::GetSupportTopFace(const SMFRFeatureData* record) {
  // The cast gives null for a null record as well as for one that is not a flange, so this one
  // test covers both.
  const auto* flange = dynamic_cast<const SMFRFlangeData*>(record);
  if (!flange) return MOD_FACE();
  AFRList<SMFRFeatureData*> supports;
  AFRList<int*> orientations;
  flange->GetSupport(supports, orientations);
  const AFRList<int> flangeTop = flange->GetTopFaces();
  const SMFRUtil util;
  MOD_FACE found;
  for (int i = 0; i < supports.num_entry(); ++i) {
    if (!supports[i]) continue;
    const AFRList<int> supportTop = supports[i]->GetTopFaces();
    AFRList<int> coedges;
    util.GetCoedgesOfCommonEdges(supportTop, flangeTop, coedges);
    if (coedges.num_entry() == 0) continue;
    const MOD_COEDGE first(coedges[0]);
    // The coedge may lie on either side of the shared edge, so its owner is looked up among the
    // support's top faces and the partner's owner is used otherwise. The loop carries on, so the
    // last support sharing an edge with the flange decides the result.
    found = supportTop.find(first.owner_face().data()) ? first.owner_face()
                                                       : first.owner_face_partner();
  }
  return found;
}

// The direction is the chord from the first edge's start to the last edge's end, so in a bent
// chain it need not follow any single edge. An empty list leaves all three outputs as they were.
void SMFRFlangeUtil::GetEdgeChainEnds(const AFRList<int>& edges, FRPosition& start, FRPosition& end,
                                      FRUnitVector& direction) {
  if (edges.num_entry() == 0) return;
  start = MOD_EDGE(edges[0]).start_pos();
  end = MOD_EDGE(edges[edges.num_entry() - 1]).end_pos();
  direction = normalise(end - start);
}

// The plane passes through the chain's start with the chord as its normal, so it cuts across the
// flange. The start is handed back because later steps project onto the plane through it. The
// caller must delete the surface.
MOD_SURFACE SMFRFlangeUtil::CreateSectionPlane(const AFRList<int>& edges, FRPosition& start) {
  if (edges.num_entry() == 0) return MOD_SURFACE();
  FRPosition end;
  FRUnitVector direction;
  GetEdgeChainEnds(edges, start, end, direction);
  MOD_SURFACE plane;
  (void)MIL_MODELER::mil_modeler.CreatePlaneSurface(start, direction, plane);
  return plane;
}

// No flange faces or a null support give an empty sketch before anything is created. After that
// the plane and the body copy are temporary, and both are deleted before returning.
FRSketch SMFRFlangeUtil::CreateFlangeSketch(const AFRList<int>& flangeFaces,
                                            const MOD_FACE& support, const double* unused,
                                            const AFRList<int>& edges, const int* translate) {
  FRSketch sketch;
  if (flangeFaces.num_entry() == 0 || support.isNULL()) return sketch;
  FRPosition origin;
  MOD_SURFACE plane = CreateSectionPlane(edges, origin);
  // The copy carries links to the original faces, which is how the flange and support tags are
  // translated into tags of the copy for the section walk.
  MOD_BODY copy = SMFRPartLinkAttribute::CopyBodyWithLinks(support.body());
  if (!copy.isNULL()) {
    MODENT_LIST copied;
    copy.all_faces(copied);
    const AFRList<int> copyFaces = TagsOf(copied);
    const AFRList<int> flangeCopies = SMFRPartLinkAttribute::MapLinkedFaces(copyFaces, flangeFaces);
    AFRList<int> supportOnly;
    supportOnly.push(support.data());
    const AFRList<int> supportCopies =
        SMFRPartLinkAttribute::MapLinkedFaces(copyFaces, supportOnly);
    if (supportCopies.num_entry() > 0 && !plane.isNULL()) {
      sketch = CreateSectionSketch(flangeCopies, MOD_FACE(supportCopies[0]), plane, unused, origin,
                                   translate);
    }
    // The link attributes are taken off while the body still exists, so this must come before the
    // deletion.
    SMFRPartLinkAttribute::RemoveFromBody(copy);
    (void)copy.delete_body();
  }
  // The plane does not belong to the copied body, so it is deleted separately, also when the copy
  // failed.
  if (!plane.isNULL()) (void)plane.delete_surf();
  return sketch;
}

// Walks outward from the support, carrying the point where the last face ended. flangeFaces must
// be in walking order: the first needs an edge in common with the support, and a planar face needs
// one in common with the face before it, since the next point is derived from that edge.
FRSketch SMFRFlangeUtil::CreateSectionSketch(const AFRList<int>& flangeFaces,
                                             const MOD_FACE& support, const MOD_SURFACE& plane,
                                             const void*, const FRPosition& origin,
                                             const int* translate) {
  FRSketch sketch;
  FRPosition root;
  FRUnitVector normal;
  (void)plane.get_plane_params(root, normal);
  FRPosition current = GetSectionStart(flangeFaces, support, origin, normal);
  sketch.SetPlane(current, normal);
  MOD_FACE previous = support;
  int status = 1;
  const MilIntersectors intersectors;
  for (int i = 0; i < flangeFaces.num_entry() && status; ++i) {
    const MOD_FACE face(flangeFaces[i]);
    // The end is worked out from the face itself, because the surface cut below ignores the face's
    // boundary and its curve does not say where the face stops.
    const FRPosition end = GetSectionNextPoint(previous, face, current, origin, normal);
    // The cut works on a copy of the face's surface, which is deleted at the end of each pass.
    MOD_SURFACE surface = face.geometry().copy();
    MODENT_LIST curves;
    status = intersectors.IntersectSurfaceWithSurface(surface, plane, curves);
    if (curves.num_ents() == 1) {
      const MOD_CURVE curve(curves.get(0));
      if (curve.type() == 1) {
        double tc = 0.0;
        double te = 0.0;
        FRPosition middle;
        if (curve.GetParam(current, tc) && curve.GetParam(end, te)) {
          const double tm = (tc + te) / 2;
          FRUnitVector ts;
          FRUnitVector tEnd;
          FRUnitVector tMid;
          (void)curve.GetTangent(tc, ts);
          (void)curve.GetTangent(te, tEnd);
          (void)curve.GetTangent(tm, tMid);
          // Two end points leave two possible arcs, so a middle point has to choose. For ends at 0
          // and 3π/2 the mean is 3π/4: the turns of 135° and 135° add up to 270°, but the end
          // tangents differ by only 90°, so the middle moves to 7π/4, on the short arc. For ends
          // at 0 and π/2 both sums are 90° and π/4 is kept.
          const double through = AngleBetween(ts, tMid) + AngleBetween(tMid, tEnd);
          // Turning through the mean parameter takes the long way round: the face covers the
          // other half of the circle.
          middle = std::fabs(through - AngleBetween(ts, tEnd)) > FR_RESABS
                       ? curve.eval_position(tm + FR_PI)
                       : curve.eval_position(tm);
        }
        status = sketch.AddEntity(curve, current, end, middle, nullptr);
      } else {
        // Other curves need no middle point and are trimmed by the parameters of their two ends.
        status = AddCurveBetweenPoints(current, end, curve, sketch);
      }
    }
    DeleteCurves(curves);
    if (!surface.isNULL()) (void)surface.delete_surf();
    if (status) {
      // The next face starts from here, so point and face advance together, and only after a
      // successful step.
      current = end;
      previous = face;
    }
  }
  if (translate && *translate) {
    FRSketch moved;
    TransformSketch(GetSectionTranslation(origin, plane, flangeFaces, support), sketch, moved);
    // The moved sketch is the result, so the entities of the one it was made from are removed
    // first.
    ClearSketch(sketch);
    return moved;
  }
  // A failed step empties the sketch, so an untranslated result is never a partial section.
  if (!status) ClearSketch(sketch);
  return sketch;
}

// Gives the shift that brings the shared edge's start, projected onto the plane, to the target.
// With that start at (0.1, 0, 0) and the target at (0.4, 0, 0) it is (0.3, 0, 0). Without flange
// faces the default transform is returned.
FRTransf SMFRFlangeUtil::GetSectionTranslation(const FRPosition& target, const MOD_SURFACE& plane,
                                               const AFRList<int>& flangeFaces,
                                               const MOD_FACE& support) {
  if (flangeFaces.num_entry() == 0) return FRTransf();
  FRPosition root;
  FRUnitVector normal;
  (void)plane.get_plane_params(root, normal);
  const MOD_COEDGE shared = MOD_FACE(flangeFaces[0]).find_common_coedge(support);
  const FRPosition start = shared.edge().start_pos().project_on_plane(root, normal);
  return GetTranslateTransf(target - start);
}

FRPosition SMFRFlangeUtil::GetSectionStart(const AFRList<int>& flangeFaces, const MOD_FACE& support,
                                           const FRPosition& origin, const FRUnitVector& normal) {
  if (flangeFaces.num_entry() == 0) return FRPosition();
  const MOD_COEDGE shared = MOD_FACE(flangeFaces[0]).find_common_coedge(support);
  // If the shared edge runs along the normal, all its points project to the same place, so it does
  // not matter which end is taken.
  return shared.start_pos().project_on_plane(origin, normal);
}

// Finds where the section leaves the current face, given the point where it enters. A planar face
// is searched for its extreme point away from the previous face, a face of kind 1 for the vertex
// farthest round its axis. Other kinds, and a kind 1 face without axis data, give a default point.
FRPosition SMFRFlangeUtil::GetSectionNextPoint(const MOD_FACE& previous, const MOD_FACE& current,
                                               const FRPosition& point, const FRPosition& origin,
                                               const FRUnitVector& normal) {
  const mil_surf_type kind = current.analytic_type();
  if (kind == 0) {
    MOD_COEDGE coedge = previous.find_common_coedge(current);
    // The lookup may return the coedge of either face; it is switched to the previous face's side
    // so that the normal below is that of the previous face.
    if (coedge.owner_face().data() == current.data()) coedge = coedge.partner();
    FRVector direction = coedge.mid_norm();
    // After a curved face its normal at the edge is no guide to where the flat goes on. The cross
    // product with the edge tangent lies in the tangent plane and points across the edge instead.
    if (previous.analytic_type() == 1) direction = coedge.mid_norm() * coedge.mid_tangent();
    FRPosition found = ExtremeAlong(current, direction).project_on_plane(origin, normal);
    // Landing on the entry point means the direction led back to the shared edge, so the far end
    // lies the opposite way.
    if (Coincide(found, point)) {
      found = ExtremeAlong(current, -direction).project_on_plane(origin, normal);
    }
    return found;
  }
  if (kind != 1) return FRPosition();
  FRPosition axisPoint;
  FRPosition otherEnd;
  double radius = 0.0;
  double otherRadius = 0.0;
  if (!current.getConeParamsAxialExtents(axisPoint, otherEnd, radius, otherRadius)) {
    return FRPosition();
  }
  const FRPosition centre = axisPoint.project_on_plane(origin, normal);
  const FRVector toPoint = point - centre;
  MODENT_LIST vertices;
  current.all_vertices(vertices);
  FRPosition best;
  double bestArc = -1.0;
  for (int i = 0; i < vertices.num_ents(); ++i) {
    const FRPosition p = MOD_VERTEX(vertices.get(i)).get_point().project_on_plane(origin, normal);
    if (Coincide(p, point)) continue;
    // Arc length is radius times the angle at the centre: with a radius of 0.002, a vertex a
    // quarter turn away scores about 0.00314.
    const double arc = radius * AngleBetween(toPoint, p - centre);
    // The negative start lets the first candidate in whatever its arc. The margin keeps the
    // earlier of two vertices that tie, as the two ends of one straight bend edge do after
    // projection.
    if (bestArc < 0.0 || arc > bestArc + FR_RESNOR) {
      bestArc = arc;
      best = p;
    }
  }
  return best;
}

// Sets two components to 1 and solves the third so that the dot product is zero; the cross product
// then gives the second direction. For (2, 4, 6) the first component is picked, the others sum to
// 10, and the result is (-5, 1, 1): -10 + 4 + 6 = 0. Neither result is scaled to unit length.
void SMFRFlangeUtil::GetPerpendicularDirections(const FRVector& vector, FRVector& first,
                                                FRVector& second) {
  int picked = -1;
  for (int i = 0; i < 3 && picked < 0; ++i) {
    if (std::fabs(vector[i]) >= FR_RESABS) picked = i;
  }
  // A vector with all components below the tolerance has no usable divisor, and the outputs stay
  // as the caller set them.
  if (picked < 0) return;
  FRVector v(1, 1, 1);
  double others = 0.0;
  for (int i = 0; i < 3; ++i) {
    if (i != picked) others += vector[i];
  }
  v[picked] = -others / vector[picked];
  first = v;
  second = vector * v;
}

int SMFRFlangeUtil::AddCurveBetweenPoints(const FRPosition& start, const FRPosition& end,
                                          const MOD_CURVE& curve, FRSketch& sketch) {
  double t0 = 0.0;
  double t1 = 0.0;
  // Returns 0 when either point has no parameter on the curve, which the section walk takes as a
  // failed step and stops.
  if (!curve.GetParam(start, t0) || !curve.GetParam(end, t1)) return 0;
  MOD_CURVE piece = curve;
  return sketch.AddEntity(piece, t0, t1);
}

void SMFRFlangeUtil::DeleteCurves(MODENT_LIST& curves) {
  for (int i = 0; i < curves.num_ents(); ++i) (void)MOD_CURVE(curves.get(i)).delete_curve();
  // The entries name deleted curves by now, so the list is emptied to keep the caller from using
  // them.
  curves.clear();
}

void SMFRFlangeUtil::ClearSketch(FRSketch& sketch) {
  // The loop runs over its own list of the entities, so removing them from the sketch does not
  // disturb the indices.
  const AFRList<FRSketchEntity*> entities = sketch.GetSketchEntityList();
  for (int i = 0; i < entities.num_entry(); ++i) (void)sketch.RemoveEntity(entities[i]);
}

void SMFRFlangeUtil::TransformCurveIfNeeded(const FRTransf& transform, MOD_CURVE& curve) {
  // A default transform leaves the curve alone, and so does a failed transformation below.
  if (transform == FRTransf()) return;
  MOD_CURVE moved;
  if (FRCurveUtil::TransformCurve(curve, transform, moved)) curve = moved;
}

FRSketch SMFRFlangeUtil::CreateProfileSketch(const AFRList<int>& flangeFaces,
                                             const AFRList<int>& edges) {
  FRSketch sketch;
  if (edges.num_entry() == 0) return sketch;
  MOD_COEDGE coedge = MOD_EDGE(edges[0]).coedge();
  // The normal is to come from the face beyond the flange, so the partner coedge is used when the
  // first one belongs to a flange face.
  if (flangeFaces.find(coedge.owner_face().data())) coedge = coedge.partner();
  const FRUnitVector normal = coedge.mid_norm();
  FRPosition s;
  FRPosition e;
  FRUnitVector d;
  GetEdgeChainEnds(edges, s, e, d);
  const double length = s.distance(e);
  FRPosition lineEnd = e;
  FRPosition lineStart = s;
  // Both records start at the chain's own length, so a face changes the line only if it reaches
  // past the chain. For a chain from 0 to 10, an extreme at 13 is 13 from the start and becomes
  // the new end.
  double bestEnd = length;
  double bestStart = length;
  auto onChain = [&](const FRPosition& p) {
    // A point lies between the ends exactly when its two distances add up to the length. On a
    // chain of 10, a point at 4 gives 4 + 6 = 10 and is on it; one at 13 gives 13 + 3 = 16 and is
    // not.
    return std::fabs(p.distance(s) + p.distance(e) - length) < FR_RESABS;
  };
  for (int i = 0; i < flangeFaces.num_entry(); ++i) {
    const MOD_FACE face(flangeFaces[i]);
    // The extreme point is projected onto the line through the chain's ends, so only the reach
    // along the chain counts and the profile stays straight.
    const FRPosition p = ExtremeAlong(face, d).project(s, d);
    if (onChain(p)) continue;
    if (p.distance(s) > bestEnd + FR_RESABS) {
      lineEnd = p;
      bestEnd = p.distance(s);
    }
    const FRPosition q = ExtremeAlong(face, -d).project(s, d);
    if (!onChain(q) && q.distance(e) > bestStart + FR_RESABS) {
      lineStart = q;
      bestStart = q.distance(e);
    }
  }
  sketch.SetPlane(lineEnd, normal);
  (void)sketch.AddEntity(new FRSketchLine(lineEnd, lineStart, nullptr));
  return sketch;
}

FRSketch SMFRFlangeUtil::GetFlangeSectionSketch(const SMFRFeatureData* record) {
  return FlangeSketch(record, true);
}

FRSketch SMFRFlangeUtil::GetFlangeProfileSketch(const SMFRFeatureData* record) {
  return FlangeSketch(record, false);
}

// One sample point on an edge is enough for a match. Outer loops are searched before inner ones,
// and the first matching coedge is returned, or a null one when the sketch touches no edge of the
// face.
MOD_COEDGE SMFRFlangeUtil::FindCoedgeOnSketch(const MOD_FACE& face, const FRSketch& sketch) {
  MODENT_LIST outer;
  MODENT_LIST inner;
  face.all_coedges(&outer, &inner);
  outer.push(inner);
  const AFRList<FRSketchEntity*> entities = sketch.GetSketchEntityList();
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE coedge(outer.get(i));
    const MOD_EDGE edge = coedge.edge();
    for (int j = 0; j < entities.num_entry(); ++j) {
      if (!entities[j]) continue;
      for (const FRPosition& p : SamplePoints(*entities[j])) {
        if (edge.is_on_edge(p)) return coedge;
      }
    }
  }
  return MOD_COEDGE();
}

// Tells on which side the bend is tighter by comparing the fillet radii of the two sides. A top
// radius of 0.001 against 0.002 below gives 1; equal radii, the reverse case or a null record give
// 0. A side without a bend face counts as radius 0.0 and therefore as the smaller one.
int SMFRFlangeUtil::ClassifyFlangeMaterial(const SMFRFeatureData* flange,
                                           const SMFRFeatureData* support) {
  if (!flange || !support) return 0;
  const MOD_FACE topSide = BendFaceOfSide(flange->GetTopFaces(), support->GetTopFaces());
  const MOD_FACE bottomSide = BendFaceOfSide(flange->GetBottomFaces(), support->GetBottomFaces());
  const double top = topSide.isNULL() ? 0.0 : FilletRadiusOf(topSide);
  const double bottom = bottomSide.isNULL() ? 0.0 : FilletRadiusOf(bottomSide);
  return top < bottom ? 1 : 0;
}
