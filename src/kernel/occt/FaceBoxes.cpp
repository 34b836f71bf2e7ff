#include "kernel/occt/FaceBoxes.h"

#include "kernel/occt/FaceClassifiers.h"
#include "kernel/occt/FaceExtreme.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <BndLib_Add3dCurve.hxx>
#include <Bnd_Box2d.hxx>
#include <NCollection_DataMap.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Mat.hxx>
#include <gp_Torus.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace fr::kernel::occt {

namespace {

// The faces of several large parts; past that the oldest are not told from the rest and
// all are given up at once.
constexpr int kKept = 16384;

using FaceMap = NCollection_DataMap<TopoDS_Shape, Bnd_Box, TopTools_ShapeMapHasher>;
using SourceMap = NCollection_DataMap<TopoDS_Shape, TopoDS_Shape, TopTools_ShapeMapHasher>;

// Emptied at exit, before the leak check, as the other kept measures are.
FaceMap& kept() {
  static FaceMap boxes;
  return boxes;
}

// Copies of faces and the face each was first copied from: the recognisers work on copies of
// the part, whose faces' boxes the host has found already.
SourceMap& sources() {
  static SourceMap map;
  return map;
}

// Faces moved by a turn of the axes onto each other, and the face and move each came from.
struct Move {
  TopoDS_Shape from;
  gp_Trsf move;
};
using MoveMap = NCollection_DataMap<TopoDS_Shape, Move, TopTools_ShapeMapHasher>;

MoveMap& moves() {
  static MoveMap map;
  return map;
}

void keep(const TopoDS_Shape& face, const Bnd_Box& box) {
  if (kept().Extent() >= kKept) {
    kept().Clear();
    sources().Clear();
    moves().Clear();
  }
  kept().Bind(face, box);
}

// Whether the point (u, v) of the surface, taken round by whole turns where the surface closes,
// lies in the face or on its boundary. Asked point by point: a torus's few tops cost less
// than the polygons of a boundary of long splines. The exact classifier may put a point some
// micrometres from the boundary on its wrong side; the boundary's own edges reach within as
// much of such a top's height.
bool holdsPoint(const TopoDS_Face& face, const BRepAdaptor_Surface& surface, const Bnd_Box2d& range,
                double u, double v) {
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  range.Get(u0, v0, u1, v1);
  const double slack = Precision::PConfusion();
  const auto turns = [&](double t, double lo, double hi, bool periodic, double period) {
    if (!periodic) return std::vector<double>{t};
    t = lo + std::fmod(t - lo, period);
    if (t < lo) t += period;
    std::vector<double> out;
    for (const double c : {t - period, t, t + period}) {
      if (c >= lo - slack && c <= hi + slack) out.push_back(c);
    }
    return out;
  };
  const std::vector<double> us =
      turns(u, u0, u1, surface.IsUPeriodic(), surface.IsUPeriodic() ? surface.UPeriod() : 0.0);
  const std::vector<double> vs =
      turns(v, v0, v1, surface.IsVPeriodic(), surface.IsVPeriodic() ? surface.VPeriod() : 0.0);
  for (const double a : us) {
    for (const double b : vs) {
      const TopAbs_State state =
          BRepClass_FaceClassifier(face, gp_Pnt2d(a, b), Precision::Confusion()).State();
      if (state == TopAbs_IN || state == TopAbs_ON) return true;
    }
  }
  return false;
}

// The points (u, v) of a surface of revolution where the height along the direction can top
// inside the face: the height is c(v) + r(v) cos(u - phi) when the meridian lies in a plane
// with the axis, so the tops lie on the two meridians at phi and phi + pi, and along each
// where its height tops. Phi comes from three turns of the meridian's point furthest from the
// axis. False when the meridian leaves that plane.
bool revolvedTops(const BRepAdaptor_Surface& surface, const TopoDS_Face& face, const gp_Vec& along,
                  std::vector<std::pair<double, double>>& out) {
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  if (Precision::IsInfinite(v0) || Precision::IsInfinite(v1) || !(v1 > v0)) return false;
  const gp_Ax1 axis = surface.AxeOfRevolution();
  const gp_XYZ origin = axis.Location().XYZ(), up = axis.Direction().XYZ();
  auto radial = [&](double v) {
    const gp_XYZ p = surface.Value(0.0, v).XYZ() - origin;
    return p - up * p.Dot(up);
  };
  constexpr int kMeridianSamples = 16;
  double vFar = v0, reach = -1;
  for (int i = 0; i <= kMeridianSamples; ++i) {
    const double v = v0 + (v1 - v0) * i / kMeridianSamples;
    const double r = radial(v).Modulus();
    if (r > reach) {
      reach = r;
      vFar = v;
    }
  }
  if (!(reach > Precision::Confusion())) return false;
  const gp_XYZ plane = radial(vFar) / reach;
  for (int i = 0; i <= kMeridianSamples; ++i) {
    const gp_XYZ w = radial(v0 + (v1 - v0) * i / kMeridianSamples);
    if (w.Crossed(plane).Modulus() > 1.0e-9 * (1.0 + w.Modulus())) return false;
  }
  auto height = [&](double u, double v) { return along.Dot(gp_Vec(surface.Value(u, v).XYZ())); };
  const double h0 = height(0.0, vFar), hHalf = height(0.5 * M_PI, vFar), hPi = height(M_PI, vFar);
  const double phi = std::atan2(hHalf - 0.5 * (h0 + hPi), 0.5 * (h0 - hPi));
  std::vector<double> vs;
  for (const double u : {phi, phi + M_PI}) {
    vs.clear();
    sampledTops([&](double v) { return height(u, v); }, v0, v1, surface.NbVIntervals(GeomAbs_C2),
                vs);
    for (const double v : vs) out.push_back({u, v});
  }
  return true;
}

// The box of a face on a torus or a surface of revolution from its edges' boxes and the
// surface's tops along each axis that lie in the face: the library searches such surfaces
// globally, at tens of millions of instructions a face. A side the surface's inside reaches is
// pushed out by the modelling precision, as the library's search leaves it. False for other
// surfaces, a meridian out of its axis' plane, or an edge without a curve.
bool closedFormFaceBox(const TopoDS_Face& face, Bnd_Box& box) {
  const BRepAdaptor_Surface surface(face, Standard_False);
  const GeomAbs_SurfaceType type = surface.GetType();
  if (type != GeomAbs_Torus && type != GeomAbs_SurfaceOfRevolution) return false;
  Bnd_Box edges;
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
    if (BRep_Tool::Degenerated(edge)) continue;
    if (!BRep_Tool::IsGeometric(edge)) return false;
    BndLib_Add3dCurve::AddOptimal(BRepAdaptor_Curve(edge), 0.0, edges);
  }
  for (TopExp_Explorer v(face, TopAbs_VERTEX); v.More(); v.Next())
    edges.Add(BRep_Tool::Pnt(TopoDS::Vertex(v.Current())));
  if (edges.IsVoid()) return false;
  edges.SetGap(0.0);
  double side[6];
  edges.Get(side[0], side[1], side[2], side[3], side[4], side[5]);
  std::unique_ptr<BRepTopAdaptor_FClass2d> classifier;
  const bool exact = type == GeomAbs_Torus;
  Bnd_Box2d range;
  std::vector<std::pair<double, double>> tops;
  for (int axis = 0; axis < 3; ++axis) {
    for (const double sense : {-1.0, 1.0}) {
      gp_Vec along(0, 0, 0);
      along.SetCoord(axis + 1, sense);
      tops.clear();
      if (type == GeomAbs_Torus) {
        (void)closedFormTops(surface, along, tops);
      } else if (!revolvedTops(surface, face, along, tops)) {
        return false;
      }
      double& bound = side[sense > 0 ? axis + 3 : axis];
      for (const auto& [u, v] : tops) {
        const double height = sense * surface.Value(u, v).Coord(axis + 1);
        if (height <= sense * bound) continue;
        if (exact && range.IsVoid()) BRepTools::AddUVBounds(face, range);
        if (exact && !range.IsVoid()) {
          if (holdsPoint(face, surface, range, u, v))
            bound = sense * (height + Precision::Confusion());
          continue;
        }
        if (!classifier)
          classifier = std::make_unique<BRepTopAdaptor_FClass2d>(face, Precision::Confusion());
        if (insideFace(*classifier, u, v)) bound = sense * (height + Precision::Confusion());
      }
    }
  }
  box.SetVoid();
  box.Update(side[0], side[1], side[2], side[3], side[4], side[5]);
  return true;
}

