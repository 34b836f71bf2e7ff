// Bites into a side of a chain's blends: faces outside the chain (most often a hole drilled
// through a support near the blend, or a slot cut through it whose walls and roof follow
// each other) that cut into the blend along a run of its coedges. Restoring the sharp edge
// gives the support back its corner, so the support grows round the bite: the run becomes
// the support's edges with the faces across, and the blend keeps one side along a new edge
// that collapses with it as any spring does.

#include "base/geometry/FRConstants.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "blends/suppress/detail/SuppressSupport.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using fr::blends::detail::CoedgeEndVertex;
using fr::blends::detail::CoedgeStartVertex;

namespace {

constexpr int kBiteLoopBound = 100000;

const CflSmartCoedgeData* DataOf(const MOD_COEDGE& coedge) {
  return coedge.isNULL() ? nullptr : CflGetSmartCoedgeData(coedge);
}

bool IsSpringOn(const MOD_COEDGE& coedge, int support) {
  const CflSmartCoedgeData* data = DataOf(coedge);
  return data && data->coedgeType == CflCoedgeSpring &&
         coedge.owner_face_partner().data() == support;
}

// A free coedge of no support type against a face outside the chain other than the
// support: the faces of a bite (a hole's wall, or a slot's floor, wall and roof in turn).
bool IsBiteOn(const MOD_COEDGE& coedge, int support, const AFRList<int>& featureFaces) {
  const CflSmartCoedgeData* data = DataOf(coedge);
  if (!data || data->handled ||
      (data->coedgeType != CflCoedgeNone && data->coedgeType != CflCoedgeMitre)) {
    return false;
  }
  const int across = coedge.owner_face_partner().data();
  return across != 0 && across != support && !featureFaces.find(across);
}

// The coedges from start on while they bite, in loop order.
MOD_COEDGE CollectBiteRun(const MOD_COEDGE& start, int support, const AFRList<int>& featureFaces,
                          AFRList<int>& run) {
  MOD_COEDGE last;
  MOD_COEDGE c = start;
  for (int guard = 0;
       guard < kBiteLoopBound && IsBiteOn(c, support, featureFaces) && !run.find(c.data());
       ++guard) {
    run.push(c.data());
    last = c;
    c = c.next();
  }
  return last;
}

// The springs on the support next to the coedge, back or ahead, the coedge included, in loop
// order.
void CollectSpringRun(const MOD_COEDGE& from, int support, bool ahead, AFRList<int>& run) {
  AFRList<int> found;
  MOD_COEDGE c = from;
  for (int guard = 0; guard < kBiteLoopBound && IsSpringOn(c, support) && !found.find(c.data());
       ++guard) {
    found.push(c.data());
    c = ahead ? c.next() : c.previous();
  }
  run.clear();
  if (ahead) {
    run = found;
  } else {
    for (int i = found.num_entry(); i-- > 0;) run.push(found[i]);
  }
}

// The edge's direction at the point as a unit tangent; false when the curve cannot say.
bool EdgeDirectionAt(const MOD_EDGE& edge, const FRPosition& point, FRVector& direction) {
  const MOD_CURVE curve = edge.geometry();
  double t = 0.0;
  FRUnitVector tangent;
  if (curve.isNULL() || !curve.GetParam(point, t) || !curve.GetTangent(t, tangent)) return false;
  direction = edge.sense() == 0 ? -FRVector(tangent) : FRVector(tangent);
  return true;
}

// The spring's side lists made again from the blend face as it now is: the coedges along
// the bitten support on that side, those along the other support on the other.
void RefreshSpringSides(CflSpringInfo* spring, const MOD_FACE& face, int side, int support,
                        int otherSupport) {
  AFRList<int>& along = side == 1 ? spring->springCoedges1 : spring->springCoedges2;
  AFRList<int>& other = side == 1 ? spring->springCoedges2 : spring->springCoedges1;
  along.clear();
  other.clear();
  MODENT_LIST loops;
  for (int k = 0, n = face.all_loops(loops); k < n; ++k) {
    const MOD_COEDGE first = MOD_LOOP(loops.get(k)).start();
    MOD_COEDGE c = first;
    for (int guard = 0; guard < kBiteLoopBound && !c.isNULL(); ++guard) {
      const int across = c.owner_face_partner().data();
      if (across == support) along.push(c.data());
      if (otherSupport != 0 && across == otherSupport) other.push(c.data());
      c = c.next();
      if (c.data() == first.data()) break;
    }
  }
  CflOrderLoopCoedges(along);
  CflOrderLoopCoedges(other);
}

// The side (1 or 2) of the spring's lists holding any of the coedges, 0 when none does.
int SideAlong(const CflSpringInfo* spring, const AFRList<int>& coedges) {
  for (int i = 0; i < coedges.num_entry(); ++i) {
    if (spring->springCoedges1.find(coedges[i])) return 1;
    if (spring->springCoedges2.find(coedges[i])) return 2;
  }
  return 0;
}

// The face along the spring's other side, 0 when that side has no coedge.
int OtherSupport(const CflSpringInfo* spring, int side) {
  const AFRList<int>& other = side == 1 ? spring->springCoedges2 : spring->springCoedges1;
  return other.num_entry() > 0 ? MOD_COEDGE(other[0]).owner_face_partner().data() : 0;
}

// For each bitten coedge of the run, the record of its edge's new curve, placed at its middle.
void AddBiteEdgeGeoms(CflBiteInfo& bite, const AFRList<int>& run) {
  for (int k = 0; k < run.num_entry(); ++k) {
    auto edge = std::make_unique<CflCreatedEdgeGeom>();
    edge->position = MOD_COEDGE(run[k]).mid_pos();
    bite.edgeGeoms.push_back(std::move(edge));
  }
}

// The coedge of the edge in the face.
MOD_COEDGE CoedgeIn(const MOD_EDGE& edge, const MOD_FACE& face) {
  const MOD_COEDGE c = edge.coedge();
  if (c.owner_face().data() == face.data()) return c;
  return c.partner();
}

bool IsPlanar(const MOD_FACE& face) {
  PK_SURF_t surface = PK_ENTITY_null;
  PK_CLASS_t kind = 0;
  return PK_FACE_ask_surf(face.data(), &surface) == PK_ERROR_no_errors &&
         PK_ENTITY_ask_class(surface, &kind) == PK_ERROR_no_errors && kind == PK_CLASS_plane;
}

// The face of the vertex's second edge that its first edge lacks, 0 when the two share both
// faces, -1 when they share none.
int FaceBeyond(const CflCreatedVertexGeom& vertex) {
  const MOD_EDGE first(vertex.edgeGeom->edge);
  MOD_FACE a;
  MOD_FACE b;
  MOD_FACE c;
  MOD_FACE d;
  first.adjacent_faces(a, b);
  MODENT_LIST edges;
  MOD_VERTEX(vertex.vertex).all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE second(edges.get(i));
    if (second.data() == first.data()) continue;
    second.adjacent_faces(c, d);
    const bool hasA = c.data() == a.data() || d.data() == a.data();
    const bool hasB = c.data() == b.data() || d.data() == b.data();
    if (hasA && hasB) return 0;
    if (hasA) return c.data() == a.data() ? d.data() : c.data();
    if (hasB) return c.data() == b.data() ? d.data() : c.data();
  }
  return -1;
}

