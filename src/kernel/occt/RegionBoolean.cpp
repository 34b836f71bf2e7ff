#include "kernel/occt/RegionBoolean.h"

#include "kernel/occt/Budget.h"
#include "kernel/occt/CheckedBuild.h"
#include "kernel/occt/FaceBoxes.h"
#include "kernel/occt/FaceStore.h"
#include "kernel/occt/GeomQuery.h"

#include <BOPAlgo_Builder.hxx>
#include <BOPAlgo_PaveFiller.hxx>
#include <BOPAlgo_ShellSplitter.hxx>
#include <BOPTools_AlgoTools.hxx>
#include <BOPTools_AlgoTools3D.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <IntTools_Context.hxx>
#include <NCollection_DataMap.hxx>
#include <NCollection_IncAllocator.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_TShape.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Circ2d.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_XY.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace fr::kernel::occt {

namespace {

// Past this share of the target's faces near the tool, the whole-body boolean used to answer:
// the region's answer is then laid out as that boolean lays out its own.
constexpr double kMostFaces = 0.6;

// The tool's box grows by this share of its diagonal, and by kMarginFloor at least, before
// the target's faces are tested against it.
constexpr double kMarginShare = 0.05;
constexpr double kMarginFloor = 1.0e-4;

// The boxes of the last target's faces, for the next boolean on the same body.
using FaceBoxes = FaceStore<Bnd_Box>;

FaceBoxes& faceBoxes() {
  static FaceBoxes boxes;
  return boxes;
}

// The boxes of loops and edges asked for in this boolean and the last: a face's loops and
// its outline's edges are boxed for every boolean the face lies near, and the loops a
// boolean does not change pass on to the next result, even into faces it makes anew.
class LoopBoxes {
 public:
  Bnd_Box of(const TopoDS_Shape& shape) {
    if (const Bnd_Box* box = now_.Seek(shape)) return *box;
    Bnd_Box box;
    if (const Bnd_Box* before = last_.Seek(shape)) {
      box = *before;
    } else {
      addCoverBox(shape, box);
    }
    now_.Bind(shape, box);
    return box;
  }

  // Starts a boolean: the boxes of the one before it stay at hand, older ones go.
  void next() {
    last_.Exchange(now_);
    now_.Clear();
  }

 private:
  NCollection_DataMap<TopoDS_Shape, Bnd_Box, TopTools_ShapeMapHasher> now_, last_;
};

LoopBoxes& loopBoxes() {
  static LoopBoxes boxes;
  return boxes;
}

TopoDS_Shell onlyShell(const TopoDS_Shape& target) {
  TopoDS_Shell shell;
  if (target.IsNull() || target.ShapeType() != TopAbs_SOLID) return shell;
  int n = 0;
  for (TopoDS_Iterator it(target); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_SHELL) return TopoDS_Shell();
    shell = TopoDS::Shell(it.Value());
    ++n;
  }
  return n == 1 ? shell : TopoDS_Shell();
}

Bnd_Box widenedBox(const TopoDS_Shape& tool, double& margin) {
  Bnd_Box box;
  addCoverBox(tool, box);
  if (box.IsVoid()) return box;
  margin = std::max(kMarginFloor, kMarginShare * std::sqrt(box.SquareExtent()));
  box.Enlarge(margin);
  return box;
}

// The pieces a face was split into (the face itself when it was not split).
TopTools_ListOfShape piecesOf(const BOPAlgo_Builder& builder, const TopoDS_Shape& face) {
  if (const TopTools_ListOfShape* images = builder.Images().Seek(face)) return *images;
  TopTools_ListOfShape self;
  self.Append(face);
  return self;
}

// A point inside the piece and the tolerance it is classified with; false when no point is
// found.
bool pointIn(const TopoDS_Face& piece, const Handle(IntTools_Context) & context, gp_Pnt& point,
             double& tolerance) {
  gp_Pnt2d uv;
  if (BOPTools_AlgoTools3D::PointInFace(piece, point, uv, context) != 0) return false;
  tolerance = std::max(1.0e-7, BRep_Tool::Tolerance(piece));
  return true;
}

// Where a point of a planar face's parameters lies against some of its loops, when their edges
// are lines and circles there: ON within tolerance of an edge, else IN where an odd number of
// the loops wind round the point (either way: a loop's orientation is not relied on). The
// library's face classifier intersects a line with every edge through its general curve
// intersector. False when an edge is of another kind, or a loop's winding does not come out
// whole.
bool windingIn(const TopoDS_Face& face, const std::vector<TopoDS_Shape>& loops, const gp_Pnt2d& uv,
               double tolerance, TopAbs_State& state) {
  const gp_XY p = uv.XY();
  int around = 0;  // loops winding round the point, whichever way
  bool on = false;
  for (const TopoDS_Shape& loop : loops) {
    double turn = 0.0;
    const auto add = [&](const Handle(Geom2d_Curve) & curve, double first, double last,
                         bool reversed) {
      gp_XY a = curve->Value(first).XY() - p, b = curve->Value(last).XY() - p;
      if (reversed) std::swap(a, b);
      // The angle the edge turns through seen from the point, first as the chord gives it.
      double angle = std::atan2(a ^ b, a * b);
      if (curve->DynamicType() == STANDARD_TYPE(Geom2d_Line)) {
        const gp_XY d = b - a;
        const double length2 = d.SquareModulus();
        const double t = length2 > 0.0 ? std::clamp(-(a * d) / length2, 0.0, 1.0) : 0.0;
        on = (a + t * d).Modulus() <= tolerance;
      } else if (curve->DynamicType() == STANDARD_TYPE(Geom2d_Circle)) {
        const gp_Circ2d circle = Handle(Geom2d_Circle)::DownCast(curve)->Circ2d();
        const gp_XY centre = circle.Location().XY() - p;
        const double r = circle.Radius(), d = centre.Modulus();
        // The arc's sweep, counter-clockwise positive, as the edge runs.
        double sweep = (last - first) * (circle.IsDirect() ? 1.0 : -1.0);
        if (reversed) sweep = -sweep;
        if (std::fabs(d - r) <= tolerance) {
          // Near the circle: ON when an end lies near or the nearest point of the circle lies
          // on the arc; else the arc is far from the point.
          double u = 0.0;
          if (d > 0.0)
            u = ElCLib::InPeriod(ElCLib::Parameter(circle, uv), first, first + 2.0 * M_PI);
          on = a.Modulus() <= tolerance || b.Modulus() <= tolerance || d == 0.0 || u <= last;
        }
        // From inside the circle the direction to the arc turns the way the arc runs, through
        // between half the sweep (seen from the circle) and half the sweep and a half-turn:
        // of the chord's angle and its turns by whole turns, the one nearest the middle.
        if (d < r) {
          const double middle = std::copysign(0.5 * std::fabs(sweep) + 0.5 * M_PI, sweep);
          angle += 2.0 * M_PI * std::round((middle - angle) / (2.0 * M_PI));
        }
      } else {
        return false;
      }
      turn += angle;
      return !on;
    };
    if (!eachPcurve(loop, face, add)) {
      if (!on) return false;
      state = TopAbs_ON;
      return true;
    }
    const double windings = turn / (2.0 * M_PI);
    const double whole = std::round(windings);
    if (std::fabs(windings - whole) > 1.0e-6 || std::fabs(whole) > 1.0) return false;
    around += whole != 0.0 ? 1 : 0;
  }
  state = around % 2 == 1 ? TopAbs_IN : TopAbs_OUT;
  return true;
}

// Where points lie against a solid, told by the first of its faces a ray from the point
// crosses: the ray leaves the solid there when it crosses from the face's inner side. Only
// the faces whose boxes the ray passes through are intersected, each face's intersector made
// once; the library's solid classifier makes one for every face of the solid, for each
// boolean. A ray that meets a face on its boundary, grazes it, lies in its surface or meets
// two faces at nearly the same place decides nothing and the next ray is tried; when none
// decides, the answer is TopAbs_UNKNOWN.
class RayClassifier {
 public:
  RayClassifier(const std::vector<TopoDS_Shape>& faces, const std::vector<Bnd_Box>& boxes)
      : faces_(faces), boxes_(boxes), surfaces_(faces.size()) {}

  // Whether a ray of the last state found the point on a face.
  [[nodiscard]] bool onFace() const { return onFace_; }

  TopAbs_State state(const gp_Pnt& point, double tolerance) {
    onFace_ = false;
    for (const gp_Dir& direction : directions()) {
      const TopAbs_State s = along(gp_Lin(point, direction), tolerance);
      if (s == TopAbs_IN || s == TopAbs_OUT) return s;
    }
    return TopAbs_UNKNOWN;
  }

