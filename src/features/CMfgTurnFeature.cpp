/*
 * Stores the geometry, face lists and fillets shared by turning features, and releases the owned
 * objects at the end. Vectors go through Copy3 in both directions. Face setters rebuild their list
 * through one helper that removes repeats, while the fillet setters and getters pass through
 * shared list helpers. The overall face query merges the four face lists.
 */
#include "features/CMfgTurnFeature.h"

#include "features/FRProfileSegment.h"
#include "features/detail/FeatureOwnership.h"
#include "features/detail/ListUtil.h"

using fr::features::Copy3;
using fr::features::FeatureOwnership;

namespace {

// Adding to a cleared list, rather than assigning, is what drops repeats: 7, 7, 9 is stored as 7,
// 9.
void ReplaceUnique(AFRList<int>& field, const AFRList<int>& faces) {
  // Clearing the field would also empty the source if both were the same list.
  if (&field == &faces) return;
  field.clear();
  field.add(faces);
}

}  // namespace

CMfgTurnFeature::~CMfgTurnFeature() {
  DeleteFRProfile(m_profile);
  // Both lists go into one call so that a fillet listed at both ends is deleted once.
  FeatureOwnership::DeleteOwned({&m_topFillets, &m_bottomFillets}, this);
}

// A face in several lists is reported once: shell faces 4, 5 and end faces 5, 6 add 4, 5, 6 to an
// empty list.
void CMfgTurnFeature::GetFeatureFaces(AFRList<int>& faces) const {
  faces.add(m_shellFaces);
  faces.add(m_endFaces);
  faces.add(m_filletFaces);
  faces.add(m_splitEndFaces);
}

void CMfgTurnFeature::SetAxis(const double in[3]) { Copy3(in, m_axis); }
void CMfgTurnFeature::GetAxis(double out[3]) const { Copy3(m_axis, out); }
void CMfgTurnFeature::SetTurnAxis(const double in[3]) { Copy3(in, m_turnAxis); }
void CMfgTurnFeature::GetTurnAxis(double out[3]) const { Copy3(m_turnAxis, out); }
void CMfgTurnFeature::SetTopRefPosition(const double in[3]) { Copy3(in, m_topRef); }
void CMfgTurnFeature::GetTopRefPosition(double out[3]) const { Copy3(m_topRef, out); }
void CMfgTurnFeature::SetBottomRefPosition(const double in[3]) { Copy3(in, m_bottomRef); }
void CMfgTurnFeature::GetBottomRefPosition(double out[3]) const { Copy3(m_bottomRef, out); }
void CMfgTurnFeature::SetTurnAxisRefPosition(const double in[3]) { Copy3(in, m_turnAxisRef); }
void CMfgTurnFeature::GetTurnAxisRefPosition(double out[3]) const { Copy3(m_turnAxisRef, out); }

void CMfgTurnFeature::SetFilletFaces(const AFRList<int>& faces) {
  ReplaceUnique(m_filletFaces, faces);
}
void CMfgTurnFeature::SetEndFaces(const AFRList<int>& faces) { ReplaceUnique(m_endFaces, faces); }
void CMfgTurnFeature::SetShellFaces(const AFRList<int>& faces) {
  ReplaceUnique(m_shellFaces, faces);
}
void CMfgTurnFeature::SetRadiallySplitEndFaces(const AFRList<int>& faces) {
  ReplaceUnique(m_splitEndFaces, faces);
}

void CMfgTurnFeature::SetTopFillets(const CMfgList<CMfgObject*>& fillets) {
  fr::features::ReplaceEntries(m_topFillets, fillets);
}
void CMfgTurnFeature::SetBottomFillets(const CMfgList<CMfgObject*>& fillets) {
  fr::features::ReplaceEntries(m_bottomFillets, fillets);
}

int CMfgTurnFeature::GetTopFillets(CMfgList<CMfgObject*>& out) const {
  return fr::features::AppendEntries(m_topFillets, out);
}
int CMfgTurnFeature::GetBottomFillets(CMfgList<CMfgObject*>& out) const {
  return fr::features::AppendEntries(m_bottomFillets, out);
}
