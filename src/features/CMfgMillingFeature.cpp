/*
 * Implements the ownership, face collection, edge map and island handling of a milled feature. The
 * setters only swap pointers or list entries, so what the feature holds when it is destroyed is
 * what it deletes. Islands form a graph without cycles: AddIslandFeature walks it with
 * GetIslandFeatures before linking, and the destructor relies on that when it deletes islands,
 * which in turn delete their own.
 */
#include "features/CMfgMillingFeature.h"

#include "features/CMfgFaceTaperInfo.h"
#include "features/CMfgShape.h"
#include "features/MfgModelerServices.h"
#include "features/detail/FeatureOwnership.h"
#include "features/detail/ListUtil.h"

#include <algorithm>

using fr::features::FeatureOwnership;

namespace {

// Tag 0 means no body. The tag is reset through the reference, so a second call does nothing.
void DeleteBody(int& body) {
  if (body) fr::features::GetModelerServices().DeleteBody(body);
  body = 0;
}

// Stops at the first edge mapped to face 0; an empty map gives false.
bool HasZeroFace(const FRMap<int, int>& map) {
  auto pos = map.GetStartPosition();
  while (pos) {
    int edge = 0;
    int face = 0;
    map.GetNextAssoc(pos, edge, face);
    if (face == 0) return true;
  }
  return false;
}

}  // namespace

CMfgMillingFeature::~CMfgMillingFeature() {
  m_topEdgeFace.RemoveAll();
  m_bottomEdgeFace.RemoveAll();
  DeleteBody(m_topSheet);
  DeleteBody(m_bottomSheet);
  delete m_topShape;
  m_topShape = nullptr;
  delete m_bottomShape;
  m_bottomShape = nullptr;

  // Each island is unlinked from everything else that names it (other parents included)
  // before it goes, so no feature keeps a pointer to it.
  while (!m_islands.IsEmpty()) {
    // Taken off the list before deletion, so the loop moves on whatever the deletion unlinks. An
    // entry naming this feature itself is just dropped.
    CMfgObject* island = m_islands.RemoveHead();
    if (island != this) FeatureOwnership::Delete(island);
  }

  // A fillet listed twice, or in two lists, is deleted once.
  FeatureOwnership::DeleteOwned({&m_topFillets, &m_bottomFillets, &m_sideFillets}, this);

  // AddToMfgFaceTaperInfoList accepts the same record twice; gathering through add, which skips
  // repeats, keeps it from being deleted twice.
  AFRList<CMfgFaceTaperInfo*> tapers;
  while (!m_taperInfos.IsEmpty()) {
    CMfgFaceTaperInfo* taper = m_taperInfos.RemoveHead();
    if (taper) tapers.add(taper);
  }
  for (int i = 0; i < tapers.num_entry(); ++i) delete tapers[i];

  DeleteBody(m_sweepCurve);
  DeleteBody(m_solid);
  DeleteBody(m_leftWipBody);
}

// A face in several roles keeps its first place: created shell 3, 4 and top fillet 4, 7 add 3, 4,
// 7 to an empty list.
void CMfgMillingFeature::GetFeatureFaces(AFRList<int>& faces) const {
  faces.add(m_createdShellFaces);
  faces.add(m_createdEndFaces);
  faces.add(m_bottomFilletFaces);
  faces.add(m_topFilletFaces);
  faces.add(m_sideFilletFaces);
}

// First end, second end and contour faces are not part of this union, so a caller needing them
// must ask for them separately.
void CMfgMillingFeature::GetAllFaces(AFRList<int>& faces) const {
  faces.add(m_createdShellFaces);
  faces.add(m_createdEndFaces);
  faces.add(m_sharedShellFaces);
  faces.add(m_virtualShellFaces);
  faces.add(m_sharedEndFaces);
  faces.add(m_bottomFilletFaces);
  faces.add(m_topFilletFaces);
  faces.add(m_sideFilletFaces);
}

void CMfgMillingFeature::GetAxis(double out[3]) const { std::copy(m_axis, m_axis + 3, out); }

void CMfgMillingFeature::SetAxis(const double in[3]) { std::copy(in, in + 3, m_axis); }

void CMfgMillingFeature::GetContourEdges(AFRList<int>& edges) const {
  fr::features::GetModelerServices().GetContourEdges(*this, edges);
}

// A map with an unresolved edge is handed out empty; the stored map is kept, so reading it
// never loses data.
void CMfgMillingFeature::GetTopEdgeFaceMap(FRMap<int, int>& map) const {
  // One unresolved edge empties the whole result: 11 to 5 and 12 to 0 gives nothing, not just the
  // pair for 11. The caller cannot tell this from a map that was never set.
  if (HasZeroFace(m_topEdgeFace)) {
    map.RemoveAll();
  } else {
    map = m_topEdgeFace;
  }
}

