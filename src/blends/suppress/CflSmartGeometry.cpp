// The true geometry of the edges and vertices the surgery left in a chain's place: a
// restored edge lies where the (extended) surfaces of its two faces meet, a restored vertex
// where such an edge meets the third face at it, or nearest to a recorded point on a curve.
// Computed only; attached afterwards, all points before any curve.

#include "base/geometry/FRConstants.h"
#include "blends/CflMessages.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "blends/suppress/detail/SuppressSupport.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A copy of the branch where the surfaces of the two faces meet nearest to the point; 0 when
// they do not meet or a distance cannot be measured.
int IntersectTwoFacesNear(const MOD_FACE& f1, const MOD_FACE& f2, const FRPosition& near,
                          MOD_CURVE& copy) {
  if (f1.isNULL() || f2.isNULL()) return 0;
  return MilIntersectors().IntersectSurfaceWithSurfaceNear(f1.geometry(), f2.geometry(), near,
                                                           copy);
}

// The same for the surfaces of the edge's two faces.
int IntersectFacesNear(const MOD_EDGE& edge, const FRPosition& near, MOD_CURVE& copy) {
  const MOD_COEDGE c = edge.coedge();
  return IntersectTwoFacesNear(c.owner_face(), c.partner().owner_face(), near, copy);
}

// Where the curve meets the face's surface nearest to the point; 0 when it does not.
int CurveMeetsFaceNear(const MOD_CURVE& curve, const MOD_FACE& face, const FRPosition& near,
                       FRPosition& point) {
  if (curve.isNULL() || face.isNULL()) return 0;
  int count = 0;
  FRPosition* points = nullptr;
  const int found =
      MilIntersectors().IntersectSurfaceWithCurve(face.geometry(), curve, count, points);
  const std::unique_ptr<FRPosition[]> owner(points);
  if (!found || count == 0 || !points) return 0;
  point = points[0];
  for (int i = 1; i < count; ++i) {
    if (points[i].distance(near) < point.distance(near)) point = points[i];
  }
  return 1;
}

// The nearest of several points; the first wins ties.
FRPosition Nearest(const FRPosition* points, int count, const FRPosition& to) {
  FRPosition best = points[0];
  double distance = best.distance(to);
  for (int i = 1; i < count; ++i) {
    const double d = points[i].distance(to);
    if (d < distance) {
      distance = d;
      best = points[i];
    }
  }
  return best;
}

// The cosine between the curve's tangent at t and the surface's normal at the surface point
// nearest the curve's point there; with the distance between those points. False when a
// query fails.
bool TangentAcrossNormal(const MOD_SURFACE& surface, const MOD_CURVE& curve, double t,
                         double& cosine, double& distance) {
  FRUnitVector tangent;
  const FRPosition on = curve.eval_position(t, &tangent);
  FRPosition nearest;
  double uv[2] = {0.0, 0.0};
  FRUnitVector normal;
  if (!surface.GetClosestPoint(on, nearest) || !surface.param(nearest, uv) ||
      !surface.eval_UVparam(uv[0], uv[1], nullptr, &normal)) {
    return false;
  }
  cosine = FRVector(tangent) % FRVector(normal);
  distance = on.distance(nearest);
  return true;
}

