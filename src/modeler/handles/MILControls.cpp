/*
 * Holds process-wide modeler switches and the host's callbacks, and answers small queries on the
 * session and on geometry types. The set and get functions wrap mil_access_control_state; setting
 * the simplified-geometry switch also informs the simplification object. The callbacks form one
 * shared pair that a MILNotificationScope replaces and later restores, so nested scopes must end
 * in reverse order.
 */
#include "modeler/handles/MILControls.h"

#include "kernel/pk_session.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILSimplification.h"

int MILControls::m_bRelaxBodyCheck = 1;
int MILControls::m_bRelaxRESNOR = 0;
int MILControls::m_bSimSRAllowSimGeometryFlag = 1;
int MILControls::m_bBodySenseFlag = 1;
int MILControls::m_bPartnersAcrossAirFlag = 0;

// Returns the previous value so that a caller can put it back; mil_access_control_state has no
// case for this flag.
int MILControls::setPartnerAcrossAirFlag(const int& value) {
  const int old = m_bPartnersAcrossAirFlag;
  m_bPartnersAcrossAirFlag = value;
  return old;
}

// Writes when set is exactly 1, then reads the switch, so *value receives what holds after the
// call. An unknown type returns 0 and leaves *value untouched.
int mil_access_control_state(MIL_CONTROL_TYPE type, int* value, int set, int newValue) {
  int current = 0;
  switch (type) {
    case MIL_CONTROL_RELAX_BODY_CHECK:
      if (set == 1) MILControls::setRelaxBodyCheck(newValue);
      current = MILControls::getRelaxBodyCheck();
      break;
    case MIL_CONTROL_RELAX_RESNOR:
      if (set == 1) MILControls::setRelaxRESNOR(newValue);
      current = MILControls::getRelaxRESNOR();
      break;
    case MIL_CONTROL_ALLOW_SIM_GEOMETRY:
      if (set == 1) MILControls::setSimSrAllowSimGeometryFlag(newValue);
      current = MILControls::getSimSrAllowSimGeometryFlag();
      break;
    case MIL_CONTROL_BODY_SENSE:
      if (set == 1) MILControls::setBodySenseFlag(newValue);
      current = MILControls::getBodySenseFlag();
      break;
    default:
      return 0;
  }
  if (value) *value = current;
  return 1;
}

int mil_set_control_state(MIL_CONTROL_TYPE type, int value) {
  if (value != 0 && value != 1) return 0;
  int readBack = -1;
  const int ok = mil_access_control_state(type, &readBack, 1, value);
  // The simplification object is told separately here; mil_access_control_state does not do so,
  // and calling it directly changes the switch alone.
  if (ok && type == MIL_CONTROL_ALLOW_SIM_GEOMETRY) {
    fr::modeler::MILSimplification& sim = fr::modeler::MILGetSimplification();
    sim.simSetToleranceMode(value);
    sim.srSetAllowSimGeometry(value);
  }
  return ok && readBack == value ? 1 : 0;
}

int mil_get_control_state(MIL_CONTROL_TYPE type, int& value) {
  return mil_access_control_state(type, &value, 0, 0);
}

bool MILBodyReversed() {
  // Starts as not reversed, so a failed read would answer false.
  int sense = 1;
  (void)mil_get_control_state(MIL_CONTROL_BODY_SENSE, sense);
  return sense == 0;
}

namespace {

struct HostCallbacks {
  MILNotifyFunc notify = nullptr;
  MILMessageFunc message = nullptr;
};

// Function-local, so that it is cleared before any other initialiser can register.
HostCallbacks& hostCallbacks() {
  static HostCallbacks callbacks;
  return callbacks;
}

}  // namespace

void mil_register_notifications(MILNotifyFunc notify, MILMessageFunc message) {
  hostCallbacks().notify = notify;
  hostCallbacks().message = message;
}

int mil_call_notification(int code, void* argument) {
  // The pointer is copied before the call, so a callback may register another one meanwhile. With
  // none registered the result is 1.
  const MILNotifyFunc notify = hostCallbacks().notify;
  return notify ? notify(code, argument) : 1;
}

MILNotificationScope::MILNotificationScope(MILNotifyFunc notify)
    : m_previous(hostCallbacks().notify), m_previousMessage(hostCallbacks().message) {
  // Both old callbacks are saved by now. The message callback is null while the scope lasts,
  // whatever the host had registered.
  mil_register_notifications(notify, nullptr);
}

MILNotificationScope::~MILNotificationScope() {
  mil_register_notifications(m_previous, m_previousMessage);
}

// Appends without clearing, so the result counts the parts added, not the length of the list. A
// kernel part can also be an assembly, and none is filtered out.
int getBodiesInSession(MODENT_LIST& list) {
  int n = 0;
  PK_PART_t* parts = nullptr;
  if (PK_SESSION_ask_parts(&n, &parts) != PK_ERROR_no_errors) return 0;
  for (int i = 0; i < n; ++i) list.push(parts[i]);
  PK_MEMORY_free(parts);
  return n;
}

int getNumBodiesInSession() {
  int n = 0;
  // A null array asks for the count alone and leaves nothing to free.
  if (PK_SESSION_ask_parts(&n, nullptr) != PK_ERROR_no_errors) return 0;
  return n;
}

mil_surf_type ConvertMilSurfType(MILSurfaceType type) {
  switch (type) {
    case MIL_SURFACE_PLANE:
      return mil_surf_plane;
    case MIL_SURFACE_CONE:
      return mil_surf_cone;
    case MIL_SURFACE_SPHERE:
      return mil_surf_sphere;
    case MIL_SURFACE_TORUS:
      return mil_surf_torus;
    case MIL_SURFACE_OTHER:
    case MIL_SURFACE_EXTRUDE:
    case MIL_SURFACE_REVOLVE:
      return mil_surf_other;
    default:
      return mil_surf_unknown;
  }
}

mil_curve_type ConvertMilCurveType(MILCurveType type) {
  const int t = static_cast<int>(type);
  // The cast relies on both enumerations numbering the kinds 0 to 7 alike, so they must change
  // together: 7 passes through, while 8 and -1 become mil_curve_none.
  return t >= 0 && t <= 7 ? static_cast<mil_curve_type>(t) : mil_curve_none;
}
