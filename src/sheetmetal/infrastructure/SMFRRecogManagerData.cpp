/*
 * Holds the options, region mapper, pairing cache and results of one body's recognition, and
 * governs how long they live. The setters mostly just store; the switches in m_flags reach
 * m_options when a run or GetOption applies them. Thickness and the top and bottom faces can be
 * queried without a full recognition, the latter on regions built for that query alone. The
 * attribute definitions, the top-face recogniser and the offset tolerance belong to the process,
 * so scope objects count, delete or restore them. The count of live objects has no lock, so the
 * code relies on one caller thread.
 */
#include "sheetmetal/infrastructure/SMFRRecogManagerData.h"

#include "base/messages/FRGuard.h"
#include "blends/CflControls.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "core/control/AfrSession.h"
#include "features/CflFeature.h"
#include "geomutil/FRMergedFace.h"
#include "sheetmetal/detail/TagLists.h"
#include "sheetmetal/infrastructure/SMFRAttributes.h"
#include "sheetmetal/infrastructure/SMFRMessages.h"
#include "sheetmetal/infrastructure/SMFRProgress.h"
#include "sheetmetal/infrastructure/SMFRRegion.h"
#include "sheetmetal/infrastructure/SMFRResultMap.h"
#include "sheetmetal/infrastructure/SMFRTraceLog.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/recognisers/SMFRAttribute.h"
#include "sheetmetal/regions/SMFRThicknessRecognizer.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <cstdlib>
#include <cstring>

using fr::sheetmetal::SMFROutcome;
using fr::sheetmetal::detail::TagsOf;

namespace {

constexpr const char* kOwner = "KORL-AFR";
constexpr const char* kVersion = "SMFR/11.10.0.13 ";
// Just below a full turn, so that fillets of every angle up to a closed ring are taken.
constexpr double kMaxFilletAngle = 6.28318530717958;

// A default FROutcome is the success answer throughout this code.
FROutcome Ok() { return FROutcome(); }
FROutcome Failed() { return SMFROutcome(SMFRErrorRows::SMFR_ERROR_api_failed); }
FROutcome WrongInput() { return SMFROutcome(SMFRErrorRows::SMFR_ERROR_wrong_input); }

// The data objects alive: the attribute definitions and the merged-face session are the
// process's, made by the first and removed by the last.
int& LiveDataObjects() {
  static int count = 0;
  return count;
}

// Ends the chamfer and fillet session on every path out of the query.
class CflSessionScope {
 public:
  CflSessionScope() : m_open(CflInitializeSession().IsOk() != 0) {}
  CflSessionScope(const CflSessionScope&) = delete;
  CflSessionScope& operator=(const CflSessionScope&) = delete;
  ~CflSessionScope() {
    // Ends the session only if this scope managed to open it.
    if (m_open) (void)CflTerminateSession();
  }
  bool IsOpen() const { return m_open; }

 private:
  bool m_open;
};

// Deletes the process-wide top-face recogniser when the scope ends, also on an exception: a
// recogniser left behind would answer the next query with another body's faces.
class TopFaceRecognizerScope {
 public:
  TopFaceRecognizerScope() = default;
  TopFaceRecognizerScope(const TopFaceRecognizerScope&) = delete;
  TopFaceRecognizerScope& operator=(const TopFaceRecognizerScope&) = delete;
  ~TopFaceRecognizerScope() { SMFRTopFaceRecognizer::DeleteGlobal(); }
};

// Puts the process's offset tolerance back when the scope ends.
class ToleranceScope {
 public:
  explicit ToleranceScope(const SMFROffsetTolerance& tolerance) {
    // The old tolerance has to be read before the new one is set, or there would be nothing to go
    // back to.
    SMFRTopFaceRecognizer::GetOffsetTolerance(m_saved);
    SMFRTopFaceRecognizer::SetOffsetTolerance(tolerance);
  }
  ToleranceScope(const ToleranceScope&) = delete;
  ToleranceScope& operator=(const ToleranceScope&) = delete;
  ~ToleranceScope() { SMFRTopFaceRecognizer::SetOffsetTolerance(m_saved); }

