// Sweep profile sheets: swept walls cut by a plane through a point of the sweep, the plane
// first trimmed to a box round the faces next to the walls at that point.

#include "param/FRSweepParameterizer.h"

#include "base/geometry/FRBox.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRSheetUtil.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCoEdge.h"
#include "param/FRFaceWithLimits.h"
#include "param/FRParamUtils.h"
#include "param/FRPocketParameterizer.h"
#include "param/detail/FaceLists.h"

#include <cmath>

using fr::param::detail::OuterCoedgesOf;
using fr::param::detail::Union;

namespace {

// Widening of the trimming box: along each axis by this share of the plane normal's
// component there (the plane's own thickness direction), then by a margin on every side.
constexpr double kNormalWidening = 0.05;
constexpr double kBoxMargin = 0.001;

// The plane through the point trimmed to the box round those neighbour faces the point lies
// on and the walls; null on failure (nothing left behind). The walls' box holds every point
// where their limits cross the plane: an end face split in pieces touches the point with
// only one of them, which need not span the profile.
MOD_BODY TrimmedPlaneSheet(const FRPosition& point, const FRUnitVector& normal,
                           const AFRList<int>& neighbours, const AFRList<int>& walls) {
  AFRList<int> touching;
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    if (MOD_FACE(neighbours[i]).isOnFace(point, 0) == 1) touching.add(neighbours[i]);
  }
  // No neighbour at the point leaves nothing to trim to.
  if (touching.num_entry() == 0) return MOD_BODY();
  MOD_SURFACE plane;
  if (MIL_MODELER::mil_modeler.CreatePlaneSurface(point, normal, plane) != 1) return MOD_BODY();
  FRParBox range;
  MOD_BODY planeSheet;
  if (plane.getUVRange(range) != 1 ||
      MIL_MODELER::mil_modeler.CreateSheetFromSurface(plane, range, planeSheet) != 1) {
    (void)plane.delete_surf();
    return MOD_BODY();
  }
  FRFaceUtil faceUtil;
  FRBox box = faceUtil.GetUnionBox(touching) | faceUtil.GetUnionBox(walls);
  box.offset_along_x(std::fabs(kNormalWidening * normal.x()));
  box.offset_along_y(std::fabs(kNormalWidening * normal.y()));
  box.offset_along_z(std::fabs(kNormalWidening * normal.z()));
  box.expand(kBoxMargin);
  FRSheetUtil sheetUtil;
  MOD_BODY trimmed;
  const int ok = sheetUtil.GetBoxSheetIntersection(box, planeSheet, trimmed);
  (void)planeSheet.delete_body();
  if (!plane.isNULL()) (void)plane.delete_surf();
  return ok == 1 ? trimmed : MOD_BODY();
}

// Cuts the walls of the records with the trimmed sheet; sheet receives the profile sheet
// when every record gave a segment. Deletes the trimmed sheet and the records.
int Cut(AFR_Lin_List& infos, MOD_BODY trimmed, MOD_BODY& sheet) {
  FRParamUtils utils;
  FRProfile* segments = nullptr;
  const int cut = utils.CreateProfileSketchUsingIntersection(infos, trimmed, segments, 0, 0);
  if (cut == 1) sheet = utils.GetProfileSheetBody();
  (void)trimmed.delete_body();
  utils.DeleteProfiles(segments);
  utils.DeleteFaceInfoList(infos);
  return cut;
}

void SingleWallRecord(int wall, const FRPosition& point, AFR_Lin_List& infos) {
  MOD_FACE face(wall);
  FRPosition a = point, b = point;
  infos.add(new FRFaceWithLimits(face, a, b));
}

}  // namespace

int FRSweepParameterizer::CreateProfileSheetBody(FRUtilPocketFeature* feature,
                                                 const FRPosition& point,
                                                 const FRUnitVector& normal, MOD_BODY& sheet,
                                                 const int& option) {
  if (option == 1) return CreateProfileSheetBody1(feature, point, normal, sheet);
  if (option == 0) return CreateProfileSheetBody2(feature, point, normal, sheet);
  return 0;
}