// The vertex's new point: where the edge's new curve meets the face, nearest its old point.
bool MeetFace(const CflCreatedEdgeGeom& edge, const MOD_FACE& face, CflCreatedVertexGeom& vertex) {
  int count = 0;
  FRPosition* points = nullptr;
  const int found = MilIntersectors().IntersectSurfaceWithCurve(
      face.geometry(), MOD_CURVE(edge.curve), count, points);
  const std::unique_ptr<FRPosition[]> owner(points);
  if (!found || count == 0 || !points) return false;
  int best = 0;
  for (int i = 1; i < count; ++i) {
    if (points[i].distance(vertex.position) < points[best].distance(vertex.position)) best = i;
  }
  vertex.newPosition = points[best];
  return true;
}

// The edge's new curve: where the surfaces of its two faces meet, the branch nearest its
// point, in the sense of the direction the edge had.
bool CurveBetweenFaces(CflCreatedEdgeGeom& geom, const FRVector& direction) {
  if (geom.edge == 0) return false;
  const MOD_COEDGE c = MOD_EDGE(geom.edge).coedge();
  MOD_CURVE copy =
      fr::blends::detail::CornerCurveNear(c.owner_face(), c.partner().owner_face(), geom.position);
  FRPosition closest;
  double t = 0.0;
  FRUnitVector tangent;
  if (copy.isNULL() || !copy.GetClosestPoint(geom.position, closest, t) ||
      !copy.GetTangent(t, tangent)) {
    if (!copy.isNULL()) (void)copy.delete_curve();
    return false;
  }
  if (geom.curve) (void)MOD_CURVE(geom.curve).delete_curve();
  geom.curve = copy.data();
  geom.sense = FRVector(tangent) % direction >= 0.0 ? 1 : 0;
  return true;
}

