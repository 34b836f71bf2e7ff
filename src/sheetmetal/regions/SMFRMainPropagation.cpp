// The main recogniser's walk over the sheet from each start wall, face by face, with the
// stamp step at the end of each walk, and the adjacency layers of what a walk collected.

#include "base/geometry/FRConstants.h"
#include "blends/CflModelAttribs.h"
#include "geomutil/FRMergedFace.h"
#include "geomutil/FRVertexUtil.h"
#include "sheetmetal/detail/MergedFaceUse.h"
#include "sheetmetal/detail/TagLists.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRProgress.h"
#include "sheetmetal/infrastructure/SMFRTraceLog.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/regions/SMFRFeatThreadInfo.h"
#include "sheetmetal/regions/SMFRFeatureRecognisers.h"
#include "sheetmetal/regions/SMFRMainRecognizer.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <algorithm>

// Starts one walk over the sheet from each wall and gathers the results in features. The count
// returned is the size of features as a whole, not of what these walks added. With no walls, or a
// null first wall, it is 0 and nothing is done.
int SMFRMainRecognizer::PropagateFromWalls() {
  if (walls.num_entry() == 0 || !walls[0]) return 0;
  AFRList<SMFRFeatureData*> processed;
  for (int i = 0; i < walls.num_entry(); ++i) {
    SMFRFeatureData* wall = walls[i];
    // A start wall that an earlier walk reached is already in processed and is not walked again,
    // so connected walls share a single walk.
    if (wall && !processed.find(wall)) PropagateFromWall(wall, processed);
  }
  if (ModeOf(1) == 1) features.push(walls);
  AFRList<SMFRFeatureData*> excluded;
  const SMFRUtil util;
  util.GetFeaturesSharingFaces(excludedFaces, walls, excluded);
  util.GetFeaturesSharingFaces(ExcludeFacesOf(1), walls, excluded);
  // The records to be dropped leave processed before they are deleted, because processed is copied
  // into features just after.
  processed.remove(excluded);
  DeleteRecords(excluded);
  features.add(processed);
  features.add(stamps);
  return features.num_entry();
}

