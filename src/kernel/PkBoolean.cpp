// Booleans of bodies.

#include "kernel/fr_boolean.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/CheckedBuild.h"
#include "kernel/occt/FaceVolume.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/LoopFill.h"
#include "kernel/occt/MergeRegion.h"
#include "kernel/occt/Modify.h"
#include "kernel/occt/Outward.h"
#include "kernel/occt/RegionBoolean.h"
#include "kernel/pk_boolean.h"

#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Surface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation(PK_TOKEN_t function) {
  switch (function) {
    case PK_boolean_unite:
      return checkedBoolean(BOPAlgo_FUSE);
    case PK_boolean_subtract:
      return checkedBoolean(BOPAlgo_CUT);
    case PK_boolean_intersect:
      return checkedBoolean(BOPAlgo_COMMON);
    default:
      return nullptr;
  }
}

std::vector<TopoDS_Shape> facesOf(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Shape> faces;
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) faces.push_back(ex.Current());
  return faces;
}

// Every edge of the result bounds exactly two faces (a seam counts twice in its face).
bool closedManifold(const TopoDS_Shape& result) {
  TopTools_IndexedDataMapOfShapeListOfShape uses;
  TopExp::MapShapesAndAncestors(result, TopAbs_EDGE, TopAbs_FACE, uses);
  for (int i = 1; i <= uses.Extent(); ++i) {
    if (BRep_Tool::Degenerated(TopoDS::Edge(uses.FindKey(i)))) continue;
    if (uses(i).Extent() != 2) return false;
  }
  return uses.Extent() > 0;
}

// One solid whose every edge bounds two faces: a common worked out round the tool that left a
// piece of the tool apart, or dropped a face it should keep, leaves edges open.
bool oneClosedSolid(const TopoDS_Shape& result) {
  int solids = 0;
  for (TopExp_Explorer ex(result, TopAbs_SOLID); ex.More() && solids < 2; ex.Next()) ++solids;
  return solids == 1 && closedManifold(result);
}

// A glued unite adds the whole tool, a glued subtraction takes the whole tool away: the
// result's volume differs from the target's by the tool's. Faces the result keeps from the
// target cancel, so only the faces that differ are measured. A glued result that is not one
// closed manifold solid, or of another volume, went wrong: a tool crossing the target's
// faces comes out whole beside the target, or not at all. closed: the result is known to be
// one closed solid (the region boolean's is).
bool gluedResultHolds(PK_TOKEN_t function, const TopoDS_Shape& target,
                      const TopTools_ListOfShape& tools, const TopoDS_Shape& result,
                      bool closed = false) {
  if (function != PK_boolean_unite && function != PK_boolean_subtract) return false;
  if (!closed && !oneClosedSolid(result)) return false;
  // The tool's volume, about the middle of its vertices; by the library's quadrature only
  // where a face needs it, which on a cap of curved edges costs more than the boolean.
  double b = 0.0;
  for (const TopoDS_Shape& tool : tools) {
    double v = 0.0;
    b += volumeBehindFromTheirMiddle(facesOf(tool), v) ? v : shapeVolume(tool);
  }
  const std::vector<TopoDS_Shape> differing = differingFaces(result, target);
  const double change = volumeBehindQuick(differing);
  const double expected = function == PK_boolean_unite ? b : -b;
  const double off = std::fabs(change - expected);
  if (off <= 1e-6 * std::fabs(b)) return true;
  // Curved faces are measured by quadrature, whose error on a spline face can pass the
  // tolerance by far. A closed solid's volume does not depend on the point it is measured
  // about: measured again about a point of its own, the tool shows that error by how far
  // the two disagree, and a result off by less went right.
  double again = 0.0;
  for (const TopoDS_Shape& tool : tools) again += volumeBehindQuick(facesOf(tool));
  const double slack = 1e-6 * std::fabs(b) + 2.0 * std::fabs(again - b);
  if (off <= slack) return true;
  // The change is such a measure too: the faces two closed solids differ by bound a volume of
  // their own, the same about any point; measured again about the middle of those faces, its
  // error shows (a torus cap through a round's tip, its edges' curves parting by their
  // tolerance, puts it far above the tolerance). Faces that do not close (a result gone wrong)
  // disagree by any amount: the allowance stops at a small share of the tool. Measured there
  // without quadrature where no face needs it: the library's would cost more than the boolean.
  double elsewhere = 0.0;
  if (!volumeBehindFromTheirMiddle(differing, elsewhere)) elsewhere = volumeBehind(differing);
  const double quadrature = 2.0 * std::fabs(elsewhere - change);
  return off <= slack + std::min(quadrature, 1e-4 * std::fabs(b));
}

