// The local profile of one pocket, from its own faces, and the slab profile of cavity-volume
// mode.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRParBox.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"
#include "param/FRFaceWithLimits.h"
#include "param/FRParamUtils.h"
#include "param/FRPocketParameterizer.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/detail/FaceHolds.h"
#include "pocket/detail/PlaneSheet.h"
#include "pocket/profile/McPocketProfiler.h"

#include <cfloat>
#include <cmath>

namespace {

// The face, vertices and edges of a profile sheet.
struct SheetTopology {
  MODENT_LIST vertices;
  MODENT_LIST edges;
};

// Without a face both lists stay empty, and registration then finds nothing to map.
SheetTopology TopologyOf(int sheet) {
  SheetTopology t;
  const MOD_FACE face = MOD_BODY(sheet).face();
  if (face.isNULL()) return t;
  (void)face.all_vertices(t.vertices);
  (void)face.all_edges(t.edges);
  return t;
}

// The first face of the list holding the point, or 0.
int FaceHolding(const AFRList<int>& faces, const FRPosition& point) {
  // List order decides when the point lies where two faces meet.
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (fr::pocket::FaceHoldsPoint(faces[i], point)) return faces[i];
  }
  return 0;
}

// Tests the curve under the edge, not the edge's extent, so a profile vertex beyond the end of a
// corner edge still matches it.
bool CurvePasses(int edge, const FRPosition& point) {
  const MOD_EDGE e(edge);
  return MILCurve(e.geometry().data()).TestPointOnCurve(point).GetValue() != 0;
}

}  // namespace

// Tries the cheapest source first: a sheet of the first bottom face, then a sheet from the
// bottoms' outer edges, then walls cut by the base plane, and last the extruded form if
// m_chainFlag is 1. The first that gives a sheet ends the search.
void McPocketProfiler::CreateLocalProfile(FRMcPocketFeature* pocket, int body,
                                          McPocketSheetModel* model) {
  if (!pocket || !model || pocket->m_flag0 != 0) return;
  const AFRList<int> bottoms = pocket->m_bottomFaces;
  const FRRegion region(bottoms);
  const int loops = region.GetOuterLoops().num_entry();
  const int kind = pocket->m_kind;
  // The kinds named here, and pockets with m_flagA set, do not take their outline from the bottom
  // and go straight to the walls.
  bool shortcuts = pocket->m_flagA == 0 && kind != McPocketKindThrough &&
                   kind != McPocketKindOpen && kind != McPocketKindReversedBlind &&
                   kind != McPocketKindCornerThrough;
  bool bottomSheet = shortcuts;
  // Several outer loops mean the bottoms lie in separate pieces, and one face's sheet would cover
  // a single piece. The cavity-volume and slab modes accept that.
  if (loops > 1 && m_controls.m_bCavityVolume == 0 && m_controls.m_bVolumeSlabs == 0) {
    bottomSheet = false;
  }
  if (bottomSheet && bottoms.num_entry() > 0) {
    const MOD_BODY sheet = MOD_FACE(bottoms[0]).make_sheet();
    if (!sheet.isNULL()) {
      pocket->SetProfileSheet(sheet.data());
      RegisterLocalProfile(pocket, model);
      return;
    }
  }
  if (shortcuts && bottoms.num_entry() > 0) {
    AFRList<int> edges;
    FRFaceUtil().GetOuterBoundaryEdges(bottoms, edges);
    MODENT_LIST list;
    for (int i = 0; i < edges.num_entry(); ++i) list.push(edges[i]);
    const MOD_BODY sheet = MIL_MODELER::mil_modeler.CreateProfileSheetBody(
        list, nullptr, 0, normalise(pocket->m_direction), 0);
    if (!sheet.isNULL()) {
      pocket->SetProfileSheet(sheet.data());
      RegisterLocalProfile(pocket, model);
      return;
    }
  }
  if (!CreateCornerEdgeProfile(pocket, body, model) && pocket->m_chainFlag == 1) {
    (void)CreateExtrudedPocketProfile(pocket, body, model);
  }
}

