#include "kernel/fr_face_point.h"
#include "kernel/fr_face_tell.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/FaceClassifiers.h"
#include "kernel/occt/FarLoops.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/Support.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <Extrema_ExtPC.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// The face's topology, refused with the kernel's usual codes for a tag that is not a face or a
// face without geometry.
PK_ERROR_code_t faceWithGeometry(PK_FACE_t face, TopolShape& t) {
  const PK_ERROR_code_t err = topolShapeOf(face, t);
  if (err != PK_ERROR_no_errors) return err;
  if (t.kind != Kind::face) return PK_ERROR_wrong_class;
  if (!hasGeometry(t)) return PK_ERROR_no_geometry;
  return PK_ERROR_no_errors;
}

}  // namespace

// A point within tolerance of the face's surface, at a parameter point in the face, is within
// tolerance of the face: the nearest-point query finds a point at least that near, by its
// general search or by the same projection and kept classifier used here.
PK_ERROR_code_t FR_KERNEL_FACE_holds_vector(PK_FACE_t face, PK_VECTOR_t point, double tolerance,
                                            PK_LOGICAL_t* on) {
  return guarded([&] {
    if (!on) return PK_ERROR_null_arg;
    *on = PK_LOGICAL_false;
    if (!finite(point)) return PK_ERROR_bad_value;
    TopolShape t;
    const PK_ERROR_code_t err = faceWithGeometry(face, t);
    if (err != PK_ERROR_no_errors) return err;
    const BodyView& view = *t.view;
    const int surfaceIndex = view.faces[t.index].surface;
    if (surfaceIndex < 0) return PK_ERROR_no_errors;
    const GeomRec& surface = view.surfaces[surfaceIndex];
    const Handle(Geom_Surface) s = Handle(Geom_Surface)::DownCast(surface.geom);
    if (s.IsNull()) return PK_ERROR_no_errors;
    const gp_Pnt p = toPnt(point);
    double u = 0, v = 0, distance = 0;
    if (!nearestOnSurface(surface.tag, s, p, u, v, distance)) return PK_ERROR_no_errors;
    if (!(s->Value(u, v).Distance(p) < tolerance)) return PK_ERROR_no_errors;
    // The face's kept boundary classifier where there is one; building one costs more than
    // the general search, so otherwise the exact classifier, trusted only well inside.
    if (const BRepTopAdaptor_FClass2d* kept = keptFaceClassifier(t.body, view, t.index)) {
      const TopAbs_State state = kept->Perform(gp_Pnt2d(u, v));
      if (state == TopAbs_IN || state == TopAbs_ON) *on = PK_LOGICAL_true;
      return PK_ERROR_no_errors;
    }
    const TopoDS_Face& shape = TopoDS::Face(view.faces[t.index].shape);
    BRepClass_FaceClassifier exact(shape, gp_Pnt2d(u, v), Precision::Confusion());
    if (exact.State() == TopAbs_IN) *on = PK_LOGICAL_true;
    return PK_ERROR_no_errors;
  });
}

namespace {

// The point lies farther than the distance from every point of the circle.
bool farFromCircle(const gp_Circ& circle, const gp_Pnt& p, double distance) {
  const gp_Vec from(circle.Location(), p);
  const double along = from.Dot(gp_Vec(circle.Axis().Direction()));
  const double across = std::sqrt(std::max(0.0, from.SquareMagnitude() - along * along));
  const double off = across - circle.Radius();
  return off * off + along * along > distance * distance;
}

// The least distance from the point to the face's boundary edges, ends included, where it is
// no more than beyond; a distance past beyond when every edge lies farther.
double distanceToBoundary(const TopoDS_Face& face, const gp_Pnt& p, double beyond) {
  double least = std::numeric_limits<double>::infinity();
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    if (BRep_Tool::Degenerated(edge)) continue;
    const BRepAdaptor_Curve curve(edge);
    // The point's distance from the whole circle bounds it from the arc below: an arc
    // farther than that cannot bring the least distance within the distances asked about.
    if (curve.GetType() == GeomAbs_Circle && farFromCircle(curve.Circle(), p, beyond)) continue;
    least = std::min({least, p.Distance(curve.Value(curve.FirstParameter())),
                      p.Distance(curve.Value(curve.LastParameter()))});
    if (curve.GetType() == GeomAbs_Line) {
      const gp_Lin line = curve.Line();
      const double along = gp_Vec(line.Location(), p).Dot(gp_Vec(line.Direction()));
      const double at = std::clamp(along, curve.FirstParameter(), curve.LastParameter());
      least = std::min(least, p.Distance(curve.Value(at)));
      continue;
    }
    const Extrema_ExtPC extrema(p, curve);
    if (!extrema.IsDone()) {
      // A point on a circle's axis lies as far from every point of it as from its ends.
      if (curve.GetType() == GeomAbs_Circle) continue;
      return -1.0;  // not known: the caller cannot tell
    }
    for (int i = 1; i <= extrema.NbExt(); ++i) {
      least = std::min(least, std::sqrt(extrema.SquareDistance(i)));
    }
  }
  return least;
}

}  // namespace

