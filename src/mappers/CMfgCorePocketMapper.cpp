/*
 * Runs the core's recognition on a body, or on chosen faces of it, and hands back milling features
 * with a new working body. Map and MapLocal both lead to Run, which sets the core's switches,
 * suppresses holes if asked, recognises, copies the result body and converts the results into
 * m_Features. During recognition UpdateCoreResultFaceMap reaches the running mapper and fills
 * m_ResultFaceMap, which Run then rekeys to the copy. ConvertResults and TakeFeatures serve
 * callers that bring results of their own. The mapper owns m_pCoreResults and frees them before
 * the next run or at its end.
 */
#include "mappers/CMfgCorePocketMapper.h"

#include "core/api/AfrResults.h"
#include "core/control/AfrControls.h"
#include "core/control/AfrSession.h"
#include "core/recognition/AfrRecognition.h"
#include "core/solids/shapes/AfrFeatureList.h"
#include "features/CMfgMillingFeature.h"
#include "features/FRHoleFeature.h"
#include "holes/FRHoleLayer.h"
#include "holes/FRHoleLibrary.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgProcess.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <vector>

namespace {

// Callback codes sent before and after recognition. Only the answer to the first is acted on: it
// can stop the run.
constexpr int kCoreStart = 11;
constexpr int kCoreEnd = 15;

// The mapper whose core run is in progress: the core's post-recognition notice reaches it
// through the host's notification handler. Set for the run only, the previous one restored.
CMfgCorePocketMapper*& RunningCoreMapper() {
  static CMfgCorePocketMapper* running = nullptr;
  return running;
}

class RunningCoreMapperScope {
 public:
  // The previous mapper is read in the initializer, before the body overwrites it, so nested runs
  // unwind in the right order, also when the core throws.
  explicit RunningCoreMapperScope(CMfgCorePocketMapper* mapper) : m_previous(RunningCoreMapper()) {
    RunningCoreMapper() = mapper;
  }
  RunningCoreMapperScope(const RunningCoreMapperScope&) = delete;
  RunningCoreMapperScope& operator=(const RunningCoreMapperScope&) = delete;
  ~RunningCoreMapperScope() { RunningCoreMapper() = m_previous; }

 private:
  CMfgCorePocketMapper* m_previous;
};

// Must name every switch that SetCoreControls changes: one missing here would keep the run's value
// afterwards.
constexpr AFR_CONTROL_TYPE kSetSwitches[] = {AFR_ALLOW_CORNER_PROTRUSION,
                                             AFR_FILLETED_FEATURE,
                                             AFR_ALLOW_REMOVE_REDUNDANT_TOPOLOGY,
                                             AFR_CLOSED_CONTOUR_CHECK,
                                             AFR_FEATURE_SUB_TYPE_PREFERENCE,
                                             AFR_BLIND_TYPE,
                                             AFR_THROUGH_TYPE,
                                             AFR_DOUBLE_BLIND_TYPE,
                                             AFR_MULTI_CHAIN_CSF_CHECK,
                                             AFR_ESTIMATE_FEATURES};

}  // namespace

// The core's switches as they were before the call, put back when it ends.
struct CMfgCorePocketMapper::CoreSwitches {
  CoreSwitches() {
    for (AFR_CONTROL_TYPE type : kSetSwitches) {
      int value = 0;
      // A switch that cannot be read is not saved, and so is not written back either.
      if (afr_get_control_state(type, value)) saved.emplace_back(type, value);
    }
  }
  CoreSwitches(const CoreSwitches&) = delete;
  CoreSwitches& operator=(const CoreSwitches&) = delete;
  ~CoreSwitches() {
    for (const auto& [type, value] : saved) (void)afr_set_control_state(type, value);
  }
  std::vector<std::pair<AFR_CONTROL_TYPE, int>> saved;
};

CMfgCorePocketMapper::CMfgCorePocketMapper() = default;

// The core's results are owned and freed here; the context belongs to the caller and is only
// forgotten.
CMfgCorePocketMapper::~CMfgCorePocketMapper() {
  if (m_pCoreResults) (void)afr_delete_atomic_features(m_pCoreResults);
  m_pCoreResults = nullptr;
  m_pCurrentContext = nullptr;
}

