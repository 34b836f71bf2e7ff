/*
 * Creates feature objects from a type code, and information objects to match a feature's module.
 * The caller receives a new feature and has to hand it to an owner, whereas a new information
 * object is stored in its feature and belongs to it. CreateFeatureInfo chooses by module name, so
 * that has to be set on the feature before the call.
 */
#include "features/CMfgFeatureFactory.h"

#include "features/CMfgCompoundHoleFeature.h"
#include "features/CMfgDrillingFeatureInfo.h"
#include "features/CMfgEndProfileFeature.h"
#include "features/CMfgFilletFeature.h"
#include "features/CMfgGrooveFeature.h"
#include "features/CMfgGrooveProfileFeature.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgMillingFeatureInfo.h"
#include "features/CMfgSweepFeature.h"
#include "features/CMfgTurnFeature.h"
#include "features/CMfgUserTurnProfileFeature.h"

#include <new>

// Null can mean a type without a case, a missing name or a failed allocation, so callers must
// check the result. The nothrow form covers only the allocation of the object itself; an exception
// from a constructor still gets out.
CMfgFeature* CMfgFeatureFactory::CreateFeature(MfgFeatureType type, const char* name) const {
  switch (type) {
    case MFG_HOLE_FEATURE:
      return new (std::nothrow) CMfgHoleFeature();
    case MFG_HOLE_CHAIN:
      return new (std::nothrow) CMfgHoleChain();
    case MFG_POCKET_FEATURE:
      return new (std::nothrow) CMfgPocketFeature();
    case MFG_SLOT_FEATURE:
      return new (std::nothrow) CMfgSlotFeature();
    case MFG_MCVOL_FEATURE:
      return new (std::nothrow) CMfgMcVolFeature();
    case MFG_BOSS_FEATURE:
      return new (std::nothrow) CMfgBossFeature();
    case MFG_FILLET_FEATURE:
      return new (std::nothrow) CMfgFilletFeature();
    case MFG_COUNTER_BORE_HOLE:
      return new (std::nothrow) CMfgCounterBoreHole();
    case MFG_COUNTER_DRILL_HOLE:
      return new (std::nothrow) CMfgCounterDrillHole();
    case MFG_COUNTER_SUNK_HOLE:
      return new (std::nothrow) CMfgCounterSunkHole();
    case MFG_SIMPLE_HOLE:
      return new (std::nothrow) CMfgSimpleHole();
    case MFG_TAPER_HOLE:
      return new (std::nothrow) CMfgTaperHole();
    // The only type that uses the name. An empty string is not null and still gives a hole.
    case MFG_USER_DEFINED_COMPOUND_HOLE:
      // The hole is named after the template it matched; without a name there is none.
      return name ? new (std::nothrow) CMfgUserDefinedCompoundHole(name) : nullptr;
    case MFG_INTERNAL_ELEMENT:
      return new (std::nothrow) CMfgInternalElement();
    case MFG_EXTERNAL_ELEMENT:
      return new (std::nothrow) CMfgExternalElement();
    case MFG_INTERNAL_END_PROFILE_FEATURE:
      return new (std::nothrow) CMfgInternalEndProfileFeature();
    case MFG_EXTERNAL_END_PROFILE_FEATURE:
      return new (std::nothrow) CMfgExternalEndProfileFeature();
    case MFG_GROOVE_FEATURE:
      return new (std::nothrow) CMfgGrooveFeature();
    case MFG_STEPPED_GROOVE_FEATURE:
      return new (std::nothrow) CMfgSteppedGrooveFeature();
    case MFG_GROOVE_PROFILE_FEATURE:
      return new (std::nothrow) CMfgGrooveProfileFeature();
    case MFG_UNIFORM_GROOVE_CLUSTER:
      return new (std::nothrow) CMfgUniformGrooveCluster();
    case MFG_SWEEP_FEATURE:
      return new (std::nothrow) CMfgSweepFeature();
    case MFG_LEFT_FACE_FEATURE:
      return new (std::nothrow) CMfgLeftFaceFeature();
    case MFG_RIGHT_FACE_FEATURE:
      return new (std::nothrow) CMfgRightFaceFeature();
    case MFG_USER_TURN_PROFILE_FEATURE:
      return new (std::nothrow) CMfgUserTurnProfileFeature();
    case MFG_LOCK_SEAT_FEATURE:
      return new (std::nothrow) CMfgLockSeatFeature();
    case MFG_SPHERICAL_SEAT_FEATURE:
      return new (std::nothrow) CMfgSphericalSeatFeature();
    // The general MFG_END_PROFILE_FEATURE ends here too: only its internal and external forms can
    // be created.
    default:
      return nullptr;
  }
}

CMfgFeatureInfo* CMfgFeatureInfoFactory::CreateFeatureInfo(CMfgFeature* feature) const {
  if (!feature) return nullptr;
  CMfgFeatureInfo* info = nullptr;
  switch (feature->GetModuleName()) {
    case MFG_MODULE_HOLE:
      // A chain is described directly and a single hole through the chain it belongs to, so both
      // get the same kind of information object.
      if (auto* chain = dynamic_cast<CMfgHoleChain*>(feature)) {
        info = new (std::nothrow) CMfgDrillingFeatureInfo(chain);
      } else if (auto* segment = dynamic_cast<CMfgHoleFeature*>(feature)) {
        info = new (std::nothrow) CMfgDrillingFeatureInfo(segment->GetMfgHoleChain());
      }
      break;
    case MFG_MODULE_CORE:
    case MFG_MODULE_POCKET:
      // A feature of these modules that is not a milling feature leaves info null.
      if (auto* milling = dynamic_cast<CMfgMillingFeature*>(feature)) {
        info = new (std::nothrow) CMfgMillingFeatureInfo(milling);
      }
      break;
    default:
      break;
  }
  CMfgFeatureInfo* old = feature->GetFeatureInfo();
  // SetFeatureInfo does not delete what it replaces, so the old object goes here. That happens
  // even when no new one was made, for example for a turning feature, which then ends up without
  // any. Pointers obtained earlier from GetFeatureInfo are invalid from here on.
  if (old != info) delete old;
  feature->SetFeatureInfo(info);
  // The feature owns this object and deletes it in its destructor; the caller must not.
  return info;
}
