#include "frontend/CFabscapeManager.h"

#include "base/messages/FRGuard.h"
#include "base/messages/FRNotificationHub.h"
#include "base/messages/FROutcome.h"
#include "features/CMfgFeature.h"
#include "features/CMfgFeatureContainer.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "mappers/CMfgProcess.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

namespace {

// The two definitions a run's features hang on faces, for the scope: defined when missing and
// removed at the end by the scope that defined them, also when an exception passes (a scope
// inside another leaves them to the outer one).
class RunAttributes {
 public:
  explicit RunAttributes(int originalBody)
      : m_defineFaces(!CMfgFaceAttribute::IsDefined()),
        m_defineInteractions(!CMfgInteractionAttribute::IsDefined()) {
    if (!MOD_ATTRIB_DEF::get_attrib_prefix()) MOD_ATTRIB_DEF::define_attrib_prefix("Fabscape");
    const MOD_FACE first = MOD_BODY(originalBody).face();
    CMfgFaceAttribute::DefineAttribute(first.entity());
    CMfgInteractionAttribute::DefineAttribute(first.entity());
  }
  RunAttributes(const RunAttributes&) = delete;
  RunAttributes& operator=(const RunAttributes&) = delete;
  ~RunAttributes() {
    if (m_defineInteractions) CMfgInteractionAttribute::RemoveDefinition();
    if (m_defineFaces) CMfgFaceAttribute::RemoveDefinition();
  }

 private:
  bool m_defineFaces;
  bool m_defineInteractions;
};

}  // namespace

CFabscapeManager::~CFabscapeManager() {
  (void)fr::GuardedRun([this] { Terminate(); });
}

void CFabscapeManager::Initialize(const int& body) {
  (void)fr::GuardedRun([&] {
    delete m_container;
    m_container = nullptr;
    m_container = new CMfgFeatureContainer();
    m_originalBody = body;
    m_progress = ProgressCount();
    afr_register_notifications(MfgNotificationHandler, nullptr);
    CMfgCallBackRegistry::SetManager(this);
    (void)MILControls::setPartnerAcrossAirFlag(1);
  });
}

void CFabscapeManager::Terminate() {
  (void)fr::GuardedRun([this] {
    DeleteWorkingBody();
    delete m_container;
    m_container = nullptr;
    m_originalBody = 0;
    DeleteMfgOutcomeList();
    (void)MILControls::setPartnerAcrossAirFlag(0);
  });
  // An outcome reported later must not reach a manager that is gone.
  if (CMfgCallBackRegistry::GetManager() == this) CMfgCallBackRegistry::SetManager(nullptr);
}

void CFabscapeManager::DeleteWorkingBody() {
  if (m_workingBody) (void)MOD_BODY(m_workingBody).delete_body();
  m_workingBody = 0;
}

int CFabscapeManager::RunProcess(CMfgProcess* process) {
  return fr::Guarded(0, [&] {
    if (!m_container || !m_originalBody) return 0;
    const RunAttributes attributes(m_originalBody);
    DeleteMfgOutcomeList();
    // The copy an earlier run left is released here rather than kept until Terminate.
    DeleteWorkingBody();
    m_workingBody = MOD_BODY(m_originalBody).copy().data();
    if (!m_workingBody || !process) return 0;

    // What the process found and the container has not taken goes with the list.
    CMfgOwningList<CMfgObject> found;
    int original = m_originalBody;
    if (!process->Run(m_workingBody, found, original)) {
      m_container->ClearCurrentFeatures();
      return 0;
    }
    (void)iUpdate(found);
    const int stopped = CMfgCallBackRegistry::CheckAbort();
    if (!stopped && process->GetGenerateInteractionInfoFlag()) (void)GenerateInteractionInfo();
    // A run the host stopped is not a success, though what it found is kept.
    return stopped ? 0 : 1;
  });
}

int CFabscapeManager::iUpdate(CMfgList<CMfgObject*>& features) {
  m_container->ClearCurrentFeatures();
  while (!features.IsEmpty()) {
    CMfgObject* object = features.RemoveHead();
    auto* feature = dynamic_cast<CMfgFeature*>(object);
    if (feature) {
      m_container->AddFeature(feature);
    } else {
      delete object;
    }
  }
  return 1;
}

int CFabscapeManager::GenerateInteractionInfo() {
  if (!m_container || !m_originalBody) return 1;
  const RunAttributes attributes(m_originalBody);
  CMfgList<CMfgObject*> all;
  (void)m_container->GetAllFeatures(all);
  CMfgFeatureInteraction interaction;
  interaction.Generate(all);
  return 1;
}

void CFabscapeManager::ValidateFeatures() {
  if (!m_container) return;
  CMfgList<CMfgObject*> all;
  (void)m_container->GetAllFeatures(all);
  m_container->ValidateFeatures(all);
}

void CFabscapeManager::MfgRegisterNotification(MfgNotificationFunction function) {
  CMfgCallBackRegistry::SetCallback(function);
}

void CFabscapeManager::MfgCallBackSetContinue(int value) {
  CMfgCallBackRegistry::SetContinue(value);
}

FROutcome* CFabscapeManager::GetLastMfgOutcome() const {
  return m_outcomes.IsEmpty() ? nullptr : m_outcomes.GetTail();
}

void CFabscapeManager::GetMfgOutcomeList(CMfgList<FROutcome*>& out) const {
  out.AddTail(m_outcomes);
}

void CFabscapeManager::AddToMfgOutcomeList(FROutcome* outcome) {
  if (outcome) m_outcomes.AddTail(outcome);
}

void CFabscapeManager::DeleteMfgOutcomeList() {
  while (!m_outcomes.IsEmpty()) delete m_outcomes.RemoveHead();
}
