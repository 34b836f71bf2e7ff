#include "kernel/occt/FaceBoxes.h"

#include "kernel/occt/FaceClassifiers.h"
#include "kernel/occt/FaceExtreme.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <BndLib_Add3dCurve.hxx>
#include <NCollection_DataMap.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>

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

void keep(const TopoDS_Shape& face, const Bnd_Box& box) {
  if (kept().Extent() >= kKept) {
    kept().Clear();
    sources().Clear();
  }
  kept().Bind(face, box);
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

}  // namespace

Bnd_Box optimalFaceBox(const TopoDS_Face& face) {
  // Orientation does not change a box; location does, and the hasher tells it.
  if (const Bnd_Box* known = kept().Seek(face)) return *known;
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

Bnd_Box optimalBox(const TopoDS_Shape& shape) {
  Bnd_Box box;
  if (TopExp_Explorer(shape, TopAbs_EDGE, TopAbs_FACE).More() ||
      TopExp_Explorer(shape, TopAbs_VERTEX, TopAbs_EDGE).More()) {
    BRepBndLib::AddOptimal(shape, box, Standard_False, Standard_False);
    return box;
  }
  // In the library's order, so the union is the one it makes.
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next())
    box.Add(optimalFaceBox(TopoDS::Face(face.Current())));
  return box;
}

}  // namespace fr::kernel::occt
