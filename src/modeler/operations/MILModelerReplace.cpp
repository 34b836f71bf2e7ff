// Giving faces new surfaces. The kernel keeps a replacement whose local check failed, so
// the change is guarded: undone under a mark when the session's rollback is on, tried first
// on a copy of the body when it is off.

#include "base/geometry/FRConstants.h"
#include "kernel/pk_modify.h"
#include "kernel/pk_session.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/detail/GuardedChange.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <vector>

using namespace fr::modeler::detail;

namespace {

// One kernel replacement of the faces' surfaces: true when the kernel made it and its local
// check passed (or was not made).
bool Replace(const std::vector<int>& faces, const std::vector<int>& surfaces,
             const std::vector<PK_LOGICAL_t>& senses) {
  const PK_FACE_replace_surfs_o_t options;
  PK_TOPOL_track_r_t tracking;
  PK_TOKEN_t local = 0;
  const PK_ERROR_code_t err =
      PK_FACE_replace_surfs_3(static_cast<int>(faces.size()), faces.data(), surfaces.data(),
                              senses.data(), FR_RESABS, &options, &tracking, &local);
  (void)PK_TOPOL_track_r_f(&tracking);
  return err == PK_ERROR_no_errors &&
         (local == PK_local_status_ok || local == PK_local_status_not_checked);
}

// The guarded replacement. A trial works on copies of the surfaces: attached to the copy of
// the body, the caller's own surfaces would be deleted with it.
int GuardedReplace(const std::vector<int>& faces, const std::vector<int>& surfaces,
                   const std::vector<PK_LOGICAL_t>& senses) {
  const int body = MOD_FACE(faces[0]).body().data();
  return GuardedChangeOnFaces(body, faces,
                              [&](bool trial, int, const std::vector<int>& on) {
                                if (!trial) return Replace(on, surfaces, senses);
                                std::vector<int> copies;
                                for (int surface : surfaces) {
                                  copies.push_back(MOD_SURFACE(surface).copy().data());
                                }
                                const bool done = Replace(on, copies, senses);
                                DeleteIfLive(copies);
                                return done;
                              })
             ? 1
             : 0;
}

}  // namespace

int MIL_MODELER::ReplaceSurface(const MOD_FACE& face, const MOD_SURFACE& surface, int sense) {
  if (face.isNULL()) return 0;
  return GuardedReplace({face.data()}, {surface.data()},
                        {sense != 0 ? PK_LOGICAL_true : PK_LOGICAL_false});
}

int MIL_MODELER::ReplaceSurfaces(const MODENT_LIST& faces, const MODENT_LIST& surfaces,
                                 int* senses) {
  const int n = faces.num_ents();
  if (n == 0 || surfaces.num_ents() < n || !senses) return 0;
  std::vector<int> faceTags, surfaceTags;
  std::vector<PK_LOGICAL_t> logicals;
  for (int i = 0; i < n; ++i) {
    faceTags.push_back(faces.get(i));
    surfaceTags.push_back(surfaces.get(i));
    logicals.push_back(senses[i] != 0 ? PK_LOGICAL_true : PK_LOGICAL_false);
  }
  return GuardedReplace(faceTags, surfaceTags, logicals);
}
