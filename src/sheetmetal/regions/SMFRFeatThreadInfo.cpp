/*
 * Replaces multi-face walls by one wall per face, and groups the features around a root wall into
 * threads that lead away from it. SplitWalls copies the region into members, builds the sub walls,
 * moves the supports of dependent records over to them and only then deletes the originals,
 * because relinking still reads those. BuildThreads works on the same region members: it takes the
 * edges the root shares with each neighbour, seeds a thread from each edge set, grows the threads
 * and adds to markedWalls the walls that need splitting. The status of the global top-face
 * recogniser decides whether one side or both sides of the sheet are considered.
 */
#include "sheetmetal/regions/SMFRFeatThreadInfo.h"

#include "geomutil/FRCoedgeUtil.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/detail/TagLists.h"
#include "sheetmetal/infrastructure/SMFRAttributes.h"
#include "sheetmetal/infrastructure/SMFRBendData.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRFlangeData.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/infrastructure/SMFRTraceLog.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/recognisers/SMFRAttribute.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"
#include "sheetmetal/regions/SMFRWallRecognizer.h"

namespace {

// A null record gives 0, since the cast of a null pointer is null.
int IsMultiFaceWall(const SMFRFeatureData* record) {
  const auto* wall = dynamic_cast<const SMFRWallData*>(record);
  return wall && wall->GetMultiFaceFlag() ? 1 : 0;
}

AFRList<int> ThreadFacesOf(const SMFRFeatureData* record) {
  AFRList<int> faces;
  SMFRUtil().GetTopAndBottomFacesOfFeature(record, faces);
  return faces;
}

}  // namespace

SMFRFeatThreadInfo::~SMFRFeatThreadInfo() {
  ClearThreads();
  fr::sheetmetal::detail::DeleteListsOf(subWallMap);
}

// With a non-zero status plain adjacency is enough; otherwise, and also without a recogniser, the
// two records must touch on both sides of the sheet.
int SMFRFeatThreadInfo::AreAdjacent(const SMFRFeatureData* a, const SMFRFeatureData* b) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  const SMFRUtil util;
  if (recogniser && recogniser->GetStatus() != 0) return util.AreFeaturesAdjacent(a, b);
  return util.AreFeaturesAdjacentOnBothSides(a, b);
}

// Each wall that received an entry in subWallMap is deleted by the time this returns, so the
// caller must not use its own pointers to those walls afterwards.
void SMFRFeatThreadInfo::SplitWalls(const AFRList<SMFRFeatureData*>& walls,
                                    const AFRList<SMFRFeatureData*>& features,
                                    const AFRList<SMFRFeatureData*>& wallsToSplit,
                                    AFRList<SMFRFeatureData*>& output) {
  regionWalls = walls;
  regionFeatures = features;
  markedWalls = wallsToSplit;
  if (regionWalls.num_entry() > 0 && regionWalls[0]) {
    BuildSubWalls();
    const AFRList<SMFRFeatureData*> split = wallsToSplit;
    // Detaching reads the old records, so it has to come before DestroySplitWalls deletes them.
    // The sub walls are attached after that, once the faces no longer carry the old attributes.
    SMFRAttribute::DetachFromFeatureFaces(split);
    SMFRPrePropagAttrib::DetachFromFeatureFaces(split);
  }
  DestroySplitWalls();
  output = subWalls;
  SMFRAttribute::AttachToFeatureFaces(output);
  ClearThreads();
}

void SMFRFeatThreadInfo::BuildSubWalls() {
  CreateSubWalls();
  RelinkSupportsToSubWalls();
}

