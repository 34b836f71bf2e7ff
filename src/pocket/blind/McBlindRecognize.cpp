// The blind recogniser's driver (candidate floors, the two phases, pockets at one floor) and
// its floor survey.

#include "base/geometry/FRConstants.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRVolumeFeature.h"
#include "param/FRPocketParameterizer.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketAttribs.h"
#include "pocket/McPocketMessages.h"
#include "pocket/blind/McBlindPocketRecognizer.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace FRMcPocketProgressRows;

namespace {

// Deletes the records of the list when the run leaves, however it leaves.
template <class T>
class OwnedRecords {
 public:
  // Holds the list by reference, so the list has to be declared before this guard; locals are
  // destroyed in reverse order, and the records go while the list still exists.
  explicit OwnedRecords(AFRList<T*>& list) : m_list(list) {}
  OwnedRecords(const OwnedRecords&) = delete;
  OwnedRecords& operator=(const OwnedRecords&) = delete;
  ~OwnedRecords() {
    // Null entries do no harm here, since deleting a null pointer does nothing.
    for (int i = 0; i < m_list.num_entry(); ++i) delete m_list[i];
    m_list.clear();
  }

 private:
  AFRList<T*>& m_list;
};

// A null blend or one without feature data yields false, so callers need not test for either
// first.
bool InSpringFaces(const CflFeature* blend, int face) {
  const CflFeatureData* data = blend ? blend->GetFeatureData() : nullptr;
  return data && (data->GetSpringFaces1().find(face) || data->GetSpringFaces2().find(face));
}

}  // namespace

// The axis rank is not a parameter. It and the final clue index depend on all floors together, so
// SurveyFloorFaces writes them into the record after every floor has been surveyed.
McPocketBottomFace::McPocketBottomFace(const MOD_FACE& face, int wallEdges, int openEdges,
                                       int blendWalls, int rimParallel, int innerWall, int extruded,
                                       const AFRList<int>& rimFaces, int sameFilletRadius,
                                       int clueIndex)
    : m_face(face),
      m_nWallEdges(wallEdges),
      m_nOpenEdges(openEdges),
      m_nClueIndex(clueIndex),
      m_bInnerWall(innerWall),
      m_bBlendWalls(blendWalls),
      m_bRimParallel(rimParallel),
      m_bSameFilletRadius(sameFilletRadius),
      m_bExtruded(extruded),
      m_rimFaces(rimFaces) {}

// Turns the lookup's success flag into a pointer: null means that the face belongs to no such
// feature.
CflFeature* McBlindPocketRecognizer::BlendOf(int face) {
  CflFeature* blend = nullptr;
  return m_setup.GetCflFeatureOfFace(face, blend) ? blend : nullptr;
}

// The clue map has to be filled first, because both the candidate filter and the axis grouping
// read it. Phase one takes the surveyed floors and phase two the wall-less ones. Both skip faces
// that carry a feature face attribute by then, so the order of the passes decides which one gets a
// contested face. The result is 1 even when no pocket was found.
int McBlindPocketRecognizer::Recognize(const AFRList<int>& faces,
                                       AFRList<FRMcPocketFeature*>& pockets) {
  m_setup.GetDirectionClueMap(m_directionClues);
  AFRList<int> candidates;
  (void)GetCandidateFloorFaces(faces, candidates);
  AFRList<McPocketBottomFace*> floors;
  // Declared after the list, so every exit from here on frees the survey records; no pass may keep
  // a pointer to one beyond this call.
  OwnedRecords<McPocketBottomFace> owned(floors);
  AFRList<int> wallLess;
  SurveyFloorFaces(candidates, floors, wallLess);
  RunPhaseOne(floors, pockets);
  if (m_controls.m_bStrictClues == 1) (void)RecognizeEdgeRingPockets(faces, pockets);
  RunPhaseTwo(wallLess, pockets);
  return 1;
}