// Where the curve touches the surface without crossing it, near the point: the curve's
// tangent is there square to the surface's normal, found by bisection between parameters
// either side of it. 0 when no such place lies within the kernel's precision of the surface.
int TouchPoint(const MOD_SURFACE& surface, const MOD_CURVE& curve, const FRPosition& near,
               FRPosition& touch) {
  // The modelling library's default precision: a real miss is farther off.
  constexpr double kTouching = 1e-7;
  FRPosition start;
  double t0 = 0.0;
  if (surface.isNULL() || curve.isNULL() || !curve.GetClosestPoint(near, start, t0)) return 0;
  double c0 = 0.0;
  double d0 = 0.0;
  if (!TangentAcrossNormal(surface, curve, t0, c0, d0)) return 0;
  // Widen a bracket round t0 until the cosine changes sign.
  double step = std::max(start.distance(near), 10 * FR_RESABS);
  double low = t0;
  double high = t0;
  double cLow = c0;
  bool bracketed = c0 == 0.0;
  for (int i = 0; i < 24 && !bracketed; ++i, step *= 2) {
    double c = 0.0;
    double d = 0.0;
    if (TangentAcrossNormal(surface, curve, t0 - step, c, d) && (c < 0) != (c0 < 0)) {
      low = t0 - step;
      cLow = c;
      bracketed = true;
    } else if (TangentAcrossNormal(surface, curve, t0 + step, c, d) && (c < 0) != (c0 < 0)) {
      high = t0 + step;
      bracketed = true;
    }
  }
  if (!bracketed) return 0;
  double t = t0;
  if (c0 != 0.0) {
    for (int i = 0; i < 100 && high - low > 1e-15 * std::max(1.0, std::fabs(t)); ++i) {
      t = 0.5 * (low + high);
      double c = 0.0;
      double d = 0.0;
      if (!TangentAcrossNormal(surface, curve, t, c, d)) return 0;
      if (c == 0.0) break;
      if ((c < 0) == (cLow < 0)) {
        low = t;
        cLow = c;
      } else {
        high = t;
      }
    }
  }
  double c = 0.0;
  double d = 0.0;
  if (!TangentAcrossNormal(surface, curve, t, c, d) || d > kTouching) return 0;
  touch = curve.eval_position(t);
  return 1;
}

}  // namespace

int CflSmartSuppressor::ComputeChainGeometry(CflChainInfo* info) {
  if (!info) return 0;
  for (const auto& cut : info->cutInfos) {
    if (cut && cut->applied == 1 && !ComputeCutGeometry(cut.get(), info)) {
      m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_EDGE_COMPUTE_FAILED;
      return 0;
    }
  }
  for (const auto& spring : info->springInfos) {
    if (spring && spring->applied == 1 && !ComputeSpringGeometry(spring.get(), info)) {
      m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_EDGE_COMPUTE_FAILED;
      return 0;
    }
  }
  for (const auto& cross : info->crossInfos) {
    if (cross && cross->applied == 1 && !ComputeCrossGeometry(cross.get(), info)) {
      // Supports that change at both ends and meet nowhere are no reason for a vertex, as
      // the analysis would say: the chain may go later, once a blend beside it has gone.
      m_failureRow = cross->doubleChange != 0
                         ? FRCflErrorRows::CFL_SUPPRESSION_NO_CROSS_CURVE_REASON
                         : FRCflErrorRows::CFL_SUPPRESSION_VERTEX_COMPUTE_FAILED;
      return 0;
    }
  }
  for (const auto& bite : info->biteInfos) {
    if (bite && bite->applied == 1 && !ComputeBiteGeometry(bite.get(), info)) {
      m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_EDGE_COMPUTE_FAILED;
      return 0;
    }
  }
  for (const auto& runOut : info->runOutInfos) {
    if (runOut && runOut->applied == 1 && !ComputeRunOutGeometry(runOut.get(), info)) {
      m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_EDGE_COMPUTE_FAILED;
      return 0;
    }
  }
  for (const auto& vbl : info->vblInfos) {
    if (vbl && vbl->applied == 1 && !ComputeVertexBlendGeometry(vbl.get(), info)) {
      m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_VERTEX_COMPUTE_FAILED;
      return 0;
    }
  }
  return 1;
}

int CflSmartSuppressor::ComputeSpringGeometry(CflSpringInfo* spring, CflChainInfo* info) {
  if (!spring || !info || !spring->edgeGeom) return 0;
  info->createdEdgeGeoms.push_back(spring->edgeGeom.get());
  return ComputeCreatedEdgeCurve(spring->edgeGeom.get());
}