// 1 when the edge lies on the surface at its ends and at points between: the kernel's own
// resolution, as the edge is kept as it is on the face that grows onto it.
bool LiesOnSurface(const MOD_EDGE& edge, const MOD_SURFACE& surface) {
  const MOD_CURVE curve = edge.geometry();
  const MOD_VERTEX first = edge.start_vertex();
  const MOD_VERTEX last = edge.end_vertex();
  if (curve.isNULL() || surface.isNULL() || first.isNULL() || last.isNULL()) return false;
  double t0 = 0.0;
  double t1 = 0.0;
  if (!curve.GetParam(first.get_point(), t0) || !curve.GetParam(last.get_point(), t1)) {
    return false;
  }
  const double tolerance = 10.0 * FR_KERN_RESABS;
  const auto on = [&surface, tolerance](const FRPosition& at) {
    FRPosition closest;
    return surface.GetClosestPoint(at, closest) && closest.distance(at) < tolerance;
  };
  constexpr int kSamples = 4;
  for (int k = 0; k <= kSamples; ++k) {
    if (!on(curve.eval_position(t0 + (t1 - t0) * k / kSamples))) return false;
  }
  return on(edge.mid_pos());
}

}  // namespace

int CflSmartSuppressor::ComputeBiteInfos(CflSpringInfo* spring, CflChainInfo* info) {
  if (!spring || !info || !spring->feature || !spring->feature->GetFeatureData()) return 0;
  // The cut round the bite is a straight edge, which only a plane face holds: a bite on one
  // face needs that face plane, one across a cross edge one of the two.
  const int face = spring->feature->GetFeatureData()->GetFace();
  // Asked of the kernel only once a bite is in sight: most springs have none.
  int planarity = -1;
  const auto planar = [&planarity, face] {
    if (planarity < 0) planarity = IsPlanar(MOD_FACE(face)) ? 1 : 0;
    return planarity == 1;
  };
  int found = 0;
  for (const AFRList<int>* side : {&spring->springCoedges1, &spring->springCoedges2}) {
    const AFRList<int> springs = *side;
    for (int i = 0; i < springs.num_entry(); ++i) {
      const MOD_COEDGE c(springs[i]);
      const MOD_COEDGE b = c.next();
      const int support = c.owner_face_partner().data();
      if (!IsBiteOn(b, support, m_featureFaces)) continue;
      auto bite = std::make_unique<CflBiteInfo>();
      const MOD_COEDGE last = CollectBiteRun(b, support, m_featureFaces, bite->coedges);
      MOD_COEDGE n = last.next();
      CflSpringInfo* other = nullptr;
      const CflSmartCoedgeData* nData = DataOf(n);
      const int beyond = n.owner_face_partner().data();
      if (nData && !nData->handled && nData->coedgeType == CflCoedgeCross && beyond != face &&
          m_featureFaces.find(beyond)) {
        // Across the cross edge the bite runs on into the next blend of the chain: the two
        // faces merge into the plane one.
        for (const auto& s : info->springInfos) {
          if (s && s->feature && s->feature->GetFeatureData() &&
              s->feature->GetFeatureData()->GetFace() == beyond) {
            other = s.get();
          }
        }
        const MOD_COEDGE last2 =
            other && (planar() || IsPlanar(MOD_FACE(beyond)))
                ? CollectBiteRun(n.partner().next(), support, m_featureFaces, bite->coedges)
                : MOD_COEDGE();
        if (last2.isNULL()) continue;
        bite->crossEdge = n.edge().data();
        n = last2.next();
      } else if (!planar()) {
        continue;
      }
      if (!IsSpringOn(n, support)) continue;
      CollectSpringRun(c, support, false, bite->before);
      CollectSpringRun(n, support, true, bite->after);
      // The faces across at the bite's two ends must go on along the support there, so that
      // their edges there and the bite's close round them once the support has grown.
      const MOD_COEDGE first = MOD_COEDGE(bite->before[bite->before.num_entry() - 1]);
      const MOD_COEDGE then = MOD_COEDGE(bite->after[0]);
      // Or a face between the support and the bite's face at that end, beside both (a
      // pocket's wall where the pocket opens through the blend): the support then closes round
      // the bite through that face's edges.
      const MOD_COEDGE lastBite(bite->coedges[bite->coedges.num_entry() - 1]);
      const int acrossFirst = b.owner_face_partner().data();
      const int acrossLast = lastBite.owner_face_partner().data();
      const auto goesOn = [](const MOD_COEDGE& onSupport, int across, const MOD_COEDGE& onBite) {
        const int beside = onSupport.owner_face_partner().data();
        return beside == across || (beside != 0 && beside == onBite.owner_face_partner().data());
      };
      if (!goesOn(first.partner().previous(), acrossFirst, b.partner().next()) ||
          !goesOn(then.partner().next(), acrossLast, lastBite.partner().previous())) {
        continue;
      }
      // A bite whose springs run round from one end to the other (a ring side with one bite)
      // would merge and cut them twice.
      bool shared = false;
      for (int k = 0; k < bite->after.num_entry() && !shared; ++k) {
        shared = bite->before.find(bite->after[k]) != 0;
      }
      if (shared) continue;
      // The next bite along the same side of one face (holes drilled in a row beside a rim)
      // starts where the last one's springs end: the two are one bite, the springs between
      // them edges of the support on both sides once it has grown.
      CflBiteInfo* row = nullptr;
      for (const auto& earlier : info->biteInfos) {
        if (earlier->spring == spring && earlier->crossEdge == 0 && bite->crossEdge == 0 &&
            earlier->after.num_entry() == bite->before.num_entry()) {
          bool same = true;
          for (int k = 0; k < bite->before.num_entry() && same; ++k) {
            same = earlier->after[k] == bite->before[k];
          }
          if (same) row = earlier.get();
        }
      }
      // Any other sharing would merge and cut the same springs twice, as would a row that
      // runs round a ring side back to its first springs.
      for (const auto& earlier : info->biteInfos) {
        for (const AFRList<int>* run : {&earlier->before, &earlier->after}) {
          if (earlier.get() == row && run == &earlier->after) continue;
          for (int k = 0; k < run->num_entry() && !shared; ++k) {
            shared = bite->after.find((*run)[k]) ||
                     (earlier.get() != row && bite->before.find((*run)[k]));
          }
        }
      }
      if (shared) continue;
      if (row) {
        row->between.push_back(row->after);
        row->breaks.push_back(row->coedges.num_entry());
        row->after = bite->after;
        row->coedges.push(bite->coedges);
        AddBiteEdgeGeoms(*row, bite->coedges);
        row->Mark();
        continue;
      }
      bite->spring = spring;
      bite->spring2 = other;
      bite->side = SideAlong(spring, bite->before);
      bite->side2 = other ? SideAlong(other, bite->after) : 0;
      if (bite->side == 0 || (other && bite->side2 == 0)) continue;
      bite->otherSupport = OtherSupport(spring, bite->side);
      AddBiteEdgeGeoms(*bite, bite->coedges);
      bite->Mark();
      info->biteInfos.push_back(std::move(bite));
      found = 1;
    }
  }
  return found;
}

