/*
 * Recognises prisms from their faces and judges containment by volume. IsExtrude offers each face
 * in turn as a first cap; CreateExtrudeCandidate looks among the remaining faces for the matching
 * cap and takes it off the work list, so a pair is found once. The candidate with the largest
 * first cap then gives the result. The containment test unites copies of the bodies and deletes
 * those copies again on success and failure alike.
 */
#include "geomutil/FRBodyUtil.h"

#include "base/geometry/FRConstants.h"
#include "geomutil/FRFaceUtil.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLLoop.h"

#include <vector>

namespace {

// Measured with this accuracy when caps are compared by area.
constexpr double kAreaAccuracy = 0.001;

double VolumeOf(const MOD_BODY& body) {
  double volume = 0.0;
  (void)body.get_mass_properties(nullptr, &volume, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr);
  return volume;
}

}  // namespace

bool FRBodyUtil::CreateExtrudeCandidate(const MOD_FACE& first, AFRList<int>& work,
                                        const MOD_BODY& body, FRExtrudeParams& candidate) {
  if (first.analytic_type() != mil_surf_plane) return false;
  const FRUnitVector n = first.planar_normal();
  MODENT_LIST firstEdges;
  const int edges = first.all_edges(firstEdges);
  // A prism has one side face for each cap edge and two caps: a cap with 4 edges needs a body of 6
  // faces.
  if (body.num_faces() != edges + 2) return false;
  MOD_FACE second;
  for (int i = 0; i < work.num_entry() && second.isNULL(); ++i) {
    const MOD_FACE g(work[i]);
    if (g.analytic_type() != mil_surf_plane) continue;
    // The caps have to face opposite ways, so the dot product of their normals must be -1 within
    // tolerance.
    const double dot = g.planar_normal() % n;
    if (dot > -1.0 + FR_RESABS || dot < -1.0 - FR_RESABS) continue;
    MODENT_LIST gEdges;
    if (g.all_edges(gEdges) != edges) continue;
    MODENT_LIST aroundFirst, aroundSecond;
    // Both caps must border the same side faces.
    if (first.get_adjacent_faces(aroundFirst) != g.get_adjacent_faces(aroundSecond)) return false;
    // Strikes each shared side face off both lists. A side with an internal loop, or one the other
    // cap does not border, stops this early; the lists then stay filled and the search goes on
    // with the next face.
    while (aroundFirst.num_ents() > 0) {
      const int side = aroundFirst.get(0);
      if (MOD_FACE(side).num_internal_loops() > 0 || !aroundSecond.find(side)) break;
      (void)aroundFirst.remove(side);
      (void)aroundSecond.remove(side);
    }
    if (aroundFirst.num_ents() == 0 && aroundSecond.num_ents() == 0) second = g;
  }
  if (second.isNULL()) return false;
  if (!FRFaceUtil().AreAllSideFacesVertical(first)) return false;
  (void)work.remove(second.data());
  // Any point of each cap will do, as only the part along the normal counts. With the first cap at
  // z = 10, its normal along +Z and the second cap at z = 0, the depth is 10 and the direction -Z.
  const FRPosition p = first.loop().start().start_pos();
  const FRPosition q = second.loop().start().start_pos();
  candidate = FRExtrudeParams(first, second, -n, (p - q) % n);
  return true;
}

int FRBodyUtil::IsExtrude(const MOD_BODY& body, FRExtrudeParams& params) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  AFRList<int> work;
  for (int i = 0; i < faces.num_ents(); ++i) work.push(faces.get(i));
  std::vector<FRExtrudeParams> candidates;
  while (work.num_entry() > 0) {
    const MOD_FACE first(work[0]);
    work.remove_index(0);
    FRExtrudeParams candidate;
    if (CreateExtrudeCandidate(first, work, body, candidate)) candidates.push_back(candidate);
  }
  if (candidates.empty()) return 0;
  const FRExtrudeParams* best = nullptr;
  double bestArea = -1.0;
  // Walking from the back and asking for a clearly larger area lets the last found win among
  // equals.
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    const double area = it->GetFirstCap().area(kAreaAccuracy);
    if (area > bestArea + FR_RESABS) {
      bestArea = area;
      best = &*it;
    }
  }
  // A negative depth means that the second cap lies on the side the first cap's normal points to,
  // so the direction would lead out of the body.
  if (best->GetDepth() < -FR_RESABS) return 0;
  params = *best;
  return 1;
}

int FRBodyUtil::IsBody1ContainedInBody2(const MOD_BODY& body1, const MOD_BODY& body2) {
  const double v2 = VolumeOf(body2);
  // Without a volume of body 2 there is no ratio to judge by.
  if (v2 <= 0.0) return 0;
  // Uniting changes the bodies involved, so it is done on copies.
  MOD_BODY copy1 = body1.copy();
  MOD_BODY copy2 = body2.copy();
  if (copy1.isNULL() || copy2.isNULL() || !copy2.unite(copy1)) {
    // A failed union has already deleted its tool; deleting a gone body does nothing.
    if (!copy1.isNULL()) (void)copy1.delete_body();
    if (!copy2.isNULL()) (void)copy2.delete_body();
    return 0;
  }
  // If body 2 has volume 8 and the union 8 as well, the ratio is 1 and body 1 adds nothing; a
  // union of 9 gives 1.125 and the answer 0.
  const double ratio = VolumeOf(copy2) / v2;
  (void)copy2.delete_body();
  return ratio > 1.0 - FR_RESABS && ratio < 1.0 + FR_RESABS ? 1 : 0;
}