// On a plane, and on a cylinder off its axis, the point's foot is the one point of the surface
// where its distance has a minimum. A foot outside the face puts the face's nearest point on
// its boundary; a foot inside puts it at the foot. So the distance to the face is the foot's
// distance or the boundary's, and only answers clear of the tolerance are given.
PK_ERROR_code_t FR_KERNEL_FACE_tells_vector(PK_FACE_t face, PK_VECTOR_t point, double tolerance,
                                            int* answer) {
  return guarded([&] {
    if (!answer) return PK_ERROR_null_arg;
    *answer = -1;
    if (!finite(point) || !std::isfinite(tolerance) || !(tolerance > 0)) return PK_ERROR_bad_value;
    TopolShape t;
    const PK_ERROR_code_t err = faceWithGeometry(face, t);
    if (err != PK_ERROR_no_errors) return err;
    const BodyView& view = *t.view;
    if (view.faces[t.index].surface < 0) return PK_ERROR_no_errors;
    const TopoDS_Face& shape = TopoDS::Face(view.faces[t.index].shape);
    const BRepAdaptor_Surface surface(shape, Standard_False);
    const gp_Pnt p = toPnt(point);
    // The point's distance from the surface, and its foot there in the face's parameters.
    double offSurface = 0, u = 0, v = 0;
    if (surface.GetType() == GeomAbs_Plane) {
      const gp_Pln plane = surface.Plane();
      offSurface = plane.Distance(p);
      ElSLib::Parameters(plane, p, u, v);
    } else if (surface.GetType() == GeomAbs_Cylinder) {
      const gp_Cylinder cylinder = surface.Cylinder();
      const double fromAxis = gp_Lin(cylinder.Axis()).Distance(p);
      // On the axis every point of the circle round it is a foot.
      if (!(fromAxis > 2 * tolerance)) return PK_ERROR_no_errors;
      offSurface = std::abs(fromAxis - cylinder.Radius());
      ElSLib::Parameters(cylinder, p, u, v);
      // Into the face's own turn of the surface.
      double u0, u1, v0, v1;
      BRepTools::UVBounds(shape, u0, u1, v0, v1);
      const double turn = 2 * M_PI;
      u += turn * std::floor((u0 - u) / turn + 1e-12);
      if (u < u0) u += turn;
    } else {
      return PK_ERROR_no_errors;
    }
    if (offSurface > 2 * tolerance) {
      *answer = 0;
      return PK_ERROR_no_errors;
    }
    const double toBoundary = distanceToBoundary(shape, p, 4 * tolerance);
    if (toBoundary < 0) return PK_ERROR_no_errors;
    if (toBoundary < 0.5 * tolerance) {
      *answer = 1;
      return PK_ERROR_no_errors;
    }
    if (toBoundary <= 2 * tolerance) return PK_ERROR_no_errors;
    TopAbs_State state = TopAbs_UNKNOWN;
    if (const BRepTopAdaptor_FClass2d* kept = keptFaceClassifier(t.body, view, t.index)) {
      state = kept->Perform(gp_Pnt2d(u, v));
    } else {
      // Clear of every edge, the foot lies inside the face just when it lies inside the face
      // without the holes far from it: a plate's many holes need not all be crossed.
      const TopoDS_Shape near =
          surface.GetType() == GeomAbs_Plane
              ? withoutFarHoles(shape, ElSLib::Value(u, v, surface.Plane()), tolerance)
              : TopoDS_Shape();
      state = BRepClass_FaceClassifier(near.IsNull() ? shape : TopoDS::Face(near), gp_Pnt2d(u, v),
                                       Precision::Confusion())
                  .State();
    }
    if (state == TopAbs_OUT) {
      *answer = 0;
    } else if (state == TopAbs_IN) {
      if (offSurface < 0.5 * tolerance) *answer = 1;
    }
    return PK_ERROR_no_errors;
  });
}
