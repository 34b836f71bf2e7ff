// The fill of walls running straight through a plate between its two flat faces, made as the
// prism the side neighbours close when they grow over the opening.

#include "kernel/fr_kernel_prismfill.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/BodyView.h"
#include "kernel/occt/Change.h"
#include "kernel/occt/FaceBoxes.h"
#include "kernel/occt/FaceVolume.h"
#include "kernel/occt/FillOut.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElSLib.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <IntAna2d_AnaIntersection.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Circ2d.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin2d.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {
namespace prism {

// Directions this close to parallel or square count as such (sine or cosine).
constexpr double kAngle = 1.0e-9;
// Points this close to a plane, line or circle lie on it (metres).
constexpr double kOn = 1.0e-7;
// A side face's edge on a cap this close to a line or circle at every point follows it: the
// modeller's on-face distance, as an exported spline only approximates an arc.
constexpr double kFit = 1.0e-6;
// Traces that pass each other this far apart never meet, also where one is fitted to a spline
// face's edges and the face's own surface runs on otherwise (metres).
constexpr double kClearMiss = 1.0e-4;
// The faces are sewn into one shell at this gap (metres).
constexpr double kSewGap = 1.0e-6;
// The solid's volume and its profile's area times its height agree to this share (walls of
// general surfaces are measured by quadrature).
constexpr double kVolumeShare = 1.0e-6;
constexpr double kTwoPi = 6.283185307179586;

// Whether the surface is swept along d: a plane holding d, a cylinder or extrusion along it,
// or a spline of one span along d whose rows of poles are one offset along d apart.
bool ruledAlong(const BRepAdaptor_Surface& s, const gp_Dir& d) {
  auto along = [&](const gp_Dir& a) { return gp_Vec(a).Crossed(gp_Vec(d)).Magnitude() <= kAngle; };
  switch (s.GetType()) {
    case GeomAbs_Plane:
      return std::abs(s.Plane().Axis().Direction().Dot(d)) <= kAngle;
    case GeomAbs_Cylinder:
      return along(s.Cylinder().Axis().Direction());
    case GeomAbs_SurfaceOfExtrusion:
      return along(s.Direction());
    case GeomAbs_BSplineSurface:
    case GeomAbs_BezierSurface: {
      TColgp_Array2OfPnt poles(1, 1, 1, 1);
      bool rational = false;
      if (s.GetType() == GeomAbs_BSplineSurface) {
        const Handle(Geom_BSplineSurface) b = s.BSpline();
        poles.Resize(1, b->NbUPoles(), 1, b->NbVPoles(), Standard_False);
        b->Poles(poles);
        rational = b->IsURational() || b->IsVRational();
      } else {
        const Handle(Geom_BezierSurface) b = s.Bezier();
        poles.Resize(1, b->NbUPoles(), 1, b->NbVPoles(), Standard_False);
        b->Poles(poles);
        rational = b->IsURational() || b->IsVRational();
      }
      // Weights may vary along the rows but must not across: a rational surface is left out
      // rather than read weight by weight.
      if (rational) return false;
      const int nu = poles.ColLength(), nv = poles.RowLength();
      auto rowsApart = [&](bool acrossU) {
        const int n = acrossU ? nv : nu;
        const gp_Vec offset =
            acrossU ? gp_Vec(poles(1, 1), poles(2, 1)) : gp_Vec(poles(1, 1), poles(1, 2));
        if (offset.Magnitude() <= kOn || !along(gp_Dir(offset))) return false;
        for (int i = 1; i <= n; ++i) {
          const gp_Vec o =
              acrossU ? gp_Vec(poles(1, i), poles(2, i)) : gp_Vec(poles(i, 1), poles(i, 2));
          if ((o - offset).Magnitude() > kOn) return false;
        }
        return true;
      };
      return (nu == 2 && rowsApart(true)) || (nv == 2 && rowsApart(false));
    }
    default:
      return false;
  }
}

// A side neighbour's trace on the caps' plane: a line or a circle, in the caps' coordinates.
struct Trace {
  bool circle = false;
  gp_Lin2d line;
  gp_Circ2d circ;
};

// The caps' plane, as coordinates along its two axes (d is its normal).
struct Frame {
  gp_Pnt origin;
  gp_Dir x, y, d;
  gp_Pnt2d at(const gp_Pnt& p) const {
    const gp_Vec v(origin, p);
    return {v.Dot(gp_Vec(x)), v.Dot(gp_Vec(y))};
  }
  double height(const gp_Pnt& p) const { return gp_Vec(origin, p).Dot(gp_Vec(d)); }
  gp_Pnt point(const gp_Pnt2d& q, double h) const {
    return origin.Translated(gp_Vec(x) * q.X() + gp_Vec(y) * q.Y() + gp_Vec(d) * h);
  }
};

// The line or circle through the points, when they all lie on one.
std::optional<Trace> traceThrough(const std::vector<gp_Pnt2d>& pts) {
  if (pts.size() < 3) return std::nullopt;
  const gp_Pnt2d a = pts.front(), b = pts[pts.size() / 2], c = pts.back();
  Trace t;
  const gp_Vec2d ab(a, b), ac(a, c);
  const double cross = ab.Crossed(ac);
  if (ac.Magnitude() <= kFit) return std::nullopt;
  if (std::abs(cross) <= kFit * ac.Magnitude()) {
    t.line = gp_Lin2d(a, gp_Dir2d(ac));
    for (const gp_Pnt2d& p : pts) {
      if (t.line.Distance(p) > kFit) return std::nullopt;
    }
    return t;
  }
  // The circle's centre from the two chords' bisectors.
  const double d = 2.0 * cross;
  const double b2 = ab.SquareMagnitude(), c2 = ac.SquareMagnitude();
  const gp_Pnt2d centre(a.X() + (ac.Y() * b2 - ab.Y() * c2) / d,
                        a.Y() + (ab.X() * c2 - ac.X() * b2) / d);
  const double r = centre.Distance(a);
  for (const gp_Pnt2d& p : pts) {
    if (std::abs(centre.Distance(p) - r) > kFit) return std::nullopt;
  }
  t.circle = true;
  t.circ = gp_Circ2d(gp_Ax2d(centre, gp::DX2d()), r);
  return t;
}

std::vector<gp_Pnt2d> sampleEdge(const Frame& f, const TopoDS_Edge& e) {
  BRepAdaptor_Curve c(e);
  std::vector<gp_Pnt2d> pts;
  const double t0 = c.FirstParameter(), t1 = c.LastParameter();
  for (int k = 0; k <= 8; ++k) pts.push_back(f.at(c.Value(t0 + (t1 - t0) * k / 8.0)));
  return pts;
}

// How far p lies off the trace.
double offTrace(const Trace& t, const gp_Pnt2d& p) {
  return t.circle ? std::abs(t.circ.Location().Distance(p) - t.circ.Radius()) : t.line.Distance(p);
}

// How far one goes along the trace from `from` to reach p, in the sense that leaves the
// neighbour behind (sense +1 along the line's direction or anticlockwise round the circle):
// a length, or an angle times the radius; negative where the way leads back over the face.
double travel(const Trace& t, const gp_Pnt2d& from, double sense, const gp_Pnt2d& p) {
  if (!t.circle) return sense * gp_Vec2d(from, p).Dot(gp_Vec2d(t.line.Direction()));
  const gp_Pnt2d c = t.circ.Location();
  const gp_Vec2d a(c, from), b(c, p);
  double angle = sense * std::atan2(a.Crossed(b), a.Dot(b));
  if (angle < 0.0) angle += kTwoPi;
  return angle * t.circ.Radius();
}

// What the fill is made of, by view indices: the walls, the two caps (parallel planes every
// wall runs between) and the two side neighbours the chain of walls ends on, each with the
// edge it shares with a wall.
struct Plate {
  std::vector<int> walls;
  int caps[2] = {-1, -1};
  int ends[2] = {-1, -1};
  int sideEdge[2] = {-1, -1};
  std::vector<int> capEdges[2];  // the walls' edges on each cap
};

// The walls as a through notch (notchShape): the walls in the order given.
bool plateShape(const BodyView& v, const std::vector<int>& walls, Plate& out) {
  Notch notch;
  if (!notchShape(v, walls, notch)) return false;
  out.walls = walls;
  for (int k = 0; k < 2; ++k) {
    out.caps[k] = notch.caps[k];
    out.ends[k] = notch.ends[k];
    out.sideEdge[k] = notch.endEdge[k];
    out.capEdges[k] = notch.capEdge[k];
  }
  return true;
}

// The edge of face fi other than `except` that meets the cap and the vertex: where the face
// meets the cap beside the chain's end.
int edgeOnCapAt(const BodyView& v, int fi, int cap, int vertex, int except) {
  const FaceRec& f = v.faces[fi];
  for (int k = f.firstEdge; k < f.firstEdge + f.nEdges; ++k) {
    const int e = v.faceEdges[k];
    const EdgeRec& edge = v.edges[e];
    if (e == except || edge.nFins != 2 || (edge.vertex[0] != vertex && edge.vertex[1] != vertex))
      continue;
    for (int j = 0; j < 2; ++j) {
      if (v.faceOfFin(v.edgeFins[edge.firstFin + j]) == cap) return e;
    }
  }
  return -1;
}

// The faces sewn into one closed shell, made a solid; its faces' sources by the faces they
// came from. Null when they do not close.
TopoDS_Shape sewnSolid(const std::vector<std::pair<TopoDS_Face, int>>& parts,
                       std::vector<int>& sources) {
  BRep_Builder builder;
  TopoDS_Compound all;
  builder.MakeCompound(all);
  for (const auto& part : parts) builder.Add(all, part.first);
  // A copy of its own: sewing settles the tolerances of what it joins, and the walls' edges
  // and vertices are the body's.
  BRepBuilderAPI_Copy copy(all, Standard_True, Standard_False);
  BRepBuilderAPI_Sewing sewing(kSewGap);
  std::map<const TopoDS_TShape*, int> from;
  for (const auto& [face, source] : parts) {
    const TopoDS_Shape c = copy.ModifiedShape(face);
    sewing.Add(c);
  }
  sewing.Perform();
  if (sewing.NbFreeEdges() != 0 || sewing.NbMultipleEdges() != 0 ||
      sewing.NbDegeneratedShapes() != 0)
    return {};
  for (const auto& [face, source] : parts) {
    const TopoDS_Shape c = copy.ModifiedShape(face);
    const TopoDS_Shape s = sewing.IsModified(c) ? sewing.Modified(c) : c;
    from[s.TShape().get()] = source;
  }
  const TopoDS_Shape sewn = sewing.SewedShape();
  TopoDS_Shell shell;
  if (sewn.ShapeType() == TopAbs_SHELL) {
    shell = TopoDS::Shell(sewn);
  } else {
    int shells = 0;
    for (TopExp_Explorer ex(sewn, TopAbs_SHELL); ex.More(); ex.Next(), ++shells)
      shell = TopoDS::Shell(ex.Current());
    if (shells != 1) return {};
  }
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, shell);
  BRepLib::OrientClosedSolid(solid);
  sources.clear();
  for (TopoDS_Iterator shells(solid); shells.More(); shells.Next()) {
    for (TopoDS_Iterator it(shells.Value()); it.More(); it.Next()) {
      const auto found = from.find(it.Value().TShape().get());
      if (found == from.end()) return {};
      sources.push_back(found->second);
    }
  }
  if (sources.size() != parts.size()) return {};
  return solid;
}

