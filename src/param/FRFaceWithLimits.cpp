/*
 * Holds a face or a bare surface together with two limits, each of them either a point or a curve.
 * The constructors reduce their arguments to tags, points and flags, which the getters then hand
 * out. Limit curves are held as copies that belong to the object and are deleted with it, so a tag
 * from GetCurve1 or GetCurve2 must not outlive it. With a face, the first edge's curve is turned
 * to follow the face's coedge, while the second is copied as it runs.
 */
#include "param/FRFaceWithLimits.h"

#include "geomutil/FRVertexUtil.h"
#include "modeler/topology/MDLCoEdge.h"

namespace {

// The edge's coedge on the face: its first coedge, or that coedge's partner when the first
// lies on another face.
MOD_COEDGE CoedgeOnFace(const MOD_EDGE& edge, const MOD_FACE& face) {
  // The edge must border the face: the partner is returned without checking its face.
  MOD_COEDGE coedge = edge.coedge();
  if (coedge.owner_face().data() != face.data()) coedge = coedge.partner();
  return coedge;
}

// A copy of the edge's curve running the way the face's coedge on the edge runs.
int CurveAlongFace(const MOD_EDGE& edge, const MOD_FACE& face) {
  const MOD_CURVE curve = edge.geometry();
  if (curve.isNULL()) return 0;
  const MOD_COEDGE coedge = CoedgeOnFace(edge, face);
  // Equal senses mean no net reversal: when both are 0, the edge runs against its curve and the
  // coedge against the edge, so the two cancel out.
  if (edge.sense() == coedge.sense()) return curve.copy().data();
  return curve.reverse().data();
}

int CopyOf(const MOD_CURVE& curve) { return curve.isNULL() ? 0 : curve.copy().data(); }

// 1 when the two edges' coedges on the face meet round a concave corner: the second lies
// two steps along from the first, with the vertex after (or before) the first concave.
int ConcaveCorner(const MOD_FACE& face, const MOD_EDGE& first, const MOD_EDGE& second) {
  const MOD_COEDGE c1 = CoedgeOnFace(first, face);
  const MOD_COEDGE c2 = CoedgeOnFace(second, face);
  if (c1.isNULL() || c2.isNULL()) return 0;
  FRVertexUtil vertices;
  // In a loop a, b, c, d with first a and second c, next is b and next.next() is c, so a concave
  // vertex between a and b gives 1. With four coedges, going backwards from a also ends at c, so
  // the vertex between a and d can decide as well.
  const MOD_COEDGE next = c1.next();
  if (vertices.GetVertexConvexity(c1, next) == FR_CONVEXITY_CONCAVE &&
      next.next().data() == c2.data()) {
    return 1;
  }
  const MOD_COEDGE previous = c1.previous();
  if (vertices.GetVertexConvexity(c1, previous) == FR_CONVEXITY_CONCAVE &&
      previous.previous().data() == c2.data()) {
    return 1;
  }
  return 0;
}

}  // namespace

void FRFaceWithLimits::SetFaceAndSurface(const MOD_FACE& face) {
  m_face = face.data();
  m_surface = face.geometry().data();
}

FRFaceWithLimits::FRFaceWithLimits(MOD_FACE& face, FRPosition& first, FRPosition& second)
    : m_point1(first), m_point2(second) {
  SetFaceAndSurface(face);
}

FRFaceWithLimits::FRFaceWithLimits(MOD_FACE& face, FRPosition& first, MOD_EDGE& second)
    : m_edge2(second.data()), m_curve2(CopyOf(second.geometry())), m_point1(first),
      m_hasEdge2(1), m_limit2IsCurve(1) {
  SetFaceAndSurface(face);
}

FRFaceWithLimits::FRFaceWithLimits(MOD_FACE& face, MOD_EDGE& first, FRPosition& second)
    : m_edge1(first.data()), m_curve1(CurveAlongFace(first, face)), m_point2(second),
      m_hasEdge1(1), m_limit1IsCurve(1), m_flip(face.sense() == 0 ? 1 : 0) {
  SetFaceAndSurface(face);
}

FRFaceWithLimits::FRFaceWithLimits(MOD_FACE& face, MOD_EDGE& first, MOD_EDGE& second)
    : m_edge1(first.data()), m_edge2(second.data()), m_curve1(CurveAlongFace(first, face)),
      m_curve2(CopyOf(second.geometry())), m_hasEdge1(1), m_hasEdge2(1), m_limit1IsCurve(1),
      m_limit2IsCurve(1) {
  SetFaceAndSurface(face);
  // A convex corner flips on a reversed face, as in the constructor for an edge and a point; a
  // concave corner inverts that. Sense 1 with a concave corner gives 1, sense 0 with a concave
  // corner gives 0.
  m_flip = face.sense() == ConcaveCorner(face, first, second) ? 1 : 0;
}

// Without a face there is no sense to derive the flip from, so the caller supplies it as option.
FRFaceWithLimits::FRFaceWithLimits(MOD_SURFACE& surface, FRPosition& first, FRPosition& second,
                                   int option)
    : m_surface(surface.data()), m_point1(first), m_point2(second), m_flip(option) {}

FRFaceWithLimits::FRFaceWithLimits(MOD_SURFACE& surface, FRPosition& first, MOD_CURVE& second,
                                   int option)
    : m_surface(surface.data()), m_curve2(CopyOf(second)), m_point1(first), m_limit2IsCurve(1),
      m_flip(option) {}

FRFaceWithLimits::FRFaceWithLimits(MOD_SURFACE& surface, MOD_CURVE& first, FRPosition& second,
                                   int option)
    : m_surface(surface.data()), m_curve1(CopyOf(first)), m_point2(second), m_limit1IsCurve(1),
      m_flip(option) {}

FRFaceWithLimits::FRFaceWithLimits(MOD_SURFACE& surface, MOD_CURVE& first, MOD_CURVE& second,
                                   int option)
    : m_surface(surface.data()), m_curve1(CopyOf(first)), m_curve2(CopyOf(second)),
      m_limit1IsCurve(1), m_limit2IsCurve(1), m_flip(option) {}

// Deletes only the copies; the curves of the edges stay with the model.
FRFaceWithLimits::~FRFaceWithLimits() {
  if (m_curve1) (void)MOD_CURVE(m_curve1).delete_curve();
  if (m_curve2) (void)MOD_CURVE(m_curve2).delete_curve();
}

int FRFaceWithLimits::GetEdge1(int& edge) const {
  if (!m_hasEdge1) return 0;
  edge = m_edge1;
  return 1;
}

int FRFaceWithLimits::GetEdge2(int& edge) const {
  if (!m_hasEdge2) return 0;
  edge = m_edge2;
  return 1;
}

int FRFaceWithLimits::GetCurve1(int& curve) const {
  // An edge without geometry still counts as a curve limit, so the result can be 1 with curve 0.
  curve = m_limit1IsCurve ? m_curve1 : 0;
  return m_limit1IsCurve;
}

int FRFaceWithLimits::GetCurve2(int& curve) const {
  curve = m_limit2IsCurve ? m_curve2 : 0;
  return m_limit2IsCurve;
}

int FRFaceWithLimits::GetPoint1(FRPosition& point) const {
  if (m_limit1IsCurve) return 0;
  point = m_point1;
  return 1;
}

int FRFaceWithLimits::GetPoint2(FRPosition& point) const {
  if (m_limit2IsCurve) return 0;
  point = m_point2;
  return 1;
}
