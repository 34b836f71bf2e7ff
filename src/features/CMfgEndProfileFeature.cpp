/*
 * Replaces the held feature list with the entries of another list.
 */
#include "features/CMfgEndProfileFeature.h"

#include "features/detail/ListUtil.h"

void CMfgEndProfileFeature::SetFeatureList(const CMfgList<CMfgObject*>& features) {
  fr::features::ReplaceEntries(m_features, features);
}
