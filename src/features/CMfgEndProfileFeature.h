#pragma once

// The turned profile at an end of a rotational part, grouping the turning features that make
// it up. The end profile does not own them: the feature container does.

#include "base/FRExport.h"
#include "base/containers/CMfgList.h"
#include "features/CMfgTurnFeature.h"

class FR_API CMfgEndProfileFeature : public CMfgTurnFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_END_PROFILE_FEATURE; }

  // Replaces the member list (nothing deleted).
  void SetFeatureList(const CMfgList<CMfgObject*>& features);
  // Appends the members in order.
  void GetFeatureList(CMfgList<CMfgObject*>& out) const { out.AddTail(m_features); }

 private:
  friend class fr::features::FeatureOwnership;

  CMfgList<CMfgObject*> m_features;
};

class FR_API CMfgInternalEndProfileFeature : public CMfgEndProfileFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_INTERNAL_END_PROFILE_FEATURE; }
};

class FR_API CMfgExternalEndProfileFeature : public CMfgEndProfileFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_EXTERNAL_END_PROFILE_FEATURE; }
};
