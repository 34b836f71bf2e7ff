/*
 * Picks planar walls of a milling feature that could serve another reading of it. The choice
 * depends on the feature's location: an internal or right-end one offers its two created walls,
 * while any other is narrowed to the wall left after dropping those next to shared or virtual
 * faces, with the corner test as fallback. Both paths end in the same planarity filter, which may
 * still empty the result.
 */
#include "mappers/CMfgInterpretationFaces.h"

#include "base/containers/CMfgList.h"
#include "features/CMfgFilletFeature.h"
#include "features/CMfgMillingFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"

namespace fr::mappers {

namespace {

AFRList<int> AdjacentFaces(int face) {
  AFRList<int> out;
  MODENT_LIST all;
  (void)MOD_FACE(face).get_adjacent_faces(all);
  for (int i = 0; i < all.num_ents(); ++i) out.add(all.get(i));
  return out;
}

}  // namespace

int AreFacesJoined(int face1, int face2, const CMfgMillingFeature* feature) {
  if (!feature) return 0;
  if (MILFace(face1).IsAdjoining(MILFace(face2))) return 1;
  CMfgList<CMfgObject*> fillets;
  (void)feature->GetSideFillets(fillets);
  auto pos = fillets.GetHeadPosition();
  while (pos) {
    const auto* fillet = dynamic_cast<const CMfgFilletFeature*>(fillets.GetNext(pos));
    if (!fillet) continue;
    AFRList<int> s1, s2;
    fillet->GetSpringFaces1(s1);
    fillet->GetSpringFaces2(s2);
    // A side fillet parts two walls that would otherwise meet, so they count as joined when they
    // lie on opposite spring sides of it. Trying both orders keeps the answer independent of which
    // face is passed first.
    if ((s1.find(face1) && s2.find(face2)) || (s1.find(face2) && s2.find(face1))) return 1;
  }
  return 0;
}

int FindCornerFace(const CMfgMillingFeature* feature, int& face) {
  if (!feature) return 0;
  AFRList<int> walls;
  feature->GetCreatedShellFaces(walls);
  if (walls.num_entry() != 3) return 0;
  for (int i = 0; i < 3; ++i) {
    const int next = walls[(i + 1) % 3];
    // Adding 2 modulo 3 steps back by one without a negative index: for i = 0 it gives wall 2.
    const int previous = walls[(i + 2) % 3];
    if (AreFacesJoined(walls[i], previous, feature) && AreFacesJoined(walls[i], next, feature)) {
      face = walls[i];
      return 1;
    }
  }
  return 0;
}

int AnalyseFeatureFaces(const CMfgMillingFeature* feature, AFRList<int>& faces) {
  if (!feature) return 0;
  AFRList<int> against, created, sideFillets;
  feature->GetSharedShellFaces(against);
  feature->GetVirtualShellFaces(against);
  feature->GetCreatedShellFaces(created);
  feature->GetSideFilletFaces(sideFillets);
  const MfgFeatureLocationType location = feature->GetFeatureLocationType();
  if (location == MFG_LOCATION_INTERNAL || location == MFG_LOCATION_RIGHT_END_FACE) {
    if (created.num_entry() != 2) return 0;
    faces.add(created);
  } else {
    // The walk uses a snapshot because against grows inside the loop; a fillet found here must not
    // pull in the next fillet in turn.
    const AFRList<int> start = against;
    for (int i = 0; i < start.num_entry(); ++i) {
      const AFRList<int> adjacent = AdjacentFaces(start[i]);
      for (int k = 0; k < adjacent.num_entry(); ++k) {
        if (sideFillets.find(adjacent[k])) against.add(adjacent[k]);
      }
    }
    for (int i = 0; i < against.num_entry(); ++i) {
      const AFRList<int> adjacent = AdjacentFaces(against[i]);
      for (int k = 0; k < adjacent.num_entry(); ++k) (void)created.remove(adjacent[k]);
    }
    if (created.num_entry() == 1) {
      faces.add(created[0]);
    } else {
      // No wall or several walls were left. The corner search reads the created walls afresh, so
      // the removals above do not affect it.
      int corner = 0;
      if (!FindCornerFace(feature, corner)) return 0;
      faces.add(corner);
    }
  }
  // Entries the caller had already put into faces are filtered and counted too. The index stays
  // put after a removal, since the next entry has moved into its place.
  for (int i = 0; i < faces.num_entry();) {
    if (MILFace(faces[i]).IsPlanar().GetValue() != 1) {
      (void)faces.remove_index(i);
    } else {
      ++i;
    }
  }
  return faces.num_entry() > 0 ? 1 : 0;
}

}  // namespace fr::mappers
