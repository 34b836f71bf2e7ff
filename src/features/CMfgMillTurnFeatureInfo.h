#pragma once

// Where a milling feature of a mill-turn part lies against the turning axis. The mill-turn
// process fills it; the feature it is attached to owns it. Values are stored unchecked.

#include "base/FRExport.h"
#include "features/CMfgFeatureInfo.h"
#include "features/MfgFeatureType.h"

class FR_API CMfgMillTurnFeatureInfo : public CMfgFeatureInfo {
 public:
  CMfgMillTurnFeatureInfo() = default;
  CMfgMillTurnFeatureInfo(const CMfgMillTurnFeatureInfo&) = default;
  CMfgMillTurnFeatureInfo& operator=(const CMfgMillTurnFeatureInfo&) = default;
  ~CMfgMillTurnFeatureInfo() override = default;

  void SetMillTurnLocation(MfgMillTurnLocation location) { m_location = location; }
  MfgMillTurnLocation GetMillTurnLocation() const { return m_location; }
  void SetMillTurnDirection(MfgMillTurnDirection direction) { m_direction = direction; }
  MfgMillTurnDirection GetMillTurnDirection() const { return m_direction; }
  void SetBaseSweepFlag(int flag) { m_baseSweep = flag; }
  int IsBaseSweep() const { return m_baseSweep; }

 private:
  MfgMillTurnLocation m_location = MFG_MILLTURN_LOCATION_NOT_SET;
  MfgMillTurnDirection m_direction = MFG_MILLTURN_DIRECTION_NOT_SET;
  int m_baseSweep = 0;
};
