#pragma once

// The base of user-defined feature templates: what to look for (the template data: a name,
// and for the face-set kind the selected faces of a body and the matching options) and how
// (the recogniser, which finds the template's instances in a part). A template names its
// type ("UdfFaceset", "UdfGeneric", "UdfPocket", "UdfThroughPocket") and reads and writes
// its body in the template file (UdfTemplateFile.h). It owns its data and its recogniser.

#include "base/FRExport.h"
#include "userfeature/UdfRecognizer.h"
#include "userfeature/UdfTemplateData.h"

#include <cstdio>
#include <memory>

namespace fr::userfeature {
class TokenReader;
}

class FR_API UdfTemplateBase {
 public:
  UdfTemplateBase() = default;
  UdfTemplateBase(const UdfTemplateBase&) = delete;
  UdfTemplateBase& operator=(const UdfTemplateBase&) = delete;
  // The recogniser goes first, then the data.
  virtual ~UdfTemplateBase();

  virtual const char* GetTypeName() const = 0;
  // The data's name; null without data or name.
  virtual const char* GetName() const;
  virtual void WriteReport(std::FILE* /*f*/) const {}
  // Reads the body from a file positioned just after the type name: passes over one token
  // first (the "</feature_type>" after the name) and stops after the body's closing tag.
  // 1 when a body fit for recognition was read; the base reads nothing and answers 1.
  virtual int Read(std::FILE* f);
  virtual int Read(fr::userfeature::TokenReader& /*in*/) { return 1; }
  virtual void Write(std::FILE* /*f*/) const {}

  UdfTemplateDataBase* GetData() const { return m_data.get(); }
  UdfRecognizerBase* GetRecognizer() const { return m_recognizer.get(); }

 protected:
  // "<tag>", the data in "<feature_data>", the recogniser's body in "<feature_recognizer>",
  // "</tag>", a line each; a missing data or recogniser leaves its section empty.
  void WriteSections(std::FILE* f, const char* tag) const;

  std::unique_ptr<UdfTemplateDataBase> m_data;
  std::unique_ptr<UdfRecognizerBase> m_recognizer;
};