void SMFRFeatThreadInfo::CreateSubWalls() {
  for (int i = 0; i < markedWalls.num_entry(); ++i) {
    SMFRFeatureData* wall = markedWalls[i];
    // Walls that fail this test get no map entry, and so they are neither relinked nor deleted
    // later.
    if (!wall || !wall->IsTypeOf(1) || !IsMultiFaceWall(wall)) continue;
    auto* list = new AFRList<SMFRFeatureData*>();
    SplitWall(wall, *list);
    // The reference allows the list to be replaced in place. A wall that is listed twice would
    // otherwise leak its first list; for a new entry the delete relies on the slot starting as
    // null.
    AFRList<SMFRFeatureData*>*& entry = subWallMap[wall];
    delete entry;
    entry = list;
    subWalls.add(*list);
  }
}

// Makes one wall per face of a multi-face side. With a non-zero status only the top faces count.
// Otherwise the side with more than one face is split, top before bottom, and each face is paired
// with what lies across the sheet. Top {11, 12} over bottom {21} gives walls from 11 and 12; top
// {11} over bottom {21, 22} gives walls from 21 and 22; one face on each side gives none.
void SMFRFeatThreadInfo::SplitWall(SMFRFeatureData* wall, AFRList<SMFRFeatureData*>& output) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!wall || !recogniser) return;
  const SMFRWallRecognizer walls;
  const SMFRUtil util;
  const AFRList<int> top = wall->GetTopFaces();
  if (recogniser->GetStatus() != 0) {
    if (top.num_entry() < 2) return;
    for (int i = 0; i < top.num_entry(); ++i) {
      AFRList<int> one;
      one.push(top[i]);
      walls.CreateSheetBodyWall(one, output);
    }
    return;
  }
  const AFRList<int> bottom = wall->GetBottomFaces();
  const AFRList<int>* sides = top.num_entry() > 1      ? &top
                              : bottom.num_entry() > 1 ? &bottom
                                                       : nullptr;
  if (!sides) return;
  for (int i = 0; i < sides->num_entry(); ++i) {
    AFRList<int> one;
    one.push((*sides)[i]);
    AFRList<int> opposite;
    (void)util.GetOppositeFacesOfList(one, opposite);
    output.add(walls.CreateWall(one, opposite));
  }
}

