#include "features/CMfgUserFeature.h"

#include "features/detail/Strings.h"

CMfgUserFeature::CMfgUserFeature(const char* name) : m_name(fr::features::DuplicateString(name)) {}

CMfgUserFeature::~CMfgUserFeature() { delete[] m_name; }
