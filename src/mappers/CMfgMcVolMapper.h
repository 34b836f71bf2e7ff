#pragma once

// The cavity-volume mapper: the material between the work-in-progress (stock) body of the
// host's controls and the part, as cavity volumes. Pocket recognition runs in its
// cavity-volume mode; each volume it reports becomes a CMfgMcVolFeature with its faces,
// profiles, its solid (the bottom profile swept over the depth) and the stock left once that
// solid and those converted before it are removed. It never changes the working body, and
// it has no local mapping.

#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "mappers/CMfgMcPocketMapper.h"
#include "mappers/CMfgModuleMapper.h"

class CMfgFeature;
class CMfgMillingFeature;
class FRMcPocketCluster;
class FRMcPocketFeature;

class CMfgMcVolMapper : public CMfgModuleMapper {
 public:
  CMfgMcVolMapper() = default;
  ~CMfgMcVolMapper() override;

  void SetSlabsFlag(int flag) { m_bSlabs = flag; }
  int GetSlabsFlag() const { return m_bSlabs; }

  // 1 when at least one cavity volume was appended to features. 0 without context or
  // automatic process, without a stock body, with a working body that is not inside the
  // stock, or when the host stops at the start.
  int Map(int& body, CMfgList<CMfgObject*>& features, int& newBody,
          CMfgMapperContext* context) override;

  // Conversion, public for tests: the volumes of the clusters (each cluster's from last to
  // first) appended to out; always 1.
  int ConvertVolumes(AFRList<FRMcPocketCluster*>& clusters, CMfgList<CMfgObject*>& out);
  // A new record of a volume (null for any other kind of result).
  static CMfgMcPocketInfo* MakeRecord(FRMcPocketFeature* volume);
  void CreateFeature(CMfgMcPocketInfo* record, CMfgMillingFeature** out);
  int ComputeProfiles(CMfgMcPocketInfo* record, int reuse);
  int BuildBottomProfile(CMfgMcPocketInfo* record, int reuse);
  int BuildTopProfile(CMfgMcPocketInfo* record);
  int BuildPlaneCutProfile(CMfgMcPocketInfo* record, const FRUnitVector& normal,
                           const FRPosition& position, int& sheet, FRMap<int, int>& map);
  // 1 when body lies inside stock: their common volume equals the body's, to a tolerance
  // relative to the body's size.
  static int IsInsideStock(int body, int stock);

 private:
  // Sweeps the record's bottom sheet into the feature's solid and cuts it from the running
  // stock, which then becomes the feature's left stock.
  void CutFromStock(CMfgMcPocketInfo* record, CMfgMillingFeature* feature, int& stock);

  CMfgList<CMfgObject*> m_Features;
  int m_nBody = 0;
  CMfgMapperContext* m_pContext = nullptr;
  FRMap<CMfgFeature*, CMfgMcPocketInfo*> m_FeatureInfo;
  int m_nWIPBody = 0;
  int m_bSlabs = 0;
  // Holds the pocket and blend sessions while the mapper lives, and builds the profiles the
  // two mappers build alike.
  CMfgMcPocketMapper m_pockets;
};