// Each row of the move's matrix holds one entry of size 1 and the rest vanish, and the move
// scales nothing: the library's search over the image then samples the source's points moved,
// and the box it finds is the source's moved.
bool turnsAxesOntoAxes(const gp_Trsf& move) {
  constexpr double kSlack = 1.0e-12;
  if (std::fabs(std::fabs(move.ScaleFactor()) - 1.0) > kSlack) return false;
  const gp_Mat m = move.VectorialPart();
  for (int row = 1; row <= 3; ++row) {
    int units = 0;
    for (int col = 1; col <= 3; ++col) {
      const double e = std::fabs(m(row, col));
      if (std::fabs(e - 1.0) <= kSlack) {
        ++units;
      } else if (e > kSlack) {
        return false;
      }
    }
    if (units != 1) return false;
  }
  return true;
}

// The box the move's image of the box spans, its gap kept (the move scales nothing).
Bnd_Box movedBox(const Bnd_Box& box, const gp_Trsf& move) {
  if (box.IsVoid()) return box;
  Bnd_Box raw = box;
  const double gap = raw.GetGap();
  raw.SetGap(0.0);
  double lo[3], hi[3];
  raw.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  const gp_Mat m = move.VectorialPart();
  const gp_XYZ shift = move.TranslationPart();
  double out[6];
  for (int row = 0; row < 3; ++row) {
    double low = shift.Coord(row + 1), high = low;
    for (int col = 0; col < 3; ++col) {
      const double e = m(row + 1, col + 1);
      low += e * (e >= 0 ? lo[col] : hi[col]);
      high += e * (e >= 0 ? hi[col] : lo[col]);
    }
    out[row] = low;
    out[row + 3] = high;
  }
  Bnd_Box moved;
  moved.Update(out[0], out[1], out[2], out[3], out[4], out[5]);
  moved.SetGap(gap);
  return moved;
}