void CMfgMillingFeature::GetBottomEdgeFaceMap(FRMap<int, int>& map) const {
  if (HasZeroFace(m_bottomEdgeFace)) {
    map.RemoveAll();
  } else {
    map = m_bottomEdgeFace;
  }
}

// Entries dropped here are out of the destructor's reach, so whoever replaces the list becomes
// responsible for the old fillets.
void CMfgMillingFeature::SetTopFillets(const CMfgList<CMfgObject*>& fillets) {
  fr::features::ReplaceEntries(m_topFillets, fillets);
}

void CMfgMillingFeature::SetBottomFillets(const CMfgList<CMfgObject*>& fillets) {
  fr::features::ReplaceEntries(m_bottomFillets, fillets);
}

void CMfgMillingFeature::SetSideFillets(const CMfgList<CMfgObject*>& fillets) {
  fr::features::ReplaceEntries(m_sideFillets, fillets);
}

int CMfgMillingFeature::GetTopFillets(CMfgList<CMfgObject*>& out) const {
  return fr::features::AppendEntries(m_topFillets, out);
}

int CMfgMillingFeature::GetBottomFillets(CMfgList<CMfgObject*>& out) const {
  return fr::features::AppendEntries(m_bottomFillets, out);
}

int CMfgMillingFeature::GetSideFillets(CMfgList<CMfgObject*>& out) const {
  return fr::features::AppendEntries(m_sideFillets, out);
}

void CMfgMillingFeature::AddToMfgFaceTaperInfoList(CMfgFaceTaperInfo* info) {
  if (info) m_taperInfos.AddTail(info);
}

int CMfgMillingFeature::GetMfgFaceTaperInfoList(CMfgList<CMfgFaceTaperInfo*>& out) const {
  return fr::features::AppendEntries(m_taperInfos, out);
}

int CMfgMillingFeature::AddIslandFeature(CMfgFeature* island) {
  if (!island || island == this) return 0;
  // The cycle check needs the island list that milling features carry, so other feature types are
  // refused.
  auto* milling = dynamic_cast<CMfgMillingFeature*>(island);
  if (!milling) return 0;
  // Looking further down than the island's direct islands keeps the island relation free of
  // cycles, through which deleting a feature would delete it again.
  CMfgList<CMfgObject*> below;
  // Starts from an empty list because entries already in the list cut the walk short. If A holds B
  // and B holds C, then C asking to add A finds C among B, C and is refused.
  milling->GetIslandFeatures(below);
  if (below.Find(this)) return 0;
  // Looks at direct islands only; a feature already further down can still be added here.
  if (m_islands.Find(island)) return 0;
  m_islands.AddTail(island);
  return 1;
}

// A feature not listed is ignored. One that is removed will no longer be deleted with this
// feature, so the caller must take care of it.
void CMfgMillingFeature::RemoveIslandFeature(CMfgFeature* island) {
  if (auto pos = m_islands.Find(island)) m_islands.RemoveAt(pos);
}

int CMfgMillingFeature::GetIslands(CMfgList<CMfgObject*>& out) const {
  return fr::features::AppendEntries(m_islands, out);
}

// Each direct island starts its own run, with work serving as both queue and result. With islands
// A and B, where A holds C and D and B holds D, an empty list becomes A, C, D, B: D is already in
// out when B's run reaches it. A direct island is added without that test, so it can repeat if an
// earlier run reached it.
int CMfgMillingFeature::GetIslandFeatures(CMfgList<CMfgObject*>& out) const {
  for (auto pos = m_islands.GetHeadPosition(); pos;) {
    CMfgObject* island = m_islands.GetNext(pos);
    CMfgList<CMfgObject*> work;
    work.AddTail(island);
    // Reading the next link after the body sees the entries appended meanwhile.
    for (auto node = work.GetHeadPosition(); node; node = node->next) {
      auto* current = dynamic_cast<CMfgMillingFeature*>(work.GetAt(node));
      // An entry that is not a milling feature stays in the result but has no islands to follow.
      if (!current) continue;
      for (auto below = current->m_islands.GetHeadPosition(); below;) {
        CMfgObject* next = current->m_islands.GetNext(below);
        if (!out.Find(next) && !work.Find(next)) work.AddTail(next);
      }
    }
    // Appended only once the run is complete, so the test against work covers the current run and
    // the test against out covers earlier runs and the caller's entries.
    out.AddTail(work);
  }
  return out.GetCount();
}
