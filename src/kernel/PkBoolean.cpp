// Booleans of bodies.

#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/Modify.h"
#include "kernel/occt/Outward.h"
#include "kernel/pk_boolean.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <TopTools_ListOfShape.hxx>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation(PK_TOKEN_t function) {
  switch (function) {
    case PK_boolean_unite:
      return std::make_unique<BRepAlgoAPI_Fuse>();
    case PK_boolean_subtract:
      return std::make_unique<BRepAlgoAPI_Cut>();
    case PK_boolean_intersect:
      return std::make_unique<BRepAlgoAPI_Common>();
    default:
      return nullptr;
  }
}

PK_ERROR_code_t boolean(PK_BODY_t target, int n_tools, const PK_BODY_t* tools,
                        const PK_BODY_boolean_o_t& options, std::vector<PK_BODY_t>& bodies) {
  if (n_tools < 1) return PK_ERROR_bad_value;
  if (!tools) return PK_ERROR_null_arg;
  if (!std::isfinite(options.tolerance) || options.tolerance < 0) return PK_ERROR_bad_value;
  std::unique_ptr<BRepAlgoAPI_BooleanOperation> op = operation(options.function);
  if (!op) return PK_ERROR_bad_value;
  TopoDS_Shape root;
  PK_ERROR_code_t err = wholeBody(target, root);
  if (err != PK_ERROR_no_errors) return err;
  TopTools_ListOfShape arguments, toolShapes;
  arguments.Append(root);
  bool outward = facesOutwards(root);
  for (int i = 0; i < n_tools; ++i) {
    TopoDS_Shape shape;
    err = wholeBody(tools[i], shape);
    if (err != PK_ERROR_no_errors) return err;
    if (tools[i] == target || std::count(tools, tools + i, tools[i]) > 0) return PK_ERROR_bad_value;
    toolShapes.Append(shape);
    outward = outward && facesOutwards(shape);
  }
  op->SetArguments(arguments);
  op->SetTools(toolShapes);
  if (options.tolerance > 0) op->SetFuzzyValue(options.tolerance);
  // The library's own test for inside-out arguments is needless once they are known outward.
  if (outward) op->SetCheckInverted(Standard_False);
  if (!buildOnModel(*op)) return PK_ERROR_modeller_failure;
  const std::vector<TopoDS_Shape> pieces = bodiesOf(op->Shape());
  return atomically([&] {
    const PK_ERROR_code_t e = distribute(target, pieces, op->History(), bodies);
    if (e != PK_ERROR_no_errors) return e;
    for (int i = 0; i < n_tools; ++i) session().deleteBody(tools[i]);
    // Solids made from outward solids face outwards.
    if (outward) {
      for (PK_BODY_t body : bodies) {
        TopoDS_Shape made;
        if (bodyShape(body, made) == PK_ERROR_no_errors) rememberOutward(made);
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
