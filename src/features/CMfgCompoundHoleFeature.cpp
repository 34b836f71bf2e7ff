#include "features/CMfgCompoundHoleFeature.h"

#include "features/detail/Strings.h"

CMfgUserDefinedCompoundHole::CMfgUserDefinedCompoundHole(const char* name)
    : m_name(fr::features::DuplicateString(name)) {}

CMfgUserDefinedCompoundHole::~CMfgUserDefinedCompoundHole() { delete[] m_name; }
