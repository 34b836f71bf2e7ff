/*
 * Runs the recognition of one region from fillets to finished records, and holds the steps that
 * prepare and seed it: classing the faces, trying the include faces and finding the start walls.
 * RecognizeFeatures fixes the order, because each step reads what earlier ones left in the shared
 * record lists, the face attributes and the process-wide top-face recogniser. Records are owned
 * through raw pointers that can sit in several lists at once, so destroying one goes through
 * DeleteRecord, which detaches it from its faces and takes it out of those lists first. The
 * chamfer and fillet session is opened near the start and closed by EndCflSession, which may be
 * called repeatedly.
 */
#include "sheetmetal/regions/SMFRMainRecognizer.h"

#include "blends/CflControls.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "sheetmetal/infrastructure/SMFRAttributes.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRProgress.h"
#include "sheetmetal/infrastructure/SMFRRegion.h"
#include "sheetmetal/infrastructure/SMFRTraceLog.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/recognisers/SMFRAttribute.h"
#include "sheetmetal/regions/SMFRFeatThreadInfo.h"
#include "sheetmetal/regions/SMFRFeatureRecognisers.h"
#include "sheetmetal/regions/SMFRMaterialClassification.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"
#include "sheetmetal/regions/SMFRWallRecognizer.h"

#include <memory>

namespace {

// Just below two pi: fillets of any angle are taken.
constexpr double kMainFilletAngle = 6.28318530717958;

SMFRFileMessageLog* MainTrace(int level) { return SMFRGetTraceStream(level); }

// Ends the chamfer and fillet session of a recognition on every path out of it.
class CflSessionEnd {
 public:
  explicit CflSessionEnd(SMFRMainRecognizer& recogniser) : m_recogniser(recogniser) {}
  CflSessionEnd(const CflSessionEnd&) = delete;
  CflSessionEnd& operator=(const CflSessionEnd&) = delete;
  ~CflSessionEnd() { m_recogniser.EndCflSession(); }

 private:
  SMFRMainRecognizer& m_recogniser;
};

}  // namespace

// The parameters hide the members of the same names, so the test below reads the argument. With
// null data the thickness stays 0.0 and the reference face stays default-constructed.
SMFRMainRecognizer::SMFRMainRecognizer(AFRList<FRRegion*>* regionFaceSet, SMFRRegionData* region)
    : regionFaceSet(regionFaceSet), region(region) {
  if (region) {
    referenceFace = region->GetReferenceFace();
    thickness = region->GetThickness();
  }
}

// The layer lists are freed only if GetAdjacencyLayers was never called; after that call the
// caller holds the same pointers, and freeing them here would destroy them twice.
SMFRMainRecognizer::~SMFRMainRecognizer() {
  EndCflSession();
  ClearFeatFaceMap();
  if (!layersHandedOut) SMFRUtil().ClearAndDeleteFeatureLists(adjacencyLayers);
}

// A lower index means a higher priority: with the table {6, 3, 1}, type 3 gives index 1. For a
// type not in the table, index is left as the caller set it.
int SMFRMainRecognizer::GetTypePriority(int type, int& index) const {
  for (int i = 0; i < static_cast<int>(typePriority.size()); ++i) {
    if (typePriority[i] == type) {
      index = i;
      return 1;
    }
  }
  return 0;
}

int SMFRMainRecognizer::RecognizeFeaturesOfRecord(SMFRFeatureData*, int) { return 0; }

AFRList<int> SMFRMainRecognizer::RegionFaces() const {
  return regionFaceSet ? SMFRUtil().GetFacesOfRegions(*regionFaceSet) : AFRList<int>();
}

int SMFRMainRecognizer::ModeOf(int type) const {
  // Starts as "everywhere", so a type for which the options write no flag counts as switched on
  // without limits.
  int mode = 1;
  options.GetFlagForType(type, mode);
  return mode;
}

AFRList<int> SMFRMainRecognizer::IncludeFacesOf(int type) const {
  AFRList<int> include;
  AFRList<int> exclude;
  options.GetFaceListsForType(type, include, exclude);
  return include;
}

AFRList<int> SMFRMainRecognizer::ExcludeFacesOf(int type) const {
  AFRList<int> include;
  AFRList<int> exclude;
  options.GetFaceListsForType(type, include, exclude);
  return exclude;
}

// Returns a copy, so callers may go on adding to the map while they walk the result. A face with
// no entry gives an empty list.
AFRList<int> SMFRMainRecognizer::SupportFacesOf(int face) const {
  AFRList<int>* list = nullptr;
  if (featFaceMap.Lookup(face, list) && list) return *list;
  return AFRList<int>();
}

