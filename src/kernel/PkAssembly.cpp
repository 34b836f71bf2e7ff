// Assemblies and their instances.

#include "kernel/occt/Api.h"
#include "kernel/occt/Assembly.h"
#include "kernel/occt/Modify.h"
#include "kernel/occt/Transf.h"
#include "kernel/pk_assembly.h"

#include <algorithm>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace fr::kernel::occt {

// This and instanceOf fix the kind that is looked up, so their error code also tells what a tag is
// not. deleteAssemblyEntity and places use them as such a test.
PK_ERROR_code_t assemblyOf(int tag, Handle(AssemblyObject) & out) {
  return freeObjectOf(tag, Kind::assembly, out);
}

PK_ERROR_code_t instanceOf(int tag, Handle(InstanceObject) & out) {
  return freeObjectOf(tag, Kind::instance, out);
}

// Takes the tag of an assembly or an instance; for any other it does nothing. An assembly goes
// with its instances and the transforms it owns, but the parts it placed stay, and so do
// transforms that were only named in PK_INSTANCE_create.
void deleteAssemblyEntity(int tag) {
  Handle(AssemblyObject) assembly;
  if (assemblyOf(tag, assembly) == PK_ERROR_no_errors) {
    for (int instance : assembly->instances) session().deleteFreeGeometry(instance);
    for (int transf : assembly->owned) session().deleteFreeGeometry(transf);
    session().deleteFreeGeometry(tag);
    return;
  }
  Handle(InstanceObject) instance;
  if (instanceOf(tag, instance) != PK_ERROR_no_errors) return;
  Handle(AssemblyObject) owner;
  if (assemblyOf(instance->assembly, owner) == PK_ERROR_no_errors) {
    // The stored assembly is not edited. A changed copy takes its place under the same tag, as in
    // PK_INSTANCE_create.
    Handle(AssemblyObject) changed = new AssemblyObject(*owner);
    changed->instances.erase(std::remove(changed->instances.begin(), changed->instances.end(), tag),
                             changed->instances.end());
    session().replaceFreeGeometry(instance->assembly, changed);
  }
  // Reached even when the owner cannot be found, so an instance without an assembly can still be
  // deleted.
  session().deleteFreeGeometry(tag);
}

}  // namespace fr::kernel::occt

namespace {

// True when part is the assembly or places it, at any depth.
bool places(int part, int assembly) {
  // Also covers an assembly being placed directly in itself.
  if (part == assembly) return true;
  Handle(AssemblyObject) inner;
  // A body has no instances, so the search stops there. It ends for assemblies too, because
  // PK_INSTANCE_create refuses placements that would form a ring.
  if (assemblyOf(part, inner) != PK_ERROR_no_errors) return false;
  for (int i : inner->instances) {
    Handle(InstanceObject) instance;
    if (instanceOf(i, instance) == PK_ERROR_no_errors && places(instance->part, assembly)) {
      return true;
    }
  }
  return false;
}

// The transform doing inner, then outer (null for none).
Handle(TransfObject)
    composed(const Handle(TransfObject) & outer, const Handle(TransfObject) & inner) {
  // With one side missing the other is returned as it is, not copied. A result can therefore be an
  // object the session holds, and must not be changed.
  if (outer.IsNull()) return inner;
  if (inner.IsNull()) return outer;
  Handle(TransfObject) product = new TransfObject();
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      // Outer times inner, so a column vector meets inner first. The order matters: moving by 1
      // and then doubling takes 0 to 2, while doubling first gives 1.
      for (int k = 0; k < 4; ++k) sum += outer->matrix[r][k] * inner->matrix[k][c];
      product->matrix[r][c] = sum;
    }
  }
  return product;
}

struct Placement {
  int part = 0;
  // Null when the body stays where it is.
  Handle(TransfObject) transf;
};

// Every body the assembly places, with the transform from the body to the assembly.
void flatten(int assembly, const Handle(TransfObject) & above, std::vector<Placement>& out) {
  // Walks down through nested assemblies and adds one entry for every placement, so a body placed
  // twice appears twice. Only bodies are added; the assemblies between survive just as part of the
  // transforms.
  Handle(AssemblyObject) object;
  if (assemblyOf(assembly, object) != PK_ERROR_no_errors) return;
  for (int i : object->instances) {
    Handle(InstanceObject) instance;
    if (instanceOf(i, instance) != PK_ERROR_no_errors) continue;
    Handle(TransfObject) here;
    // A transform tag of 0 means none, and a tag that cannot be resolved is treated likewise.
    if (instance->transf != 0 && transfOf(instance->transf, here) != PK_ERROR_no_errors) {
      here.Nullify();
    }
    // The instance's own transform acts first, then those above it. A body moved by 1 in an
    // assembly that is itself moved by 10 ends up moved by 11.
    const Handle(TransfObject) total = composed(above, here);
    EntityRef ref;
    if (session().lookup(instance->part, Kind::body, ref) == PK_ERROR_no_errors) {
      out.push_back(Placement{instance->part, total});
    } else {
      flatten(instance->part, total, out);
    }
  }
}

}  // namespace