 private:
  // A face's surface as the rays need it: a plane is met by a formula and its crossing
  // classified in the face; any other surface through the library's intersector, made once.
  struct Surface {
    bool known = false, planar = false;
    gp_Pln plane;
    std::unique_ptr<IntCurvesFace_Intersector> intersector;
    std::vector<std::pair<TopoDS_Shape, Bnd_Box>> loops;  // a planar face's loops and boxes
  };

  struct Hit {
    double w = std::numeric_limits<double>::max();
    std::size_t face = 0;
    double u = 0.0, v = 0.0;
    bool clean = false;  // strictly inside the face, crossing it
  };

  // Directions askew to the axes, along which the planes and axes of machined parts lie.
  static const std::vector<gp_Dir>& directions() {
    static const std::vector<gp_Dir> d{gp_Dir(0.31, 0.47, 0.83),   gp_Dir(-0.53, 0.29, 0.71),
                                       gp_Dir(0.41, -0.67, -0.37), gp_Dir(-0.23, -0.59, 0.61),
                                       gp_Dir(0.71, 0.13, -0.52),  gp_Dir(-0.44, 0.77, -0.28)};
    return d;
  }

  // Whether the ray from the line's origin meets the box (slabs, widened by the tolerance),
  // and where it enters it.
  static bool meets(const Bnd_Box& box, const gp_Lin& ray, double tolerance, double& entry) {
    entry = 0.0;
    if (box.IsVoid() || box.IsOpen()) return true;
    double lo[3], hi[3];
    box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    const gp_Pnt& o = ray.Location();
    const gp_Dir& d = ray.Direction();
    const double origin[3] = {o.X(), o.Y(), o.Z()}, dir[3] = {d.X(), d.Y(), d.Z()};
    double t0 = 0.0, t1 = std::numeric_limits<double>::max();
    for (int k = 0; k < 3; ++k) {
      const double a = lo[k] - tolerance, b = hi[k] + tolerance;
      if (std::fabs(dir[k]) < 1e-12) {
        if (origin[k] < a || origin[k] > b) return false;
        continue;
      }
      double ta = (a - origin[k]) / dir[k], tb = (b - origin[k]) / dir[k];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (t0 > t1) return false;
    }
    entry = t0;
    return true;
  }

  Surface& surface(std::size_t i) {
    Surface& s = surfaces_[i];
    if (s.known) return s;
    s.known = true;
    const TopoDS_Face& face = TopoDS::Face(faces_[i]);
    const BRepAdaptor_Surface adaptor(face, Standard_False);
    s.planar = adaptor.GetType() == GeomAbs_Plane;
    if (s.planar)
      s.plane = adaptor.Plane();
    else
      s.intersector = std::make_unique<IntCurvesFace_Intersector>(face, Precision::Confusion());
    return s;
  }

  // The ray's crossings with face i, each passed to take; false when the ray lies in the
  // face's surface or the intersection fails.
  template <typename Take>
  bool crossings(std::size_t i, const gp_Lin& ray, double tolerance, Take take) {
    Surface& s = surface(i);
    if (!s.planar) {
      IntCurvesFace_Intersector& inter = *s.intersector;
      inter.Perform(ray, -tolerance, Precision::Infinite());
      if (!inter.IsDone() || inter.IsParallel()) return false;
      for (int k = 1; k <= inter.NbPnt(); ++k) {
        take(Hit{inter.WParameter(k), i, inter.UParameter(k), inter.VParameter(k),
                 inter.State(k) == TopAbs_IN && inter.Transition(k) != IntCurveSurface_Tangent});
      }
      return true;
    }
    const gp_Dir& n = s.plane.Axis().Direction();
    const double height = n.XYZ().Dot(ray.Location().XYZ() - s.plane.Location().XYZ());
    const double along = n.Dot(ray.Direction());
    if (std::fabs(along) < 1e-9) return std::fabs(height) > tolerance;
    const double w = -height / along;
    if (w < -tolerance) return true;
    const gp_Pnt at = ray.Location().Translated(w * gp_Vec(ray.Direction()));
    double u = 0.0, v = 0.0;
    ElSLib::Parameters(s.plane, at, u, v);
    const TopAbs_State where = inPlanarFace(i, s, at, gp_Pnt2d(u, v));
    if (where == TopAbs_OUT) return true;
    take(Hit{w, i, u, v, where == TopAbs_IN});
    return true;
  }

  // Where a point of a planar face's plane lies in the face. Only the face's loops whose
  // boxes hold the point can bound it there: the outer loop's box holds every other's, and
  // a point outside it is outside the face. The rest are left out of the classification (a
  // face with dozens of holes costs as much to classify as a ray costs otherwise).
  TopAbs_State inPlanarFace(std::size_t i, Surface& s, const gp_Pnt& at, const gp_Pnt2d& uv) {
    const TopoDS_Face& face = TopoDS::Face(faces_[i]);
    const double tolerance = std::max(Precision::Confusion(), BRep_Tool::Tolerance(face));
    if (s.loops.empty()) {
      for (TopoDS_Iterator it(face.Oriented(TopAbs_FORWARD)); it.More(); it.Next()) {
        Bnd_Box box = loopBoxes().of(it.Value());
        box.Enlarge(tolerance);
        s.loops.emplace_back(it.Value(), box);
      }
    }
    std::vector<TopoDS_Shape> holding;
    for (const auto& [loop, box] : s.loops) {
      if (!box.IsOut(at)) holding.push_back(loop);
    }
    if (holding.empty()) return TopAbs_OUT;
    TopAbs_State state = TopAbs_UNKNOWN;
    if (windingIn(face, holding, uv, tolerance, state)) return state;
    BRepClass_FaceClassifier classifier(TopoDS::Face(faceWithLoops(face, holding)), uv, tolerance);
    return classifier.State();
  }

  TopAbs_State along(const gp_Lin& ray, double tolerance) {
    Hit first;
    double second = first.w;
    bool onBoundary = false;
    const auto take = [&](const Hit& hit) {
      if (hit.w <= tolerance) onBoundary = true;  // the point lies on the face
      if (hit.w < first.w) {
        second = first.w;
        first = hit;
      } else if (hit.w < second) {
        second = hit.w;
      }
    };
    // Faces in the order the ray enters their boxes: none past the first crossing can
    // change the answer.
    met_.clear();
    for (std::size_t i = 0; i < faces_.size(); ++i) {
      double entry = 0.0;
      if (meets(boxes_[i], ray, tolerance, entry)) met_.emplace_back(entry, i);
    }
    std::sort(met_.begin(), met_.end());
    const double margin = 100.0 * tolerance;
    for (const auto& [entry, i] : met_) {
      if (entry > first.w + margin) break;
      if (!crossings(i, ray, tolerance, take) || onBoundary) {
        onFace_ = onFace_ || onBoundary;
        return TopAbs_UNKNOWN;
      }
    }
    if (first.w == std::numeric_limits<double>::max()) return TopAbs_OUT;
    if (!first.clean || second - first.w <= margin) return TopAbs_UNKNOWN;
    const TopoDS_Face& f = TopoDS::Face(faces_[first.face]);
    gp_Vec normal;
    const Surface& s = surfaces_[first.face];
    if (s.planar) {
      normal = gp_Vec(s.plane.XAxis().Direction()).Crossed(gp_Vec(s.plane.YAxis().Direction()));
    } else {
      const BRepAdaptor_Surface surface(f, Standard_False);
      gp_Pnt p;
      gp_Vec du, dv;
      surface.D1(first.u, first.v, p, du, dv);
      normal = du.Crossed(dv);
    }
    if (normal.Magnitude() < 1e-12) return TopAbs_UNKNOWN;
    if (f.Orientation() == TopAbs_REVERSED) normal.Reverse();
    const double cosine = normal.Normalized().Dot(gp_Vec(ray.Direction()));
    if (std::fabs(cosine) < 1e-3) return TopAbs_UNKNOWN;
    return cosine > 0 ? TopAbs_IN : TopAbs_OUT;
  }

  const std::vector<TopoDS_Shape>& faces_;
  const std::vector<Bnd_Box>& boxes_;
  std::vector<Surface> surfaces_;
  std::vector<std::pair<double, std::size_t>> met_;
  bool onFace_ = false;
};

// The library's classifier on a point the rays could not place. One they found on a face is
// classified under the watchdog: near tiny spline edges that took minutes; given up on, the
// point is left unplaced.
TopAbs_State libraryState(const TopoDS_Solid& solid, const RayClassifier& rays, const gp_Pnt& point,
                          double tolerance, const Handle(IntTools_Context) & context) {
  if (rays.onFace()) {
    TopAbs_State state = TopAbs_UNKNOWN;
    return classifyWatched(solid, point, tolerance, state) ? state : TopAbs_UNKNOWN;
  }
  BRepClass3d_SolidClassifier& classifier = context->SolidClassifier(solid);
  classifier.Perform(point, tolerance);
  return classifier.State();
}