// facesOutwards, told first by the volume: a solid of one shell whose every edge its faces
// use once each way bounds a positive volume exactly when its faces look outwards. The
// library's test sends a ray to infinity through every face, ten times the cost of measuring
// a large part even by quadrature. A volume that needs quadrature is trusted only when
// measured about two points (the faces taken in either order) it comes out positive both
// times and nearly the same. The rays cost about the square of the faces, the quadrature
// their number times a spline's dear measure: below some hundred faces the rays are the
// cheaper (a 41-face turned part measured by quadrature took three times the cost). Before
// either, a plane face on the side of the solid's box tells it at the cost of the boxes, which
// are kept: most machined parts have one.
constexpr int kFewestFacesForQuadrature = 128;

bool outwards(const TopoDS_Shape& shape) {
  if (knownOutward(shape)) return true;
  int shells = 0;
  if (shape.ShapeType() == TopAbs_SOLID) {
    for (TopoDS_Iterator it(shape); it.More() && shells < 2; it.Next()) ++shells;
  }
  bool positive = false;
  if (shells == 1 && edgesBalanced(shape)) {
    std::vector<TopoDS_Shape> faces = facesOf(shape);
    double volume = 0.0;
    if (volumeBehindWithoutQuadrature(faces, volume)) {
      // Inside out is told as surely: the rays would only find it again.
      if (volume < 0.0) return false;
      positive = volume > 0.0;
    } else if (const int facing = facingAtItsBox(shape); facing != 0) {
      // Inside out is told as surely: the rays would only find it again.
      if (facing < 0) return false;
      positive = true;
    } else if (faces.size() >= static_cast<size_t>(kFewestFacesForQuadrature)) {
      const double one = volumeBehindQuick(faces);
      if (one > 0.0) {
        std::reverse(faces.begin(), faces.end());
        const double other = volumeBehindQuick(faces);
        positive = other > 0.0 && std::fabs(one - other) <= 0.1 * std::min(one, other);
      }
    }
  }
  if (positive) {
    rememberOutward(shape);
    return true;
  }
  return facesOutwards(shape);
}

FR_KERNEL_boolean_ways_t& regionWays() {
  static FR_KERNEL_boolean_ways_t ways;
  return ways;
}

// The last boolean that left its target as the first result body: the target's shapes
// before and after, and the boolean's own result, measured (after is that result merged
// when the merge went with the boolean).
struct LastBoolean {
  PK_BODY_t body = 0;
  TopoDS_Shape before, after, made;
};

LastBoolean& lastBoolean() {
  static LastBoolean last;
  return last;
}

// Targets found to hold each face once: a fill's result is its target less some faces, with
// new faces for the holders, so a part filled hole after hole is walked for the test once,
// not once per fill. The shapes are held, so no other takes their addresses.
class HeldOnce {
 public:
  [[nodiscard]] bool known(const TopoDS_Shape& shape) const {
    return std::any_of(shapes_.begin(), shapes_.end(),
                       [&shape](const TopoDS_Shape& s) { return s.IsEqual(shape); });
  }
  void add(const TopoDS_Shape& shape) {
    if (known(shape)) return;
    shapes_[next_] = shape;
    next_ = (next_ + 1) % shapes_.size();
  }

 private:
  std::array<TopoDS_Shape, 4> shapes_;
  std::size_t next_ = 0;
};

HeldOnce& heldOnce() {
  static HeldOnce once;
  return once;
}

