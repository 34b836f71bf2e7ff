#include "modeler/operations/MilSetGeometry.h"

#include "base/geometry/FRPosition.h"
#include "kernel/fr_kernel_regeometry.h"
#include "kernel/pk_create.h"
#include "kernel/pk_measure.h"
#include "kernel/pk_modify.h"
#include "kernel/pk_session.h"
#include "kernel/pk_topology.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/operations/detail/GuardedChange.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

#include <algorithm>

using namespace fr::modeler::detail;

namespace {

// The vertex's point tag (0 when it has none).
int PointOf(int vertex) {
  PK_POINT_t point = 0;
  return PK_VERTEX_ask_point(vertex, &point) == PK_ERROR_no_errors ? point : 0;
}

// Puts an existing point tag back on the vertex.
void RestorePoint(int vertex, int point) {
  const int now = PointOf(vertex);
  if (now == point) return;
  (void)PK_TOPOL_detach_geom(1, &vertex);
  if (point != 0) (void)PK_VERTEX_attach_points(1, &vertex, &point);
  DeleteIfLive(now);
}

// The vertex takes a new point at p; false with the old point kept.
bool MovePoint(int vertex, const FRPosition& p) {
  if (vertex == 0) return false;
  PK_POINT_sf_t sf{ToPK(p)};
  PK_POINT_t made = 0;
  if (PK_POINT_create(&sf, &made) != PK_ERROR_no_errors) return false;
  if (FR_KERNEL_VERTEX_replace_points(1, &vertex, &made) != PK_ERROR_no_errors) {
    DeleteIfLive(made);
    return false;
  }
  return true;
}

// New points for the two vertices of an edge (distinct, 0 for none), made first so that the
// vertices can leave their old points in the same change as the edge its curve.
struct PointMoves {
  int moving[2] = {0, 0};
  int made[2] = {0, 0};
  int old[2] = {0, 0};
  int n = 0;

  void prepare(const int vertices[2], const FRPosition p[2]) {
    for (int k = 0; k < 2; ++k) {
      if (vertices[k] == 0) continue;
      PK_POINT_sf_t sf{ToPK(p[k])};
      PK_POINT_t point = 0;
      if (PK_POINT_create(&sf, &point) != PK_ERROR_no_errors) continue;
      moving[n] = vertices[k];
      made[n] = point;
      old[n] = PointOf(vertices[k]);
      ++n;
    }
  }
  void discard() {
    for (int k = 0; k < n; ++k) DeleteIfLive(made[k]);
    n = 0;
  }
  bool detach() {
    if (n == 0 || PK_TOPOL_detach_geom(n, moving) == PK_ERROR_no_errors) return true;
    discard();
    return false;
  }
  // The detached vertices take their new points; one that cannot keeps its old one.
  void attach() {
    if (n == 0 || PK_VERTEX_attach_points(n, moving, made) == PK_ERROR_no_errors) return;
    for (int k = 0; k < n; ++k) {
      if (PK_VERTEX_attach_points(1, &moving[k], &made[k]) == PK_ERROR_no_errors) continue;
      if (old[k] != 0) (void)PK_VERTEX_attach_points(1, &moving[k], &old[k]);
      DeleteIfLive(made[k]);
    }
  }
};

}  // namespace

int MilSetGeometry::SetVertexGeometry(const MOD_VERTEX& vertex, const FRPosition& point) const {
  return MovePoint(vertex.data(), point) ? 1 : 0;
}

int MilSetGeometry::SetVertexGeometries(const std::vector<int>& vertices,
                                        const std::vector<FRPosition>& points) const {
  if (vertices.size() != points.size()) return 0;
  std::vector<int> moving;
  std::vector<const FRPosition*> at;
  for (size_t i = 0; i < vertices.size(); ++i) {
    if (vertices[i] == 0) return 0;
    const auto seen = std::find(moving.begin(), moving.end(), vertices[i]);
    if (seen != moving.end()) {
      at[seen - moving.begin()] = &points[i];
      continue;
    }
    moving.push_back(vertices[i]);
    at.push_back(&points[i]);
  }
  std::vector<int> made;
  for (const FRPosition* p : at) {
    PK_POINT_sf_t sf{ToPK(*p)};
    PK_POINT_t point = 0;
    if (PK_POINT_create(&sf, &point) != PK_ERROR_no_errors) break;
    made.push_back(point);
  }
  if (made.size() == moving.size() &&
      (moving.empty() || FR_KERNEL_VERTEX_replace_points(static_cast<int>(moving.size()),
                                                         moving.data(),
                                                         made.data()) == PK_ERROR_no_errors)) {
    return 1;
  }
  DeleteIfLive(made);
  return 0;
}