// Whether the edges, seen along d, cross only at their ends: each is taken as a chain of
// chords, and chords of two edges may meet only where the edges share an end.
bool simpleOutline(const Frame& f, const std::vector<TopoDS_Edge>& edges) {
  constexpr int kChords = 32;
  std::vector<std::vector<gp_Pnt2d>> chains;
  for (const TopoDS_Edge& e : edges) {
    BRepAdaptor_Curve c(e);
    std::vector<gp_Pnt2d> pts;
    const double t0 = c.FirstParameter(), t1 = c.LastParameter();
    for (int k = 0; k <= kChords; ++k) pts.push_back(f.at(c.Value(t0 + (t1 - t0) * k / kChords)));
    chains.push_back(std::move(pts));
  }
  auto cross = [](const gp_Pnt2d& a, const gp_Pnt2d& b, const gp_Pnt2d& c, const gp_Pnt2d& d) {
    const gp_Vec2d ab(a, b), cd(c, d), ac(a, c), ad(a, d), ca(c, a), cb(c, b);
    const double s1 = ab.Crossed(ac), s2 = ab.Crossed(ad), s3 = cd.Crossed(ca), s4 = cd.Crossed(cb);
    return ((s1 > 0.0) != (s2 > 0.0)) && ((s3 > 0.0) != (s4 > 0.0)) && s1 != 0.0 && s2 != 0.0 &&
           s3 != 0.0 && s4 != 0.0;
  };
  auto near = [](const gp_Pnt2d& p, const gp_Pnt2d& q) { return p.Distance(q) <= kSewGap; };
  for (size_t i = 0; i < chains.size(); ++i) {
    for (size_t j = i + 1; j < chains.size(); ++j) {
      const std::vector<gp_Pnt2d>&a = chains[i], &b = chains[j];
      for (int p = 0; p < kChords; ++p) {
        for (int q = 0; q < kChords; ++q) {
          // Chords at an end the two edges share meet there.
          const bool shared = (near(a[p], b[q]) || near(a[p], b[q + 1]) || near(a[p + 1], b[q]) ||
                               near(a[p + 1], b[q + 1]));
          if (!shared && cross(a[p], a[p + 1], b[q], b[q + 1])) return false;
        }
      }
    }
  }
  return true;
}

