/*
 * Keeps two books on live recognition attributes: the per-type LiveAttribs registry, which lists
 * the objects, and a map from entity tag to attribute for quick lookup. Adding and removing go
 * through one pair of templates that update both together. Purge works from the registry, not from
 * the maps.
 */
#include "blends/detail/CflLiveAttribs.h"

#include "blends/CflEdgeAttrib.h"
#include "blends/CflFaceAttrib.h"
#include "blends/detail/CflAttribKind.h"
#include "modeler/attributes/LiveAttribs.h"

namespace fr::blends {

namespace {

template <class A>
void Remember(std::unordered_map<int, A*>& byTag, A* attrib, int tag) {
  LiveAttribs<A>::instance().add(attrib);
  byTag[tag] = attrib;
}

template <class A>
void Forget(std::unordered_map<int, A*>& byTag, A* attrib, int tag) {
  LiveAttribs<A>::instance().remove(attrib);
  const auto found = byTag.find(tag);
  // A later attribute for the same tag replaces the earlier one in the map. If A and then B were
  // added for tag 7, removing A must leave B's entry in place.
  if (found != byTag.end() && found->second == attrib) byTag.erase(found);
}

template <class A>
A* Known(const std::unordered_map<int, A*>& byTag, int tag) {
  const auto found = byTag.find(tag);
  return found == byTag.end() ? nullptr : found->second;
}

MOD_ENT EntityOf(const CflEdgeAttrib& attrib) { return attrib.GetEdge().entity(); }
MOD_ENT EntityOf(const CflFaceAttrib& attrib) { return attrib.GetFace().entity(); }

// The definition is the kind's, not the registry's: the session defines the kinds.
template <class A>
void DeleteAll(CflAttribKind& kind) {
  LiveAttribs<A>& live = LiveAttribs<A>::instance();
  // With nothing alive the kind's definition is not asked for.
  if (live.empty()) return;
  const MOD_ATTRIB_DEF& definition = kind.Require();
  live.deleteObjects([&definition](A* attrib) {
    (void)MOD_ATTRIB::cleanup_attrib(EntityOf(*attrib), definition);
  });
}

}  // namespace

void CflLiveAttribs::AddEdge(CflEdgeAttrib* attrib, int edge) { Remember(m_byEdge, attrib, edge); }
void CflLiveAttribs::RemoveEdge(CflEdgeAttrib* attrib, int edge) { Forget(m_byEdge, attrib, edge); }
void CflLiveAttribs::AddFace(CflFaceAttrib* attrib, int face) { Remember(m_byFace, attrib, face); }
void CflLiveAttribs::RemoveFace(CflFaceAttrib* attrib, int face) { Forget(m_byFace, attrib, face); }
CflEdgeAttrib* CflLiveAttribs::EdgeAttribOf(int edge) const { return Known(m_byEdge, edge); }
CflFaceAttrib* CflLiveAttribs::FaceAttribOf(int face) const { return Known(m_byFace, face); }

int CflLiveAttribs::Count() const {
  // Counted from the registries, since the maps hold one attribute per tag and would miss one that
  // was replaced.
  return LiveAttribs<CflEdgeAttrib>::instance().count() +
         LiveAttribs<CflFaceAttrib>::instance().count();
}

void CflLiveAttribs::Purge() {
  // The maps are not cleared here; an entry leaves only through RemoveEdge or RemoveFace.
  DeleteAll<CflEdgeAttrib>(CflEdgeAttribKind());
  DeleteAll<CflFaceAttrib>(CflFaceAttribKind());
}

CflLiveAttribs& LiveRecognitionAttribs() {
  // Never destroyed, so that an attribute deleted late at exit still finds it.
  static auto* live = new CflLiveAttribs();
  return *live;
}

}  // namespace fr::blends
