// Outlines of bodies: the loops round their shadow on a plane.

#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/Budget.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/Transf.h"
#include "kernel/pk_build.h"

#include <BOPAlgo_Builder.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomProjLib.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <ShapeFix_Face.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include <cmath>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// Faces whose shadow is thinner than this (square metres) are seen edge on.
constexpr double kNoArea = 1e-12;

// A wire projected along the direction onto the plane; null when an edge cannot be.
TopoDS_Wire projected(const TopoDS_Wire& wire, const TopoDS_Face& face,
                      const Handle(Geom_Plane) & plane, const gp_Dir& along) {
  BRepBuilderAPI_MakeWire make;
  for (BRepTools_WireExplorer ex(wire, face); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = ex.Current();
    double t0 = 0, t1 = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, t0, t1);
    if (curve.IsNull()) continue;  // a degenerated edge at a pole
    const Handle(Geom_Curve) flat = GeomProjLib::ProjectOnPlane(
        new Geom_TrimmedCurve(curve, t0, t1), plane, along, Standard_True);
    if (flat.IsNull()) return TopoDS_Wire();
    // A stretch seen end on shrinks to a point: it adds nothing to the shadow's edge.
    if (flat->Value(flat->FirstParameter()).Distance(flat->Value(flat->LastParameter())) <
            Precision::Confusion() &&
        !BRep_Tool::IsClosed(edge)) {
      continue;
    }
    BRepBuilderAPI_MakeEdge piece(flat);
    if (!piece.IsDone()) return TopoDS_Wire();
    const TopoDS_Edge e = edge.Orientation() == TopAbs_REVERSED
                              ? TopoDS::Edge(piece.Edge().Reversed())
                              : piece.Edge();
    make.Add(e);
    if (!make.IsDone()) return TopoDS_Wire();
  }
  return make.IsDone() ? make.Wire() : TopoDS_Wire();
}

// True when the face stands along the direction everywhere (its normals across it): a wall
// of a hole seen down its axis casts no shadow of its own.
bool edgeOn(const TopoDS_Face& face, const gp_Dir& along) {
  constexpr int kGrid = 5;
  const BRepAdaptor_Surface surface(face);
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  for (int i = 0; i < kGrid; ++i) {
    for (int j = 0; j < kGrid; ++j) {
      gp_Pnt p;
      gp_Vec du, dv;
      surface.D1(u0 + (u1 - u0) * (i + 0.5) / kGrid, v0 + (v1 - v0) * (j + 0.5) / kGrid, p, du, dv);
      const gp_Vec n = du.Crossed(dv);
      if (n.Magnitude() > kNoDirection && std::abs(n.Normalized().Dot(gp_Vec(along))) > 1e-9) {
        return false;
      }
    }
  }
  return true;
}

// The shadow of one face (holes included) on the plane, or a null face when it has none to
// speak of: a face seen edge on.
TopoDS_Face shadowOf(const TopoDS_Face& face, const Handle(Geom_Plane) & plane,
                     const gp_Dir& along) {
  if (edgeOn(face, along)) return TopoDS_Face();
  const TopoDS_Wire outer = BRepTools::OuterWire(face);
  if (outer.IsNull()) return TopoDS_Face();
  const TopoDS_Wire flatOuter = projected(outer, face, plane, along);
  if (flatOuter.IsNull()) return TopoDS_Face();
  BRepBuilderAPI_MakeFace make(plane->Pln(), flatOuter, Standard_True);
  if (!make.IsDone()) return TopoDS_Face();
  for (TopoDS_Iterator it(face); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_WIRE || it.Value().IsSame(outer)) continue;
    const TopoDS_Wire hole = projected(TopoDS::Wire(it.Value()), face, plane, along);
    if (!hole.IsNull()) make.Add(hole);
  }
  // Seen from behind, the face's loops run the other way round: let the holes be holes.
  ShapeFix_Face fix(make.Face());
  fix.FixOrientation();
  const TopoDS_Face shadow = fix.Face();
  // A curved face seen from its side folds over itself in projection: what comes out is no
  // face, and the face is left to its neighbours' shadows.
  if (!BRepCheck_Analyzer(shadow).IsValid()) return TopoDS_Face();
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shadow, props);
  return std::abs(props.Mass()) <= kNoArea ? TopoDS_Face() : shadow;
}

}  // namespace

