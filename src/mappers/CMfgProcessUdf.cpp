// The process-wide user-defined feature templates of CMfgProcess.

#include "core/control/AfrSession.h"
#include "mappers/CMfgProcess.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "userfeature/UdfFacesetTemplate.h"
#include "userfeature/UdfRecognition.h"
#include "userfeature/UdfSession.h"
#include "userfeature/UdfTemplateData.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The created set owns its templates; the loaded set borrows some of them.
struct UdfTemplateSets {
  // Both pointers are null until InitUdfTemplates runs and again after DeleteUdfTemplates; Create,
  // Load, Unload and Adopt answer 0 when a set they need is null.
  std::vector<std::unique_ptr<UdfTemplateBase>>* m_CreatedUdfTemplates = nullptr;
  std::vector<UdfTemplateBase*>* m_LoadedUdfTemplates = nullptr;
};

UdfTemplateSets& UdfTemplates() {
  static UdfTemplateSets sets;
  return sets;
}

// A null template, a template without a name and a null search name match nothing, so strcmp is
// never handed a null pointer.
bool SameName(const UdfTemplateBase* t, const char* name) {
  const char* own = t ? t->GetName() : nullptr;
  return own && name && std::strcmp(own, name) == 0;
}

// The body a tag names: the tag itself for a body, the owning body for a face.
int BodyOf(int tag) {
  if (tag == 0) return 0;
  const MOD_ENT entity(tag);
  if (entity.GetType() == mod_ent_body) return tag;
  if (entity.GetType() == mod_ent_face) return MOD_FACE(tag).body().data();
  return 0;
}

}  // namespace

// The cylinder exists only to give the core session a body to start on. The core session must be
// open before the module starts, and it is terminated before its cylinder is deleted. A second
// call keeps the existing sets and their templates.
void CMfgProcess::InitUdfTemplates() {
  // The core's session names the attribute definitions the module makes.
  MOD_BODY cylinder = MIL_MODELER::mil_modeler.create_body_from_cyl(
      FRPosition(0.0, 0.0, 0.0), FRUnitVector(1.0, 0.0, 0.0), 1.0, 1.0);
  (void)afr_initialize(cylinder.data(), "KORL-AFR");
  (void)UdfInitializeSession();
  UdfTemplateSets& sets = UdfTemplates();
  if (!sets.m_CreatedUdfTemplates)
    sets.m_CreatedUdfTemplates = new std::vector<std::unique_ptr<UdfTemplateBase>>();
  if (!sets.m_LoadedUdfTemplates) sets.m_LoadedUdfTemplates = new std::vector<UdfTemplateBase*>();
  (void)afr_terminate(cylinder.data());
  if (cylinder.data() != 0) (void)cylinder.delete_body();
}

// Copies this process's relax flags into the template options, then lets the module build the
// template. Names are not checked for duplicates, and LoadUdfTemplate picks the first match in
// creation order.
int CMfgProcess::CreateUdfTemplate(const int& body, const AFRList<int>& faces, const char* name) {
  UdfTemplateSets& sets = UdfTemplates();
  if (!sets.m_CreatedUdfTemplates) return 0;
  CMfgUdfControls controls;
  GetControls().GetUdfControls(controls);
  UdfTemplateOptions options;
  options.m_relaxShape = controls.GetRelaxGeometryFlag();
  options.m_relaxBase = controls.GetRelaxSurroundingsFlag();
  const UdfEntityMap map;
  // The data is given the addresses of options and map, so both are declared before it and outlive
  // it.
  const UdfFacesetTemplateData data(BodyOf(body), faces, name, &options, &map);
  const UdfFacesetTemplateData copy(data);
  UdfFacesetTemplate* made = nullptr;
  const FROutcome outcome = UdfCreateTemplate(&copy, &made);
  if (!outcome.IsOk() || !made) return 0;
  sets.m_CreatedUdfTemplates->emplace_back(made);
  return 1;
}

int CMfgProcess::LoadUdfTemplate(const char* name) {
  UdfTemplateSets& sets = UdfTemplates();
  if (!sets.m_CreatedUdfTemplates || !sets.m_LoadedUdfTemplates) return 0;
  for (const auto& t : *sets.m_CreatedUdfTemplates) {
    if (!SameName(t.get(), name)) continue;
    // Loading a template twice still answers 1 but adds no second entry, so one unload is enough
    // to undo it.
    if (std::find(sets.m_LoadedUdfTemplates->begin(), sets.m_LoadedUdfTemplates->end(), t.get()) ==
        sets.m_LoadedUdfTemplates->end()) {
      sets.m_LoadedUdfTemplates->push_back(t.get());
    }
    return 1;
  }
  return 0;
}

int CMfgProcess::UnloadUdfTemplate(const char* name) {
  UdfTemplateSets& sets = UdfTemplates();
  if (!sets.m_LoadedUdfTemplates) return 0;
  for (auto it = sets.m_LoadedUdfTemplates->begin(); it != sets.m_LoadedUdfTemplates->end(); ++it) {
    if (SameName(*it, name)) {
      // Only the borrowed pointer goes; the template stays in the created set and can be loaded
      // again. The return must follow at once, because erase invalidates the iterator.
      sets.m_LoadedUdfTemplates->erase(it);
      return 1;
    }
  }
  return 0;
}

int CMfgProcess::AdoptUdfTemplate(UdfTemplateBase* t) {
  // Ownership is taken before any check, so the early return deletes the template and the caller
  // must not use it afterwards.
  std::unique_ptr<UdfTemplateBase> owned(t);
  UdfTemplateSets& sets = UdfTemplates();
  if (!owned || !sets.m_CreatedUdfTemplates || !sets.m_LoadedUdfTemplates) return 0;
  // The raw pointer has to be read before the move below, which leaves owned empty.
  sets.m_LoadedUdfTemplates->push_back(owned.get());
  sets.m_CreatedUdfTemplates->push_back(std::move(owned));
  return 1;
}

void CMfgProcess::DeleteUdfTemplates() {
  UdfTemplateSets& sets = UdfTemplates();
  // The loaded set only borrows the created templates: it goes first, so that nothing is
  // left pointing at a deleted template.
  delete sets.m_LoadedUdfTemplates;
  // The null pointers mark the sets as uninitialised, so a later InitUdfTemplates builds fresh
  // ones.
  sets.m_LoadedUdfTemplates = nullptr;
  delete sets.m_CreatedUdfTemplates;
  sets.m_CreatedUdfTemplates = nullptr;
  (void)UdfTerminateSession();
}

// This is the live set, not a copy: later loads and unloads show through it, and the pointer
// dangles after DeleteUdfTemplates.
const std::vector<UdfTemplateBase*>* CMfgProcess::GetLoadedUdfTemplates() {
  return UdfTemplates().m_LoadedUdfTemplates;
}