// Replaces the target's shape by the one piece made from root with history, merging what
// the boolean made redundant when root is known merged: in the same change where the
// merge's history composes with the boolean's, else as a second change right after (the
// tags come out as they would anyway). False, with nothing done, when the merge cannot be
// worked out round the change; the caller then replaces and merges as for any change.
bool replaceMerged(PK_BODY_t target, const TopoDS_Shape& root, const TopoDS_Shape& piece,
                   const Handle(BRepTools_History) & history, PK_ERROR_code_t& err) {
  TopoDS_Shape merged;
  Handle(BRepTools_History) mergeHistory;
  MergeTrace trace;
  if (!isMerged(root) || !mergeRegion(root, piece, merged, mergeHistory, &trace)) return false;
  Handle(BRepTools_History) composite;
  if (merged.IsSame(piece)) {
    err = replaceBodyShape(target, piece, history);
  } else if (composeMergeHistory(history, mergeHistory, trace, composite)) {
    err = replaceBodyShape(target, merged, composite);
  } else {
    err = replaceBodyShape(target, piece, history);
    if (err == PK_ERROR_no_errors) err = replaceBodyShape(target, merged, mergeHistory);
  }
  TopoDS_Shape now;
  if (err == PK_ERROR_no_errors && bodyShape(target, now) == PK_ERROR_no_errors)
    rememberMerged(now);
  return true;
}