int MilSetGeometry::SetFaceGeometry(const MOD_FACE& face, const MOD_SURFACE& surface,
                                    int sense) const {
  int f = face.data();
  PK_SURF_t old = 0;
  PK_LOGICAL_t oldSense = PK_LOGICAL_true;
  if (PK_FACE_ask_oriented_surf(f, &old, &oldSense) != PK_ERROR_no_errors) return 0;
  if (PK_TOPOL_detach_geom(1, &f) != PK_ERROR_no_errors) return 0;
  const PK_SURF_t s = surface.data();
  const PK_LOGICAL_t logical = sense != 0 ? PK_LOGICAL_true : PK_LOGICAL_false;
  if (PK_FACE_attach_surfs(1, &f, &s, &logical) != PK_ERROR_no_errors) {
    if (old != 0) (void)PK_FACE_attach_surfs(1, &f, &old, &oldSense);
    return 0;
  }
  return 1;
}

int MilSetGeometry::SetFaceGeometries(const std::vector<int>& faces,
                                      const std::vector<int>& surfaces,
                                      const std::vector<int>& senses) const {
  const size_t n = faces.size();
  if (surfaces.size() != n || senses.size() != n) return 0;
  if (n == 0) return 1;
  std::vector<int> old(n, 0);
  std::vector<PK_LOGICAL_t> oldSenses(n, PK_LOGICAL_true);
  std::vector<PK_LOGICAL_t> logical(n, PK_LOGICAL_true);
  for (size_t k = 0; k < n; ++k) {
    if (faces[k] == 0 || surfaces[k] == 0 ||
        std::find(faces.begin(), faces.begin() + k, faces[k]) != faces.begin() + k ||
        PK_FACE_ask_oriented_surf(faces[k], &old[k], &oldSenses[k]) != PK_ERROR_no_errors ||
        old[k] == 0) {
      return 0;
    }
    logical[k] = senses[k] != 0 ? PK_LOGICAL_true : PK_LOGICAL_false;
  }
  const int count = static_cast<int>(n);
  if (PK_TOPOL_detach_geom(count, faces.data()) != PK_ERROR_no_errors) return 0;
  if (PK_FACE_attach_surfs(count, faces.data(), surfaces.data(), logical.data()) !=
      PK_ERROR_no_errors) {
    (void)PK_FACE_attach_surfs(count, faces.data(), old.data(), oldSenses.data());
    return 0;
  }
  return 1;
}

int MilSetGeometry::SetEdgeGeometry(const MOD_EDGE& edge, const MOD_CURVE& curve,
                                    int sameSense) const {
  return AttachEdgeCurve(edge, curve, sameSense, nullptr, nullptr);
}

int MilSetGeometry::SetEdgeGeometry(const MOD_EDGE& edge, const MOD_CURVE& curve, int sameSense,
                                    const FRPosition& startPoint,
                                    const FRPosition& endPoint) const {
  return AttachEdgeCurve(edge, curve, sameSense, &startPoint, &endPoint);
}