int CflSmartSuppressor::GrowSupportOverBite(CflBiteInfo* bite) {
  if (!bite || !bite->spring || bite->before.num_entry() == 0 || bite->after.num_entry() == 0 ||
      bite->coedges.num_entry() == 0) {
    return 0;
  }
  MilEulerOperators euler;
  // A face an operation makes anew gets new coedges: edges, vertices and the faces kept are
  // what is held from one step to the next.
  // The bite's edges keep their tags; their directions now decide their new curves' senses.
  bite->directions.clear();
  if (bite->edgeGeoms.size() != static_cast<size_t>(bite->coedges.num_entry())) return 0;
  for (int i = 0; i < bite->coedges.num_entry(); ++i) {
    CflCreatedEdgeGeom* geom = bite->edgeGeoms[static_cast<size_t>(i)].get();
    geom->edge = MOD_COEDGE(bite->coedges[i]).edge().data();
    FRVector direction;
    if (!EdgeDirectionAt(MOD_EDGE(geom->edge), geom->position, direction)) return 0;
    bite->directions.push_back(direction);
  }
  const MOD_FACE support = MOD_COEDGE(bite->before[0]).owner_face_partner();
  const MOD_FACE face1 = MOD_COEDGE(bite->before[0]).owner_face();
  const MOD_FACE face2 = MOD_COEDGE(bite->after[0]).owner_face();
  // The face cut round the bite: the first, or with a cross the plane one of the two.
  const MOD_FACE face = bite->crossEdge == 0 || IsPlanar(face1) ? face1 : face2;
  // Each spring run is one edge first: the run's last coedge's edge stands for it.
  if (!MergeSpringEdges(bite->before) || !MergeSpringEdges(bite->after)) return 0;
  std::vector<MOD_EDGE> between;
  for (const AFRList<int>& run : bite->between) {
    if (run.num_entry() == 0 || !MergeSpringEdges(run)) return 0;
    between.push_back(MOD_COEDGE(run[run.num_entry() - 1]).edge());
  }
  if (!between.empty() && bite->crossEdge != 0) return 0;
  const MOD_EDGE e1 = MOD_COEDGE(bite->before[bite->before.num_entry() - 1]).edge();
  const MOD_EDGE e2 = MOD_COEDGE(bite->after[bite->after.num_entry() - 1]).edge();
  // Two faces across a cross edge become one, the corner a vertex of its other side.
  MOD_VERTEX corner;
  MOD_EDGE wall1;
  MOD_EDGE wall2;
  MOD_FACE wallSupport1;
  MOD_FACE wallSupport2;
  if (bite->crossEdge != 0) {
    if (!bite->spring2 || face2.data() == face1.data()) return 0;
    const MOD_COEDGE x = CoedgeIn(MOD_EDGE(bite->crossEdge), face1);
    const MOD_COEDGE x2 = x.partner();
    if (x.owner_face().data() != face1.data() || x2.owner_face().data() != face2.data()) return 0;
    corner = CoedgeEndVertex(x);
    wall1 = x.next().edge();
    wall2 = x2.previous().edge();
    wallSupport1 = x.next().owner_face_partner();
    wallSupport2 = x2.previous().owner_face_partner();
    const MOD_FACE merged = face.data() == face1.data() ? face2 : face1;
    if (corner.isNULL() || !euler.DeleteEdgeMergeFaces(MOD_EDGE(bite->crossEdge), merged)) {
      return 0;
    }
  } else if (face2.data() != face1.data()) {
    return 0;
  }
  const MOD_VERTEX start = CoedgeStartVertex(CoedgeIn(e1, face));
  const MOD_VERTEX end = CoedgeEndVertex(CoedgeIn(e2, face));
  // A new edge from the first spring's start to the last one's end cuts the face into the
  // piece round the bite (the new face) and the blend's rest (the face as it was).
  MOD_EDGE made;
  if (start.isNULL() || end.isNULL() ||
      !euler.CreateEdgeSplitFaces(CoedgeIn(e1, face).loop(), start, end, made)) {
    return 0;
  }
  // The piece joins the support, which then runs round the bite: the spring after it has
  // the support on both sides and splits the bite off as a loop of its own.
  MOD_FACE a;
  MOD_FACE b;
  e1.adjacent_faces(a, b);
  const MOD_FACE piece = a.data() == support.data() ? b : a;
  if (piece.data() == face.data() || !euler.DeleteEdgeMergeFaces(e1, piece)) return 0;
  MOD_LOOP loop;
  if (!euler.DeleteEdgeSplitLoop(e2, loop)) return 0;
  // So do the springs between bites in a row, each bite's faces closing round on their own.
  for (const MOD_EDGE& edge : between) {
    if (!euler.DeleteEdgeSplitLoop(edge, loop)) return 0;
  }
  // The vertices between the bite's edges go onto the support too.
  for (size_t i = 0; i + 1 < bite->edgeGeoms.size(); ++i) {
    // Not across the springs between two bites.
    if (std::find(bite->breaks.begin(), bite->breaks.end(), static_cast<int>(i + 1)) !=
        bite->breaks.end()) {
      continue;
    }
    const MOD_EDGE first(bite->edgeGeoms[i]->edge);
    const MOD_EDGE second(bite->edgeGeoms[i + 1]->edge);
    MOD_VERTEX shared = first.end_vertex();
    if (shared.data() != second.start_vertex().data() &&
        shared.data() != second.end_vertex().data()) {
      shared = first.start_vertex();
    }
    auto vertex = std::make_unique<CflCreatedVertexGeom>();
    vertex->vertex = shared.data();
    vertex->position = shared.get_point();
    vertex->kind = 0;
    vertex->edgeGeom = bite->edgeGeoms[i].get();
    bite->vertexGeoms.push_back(std::move(vertex));
  }
  if (corner.isNULL()) {
    // The blend keeps its side along the new edge.
    RefreshSpringSides(bite->spring, face, bite->side, support.data(), bite->otherSupport);
    bite->applied = 1;
    return 1;
  }
  // The blends part again: the new edge is split and the face cut from there to the corner,
  // and that cut goes, its new vertex merging into the corner.
  MOD_VERTEX split;
  MOD_EDGE madeLater;
  if (!euler.CreateVertexSplitEdge(made, start, split, madeLater)) return 0;
  MOD_EDGE cut;
  if (!euler.CreateEdgeSplitFaces(CoedgeIn(wall1, face).loop(), split, corner, cut)) return 0;
  // Each blend's part is the face of its wall edge away from the wall.
  const auto beside = [](const MOD_EDGE& edge, const MOD_FACE& away) {
    MOD_FACE a;
    MOD_FACE b;
    edge.adjacent_faces(a, b);
    return a.data() == away.data() ? b : a;
  };
  const MOD_FACE rest1 = beside(wall1, wallSupport1);
  const MOD_FACE rest2 = beside(wall2, wallSupport2);
  if (rest1.data() == rest2.data()) return 0;
  if (!euler.DeleteEdgeMergeVertices(cut, split)) return 0;
  RefreshSpringSides(bite->spring, rest1, bite->side, support.data(), wallSupport1.data());
  RefreshSpringSides(bite->spring2, rest2, bite->side2, support.data(), wallSupport2.data());
  bite->spring->face = rest1.data();
  bite->spring2->face = rest2.data();
  auto vertex = std::make_unique<CflCreatedVertexGeom>();
  vertex->vertex = corner.data();
  vertex->position = corner.get_point();
  vertex->kind = 1;
  bite->cornerGeom = std::move(vertex);
  bite->applied = 1;
  return 1;
}