int CflSmartSuppressor::ComputeCrossGeometry(CflCrossInfo* cross, CflChainInfo* info) {
  if (!cross || !info) return 0;
  CflCreatedVertexGeom* vertex = cross->vertexGeom.get();
  // A cross whose vertex a face cut took over has nothing left to compute.
  if (!vertex) return cross->vertexTakenOver ? 1 : 0;
  if (cross->springInfos.num_entry() > 0) {
    CflSpringInfo* spring = cross->springInfos[0];
    if (!spring) return 0;
    if (spring->edgeGeom) vertex->edgeGeom = spring->edgeGeom.get();
  }
  if (cross->mitreCross != 0) {
    if (!ComputeVertexPoint(vertex)) return 0;
    info->createdVertexGeoms.push_back(vertex);
    int result = 1;
    for (int i = 0; i < cross->extendEdges.num_entry(); ++i) {
      auto geom = std::make_unique<CflCreatedEdgeGeom>();
      geom->edge = cross->extendEdges[i];
      CflCreatedEdgeGeom* made = geom.get();
      cross->edgeGeoms.push_back(std::move(geom));
      result = FollowEdgeCurve(made, vertex->newPosition);
      info->createdEdgeGeoms.push_back(made);
      if (!result) return 0;
    }
    return result;
  }
  if (cross->flatCorner != 0) return ComputeFlatCornerGeometry(cross, info);
  if (cross->doubleChange != 0) return ComputeDoubleChangeGeometry(cross, info);
  if (cross->openCorner != 0) return ComputeOpenCornerGeometry(cross, info);
  if (vertex->kind != 0) {
    auto geom = std::make_unique<CflCreatedEdgeGeom>();
    geom->edge = cross->extendEdges.num_entry() > 0 ? cross->extendEdges[0] : 0;
    CflCreatedEdgeGeom* made = geom.get();
    info->ownEdgeGeoms.push_back(std::move(geom));
    info->createdEdgeGeoms.push_back(made);
    if (!KeepEdgeCurve(made)) return 0;
    vertex->edgeGeom = made;
  }
  const int result = ComputeVertexPoint(vertex);
  info->createdVertexGeoms.push_back(vertex);
  if (result && vertex->kind == 0) return PartCollapsedCross(cross, info);
  return result;
}

