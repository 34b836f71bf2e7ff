// The built-in sample part, for the host program to show without a file.

#include "kernel/fr_kernel.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <cmath>

using namespace fr::kernel;

namespace {

// Builds one fixed block part with the modeller and registers it as a body. The solid passes
// through samplePart step by step: box, rounded corner, chamfered corner, pocket, slot, then a
// stepped hole, each step working on the previous result. A failed step gives a null shape, which
// cutAway hands on, and the entry point turns it into an error code. The sizes share one frame,
// with a block corner at the origin and the top at z = kDz, so depths count down from kDz.
constexpr double kDx = 0.100, kDy = 0.060, kDz = 0.030;
constexpr double kHoleX = 0.050, kHoleY = 0.030, kHoleR = 0.005;
constexpr double kCounterboreR = 0.009, kCounterboreDepth = 0.008;
constexpr double kFilletR = 0.008, kChamfer = 0.004;
constexpr double kPocketX0 = 0.010, kPocketY0 = 0.015, kPocketX1 = 0.034, kPocketY1 = 0.045;
constexpr double kPocketDepth = 0.010, kPocketCornerR = 0.005;
constexpr double kSlotX0 = 0.070, kSlotX1 = 0.082, kSlotDepth = 0.006;
// Cutting tools reach past the faces they cut through, so no face is left coincident.
constexpr double kOvershoot = 0.001;

// The vertical edge of the block at (x, y).
TopoDS_Edge verticalEdge(const TopoDS_Shape& shape, double x, double y) {
  // Both ends must sit over (x, y), so a horizontal edge that merely starts at that corner does
  // not match.
  for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    const gp_Pnt a = BRep_Tool::Pnt(TopExp::FirstVertex(e));
    const gp_Pnt b = BRep_Tool::Pnt(TopExp::LastVertex(e));
    if (std::hypot(a.X() - x, a.Y() - y) < 1e-9 && std::hypot(b.X() - x, b.Y() - y) < 1e-9) {
      return e;
    }
  }
  return TopoDS_Edge();
}

TopoDS_Shape cutAway(const TopoDS_Shape& shape, const TopoDS_Shape& tool) {
  // Null in gives null out, which lets cuts be nested and checked once at the end.
  if (shape.IsNull() || tool.IsNull()) return TopoDS_Shape();
  BRepAlgoAPI_Cut cut(shape, tool);
  if (!cut.IsDone() || cut.HasErrors()) return TopoDS_Shape();
  // The boolean's result is a compound, so its first solid is taken out; a cut that leaves no
  // solid yields null.
  TopExp_Explorer solid(cut.Shape(), TopAbs_SOLID);
  return solid.More() ? solid.Current() : TopoDS_Shape();
}

// The pocket's cutter: a box from below its floor to above the top with its vertical edges
// rounded to the corner radius.
TopoDS_Shape pocketTool() {
  // In z the box runs from 0.030 - 0.010 = 0.020, the pocket's floor, to 0.031.
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(kPocketX0, kPocketY0, kDz - kPocketDepth),
                                               gp_Pnt(kPocketX1, kPocketY1, kDz + kOvershoot))
                               .Shape();
  BRepFilletAPI_MakeFillet round(box);
  // The edges are looked up on the same box the fillet maker holds, as it rounds only edges of its
  // own shape.
  for (const double x : {kPocketX0, kPocketX1}) {
    for (const double y : {kPocketY0, kPocketY1})
      round.Add(kPocketCornerR, verticalEdge(box, x, y));
  }
  round.Build();
  return round.IsDone() ? round.Shape() : TopoDS_Shape();
}

// The slot runs across the block along y, open at both sides.
TopoDS_Shape slotTool() {
  return BRepPrimAPI_MakeBox(gp_Pnt(kSlotX0, -kOvershoot, kDz - kSlotDepth),
                             gp_Pnt(kSlotX1, kDy + kOvershoot, kDz + kOvershoot))
      .Shape();
}

TopoDS_Shape drill(const TopoDS_Shape& shape, double r, double z0) {
  // The cylinder starts at z0 and always ends at 0.031: z0 = 0.022 gives a height of 0.009.
  const TopoDS_Shape tool = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(kHoleX, kHoleY, z0), gp::DZ()),
                                                     r, kDz + kOvershoot - z0)
                                .Shape();
  return cutAway(shape, tool);
}

TopoDS_Shape samplePart() {
  const TopoDS_Shape block = BRepPrimAPI_MakeBox(kDx, kDy, kDz).Shape();
  BRepFilletAPI_MakeFillet fillet(block);
  fillet.Add(kFilletR, verticalEdge(block, kDx, kDy));
  fillet.Build();
  if (!fillet.IsDone()) return TopoDS_Shape();
  BRepFilletAPI_MakeChamfer chamfer(fillet.Shape());
  // The edge must come from the filleted shape, not the block; the fillet at the other corner
  // leaves it in place.
  chamfer.Add(kChamfer, verticalEdge(fillet.Shape(), 0.0, kDy));
  chamfer.Build();
  if (!chamfer.IsDone()) return TopoDS_Shape();
  const TopoDS_Shape milled = cutAway(cutAway(chamfer.Shape(), pocketTool()), slotTool());
  if (milled.IsNull()) return milled;
  const TopoDS_Shape through = drill(milled, kHoleR, -kOvershoot);
  // The wider cutter stops at z = 0.022, leaving the narrow hole below it as a step.
  return through.IsNull() ? through : drill(through, kCounterboreR, kDz - kCounterboreDepth);
}

}  // namespace

PK_ERROR_code_t FR_KERNEL_make_sample_part(PK_BODY_t* body) {
  return guarded([&] {
    if (!body) return PK_ERROR_null_arg;
    const TopoDS_Shape part = samplePart();
    if (part.IsNull()) return PK_ERROR_modeller_failure;
    // The tag is held in a local first, so the caller's body stays untouched on failure.
    PK_BODY_t made = 0;
    const PK_ERROR_code_t err = occt::adoptShape(part, made);
    if (err != PK_ERROR_no_errors) return err;
    *body = made;
    return PK_ERROR_no_errors;
  });
}
