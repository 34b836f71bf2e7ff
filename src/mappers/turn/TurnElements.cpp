// Element features, one per turned face of a recognised profile, and the left and right
// face features.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "features/CMfgFeatureFactory.h"
#include "features/CMfgTurnFeature.h"
#include "features/FRProfileSegment.h"
#include "mappers/CMfgTurnFeatureMapper.h"
#include "mappers/turn/TurnMapDetail.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "turn/TfrFeature.h"

#include <vector>

using fr::mappers::turnmap::EdgeElementViews;
using fr::mappers::turnmap::PlacementOf;
using fr::mappers::turnmap::PositionOf;

namespace {

void ElementArray(const FRPosition& p, double out[3]) {
  out[0] = p.x();
  out[1] = p.y();
  out[2] = p.z();
}

// A face of revolution about the turning axis: a cone, cylinder, torus or revolved face
// whose axis is parallel to it, or a sphere centred on it.
bool ElementFaceQualifies(int face, const FRUnitVector& axis, const FRPosition& ref) {
  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  FRPosition point;
  FRUnitVector faceAxis;
  double d1 = 0.0, d2 = 0.0;
  if (!MOD_FACE(face).surf_params(type, simplified, point, faceAxis, d1, d2)) return false;
  if (type == mil_surf_plane || type == mil_surf_unknown) return false;
  if (type != mil_surf_sphere) return parallel(faceAxis, axis) != 0;
  // A sphere has no axis of its own, so its centre must lie on the turning axis. A centre at the
  // reference point is accepted first, since a zero vector has no direction; otherwise the centre
  // may lie on either side of it.
  if (point == ref) return true;
  const FRVector d = point - ref;
  if (d.len() < FR_RESABS) return true;
  const FRUnitVector u = normalise(d);
  return u == axis || u == -axis;
}

}  // namespace

// Translates the type of a recognised profile into a location code, with 0 for null or an unknown
// type. Codes 5 and 6 do not arise here; CreateEndProfile derives them from code 1 and the side.
int CMfgTurnFeatureMapper::GetGrooveLocationType(TfrFeature* recognised) {
  if (!recognised) return 0;
  switch (recognised->GetGrooveType()) {
    case 0:
      return 1;
    case 1:
      return 3;
    case 2:
      return 4;
    case 3:
      return 7;
    case 4:
      return 8;
    case 5:
      return 2;
    default:
      return 0;
  }
}

// Finds which end face meets the first element of the run and which the last, by shared edges. If
// no end face is known or the run is empty, first and last keep the values of the caller.
void CMfgTurnFeatureMapper::FindBoundingEndFaces(const AFRList<TfrEdgeElem*>& elements,
                                                 const FRTransf& placement, int& first,
                                                 int& last) const {
  if ((m_LeftEndFace == 0 && m_RightEndFace == 0) || elements.num_entry() == 0) return;
  first = 0;
  last = 0;
  int w = 0, v = 0;
  elements[0]->GetPartFace(w);
  elements[elements.num_entry() - 1]->GetPartFace(v);
  auto shares = [](int a, int b) {
    return a != 0 && b != 0 && !MOD_FACE(a).find_common_coedge(MOD_FACE(b)).isNULL();
  };
  // With one element both ends lie on the same face, so a shared edge cannot tell them apart. An
  // end face that passes through the start point within the tolerance becomes first, any other
  // that shares an edge becomes last.
  if (elements.num_entry() == 1) {
    double s[3];
    elements[0]->GetStartPosition(s);
    const FRPosition p = PositionOf(s) * placement;
    for (int x : {m_LeftEndFace, m_RightEndFace}) {
      if (x == 0 || !shares(x, w)) continue;
      FRPosition closest;
      MOD_FACE(x).getclosestPointOnSurf(p, &closest);
      (p.distance(closest) < FR_RESABS ? first : last) = x;
    }
    return;
  }
  for (int x : {m_LeftEndFace, m_RightEndFace}) {
    if (x == 0) continue;
    // An end face that touches both outer elements counts as first.
    if (shares(x, w))
      first = x;
    else if (shares(x, v))
      last = x;
  }
}