int CflSmartSuppressor::PartCollapsedCross(CflCrossInfo* cross, CflChainInfo* info) {
  CflCreatedVertexGeom* geom = cross && info ? cross->vertexGeom.get() : nullptr;
  if (!geom || geom->vertex == 0 || !geom->edgeGeom || geom->edgeGeom->curve == 0) return 1;
  const MOD_VERTEX vertex(geom->vertex);
  const int own = geom->edgeGeom->edge;
  const MOD_CURVE restored(geom->edgeGeom->curve);
  // The curves the vertex's other edges end on, as the chain's geometry gives them so far.
  std::vector<std::pair<int, MOD_CURVE>> through;
  MODENT_LIST edges;
  vertex.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const int edge = edges.get(i);
    if (edge == own) continue;
    const int curve = CurveAfterAttach(*info, edge);
    if (curve == 0) return 1;
    through.emplace_back(edge, MOD_CURVE(curve));
  }
  const auto missed = [&through](const FRPosition& point) {
    std::vector<int> edges;
    for (const auto& [edge, curve] : through) {
      if (!MILCurve(curve.data()).TestPointOnCurve(point).GetValue()) edges.push_back(edge);
    }
    return edges;
  };
  const auto meet = [](const MOD_CURVE& a, const MOD_CURVE& b, const FRPosition& near,
                       FRPosition& point) {
    int count = 0;
    FRPosition* points = nullptr;
    const int found = MilIntersectors().IntersectCurveWithCurve(a, b, count, points);
    const std::unique_ptr<FRPosition[]> owner(points);
    if (!found || count == 0 || !points) return false;
    point = Nearest(points, count, near);
    return true;
  };
  const auto curveOf = [&through](int edge) {
    for (const auto& [e, curve] : through) {
      if (e == edge) return curve;
    }
    return MOD_CURVE();
  };
  const std::vector<int> projectedMisses = missed(geom->newPosition);
  if (projectedMisses.empty()) return 1;
  // The face across the cross meets the restored edge aslant (a chamfer ending on a chamfer
  // it does not chain with), so the point square below the cross leaves edges through the
  // vertex: the vertex goes where the restored edge crosses one of them, the crossing that
  // keeps it on the most.
  FRPosition corner;
  size_t fewest = through.size() + 1;
  for (const int edge : projectedMisses) {
    FRPosition crossing;
    if (!meet(restored, curveOf(edge), geom->position, crossing)) continue;
    const size_t misses = missed(crossing).size();
    if (misses < fewest) {
      fewest = misses;
      corner = crossing;
    }
  }
  if (fewest > through.size()) return 1;
  const std::vector<int> off = missed(corner);
  if (off.empty()) {
    geom->newPosition = corner;
    return 1;
  }
  // Edges that pass elsewhere keep their own meeting, a vertex of their own joined to the
  // corner by a new edge between the two faces that part them from the others.
  if (off.size() < 2 || off.size() == through.size()) return 1;
  FRPosition apart;
  if (!meet(curveOf(off[0]), curveOf(off[1]), vertex.get_point(), apart) ||
      apart.distance(corner) < FR_KERN_RESABS) {
    return 1;
  }
  for (const int edge : off) {
    if (!MILCurve(curveOf(edge).data()).TestPointOnCurve(apart).GetValue()) return 1;
  }
  const auto goes = [&off](int edge) {
    return std::find(off.begin(), off.end(), edge) != off.end();
  };
  std::vector<MOD_FACE> parting;
  {
    std::vector<int> around;
    for (int i = 0; i < edges.num_ents(); ++i) {
      const MOD_COEDGE c = MOD_EDGE(edges.get(i)).coedge();
      for (const int face : {c.owner_face().data(), c.partner().owner_face().data()}) {
        if (face != 0 && std::find(around.begin(), around.end(), face) == around.end()) {
          around.push_back(face);
        }
      }
    }
    for (const int face : around) {
      MOD_COEDGE in;
      if (!fr::blends::detail::SoleCoedgeEndingAt(MOD_FACE(face), vertex, in)) return 1;
      if (goes(in.edge().data()) != goes(in.next().edge().data())) parting.emplace_back(face);
    }
  }
  if (parting.size() != 2) return 1;
  MilEulerOperators euler;
  for (int order = 0; order < 2; ++order) {
    MOD_COEDGE first;
    MOD_COEDGE second;
    if (!fr::blends::detail::SoleCoedgeEndingAt(parting[order], vertex, first) ||
        !fr::blends::detail::SoleCoedgeEndingAt(parting[1 - order], vertex, second)) {
      return order == 0 ? 1 : 0;
    }
    MOD_EDGE edge;
    MOD_VERTEX made;
    if (!euler.OpenVertexIntoEdge(vertex, first, second, edge, made)) continue;
    MODENT_LIST at;
    made.all_edges(at);
    bool right = at.num_ents() == static_cast<int>(off.size()) + 1;
    for (int i = 0; i < at.num_ents() && right; ++i) {
      right = at.get(i) == edge.data() || goes(at.get(i));
    }
    if (!right) {
      if (!euler.DeleteEdgeMergeVertices(edge, made)) return 0;
      continue;
    }
    geom->newPosition = corner;
    auto kept = std::make_unique<CflCreatedVertexGeom>();
    kept->vertex = made.data();
    kept->position = apart;
    kept->newPosition = apart;
    info->createdVertexGeoms.push_back(kept.get());
    cross->openVertexGeom = std::move(kept);
    auto line = std::make_unique<CflCreatedEdgeGeom>();
    CflCreatedEdgeGeom* parted = line.get();
    parted->edge = edge.data();
    parted->position = FRPosition(0.5 * (corner.x() + apart.x()), 0.5 * (corner.y() + apart.y()),
                                  0.5 * (corner.z() + apart.z()));
    cross->edgeGeoms.push_back(std::move(line));
    if (!IntersectEdgeCurve(parted)) return 0;
    info->createdEdgeGeoms.push_back(parted);
    const MILCurve curve(parted->curve);
    if (!curve.TestPointOnCurve(corner).GetValue() || !curve.TestPointOnCurve(apart).GetValue()) {
      return 0;
    }
    const bool fromMade = edge.start_vertex().data() == made.data();
    return SenseFromTo(parted, fromMade ? apart : corner, fromMade ? corner : apart);
  }
  return 1;
}