// How far apart two traces that never meet stay at their nearest (0 where they meet).
double missedBy(const Trace& a, const Trace& b) {
  if (!a.circle && !b.circle) return a.line.Distance(b.line.Location());
  if (a.circle && b.circle) {
    const double d = a.circ.Location().Distance(b.circ.Location());
    const double ra = a.circ.Radius(), rb = b.circ.Radius();
    return std::max({0.0, d - ra - rb, std::abs(ra - rb) - d});
  }
  const gp_Circ2d& c = a.circle ? a.circ : b.circ;
  const gp_Lin2d& l = a.circle ? b.line : a.line;
  return std::max(0.0, l.Distance(c.Location()) - c.Radius());
}

// The walls between the caps, the two ends' traces grown from the chain's ends, and where
// they first meet.
struct Layout {
  Plate plate;
  Frame frame;
  double h[2] = {0.0, 0.0};
  gp_Pnt2d start[2];
  Trace trace[2];
  double sense[2] = {1.0, 1.0};
  int endEdge[2] = {-1, -1};  // each end's edge on the first cap beside the chain
  double least[2] = {0.0, 0.0};
  gp_Pnt2d corner;
};

enum class Closing { unknown, never, corner };

// Whether the walls are such a plate's, and whether growing the ends closes the opening.
Closing closingOf(const BodyView& v, const std::vector<int>& walls, Layout& lay) {
  Plate& plate = lay.plate;
  if (!plateShape(v, walls, plate)) return Closing::unknown;
  BRepAdaptor_Surface cap0(v.faces[plate.caps[0]].shape, Standard_False),
      cap1(v.faces[plate.caps[1]].shape, Standard_False);
  if (cap0.GetType() != GeomAbs_Plane || cap1.GetType() != GeomAbs_Plane) return Closing::unknown;
  Frame& frame = lay.frame;
  frame.d = cap0.Plane().Axis().Direction();
  if (gp_Vec(frame.d).Crossed(gp_Vec(cap1.Plane().Axis().Direction())).Magnitude() > kAngle)
    return Closing::unknown;
  frame.origin = cap0.Plane().Location();
  frame.x = cap0.Plane().XAxis().Direction();
  frame.y = gp_Dir(gp_Vec(frame.d).Crossed(gp_Vec(frame.x)));
  double* h = lay.h;
  h[1] = frame.height(cap1.Plane().Location());
  if (std::abs(h[1]) <= kOn) return Closing::unknown;
  for (int fi : plate.walls) {
    if (!ruledAlong(BRepAdaptor_Surface(v.faces[fi].shape, Standard_False), frame.d))
      return Closing::unknown;
  }

  // Per end: the chain's end on the caps' plane, the end's trace and the sense that leaves it.
  gp_Pnt2d* start = lay.start;
  Trace* trace = lay.trace;
  double* sense = lay.sense;
  for (int k = 0; k < 2; ++k) {
    const int fi = plate.ends[k];
    const BRepAdaptor_Surface s(v.faces[fi].shape, Standard_False);
    if (!ruledAlong(s, frame.d)) return Closing::unknown;
    const EdgeRec& side = v.edges[plate.sideEdge[k]];
    if (side.vertex[0] < 0 || side.vertex[1] < 0) return Closing::unknown;
    const gp_Pnt p0 = BRep_Tool::Pnt(v.vertices[side.vertex[0]].shape),
                 p1 = BRep_Tool::Pnt(v.vertices[side.vertex[1]].shape);
    // One vertex on each cap, straight above the other.
    const bool flip = std::abs(frame.height(p0) - h[1]) <= kOn;
    const int onCap[2] = {side.vertex[flip ? 1 : 0], side.vertex[flip ? 0 : 1]};
    const gp_Pnt q0 = flip ? p1 : p0, q1 = flip ? p0 : p1;
    if (std::abs(frame.height(q0) - h[0]) > kOn || std::abs(frame.height(q1) - h[1]) > kOn ||
        frame.at(q0).Distance(frame.at(q1)) > kOn)
      return Closing::unknown;
    start[k] = frame.at(q0);
    // The end's trace, from its surface or its edge on the first cap beside the chain: a line
    // or a circle its edges on both caps follow.
    std::vector<gp_Pnt2d> pts[2];
    for (int c = 0; c < 2; ++c) {
      const int e = edgeOnCapAt(v, fi, plate.caps[c], onCap[c], plate.sideEdge[k]);
      if (e < 0) return Closing::unknown;
      if (c == 0) lay.endEdge[k] = e;
      pts[c] = sampleEdge(frame, v.edges[e].shape);
    }
    const gp_Pnt2d inside = pts[0][pts[0].size() / 2];
    if (s.GetType() == GeomAbs_Plane) {
      const gp_Vec2d along(start[k], inside);
      if (along.Magnitude() <= kOn) return Closing::unknown;
      trace[k].line = gp_Lin2d(start[k], gp_Dir2d(along));
    } else if (s.GetType() == GeomAbs_Cylinder) {
      trace[k].circle = true;
      trace[k].circ =
          gp_Circ2d(gp_Ax2d(frame.at(s.Cylinder().Location()), gp::DX2d()), s.Cylinder().Radius());
    } else {
      const std::optional<Trace> fitted = traceThrough(pts[0]);
      if (!fitted) return Closing::unknown;
      trace[k] = *fitted;
    }
    for (const std::vector<gp_Pnt2d>& row : pts) {
      for (const gp_Pnt2d& p : row) {
        if (offTrace(trace[k], p) > kFit) return Closing::unknown;
      }
    }
    // The sense leaving the face runs away from its inner point.
    if (!trace[k].circle) {
      sense[k] =
          gp_Vec2d(start[k], inside).Dot(gp_Vec2d(trace[k].line.Direction())) > 0.0 ? -1.0 : 1.0;
    } else {
      const gp_Circ2d& circ = trace[k].circ;
      const gp_Vec2d a(circ.Location(), start[k]), b(circ.Location(), inside);
      sense[k] = a.Crossed(b) > 0.0 ? -1.0 : 1.0;
    }
  }
  if (plate.ends[0] == plate.ends[1] || plate.ends[0] == plate.caps[0] ||
      plate.ends[0] == plate.caps[1] || plate.ends[1] == plate.caps[0] ||
      plate.ends[1] == plate.caps[1])
    return Closing::unknown;

  // Where the two traces, grown from the chain's ends, first meet: the same point first for
  // both, or they pass each other and no corner closes the opening.
  IntAna2d_AnaIntersection meet;
  if (!trace[0].circle && !trace[1].circle) {
    meet.Perform(trace[0].line, trace[1].line);
  } else if (trace[0].circle && trace[1].circle) {
    meet.Perform(trace[0].circ, trace[1].circ);
  } else {
    meet.Perform(trace[0].circle ? trace[1].line : trace[0].line,
                 trace[0].circle ? trace[0].circ : trace[1].circ);
  }
  if (!meet.IsDone() || meet.IdenticalElements()) return Closing::unknown;
  int best[2] = {-1, -1};
  double* least = lay.least;
  for (int i = 1; i <= meet.NbPoints() && !meet.ParallelElements(); ++i) {
    const gp_Pnt2d p = meet.Point(i).Value();
    const double t[2] = {travel(trace[0], start[0], sense[0], p),
                         travel(trace[1], start[1], sense[1], p)};
    // Behind a chain's end, or on it: no way the faces grow.
    if (t[0] <= 10.0 * kOn || t[1] <= 10.0 * kOn) continue;
    for (int k = 0; k < 2; ++k) {
      if (best[k] < 0 || t[k] < least[k]) {
        best[k] = i;
        least[k] = t[k];
      }
    }
  }
  if (best[0] >= 0) {
    if (best[0] != best[1]) return Closing::unknown;
    lay.corner = meet.Point(best[0]).Value();
    return Closing::corner;
  }
  // Whole lines and circles that keep clear of each other: however the ends grow, even into
  // each other's faces, they never meet. The margin covers traces fitted to spline faces'
  // edges, whose own surfaces run on otherwise, and traces that nearly touch.
  const bool apart = meet.IsEmpty() || meet.ParallelElements();
  return apart && missedBy(trace[0], trace[1]) > kClearMiss ? Closing::never : Closing::unknown;
}