// Where a point inside the piece lies against the solid, told by rays through the solid's
// faces where they decide, else by the library's classifier (a point on the solid's
// boundary is the classifier's to tell); TopAbs_UNKNOWN when no point is found.
TopAbs_State stateOf(const TopoDS_Face& piece, const TopoDS_Solid& solid, RayClassifier& rays,
                     const Handle(IntTools_Context) & context) {
  gp_Pnt point;
  double tolerance = 0.0;
  if (!pointIn(piece, context, point, tolerance)) return TopAbs_UNKNOWN;
  const TopAbs_State told = rays.state(point, tolerance);
  if (told == TopAbs_IN || told == TopAbs_OUT) return told;
  return libraryState(solid, rays, point, tolerance, context);
}

// A piece taken to lie the way its original face does.
TopoDS_Shape alignedTo(const TopoDS_Shape& piece, const TopoDS_Shape& original,
                       const Handle(IntTools_Context) & context, bool& failed) {
  int error = 0;
  const bool reverse = BOPTools_AlgoTools::IsSplitToReverse(piece, original, context, &error);
  if (error != 0) failed = true;
  return reverse ? piece.Reversed() : piece;
}

// The edges of a face after the split: each edge's pieces, or the edge itself.
TopTools_IndexedMapOfShape splitEdgesOf(const BOPAlgo_Builder& builder, const TopoDS_Shape& face) {
  TopTools_IndexedMapOfShape edges;
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    if (const TopTools_ListOfShape* images = builder.Images().Seek(ex.Current())) {
      for (const TopoDS_Shape& e : *images) edges.Add(e);
    } else {
      edges.Add(ex.Current());
    }
  }
  return edges;
}

// The tool face a part piece lying on the tool's boundary coincides with, when the fuse left
// the two apart. The library pairs faces lying on one surface only when it rebuilds both from
// their split edges; a periodic face whose split edges it fails to chain comes out with no
// piece, or with a piece missing edges, and its twin in the part stays unpaired. A tool face
// whose split edges are exactly the part piece's, on a surface of the same kind that holds a
// point inside the part piece and whose own inside point the part piece holds, is that face
// (two faces bounding complementary regions of one closed surface fail the points). Null when
// no such face, or more than one, is found.
TopoDS_Shape twinOf(const TopoDS_Shape& piece, const BOPAlgo_Builder& builder,
                    const std::vector<TopoDS_Shape>& toolFaces,
                    const Handle(IntTools_Context) & context) {
  const TopoDS_Face& face = TopoDS::Face(piece);
  const TopTools_IndexedMapOfShape mine = splitEdgesOf(builder, piece);
  const GeomAbs_SurfaceType kind = BRepAdaptor_Surface(face, Standard_False).GetType();
  gp_Pnt inMine;
  double tolerance = 0.0;
  if (mine.IsEmpty() || !pointIn(face, context, inMine, tolerance)) return TopoDS_Shape();
  TopoDS_Shape twin;
  for (const TopoDS_Shape& toolFace : toolFaces) {
    const TopoDS_Face& candidate = TopoDS::Face(toolFace);
    if (BRepAdaptor_Surface(candidate, Standard_False).GetType() != kind) continue;
    const TopTools_IndexedMapOfShape theirs = splitEdgesOf(builder, candidate);
    if (theirs.Extent() != mine.Extent()) continue;
    bool same = true;
    for (int e = 1; e <= theirs.Extent() && same; ++e) same = mine.Contains(theirs(e));
    if (!same) continue;
    gp_Pnt inTheirs;
    double theirTolerance = 0.0;
    if (!pointIn(candidate, context, inTheirs, theirTolerance)) return TopoDS_Shape();
    const double reach = tolerance + theirTolerance;
    if (!context->IsValidPointForFace(inMine, candidate, reach) ||
        !context->IsValidPointForFace(inTheirs, face, reach))
      continue;
    if (!twin.IsNull()) return TopoDS_Shape();
    twin = toolFace;
  }
  return twin;
}

// A near planar face that goes into the fuse without its loops far from the tool. A plate
// with dozens of holes would bring every hole's edges into the fuse, which intersects,
// splits and checks them all, though none can meet the tool; the loops left out go back
// into the piece of the face that holds them.
//
// A near planar face whose outer loop has many edges but keeps away from the tool goes in
// cut round the tool instead: a rectangle round the tool's footprint stands for the face's
// outer loop, and its far holes are left out. The fuse's cost grows with the edges it is
// given, and those of a long outline cannot meet the tool. The piece bounded by the
// rectangle gets the face's outer loop and far holes back in its place: the rectangle lies
// inside the face and away from every cut, so that piece and the region between the
// rectangle and the face's own boundary make one piece of the face.
struct StandIn {
  TopoDS_Shape face;                 // the face without those loops
  std::vector<TopoDS_Shape> loops;   // the loops left out, as the face's shape holds them
  TopTools_IndexedMapOfShape cut;    // the rectangle's edges, when the face was cut
  std::vector<TopoDS_Shape> beyond;  // the loops outside the rectangle, outer loop first
};

// Past this many edges in its outer loop a face is worth cutting round the tool.
constexpr int kManyEdges = 8;

// A box in a plane's parameters holding the projection of 3D boxes: the corners of each.
struct PlaneBox {
  double u0 = std::numeric_limits<double>::max(), v0 = u0;
  double u1 = -u0, v1 = -u0;

  void add(const gp_Pln& plane, const Bnd_Box& box) {
    double lo[3], hi[3];
    box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    for (int c = 0; c < 8; ++c) {
      double u = 0.0, v = 0.0;
      ElSLib::Parameters(
          plane, gp_Pnt(c & 1 ? hi[0] : lo[0], c & 2 ? hi[1] : lo[1], c & 4 ? hi[2] : lo[2]), u, v);
      u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
    }
  }
  bool meets(const PlaneBox& o) const {
    return u0 <= o.u1 && o.u0 <= u1 && v0 <= o.v1 && o.v0 <= v1;
  }
  bool within(const PlaneBox& o) const { return u0 > o.u0 && u1 < o.u1 && v0 > o.v0 && v1 < o.v1; }
};

PlaneBox planeBoxOf(const gp_Pln& plane, const TopoDS_Shape& shape) {
  const Bnd_Box box = loopBoxes().of(shape);
  PlaneBox out;
  if (!box.IsVoid()) out.add(plane, box);
  return out;
}

