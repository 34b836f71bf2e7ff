/*
 * Turns picked edges or faces into volume features and offers helpers for the faces around them.
 * The two edge-based creators classify the picks first; if these fill a whole loop, the feature is
 * built from that loop, otherwise the convexity of the profile is measured, its coedges become a
 * sheet and a face of that sheet is swept. The booleans run on a copy of the part that is deleted
 * afterwards, so what remains is the feature in the list. Coedge handles and face records are
 * owned by hand, which makes the order of freeing and handing over matter at every return.
 */
#include "interactive/volume/VFeatureCreate.h"

#include "base/geometry/FRConstants.h"
#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"
#include "interactive/detail/IfrTopology.h"
#include "interactive/volume/EdgeProfile.h"
#include "interactive/volume/VCandidates.h"
#include "kernel/pk.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLEdge.h"

#include <cmath>
#include <functional>
#include <memory>

using namespace fr::interactive;

namespace {

// The draft handed to the loop sweep from theta and the profile's sense.
double DraftFor(int volumeType, int sense, double theta) {
  // The second volume type gives the negative of the first, and the two senses differ by pi. For a
  // theta of pi, type 0 yields pi/2 with sense 1 and -pi/2 with sense -1; the other type yields
  // -pi/2 and pi/2.
  if (volumeType == 0) return sense == 1 ? theta - FR_PI / 2.0 : theta - 3.0 * FR_PI / 2.0;
  return sense == 1 ? FR_PI / 2.0 - theta : 3.0 * FR_PI / 2.0 - theta;
}

// The face of the sheet copy to sweep: the first, or the next when the first faces the wrong
// way for the sweep.
MOD_FACE SweptFace(const MOD_BODY& sheet,
                   const std::function<bool(const FRUnitVector&)>& wrongWay) {
  MODENT_LIST faces;
  (void)sheet.all_faces(faces);
  if (faces.num_ents() == 0) return MOD_FACE();
  const MOD_FACE first(faces.get(0));
  // The second face is returned without being tested itself, and a sheet with a single face yields
  // that face even when it points the wrong way.
  if (wrongWay(first.planar_normal()) && faces.num_ents() > 1) return MOD_FACE(faces.get(1));
  return first;
}

// The whole loop of the first coedge was picked: the feature is the face's (outer loop) or the
// loop's (inner loop).
int WholeLoopFeature(const AFR_Lin_List& coedges, const VFaceRecord& face, AFR_Lin_List& features,
                     int volumeType, MOD_LOOP& loop) {
  loop = static_cast<MOD_COEDGE*>(coedges[0])->loop();
  if (loop.external()) {
    BuildFaceVFeature(features, face.GetTag(), volumeType);
  } else {
    // For an inner loop the caller's volumeType is not passed on.
    BuildLoopVFeature(loop, features, 0);
  }
  // The count covers the whole list, so it tells success from failure only if features was empty
  // before.
  return features.num_entry();
}

}  // namespace

// What is left to free depends on the result. After 1 both lists belong to the caller; after 6
// both have been cleared; after 0 the coedges are cleared but the records are still the caller's.
int MeasureProfileConvexity(int& sense, const MOD_FACE& profileFace, AFR_Lin_List& coedges,
                            AFR_Lin_List& records, double& angle) {
  sense = 0;
  records.push(new VFaceRecord(profileFace));
  int refClass = -1;
  double refAngle = 0.0;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_COEDGE coedge = *static_cast<MOD_COEDGE*>(coedges[i]);
    double a = 0.0;
    const int cls = MidConvexity(coedge, &a);
    // The first coedge sets the class and angle that the others must match, the angle within
    // FR_RESABS.
    if (i == 0) {
      refClass = cls;
      refAngle = a;
    } else if (cls != refClass || std::fabs(a - refAngle) > FR_RESABS) {
      ClearFaceRecordList(records);
      ClearCoedgeList(coedges);
      return 6;
    }
    angle = a;
    records.push(PartnerFaceRecord(coedge));
  }
  // The angle is shifted by pi according to the class: 1.5 pi in class 1 becomes 0.5 pi with sense
  // 1, and 0.5 pi in class 0 becomes 1.5 pi with sense -1. An empty coedge list leaves refClass at
  // -1 and ends in the last branch.
  if (refClass == 1) {
    sense = 1;
    angle -= FR_PI;
  } else if (refClass == 0) {
    sense = -1;
    angle += FR_PI;
  } else {
    ClearCoedgeList(coedges);
    return 0;
  }
  return 1;
}