 private:
  SMFROffsetTolerance m_saved;
};

}  // namespace

// Sets on to 1 for each of the four types, whatever its switch; the switch counts only towards
// all, together with m_all. With m_all 1 and the bend switch 0, type 3 gives on 1 and all 0.
// Another type leaves both arguments unchanged, so the caller gives them a value first.
void SMFRRecognitionFlags::Query(int type, int& on, int& all) const {
  int typeSwitch = 0;
  switch (type) {
    case 1:
      typeSwitch = m_wall;
      break;
    case 3:
      typeSwitch = m_bend;
      break;
    case 6:
      typeSwitch = m_flange;
      break;
    case 7:
      typeSwitch = m_stamp;
      break;
    default:
      return;
  }
  on = 1;
  all = m_all && typeSwitch ? 1 : 0;
}

// ---- Lifetime ----

SMFRRecogManagerData::PrefixScope::PrefixScope() : m_set(FRInitialize(kOwner)) {}

SMFRRecogManagerData::PrefixScope::~PrefixScope() {
  // Undoes the initialisation only if FRInitialize reported that it took effect.
  if (m_set) (void)FRUnInitialize();
}

namespace {

// Also runs after a failure halfway through the definitions, so each call here has to cope with a
// definition that was not made.
void RemoveSheetMetalDefinitions() {
  SMFRFlangeFaceAttribute::RemoveAttributeDefinition();
  SMFRAttribute::RemoveAttributeDefinition();
  SMFRPrePropagAttrib::RemoveAttributeDefinition();
  SMFRPartLinkAttribute::RemoveAttributeDefinition();
  TerminateFRMergedFaceSession();
}

}  // namespace

// The first live object makes the definitions from a face of its body, and later ones just count.
// Two objects take the count from 0 to 1 to 2; on their way out it falls to 1 and then 0, where
// the definitions go.
SMFRRecogManagerData::DefinitionsScope::DefinitionsScope(const MOD_BODY& body) {
  const MOD_ENT sample = body.face().entity();
  if (LiveDataObjects() == 0) {
    try {
      SMFRAttribute::DefineAttribute(sample);
      (void)SMFRPrePropagAttrib::DefineAttribute(sample);
      SMFRFlangeFaceAttribute::DefineAttribute(sample);
      InitializeFRMergedFaceSession(sample);
      SMFRPartLinkAttribute::DefineAttribute(sample);
    } catch (...) {
      // An object whose constructor throws gets no destructor call, so what was defined so far has
      // to be removed here.
      RemoveSheetMetalDefinitions();
      throw;
    }
  }
  // Raised last, so a failed definition leaves the count at 0 and the next object tries again.
  ++LiveDataObjects();
}

SMFRRecogManagerData::DefinitionsScope::~DefinitionsScope() {
  if (--LiveDataObjects() == 0) RemoveSheetMetalDefinitions();
}

// The definitions and the mapper are built from m_body, so the class has to declare m_body ahead
// of them.
SMFRRecogManagerData::SMFRRecogManagerData(const int& bodyTag)
    : m_body(bodyTag),
      m_definitions(m_body),
      m_mapper(std::make_unique<SMFRRegionRecogDataMapper>(m_body)) {}

