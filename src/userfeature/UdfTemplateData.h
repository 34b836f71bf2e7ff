#pragma once

// What a template is made from. The base holds the template's name and reads and writes it
// ("<feature_name> NAME </feature_name>"); the face-set kind adds the template body (a
// kernel tag), its feature faces (the faces a user selected), its base faces (the faces
// next to them), the matching options and the map of the host's entity ids.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "userfeature/UdfEntityMap.h"
#include "userfeature/UdfTemplateOptions.h"

#include <cstdio>
#include <memory>
#include <string>

namespace fr::userfeature {
class TokenReader;
}

class FR_API UdfTemplateDataBase {
 public:
  UdfTemplateDataBase() = default;
  UdfTemplateDataBase(const UdfTemplateDataBase&) = default;
  UdfTemplateDataBase& operator=(const UdfTemplateDataBase&) = default;
  virtual ~UdfTemplateDataBase() = default;

  // Reads up to and with "</feature_name>", the token after "<feature_name>" as the name;
  // 1, or 0 for a text cut short or damaged (the reader holds why).
  virtual int Read(std::FILE* f);
  virtual int Read(fr::userfeature::TokenReader& in);
  virtual void Write(std::FILE* f) const;

  // Null when unnamed.
  const char* GetName() const { return m_hasName ? m_name.c_str() : nullptr; }
  // A copy of a non-null name replaces the name.
  void SetName(const char* name);

 private:
  std::string m_name;
  bool m_hasName = false;
};

class FR_API UdfFacesetTemplateData : public UdfTemplateDataBase {
 public:
  UdfFacesetTemplateData() = default;
  // The faces of the body, its base faces the neighbours of those faces (each once), a copy
  // of the options (defaults without), a copy of the map (an empty one without). The body
  // stays the caller's.
  UdfFacesetTemplateData(int body, const AFRList<int>& faces, const char* name,
                         const UdfTemplateOptions* options = nullptr,
                         const UdfEntityMap* entityMap = nullptr);
  UdfFacesetTemplateData(const UdfFacesetTemplateData& other);
  UdfFacesetTemplateData& operator=(const UdfFacesetTemplateData& other);
  ~UdfFacesetTemplateData() override = default;

  // This becomes a copy of other (its map copied, an empty one when other has none).
  void CopyFrom(const UdfFacesetTemplateData& other);
  // 1 when the feature faces make exactly one edge-connected region.
  int CountRegions() const;
  // New data on a private copy of the body (the caller deletes the copy with the data's
  // owner): the feature faces and the map's entities are the copy's; null without a map or
  // a body.
  std::unique_ptr<UdfFacesetTemplateData> CloneWithBody() const;

  AFRList<int> GetFeatureFaces() const { return m_featureFaces; }
  AFRList<int> GetBaseFaces() const { return m_baseFaces; }
  const UdfTemplateOptions& GetOptions() const { return m_options; }
  const UdfEntityMap* GetEntityMap() const { return m_entityMap.get(); }
  int GetBody() const { return m_body; }

 private:
  int m_body = 0;
  AFRList<int> m_featureFaces;
  AFRList<int> m_baseFaces;
  UdfTemplateOptions m_options;
  std::unique_ptr<UdfEntityMap> m_entityMap;
};
