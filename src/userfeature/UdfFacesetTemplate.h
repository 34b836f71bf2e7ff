#pragma once

// The face-set template: a template made from faces a user selected, the only kind read
// back from a template file. Its body is the "<faceset_feature>" section.

#include "userfeature/UdfTemplateBase.h"

class UdfFacesetTemplate : public UdfTemplateBase {
 public:
  UdfFacesetTemplate() = default;

  const char* GetTypeName() const override { return "UdfFaceset"; }
  int Read(std::FILE* f) override;
  void Write(std::FILE* f) const override;
};