// Works in two passes. The first goes through the records that rest on each marked wall and brings
// the sub walls into their supports. The second gives each sub wall those supports of its original
// that it touches. The order matters when wall B rests on wall A and both are split: the first
// pass adds A's sub walls to B's supports, and the second can then offer them to B's sub walls.
void SMFRFeatThreadInfo::RelinkSupportsToSubWalls() {
  if (!SMFRTopFaceRecognizer::GetGlobal()) return;
  for (int w = 0; w < markedWalls.num_entry(); ++w) {
    SMFRFeatureData* wall = markedWalls[w];
    if (!wall) continue;
    AFRList<SMFRFeatureData*> dependants;
    wall->GetSupportedFeatures(dependants);
    AFRList<SMFRFeatureData*>* subs = nullptr;
    // A marked wall that was not split has no list here, so dependent walls are left as they are.
    const int hasSubs = subWallMap.Lookup(wall, subs) && subs;
    for (int d = 0; d < dependants.num_entry(); ++d) {
      SMFRFeatureData* p = dependants[d];
      if (!p) continue;
      if (p->IsTypeOf(1)) {
        auto* pWall = dynamic_cast<SMFRWallData*>(p);
        AFRList<SMFRFeatureData*> supports;
        if (pWall) pWall->GetSupport(supports);
        if (!pWall || !supports.find(wall) || !hasSubs) continue;
        for (int c = 0; c < subs->num_entry(); ++c) {
          if ((*subs)[c] && AreAdjacent(p, (*subs)[c])) supports.add((*subs)[c]);
        }
        pWall->SetSupport(supports);
      } else if (p->IsTypeOf(3)) {
        auto* bend = dynamic_cast<SMFRBendData*>(p);
        if (!bend) continue;
        AFRList<SMFRFeatureData*> supports;
        AFRList<int*> orientations;
        // Supports and orientations are read, edited and written back as a pair. A bend has two
        // such pairs, and the old wall may stand in either, so both go through the same
        // replacement.
        bend->GetFirstSupport(supports, orientations);
        ReplaceWallInSupport(p, wall, supports, orientations);
        bend->SetFirstSupport(supports, orientations);
        // The lists are reused for the second side and must not carry over entries of the first.
        supports.clear();
        orientations.clear();
        bend->GetSecondSupport(supports, orientations);
        ReplaceWallInSupport(p, wall, supports, orientations);
        bend->SetSecondSupport(supports, orientations);
      } else if (p->IsTypeOf(6)) {
        auto* flange = dynamic_cast<SMFRFlangeData*>(p);
        if (!flange) continue;
        AFRList<SMFRFeatureData*> supports;
        AFRList<int*> orientations;
        flange->GetSupport(supports, orientations);
        ReplaceWallInSupport(p, wall, supports, orientations);
        flange->SetSupport(supports, orientations);
      } else if (p->IsTypeOf(7)) {
        auto* stamp = dynamic_cast<SMFRStampData*>(p);
        if (!stamp) continue;
        AFRList<SMFRFeatureData*> supports;
        AFRList<int*> orientations;
        stamp->GetSupport(supports, orientations);
        ReplaceWallInSupport(p, wall, supports, orientations);
        stamp->SetSupport(supports, orientations);
      }
    }
  }
  for (int w = 0; w < markedWalls.num_entry(); ++w) {
    auto* wall = dynamic_cast<SMFRWallData*>(markedWalls[w]);
    if (!wall) continue;
    AFRList<SMFRFeatureData*> supports;
    wall->GetSupport(supports);
    AFRList<SMFRFeatureData*>* subs = nullptr;
    if (!subWallMap.Lookup(wall, subs) || !subs) continue;
    for (int c = 0; c < subs->num_entry(); ++c) {
      auto* sub = dynamic_cast<SMFRWallData*>((*subs)[c]);
      if (!sub) continue;
      AFRList<SMFRFeatureData*> adjacent;
      // The original's supports are only candidates; the sub wall keeps those it is adjacent to,
      // so two sub walls of one wall can end up with different supports.
      GetAdjacentFeaturesOfWall(sub, supports, adjacent);
      sub->SetSupport(adjacent);
    }
  }
}

// Swaps a split wall for its adjacent sub walls in two lists matched by index. Supports {W, F}
// with orientations {1, 0}, where W was split into W1 and W2 and only W1 touches the dependent
// record, become {F, W1} and {0, 1}. Nothing changes when the wall is not among the supports or is
// no multi-face wall.
void SMFRFeatThreadInfo::ReplaceWallInSupport(SMFRFeatureData* dependent, SMFRFeatureData* wall,
                                              AFRList<SMFRFeatureData*>& supports,
                                              AFRList<int*>& orientations) {
  if (!SMFRTopFaceRecognizer::GetGlobal() || !wall || !wall->IsTypeOf(1)) return;
  int index = 0;
  if (!supports.find(wall, &index) || !IsMultiFaceWall(wall)) return;
  (void)supports.remove_index(index);
  // The value is read before its slot is removed, as the new entries inherit it. If the
  // orientation list is shorter than the supports, 0 is used.
  int* orientation = index < orientations.num_entry() ? orientations[index] : nullptr;
  if (index < orientations.num_entry()) (void)orientations.remove_index(index);
  const int value = orientation ? *orientation : 0;
  AFRList<SMFRFeatureData*>* subs = nullptr;
  if (subWallMap.Lookup(wall, subs) && subs) {
    for (int c = 0; c < subs->num_entry(); ++c) {
      SMFRFeatureData* sub = (*subs)[c];
      if (!sub || !AreAdjacent(dependent, sub) || supports.find(sub)) continue;
      supports.push(sub);
      // Each support gets an int of its own, pushed together with it, so the two lists stay in
      // step and no two entries share a pointer.
      orientations.push(new int(value));
    }
  }
  // The record's setter deletes the orientation it no longer holds.
}