int CflSmartSuppressor::ComputeBiteGeometry(CflBiteInfo* bite, CflChainInfo* info) {
  if (!bite || !info || bite->directions.size() != bite->edgeGeoms.size()) return 0;
  for (size_t k = 0; k < bite->edgeGeoms.size(); ++k) {
    CflCreatedEdgeGeom* geom = bite->edgeGeoms[k].get();
    if (!geom || !CurveBetweenFaces(*geom, bite->directions[k])) return 0;
    info->createdEdgeGeoms.push_back(geom);
  }
  for (const auto& vertex : bite->vertexGeoms) {
    if (!vertex || !vertex->edgeGeom) return 0;
    const int beyond = FaceBeyond(*vertex);
    if (beyond < 0) return 0;
    // Between two edges on one face across the vertex stays on their curve; between two
    // faces (a slot's floor and wall) it is where the first edge's curve meets the second.
    if (beyond == 0 ? !ComputeVertexPoint(vertex.get())
                    : !MeetFace(*vertex->edgeGeom, MOD_FACE(beyond), *vertex)) {
      return 0;
    }
    info->createdVertexGeoms.push_back(vertex.get());
  }
  if (bite->cornerGeom) {
    // The corner lies where the first blend's restored edge meets the face beyond it.
    CflCreatedVertexGeom* corner = bite->cornerGeom.get();
    if (bite->spring->edgeGeom) corner->edgeGeom = bite->spring->edgeGeom.get();
    if (!ComputeVertexPoint(corner)) return 0;
    info->createdVertexGeoms.push_back(corner);
  }
  return 1;
}

