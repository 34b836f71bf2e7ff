#pragma once

// A glued unite or subtraction, or a common, worked out round the tool only. A feature's fill meets
// the part on a few faces; the whole-body boolean still splits, classifies and rebuilds every face
// of the part. Here only the part's faces whose boxes come near the tool's are split against it;
// the rest go into the result as they are.

#include <BRepTools_History.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Shell.hxx>

namespace fr::kernel::occt {

enum class RegionOp { unite, subtract, intersect };

enum class RegionAnswer {
  built,      // result and history hold the boolean's answer
  undecided,  // the region cannot tell: run the whole-body boolean
};

// Whether the tool lies near most of the target's faces, or none. The region boolean leaves a
// tool near none to the whole body, and a common near most; a glued boolean near most it
// answers as the whole-body boolean lays out its result (faces in the library's shell
// builder's order, each near face's loops as its face builder gives them), not in the
// target's order.
[[nodiscard]] bool regionSavesLittle(const TopoDS_Shape& target, const TopoDS_Shape& tool);

// The shell's faces in the order the library's shell builder gives them when it closes the
// whole-body boolean's solid from the same faces; false when it does not make them one shell.
[[nodiscard]] bool inBuilderOrder(TopoDS_Shell& shell);

// The box round the tool within which the region boolean takes the target's faces and loops
// to lie near it; returns the margin the tool's own box was widened by.
double regionMargin(const TopoDS_Shape& tool, Bnd_Box& near);

// target: a solid of one shell; tool: one solid. A unite adds the tool, a subtraction takes it
// away, a common keeps what lies in both. built gives one solid of one closed shell (each
// edge but a degenerate one between two faces) in which every face of the target away from
// the tool is kept as the same shape (for a common, left out); history then follows the
// target's faces, edges and vertices (pieces the result does not hold are listed too).
// Whether its volume differs from the target's by the tool's whole volume (the glued
// boolean's answer) is for the caller to test, as it tests the whole-body boolean's glued
// result.
[[nodiscard]] RegionAnswer regionBoolean(RegionOp op, const TopoDS_Shape& target,
                                         const TopoDS_Shape& tool, TopoDS_Shape& result,
                                         Handle(BRepTools_History) & history);

}  // namespace fr::kernel::occt