PK_ERROR_code_t PK_BODY_make_curves_outline(int n_bodies, const PK_BODY_t* bodies,
                                            const PK_TRANSF_t* transforms, PK_VECTOR_t direction,
                                            const PK_BODY_make_curves_outline_o_t* options,
                                            int* n_curves, PK_CURVE_t** curves,
                                            PK_INTERVAL_t** intervals, int** loop_index,
                                            double* outline_tolerance) {
  return guarded([&] {
    if (!n_curves) return PK_ERROR_null_arg;
    if (n_bodies < 1) return PK_ERROR_bad_value;
    if (!bodies) return PK_ERROR_null_arg;
    const PK_BODY_make_curves_outline_o_t defaults;
    const PK_BODY_make_curves_outline_o_t& o = options ? *options : defaults;
    gp_Dir along;
    if (!toDir(direction, along) || !finite(o.position)) return PK_ERROR_bad_value;
    if (o.method != PK_outline_silhouette) return PK_ERROR_bad_value;
    const Handle(Geom_Plane) plane = new Geom_Plane(toPnt(o.position), along);

    // Every face's shadow, then their union: its faces' boundaries are the outline.
    TopTools_ListOfShape shadows;
    for (int b = 0; b < n_bodies; ++b) {
      TopoDS_Shape root;
      PK_ERROR_code_t err = bodyShape(bodies[b], root);
      if (err != PK_ERROR_no_errors) return err;
      if (transforms && transforms[b] != PK_ENTITY_null) {
        Handle(TransfObject) t;
        err = transfOf(transforms[b], t);
        if (err != PK_ERROR_no_errors) return err;
        gp_Trsf similar;
        root = t->similarity(similar)
                   ? BRepBuilderAPI_Transform(root, similar, Standard_True).Shape()
                   : BRepBuilderAPI_GTransform(root, t->general(), Standard_True).Shape();
      }
      for (TopExp_Explorer ex(root, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face shadow = shadowOf(TopoDS::Face(ex.Current()), plane, along);
        if (!shadow.IsNull()) shadows.Append(shadow);
      }
    }
    std::vector<PK_CURVE_t> outCurves;
    std::vector<PK_INTERVAL_t> outIntervals;
    std::vector<int> outLoops;
    if (!shadows.IsEmpty()) {
      BOPAlgo_Builder fuse;
      fuse.SetArguments(shadows);
      fuse.SetRunParallel(Standard_False);
      {
        Budget budget(workFor(shadows));
        fuse.Perform(budget.range());
      }
      if (fuse.HasErrors()) return PK_ERROR_modeller_failure;
      TopoDS_Shape merged;
      Handle(BRepTools_History) unified;
      if (!unifyIsolated(fuse.Shape(), true, true, true, TopTools_MapOfShape(), merged, unified)) {
        return PK_ERROR_modeller_failure;
      }
      int loop = 0;
      for (TopExp_Explorer ex(merged, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face& face = TopoDS::Face(ex.Current());
        const TopoDS_Wire outer = BRepTools::OuterWire(face);
        std::vector<TopoDS_Wire> wires{outer};
        for (TopoDS_Iterator it(face); it.More(); it.Next()) {
          if (!it.Value().IsSame(outer)) wires.push_back(TopoDS::Wire(it.Value()));
        }
        for (const TopoDS_Wire& wire : wires) {
          for (BRepTools_WireExplorer we(wire, face); we.More(); we.Next()) {
            double t0 = 0, t1 = 0;
            const Handle(Geom_Curve) curve = BRep_Tool::Curve(we.Current(), t0, t1);
            if (curve.IsNull()) continue;
            // Intervals in the curve's own order; the loop's way round is the wire's.
            outCurves.push_back(addFree(curve->Copy()));
            outIntervals.push_back(PK_INTERVAL_t{{t0, t1}});
            outLoops.push_back(loop);
          }
          ++loop;
        }
      }
    }
    if (outline_tolerance) *outline_tolerance = std::max(o.tolerance, Precision::Confusion());
    if (curves) *curves = handOut(outCurves);
    if (intervals) *intervals = handOut(outIntervals);
    if (loop_index) *loop_index = handOut(outLoops);
    *n_curves = static_cast<int>(outCurves.size());
    return PK_ERROR_no_errors;
  });
}
