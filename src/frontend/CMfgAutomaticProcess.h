#pragma once

// Recognises the features of a whole body: opens the recognition core on the host's body,
// builds the queue of feature mappers from its flags and controls, runs them one after the
// other on the working body (a mapper may hand back a changed body for the next), keeps each
// mapper's features that do not repeat accepted ones, groups them into patterns when asked,
// links the features, ranks alternative interpretations, applies the direction clues and the
// setup filter, closes the core (also when an exception passes) and returns how many it
// found. The host's stop answer skips the remaining mappers; what was found is still
// grouped, linked and delivered.
//
// Mappers of this library so far: holes, compound holes, pockets (which stand in for core
// pockets) and patterns. Cavity volumes, core pockets and user features join the queue in
// their places as they are built; their flags are kept and read, and queue nothing yet.

#include "base/FRExport.h"
#include "base/containers/CMfgList.h"
#include "mappers/CMfgProcess.h"

class CMfgFeature;
class CMfgModuleMapper;

class FR_API CMfgAutomaticProcess : public CMfgProcess {
 public:
  CMfgAutomaticProcess() = default;
  CMfgAutomaticProcess(const CMfgAutomaticProcess& other);
  CMfgAutomaticProcess& operator=(const CMfgAutomaticProcess& other);
  ~CMfgAutomaticProcess() override;

  // Answers the number of features appended to out; working ends as the body the last mapper
  // handed back.
  int Run(int& working, CMfgList<CMfgObject*>& out, int& original) override;

  void SetHoleFlag(int v) { m_hole = v; }
  int GetHoleFlag() const { return m_hole; }
  void SetCompHoleFlag(int v) { m_compoundHole = v; }
  int GetCompHoleFlag() const { return m_compoundHole; }
  void SetMillingFeatFlag(int v) { m_milling = v; }
  int GetMillingFeatFlag() const { return m_milling; }
  void SetFilletedPocketFlag(int v) { m_filletedPocket = v; }
  int GetFilletedPocketFlag() const { return m_filletedPocket; }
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
  void ValidateRecognizedFeatures(CMfgList<CMfgObject*>& found);

  CMfgList<CMfgObject*> m_accepted;
  int m_hole = 1;
  int m_compoundHole = 1;
  int m_milling = 1;
  int m_filletedPocket = 1;
  int m_udf = 0;
  int m_pattern = 0;
  int m_mcVolume = 0;
  int m_mcVolumeSlabs = 0;
};