int MilSetGeometry::SetEdgeGeometries(const std::vector<int>& edges,
                                      const std::vector<int>& curves,
                                      const std::vector<int>& sameSenses,
                                      const std::vector<int>& moving,
                                      const std::vector<FRPosition>& points) const {
  const size_t n = edges.size();
  if (curves.size() != n || sameSenses.size() != n || moving.size() != points.size()) return 0;
  if (n == 0) return SetVertexGeometries(moving, points);
  std::vector<int> use(n, 0);
  std::vector<int> reversed;
  std::vector<int> ends(2 * n, 0);
  // Where each vertex is, or is given, and then where the curves so far have put it.
  std::vector<int> vertices;
  std::vector<FRPosition> at;
  bool ok = true;
  for (size_t i = 0; i < moving.size() && ok; ++i) {
    ok = moving[i] != 0;
    const auto seen = std::find(vertices.begin(), vertices.end(), moving[i]);
    if (seen != vertices.end()) {
      at[seen - vertices.begin()] = points[i];
    } else {
      vertices.push_back(moving[i]);
      at.push_back(points[i]);
    }
  }
  // An edge given twice takes its last curve, as one at a time would: its vertices still go
  // to each curve in turn, and the earlier curves are consumed.
  std::vector<bool> last(n, true);
  for (size_t k = 0; k < n; ++k) {
    last[k] = std::find(edges.begin() + k + 1, edges.end(), edges[k]) == edges.end();
  }
  for (size_t k = 0; k < n && ok; ++k) {
    ok = edges[k] != 0 && curves[k] != 0 &&
         std::find(curves.begin(), curves.begin() + k, curves[k]) == curves.begin() + k &&
         PK_EDGE_ask_vertices(edges[k], &ends[2 * k]) == PK_ERROR_no_errors &&
         ends[2 * k] != 0 && ends[2 * k + 1] != 0 && ends[2 * k] != ends[2 * k + 1];
    if (ok && sameSenses[k] == 0) {
      ok = PK_CURVE_make_curve_reversed(curves[k], &use[k]) == PK_ERROR_no_errors;
      if (ok) reversed.push_back(use[k]);
    } else {
      use[k] = curves[k];
    }
    const MOD_CURVE onto(use[k]);
    for (int j = 0; j < 2 && ok; ++j) {
      const int vertex = ends[2 * k + j];
      auto seen = std::find(vertices.begin(), vertices.end(), vertex);
      if (seen == vertices.end()) {
        vertices.push_back(vertex);
        at.push_back(MOD_VERTEX(vertex).get_point());
        seen = vertices.end() - 1;
      }
      FRPosition& p = at[seen - vertices.begin()];
      FRPosition target = p;
      double t = 0.0;
      if (onto.GetClosestPoint(p, target, t)) p = target;
    }
  }
  // One new point for each vertex, at its last place.
  std::vector<int> made;
  for (size_t i = 0; i < vertices.size() && ok; ++i) {
    PK_POINT_sf_t sf{ToPK(at[i])};
    PK_POINT_t point = 0;
    ok = PK_POINT_create(&sf, &point) == PK_ERROR_no_errors;
    if (ok) made.push_back(point);
  }
  std::vector<int> kept;
  std::vector<int> keptCurves;
  std::vector<int> endPoints;
  for (size_t k = 0; k < n && ok; ++k) {
    if (!last[k]) continue;
    kept.push_back(edges[k]);
    keptCurves.push_back(use[k]);
    for (int j = 0; j < 2; ++j) {
      endPoints.push_back(
          made[std::find(vertices.begin(), vertices.end(), ends[2 * k + j]) - vertices.begin()]);
    }
  }
  if (ok) {
    // The vertices at no edge's end.
    std::vector<int> others, otherPoints;
    for (size_t i = 0; i < vertices.size(); ++i) {
      if (std::find(ends.begin(), ends.end(), vertices[i]) != ends.end()) continue;
      others.push_back(vertices[i]);
      otherPoints.push_back(made[i]);
    }
    (void)FR_KERNEL_EDGE_set_precisions(static_cast<int>(kept.size()), kept.data(), 5.0e-9);
    ok = FR_KERNEL_EDGE_replace_curves(static_cast<int>(kept.size()), kept.data(),
                                       keptCurves.data(), endPoints.data(),
                                       static_cast<int>(others.size()), others.data(),
                                       otherPoints.data()) == PK_ERROR_no_errors;
  }
  if (!ok) {
    DeleteIfLive(made);
    DeleteIfLive(reversed);
    return 0;
  }
  // The given curves a reversed copy replaced are consumed, as one at a time, and so are
  // the curves a later one replaced.
  for (size_t k = 0; k < n; ++k) {
    if (sameSenses[k] == 0) DeleteIfLive(curves[k]);
    if (!last[k]) DeleteIfLive(use[k]);
  }
  const PK_EDGE_repair_o_t options;
  (void)PK_EDGE_repair(static_cast<int>(kept.size()), kept.data(), &options, nullptr);
  return 1;
}

