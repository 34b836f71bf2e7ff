// Corner faces that go with a chain: where a rim's chamfer or round runs over a blend of
// the chain (a pocket's upright corner round under a chamfered rim), it is a face standing
// on that blend between two faces of the rim it meets smoothly, a cone for a chamfer. The
// blend cannot go while it stays: the corner turns sharp, so the rim's two faces beside it
// must meet in a mitre there. Such a face is taken as one more blend of the chain, between
// those two faces: its sides along them collapse into the mitre edge, its end on the rim's
// far support into a vertex as any blend end against a face does, and its end on the chain's
// blend into the vertex where the four supports meet.

#include "base/geometry/FRConstants.h"
#include "blends/CflChain.h"
#include "blends/CflModelAttribs.h"
#include "blends/suppress/CflSmartRecords.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "blends/suppress/detail/SuppressSupport.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "geomutil/FREdgeUtil.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/operations/MilSetGeometry.h"
#include "modeler/operations/mil_utilities.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using fr::blends::detail::CoedgeEndVertex;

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

// Two faces on one plane, read off their surfaces: a face of no area has no point of its own.
bool OnOnePlane(const MOD_FACE& a, const MOD_FACE& b) {
  const MOD_SURFACE sa = a.geometry();
  const MOD_SURFACE sb = b.geometry();
  if (sa.isNULL() || sb.isNULL() || sa.type() != mil_surf_plane || sb.type() != mil_surf_plane) {
    return false;
  }
  FRPosition ra, rb;
  FRUnitVector na, nb;
  if (!sa.get_plane_params(ra, na) || !sb.get_plane_params(rb, nb)) return false;
  return std::abs(std::abs(na % nb) - 1.0) < FR_RESNOR && std::abs((rb - ra) % na) < FR_KERN_RESABS;
}

}  // namespace

// A blend whose spring edge lies on the line where a round runs into a plane tangentially (a
// pocket's chamfer ending just where the top turns into a fillet) has the round for support,
// yet lies on the plane's side of that line. Carried on past the line, the round rises above
// the plane and the walls at the blend's ends fold where they meet it. The edge is slit with
// a face on the plane instead: the surgery grows that face in the blend's place, and once the
// chain has gone it merges into the plane.
int CflSmartSuppressor::SlitTangentSupports(CflChain* chain) {
  m_slitFaces.clear();
  if (!chain) return 0;
  const AFRList<CflFeature*> features = chain->GetFeatures();
  const AFRList<int> chainFaces = chain->GetFeatureFaces();
  FREdgeUtil edges;
  int slit = 0;
  const auto onPlane = [](const FRPosition& root, const FRUnitVector& normal,
                          const FRPosition& point) {
    return std::abs((point - root) % normal) < FR_KERN_RESABS;
  };
  for (int f = 0; f < features.num_entry(); ++f) {
    const CflFeature* feature = features[f];
    const CflFeatureData* data = feature ? feature->GetFeatureData() : nullptr;
    if (!data || feature->IsSuppressed() || feature->GetTopolType() != CflEdgeBlend) continue;
    for (const AFRList<int>* side : {&data->GetSpringCoedges1(), &data->GetSpringCoedges2()}) {
      for (int i = 0; i < side->num_entry(); ++i) {
        const MOD_COEDGE m((*side)[i]);
        const MOD_FACE round = m.owner_face_partner();
        if (m.isNULL() || round.isNULL() || chainFaces.find(round.data()) ||
            round.geometry().type() == mil_surf_plane) {
          continue;
        }
        const MOD_EDGE spring = m.edge();
        const FRPosition a = spring.start_pos();
        const FRPosition b = spring.end_pos();
        if (a.distance(b) < FR_KERN_RESABS) continue;
        // The plane the round runs into smoothly along the spring edge's line.
        MODENT_LIST roundEdges;
        round.all_edges(roundEdges);
        MOD_FACE plane;
        for (int k = 0; k < roundEdges.num_ents() && plane.isNULL(); ++k) {
          const MOD_EDGE e(roundEdges.get(k));
          if (e.data() == spring.data() || !edges.IsSmooth(e)) continue;
          const MOD_COEDGE c = e.coedge();
          const MOD_FACE across =
              c.owner_face().data() == round.data() ? c.partner().owner_face() : c.owner_face();
          if (across.isNULL() || chainFaces.find(across.data()) ||
              across.geometry().type() != mil_surf_plane) {
            continue;
          }
          FRPosition root;
          FRUnitVector normal;
          if (!across.geometry().get_plane_params(root, normal)) continue;
          if (!onPlane(root, normal, a) || !onPlane(root, normal, b) ||
              !onPlane(root, normal, spring.mid_pos())) {
            continue;
          }
          // On the spring edge's line.
          const FRVector along = b - a;
          const auto offLine = [&](const FRPosition& p) {
            const FRVector d = p - a;
            return (d * along).len() / along.len() >= FR_KERN_RESABS;
          };
          if (offLine(spring.mid_pos()) || offLine(e.start_pos()) || offLine(e.end_pos()) ||
              offLine(e.mid_pos())) {
            continue;
          }
          plane = across;
        }
        if (plane.isNULL()) continue;
        MOD_FACE made;
        MOD_EDGE madeEdge;
        if (!MilEulerOperators().CreateFaceSlitEdge(m, made, madeEdge)) return -1;
        MOD_SURFACE surface = plane.geometry().copy();
        if (surface.isNULL()) return -1;
        if (!MilSetGeometry().SetFaceGeometry(made, surface, plane.sense())) {
          (void)surface.delete_surf();
          return -1;
        }
        m_slitFaces.push_back(made.data());
        ++slit;
      }
    }
  }
  return slit;
}