void SMFRFeatThreadInfo::GetAdjacentFeaturesOfWall(SMFRFeatureData* record,
                                                   AFRList<SMFRFeatureData*> candidates,
                                                   AFRList<SMFRFeatureData*>& output) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  // For a record that is no wall, or without a recogniser, the output is left untouched.
  if (!record || !record->IsTypeOf(1) || !recogniser) return;
  const SMFRUtil util;
  if (recogniser->GetStatus() != 0) {
    (void)util.GetAdjacentFeatures(record, candidates, output);
  } else {
    util.GetFeaturesAdjacentOnBothSides(record, candidates, output);
  }
}

// Deletes the original walls, which are the map's keys, and the lists of their replacements. The
// sub walls themselves live on in subWalls. The map is emptied straight afterwards because its
// keys are dead pointers by then.
void SMFRFeatThreadInfo::DestroySplitWalls() {
  auto pos = subWallMap.GetStartPosition();
  while (pos) {
    SMFRFeatureData* wall = nullptr;
    AFRList<SMFRFeatureData*>* list = nullptr;
    subWallMap.GetNextAssoc(pos, wall, list);
    delete wall;
    delete list;
  }
  subWallMap.RemoveAll();
}

void SMFRFeatThreadInfo::ClearThreads() {
  // Only the lists are deleted; the records in them stay alive.
  for (int i = 0; i < threads.num_entry(); ++i) delete threads[i];
  threads.clear();
}

// ---- Threads ----

void SMFRFeatThreadInfo::BuildThreads(SMFRFeatureData* root) {
  // The edge sets are temporary and are freed on both ways out once they exist. The seed lists are
  // not freed, because GrowThreads extends those same lists and passes them on, and the threads
  // member finally takes them over.
  AFRList<AFRList<int>*> edgeSets;
  if (!CollectCommonEdgeSets(root, edgeSets)) return;
  AFRList<AFRList<SMFRFeatureData*>*> seeds;
  if (!SeedThreads(root, edgeSets, seeds)) {
    FreeEdgeSets(edgeSets);
    return;
  }
  AFRList<AFRList<SMFRFeatureData*>*> grown;
  (void)GrowThreads(root, seeds, grown);
  MarkWallsInSeveralThreads(grown);
  FreeEdgeSets(edgeSets);
  // The lists of an earlier run have to be deleted before the assignment, which would otherwise
  // lose the only pointers to them.
  ClearThreads();
  threads = grown;
}

// Pushes one edge set for each region feature adjacent to the root, in region order, so the number
// of sets fixes how many threads are seeded. The caller owns the sets. A root that is null or no
// wall gives 0 and no sets.
int SMFRFeatThreadInfo::CollectCommonEdgeSets(SMFRFeatureData* root,
                                              AFRList<AFRList<int>*>& edgeSets) const {
  if (!root || !root->IsTypeOf(1)) return 0;
  const SMFRUtil util;
  const AFRList<int> rootFaces = ThreadFacesOf(root);
  for (int i = 0; i < regionFeatures.num_entry(); ++i) {
    SMFRFeatureData* p = regionFeatures[i];
    if (!p || p == root || !util.AreFeaturesAdjacent(root, p)) continue;
    auto* edges = new AFRList<int>();
    util.GetCommonEdges(rootFaces, ThreadFacesOf(p), *edges);
    edgeSets.push(edges);
  }
  return 1;
}

int SMFRFeatThreadInfo::SeedThreads(SMFRFeatureData* root, const AFRList<AFRList<int>*>& edgeSets,
                                    AFRList<AFRList<SMFRFeatureData*>*>& seeds) const {
  if (!root) return 0;
  const SMFRUtil util;
  for (int i = 0; i < edgeSets.num_entry(); ++i) {
    if (!edgeSets[i]) continue;
    AFRList<int> faces;
    for (int e = 0; e < edgeSets[i]->num_entry(); ++e) {
      MODENT_LIST adjacent;
      (void)MOD_EDGE((*edgeSets[i])[e]).GetAdjacentFaces(adjacent);
      for (int f = 0; f < adjacent.num_ents(); ++f) faces.add(adjacent.get(f));
    }
    auto* seed = new AFRList<SMFRFeatureData*>();
    util.GetFeaturesOfFaces(faces, *seed);
    // The edges are shared with the root, so the faces beside them include the root's own and lead
    // back to it. Left in, the root would become part of its own thread.
    seed->remove(root);
    seeds.add(seed);
  }
  return 1;
}

