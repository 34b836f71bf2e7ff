#pragma once

// Removes one sheet feature at a time from a pocket sheet model, so that a deeper pocket's
// region joins the region round it. Level merge (mode 1, the default) changes nothing on the
// sheet body: the feature's faces take the level of the nearest higher neighbouring region,
// whose sheet feature takes them in together with the other same-level regions connected to
// it. Face deletion (mode 0) hands the work to the sheet suppressor of face-deletion
// suppression, which deletes the faces from the sheet and heals it.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "suppress/FRSheetSuppressor.h"

#include <memory>

class FRUtilSheetFeature;
class MOD_BODY;

class McPocketSheetSuppressor {
 public:
  McPocketSheetSuppressor() = default;
  // It owns its model and face-deletion suppressor: a suppressor is not copied.
  McPocketSheetSuppressor(const McPocketSheetSuppressor&) = delete;
  McPocketSheetSuppressor& operator=(const McPocketSheetSuppressor&) = delete;
  ~McPocketSheetSuppressor();

  int GetMode() const { return m_mode; }
  void SetMode(int mode) { m_mode = mode; }
  // The model of the sheet (face to level) from the features' faces and levels; the
  // suppressor's own.
  FRSheetSuppressionModel* InitializeModel(const MOD_BODY& sheet,
                                           const AFRList<FRUtilSheetFeature*>& features);
  // 1 when the feature was suppressed. Level merge uses its own model, not the argument.
  int SuppressFeature(FRSheetSuppressionModel* model, FRUtilSheetFeature* feature,
                      const FRSheetSuppressorControls* controls);
  FRSheetSuppressionModel* GetModel() const;
  const FRSheetSuppressorControls& GetControls() const { return m_controls; }
  // The features that took faces in (lost their faces) in the last suppression.
  const AFRList<FRUtilSheetFeature*>& GetMergedSheetFeatures();
  const AFRList<FRUtilSheetFeature*>& GetDeletedSheetFeatures();
  // The unsuppressed neighbouring features of the nearest higher level above s (s's own
  // level when none is higher), grown over same-level regions.
  const AFRList<FRUtilSheetFeature*>& CollectTargetFeatures(FRUtilSheetFeature* s);
  // Which sheet feature holds a face.
  FRUtilSheetFeature* FeatureOfFace(int face) const;

 private:
  int m_mode = 1;
  std::unique_ptr<FRSheetSuppressor> m_suppressor;
  FRSheetSuppressorControls m_controls;
  // Owned in level-merge mode; the face-deletion suppressor's otherwise.
  std::unique_ptr<FRSheetSuppressionModel> m_model;
  FRSheetSuppressionModel* m_deletionModel = nullptr;
  FRUtilSheetFeature* m_current = nullptr;
  AFRList<FRUtilSheetFeature*> m_merged;
  AFRList<FRUtilSheetFeature*> m_deleted;
  AFRList<FRUtilSheetFeature*> m_targets;
  FRMap<int, FRUtilSheetFeature*> m_faceMap;
};