// ---- The recognition ----

int SMFRMainRecognizer::RecognizeFeatures(AFRList<SMFRFeatureData*>& output) {
  SMFRTraceScope scope("SMFRMainRecognizer::RecognizeFeatures", 1);
  if (SMFRGetTraceStream(1)) scope.Enter();
  // With walls off nothing else is tried: the region's faces that no record holds are reported as
  // not recognised, and output is not touched.
  if (ModeOf(1) == 3) {
    SetNonRecognizedFaces();
    return 0;
  }
  options.GetExcludedFaces(excludedFaces);
  // Declared before the fillet step so that a failure there, after the session was opened, still
  // closes it on the early return.
  const CflSessionEnd sessionEnd(*this);
  if (!RecognizeFilletsAndAttachAttrib()) return 0;

  // A region without top faces skips only the walk; the later passes still run and can find
  // records on its faces.
  if (SetFaces()) {
    RecognizeFromIncludeFaces();
    if (RecognizeStartWalls()) (void)PropagateFromWalls();
  }
  // Runs before the include-face records are appended, so features[0] is the first record gathered
  // up to this point, not one of those.
  if (options.GetIntOption() && options.GetMaterialType() && features.num_entry() > 0) {
    SMFRMaterialClassificationDriver driver(options.GetMaterialType());
    (void)driver.ProcessSupport(features[0]);
  }
  features.push(preRecognized);
  // Must come before the split, so that walls found from include faces are in the list the split
  // works on.
  AddIncludeFaceWalls();

  {
    SMFRFeatThreadInfo threads;
    AFRList<SMFRFeatureData*> subWalls;
    // A copy is needed because Forget also removes each record from wallsToSplit; looping over
    // that list itself would shift its entries and skip some.
    const AFRList<SMFRFeatureData*> split = wallsToSplit;
    threads.SplitWalls(walls, features, wallsToSplit, subWalls);
    // The split walls are destroyed: nothing may name them any more.
    for (int i = 0; i < split.num_entry(); ++i) Forget(split[i]);
    walls.add(subWalls);
    features.add(subWalls);
  }
  MergeFeaturesOfType(1);
  // Placed after the split and merge of walls because the next step looks for bends on exactly the
  // faces left over here.
  SetNonRecognizedFaces();
  RecognizeBendsOnNonRecognizedFaces();
  RecognizeBendsFromFillets();
  SetSupportOfLeftOverFeatures(preRecognized);
  LinkBendToBendSupports();
  MergeFeaturesOfType(3);
  if (options.GetChainedContourFlanges()) RecognizeChainedContourFlanges();
  if (options.GetHoles()) RecognizeHoles();
  if (options.GetCutouts()) RecognizeCutouts();
  output.push(features);
  TerminateCflSession();
  SMFRProgressReporter reporter;
  (void)reporter.ReportProgress(1, 1, " MainRecognizerOver");
  // Counts the whole list, so records the caller already had in output are included.
  return output.num_entry();
}

// Takes the region's faces minus those held by the current features: with faces 4, 5, 6 and
// records on 4 and 6, only 5 is added. The result is a snapshot; records made later do not take
// their faces out of it here.
void SMFRMainRecognizer::SetNonRecognizedFaces() {
  SMFRTraceScope scope("SMFRMainRecognizer::SetNonRecognizedFaces", 1);
  if (SMFRGetTraceStream(1)) scope.Enter();
  if (!regionFaceSet) return;
  AFRList<int> taken;
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i]) taken.add(features[i]->GetAllFaces());
  }
  const AFRList<int> faces = RegionFaces();
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (!taken.find(faces[i])) nonRecognizedFaces.push(faces[i]);
  }
}

int SMFRMainRecognizer::RecognizeFilletsAndAttachAttrib() {
  SMFRTraceScope scope("SMFRMainRecognizer::RecognizeFilletsAndAttachAttrib", 1);
  if (SMFRGetTraceStream(1)) scope.Enter();
  if (!CflInitializeSession().IsOk()) return 0;
  // Set as soon as the session opens, before anything else can fail, since EndCflSession closes
  // the session only when this is set.
  cflSessionOpen = 1;
  CflFilletControls controls;
  controls.SetMaxAngleIsolated(kMainFilletAngle);
  controls.SetMaxAngleChain(kMainFilletAngle);
  controls.SetRelaxForBendsFlag(0);
  controls.SetRecognizeFilletAtNonManifoldEdgeFlag(1);
  if (!CflRecognizeFilletsLocal(RegionFaces(), cflFeatures, &controls).IsOk()) return 0;
  CflAddFeatureFaceAttribs(cflFeatures);
  return 1;
}

