/*
 * Measures how far a face reaches from the turning axis and which stretch of that axis it spans,
 * and keeps both as a record in m_radial. AddRadialFace chooses the measurement by surface type,
 * or makes a single kernel query in refined mode. The analytic routes can end in
 * DirectionalRadius, which turns a copy of the face until a chosen horizontal direction points
 * along +Y and reads a box. Throughout, -1.0 stands for no radius. Positions are in the axis
 * frame, so the distance from the axis is the length of (x, y).
 */
#include "base/geometry/FRConstants.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "turn/millturn/AafrRevolveProfileBuilder.h"

#include <algorithm>
#include <cmath>

namespace {

const FRVector kRadialX(1.0, 0.0, 0.0), kRadialY(0.0, 1.0, 0.0), kAxisZ(0.0, 0.0, 1.0);

// A cylinder about the turning axis (the Z axis) across the edge from the face.
bool IsAxisCylinder(const MOD_FACE& face, double& radius) {
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  FRPosition root;
  FRUnitVector axis;
  double r = 0.0, halfAngle = 0.0;
  (void)MILFace(face.data()).GetSimplifiedSurfParams(type, simplified, root, axis, r, halfAngle);
  // A cylinder is reported as a cone with zero half angle, so the angle separates the two. The
  // axis may point either way along Z, and the root's height does not matter.
  if (type != MIL_SURFACE_CONE || !(std::fabs(halfAngle) < FR_RESABS)) return false;
  if (!(axis == kAxisZ || axis == -kAxisZ)) return false;
  if (!(std::fabs(root.x()) < FR_RESABS) || !(std::fabs(root.y()) < FR_RESABS)) return false;
  radius = r;
  return true;
}

}  // namespace

double AafrRevolveProfileBuilder::RadialDistance(const FRPosition& position) {
  return std::sqrt(position.y() * position.y() + position.x() * position.x());
}

int AafrRevolveProfileBuilder::AddRadialFace(const MOD_FACE& face) {
  FRInterval extent;
  double radius = -1.0;
  if (m_refined) {
    if (MIL_MODELER::mil_modeler.GetMaxDistanceFromAxis(face, FRPosition(), kAxisZ, radius,
                                                        extent) != 1) {
      radius = -1.0;
    }
  } else {
    MILSurfaceType type = MIL_SURFACE_UNKNOWN;
    const MILSurface surface = MILFace(face.data()).GetSurface();
    // A face without a surface takes the planar route, which starts from the boundary edges.
    if (static_cast<int>(surface) == 0) {
      type = MIL_SURFACE_PLANE;
    } else {
      (void)surface.GetType(type);
    }
    if (type == MIL_SURFACE_PLANE) {
      radius = PlanarFaceRadius(face, &extent);
    } else if (type == MIL_SURFACE_CONE) {
      radius = ConicalFaceRadius(face, &extent);
    } else if (type == MIL_SURFACE_TORUS) {
      FRPosition centre;
      double major = 0.0, minor = 0.0;
      FRUnitVector axis;
      (void)face.get_analytic_torus_params(centre, major, minor, axis);
      radius = AxisFaceRadius(face, axis, centre, &extent);
    } else {
      radius = CentroidDirectionRadius(face, &extent);
    }
  }
  // A failed measurement adds no record, so the slab search never meets a radius of -1.0.
  if (radius == -1.0) return 0;
  RadialFaceRecord record;
  record.axialRange = extent;
  record.face = face;
  record.radius = radius;
  m_radial.push_back(record);
  return 1;
}

// Tries the outer loop first, since inner loops cannot reach farther out. If an edge cannot be
// judged by itself, the walk is dropped and the face is measured along the horizontal part of its
// normal.
double AafrRevolveProfileBuilder::PlanarFaceRadius(const MOD_FACE& face, FRInterval* extent) {
  if (!extent) return -1.0;
  double best = -1.0;
  bool whole = true;
  const MOD_LOOP loop = face.external_loop();
  const MOD_COEDGE first = loop.start();
  MOD_COEDGE coedge = first;
  do {
    // An empty loop leaves best at -1.0 with whole still true, so the caller gets no radius.
    if (coedge.isNULL()) break;
    MILCurveType kind = MIL_CURVE_NONE;
    (void)MILCurve(coedge.edge().geometry().data()).GetType(kind);
    if (kind == MIL_CURVE_LINE) {
      // Along a straight edge the distance from the axis peaks at one of its ends, so the two ends
      // are enough.
      best = std::max({best, RadialDistance(coedge.start_pos()), RadialDistance(coedge.end_pos())});
    } else if (kind == MIL_CURVE_CIRCLE || kind == MIL_CURVE_ELLIPSE) {
      double radius = 0.0;
      // An arc can bulge beyond its ends. It is accepted only where a cylinder about the axis lies
      // across the edge, because the whole arc then has that cylinder's radius.
      if (!IsAxisCylinder(coedge.owner_face_partner(), radius)) {
        whole = false;
        break;
      }
      best = std::max(best, radius);
    } else {
      whole = false;
      break;
    }
    coedge = coedge.next();
  } while (coedge.data() != first.data());
  if (whole) {
    (void)AxialExtent(face, extent);
    return best;
  }
  FRPosition root;
  FRUnitVector normal;
  (void)face.get_analytic_plane_params(root, normal);
  // For a flat at x = 0.03 with y from -0.04 to 0.04, the normal is turned onto +Y, the box
  // corners are (±0.04, 0.03) and the radius is 0.05.
  return DirectionalRadius(face, FRVector(normal.x(), normal.y(), 0.0), extent);
}

