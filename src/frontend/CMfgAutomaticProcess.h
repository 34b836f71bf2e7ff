#pragma once

// Recognises the features of a whole body: opens the recognition core on the host's body,
// builds the queue of feature mappers from its flags and controls, runs them one after the
// other on the working body (a mapper may hand back a changed body for the next), keeps each
// mapper's features that do not repeat accepted ones, groups them into patterns when asked,
// links the features, ranks alternative interpretations, applies the direction clues and the
// setup filter, closes the core (also when an exception passes) and returns how many it
// found. The host's stop answer skips the remaining mappers; what was found is still
// grouped, linked and delivered. An exception ends the run with nothing found: the host
// gets an FR_FAILED notification whose outcome holds FR_EXCEPTION, and Run answers 0.
//
// Mappers queued, in order: holes and compound holes, cavity volumes (when either
// cavity-volume flag is set; the stock is the controls' WIP body), the recognition core's
// pockets (twice when corner protrusions are allowed in slots but not in pockets: the second
// run takes them), pockets, user features; patterns last, over everything found.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "frontend/CMfgMapperQueueProcess.h"

class CMfgFeature;
class CMfgModuleMapper;

class FR_API CMfgAutomaticProcess : public CMfgMapperQueueProcess {
 public:
  CMfgAutomaticProcess();
  CMfgAutomaticProcess(const CMfgAutomaticProcess& other);
  CMfgAutomaticProcess& operator=(const CMfgAutomaticProcess& other) = default;
  ~CMfgAutomaticProcess() override;

  // Answers the number of features appended to out; working ends as the body the last mapper
  // handed back.
  int Run(int& working, CMfgList<CMfgObject*>& out, int& original) override;

  int GetUdfFlag() const { return m_udf; }
  void SetPatternFlag(int v) { m_pattern = v; }
  int GetPatternFlag() const { return m_pattern; }
  void SetMcVolumeFlag(int v) { m_mcVolume = v; }
  int GetMcVolumeFlag() const { return m_mcVolume; }
  void SetMcVolumeSlabsFlag(int v) { m_mcVolumeSlabs = v; }
  int GetMcVolumeSlabsFlag() const { return m_mcVolumeSlabs; }
  // User-defined features only.
  void SetUdfRecognitionModeOn();

  // The mappers Run would queue, in order, for tests and hosts that want to know; the caller
  // deletes them.
  void BuildMapperQueue(CMfgList<CMfgModuleMapper*>& queue);

 private:
  // The run's mappers, one after the other, on body (each may hand back a changed body for
  // the next), then the patterns of what they found.
  void MapBody(const CMfgList<CMfgModuleMapper*>& queue, CMfgMapperContext& context, int& body);
  void ValidateRecognizedFeatures(CMfgList<CMfgObject*>& found);

  // 0 both allowed, 1 no corner protrusions in slots, 2 none in pockets, 3 neither.
  int CornerProtrusionMode() const;
  // Stores the pocket controls' corner-protrusion flag into this process's controls.
  void SetCornerProtrusionFlag(int flag);
  // After the core is closed, with the host muted: corner bosses the pocket controls do not
  // allow are recognised again, locally, from their faces.
  void RunCornerProtrusionPasses(int& start, CMfgList<CMfgObject*>& out, int& original);
  void RunLocalRecognitionOnFaceList(AFRList<int>& faces, int& body, CMfgList<CMfgObject*>& out,
                                     int& original);
  void RunLocalRecognitionOnIslandFaces(int& start, CMfgList<CMfgObject*>& features, int& original);
  void RunLocalRecognition(int& start, CMfgList<CMfgObject*>& features, int& original);
  int RunLocalRecognitionForCoreCornerIslands(int index, int& start,
                                              CMfgList<CMfgObject*>& features, int& original,
                                              CMfgList<CMfgObject*>& added,
                                              CMfgList<CMfgObject*>& removed);

  // The mapper before which corner protrusions are switched on (mode 2), for one run.
  CMfgModuleMapper* m_cornerSwitchMapper = nullptr;
  int m_udf = 0;
  int m_pattern = 0;
  int m_mcVolume = 0;
  int m_mcVolumeSlabs = 0;
};
