#include "kernel/occt/FaceVolume.h"

#include "kernel/occt/GeomQuery.h"
#include "kernel/fr_boolean.h"

#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_Surface.hxx>
#include <NCollection_DataMap.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>

#include <algorithm>
#include <cmath>

namespace fr::kernel::occt {
namespace {

// Faces of a that b lacks, orientation counted. A face taken for missing though b has it is
// harmless: it is then missing from b too, and the two measures cancel.
std::vector<TopoDS_Shape> facesNotIn(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  TopTools_IndexedMapOfShape in;
  std::vector<TopAbs_Orientation> orientations(1);
  for (TopExp_Explorer ex(b, TopAbs_FACE); ex.More(); ex.Next()) {
    if (in.Add(ex.Current()) == static_cast<int>(orientations.size()))
      orientations.push_back(ex.Current().Orientation());
  }
  std::vector<TopoDS_Shape> missing;
  for (TopExp_Explorer ex(a, TopAbs_FACE); ex.More(); ex.Next()) {
    const int i = in.FindIndex(ex.Current());
    if (i == 0 || orientations[i] != ex.Current().Orientation()) missing.push_back(ex.Current());
  }
  return missing;
}

// sin(x) / x, near 0 too.
double sinc(double x) { return std::fabs(x) < 1.0e-4 ? 1.0 - x * x / 6.0 : std::sin(x) / x; }

// The volume of the cone from a point to a face is (1/3) of the integral over the face's
// parameter domain of (S - at) . (Su x Sv); by Green's theorem that is the integral of G dv
// along the boundary's curves in the parameters, where dG/du is the integrand. On a plane the
// integrand is the constant height of the point below it; on a cylinder it depends on u
// only. On a torus a line of constant u is integrated in closed form and one of constant v
// adds nothing. A cone or sphere, and curves other than those lines (or a circle in a
// plane), are integrated along the curve by Gauss-Legendre.
struct Integrand {
  enum class Kind { plane, cylinder, cone, sphere, torus } kind = Kind::plane;
  // q = the surface's origin - the point, in its axes; s = +1 for right-handed axes, -1 else.
  double d = 0.0, s = 1.0, radius = 0.0, qx = 0.0, qy = 0.0, qz = 0.0;
  double sine = 0.0, cosine = 1.0;  // of a cone's half-angle
  double minor = 0.0;                // a torus's; radius is its major radius

  // Plane: S = O + u X + v Y, integrand d = (O - at) . (X x Y).
  // Cylinder: S = C + R e(u) + v Z, e(u) = cos u X + sin u Y: s R (q . e(u) + R).
  // Cone: S = C + (R + v sin a) e(u) + v cos a Z: s (R + v sin a) (cos a (q . e(u) + R) - qz sin a).
  // Sphere: S = C + R (cos v e(u) + sin v Z): s R^2 cos v (cos v (q . e(u)) + qz sin v + R).
  // Torus: S = C + (R + r cos v) e(u) + r sin v Z:
  //   s r (R + r cos v) (cos v (q . e(u)) + qz sin v + R cos v + r).
  double primitive(double u, double v) const {
    const double su = std::sin(u), cu = std::cos(u);
    const double turned = qx * su - qy * cu;  // integral of q . e(u) du
    switch (kind) {
      case Kind::plane:
        return d * u;
      case Kind::cylinder:
        return s * radius * (turned + radius * u);
      case Kind::cone:
        return s * (radius + v * sine) * (cosine * (turned + radius * u) - qz * sine * u);
      case Kind::sphere: {
        const double cv = std::cos(v);
        return s * radius * radius * cv * (cv * turned + (qz * std::sin(v) + radius) * u);
      }
      case Kind::torus: {
        const double cv = std::cos(v);
        return s * minor * (radius + minor * cv) *
               (cv * turned + (qz * std::sin(v) + radius * cv + minor) * u);
      }
    }
    return 0.0;
  }

