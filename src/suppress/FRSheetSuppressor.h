#pragma once

// Removal of a feature from a sheet body whose faces carry feature levels: the feature's
// faces give way to rubber faces (one per boundary loop of their region; a one-face feature
// is its own rubber face), each rubber face takes a level from its neighbours, and is merged
// into the neighbours of that level. Nothing is solved: the levels decide. The faces deleted
// and the faces that took them in are reported, for the caller to map back to its features.
//
// SuppressFeature works under a rollback mark: 1 with the sheet changed, or 0 with the sheet,
// the levels and the feature's suppressed flag as they were and the face lists empty.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

class FRLoopHole;
class FRUtilSheetFeature;

// How a rubber face gets its level.
enum FRSheetSuppressionType {
  // Only a rubber face inside a single face of a higher level can be closed; it takes that
  // face's level and surface.
  FR_SHEET_SUPPRESSION_ENCLOSED = 0,
  FR_SHEET_SUPPRESSION_LOWEST_HIGHER = 1,   // the lowest neighbouring level above its own
  FR_SHEET_SUPPRESSION_HIGHEST_HIGHER = 2,  // the highest neighbouring level above its own
  FR_SHEET_SUPPRESSION_GIVEN_LEVEL = 3,     // the controls' suppression level
};

class FRSheetSuppressorControls {
 public:
  int GetMergeCreatedFacesFlag() const { return m_merge; }
  void SetMergeCreatedFacesFlag(int flag) { m_merge = flag; }
  int GetSuppressionType() const { return m_type; }
  void SetSuppressionType(int type) { m_type = type; }
  int GetSuppressionLevel() const { return m_level; }
  void SetSuppressionLevel(int level) { m_level = level; }

 private:
  int m_merge = 1;
  int m_type = FR_SHEET_SUPPRESSION_LOWEST_HIGHER;
  int m_level = -1;
};

// A sheet body and the level of each of its faces.
class FRSheetSuppressionModel {
 public:
  FRSheetSuppressionModel(int body, const FRMap<int, int>& levels)
      : m_body(body), m_levels(levels) {}
  int GetBody() const { return m_body; }
  // -1 for a face that is not in the model.
  int GetFaceLevel(int face) const;
  void SetFaceLevel(int face, int level) { m_levels[face] = level; }
  void RemoveFace(int face) { (void)m_levels.RemoveKey(face); }
  const FRMap<int, int>& GetLevels() const { return m_levels; }
  void SetLevels(const FRMap<int, int>& levels) { m_levels = levels; }

 private:
  int m_body;
  FRMap<int, int> m_levels;
};

class FRSheetSuppressor {
 public:
  FRSheetSuppressor() = default;
  FRSheetSuppressor(const FRSheetSuppressor&) = delete;
  FRSheetSuppressor& operator=(const FRSheetSuppressor&) = delete;
  ~FRSheetSuppressor();

  // The model of the sheet: each face of the features (null ones skipped) at its feature's
  // level, a face of several features at the last one's. The suppressor owns it.
  FRSheetSuppressionModel* InitializeSheetSuppressionModel(
      const MOD_BODY& body, const AFRList<FRUtilSheetFeature*>& features);
  // Removes the feature's faces from the model's sheet, with the given controls (kept for
  // later calls) or those held. 0 for a null feature or a model not this suppressor's.
  int SuppressFeature(FRSheetSuppressionModel* model, FRUtilSheetFeature* feature,
                      const FRSheetSuppressorControls* controls);
  // Merges the rubber faces into their neighbours of the same level: 1 when any edge was
  // deleted and none failed.
  int MergeCreatedFaces();

  const AFRList<int>& GetCreatedFaces() const { return m_createdFaces; }
  const AFRList<int>& GetBaseFaces() const { return m_baseFaces; }
  const AFRList<int>& GetMergedFaces() const { return m_mergedFaces; }
  const AFRList<int>& GetDeletedFaces() const { return m_deletedFaces; }
  const FRSheetSuppressorControls& GetSheetSuppressionControls() const { return m_controls; }
  void* GetDebugFile() const { return nullptr; }
  void SetDebugFile(void*) {}

 protected:
  int DeleteFaces(const AFRList<int>& faces);
  int MergeInnerFaces(const AFRList<int>& faces, AFRList<int>& rubberFaces);
  int DeleteRegion(const AFRList<int>& faces);
  int CreateLoopHole(const MOD_FACE& face, FRLoopHole*& hole);
  int InitLoopHole(FRLoopHole* hole);
  int SolveLoopHole(FRLoopHole* hole) { return DeleteLoopHole(hole); }
  int DeleteLoopHole(FRLoopHole* hole);
  int RaiseLevel(FRLoopHole* hole);
  int DeleteInnerLoopHole(FRLoopHole* hole);
  int GetEntitiesToStamp(const MOD_BODY&, const AFRList<int>&, void*, int&) { return 1; }
  int SetGeometryAfterMerging(const MOD_BODY&, int) { return 1; }

 private:
  // F merged into N: the lists and the model follow.
  void RecordMerge(int f, int n);
  bool SameLevel(int a, int b) const;

  FRSheetSuppressionModel* m_model = nullptr;  // owned
  FRUtilSheetFeature* m_feature = nullptr;     // not owned
  FRSheetSuppressorControls m_controls;
  AFRList<int> m_createdFaces;
  AFRList<int> m_baseFaces;
  AFRList<int> m_mergedFaces;
  AFRList<int> m_deletedFaces;
};