// One walk: toVisit is a queue of faces that grows while it is read. A face either yields records,
// and the walk goes on from their neighbours, or yields none and the walk goes on from its own
// neighbours and those of its opposite faces. Stamps come next, then exclusion, and last the
// supports, which are settled from the layers around the start wall.
void SMFRMainRecognizer::PropagateFromWall(SMFRFeatureData* wall,
                                           AFRList<SMFRFeatureData*>& processed) {
  if (!wall) return;
  // Gives the start faces an empty support list in featFaceMap, as the walk did not come to them
  // from another face.
  InitFeatFaceMap(wall);
  AFRList<int> toVisit = wall->GetTopFaces();
  const AFRList<int> bottom = wall->GetBottomFaces();
  AFRList<SMFRFeatureData*> collected;
  SMFRProgressReporter reporter;
  // The length is read again on each turn, so faces appended by the two Add calls below are
  // visited in this same loop.
  for (int i = 0; i < toVisit.num_entry(); ++i) {
    (void)reporter.ReportProgress(toVisit.num_entry(), i, "MainRecognizer");
    const MOD_FACE face(toVisit[i]);
    // The wall's own bottom faces can come back into the queue as neighbours. They are the other
    // side of the start wall and are not tried as new starts.
    if (bottom.find(face.data())) continue;
    if (SMFRFileMessageLog* out = SMFRGetTraceStream(3)) {
      *out << "Face been recognized : " << face.GetPersistentTag() << std::endl;
    }
    SMFRIndentTrace(1);
    AFRList<SMFRFeatureData*> found;
    (void)RecognizeFeaturesFromFace(face, collected, found);
    // Added before the next face is tried, since recognition is handed collected as what the walk
    // has found so far.
    collected.add(found);
    if (found.num_entry() > 0) {
      AddFacesAdjacentToFeatsInMapAndFeatList(found, toVisit);
    } else {
      AddFacesAdjToFaceAndOppFacesInMapAndFeatList(face, toVisit);
    }
    SMFRUnindentTrace(1);
  }

  AFRList<int> supportFaces;
  // The stamp step waits for the end of the walk because it draws its support faces from
  // everything visited.
  CollectStampSupportFaces(toVisit, supportFaces);
  AFRList<SMFRFeatureData*> newStamps;
  AFRList<SMFRFeatureData*> toDelete;
  // The value returned is the length of the stamps member, which gathers over several walks. The
  // traced number can therefore be larger than newStamps.
  const int stampCount = RecognizeStamps(supportFaces, newStamps, toDelete);
  collected.add(newStamps);
  collected.remove(toDelete);
  SMFRFileMessageLog* out = SMFRGetTraceStream(3);
  if (out) *out << "No of stamps recognized : " << stampCount << std::endl;
  // A new stamp may displace a record from an earlier walk, so processed is cleaned as well as
  // collected before the records are deleted.
  processed.remove(toDelete);
  if (out) *out << "Delete overlapping features" << std::endl;
  DeleteRecords(toDelete);
  // The map serves one walk only. It is emptied here, after the stamp step, so that the next start
  // wall does not see these supports.
  ClearFeatFaceMap();

  AFRList<SMFRFeatureData*> excluded;
  SMFRUtil().GetFeaturesSharingFaces(excludedFaces, collected, excluded);
  collected.remove(excluded);
  DeleteRecords(excluded);
  processed.add(collected);

  // The layers are counted outwards from the start wall. If it was not collected, or was just
  // excluded, there is no centre to count from and only the leftover supports are set.
  if (!collected.find(wall)) {
    SetSupportOfLeftOverFeatures(collected);
    return;
  }
  AFRList<AFRList<SMFRFeatureData*>*> layers;
  BuildAdjacencyLayers(wall, collected, layers);
  // Only the layers around the first wall are kept, and they are the ones FindLayerOfFeature
  // searches. The assignment hands over the list pointers, so layers is freed at the end just for
  // the other walls.
  const bool first = walls.num_entry() > 0 && walls[0] == wall;
  if (first) {
    SMFRUtil().ClearAndDeleteFeatureLists(adjacencyLayers);
    adjacencyLayers = layers;
  }
  // Trimming comes before marking: MarkWallsToSplit counts the bends among a wall's supports and
  // should see the trimmed list.
  TrimWallSupportsByLayer(collected, layers);
  MarkWallsToSplit(collected);
  SetSupportOfLeftOverFeatures(collected);
  if (!first) SMFRUtil().ClearAndDeleteFeatureLists(layers);
}

void SMFRMainRecognizer::AddFacesAdjacentToFeatsInMapAndFeatList(
    const AFRList<SMFRFeatureData*>& records, AFRList<int>& toVisit) {
  SMFRTraceScope scope("SMFRMainRecognizer::AddFacesAdjacentToFeatsInMapAndFeatList", 1);
  if (SMFRGetTraceStream(1)) scope.Enter();
  // Needs the region's face set and a global top face recogniser; without them nothing is queued.
  if (!regionFaceSet || !SMFRTopFaceRecognizer::CreateGlobal(RegionFaces(), referenceFace.data(),
                                                             thickness, pairing)) {
    return;
  }
  const SMFRUtil util;
  for (int r = 0; r < records.num_entry(); ++r) {
    const SMFRFeatureData* record = records[r];
    if (!record) continue;
    AFRList<int> own = record->GetTopFaces();
    own.push(record->GetBottomFaces());
    AddDoubleThicknessNeighboursToFeatFaceMap(own, toVisit);
    AFRList<int> neighbours;
    // The neighbours are found once for the whole record, then matched with each of its own faces,
    // because featFaceMap must name the particular face a neighbour was reached from.
    util.GetFacesAdjacentToFeature(record, neighbours);
    for (int i = 0; i < own.num_entry(); ++i) {
      const MOD_FACE face(own[i]);
      for (int k = 0; k < neighbours.num_entry(); ++k) {
        const MOD_FACE n(neighbours[k]);
        int convex = 0;
        if (!face.IsAdjacent(n, convex)) continue;
        // A neighbour counts as sheet when it is a top, bottom or null radius face. Any other face
        // is treated as a fillet and is queued only if it carries a fillet attribute, which keeps
        // plain side faces out of the walk.
        const bool sheet =
            topFaces.find(n.data()) || nullRadiusFaces.find(n.data()) || bottomFaces.find(n.data());
        const bool fillet = !sheet;
        if (fillet && !QueryCflFeatureFaceAttrib(n)) continue;
        // Faces already taken by something other than a wall are not queued again. Those taken by
        // walls still pass, so a wall can be reached from several sides.
        if (IsNonWallFeatureRecognized(n)) continue;
        // A fillet face is queued without a support entry; only sheet faces record where they were
        // reached from.
        if (!fillet) AddToFeatFaceMap(n, face);
        toVisit.add(n.data());
      }
    }
  }
}