// Takes the results down in order of dependence: layers, public features, records, mapper, merged
// faces. The scopes that hold the process-wide definitions end after this body.
SMFRRecogManagerData::~SMFRRecogManagerData() {
  const SMFRUtil util;
  util.ClearAndDeleteFeatureLists(m_allLayers);
  // These lists are cleared without deleting anything: the layers went with m_allLayers in the
  // call before.
  m_lastLayers.clear();
  m_lastSplitWalls.clear();
  // Public features must not outlive the records they view.
  SMFRReleaseResultsOf(m_records);
  util.DeleteFeatureDataList(m_records);
  m_mapper.reset();
  AFRList<FRMergedFace*> merged;
  // Looks up the merged faces through every face a run has visited. This has to happen here,
  // because the last object's DefinitionsScope ends the merged-face session.
  for (int i = 0; i < m_visitedFaces.num_entry(); ++i) {
    int face = m_visitedFaces[i];
    if (FRMergedFace* found = GetCreatedMergedFace(face)) merged.add(found);
  }
  DeleteMergedFaces(merged);
  // Not deleted here, because RegionRunScope deletes the recogniser at the end of each region's
  // run.
  m_current = nullptr;
  // The definitions and then the prefix go with their scopes.
}

// ---- Options ----

FROutcome SMFRRecogManagerData::SetFace(int face) {
  m_face = MOD_FACE(face);
  // The mapper needs its own copy, since it makes the region data from its defaults and not from
  // this object.
  m_mapper->SetDefaultFace(m_face);
  return Ok();
}

FROutcome SMFRRecogManagerData::SetRecognitionValue(double thickness) {
  m_thickness = thickness;
  m_mapper->SetDefaultThickness(thickness);
  return Ok();
}

FROutcome SMFRRecogManagerData::UseRegionInputsOnly() {
  m_mapper->UseRegionInputsOnly();
  return Ok();
}

FROutcome SMFRRecogManagerData::AddRegionInput(int lumpFace, double thickness, int referenceFace) {
  m_mapper->AddRegionInput(MOD_FACE(lumpFace), thickness, MOD_FACE(referenceFace));
  return Ok();
}

// Decides whether RecognizeFeatures calls ApplyTypeSelections, which rewrites the mode and face
// lists of the types 1, 3, 6 and 7.
FROutcome SMFRRecogManagerData::SetRunFlag(int value) {
  m_applyTypeSelections = value;
  return Ok();
}

// The codes 1, 3, 6 and 7 store a face list in m_options and a switch in m_flags. Code 0 uses only
// the faces, and the codes from 11 up only the value. An unknown code changes nothing and gives
// the wrong-input error.
FROutcome SMFRRecogManagerData::SetOption(int code, int value, const AFRList<int>& faces) {
  switch (code) {
    case 0:
      m_options.SetGeneralFaces(faces);
      break;
    case 1:
      m_options.SetWallFaces(faces);
      m_flags.SetWall(value);
      break;
    case 3:
      m_options.SetBendFaces(faces);
      m_flags.SetBend(value);
      break;
    case 6:
      m_options.SetFlangeFaces(faces);
      m_flags.SetFlange(value);
      break;
    case 7:
      m_options.SetStampFaces(faces);
      m_flags.SetStamp(value);
      break;
    case 11:
      m_options.SetEdgeFlanges(value);
      break;
    case 12:
      m_options.SetHemSwitchA(value);
      break;
    case 13:
      m_options.SetHemSwitchB(value);
      break;
    case 14:
      m_options.SetRolledHems(value);
      break;
    case 15:
      m_options.SetTearDropHems(value);
      break;
    case 18:
      m_options.SetBeadStamps(value);
      break;
    case 19:
      m_options.SetBridgeStamps(value);
      break;
    case 20:
      m_options.SetCurveStamps(value);
      break;
    case 21:
      m_options.SetLouvers(value);
      break;
    case 22:
      m_options.SetPointStamps(value);
      break;
    case 23:
      m_options.SetSurfaceStamps(value);
      break;
    case 25:
      m_options.SetFlangedCutouts(value);
      break;
    case 26:
      m_options.SetFlangedHoles(value);
      break;
    case 28:
      m_options.SetContourFlanges(value);
      break;
    case 29:
      m_options.SetJogFlanges(value);
      break;
    case 30:
      m_options.SetChainedContourFlanges(value);
      break;
    case 31:
      m_options.SetHoles(value);
      break;
    case 32:
      m_options.SetCutouts(value);
      break;
    default:
      return WrongInput();
  }
  return Ok();
}