double AafrRevolveProfileBuilder::ConicalFaceRadius(const MOD_FACE& face, FRInterval* extent) {
  if (!extent) return -1.0;
  FRPosition root;
  double radius = 0.0, halfAngle = 0.0;
  FRUnitVector axis;
  (void)face.geometry().get_cyl_params(root, radius, halfAngle, axis);
  if (!m_cylinderExtremeRadius) return AxisFaceRadius(face, axis, root, extent);
  // Through the face's extreme points: horizontal directions through the feet, on the face's
  // own axis, of its extremes along the axis and against it.
  double best = -1.0;
  for (const FRVector& along : {FRVector(axis), -FRVector(axis)}) {
    FRVector v, w;
    FRPosition extreme;
    if (!PerpendicularPair(along, v, w) || !FaceExtremePoint(face, along, v, w, extreme)) continue;
    const FRPosition foot = extreme.project(root, axis);
    const FRVector horizontal(foot.x(), foot.y(), 0.0);
    // A foot on the turning axis gives no horizontal direction to search in, so this end adds
    // nothing.
    if (horizontal.len() < FR_RESABS) continue;
    FRVector hv, hw;
    FRPosition far;
    if (PerpendicularPair(horizontal, hv, hw) && FaceExtremePoint(face, horizontal, hv, hw, far)) {
      best = std::max(best, RadialDistance(far));
    }
  }
  (void)AxialExtent(face, extent);
  return best;
}

// Sorts a face with an axis of its own by how that axis lies to the turning axis: across it,
// parallel to it or tilted. A tilted axis, or a failed measurement, falls through to the direction
// of the centroid.
double AafrRevolveProfileBuilder::AxisFaceRadius(const MOD_FACE& face, const FRVector& axis,
                                                 const FRPosition& root, FRInterval* extent) {
  if (!extent) return -1.0;
  double result = -1.0;
  if (std::fabs(axis.z()) < FR_RESABS) {
    // Across the turning axis (a cross hole): measured along its own axis.
    result = DirectionalRadius(face, axis, extent);
  } else {
    // The vector product * gives the moment of the face's axis about two points one unit apart on
    // Z. The moments agree when the axes are parallel: root (3, 4, 0) with axis (0, 0, 1) gives
    // (4, -3, 0) both times.
    const FRVector e(0.0, 0.0, 1.0);
    const FRPosition ahead = root + axis;
    const FRVector a =
        FRVector(root.x(), root.y(), root.z()) * FRVector(ahead.x(), ahead.y(), ahead.z());
    const FRVector b = (root - e - FRPosition()) * (ahead - e - FRPosition());
    // Parallel to the turning axis: measured in the horizontal direction through its own axis.
    if (a == b || a == -b)
      result = DirectionalRadius(face, FRVector(root.x(), root.y(), 0.0), extent);
  }
  if (result == -1.0) result = CentroidDirectionRadius(face, extent);
  return result;
}

double AafrRevolveProfileBuilder::CentroidDirectionRadius(const MOD_FACE& face,
                                                          FRInterval* extent) {
  if (!extent) return -1.0;
  FRPosition centroid;
  (void)face.centroid(&centroid, 0.0);
  return DirectionalRadius(face, FRVector(centroid.x(), centroid.y(), 0.0), extent);
}