// Used when a face gave no record. The walk crosses to the opposite faces too, so it can go on
// from either side of the sheet.
void SMFRMainRecognizer::AddFacesAdjToFaceAndOppFacesInMapAndFeatList(const MOD_FACE& face,
                                                                      AFRList<int>& toVisit) {
  SMFRTraceScope scope("SMFRMainRecognizer::AddFacesAdjToFaceAndOppFacesInMapAndFeatList", 1);
  if (SMFRGetTraceStream(1)) scope.Enter();
  SMFRTopFaceRecognizer* recogniser = nullptr;
  if (!regionFaceSet || !(recogniser = SMFRTopFaceRecognizer::CreateGlobal(
                              RegionFaces(), referenceFace.data(), thickness, pairing))) {
    return;
  }
  AFRList<int> opposite;
  recogniser->GetOppositeFaces(face, opposite);
  AFRList<int> both;
  both.push(face.data());
  both.push(opposite);
  AddDoubleThicknessNeighboursToFeatFaceMap(both, toVisit);
  AFRList<int> members;
  const fr::sheetmetal::detail::MergedFaceUse use(face.data());
  if (use.get()) use.get()->GetConstituentFaces(members);
  // A face that is part of a merged face stands for all its constituents, so the neighbours of
  // each are used. With no merged face, the face stands for itself.
  if (members.num_entry() == 0) members.push(face.data());
  // The two sides go in separate calls, because the callee leaves out neighbours found in the list
  // it is given.
  AddSheetNeighboursToFeatFaceMap(members, toVisit);
  AddSheetNeighboursToFeatFaceMap(opposite, toVisit);
}

// Queues the top, bottom and null radius faces next to the given ones. Fillet faces are not queued
// here, unlike in the step that starts from found records.
void SMFRMainRecognizer::AddSheetNeighboursToFeatFaceMap(const AFRList<int>& faces,
                                                         AFRList<int>& toVisit) {
  const SMFRUtil util;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    MODENT_LIST neighbours;
    (void)face.get_nonmanifold_adjacent_faces(neighbours);
    const bool sheetFace = util.IsTopOrBottomFace(face) != 0;
    for (int k = 0; k < neighbours.num_ents(); ++k) {
      const int n = neighbours.get(k);
      // Faces of the same group border each other, and such an inner border leads nowhere new.
      if (faces.find(n)) continue;
      if (!topFaces.find(n) && !nullRadiusFaces.find(n) && !bottomFaces.find(n)) continue;
      toVisit.add(n);
      // A neighbour reached from a face that is neither top nor bottom is still visited, but no
      // support is recorded for it.
      if (sheetFace) AddToFeatFaceMap(MOD_FACE(n), face);
    }
  }
}

// Where a face has partners through FindMultipleThicknessData, the walk also continues to the
// faces that neighbour both it and a partner. Faces not listed in doubleThicknessFaces are passed
// over, so for ordinary sheet this adds nothing.
void SMFRMainRecognizer::AddDoubleThicknessNeighboursToFeatFaceMap(const AFRList<int>& faces,
                                                                   AFRList<int>& toVisit) {
  SMFRTopFaceRecognizer* recogniser = nullptr;
  if (!regionFaceSet || !(recogniser = SMFRTopFaceRecognizer::CreateGlobal(
                              RegionFaces(), referenceFace.data(), thickness, pairing))) {
    return;
  }
  const SMFRUtil util;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    if (!doubleThicknessFaces.find(face.data())) continue;
    AFRList<int> partners;
    (void)recogniser->FindMultipleThicknessData(face, partners, 2);
    AFRList<int> one;
    one.push(face.data());
    AFRList<int> common;
    util.GetCommonNeighbourFaces(one, partners, common, 0);
    for (int k = 0; k < common.num_entry(); ++k) {
      toVisit.add(common[k]);
      AddToFeatFaceMap(MOD_FACE(common[k]), face);
    }
  }
}