// Pairs corner edges with walls and cuts them by the base plane. The counts must agree, with or
// without the gaps: 4 walls pass with 4 corners, or with 3 corners and 1 gap, but not with 2
// corners and 1 gap.
int McPocketProfiler::CreateCornerEdgeProfile(FRMcPocketFeature* pocket, int body,
                                              McPocketSheetModel* model) {
  if (!pocket || !model) return 0;
  AFRList<int> corners = pocket->m_otherFaces;
  AFRList<int> walls = pocket->m_faceList;
  const int gaps = CountProfileGaps(pocket);
  if (corners.num_entry() != walls.num_entry() && corners.num_entry() + gaps != walls.num_entry()) {
    return 0;
  }
  FRParamUtils utils;
  AFR_Lin_List records;
  utils.BuildFaceInfoList(corners, walls, records);
  // The records are handed over here: the callee deletes them on success and failure alike.
  return CreateIntersectionProfile(pocket, body, records, model);
}

// Counts the neighbouring walls, the last and first included, that share no coedge yet need no
// corner edge of their own in the tally.
int McPocketProfiler::CountProfileGaps(FRMcPocketFeature* pocket) {
  if (!pocket) return 0;
  const AFRList<int>& walls = pocket->m_faceList;
  const int n = walls.num_entry();
  int gaps = 0;
  for (int i = 0; i < n; ++i) {
    const MOD_FACE a(walls[i]), b(walls[(i + 1) % n]);
    if (!a.find_common_coedge(b).isNULL()) continue;
    const bool planar =
        MILFace(a.data()).IsPlanar().GetValue() && MILFace(b.data()).IsPlanar().GetValue();
    if (pocket->m_kind == McPocketKindCornerThrough) {
      if (!planar) continue;
      const double dot = a.planar_normal() % b.planar_normal();
      // Planes that are not parallel count as a gap: normals (1,0,0) and (0,1,0) give 0, while a
      // result near 1 or -1 means parallel. Coplanar walls are left to the geometry test below, so
      // no pair is counted twice.
      if (!(std::fabs(dot - 1.0) < FR_KERN_RESABS) && !(std::fabs(dot + 1.0) < FR_KERN_RESABS)) {
        ++gaps;
      }
    }
    if (a.geometry_is_same(b)) ++gaps;
  }
  return gaps;
}

// Cuts the walls by the base plane and gives the resulting sheet to the pocket. It takes over the
// records and frees them before returning, also for a null pocket, so callers must not touch them
// afterwards.
int McPocketProfiler::CreateIntersectionProfile(FRMcPocketFeature* pocket, int body,
                                                AFR_Lin_List& records, McPocketSheetModel* model) {
  FRParamUtils utils;
  if (!pocket) {
    utils.DeleteFaceInfoList(records);
    return 0;
  }
  AFRList<int> shared = pocket->m_sharedFaces;
  AFRList<int> walls = pocket->m_featureFaces;
  AFRList<int> additional;
  pocket->GetAdditionalFaceLists(additional);
  walls.add(additional);
  const FRUnitVector d = normalise(pocket->m_direction);
  utils.SetCurveDirectionClues(records, -d, shared, walls);

  // A plane that misses the body's box leaves this null; r then stays 0, and a through pocket can
  // still get its profile from an opening.
  MOD_BODY clipped;
  (void)fr::pocket::MakePlaneSheetOverBox(pocket->m_basePoint, d, BoxOf(body), clipped);
  FRProfile* segments = nullptr;
  MOD_BODY profile;
  int r = 0;
  if (!clipped.isNULL()) {
    r = utils.CreateProfileSketchUsingIntersection(records, clipped, segments, 0, 0);
    // The sheet is fetched for a result of 1 alone. Another nonzero result leaves the profile
    // null, which ends as a failure without trying the opening.
    if (r == 1) profile = utils.GetProfileSheetBody();
  }
  if (r == 0 && pocket->m_kind == McPocketKindThrough) {
    r = CreateThroughOpeningProfile(pocket, profile);
  }
  if (!clipped.isNULL()) (void)clipped.delete_body();
  int made = 0;
  if (r != 0) {
    if (profile.isNULL() || profile.num_faces() == 0) {
      // A sheet without faces is never kept.
      if (!profile.isNULL()) (void)profile.delete_body();
    } else {
      pocket->SetProfileSheet(profile.data());
      if (model) {
        // The records also tell where each wall's piece of the outline ends, which helps to name a
        // face for edges that lie on no wall.
        if (records.num_entry() > 0) {
          RegisterLocalProfileWithLimits(pocket, model, records);
        } else {
          RegisterLocalProfile(pocket, model);
        }
      }
      made = 1;
    }
  } else if (!profile.isNULL()) {
    (void)profile.delete_body();
  }
  // Freed last, because registration above still reads the records.
  utils.DeleteProfiles(segments);
  utils.DeleteFaceInfoList(records);
  return made;
}