PK_ERROR_code_t PK_ASSEMBLY_create_empty(PK_ASSEMBLY_t* assembly) {
  return guarded([&] {
    if (!assembly) return PK_ERROR_null_arg;
    *assembly = session().addFreeGeometry(new AssemblyObject(), Kind::assembly);
    return PK_ERROR_no_errors;
  });
}

// All checks come before the first change, so a refused call adds nothing. The link is kept on
// both sides: the instance names its assembly, and the assembly lists the instance.
PK_ERROR_code_t PK_INSTANCE_create(const PK_INSTANCE_sf_t* sf, PK_INSTANCE_t* instance) {
  return guarded([&] {
    if (!sf || !instance) return PK_ERROR_null_arg;
    Handle(AssemblyObject) owner;
    PK_ERROR_code_t err = assemblyOf(sf->assembly, owner);
    if (err != PK_ERROR_no_errors) return err;
    // A null transform is allowed and skips the lookup; it places the part without moving it.
    if (sf->transf != PK_ENTITY_null) {
      Handle(TransfObject) t;
      err = transfOf(sf->transf, t);
      if (err != PK_ERROR_no_errors) return err;
    }
    EntityRef part;
    err = session().lookup(sf->part, part);
    if (err != PK_ERROR_no_errors) return err;
    if (part.kind != Kind::body && part.kind != Kind::assembly) return PK_ERROR_wrong_class;
    // Keeps the assemblies free of rings, which places and flatten need in order to end. If A
    // already places B, putting A into B finds B inside A and is refused.
    if (places(sf->part, sf->assembly)) return PK_ERROR_bad_value;
    Handle(InstanceObject) object = new InstanceObject();
    object->assembly = sf->assembly;
    object->transf = sf->transf;
    object->part = sf->part;
    // The instance is added first, because the owner's list needs its tag.
    const int tag = session().addFreeGeometry(object, Kind::instance);
    Handle(AssemblyObject) changed = new AssemblyObject(*owner);
    changed->instances.push_back(tag);
    session().replaceFreeGeometry(sf->assembly, changed);
    *instance = tag;
    return PK_ERROR_no_errors;
  });
}

// Gives back the three tags as stored, so transf is null for a part placed without a transform.
PK_ERROR_code_t PK_INSTANCE_ask(PK_INSTANCE_t instance, PK_INSTANCE_sf_t* sf) {
  return guarded([&] {
    if (!sf) return PK_ERROR_null_arg;
    Handle(InstanceObject) object;
    const PK_ERROR_code_t err = instanceOf(instance, object);
    if (err != PK_ERROR_no_errors) return err;
    *sf = PK_INSTANCE_sf_t{object->assembly, object->transf, object->part};
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_ASSEMBLY_ask_instances(PK_ASSEMBLY_t assembly, int* n_instances,
                                          PK_INSTANCE_t** instances) {
  return guarded([&] {
    Handle(AssemblyObject) object;
    const PK_ERROR_code_t err = assemblyOf(assembly, object);
    if (err != PK_ERROR_no_errors) return err;
    // The order is that in which the instances were added; deleting one leaves the order of the
    // others alone.
    return answerList(object->instances, n_instances, instances);
  });
}

// Makes a new assembly that places every body directly, with the nested transforms multiplied out.
// The original is only read, and the bodies themselves are shared, not copied.
PK_ERROR_code_t PK_ASSEMBLY_make_level_assembly(PK_ASSEMBLY_t assembly, PK_ASSEMBLY_t* level) {
  return guarded([&] {
    if (!level) return PK_ERROR_null_arg;
    Handle(AssemblyObject) object;
    PK_ERROR_code_t err = assemblyOf(assembly, object);
    if (err != PK_ERROR_no_errors) return err;
    std::vector<Placement> placements;
    // Done before anything is created, so the new assembly cannot appear among the placements.
    flatten(assembly, nullptr, placements);
    int made = 0;
    err = atomically([&] {
      // Added empty, since each instance has to name its assembly by tag; the filled object
      // replaces it after the loop.
      made = session().addFreeGeometry(new AssemblyObject(), Kind::assembly);
      Handle(AssemblyObject) flat = new AssemblyObject();
      for (const Placement& p : placements) {
        int transf = 0;
        if (!p.transf.IsNull()) {
          // The level assembly's own copy, so deleting it leaves the originals alone.
          Handle(TransfObject) copy = new TransfObject(*p.transf);
          transf = session().addFreeGeometry(copy, Kind::transf);
          // deleteAssemblyEntity goes through this list, so the copied transforms go when the
          // level assembly does.
          flat->owned.push_back(transf);
        }
        Handle(InstanceObject) instance = new InstanceObject();
        instance->assembly = made;
        instance->transf = transf;
        instance->part = p.part;
        flat->instances.push_back(session().addFreeGeometry(instance, Kind::instance));
      }
      session().replaceFreeGeometry(made, flat);
      return PK_ERROR_no_errors;
    });
    if (err != PK_ERROR_no_errors) return err;
    *level = made;
    return PK_ERROR_no_errors;
  });
}
