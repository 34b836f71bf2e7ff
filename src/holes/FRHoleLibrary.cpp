/*
 * Wraps the recogniser, chain builder, coaxial builder and suppressor in functions that report by
 * outcome. The working entries share one path: ask the host whether to stop, set up a worker with
 * the given or default controls, run it inside Guarded, and turn the exception, stop and result
 * states into one code. Workers last for one call, so results pass between entries in the caller's
 * lists. Session and delete entries skip the question to the host. Registrations made at load time
 * connect the feature model to this library.
 */
#include "holes/FRHoleLibrary.h"

#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "features/MfgModelerServices.h"
#include "geomutil/FRUtilAttrib.h"
#include "holes/FRHoleAttributes.h"
#include "holes/FRHoleChainBuilder.h"
#include "holes/FRHoleCoaxialBuilder.h"
#include "holes/FRHoleLayer.h"
#include "holes/FRHoleLayerSuppressor.h"
#include "holes/FRHoleMessages.h"
#include "holes/FRHoleRecognizer.h"
#include "holes/FRHoleToolBodies.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <typeinfo>

namespace {

using namespace FRHoleErrorRows;

FROutcome Error(int row) { return FROutcome(FRHoleError.MessageCode(row)); }

// Runs the work inside the entries' catch-all: false when it threw.
template <class Work>
bool Guarded(Work&& work) {
  // What the work did before throwing stays done, and the exception itself is dropped, so callers
  // can report only that something failed.
  try {
    work();
    return true;
  } catch (...) {
    return false;
  }
}

template <class Controls>
Controls ControlsOf(const Controls* given) {
  // Gives a copy, so the run does not depend on the caller's record once it has started.
  return given ? *given : Controls();
}

// The outcome of an entry with a stop check after its work: termination when the host
// stopped it during or after the work.
FROutcome Finish(bool ok, bool stoppedDuring, FROutcome failure = FROutcome()) {
  // A stop outranks an exception, and both outrank the failure passed in. The host is asked first,
  // so it gets the question even when the work was already stopped.
  if (fr::holes::HostWantsToStop() || stoppedDuring) return Error(FRHOLE_ERROR_termination);
  if (!ok) return Error(FRHOLE_ERROR_exception);
  return failure;
}

// The body-sense switch for a recognition run, back to 1 at the end whatever happens.
class BodySense {
 public:
  explicit BodySense(int value) { (void)mil_set_control_state(MIL_CONTROL_BODY_SENSE, value); }
  // A copy would set the switch back to 1 when it went out of scope, in the middle of the run, so
  // copying is ruled out.
  BodySense(const BodySense&) = delete;
  BodySense& operator=(const BodySense&) = delete;
  ~BodySense() { (void)mil_set_control_state(MIL_CONTROL_BODY_SENSE, 1); }
};

// The utilities' edge and face caches on the body for a scope, and the face-kind caches a
// recogniser attached removed with them, also when recognition throws.
class RecognitionCaches {
 public:
  explicit RecognitionCaches(int body) : m_body(body) { FRUtilAttrib::init(m_body); }
  RecognitionCaches(const RecognitionCaches&) = delete;
  RecognitionCaches& operator=(const RecognitionCaches&) = delete;
  ~RecognitionCaches() {
    // Runs on every way out of the scope, first the recogniser's face kinds and then the utility
    // caches set up in the constructor.
    RemoveAllHoleFaceKinds();
    FRUtilAttrib::cleanup(m_body);
  }