// Applies the flags first, so the value is the combined answer and not the one given to SetOption.
// After SetOption(3, 1, faces) with the recognise-all flag 0, code 3 gives the value 0. Code 0
// fills the faces and leaves the value as it was.
FROutcome SMFRRecogManagerData::GetOption(int code, int& value, AFRList<int>& faces) {
  (void)ApplyRecognitionFlags();
  switch (code) {
    case 0:
      faces = m_options.GetGeneralFaces();
      break;
    case 1:
      faces = m_options.GetWallFaces();
      value = m_options.GetRecogAllWalls();
      break;
    case 3:
      faces = m_options.GetBendFaces();
      value = m_options.GetRecogAllBends();
      break;
    case 6:
      faces = m_options.GetFlangeFaces();
      value = m_options.GetRecogAllFlanges();
      break;
    default:
      return WrongInput();
  }
  return Ok();
}

// Works together with the switch of each type: a type is recognised as a whole only if both are
// set.
FROutcome SMFRRecogManagerData::SetRecognizeAllFlag(int value) {
  m_flags.SetAll(value);
  return Ok();
}

// Reads m_options, so a change made through the flags shows only after ApplyRecognitionFlags has
// run.
FROutcome SMFRRecogManagerData::GetTypeOn(int type, int& on) const {
  if (type != 1 && type != 3 && type != 6 && type != 7) return WrongInput();
  on = m_options.GetTypeOn(type);
  return Ok();
}

FROutcome SMFRRecogManagerData::GetOffsetTolerance(SMFROffsetTolerance& tolerance) const {
  tolerance = m_options.GetOffsetTolerance();
  return Ok();
}

// Changes this object's options only. RecognizeTopBottomFaces makes the tolerance the process's
// for the length of its query, and a full run hands it over with the options.
FROutcome SMFRRecogManagerData::SetOffsetTolerance(const SMFROffsetTolerance& tolerance) {
  m_options.SetOffsetTolerance(tolerance);
  return Ok();
}

FROutcome SMFRRecogManagerData::GetSecondOffsetTolerance(SMFROffsetTolerance& tolerance) const {
  tolerance = m_options.GetSecondOffsetTolerance();
  return Ok();
}

FROutcome SMFRRecogManagerData::SetSecondOffsetTolerance(const SMFROffsetTolerance& tolerance) {
  m_options.SetSecondOffsetTolerance(tolerance);
  return Ok();
}

FROutcome SMFRRecogManagerData::SetRecreationInfo(int value) {
  m_options.SetRecreationInfo(value);
  return Ok();
}

FROutcome SMFRRecogManagerData::SetMaterialType(int value) {
  m_options.SetMaterialType(value);
  return Ok();
}

FROutcome SMFRRecogManagerData::SetStoredValue(int value) {
  m_options.SetStoredValue(value);
  return Ok();
}

// These lists hold for a run only while type selections are off; otherwise ApplyTypeSelections
// replaces them for the types 1, 3, 6 and 7.
FROutcome SMFRRecogManagerData::SetFaceListsForType(int type, const AFRList<int>& include,
                                                    const AFRList<int>& exclude) {
  m_options.SetFaceListsForType(type, include, exclude);
  return Ok();
}

FROutcome SMFRRecogManagerData::GetFaceListsForType(int type, AFRList<int>& include,
                                                    AFRList<int>& exclude) const {
  m_options.GetFaceListsForType(type, include, exclude);
  return Ok();
}

FROutcome SMFRRecogManagerData::SetFlagForType(int type, int mode) {
  m_options.SetFlagForType(type, mode);
  return Ok();
}

FROutcome SMFRRecogManagerData::GetFlagForType(int type, int& mode) const {
  m_options.GetFlagForType(type, mode);
  return Ok();
}