int MakeProfileSheet(AFR_Lin_List& coedges, MOD_BODY& sheet) {
  MODENT_LIST tags;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    tags.push(static_cast<MOD_COEDGE*>(coedges[i])->data());
  }
  // The tags had to be collected first, since the handles are gone after this. The list is empty
  // for the caller too, whatever becomes of the sheet, so a failure shows only as a null sheet.
  ClearCoedgeList(coedges);
  sheet = MIL_MODELER::mil_modeler.CreateSheetBody(tags, 0, 2147483647, FRPosition(), 0, 0);
  return 1;
}

int CreateFeatureFromEdges(MODENT_LIST edges, AFR_Lin_List& features, int volumeType) {
  VFaceRecord face;
  AFR_Lin_List coedges;
  const int profile = ClassifyEdgeProfile(edges, face, coedges);
  if (profile != 1) return profile;
  MOD_BODY work = face.GetFace().body().copy();
  const MOD_LOOP firstLoop = static_cast<MOD_COEDGE*>(coedges[0])->loop();
  // As many picked coedges as the loop has means that the whole loop was picked.
  if (firstLoop.num_coedges() == coedges.num_entry()) {
    MOD_LOOP loop;
    const int made = WholeLoopFeature(coedges, face, features, volumeType, loop);
    ClearCoedgeList(coedges);
    int result = 0;
    if (made) {
      // Taking entry 0 relies on the list having been empty on entry; otherwise an older feature
      // would be swept.
      auto* feature = static_cast<VFeature*>(features[0]);
      if (feature->CreateBySweep(work) == 1) {
        result = 1;
      } else {
        // The feature could not be built: the caller hears it.
        DeleteVFeatures(features);
      }
    }
    DeleteBody(work);
    return result;
  }
  int sense = 0;
  double theta = 0.0;
  AFR_Lin_List records;
  const int convexity = MeasureProfileConvexity(sense, face.GetFace(), coedges, records, theta);
  if (convexity != 1) {
    // The coedges need no freeing here because MeasureProfileConvexity has already cleared them
    // for any result but 1.
    ClearFaceRecordList(records);
    DeleteBody(work);
    return convexity;
  }
  MOD_FACE base = face.GetFace();
  FRVector offset;
  double ignored = 0.0;
  // A zero offset would give no sweep path, so it counts as a failed measure. The feature is
  // allocated only after a good measure, which lets one null test below cover both failures.
  const bool measured = FindProfileDepth(records, base, offset, ignored, 2) && offset.len() != 0.0;
  VFeature* feature = measured ? NewVFeature(volumeType) : nullptr;
  if (!feature) {
    ClearFaceRecordList(records);
    ClearCoedgeList(coedges);
    DeleteBody(work);
    return 0;
  }
  // From here the feature owns the records, and deleting it frees them; clearing the list as well
  // would free them twice.
  feature->SetFaces(records);
  feature->SetDepth(offset.len());
  feature->SetDraftAngle(DraftFor(volumeType, sense, theta));
  MOD_BODY sheet;
  (void)MakeProfileSheet(coedges, sheet);
  int result = 0;
  if (!sheet.isNULL()) {
    MOD_BODY copy = sheet.copy();
    const FRUnitVector normal = face.GetFace().planar_normal();
    // A sheet face pointing against the sweep path is the wrong one. With sense -1 the path runs
    // against the profile normal, so a face with that same normal is rejected; with sense 1 the
    // opposite normal is.
    const MOD_FACE swept = SweptFace(copy, [&](const FRUnitVector& n) {
      return (n == normal && sense == -1) ||
             ((FRVector(n) + normal).len() < FR_RESABS && sense == 1);
    });
    // For a normal of (0, 0, 1), an offset length of 5 and sense -1 the path is (0, 0, -5).
    const FRVector path = static_cast<double>(sense) * offset.len() * FRVector(normal);
    MOD_FACE ends[2];
    const MOD_BODY solid =
        swept.isNULL() ? MOD_BODY() : swept.loop().sweep(path, feature->GetDraftAngle(), ends);
    if (!solid.isNULL()) {
      feature->SetBody(solid);
      // Codes 4, 5 and -1 from the boolean step are folded into 0 here, and the feature is then
      // deleted.
      if (feature->ApplyToBody(work) == 1) {
        features.push(feature);
        // The list owns the feature now; the null pointer turns the delete at the end into a
        // no-op.
        feature = nullptr;
        result = 1;
      }
    }
    DeleteBody(copy);
  }
  delete feature;
  DeleteBody(work);
  return result;
}

