/*
 * Links faces back to the features that use them, tests whether a pocket or slot takes in a set of
 * holes, and keeps the host's compound-hole templates. Face links are attributes held in one
 * shared registry: the definition must exist before features are attached, and the process
 * remembers the faces it marked so that it can unmark them. Templates must be initialised before
 * they are created, and created before they are loaded. The loaded set only points into the
 * created set, which owns the objects.
 */
#include "mappers/CMfgProcess.h"

#include "features/CMfgEndProfileFeature.h"
#include "features/CMfgFeature.h"
#include "features/CMfgGrooveProfileFeature.h"
#include "features/CMfgMillingFeature.h"
#include "mappers/CMfgHoleMapper.h"
#include "mappers/CompoundHoleTemplates.h"
#include "modeler/attributes/LiveAttribs.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/topology/MDLFace.h"

#include <memory>

namespace {

LiveAttribs<CMfgFaceAttribute>& FaceAttributes() {
  return LiveAttribs<CMfgFaceAttribute>::instance();
}

using fr::mappers::CompoundHoleTemplate;

// The host's compound-hole templates are process-wide: made and loaded between runs, they
// outlive every process. Each set is null until initialised.
struct TemplateSets {
  std::unique_ptr<std::vector<std::unique_ptr<CompoundHoleTemplate>>> created;
  std::unique_ptr<std::vector<const CompoundHoleTemplate*>> loaded;
};

// The sets are built on first use and shared by all callers in the process.
TemplateSets& Templates() {
  static TemplateSets sets;
  return sets;
}

// Guards the unchecked cast to CMfgMillingFeature in AttachFeatureFaceAttributes, so a type may be
// added here only if its objects are of that class.
bool IsMillingHost(const CMfgFeature* f) {
  const int type = f->GetType();
  return type == MFG_POCKET_FEATURE || type == MFG_SLOT_FEATURE || type == MFG_BOSS_FEATURE;
}

}  // namespace

// Records each feature on its faces, and also the islands of milling features and the parts of
// turned profiles, which are reached only through their parent. Without an attribute definition
// nothing is done.
void CMfgProcess::AttachFeatureFaceAttributes(CMfgList<CMfgObject*>& features) {
  if (!CMfgFaceAttribute::IsDefined()) return;
  const auto record = [this](CMfgFeature* g) {
    AFRList<int> faces;
    g->GetFeatureFaces(faces);
    for (int i = 0; i < faces.num_entry(); ++i) {
      const MOD_FACE face(faces[i]);
      CMfgFaceAttribute* attribute = CMfgFaceAttribute::Find(face);
      // Looking first shows whether the attribute is new. Only faces marked by this process enter
      // m_attributeFaces, so the later removal passes over attributes that were already there.
      if (!attribute) {
        attribute = CMfgFaceAttribute::FindOrCreate(face);
        if (attribute) (void)m_attributeFaces.add(faces[i]);
      }
      if (attribute) attribute->AddFeature(g);
    }
  };
  auto pos = features.GetHeadPosition();
  while (pos) {
    auto* f = dynamic_cast<CMfgFeature*>(features.GetNext(pos));
    if (!f) continue;
    record(f);
    if (IsMillingHost(f)) {
      CMfgList<CMfgObject*> islands;
      (void)static_cast<CMfgMillingFeature*>(f)->GetIslandFeatures(islands);
      auto ip = islands.GetHeadPosition();
      while (ip) {
        if (auto* g = dynamic_cast<CMfgFeature*>(islands.GetNext(ip))) record(g);
      }
    }
    if (f->GetModuleName() == MFG_MODULE_TURN) {
      CMfgList<CMfgObject*> parts;
      // A turned feature of neither profile class leaves the list empty, and only its own faces
      // are recorded.
      if (auto* end = dynamic_cast<CMfgEndProfileFeature*>(f)) end->GetFeatureList(parts);
      if (auto* groove = dynamic_cast<CMfgGrooveProfileFeature*>(f)) groove->GetFeatureList(parts);
      auto cp = parts.GetHeadPosition();
      while (cp) {
        if (auto* g = dynamic_cast<CMfgFeature*>(parts.GetNext(cp))) record(g);
      }
    }
  }
}

void CMfgProcess::RemoveFeatureFaceAttributes() {
  for (int i = 0; i < m_attributeFaces.num_entry(); ++i) {
    CMfgFaceAttribute::Remove(MOD_FACE(m_attributeFaces[i]));
  }
  // With the list emptied, a second call removes nothing.
  m_attributeFaces.clear();
}

// Answers 1 when the pocket or slot has every face of the holes in the list. Own faces 1, 2, 3, 4
// against hole faces 2, 3 give 1; against 2, 5 they give 0. A feature from another module in the
// list gives 0, and a list without features gives 1.
int CMfgProcess::CheckFeatureConsolidation(CMfgFeature* feature, CMfgList<CMfgObject*>& list) {
  if (!feature) return 0;
  if (feature->GetType() != MFG_POCKET_FEATURE && feature->GetType() != MFG_SLOT_FEATURE) {
    return 0;
  }
  AFRList<int> covered;
  auto pos = list.GetHeadPosition();
  while (pos) {
    auto* g = dynamic_cast<CMfgFeature*>(list.GetNext(pos));
    if (!g) continue;
    if (g->GetModuleName() != MFG_MODULE_HOLE) return 0;
    AFRList<int> faces;
    g->GetFeatureFaces(faces);
    covered.add(faces);
  }
  AFRList<int> own;
  feature->GetFeatureFaces(own);
  // A cheap count test that avoids the search for each face below.
  if (own.num_entry() < covered.num_entry()) return 0;
  for (int i = 0; i < covered.num_entry(); ++i) {
    if (!own.find(covered[i])) return 0;
  }
  return 1;
}

