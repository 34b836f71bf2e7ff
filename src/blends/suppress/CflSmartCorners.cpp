// Corner faces that go with a chain: where a rim's chamfer or round runs over a blend of
// the chain (a pocket's upright corner round under a chamfered rim), it is a face standing
// on that blend between two faces of the rim it meets smoothly, a cone for a chamfer. The
// blend cannot go while it stays: the corner turns sharp, so the rim's two faces beside it
// must meet in a mitre there. Such a face is taken as one more blend of the chain, between
// those two faces: its sides along them collapse into the mitre edge, its end on the rim's
// far support into a vertex as any blend end against a face does, and its end on the chain's
// blend into the vertex where the four supports meet.

#include "blends/CflChain.h"
#include "blends/CflModelAttribs.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "geomutil/FREdgeUtil.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

namespace {

int CornerTypeOf(const MOD_COEDGE& coedge) {
  const CflSmartCoedgeData* data = CflGetSmartCoedgeData(coedge);
  return data ? data->coedgeType : -1;
}

int CornerSideOf(const MOD_COEDGE& coedge) {
  const CflSmartCoedgeData* data = CflGetSmartCoedgeData(coedge);
  return data ? data->side : 0;
}

// The child of the feature whose face is the one given, when it is an edge blend still there.
CflFeature* CornerChildOnFace(const CflFeature& feature, int face) {
  const AFRList<CflFeature*> children = feature.GetChildFeatures();
  for (int i = 0; i < children.num_entry(); ++i) {
    CflFeature* child = children[i];
    if (!child || child->IsSuppressed() || child->GetTopolType() != CflEdgeBlend) continue;
    const CflFeatureData* data = child->GetFeatureData();
    if (data && data->GetFace() == face) return child;
  }
  return nullptr;
}

}  // namespace