// Beyond Precision::Confusion, which the library's search may leave a side past the face.
constexpr double kLooseMargin = 1.0e-6;

// The face's box is kept, or the face's source's is.
bool known(const TopoDS_Face& face) {
  if (kept().IsBound(face)) return true;
  const TopoDS_Shape* source = sources().Seek(face);
  if (source && kept().IsBound(*source)) return true;
  const Move* moved = moves().Seek(face);
  return moved && kept().IsBound(moved->from);
}

// The library searches a spline or sphere for its box, at far more than the loose box costs,
// which bounds the surface by its control points or in closed form and so holds the searched
// box. Other surfaces are either cheap or loosely boxed by samples, which hold nothing.
bool looselyBounded(const TopoDS_Face& face) {
  switch (BRepAdaptor_Surface(face, Standard_False).GetType()) {
    case GeomAbs_BSplineSurface:
    case GeomAbs_BezierSurface:
    case GeomAbs_Sphere:
      return true;
    default:
      return false;
  }
}

// The range of a*cos(t) + b*sin(t) for t from t0 to t1.
std::pair<double, double> harmonicRange(double a, double b, double t0, double t1) {
  const double amplitude = std::hypot(a, b);
  if (t1 - t0 >= 2.0 * M_PI) return {-amplitude, amplitude};
  const double v0 = a * std::cos(t0) + b * std::sin(t0);
  const double v1 = a * std::cos(t1) + b * std::sin(t1);
  double lo = std::min(v0, v1), hi = std::max(v0, v1);
  // The peak lies at t = phase + 2 pi n, the trough half a turn on.
  const double phase = std::atan2(b, a);
  const auto reaches = [t0, t1](double at) {
    return at + 2.0 * M_PI * std::ceil((t0 - at) / (2.0 * M_PI)) <= t1;
  };
  if (reaches(phase)) hi = amplitude;
  if (reaches(phase + M_PI)) lo = -amplitude;
  return {lo, hi};
}

