/*
 * Releases the sweep path and copies the start and end positions in and out as three doubles.
 */
#include "features/CMfgSweepFeature.h"

#include "features/FRProfileSegment.h"
#include "features/detail/ListUtil.h"

using fr::features::Copy3;

CMfgSweepFeature::~CMfgSweepFeature() { DeleteFRProfile(m_path); }

void CMfgSweepFeature::GetStartPosition(double out[3]) const { Copy3(m_start, out); }
void CMfgSweepFeature::GetEndPosition(double out[3]) const { Copy3(m_end, out); }
void CMfgSweepFeature::SetStartPosition(double in[3]) { Copy3(in, m_start); }
void CMfgSweepFeature::SetEndPosition(double in[3]) { Copy3(in, m_end); }
// The reference binds only to a const double* variable; the pointer is read and left unchanged.
void CMfgSweepFeature::SetStartPosition(const double*& in) { Copy3(in, m_start); }
void CMfgSweepFeature::SetEndPosition(const double*& in) { Copy3(in, m_end); }