int CflSmartSuppressor::SenseFromTo(CflCreatedEdgeGeom* geom, const FRPosition& from,
                                    const FRPosition& to) {
  double t = 0.0;
  FRPosition closest;
  FRUnitVector tangent;
  const MOD_CURVE curve(geom->curve);
  if (!curve.GetClosestPoint(geom->position, closest, t) || !curve.GetTangent(t, tangent)) {
    return 0;
  }
  geom->sense = tangent % (to - from) > 0.0 ? 1 : 0;
  return 1;
}

int CflSmartSuppressor::ComputeDoubleChangeGeometry(CflCrossInfo* cross, CflChainInfo* info) {
  CflCreatedVertexGeom* vertex = cross->vertexGeom.get();
  if (!vertex || vertex->vertex == 0) return 0;
  const FRPosition near = cross->midPoint;
  // The supports are read off the edges now round the vertex (extension and surgery may
  // have made faces anew): the cross's own restored edge joins its blend's two supports.
  CflSpringInfo* own = cross->springInfos.num_entry() > 0 ? cross->springInfos[0] : nullptr;
  if (!own || !own->edgeGeom || cross->extendEdges.num_entry() != 2) return 0;
  const auto facesOf = [](int edge, int faces[2]) {
    const MOD_COEDGE c = MOD_EDGE(edge).coedge();
    faces[0] = c.owner_face().data();
    faces[1] = c.partner().owner_face().data();
  };
  int ownFaces[2];
  int startFaces[2];
  int endFaces[2];
  facesOf(own->edgeGeom->edge, ownFaces);
  facesOf(cross->extendEdges[0], startFaces);
  facesOf(cross->extendEdges[1], endFaces);
  // Of an extend edge's two faces, the one the own edge also borders, then the other.
  const auto split = [&ownFaces](const int faces[2], int& mine, int& across) {
    const int k = faces[0] == ownFaces[0] || faces[0] == ownFaces[1] ? 0 : 1;
    mine = faces[k];
    across = faces[1 - k];
    return (mine == ownFaces[0] || mine == ownFaces[1]) && across != ownFaces[0] &&
           across != ownFaces[1];
  };
  int ownStart = 0;
  int acrossStart = 0;
  int ownEnd = 0;
  int acrossEnd = 0;
  if (!split(startFaces, ownStart, acrossStart) || !split(endFaces, ownEnd, acrossEnd) ||
      ownStart == ownEnd || acrossStart == acrossEnd) {
    return 0;
  }
  // Both changes at the same place: the cross goes to the point where the four meet.
  const int supports[4] = {ownStart, acrossStart, ownEnd, acrossEnd};
  if (!SupportsMeetAtPoint(supports, near, vertex->newPosition)) return 0;
  info->createdVertexGeoms.push_back(vertex);
  return 1;
}

int OwnEdgeMeetsAcross(const int supports[4], const FRPosition& near, FRPosition points[2]) {
  MOD_CURVE edge;
  if (!IntersectTwoFacesNear(MOD_FACE(supports[0]), MOD_FACE(supports[2]), near, edge)) return 0;
  int met = 1;
  for (int k = 0; k < 2 && met; ++k) {
    const MOD_FACE across(supports[2 * k + 1]);
    met = CurveMeetsFaceNear(edge, across, near, points[k]) ||
          TouchPoint(across.geometry(), edge, near, points[k]);
  }
  (void)edge.delete_curve();
  return met;
}

int SupportsMeetAtPoint(const int supports[4], const FRPosition& near, FRPosition& point) {
  // The restored edge of the own supports, met by one of the supports across; the point
  // stands when it lies on all four.
  MOD_CURVE edge;
  if (!IntersectTwoFacesNear(MOD_FACE(supports[0]), MOD_FACE(supports[2]), near, edge)) return 0;
  int met = 0;
  for (const int across : {supports[1], supports[3]}) {
    const MOD_SURFACE surface = MOD_FACE(across).geometry();
    FRPosition candidate;
    if (!CurveMeetsFaceNear(edge, MOD_FACE(across), near, candidate) &&
        !TouchPoint(surface, edge, near, candidate)) {
      continue;
    }
    bool onAll = true;
    for (int i = 0; i < 4 && onAll; ++i) {
      FRPosition closest;
      const MOD_SURFACE on = MOD_FACE(supports[i]).geometry();
      onAll = !on.isNULL() && on.GetClosestPoint(candidate, closest) &&
              closest.distance(candidate) < FR_KERN_RESABS;
    }
    if (onAll) {
      point = candidate;
      met = 1;
      break;
    }
  }
  (void)edge.delete_curve();
  return met;
}