  // The integral of G dv along v from v0 to v1 at constant u on a torus: G is
  // s r (R + r cos v) (A cos v + B sin v + C), a trigonometric polynomial of degree two in v.
  double torusAlongV(double u, double v0, double v1) const {
    const double a = qx * std::sin(u) - qy * std::cos(u) + radius * u, b = qz * u, c = minor * u;
    const double s0 = std::sin(v0), s1 = std::sin(v1), c0 = std::cos(v0), c1 = std::cos(v1);
    const double cosines = s1 - s0, sines = c0 - c1, span = v1 - v0;
    const double squares = 0.5 * span + 0.25 * (std::sin(2.0 * v1) - std::sin(2.0 * v0));
    const double products = 0.5 * (s1 * s1 - s0 * s0);
    return s * minor *
           ((radius * a + minor * c) * cosines + radius * b * sines + radius * c * span +
            minor * a * squares + minor * b * products);
  }
};

bool integrandOf(const TopoDS_Face& face, const gp_Pnt& at, Integrand& out) {
  TopLoc_Location location;
  // A trimmed surface keeps its basis' parameters.
  const Handle(Geom_Surface) surface = untrimmed(BRep_Tool::Surface(face, location));
  if (surface.IsNull()) return false;
  const gp_Trsf move = location.Transformation();
  if (!location.IsIdentity() && (std::fabs(move.ScaleFactor() - 1.0) > 1.0e-12 || move.IsNegative()))
    return false;
  gp_Ax3 ax;
  const Handle(Standard_Type) type = surface->DynamicType();
  if (type == STANDARD_TYPE(Geom_Plane)) {
    out.kind = Integrand::Kind::plane;
    ax = Handle(Geom_Plane)::DownCast(surface)->Position();
  } else if (type == STANDARD_TYPE(Geom_CylindricalSurface)) {
    out.kind = Integrand::Kind::cylinder;
    const Handle(Geom_CylindricalSurface) cylinder = Handle(Geom_CylindricalSurface)::DownCast(surface);
    ax = cylinder->Position();
    out.radius = cylinder->Radius();
  } else if (type == STANDARD_TYPE(Geom_ConicalSurface)) {
    out.kind = Integrand::Kind::cone;
    const Handle(Geom_ConicalSurface) cone = Handle(Geom_ConicalSurface)::DownCast(surface);
    ax = cone->Position();
    out.radius = cone->RefRadius();
    out.sine = std::sin(cone->SemiAngle());
    out.cosine = std::cos(cone->SemiAngle());
  } else if (type == STANDARD_TYPE(Geom_SphericalSurface)) {
    out.kind = Integrand::Kind::sphere;
    const Handle(Geom_SphericalSurface) sphere = Handle(Geom_SphericalSurface)::DownCast(surface);
    ax = sphere->Position();
    out.radius = sphere->Radius();
  } else if (type == STANDARD_TYPE(Geom_ToroidalSurface)) {
    out.kind = Integrand::Kind::torus;
    const Handle(Geom_ToroidalSurface) torus = Handle(Geom_ToroidalSurface)::DownCast(surface);
    ax = torus->Position();
    out.radius = torus->MajorRadius();
    out.minor = torus->MinorRadius();
  } else {
    return false;
  }
  if (!location.IsIdentity()) ax.Transform(move);
  const gp_XYZ q = ax.Location().XYZ() - at.XYZ();
  if (out.kind == Integrand::Kind::plane) {
    out.d = q.Dot(ax.XDirection().XYZ().Crossed(ax.YDirection().XYZ()));
  } else {
    out.s = ax.Direct() ? 1.0 : -1.0;
    out.qx = q.Dot(ax.XDirection().XYZ());
    out.qy = q.Dot(ax.YDirection().XYZ());
    out.qz = q.Dot(ax.Direction().XYZ());
  }
  return true;
}

// The integral of G dv along the curve from first to last by Gauss-Legendre, on pieces
// between the knots of a B-spline, each short enough in u that G's sines are well followed.
double alongByGauss(const Integrand& g, const Handle(Geom2d_Curve) & curve, double first,
                    double last) {
  static constexpr double kNode[4] = {0.1834346424956498, 0.5255324099163290,
                                      0.7966664774136267, 0.9602898564975363};
  static constexpr double kWeight[4] = {0.3626837833783620, 0.3137066458778873,
                                        0.2223810344533745, 0.1012285362903763};
  std::vector<double> breaks{first};
  if (const Handle(Geom2d_BSplineCurve) spline = Handle(Geom2d_BSplineCurve)::DownCast(curve)) {
    for (int k = 1; k <= spline->NbKnots(); ++k) {
      const double t = spline->Knot(k);
      if (t > first && t < last) breaks.push_back(t);
    }
  }
  breaks.push_back(last);
  // The adaptor keeps the span it last evaluated: a B-spline is not searched at every point.
  const Geom2dAdaptor_Curve on(curve, first, last);
  double sum = 0.0;
  gp_Pnt2d from = on.Value(first);
  for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
    const double a = breaks[k], b = breaks[k + 1];
    const gp_Pnt2d to = on.Value(b);
    // A torus's integrand turns with v as much as with u.
    const double turn = std::fabs(to.X() - from.X()) +
                        (g.kind == Integrand::Kind::torus ? std::fabs(to.Y() - from.Y()) : 0.0);
    from = to;
    const int pieces =
        g.kind == Integrand::Kind::plane ? 1 : 1 + static_cast<int>(turn / (0.125 * M_PI));
    const double step = (b - a) / pieces;
    for (int p = 0; p < pieces; ++p) {
      const double mid = a + (p + 0.5) * step, half = 0.5 * step;
      for (int i = 0; i < 8; ++i) {
        const double t = mid + (i < 4 ? -kNode[i] : kNode[i - 4]) * half;
        gp_Pnt2d uv;
        gp_Vec2d tangent;
        on.D1(t, uv, tangent);
        sum += kWeight[i % 4] * half * g.primitive(uv.X(), uv.Y()) * tangent.Y();
      }
    }
  }
  return sum;
}

// A line along one of the parameters, the other's drift below rounding.
constexpr double kIso = 1.0e-12;
bool isoLine(const Handle(Geom2d_Curve) & curve) {
  if (curve->DynamicType() != STANDARD_TYPE(Geom2d_Line)) return false;
  const gp_Dir2d w = Handle(Geom2d_Line)::DownCast(curve)->Lin2d().Direction();
  return std::fabs(w.X()) <= kIso || std::fabs(w.Y()) <= kIso;
}

// The volume of the cone from at to the face without the library's quadrature; false when
// the surface is not one of Integrand's.
bool closedFormVolume(const TopoDS_Face& face, const gp_Pnt& at, double& volume) {
  Integrand g;
  if (!integrandOf(face, at, g)) return false;
  const bool plane = g.kind == Integrand::Kind::plane;
  const bool cylinder = g.kind == Integrand::Kind::cylinder;
  const bool torus = g.kind == Integrand::Kind::torus;
  double sum = 0.0;
  bool any = false;
  const auto add = [&](const Handle(Geom2d_Curve) & curve, double first, double last,
                       bool reversed) {
    double along = 0.0;
    const double span = last - first;
    if ((plane || cylinder) && curve->DynamicType() == STANDARD_TYPE(Geom2d_Line)) {
      const gp_Lin2d line = Handle(Geom2d_Line)::DownCast(curve)->Lin2d();
      const double wu = line.Direction().X(), wv = line.Direction().Y();
      const double um = line.Location().X() + 0.5 * (first + last) * wu;
      if (plane) {
        along = g.d * wv * span * um;
      } else {
        const double k = sinc(0.5 * wu * span);
        along = g.s * g.radius * wv * span *
                (k * (g.qx * std::sin(um) - g.qy * std::cos(um)) + g.radius * um);
      }
    } else if (torus && isoLine(curve)) {
      const gp_Lin2d line = Handle(Geom2d_Line)::DownCast(curve)->Lin2d();
      const double wv = line.Direction().Y();
      if (std::fabs(wv) > kIso) {
        const gp_Pnt2d& at = line.Location();
        const double u = at.X() + line.Direction().X() * 0.5 * (first + last);
        along = g.torusAlongV(u, at.Y() + wv * first, at.Y() + wv * last);
      }
    } else if (plane && curve->DynamicType() == STANDARD_TYPE(Geom2d_Circle)) {
      const gp_Circ2d circle = Handle(Geom2d_Circle)::DownCast(curve)->Circ2d();
      const double r = circle.Radius(), cu = circle.Location().X();
      const double au = circle.XAxis().Direction().X(), av = circle.XAxis().Direction().Y();
      const double bu = circle.YAxis().Direction().X(), bv = circle.YAxis().Direction().Y();
      const double s0 = std::sin(first), s1 = std::sin(last);
      const double c0 = std::cos(first), c1 = std::cos(last);
      const double sc = 0.5 * (s1 * s1 - s0 * s0);
      const double twice = 0.25 * (std::sin(2.0 * last) - std::sin(2.0 * first));
      const double cc = 0.5 * span + twice, ss = 0.5 * span - twice;
      along = g.d * (cu * r * (av * (c1 - c0) + bv * (s1 - s0)) +
                     r * r * (-au * av * sc + au * bv * cc - bu * av * ss + bu * bv * sc));
    } else {
      along = alongByGauss(g, curve, first, last);
    }
    sum += reversed ? -along : along;
    any = true;
    return true;
  };
  if (!eachPcurve(face.Oriented(TopAbs_FORWARD), face, add)) return false;
  if (!any) return false;
  volume = (face.Orientation() == TopAbs_REVERSED ? -sum : sum) / 3.0;
  return true;
}

int quadratureFaces = 0;

// The library's measure of one face about at.
double libraryVolume(const TopoDS_Face& face, const gp_Pnt& at) {
  ++quadratureFaces;
  BRepGProp_Face surface;
  surface.Load(face);
  if (!TopoDS_Iterator(face).More()) return BRepGProp_Vinert(surface, at).Mass();
  BRepGProp_Domain domain(face);
  return BRepGProp_Vinert(surface, domain, at).Mass();
}


// Where the faces are measured from: the first vertex of theirs, or the mean of their
// vertices as the library's walk meets them (where it measures a shape from).
enum class From { firstVertex, middle };

// The volume behind the faces about a point of theirs; false when a face has no surface,
// or needs the library's quadrature and quadrature is not allowed.
bool measureBehind(const std::vector<TopoDS_Shape>& faces, bool quadrature, double& volume,
                   From from = From::firstVertex) {
  gp_Pnt at;
  bool placed = false;
  gp_XYZ middle(0.0, 0.0, 0.0);
  int vertices = 0;
  for (const TopoDS_Shape& face : faces) {
    TopLoc_Location location;
    if (face.ShapeType() != TopAbs_FACE || BRep_Tool::Surface(TopoDS::Face(face), location).IsNull())
      return false;
    TopExp_Explorer vertex(face, TopAbs_VERTEX);
    if (!placed && vertex.More()) {
      at = BRep_Tool::Pnt(TopoDS::Vertex(vertex.Current()));
      placed = true;
    }
    for (; from == From::middle && vertex.More(); vertex.Next(), ++vertices)
      middle += BRep_Tool::Pnt(TopoDS::Vertex(vertex.Current())).XYZ();
  }
  if (vertices > 0) at = gp_Pnt(middle / vertices);
  double sum = 0.0;
  for (const TopoDS_Shape& shape : faces) {
    const TopoDS_Face& face = TopoDS::Face(shape);
    double v = 0.0;
    if (!closedFormVolume(face, at, v)) {
      if (!quadrature) return false;
      v = libraryVolume(face, at);
    }
    sum += v;
  }
  volume = sum;
  return true;
}

}  // namespace