// The face cut round the tool as above; no stand-in when its outer loop has few edges, comes
// near the tool, or a hole crosses the rectangle.
StandIn cutRoundTool(const TopoDS_Shape& face, const Bnd_Box& near, double margin) {
  StandIn s;
  // Most faces have few edges in all: told before any box is made.
  int count = 0;
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More() && count <= kManyEdges; ex.Next()) ++count;
  if (count <= kManyEdges) return s;
  const BRepAdaptor_Surface adaptor(TopoDS::Face(face), Standard_False);
  if (adaptor.GetType() != GeomAbs_Plane) return s;
  const gp_Pln plane = adaptor.Plane();
  // The tool's footprint lies at least the margin inside the near box's, this one more.
  PlaneBox rect;
  rect.add(plane, near);
  rect.u0 -= margin, rect.v0 -= margin, rect.u1 += margin, rect.v1 += margin;
  std::vector<TopoDS_Shape> loops;
  std::vector<PlaneBox> boxes;
  for (TopoDS_Iterator it(face.Oriented(TopAbs_FORWARD)); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_WIRE) return s;
    loops.push_back(it.Value());
    boxes.push_back(planeBoxOf(plane, it.Value()));
    if (boxes.back().u0 > boxes.back().u1) return s;
  }
  // The outer loop is the only one whose box holds every other's.
  int outer = -1;
  for (std::size_t i = 0; i < loops.size(); ++i) {
    bool all = true;
    for (std::size_t j = 0; j < loops.size() && all; ++j) {
      const PlaneBox &a = boxes[i], &b = boxes[j];
      all = j == i || (b.u0 >= a.u0 && b.u1 <= a.u1 && b.v0 >= a.v0 && b.v1 <= a.v1);
    }
    if (!all) continue;
    if (outer >= 0) return s;
    outer = static_cast<int>(i);
  }
  if (outer < 0) return s;
  int edges = 0;
  for (TopExp_Explorer ex(loops[outer], TopAbs_EDGE); ex.More(); ex.Next()) {
    if (planeBoxOf(plane, ex.Current()).meets(rect)) return s;
    ++edges;
  }
  if (edges <= kManyEdges) return s;
  std::vector<TopoDS_Shape> inside;
  std::vector<TopoDS_Shape> beyond{loops[outer]};
  for (std::size_t k = 0; k < loops.size(); ++k) {
    if (static_cast<int>(k) == outer) continue;
    if (boxes[k].within(rect))
      inside.push_back(loops[k]);
    else if (!boxes[k].meets(rect))
      beyond.push_back(loops[k]);
    else
      return s;
  }
  // No edge of the outer loop comes near the rectangle, so it lies wholly inside or wholly
  // outside that loop; a far hole's box misses it.
  const double tolerance =
      std::max(Precision::Confusion(), BRep_Tool::Tolerance(TopoDS::Face(face)));
  // The outline's lines and arcs tell that by their winding; the face classifier, which
  // intersects a line with every edge, only where some edge is of another kind.
  const gp_Pnt2d corner(rect.u0, rect.v0);
  TopAbs_State where = TopAbs_UNKNOWN;
  if (!windingIn(TopoDS::Face(face), {loops[outer]}, corner, tolerance, where)) {
    const TopoDS_Face outline =
        TopoDS::Face(faceWithLoops(face.Oriented(TopAbs_FORWARD), {loops[outer]}));
    where = BRepClass_FaceClassifier(outline, corner, tolerance).State();
  }
  if (where != TopAbs_IN) return s;
  // Counter-clockwise in the plane's parameters: an outer loop of the face as its surface lies.
  BRepBuilderAPI_MakePolygon polygon(ElSLib::Value(rect.u0, rect.v0, plane),
                                     ElSLib::Value(rect.u1, rect.v0, plane),
                                     ElSLib::Value(rect.u1, rect.v1, plane),
                                     ElSLib::Value(rect.u0, rect.v1, plane), Standard_True);
  if (!polygon.IsDone()) return s;
  std::vector<TopoDS_Shape> kept{polygon.Wire()};
  kept.insert(kept.end(), inside.begin(), inside.end());
  const TopoDS_Shape made = faceWithLoops(face.Oriented(TopAbs_FORWARD), kept);
  TopTools_ListOfShape sides;
  for (TopExp_Explorer ex(polygon.Wire(), TopAbs_EDGE); ex.More(); ex.Next()) {
    sides.Append(ex.Current());
    s.cut.Add(ex.Current());
  }
  BRepLib::BuildPCurveForEdgesOnPlane(sides, TopoDS::Face(made));
  s.face = made.Oriented(face.Orientation());
  s.beyond = std::move(beyond);
  return s;
}

// The piece of a cut face's split bounded by the whole rectangle, and that loop of it; -1 when
// the rectangle's edges were split or lie in some other piece.
int rimOf(const StandIn& standIn, const BOPAlgo_Builder& builder,
          const TopTools_ListOfShape& pieces, TopoDS_Shape& rimLoop) {
  for (int e = 1; e <= standIn.cut.Extent(); ++e) {
    if (builder.Images().IsBound(standIn.cut(e))) return -1;
  }
  int rim = -1, k = -1;
  for (const TopoDS_Shape& piece : pieces) {
    ++k;
    for (TopoDS_Iterator it(piece.Oriented(TopAbs_FORWARD)); it.More(); it.Next()) {
      int mine = 0, all = 0;
      for (TopExp_Explorer ex(it.Value(), TopAbs_EDGE); ex.More(); ex.Next(), ++all)
        mine += standIn.cut.Contains(ex.Current()) ? 1 : 0;
      if (mine == 0) continue;
      if (mine != all || all != standIn.cut.Extent() || rim >= 0) return -1;
      rim = k;
      rimLoop = it.Value();
    }
  }
  return rim;
}

// The loops of a planar face whose boxes lie outside near and inside the box of the face's
// largest loop (so none is the outer one), and a stand-in without them; no stand-in when
// there are none.
StandIn standInFor(const TopoDS_Shape& face, const Bnd_Box& near) {
  StandIn s;
  if (BRepAdaptor_Surface(TopoDS::Face(face), Standard_False).GetType() != GeomAbs_Plane) return s;
  std::vector<TopoDS_Shape> loops;
  std::vector<Bnd_Box> boxes;
  std::size_t largest = 0;
  for (TopoDS_Iterator it(face.Oriented(TopAbs_FORWARD)); it.More(); it.Next()) {
    const Bnd_Box box = loopBoxes().of(it.Value());
    if (box.IsVoid()) return s;
    loops.push_back(it.Value());
    boxes.push_back(box);
    if (box.SquareExtent() > boxes[largest].SquareExtent()) largest = boxes.size() - 1;
  }
  if (loops.size() < 2) return s;
  double lo[3], hi[3];
  boxes[largest].Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  const auto within = [&](const Bnd_Box& box) {
    double a[3], b[3];
    box.Get(a[0], a[1], a[2], b[0], b[1], b[2]);
    for (int k = 0; k < 3; ++k) {
      if (a[k] < lo[k] || b[k] > hi[k]) return false;
    }
    return box.SquareExtent() < boxes[largest].SquareExtent();
  };
  std::vector<TopoDS_Shape> kept;
  for (std::size_t k = 0; k < loops.size(); ++k) {
    if (k != largest && boxes[k].IsOut(near) && within(boxes[k]))
      s.loops.push_back(loops[k]);
    else
      kept.push_back(loops[k]);
  }
  if (!s.loops.empty()) s.face = faceWithLoops(face, kept);
  return s;
}

// The piece of the stand-in's split that holds each loop left out, as loopsOf[piece]. The
// pieces tile the stand-in and a loop lies far from every cut, so one vertex of the loop lies
// inside exactly one piece: the only piece whose box holds it, or else the one of those the
// face classifier puts it in. False when that does not come out.
bool placeLoops(const StandIn& standIn, const TopTools_ListOfShape& pieces,
                std::vector<std::vector<TopoDS_Shape>>& loopsOf) {
  const TopoDS_Face& face = TopoDS::Face(standIn.face);
  const gp_Pln plane = BRepAdaptor_Surface(face, Standard_False).Plane();
  const double tolerance = std::max(Precision::Confusion(), BRep_Tool::Tolerance(face));
  std::vector<TopoDS_Face> forward;
  std::vector<Bnd_Box> boxes;
  for (const TopoDS_Shape& piece : pieces) {
    forward.push_back(TopoDS::Face(piece.Oriented(TopAbs_FORWARD)));
    Bnd_Box box;
    addCoverBox(piece, box);
    box.Enlarge(tolerance);
    boxes.push_back(box);
  }
  for (const TopoDS_Shape& loop : standIn.loops) {
    TopExp_Explorer ex(loop, TopAbs_VERTEX);
    if (!ex.More()) return false;
    const gp_Pnt at = BRep_Tool::Pnt(TopoDS::Vertex(ex.Current()));
    std::vector<std::size_t> candidates;
    for (std::size_t k = 0; k < boxes.size(); ++k) {
      if (!boxes[k].IsOut(at)) candidates.push_back(k);
    }
    int holder = candidates.size() == 1 ? static_cast<int>(candidates[0]) : -1;
    if (candidates.size() > 1) {
      double u = 0.0, v = 0.0;
      ElSLib::Parameters(plane, at, u, v);
      for (std::size_t k : candidates) {
        const TopAbs_State state =
            BRepClass_FaceClassifier(forward[k], gp_Pnt2d(u, v), tolerance).State();
        if (state == TopAbs_ON || (state == TopAbs_IN && holder >= 0)) return false;
        if (state == TopAbs_IN) holder = static_cast<int>(k);
      }
    }
    if (holder < 0) return false;
    loopsOf[holder].push_back(loop);
  }
  return true;
}