// The map runs from a reached face to the faces it was reached from. A face 20 reached from 11 and
// later from 14 ends with the list {11, 14}.
void SMFRMainRecognizer::AddToFeatFaceMap(const MOD_FACE& featureFace,
                                          const MOD_FACE& supportFace) {
  if (supportFace.isNULL()) return;
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(3)) {
    *out << "Adding the featFace : SupportFace = " << featureFace.GetPersistentTag() << " : "
         << supportFace.GetPersistentTag() << std::endl;
  }
  // The reference is to the map's own slot, so the list allocated for a new key is stored at once.
  // The map owns these lists until ClearFeatFaceMap.
  AFRList<int>*& list = featFaceMap[featureFace.data()];
  if (!list) list = new AFRList<int>();
  list->add(supportFace.data());
}

void SMFRMainRecognizer::InitFeatFaceMap(const SMFRFeatureData* record) {
  if (!record) return;
  const AFRList<int> top = record->GetTopFaces();
  for (int i = 0; i < top.num_entry(); ++i) {
    AFRList<int>*& list = featFaceMap[top[i]];
    // A list left from before is freed and replaced, so the face starts with no supports whatever
    // the map held. Deleting null is harmless for a new key.
    delete list;
    list = new AFRList<int>();
  }
}

void SMFRMainRecognizer::ClearFeatFaceMap() { fr::sheetmetal::detail::DeleteListsOf(featFaceMap); }

void SMFRMainRecognizer::GetPlanarFeatFaces(AFRList<int>& faces) const {
  // Reads only the keys of the map, that is, the faces reached; the support lists play no part.
  // What the caller had in faces is lost.
  faces.clear();
  auto pos = featFaceMap.GetStartPosition();
  while (pos) {
    int face = 0;
    AFRList<int>* list = nullptr;
    featFaceMap.GetNextAssoc(pos, face, list);
    if (SMFRUtil().IsWallPlanarFace(MOD_FACE(face))) faces.add(face);
  }
}

// Gathers each visited face, its support faces and the faces opposite to all of these, then keeps
// the ones where a stamp could show.
void SMFRMainRecognizer::CollectStampSupportFaces(const AFRList<int>& visited,
                                                  AFRList<int>& output) const {
  const SMFRUtil util;
  AFRList<int> gathered;
  for (int i = 0; i < visited.num_entry(); ++i) {
    AFRList<int> near;
    near.push(visited[i]);
    near.push(SupportFacesOf(visited[i]));
    gathered.add(near);
    AFRList<int> opposite;
    (void)util.GetOppositeFacesOfList(near, opposite);
    gathered.add(opposite);
  }
  // With include faces given for stamps, the whole gathered set is passed on and the shape tests
  // below are skipped.
  if (IncludeFacesOf(7).num_entry() > 0) {
    output.add(gathered);
    return;
  }
  for (int i = 0; i < gathered.num_entry(); ++i) {
    const MOD_FACE face(gathered[i]);
    if (!SMFRUtil().IsWallPlanarFace(face)) continue;
    MODENT_LIST outer;
    MODENT_LIST inner;
    face.all_loops(outer, inner);
    // An inner loop is enough to take the face. Without one, the face is taken if any outer loop
    // has a curved edge or a concave corner, so a plain rectangular face is left out.
    bool take = inner.num_ents() > 0;
    for (int k = 0; k < outer.num_ents() && !take; ++k) {
      take = IsLoopCurvedOrConcave(MOD_LOOP(outer.get(k))) != 0;
    }
    if (take) output.add(face.data());
  }
}