 private:
  MOD_BODY m_body;
};

// Takes every distinct non-null record out of the list before deleting, so a failure can
// never leave the caller's list holding deleted records.
template <class T>
FROutcome DeleteAll(AFRList<T*>& records) {
  AFRList<T*> distinct;
  // A record listed twice must be deleted once only, so the distinct ones are gathered first;
  // clearing the list does not free them.
  for (int i = 0; i < records.num_entry(); ++i) {
    if (records[i]) distinct.add(records[i]);
  }
  records.clear();
  bool ok = true;
  for (int i = 0; i < distinct.num_entry(); ++i) {
    // The deletion stands left of the && so that it runs even after an earlier one failed. The
    // other way round, the first failure would leave all later records undeleted.
    ok = Guarded([&] { delete distinct[i]; }) && ok;
  }
  return ok ? FROutcome() : Error(FRHOLE_ERROR_exception);
}

// Tells the application about an exception as well as returning it. That notice is guarded too, so
// a handler that throws cannot carry an exception out of the entry.
FROutcome SessionWork(void (*work)()) {
  if (Guarded(work)) return FROutcome();
  int zero = 0;
  (void)Guarded([&] {
    (void)afr_notify_application(FRCommonCallBack.MessageCode(FRCommonCallBackRows::AFR_EXCEPTION),
                                 &zero);
  });
  return Error(FRHOLE_ERROR_exception);
}

// The hole library's load-time registrations: the torus points the feature model asks for,
// and the deletion of the tool bodies chains own when no other services are registered.
void ComputeTorusPointsHook(FRHoleFeature* feature, FRHoleTorusParam* block) {
  (void)Guarded([&] { FRHoleRecognizer().ComputeTorusPoints(feature, block); });
}

class HoleModelerServices : public fr::features::MfgModelerServices {
 public:
  void DeleteBody(int body) override {
    MOD_BODY handle(body);
    (void)handle.delete_body();
  }
};

struct HoleLibraryRegistration {
  HoleLibraryRegistration() {
    fr::features::SetHoleTorusPointsHook(&ComputeTorusPointsHook);
    // True only when the registered object is exactly the base class, that is, when nobody has put
    // in services of their own; those are left in place.
    if (typeid(fr::features::GetModelerServices()) == typeid(fr::features::MfgModelerServices)) {
      // Static because only its address is handed over, and the object must outlive this
      // constructor.
      static HoleModelerServices services;
      fr::features::SetModelerServices(&services);
    }
  }
};
// Exists for what its constructor does; nothing reads it.
const HoleLibraryRegistration kHoleLibraryRegistration;

}  // namespace

FROutcome FRHoleInitializeSession() { return SessionWork(&InitializeHoleAttributeTypes); }

FROutcome FRHoleTerminateSession() { return SessionWork(&RemoveHoleAttributeTypes); }

FROutcome FRHoleRecognizeHoles(int body, AFRList<FRHoleFeature*>& out,
                               const FRHoleRecogControls* controls) {
  if (fr::holes::HostWantsToStop()) return Error(FRHOLE_ERROR_termination);
  const FRHoleRecogControls record = ControlsOf(controls);
  const BodySense sense(record.GetBodySenseValue());
  FRHoleRecognizer recognizer(record);
  const bool ok = Guarded([&] {
    // Set up inside the guarded work, so a throw while the caches are made becomes an outcome, and
    // they are gone before the outcome is chosen.
    const RecognitionCaches caches(body);
    // Emptied only once the work begins: a stop answered before it leaves the caller's list as it
    // was.
    out.clear();
    (void)recognizer.RecognizeBody(body, out);
  });
  // An exception is reported ahead of a stop here, the reverse of the order in Finish.
  if (!ok) return Error(FRHOLE_ERROR_exception);
  // A run the host stopped is not a success, whatever it found before.
  return recognizer.WasStopped() ? Error(FRHOLE_ERROR_termination) : FROutcome();
}

