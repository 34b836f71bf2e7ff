#pragma once

// Process-wide switches of the modeler, their numbered access, the host callbacks and the
// session's part queries. The switches live for the whole process: callers that change one
// for a run set it back themselves. Single caller thread, like the rest of the modeler.

#include "base/FRExport.h"
#include "modeler/handles/MILTypes.h"

class MODENT_LIST;

class FR_API MILControls {
 public:
  static void setRelaxBodyCheck(int value) { m_bRelaxBodyCheck = value; }
  static void setRelaxRESNOR(int value) { m_bRelaxRESNOR = value; }
  static void setSimSrAllowSimGeometryFlag(int value) { m_bSimSRAllowSimGeometryFlag = value; }
  // 1 reports directions as the kernel gives them; 0 reads every body inside out.
  static void setBodySenseFlag(int value) { m_bBodySenseFlag = value; }
  // Answers the value it replaced.
  static int setPartnerAcrossAirFlag(const int& value);

  static int getRelaxBodyCheck() { return m_bRelaxBodyCheck; }
  static int getRelaxRESNOR() { return m_bRelaxRESNOR; }
  static int getSimSrAllowSimGeometryFlag() { return m_bSimSRAllowSimGeometryFlag; }
  static int getBodySenseFlag() { return m_bBodySenseFlag; }
  static int getPartnerAcrossAirFlag() { return m_bPartnersAcrossAirFlag; }

 private:
  static int m_bRelaxBodyCheck;
  static int m_bRelaxRESNOR;
  static int m_bSimSRAllowSimGeometryFlag;
  static int m_bBodySenseFlag;
  static int m_bPartnersAcrossAirFlag;
};

// Sets switch 0 to 3 to 0 or 1 and reads it back: 1 when it holds the value, else 0 (any
// other value or number changes nothing). Switch 2 also sets the simplification's tolerance
// mode and its second recogniser's switch.
FR_API int mil_set_control_state(MIL_CONTROL_TYPE type, int value);
// 1 with the switch's value for 0 to 3; 0, value untouched, for any other number.
FR_API int mil_get_control_state(MIL_CONTROL_TYPE type, int& value);
// Behind both: stores newValue first when set is 1; 1 for the numbers 0 to 3, else 0.
FR_API int mil_access_control_state(MIL_CONTROL_TYPE type, int* value, int set, int newValue);

typedef int (*MILNotifyFunc)(int code, ...);
typedef void (*MILMessageFunc)(int, char*);

// Stores the host's functions, replacing the earlier ones; null clears one. The message
// function is kept and never called.
FR_API void mil_register_notifications(MILNotifyFunc notify, MILMessageFunc message);
// The registered notification function's answer to (code, argument), 1 when none is
// registered.
FR_API int mil_call_notification(int code, void* argument);

// Appends the session's parts in the kernel's order; the number of parts, 0 when the kernel
// fails (nothing appended).
FR_API int getBodiesInSession(MODENT_LIST& list);
FR_API int getNumBodiesInSession();

FR_API mil_surf_type ConvertMilSurfType(MILSurfaceType type);
FR_API mil_curve_type ConvertMilCurveType(MILCurveType type);

// The body-sense switch as every direction-returning evaluation reads it: true when the
// body is read inside out.
FR_API bool MILBodyReversed();