int CflSmartSuppressor::MergeSlitFaces() {
  MilEulerOperators euler;
  for (const int tag : m_slitFaces) {
    const MOD_FACE slit(tag);
    MODENT_LIST coedges;
    slit.GetAllCoedges(&coedges);
    // The edges to the plane face it grew beside (one at each corner it reached).
    MOD_FACE plane;
    std::vector<int> between;
    for (int i = 0; i < coedges.num_ents(); ++i) {
      const MOD_COEDGE c(coedges.get(i));
      const MOD_FACE other = c.owner_face_partner();
      if (other.isNULL() || other.data() == tag || !OnOnePlane(slit, other)) continue;
      if (!plane.isNULL() && plane.data() != other.data()) return 0;
      plane = other;
      between.push_back(c.edge().data());
    }
    if (between.empty()) continue;
    if (!euler.DeleteEdgeMergeFaces(MOD_EDGE(between[0]), slit)) return 0;
    // The others now have the plane on both sides: each cuts off a loop of its own (the mouth
    // of what the plane now goes round).
    for (size_t i = 1; i < between.size(); ++i) {
      MOD_LOOP loop;
      if (!euler.DeleteEdgeSplitLoop(MOD_EDGE(between[i]), loop)) return 0;
    }
  }
  m_slitFaces.clear();
  return 1;
}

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
  if (!SenseFromTo(edge, from, to)) return 0;
  return ExtendSupportEdges(cross, info, kept->vertex, kept->newPosition,
                            cross->openVertexGeom->newPosition);
}

// A plane blend support slit off a round (SlitTangentSupports) meets the plane the round ran
// into at the blend's end only at a vertex on their line of tangency. Once the blends are
// edges, the two faces lie side by side on one plane: the vertex there stays on that line and
// an edge between them runs from it to the corner the other supports make.
int CflSmartSuppressor::PlanFlatCorner(const int supports[4], const MOD_COEDGE& first,
                                       const MOD_COEDGE& last, CflCrossInfo* cross) {
  if (!cross || first.isNULL() || last.isNULL()) return 0;
  int flat = -1;
  for (int k = 0; k < 2; ++k) {
    MOD_FACE a(supports[2 * k]);
    MOD_FACE b(supports[2 * k + 1]);
    if (a.isNULL() || b.isNULL() || a.data() == b.data() || !OnOnePlane(a, b)) {
      continue;
    }
    if (flat >= 0) return 0;
    flat = k;
  }
  if (flat < 0) return 0;
  FRPosition point;
  if (!SupportsMeetAtPoint(supports, first.mid_pos(), point)) return 0;
  const MOD_VERTEX stays = flat == 0 ? CoedgeEndVertex(first.previous()) : CoedgeEndVertex(last);
  if (stays.isNULL()) return 0;
  cross->flatCorner = 1;
  cross->flatPoint = stays.get_point();
  cross->cornerPoint = point;
  return 1;
}