// Takes the profile from an opening of the wall ring that is a hole in a flat face, so its edges
// lie in one plane. The sheet may be set even when 0 comes back, as a body without faces; the
// caller deletes it.
int McPocketProfiler::CreateThroughOpeningProfile(FRMcPocketFeature* pocket, MOD_BODY& sheet) {
  if (!pocket) return 0;
  const FRRegion region(pocket->m_faceList);
  const AFRList<FRBoundary*>& loops = region.GetOuterLoops();
  // A ring of through walls has two ends, hence two loops; another count means the walls do not
  // form a plain tube.
  if (loops.num_entry() != 2) return 0;
  for (int i = 0; i < loops.num_entry(); ++i) {
    AFRList<int> coedges;
    loops[i]->GetBoundaryCoedges(coedges);
    if (coedges.num_entry() == 0) continue;
    const MOD_COEDGE partner = MOD_COEDGE(coedges[0]).partner();
    // The face across must meet the opening in an inner loop: on an outer loop the opening would
    // be that face's rim and not a hole in it. The first coedge speaks for the whole loop.
    if (partner.isNULL() || partner.loop().external()) continue;
    if (!MILFace(partner.owner_face().data()).IsPlanar().GetValue()) continue;
    AFRList<int> edges;
    loops[i]->GetBoundaryEdges(edges);
    MODENT_LIST list;
    for (int k = 0; k < edges.num_entry(); ++k) list.push(edges[k]);
    sheet = MIL_MODELER::mil_modeler.CreateProfileSheetBody(list, nullptr, list.num_ents(),
                                                            -normalise(pocket->m_direction), 0);
    return !sheet.isNULL() && sheet.num_faces() > 0 ? 1 : 0;
  }
  return 0;
}

// For pockets whose corner edges and walls do not tally. The outline is built from the walls'
// surfaces alone, which needs straight walls: planar or extruded, with one draft angle that is
// zero within FR_RESABS.
int McPocketProfiler::CreateExtrudedPocketProfile(FRMcPocketFeature* pocket, int body,
                                                  McPocketSheetModel* model) {
  if (!pocket || !model) return 0;
  FRUtilPocketFeature roles;
  roles.SetCreatedShellFaces(pocket->m_featureFaces);
  roles.SetCreatedEndFaces(pocket->m_bottomFaces);
  roles.SetSharedShellFaces(pocket->m_sharedFaces);
  const FRUnitVector d = normalise(pocket->m_direction);
  FRPocketParameterizer parameterizer;
  const FRPocketExtrusionType type =
      parameterizer.CheckIsExtrude(pocket->m_featureFaces, &roles, d);
  FRPocketTaperInfo taper;
  (void)parameterizer.GetPocketTaperInfo(&roles, d, &taper);
  if (type != FR_POCKET_PLANAR_WALLS && type != FR_POCKET_EXTRUDED) return 0;
  const double angle = taper.GetUniformDraftAngle();
  if (!taper.IsUniformDraft() || !(-FR_RESABS < angle && angle < FR_RESABS)) return 0;
  AFRList<int> kept;
  for (int i = 0; i < pocket->m_otherFaces.num_entry(); ++i) {
    const MOD_EDGE e(pocket->m_otherFaces[i]);
    const FRVector chord = normalise(e.start_pos() - e.end_pos());
    // A zero cross product means the edge runs parallel to the pocket direction; slanted and
    // crosswise edges are no corners of an extrusion. The shortened list is stored before the cut
    // because registration reads it.
    if (chord * d == FRNullVector) kept.push(e.data());
  }
  pocket->SetOtherFaces(kept);
  FRParamUtils utils;
  AFR_Lin_List records;
  AFRList<int> ring = pocket->m_faceList;
  utils.BuildSurfaceInfoList(ring, records);
  return CreateIntersectionProfile(pocket, body, records, model);
}