int CflSmartSuppressor::ComputeRunOutInfos(CflSpringInfo* spring, CflChainInfo* info) {
  if (!spring || !info || !spring->feature || !spring->feature->GetFeatureData()) return 0;
  if (spring->springCoedges1.num_entry() == 0 || spring->springCoedges2.num_entry() == 0) {
    return 0;
  }
  // Each cuts the face anew: one bite or run-out per blend face.
  for (const auto& bite : info->biteInfos) {
    if (bite && (bite->spring == spring || bite->spring2 == spring)) return 0;
  }
  const int face = spring->feature->GetFeatureData()->GetFace();
  for (int side = 1; side <= 2; ++side) {
    const AFRList<int>& springs = side == 1 ? spring->springCoedges1 : spring->springCoedges2;
    const AFRList<int>& others = side == 1 ? spring->springCoedges2 : spring->springCoedges1;
    const int support = MOD_COEDGE(springs[0]).owner_face_partner().data();
    const int otherSupport = MOD_COEDGE(others[0]).owner_face_partner().data();
    if (support == 0 || otherSupport == 0 || support == otherSupport) continue;
    const MOD_SURFACE surface = MOD_FACE(support).geometry();
    for (const bool forward : {true, false}) {
      const auto step = [forward](const MOD_COEDGE& c) {
        return forward ? c.next() : c.previous();
      };
      const MOD_COEDGE from(springs[forward ? springs.num_entry() - 1 : 0]);
      AFRList<int> run;
      MOD_COEDGE c = step(from);
      for (int guard = 0; guard < kBiteLoopBound && IsBiteOn(c, support, m_featureFaces) &&
                          !run.find(c.data()) && LiesOnSurface(c.edge(), surface);
           ++guard) {
        run.push(c.data());
        c = step(c);
      }
      // The end is one face off the support's surface, the other side's springs after it.
      if (run.num_entry() == 0 || run.find(c.data()) || !IsBiteOn(c, support, m_featureFaces) ||
          !IsSpringOn(step(c), otherSupport) || !others.find(step(c).data())) {
        continue;
      }
      auto runOut = std::make_unique<CflRunOutInfo>();
      CollectSpringRun(from, support, !forward, runOut->springs);
      // The whole side goes into the piece: springs left on the face would part the side.
      if (runOut->springs.num_entry() != springs.num_entry() || !IsPlanar(MOD_FACE(face))) {
        return 0;
      }
      if (forward) {
        runOut->run = run;
      } else {
        for (int i = run.num_entry(); i-- > 0;) runOut->run.push(run[i]);
      }
      runOut->end = c.data();
      runOut->forward = forward ? 1 : 0;
      runOut->spring = spring;
      runOut->side = side;
      runOut->otherSupport = otherSupport;
      runOut->endGeom = std::make_unique<CflCreatedEdgeGeom>();
      runOut->endGeom->position = c.mid_pos();
      runOut->Mark();
      info->runOutInfos.push_back(std::move(runOut));
      return 1;
    }
  }
  return 0;
}

