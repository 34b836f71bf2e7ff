// Lofted and swept bodies, and lofted B-surfaces.

#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/Budget.h"
#include "kernel/occt/Change.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/Modify.h"
#include "kernel/pk_build.h"
#include "kernel/pk_create.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomFill_Profiler.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>

#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// The one loop of a wire or sheet body: its wire, or its face's outer wire.
PK_ERROR_code_t profileWire(PK_BODY_t body, TopoDS_Wire& wire) {
  TopoDS_Shape root;
  // The shape is fetched first, so a bad tag is reported before the view is read for missing
  // geometry.
  const PK_ERROR_code_t err = bodyShape(body, root);
  if (err != PK_ERROR_no_errors) return err;
  if (lacksGeometry(*session().body(body)->view)) return PK_ERROR_no_geometry;
  // Lofts and pipes write curves into the wires they are given: they get copies.
  if (root.ShapeType() == TopAbs_WIRE) {
    wire = TopoDS::Wire(BRepBuilderAPI_Copy(root).Shape());
    return PK_ERROR_no_errors;
  }
  TopExp_Explorer faces(root, TopAbs_FACE);
  // A solid has faces too, so the test for a shell is what turns it away; a shell without faces
  // gets the same answer.
  if (root.ShapeType() != TopAbs_SHELL || !faces.More()) return PK_ERROR_wrong_class;
  const TopoDS_Face face = TopoDS::Face(faces.Current());
  faces.Next();
  if (faces.More()) return PK_ERROR_bad_value;  // one face: one loop to follow
  // Only the outer loop is followed, so holes in the face play no part in the loft or sweep.
  wire = BRepTools::OuterWire(face);
  // The copy is made only when a wire was found; a face without one ends in PK_ERROR_bad_value
  // below.
  if (!wire.IsNull()) wire = TopoDS::Wire(BRepBuilderAPI_Copy(wire).Shape());
  return wire.IsNull() ? PK_ERROR_bad_value : PK_ERROR_no_errors;
}

// A B-surface through the curves that closes round after the last one back to the first,
// smoothly: u along the curves, the curve i at v = i, period n. The curves are brought to
// one degree and knot vector, and each row of poles across them is interpolated
// periodically. Rational curves are first approximated by polynomial ones (1e-7 m). Null
// when the curves cannot be brought together.
Handle(Geom_Surface) periodicLoft(const std::vector<Handle(Geom_Curve)>& curves) {
  const int n = static_cast<int>(curves.size());
  GeomFill_Profiler profiler;
  for (const Handle(Geom_Curve) & c : curves) {
    // Trimming a curve to its own range first gives the conversion a bounded piece, whatever type
    // of curve comes in.
    Handle(Geom_BSplineCurve) spline = GeomConvert::CurveToBSplineCurve(
        new Geom_TrimmedCurve(c, c->FirstParameter(), c->LastParameter()));
    // Only poles are read back from the profiler further down, so the weights of a rational curve
    // would be lost and its shape changed. A circular arc is such a curve.
    if (spline->IsRational()) {
      GeomConvert_ApproxCurve approx(spline, 1e-7, GeomAbs_C2, 64, 8);
      if (!approx.HasResult()) return nullptr;
      spline = approx.Curve();
    }
    profiler.AddCurve(spline);
  }
  // From here on the curves share one degree, knot vector and pole count, so pole j of one curve
  // corresponds to pole j of the next.
  profiler.Perform(Precision::PConfusion());
  const int nPoles = profiler.NbPoles();
  std::vector<TColgp_Array1OfPnt> rows;
  for (int i = 1; i <= n; ++i) {
    // The profiler counts curves from 1, while rows counts from 0: curve i lands in rows[i - 1].
    rows.emplace_back(1, nPoles);
    profiler.Poles(i, rows.back());
  }
  // Periodic interpolation takes one parameter more than it has points, the last one marking the
  // return to the first point. Three curves get 0, 1, 2, 3, and at v = 3 the surface is back on
  // the first curve.
  Handle(TColStd_HArray1OfReal) at = new TColStd_HArray1OfReal(1, n + 1);
  for (int i = 0; i <= n; ++i) at->SetValue(i + 1, i);
  std::vector<Handle(Geom_BSplineCurve)> across;
  // Takes pole j of every curve in turn and runs a closed curve through these points. One failed
  // row makes the whole surface fail, as the pole grid would have a gap.
  for (int j = 1; j <= nPoles; ++j) {
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, n);
    for (int i = 0; i < n; ++i) points->SetValue(i + 1, rows[i](j));
    GeomAPI_Interpolate interpolate(points, at, Standard_True, Precision::Confusion());
    interpolate.Perform();
    if (!interpolate.IsDone()) return nullptr;
    across.push_back(interpolate.Curve());
  }
  // The rows are interpolated over the same parameters with the same number of points, so they
  // agree in degree, knots and pole count, and the first can speak for all of them in v.
  const Handle(Geom_BSplineCurve)& first = across.front();
  TColgp_Array2OfPnt poles(1, nPoles, 1, first->NbPoles());
  for (int j = 1; j <= nPoles; ++j) {
    // The first index follows u along the curves, the second follows v across them; the knots
    // passed to the surface below must keep that order.
    for (int k = 1; k <= first->NbPoles(); ++k) poles(j, k) = across[j - 1]->Pole(k);
  }
  TColStd_Array1OfReal uKnots(1, profiler.NbKnots());
  TColStd_Array1OfInteger uMults(1, profiler.NbKnots());
  profiler.KnotsAndMults(uKnots, uMults);
  return new Geom_BSplineSurface(poles, uKnots, first->Knots(), uMults, first->Multiplicities(),
                                 profiler.Degree(), first->Degree(), profiler.IsPeriodic(),
                                 Standard_True);
}