// A torus face's points are centre + (R + r cos v) e(u) + r sin v axis, e(u) the unit
// vector at u round the axis: each coordinate is bounded by bounding its three factors.
void addTorusCover(const BRepAdaptor_Surface& surface, double tolerance, Bnd_Box& box) {
  const gp_Torus torus = surface.Torus();
  const double u0 = surface.FirstUParameter(), u1 = surface.LastUParameter();
  const double v0 = surface.FirstVParameter(), v1 = surface.LastVParameter();
  const double major = torus.MajorRadius(), minor = torus.MinorRadius();
  const gp_Ax3& frame = torus.Position();
  const auto [cosLo, cosHi] = harmonicRange(1.0, 0.0, v0, v1);
  const auto [sinLo, sinHi] = harmonicRange(0.0, 1.0, v0, v1);
  const double radii[2] = {major + minor * cosLo, major + minor * cosHi};
  double lo[3], hi[3];
  for (int k = 1; k <= 3; ++k) {
    const auto [ringLo, ringHi] =
        harmonicRange(frame.XDirection().Coord(k), frame.YDirection().Coord(k), u0, u1);
    double ringMin = HUGE_VAL, ringMax = -HUGE_VAL;
    for (const double radius : radii) {
      for (const double ring : {ringLo, ringHi}) {
        ringMin = std::min(ringMin, radius * ring);
        ringMax = std::max(ringMax, radius * ring);
      }
    }
    const double along = minor * frame.Direction().Coord(k);
    const double up = std::max(along * sinLo, along * sinHi);
    const double down = std::min(along * sinLo, along * sinHi);
    lo[k - 1] = frame.Location().Coord(k) + ringMin + down - tolerance;
    hi[k - 1] = frame.Location().Coord(k) + ringMax + up + tolerance;
  }
  box.Update(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
}

}  // namespace

void addCoverBox(const TopoDS_Shape& shape, Bnd_Box& box) {
  BRepBndLib::Add(shape, box, Standard_False);
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Face& face = TopoDS::Face(ex.Current());
    switch (BRepAdaptor_Surface(face, Standard_False).GetType()) {
      case GeomAbs_Torus:
        addTorusCover(BRepAdaptor_Surface(face), BRep_Tool::Tolerance(face), box);
        break;
      case GeomAbs_SurfaceOfExtrusion:
      case GeomAbs_SurfaceOfRevolution:
      case GeomAbs_OffsetSurface:
      case GeomAbs_OtherSurface: {
        // The library samples these, and its samples can fall short of the face.
        Bnd_Box found = optimalFaceBox(face);
        found.Enlarge(BRep_Tool::Tolerance(face));
        box.Add(found);
        break;
      }
      default:
        break;
    }
  }
}

Bnd_Box optimalFaceBox(const TopoDS_Face& face) {
  // Orientation does not change a box; location does, and the hasher tells it.
  if (const Bnd_Box* known = kept().Seek(face)) return *known;
  if (const Move* moved = moves().Seek(face)) {
    const Move move = *moved;
    const Bnd_Box from = optimalFaceBox(TopoDS::Face(move.from));
    // An open side has no value to move: the image is searched afresh.
    if (!from.IsOpen()) {
      const Bnd_Box box = movedBox(from, move.move);
      keep(face, box);
      return box;
    }
  }
  const TopoDS_Shape* source = sources().Seek(face);
  if (source) {
    if (const Bnd_Box* known = kept().Seek(*source)) {
      const Bnd_Box box = *known;
      keep(face, box);
      return box;
    }
  }
  Bnd_Box box;
  if (!closedFormFaceBox(face, box))
    BRepBndLib::AddOptimal(face, box, Standard_False, Standard_False);
  if (source) {
    const TopoDS_Shape first = *source;
    keep(face, box);
    if (!kept().IsBound(first)) keep(first, box);
  } else {
    keep(face, box);
  }
  return box;
}

void shareOptimalFaceBox(const TopoDS_Face& source, const TopoDS_Face& copy) {
  if (source.IsNull() || copy.IsNull() || source.IsSame(copy)) return;
  if (const Bnd_Box* known = kept().Seek(source)) {
    const Bnd_Box box = *known;
    keep(copy, box);
    return;
  }
  const TopoDS_Shape* first = sources().Seek(source);
  const TopoDS_Shape from = first ? *first : TopoDS_Shape(source);
  if (sources().Extent() >= kKept) sources().Clear();
  sources().Bind(copy, from);
}

