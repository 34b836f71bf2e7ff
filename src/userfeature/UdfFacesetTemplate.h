#pragma once

// The face-set template: made from faces a user selected on a body, it keeps a private copy
// of the body (its data's), its recogniser and its grammar; its body in the template file is
// the "<faceset_feature>" section, which carries the name and the grammar. The generic
// grammar template runs a grammar it was given; it is written but never read back.

#include "base/FRExport.h"
#include "userfeature/UdfTemplateBase.h"

#include <memory>
#include <vector>

class UdfParameterBase;
class UdfFacesetTemplateData;

class FR_API UdfFacesetTemplate : public UdfTemplateBase {
 public:
  // Empty: the template file reader fills it.
  UdfFacesetTemplate();
  // Data on a private copy of the data's body, and a face-set recogniser; without a copy
  // (no entity map, no body) the template has no data.
  explicit UdfFacesetTemplate(const UdfFacesetTemplateData& data);
  // Deletes the body copy, the parameters, the recogniser and the data.
  ~UdfFacesetTemplate() override;

  const char* GetTypeName() const override { return "UdfFaceset"; }
  int Read(std::FILE* f) override;
  // The body's tokens up to and with "</faceset_feature>": 1 when both the data and a
  // recogniser with a usable grammar were read, else 0 with why in the reader.
  int Read(fr::userfeature::TokenReader& in) override;
  // Nothing without data or recogniser.
  void Write(std::FILE* f) const override;
  // The name, the options and the recogniser's report.
  void WriteSummary(std::FILE* f) const;

  const std::vector<std::unique_ptr<UdfParameterBase>>& GetParameters() const {
    return m_parameters;
  }

 private:
  std::vector<std::unique_ptr<UdfParameterBase>> m_parameters;
};

class UdfGrammarTemplate : public UdfTemplateBase {
 public:
  // Takes both over.
  UdfGrammarTemplate(std::unique_ptr<UdfTemplateDataBase> data,
                     std::unique_ptr<UdfRecognizerBase> recognizer);
  ~UdfGrammarTemplate() override = default;

  const char* GetTypeName() const override { return "UdfGeneric"; }
  void Write(std::FILE* f) const override;
};

// The size of a template's graph: its feature nodes, base nodes and arcs; zero for a
// template without a face-set grammar.
struct UdfTemplateSize {
  int featureNodes = 0;
  int baseNodes = 0;
  int arcs = 0;
};
FR_API UdfTemplateSize UdfAskTemplateSize(UdfTemplateBase* t);