int CflSmartSuppressor::AttachCornerFaces(CflChain* chain) {
  m_corners.clear();
  m_cornerOwners.clear();
  if (!chain) return 0;
  const AFRList<CflFeature*> features = chain->GetFeatures();
  const AFRList<int> chainFaces = chain->GetFeatureFaces();
  // The parents' blends are typed for the analysis already, as themselves.
  AFRList<CflFeature*> typed = features;
  const AFRList<CflChain*> parents = chain->GetParentChains();
  for (int i = 0; i < parents.num_entry(); ++i) {
    if (parents[i]) typed.add(parents[i]->GetFeatures());
  }
  FREdgeUtil edges;
  AFRList<int> taken;
  for (int f = 0; f < features.num_entry(); ++f) {
    const CflFeature* feature = features[f];
    if (!feature || feature->IsSuppressed() || feature->GetTopolType() != CflEdgeBlend ||
        !feature->GetFeatureData()) {
      continue;
    }
    const MOD_FACE face(feature->GetFeatureData()->GetFace());
    MODENT_LIST loops;
    if (face.isNULL() || face.all_loops(loops) != 1) continue;
    AFRList<int> loop;
    {
      const MOD_COEDGE first = face.loop().start();
      MOD_COEDGE c = first;
      for (int guard = 0; guard < 100000 && !c.isNULL(); ++guard) {
        loop.push(c.data());
        c = c.next();
        if (c.data() == first.data()) break;
      }
    }
    for (int i = 0; i < loop.num_entry(); ++i) {
      const MOD_COEDGE m(loop[i]);
      const MOD_FACE corner = m.owner_face_partner();
      if (corner.isNULL() || chainFaces.find(corner.data()) || taken.find(corner.data()) ||
          CornerTypeOf(m) != CflCoedgeNone) {
        continue;
      }
      CflFeature* owner = CornerChildOnFace(*feature, corner.data());
      if (!owner || typed.find(owner) || edges.IsSmooth(m.edge())) continue;
      // One end of the blend, between its two sides.
      const MOD_COEDGE before = m.previous();
      const MOD_COEDGE after = m.next();
      if (CornerTypeOf(before) != CflCoedgeSpring || CornerTypeOf(after) != CflCoedgeSpring ||
          CornerSideOf(before) == CornerSideOf(after) ||
          before.owner_face_partner().data() == corner.data() ||
          after.owner_face_partner().data() == corner.data()) {
        continue;
      }
      // Four sides: the blend, a rim face, the rim's far support, the other rim face.
      MODENT_LIST cornerLoops;
      if (corner.all_loops(cornerLoops) != 1) continue;
      const MOD_COEDGE c0 = m.partner();
      const MOD_COEDGE c1 = c0.next();
      const MOD_COEDGE c2 = c1.next();
      const MOD_COEDGE c3 = c2.next();
      if (c3.next().data() != c0.data() || c1.data() == c0.data() || c2.data() == c0.data()) {
        continue;
      }
      const int rimA = c1.owner_face_partner().data();
      const int far = c2.owner_face_partner().data();
      const int rimB = c3.owner_face_partner().data();
      // The rim faces are the faces beyond the blend's two supports at this end.
      const int beyond1 = before.partner().previous().owner_face_partner().data();
      const int beyond2 = after.partner().next().owner_face_partner().data();
      const bool rims =
          (rimA == beyond1 && rimB == beyond2) || (rimA == beyond2 && rimB == beyond1);
      if (!rims || rimA == 0 || rimB == 0 || far == 0 || rimA == rimB || far == rimA ||
          far == rimB || far == face.data() || chainFaces.find(rimA) || chainFaces.find(rimB) ||
          chainFaces.find(far) || !edges.IsSmooth(c1.edge()) || !edges.IsSmooth(c3.edge()) ||
          edges.IsSmooth(c2.edge())) {
        continue;
      }
      // Rim faces on one plane meet in no mitre, and a corner face on the plane of one is a
      // piece of it, not a blend between them.
      MOD_FACE a(rimA);
      MOD_FACE b(rimB);
      MOD_FACE self = corner;
      if (MOD_FACE::AreFacesCoplanar(a, b) || MOD_FACE::AreFacesCoplanar(self, a) ||
          MOD_FACE::AreFacesCoplanar(self, b)) {
        continue;
      }
      AFRList<int> faces;
      faces.push(corner.data());
      AFRList<int> springs1;
      springs1.push(c1.data());
      AFRList<int> springs2;
      springs2.push(c3.data());
      AFRList<int> crosses;
      crosses.push(c0.data());
      // The mitre keeps the convexity of the sharp edge the blend restores below it.
      auto* data = new CflFeatureData(faces, springs1, springs2, crosses, AFRList<int>());
      CflGeom* geom = feature->GetGeom() ? feature->GetGeom()->Copy() : nullptr;
      m_corners.push_back(
          std::make_unique<CflFeature>(owner->GetType(), CflEdgeBlend, data, geom, nullptr));
      m_cornerOwners.push(owner);
      taken.push(corner.data());
      m_featureFaces.add(corner.data());
      m_adjacentFaces.add(rimA);
      m_adjacentFaces.add(rimB);
      m_adjacentFaces.add(far);
    }
  }
  if (m_corners.empty()) return 0;
  AFRList<CflFeature*> corners;
  for (const auto& corner : m_corners) corners.push(corner.get());
  (void)CflAttachSmartEdgeAttribs(corners);
  CflAddFeatureFaceAttribs(corners);
  return static_cast<int>(m_corners.size());
}

void CflSmartSuppressor::DetachCornerFaces() {
  AFRList<CflFeature*> corners;
  for (const auto& corner : m_corners) corners.push(corner.get());
  (void)CflDetachSmartEdgeAttribs(corners);
  CflRemoveFeatureFaceAttribs(corners);
}

AFRList<CflFeature*> CflSmartSuppressor::GetCornerFeatures() const {
  AFRList<CflFeature*> corners;
  for (const auto& corner : m_corners) corners.push(corner.get());
  return corners;
}

void CflSmartSuppressor::TakeCornerFaces(const CflChain* chain) {
  auto& taken = m_cornersTaken[chain];
  for (int i = 0; i < m_cornerOwners.num_entry(); ++i) {
    CflFeature* owner = m_cornerOwners[i];
    if (!owner || !owner->GetFeatureData()) continue;
    // The rim's record of the face gone: its face and coedges dropped, kept to give back.
    taken.emplace_back(owner, *owner->GetFeatureData());
    owner->GetFeatureData()->Update();
    owner->SetSuppressed(1);
  }
  m_corners.clear();
  m_cornerOwners.clear();
}

void CflSmartSuppressor::GiveBackCornerFaces(const CflChain* chain) {
  const auto found = m_cornersTaken.find(chain);
  if (found == m_cornersTaken.end()) return;
  for (auto& [owner, data] : found->second) {
    *owner->GetFeatureData() = data;
    owner->SetSuppressed(0);
  }
  m_cornersTaken.erase(found);
}
