/*
 * Manages the heap copy of the template name, made on construction and freed with delete[].
 */
#include "features/CMfgCompoundHoleFeature.h"

#include "base/values/DuplicateString.h"

CMfgUserDefinedCompoundHole::CMfgUserDefinedCompoundHole(const char* name)
    : m_name(fr::values::DuplicateString(name)) {}

CMfgUserDefinedCompoundHole::~CMfgUserDefinedCompoundHole() { delete[] m_name; }