// A body closing round through the profiles: face k through the k-th edges of every profile
// (as periodicLoft makes it), the faces sewn along the lines the vertices run on; closed
// profiles with solid asked give a solid.
PK_ERROR_code_t periodicLoftBody(const std::vector<TopoDS_Wire>& wires, bool solid,
                                 TopoDS_Shape& out) {
  // Indexed by profile and then by edge: rows[i][k] is the k-th edge of profile i, already running
  // in the direction of its wire.
  std::vector<std::vector<Handle(Geom_Curve)>> rows;
  for (const TopoDS_Wire& wire : wires) {
    std::vector<Handle(Geom_Curve)> row;
    // The wire explorer goes from edge to connected edge, where a plain shape explorer would
    // follow storage order. The matching by k relies on this walk.
    for (BRepTools_WireExplorer it(wire); it.More(); it.Next()) {
      double first = 0, last = 0;
      const Handle(Geom_Curve) curve = BRep_Tool::Curve(it.Current(), first, last);
      if (curve.IsNull()) return PK_ERROR_no_geometry;
      Handle(Geom_Curve) piece = new Geom_TrimmedCurve(curve, first, last);
      // The curve under a reversed edge runs against the wire. Without turning it, its u would run
      // opposite to that of the matching curves and the face would twist.
      if (it.Current().Orientation() == TopAbs_REVERSED) piece = piece->Reversed();
      row.push_back(piece);
    }
    // Profiles of different edge counts have no faces to match.
    if (row.empty() || (!rows.empty() && row.size() != rows.front().size())) {
      return PK_ERROR_bad_value;
    }
    rows.push_back(std::move(row));
  }
  // Neighbouring faces meet where their curves share vertices, and both interpolate those points
  // over the same parameters, so their borders should lie well within this tolerance.
  BRepBuilderAPI_Sewing sewing(1e-6);
  TopTools_ListOfShape added;
  // Three profiles of four edges each give four faces, each through three curves. Reading
  // rows.front() relies on the caller passing at least one wire.
  for (size_t k = 0; k < rows.front().size(); ++k) {
    std::vector<Handle(Geom_Curve)> column;
    for (const auto& row : rows) column.push_back(row[k]);
    const Handle(Geom_Surface) surface = periodicLoft(column);
    if (surface.IsNull()) return PK_ERROR_modeller_failure;
    BRepBuilderAPI_MakeFace face(surface, Precision::Confusion());
    if (!face.IsDone()) return PK_ERROR_modeller_failure;
    sewing.Add(face.Face());
    // The same faces are also kept as a list, from which workFor derives the figure given to
    // sewWithin.
    added.Append(face.Face());
  }
  if (!sewWithin(sewing, workFor(added))) return PK_ERROR_modeller_failure;
  const std::vector<TopoDS_Shape> pieces = bodiesOf(sewing.SewedShape());
  // Several pieces mean that the faces did not join up into one body, and returning just one of
  // them would lose the rest.
  if (pieces.size() != 1) return PK_ERROR_modeller_failure;
  out = solid ? filled(pieces.front()) : pieces.front();
  // Filling may hand back something other than a solid; a caller who asked for one gets an error
  // instead of a sheet.
  if (solid && out.ShapeType() != TopAbs_SOLID) return PK_ERROR_modeller_failure;
  return PK_ERROR_no_errors;
}

}  // namespace

