// Profile geometry of milling features: profile centroids, virtual side fillets and the map
// from each profile sheet edge to the part edge it stands for.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "features/CMfgFilletFeature.h"
#include "features/CMfgMillingFeature.h"
#include "features/MfgModelerServices.h"
#include "features/detail/ListUtil.h"

#include <limits>

using fr::features::GetModelerServices;
using fr::features::MfgModelerServices;

namespace {

void Centroid(int sheet, double out[3]) {
  FRPosition centroid;
  if (sheet && GetModelerServices().GetBodyCentroid(sheet, centroid)) {
    fr::features::Copy3(centroid.get_coords(), out);
  }
}

// The face across a coedge's edge, looking through the given fillets: when the face across
// is one of their faces, the face on the fillet's far side (its spring face on the other side
// of the coedge's own face). raised is set when that fillet is a vertex blend.
int FaceAcrossCoedge(int coedge, const CMfgList<CMfgObject*>& fillets,
                     const AFRList<int>& filletFaces, bool& raised) {
  MfgModelerServices& services = GetModelerServices();
  int face = services.GetFaceAcrossCoedge(coedge);
  if (!filletFaces.find(face)) return face;
  const int own = services.GetCoedgeFace(coedge);
  for (auto pos = fillets.GetHeadPosition(); pos;) {
    auto* fillet = dynamic_cast<CMfgFilletFeature*>(fillets.GetNext(pos));
    if (!fillet) continue;
    AFRList<int> faces;
    fillet->GetFaceList(faces);
    if (!faces.find(face)) continue;
    if (fillet->GetTopolType() == MFG_FILLET_TOPOL_VERTEX) {
      raised = true;
      break;
    }
    AFRList<int> side1;
    AFRList<int> side2;
    fillet->GetSpringFaces1(side1);
    fillet->GetSpringFaces2(side2);
    if (side1.num_entry() == 0 || side2.num_entry() == 0) continue;
    if (side1[0] == own) {
      face = side2[0];
    } else if (side2[0] == own) {
      face = side1[0];
    }
    break;
  }
  return face;
}

// Within 1e-4 of perpendicular to the axis, judged by the tangent at the coedge's middle.
bool IsPerpendicular(int coedge, const FRUnitVector& axis) {
  FRVector tangent;
  if (!GetModelerServices().GetCoedgeMidTangent(coedge, tangent)) return false;
  const double dot = normalise(tangent) % axis;
  return dot > -FR_RESABS && dot < FR_RESABS;
}

// Of several candidate edges, the one whose middle lies closest to the sheet edge (the first
// of equals).
int ClosestCandidate(const AFRList<int>& candidates, int sheetEdge) {
  MfgModelerServices& services = GetModelerServices();
  int best = candidates[0];
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int i = 0; i < candidates.num_entry(); ++i) {
    FRPosition mid;
    FRPosition closest;
    if (!services.GetEdgeMidPosition(candidates[i], mid) ||
        !services.GetClosestPointOnEdge(sheetEdge, mid, closest)) {
      continue;
    }
    const double distance = mid.distance(closest);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = candidates[i];
    }
  }
  return best;
}

}  // namespace

void CMfgMillingFeature::GetTopProfileCentroid(double out[3]) const { Centroid(m_topSheet, out); }

void CMfgMillingFeature::GetBottomProfileCentroid(double out[3]) const {
  Centroid(m_bottomSheet, out);
}

void CMfgMillingFeature::GetProfileEdgeForFace(const int& face, const FRMap<int, int>& map,
                                               int* edge) const {
  if (!edge) return;
  *edge = 0;
  auto pos = map.GetStartPosition();
  while (pos) {
    int key = 0;
    int value = 0;
    map.GetNextAssoc(pos, key, value);
    if (value == face) {
      *edge = key;
      return;
    }
  }
}

int CMfgMillingFeature::GetVirualSideFilletFaces(AFRList<int>& out) const {
  for (int i = 0; i < m_sideFilletFaces.num_entry(); ++i) {
    AFRList<int> adjacent;
    GetModelerServices().GetAdjacentFaces(m_sideFilletFaces[i], adjacent);
    int touching = 0;
    for (int k = 0; k < adjacent.num_entry(); ++k) {
      if (m_virtualShellFaces.find(adjacent[k])) ++touching;
    }
    if (touching >= 2) out.add(m_sideFilletFaces[i]);
  }
  return out.num_entry();
}

int CMfgMillingFeature::GetNearestCoedge(const AFRList<int>& coedges, const double* dir) const {
  if (!dir) return 0;
  const FRUnitVector direction(dir);
  int chosen = 0;
  double chosenProjection = 0.0;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    FRPosition start;
    if (!GetModelerServices().GetCoedgeStartPosition(coedges[i], start)) continue;
    const double projection = start % direction;
    // A later coedge wins only by more than FR_RESABS, so near ties keep the first.
    if (!chosen || projection < chosenProjection - FR_RESABS) {
      chosen = coedges[i];
      chosenProjection = projection;
    }
  }
  return chosen;
}