int SMFRFeatThreadInfo::GrowThreads(SMFRFeatureData* root,
                                    const AFRList<AFRList<SMFRFeatureData*>*>& seeds,
                                    AFRList<AFRList<SMFRFeatureData*>*>& grown) const {
  const SMFRUtil util;
  const AFRList<int> rootFaces = ThreadFacesOf(root);
  for (int s = 0; s < seeds.num_entry(); ++s) {
    AFRList<SMFRFeatureData*>* thread = seeds[s];
    if (!thread) continue;
    AFRList<int> faces;
    util.GetTopAndBottomFacesOfFeatures(*thread, faces);
    AFRList<int> front;
    // Growth starts at the edges where the seed meets the root.
    util.GetCommonEdges(faces, rootFaces, front);
    // The bound is read again each round, so records appended below get their own turn. With seed
    // {B}, if B's turn adds C, the loop goes on with C. It ends because ExtendThread passes over
    // records already in the thread and the region is finite.
    for (int k = 0; k < thread->num_entry(); ++k) {
      if (!(*thread)[k]) continue;
      AFRList<int> newEdges;
      AFRList<SMFRFeatureData*> newRecords;
      (void)ExtendThread(root, (*thread)[k], *thread, front, newEdges, newRecords);
      thread->add(newRecords);
      // The front is replaced rather than added to, so the next turn is measured against the edges
      // this one found.
      front = newEdges;
    }
    grown.add(thread);
  }
  return 1;
}

// Looks for features next to the record that continue the thread. A candidate joins when one of
// its edges has an opposite-facing coedge on a front edge, and that edge is then part of the next
// front. With front {5}, an edge 9 of the candidate that faces edge 5 puts 9 in newEdges and the
// candidate in newRecords. The result is 0 only for a null record, so 1 does not mean that
// something was found.
int SMFRFeatThreadInfo::ExtendThread(SMFRFeatureData* root, SMFRFeatureData* record,
                                     const AFRList<SMFRFeatureData*>& thread,
                                     const AFRList<int>& front, AFRList<int>& newEdges,
                                     AFRList<SMFRFeatureData*>& newRecords) const {
  if (!record) return 0;
  const SMFRUtil util;
  AFRList<SMFRFeatureData*> adjacent;
  (void)util.GetAdjacentFeatures(record, regionFeatures, adjacent);
  FRCoedgeUtil coedges;
  for (int i = 0; i < adjacent.num_entry(); ++i) {
    SMFRFeatureData* r = adjacent[i];
    if (!r || r == root || thread.find(r)) continue;
    const AFRList<int> faces = ThreadFacesOf(r);
    AFRList<int> edges;
    for (int f = 0; f < faces.num_entry(); ++f) {
      MODENT_LIST own;
      (void)MOD_FACE(faces[f]).all_edges(own);
      for (int e = 0; e < own.num_ents(); ++e) edges.add(own.get(e));
    }
    for (int e = 0; e < edges.num_entry(); ++e) {
      // An edge of the current front would not move the thread forward.
      if (front.find(edges[e])) continue;
      MODENT_LIST ofEdge;
      (void)MILEdge(edges[e]).GetAllCoEdges(ofEdge.GetMDLEntList());
      MODENT_LIST facing;
      // Every coedge of the edge is tried, because the face that links it to the front may lie on
      // either side of it.
      for (int c = 0; c < ofEdge.num_ents(); ++c) {
        coedges.GetOppositeFacingCoedges(MOD_COEDGE(ofEdge.get(c)), &facing, 1);
      }
      for (int c = 0; c < facing.num_ents(); ++c) {
        if (front.find(MOD_COEDGE(facing.get(c)).edge().data())) {
          newEdges.add(edges[e]);
          newRecords.add(r);
        }
      }
    }
  }
  return 1;
}

