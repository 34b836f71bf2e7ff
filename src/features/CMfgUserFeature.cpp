/*
 * Copies the template name on construction and frees that copy on destruction.
 */
#include "features/CMfgUserFeature.h"

#include "base/values/DuplicateString.h"

CMfgUserFeature::CMfgUserFeature(const char* name) : m_name(fr::values::DuplicateString(name)) {}

CMfgUserFeature::~CMfgUserFeature() { delete[] m_name; }