FROutcome SMFRRecogManagerData::SetExcludedFaces(const AFRList<int>& faces) {
  m_options.SetExcludedFaces(faces);
  return Ok();
}

FROutcome SMFRRecogManagerData::GetExcludedFaces(AFRList<int>& faces) const {
  m_options.GetExcludedFaces(faces);
  return Ok();
}

// Goes to the process-wide progress state, not to this object. The highest value is what gets
// sent: 40 after 60 sends 60 again.
FROutcome SMFRRecogManagerData::SetProgressPercentage(int percentage) {
  SMFRProgressState().Report(percentage);
  return Ok();
}

// ---- Thickness, the top and bottom face query, the version ----

FROutcome SMFRRecogManagerData::ComputeThickness(int face, AFRList<int>& opposite,
                                                 double& thickness) const {
  // A host measures the sheet from the same face for each of its queries on a body, and the
  // measure over every face of a large part is dear: it is kept with the body's pairing
  // cache. Only a measure into an empty list is kept, which the answer is all of.
  const bool keep = m_pairing && opposite.num_entry() == 0;
  // Part of the cache key, so a measure taken with one method does not answer for the other.
  const int method = SMFRThicknessRecognizer::IsNonPlanarMethodOn();
  if (keep) {
    if (const auto* kept = m_pairing->FindMeasure(m_body.data(), face, method)) {
      // Failures are kept as well, which spares a repeat of a costly measure that found nothing.
      // The thickness argument is then left as it was.
      if (!kept->found) return Failed();
      for (const int f : kept->opposite) opposite.add(f);
      thickness = kept->thickness;
      return Ok();
    }
  }
  const int found = SMFRThicknessRecognizer().ComputeThickness(m_body, face, opposite, thickness);
  // Uses the decision made before the measure, because opposite may no longer be empty at this
  // point.
  if (keep) {
    fr::sheetmetal::FacePairingCache::Measure measure;
    measure.found = found;
    measure.thickness = thickness;
    for (int i = 0; i < opposite.num_entry(); ++i) measure.opposite.push_back(opposite[i]);
    m_pairing->KeepMeasure(m_body.data(), face, method, measure);
  }
  return found ? Ok() : Failed();
}

FROutcome SMFRRecogManagerData::ComputeThicknessAndOppositeFace(int face, int& opposite,
                                                                double& thickness) const {
  return SMFRThicknessRecognizer().ComputeThickness(m_body, face, opposite, thickness) ? Ok()
                                                                                       : Failed();
}

void SMFRRecogManagerData::SetPairingCache(fr::sheetmetal::FacePairingCache* cache) {
  // Null falls back to the object's own cache, so this setter leaves m_pairing pointing at a cache
  // in either case.
  m_pairing = cache ? cache : &m_ownPairing;
}