double volumeBehindQuick(const std::vector<TopoDS_Shape>& faces) {
  double volume = 0.0;
  return measureBehind(faces, true, volume) ? volume : volumeBehind(faces);
}

bool volumeBehindWithoutQuadrature(const std::vector<TopoDS_Shape>& faces, double& volume) {
  return measureBehind(faces, false, volume);
}

bool volumeBehindFromTheirMiddle(const std::vector<TopoDS_Shape>& faces, double& volume) {
  return measureBehind(faces, false, volume, From::middle);
}

double volumeBehind(const std::vector<TopoDS_Shape>& faces) {
  if (faces.empty()) return 0.0;
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (const TopoDS_Shape& face : faces) builder.Add(compound, face);
  return shapeVolume(compound);
}

std::vector<TopoDS_Shape> differingFaces(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  std::vector<TopoDS_Shape> gained = facesNotIn(a, b), lost = facesNotIn(b, a);
  std::vector<TopoDS_Shape> out;
  BRep_Builder builder;
  auto edgesOf = [](const TopoDS_Shape& face) {
    std::vector<TopoDS_Shape> edges;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) edges.push_back(e.Current());
    return edges;
  };
  // Each edge of from that to lacks (orientation counted, a repeated edge matched once).
  auto missing = [](const std::vector<TopoDS_Shape>& from, std::vector<TopoDS_Shape> to) {
    std::vector<TopoDS_Shape> out;
    for (const TopoDS_Shape& edge : from) {
      auto at = std::find_if(to.begin(), to.end(),
                             [&](const TopoDS_Shape& other) { return other.IsEqual(edge); });
      if (at != to.end()) {
        to.erase(at);
      } else {
        out.push_back(edge);
      }
    }
    return out;
  };
  std::vector<bool> paired(lost.size(), false);
  for (const TopoDS_Shape& face : gained) {
    TopLoc_Location lf;
    const Handle(Geom_Surface) sf = BRep_Tool::Surface(TopoDS::Face(face), lf);
    std::size_t match = lost.size();
    for (std::size_t i = 0; i < lost.size() && match == lost.size(); ++i) {
      if (paired[i] || lost[i].Orientation() != face.Orientation()) continue;
      TopLoc_Location ll;
      if (BRep_Tool::Surface(TopoDS::Face(lost[i]), ll) == sf && ll.IsEqual(lf)) match = i;
    }
    if (match == lost.size()) {
      out.push_back(face);
      continue;
    }
    paired[match] = true;
    const std::vector<TopoDS_Shape> mine = edgesOf(face), theirs = edgesOf(lost[match]);
    const std::vector<TopoDS_Shape> added = missing(mine, theirs), gone = missing(theirs, mine);
    if (added.empty() && gone.empty()) continue;
    // A seam turned round takes the surface's other curve, on the far side of the period: a
    // pair whose seams differ is measured as its two whole faces.
    const TopoDS_Face& on = TopoDS::Face(face);
    auto seam = [&on](const TopoDS_Shape& edge) {
      return BRep_Tool::IsClosed(TopoDS::Edge(edge), on);
    };
    if (std::any_of(added.begin(), added.end(), seam) ||
        std::any_of(gone.begin(), gone.end(), seam)) {
      out.push_back(face);
      out.push_back(lost[match].Reversed());
      continue;
    }
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    for (const TopoDS_Shape& edge : added) builder.Add(wire, edge);
    for (const TopoDS_Shape& edge : gone) builder.Add(wire, edge.Reversed());
    TopoDS_Shape part = face.EmptyCopied();
    builder.Add(part, wire);
    out.push_back(part);
  }
  for (std::size_t i = 0; i < lost.size(); ++i) {
    if (!paired[i]) out.push_back(lost[i].Reversed());
  }
  return out;
}

bool edgesBalanced(const TopoDS_Shape& shape) {
  NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> uses;
  bool any = false;
  for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
    for (TopExp_Explorer edges(faces.Current(), TopAbs_EDGE); edges.More(); edges.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
      const TopAbs_Orientation o = edge.Orientation();
      if (BRep_Tool::Degenerated(edge) || (o != TopAbs_FORWARD && o != TopAbs_REVERSED)) continue;
      any = true;
      const int step = o == TopAbs_FORWARD ? 1 : -1;
      if (int* count = uses.ChangeSeek(edge)) {
        *count += step;
      } else {
        uses.Bind(edge, step);
      }
    }
  }
  for (NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher>::Iterator it(uses);
       it.More(); it.Next()) {
    if (it.Value() != 0) return false;
  }
  return any;
}

}  // namespace fr::kernel::occt

int FR_KERNEL_ask_faces_measured_by_quadrature() {
  return fr::kernel::occt::quadratureFaces;
}
