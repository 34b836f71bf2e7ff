// Extrusions bounded by a picked face: between a planar start face and an end face, and from
// picked profile edges up to a face. The volume type is the caller's and decides the side
// faces; the end face caps the depth and must lie on the side the feature sweeps to.

#include "base/geometry/FRConstants.h"
#include "interactive/detail/IfrTopology.h"
#include "interactive/extrude/IfrExtrusionWorker.h"
#include "modeler/topology/MDLLoop.h"

#include <algorithm>
#include <cmath>

using namespace fr::interactive;

namespace {

// The sweep points from the start face's plane towards the end face.
bool EndFaceAhead(const MOD_FACE& start, const MOD_FACE& end, const FRUnitVector& normal,
                  const FRUnitVector& sweep) {
  // The end face's point is dropped into the start face's plane, so onEnd - foot holds only the
  // offset between the two. With normal (0,0,1), a start point (0,0,0) and an end point (5,5,10),
  // foot is (5,5,0) and the offset (0,0,10), which a sweep along +z matches.
  const FRPosition onEnd = end.getPointOnFace();
  const FRPosition onStart = start.getPointOnFace();
  const FRPosition foot = onEnd.project_on_plane(onStart, normal);
  return parallel(sweep, onEnd - foot) == 1;
}

}  // namespace

FROutcome IfrExtrusionWorker::RecognizeFromEndFaces(int startFace, int endFace) {
  m_feature = IfrExtrusionFeature();
  const MOD_FACE start(startFace);
  const MOD_FACE end(endFace);
  if (!IsPlanarFace(start)) return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);

  const MOD_LOOP outerLoop = start.external_loop();
  const MODENT_LIST outer = LoopCoedges(outerLoop);
  MODENT_LIST allCoedges;
  AddAll(allCoedges, outer);
  MODENT_LIST adjacent;
  if (!outerLoop.isNULL()) outerLoop.all_adjacent_faces(adjacent);
  (void)adjacent.remove(0);
  // Keeps the greatest height over the adjacent faces; a face that cannot be measured gives 0.0. A
  // later value has to exceed the kept one by more than FR_RESABS, so rounding between equal walls
  // does not move it.
  double height = 0.0;
  for (int i = 0; i < adjacent.num_ents(); ++i) {
    const double d = MeasureSideFaceHeight(start, MOD_FACE(adjacent.get(i)), m_volumeType, 0);
    if (i == 0 || d > height + FR_RESABS) height = d;
  }
  int volumeType = m_volumeType;
  MOD_FACE profileFace;
  MODENT_LIST sideFaces;
  // With allowSwitch at 0 the volume type stays the caller's. An empty outer loop also ends here,
  // which is why allCoedges.get(0) can be read further down.
  if (CollectSideFaces(outer, profileFace, volumeType, sideFaces, 0) == 0) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  }
  double draft = 0.0;
  if (const FROutcome walls = SideWallDraft(start, sideFaces, draft); !walls.ok()) return walls;

  MODENT_LIST outerLoops, innerLoops;
  FaceLoops(start, outerLoops, innerLoops);
  for (int i = 0; i < innerLoops.num_ents(); ++i) {
    const MODENT_LIST coedges = LoopCoedges(MOD_LOOP(innerLoops.get(i)));
    AddAll(allCoedges, coedges);
    int innerType = m_volumeType;
    MODENT_LIST innerSides;
    if (CollectSideFaces(coedges, profileFace, innerType, innerSides, 0) == 0) {
      return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
    }
    // Only the island's first side face is measured and checked; the non-zero count above
    // guarantees there is one.
    const MOD_FACE firstSide(innerSides.get(0));
    height = std::max(height, MeasureSideFaceHeight(start, firstSide, m_volumeType, 0));
    // An island ends on the end face's level.
    const MODENT_LIST around = AdjacentFaces(firstSide);
    bool meetsEnd = false;
    for (int j = 0; j < around.num_ents() && !meetsEnd; ++j) {
      // Surfaces are compared, not face tags, so an island may end on another face lying on the
      // end face's surface.
      meetsEnd = MOD_FACE(around.get(j)).geometry_is_same(end) != 0;
    }
    if (!meetsEnd) return IfrRow(FRIfrErrorRows::IFR_ERROR_geometry_check_failed);
    double innerDraft = 0.0;
    if (!ComputeDraftAngle(coedges, m_volumeType, innerDraft) ||
        std::fabs(innerDraft - draft) >= FR_RESABS) {
      return IfrRow(FRIfrErrorRows::IFR_ERROR_draft_angle_check_failed);
    }
  }

  const FRUnitVector normal = start.planar_normal();
  // The end face limits the depth: walls measured at 12 against an end face whose farthest edge
  // lies 10 away give 10. Volume type 1 goes against the face normal, hence the reverse flag.
  const double cap = IfrCapDistance(end, PlaneExtent(start), draft, MOD_COEDGE(allCoedges.get(0)),
                                    normal, m_volumeType == 1 ? 1 : 0);
  if (cap < height) height = cap;
  StoreSweep(normal, height, m_volumeType == 1);
  // UnitSweep takes no arguments and relies on what StoreSweep has just set, so the side on which
  // the end face lies is checked only after it.
  const FRUnitVector sweep = UnitSweep();
  if (!EndFaceAhead(start, end, normal, sweep))
    return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  m_feature.SetDraftAngle(draft);

  const MOD_BODY sheet = start.make_sheet();
  return SweepAndSortFaces(start, allCoedges, sheet, normal);
}