// The fill: the region on the caps the walls' edges and the two ends' traces, grown from the
// chain's ends until they first meet, bound, between the caps.
TopoDS_Shape prismSolid(const BodyView& v, const std::vector<int>& walls,
                        std::vector<int>& sources) {
  Layout lay;
  if (closingOf(v, walls, lay) != Closing::corner) return {};
  const Plate& plate = lay.plate;
  const Frame& frame = lay.frame;
  const double* h = lay.h;
  const gp_Pnt2d* start = lay.start;
  const Trace* trace = lay.trace;
  const double* sense = lay.sense;
  const double* least = lay.least;
  const gp_Pnt2d corner = lay.corner;

  // The faces: the walls turned round, a face on each cap, a cover on each end's trace.
  std::vector<std::pair<TopoDS_Face, int>> parts;
  for (int fi : plate.walls) parts.emplace_back(TopoDS::Face(v.faces[fi].shape.Reversed()), fi);
  TopoDS_Edge grown[2][2];  // per cap, along each end's trace to the corner
  for (int c = 0; c < 2; ++c) {
    const gp_Pnt at = frame.point(corner, h[c]);
    for (int k = 0; k < 2; ++k) {
      const gp_Pnt from = frame.point(start[k], h[c]);
      if (!trace[k].circle) {
        BRepBuilderAPI_MakeEdge line(from, at);
        if (!line.IsDone()) return {};
        grown[c][k] = line.Edge();
      } else {
        const gp_Pnt centre = frame.point(trace[k].circ.Location(), h[c]);
        const gp_Circ circ(gp_Ax2(centre, sense[k] > 0.0 ? frame.d : frame.d.Reversed()),
                           trace[k].circ.Radius());
        BRepBuilderAPI_MakeEdge arc(circ, from, at);
        if (!arc.IsDone()) return {};
        grown[c][k] = arc.Edge();
      }
    }
    // The grown edges run over the opening, crossing none of the walls nor the ends' faces:
    // the profile's outline does not cross itself or the ends.
    if (c == 0) {
      std::vector<TopoDS_Edge> outline = {grown[0][0], grown[0][1], v.edges[lay.endEdge[0]].shape,
                                          v.edges[lay.endEdge[1]].shape};
      for (int e : plate.capEdges[0]) outline.push_back(v.edges[e].shape);
      if (!simpleOutline(frame, outline)) return {};
    }
    TopTools_ListOfShape bound;
    for (int e : plate.capEdges[c]) bound.Append(v.edges[e].shape);
    bound.Append(grown[c][0]);
    bound.Append(grown[c][1]);
    BRepBuilderAPI_MakeWire wire;
    wire.Add(bound);
    if (!wire.IsDone() || !wire.Wire().Closed()) return {};
    BRepBuilderAPI_MakeFace face(BRep_Tool::Surface(v.faces[plate.caps[c]].shape), wire.Wire(),
                                 Standard_True);
    if (!face.IsDone()) return {};
    parts.emplace_back(face.Face(), plate.caps[c]);
  }
  const gp_Pnt top = frame.point(corner, h[1]), bottom = frame.point(corner, h[0]);
  for (int k = 0; k < 2; ++k) {
    const gp_Pnt a0 = frame.point(start[k], h[0]);
    TopoDS_Face cover;
    if (!trace[k].circle) {
      const gp_Vec along(a0, bottom);
      if (along.Magnitude() <= kOn) return {};
      const gp_Pln plane(gp_Ax3(a0, gp_Dir(gp_Vec(frame.d).Crossed(along)), gp_Dir(along)));
      double u = 0.0, v1 = 0.0, unused = 0.0;
      ElSLib::Parameters(plane, bottom, u, unused);
      ElSLib::Parameters(plane, frame.point(start[k], h[1]), unused, v1);
      BRepBuilderAPI_MakeFace patch(plane, std::min(0.0, u), std::max(0.0, u), std::min(0.0, v1),
                                    std::max(0.0, v1));
      if (!patch.IsDone()) return {};
      cover = patch.Face();
    } else {
      const gp_Pnt centre = frame.point(trace[k].circ.Location(), h[0]);
      const gp_Dir axis = sense[k] > 0.0 ? frame.d : frame.d.Reversed();
      const gp_Cylinder cyl(gp_Ax3(centre, axis, gp_Dir(gp_Vec(centre, a0))),
                            trace[k].circ.Radius());
      const double angle = least[k] / trace[k].circ.Radius();
      double unused = 0.0, v1 = 0.0;
      ElSLib::Parameters(cyl, top, unused, v1);
      BRepBuilderAPI_MakeFace patch(cyl, 0.0, angle, std::min(0.0, v1), std::max(0.0, v1));
      if (!patch.IsDone()) return {};
      cover = patch.Face();
    }
    parts.emplace_back(cover, plate.ends[k]);
  }

  const TopoDS_Shape solid = sewnSolid(parts, sources);
  if (solid.IsNull() || !BRepCheck_Analyzer(solid).IsValid()) return {};

  // A prism: the profile's area times the height.
  GProp_GProps profile;
  BRepGProp::SurfaceProperties(parts[plate.walls.size()].first, profile);
  const double expected = profile.Mass() * std::abs(h[1]);
  std::vector<TopoDS_Shape> bounding;
  for (TopExp_Explorer ex(solid, TopAbs_FACE); ex.More(); ex.Next())
    bounding.push_back(ex.Current());
  const double volume = volumeBehindQuick(bounding);
  if (!(expected > 0.0) || std::abs(volume - expected) > kVolumeShare * expected) return {};

  // No other face of the body reaches into it: the neighbours would meet that face first.
  Bnd_Box near;
  for (const TopoDS_Shape& f : bounding) addCoverBox(f, near);
  const bool clear = facesClearOf(v, near, [&plate](int i) {
    return std::find(plate.walls.begin(), plate.walls.end(), i) != plate.walls.end() ||
           i == plate.caps[0] || i == plate.caps[1] || i == plate.ends[0] || i == plate.ends[1];
  });
  if (!clear) return {};
  return solid;
}

}  // namespace prism
}  // namespace