void shareMovedFaceBox(const TopoDS_Face& source, const TopoDS_Face& image, const gp_Trsf& move) {
  if (source.IsNull() || image.IsNull() || source.IsSame(image) || !turnsAxesOntoAxes(move)) return;
  if (moves().Extent() >= kKept) moves().Clear();
  moves().Bind(image, Move{source, move});
}

Bnd_Box optimalBox(const TopoDS_Shape& shape) {
  Bnd_Box box;
  if (TopExp_Explorer(shape, TopAbs_EDGE, TopAbs_FACE).More() ||
      TopExp_Explorer(shape, TopAbs_VERTEX, TopAbs_EDGE).More()) {
    BRepBndLib::AddOptimal(shape, box, Standard_False, Standard_False);
    return box;
  }
  std::vector<TopoDS_Face> faces;
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next())
    faces.push_back(TopoDS::Face(face.Current()));
  return optimalUnionBox(faces);
}

namespace {

// Puts into box, through put, the optimal box of each face that may reach past box as it
// stands when grown by grow on every side: a face whose cover box, so grown, lies inside it
// is never searched. Faces are searched in an order that lets the widest decide first.
template <class Put>
void putReachingBoxes(const std::vector<TopoDS_Face>& faces, double grow, Bnd_Box& box, Put put) {
  // A union takes each side's furthest value and the widest gap, whatever the order.
  struct Loose {
    size_t index;
    double side[6];
    double reach;
  };
  std::vector<Loose> rest;
  for (size_t i = 0; i < faces.size(); ++i) {
    if (known(faces[i]) || !looselyBounded(faces[i])) {
      put(optimalFaceBox(faces[i]));
      continue;
    }
    Bnd_Box loose;
    addCoverBox(faces[i], loose);
    if (loose.IsVoid() || loose.IsOpen()) {
      put(optimalFaceBox(faces[i]));
      continue;
    }
    Loose l{i, {}, 0.0};
    loose.Get(l.side[0], l.side[1], l.side[2], l.side[3], l.side[4], l.side[5]);
    // Past the library's precision and any tolerance below it, so that the loose box holds
    // the searched one whatever the face's own tolerance.
    for (int k = 0; k < 3; ++k) {
      l.side[k] -= kLooseMargin;
      l.side[k + 3] += kLooseMargin;
    }
    rest.push_back(l);
  }
  auto reach = [&box, grow](const Loose& l) {
    if (box.IsVoid() || box.IsOpen()) return 1.0;
    Bnd_Box raw = box;
    raw.SetGap(0.0);
    double side[6];
    raw.Get(side[0], side[1], side[2], side[3], side[4], side[5]);
    double out = 0;
    for (int k = 0; k < 3; ++k) {
      out = std::max(out, side[k] - (l.side[k] - grow));
      out = std::max(out, (l.side[k + 3] + grow) - side[k + 3]);
    }
    return out;
  };
  // Those reaching furthest first: their boxes hold most of the others'.
  for (Loose& l : rest) l.reach = reach(l);
  std::sort(rest.begin(), rest.end(),
            [](const Loose& a, const Loose& b) { return a.reach > b.reach; });
  for (const Loose& l : rest)
    if (reach(l) > 0) put(optimalFaceBox(faces[l.index]));
}

}  // namespace

Bnd_Box optimalUnionBox(const std::vector<TopoDS_Face>& faces) {
  Bnd_Box box;
  putReachingBoxes(faces, 0.0, box, [&box](const Bnd_Box& found) { box.Add(found); });
  return box;
}

void addGrownBoxes(const std::vector<TopoDS_Face>& faces, double grow, Bnd_Box& box) {
  putReachingBoxes(faces, grow, box, [&box, grow](Bnd_Box found) {
    if (found.IsVoid()) return;
    found.SetGap(0.0);
    double side[6];
    found.Get(side[0], side[1], side[2], side[3], side[4], side[5]);
    box.Update(side[0] - grow, side[1] - grow, side[2] - grow, side[3] + grow, side[4] + grow,
               side[5] + grow);
  });
}

}  // namespace fr::kernel::occt