int CMfgCorePocketMapper::ReadShapeSignatures() { return afr_read_shape_sig(nullptr); }

// Changes settings of the core itself, not of this mapper, so Run takes its CoreSwitches snapshot
// before calling it.
void CMfgCorePocketMapper::SetCoreControls(const CMfgControls& controls) {
  CMfgPocketControls pocket;
  controls.GetPocketControls(pocket);
  (void)afr_set_control_state(AFR_ALLOW_CORNER_PROTRUSION,
                              pocket.GetCornerProtrusionFlag() != 0 ? 1 : 0);
  // Only ever switched on: without m_bFilletedPocket the value already set in the core stands.
  if (m_bFilletedPocket) (void)afr_set_control_state(AFR_FILLETED_FEATURE, 1);
  (void)afr_set_control_state(AFR_ALLOW_REMOVE_REDUNDANT_TOPOLOGY, 0);
  (void)afr_set_control_state(AFR_CLOSED_CONTOUR_CHECK, 1);
  (void)afr_set_control_state(AFR_FEATURE_SUB_TYPE_PREFERENCE, 1);
  (void)afr_set_control_state(AFR_BLIND_TYPE, 1);
  (void)afr_set_control_state(AFR_THROUGH_TYPE, 1);
  (void)afr_set_control_state(AFR_DOUBLE_BLIND_TYPE, 0);
  (void)afr_set_control_state(AFR_MULTI_CHAIN_CSF_CHECK, 0);
  // Not a switch of the core: it is kept in the mapper for ConvertSlot, which drops readings
  // without profiles by it.
  m_bFilterPocketsWithoutProfiles = pocket.GetFilterPocketsWithoutProfilesFlag();
  (void)afr_set_control_state(AFR_ESTIMATE_FEATURES, 1);
}

// Finds the holes, suppresses them on the body itself and adds their faces to holeFaces, so that
// Run can keep those faces out of the recognition.
void CMfgCorePocketMapper::SuppressHoles(int& body, const CMfgControls& controls,
                                         AFRList<int>& holeFaces) {
  CMfgHoleControls host;
  controls.GetHoleControls(host);
  FRHoleRecogControls recog;
  recog.SetPositionTolerance(host.GetPositionTolerance());
  recog.SetAngleTolerance(host.GetAngleTolerance());
  recog.SetUpperLimitDiameter(host.GetUpperLimitDiameter());
  FRHoleChainControls chains;
  chains.SetPositionTolerance(host.GetPositionTolerance());
  chains.SetAngleTolerance(host.GetAngleTolerance());
  chains.SetToleranceFactor(host.GetToleranceFactor());
  FRHoleLayerControls layerControls;
  layerControls.SetFourthOption(0);

  AFRList<FRHoleFeature*> holes;
  AFRList<FRHoleLayer*> layers;
  {
    const CMfgMuteScope muted;
    (void)FRHoleRecognizeHoles(body, holes, &recog);
    // After an abort no chains or layers are made and nothing is suppressed, but the holes found
    // so far are still reported and freed below.
    if (CMfgCallBackRegistry::CheckAbort() == 0) {
      (void)FRHoleCreateChainsAndLayers(holes, layers, &chains);
      (void)FRHoleSuppressLayers(body, layers, &layerControls);
    }
  }
  for (int i = 0; i < holes.num_entry(); ++i) {
    // The faces have to be read while the hole features still exist; they are deleted at the end.
    if (holes[i]) (void)holes[i]->GetFeatureFaces(holeFaces, 0);
  }
  // The layers hold the chains, the chains the hole features: each list frees its own level.
  AFRList<FRHoleChain*> chainList;
  for (int i = 0; i < layers.num_entry(); ++i) {
    if (!layers[i]) continue;
    const AFRList<FRHoleChain*>& inLayer = layers[i]->GetChains();
    // The chains are reached through their layers, so they are gathered before the layers are
    // deleted.
    for (int k = 0; k < inLayer.num_entry(); ++k) chainList.add(inLayer[k]);
  }
  (void)FRHoleDeleteLayers(layers);
  (void)FRHoleDeleteChains(chainList);
  (void)FRHoleDeleteFeatures(holes);
}

