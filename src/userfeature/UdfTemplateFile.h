#pragma once

// The template file: a template's type name and its body (which the template writes and
// reads itself) between "<udf_feature>" and "</udf_feature>". Only face-set templates
// ("UdfFaceset") are read back.

#include "base/FRExport.h"
#include "base/messages/FROutcome.h"

#include <string>

class UdfTemplateBase;

// Where and why a template file could not be read: the line (from 1; 0 when the file could
// not be opened) and what was wrong there.
struct UdfReadFault {
  int line = 0;
  std::string what;
};

// Writes the template to the file at path, through a file beside it renamed over it, so
// that a failure leaves an existing file as it was. UDF_ERROR_cannot_create_template for a
// null template or path, or a file that could not be written.
FR_API FROutcome UdfWriteTemplate(UdfTemplateBase* t, const char* path);
// Reads the file's face-set template into *out (the caller's; untouched unless one was
// read whole, with the name and the grammar a recognition needs).
// UDF_ERROR_cannot_create_template for a file that cannot be opened, is no template file,
// is cut short or damaged, or holds no face-set template; fault, when given, then says
// where and why. Of several, the last is kept and the others deleted.
FR_API FROutcome UdfReadTemplate(const char* path, UdfTemplateBase** out,
                                 UdfReadFault* fault = nullptr);