// Every face of the shell reaches every other across shared edges, and every edge but a
// degenerate one bounds two of the faces (a seam twice its one face). Faces of a void the
// boolean makes or leaves apart from the rest (a tool meeting no face, a lid closing a
// pocket) belong in a shell of their own, which the region does not make. The shell holds
// the whole part: its edge uses are sorted by edge rather than mapped, each map entry being
// an allocation and a hash.
bool closedAndConnected(const TopoDS_Shape& shell) {
  struct Use {
    const TopoDS_TShape* edge;
    TopLoc_Location place;
    int face;
  };
  std::vector<Use> uses;
  int nFaces = 0;
  const auto add = [&](const TopoDS_Shape& edge, int face) {
    uses.push_back(Use{edge.TShape().get(), edge.Location(), face});
  };
  for (TopoDS_Iterator f(shell); f.More(); f.Next()) {
    if (f.Value().ShapeType() != TopAbs_FACE) return false;
    const int face = nFaces++;
    for (TopoDS_Iterator w(f.Value()); w.More(); w.Next()) {
      if (w.Value().ShapeType() == TopAbs_EDGE) {
        add(w.Value(), face);
      } else if (w.Value().ShapeType() == TopAbs_WIRE) {
        for (TopoDS_Iterator e(w.Value()); e.More(); e.Next()) {
          if (e.Value().ShapeType() == TopAbs_EDGE) add(e.Value(), face);
        }
      }
    }
  }
  if (nFaces == 0) return false;
  std::sort(uses.begin(), uses.end(),
            [](const Use& a, const Use& b) { return std::less<>()(a.edge, b.edge); });
  // Faces joined across edges, as a forest.
  std::vector<int> parent(nFaces);
  for (int i = 0; i < nFaces; ++i) parent[i] = i;
  const auto root = [&](int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  int components = nFaces;
  const auto join = [&](int a, int b) {
    a = root(a), b = root(b);
    if (a == b) return;
    parent[a] = b;
    --components;
  };
  std::vector<char> taken;
  for (std::size_t i = 0, next = 0; i < uses.size(); i = next) {
    next = i;
    while (next < uses.size() && uses[next].edge == uses[i].edge) ++next;
    // One TShape placed differently is as many edges.
    taken.assign(next - i, 0);
    for (std::size_t a = i; a < next; ++a) {
      if (taken[a - i]) continue;
      int count = 0;
      for (std::size_t b = a; b < next; ++b) {
        if (taken[b - i] || !uses[b].place.IsEqual(uses[a].place)) continue;
        taken[b - i] = 1;
        ++count;
        join(uses[a].face, uses[b].face);
      }
      if (count != 2 && !static_cast<const BRep_TEdge*>(uses[a].edge)->Degenerated()) return false;
    }
  }
  return components == 1;
}

// A face's edges as points: each edge's ends and the middle of its curve, for telling edges
// lying on each other.
struct EdgePoints {
  gp_Pnt a, b, middle;
  double tolerance = 0.0;
};

std::vector<EdgePoints> edgePointsOf(const TopoDS_Shape& face) {
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(face, TopAbs_EDGE, edges);
  std::vector<EdgePoints> out;
  for (int i = 1; i <= edges.Extent(); ++i) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
    TopoDS_Vertex first, last;
    TopExp::Vertices(edge, first, last);
    if (first.IsNull() || last.IsNull()) return {};
    EdgePoints e;
    e.a = BRep_Tool::Pnt(first);
    e.b = BRep_Tool::Pnt(last);
    e.tolerance = std::max(
        {BRep_Tool::Tolerance(edge), BRep_Tool::Tolerance(first), BRep_Tool::Tolerance(last)});
    if (BRep_Tool::Degenerated(edge)) {
      e.middle = e.a;
    } else {
      const BRepAdaptor_Curve curve(edge);
      e.middle = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
    }
    out.push_back(e);
  }
  return out;
}

// Whether two B-spline surfaces are one: the same degrees, knots, weights and poles (within
// tolerance), so one parameter gives one point on both. Copies of a part's faces carry copies
// of its surfaces; the fuse would otherwise tell them alike by projecting points onto each.
bool sameSpline(const Handle(Geom_BSplineSurface) & a, const Handle(Geom_BSplineSurface) & b,
                double tolerance) {
  if (a->UDegree() != b->UDegree() || a->VDegree() != b->VDegree() ||
      a->NbUPoles() != b->NbUPoles() || a->NbVPoles() != b->NbVPoles() ||
      a->NbUKnots() != b->NbUKnots() || a->NbVKnots() != b->NbVKnots() ||
      a->IsUPeriodic() != b->IsUPeriodic() || a->IsVPeriodic() != b->IsVPeriodic() ||
      a->IsURational() != b->IsURational() || a->IsVRational() != b->IsVRational())
    return false;
  constexpr double kParameter = 1.0e-12;
  for (int i = 1; i <= a->NbUKnots(); ++i) {
    if (a->UMultiplicity(i) != b->UMultiplicity(i) ||
        std::fabs(a->UKnot(i) - b->UKnot(i)) > kParameter)
      return false;
  }
  for (int j = 1; j <= a->NbVKnots(); ++j) {
    if (a->VMultiplicity(j) != b->VMultiplicity(j) ||
        std::fabs(a->VKnot(j) - b->VKnot(j)) > kParameter)
      return false;
  }
  const bool rational = a->IsURational() || a->IsVRational();
  for (int i = 1; i <= a->NbUPoles(); ++i) {
    for (int j = 1; j <= a->NbVPoles(); ++j) {
      if (a->Pole(i, j).Distance(b->Pole(i, j)) > tolerance) return false;
      if (rational && std::fabs(a->Weight(i, j) - b->Weight(i, j)) > kParameter) return false;
    }
  }
  return true;
}

// Whether two faces lie on one plane, cylinder, cone or B-spline surface (other surfaces are
// not told) and are bounded by edges lying on each other, one for one; nA, nB are then the
// faces' normals at one point of theirs where the surface has a normal.
bool sameFace(const TopoDS_Shape& fa, const TopoDS_Shape& fb, gp_Vec& nA, gp_Vec& nB) {
  const BRepAdaptor_Surface a(TopoDS::Face(fa), Standard_False),
      b(TopoDS::Face(fb), Standard_False);
  if (a.GetType() != b.GetType()) return false;
  const double tolerance =
      std::max(BRep_Tool::Tolerance(TopoDS::Face(fa)), BRep_Tool::Tolerance(TopoDS::Face(fb))) +
      Precision::Confusion();
  constexpr double kAngle = 1.0e-9;
  switch (a.GetType()) {
    case GeomAbs_Plane: {
      const gp_Pln pa = a.Plane(), pb = b.Plane();
      if (!pa.Axis().IsParallel(pb.Axis(), kAngle) || pa.Distance(pb.Location()) > tolerance)
        return false;
      break;
    }
    case GeomAbs_Cylinder: {
      const gp_Cylinder ca = a.Cylinder(), cb = b.Cylinder();
      if (std::fabs(ca.Radius() - cb.Radius()) > tolerance ||
          !ca.Axis().IsParallel(cb.Axis(), kAngle) ||
          gp_Lin(ca.Axis()).Distance(cb.Location()) > tolerance)
        return false;
      break;
    }
    case GeomAbs_Cone: {
      const gp_Cone ca = a.Cone(), cb = b.Cone();
      if (std::fabs(ca.SemiAngle() - cb.SemiAngle()) > kAngle ||
          !ca.Axis().IsParallel(cb.Axis(), kAngle) || ca.Apex().Distance(cb.Apex()) > tolerance)
        return false;
      break;
    }
    case GeomAbs_BSplineSurface:
      if (!sameSpline(a.BSpline(), b.BSpline(), tolerance)) return false;
      break;
    default:
      return false;
  }
  const std::vector<EdgePoints> ea = edgePointsOf(fa), eb = edgePointsOf(fb);
  if (ea.empty() || ea.size() != eb.size()) return false;
  std::vector<char> used(eb.size(), 0);
  for (const EdgePoints& e : ea) {
    bool found = false;
    for (std::size_t k = 0; k < eb.size() && !found; ++k) {
      const EdgePoints& f = eb[k];
      const double reach = e.tolerance + f.tolerance + Precision::Confusion();
      const bool ends = (e.a.Distance(f.a) <= reach && e.b.Distance(f.b) <= reach) ||
                        (e.a.Distance(f.b) <= reach && e.b.Distance(f.a) <= reach);
      if (used[k] || !ends || e.middle.Distance(f.middle) > reach) continue;
      used[k] = 1;
      found = true;
    }
    if (!found) return false;
  }
  // One surface: the normals at one parameter, in the middle of the first face's, differ
  // only by the faces' orientations.
  if (a.GetType() == GeomAbs_BSplineSurface) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    BRepTools::UVBounds(TopoDS::Face(fa), u0, u1, v0, v1);
    gp_Pnt p;
    gp_Vec du, dv;
    a.D1(0.5 * (u0 + u1), 0.5 * (v0 + v1), p, du, dv);
    nA = du.Crossed(dv);
    if (nA.Magnitude() < 1e-12) return false;
    nB = nA;
    if (fa.Orientation() == TopAbs_REVERSED) nA.Reverse();
    if (fb.Orientation() == TopAbs_REVERSED) nB.Reverse();
    return true;
  }
  // The normals where one edge's middle lies, away from a cone's apex.
  for (const EdgePoints& e : ea) {
    if (e.middle.Distance(e.a) <= e.tolerance) continue;
    double ua = 0.0, va = 0.0, ub = 0.0, vb = 0.0;
    switch (a.GetType()) {
      case GeomAbs_Plane:
        ElSLib::Parameters(a.Plane(), e.middle, ua, va);
        ElSLib::Parameters(b.Plane(), e.middle, ub, vb);
        break;
      case GeomAbs_Cylinder:
        ElSLib::Parameters(a.Cylinder(), e.middle, ua, va);
        ElSLib::Parameters(b.Cylinder(), e.middle, ub, vb);
        break;
      default:
        ElSLib::Parameters(a.Cone(), e.middle, ua, va);
        ElSLib::Parameters(b.Cone(), e.middle, ub, vb);
        break;
    }
    gp_Pnt p;
    gp_Vec du, dv;
    a.D1(ua, va, p, du, dv);
    nA = du.Crossed(dv);
    b.D1(ub, vb, p, du, dv);
    nB = du.Crossed(dv);
    if (nA.Magnitude() < 1e-12 || nB.Magnitude() < 1e-12) return false;
    if (fa.Orientation() == TopAbs_REVERSED) nA.Reverse();
    if (fb.Orientation() == TopAbs_REVERSED) nB.Reverse();
    return true;
  }
  return false;
}

