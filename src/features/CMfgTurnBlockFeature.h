#pragma once

// A block of turning features built by the turn feature mapper. It deletes the nested end
// and groove profiles among its members; the feature container owns the other members.

#include "base/FRExport.h"
#include "base/containers/CMfgList.h"
#include "features/CMfgTurnFeature.h"

class FR_API CMfgTurnBlockFeature : public CMfgTurnFeature {
 public:
  // Module name 4 (turning).
  CMfgTurnBlockFeature();
  ~CMfgTurnBlockFeature() override;

  MfgFeatureType GetType() const override { return MFG_TURN_BLOCK_FEATURE; }

  // Deletes the nested profiles held before (except those listed again), takes the given
  // members and makes the shell faces the union of their faces.
  void SetBlockFeatures(const CMfgList<CMfgObject*>& features);
  // Appends the members.
  void GetBlockFeatures(CMfgList<CMfgObject*>& out) const { out.AddTail(m_blockFeatures); }

 private:
  friend class fr::features::FeatureOwnership;

  // Deletes each member that is an end profile (21, 22) or a groove profile (24, 25, 26),
  // unless keep lists it, and empties the member list.
  void DeleteBlockFeatures(const CMfgList<CMfgObject*>* keep = nullptr);

  CMfgList<CMfgObject*> m_blockFeatures;
};
