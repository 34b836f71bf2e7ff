#pragma once

// The abstract recognition process: the host's controls, the request for interaction
// information, the feature-face attribute "FABSCAPE_ATTRIBUTE" that tells, from a face, the
// features owning it, and the process-wide compound-hole templates the host creates and
// loads by name. The manager calls Run with a working copy of the host's body.
//
// It sits in the mappers' folder because the mappers read the process that runs them; the
// concrete processes live in the front end.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "mappers/CMfgControls.h"
#include "modeler/attributes/MDLAttrib.h"

#include <vector>

class CMfgFeature;
class CMfgObject;
class UdfTemplateBase;
class MOD_ATTRIB_DEF;
class MOD_ENT;
class MOD_FACE;
template <class T>
class LiveAttribs;

namespace fr::mappers {
struct CompoundHoleTemplate;
}

class FR_API CMfgProcess {
 public:
  CMfgProcess() = default;
  CMfgProcess(const CMfgProcess&) = default;
  CMfgProcess& operator=(const CMfgProcess&) = default;
  // Attributes still on faces stay.
  virtual ~CMfgProcess() = default;

  // working: the working body, which the process may replace with the body its last step
  // produced; out receives the features (the caller owns them); original: the host's body.
  // Answers nonzero on success.
  virtual int Run(int& working, CMfgList<CMfgObject*>& out, int& original) = 0;

  void SetControls(const CMfgControls& controls) { m_controls = controls; }
  CMfgControls GetControls() const { return m_controls; }
  void SetGenerateInteractionInfoFlag(int flag) { m_interactionInfo = flag; }
  int GetGenerateInteractionInfoFlag() const { return m_interactionInfo; }
  void GetAttributeFaceList(AFRList<int>& out) const { out.push(m_attributeFaces); }

  // Records every feature of the list (pockets, slots and bosses with their islands,
  // recursively; turned features with their constituents) on the attributes of its faces.
  // Needs the attribute definition; without it nothing happens.
  void AttachFeatureFaceAttributes(CMfgList<CMfgObject*>& features);
  // Removes the attributes this process attached.
  void RemoveFeatureFaceAttributes();
  // Attaches on construction and removes what it attached when it goes, however the pass
  // between ends, so no attribute outlives the features it names.
  class FeatureFaceAttachments {
   public:
    FeatureFaceAttachments(CMfgProcess& process, CMfgList<CMfgObject*>& features)
        : m_process(process) {
      m_process.AttachFeatureFaceAttributes(features);
    }
    ~FeatureFaceAttachments() { m_process.RemoveFeatureFaceAttributes(); }
    FeatureFaceAttachments(const FeatureFaceAttachments&) = delete;
    FeatureFaceAttachments& operator=(const FeatureFaceAttachments&) = delete;

   private:
    CMfgProcess& m_process;
  };
  // 1 when feature is a pocket or slot holding every face of the features of the list, all
  // of which come from the hole mapper.
  static int CheckFeatureConsolidation(CMfgFeature* feature, CMfgList<CMfgObject*>& list);

  // Process-wide compound-hole templates: initialise once, create, load by name the ones
  // the next runs use, unload, delete at the end. Creating recognises the hole the faces form
  // in a hole session of its own.
  static void InitCompoundHoleTemplates();
  static int CreateCompoundHoleTemplate(const int& unused, const AFRList<int>& faces,
                                        const char* name, int flag);
  // Adds the first created template of that name (exact comparison) to the loaded set.
  static int LoadCompoundHoleTemplate(const char* name);
  static int UnloadCompoundHoleTemplate(const char* name);
  static void DeleteCompoundHoleTemplates();
  // The loaded set, or null before initialisation; the templates belong to the created set.
  static const std::vector<const fr::mappers::CompoundHoleTemplate*>* GetLoadedCompHoleTemplates();

  // Process-wide user-defined feature templates, in the same way; initialising starts the
  // user-defined feature module, deleting stops it. A template is made from faces of a body
  // (the tag of the body or of one of its faces) with this process's relax controls and
  // keeps a copy of the body; 1 when made. Names are compared exactly.
  static void InitUdfTemplates();
  int CreateUdfTemplate(const int& body, const AFRList<int>& faces, const char* name);
  static int LoadUdfTemplate(const char* name);
  static int UnloadUdfTemplate(const char* name);
  // Adds a template made elsewhere (read from a template file) to the created set, which
  // takes it over, and loads it; 0, the template deleted, before initialisation.
  static int AdoptUdfTemplate(UdfTemplateBase* t);
  // Deletes every created template; the loaded set goes with them.
  static void DeleteUdfTemplates();
  // The loaded set, or null before initialisation; the templates belong to the created set.
  static const std::vector<UdfTemplateBase*>* GetLoadedUdfTemplates();

 private:
  CMfgControls m_controls;
  int m_interactionInfo = 0;
  AFRList<int> m_attributeFaces;
};

// The features that own a face, while a pass needs to know them.
class FR_API CMfgFaceAttribute : public MOD_ATTRIB {
 public:
  // Defines "FABSCAPE_ATTRIBUTE" when it is not defined.
  static void DefineAttribute(const MOD_ENT& entity);
  // Deletes every attribute object still alive, then the definition.
  static void RemoveDefinition();
  static int IsDefined();

  // Null when the face has none or the definition does not exist.
  static CMfgFaceAttribute* Find(const MOD_FACE& face);
  static CMfgFaceAttribute* FindOrCreate(const MOD_FACE& face);
  // Takes the attribute off the face and deletes it.
  static void Remove(const MOD_FACE& face);

  void AddFeature(CMfgObject* feature);
  void RemoveFeature(CMfgObject* feature);
  void GetFeatures(CMfgList<CMfgObject*>& out) const;

 private:
  friend class LiveAttribs<CMfgFaceAttribute>;
  CMfgFaceAttribute(const MOD_FACE& face, const MOD_ATTRIB_DEF& definition);
  ~CMfgFaceAttribute() override;

  int m_face;
  AFRList<CMfgObject*> m_features;
};