void SMFRMainRecognizer::TerminateCflSession() {
  if (SMFRFileMessageLog* out = MainTrace(3)) *out << "Terminating the cfl session " << std::endl;
  EndCflSession();
}

// Face attributes go first, while the features they were made from still exist. Clearing the list
// and the flag makes a second call harmless, which matters because TerminateCflSession, the guard
// in RecognizeFeatures and the destructor can all reach this for one recognition.
void SMFRMainRecognizer::EndCflSession() {
  CflRemoveFeatureFaceAttribs(cflFeatures);
  CflDeleteFeatures(cflFeatures);
  cflFeatures.clear();
  if (cflSessionOpen) (void)CflTerminateSession();
  cflSessionOpen = 0;
}

int SMFRMainRecognizer::RecognizeFilletsOnFaces(const AFRList<int>& faces) {
  if (!CflInitializeSession().IsOk()) return 0;
  cflSessionOpen = 1;
  CflFilletControls controls;
  controls.SetMaxAngleIsolated(kMainFilletAngle);
  controls.SetMaxAngleChain(kMainFilletAngle);
  // Collected apart from cflFeatures so that a failure deletes only what this call found. On
  // success the features join cflFeatures, and EndCflSession then cleans them up with the rest.
  AFRList<CflFeature*> found;
  if (!CflRecognizeFilletsLocal(faces, found, &controls).IsOk()) {
    CflDeleteFeatures(found);
    return 0;
  }
  CflAddFeatureFaceAttribs(found);
  cflFeatures.push(found);
  return 1;
}

// For each face that has a smooth neighbour, takes that face out of the top or bottom entities of
// the records that hold it. The face stays among the record's other data; only the entity list is
// rewritten.
void SMFRMainRecognizer::RemoveSmoothNeighbourEntities(const AFRList<int>& faces,
                                                       const AFRList<SMFRFeatureData*>& records,
                                                       AFRList<SMFRFeatureData*>& changed) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  const SMFRUtil util;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    AFRList<int> smooth;
    util.GetSmoothAdjacentFaces(face, smooth, 1);
    if (smooth.num_entry() == 0) continue;
    for (int k = 0; k < records.num_entry(); ++k) {
      SMFRFeatureData* record = records[k];
      if (!record || !record->GetAllFaces().find(face.data())) continue;
      // Reported before the face is classed, so changed also receives records whose face is
      // neither top nor bottom and whose entities stay as they were.
      changed.add(record);
      const bool top = recogniser->IsTopFace(face) != 0;
      const bool bottom = !top && recogniser->IsBottomFace(face) != 0;
      if (!top && !bottom) continue;
      AFRList<SMFREntity*> entities;
      if (top) {
        record->GetTopEntities(entities);
      } else {
        record->GetBottomEntities(entities);
      }
      AFRList<SMFREntity*> kept;
      for (int e = 0; e < entities.num_entry(); ++e) {
        // Drops the entry of kind 1 whose tag is this face, and null entries with it: entities for
        // faces 10 and 11 become just 11 when the face is 10.
        if (entities[e] && !(entities[e]->kind == 1 && entities[e]->tag == face.data())) {
          kept.push(entities[e]);
        }
      }
      if (top) {
        record->SetTopEntities(kept);
      } else {
        record->SetBottomEntities(kept);
      }
    }
  }
}

// ---- Record deletion and filters ----

void SMFRMainRecognizer::Forget(SMFRFeatureData* record) {
  // Only pointers are removed; the record is neither destroyed nor detached from its faces. Any
  // new member list that holds records must be added here, or it will keep dangling pointers after
  // a deletion.
  for (AFRList<SMFRFeatureData*>* list :
       {&features, &walls, &stamps, &holes, &preRecognized, &wallsToSplit}) {
    (void)list->remove_every(record);
  }
  for (int i = 0; i < adjacencyLayers.num_entry(); ++i) {
    if (adjacencyLayers[i]) (void)adjacencyLayers[i]->remove_every(record);
  }
}

void SMFRMainRecognizer::DeleteRecord(SMFRFeatureData* record) {
  if (!record) return;
  // Detaching needs a live record, so both calls come before the delete.
  SMFRAttribute::DetachFromFeature(record);
  SMFRPrePropagAttrib::DetachFromFeature(record);
  Forget(record);
  delete record;
}