// The tool's faces each lying exactly on a near face of the target, where the boolean keeps
// neither (a unite where their material lies on opposite sides, a subtraction where on the
// same): as twinned[i] for the target's face i, and in twinnedTool. The fuse would split
// nothing there and only pair the two, at the cost of intersecting every edge of theirs
// with every face near it; left out of it, the faces round them still meet the tool's other
// faces along the same edges. Whatever crosses such a face of the tool crosses its twin, so
// lies in neither body.
void findTwins(bool unite, const std::vector<TopoDS_Shape>& toolFaces,
               const std::vector<Bnd_Box>& toolBoxes, const std::vector<TopoDS_Shape>& faces,
               const std::vector<Bnd_Box>& boxes, const std::vector<char>& isNear,
               std::vector<char>& twinned, TopTools_IndexedMapOfShape& twinnedTool) {
  for (std::size_t t = 0; t < toolFaces.size(); ++t) {
    const TopoDS_Shape& toolFace = toolFaces[t];
    const Bnd_Box& box = toolBoxes[t];
    int twin = -1;
    bool dropBoth = false, twice = false;
    for (std::size_t i = 0; i < faces.size() && !twice; ++i) {
      if (!isNear[i] || box.IsOut(boxes[i])) continue;
      gp_Vec mine, theirs;
      if (!sameFace(faces[i], toolFace, mine, theirs)) continue;
      twice = twin >= 0;  // two twins: neither is told
      twin = static_cast<int>(i);
      const bool sameWay = mine.Dot(theirs) > 0.0;
      dropBoth = unite ? !sameWay : sameWay;
    }
    if (twin < 0 || twice || !dropBoth || twinned[twin]) continue;
    twinned[twin] = 1;
    twinnedTool.Add(toolFace);
  }
}

// Whether two faces lie on the same surface to the last bit (a fill's faces are copies of the
// part's), both in place: the surface's curves fit either face.
bool samePlacedSurface(const TopoDS_Face& a, const TopoDS_Face& b) {
  TopLoc_Location la, lb;
  const Handle(Geom_Surface)& sa = BRep_Tool::Surface(a, la);
  const Handle(Geom_Surface)& sb = BRep_Tool::Surface(b, lb);
  if (sa.IsNull() || sb.IsNull() || !la.IsIdentity() || !lb.IsIdentity()) return false;
  if (sa == sb) return true;
  if (sa->DynamicType() != sb->DynamicType()) return false;
  const auto same = [](const gp_XYZ& p, const gp_XYZ& q) {
    return p.X() == q.X() && p.Y() == q.Y() && p.Z() == q.Z();
  };
  const auto sameAxes = [&same](const gp_Ax3& p, const gp_Ax3& q) {
    return same(p.Location().XYZ(), q.Location().XYZ()) &&
           same(p.Direction().XYZ(), q.Direction().XYZ()) &&
           same(p.XDirection().XYZ(), q.XDirection().XYZ()) &&
           same(p.YDirection().XYZ(), q.YDirection().XYZ());
  };
  if (const auto pa = Handle(Geom_Plane)::DownCast(sa)) {
    return sameAxes(pa->Position(), Handle(Geom_Plane)::DownCast(sb)->Position());
  }
  if (const auto ca = Handle(Geom_CylindricalSurface)::DownCast(sa)) {
    const auto cb = Handle(Geom_CylindricalSurface)::DownCast(sb);
    return ca->Radius() == cb->Radius() && sameAxes(ca->Position(), cb->Position());
  }
  if (const auto ka = Handle(Geom_ConicalSurface)::DownCast(sa)) {
    const auto kb = Handle(Geom_ConicalSurface)::DownCast(sb);
    return ka->RefRadius() == kb->RefRadius() && ka->SemiAngle() == kb->SemiAngle() &&
           sameAxes(ka->Position(), kb->Position());
  }
  if (const auto ra = Handle(Geom_SphericalSurface)::DownCast(sa)) {
    const auto rb = Handle(Geom_SphericalSurface)::DownCast(sb);
    return ra->Radius() == rb->Radius() && sameAxes(ra->Position(), rb->Position());
  }
  if (const auto ta = Handle(Geom_ToroidalSurface)::DownCast(sa)) {
    const auto tb = Handle(Geom_ToroidalSurface)::DownCast(sb);
    return ta->MajorRadius() == tb->MajorRadius() && ta->MinorRadius() == tb->MinorRadius() &&
           sameAxes(ta->Position(), tb->Position());
  }
  return false;
}

// The tool with each face that lies on a near face's surface (samePlacedSurface) put on that
// very surface, its edges given their curves on it. Where the tool meets the part along an
// edge, the fuse takes the part's edge for both and needs its curve on the tool's face: on the
// part's own surface the edge has it, where on a copy of it the fuse fits the part's curve
// again and measures how far it strays, which on a long spline edge costs more than the rest
// of the boolean. The tool itself when no face moves.
TopoDS_Shape seatedOnTarget(const TopoDS_Shape& tool, const std::vector<TopoDS_Shape>& faces,
                            const std::vector<char>& isNear) {
  const TopoDS_Shell shell = onlyShell(tool);
  if (shell.IsNull() || !tool.Location().IsIdentity() || !shell.Location().IsIdentity())
    return tool;
  // Rebuilt below from its shapes as they are held, the tool must hold them all in place.
  for (TopExp_Explorer ex(tool, TopAbs_EDGE); ex.More(); ex.Next()) {
    if (!ex.Current().Location().IsIdentity()) return tool;
  }
  NCollection_DataMap<TopoDS_Shape, Handle(Geom_Surface), TopTools_ShapeMapHasher> seatOf;
  for (TopExp_Explorer ex(tool, TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Face& face = TopoDS::Face(ex.Current());
    if (!face.Location().IsIdentity()) return tool;
    bool plain = true;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More() && plain; e.Next())
      plain = !BRep_Tool::Degenerated(TopoDS::Edge(e.Current()));
    for (std::size_t i = 0; plain && i < faces.size(); ++i) {
      if (!isNear[i] || !samePlacedSurface(face, TopoDS::Face(faces[i]))) continue;
      const Handle(Geom_Surface)& seat = BRep_Tool::Surface(TopoDS::Face(faces[i]));
      if (seat != BRep_Tool::Surface(face)) seatOf.Bind(face, seat);
      break;
    }
  }
  if (seatOf.IsEmpty()) return tool;
  BRep_Builder make;
  // Each edge of a moved face, copied with its curves on the new surfaces too. Two moved faces
  // on one surface across an edge need two curves of it there: only a seam holds them.
  TopTools_DataMapOfShapeShape edgeCopy;
  TopTools_IndexedDataMapOfShapeListOfShape facesOf;
  TopExp::MapShapesAndUniqueAncestors(tool, TopAbs_EDGE, TopAbs_FACE, facesOf);
  for (TopExp_Explorer ex(tool, TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Face& face = TopoDS::Face(ex.Current());
    const Handle(Geom_Surface)* seat = seatOf.Seek(face);
    if (!seat) continue;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge edge = TopoDS::Edge(e.Current().Oriented(TopAbs_FORWARD));
      for (const TopoDS_Shape& other : facesOf.FindFromKey(edge)) {
        const Handle(Geom_Surface)* otherSeat = seatOf.Seek(other);
        if (!other.IsSame(face) && otherSeat && *otherSeat == *seat &&
            !BRep_Tool::IsClosed(edge, face))
          return tool;
      }
      if (!edgeCopy.IsBound(edge)) {
        TopoDS_Edge copy = TopoDS::Edge(edge.EmptyCopied());
        for (TopoDS_Iterator v(edge, Standard_False); v.More(); v.Next()) make.Add(copy, v.Value());
        edgeCopy.Bind(edge, copy);
      }
      TopoDS_Edge& copy = TopoDS::Edge(edgeCopy.ChangeFind(edge));
      double first = 0.0, last = 0.0;
      const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
      if (curve.IsNull()) return tool;
      const double tolerance = BRep_Tool::Tolerance(edge);
      if (BRep_Tool::IsClosed(edge, face)) {
        const Handle(Geom2d_Curve) other = BRep_Tool::CurveOnSurface(
            TopoDS::Edge(edge.Reversed()), face, first, last);
        if (other.IsNull()) return tool;
        make.UpdateEdge(copy, curve, other, *seat, TopLoc_Location(), tolerance);
      } else {
        make.UpdateEdge(copy, curve, *seat, TopLoc_Location(), tolerance);
      }
      make.Range(copy, *seat, TopLoc_Location(), first, last);
    }
  }
  TopoDS_Shell seated;
  make.MakeShell(seated);
  for (TopoDS_Iterator it(shell); it.More(); it.Next()) {
    const TopoDS_Face& face = TopoDS::Face(it.Value());
    const Handle(Geom_Surface)* seat = seatOf.Seek(face);
    bool touched = seat != nullptr;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More() && !touched; e.Next())
      touched = edgeCopy.IsBound(e.Current().Oriented(TopAbs_FORWARD));
    if (!touched) {
      make.Add(seated, face);
      continue;
    }
    TopoDS_Face moved = TopoDS::Face(face.Oriented(TopAbs_FORWARD).EmptyCopied());
    if (seat)
      make.UpdateFace(moved, *seat, TopLoc_Location(), BRep_Tool::Tolerance(face));
    make.NaturalRestriction(moved, BRep_Tool::NaturalRestriction(face));
    for (TopoDS_Iterator w(face.Oriented(TopAbs_FORWARD), Standard_False); w.More(); w.Next()) {
      if (w.Value().ShapeType() != TopAbs_WIRE) return tool;
      TopoDS_Wire wire = TopoDS::Wire(w.Value().Oriented(TopAbs_FORWARD).EmptyCopied());
      for (TopoDS_Iterator e(w.Value().Oriented(TopAbs_FORWARD), Standard_False); e.More(); e.Next()) {
        const TopoDS_Shape* copy = edgeCopy.Seek(e.Value().Oriented(TopAbs_FORWARD));
        make.Add(wire, copy ? copy->Oriented(e.Value().Orientation()) : e.Value());
      }
      wire.Closed(w.Value().Closed());
      make.Add(moved, wire.Oriented(w.Value().Orientation()));
    }
    make.Add(seated, moved.Oriented(face.Orientation()));
  }
  seated.Closed(shell.Closed());
  TopoDS_Solid solid;
  make.MakeSolid(solid);
  make.Add(solid, seated.Oriented(shell.Orientation()));
  return solid.Oriented(tool.Orientation());
}

