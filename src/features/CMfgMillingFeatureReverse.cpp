// The reading of a through pocket or slot from its other end.

#include "features/CMfgFaceTaperInfo.h"
#include "features/CMfgFeatureFactory.h"
#include "features/CMfgFilletFeature.h"
#include "features/CMfgMillingFeature.h"
#include "features/MfgModelerServices.h"

using fr::features::GetModelerServices;

namespace {

// Copies of the non-null fillets of the list, in order.
void CopyFillets(const CMfgList<CMfgObject*>& fillets, CMfgList<CMfgObject*>& copies) {
  for (auto pos = fillets.GetHeadPosition(); pos;) {
    auto* fillet = dynamic_cast<CMfgFilletFeature*>(fillets.GetNext(pos));
    // Entries that are null or not fillets are skipped, so the copied list can be shorter than the
    // source.
    if (!fillet) continue;
    if (CMfgFilletFeature* copy = fillet->Copy()) copies.AddTail(copy);
  }
}

// The map with each key replaced by its counterpart in the copied sheet, when the copy
// reported one, so that the new feature's maps name its own sheet's edges.
FRMap<int, int> Rekeyed(const FRMap<int, int>& map, const FRMap<int, int>& counterparts) {
  FRMap<int, int> rekeyed;
  auto pos = map.GetStartPosition();
  while (pos) {
    int key = 0;
    int value = 0;
    map.GetNextAssoc(pos, key, value);
    int counterpart = 0;
    // With key 11 mapped to 40 and counterpart 71 reported for 11, the result maps 71 to 40. A key
    // with no counterpart, or with counterpart 0, stays as it is. Values are not translated: they
    // name faces or edges of the part, which both readings share.
    rekeyed[counterparts.Lookup(key, counterpart) && counterpart ? counterpart : key] = value;
  }
  return rekeyed;
}

// Tag 0 means no body and stays 0 without a modeler call. When edges is given, the modeler fills
// it with the counterparts that Rekeyed needs.
int CopyBody(int body, FRMap<int, int>* edges = nullptr) {
  return body ? GetModelerServices().CopyBody(body, edges) : 0;
}

}  // namespace

// Builds a second feature of the same type with its two ends exchanged and links it as this one's
// next interpretation; this feature's own geometry stays unchanged. Returns 0 with nothing linked
// when the type or end type does not fit or no feature could be created, else 1.
int CMfgMillingFeature::ReverseFeatureOrientation() {
  const MfgFeatureType type = GetType();
  if ((type != MFG_POCKET_FEATURE && type != MFG_SLOT_FEATURE) || m_endType != MFG_END_THROUGH) {
    return 0;
  }
  auto* reversed =
      dynamic_cast<CMfgMillingFeature*>(CMfgFeatureFactory().CreateFeature(type, nullptr));
  if (!reversed) return 0;
  CMfgFeature* next = nullptr;
  // The new feature goes in directly behind this one, so a chain A, N becomes A, R, N. The old
  // successor must be read before SetNextInterpretation replaces it.
  GetNextInterpretation(next);
  if (next) reversed->SetNextInterpretation(next);
  SetNextInterpretation(reversed);

  reversed->m_createdShellFaces = m_createdShellFaces;
  reversed->m_createdEndFaces = m_createdEndFaces;
  reversed->m_sharedShellFaces = m_sharedShellFaces;
  reversed->m_sharedEndFaces = m_sharedEndFaces;
  reversed->m_virtualShellFaces = m_virtualShellFaces;
  reversed->m_contourFaces = m_contourFaces;
  // Faces tied to one end change places, here and for the end fillets below; wall and side fillet
  // faces belong to neither end.
  reversed->m_firstEndFaces = m_secondEndFaces;
  reversed->m_secondEndFaces = m_firstEndFaces;
  AFRList<int> contourEdges;
  GetContourEdges(contourEdges);
  reversed->m_contourEdges = contourEdges;
  reversed->m_topFilletFaces = m_bottomFilletFaces;
  reversed->m_bottomFilletFaces = m_topFilletFaces;
  reversed->m_sideFilletFaces = m_sideFilletFaces;

  reversed->m_openSlotWithIsland = m_openSlotWithIsland;
  reversed->m_genericProtrusion = m_genericProtrusion;
  reversed->m_millTurnFlat = m_millTurnFlat;
  reversed->m_numOpenings = m_numOpenings;
  reversed->m_uniformDraft = m_uniformDraft;
  reversed->m_extrude = m_extrude;
  reversed->m_maxDepth = m_maxDepth;
  reversed->m_endType = m_endType;
  reversed->m_volumeType = m_volumeType;
  reversed->m_sweepType = m_sweepType;
  reversed->m_locationType = m_locationType;
  reversed->m_missingVolume = m_missingVolume;
  reversed->SetModuleName(GetModuleName());
  // A wall that widens towards one end narrows towards the other, so a draft of 3 becomes -3 as
  // the axis turns round.
  reversed->m_draftAngle = -m_draftAngle;
  for (int i = 0; i < 3; ++i) reversed->m_axis[i] = -m_axis[i];

  for (auto pos = m_taperInfos.GetHeadPosition(); pos;) {
    const CMfgFaceTaperInfo* taper = m_taperInfos.GetNext(pos);
    if (!taper) continue;
    auto* copy = new CMfgFaceTaperInfo(*taper);
    copy->SetAngle(-taper->GetAngle());
    reversed->m_taperInfos.AddTail(copy);
  }

  // The top profile becomes the new bottom one and the other way round.
  FRMap<int, int> topEdges;
  FRMap<int, int> bottomEdges;
  // Both sheets are copied before the maps are rekeyed, because the copying fills topEdges and
  // bottomEdges.
  reversed->m_bottomSheet = CopyBody(m_topSheet, &topEdges);
  reversed->m_topSheet = CopyBody(m_bottomSheet, &bottomEdges);
  FRMap<int, int> map;
  GetTopEdgeFaceMap(map);
  reversed->m_bottomEdgeFace = Rekeyed(map, topEdges);
  GetBottomEdgeFaceMap(map);
  reversed->m_topEdgeFace = Rekeyed(map, bottomEdges);
  reversed->m_bottomEdgeEdge = Rekeyed(m_topEdgeEdge, topEdges);
  reversed->m_topEdgeEdge = Rekeyed(m_bottomEdgeEdge, bottomEdges);

  CopyFillets(m_topFillets, reversed->m_bottomFillets);
  CopyFillets(m_bottomFillets, reversed->m_topFillets);
  CopyFillets(m_sideFillets, reversed->m_sideFillets);

  reversed->m_sweepCurve = CopyBody(m_sweepCurve);
  reversed->m_leftWipBody = CopyBody(m_leftWipBody);
  reversed->m_solid = CopyBody(m_solid);
  return 1;
}