int CflSmartSuppressor::OpenFlatCorner(CflCrossInfo* cross) {
  if (!cross || !cross->vertexGeom) return 0;
  const MOD_VERTEX vertex(cross->vertexGeom->vertex);
  if (vertex.isNULL()) return 0;
  const auto ending = [&vertex](const MOD_FACE& face, MOD_COEDGE& in) {
    return fr::blends::detail::SoleCoedgeEndingAt(face, vertex, in);
  };
  // The two faces on one plane round the vertex, read now: the surgery before may have made
  // them anew.
  std::vector<int> around;
  {
    MODENT_LIST edges;
    vertex.all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
      const MOD_COEDGE c = MOD_EDGE(edges.get(i)).coedge();
      for (const int face : {c.owner_face().data(), c.partner().owner_face().data()}) {
        if (face != 0 && std::find(around.begin(), around.end(), face) == around.end()) {
          around.push_back(face);
        }
      }
    }
  }
  MOD_FACE a;
  MOD_FACE b;
  for (size_t i = 0; i < around.size(); ++i) {
    for (size_t j = i + 1; j < around.size(); ++j) {
      if (!OnOnePlane(MOD_FACE(around[i]), MOD_FACE(around[j]))) continue;
      if (!a.isNULL()) return 0;
      a = MOD_FACE(around[i]);
      b = MOD_FACE(around[j]);
    }
  }
  MOD_COEDGE inA;
  MOD_COEDGE inB;
  if (a.isNULL() || b.isNULL() || !ending(a, inA) || !ending(b, inB)) return 0;
  // The edges moving to the new vertex are those between the two faces on the far side: the
  // ones on the flat pair's line. Which way round the split takes them is tried.
  const auto onLine = [&a, &b](const MOD_VERTEX& v) {
    MODENT_LIST edges;
    v.all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
      const MOD_COEDGE c = MOD_EDGE(edges.get(i)).coedge();
      const int f1 = c.owner_face().data();
      const int f2 = c.partner().owner_face().data();
      const bool pair = (f1 == a.data() && f2 == b.data()) || (f1 == b.data() && f2 == a.data());
      if (pair) continue;
      // Every other edge at the new vertex has one of the two faces and a face they share.
      if (f1 != a.data() && f1 != b.data() && f2 != a.data() && f2 != b.data()) return false;
    }
    return edges.num_ents() == 3;
  };
  MilEulerOperators euler;
  for (int order = 0; order < 2; ++order) {
    MOD_EDGE edge;
    MOD_VERTEX made;
    const MOD_COEDGE first = order == 0 ? inA : inB;
    const MOD_COEDGE second = order == 0 ? inB : inA;
    if (!euler.OpenVertexIntoEdge(vertex, first, second, edge, made)) continue;
    if (onLine(made)) {
      cross->openEdge = edge.data();
      cross->openVertex = made.data();
      return 1;
    }
    if (!euler.DeleteEdgeMergeVertices(edge, made)) return 0;
    if (!ending(a, inA) || !ending(b, inB)) return 0;
  }
  return 0;
}

int CflSmartSuppressor::ComputeFlatCornerGeometry(CflCrossInfo* cross, CflChainInfo* info) {
  if (!cross || !info || !cross->vertexGeom || cross->openEdge == 0 || cross->openVertex == 0) {
    return 0;
  }
  CflCreatedVertexGeom* kept = cross->vertexGeom.get();
  kept->newPosition = cross->cornerPoint;
  auto made = std::make_unique<CflCreatedVertexGeom>();
  made->vertex = cross->openVertex;
  made->position = cross->flatPoint;
  made->newPosition = cross->flatPoint;
  info->createdVertexGeoms.push_back(kept);
  info->createdVertexGeoms.push_back(made.get());
  cross->openVertexGeom = std::move(made);
  // The edge between the two faces on one plane: the line from its start to its end.
  const MOD_EDGE open(cross->openEdge);
  const bool fromKept = open.start_vertex().data() == kept->vertex;
  const FRPosition from = fromKept ? cross->cornerPoint : cross->flatPoint;
  const FRPosition to = fromKept ? cross->flatPoint : cross->cornerPoint;
  if (from.distance(to) < FR_KERN_RESABS) return 0;
  const MOD_CURVE line = CreateLinearCurve(from, to);
  if (line.isNULL()) return 0;
  auto geom = std::make_unique<CflCreatedEdgeGeom>();
  geom->edge = open.data();
  geom->position =
      FRPosition(0.5 * (from.x() + to.x()), 0.5 * (from.y() + to.y()), 0.5 * (from.z() + to.z()));
  geom->curve = line.data();
  geom->sense = 1;
  info->createdEdgeGeoms.push_back(geom.get());
  cross->edgeGeoms.push_back(std::move(geom));
  return ExtendSupportEdges(cross, info, kept->vertex, cross->cornerPoint, cross->flatPoint);
}

// The supports' edges run on to the new points (atKept at the kept vertex, atOther at the
// other end): on their curves where these reach them (a smooth edge's faces meet
// tangentially, no intersection finds it again), else on new ones.
int CflSmartSuppressor::ExtendSupportEdges(CflCrossInfo* cross, CflChainInfo* info, int keptVertex,
                                           const FRPosition& atKept, const FRPosition& atOther) {
  for (int i = 0; i < cross->extendEdges.num_entry(); ++i) {
    const MOD_EDGE edge(cross->extendEdges[i]);
    const MOD_CURVE present = edge.geometry();
    const bool nearKept =
        edge.start_vertex().data() == keptVertex || edge.end_vertex().data() == keptVertex;
    const FRPosition& end = nearKept ? atKept : atOther;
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
