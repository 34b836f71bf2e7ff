/*
 * Builds depression and protrusion features by collecting the faces that bound them. A builder
 * starts a list of face records from a face, a profile or a loop, usually grows it across edges of
 * one convexity class, gives it to a new feature and appends that feature to the caller's list.
 * Records move between lists as bare pointers, so the result of AddFaceRecord decides who must
 * delete a record. Inner loops are walked by BuildInnerLoopVFeatures and BuildLoopVFeature calling
 * each other, with one shared depth counter to stop them.
 */
#include "interactive/volume/VCandidates.h"

#include "interactive/detail/IfrTopology.h"
#include "interactive/volume/EdgeProfile.h"

using namespace fr::interactive;

namespace {

// Inner loops lead to faces with inner loops of their own; a chain of them this long is a
// cycle.
constexpr int kMaxLoopDepth = 16;
int& LoopDepth() {
  static int depth = 0;
  return depth;
}

// One level of the inner-loop walk, given back on every way out, a throw included, so that
// a failed walk leaves the next one its whole depth.
class LoopLevel {
 public:
  LoopLevel() { ++LoopDepth(); }
  // A copy would give back a level on destruction that it never took, so copying is ruled out.
  LoopLevel(const LoopLevel&) = delete;
  LoopLevel& operator=(const LoopLevel&) = delete;
  ~LoopLevel() { --LoopDepth(); }
};

}  // namespace

int ContainsFaceRecord(const VFaceRecord* record, const AFR_Lin_List& records) {
  for (int i = 0; i < records.num_entry(); ++i) {
    if (RecordAt(records, i)->IsSame(*record)) return 1;
  }
  return 0;
}

// On 0 the list has not taken the record, so a caller that made it still has to delete it. A null
// record also gives 0.
int AddFaceRecord(VFaceRecord* record, AFR_Lin_List& records) {
  if (!record || ContainsFaceRecord(record, records)) return 0;
  records.push(record);
  return 1;
}

void RemoveFaceRecord(AFR_Lin_List& records, VFaceRecord* record) {
  // Runs from the end so that a removal does not disturb the indexes still to be visited.
  for (int i = records.num_entry() - 1; i >= 0; --i) {
    VFaceRecord* element = RecordAt(records, i);
    if (!element->IsSame(*record)) continue;
    (void)records.remove(i);
    // The record may itself be an element, shared with a second list that goes on holding it, so
    // it is taken out but kept alive.
    if (element != record) delete element;
  }
}

void RemoveFaceRecords(AFR_Lin_List& records, const AFR_Lin_List& remove) {
  for (int i = 0; i < remove.num_entry(); ++i) RemoveFaceRecord(records, RecordAt(remove, i));
}

void PutConvexPlaneFirst(AFR_Lin_List& records) {
  for (int i = 1; i < records.num_entry(); ++i) {
    const VFaceRecord* record = RecordAt(records, i);
    if (record->GetKind() == 0 && record->GetFace().IsConvex() == 1) {
      (void)records.swap(0, i);
      return;
    }
  }
}

void AddFacesAcrossLoop(const MOD_LOOP& loop, AFR_Lin_List& records, int cls) {
  AFR_Lin_List found;
  (void)CollectFacesAcrossLoop(loop, found, cls);
  for (int i = 0; i < found.num_entry(); ++i) {
    VFaceRecord* record = RecordAt(found, i);
    // The collecting call makes one record per edge, so a face met along three edges arrives three
    // times; one is kept at most and the rest are deleted here.
    if (!AddFaceRecord(record, records)) delete record;
  }
}

// Unlike AddFacesAcrossLoop this crosses the inner loops too, after the outer ones, which fixes
// the order of the appended records.
bool AddFacesAcrossFace(const VFaceRecord* record, AFR_Lin_List& records, int cls) {
  AFR_Lin_List found;
  (void)CollectFacesAcrossLoops(record->GetFace(), found, cls);
  for (int i = 0; i < found.num_entry(); ++i) {
    VFaceRecord* r = RecordAt(found, i);
    if (!AddFaceRecord(r, records)) delete r;
  }
  return true;
}

// The side of the shared edge is ignored, and an empty range gives 1.
int AllFacesShareEdge(int face, const AFR_Lin_List& records, int first) {
  const MOD_FACE f(face);
  for (int i = first; i < records.num_entry(); ++i) {
    int flag = 0;
    if (!FacesShareEdge(f, RecordAt(records, i)->GetFace(), flag)) return 0;
  }
  return 1;
}