// Builds a body through the profiles in the order given. Their wires are collected first, then
// either periodicLoftBody closes the body round or ThruSections runs from the first to the last. A
// solid is made only if it is asked for and every profile is closed; otherwise the result is a
// sheet, without an error.
PK_ERROR_code_t PK_BODY_make_lofted_body(int n_profiles, const PK_BODY_t* profiles,
                                         const PK_VERTEX_t* /*start_vertices*/,
                                         const PK_BODY_make_lofted_body_o_t* options,
                                         PK_BODY_tracked_loft_r_t* result) {
  return guarded([&] {
    if (!result) return PK_ERROR_null_arg;
    if (n_profiles < 2) return PK_ERROR_bad_value;
    if (!profiles) return PK_ERROR_null_arg;
    const PK_BODY_make_lofted_body_o_t defaults;
    const PK_BODY_make_lofted_body_o_t& o = options ? *options : defaults;
    // Neither way of building below takes end derivatives, so the request is refused up front
    // rather than silently dropped.
    if (o.start.derivative == PK_BODY_loft_derivatives ||
        o.end.derivative == PK_BODY_loft_derivatives) {
      return PK_ERROR_not_implemented;
    }
    if (o.periodic != PK_BODY_loft_periodic && o.periodic != PK_BODY_loft_not_periodic) {
      return PK_ERROR_bad_value;
    }
    const bool periodic = o.periodic == PK_BODY_loft_periodic;
    // With two profiles, the way back would join the same pair again; three are the fewest that
    // can go round.
    if (periodic && n_profiles < 3) return PK_ERROR_bad_value;
    std::vector<TopoDS_Wire> wires(n_profiles);
    bool closed = true;
    for (int i = 0; i < n_profiles; ++i) {
      const PK_ERROR_code_t err = profileWire(profiles[i], wires[i]);
      if (err != PK_ERROR_no_errors) return err;
      // One open wire makes this false for good, and with it rules out a solid.
      closed = closed && BRep_Tool::IsClosed(wires[i]);
    }
    if (periodic) {
      TopoDS_Shape body;
      const PK_ERROR_code_t err =
          periodicLoftBody(wires, o.result == PK_BODY_result_solid && closed, body);
      if (err != PK_ERROR_no_errors) return err;
      return adoptShape(body, result->body);
    }
    // The second argument turns off ruled faces, so the sides pass smoothly through the profiles
    // instead of running straight between neighbours.
    BRepOffsetAPI_ThruSections loft(o.result == PK_BODY_result_solid && closed, Standard_False);
    for (const TopoDS_Wire& wire : wires) loft.AddWire(wire);
    // Lets the library rework the wires so that their edge counts and starting points match.
    // Profiles of different edge counts can therefore work here, while the periodic way refuses
    // them.
    loft.CheckCompatibility(Standard_True);
    loft.Build();
    if (!loft.IsDone()) return PK_ERROR_modeller_failure;
    return adoptShape(loft.Shape(), result->body);
  });
}

