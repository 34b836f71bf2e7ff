#include "blends/detail/CflLiveAttribs.h"

#include "blends/CflEdgeAttrib.h"
#include "blends/CflFaceAttrib.h"
#include "blends/detail/CflAttribKind.h"

#include <vector>

namespace fr::blends {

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
