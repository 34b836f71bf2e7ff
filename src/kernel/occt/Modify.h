#pragma once

// What the modelling routines share: a change made whole or not at all, the bodies a result
// shape falls into, and handing the pieces of a change to the session.

#include "kernel/occt/Api.h"
#include "kernel/occt/Budget.h"
#include "kernel/pk_types.h"

#include <BRepTools_History.hxx>
#include <TopoDS_Shape.hxx>

#include <functional>
#include <vector>

namespace fr::kernel::occt {

// Runs change, which may alter several bodies; when it answers an error or throws, the
// partition is put back exactly as it was (with rollback on or off) and the error stands.
template <typename Change>
PK_ERROR_code_t atomically(Change&& change) {
  const Session::SavedState saved = session().saveState();
  PK_ERROR_code_t err = PK_ERROR_internal;
  try {
    err = change();
  } catch (...) {
    session().restoreState(saved);
    throw;
  }
  if (err != PK_ERROR_no_errors) session().restoreState(saved);
  return err;
}

// The work of the algorithm's tools, where it has any beside its arguments.
template <typename Algo>
auto toolWork(const Algo& algo, int) -> decltype(algo.Tools(), long()) {
  return workFor(algo.Tools());
}
template <typename Algo>
long toolWork(const Algo&, long) {
  return 0;
}

// Builds a Boolean, section or splitting algorithm of the modelling library on the model's own
// shapes: they must come out unchanged (marks share them), and the library runs on the
// caller's thread, within a budget for its arguments and tools. Set the rest up first. False
// when the algorithm fails or runs out of work.
template <typename Algo>
[[nodiscard]] bool buildOnModel(Algo& algo) {
  algo.SetNonDestructive(Standard_True);
  algo.SetRunParallel(Standard_False);
  Budget budget(workFor(algo.Arguments()) + toolWork(algo, 0));
  algo.Build(budget.range());
  return algo.IsDone() && !algo.HasErrors() && !budget.exceeded();
}

// A history following each face, edge and vertex of root to image(shape) where that is a
// shape of the same type; the others are left out.
[[nodiscard]] Handle(BRepTools_History)
    historyOf(const TopoDS_Shape& root,
              const std::function<TopoDS_Shape(const TopoDS_Shape&)>& image);

// The body's root, for an algorithm that needs all of its geometry: PK_ERROR_no_geometry when
// a face, edge or vertex of it has none.
[[nodiscard]] PK_ERROR_code_t wholeBody(PK_BODY_t body, TopoDS_Shape& root);

// The bodies a result falls into, in the result's order: its solids; without solids, its
// faces joined into sheets along shared edges; without faces, its edges joined into wires at
// shared vertices; else its vertices. Empty for an empty result.
[[nodiscard]] std::vector<TopoDS_Shape> bodiesOf(const TopoDS_Shape& result);

// A closed shell as a solid with its faces looking outwards; anything else as it is.
[[nodiscard]] TopoDS_Shape filled(const TopoDS_Shape& piece);

// The first piece becomes body's new root, its entities following history; the other pieces
// become new bodies (with new tags) whose entities take copies of the attributes of those
// they were, or were made from. With no piece the body is deleted. bodies gets body (when
// a piece went to it) and the new bodies, in the pieces' order.
[[nodiscard]] PK_ERROR_code_t distribute(PK_BODY_t body, const std::vector<TopoDS_Shape>& pieces,
                                         const Handle(BRepTools_History) & history,
                                         std::vector<PK_BODY_t>& bodies);

// The tags of the body's entities of one class (faces, edges, vertices) that are not in
// before; before must be sorted.
[[nodiscard]] std::vector<int> newTags(PK_BODY_t body, Kind kind, const std::vector<int>& before);

// Every tag of that class in the body, sorted.
[[nodiscard]] std::vector<int> tagsOf(PK_BODY_t body, Kind kind);

}  // namespace fr::kernel::occt