int FRSweepParameterizer::CreateProfileSheetBody1(FRUtilPocketFeature* feature,
                                                  const FRPosition& point,
                                                  const FRUnitVector& normal, MOD_BODY& sheet) {
  if (!feature) return 0;
  AFRList<int> walls =
      Union(Union(feature->GetCreatedShellFaces(), feature->GetSharedShellFaces()),
            feature->GetShellFilletFaces());
  if (walls.num_entry() == 0) return 0;
  FRPocketParameterizer pocket;
  AFRList<int> wallEdges;
  const int ringed = pocket.GetShellEdges(feature, wallEdges);
  if (!(ringed && wallEdges.num_entry() > 0) && walls.num_entry() != 1) return 0;
  if (!ringed) wallEdges.clear();

  AFRList<int> neighbours;
  AFRList<int> seen;
  for (int i = 0; i < walls.num_entry(); ++i) {
    MODENT_LIST edges;
    (void)MOD_FACE(walls[i]).all_edges(edges);
    for (int e = 0; e < edges.num_ents(); ++e) {
      const int edge = edges.get(e);
      if (!seen.add(edge) || wallEdges.find(edge)) continue;
      const MOD_COEDGE coedge = MOD_EDGE(edge).coedge();
      for (const int face : {coedge.owner_face().data(), coedge.owner_face_partner().data()}) {
        if (face && !walls.find(face)) neighbours.add(face);
      }
    }
  }
  MOD_BODY trimmed = TrimmedPlaneSheet(point, normal, neighbours, walls);
  if (trimmed.isNULL()) return 0;

  AFR_Lin_List infos;
  if (wallEdges.num_entry() > 0 || walls.num_entry() > 1) {
    FRParamUtils utils;
    utils.BuildFaceInfoList(wallEdges, walls, infos);
  } else {
    SingleWallRecord(walls[0], point, infos);
  }
  return Cut(infos, trimmed, sheet);
}

int FRSweepParameterizer::CreateProfileSheetBody2(FRUtilPocketFeature* feature,
                                                  const FRPosition& point,
                                                  const FRUnitVector& normal, MOD_BODY& sheet) {
  if (!feature) return 0;
  const AFRList<int>& shared = feature->GetSharedShellFaces();
  AFRList<int> walls =
      Union(Union(feature->GetCreatedShellFaces(), feature->GetShellFilletFaces()), shared);
  if (walls.num_entry() == 0) return 0;

  AFRList<int> wallEdges, chain;
  if (shared.num_entry() == 0) {
    FRPocketParameterizer pocket;
    const int ringed = pocket.GetShellEdges(feature, wallEdges);
    if (!(ringed && wallEdges.num_entry() > 0) && walls.num_entry() != 1) return 0;
    if (!ringed) wallEdges.clear();
  } else {
    // Walk the walls by adjacency from the first shared shell face.
    chain.push(shared[0]);
    while (chain.num_entry() < walls.num_entry()) {
      const AFRList<int> coedges = OuterCoedgesOf(MOD_FACE(chain[chain.num_entry() - 1]));
      int next = 0;
      for (int c = 0; c < coedges.num_entry() && !next; ++c) {
        const int across = MOD_COEDGE(coedges[c]).owner_face_partner().data();
        if (walls.find(across) && !chain.find(across)) next = across;
      }
      if (!next) break;
      chain.push(next);
    }
  }

  AFRList<int> neighbours;
  FRRegion region(feature->GetCreatedShellFaces());
  const AFRList<FRBoundary*>& loops = region.GetOuterLoops();
  for (int l = 0; l < loops.num_entry(); ++l) {
    AFRList<int> edges;
    loops[l]->GetBoundaryEdges(edges);
    for (int e = 0; e < edges.num_entry(); ++e) {
      const MOD_COEDGE coedge = MOD_EDGE(edges[e]).coedge();
      const int b = coedge.owner_face().data(), a = coedge.owner_face_partner().data();
      if (walls.find(b) && !walls.find(a)) {
        if (a) neighbours.add(a);
      } else if (walls.find(a) && !walls.find(b)) {
        if (b) neighbours.add(b);
      }
    }
  }
  MOD_BODY trimmed = TrimmedPlaneSheet(point, normal, neighbours, walls);
  if (trimmed.isNULL()) return 0;

  AFR_Lin_List infos;
  if (wallEdges.num_entry() > 0 || walls.num_entry() > 1) {
    FRParamUtils utils;
    if (shared.num_entry() == 0) {
      utils.BuildFaceInfoList(wallEdges, walls, infos);
    } else {
      utils.BuildSurfaceInfoList(chain, infos);
    }
  } else {
    SingleWallRecord(walls[0], point, infos);
  }
  return Cut(infos, trimmed, sheet);
}