// Sets that already exist are kept, so calling this again loses no templates.
void CMfgProcess::InitCompoundHoleTemplates() {
  TemplateSets& sets = Templates();
  if (!sets.created) sets.created = std::make_unique<std::vector<std::unique_ptr<CompoundHoleTemplate>>>();
  if (!sets.loaded) sets.loaded = std::make_unique<std::vector<const CompoundHoleTemplate*>>();
}

int CMfgProcess::CreateCompoundHoleTemplate(const int& /*unused*/, const AFRList<int>& faces,
                                            const char* name, int flag) {
  TemplateSets& sets = Templates();
  if (!sets.created || !name) return 0;
  // A prefix that is already defined is left alone; one is defined only when there is none.
  if (!MOD_ATTRIB_DEF::get_attrib_prefix()) MOD_ATTRIB_DEF::define_attrib_prefix("Fabscape");
  // The example hole is recognised in a hole session of its own, so that no attribute type
  // is left defined when the host makes templates between runs.
  const fr::mappers::HoleSessionScope session;
  std::unique_ptr<CompoundHoleTemplate> made =
      fr::mappers::HoleLibraryCompoundHoleMatcher().MakeUserTemplate(name, faces, flag);
  if (!made) return 0;
  // The new template is owned here but not yet loaded; LoadCompoundHoleTemplate must be called for
  // it by name.
  sets.created->push_back(std::move(made));
  return 1;
}

int CMfgProcess::LoadCompoundHoleTemplate(const char* name) {
  TemplateSets& sets = Templates();
  if (!sets.created || !sets.loaded || !name) return 0;
  for (const auto& t : *sets.created) {
    // The first created template with the name is taken, so a later one with the same name is not
    // reached.
    if (t->name != name) continue;
    for (const auto* loaded : *sets.loaded) {
      // Loading a template twice succeeds but leaves a single entry.
      if (loaded == t.get()) return 1;
    }
    // The pointer stays valid as the created set grows, because that vector moves its unique_ptrs
    // and not the templates themselves.
    sets.loaded->push_back(t.get());
    return 1;
  }
  return 0;
}

int CMfgProcess::UnloadCompoundHoleTemplate(const char* name) {
  TemplateSets& sets = Templates();
  if (!sets.loaded || !name) return 0;
  for (auto it = sets.loaded->begin(); it != sets.loaded->end(); ++it) {
    if ((*it)->name == name) {
      // Only the pointer is removed; the template remains in the created set and can be loaded
      // again. Returning at once matters, since the erase invalidates the iterator.
      sets.loaded->erase(it);
      return 1;
    }
  }
  return 0;
}

// Both sets go together, as the loaded one would otherwise point to destroyed templates. Creating
// and loading answer 0 until the sets are initialised again.
void CMfgProcess::DeleteCompoundHoleTemplates() {
  TemplateSets& sets = Templates();
  sets.created.reset();
  sets.loaded.reset();
}

// Null before initialisation and after deletion. The pointer refers to the live set, so it must
// not be kept across DeleteCompoundHoleTemplates.
const std::vector<const fr::mappers::CompoundHoleTemplate*>*
CMfgProcess::GetLoadedCompHoleTemplates() {
  return Templates().loaded.get();
}

void CMfgFaceAttribute::DefineAttribute(const MOD_ENT& entity) {
  FaceAttributes().define("FABSCAPE_ATTRIBUTE", entity);
}

void CMfgFaceAttribute::RemoveDefinition() {
  FaceAttributes().detachAll([](const CMfgFaceAttribute* attribute) { return attribute->m_face; });
}

int CMfgFaceAttribute::IsDefined() { return FaceAttributes().definition() ? 1 : 0; }

CMfgFaceAttribute* CMfgFaceAttribute::Find(const MOD_FACE& face) {
  return FaceAttributes().on(face.data());
}

CMfgFaceAttribute* CMfgFaceAttribute::FindOrCreate(const MOD_FACE& face) {
  // Reusing what is found keeps a face from getting a second attribute through this call.
  if (CMfgFaceAttribute* found = Find(face)) return found;
  return FaceAttributes().attach(face);
}

void CMfgFaceAttribute::Remove(const MOD_FACE& face) {
  FaceAttributes().detach(face.data(),
                          [](const CMfgFaceAttribute* attribute) { return attribute->m_face; });
}

void CMfgFaceAttribute::AddFeature(CMfgObject* feature) { (void)m_features.add(feature); }

void CMfgFaceAttribute::RemoveFeature(CMfgObject* feature) { (void)m_features.remove(feature); }

void CMfgFaceAttribute::GetFeatures(CMfgList<CMfgObject*>& out) const {
  for (int i = 0; i < m_features.num_entry(); ++i) out.AddTail(m_features[i]);
}

CMfgFaceAttribute::CMfgFaceAttribute(const MOD_FACE& face, const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(face.entity(), definition), m_face(face.data()) {
  // The constructor registers the object and the destructor takes it out, so the registry follows
  // the attribute's lifetime however it ends.
  FaceAttributes().add(this);
}

CMfgFaceAttribute::~CMfgFaceAttribute() { FaceAttributes().remove(this); }