// Records which corner edge each sheet vertex came from and which wall each sheet edge lies on.
// The final profile's boundary maps are built from these entries, so what is not matched here has
// no face or corner there.
void McPocketProfiler::RegisterLocalProfile(FRMcPocketFeature* pocket, McPocketSheetModel* model) {
  if (!pocket || !model || pocket->m_kind == McPocketKindReversedBlind) return;
  const SheetTopology sheet = TopologyOf(pocket->m_profileSheet);
  const AFRList<int>& corners = pocket->m_otherFaces;
  const AFRList<int>& walls = pocket->m_faceList;
  FRMap<int, int> map;
  for (int i = 0; i < sheet.vertices.num_ents(); ++i) {
    const int v = sheet.vertices.get(i);
    const FRPosition p = MOD_VERTEX(v).get_point();
    int corner = 0;
    for (int k = 0; k < corners.num_entry() && !corner; ++k) {
      const MOD_EDGE e(corners[k]);
      if (e.start_pos() == p || e.end_pos() == p) corner = corners[k];
    }
    // A second pass, so that a corner ending exactly at the vertex beats an earlier one whose
    // extended curve merely passes through it.
    for (int k = 0; k < corners.num_entry() && !corner; ++k) {
      if (CurvePasses(corners[k], p)) corner = corners[k];
    }
    if (corner) model->m_localVertexToEdge[v] = corner;
  }
  for (int i = 0; i < sheet.edges.num_ents(); ++i) {
    const int e = sheet.edges.get(i);
    // The midpoint is tested because an end of the edge may lie on two walls at once.
    const int face = FaceHolding(walls, MOD_EDGE(e).mid_pos());
    if (!face) continue;
    model->m_localEdgeToFace[e] = face;
    map[e] = face;
  }
  pocket->SetFaceMap(map);
}

// Like RegisterLocalProfile, but an edge that no wall holds gets two more chances: the records
// whose limiting curves pass through its ends, then the nearest wall.
void McPocketProfiler::RegisterLocalProfileWithLimits(FRMcPocketFeature* pocket,
                                                      McPocketSheetModel* model,
                                                      AFR_Lin_List& records) {
  if (!pocket || !model || pocket->m_kind == McPocketKindReversedBlind) return;
  const SheetTopology sheet = TopologyOf(pocket->m_profileSheet);
  const AFRList<int>& corners = pocket->m_otherFaces;
  const AFRList<int>& walls = pocket->m_faceList;
  FRMap<int, int> map;
  for (int i = 0; i < sheet.vertices.num_ents(); ++i) {
    const int v = sheet.vertices.get(i);
    const FRPosition p = MOD_VERTEX(v).get_point();
    for (int k = 0; k < corners.num_entry(); ++k) {
      if (MOD_EDGE(corners[k]).is_on_edge(p) || CurvePasses(corners[k], p)) {
        model->m_localVertexToEdge[v] = corners[k];
        break;
      }
    }
  }
  for (int i = 0; i < sheet.edges.num_ents(); ++i) {
    const MOD_EDGE e(sheet.edges.get(i));
    const FRPosition q = e.mid_pos();
    int face = FaceHolding(walls, q);
    if (!face) {
      const FRPosition s0 = e.start_pos(), s1 = e.end_pos();
      double best = DBL_MAX;
      for (int k = 0; k < records.num_entry(); ++k) {
        const auto* record = static_cast<const FRFaceWithLimits*>(records[k]);
        if (!record) continue;
        int curve1 = 0, curve2 = 0;
        (void)record->GetCurve1(curve1);
        (void)record->GetCurve2(curve2);
        const MILCurve c1(curve1), c2(curve2);
        // Either direction will do, since the sheet edge may run against the record's order of
        // curves.
        const bool fits =
            (c1.TestPointOnCurve(s0).GetValue() && c2.TestPointOnCurve(s1).GetValue()) ||
            (c1.TestPointOnCurve(s1).GetValue() && c2.TestPointOnCurve(s0).GetValue());
        if (!fits) continue;
        const double d = MILFace(record->GetFace()).GetShortestDistance(q).GetValue();
        // The margin keeps the earlier record on a near tie: of two faces both 0.2 away, the first
        // stays.
        if (d < best - FR_KERN_RESABS) {
          best = d;
          face = record->GetFace();
        }
      }
    }
    // The last resort goes by distance alone, with no limit on how far the wall may be.
    if (!face) {
      double best = DBL_MAX;
      for (int k = 0; k < walls.num_entry(); ++k) {
        const double d = MILFace(walls[k]).GetShortestDistance(q).GetValue();
        if (d < best - FR_KERN_RESABS) {
          best = d;
          face = walls[k];
        }
      }
    }
    if (!face) continue;
    model->m_localEdgeToFace[e.data()] = face;
    map[e.data()] = face;
  }
  pocket->SetFaceMap(map);
}