int CreateFeatureFromEdgesUpToFace(MODENT_LIST edges, int uptoFace, AFR_Lin_List& features,
                                   int volumeType) {
  VFaceRecord face;
  AFR_Lin_List coedges;
  const int profile = ClassifyEdgeProfile(edges, face, coedges);
  if (profile != 1) return profile;
  const FRUnitVector normal = face.GetFace().planar_normal();
  const MOD_LOOP profileLoop = FirstExternalLoop(face.GetFace());
  const FRPosition p = profileLoop.start().start_pos();
  const std::vector<MOD_COEDGE> upto = LoopCoedgeArray(FirstExternalLoop(MOD_FACE(uptoFace)));
  FRVector extrusion;
  bool found = false;
  for (const MOD_COEDGE& coedge : upto) {
    const FRVector v = coedge.start_pos().project(p, normal) - p;
    // The shortest vector wins, so the sweep goes as far as the nearest start point on the target
    // face's outer loop: lengths of 7, 4 and 9 give 4.
    if (!found || v.len() < extrusion.len()) extrusion = v;
    found = true;
  }
  // Refusing a vanishing extrusion also protects the normalise call further down, which needs a
  // direction.
  if (!found || extrusion.len() < FR_RESABS) {
    ClearCoedgeList(coedges);
    return 0;
  }
  const MOD_LOOP firstLoop = static_cast<MOD_COEDGE*>(coedges[0])->loop();
  if (firstLoop.num_coedges() == coedges.num_entry()) {
    double draft = 0.0;
    if (!LoopDraftAngle(firstLoop, draft, 1)) {
      ClearCoedgeList(coedges);
      return 0;
    }
    MOD_LOOP loop;
    const int made = WholeLoopFeature(coedges, face, features, volumeType, loop);
    ClearCoedgeList(coedges);
    int result = 0;
    if (made) {
      MOD_BODY work = face.GetFace().body().copy();
      // The draft measured on the picked loop is passed explicitly and replaces the angle stored
      // in the feature; the depth is set from the extrusion in the same call.
      if (static_cast<VFeature*>(features[0])->SweepLoopAndApply(loop, work, extrusion, &draft) ==
          1) {
        result = 1;
      } else {
        DeleteVFeatures(features);
      }
      DeleteBody(work);
    }
    return result;
  }
  int sense = 0;
  double theta = 0.0;
  AFR_Lin_List records;
  const int convexity = MeasureProfileConvexity(sense, face.GetFace(), coedges, records, theta);
  if (convexity != 1) {
    ClearFaceRecordList(records);
    return convexity;
  }
  VFeature* feature = NewVFeature(volumeType);
  if (!feature) {
    ClearFaceRecordList(records);
    ClearCoedgeList(coedges);
    return 0;
  }
  feature->SetFaces(records);
  const double draft = DraftFor(volumeType, sense, theta);
  feature->SetDraftAngle(draft);
  MOD_BODY sheet;
  (void)MakeProfileSheet(coedges, sheet);
  int result = 0;
  if (!sheet.isNULL()) {
    MOD_BODY copy = sheet.copy();
    const FRUnitVector along = normalise(extrusion);
    // The profile's sense is not needed to choose the face, because the extrusion vector already
    // gives the direction: a face whose normal opposes it is passed over.
    const MOD_FACE swept = SweptFace(
        copy, [&](const FRUnitVector& n) { return (FRVector(n) + along).len() < FR_RESABS; });
    MOD_BODY work = face.GetFace().body().copy();
    if (!swept.isNULL() && feature->SweepLoopAndApply(swept.loop(), work, extrusion, &draft) == 1) {
      features.push(feature);
      feature = nullptr;
      result = 1;
    }
    DeleteBody(work);
    DeleteBody(copy);
  }
  delete feature;
  return result;
}

