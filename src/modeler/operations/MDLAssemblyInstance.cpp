// Assembly instances: their owner, part, placement and children, the box of what they place,
// rays fired at it, and the level assembly the modeler object makes of one.

#include "modeler/topology/MDLAssemblyInstance.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRMatrix.h"
#include "base/geometry/FRTransf.h"
#include "kernel/pk_assembly.h"
#include "kernel/pk_create.h"
#include "kernel/pk_session.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/detail/GuardedChange.h"
#include "modeler/topology/MDLBody.h"

#include <vector>

using namespace fr::modeler::detail;

namespace {

// The instance's record; false (status in status) for an empty handle or a kernel error.
bool Ask(int instance, PK_INSTANCE_sf_t& sf, int& status) {
  if (instance == 0) {
    status = MIL_STATUS_EMPTY_HANDLE;
    return false;
  }
  if (PK_INSTANCE_ask(instance, &sf) != PK_ERROR_no_errors) {
    status = MIL_STATUS_KERNEL_FAILED;
    return false;
  }
  status = MIL_STATUS_OK;
  return true;
}

}  // namespace

MILReturn<MDLEntity> MDLAssemblyInstance::GetOwnerAssembly() const {
  PK_INSTANCE_sf_t sf{};
  int status = 0;
  if (!Ask(*this, sf, status)) return MILReturn<MDLEntity>(MDLEntity(), status);
  return MILReturn<MDLEntity>(MDLEntity(sf.assembly), MIL_STATUS_OK);
}

MILReturn<MDLEntity> MDLAssemblyInstance::GetPart() const {
  PK_INSTANCE_sf_t sf{};
  int status = 0;
  if (!Ask(*this, sf, status)) return MILReturn<MDLEntity>(MDLEntity(), status);
  return MILReturn<MDLEntity>(MDLEntity(sf.part), MIL_STATUS_OK);
}

