// The curve along which a milling feature's wall is swept between its two profiles, found by
// cutting the wall's face with a planar sheet through the axis and a profile edge.

#include "base/geometry/FRBox.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "features/CMfgMillingFeature.h"
#include "features/FRProfileSegment.h"
#include "features/MfgModelerServices.h"

using fr::features::GetModelerServices;
using fr::features::MfgModelerServices;

namespace {

// Deletes a body or a free curve when the guard goes unless it was handed on.
template <void (MfgModelerServices::*Delete)(int)>
class TagGuard {
 public:
  explicit TagGuard(int tag = 0) : m_tag(tag) {}
  TagGuard(const TagGuard&) = delete;
  TagGuard& operator=(const TagGuard&) = delete;
  ~TagGuard() { Reset(0); }
  int Get() const { return m_tag; }
  void Reset(int tag) {
    // Giving the tag already held keeps it alive; any other value, 0 included, deletes the held
    // one first.
    if (m_tag && m_tag != tag) (GetModelerServices().*Delete)(m_tag);
    m_tag = tag;
  }
  // Gives the tag up undeleted, so the receiver becomes responsible for it.
  int Release() {
    const int tag = m_tag;
    m_tag = 0;
    return tag;
  }

 private:
  int m_tag;
};

using BodyGuard = TagGuard<&MfgModelerServices::DeleteBody>;
using CurveGuard = TagGuard<&MfgModelerServices::DeleteCurve>;

}  // namespace

// Builds a rectangle with one corner at the bottom centroid, one side running towards the top
// centroid and the other along axis x dir. It therefore covers only one side of the axis, and the
// sign of dir picks which. The sheet stays 0 when a step fails.
void CMfgMillingFeature::CreatePlanarSheetBody(const double dir[3], int& sheet) const {
  sheet = 0;
  // Both profile centroids place the sheet; without a sheet there is nothing to place it on.
  if (!m_topSheet || !m_bottomSheet || !dir) return;
  MfgModelerServices& services = GetModelerServices();
  const FRUnitVector normal(dir);

  AFRList<int> faces = m_createdShellFaces;
  faces.add(m_createdEndFaces);
  faces.add(m_topFilletFaces);
  faces.add(m_bottomFilletFaces);
  faces.add(m_sideFilletFaces);
  FRBox box;
  if (!services.GetUnionBox(faces, box) || box.empty()) return;

  const FRUnitVector axis(m_axis);
  const double length = (axis % box).length();
  // The centroid getters write nothing when the modeler finds no centroid, so these zeros make the
  // origin the fallback.
  double b[3] = {0.0, 0.0, 0.0};
  double t[3] = {0.0, 0.0, 0.0};
  GetBottomProfileCentroid(b);
  GetTopProfileCentroid(t);
  const FRPosition bottom(b);
  const FRUnitVector up = normalise(FRPosition(t) - bottom);
  const FRUnitVector across = normalise(axis * normal);
  // A little wider than the faces, so the cut reaches across the whole wall.
  const double width = (across % box).length() + 0.001;
  if (length < 0.0 || width <= 0.001) return;

  const FRPosition corners[4] = {bottom, bottom + length * up,
                                 bottom + length * up + width * across, bottom + width * across};
  int curves[4] = {0, 0, 0, 0};
  double coordinates[12];
  for (int i = 0; i < 4; ++i) {
    // The modulo closes the loop: segment 3 runs from corner 3 back to corner 0. Corner 2 fills
    // coordinates 6 to 8.
    curves[i] = services.CreateLineSegment(corners[i], corners[(i + 1) % 4]);
    for (int k = 0; k < 3; ++k) coordinates[3 * i + k] = corners[i][k];
  }
  // One missing side makes the outline useless, so the sides already made are deleted rather than
  // left behind as free curves.
  for (int curve : curves) {
    if (curve) continue;
    for (int made : curves) {
      if (made) services.DeleteCurve(made);
    }
    return;
  }
  sheet = services.CreatePlanarSheetBody(curves, coordinates, normal);
}

// Hands out a free circle curve that the caller must delete, or 0 when the edge does not simplify
// to a circle or a step fails.
void CMfgMillingFeature::GetSimplifiedEdgeGeometry(int edge, int* out) const {
  if (!out) return;
  *out = 0;
  MfgModelerServices& services = GetModelerServices();
  FRPosition centre;
  FRUnitVector axis;
  double radius = 0.0;
  if (!services.GetSimplifiedCircle(edge, centre, axis, radius)) return;
  CurveGuard circle(services.CreateCircle(centre, axis, radius));
  if (!circle.Get()) return;
  FRPosition start;
  FRPosition end;
  double t1 = 0.0;
  double t2 = 0.0;
  if (!services.GetEdgeEndPositions(edge, start, end) ||
      !services.GetCurveParameter(circle.Get(), start, t1) ||
      !services.GetCurveParameter(circle.Get(), end, t2)) {
    return;
  }
  // The circle must run from the edge's start to its end through the edge.
  FRPosition middle;
  FRPosition closest;
  const bool onEdge = services.EvaluateCurve(circle.Get(), (t1 + t2) / 2.0, middle) &&
                      services.GetClosestPointOnEdge(edge, middle, closest) && middle == closest;
  // Start and end split the circle into two arcs, and the middle parameter tells which one the
  // edge covers. With t1 = 3 and t2 = 1, a point at 2 on the edge means the edge runs against the
  // parameter, so the circle is reversed. With t1 = 1 and t2 = 3 the same holds when the point at
  // 2 is off the edge.
  if ((t1 > t2 && onEdge) || (t1 <= t2 && !onEdge)) {
    const int reversed = services.ReverseCurve(circle.Get());
    if (!reversed) return;
    CurveGuard old(circle.Release());
    *out = reversed;
    return;
  }
  *out = circle.Release();
}

