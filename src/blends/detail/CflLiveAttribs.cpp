#include "blends/detail/CflLiveAttribs.h"

#include "blends/CflEdgeAttrib.h"
#include "blends/CflFaceAttrib.h"
#include "blends/detail/CflAttribKind.h"

#include <vector>

namespace fr::blends {

void CflLiveAttribs::AddEdge(CflEdgeAttrib* attrib, int edge) {
  m_edges.insert(attrib);
  m_byEdge[edge] = attrib;
}

void CflLiveAttribs::RemoveEdge(CflEdgeAttrib* attrib, int edge) {
  m_edges.erase(attrib);
  const auto found = m_byEdge.find(edge);
  if (found != m_byEdge.end() && found->second == attrib) m_byEdge.erase(found);
}

void CflLiveAttribs::AddFace(CflFaceAttrib* attrib, int face) {
  m_faces.insert(attrib);
  m_byFace[face] = attrib;
}

void CflLiveAttribs::RemoveFace(CflFaceAttrib* attrib, int face) {
  m_faces.erase(attrib);
  const auto found = m_byFace.find(face);
  if (found != m_byFace.end() && found->second == attrib) m_byFace.erase(found);
}

CflEdgeAttrib* CflLiveAttribs::EdgeAttribOf(int edge) const {
  const auto found = m_byEdge.find(edge);
  return found == m_byEdge.end() ? nullptr : found->second;
}

CflFaceAttrib* CflLiveAttribs::FaceAttribOf(int face) const {
  const auto found = m_byFace.find(face);
  return found == m_byFace.end() ? nullptr : found->second;
}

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