int CflSmartSuppressor::GrowSupportOverRunOut(CflRunOutInfo* runOut) {
  if (!runOut || !runOut->spring || !runOut->endGeom || runOut->springs.num_entry() == 0 ||
      runOut->end == 0) {
    return 0;
  }
  MilEulerOperators euler;
  const MOD_COEDGE endCoedge(runOut->end);
  const MOD_EDGE endEdge = endCoedge.edge();
  runOut->endGeom->edge = endEdge.data();
  if (!EdgeDirectionAt(endEdge, runOut->endGeom->position, runOut->endDirection)) return 0;
  const MOD_FACE support = MOD_COEDGE(runOut->springs[0]).owner_face_partner();
  const MOD_FACE face = endCoedge.owner_face();
  if (!MergeSpringEdges(runOut->springs)) return 0;
  const MOD_EDGE springEdge = MOD_COEDGE(runOut->springs[runOut->springs.num_entry() - 1]).edge();
  const MOD_COEDGE along = CoedgeIn(springEdge, face);
  const MOD_COEDGE atEnd = CoedgeIn(endEdge, face);
  // The piece runs from the springs round the run and the end to the corner, or back.
  const MOD_VERTEX start = CoedgeStartVertex(runOut->forward ? along : atEnd);
  const MOD_VERTEX stop = CoedgeEndVertex(runOut->forward ? atEnd : along);
  const MOD_VERTEX corner = runOut->forward ? stop : start;
  MOD_EDGE made;
  if (start.isNULL() || stop.isNULL() || along.owner_face().data() != face.data() ||
      atEnd.owner_face().data() != face.data() ||
      !euler.CreateEdgeSplitFaces(along.loop(), start, stop, made)) {
    return 0;
  }
  MOD_FACE a;
  MOD_FACE b;
  springEdge.adjacent_faces(a, b);
  const MOD_FACE piece = a.data() == support.data() ? b : a;
  made.adjacent_faces(a, b);
  const MOD_FACE rest = a.data() == piece.data() ? b : a;
  if (piece.isNULL() || rest.isNULL() || piece.data() == rest.data() ||
      !euler.DeleteEdgeMergeFaces(springEdge, piece)) {
    return 0;
  }
  // The blend keeps its side along the new edge.
  RefreshSpringSides(runOut->spring, rest, runOut->side, support.data(), runOut->otherSupport);
  runOut->spring->face = rest.data();
  auto vertex = std::make_unique<CflCreatedVertexGeom>();
  vertex->vertex = corner.data();
  vertex->position = corner.get_point();
  vertex->kind = 1;
  runOut->cornerGeom = std::move(vertex);
  runOut->applied = 1;
  return 1;
}