int CflSmartSuppressor::ComputeVertexBlendGeometry(CflVblInfo* vbl, CflChainInfo* info) {
  if (!vbl || !info || !vbl->vertexGeom) return 0;
  CflCreatedVertexGeom* vertex = vbl->vertexGeom.get();
  if (vbl->springInfos.num_entry() > 0) {
    CflSpringInfo* spring = vbl->springInfos[0];
    if (!spring) return 0;
    if (spring->edgeGeom) vertex->edgeGeom = spring->edgeGeom.get();
  }
  const int result = ComputeVertexPoint(vertex);
  info->createdVertexGeoms.push_back(vertex);
  return result;
}

int CflSmartSuppressor::ComputeCreatedEdgeCurve(CflCreatedEdgeGeom* geom) {
  return IntersectEdgeCurve(geom);
}

int CflSmartSuppressor::IntersectEdgeCurve(CflCreatedEdgeGeom* geom) {
  if (!geom || geom->edge == 0) return 0;
  const MOD_EDGE edge(geom->edge);
  MOD_CURVE copy;
  if (!IntersectFacesNear(edge, geom->position, copy)) return 0;
  FRPosition q;
  double t = 0.0;
  if (!copy.GetClosestPoint(geom->position, q, t)) {
    (void)copy.delete_curve();
    return 0;
  }
  const MOD_COEDGE c = edge.coedge();
  const MOD_FACE f1 = c.owner_face();
  const MOD_FACE f2 = c.partner().owner_face();
  double uv1[2] = {0.0, 0.0};
  double uv2[2] = {0.0, 0.0};
  FRUnitVector n1;
  FRUnitVector n2;
  const MOD_SURFACE s1 = f1.geometry();
  const MOD_SURFACE s2 = f2.geometry();
  (void)s1.param(q, uv1);
  (void)s2.param(q, uv2);
  (void)s1.eval_UVparam(uv1[0], uv1[1], nullptr, &n1);
  (void)s2.eval_UVparam(uv2[0], uv2[1], nullptr, &n2);
  const FRVector a = f1.sense() == 0 ? -FRVector(n1) : FRVector(n1);
  const FRVector b = f2.sense() == 0 ? -FRVector(n2) : FRVector(n2);
  FRUnitVector tangent;
  (void)copy.GetTangent(t, tangent);
  const FRVector along = c.sense() == 0 ? -FRVector(tangent) : FRVector(tangent);
  const double m = (a * b) % along;
  const int sense = (geom->angleType == 2 && m > 0.0) || (geom->angleType != 2 && m <= 0.0);
  if (geom->curve) (void)MOD_CURVE(geom->curve).delete_curve();
  geom->curve = copy.data();
  geom->sense = sense;
  return 1;
}

int CflSmartSuppressor::ReintersectEdgeCurve(CflCreatedEdgeGeom* geom) {
  if (!geom || geom->edge == 0) return 0;
  const MOD_EDGE edge(geom->edge);
  const FRPosition mid = edge.mid_pos();
  const MOD_CURVE present = edge.geometry();
  double t0 = 0.0;
  FRUnitVector before;
  if (present.isNULL() || !present.GetParam(mid, t0) || !present.GetTangent(t0, before)) return 0;
  MOD_CURVE copy;
  if (!IntersectFacesNear(edge, mid, copy)) return 0;
  FRPosition closest;
  double t1 = 0.0;
  FRUnitVector after;
  if (!copy.GetClosestPoint(mid, closest, t1) || !copy.GetTangent(t1, after)) {
    (void)copy.delete_curve();
    return 0;
  }
  int sense = edge.sense();
  if (before % after < 0.0) sense = sense ? 0 : 1;
  if (geom->curve) (void)MOD_CURVE(geom->curve).delete_curve();
  geom->curve = copy.data();
  geom->sense = sense;
  return 1;
}