void CMfgTurnFeatureMapper::SetElementParameters(TfrFeature*& recognised, CMfgTurnFeature*& element,
                                                 const TfrEdgeElem& edgeElement,
                                                 const FRTransf& placement) {
  double s[3], e[3];
  edgeElement.GetStartPosition(s);
  edgeElement.GetEndPosition(e);
  FRPosition k = PositionOf(s) * placement, l = PositionOf(e) * placement;
  auto foot = [this](const FRPosition& p) { return m_RefPosition + m_Axis * AxialPosition(p); };
  // Makes k the end farther along the axis, and k becomes the top. An element from axial position
  // 0 with radius 10 to position 30 with radius 15 gets top radius 15 and bottom radius 10,
  // whichever way its edge runs. RefineLocations may exchange them later.
  if (AxialPosition(k) < AxialPosition(l)) std::swap(k, l);
  const FRPosition fk = foot(k), fl = foot(l);
  double out[3];
  ElementArray(fk, out);
  element->SetTurnAxisRefPosition(out);
  ElementArray(k, out);
  element->SetTopRefPosition(out);
  ElementArray(l, out);
  element->SetBottomRefPosition(out);
  element->SetTopCircleRadius(k.distance(fk));
  element->SetBottomCircleRadius(l.distance(fl));
  const double axis[3] = {m_Axis.x(), m_Axis.y(), m_Axis.z()};
  element->SetAxis(axis);
  element->SetTurnAxis(axis);
  element->SetFeatureLocationType(
      static_cast<MfgTurnFeatureLocationType>(GetGrooveLocationType(recognised)));
  element->SetModuleName(MFG_MODULE_TURN);

  // End types from how the face meets its neighbours at its two circular edges.
  auto* elementary = dynamic_cast<CMfgElementaryFeature*>(element);
  int faceTag = 0;
  edgeElement.GetPartFace(faceTag);
  if (!elementary || faceTag == 0) return;
  MODENT_LIST coedges;
  (void)MOD_FACE(faceTag).GetAllCoedges(&coedges);
  // endType below reads 8 as blind. That is the result for both ends when the face has neither one
  // nor two coedges.
  int top = 8, bottom = 8;
  const FRVector d = fl - fk;
  auto convexity = [](const MOD_COEDGE& c) { return static_cast<int>(c.edge_mid_convexity()); };
  if (coedges.num_ents() == 1) {
    // A cone closing at its apex: the apex end is closed.
    const MOD_COEDGE c(coedges.get(0));
    const FRPosition r = foot(c.start_pos());
    // d runs from top to bottom. With the apex at the top at 30 and the edge at 0, d is -30 and
    // toApex is +30, so the product is negative: the top gets code 1, which is blind, and the
    // bottom gets the code of the edge.
    const FRVector toApex = (k.distance(fk) < l.distance(fl) ? fk : fl) - r;
    if (toApex % d > 0.0) {
      top = convexity(c);
      bottom = 1;
    } else {
      top = 1;
      bottom = convexity(c);
    }
  } else if (coedges.num_ents() == 2) {
    const MOD_COEDGE c0(coedges.get(0)), c1(coedges.get(1));
    // If the step from c0 to c1 runs the same way as top to bottom, c0 is the edge at the top.
    const FRVector r = foot(c1.start_pos()) - foot(c0.start_pos());
    if (r % d > 0.0) {
      top = convexity(c0);
      bottom = convexity(c1);
    } else {
      top = convexity(c1);
      bottom = convexity(c0);
    }
  }
  // A convex edge leads off the part: the element runs through there.
  auto endType = [](int code) { return code == 0 || code == 2 ? MFG_END_THROUGH : MFG_END_BLIND; };
  elementary->SetTopEndType(endType(top));
  elementary->SetBottomEndType(endType(bottom));
}

void CMfgTurnFeatureMapper::SetElementProfile(const FRTransf& placement,
                                              const TfrEdgeElem& edgeElement,
                                              CMfgTurnFeature* element) {
  int curve = 0;
  edgeElement.GetCurve(curve);
  double s[3], e[3];
  edgeElement.GetStartPosition(s);
  edgeElement.GetEndPosition(e);
  FRPosition start = PositionOf(s), end = PositionOf(e);
  FRProfileSegment* segment = MakeSegmentFromCurve(curve, start, end, placement);
  OrientSegmentAgainstAxis(segment);
  AFRList<FRProfileSegment*> profile;
  // An element has exactly one segment in its profile. FollowsTaperDirection depends on this and
  // answers 0 for any other count.
  profile.push(segment);
  element->SetProfile(profile);
}

