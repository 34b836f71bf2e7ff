/*
 * Keeps the module's single session and offers the calls around it: opening and closing, creating
 * part graphs, deleting parts, templates and features, and notices to the host. Opening registers
 * the prototypes, builds a small block and defines the attributes on one of its faces; closing
 * takes all of that back. A part graph can be created only while the session is open. The progress
 * calls go straight to the host, without Guarded, so their exceptions reach the recognition loops.
 */
#include "userfeature/UdfSession.h"

#include "base/geometry/FRBox.h"
#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRGuard.h"
#include "base/messages/FRNotificationHub.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLFace.h"
#include "userfeature/UdfAttribs.h"
#include "userfeature/UdfFeature.h"
#include "userfeature/UdfMessages.h"
#include "userfeature/UdfPartGraph.h"
#include "userfeature/UdfTemplateBase.h"
#include "userfeature/graph/udf_prototypes.h"

#include <memory>

namespace {

// Half the side of the session's block.
constexpr double kBlockHalfSide = 5.0;

struct SessionState {
  int initialised = 0;
  std::unique_ptr<MOD_BODY> session_body;
  int udf_callback_data = 0;
};

// Allocated once and never deleted, so no destructor runs on it at program exit; the block goes
// only through CloseSession, and the address of the callback data stays valid.
SessionState& State() {
  static auto* state = new SessionState();
  return *state;
}

// Everything an opening makes: the definitions, the block and the prototypes.
void CloseSession(SessionState& state) {
  UdfReleasePartLinkAttrib();
  UdfReleaseFeatureAttrib();
  UdfReleaseEntityIdAttrib();
  UdfReleaseTemplateFaceAttrib();
  UdfReleaseTemplateNameAttrib();
  UdfReleaseTemplateClueFaceAttrib();
  // This also runs after an opening that failed halfway, so there may be no block yet, or a handle
  // with tag 0. delete_body removes the body from the modeler, while reset only drops the handle
  // object.
  if (state.session_body) {
    if (state.session_body->data() != 0) (void)state.session_body->delete_body();
    state.session_body.reset();
  }
  UdfDeletePrototypes();
  state.initialised = 0;
}

// Takes back what a failed opening made, so that no prototype or definition waits for the
// next opening to be cleared.
class OpeningScope {
 public:
  explicit OpeningScope(SessionState& state) : m_state(state) {}
  OpeningScope(const OpeningScope&) = delete;
  OpeningScope& operator=(const OpeningScope&) = delete;
  // The opening's own failure is the one reported, not one of taking it back.
  ~OpeningScope() {
    if (!m_committed) (void)fr::GuardedRun([this] { CloseSession(m_state); });
  }
  void Commit() { m_committed = true; }

 private:
  SessionState& m_state;
  bool m_committed = false;
};

// The row is turned into a message code, data reaches the host unchanged, and the host's answer is
// returned.
int Notify(int row, void* data) {
  return afr_notify_application(FRUdfProgress.MessageCode(row), data);
}

}  // namespace

namespace fr::userfeature {

FROutcome UdfErrorOutcome(int row) { return FROutcome(FRUdfError.MessageCode(row)); }

// Tag 0 is ruled out first, so the modeler is not asked for the type of a null entity.
bool IsBody(int tag) { return tag != 0 && MOD_ENT(tag).GetType() == mod_ent_body; }

}  // namespace fr::userfeature

using fr::userfeature::Guarded;
using fr::userfeature::IsBody;
using fr::userfeature::UdfErrorOutcome;