enum class Nearness { none, some, most };

// The target's faces in its order, each with its box and marked near the tool's widened box
// (near, grown by margin) or far; whether none, some or most of them lie near.
Nearness nearFaces(const TopoDS_Shape& target, const TopoDS_Shape& tool, Bnd_Box& near,
                   double& margin, std::vector<TopoDS_Shape>& faces, std::vector<Bnd_Box>& boxes,
                   std::vector<char>& isNear) {
  near = widenedBox(tool, margin);
  if (near.IsVoid()) return Nearness::none;
  int nNear = 0;
  FaceBoxes& known = faceBoxes();
  for (TopExp_Explorer ex(target, TopAbs_FACE); ex.More(); ex.Next()) {
    const Bnd_Box box = known.of(ex.Current(), [](const TopoDS_Shape& face) {
      Bnd_Box made;
      addCoverBox(face, made);
      return made;
    });
    const bool n = box.IsVoid() || !box.IsOut(near);
    faces.push_back(ex.Current());
    boxes.push_back(box);
    isNear.push_back(n ? 1 : 0);
    nNear += n ? 1 : 0;
  }
  known.keepOnly(faces, 0);
  if (nNear == 0) return Nearness::none;
  return nNear > kMostFaces * static_cast<double>(faces.size()) ? Nearness::most : Nearness::some;
}