int CMfgCorePocketMapper::Map(int& body, CMfgList<CMfgObject*>& features, int& newBody,
                              CMfgMapperContext* context) {
  return Run(nullptr, body, features, newBody, context);
}

int CMfgCorePocketMapper::MapLocal(AFRList<int>& faces, int& body, CMfgList<CMfgObject*>& features,
                                   int& newBody, CMfgMapperContext* context) {
  // Set before Run because the conversion passes it on to the classification of each shape.
  m_bLocalRun = 1;
  return Run(&faces, body, features, newBody, context);
}

// On success the input body is deleted and newBody names a copy of the core's result. Once the
// first check is passed, every other return leaves newBody at the handle that came in. A return of
// 1 therefore does not prove that anything was recognised: an empty body on a full run and a
// refused start give it too.
int CMfgCorePocketMapper::Run(AFRList<int>* faces, int& body, CMfgList<CMfgObject*>& features,
                              int& newBody, CMfgMapperContext* context) {
  const bool local = faces != nullptr;
  CMfgProcess* process = local ? m_pLocalProcess : m_pProcess;
  if (!context || !process) return 0;
  // Taken before the run, because the context's map is replaced near the end while the features
  // must still be mapped with the old one.
  const FRMap<int, int> faceMap = context->GetFaceMap();
  m_pCurrentContext = context;
  newBody = body;
  if (body == 0) return local ? 0 : 1;

  (void)ReadShapeSignatures();
  const CMfgControls controls = process->GetControls();
  // Stands before SetCoreControls and lives to the end of the function, so each return below puts
  // the switches back.
  const CoreSwitches restore;
  SetCoreControls(controls);

  CMfgCallBack callback(static_cast<MfgCallBackCode>(0), new CMfgCallBackInfo);
  callback.SetCallbackCode(static_cast<MfgCallBackCode>(kCoreStart));
  callback.GetCallbackInfo()->SetPercentageStatus(0.0);
  // An answer of 0 stops the run before the core is touched. That counts as success, with the body
  // unchanged and no features added.
  if (CMfgCallBackRegistry::Notify(callback) == 0) return 1;

  // Results and face map of an earlier run name faces of another body, so both go before the core
  // is called again.
  if (m_pCoreResults) (void)afr_delete_atomic_features(m_pCoreResults);
  m_pCoreResults = nullptr;
  m_ResultFaceMap.RemoveAll();
  int resultBody = 0;
  int copy = 0;
  try {
    const RunningCoreMapperScope running(this);
    if (m_bSuppressHoles) {
      AFRList<int> holeFaces;
      SuppressHoles(body, controls, holeFaces);
      if (local) {
        // The hole faces are taken out of the caller's own list, which stays shortened after the
        // call.
        for (int i = 0; i < holeFaces.num_entry(); ++i) (void)faces->remove(holeFaces[i]);
      } else {
        // With the holes suppressed, a full run goes through the local recogniser with all
        // remaining faces. The plain call for whole bodies further down is skipped for that
        // reason.
        AFRList<int> all;
        MODENT_LIST list;
        (void)MOD_BODY(body).all_faces(list);
        for (int i = 0; i < list.num_ents(); ++i) {
          if (!holeFaces.find(list.get(i))) all.add(list.get(i));
        }
        (void)afr_recog_local_atomic_features(body, all, resultBody, m_pCoreResults, 0, 0);
      }
    }
    if (local) {
      // Recognition levels 1 and 2 turn on both trailing options of the local call, other levels
      // turn both off.
      const int both = m_nRecognitionLevel == 1 || m_nRecognitionLevel == 2 ? 1 : 0;
      (void)afr_recog_local_atomic_features(body, *faces, resultBody, m_pCoreResults, both, both);
    } else if (!m_bSuppressHoles) {
      (void)afr_recog_atomic_features(body, resultBody, m_pCoreResults);
    }
    callback.SetCallbackCode(static_cast<MfgCallBackCode>(kCoreEnd));
    callback.GetCallbackInfo()->SetPercentageStatus(100.0);
    (void)CMfgCallBackRegistry::Notify(callback);
    // A result without a body to carry on with is no result: the working body must stay.
    if (m_pCoreResults && resultBody != 0) copy = MOD_BODY(resultBody).copy().data();
    // This also covers a copy that failed: the results are dropped, and the run ends below with 0
    // and the old body.
    if (m_pCoreResults && copy == 0) {
      (void)afr_delete_atomic_features(m_pCoreResults);
      m_pCoreResults = nullptr;
    }
  } catch (...) {
    // A throw may come after the copy was made, so the copy is deleted here along with the
    // results.
    if (copy) (void)MOD_BODY(copy).delete_body();
    if (m_pCoreResults) (void)afr_delete_atomic_features(m_pCoreResults);
    m_pCoreResults = nullptr;
    copy = 0;
  }
  if (!m_pCoreResults) return 0;

  try {
    (void)ConvertFeatures();
  } catch (...) {
    // Half-made features would name faces of a body that goes on unchanged: none is kept.
    m_Features.DeleteAll();
    (void)MOD_BODY(copy).delete_body();
    (void)afr_delete_atomic_features(m_pCoreResults);
    m_pCoreResults = nullptr;
    return 0;
  }
  // Islands hang under their hosts only; the context maps them with their hosts, each once.
  CMfgMapperContext::MapMillingFeatures(faceMap, m_Features);
  FRMap<int, int> next = m_ResultFaceMap;
  // The map was filled with faces of resultBody, but the body handed on is its copy. The keys must
  // follow, or later lookups with faces of the new body would find nothing.
  CMfgMapperContext::RekeyFaceMap(next, resultBody, copy);
  context->SetFaceMap(next);
  (void)afr_del_feature_shape();
  features.AddTail(m_Features);
  // The caller's list holds the features now. Only the pointers are dropped here, in contrast to
  // the DeleteAll of the failure path.
  m_Features.RemoveAll();

  // The old body goes last, when nothing can fail any more, because the failure returns above
  // still hand it back.
  if (body != 0) (void)MOD_BODY(body).delete_body();
  newBody = copy;
  return 1;
}