// Returns the largest corner radius of the face's box once direction points along +Y, and the
// box's z range in extent. On failure it returns -1.0 and leaves extent as it was.
double AafrRevolveProfileBuilder::DirectionalRadius(const MOD_FACE& face, const FRVector& direction,
                                                    FRInterval* extent) {
  if (!extent) return -1.0;
  const FRUnitVector d = normalise(direction);
  // Rounding can push the dot product just past 1, where acos would return NaN, hence the clamp.
  double angle = std::acos(std::max(-1.0, std::min(1.0, d % kRadialY)));
  MOD_BODY sheet;
  MOD_FACE measured = face;
  if (std::fabs(angle) >= FR_RESABS) {
    // Turned about the axis so that the direction points along +Y, where a box shows it.
    const FRUnitVector k = normalise(d * kRadialY);
    // acos gives no sign, so the vector product supplies it: +X needs a turn of +90 degrees about
    // Z, while -X gives k = -Z and needs -90.
    if (std::fabs((k % kAxisZ) + 1.0) < FR_RESABS) angle = -angle;
    sheet = face.make_sheet();
    if (sheet.isNULL() || sheet.transform(GetRotateTransf(angle, kAxisZ)) != 1) {
      if (!sheet.isNULL()) (void)sheet.delete_body();
      return -1.0;
    }
    measured = sheet.face();
  }
  FRBox box;
  double result = -1.0;
  // The measured face may belong to the scratch sheet, so it must be read before the sheet is
  // deleted. Turning about Z changes neither heights nor radii, so both results hold for the
  // original face.
  if (ExtremeBox(measured, &box)) {
    result = BoxCornerRadius(box);
    *extent = box.z_range();
  }
  if (!sheet.isNULL()) (void)sheet.delete_body();
  return result;
}

int AafrRevolveProfileBuilder::AxialExtent(const MOD_FACE& face, FRInterval* extent) {
  if (!extent) return 0;
  if (m_extremePointExtents) {
    FRPosition high, low;
    // Both queries must succeed; otherwise the kernel box decides the whole range.
    if (FaceExtremePoint(face, kAxisZ, kRadialX, kRadialY, high) &&
        FaceExtremePoint(face, -kAxisZ, kRadialX, kRadialY, low)) {
      *extent = FRInterval(low.z(), high.z());
      return 1;
    }
  }
  const MILReturn<FRBox> box = MILFace(face.data()).GetBox();
  if (box.GetStatus() != MIL_STATUS_OK) return 0;
  *extent = box.GetValue().z_range();
  return 1;
}

int AafrRevolveProfileBuilder::ExtremeBox(const MOD_FACE& face, FRBox* box) {
  if (!box) return 0;
  if (m_extremePointExtents) {
    FRPosition zHigh, zLow, xHigh, xLow, yHigh, yLow;
    // One failed query out of the six drops them all, so the box never mixes extreme points with
    // kernel ranges.
    if (FaceExtremePoint(face, kAxisZ, kRadialX, kRadialY, zHigh) &&
        FaceExtremePoint(face, -kAxisZ, kRadialX, kRadialY, zLow) &&
        FaceExtremePoint(face, kRadialX, kAxisZ, kRadialY, xHigh) &&
        FaceExtremePoint(face, -kRadialX, kAxisZ, kRadialY, xLow) &&
        FaceExtremePoint(face, kRadialY, kRadialX, kAxisZ, yHigh) &&
        FaceExtremePoint(face, -kRadialY, kRadialX, kAxisZ, yLow)) {
      *box = FRBox(FRInterval(xLow.x(), xHigh.x()), FRInterval(yLow.y(), yHigh.y()),
                   FRInterval(zLow.z(), zHigh.z()));
      return 1;
    }
  }
  const MILReturn<FRBox> kernelBox = MILFace(face.data()).GetBox();
  if (kernelBox.GetStatus() != MIL_STATUS_OK) return 0;
  *box = kernelBox.GetValue();
  return 1;
}

// The corner may lie outside the face itself, so this can exceed the true radius: x from -1 to 2
// and y from 3 to 4 give sqrt(4 + 16), about 4.47.
double AafrRevolveProfileBuilder::BoxCornerRadius(const FRBox& box) {
  double best = 0.0;
  for (double x : {box.x_range().low(), box.x_range().high()}) {
    for (double y : {box.y_range().low(), box.y_range().high()}) {
      best = std::max(best, std::sqrt(x * x + y * y));
    }
  }
  return best;
}

int AafrRevolveProfileBuilder::FaceExtremePoint(const MOD_FACE& face, const FRVector& main,
                                                const FRVector& tie1, const FRVector& tie2,
                                                FRPosition& out) {
  return MILFace(face.data()).GetExtremePos(main, tie1, tie2, out).GetValue() == 1 ? 1 : 0;
}

// Solves q . v = 0 for the first component of q that is not near zero, with the other two of v set
// to 1, then takes w = q * v. For q = (0, 0, 2) this gives v = (1, 1, 0) and w = (-2, 2, 0).
// Neither is normalised, and a zero q returns 0.
int AafrRevolveProfileBuilder::PerpendicularPair(const FRVector& q, FRVector& v, FRVector& w) {
  v = FRVector(1.0, 1.0, 1.0);
  if (std::fabs(q.x()) >= FR_RESABS) {
    v.x() = (-q.y() - q.z()) / q.x();
  } else if (std::fabs(q.y()) >= FR_RESABS) {
    v.y() = (-q.x() - q.z()) / q.y();
  } else if (std::fabs(q.z()) >= FR_RESABS) {
    v.z() = (-q.x() - q.y()) / q.z();
  } else {
    return 0;
  }
  w = q * v;
  return 1;
}
