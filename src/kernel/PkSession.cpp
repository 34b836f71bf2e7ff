/*
 * Implements the C entry points for session state, entity queries, copying and deleting, rollback
 * marks, and reading and writing parts. Everything works on the one object returned by session():
 * a caller's tag is looked up there first, and a failed lookup is returned before any output is
 * written. Calls that change the model or build lists run in a lambda passed to guarded, and
 * result arrays are made by answerList or handOut. Receiving turns file shapes into bodies, while
 * transmitting gathers the bodies' root shapes through partsShape and writes them out.
 */
#include "kernel/fr_kernel.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Assembly.h"
#include "kernel/occt/FileOrder.h"
#include "kernel/occt/PartIO.h"
#include "kernel/occt/PlanePcurves.h"
#include "kernel/pk_session.h"

#include <BRep_Builder.hxx>
#include <Geom_Geometry.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <set>

using namespace fr::kernel;

PK_ERROR_code_t PK_MEMORY_free(void* memory) {
  std::free(memory);
  return PK_ERROR_no_errors;
}

// Frees from the inside out: the two arrays in each record go first, because their pointers can be
// read only while the record array still exists. The structure itself stays with the caller.
// Clearing the count and the pointer makes a second call on it harmless, since the loop then runs
// zero times and free accepts null.
PK_ERROR_code_t PK_TOPOL_track_r_f(PK_TOPOL_track_r_t* tracking) {
  if (!tracking) return PK_ERROR_no_errors;
  for (int i = 0; i < tracking->n_track_records; ++i) {
    std::free(tracking->track_records[i].original_topols);
    std::free(tracking->track_records[i].product_topols);
  }
  std::free(tracking->track_records);
  tracking->n_track_records = 0;
  tracking->track_records = nullptr;
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t PK_SESSION_reset() {
  return guarded([] {
    session().reset();
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_SESSION_ask_parts(int* n_parts, PK_PART_t** parts) {
  return guarded([&] { return answerList(session().parts(), n_parts, parts); });
}

PK_ERROR_code_t FR_KERNEL_SESSION_ask_next_tag(int* tag) {
  if (!tag) return PK_ERROR_null_arg;
  *tag = session().nextTagToIssue();
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t FR_KERNEL_SESSION_ask_parts_since(int since, int* n_parts, PK_PART_t** parts) {
  return guarded([&] {
    // Zero and negative values are refused before the session is asked, so the smallest accepted
    // value is 1.
    if (since < 1) return PK_ERROR_bad_value;
    return answerList(session().partsSince(since), n_parts, parts);
  });
}

PK_ERROR_code_t PK_SESSION_set_rollback_on(PK_LOGICAL_t on) {
  return guarded([&] {
    // Any value other than PK_LOGICAL_false counts as on, so the query below answers with one of
    // the two constants rather than the value passed in.
    session().setRollback(on != PK_LOGICAL_false);
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_SESSION_is_rollback_on(PK_LOGICAL_t* on) {
  if (!on) return PK_ERROR_null_arg;
  *on = session().rollback() ? PK_LOGICAL_true : PK_LOGICAL_false;
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t PK_SESSION_set_check_self_int(PK_LOGICAL_t on) {
  session().checkSelfIntersection = on != PK_LOGICAL_false;
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t PK_SESSION_ask_check_self_int(PK_LOGICAL_t* on) {
  if (!on) return PK_ERROR_null_arg;
  *on = session().checkSelfIntersection ? PK_LOGICAL_true : PK_LOGICAL_false;
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t PK_ENTITY_ask_class(PK_ENTITY_t entity, PK_CLASS_t* entity_class) {
  return guarded([&] {
    if (!entity_class) return PK_ERROR_null_arg;
    EntityRef ref;
    // The lookup only checks that the tag is alive; the class itself comes from classOf, which is
    // reached only for a tag that passed.
    const PK_ERROR_code_t err = session().lookup(entity, ref);
    if (err != PK_ERROR_no_errors) return err;
    *entity_class = session().classOf(entity);
    return PK_ERROR_no_errors;
  });
}

// A tag that fails the lookup is a valid question here, not an error: the answer is false and the
// call still succeeds. Only a null output pointer is refused.
PK_ERROR_code_t PK_ENTITY_is(PK_ENTITY_t entity, PK_LOGICAL_t* is_entity) {
  if (!is_entity) return PK_ERROR_null_arg;
  EntityRef ref;
  *is_entity = session().lookup(entity, ref) == PK_ERROR_no_errors;
  return PK_ERROR_no_errors;
}

// The identifier is the tag itself, so the lookup serves just to reject tags that do not resolve.
PK_ERROR_code_t PK_ENTITY_ask_identifier(PK_ENTITY_t entity, int* identifier) {
  if (!identifier) return PK_ERROR_null_arg;
  EntityRef ref;
  const PK_ERROR_code_t err = session().lookup(entity, ref);
  if (err != PK_ERROR_no_errors) return err;
  *identifier = entity;
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t PK_ENTITY_ask_partition(PK_ENTITY_t entity, PK_PARTITION_t* partition) {
  if (!partition) return PK_ERROR_null_arg;
  EntityRef ref;
  const PK_ERROR_code_t err = session().lookup(entity, ref);
  if (err != PK_ERROR_no_errors) return err;
  // Attribute definitions and lists are refused as having no partition; every other kind that
  // resolves gets the same session-wide partition tag.
  if (ref.kind == Kind::attdef || ref.kind == Kind::list) return PK_ERROR_wrong_class;
  *partition = session().partitionTag();
  return PK_ERROR_no_errors;
}

// Bodies are duplicated by the session. Curves, surfaces and points are cloned with
// Geom_Geometry::Copy, so the new object is independent of the source, and the clone is registered
// as free geometry even when the source belongs to a body. Other kinds give wrong_class.
PK_ERROR_code_t PK_ENTITY_copy(PK_ENTITY_t entity, PK_ENTITY_t* copy) {
  return guarded([&] {
    if (!copy) return PK_ERROR_null_arg;
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(entity, ref);
    if (err != PK_ERROR_no_errors) return err;
    if (ref.kind == Kind::body) {
      *copy = session().copyBody(entity);
      return PK_ERROR_no_errors;
    }
    if (ref.kind != Kind::curve && ref.kind != Kind::surface && ref.kind != Kind::point) {
      return PK_ERROR_wrong_class;
    }
    Handle(Geom_Geometry) geom = Handle(Geom_Geometry)::DownCast(session().geometry(entity));
    if (geom.IsNull()) return PK_ERROR_no_geometry;
    *copy = session().addFreeGeometry(geom->Copy());
    return PK_ERROR_no_errors;
  });
}

// Works in two passes so that a bad argument deletes nothing: the first checks every tag, and only
// when all pass does the second start deleting. A count of zero succeeds, even with a null array.
PK_ERROR_code_t PK_ENTITY_delete(int n_entities, const PK_ENTITY_t* entities) {
  return guarded([&] {
    if (n_entities < 0) return PK_ERROR_bad_value;
    if (n_entities > 0 && !entities) return PK_ERROR_null_arg;
    std::set<PK_ENTITY_t> seen;
    std::vector<EntityRef> refs(n_entities);
    for (int i = 0; i < n_entities; ++i) {
      const PK_ERROR_code_t err = session().lookup(entities[i], refs[i]);
      if (err != PK_ERROR_no_errors) return err;
      // A repeated tag fails the whole call: for {5, 8, 5} the third insert finds 5 already
      // present, and neither 5 nor 8 is deleted.
      if (!seen.insert(entities[i]).second) return PK_ERROR_bad_value;
      switch (refs[i].kind) {
        case Kind::body:
        case Kind::attrib:
        case Kind::list:
        case Kind::transf:
        case Kind::assembly:
        case Kind::instance:
          break;
        case Kind::curve:
        case Kind::surface:
        case Kind::point:
          // A slot of zero or more marks geometry still in use by an owner, which cannot be
          // removed on its own; only free geometry passes.
          if (refs[i].slot >= 0) return PK_ERROR_geom_attached;
          break;
        default:
          return PK_ERROR_wrong_class;
      }
    }
    // An attribute of a body deleted in the same call is already gone with its owner.
    for (int i = 0; i < n_entities; ++i) {
      // Looked up afresh because earlier deletions in this loop may have removed the entity. If a
      // trimmed curve and its basis are both listed in that order, the basis goes with the trimmed
      // curve and its own turn is skipped here.
      EntityRef ref;
      if (session().lookup(entities[i], ref) != PK_ERROR_no_errors) continue;
      switch (ref.kind) {
        case Kind::body:
          session().deleteBody(entities[i]);
          break;
        case Kind::attrib:
          session().deleteAttrib(entities[i]);
          break;
        case Kind::list:
          session().deleteList(entities[i]);
          break;
        case Kind::assembly:
        case Kind::instance:
          fr::kernel::occt::deleteAssemblyEntity(entities[i]);
          break;
        default: {
          // A trimmed curve's basis becomes a free curve of its own only when asked for
          // (PK_TRCURVE_ask); it goes with the trimmed curve, which nothing else shares it
          // with, or every such question would leave a curve behind.
          const Handle(Geom_TrimmedCurve) trimmed =
              Handle(Geom_TrimmedCurve)::DownCast(session().freeObject(entities[i]));
          // The handle taken above keeps the trimmed curve alive past this deletion, so its basis
          // can still be read on the next line. For a transform or any other geometry the downcast
          // is null and basis stays 0.
          session().deleteFreeGeometry(entities[i]);
          const int basis =
              trimmed.IsNull() ? 0 : session().freeObjectTag(trimmed->BasisCurve().get());
          if (basis != 0) session().deleteFreeGeometry(basis);
        }
      }
    }
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_PARTITION_make_pmark(PK_PARTITION_t partition, PK_PMARK_t* pmark) {
  return guarded([&] {
    if (!pmark) return PK_ERROR_null_arg;
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(partition, Kind::partition, ref);
    if (err != PK_ERROR_no_errors) return err;
    return session().makeMark(*pmark);
  });
}

// The mark is resolved before anything moves, so a bad tag leaves the model as it was. gotoMark
// then fills three lists of tags: new, modified and deleted entities.
PK_ERROR_code_t PK_PMARK_goto(PK_PMARK_t pmark, int* n_new, PK_ENTITY_t** new_entities, int* n_mod,
                              PK_ENTITY_t** mod_entities, int* n_del, PK_ENTITY_t** del_entities) {
  return guarded([&] {
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(pmark, Kind::pmark, ref);
    if (err != PK_ERROR_no_errors) return err;
    std::vector<int> brought, modified, vanished;
    session().gotoMark(pmark, brought, modified, vanished);
    // The model has gone back already; a failure to hand out the lists must not undo that.
    auto give = [](const std::vector<int>& values, int* n, PK_ENTITY_t** array) {
      // Each output is optional on its own: with a null array pointer the caller still gets the
      // count, and no array is made for it.
      if (n) *n = static_cast<int>(values.size());
      if (array) *array = handOut(values);
    };
    give(brought, n_new, new_entities);
    give(modified, n_mod, mod_entities);
    give(vanished, n_del, del_entities);
    return PK_ERROR_no_errors;
  });
}

// Every tag must resolve to a mark before any is deleted. Unlike PK_ENTITY_delete, repeats are
// tolerated and collapsed in first-seen order: {7, 7, 9} deletes 7 and 9 and reports a count of 2.
PK_ERROR_code_t PK_PMARK_delete(int n_pmarks, const PK_PMARK_t* pmarks, int* n_deleted,
                                PK_PMARK_t** deleted) {
  return guarded([&] {
    if (n_pmarks < 0) return PK_ERROR_bad_value;
    if (n_pmarks > 0 && !pmarks) return PK_ERROR_null_arg;
    std::vector<int> marks;
    for (int i = 0; i < n_pmarks; ++i) {
      EntityRef ref;
      const PK_ERROR_code_t err = session().lookup(pmarks[i], Kind::pmark, ref);
      if (err != PK_ERROR_no_errors) return err;
      if (std::find(marks.begin(), marks.end(), pmarks[i]) == marks.end()) {
        marks.push_back(pmarks[i]);
      }
    }
    // The answer array is made before the first deletion, so if making it throws, all marks still
    // exist.
    PK_PMARK_t* out = deleted ? handOut(marks) : nullptr;
    for (int mark : marks) session().deleteMark(mark);
    if (n_deleted) *n_deleted = static_cast<int>(marks.size());
    if (deleted) *deleted = out;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_PART_receive(const char* file_name, const PK_PART_receive_o_t* options,
                                int* n_parts, PK_PART_t** parts) {
  return guarded([&] {
    if (!file_name || !n_parts || !parts) return PK_ERROR_null_arg;
    const PK_PART_receive_o_t defaults;
    // Null options fall back to a default-constructed structure, whose format goes through the
    // same check as a caller's.
    const PK_TOKEN_t format = (options ? *options : defaults).format;
    if (format != PK_PART_format_auto && format != PK_PART_format_step &&
        format != PK_PART_format_brep) {
      return PK_ERROR_bad_value;
    }
    std::vector<TopoDS_Shape> shapes;
    FaceNames names;
    FileOrder order;
    // Emptied before reading so that entries from an earlier receive do not mix with this file's.
    leftOutFaces().clear();
    const PK_ERROR_code_t err = readPart(file_name, format, shapes, &names, &order);
    if (err != PK_ERROR_no_errors) return err;
    std::vector<int> bodies;
    try {
      for (const TopoDS_Shape& shape : shapes) {
        // Shapes fresh from the file: no one else holds them yet.
        (void)occt::storePlanePcurves(shape);
        // The tag is appended as soon as the body exists, so the handler below can delete it if a
        // later step throws. The plane pcurves are stored before this, while the shape is not yet
        // part of the session.
        bodies.push_back(session().addBody(shape));
        recordFaceNames(bodies.back(), names);
      }
      recordFileOrder(bodies, order);
      *parts = handOut(bodies);
    } catch (...) {
      // Covers a failure at any point after the first body was added, including recording the
      // order or making the answer array. The rethrow leaves the error code to guarded, and
      // n_parts is not written.
      for (int body : bodies) session().deleteBody(body);  // all or nothing
      throw;
    }
    *n_parts = static_cast<int>(bodies.size());
    return PK_ERROR_no_errors;
  });
}

namespace fr::kernel {

// Gathers the root shapes of the given bodies into one shape. The first tag that is not a body
// ends the call with shape untouched.
PK_ERROR_code_t partsShape(int n_parts, const PK_PART_t* parts, TopoDS_Shape& shape) {
  std::vector<TopoDS_Shape> roots;
  for (int i = 0; i < n_parts; ++i) {
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(parts[i], Kind::body, ref);
    if (err != PK_ERROR_no_errors) return err;
    roots.push_back(session().body(parts[i])->view->root);
  }
  // A single part is passed on as its own root, not wrapped: one body gives that root, three give
  // a compound with three children in argument order.
  if (roots.size() == 1) {
    shape = roots.front();
    return PK_ERROR_no_errors;
  }
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (const TopoDS_Shape& root : roots) builder.Add(compound, root);
  shape = compound;
  return PK_ERROR_no_errors;
}

}  // namespace fr::kernel

PK_ERROR_code_t PK_PART_transmit(int n_parts, const PK_PART_t* parts, const char* file_name) {
  return guarded([&] {
    if (!parts || !file_name) return PK_ERROR_null_arg;
    // Without this check, a count of zero would reach partsShape and produce an empty compound.
    if (n_parts < 1) return PK_ERROR_bad_value;
    TopoDS_Shape shape;
    const PK_ERROR_code_t err = partsShape(n_parts, parts, shape);
    return err != PK_ERROR_no_errors ? err : writeBrep(shape, file_name);
  });
}