// Cuts the work-in-progress body at the pocket's base plane, takes the depth from the front pieces
// and keeps a back piece as the body for the next cut. The profile is a face of that piece looking
// against the direction. The body has already moved on when no such face is found and 0 is
// returned.
int McPocketProfiler::CreateSlabProfile(FRMcPocketFeature* pocket, MOD_BODY& sheet) {
  if (!pocket) return 0;
  const int wip = m_controls.m_wipBody;
  if (wip == 0) return 0;
  const FRUnitVector d = normalise(pocket->m_direction);
  MODENT_LIST front, back;
  if (!MOD_BODY(wip).section(pocket->m_basePoint, -d, front, back)) return 0;
  for (int i = 0; i < front.num_ents(); ++i) {
    const MOD_BODY piece(front.get(i));
    if (piece.isNULL()) continue;
    MODENT_LIST faces;
    (void)piece.all_faces(faces);
    int end = 0;
    for (int k = 0; k < faces.num_ents() && !end; ++k) {
      // The end face looks along d: for d = (0,0,1) a normal of (0,0,1) gives 1 and passes, a side
      // face gives 0.
      const double dot = MOD_FACE(faces.get(k)).planar_normal() % d;
      if (std::fabs(dot - 1.0) < FR_RESABS) end = faces.get(k);
    }
    if (end) {
      FRUtilPocketFeature roles;
      AFRList<int> ends, others;
      ends.push(end);
      for (int k = 0; k < faces.num_ents(); ++k) {
        if (faces.get(k) != end) others.push(faces.get(k));
      }
      // The faces other than the end serve both as shell and as shared ends, since the piece does
      // not say which of them bounds the depth.
      roles.SetCreatedEndFaces(ends);
      roles.SetSharedEndFaces(others);
      roles.SetCreatedShellFaces(others);
      double depth = 0.0;
      FRPosition top, bottom;
      FRUnitVector axis = d;
      // A failed measurement keeps the depth the pocket had; with several front pieces the last
      // one measured decides.
      if (FRPocketParameterizer().GetPocketDepth(&roles, axis, depth, &top, &bottom)) {
        pocket->m_depth = depth;
      }
    }
    // The front pieces serve for measuring alone and go once that is done.
    MOD_BODY(piece).delete_body();
  }
  int next = 0;
  // The first back piece carries on and the others are deleted, so a single body remains to be
  // cut.
  for (int i = 0; i < back.num_ents(); ++i) {
    if (back.get(i) == 0) continue;
    if (next == 0) {
      next = back.get(i);
    } else {
      (void)MOD_BODY(back.get(i)).delete_body();
    }
  }
  if (next == 0) return 0;
  m_controls.m_wipBody = next;
  // The intermediate body is dropped once its successor is in place. The initial one is spared, as
  // m_initialWipBody still refers to it.
  if (wip != m_initialWipBody.data()) (void)MOD_BODY(wip).delete_body();
  MODENT_LIST faces;
  (void)MOD_BODY(next).all_faces(faces);
  for (int k = 0; k < faces.num_ents(); ++k) {
    const double dot = MOD_FACE(faces.get(k)).planar_normal() % d;
    // Faces looking against d give -1, the opposite of the end test above; the first one found
    // supplies the sheet.
    if (std::fabs(dot + 1.0) < FR_RESABS) {
      sheet = MOD_FACE(faces.get(k)).make_sheet();
      break;
    }
  }
  return sheet.isNULL() ? 0 : 1;
}