// Finds the wall face behind the profile edge, cuts its surface with a planar sheet through the
// edge's middle and turns the section into a wire body. The caller owns that body; out stays 0
// when the edge has no face, no partner on the other profile or no single section.
void CMfgMillingFeature::GetSweepCurveForEdge(const int& edge, int* out) const {
  if (!out) return;
  *out = 0;
  MfgModelerServices& services = GetModelerServices();

  FRMap<int, int> topMap;
  FRMap<int, int> bottomMap;
  GetTopEdgeFaceMap(topMap);
  GetBottomEdgeFaceMap(bottomMap);
  int face = 0;
  int otherEdge = 0;
  bool topEdge = false;
  if (topMap.Lookup(edge, face)) {
    // The partner is the first edge of the other profile that maps to the same wall face.
    GetProfileEdgeForFace(face, bottomMap, &otherEdge);
    topEdge = true;
  } else if (bottomMap.Lookup(edge, face)) {
    GetProfileEdgeForFace(face, topMap, &otherEdge);
  }
  if (!face || !otherEdge) return;

  FRPosition mid;
  if (!services.GetEdgeMidPosition(edge, mid)) return;
  double b[3] = {0.0, 0.0, 0.0};
  double t[3] = {0.0, 0.0, 0.0};
  GetBottomProfileCentroid(b);
  GetTopProfileCentroid(t);
  const FRVector axis(m_axis);
  // With the axis along z and the middle at (2, 0, 5) from the bottom centroid, the normal is (0,
  // -2, 0). CreatePlanarSheetBody then takes axis x normal, (1, 0, 0), so the sheet extends
  // towards this edge and not away from it.
  const FRVector normal = (mid - FRPosition(b)) * axis;
  int planar = 0;
  CreatePlanarSheetBody(normal.get_coords(), planar);
  BodyGuard sheet(planar);
  if (!sheet.Get()) return;

  // Where the section starts, leaning along the axis towards the other profile.
  const FRUnitVector up = normalise(axis);
  const FRUnitVector down = -up;
  const bool depression = m_volumeType == MFG_VOLUME_DEPRESSION;
  FRUnitVector startDirection;
  if (topEdge) {
    const FRUnitVector h = normalise(mid - FRPosition(t));
    // The axis counts twice as much as the outward direction: up (0, 0, 1) and h (1, 0, 0) give
    // (1, 0, 2) before normalising, about 27 degrees off the axis.
    startDirection = normalise(2.0 * (depression ? up : down) + h);
  } else {
    const FRUnitVector h = normalise(mid - FRPosition(b));
    startDirection = normalise(2.0 * (depression ? down : up) + h);
  }

  AFRList<FRProfileSegment*> segments;
  const bool cut = services.IntersectFaceWithSheet(
      services.GetFaceSurface(face), services.GetEdgeCurve(edge), services.GetEdgeCurve(otherEdge),
      startDirection, sheet.Get(), segments);
  sheet.Reset(0);
  // Several segments would leave the choice of curve open, so anything but exactly one counts as
  // failure.
  FRProfileSegment* segment = segments.num_entry() == 1 ? segments[0] : nullptr;
  if (!cut || !segment) {
    DeleteFRProfile(segments);
    return;
  }
  double s[3];
  double e[3];
  segment->GetStartPos(s);
  segment->GetEndPos(e);
  const FRPosition start(s);
  const FRPosition end(e);
  // The wire is built while the segment still exists, since its curve is read here and
  // DeleteFRProfile follows.
  BodyGuard wire(services.CreateWireBody(segment->GetCurve(), start, end));
  DeleteFRProfile(segments);
  if (!wire.Get()) return;

  // A spline that is really an arc becomes an exact circle.
  int circle = 0;
  GetSimplifiedEdgeGeometry(services.GetBodyFirstEdge(wire.Get()), &circle);
  if (circle) {
    CurveGuard guard(circle);
    // If no wire can be made from the circle, the wire from the original section is kept.
    if (int exact = services.CreateWireBody(circle, start, end)) wire.Reset(exact);
  }

  const int firstEdge = services.GetBodyFirstEdge(wire.Get());
  if (firstEdge && services.GetEdgeSense(firstEdge) == 0) {
    CurveGuard reversed(services.ReverseCurve(services.GetEdgeCurve(firstEdge)));
    if (reversed.Get()) {
      // The reversed curve runs from end to start, so the positions are exchanged, and reversing
      // the whole body restores the start-to-end direction. The earlier wire is replaced only when
      // both steps succeed.
      BodyGuard flipped(services.CreateWireBody(reversed.Get(), end, start));
      if (flipped.Get() && services.ReverseBody(flipped.Get())) wire.Reset(flipped.Release());
    }
  }
  *out = wire.Release();
}