int CreateFeatureBetweenFaces(MODENT_LIST faces, AFR_Lin_List& features, int volumeType) {
  if (faces.num_ents() < 2) return 0;
  const MOD_FACE f1(faces.get(0)), f2(faces.get(1));
  const FRUnitVector n1 = f1.planar_normal(), n2 = f2.planar_normal();
  // Normals that are equal or opposite within FR_RESABS both count as parallel.
  if (!((FRVector(n1) + n2).len() < FR_RESABS || (FRVector(n1) - n2).len() < FR_RESABS)) return 0;
  VFeature* feature = NewVFeature(volumeType);
  if (!feature) return 0;
  auto* r1 = new VFaceRecord(f1);
  auto* r2 = new VFaceRecord(f2);
  // One planar record is enough; the pair is refused only when neither has kind 0. The records are
  // deleted one by one because the feature has not taken them over yet.
  if (r1->GetKind() != 0 && r2->GetKind() != 0) {
    delete r1;
    delete r2;
    delete feature;
    return 0;
  }
  AFR_Lin_List records;
  records.push(r1);
  records.push(r2);
  // The faces must be set before AddToList, whose comparison looks at the volume type and the face
  // records. Once listed, the feature belongs to the list, so the returns further down do not
  // delete it.
  feature->SetFaces(records);
  // An equal feature already listed stands for this one, which goes.
  if (!feature->AddToList(features)) {
    delete feature;
    return 0;
  }
  const MOD_LOOP l1 = FirstExternalLoop(f1), l2 = FirstExternalLoop(f2);
  const FRPosition p1 = l1.start().start_pos();
  const FRVector v = l2.start().start_pos().project(p1, n1) - p1;
  double draft = 0.0;
  if (!LoopDraftAngle(l1, draft, 1)) return 0;
  feature->SetLoop(l1);
  feature->SetDepth(v.len());
  MOD_FACE ends[2];
  feature->SetBody(l1.sweep(v, draft, ends));
  MOD_BODY work = f1.body().copy();
  // The result is passed on as it is, so a caller can also see 4, 5 or -1, unlike with the
  // edge-based creators.
  const int result = feature->ApplyToBody(work);
  DeleteBody(work);
  return result;
}

int ApplyVolumeFeature(VFeature& feature, int mode) {
  MOD_BODY owner;
  feature.GetOwnerBody(owner);
  MOD_BODY copy = owner.copy();
  int result = 0;
  if (mode == 1) {
    result = feature.CreateFromFaces(copy);
  } else if (mode == 0) {
    result = feature.CreateBySweep(copy);
  }
  // The host is told while the copy still exists, so the tag refers to a live body during the
  // call. The message is sent for a failed result and for an unknown mode too.
  int tag = copy.data();
  (void)afr_notify_application(FRCommonCallBack.MessageCode(FRCommonCallBackRows::POST_RECOGNITION),
                               &tag);
  DeleteBody(copy);
  return result;
}