// The region boolean. With lean set, near faces of long outlines go into the fuse cut round
// the tool and twin faces stay out of it; leaned tells whether either happened.
RegionAnswer region(RegionOp op, const TopoDS_Shape& target, const TopoDS_Shape& given, bool lean,
                    bool& leaned, TopoDS_Shape& result, Handle(BRepTools_History) & history) {
  const bool unite = op == RegionOp::unite;
  // A common keeps what lies in both: the target's faces away from the tool lie outside it,
  // and coincident faces count once as for a unite.
  const bool common = op == RegionOp::intersect;
  const bool sameWayKept = unite || common;
  const TopoDS_Shell shell = onlyShell(target);
  if (shell.IsNull() || given.IsNull() || given.ShapeType() != TopAbs_SOLID) {
    return RegionAnswer::undecided;
  }
  Bnd_Box near;
  double margin = 0.0;
  std::vector<TopoDS_Shape> faces;
  std::vector<Bnd_Box> boxes;
  std::vector<char> isNear;
  const Nearness nearness = nearFaces(target, given, near, margin, faces, boxes, isNear);
  loopBoxes().next();
  // A common near most faces is left to the whole body: its layout is told for glued booleans.
  if (nearness == Nearness::none || (common && nearness == Nearness::most))
    return RegionAnswer::undecided;
  const TopoDS_Shape tool = seatedOnTarget(given, faces, isNear);
  // Laid out as the whole-body boolean's answer, the near faces' pieces keep the loops the
  // library's face builder gives them: no stand-in's loops come back after the others.
  const bool asWhole = nearness == Nearness::most;

  std::vector<char> twinned(faces.size(), 0);
  TopTools_IndexedMapOfShape twinnedTool;
  std::vector<TopoDS_Shape> allToolFaces;
  std::vector<Bnd_Box> toolBoxes;
  for (TopExp_Explorer ex(tool, TopAbs_FACE); ex.More(); ex.Next()) {
    allToolFaces.push_back(ex.Current());
    toolBoxes.emplace_back();
    addCoverBox(ex.Current(), toolBoxes.back());
  }
  if (lean) findTwins(unite, allToolFaces, toolBoxes, faces, boxes, isNear, twinned, twinnedTool);
  leaned = leaned || !twinnedTool.IsEmpty();

  BRep_Builder make;
  TopoDS_Compound nearFaces;
  make.MakeCompound(nearFaces);
  std::vector<StandIn> standIns(faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (!isNear[i] || twinned[i]) continue;
    if (lean && !asWhole) standIns[i] = cutRoundTool(faces[i], near, margin);
    if (standIns[i].face.IsNull() && !asWhole) standIns[i] = standInFor(faces[i], near);
    leaned = leaned || !standIns[i].cut.IsEmpty();
    make.Add(nearFaces, standIns[i].face.IsNull() ? faces[i] : standIns[i].face);
  }
  // The tool goes in as its faces: only the faces' pieces are used, and as a solid the
  // builder would also make the tool's split solids.
  TopoDS_Compound toolFaceSet;
  make.MakeCompound(toolFaceSet);
  for (TopExp_Explorer ex(tool, TopAbs_FACE); ex.More(); ex.Next()) {
    if (!twinnedTool.Contains(ex.Current())) make.Add(toolFaceSet, ex.Current());
  }
  TopTools_ListOfShape arguments;
  arguments.Append(nearFaces);
  arguments.Append(toolFaceSet);
  // The fuse's own records (pave blocks, interferences, images) are many small pieces that
  // all go when it ends: they are taken from one arena, freed at once. The shapes it makes
  // are allocated as any others.
  const Handle(NCollection_BaseAllocator) arena = new NCollection_IncAllocator();
  BOPAlgo_PaveFiller filler(arena);
  filler.SetArguments(arguments);
  filler.SetNonDestructive(Standard_True);
  filler.SetRunParallel(Standard_False);
  // A common's tool crosses the target's faces anywhere, not only where they coincide.
  if (!common) filler.SetGlue(BOPAlgo_GlueShift);
  {
    Budget budget(workFor(arguments));
    filler.Perform(budget.range());
  }
  if (filler.HasErrors()) return RegionAnswer::undecided;
  PiecesChecked<BOPAlgo_Builder> builder(arena);
  builder.SetArguments(arguments);
  builder.SetRunParallel(Standard_False);
  builder.SetCheckInverted(Standard_False);
  {
    Budget budget(workFor(arguments));
    builder.PerformWithFiller(filler, budget.range());
  }
  if (builder.HasErrors()) return RegionAnswer::undecided;
  const Handle(IntTools_Context) context = builder.Context();
  const TopoDS_Solid toolSolid = TopoDS::Solid(tool);
  const TopoDS_Solid targetSolid = TopoDS::Solid(target);
  RayClassifier toolRays(allToolFaces, toolBoxes);

  // Pieces of the tool's faces, keyed by shape, with the tool face each came from.
  TopTools_IndexedDataMapOfShapeListOfShape toolPieceOrigin;
  std::vector<TopoDS_Shape> toolFaces;
  for (TopExp_Explorer ex(tool, TopAbs_FACE); ex.More(); ex.Next()) {
    if (twinnedTool.Contains(ex.Current())) continue;
    toolFaces.push_back(ex.Current());
    for (const TopoDS_Shape& piece : piecesOf(builder, ex.Current())) {
      TopTools_ListOfShape origin;
      origin.Append(ex.Current());
      if (toolPieceOrigin.Contains(piece)) continue;
      toolPieceOrigin.Add(piece, origin);
    }
  }

  bool failed = false;
  TopoDS_Shell out;
  make.MakeShell(out);
  TopTools_IndexedMapOfShape shared;  // tool pieces lying on the target's boundary
  TopTools_IndexedMapOfShape paired;  // tool faces the fuse left apart from their twins
  std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>> replacedBy;  // a face, a piece of it
  for (std::size_t i = 0; i < faces.size() && !failed; ++i) {
    if (!isNear[i]) {
      if (!common) make.Add(out, faces[i]);
      continue;
    }
    if (twinned[i]) continue;
    const StandIn& standIn = standIns[i];
    const TopoDS_Shape& given = standIn.face.IsNull() ? faces[i] : standIn.face;
    const TopTools_ListOfShape pieces = piecesOf(builder, given);
    // Each loop left out goes back into the one piece that holds it (all pieces lie in the
    // face's plane); the stand-in left whole is the face itself.
    std::vector<std::vector<TopoDS_Shape>> loopsOf(pieces.Extent());
    const bool whole = pieces.Extent() == 1 && pieces.First().IsSame(given);
    if (!standIn.face.IsNull() && !whole && !placeLoops(standIn, pieces, loopsOf)) {
      return RegionAnswer::undecided;
    }
    TopoDS_Shape rimLoop;
    const int rim = standIn.cut.IsEmpty() || whole ? -1 : rimOf(standIn, builder, pieces, rimLoop);
    if (!standIn.cut.IsEmpty() && !whole && rim < 0) return RegionAnswer::undecided;
    int k = -1;
    for (const TopoDS_Shape& piece : pieces) {
      ++k;
      TopoDS_Shape mine = alignedTo(piece, given, context, failed);
      if (!standIn.face.IsNull()) {
        if (piece.IsSame(given)) {
          mine = faces[i];
        } else {
          if (k == rim) {
            // The face's own outer loop and far holes in the rectangle's place.
            if (toolPieceOrigin.Contains(piece)) return RegionAnswer::undecided;
            std::vector<TopoDS_Shape> all;
            for (TopoDS_Iterator it(mine.Oriented(TopAbs_FORWARD)); it.More(); it.Next()) {
              if (it.Value().IsSame(rimLoop))
                all.push_back(standIn.beyond.front());
              else
                all.push_back(it.Value());
            }
            all.insert(all.end(), standIn.beyond.begin() + 1, standIn.beyond.end());
            mine = faceWithLoops(mine, all);
          } else if (!loopsOf[k].empty()) {
            if (toolPieceOrigin.Contains(piece)) return RegionAnswer::undecided;
            std::vector<TopoDS_Shape> all;
            for (TopoDS_Iterator it(mine.Oriented(TopAbs_FORWARD)); it.More(); it.Next())
              all.push_back(it.Value());
            all.insert(all.end(), loopsOf[k].begin(), loopsOf[k].end());
            mine = faceWithLoops(mine, all);
          }
          replacedBy.emplace_back(faces[i], mine);
        }
      }
      bool keep = false;
      if (const TopTools_ListOfShape* origin = toolPieceOrigin.Seek(piece)) {
        // On both boundaries: kept once where the two bound material on the same side for
        // a unite, on opposite sides for a subtraction.
        shared.Add(piece);
        const TopoDS_Shape theirs = alignedTo(piece, origin->First(), context, failed);
        const bool sameWay = mine.Orientation() == theirs.Orientation();
        keep = sameWayKept ? sameWay : !sameWay;
      } else {
        const TopAbs_State state = stateOf(TopoDS::Face(piece), toolSolid, toolRays, context);
        if (state == TopAbs_ON) {
          // Kept as above, the part's piece standing for both; the tool's twin is not used.
          // A piece given back loops left out of the fuse is no twin.
          const TopoDS_Shape twin = loopsOf[k].empty() && k != rim
                                        ? twinOf(piece, builder, toolFaces, context)
                                        : TopoDS_Shape();
          if (twin.IsNull() || paired.Contains(twin)) {
            failed = true;
          } else {
            paired.Add(twin);
            int error = 0;
            const bool sameWay = !BOPTools_AlgoTools::IsSplitToReverse(mine, twin, context, &error);
            if (error != 0) failed = true;
            keep = sameWayKept ? sameWay : !sameWay;
          }
        } else {
          if (state != TopAbs_IN && state != TopAbs_OUT) failed = true;
          keep = state == (common ? TopAbs_IN : TopAbs_OUT);
        }
      }
      if (keep) make.Add(out, mine);
    }
  }
  RayClassifier rays(faces, boxes);
  for (const TopoDS_Shape& face : toolFaces) {
    if (failed) break;
    // A tool face paired with its twin in the part is answered by the twin, whatever the
    // fuse made of it (a piece of it the fuse paired elsewhere would contradict the twin).
    if (paired.Contains(face)) {
      for (const TopoDS_Shape& piece : piecesOf(builder, face))
        failed = failed || shared.Contains(piece);
      continue;
    }
    for (const TopoDS_Shape& piece : piecesOf(builder, face)) {
      if (shared.Contains(piece)) continue;
      gp_Pnt point;
      double tolerance = 0.0;
      TopAbs_State state = TopAbs_UNKNOWN;
      if (pointIn(TopoDS::Face(piece), context, point, tolerance)) {
        state = rays.state(point, tolerance);
        if (state == TopAbs_UNKNOWN)
          state = libraryState(targetSolid, rays, point, tolerance, context);
      }
      if (state != TopAbs_IN && state != TopAbs_OUT) {
        failed = true;
        break;
      }
      if (unite ? state != TopAbs_OUT : state != TopAbs_IN) continue;
      const TopoDS_Shape mine = alignedTo(piece, face, context, failed);
      make.Add(out, op == RegionOp::subtract ? mine.Reversed() : mine);
    }
  }
  // A cut face's rim rejoins edges the fuse did not see, and twins' neighbours meet without
  // them; the shell must still close there, as everywhere.
  if (failed || !closedAndConnected(out) || (asWhole && !inBuilderOrder(out)))
    return RegionAnswer::undecided;
  out.Closed(Standard_True);
  TopoDS_Solid solid;
  make.MakeSolid(solid);
  make.Add(solid, out);
  result = solid;
  history = builder.History();
  for (const auto& [face, piece] : replacedBy) history->AddModified(face, piece);
  return RegionAnswer::built;
}

}  // namespace

// From the first face, across each face's edges in turn.
bool inBuilderOrder(TopoDS_Shell& shell) {
  BOPAlgo_ShellSplitter splitter;
  int n = 0;
  for (TopoDS_Iterator it(shell); it.More(); it.Next(), ++n) splitter.AddStartElement(it.Value());
  splitter.Perform();
  if (splitter.HasErrors() || splitter.Shells().Extent() != 1) return false;
  const TopoDS_Shape& made = splitter.Shells().First();
  if (made.NbChildren() != n) return false;
  shell = TopoDS::Shell(made);
  return true;
}

double regionMargin(const TopoDS_Shape& tool, Bnd_Box& near) {
  double margin = 0.0;
  near = widenedBox(tool, margin);
  return margin;
}

bool regionSavesLittle(const TopoDS_Shape& target, const TopoDS_Shape& tool) {
  Bnd_Box near;
  double margin = 0.0;
  std::vector<TopoDS_Shape> faces;
  std::vector<Bnd_Box> boxes;
  std::vector<char> isNear;
  return nearFaces(target, tool, near, margin, faces, boxes, isNear) != Nearness::some;
}

RegionAnswer regionBoolean(RegionOp op, const TopoDS_Shape& target, const TopoDS_Shape& tool,
                           TopoDS_Shape& result, Handle(BRepTools_History) & history) {
  bool leaned = false;
  // Twins and faces cut round the tool serve glued booleans only.
  const bool lean = op != RegionOp::intersect;
  const RegionAnswer answer = region(op, target, tool, lean, leaned, result, history);
  if (answer == RegionAnswer::built || !leaned) return answer;
  result.Nullify();
  history.Nullify();
  return region(op, target, tool, false, leaned, result, history);
}

}  // namespace fr::kernel::occt