// Returns 1 at the first edge that is not a line or the first concave corner. A rectangle gives 0;
// an L-shaped outline gives 1 at its inner corner. The closing corner is tested too, as the stop
// comes after the test of the last pair.
int SMFRMainRecognizer::IsLoopCurvedOrConcave(const MOD_LOOP& loop) const {
  const MOD_COEDGE first = loop.start();
  MOD_COEDGE current = first;
  FRVertexUtil vertices;
  int guard = 0;
  while (!current.isNULL()) {
    if (current.edge().analytic_type() != mil_curve_line) return 1;
    const MOD_COEDGE next = current.next();
    if (next.isNULL()) break;
    // Two lines running on in the same direction make no corner, so the convexity test is skipped
    // for them.
    const bool straight = next.edge().analytic_type() == mil_curve_line &&
                          parallel(current.end_dir(), next.start_dir(), 10 * FR_RESABS) != 0;
    if (!straight && vertices.GetVertexConvexity(current, next) == FR_CONVEXITY_CONCAVE) return 1;
    current = next;
    // A loop that never comes back to its first coedge is walked once over at most.
    if (current.data() == first.data() || ++guard > 100000) break;
  }
  return 0;
}

// Returns 0 with both output lists untouched when stamps are turned off by mode 3, or when mode 2
// has no include faces to work on. Otherwise newStamps gets the stamps found and toDelete the
// records they displace, which the caller must delete.
int SMFRMainRecognizer::RecognizeStamps(const AFRList<int>& supportFaces,
                                        AFRList<SMFRFeatureData*>& newStamps,
                                        AFRList<SMFRFeatureData*>& toDelete) {
  SMFRTraceScope scope("SMFRMainRecognizer::RecognizeStamps", 1);
  if (SMFRGetTraceStream(1)) scope.Enter();
  const int mode = ModeOf(7);
  if (!regionFaceSet || mode == 3 || (mode == 2 && IncludeFacesOf(7).num_entry() == 0)) return 0;
  fr::sheetmetal::StampRequest request;
  request.regionFaces = RegionFaces();
  SMFRLogFaceList("SupportFaceList: ", supportFaces, 3, 1);
  request.referenceFace = referenceFace;
  request.mode = mode;
  request.includeFaces = IncludeFacesOf(7);
  request.excludeFaces = ExcludeFacesOf(7);
  request.excludedFaces = excludedFaces;
  request.supportFaces = supportFaces;
  fr::sheetmetal::GetFeatureRecognisers().RecognizeStampFeatures(options, request, newStamps,
                                                                 toDelete);
  stamps.add(newStamps);
  return stamps.num_entry();
}

// ---- Adjacency layers, wall-support trimming and split marks ----

void SMFRMainRecognizer::BuildAdjacencyLayers(SMFRFeatureData* wall,
                                              const AFRList<SMFRFeatureData*>& collected,
                                              AFRList<AFRList<SMFRFeatureData*>*>& layers) const {
  // A breadth-first search over adjacency. Layer 0 is the wall itself, and each later layer holds
  // the records next to the previous one and not seen before: wall W with bends B1 and B2, and
  // walls W1 and W2 beyond them, gives {W}, {B1, B2}, {W1, W2}. The caller frees the lists.
  AFRList<SMFRFeatureData*> visited;
  visited.add(wall);
  auto* current = new AFRList<SMFRFeatureData*>();
  current->push(wall);
  layers.push(current);
  const SMFRUtil util;
  // Comparing counts works because everything visited comes from collected, which is why the
  // caller first checks that the wall itself is in it.
  while (visited.num_entry() < collected.num_entry()) {
    auto* next = new AFRList<SMFRFeatureData*>();
    util.GetFeaturesAdjacentToList(*current, collected, *next);
    next->remove(visited);
    // Nothing more can be reached although records remain. Those records are in no layer at all.
    if (next->num_entry() == 0) {
      delete next;
      break;
    }
    visited.add(*next);
    layers.push(next);
    current = next;
  }
}