int MilSetGeometry::AttachEdgeCurve(const MOD_EDGE& edge, const MOD_CURVE& curve, int sameSense,
                                    const FRPosition* startPoint,
                                    const FRPosition* endPoint) const {
  int e = edge.data();
  if (e == 0 || curve.isNULL()) return 0;
  PK_CURVE_t use = curve.data();
  PK_CURVE_t reversed = 0;
  if (sameSense == 0) {
    if (PK_CURVE_make_curve_reversed(use, &reversed) != PK_ERROR_no_errors) return 0;
    use = reversed;
  }
  // What the edge has now, to put back if the new curve cannot be attached.
  PK_CURVE_t oldCurve = 0;
  PK_VERTEX_t vertices[2] = {0, 0};
  if (PK_EDGE_ask_curve(e, &oldCurve) != PK_ERROR_no_errors ||
      PK_EDGE_ask_vertices(e, vertices) != PK_ERROR_no_errors) {
    DeleteIfLive(reversed);
    return 0;
  }
  const int oldPoints[2] = {PointOf(vertices[0]), PointOf(vertices[1])};
  const MOD_CURVE onto(use);
  const FRPosition* given[2] = {startPoint, endPoint};
  auto targetOf = [&](int k) {
    if (given[k]) return *given[k];
    const FRPosition now = MOD_VERTEX(vertices[k]).get_point();
    double t = 0.0;
    FRPosition target = now;
    if (!onto.GetClosestPoint(now, target, t)) target = now;
    return target;
  };
  // A closed edge's one vertex goes to the start point, then to the end point.
  const bool closed = vertices[0] == vertices[1];
  // The given curve is consumed when a reversed copy took its place; geometry still used
  // elsewhere (the curve of another edge) is refused by the kernel and stays.
  auto attached = [&] {
    if (sameSense == 0) DeleteIfLive(curve.data());
    if (!startPoint) {
      const PK_EDGE_repair_o_t options;
      (void)PK_EDGE_repair(1, &e, &options, nullptr);
    }
    return 1;
  };
  PointMoves moves;
  if (!closed) {
    FRPosition targets[2];
    for (int k = 0; k < 2; ++k) {
      if (vertices[k] != 0) targets[k] = targetOf(k);
    }
    moves.prepare(vertices, targets);
    // The curve and both points in one change; where the kernel refuses that, the steps one
    // at a time below give the same errors and rollback as ever.
    if (moves.n == 2) {
      (void)PK_EDGE_set_precision(e, 5.0e-9);
      if (FR_KERNEL_EDGE_replace_curve(e, use, moves.made) == PK_ERROR_no_errors) {
        return attached();
      }
    }
  }
  // The edge and its moving vertices leave their geometry in one change where they can.
  int leaving[3] = {e, moves.moving[0], moves.moving[1]};
  const bool together =
      moves.n > 0 && PK_TOPOL_detach_geom(1 + moves.n, leaving) == PK_ERROR_no_errors;
  if (!together && PK_TOPOL_detach_geom(1, &e) != PK_ERROR_no_errors) {
    moves.discard();
    DeleteIfLive(reversed);
    return 0;
  }
  // Fins carry no geometry of their own here; detaching them keeps the kernel's protocol.
  const MOD_COEDGE coedge = edge.coedge();
  int fins[2] = {coedge.data(), coedge.partner().data()};
  for (int& fin : fins) {
    if (fin != 0) (void)PK_TOPOL_detach_geom(1, &fin);
  }
  if (closed) {
    for (int k = 0; k < 2; ++k) {
      if (vertices[k] != 0) (void)MovePoint(vertices[k], targetOf(k));
    }
  } else if (together || moves.detach()) {
    moves.attach();
  }
  (void)PK_EDGE_set_precision(e, 5.0e-9);
  if (PK_EDGE_attach_curves(1, &e, &use) != PK_ERROR_no_errors) {
    for (int k = 0; k < 2; ++k) {
      if (vertices[k] != 0) RestorePoint(vertices[k], oldPoints[k]);
    }
    if (oldCurve != 0) (void)PK_EDGE_attach_curves(1, &e, &oldCurve);
    DeleteIfLive(reversed);
    return 0;
  }
  return attached();
}
