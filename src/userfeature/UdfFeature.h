#pragma once

// A user-defined feature: one instance of a template found in a part. It knows its
// template, the faces that matched the template's feature faces and base faces, the faces
// that stay when it is suppressed, whether a suppression of it succeeded and the solid the
// suppression cut out, and the chamfers and fillets handed to it by the blend pass.
// Features belong to whoever asked for the recognition and are released with
// UdfDeleteFeatures.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/values/FRObject.h"
#include "userfeature/UdfEntityMap.h"

#include <memory>
#include <vector>

class CflFeature;
class UdfTemplateBase;

class FR_API UdfFeatureBase : public FRFeature {
 public:
  UdfFeatureBase() = default;
  UdfFeatureBase(const UdfFeatureBase&) = delete;
  UdfFeatureBase& operator=(const UdfFeatureBase&) = delete;
  // Deletes the chamfers and fillets handed to the feature.
  virtual ~UdfFeatureBase();

  // Replace out by the feature (base) faces.
  virtual void GetFeatureFaces(AFRList<int>& out) const = 0;
  virtual void GetBaseFaces(AFRList<int>& out) const = 0;
  // Appends the faces that stay in the body when the feature is suppressed.
  virtual void GetRetainedFaces(AFRList<int>& /*out*/) const {}
  // Appends a block naming the template and how its solid and suppression went to the file
  // at path: 0 when written, nonzero when the file could not be opened or written.
  virtual int WriteReport(const char* path) const;

  UdfTemplateBase* GetTemplate() const { return m_template; }
  void SetTemplate(UdfTemplateBase* t) { m_template = t; }
  // The template's name; null without a template or name.
  const char* GetTemplateName() const;
  int GetFeatureSolid() const { return m_featureSolid; }
  void SetFeatureSolid(int body) { m_featureSolid = body; }
  // 1 once a suppression of the feature succeeded.
  int GetSuppressionStatus() const { return m_suppressed; }
  void SetSuppressionStatus(int status) { m_suppressed = status; }
  // The feature takes the chamfers and fillets over.
  void AddCflFeatures(const AFRList<CflFeature*>& features);
  const AFRList<CflFeature*>& GetCflFeatures() const { return m_cflFeatures; }
  // Hands the chamfers and fillets back (appended to out); the feature keeps none.
  void ReleaseCflFeatures(AFRList<CflFeature*>& out) {
    out.push(m_cflFeatures);
    m_cflFeatures.clear();
  }

 protected:
  UdfTemplateBase* m_template = nullptr;  // not owned
  int m_suppressed = 0;
  int m_featureSolid = 0;
  AFRList<CflFeature*> m_cflFeatures;  // owned
};

class UdfFacesetFeature : public UdfFeatureBase {
 public:
  UdfFacesetFeature() = default;
  // Takes the map over (may be null).
  UdfFacesetFeature(UdfTemplateBase* t, const AFRList<int>& featureFaces,
                    const AFRList<int>& baseFaces, std::unique_ptr<UdfEntityMap> entityMap);
  ~UdfFacesetFeature() override = default;

  void GetFeatureFaces(AFRList<int>& out) const override { out = m_featureFaces; }
  void GetBaseFaces(AFRList<int>& out) const override { out = m_baseFaces; }
  const UdfEntityMap* GetEntityMap() const { return m_entityMap.get(); }

 private:
  AFRList<int> m_featureFaces;
  AFRList<int> m_baseFaces;
  std::unique_ptr<UdfEntityMap> m_entityMap;
};

// A feature of a generic grammar: one face list per marker of the grammar, no feature or
// base faces of its own.
class UdfGrammarFeature : public UdfFeatureBase {
 public:
  UdfGrammarFeature() = default;
  UdfGrammarFeature(UdfTemplateBase* t, int slots);
  ~UdfGrammarFeature() override = default;

  void GetFeatureFaces(AFRList<int>& /*out*/) const override {}
  void GetBaseFaces(AFRList<int>& /*out*/) const override {}
  // Stores a copy in the next slot; nothing when every slot is filled.
  void AddFaceList(const AFRList<int>& faces);
  int GetFaceListCount() const { return m_faceListCount; }
  // Null outside the filled slots.
  const AFRList<int>* GetFaceList(int slot) const;

 private:
  std::vector<AFRList<int>> m_faceLists;
  int m_faceListCount = 0;
};