int CflSmartSuppressor::ComputeRunOutGeometry(CflRunOutInfo* runOut, CflChainInfo* info) {
  if (!runOut || !info || !runOut->endGeom || !runOut->cornerGeom || !runOut->spring ||
      !runOut->spring->edgeGeom) {
    return 0;
  }
  if (!CurveBetweenFaces(*runOut->endGeom, runOut->endDirection)) return 0;
  info->createdEdgeGeoms.push_back(runOut->endGeom.get());
  // The corner goes where the restored edge meets the end face.
  CflCreatedVertexGeom* corner = runOut->cornerGeom.get();
  const int restored = runOut->spring->edgeGeom->edge;
  corner->edgeGeom = runOut->spring->edgeGeom.get();
  if (!ComputeVertexPoint(corner)) return 0;
  info->createdVertexGeoms.push_back(corner);
  // Its other edges (the other support's with the end face) follow it.
  MODENT_LIST edges;
  MOD_VERTEX(corner->vertex).all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE edge(edges.get(i));
    if (edge.data() == restored || edge.data() == runOut->endGeom->edge) continue;
    auto geom = std::make_unique<CflCreatedEdgeGeom>();
    geom->edge = edge.data();
    CflCreatedEdgeGeom* kept = geom.get();
    runOut->cornerEdgeGeoms.push_back(std::move(geom));
    info->createdEdgeGeoms.push_back(kept);
    if (!FollowEdgeCurve(kept, corner->newPosition)) return 0;
  }
  return 1;
}
