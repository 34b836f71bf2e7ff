#pragma once

// The base of user-defined feature templates and of the features recognised from them.
// A template names its type ("UdfFaceset", "UdfGeneric", "UdfPocket", "UdfThroughPocket")
// and reads and writes its body in the template file (UdfTemplateFile.h).

#include <cstdio>

class UdfTemplateBase {
 public:
  UdfTemplateBase() = default;
  UdfTemplateBase(const UdfTemplateBase&) = delete;
  UdfTemplateBase& operator=(const UdfTemplateBase&) = delete;
  virtual ~UdfTemplateBase() = default;

  virtual const char* GetTypeName() const = 0;
  // Null when unnamed.
  virtual const char* GetName() const { return nullptr; }
  virtual void WriteReport(std::FILE* /*f*/) const {}
  // Reads the body from a file positioned just after the type name: passes over one token
  // first (the "</feature_type>" after the name) and stops after the body's closing tag.
  // 1 when the body was read whole; the base reads nothing.
  virtual int Read(std::FILE* /*f*/) { return 1; }
  virtual void Write(std::FILE* /*f*/) const {}
};

class UdfFeatureBase {
 public:
  UdfFeatureBase() = default;
  UdfFeatureBase(const UdfFeatureBase&) = delete;
  UdfFeatureBase& operator=(const UdfFeatureBase&) = delete;
  virtual ~UdfFeatureBase() = default;
};