void SMFRMainRecognizer::DeleteRecords(AFRList<SMFRFeatureData*>& records) {
  // The pointers are gathered into a separate list for two reasons: a record listed twice must be
  // destroyed once, and records may be one of the member lists that Forget changes during the
  // loop.
  AFRList<SMFRFeatureData*> unique;
  for (int i = 0; i < records.num_entry(); ++i) {
    if (records[i]) unique.add(records[i]);
  }
  records.clear();
  for (int i = 0; i < unique.num_entry(); ++i) DeleteRecord(unique[i]);
}

// One shared face is enough. An empty include list therefore gives 0 for every record.
int SMFRMainRecognizer::HasFaceInIncludeFaces(const SMFRFeatureData* record, int type) const {
  if (!record) return 0;
  const AFRList<int> include = IncludeFacesOf(type);
  const AFRList<int> faces = record->GetAllFaces();
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (include.find(faces[i])) return 1;
  }
  return 0;
}

void SMFRMainRecognizer::CollectRecordsOffIncludeFaces(const AFRList<SMFRFeatureData*>& records,
                                                       AFRList<SMFRFeatureData*>& dropped) const {
  for (int i = 0; i < records.num_entry(); ++i) {
    SMFRFeatureData* record = records[i];
    // Only records carrying the recheck flag can be dropped, and of those only walls and bends;
    // other types pass through whatever their faces.
    if (!record || !record->GetRecheckFlag()) continue;
    // A record that is both is taken for a wall.
    if (record->IsTypeOf(1)) {
      if (!HasFaceInIncludeFaces(record, 1)) dropped.add(record);
    } else if (record->IsTypeOf(3)) {
      if (!HasFaceInIncludeFaces(record, 3)) dropped.add(record);
    }
  }
}

void SMFRMainRecognizer::DropRecordsOffIncludeFaces(AFRList<SMFRFeatureData*>& records) {
  AFRList<SMFRFeatureData*> dropped;
  CollectRecordsOffIncludeFaces(records, dropped);
  // The caller's list may be one that Forget does not know, so the pointers are taken out here
  // before the records are destroyed.
  records.remove(dropped);
  DeleteRecords(dropped);
}

void SMFRMainRecognizer::AddIncludeFaceWalls() {
  for (int i = 0; i < preRecognized.num_entry(); ++i) {
    if (preRecognized[i] && preRecognized[i]->IsTypeOf(1)) walls.push(preRecognized[i]);
  }
}

// ---- Faces, start walls and include faces ----

int SMFRMainRecognizer::SetFaces() {
  SMFRTraceScope scope("SMFRMainRecognizer::SetFaces", 1);
  if (SMFRGetTraceStream(1)) scope.Enter();
  // These settings are static and are published before CreateGlobal, so they are in place when the
  // recogniser is made. They are set even when there is no face set and the method then returns 0.
  SMFRTopFaceRecognizer::SetOffsetTolerance(options.GetOffsetTolerance());
  SMFRTopFaceRecognizer::SetStampOption(ModeOf(7));
  for (const int type : {1, 3, 6, 7})
    SMFRTopFaceRecognizer::SetOptionFaces(type, IncludeFacesOf(type));
  if (!regionFaceSet) return 0;
  SMFRTopFaceRecognizer* recogniser =
      SMFRTopFaceRecognizer::CreateGlobal(RegionFaces(), referenceFace.data(), thickness, pairing);
  if (!recogniser) return 0;
  SMFRFileMessageLog* out = MainTrace(3);
  AFRList<int> found;
  recogniser->GetTopFaces(found);
  topFaces.push(found);
  if (out) *out << "Number of top faces : " << topFaces.num_entry() << std::endl;
  recogniser->GetBottomFaces(found);
  bottomFaces.push(found);
  if (out) *out << "Number of bottom faces : " << bottomFaces.num_entry() << std::endl;
  (void)recogniser->GetNullRadiusBendFaces(nullRadiusFaces);
  if (out)
    *out << "Number of null bend radius faces : " << nullRadiusFaces.num_entry() << std::endl;
  AFRList<int> doubled;
  (void)recogniser->GetMultipleThicknessFacesOf(2, doubled);
  doubleThicknessFaces.push(doubled);
  if (out) {
    *out << "Number of double thickness faces : " << doubleThicknessFaces.num_entry() << std::endl;
  }
  // Loops over the local list, because doubleThicknessFaces is itself passed to each call.
  for (int i = 0; i < doubled.num_entry(); ++i) {
    (void)recogniser->FindMultipleThicknessData(MOD_FACE(doubled[i]), doubleThicknessFaces, 2);
  }
  // Bottom faces alone are not enough: without a top face the result is 0 and the walk is skipped.
  return topFaces.num_entry() > 0 ? 1 : 0;
}