void CMfgMillingFeature::GetEdgeEdgeMapFromEdgeFaceMap(FRMap<int, int>& map, int top) const {
  MfgModelerServices& services = GetModelerServices();
  const FRUnitVector axis(m_axis);
  const AFRList<int>& endFaces = top ? m_secondEndFaces : m_firstEndFaces;
  const AFRList<int>& filletFaces = top ? m_topFilletFaces : m_bottomFilletFaces;
  const CMfgList<CMfgObject*>& fillets = top ? m_topFillets : m_bottomFillets;

  AFRList<int> shell = m_createdShellFaces;
  shell.add(m_sideFilletFaces);
  if (m_endType == MFG_END_BLIND) {
    shell.add(m_virtualShellFaces);
    if (!top) shell.add(m_sharedShellFaces);
  }
  AFRList<int> allShell = m_createdShellFaces;
  allShell.add(m_sideFilletFaces);
  allShell.add(m_virtualShellFaces);

  const bool boss = GetType() == MFG_BOSS_FEATURE;
  // A boss stands on its profile the other way up.
  if (boss) top = !top;
  FRMap<int, int> edgeFace;
  int sheet = 0;
  if (top) {
    GetTopEdgeFaceMap(edgeFace);
    sheet = m_topSheet;
  } else {
    GetBottomEdgeFaceMap(edgeFace);
    sheet = m_bottomSheet;
  }
  if (!sheet) return;
  AFRList<int> virtualSideFillets;
  GetVirualSideFilletFaces(virtualSideFillets);
  AFRList<int> sheetEdges;
  services.GetBodyEdges(sheet, sheetEdges);

  for (int n = 0; n < sheetEdges.num_entry(); ++n) {
    const int sheetEdge = sheetEdges[n];
    int face = 0;
    if (!edgeFace.Lookup(sheetEdge, face) || !shell.find(face)) {
      map[sheetEdge] = 0;
      continue;
    }
    AFRList<int> coedges;
    services.GetFaceCoedges(face, coedges);

    // First search: coedges facing an end face across the profile, or the side of a virtual
    // wall that runs across the axis.
    AFRList<int> candidates;
    for (int c = 0; c < coedges.num_entry(); ++c) {
      const int coedge = coedges[c];
      bool raised = false;
      const int across = FaceAcrossCoedge(coedge, fillets, filletFaces, raised);
      const bool excepted = top && !boss && m_virtualShellFaces.find(face);
      if ((endFaces.find(across) || raised) && !excepted) {
        candidates.add(services.GetCoedgeEdge(coedge));
        continue;
      }
      if (top && m_endType == MFG_END_BLIND && !boss &&
          (m_virtualShellFaces.find(face) || virtualSideFillets.find(face)) &&
          !m_bottomFilletFaces.find(across) && !m_firstEndFaces.find(across) &&
          IsPerpendicular(coedge, axis)) {
        AFRList<int> across_axis;
        for (int k = 0; k < coedges.num_entry(); ++k) {
          if (IsPerpendicular(coedges[k], axis)) across_axis.push(coedges[k]);
        }
        const int nearest = GetNearestCoedge(across_axis, axis.get_coords());
        candidates.clear();
        candidates.push(services.GetCoedgeEdge(nearest));
        break;
      }
    }
    if (candidates.num_entry() > 0) {
      map[sheetEdge] =
          candidates.num_entry() == 1 ? candidates[0] : ClosestCandidate(candidates, sheetEdge);
      continue;
    }

    // Second search: a coedge whose face across has the geometry of an end face.
    int result = 0;
    bool found = false;
    for (int c = 0; c < coedges.num_entry() && !found; ++c) {
      bool raised = false;
      const int across = FaceAcrossCoedge(coedges[c], fillets, filletFaces, raised);
      for (int e = 0; e < endFaces.num_entry() && !found; ++e) {
        if (services.FacesHaveSameGeometry(endFaces[e], across)) {
          result = services.GetCoedgeEdge(coedges[c]);
          found = true;
        }
      }
    }
    if (found) {
      map[sheetEdge] = result;
      continue;
    }

    // Third search: an end face's coedge whose face across lies on the wall's geometry.
    for (int e = 0; e < endFaces.num_entry() && !found; ++e) {
      AFRList<int> endCoedges;
      services.GetFaceCoedges(endFaces[e], endCoedges);
      for (int k = 0; k < endCoedges.num_entry() && !found; ++k) {
        int coedge = endCoedges[k];
        bool raised = false;
        const int across = FaceAcrossCoedge(coedge, fillets, filletFaces, raised);
        if (allShell.find(across) || !services.FacesHaveSameGeometry(face, across)) continue;
        const int direct = services.GetFaceAcrossCoedge(coedge);
        if (direct != across) coedge = services.FindCommonCoedge(across, direct);
        result = coedge ? services.GetCoedgeEdge(coedge) : 0;
        found = true;
      }
    }
    if (found) {
      map[sheetEdge] = result;
      continue;
    }

    // Fourth search: a coedge of the wall lying along the sheet edge.
    for (int c = 0; c < coedges.num_entry() && !found; ++c) {
      const int coedge = coedges[c];
      if (m_createdShellFaces.find(services.GetFaceAcrossCoedge(coedge))) continue;
      const int edge = services.GetCoedgeEdge(coedge);
      FRPosition mid;
      FRPosition start;
      FRPosition end;
      if (services.GetEdgeMidPosition(edge, mid) &&
          services.GetEdgeEndPositions(edge, start, end) && services.IsOnEdge(sheetEdge, mid) &&
          services.IsOnEdge(sheetEdge, start) && services.IsOnEdge(sheetEdge, end)) {
        result = edge;
        found = true;
      }
    }
    map[sheetEdge] = result;
  }
}
