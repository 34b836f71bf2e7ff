#pragma once

// The template file: a template's type name and its body (which the template writes and
// reads itself) between "<udf_feature>" and "</udf_feature>". Only face-set templates
// ("UdfFaceset") are read back.

#include "base/messages/FROutcome.h"

class UdfTemplateBase;

// Writes the template to the file at path, through a file beside it renamed over it, so
// that a failure leaves an existing file as it was. UDF_ERROR_cannot_create_template for a
// null template or path, or a file that could not be written.
FROutcome UdfWriteTemplate(UdfTemplateBase* t, const char* path);
// Reads the file's face-set template into *out (the caller's; untouched unless one was
// read whole). UDF_ERROR_cannot_create_template for a file that cannot be opened, is no
// template file, is cut short or damaged, or holds no face-set template. Of several, the
// last is kept and the others deleted.
FROutcome UdfReadTemplate(const char* path, UdfTemplateBase** out);