PK_ERROR_code_t FR_KERNEL_FACE_make_prism_fill(int n_faces, const PK_FACE_t* faces_in,
                                               PK_BODY_t* solid, int* n, PK_FACE_t** faces,
                                               PK_FACE_t** sources) {
  return handOutFill(n_faces, faces_in, prism::prismSolid, solid, n, faces, sources);
}

namespace {

// What ask tells of the faces (view indices) of one solid with geometry; false for others.
template <typename Ask>
PK_ERROR_code_t askOfSolidFaces(int n_faces, const PK_FACE_t* faces_in, PK_LOGICAL_t* answer,
                                Ask&& ask) {
  return guarded([&] {
    if (!answer) return PK_ERROR_null_arg;
    *answer = PK_LOGICAL_false;
    BodyEntities selected;
    const PK_ERROR_code_t err = resolveInOneBody(n_faces, faces_in, Kind::face, selected);
    if (err != PK_ERROR_no_errors) return err;
    const BodyView& v = *selected.view;
    if (v.bodyType != PK_BODY_type_solid || lacksGeometry(v)) return PK_ERROR_no_errors;
    if (ask(v, selected.indices)) *answer = PK_LOGICAL_true;
    return PK_ERROR_no_errors;
  });
}

}  // namespace

PK_ERROR_code_t FR_KERNEL_FACE_ask_prism_never_closes(int n_faces, const PK_FACE_t* faces_in,
                                                      PK_LOGICAL_t* never) {
  return askOfSolidFaces(n_faces, faces_in, never,
                         [](const BodyView& v, const std::vector<int>& walls) {
                           prism::Layout lay;
                           return prism::closingOf(v, walls, lay) == prism::Closing::never;
                         });
}

PK_ERROR_code_t FR_KERNEL_FACE_ask_notch_shape(int n_faces, const PK_FACE_t* faces_in,
                                               PK_LOGICAL_t* notch) {
  return askOfSolidFaces(n_faces, faces_in, notch,
                         [](const BodyView& v, const std::vector<int>& walls) {
                           Notch shape;
                           return notchShape(v, walls, shape);
                         });
}
