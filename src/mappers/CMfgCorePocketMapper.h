#pragma once

// The mapper of the recognition core: runs the core on the working body (or on picked faces),
// turns each atomic pocket, slot or boss it finds into a public milling feature with its
// faces, fillets, axis, depth and profiles, links them by the core's feature tree (parents,
// children, islands), names the host's faces, and hands back a copy of the core's result
// body (the body with every recognised feature filled in) as the working body for the
// mappers after it; the old working body is deleted then.
//
// The core's numbered switches this mapper sets hold for its own call only: the previous
// values come back when the call ends, so one run's filleted-pocket choice does not leak into
// later runs.

#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "base/containers/FRMap.h"
#include "mappers/CMfgModuleMapper.h"

class AFS;
class CMfgControls;
class CMfgFeature;
class CMfgMillingFeature;
class MOD_BODY;

class CMfgCorePocketMapper : public CMfgModuleMapper {
 public:
  CMfgCorePocketMapper();
  ~CMfgCorePocketMapper() override;

  void SetFilletedPocketFlag(int flag) { m_bFilletedPocket = flag; }
  // Recognise and remove the holes first, and keep their faces from the core: for runs with
  // no hole mapper before this one.
  void SetSuppressHolesFlag(int flag) { m_bSuppressHoles = flag; }

  // Nonzero on success; 0 when the core found nothing (the body is then kept as it was).
  int Map(int& body, CMfgList<CMfgObject*>& features, int& newBody,
          CMfgMapperContext* context) override;
  int MapLocal(AFRList<int>& faces, int& body, CMfgList<CMfgObject*>& features, int& newBody,
               CMfgMapperContext* context) override;

  // The core's switches from the host's pocket controls (and the filleted-pocket flag).
  void SetCoreControls(const CMfgControls& controls);
  // Removes the body's holes in place and appends their faces to holeFaces.
  void SuppressHoles(int& body, const CMfgControls& controls, AFRList<int>& holeFaces);
  static int ReadShapeSignatures();

  // The core's post-recognition notice: the result body's faces against the host's faces,
  // through the part links the core still holds then. 0 when no call is in progress.
  int UpdateResultFaceMap(const MOD_BODY* resultBody);

  // Conversion of a result list of the core into m_Features, public for tests: the list
  // stays the caller's. 1 when a feature was made.
  int ConvertResults(void* results);
  // Hands the features made so far to out.
  void TakeFeatures(CMfgList<CMfgObject*>& out);

 private:
  struct CoreSwitches;

  int Run(AFRList<int>* faces, int& body, CMfgList<CMfgObject*>& features, int& newBody,
          CMfgMapperContext* context);
  int ConvertFeatures();
  void ConvertAtomicFeature(AFS* shape, CMfgFeature** out);
  void FillMillingFeature(AFS* shape, CMfgMillingFeature* feature);
  void FillSlot(AFS* shape, CMfgMillingFeature* feature);
  void SetBossLocationType(AFS* shape, CMfgMillingFeature* feature);
  void ConvertSlot(AFS* shape, CMfgFeature** feature);
  void ConvertBoss(AFS* shape, CMfgFeature* feature);
  // The other readings of a slot or boss along the reversed normals of its planar faces,
  // when the core's result classifies as kind along them.
  void AddInterpretations(AFS* shape, int kind, CMfgList<CMfgObject*>& readings);
  void AssignFeatureFaces(AFS* shape, CMfgMillingFeature* feature, int* skipProfiles);

  CMfgOwningList<CMfgObject> m_Features;
  int m_bFilletedPocket = 0;
  int m_bLocalRun = 0;
  void* m_pCoreResults = nullptr;  // owned
  int m_bSuppressHoles = 0;
  int m_bFilterPocketsWithoutProfiles = 0;
  CMfgMapperContext* m_pCurrentContext = nullptr;
  // Faces of the core's result body to faces of the host's body.
  FRMap<int, int> m_ResultFaceMap;
};

// Forwarded by the manager's notification handler to the core-pocket mapper whose core run is
// in progress; 0 when there is none.
int UpdateCoreResultFaceMap(const MOD_BODY* resultBody);