int PairMeets(const VFaceRecord* a, const VFaceRecord* b, int cls) {
  int flag = 0;
  // A shared edge settles the pair by itself. flag starts at 0, so an edge that is neither convex
  // nor concave reads as concave here.
  if (FacesShareEdge(a->GetFace(), b->GetFace(), flag)) return flag == cls ? 1 : 0;
  AFR_Lin_List across;
  (void)CollectFacesAcrossLoops(b->GetFace(), across, cls);
  int result = -1;
  int last = 0;
  for (int i = 0; i < across.num_entry() && result < 0; ++i) {
    const VFaceRecord* face = RecordAt(across, i);
    if (face->GetKind() == 0) continue;
    int f = 0;
    if (FacesShareEdge(a->GetFace(), face->GetFace(), f)) {
      last = f;
      if (f == cls) result = 1;
    }
  }
  const bool none = across.num_entry() == 0;
  ClearFaceRecordList(across);
  if (none) return 0;
  if (result == 1) return 1;
  return last == cls ? 1 : 0;
}

// out receives the same pointers that records holds, so the caller must take them out of one of
// the lists before freeing, as BuildSeedVFeatures does with RemoveFaceRecords.
void CollectPairFaces(const AFR_Lin_List& records, AFR_Lin_List& out, int cls) {
  const int n = records.num_entry();
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (PairMeets(RecordAt(records, i), RecordAt(records, j), cls)) {
        (void)AddFaceRecord(RecordAt(records, i), out);
        (void)AddFaceRecord(RecordAt(records, j), out);
      }
    }
  }
  // A wall closed by a single edge goes in even when it pairs with nothing. Element 0, the seed in
  // BuildSeedVFeatures, is left out of this test.
  for (int i = 1; i < n; ++i) {
    if (IsClosedSideFace(RecordAt(records, i)->GetFace()))
      (void)AddFaceRecord(RecordAt(records, i), out);
  }
}

// Moves one connected region from records to out, growing it from element 0 across convex edges.
// At least element 0 leaves records on each call, so a caller that loops until records is empty
// comes to an end.
void GrowConvexRegion(AFR_Lin_List& records, AFR_Lin_List& out) {
  if (records.num_entry() == 0) return;
  (void)AddFaceRecord(RecordAt(records, 0), out);
  for (int k = 0; k < out.num_entry(); ++k) {
    const VFaceRecord* face = RecordAt(out, k);
    // A face that is not convex joins the region but is not crossed; the starting face is expanded
    // whatever its shape.
    if (k > 0 && face->GetFace().IsConvex() != 1) continue;
    for (int i = 1; i < records.num_entry(); ++i) {
      int flag = -1;
      if (FacesShareEdge(face->GetFace(), RecordAt(records, i)->GetFace(), flag) && flag == 1) {
        (void)AddFaceRecord(RecordAt(records, i), out);
      }
    }
  }
  RemoveFaceRecords(records, out);
}

// Result 1 needs two convex neighbours that count separately. If two eligible ones have no concave
// edge between them, count reaches 2 and the answer is 1; if they meet in a concave edge, count
// stays at 1 and the presence of concave neighbours chooses between 0 and 2.
int ClassifyFaceForFeature(const VFaceRecord* record) {
  if (record->GetKind() != 0) return 2;
  const MOD_LOOP loop = FirstExternalLoop(record->GetFace());
  if (LoopCornerCount(loop, 1) == 0) return 0;
  AFR_Lin_List across;
  (void)CollectFacesAcrossLoop(loop, across, 1);
  AFR_Lin_List kept;
  int count = 0;
  int result = -1;
  for (int i = 0; i < across.num_entry() && result < 0; ++i) {
    VFaceRecord* face = RecordAt(across, i);
    const MOD_LOOP outer = FirstExternalLoop(face->GetFace());
    // A neighbour whose own outline is convex all round is passed over: 4 coedges with a corner
    // count of 4 is skipped, 4 with 3 goes on.
    if (outer.num_coedges() <= LoopCornerCount(outer, 1)) continue;
    bool concaveWithKept = false;
    for (int j = 0; j < kept.num_entry() && !concaveWithKept; ++j) {
      int flag = -1;
      concaveWithKept =
          FacesShareEdge(face->GetFace(), RecordAt(kept, j)->GetFace(), flag) && flag == 0;
    }
    if (!concaveWithKept) ++count;
    // kept only borrows the record, which is freed through across after the loop.
    kept.push(face);
    if (count > 1) result = 1;
  }
  ClearFaceRecordList(across);
  if (result >= 0) return result;
  AFR_Lin_List concave;
  (void)CollectFacesAcrossLoop(loop, concave, 0);
  const int n = concave.num_entry();
  ClearFaceRecordList(concave);
  return n > 0 ? 0 : 2;
}

