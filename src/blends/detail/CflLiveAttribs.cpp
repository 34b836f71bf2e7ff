#include "blends/detail/CflLiveAttribs.h"

#include "blends/CflEdgeAttrib.h"
#include "blends/CflFaceAttrib.h"
#include "blends/detail/CflAttribKind.h"

#include <vector>

namespace fr::blends {

namespace {

template <class A>
void Remember(std::unordered_set<A*>& all, std::unordered_map<int, A*>& byTag, A* attrib,
              int tag) {
  all.insert(attrib);
  byTag[tag] = attrib;
}

template <class A>
void Forget(std::unordered_set<A*>& all, std::unordered_map<int, A*>& byTag, A* attrib, int tag) {
  all.erase(attrib);
  const auto found = byTag.find(tag);
  if (found != byTag.end() && found->second == attrib) byTag.erase(found);
}

template <class A>
A* Known(const std::unordered_map<int, A*>& byTag, int tag) {
  const auto found = byTag.find(tag);
  return found == byTag.end() ? nullptr : found->second;
}

}  // namespace

void CflLiveAttribs::AddEdge(CflEdgeAttrib* attrib, int edge) {
  Remember(m_edges, m_byEdge, attrib, edge);
}
void CflLiveAttribs::RemoveEdge(CflEdgeAttrib* attrib, int edge) {
  Forget(m_edges, m_byEdge, attrib, edge);
}
void CflLiveAttribs::AddFace(CflFaceAttrib* attrib, int face) {
  Remember(m_faces, m_byFace, attrib, face);
}
void CflLiveAttribs::RemoveFace(CflFaceAttrib* attrib, int face) {
  Forget(m_faces, m_byFace, attrib, face);
}
CflEdgeAttrib* CflLiveAttribs::EdgeAttribOf(int edge) const { return Known(m_byEdge, edge); }
CflFaceAttrib* CflLiveAttribs::FaceAttribOf(int face) const { return Known(m_byFace, face); }

void CflLiveAttribs::Purge() {
  // Copied first: deleting an attribute takes it out of the set.
  const std::vector<CflEdgeAttrib*> edges(m_edges.begin(), m_edges.end());
  const std::vector<CflFaceAttrib*> faces(m_faces.begin(), m_faces.end());
  if (!edges.empty()) {
    const MOD_ATTRIB_DEF& definition = CflEdgeAttribKind().Require();
    for (CflEdgeAttrib* attrib : edges) {
      (void)MOD_ATTRIB::cleanup_attrib(attrib->GetEdge().entity(), definition);
      delete attrib;
    }
  }
  if (!faces.empty()) {
    const MOD_ATTRIB_DEF& definition = CflFaceAttribKind().Require();
    for (CflFaceAttrib* attrib : faces) {
      (void)MOD_ATTRIB::cleanup_attrib(attrib->GetFace().entity(), definition);
      delete attrib;
    }
  }
}

CflLiveAttribs& LiveRecognitionAttribs() {
  // Never destroyed, so that an attribute deleted late at exit still finds it.
  static auto* live = new CflLiveAttribs();
  return *live;
}

}  // namespace fr::blends