// Keeps planar faces that no feature has claimed yet. The return value is the number of faces
// examined, not the number kept; the latter is out's length.
int McBlindPocketRecognizer::GetCandidateFloorFaces(const AFRList<int>& faces, AFRList<int>& out) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    if (!MILFace(face.data()).IsPlanar().GetValue()) continue;
    if (FindFeatureFaceAttrib(face.data())) continue;
    // With this switch on, a floor survives only if its axis, the reversed floor normal, equals
    // one of the clue directions. A floor with normal (0,0,1) needs the clue (0,0,-1). An empty
    // clue map therefore rejects every floor.
    if (m_controls.m_bIgnoreOtherClueDirections != 0) {
      const FRUnitVector axis = -m_setup.GetPlanarNormal(face);
      bool facesClue = false;
      auto pos = m_directionClues.GetStartPosition();
      while (pos && !facesClue) {
        int key = 0;
        FRUnitVector clue;
        m_directionClues.GetNextAssoc(pos, key, clue);
        facesClue = axis == clue;
      }
      if (!facesClue) continue;
    }
    out.add(face.data());
  }
  return faces.num_entry();
}

// Works through the floors from most to least promising. A progress callback that returns 0 ends
// the phase at once, but pockets already added stay in the list.
void McBlindPocketRecognizer::RunPhaseOne(AFRList<McPocketBottomFace*>& floors,
                                          AFRList<FRMcPocketFeature*>& pockets) {
  floors.qsort(McPocketCompareBottomFaces);
  int count = floors.num_entry();
  if (fr::pocket::NotifyProgress(FRMCPOCKET_BLIND_PHASEONE_FACES_TO_PROCESS, &count) == 0) return;
  for (int i = 0; i < floors.num_entry(); ++i) {
    McPocketBottomFace* record = floors[i];
    if (fr::pocket::NotifyProgress(FRMCPOCKET_BLIND_PHASEONE_FACE_PROCESSED, record) == 0) return;
    // Tested at the floor's turn and not before the loop, because a pocket built at an earlier
    // floor may have claimed this face in the meantime.
    if (!record || FindFeatureFaceAttrib(record->m_face.data())) continue;
    if (BuildPocketsAtFloor(record->m_face, pockets, record->m_bExtruded, 0, 0) == 1) {
      // A result of 1 means that the list has grown, so it has a last entry. If one floor yields
      // several pockets, only the last of them is announced.
      FRMcPocketFeature* last = pockets[pockets.num_entry() - 1];
      if (fr::pocket::NotifyProgress(FRMCPOCKET_POST_FEATURE_RECOG, last) == 0) return;
    }
  }
}

// Collects its pockets in a working list of its own and hands them over at the end. Unlike phase
// one, it sends no notification for a finished pocket.
void McBlindPocketRecognizer::RunPhaseTwo(const AFRList<int>& faces,
                                          AFRList<FRMcPocketFeature*>& pockets) {
  AFRList<FRMcPocketFeature*> working;
  int count = faces.num_entry();
  if (fr::pocket::NotifyProgress(FRMCPOCKET_BLIND_PHASETWO_FACES_TO_PROCESS, &count) == 0) return;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const int tag = faces[i];
    // The face tag itself travels as the data.
    void* data = reinterpret_cast<void*>(static_cast<std::intptr_t>(tag));
    // Leaves the loop instead of returning, so that the pockets built before the cancellation
    // still reach the caller's list below.
    if (fr::pocket::NotifyProgress(FRMCPOCKET_BLIND_PHASETWO_FACE_PROCESSED, data) == 0) break;
    if (FindFeatureFaceAttrib(tag)) continue;
    const MOD_FACE face(tag);
    // Without either of the two control flags, a wall-less face is tried only if it is marked as a
    // support face or has an internal loop. The build call then skips the inner loops and analyses
    // just the outer boundary.
    if (m_controls.m_bCavityVolume == 0 && m_controls.m_bMillTurnFlat == 0 &&
        !FindSupportFaceAttrib(tag) && face.num_internal_loops() == 0) {
      continue;
    }
    (void)BuildPocketsAtFloor(face, working, 1, 0, 1);
  }
  for (int i = 0; i < working.num_entry(); ++i) pockets.add(working[i]);
}