void ReportProfileStatus(int code, AFR_Lin_List& features) {
  if (code == 1) return;
  DeleteVFeatures(features);
}

VFeature* fr::interactive::NewVFeature(int volumeType) {
  if (volumeType == 0) return new DepressionFeature;
  if (volumeType == 1) return new ProtrusionFeature;
  return nullptr;
}

void fr::interactive::DeleteVFeatures(AFR_Lin_List& features) {
  for (int i = 0; i < features.num_entry(); ++i) delete static_cast<VFeature*>(features[i]);
  features.clear();
}

void BuildFaceVFeature(AFR_Lin_List& features, int face, int volumeType) {
  VFeature* feature = NewVFeature(volumeType);
  if (!feature) return;
  auto* record = new VFaceRecord(MOD_FACE(face));
  AFR_Lin_List list;
  list.push(record);
  (void)AddFacesAcrossFace(record, list, volumeType);
  feature->SetFaces(list);
  features.push(feature);
}

// The records follow the coedge order, one for each, without the duplicate test, so a face across
// two of the edges is listed twice.
int BuildProfileVFeature(AFR_Lin_List& features, const MODENT_LIST& edges, int volumeType) {
  AFR_Lin_List coedges;
  const int status = ProfileCoedgesOnFace(edges, coedges);
  int built = 0;
  if (status != 0 && coedges.num_entry() > 0) {
    const MOD_COEDGE first = *static_cast<MOD_COEDGE*>(coedges[0]);
    if (IsPlanarFace(first.owner_face())) {
      VFeature* feature = NewVFeature(volumeType);
      if (feature) {
        AFR_Lin_List records;
        for (int i = 0; i < coedges.num_entry(); ++i) {
          records.push(PartnerFaceRecord(*static_cast<MOD_COEDGE*>(coedges[i])));
        }
        feature->SetFaces(records);
        features.push(feature);
        built = 1;
      }
    }
  }
  ClearCoedgeList(coedges);
  return built;
}

int BuildSeedVFeatures(AFR_Lin_List& features, int seed, int volumeType) {
  if (volumeType != 0 && volumeType != 1) return features.num_entry();
  const int cls = volumeType;
  auto* seedRecord = new VFaceRecord(MOD_FACE(seed));
  AFR_Lin_List list;
  list.push(seedRecord);
  (void)AddFacesAcrossFace(seedRecord, list, cls);
  // The list grows while it is walked, so faces found here are expanded in turn; AddFaceRecord
  // refuses repeats, which lets the walk end. The seed at 0 has already been crossed.
  for (int i = 1; i < list.num_entry(); ++i) {
    const VFaceRecord* record = RecordAt(list, i);
    if (record->GetFace().IsConvex() != 1) continue;
    AFR_Lin_List outer;
    (void)CollectOuterLoops(record->GetFace(), outer);
    for (int j = 0; j < outer.num_entry(); ++j) {
      AddFacesAcrossLoop(*static_cast<MOD_LOOP*>(outer[j]), list, cls);
    }
    ClearLoopList(outer);
  }
  VFeature* seedFeature = NewVFeature(volumeType);
  if (volumeType == 0) {
    AFR_Lin_List islands;
    // For a depression, the faces of concave pairs and the closed walls are split off to become
    // protrusions. Removing them from list leaves each record with one holder.
    CollectPairFaces(list, islands, 0);
    RemoveFaceRecords(list, islands);
    seedFeature->SetFaces(list);
    if (islands.num_entry() > 0) {
      // The count is fixed before the list grows, so only the original islands are expanded, not
      // the faces this loop appends.
      const int present = islands.num_entry();
      for (int i = 0; i < present; ++i) {
        AFR_Lin_List outer;
        (void)CollectOuterLoops(RecordAt(islands, i)->GetFace(), outer);
        for (int j = 0; j < outer.num_entry(); ++j) {
          AddFacesAcrossLoop(*static_cast<MOD_LOOP*>(outer[j]), islands, 1);
        }
        ClearLoopList(outer);
      }
      while (islands.num_entry() > 0) {
        AFR_Lin_List region;
        GrowConvexRegion(islands, region);
        PutConvexPlaneFirst(region);
        auto* island = new ProtrusionFeature;
        island->SetFaces(region);
        features.push(island);
      }
    }
  } else {
    seedFeature->SetFaces(list);
  }
  // The order is islands, seed, then inner-loop features, and the closing reversal turns it round,
  // together with any features the caller passed in.
  features.push(seedFeature);
  AFR_Lin_List withInner;
  // Gathered before the walk because the walk appends to features. The records are borrowed from
  // the features, so this list does not free them.
  CollectFacesWithInnerLoops(features, withInner);
  for (int i = 0; i < withInner.num_entry(); ++i) {
    BuildInnerLoopVFeatures(RecordAt(withInner, i), features, 1);
  }
  (void)features.reverse();
  return features.num_entry();
}