FROutcome FRHoleRecognizeHolesFromSeed(const int* body, const int* seed,
                                       AFRList<FRHoleFeature*>& out,
                                       const FRHoleRecogControls* controls) {
  if (fr::holes::HostWantsToStop()) return Error(FRHOLE_ERROR_termination);
  const FRHoleRecogControls record = ControlsOf(controls);
  FRHoleRecognizer recognizer(record);
  const bool ok = Guarded([&] {
    // A null body pointer becomes tag 0.
    const int bodyTag = body ? *body : 0;
    const RecognitionCaches caches(bodyTag);
    out.clear();
    // Leaves only the lambda, so a missing or unsuitable seed counts as work well done and the
    // entry succeeds with an empty list.
    if (!seed || *seed == 0) return;
    const MOD_FACE face(*seed);
    int kind = 0;
    (void)recognizer.GetFaceKind(face, kind);
    if (kind != FRHOLE_FACE_CONE && kind != FRHOLE_FACE_SPLINE_CONE) return;
    double radius = 0.0, second = 0.0;
    FRUnitVector axis;
    FRPosition axisPosition;
    (void)recognizer.GetFaceParams(face, kind, radius, second, axis, axisPosition);
    const FRPosition point = face.getPointOnFace();
    const int side =
        recognizer.GetSideSign(point, recognizer.GetFaceNormal(face, point), axisPosition, axis);
    // The side is worked out from one point on the seed face, the normal there and the axis; any
    // answer but 1 or -1 rules the seed out. The seed decides only whether to run: recognition
    // then covers the whole body, not just the seed's hole.
    if (side != 1 && side != -1) return;
    (void)recognizer.RecognizeBody(bodyTag, out);
  });
  if (!ok) return Error(FRHOLE_ERROR_exception);
  return recognizer.WasStopped() ? Error(FRHOLE_ERROR_termination) : FROutcome();
}

FROutcome FRHoleRecognizeHolesLocal(AFRList<int> faces, AFRList<FRHoleFeature*>& out,
                                    const FRHoleRecogControls* controls,
                                    const FRHoleLocalControls* local) {
  if (fr::holes::HostWantsToStop()) return Error(FRHOLE_ERROR_termination);
  const FRHoleRecogControls record = ControlsOf(controls);
  // Without a record the mode is 1 and the second value 0.
  const FRHoleLocalControls status = local ? *local : FRHoleLocalControls(1, 0);
  FRHoleRecognizer recognizer(record);
  bool ok = true;
  {
    // The block ends before Finish asks the host, so the body-sense switch is back at 1 when the
    // host is called.
    const BodySense sense(record.GetBodySenseValue());
    ok = Guarded([&] {
      out.clear();
      // Face kinds of faces outside the first face's body go too.
      struct KindsGone {
        ~KindsGone() { RemoveAllHoleFaceKinds(); }
      } kindsGone;
      (void)recognizer.RecognizeFacesLocal(faces, out, &status);
    });
  }
  return Finish(ok, recognizer.WasStopped() != 0);
}

FROutcome FRHoleCreateChainsAndLayers(const AFRList<FRHoleFeature*>& features,
                                      AFRList<FRHoleLayer*>& layers,
                                      const FRHoleChainControls* controls) {
  if (fr::holes::HostWantsToStop()) return Error(FRHOLE_ERROR_termination);
  FRHoleChainBuilder builder(ControlsOf(controls));
  const bool ok = Guarded([&] {
    // Clearing drops the pointers without deleting the layers. A caller that still owns layers in
    // this list has to free them with FRHoleDeleteLayers first.
    layers.clear();
    (void)builder.CreateChainsAndLayers(features, layers);
  });
  return Finish(ok, builder.WasStopped() != 0);
}

FROutcome FRHoleCreateChains(const AFRList<FRHoleFeature*>& features, AFRList<FRHoleChain*>& chains,
                             const FRHoleChainControls* controls) {
  if (fr::holes::HostWantsToStop()) return Error(FRHOLE_ERROR_termination);
  FRHoleChainBuilder builder(ControlsOf(controls));
  const bool ok = Guarded([&] {
    // The same holds here: chains still in the list are dropped, not deleted.
    chains.clear();
    (void)builder.CreateChains(features, chains);
  });
  return Finish(ok, builder.WasStopped() != 0);
}

FROutcome FRHoleCreateChainToolBodies(const AFRList<FRHoleChain*>& chains) {
  if (fr::holes::HostWantsToStop()) return Error(FRHOLE_ERROR_termination);
  const bool ok = Guarded([&] { (void)BuildChainToolBodies(chains); });
  // The tool-body work reports no stop of its own, so only the question Finish puts to the host
  // can end in termination.
  return Finish(ok, false);
}