// Walks the recognised run and makes one element for each face that qualifies. The same element
// goes into the output and into the member list for its side, so the lists share objects.
void CMfgTurnFeatureMapper::MakeElements(TfrFeature*& recognised, CMfgList<CMfgObject*>& output) {
  if (!recognised) return;
  const bool internal = recognised->GetGrooveType() != 0;
  const EdgeElementViews views(recognised);
  const int n = views.Count();
  if (n <= 0) return;
  const AFRList<TfrEdgeElem*>& elements = views.List();
  const FRTransf placement = PlacementOf(recognised);
  int firstEnd = 0, lastEnd = 0;
  FindBoundingEndFaces(elements, placement, firstEnd, lastEnd);

  CMfgFeatureFactory factory;
  CMfgList<CMfgObject*> made;
  AFRList<int> faces;
  // Starting from the bounding end face lets the first pass find a blend between that face and the
  // first element.
  int previousFace = firstEnd;
  CMfgTurnFeature* previous = nullptr;
  for (int i = 0; i < n; ++i) {
    int face = 0;
    elements[i]->GetPartFace(face);
    AFRList<int> split;
    elements[i]->GetPartFaces(split);
    split.remove(face);
    // Faces are collected even when no element comes of them, so the member face list covers the
    // whole run.
    faces.add(face);
    faces.add(split);
    CMfgTurnFeature* element = nullptr;
    if (face != 0 && !m_RegionFaceList.find(face) &&
        ElementFaceQualifies(face, m_Axis, m_RefPosition)) {
      CMfgFeature* created =
          factory.CreateFeature(internal ? MFG_INTERNAL_ELEMENT : MFG_EXTERNAL_ELEMENT, nullptr);
      element = dynamic_cast<CMfgTurnFeature*>(created);
      // A feature of another class is of no use here and has no other owner, so it is deleted on
      // the spot.
      if (!element) delete created;
    }
    if (element) {
      AFRList<int> end;
      end.add(face);
      element->SetEndFaces(end);
      element->SetRadiallySplitEndFaces(split);
      output.AddTail(element);
      made.AddTail(element);
      SetElementParameters(recognised, element, *elements[i], placement);
      SetElementProfile(placement, *elements[i], element);
    }
    // A blend suppressed between two neighbouring faces is attached to the elements on both sides,
    // at the point where the current one starts. previous is null on the first pass and after a
    // face that gave no element.
    if (CflFeature* blend = FindSuppressedBlend(previousFace, face)) {
      double s[3];
      elements[i]->GetStartPosition(s);
      const FRPosition at = PositionOf(s) * placement;
      AttachBlend(previous, blend, at);
      AttachBlend(element, blend, at);
    }
    previousFace = face;
    previous = element;
  }
  // The loop looks backwards only, so the blend between the last element and the end face behind
  // it is handled here, at the end point of the run.
  if (CflFeature* blend = FindSuppressedBlend(previousFace, lastEnd)) {
    double e[3];
    elements[n - 1]->GetEndPosition(e);
    AttachBlend(previous, blend, PositionOf(e) * placement);
  }
  GetProfileEndPoints(recognised, m_ElementStart, m_ElementEnd);
  SortTurnFeatures(output);
  SortTurnFeatures(made);
  (internal ? m_InternalElements : m_ExternalElements).AddTail(made);
  (internal ? m_InternalElementFaces : m_ExternalElementFaces).add(faces);
}

// Takes the start of the first edge element and the end of the last, both carried through the
// placement. An empty run leaves start and end unchanged.
void CMfgTurnFeatureMapper::GetProfileEndPoints(TfrFeature* recognised, FRPosition& start,
                                                FRPosition& end) {
  const EdgeElementViews views(recognised);
  const int n = views.Count();
  if (n <= 0) return;
  const AFRList<TfrEdgeElem*>& elements = views.List();
  const FRTransf placement = PlacementOf(recognised);
  double s[3], e[3];
  elements[0]->GetStartPosition(s);
  elements[n - 1]->GetEndPosition(e);
  start = PositionOf(s) * placement;
  end = PositionOf(e) * placement;
}

void CMfgTurnFeatureMapper::MakeFaceFeature(TfrFeature*& recognised,
                                            CMfgList<CMfgObject*>& output) {
  if (!recognised) return;
  const int type = recognised->GetGrooveType();
  if (type != 1 && type != 2) return;
  const FRTransf placement = PlacementOf(recognised);
  AFRList<int> shell;
  AFRList<FRProfileSegment*> profile;
  for (int i = 0; i < recognised->GetNumEdges(); ++i) {
    TfrEdge edge;
    recognised->FillEdge(edge, i);
    int face = 0;
    edge.GetFace(face);
    // An edge without a face still adds its segment to the profile; only the shell skips it.
    if (face != 0) shell.add(face);
    FRProfileSegment* segment = MakeSegmentFromEdge(edge, placement);
    OrientSegmentAgainstAxis(segment);
    profile.push(segment);
  }
  if (profile.num_entry() == 0) return;
  CMfgFeatureFactory factory;
  auto* feature = dynamic_cast<CMfgTurnFeature*>(
      factory.CreateFeature(type == 1 ? MFG_LEFT_FACE_FEATURE : MFG_RIGHT_FACE_FEATURE, nullptr));
  // The segments have not been handed to a feature yet, so this exit has to delete them.
  if (!feature) {
    DeleteFRProfile(profile);
    return;
  }
  feature->SetFeatureLocationType(type == 1 ? MFG_TURN_LOCATION_LEFT_FACE
                                            : MFG_TURN_LOCATION_RIGHT_FACE);
  feature->SetModuleName(MFG_MODULE_TURN);
  feature->SetProfile(profile);
  feature->SetShellFaces(shell);
  output.AddTail(feature);
}
