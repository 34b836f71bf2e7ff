#include "frontend/CFabscapeManager.h"

#include "base/messages/FROutcome.h"
#include "base/messages/FRNotificationHub.h"
#include "features/CMfgFeature.h"
#include "features/CMfgFeatureContainer.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "mappers/CMfgProcess.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

namespace {

void DefineRunAttributes(int originalBody) {
  if (!MOD_ATTRIB_DEF::get_attrib_prefix()) MOD_ATTRIB_DEF::define_attrib_prefix("Fabscape");
  const MOD_FACE first = MOD_BODY(originalBody).face();
  CMfgFaceAttribute::DefineAttribute(first.entity());
  CMfgInteractionAttribute::DefineAttribute(first.entity());
}

void RemoveRunAttributes() {
  CMfgInteractionAttribute::RemoveDefinition();
  CMfgFaceAttribute::RemoveDefinition();
}

}  // namespace

CFabscapeManager::~CFabscapeManager() {
  try {
    Terminate();
  } catch (...) {
  }
}

void CFabscapeManager::Initialize(const int& body) {
  try {
    delete m_container;
    m_container = nullptr;
    m_container = new CMfgFeatureContainer();
    m_originalBody = body;
    afr_register_notifications(MfgNotificationHandler, nullptr);
    CMfgCallBackRegistry::SetManager(this);
    (void)MILControls::setPartnerAcrossAirFlag(1);
  } catch (...) {
  }
}

void CFabscapeManager::Terminate() {
  try {
    DeleteWorkingBody();
    delete m_container;
    m_container = nullptr;
    m_originalBody = 0;
    DeleteMfgOutcomeList();
    (void)MILControls::setPartnerAcrossAirFlag(0);
  } catch (...) {
  }
  // An outcome reported later must not reach a manager that is gone.
  if (CMfgCallBackRegistry::GetManager() == this) CMfgCallBackRegistry::SetManager(nullptr);
}

void CFabscapeManager::DeleteWorkingBody() {
  if (m_workingBody) (void)MOD_BODY(m_workingBody).delete_body();
  m_workingBody = 0;
}

int CFabscapeManager::RunProcess(CMfgProcess* process) {
  try {
    if (!m_container || !m_originalBody) return 0;
    DefineRunAttributes(m_originalBody);
    DeleteMfgOutcomeList();
    // The copy an earlier run left is released here rather than kept until Terminate.
    DeleteWorkingBody();
    m_workingBody = MOD_BODY(m_originalBody).copy().data();
    if (!m_workingBody || !process) return 0;

    CMfgList<CMfgObject*> found;
    int original = m_originalBody;
    const int ran = process->Run(m_workingBody, found, original);
    if (!ran) {
      while (!found.IsEmpty()) delete found.RemoveHead();
      m_container->ClearCurrentFeatures();
      return 0;
    }
    (void)iUpdate(found);
    const int stopped = CMfgCallBackRegistry::CheckAbort();
    if (!stopped && process->GetGenerateInteractionInfoFlag()) (void)GenerateInteractionInfo();
    RemoveRunAttributes();
    // A run the host stopped is not a success, though what it found is kept.
    return stopped ? 0 : 1;
  } catch (...) {
    return 0;
  }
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
  DefineRunAttributes(m_originalBody);
  CMfgList<CMfgObject*> all;
  (void)m_container->GetAllFeatures(all);
  CMfgFeatureInteraction interaction;
  interaction.Generate(all);
  RemoveRunAttributes();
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