namespace {

// The code comes from the modeler's error table, not the hole library's own, so callers must look
// for it under that module.
FROutcome SuppressionFailed() {
  return FROutcome(FRMilError.MessageCode(FRMilErrorRows::MIL_ERROR_DELETE_FACES_FAILED));
}

// The frame of both suppression entries around suppress(suppressor).
template <class Suppress>
FROutcome Suppression(int body, const FRHoleLayerControls* controls, Suppress suppress) {
  if (fr::holes::HostWantsToStop()) return Error(FRHOLE_ERROR_termination);
  FRHoleLayerSuppressor suppressor(body, ControlsOf(controls));
  // The suppressor also returns 1 when the host stopped it, so the stop has to be read from
  // WasStopped. If the work throws, this starting value is never reported, because Finish returns
  // the exception first.
  int result = 1;
  const bool ok = Guarded([&] { result = suppress(suppressor); });
  // A suppressible chain left in the body is a failure, not a success.
  return Finish(ok, suppressor.WasStopped() != 0, result ? FROutcome() : SuppressionFailed());
}

}  // namespace

FROutcome FRHoleSuppressLayers(int body, AFRList<FRHoleLayer*>& layers,
                               const FRHoleLayerControls* controls) {
  return Suppression(body, controls,
                     [&](FRHoleLayerSuppressor& s) { return s.SuppressLayers(layers); });
}

FROutcome FRHoleSuppressChains(int body, AFRList<FRHoleChain*>& chains,
                               const FRHoleLayerControls* controls) {
  return Suppression(body, controls,
                     [&](FRHoleLayerSuppressor& s) { return s.SuppressChains(chains); });
}

FROutcome FRHoleRoundParameters(const AFRList<FRHoleChain*>& chains, int decimals) {
  if (fr::holes::HostWantsToStop()) return Error(FRHOLE_ERROR_termination);
  // Only one of the two loops runs. 3 decimals give a step of 0.001, which is a millimetre for
  // lengths in metres; -2 gives 100, and 0 leaves 1.
  double step = 1.0;
  for (int i = 0; i < decimals; ++i) step /= 10.0;
  for (int i = 0; i > decimals; --i) step *= 10.0;
  const bool ok = Guarded([&] { FRHoleChainBuilder().RoundParameters(chains, step, 1); });
  return Finish(ok, false);
}

FROutcome FRHoleSnapParameters(const AFRList<FRHoleChain*>& chains, double tolerance) {
  if (fr::holes::HostWantsToStop()) return Error(FRHOLE_ERROR_termination);
  // A negative tolerance is a success that touches no chain; zero still goes through to the
  // builder.
  if (tolerance < 0.0) return FROutcome();
  const bool ok = Guarded([&] { FRHoleChainBuilder().RoundParameters(chains, tolerance, 2); });
  return Finish(ok, false);
}

FROutcome FRHoleCreateCoaxialChains(const AFRList<FRHoleLayer*>& layers,
                                    AFRList<FRCoaxialChainInfo*>& out,
                                    const FRHoleCoaxialControls* controls) {
  if (fr::holes::HostWantsToStop()) return Error(FRHOLE_ERROR_termination);
  FRHoleCoaxialBuilder builder(ControlsOf(controls));
  // Records appended before a throw stay in the caller's list, which has to free them all the
  // same.
  const bool ok = Guarded([&] { (void)builder.CreateCoaxialChains(layers, out); });
  return Finish(ok, builder.WasStopped() != 0);
}

FROutcome FRHoleComputeNCInfo(FRHoleFeature* feature, FRCoaxialChainInfo* /*coaxial*/,
                              FRHoleNCMcInfo* info, const int* samples) {
  if (fr::holes::HostWantsToStop()) return Error(FRHOLE_ERROR_termination);
  FRHoleCoaxialBuilder builder(samples ? *samples : 20);
  const bool ok = Guarded([&] {
    // A null info record skips the computation, and the entry still succeeds unless the host stops
    // it.
    if (info) (void)builder.ComputeMachiningExtents(feature, *info);
  });
  return Finish(ok, false);
}

// The host is not asked, so records can still be freed after it has stopped a run.
FROutcome FRHoleDeleteLayers(AFRList<FRHoleLayer*>& layers) { return DeleteAll(layers); }

FROutcome FRHoleDeleteCoaxialChains(AFRList<FRCoaxialChainInfo*>& chains) {
  return DeleteAll(chains);
}
