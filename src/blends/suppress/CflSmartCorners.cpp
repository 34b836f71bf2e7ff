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
#include "blends/suppress/CflSmartRecords.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "geomutil/FREdgeUtil.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLVertex.h"

#include <memory>
#include <vector>

namespace {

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
          CflSmartCoedgeType(m) != CflCoedgeNone) {
        continue;
      }
      CflFeature* owner = CornerChildOnFace(*feature, corner.data());
      if (!owner || typed.find(owner) || edges.IsSmooth(m.edge())) continue;
      // One end of the blend, between its two sides.
      const MOD_COEDGE before = m.previous();
      const MOD_COEDGE after = m.next();
      if (CflSmartCoedgeType(before) != CflCoedgeSpring ||
          CflSmartCoedgeType(after) != CflCoedgeSpring ||
          CflSmartCoedgeSide(before) == CflSmartCoedgeSide(after) ||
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

// Two blends crossing where each one's supports change (a rim chamfer whose far support turns
// from a plane into a round tangent to it, a corner round going with its cone beside such a
// rim): the own restored edge meets the two across supports at two points a little apart, so
// no one vertex can end the four edges there. The vertex opens into a short edge between an
// own and an across support, each of its ends on three faces; the surgery picks the two
// faces on the body as it is then.
int CflSmartSuppressor::PlanOpenCorner(const int supports[4], const MOD_COEDGE& ownSpring,
                                       const FRPosition& near, CflCrossInfo* cross) {
  if (!cross || ownSpring.isNULL()) return 0;
  FRPosition points[2];
  if (!OwnEdgeMeetsAcross(supports, near, points)) return 0;
  const FRPosition inside = ownSpring.mid_pos();
  const double gap = points[0].distance(points[1]);
  // Apart, but nearer each other than the blend reaches: a near miss, not another corner.
  if (gap < FR_KERN_RESABS || gap >= near.distance(inside)) return 0;
  cross->openCorner = 1;
  return 1;
}

int CflSmartSuppressor::ComputeOpenCornerGeometry(CflCrossInfo* cross, CflChainInfo* info) {
  if (!cross || !info || !cross->vertexGeom || cross->openEdge == 0 || cross->openVertex == 0) {
    return 0;
  }
  // Each of the two vertices ends one restored edge: on its curve, where the face across
  // the vertex cuts it.
  const auto restoredAt = [info](int vertex) -> CflCreatedEdgeGeom* {
    for (const auto& spring : info->springInfos) {
      if (!spring || spring->applied != 1 || !spring->edgeGeom) continue;
      const MOD_EDGE edge(spring->edgeGeom->edge);
      if (edge.start_vertex().data() == vertex || edge.end_vertex().data() == vertex) {
        return spring->edgeGeom.get();
      }
    }
    return nullptr;
  };
  CflCreatedVertexGeom* kept = cross->vertexGeom.get();
  auto made = std::make_unique<CflCreatedVertexGeom>();
  made->vertex = cross->openVertex;
  made->position = kept->position;
  kept->kind = 1;
  kept->edgeGeom = restoredAt(kept->vertex);
  made->edgeGeom = restoredAt(made->vertex);
  // A restored edge tangent to the face across (a plane running into a round) meets it only
  // roughly: a supports' edge at the vertex may cut its face across cleanly. Of the curves at
  // the vertex the one giving a point on all the others is taken, else the first giving one.
  const auto place = [this, cross](CflCreatedVertexGeom* geom) {
    CflCreatedEdgeGeom* restored = geom->edgeGeom;
    std::vector<int> extends;
    for (int i = 0; i < cross->extendEdges.num_entry(); ++i) {
      const MOD_EDGE edge(cross->extendEdges[i]);
      if (edge.start_vertex().data() == geom->vertex || edge.end_vertex().data() == geom->vertex) {
        extends.push_back(edge.data());
      }
    }
    const auto onAll = [&](const FRPosition& point) {
      if (restored && restored->curve != 0 &&
          !MILCurve(restored->curve).TestPointOnCurve(point).GetValue()) {
        return false;
      }
      for (const int edge : extends) {
        const MOD_CURVE curve = MOD_EDGE(edge).geometry();
        if (!curve.isNULL() && !MILCurve(curve.data()).TestPointOnCurve(point).GetValue()) {
          return false;
        }
      }
      return true;
    };
    bool found = false;
    FRPosition best;
    for (int k = -1; k < static_cast<int>(extends.size()); ++k) {
      geom->edgeGeom = k < 0 ? restored : nullptr;
      geom->edge = k < 0 ? 0 : extends[k];
      if ((k < 0 && !restored) || !ComputeVertexPoint(geom)) continue;
      if (onAll(geom->newPosition)) return true;
      if (!found) best = geom->newPosition;
      found = true;
    }
    geom->edgeGeom = restored;
    geom->edge = 0;
    geom->newPosition = best;
    return found;
  };
  if (!kept->edgeGeom || !made->edgeGeom || kept->edgeGeom == made->edgeGeom || !place(kept) ||
      !place(made.get())) {
    return 0;
  }
  info->createdVertexGeoms.push_back(kept);
  info->createdVertexGeoms.push_back(made.get());
  // The short edge, along the two faces' intersection from its start to its end.
  const MOD_EDGE open(cross->openEdge);
  const FRPosition from =
      open.start_vertex().data() == kept->vertex ? kept->newPosition : made->newPosition;
  const FRPosition to =
      open.start_vertex().data() == kept->vertex ? made->newPosition : kept->newPosition;
  cross->openVertexGeom = std::move(made);
  auto geom = std::make_unique<CflCreatedEdgeGeom>();
  geom->edge = open.data();
  geom->position =
      FRPosition(0.5 * (from.x() + to.x()), 0.5 * (from.y() + to.y()), 0.5 * (from.z() + to.z()));
  CflCreatedEdgeGeom* edge = geom.get();
  cross->edgeGeoms.push_back(std::move(geom));
  if (!IntersectEdgeCurve(edge)) return 0;
  info->createdEdgeGeoms.push_back(edge);
  double t = 0.0;
  FRPosition closest;
  FRUnitVector tangent;
  const MOD_CURVE curve(edge->curve);
  if (!curve.GetClosestPoint(edge->position, closest, t) || !curve.GetTangent(t, tangent)) {
    return 0;
  }
  edge->sense = tangent % (to - from) > 0.0 ? 1 : 0;
  // The supports' edges run on to the new points: on their curves where these reach them
  // (a smooth edge's faces meet tangentially, no intersection finds it again), else on new
  // ones.
  for (int i = 0; i < cross->extendEdges.num_entry(); ++i) {
    const MOD_EDGE edge(cross->extendEdges[i]);
    const MOD_CURVE present = edge.geometry();
    const bool atKept =
        edge.start_vertex().data() == kept->vertex || edge.end_vertex().data() == kept->vertex;
    const FRPosition& end = atKept ? kept->newPosition : cross->openVertexGeom->newPosition;
    const bool onCurve =
        !present.isNULL() && MILCurve(present.data()).TestPointOnCurve(end).GetValue() != 0;
    auto extend = std::make_unique<CflCreatedEdgeGeom>();
    extend->edge = edge.data();
    CflCreatedEdgeGeom* run = extend.get();
    cross->edgeGeoms.push_back(std::move(extend));
    if (!(onCurve ? KeepEdgeCurve(run) : ReintersectEdgeCurve(run))) return 0;
    info->createdEdgeGeoms.push_back(run);
  }
  return 1;
}