// Analyses the inner loops first and the outer boundary last, because the outer analysis is told
// whether an inner pocket was found. Returns 1 if the list grew by at least one pocket, including
// those added by the retry of postponed floors, and 0 if nothing was added or the callback
// cancelled.
int McBlindPocketRecognizer::BuildPocketsAtFloor(const MOD_FACE& floor,
                                                 AFRList<FRMcPocketFeature*>& pockets,
                                                 int keepExtruded, int skipOuter, int skipInner) {
  MOD_FACE data = floor;
  if (fr::pocket::NotifyProgress(FRMCPOCKET_FACE_PROCESSED, &data) == 0) return 0;
  const int start = pockets.num_entry();
  MODENT_LIST outer, inner;
  floor.all_loops(outer, inner);
  AFRList<int> single, boundary;
  single.push(floor.data());
  FRFaceUtil().GetOuterBoundaryCoEdges(single, boundary);
  // Cleared for each floor and tested again before the outer loop: if the flag is raised during
  // the inner analysis, the outer boundary is left alone. The retry at the end re-enters this
  // method and clears it again, by which time this floor no longer needs it.
  m_bAbandonFloor = 0;
  int innerFound = 0;
  if (skipInner == 0) {
    AFRList<FRMcPocketFeature*> found;
    for (int i = 0; i < inner.num_ents(); ++i) {
      MODENT_LIST coedges;
      (void)MOD_LOOP(inner.get(i)).all_coedges(coedges);
      FRMcPocketFeature* pocket = nullptr;
      if (AnalyseFloorLoop(floor, coedges, 1, innerFound, &pocket) && pocket) {
        // Passed to the following inner loops as well as to the outer one, so the result can
        // depend on the loop order.
        innerFound = 1;
        found.add(pocket);
      }
    }
    for (int i = 0; i < found.num_entry(); ++i) pockets.add(found[i]);
  }
  if (skipOuter == 0 && outer.num_ents() > 0 && m_bAbandonFloor == 0) {
    MODENT_LIST coedges;
    // The outer analysis gets the coedges of the face's outer boundary as the face utility returns
    // them; the outer loop list only decides whether there is anything to analyse.
    for (int i = 0; i < boundary.num_entry(); ++i) coedges.push(boundary[i]);
    FRMcPocketFeature* pocket = nullptr;
    const int built = AnalyseFloorLoop(floor, coedges, 0, innerFound, &pocket);
    if (built && pocket) {
      // Affects the outer pocket only. Phase one passes the survey's extrusion result here, so a
      // floor whose walls failed that check loses the flag.
      if (keepExtruded == 0) pocket->m_flagC = 0;
      pockets.add(pocket);
    }
    (void)RetryPostponedFloors(built ? pocket : nullptr, pockets);
  }
  return pockets.num_entry() > start ? 1 : 0;
}

// A new pocket may supply what a postponed floor was waiting for, so each of its support faces
// that was postponed is built now. This recurses through BuildPocketsAtFloor, which may call back
// here for the pockets it finds.
int McBlindPocketRecognizer::RetryPostponedFloors(FRMcPocketFeature* pocket,
                                                  AFRList<FRMcPocketFeature*>& pockets) {
  if (!pocket) return 0;
  // Iterates over a copy, so the recursive builds cannot change the list under the loop.
  const AFRList<int> supports = pocket->m_supportFaces;
  for (int i = 0; i < supports.num_entry(); ++i) {
    const int s = supports[i];
    // The claim is tested for each face in turn, since the retry of an earlier support may already
    // have used this one.
    if (m_postponedFloors.find(s) && !FindFeatureFaceAttrib(s)) {
      (void)BuildPocketsAtFloor(MOD_FACE(s), pockets, 1, 0, 0);
    }
  }
  return 1;
}