FROutcome UdfInitializeSession() {
  SessionState& state = State();
  // Returns before an OpeningScope exists, so a second opening reports failure but leaves the open
  // session as it is.
  if (state.initialised) return UdfErrorOutcome(FRUdfErrorRows::UDF_ERROR_initialize_failed);
  return Guarded(
      [&state] {
        // Declared first inside the lambda, so it is destroyed last, and a failed opening is taken
        // back before the exception gets out to Guarded.
        OpeningScope opening(state);
        UdfRegisterPrototypes();
        int zero = 0;
        (void)afr_notify_application(
            FRCommonCallBack.MessageCode(FRCommonCallBackRows::PRE_GENAFR_GET_MODELER), &zero);
        // With a half side of 5 the block runs from -5 to 5 on each axis, a cube of side 10 around
        // the origin.
        const FRBox box(FRPosition(-kBlockHalfSide, -kBlockHalfSide, -kBlockHalfSide),
                        FRPosition(kBlockHalfSide, kBlockHalfSide, kBlockHalfSide));
        state.session_body = std::make_unique<MOD_BODY>(
            MIL_MODELER::mil_modeler.create_body_from_box(FRUnitVector(0.0, 0.0, 1.0), box));
        // The definitions below need an existing entity to work on, so the block has to be made
        // before them; one face serves all six.
        const MOD_ENT face = state.session_body->face().entity();
        UdfDefinePartLinkAttrib(face);
        UdfDefineTemplateFaceAttrib(face);
        UdfDefineTemplateNameAttrib(face);
        UdfDefineFeatureAttrib(face);
        UdfDefineTemplateClueFaceAttrib(face);
        UdfDefineEntityIdAttrib(face);
        // Set only once everything above has succeeded. Commit follows, or the scope's destructor
        // would close the session again.
        state.initialised = 1;
        opening.Commit();
        return FROutcome();
      },
      FRUdfErrorRows::UDF_ERROR_initialize_failed);
}

// Whether a session is open is not tested: on a closed one the same steps run and simply find no
// block to delete.
FROutcome UdfTerminateSession() {
  SessionState& state = State();
  return Guarded(
      [&state] {
        CloseSession(state);
        return FROutcome();
      },
      FRUdfErrorRows::UDF_ERROR_terminate_failed);
}

int UdfSessionIsOpen() { return State().initialised; }

// Without a block the caller gets a default handle. The block remains the session's, which deletes
// it on closing.
MOD_BODY UdfSessionBody() { return State().session_body ? *State().session_body : MOD_BODY(); }

// A null template is accepted, since deleting null does nothing.
FROutcome UdfDeleteTemplate(UdfTemplateBase* t) {
  return Guarded(
      [t] {
        delete t;
        return FROutcome();
      },
      FRUdfErrorRows::UDF_ERROR_exception);
}

FROutcome UdfDeleteFeature(UdfFeatureBase* feature) {
  return Guarded(
      [feature] {
        delete feature;
        return FROutcome();
      },
      FRUdfErrorRows::UDF_ERROR_exception);
}

FROutcome UdfCreatePartGraph(int body, UdfPart** out) {
  return Guarded(
      [body, out] {
        // The arguments are tested before the session, so a bad tag gives invalid_part even when
        // the session is closed. On either failure out is left unwritten.
        if (!out || !IsBody(body)) {
          return UdfErrorOutcome(FRUdfErrorRows::UDF_ERROR_invalid_part);
        }
        if (!State().initialised) {
          return UdfErrorOutcome(FRUdfErrorRows::UDF_ERROR_initialize_failed);
        }
        *out = new UdfPart(body);  // the caller's, until UdfDeletePartGraph
        return FROutcome();
      },
      FRUdfErrorRows::UDF_ERROR_exception);
}

// Takes the address of the caller's pointer in order to null it, so a second call with the same
// variable deletes nothing.
FROutcome UdfDeletePartGraph(UdfPart** part) {
  return Guarded(
      [part] {
        if (part) {
          delete *part;
          *part = nullptr;
        }
        return FROutcome();
      },
      FRUdfErrorRows::UDF_ERROR_exception);
}

// An answer of 0 makes the seed loops stop. The host receives the address of the session's
// integer, the one UdfCallbackData hands out.
int UdfCheckContinue() {
  return Notify(FRUdfProgressRows::UDF_CALLBACK, &State().udf_callback_data);
}

int UdfNotifyFeatureRecognized(UdfFeatureBase* feature) {
  return Notify(FRUdfProgressRows::UDF_POST_ONE_RECOGNITION, feature);
}

int UdfNotifyFeatureSuppressed(UdfFeatureBase* feature) {
  return Notify(FRUdfProgressRows::UDF_POST_ONE_SUPPRESSION, feature);
}

int UdfNotifyRecognitionDone() { return Notify(FRUdfProgressRows::UDF_POST_RECOGNITION, nullptr); }

int* UdfCallbackData() { return &State().udf_callback_data; }