// Pass 0 takes convex neighbours, grows over concave edges and makes a depression; pass 1 swaps
// the two classes and makes a protrusion.
void BuildLoopVFeature(const MOD_LOOP& loop, AFR_Lin_List& features, int recurse) {
  const int passes[2][2] = {{1, 0}, {0, 1}};  // neighbour class, growth class
  const int loopCoedges = loop.num_coedges();
  for (int pass = 0; pass < 2; ++pass) {
    AFR_Lin_List faces;
    (void)CollectFacesAcrossLoop(loop, faces, passes[pass][0]);
    // Each edge must supply a record: a loop of 4 coedges with only 3 that fit gives 3, and the
    // pass ends. Edges that are neither convex nor concave fit both passes.
    if (faces.num_entry() != loopCoedges) {
      ClearFaceRecordList(faces);
      continue;
    }
    const int first = faces.num_entry();
    for (int i = 0; i < first; ++i) {
      const VFaceRecord* record = RecordAt(faces, i);
      if (record->GetFace().IsConvex() != 1) continue;
      AFR_Lin_List outer;
      (void)CollectOuterLoops(record->GetFace(), outer);
      for (int j = 0; j < outer.num_entry(); ++j) {
        const MOD_LOOP other = *static_cast<MOD_LOOP*>(outer[j]);
        if (other.data() != loop.data()) AddFacesAcrossLoop(other, faces, passes[pass][1]);
      }
      ClearLoopList(outer);
    }
    const int added = faces.num_entry() - first;
    bool nonPlanar = false;
    for (int i = first; i < faces.num_entry(); ++i) nonPlanar |= RecordAt(faces, i)->GetKind() != 0;
    // Only faces added by the growth are judged. A curved one drops the pass, as does a protrusion
    // with none added; a depression with none added goes on and gets kind 2.
    if ((added == 0 && pass == 1) || nonPlanar) {
      ClearFaceRecordList(faces);
      continue;
    }
    if (recurse) {
      for (int i = 0; i < faces.num_entry(); ++i) {
        if (RecordAt(faces, i)->GetFace().num_internal_loops() > 0) {
          BuildInnerLoopVFeatures(RecordAt(faces, i), features, 1);
        }
      }
    }
    // A loop without coedges passes the count test as 0 against 0 and stops here.
    if (faces.num_entry() == 0) continue;
    VFeature* feature = NewVFeature(pass);
    if (pass == 0 && added == 0) feature->SetKind(2);
    feature->SetFaces(faces);
    feature->SetLoop(loop);
    feature->SetFromLoop(1);
    if (!feature->AddToList(features)) delete feature;
  }
}

void BuildInnerLoopVFeatures(const VFaceRecord* record, AFR_Lin_List& features, int recurse) {
  // Calls that find a depth of 0 to 15 go on, so the seventeenth nested call returns without
  // adding anything.
  if (LoopDepth() >= kMaxLoopDepth) return;
  const LoopLevel level;
  AFR_Lin_List inner;
  (void)CollectInnerLoops(record->GetFace(), inner);
  for (int i = 0; i < inner.num_entry(); ++i) {
    const MOD_LOOP loop = *static_cast<MOD_LOOP*>(inner[i]);
    if (LoopTurnsOneWay(loop)) BuildLoopVFeature(loop, features, recurse);
  }
  ClearLoopList(inner);
}

int BuildFaceInnerLoopVFeatures(AFR_Lin_List& features, int face) {
  const VFaceRecord record{MOD_FACE(face)};
  if (record.GetFace().num_internal_loops() > 0) BuildInnerLoopVFeatures(&record, features, 1);
  return 1;
}

void CollectFacesWithInnerLoops(const AFR_Lin_List& features, AFR_Lin_List& out) {
  for (int i = 0; i < features.num_entry(); ++i) {
    const AFR_Lin_List faces = static_cast<VFeature*>(features[i])->GetFaces();
    for (int j = 0; j < faces.num_entry(); ++j) {
      VFaceRecord* record = RecordAt(faces, j);
      if (record->GetFace().num_internal_loops() > 0) (void)AddFaceRecord(record, out);
    }
  }
}