// Sorts the candidates three ways. Floors without any concave coedge go to wallLess for phase two,
// floors whose walls pass the rim test get a record, and the rest are dropped from both lists.
// Once all records exist, a second part ranks the floor axes and writes rank and clue into each
// record.
void McBlindPocketRecognizer::SurveyFloorFaces(const AFRList<int>& candidates,
                                               AFRList<McPocketBottomFace*>& floors,
                                               AFRList<int>& wallLess) {
  FRFaceUtil faceUtil;
  for (int f = 0; f < candidates.num_entry(); ++f) {
    const MOD_FACE floor(candidates[f]);
    const FRUnitVector n = m_setup.GetPlanarNormal(floor);
    MODENT_LIST outer, inner;
    faceUtil.GetAllCoedges(floor, &outer, &inner);
    if (!m_setup.HasConcaveCoedge(outer) && !m_setup.HasConcaveCoedge(inner)) {
      wallLess.push(floor.data());
      continue;
    }
    bool valid = true;
    int walls = 0, open = 0, blendEdge = 0, blendWall = 0;
    // These two start at 1 and can only fall, so one mismatch settles the matter for the whole
    // floor. A floor without constant radius fillets keeps sameRadius at 1.
    int rimParallel = 0, stillParallel = 1, sameRadius = 1;
    double reference = 0.0;
    AFRList<int> rims, shell;
    for (int i = 0; i < outer.num_ents() && valid; ++i) {
      const MOD_COEDGE c(outer.get(i));
      MOD_COEDGE beyond;
      CflFeature* crossed = nullptr;
      int cliff = 0;
      // An outer coedge that is not concave has no wall; it is counted as open and takes no part
      // in the rim test.
      if (!m_setup.IsConcaveCoedge(c, beyond, crossed, cliff)) {
        ++open;
        continue;
      }
      if (crossed) {
        if (sameRadius && crossed->GetGeom() &&
            crossed->GetGeom()->GetType() == CflConstEdgeFilletType) {
          const double r = static_cast<const CflConstEdgeFillet*>(crossed->GetGeom())->GetRadius();
          // A reference near zero means that no radius has been seen yet. Radii 3, 3, 5 set the
          // reference to 3, accept the second and clear sameRadius at the third.
          if (std::fabs(reference) < FR_RESABS) {
            reference = r;
          } else if (!(reference - FR_RESABS < r && r < reference + FR_RESABS)) {
            sameRadius = 0;
          }
        }
        blendEdge = 1;
      }
      const MOD_FACE wall = beyond.isNULL() ? MOD_FACE() : beyond.owner_face();
      CflFeature* wallBlend = BlendOf(wall.data());
      if (wallBlend) blendWall = 1;
      ++walls;
      MOD_COEDGE top;
      m_setup.GetOppositeCoedge(beyond, top, 1);
      // The wall has been counted already, but without an opposite coedge it adds neither a shell
      // face nor a rim.
      if (top.isNULL()) continue;
      // A fillet between floor and wall is no shell face.
      if (!(wallBlend && InSpringFaces(wallBlend, floor.data()))) shell.add(wall.data());
      MOD_COEDGE rim;
      CflFeature* rimBlend = nullptr;
      // The wall should end in a convex edge at its top. If it does not, the face across that edge
      // gets a second chance below, and rim is then filled from that face's own top.
      if (!m_setup.IsConvexCoedge(top, rim, rimBlend, cliff)) {
        const MOD_FACE g = top.owner_face_partner();
        // Starts at -1 so that a missing or non-planar neighbour fails the same test as a slanted
        // one. For the floor normal (0,0,1), a neighbour with normal (1,0,0) gives 0 and may pass,
        // while one with normal (0,0,1) gives 1 and rejects the floor.
        double d = -1.0;
        const FRUnitVector gn = g.notNULL() ? m_setup.GetPlanarNormal(g) : FRUnitVector();
        if (!(gn == FRNullVector)) d = n % gn;
        if (std::fabs(d) < FR_RESABS) {
          // A face square to the floor beside the wall: a neighbouring wall whose own top
          // must be convex.
          const MOD_COEDGE shared = g.find_common_coedge(floor);
          MOD_COEDGE top2;
          if (!shared.isNULL()) m_setup.GetOppositeCoedge(shared, top2, 1);
          if (shared.isNULL() || top2.isNULL() ||
              !m_setup.IsConvexCoedge(top2, rim, rimBlend, cliff)) {
            d = -1.0;
          }
        }
        if (!(-FR_RESABS < d && d < FR_RESABS)) {
          valid = false;
          break;
        }
      }
      if (rim.isNULL()) continue;
      const MOD_FACE rimFace = rim.owner_face();
      // The rims count as parallel only if every rim face found has the floor's own normal. The
      // first that differs clears the result for good; with no rim at all it stays 0.
      if (stillParallel) {
        if (m_setup.GetPlanarNormal(rimFace) == n) {
          rimParallel = 1;
        } else {
          stillParallel = 0;
          rimParallel = 0;
        }
      }
      rims.add(rimFace.data());
    }
    // A floor rejected here is not passed to wallLess either, so phase two does not see it.
    if (!valid) continue;
    // One concave coedge on any inner loop is enough, so the search stops at the first.
    int innerWall = 0;
    for (int i = 0; i < inner.num_ents() && !innerWall; ++i) {
      MOD_COEDGE beyond;
      CflFeature* blend = nullptr;
      int cliff = 0;
      if (m_setup.IsConcaveCoedge(MOD_COEDGE(inner.get(i)), beyond, blend, cliff)) innerWall = 1;
    }
    // Set only when some wall is itself a blend face and no floor edge was crossed through a
    // blend.
    const int blendWalls = blendEdge == 0 && blendWall == 1 ? 1 : 0;
    // With no shell faces there is nothing to check, and the floor counts as extruded.
    int extruded = 1;
    if (shell.num_entry() > 0) {
      FRUtilPocketFeature roles;
      roles.SetCreatedShellFaces(shell);
      AFRList<int> ends;
      ends.push(floor.data());
      roles.SetCreatedEndFaces(ends);
      const FRPocketExtrusionType type = FRPocketParameterizer().CheckIsExtrude(shell, &roles, n);
      extruded = type == FR_POCKET_PLANAR_WALLS || type == FR_POCKET_EXTRUDED ? 1 : 0;
    }
    // The clue index 100 is provisional and is overwritten below.
    auto* record = new McPocketBottomFace(floor, walls, open, blendWalls, rimParallel, innerWall,
                                          extruded, rims, sameRadius, 100);
    // If the list refuses the record nobody else owns it, so it is freed here.
    if (!floors.add(record)) delete record;
  }

  AFRList<McPocketAxisInfo*> axes;
  OwnedRecords<McPocketAxisInfo> owned(axes);
  (void)GroupFloorsByAxis(floors, axes);
  // From here on m_nCount holds the rank and no longer the number of floors, so the grouping must
  // be complete.
  McPocketRankAxes(axes);
  for (int i = 0; i < floors.num_entry(); ++i) {
    McPocketBottomFace* record = floors[i];
    if (!record) continue;
    const FRUnitVector axis = -m_setup.GetPlanarNormal(record->m_face);
    record->m_nAxisRank = 0;
    record->m_nClueIndex = 0;
    for (int k = 0; k < axes.num_entry(); ++k) {
      if (axes[k]->m_direction == axis) {
        record->m_nAxisRank = axes[k]->m_nCount;
        record->m_nClueIndex = axes[k]->m_nClueIndex;
        break;
      }
    }
  }
}