int CflSmartSuppressor::FollowEdgeCurve(CflCreatedEdgeGeom* geom, const FRPosition& point) {
  if (!geom || geom->edge == 0) return 0;
  const MOD_CURVE present = MOD_EDGE(geom->edge).geometry();
  const int onCurve =
      !present.isNULL() && MILCurve(present.data()).TestPointOnCurve(point).GetValue();
  return onCurve ? KeepEdgeCurve(geom) : ReintersectEdgeCurve(geom);
}

int CflSmartSuppressor::KeepEdgeCurve(CflCreatedEdgeGeom* geom) {
  if (!geom || geom->edge == 0) return 0;
  const MOD_EDGE edge(geom->edge);
  const MOD_CURVE present = edge.geometry();
  if (present.isNULL()) return 0;
  const MOD_CURVE copy = present.copy();
  if (copy.isNULL()) return 0;
  if (geom->curve) (void)MOD_CURVE(geom->curve).delete_curve();
  geom->curve = copy.data();
  geom->sense = edge.sense();
  return 1;
}

int CflSmartSuppressor::ComputeVertexPoint(CflCreatedVertexGeom* geom) {
  if (!geom) return 0;
  return geom->kind == 1 ? IntersectVertexPoint(geom) : ProjectVertexPoint(geom);
}

int CflSmartSuppressor::IntersectVertexPoint(CflCreatedVertexGeom* geom) {
  if (!geom || geom->vertex == 0) return 0;
  const MOD_VERTEX vertex(geom->vertex);
  MOD_EDGE edge;
  MOD_CURVE curve;
  if (geom->edgeGeom) {
    edge = MOD_EDGE(geom->edgeGeom->edge);
    curve = MOD_CURVE(geom->edgeGeom->curve);
  } else {
    edge = MOD_EDGE(geom->edge);
    curve = edge.geometry();
  }
  if (edge.isNULL()) {
    MODENT_LIST edges;
    vertex.all_edges(edges);
    if (edges.num_ents() > 0) {
      edge = MOD_EDGE(edges.get(0));
      curve = edge.geometry();
    }
  }
  if (edge.isNULL() || curve.isNULL()) return 0;
  const MOD_COEDGE f = edge.coedge();
  if (f.next().data() == f.data()) return 0;
  const bool endsHere = (f.sense() == 1 && edge.end_vertex().data() == vertex.data()) ||
                        (f.sense() == 0 && edge.start_vertex().data() == vertex.data());
  const MOD_FACE cutting =
      endsHere ? f.next().partner().owner_face() : f.previous().partner().owner_face();
  if (cutting.isNULL()) return 0;
  int count = 0;
  FRPosition* points = nullptr;
  MilIntersectors intersect;
  const int found = intersect.IntersectSurfaceWithCurve(cutting.geometry(), curve, count, points);
  const std::unique_ptr<FRPosition[]> owner(points);
  if (!found || count == 0 || !points) {
    // A restored edge that runs tangent to the cutting face (into a corner round) only
    // touches it, which the intersection need not report.
    return TouchPoint(cutting.geometry(), curve, geom->position, geom->newPosition);
  }
  geom->newPosition = count == 1 ? points[0] : Nearest(points, count, geom->position);
  return 1;
}

int CflSmartSuppressor::ProjectVertexPoint(CflCreatedVertexGeom* geom) {
  if (!geom) return 0;
  MOD_CURVE curve;
  if (geom->edgeGeom) {
    curve = MOD_CURVE(geom->edgeGeom->curve);
  } else {
    MODENT_LIST edges;
    MOD_VERTEX(geom->vertex).all_edges(edges);
    if (edges.num_ents() == 0) return 0;
    for (int i = 0; i < edges.num_ents() && curve.isNULL(); ++i) {
      curve = MOD_EDGE(edges.get(i)).geometry();
    }
  }
  if (curve.isNULL()) return 0;
  double t = 0.0;
  return curve.GetClosestPoint(geom->position, geom->newPosition, t);
}