// Adds a multi-face wall to markedWalls when it lies in more than one thread and, in a thread
// after the first that holds it, has an adjacent record of type 3. For a wall in threads 0, 2 and
// 3, thread 0 is passed over and threads 2 and 3 are tested until one qualifies. The marked flag
// then ends the search, so one wall is added once.
void SMFRFeatThreadInfo::MarkWallsInSeveralThreads(
    const AFRList<AFRList<SMFRFeatureData*>*>& threadList) {
  const SMFRUtil util;
  for (int w = 0; w < regionWalls.num_entry(); ++w) {
    SMFRFeatureData* wall = regionWalls[w];
    if (!wall || !IsMultiFaceWall(wall)) continue;
    bool first = true;
    bool marked = false;
    for (int t = 0; t < threadList.num_entry() && !marked; ++t) {
      const AFRList<SMFRFeatureData*>* thread = threadList[t];
      if (!thread || !thread->find(wall)) continue;
      if (first) {
        first = false;
        continue;
      }
      AFRList<SMFRFeatureData*> adjacent;
      (void)util.GetAdjacentFeatures(wall, *thread, adjacent);
      for (int a = 0; a < adjacent.num_entry(); ++a) {
        if (adjacent[a] && adjacent[a]->IsTypeOf(3)) {
          markedWalls.add(wall);
          marked = true;
          break;
        }
      }
    }
  }
}

void SMFRFeatThreadInfo::FreeEdgeSets(AFRList<AFRList<int>*>& edgeSets) const {
  for (int i = 0; i < edgeSets.num_entry(); ++i) delete edgeSets[i];
  edgeSets.clear();
}

// The records are gathered whether or not a trace stream is open, since the second half needs them
// to find the features that no thread reached.
void SMFRFeatThreadInfo::DumpFeatThreadInfo() const {
  SMFRTraceScope scope("SMFRMainRecognizer::DumpFeatThreadInfo", 1);
  if (SMFRGetTraceStream(1)) scope.Enter();
  SMFRFileMessageLog* out = SMFRGetTraceStream(3);
  if (out) *out << "Total number of threads recognized: " << threads.num_entry() << std::endl;
  AFRList<SMFRFeatureData*> collected;
  for (int i = 0; i < threads.num_entry(); ++i) {
    if (!threads[i]) continue;
    if (out) *out << "Feature Thread Number: " << i << std::endl;
    for (int j = 0; j < threads[i]->num_entry(); ++j) {
      SMFRFeatureData* record = (*threads[i])[j];
      if (!record) continue;
      collected.add(record);
      if (out) *out << "Feature Number: " << j << std::endl;
      SMFRLogFaceList("Faces of current feature: ", ThreadFacesOf(record), 3, 1);
    }
  }
  if (regionFeatures.num_entry() == 0 || !regionFeatures[0]) return;
  AFRList<SMFRFeatureData*> left;
  // Counting starts at entry 1, so the first region feature is not reported. Sub walls are left
  // out as well as collected records.
  for (int i = 1; i < regionFeatures.num_entry(); ++i) {
    SMFRFeatureData* record = regionFeatures[i];
    if (!collected.find(record) && !subWalls.find(record)) left.push(record);
  }
  if (out) *out << "Features not collected in propagation: " << left.num_entry() << std::endl;
  for (int k = 0; k < left.num_entry(); ++k) {
    if (!left[k]) continue;
    if (out) *out << "Non-collected feature number: " << k << std::endl;
    SMFRLogFaceList("Faces of current not collected feature: ", ThreadFacesOf(left[k]), 3, 1);
  }
}