// Makes one axis record per distinct reversed floor normal and sums the floor, wall edge and open
// edge counts in it. The records are allocated here and belong to the caller, who frees them
// through its guard.
int McBlindPocketRecognizer::GroupFloorsByAxis(const AFRList<McPocketBottomFace*>& floors,
                                               AFRList<McPocketAxisInfo*>& axes) {
  for (int i = 0; i < floors.num_entry(); ++i) {
    const McPocketBottomFace* record = floors[i];
    if (!record) continue;
    const FRUnitVector axis = -m_setup.GetPlanarNormal(record->m_face);
    bool matched = false;
    for (int k = 0; k < axes.num_entry(); ++k) {
      if (axes[k]->m_direction == axis) {
        ++axes[k]->m_nCount;
        axes[k]->m_nWallEdges += record->m_nWallEdges;
        axes[k]->m_nOpenEdges += record->m_nOpenEdges;
        matched = true;
      }
    }
    if (matched) continue;
    // 100 stands for no matching clue. As smaller indices sort first, such a floor comes after one
    // with clue 2. If several clues match, the last one visited wins.
    int clue = 100;
    auto pos = m_directionClues.GetStartPosition();
    while (pos) {
      int key = 0;
      FRUnitVector direction;
      m_directionClues.GetNextAssoc(pos, key, direction);
      if (direction == axis) clue = key;
    }
    axes.push(new McPocketAxisInfo(axis, 1, record->m_nWallEdges, record->m_nOpenEdges, clue));
  }
  return floors.num_entry();
}