// Leaves a wall with only those supports that lie nearest to the start wall. With supports B1 in
// layer 1 and B2 in layer 3, B1 is kept and B2 loses the wall from its supported features.
void SMFRMainRecognizer::TrimWallSupportsByLayer(
    const AFRList<SMFRFeatureData*>& collected,
    const AFRList<AFRList<SMFRFeatureData*>*>& layers) const {
  for (int i = 0; i < collected.num_entry(); ++i) {
    auto* wall = dynamic_cast<SMFRWallData*>(collected[i]);
    if (!wall || !wall->IsSupportSet()) continue;
    AFRList<SMFRFeatureData*> supports;
    wall->GetSupport(supports);
    if (supports.num_entry() < 2) continue;
    int nearest = layers.num_entry() - 1;
    // Needed because nearest starts at the last layer: without the flag, a support found there
    // would look the same as none found. When no support is in any layer, the wall is left as it
    // is.
    bool placed = false;
    for (int s = 0; s < supports.num_entry(); ++s) {
      if (!supports[s]) continue;
      for (int l = 0; l < layers.num_entry(); ++l) {
        if (layers[l] && layers[l]->find(supports[s])) {
          placed = true;
          nearest = std::min(nearest, l);
          break;
        }
      }
    }
    if (!placed || nearest < 0) continue;
    AFRList<SMFRFeatureData*> kept;
    for (int s = 0; s < supports.num_entry(); ++s) {
      if (!supports[s]) continue;
      if (layers[nearest] && layers[nearest]->find(supports[s])) {
        kept.add(supports[s]);
      } else {
        // The link is cut on the support's side as well, so both ends agree. Supports found in no
        // layer are dropped here too.
        supports[s]->RemoveSupportedFeature(wall);
      }
    }
    if (kept.num_entry() > 0) wall->SetSupport(kept);
  }
}

// Marks multi-face walls that rest on two or more bends, then tries the split and takes the mark
// back if it does not help. For bends B1 and B2, pieces touching one bend each keep the mark; a
// piece touching both removes it.
void SMFRMainRecognizer::MarkWallsToSplit(const AFRList<SMFRFeatureData*>& collected) {
  const SMFRUtil util;
  for (int i = 0; i < collected.num_entry(); ++i) {
    auto* wall = dynamic_cast<SMFRWallData*>(collected[i]);
    if (!wall || !wall->GetMultiFaceFlag()) continue;
    AFRList<SMFRFeatureData*> supports;
    wall->GetSupport(supports);
    if (supports.num_entry() == 0 || util.HaveSameTopGeometry(supports)) continue;
    int bends = 0;
    for (int s = 0; s < supports.num_entry(); ++s) {
      // The count goes up only for bends, and the second one settles the matter, so the rest are
      // not looked at.
      if (supports[s] && supports[s]->IsTypeOf(3) && ++bends == 2) {
        wallsToSplit.add(wall);
        break;
      }
    }
    // The test is on the member list, so a wall marked during an earlier walk is also tried again.
    if (!wallsToSplit.find(wall)) continue;
    // The split is kept only when it separates the bends.
    SMFRFeatThreadInfo trial;
    AFRList<SMFRFeatureData*> candidates;
    trial.SplitWall(wall, candidates);
    for (int c = 0; c < candidates.num_entry(); ++c) {
      if (!candidates[c] || !candidates[c]->IsTypeOf(1)) continue;
      AFRList<SMFRFeatureData*> adjacent;
      trial.GetAdjacentFeaturesOfWall(candidates[c], supports, adjacent);
      int adjacentBends = 0;
      for (int a = 0; a < adjacent.num_entry(); ++a) {
        if (adjacent[a] && adjacent[a]->IsTypeOf(3)) ++adjacentBends;
      }
      if (adjacentBends > 1) {
        wallsToSplit.remove(wall);
        break;
      }
    }
    // The pieces served only for the test. They are deleted whichever way it went, and just the
    // mark on the wall remains.
    util.DeleteFeatureDataList(candidates);
  }
}

// Searches the layers kept from the first wall's walk. The result is the distance from that wall
// in steps, 0 being the wall itself, or -1 with found set to 0 when the record is in no layer.
int SMFRMainRecognizer::FindLayerOfFeature(const SMFRFeatureData* record, int& found) const {
  for (int i = 0; i < adjacencyLayers.num_entry(); ++i) {
    if (adjacencyLayers[i] && adjacencyLayers[i]->find(const_cast<SMFRFeatureData*>(record))) {
      found = 1;
      return i;
    }
  }
  found = 0;
  return -1;
}