void SMFRMainRecognizer::AddAdjacentFacesToFeatFaceMap(const MOD_FACE& face,
                                                       const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) AddToFeatFaceMap(face, MOD_FACE(faces[i]));
}

void SMFRMainRecognizer::RecognizeFromIncludeFaces() {
  // This local face list hides the member named region.
  const AFRList<int> region = RegionFaces();
  const SMFRUtil util;
  for (const int type : typePriority) {
    // Flanges are left out, so with the default priority table bends are tried before walls.
    if (type == 6 || ModeOf(type) == 3) continue;
    AFRList<int> include = IncludeFacesOf(type);
    // Exclusion wins over inclusion: with include faces 10, 11, 12, face 11 excluded for the type
    // and 12 excluded overall, only 10 is tried.
    include.remove(ExcludeFacesOf(type));
    include.remove(excludedFaces);
    for (int i = 0; i < include.num_entry(); ++i) {
      const MOD_FACE face(include[i]);
      if (!region.find(face.data()) || util.IsTopOrBottomFace(face) == 1) continue;
      AFRList<int> adjacent;
      util.GetAdjacentFaces(face, adjacent);
      // The neighbours are entered in the map before recognition starts, and also when the face
      // already has a record of this type.
      AddAdjacentFacesToFeatFaceMap(face, adjacent);
      AFRList<SMFRFeatureData*> found;
      AFRList<SMFRFeatureData*> existing;
      if (!GetFeaturesOfFaceOfType(face, type, existing)) {
        (void)RecognizeFeatureOfTypeFromFace(face, type, preRecognized, found);
      }
      // Attaching at once lets later include faces of the same type see that they are already
      // covered, and keeps RecognizeStartWalls from starting a wall on these faces.
      SMFRAttribute::AttachToFeatureFaces(found);
      preRecognized.push(found);
    }
  }
}

int SMFRMainRecognizer::RecognizeStartWalls() {
  // Relies on SetFaces having made the top-face recogniser.
  if (!SMFRTopFaceRecognizer::GetGlobal()) return 0;
  SMFRWallInput input;
  input.SetRecreationFlag(options.GetIntOption());
  const SMFRWallRecognizer recogniser(options);
  AFRList<SMFRFeatureData*> found;
  bool hasWalls = false;
  // Walls an earlier step put on the reference face join the features and the records found
  // before the walk, not the walls.
  if (GetFeaturesOfFaceOfType(referenceFace, 1, features) &&
      GetFeaturesOfFaceOfType(referenceFace, 1, preRecognized)) {
    hasWalls = true;
  } else {
    hasWalls = recogniser.Recognize(referenceFace, input, found) != 0;
  }
  // Without a wall on the reference face the other top faces are not tried at all, and the 0
  // returned makes RecognizeFeatures skip the walk.
  if (!hasWalls) {
    if (SMFRFileMessageLog* out = MainTrace(1)) {
      *out << "No Wall features recognized from reference face " << std::endl;
    }
    return 0;
  }
  walls.push(found);
  // Attached before the loop below, which skips top faces that carry either attribute; otherwise a
  // wall spanning several top faces would be recognised again from each of them.
  SMFRPrePropagAttrib::AttachToFeatureFaces(found);
  SMFRAttribute::AttachToFeatureFaces(found);

  AFRList<int> tops;
  SMFRTopFaceRecognizer::GetGlobal()->GetTopFaces(tops);
  const AFRList<int> region = RegionFaces();
  SMFRProgressReporter reporter;
  for (int i = 0; i < tops.num_entry(); ++i) {
    (void)reporter.ReportProgress(tops.num_entry(), i, "WallRecognizer");
    const MOD_FACE face(tops[i]);
    if (SMFRAttribute::Find(face) || SMFRPrePropagAttrib::Find(face)) continue;
    if (face.data() == referenceFace.data() || !region.find(face.data())) continue;
    found.clear();
    if (!recogniser.Recognize(face, input, found)) continue;
    walls.push(found);
    AFRList<SMFRFeatureData*> dropped;
    CollectRecordsOffIncludeFaces(walls, dropped);
    // DeleteRecords clears dropped walls out of the member lists but cannot reach this local one.
    // If W1 and W2 were found and W2 is dropped, found must hold only W1 before W2 is destroyed,
    // since its records are attached to faces next.
    found.remove(dropped);
    DeleteRecords(dropped);
    SMFRPrePropagAttrib::AttachToFeatureFaces(found);
    SMFRAttribute::AttachToFeatureFaces(found);
  }
  if (SMFRFileMessageLog* out = MainTrace(3)) {
    *out << "Total no of wall features recognized at the start " << walls.num_entry() << std::endl;
  }
  return walls.num_entry();
}