MILReturn<int> MDLAssemblyInstance::GetTransform(FRTransf& transf) const {
  PK_INSTANCE_sf_t sf{};
  int status = 0;
  if (!Ask(*this, sf, status)) return MILReturn<int>(0, status);
  PK_TRANSF_sf_t m{};
  if (sf.transf == 0) {
    // No transform: the part sits as it is.
    transf = FRTransf();
    return MILReturn<int>(1, MIL_STATUS_OK);
  }
  if (PK_TRANSF_ask(sf.transf, &m) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  // The kernel maps p to (M p + t) / s for column vectors: for row vectors that is
  // (p M^T) (1 / s) + t / s.
  const double s = m.matrix[3][3];
  // FRMatrix is given the kernel matrix column by column, which makes the transpose: a quarter
  // turn about z that takes x to y has the first column (0,1,0), and that becomes the first vector
  // here.
  const FRMatrix affine(FRVector(m.matrix[0][0], m.matrix[1][0], m.matrix[2][0]),
                        FRVector(m.matrix[0][1], m.matrix[1][1], m.matrix[2][1]),
                        FRVector(m.matrix[0][2], m.matrix[1][2], m.matrix[2][2]));
  // s divides the translation as well as scaling the matrix: s = 2 with a stored (10,0,0) gives a
  // translation of (5,0,0) and a scale of 0.5.
  const FRVector translation(m.matrix[0][3] / s, m.matrix[1][3] / s, m.matrix[2][3] / s);
  const int flag = static_cast<int>(m.matrix[3][0]);
  transf = FRTransf(affine, translation, 1.0 / s, flag, flag, flag);
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLAssemblyInstance::GetChildInstances(MDLEntList& list) const {
  const int part = GetPart().GetValue();
  PK_CLASS_t cls = 0;
  if (PK_ENTITY_ask_class(part, &cls) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  // A part that is not an assembly, such as a body, has no children: that is 0 with status OK, not
  // an error.
  if (cls != PK_CLASS_assembly) return MILReturn<int>(0, MIL_STATUS_OK);
  return AppendFromKernel(part, list, PK_ASSEMBLY_ask_instances);
}

MILEntity MILAssemblyInstance::GetOwnerAssembly() const {
  return MILEntity(m_kernel.GetOwnerAssembly().GetValue());
}

MILEntity MILAssemblyInstance::GetPart() const { return MILEntity(m_kernel.GetPart().GetValue()); }

MILReturn<int> MILAssemblyInstance::GetTransform(FRTransf& transf) const {
  return m_kernel.GetTransform(transf);
}

MILReturn<int> MILAssemblyInstance::GetChildInstances(MDLEntList& list) const {
  return m_kernel.GetChildInstances(list);
}

MOD_ENT MOD_ASSEMBLY_INSTANCE::get_owner_assembly() const {
  return MOD_ENT(m_mil.GetOwnerAssembly());
}

MOD_ENT MOD_ASSEMBLY_INSTANCE::get_part() const { return MOD_ENT(m_mil.GetPart()); }

int MOD_ASSEMBLY_INSTANCE::get_transform(FRTransf& transf) const {
  return m_mil.GetTransform(transf).GetValue();
}

int MOD_ASSEMBLY_INSTANCE::get_child_instances(MODENT_LIST& list) const {
  return m_mil.GetChildInstances(list.GetMDLEntList()).GetValue();
}

// Works bottom up: a body gives its box in its own space, an assembly the union of its children's
// boxes, which this same method has already placed in the assembly's space. The instance's own
// placement is then applied once. A part of another type gives the empty box.
FRBox MOD_ASSEMBLY_INSTANCE::get_box() const {
  FRBox box;
  const MOD_ENT part = get_part();
  FRTransf t;
  (void)get_transform(t);
  switch (part.GetType()) {
    case mod_ent_body:
      box = MOD_BODY(part.data()).get_box();
      break;
    case mod_ent_assembly: {
      MODENT_LIST children;
      (void)get_child_instances(children);
      for (int i = 0; i < children.num_ents(); ++i) {
        box |= MOD_ASSEMBLY_INSTANCE(children.get(i)).get_box();
      }
      break;
    }
    default:
      break;
  }
  if (box.empty()) return box;
  // The placement's scaling is applied too: a scaled instance's box is scaled.
  box *= t.affine();
  // Scaling comes before the translation, as in p A s + t: a corner at x = 1 with scale 2 and
  // shift 10 lands at 12, while the other order would give 22.
  box *= t.GetScalingMatrix();
  box += t.translation();
  return box;
}

// The rays are in the space of the owner assembly, so bodies are moved there rather than the rays
// moved back. Returns 1 with the hit nearest to reference along direction; a nested assembly is
// flattened first so that one loop over its children reaches the bodies.
int MOD_ASSEMBLY_INSTANCE::FireRays(const FRUnitVector& direction, const FRPosition* points,
                                    int count, const FRPosition& reference,
                                    FRPosition& result) const {
  const MOD_ENT part = get_part();
  FRTransf t;
  (void)get_transform(t);
  // A copy of the body moved by the placements, and its hit.
  auto fire = [&](int body, const FRTransf* first, FRPosition& hit) {
    MOD_BODY copy = MOD_BODY(body).copy();
    if (copy.isNULL()) return 0;
    // The child's placement comes first, then the instance's: a point at the origin shifted by
    // (5,0,0) and then turned a quarter about z ends at (0,5,0); in the other order it would end
    // at (5,0,0).
    if (first) (void)copy.transform(*first);
    (void)copy.transform(t);
    const int r = copy.FireRays(direction, points, count, reference, hit);
    (void)copy.delete_body();
    return r;
  };
  if (part.GetType() == mod_ent_body) return fire(part.data(), nullptr, result);
  if (part.GetType() != mod_ent_assembly) return 0;

  MIL_MODELER modeler;
  MOD_ASSEMBLY_INSTANCE level;
  (void)modeler.GetLevelAssembly(*this, level);
  MODENT_LIST children;
  (void)level.get_child_instances(children);
  std::vector<FRPosition> hits;
  for (int i = 0; i < children.num_ents(); ++i) {
    const MOD_ASSEMBLY_INSTANCE child(children.get(i));
    FRTransf placed;
    (void)child.get_transform(placed);
    FRPosition hit;
    if (fire(child.get_part().data(), &placed, hit)) hits.push_back(hit);
  }
  if (!level.isNULL()) {
    // The assembly's tag is read before the instance goes, since get_part asks the instance for
    // it. The instance refers to the assembly and is deleted first.
    const int flattened = level.get_part().data();
    DeleteIfLive(level.data());
    DeleteIfLive(flattened);
  }
  if (hits.empty()) return 0;
  FRPosition best = hits[0];
  for (std::size_t i = 1; i < hits.size(); ++i) {
    // Hits are compared by where they fall on the line through reference, not by their straight
    // distance. A hit has to be nearer by more than FR_KERN_RESABS to take over, so of two level
    // hits the earlier child's stays.
    const FRPosition along = hits[i].project(reference, direction);
    const FRPosition current = best.project(reference, direction);
    if (current.distance(reference) - FR_KERN_RESABS > along.distance(reference)) best = hits[i];
  }
  result = best;
  return 1;
}

// On success the caller owns two new things, the instance in out and the flattened assembly behind
// it, and must delete both, as FireRays does. On 0 out is unchanged.
int MIL_MODELER::GetLevelAssembly(const MOD_ASSEMBLY_INSTANCE& instance,
                                  MOD_ASSEMBLY_INSTANCE& out) {
  const MOD_ENT part = instance.get_part();
  const MOD_ENT owner = instance.get_owner_assembly();
  if (part.GetType() != mod_ent_assembly) return 0;
  PK_ASSEMBLY_t level = 0;
  if (PK_ASSEMBLY_make_level_assembly(part.data(), &level) != PK_ERROR_no_errors) return 0;
  PK_INSTANCE_sf_t sf{};
  sf.assembly = owner.data();
  // The new instance has no placement; whoever uses it must apply the original instance's
  // transform, which FireRays does through t.
  sf.transf = 0;
  sf.part = level;
  PK_INSTANCE_t made = 0;
  if (PK_INSTANCE_create(&sf, &made) != PK_ERROR_no_errors) {
    DeleteIfLive(level);
    return 0;
  }
  out = MOD_ASSEMBLY_INSTANCE(made);
  return 1;
}