PK_ERROR_code_t boolean(PK_BODY_t target, int n_tools, const PK_BODY_t* tools,
                        const PK_BODY_boolean_o_t& options, std::vector<PK_BODY_t>& bodies,
                        bool* merged = nullptr) {
  if (merged) *merged = false;
  if (n_tools < 1) return PK_ERROR_bad_value;
  if (!tools) return PK_ERROR_null_arg;
  if (!std::isfinite(options.tolerance) || options.tolerance < 0) return PK_ERROR_bad_value;
  if (options.glue != PK_boolean_glue_none && options.glue != PK_boolean_glue_coincident)
    return PK_ERROR_bad_value;
  if (options.function != PK_boolean_unite && options.function != PK_boolean_subtract &&
      options.function != PK_boolean_intersect)
    return PK_ERROR_bad_value;
  TopoDS_Shape root;
  PK_ERROR_code_t err = wholeBody(target, root);
  if (err != PK_ERROR_no_errors) return err;
  TopTools_ListOfShape arguments, toolShapes;
  arguments.Append(root);
  for (int i = 0; i < n_tools; ++i) {
    TopoDS_Shape shape;
    err = wholeBody(tools[i], shape);
    if (err != PK_ERROR_no_errors) return err;
    if (tools[i] == target || std::count(tools, tools + i, tools[i]) > 0) return PK_ERROR_bad_value;
    toolShapes.Append(shape);
  }
  // The library cannot classify such a solid without losing memory.
  if ((!heldOnce().known(root) && holdsAFaceTwice(root)) ||
      std::any_of(toolShapes.cbegin(), toolShapes.cend(), holdsAFaceTwice)) {
    return PK_ERROR_modeller_failure;
  }
  heldOnce().add(root);
  bool outward = outwards(root);
  auto setUp = [&](BRepAlgoAPI_BooleanOperation& algo) {
    algo.SetArguments(arguments);
    algo.SetTools(toolShapes);
    if (options.tolerance > 0) algo.SetFuzzyValue(options.tolerance);
    // The library's own test for inside-out arguments is needless once they are known
    // outward.
    if (outward) algo.SetCheckInverted(Standard_False);
  };
  TopoDS_Shape made;
  Handle(BRepTools_History) history;
  const bool glued =
      options.glue == PK_boolean_glue_coincident && options.function != PK_boolean_intersect;
  // A fill made of the target's own faces and caps over its holes needs no intersections;
  // its answer is the merged one, so only where the merge goes with the boolean.
  const bool filled =
      glued && n_tools == 1 && merged && isMerged(root) &&
      loopFill(options.function == PK_boolean_unite, root, toolShapes.First(), made, history);
  if (filled) ++regionWays().loops;
  // A fill's result keeps the target's faces as they face; otherwise the tools must face
  // outwards too.
  for (auto it = toolShapes.cbegin(); !filled && outward && it != toolShapes.cend(); ++it)
    outward = outwards(*it);
  // Glued, or a common, with one tool, the boolean is first worked out on the target's faces
  // near the tool; what the region cannot decide, or gets wrong, goes to the whole-body
  // boolean. The region does not widen its intersections by a fuzzy tolerance: a fuzzy
  // common goes to the whole body.
  const bool common = options.function == PK_boolean_intersect && options.tolerance == 0;
  // A fill reaching the outline needs no intersections either: its unmerged answer is built
  // directly, and merged as the region's would be.
  const bool outlined =
      !filled && glued && n_tools == 1 && merged && isMerged(root) &&
      outlinePiece(options.function == PK_boolean_unite, root, toolShapes.First(), made, history) &&
      gluedResultHolds(options.function, root, toolShapes, made, true);
  if (outlined) {
    ++regionWays().outlines;
  } else if (!filled) {
    made.Nullify();
    history.Nullify();
  }
  if (!filled && !outlined && (glued || common) && n_tools == 1) {
    const RegionOp regionOp = common                                 ? RegionOp::intersect
                              : options.function == PK_boolean_unite ? RegionOp::unite
                                                                     : RegionOp::subtract;
    // The region's result is one closed solid.
    const bool built =
        regionBoolean(regionOp, root, toolShapes.First(), made, history) == RegionAnswer::built &&
        (common || gluedResultHolds(options.function, root, toolShapes, made, true));
    ++(built ? regionWays().region : regionWays().whole);
    if (!built) {
      made.Nullify();
      history.Nullify();
    }
  }
  if (made.IsNull()) {
    // Made only here: the library's operation costs its setting up even when unused.
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> op = operation(options.function);
    setUp(*op);
    // Glued, the library skips the face/face intersections; a glued run that fails or does
    // not hold gives way to the plain one.
    bool built = false;
    if (glued) {
      op->SetGlue(BOPAlgo_GlueShift);
      built =
          buildOnModel(*op) && gluedResultHolds(options.function, root, toolShapes, op->Shape());
      if (!built) {
        op = operation(options.function);
        setUp(*op);
      }
    }
    if (!built && !buildOnModel(*op)) return PK_ERROR_modeller_failure;
    made = op->Shape();
    history = op->History();
  }
  const std::vector<TopoDS_Shape> pieces = bodiesOf(made);
  return atomically([&] {
    PK_ERROR_code_t e = PK_ERROR_no_errors;
    if (filled) {
      e = replaceBodyShape(target, made, history);
      TopoDS_Shape now;
      if (e == PK_ERROR_no_errors && bodyShape(target, now) == PK_ERROR_no_errors) {
        rememberMerged(now);
        heldOnce().add(now);
      }
    }
    const bool mergedHere = filled || (merged && pieces.size() == 1 &&
                                       replaceMerged(target, root, pieces.front(), history, e));
    if (mergedHere) {
      if (e != PK_ERROR_no_errors) return e;
      bodies.push_back(target);
      *merged = true;
    } else {
      e = distribute(target, pieces, history, bodies);
      if (e != PK_ERROR_no_errors) return e;
    }
    LastBoolean& last = lastBoolean();
    last = LastBoolean{};
    TopoDS_Shape now;
    if (!bodies.empty() && bodies[0] == target && bodyShape(target, now) == PK_ERROR_no_errors) {
      last = LastBoolean{target, root, now, mergedHere ? pieces.front() : now};
      // The faces the boolean left as they were stay as merged as they were.
      if (bodies.size() == 1 && !mergedHere) rememberChangeOfMerged(root, now);
    }
    for (int i = 0; i < n_tools; ++i) session().deleteBody(tools[i]);
    // Solids made from outward solids face outwards.
    if (outward) {
      for (PK_BODY_t body : bodies) {
        TopoDS_Shape shape;
        if (bodyShape(body, shape) == PK_ERROR_no_errors) rememberOutward(shape);
      }
    }
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t simpleBoolean(PK_TOKEN_t function, PK_BODY_t target, int n_tools,
                              const PK_BODY_t* tools, int* n_bodies, PK_BODY_t** bodies) {
  return guarded([&] {
    if (!n_bodies) return PK_ERROR_null_arg;
    PK_BODY_boolean_o_t options;
    options.function = function;
    std::vector<PK_BODY_t> result;
    const PK_ERROR_code_t err = boolean(target, n_tools, tools, options, result);
    if (err != PK_ERROR_no_errors) return err;
    return answerList(result, n_bodies, bodies);
  });
}

}  // namespace

PK_ERROR_code_t FR_KERNEL_boolean_ways(FR_KERNEL_boolean_ways_t* ways) {
  if (!ways) return PK_ERROR_null_arg;
  *ways = regionWays();
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t FR_KERNEL_BODY_boolean_change(PK_BODY_t body, double* change) {
  return guarded([&] {
    if (!change) return PK_ERROR_null_arg;
    TopoDS_Shape now;
    const PK_ERROR_code_t err = bodyShape(body, now);
    if (err != PK_ERROR_no_errors) return err;
    const LastBoolean& last = lastBoolean();
    if (last.body != body || last.after.IsNull() || !now.IsEqual(last.after))
      return PK_ERROR_bad_value;
    *change = volumeBehindQuick(differingFaces(last.made, last.before));
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_boolean_r_f(PK_boolean_r_t* results) {
  if (!results) return PK_ERROR_no_errors;
  std::free(results->bodies);
  *results = PK_boolean_r_t{};
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t PK_BODY_boolean_2(PK_BODY_t target, int n_tools, const PK_BODY_t* tools,
                                  const PK_BODY_boolean_o_t* options, PK_TOPOL_track_r_t* tracking,
                                  PK_boolean_r_t* results) {
  return guarded([&] {
    if (!results) return PK_ERROR_null_arg;
    const PK_BODY_boolean_o_t defaults;
    std::vector<PK_BODY_t> bodies;
    const PK_ERROR_code_t err =
        boolean(target, n_tools, tools, options ? *options : defaults, bodies);
    if (err != PK_ERROR_no_errors) return err;
    results->result = bodies.empty() ? PK_boolean_result_no_body : PK_boolean_result_success;
    results->n_bodies = static_cast<int>(bodies.size());
    results->bodies = handOut(bodies);
    if (tracking) *tracking = PK_TOPOL_track_r_t{};
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_BODY_boolean_merge(PK_BODY_t target, int n_tools, const PK_BODY_t* tools,
                                             const PK_BODY_boolean_o_t* options,
                                             PK_boolean_r_t* results, PK_LOGICAL_t* merged) {
  return guarded([&] {
    if (!results || !merged) return PK_ERROR_null_arg;
    const PK_BODY_boolean_o_t defaults;
    std::vector<PK_BODY_t> bodies;
    bool done = false;
    const PK_ERROR_code_t err =
        boolean(target, n_tools, tools, options ? *options : defaults, bodies, &done);
    if (err != PK_ERROR_no_errors) return err;
    results->result = bodies.empty() ? PK_boolean_result_no_body : PK_boolean_result_success;
    results->n_bodies = static_cast<int>(bodies.size());
    results->bodies = handOut(bodies);
    *merged = done ? PK_LOGICAL_true : PK_LOGICAL_false;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_BODY_unite_bodies(PK_BODY_t target, int n_tools, const PK_BODY_t* tools,
                                     int* n_bodies, PK_BODY_t** bodies) {
  return simpleBoolean(PK_boolean_unite, target, n_tools, tools, n_bodies, bodies);
}

PK_ERROR_code_t PK_BODY_subtract_bodies(PK_BODY_t target, int n_tools, const PK_BODY_t* tools,
                                        int* n_bodies, PK_BODY_t** bodies) {
  return simpleBoolean(PK_boolean_subtract, target, n_tools, tools, n_bodies, bodies);
}

PK_ERROR_code_t PK_BODY_intersect_bodies(PK_BODY_t target, int n_tools, const PK_BODY_t* tools,
                                         int* n_bodies, PK_BODY_t** bodies) {
  return simpleBoolean(PK_boolean_intersect, target, n_tools, tools, n_bodies, bodies);
}