// Moves the profile's wire along the path's wire. Both come from profileWire, so the path may be a
// wire body or a one-face sheet, whose outer loop is then followed.
PK_ERROR_code_t PK_BODY_make_swept_body(PK_BODY_t profile, PK_BODY_t path, PK_VERTEX_t path_vertex,
                                        const PK_BODY_make_swept_body_o_t* options,
                                        PK_BODY_tracked_sweep_r_t* result) {
  return guarded([&] {
    if (!result) return PK_ERROR_null_arg;
    const PK_BODY_make_swept_body_o_t defaults;
    const PK_BODY_make_swept_body_o_t& o = options ? *options : defaults;
    TopoDS_Wire section, spine;
    PK_ERROR_code_t err = profileWire(profile, section);
    if (err == PK_ERROR_no_errors) err = profileWire(path, spine);
    if (err != PK_ERROR_no_errors) return err;
    if (path_vertex != PK_ENTITY_null) {
      BodyRef ref;
      err = session().resolve(path_vertex, Kind::vertex, ref);
      if (err != PK_ERROR_no_errors) return err;
      // A vertex can resolve correctly and still belong to another body, so its owner is compared
      // with path. A null vertex skips the check.
      if (ref.bodyTag != path) return PK_ERROR_not_in_body;
    }
    BRepOffsetAPI_MakePipeShell pipe(spine);
    pipe.Add(section);
    pipe.Build();
    if (!pipe.IsDone()) return PK_ERROR_modeller_failure;
    // The order of the tests matters: MakeSolid changes the pipe, so it runs only after Build and
    // only for a closed section with a solid asked for. An open section stays a sheet.
    if (o.result == PK_BODY_result_solid && BRep_Tool::IsClosed(section) && !pipe.MakeSolid()) {
      return PK_ERROR_modeller_failure;
    }
    return adoptShape(pipe.Shape(), result->body);
  });
}

// Makes one surface through the curves in the order given: periodicLoft when it closes round,
// otherwise ThruSections, from whose face the surface is taken. The tag is written only on
// success.
PK_ERROR_code_t PK_BCURVE_make_bsurf_lofted(int n_curves, const PK_CURVE_t* curves,
                                            const PK_BCURVE_make_bsurf_lofted_o_t* options,
                                            PK_BSURF_t* bsurf) {
  return guarded([&] {
    if (!bsurf) return PK_ERROR_null_arg;
    if (n_curves < 2) return PK_ERROR_bad_value;
    if (!curves) return PK_ERROR_null_arg;
    const PK_BCURVE_make_bsurf_lofted_o_t defaults;
    const PK_BCURVE_make_bsurf_lofted_o_t& o = options ? *options : defaults;
    for (PK_TOKEN_t condition : {o.start_condition, o.end_condition}) {
      if (condition == PK_BCURVE_loft_derivatives) return PK_ERROR_not_implemented;
      if (condition != PK_BCURVE_loft_natural && condition != PK_BCURVE_loft_periodic) {
        return PK_ERROR_bad_value;
      }
    }
    const bool periodic = o.start_condition == PK_BCURVE_loft_periodic;
    // A surface closes round on both ends or on neither.
    if (periodic != (o.end_condition == PK_BCURVE_loft_periodic)) return PK_ERROR_bad_value;
    std::vector<Handle(Geom_Curve)> sections;
    for (int i = 0; i < n_curves; ++i) {
      Handle(Geom_Curve) c;
      const PK_ERROR_code_t err = curveOf(curves[i], c);
      if (err != PK_ERROR_no_errors) return err;
      // An edge or a trimmed piece needs two finite ends. An unbounded line is refused here, while
      // a full circle, running from 0 to 2 pi, passes.
      if (Precision::IsInfinite(c->FirstParameter()) || Precision::IsInfinite(c->LastParameter())) {
        return PK_ERROR_bad_value;
      }
      sections.push_back(c);
    }
    if (periodic) {
      const Handle(Geom_Surface) surface = periodicLoft(sections);
      if (surface.IsNull()) return PK_ERROR_modeller_failure;
      *bsurf = addFree(surface);
      return PK_ERROR_no_errors;
    }
    BRepOffsetAPI_ThruSections loft(Standard_False, Standard_False);
    for (const Handle(Geom_Curve) & c : sections) {
      // Each curve becomes a wire with a single edge, so the loft has a single side face and one
      // surface can stand for all of it.
      loft.AddWire(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(c)).Wire());
    }
    // The curves keep the direction and start they came with; with the check on, the library might
    // turn or re-cut the wires.
    loft.CheckCompatibility(Standard_False);
    loft.Build();
    if (!loft.IsDone()) return PK_ERROR_modeller_failure;
    TopExp_Explorer face(loft.Shape(), TopAbs_FACE);
    if (!face.More()) return PK_ERROR_modeller_failure;
    // The surface still belongs to the loft's face, so a copy of it is what gets registered below.
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(face.Current()));
    if (surface.IsNull()) return PK_ERROR_modeller_failure;
    *bsurf = addFree(surface->Copy());
    return PK_ERROR_no_errors;
  });
}