int DeleteFacesBetweenEdges(int edge1, int edge2, int face) {
  MODENT_LIST edges;
  (void)MOD_FACE(face).all_edges(edges);
  const int n = edges.num_ents();
  if (n == 0) return 0;
  int at = 0;
  // If edge1 is not among the face's edges, the walk starts at the last one.
  if (!edges.find(edge1, &at) || at < 0 || at >= n) at = n - 1;
  MODENT_LIST across;
  // The walk wraps round and includes both end edges: with 5 edges, a start at index 3 and edge2
  // at index 1, it visits 3, 4, 0 and 1. If edge2 is never met, it stops after one full round.
  for (int k = 0; k < n; ++k) {
    const MOD_EDGE edge(edges.get((at + k) % n));
    MOD_FACE a, b;
    edge.adjacent_faces(a, b);
    // An edge has the given face on one side, so the other side is the candidate; a null one is
    // skipped.
    const MOD_FACE other = a.data() == face ? b : a;
    if (!other.isNULL()) across.add(other.data());
    if (edge.data() == edge2) break;
  }
  std::vector<int> tags;
  for (int i = 0; i < across.num_ents(); ++i) tags.push_back(across.get(i));
  return DeleteFaces(tags.data(), static_cast<int>(tags.size()));
}

int DeleteFaces(const int* faces, int count) {
  // An empty selection, such as one from DeleteFacesBetweenEdges with no neighbours, returns 0
  // without reaching the kernel.
  if (!faces || count <= 0) return 0;
  return PK_FACE_delete(count, faces, PK_FACE_heal_grow, PK_LOGICAL_false, PK_LOGICAL_false,
                        nullptr, nullptr, nullptr) == PK_ERROR_no_errors
             ? 1
             : 0;
}

int SelectPlanarRecords(const AFR_Lin_List& records, AFR_Lin_List& out) {
  for (int i = 0; i < records.num_entry(); ++i) {
    // The pointer is shared, not the record copied, so only one of the two lists may delete it.
    if (RecordAt(records, i)->GetKind() == 0) out.push(records[i]);
  }
  // This is not the number selected: 5 records of which 2 are planar give 5.
  return records.num_entry();
}

void CollectConvexNeighbours(AFR_Lin_List& records, AFR_Lin_List& out) {
  if (records.num_entry() == 0) return;
  VFaceRecord* first = RecordAt(records, 0);
  (void)AddFaceRecord(first, out);
  // Neighbours are tested against the first record alone, so a face that touches only another
  // neighbour is not collected.
  for (int i = 1; i < records.num_entry(); ++i) {
    int flag = -1;
    if (FacesShareEdge(first->GetFace(), RecordAt(records, i)->GetFace(), flag) && flag == 1) {
      (void)AddFaceRecord(RecordAt(records, i), out);
    }
  }
  // Removal waits until the loop is done, because taking records out earlier would shift the
  // indices being walked.
  RemoveFaceRecords(records, out);
}

double ShortestCoedge(const AFR_Lin_List& coedges, MOD_COEDGE& coedge) {
  double shortest = 0.0;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_COEDGE candidate = *static_cast<MOD_COEDGE*>(coedges[i]);
    const double length = candidate.length();
    // The test for index 0 is needed because shortest starts at 0.0, which no length could
    // undercut. Lengths 4, 2, 2 pick the second entry; an empty list returns 0.0 and leaves coedge
    // untouched.
    if (i == 0 || length < shortest) {
      shortest = length;
      coedge = candidate;
    }
  }
  return shortest;
}