FROutcome IfrExtrusionWorker::RecognizeFromEdgesUptoFace(const AFRList<int>& edges,
                                                         const int& uptoFace) {
  m_feature = IfrExtrusionFeature();
  const MOD_FACE upto(uptoFace);
  MODENT_LIST chain;
  // The outcome is held back because a face may be found even when the edges do not chain. In that
  // case the whole face becomes the start face and RecognizeFromEndFaces does the work, resetting
  // m_feature again.
  const FROutcome chained = ChainProfileEdges(edges, chain);
  MOD_FACE face;
  if (!FindProfileFace(chain, face)) return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  if (!chained.ok()) return RecognizeFromEndFaces(face.data(), uptoFace);

  MODENT_LIST profile;
  (void)CollectProfileCoedges(chain, face, profile);
  // CollectSideFaces may flip this copy, as it is called with allowSwitch at 1; m_volumeType keeps
  // the caller's value.
  int effective = m_volumeType;
  MOD_FACE profileFace;
  MODENT_LIST sideFaces;
  if (CollectSideFaces(profile, profileFace, effective, sideFaces, 1) == 0) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  }
  if (!CheckProfileSense(profile, face, effective)) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  }
  double height = MeasureSideFaceHeight(face, MOD_FACE(sideFaces.get(0)), effective, 0);
  for (int i = 1; i < sideFaces.num_ents(); ++i) {
    const double d = MeasureSideFaceHeight(face, MOD_FACE(sideFaces.get(i)), effective, 0);
    if (d >= height + FR_RESABS) height = d;
  }
  double draft = 0.0;
  if (const FROutcome walls = SideWallDraft(face, sideFaces, draft); !walls.ok()) return walls;
  const FRUnitVector normal = face.planar_normal();
  const double cap = IfrCapDistance(upto, PlaneExtent(face), draft, MOD_COEDGE(profile.get(0)),
                                    normal, m_volumeType == 1 ? 1 : 0);
  if (cap < height) height = cap;
  StoreSweep(normal, height, effective == 1);
  const FRUnitVector sweep = UnitSweep();
  if (!EndFaceAhead(face, upto, normal, sweep))
    return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  m_feature.SetDraftAngle(draft);
  // The sheet is made from the chain and not with face.make_sheet(), because the picked edges need
  // not bound the whole face.
  const MOD_BODY sheet = MakeProfileSheet(chain, face, normal);
  if (sheet.isNULL()) return IfrRow(FRIfrErrorRows::IFR_ERROR_create_feature_solid_failed);
  return SweepAndSortFaces(face, profile, sheet, normal);
}