// Builds the map from faces of the core's result to faces of the host in two steps: result face to
// its linked face, then through the context's map. If result face 12 is linked to 5 and the host
// maps 5 to 3, 12 is stored with 3. The context is set by Run, so before a run the answer is 0.
int CMfgCorePocketMapper::UpdateResultFaceMap(const MOD_BODY* resultBody) {
  if (!resultBody || !m_pCurrentContext) return 0;
  const FRMap<int, int> host = m_pCurrentContext->GetFaceMap();
  MODENT_LIST faces;
  (void)resultBody->all_faces(faces);
  if (faces.num_ents() == 0) return 0;
  // Filled aside and taken over at the end, so the early returns above leave the earlier map as it
  // was.
  FRMap<int, int> map;
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE linked = afr_get_partlink_face(MOD_FACE(faces.get(i)));
    if (linked.isNULL()) continue;
    // A face with no partner on the host's body stays out: it names nothing there.
    int partner = 0;
    if (host.Lookup(linked.data(), partner) && partner != 0) map.SetAt(faces.get(i), partner);
  }
  m_ResultFaceMap.RemoveAll();
  m_ResultFaceMap = map;
  return 1;
}

int UpdateCoreResultFaceMap(const MOD_BODY* resultBody) {
  // Outside a run there is no mapper to tell, and the notice is answered with 0.
  CMfgCorePocketMapper* mapper = RunningCoreMapper();
  return mapper ? mapper->UpdateResultFaceMap(resultBody) : 0;
}

// Converts results that the caller keeps. They stand in for the mapper's own during the conversion
// only; left in place, they would be freed by the destructor. The features stay in m_Features
// until TakeFeatures collects them.
int CMfgCorePocketMapper::ConvertResults(void* results) {
  void* own = m_pCoreResults;
  m_pCoreResults = results;
  const int made = ConvertFeatures();
  m_pCoreResults = own;
  return made;
}

// Hands the features over and empties the mapper's list, so a second call adds nothing.
void CMfgCorePocketMapper::TakeFeatures(CMfgList<CMfgObject*>& out) {
  out.AddTail(m_Features);
  m_Features.RemoveAll();
}