// Measures the sheet between the two faces, runs the fillet recognition on the body, builds
// regions from all its faces and has a top-face recogniser split the region that holds the inner
// face. The mapper and the stored records are not involved.
FROutcome SMFRRecogManagerData::RecognizeTopBottomFaces(int innerFace, int outerFace,
                                                        AFRList<int>& top, AFRList<int>& bottom) {
  // Declared outside the query so that the exception handler can still delete the regions. The
  // returns inside the query that come after the regions are built delete them themselves.
  AFRList<SMFRRegion*> regions;
  const auto query = [&]() -> FROutcome {
    double thickness = 0.0;
    if (!SMFRThicknessRecognizer().ComputeThickness(innerFace, outerFace, thickness)) {
      return Failed();
    }
    MODENT_LIST all;
    MOD_FACE(innerFace).body().all_faces(all);
    const AFRList<int> faces = TagsOf(all);
    {
      // Lives for this block only, so the session has ended before the regions are built.
      const CflSessionScope session;
      if (!session.IsOpen()) return Failed();
      CflFilletControls controls;
      controls.SetMaxAngleIsolated(kMaxFilletAngle);
      controls.SetMaxAngleChain(kMaxFilletAngle);
      AFRList<CflFeature*> fillets;
      const FROutcome found =
          CflRecognizeFillets(MOD_FACE(innerFace).body().data(), fillets, &controls);
      if (found.IsOk()) {
        CflAddFeatureFaceAttribs(fillets);
        CflRemoveFeatureFaceAttribs(fillets);
      }
      // Comes before the test of the outcome, so the features are freed on failure too.
      CflDeleteFeatures(fillets);
      if (!found.IsOk()) return Failed();
    }
    (void)SMFRBuildRegions(faces, regions);
    SMFRRegion* holder = nullptr;
    const SMFRUtil util;
    // Stops at the first region that contains the inner face; a null region is passed over.
    for (int i = 0; i < regions.num_entry() && !holder; ++i) {
      if (regions[i] && util.GetFacesOfRegions(regions[i]->GetFRRegions()).find(innerFace)) {
        holder = regions[i];
      }
    }
    if (!holder) {
      DeleteSMFRRegions(regions);
      return Failed();
    }
    // A recogniser still there from an interrupted run belongs to another query.
    SMFRTopFaceRecognizer::DeleteGlobal();
    // Set before the recogniser is created, so that it is made under this query's tolerance. The
    // scopes end in reverse order: the recogniser goes first, then the old tolerance comes back.
    const ToleranceScope tolerance(m_options.GetOffsetTolerance());
    const TopFaceRecognizerScope recogniserScope;
    // The pointer is not owned here; recogniserScope deletes the recogniser through DeleteGlobal.
    const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::CreateGlobal(
        util.GetFacesOfRegions(holder->GetFRRegions()), innerFace, thickness, m_pairing);
    if (!recogniser) {
      DeleteSMFRRegions(regions);
      return Failed();
    }
    AFRList<int> found;
    recogniser->GetTopFaces(found);
    // The caller's lists are first touched here, after every step that can answer a failure, so a
    // failed query returns them unchanged.
    top.push(found);
    // The number is the length of the caller's list, including faces it held before the call.
    if (SMFRFileMessageLog* out = SMFRGetTraceStream(3)) {
      *out << "Number of top faces : " << top.num_entry() << std::endl;
    }
    recogniser->GetBottomFaces(found);
    bottom.push(found);
    if (SMFRFileMessageLog* out = SMFRGetTraceStream(3)) {
      *out << "Number of bottom faces : " << bottom.num_entry() << std::endl;
    }
    DeleteSMFRRegions(regions);
    return Ok();
  };
  // An exception skips the deletes inside the query, so the handler does that work, and the caller
  // gets the exception error.
  return fr::Guarded(SMFROutcome(SMFRErrorRows::SMFR_ERROR_exception), query,
                     [&] { DeleteSMFRRegions(regions); });
}

FROutcome SMFRRecogManagerData::GetVersion(char* buffer, int length) const {
  const char* environment = std::getenv("KORFR_ENV");
  // Matches the value 1 exactly: 10 or an empty value does not count. This is tested before the
  // arguments, so a null buffer then also gets the not-implemented answer.
  if (environment && environment[0] == '1' && environment[1] == '\0') {
    return SMFROutcome(SMFRErrorRows::SMFR_ERROR_api_not_impl);
  }
  // The version text has 16 characters, counting the space at its end, and the terminating zero
  // makes 17. A length of 16 fails and 17 is enough.
  const int needed = static_cast<int>(std::strlen(kVersion)) + 1;
  if (!buffer) return WrongInput();
  if (length < needed) return Failed();
  // The text and its terminating zero only: the length is the caller's claim, and writing
  // zeros up to it would run past a buffer it overstates.
  std::memcpy(buffer, kVersion, static_cast<std::size_t>(needed));
  return Ok();
}