// The clue index outweighs everything else: a floor with clue 1 precedes one with clue 2 however
// many walls the latter has.
int McPocketCompareBottomFaces(McPocketBottomFace* a, McPocketBottomFace* b) {
  if (!a || !b) return 0;
  // Each key: the first that differs decides; +1 puts a first.
  auto smallerFirst = [](int x, int y) { return x < y ? 1 : -1; };
  auto largerFirst = [](int x, int y) { return x > y ? 1 : -1; };
  if (a->m_nClueIndex != b->m_nClueIndex) return smallerFirst(a->m_nClueIndex, b->m_nClueIndex);
  if (a->m_bInnerWall != b->m_bInnerWall) return largerFirst(a->m_bInnerWall, b->m_bInnerWall);
  if (a->m_bExtruded != b->m_bExtruded) return largerFirst(a->m_bExtruded, b->m_bExtruded);
  if (a->m_bBlendWalls != b->m_bBlendWalls) return largerFirst(a->m_bBlendWalls, b->m_bBlendWalls);
  // The blend wall flags are equal at this point, so testing one of them is enough. The fillet
  // radius matters only between floors without blend walls.
  if (a->m_bBlendWalls == 0 && a->m_bSameFilletRadius != b->m_bSameFilletRadius) {
    return largerFirst(a->m_bSameFilletRadius, b->m_bSameFilletRadius);
  }
  if (a->m_nWallEdges != b->m_nWallEdges) return largerFirst(a->m_nWallEdges, b->m_nWallEdges);
  if (a->m_bRimParallel != b->m_bRimParallel) {
    return largerFirst(a->m_bRimParallel, b->m_bRimParallel);
  }
  // Rank 1 is the axis with the most floors, so smaller ranks come first.
  if (a->m_nAxisRank != b->m_nAxisRank) return smallerFirst(a->m_nAxisRank, b->m_nAxisRank);
  return 1;
}

// Puts the axis with more floors first, then the one with more wall edges, then the one with more
// open edges.
int McPocketCompareAxisInfos(McPocketAxisInfo* a, McPocketAxisInfo* b) {
  if (!a || !b) return 0;
  if (b->m_nCount < a->m_nCount) return 1;
  if (b->m_nCount > a->m_nCount) return -1;
  if (b->m_nWallEdges < a->m_nWallEdges) return 1;
  // Reached only if a does not have more wall edges; the second condition excludes fewer, so open
  // edges decide between equals only.
  if (b->m_nOpenEdges < a->m_nOpenEdges && !(a->m_nWallEdges < b->m_nWallEdges)) return 1;
  return -1;
}

// Sorts a copy of the pointer list, so the caller's order stays as it was while the ranks land in
// the shared records. Counts 5, 2, 9 become ranks 2, 3, 1.
void McPocketRankAxes(AFRList<McPocketAxisInfo*>& axes) {
  AFRList<McPocketAxisInfo*> sorted = axes;
  sorted.qsort(McPocketCompareAxisInfos);
  for (int i = 0; i < sorted.num_entry(); ++i) {
    if (sorted[i]) sorted[i]->m_nCount = i + 1;
  }
}
