// Flat sheets bounded by part of a face loop (a chain of its coedges closed by a straight
// segment, or closed through a given point), made without a wire body: the profile's
// vertices and segment curves are worked out from the coedges, the sheet's topology is
// written as explicit kernel arrays, and points, curves and a plane are attached to it.

#include "base/geometry/FRConstants.h"
#include "base/geometry/Intersect2d.h"
#include "kernel/ki_model.h"
#include "kernel/pk_build.h"
#include "kernel/pk_create.h"
#include "kernel/pk_geometry.h"
#include "kernel/pk_measure.h"
#include "kernel/pk_modify.h"
#include "kernel/pk_session.h"
#include "kernel/pk_topology.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/detail/GuardedChange.h"
#include "modeler/operations/detail/KiGeometry.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <vector>

using namespace fr::modeler::detail;

namespace {

// How a coedge chain is closed, and the size of its profile.
struct Chain {
  int m = 0;           // coedges
  int n = 0;           // profile vertices and segments
  bool found = false;  // the closing point is an end of some coedge
  bool skip = false;   // the first coedge is left out
  bool shortened = false;
};

Chain ChainOf(const MODENT_LIST& coedges, int open, int index, const FRPosition& point) {
  Chain c;
  c.m = coedges.num_ents();
  for (int i = 0; i < c.m && !c.found; ++i) {
    const MOD_COEDGE coedge(coedges.get(i));
    c.found = point == coedge.start_pos() || point == coedge.end_pos();
  }
  c.skip = open != 0 && index == 1 && !c.found;
  c.shortened = open != 0 && (index == 1 || index == c.m - 2) && !c.found;
  c.n = c.m + 1 - (c.shortened ? 1 : 0);
  return c;
}

// Replaces the curve by its reverse (a new curve) and deletes it.
int Reversed(const MOD_CURVE& curve) {
  const MOD_CURVE turned = curve.reverse();
  (void)curve.delete_curve();
  return turned.data();
}

// The session's self-intersection checking switched on for the length of a scope and set
// back afterwards.
class SelfIntersectionChecks {
 public:
  SelfIntersectionChecks() {
    if (PK_SESSION_ask_check_self_int(&m_before) != PK_ERROR_no_errors) m_before = -1;
    (void)PK_SESSION_set_check_self_int(PK_LOGICAL_true);
  }
  ~SelfIntersectionChecks() {
    if (m_before != -1) (void)PK_SESSION_set_check_self_int(m_before);
  }
  SelfIntersectionChecks(const SelfIntersectionChecks&) = delete;
  SelfIntersectionChecks& operator=(const SelfIntersectionChecks&) = delete;

 private:
  PK_LOGICAL_t m_before = -1;
};

// The signed area of the profile seen along the plane's normal: positive when it runs
// anticlockwise about it (0 when the plane cannot be read). A curved segment counts with its
// middle point, so a profile of two segments (an arc closed by its chord) has an area.
double ProfileTurn(const double* coordinates, const int* curves, int n, int plane) {
  PK_PLANE_sf_t sf{};
  if (PK_PLANE_ask(plane, &sf) != PK_ERROR_no_errors) return 0.0;
  std::vector<FRPosition> points;
  for (int k = 0; k < n; ++k) {
    const int next = (k + 1) % n;
    points.emplace_back(coordinates + 3 * k);
    PK_CLASS_t kind = 0;
    if (PK_ENTITY_ask_class(curves[k], &kind) != PK_ERROR_no_errors || kind == PK_CLASS_line) {
      continue;
    }
    const PK_VECTOR_t a{{coordinates[3 * k], coordinates[3 * k + 1], coordinates[3 * k + 2]}};
    const PK_VECTOR_t b{
        {coordinates[3 * next], coordinates[3 * next + 1], coordinates[3 * next + 2]}};
    double t0 = 0.0, t1 = 0.0;
    PK_INTERVAL_t range{};
    if (PK_CURVE_parameterise_vector(curves[k], a, &t0) != PK_ERROR_no_errors ||
        PK_CURVE_parameterise_vector(curves[k], b, &t1) != PK_ERROR_no_errors ||
        PK_CURVE_ask_interval(curves[k], &range) != PK_ERROR_no_errors) {
      continue;
    }
    // A closed curve runs on past its seam from vertex k to vertex next.
    if (t1 < t0) t1 += range.value[1] - range.value[0];
    PK_VECTOR_t mid{};
    if (PK_CURVE_eval(curves[k], 0.5 * (t0 + t1), 0, &mid) == PK_ERROR_no_errors) {
      points.emplace_back(mid.coord);
    }
  }
  return GetSignedAreaOfPolygon(static_cast<int>(points.size()), points.data(),
                                FRUnitVector(sf.basis_set.axis.coord));
}

}  // namespace

MOD_BODY MIL_MODELER::CreateSheetBody(const MODENT_LIST& coedges, int open, int index,
                                      FRPosition point, int /*unused*/,
                                      int kernelResolution) const {
  const Chain chain = ChainOf(coedges, open, index, point);
  const int n = chain.n;
  if (chain.m == 0 || n < 2) return MOD_BODY();
  int entityCount = 2 * n + 5, relationCount = 4 * n + 4;
  std::vector<int> classes(entityCount), parents(relationCount), children(relationCount),
      senses(relationCount);
  int* c = classes.data();
  int* p = parents.data();
  int* ch = children.data();
  int* s = senses.data();
  (void)CreateSheetTopology(n, entityCount, c, relationCount, p, ch, s);
  std::vector<int> surfaces(2, 0), curves(static_cast<std::size_t>(n), 0);
  std::vector<double> coordinates(3 * static_cast<std::size_t>(n), 0.0);
  int* sf = surfaces.data();
  int* cv = curves.data();
  int body = 0;
  if (CreateSheetGeometry(coedges, sf, cv, coordinates.data(), open, index, point,
                          kernelResolution)) {
    body = Create_BrepBody(0, entityCount, c, coordinates.data(), cv, sf, relationCount, p, ch, s);
  }
  // Geometry the sheet did not take (the second plane; everything after a failure).
  DeleteIfLive(surfaces);
  DeleteIfLive(curves);
  return MOD_BODY(body);
}

int MIL_MODELER::CreateSheetTopology(int n, int& /*entityCount*/, int*& classes,
                                     int& /*relationCount*/, int*& parents, int*& children,
                                     int*& senses) const {
  if (n < 1 || !classes || !parents || !children || !senses) return 0;
  classes[0] = PK_CLASS_shell;
  classes[1] = classes[2] = PK_CLASS_face;
  classes[3] = classes[4] = PK_CLASS_loop;
  for (int i = 0; i < n; ++i) {
    classes[5 + i] = PK_CLASS_edge;
    classes[n + 5 + i] = PK_CLASS_vertex;
  }
  int r = 0;
  auto relate = [&](int parent, int child, int sense) {
    parents[r] = parent;
    children[r] = child;
    senses[r] = sense;
    ++r;
  };
  relate(0, 1, 0);
  relate(0, 2, 0);
  relate(1, 3, 0);
  relate(2, 4, 0);
  for (int i = 0; i < n; ++i) relate(3, 5 + i, 1);
  for (int i = 0; i < n; ++i) relate(4, 5 + n - 1 - i, -1);
  for (int i = 0; i < n; ++i) {
    relate(5 + i, n + 5 + i, 0);
    relate(5 + i, n + 5 + (i + 1) % n, 0);
  }
  return 1;
}

int MIL_MODELER::CreateCircularSheetTopology(int& entityCount, int*& classes, int& relationCount,
                                             int*& parents, int*& children, int*& senses) {
  if (!classes || !parents || !children || !senses) return 0;
  const int cls[6] = {PK_CLASS_shell, PK_CLASS_face, PK_CLASS_face,
                      PK_CLASS_loop,  PK_CLASS_loop, PK_CLASS_edge};
  const int par[6] = {0, 0, 1, 2, 3, 4};
  const int chi[6] = {1, 2, 3, 4, 5, 5};
  const int sen[6] = {0, 0, 0, 0, 1, -1};
  for (int i = 0; i < 6; ++i) {
    classes[i] = cls[i];
    parents[i] = par[i];
    children[i] = chi[i];
    senses[i] = sen[i];
  }
  entityCount = 6;
  relationCount = 6;
  return 1;
}

int MIL_MODELER::order_coedge_pair(FRPosition& first, FRPosition& last, const MOD_COEDGE& c1,
                                   const MOD_COEDGE& c2, FRPosition& shared,
                                   double tolerance) const {
  const FRPosition s1 = c1.start_pos(), e1 = c1.end_pos();
  const FRPosition s2 = c2.start_pos(), e2 = c2.end_pos();
  if (POSEQ(s1, s2, tolerance) || POSEQ(s1, e2, tolerance)) {
    first = e1;
    shared = s1;
    last = POSEQ(s1, s2, tolerance) ? e2 : s2;
    return 1;
  }
  if (POSEQ(e1, s2, tolerance) || POSEQ(e1, e2, tolerance)) {
    first = s1;
    shared = e1;
    last = POSEQ(e1, s2, tolerance) ? e2 : s2;
    return 1;
  }
  return 0;
}

int MIL_MODELER::profile_positions_from_coedges(FRPosition** positions, const MODENT_LIST& coedges,
                                                int open, int index, FRPosition point,
                                                int kernelResolution) const {
  if (!positions || !*positions) return 0;
  const Chain chain = ChainOf(coedges, open, index, point);
  const int m = chain.m;
  if (m == 0 || chain.n < 2) return 0;
  FRPosition* pos = *positions;
  if (m == 1) {
    const MOD_COEDGE c(coedges.get(0));
    pos[0] = c.start_pos();
    pos[1] = c.end_pos();
    return 1;
  }
  const double tolerance = kernelResolution == 1 ? FR_KERN_RESABS : FR_RESABS;
  const int steps = chain.shortened ? m - 2 : m - 1;
  const int loop = MOD_COEDGE(coedges.get(0)).loop().data();
  for (int j = 0; j < steps; ++j) {
    const int k = chain.skip ? j + 1 : j;
    const MOD_COEDGE c(coedges.get(k));
    if (open == 0) {
      if (c.loop().data() != loop) return 0;
      FRPosition first, last, shared;
      if (!order_coedge_pair(first, last, c, MOD_COEDGE(coedges.get(j + 1)), shared, tolerance)) {
        return 0;
      }
      pos[j] = first;
      pos[j + 1] = shared;
      pos[j + 2] = last;
      continue;
    }
    // The chain runs head to tail; point takes the place of vertex index.
    const MOD_COEDGE c2(coedges.get(k + 1));
    if (k == index && !chain.found) {
      if (point == c.end_pos()) return 0;
      pos[j] = point;
      pos[j + 1] = c2.start_pos();
      pos[j + 2] = c2.end_pos();
    } else if (k + 1 == index && !chain.found) {
      pos[j] = c.start_pos();
      pos[j + 1] = c.end_pos();
      pos[j + 2] = point;
    } else {
      pos[j] = c.start_pos();
      pos[j + 1] = c.end_pos();
      pos[j + 2] = c2.end_pos();
    }
  }
  return 1;
}

int MIL_MODELER::CreateSheetGeometry(const MODENT_LIST& coedges, int*& surfaces, int*& curves,
                                     double* coordinates, int open, int index, FRPosition point,
                                     int kernelResolution) const {
  if (!surfaces || !curves || !coordinates) return 0;
  const Chain chain = ChainOf(coedges, open, index, point);
  const int n = chain.n;
  if (chain.m == 0 || n < 2) return 0;
  const MOD_COEDGE head(coedges.get(chain.skip ? 1 : 0));
  if (chain.m >= head.loop().num_coedges()) return 0;
  std::vector<FRPosition> vertex(static_cast<std::size_t>(n));
  FRPosition* positions = vertex.data();
  if (!profile_positions_from_coedges(&positions, coedges, open, index, point, kernelResolution)) {
    return 0;
  }
  const FRUnitVector normal = head.owner_face().planar_normal();
  surfaces[0] = KiPlane(vertex[0], normal);
  surfaces[1] = KiPlane(vertex[0], -normal);
  for (int j = 0; j < n; ++j) {
    const int next = j == n - 1 ? 0 : j + 1;
    const FRVector direction = vertex[next] - vertex[j];
    int curve = 0;
    if (j == n - 1) {
      curve = KiLine(vertex[j], direction);
    } else {
      const MOD_COEDGE c(coedges.get(chain.skip ? j + 1 : j));
      FRPosition centre;
      FRVector radial;
      const mil_curve_type kind = c.analytic_curve_type(&centre, &radial);
      if (open != 0 && !chain.found && j == index) {
        // The segment running to or from the closing point: a piece of the coedge's curve,
        // turned to run from vertex j to vertex next.
        const MOD_CURVE copy = c.curve().copy();
        double t0 = 0.0, t1 = 0.0;
        (void)copy.GetParam(vertex[j], t0);
        (void)copy.GetParam(vertex[next], t1);
        bool reverse = t0 > t1;
        if (kind != mil_curve_line) {
          FRPosition q, u;
          FRUnitVector tangent;
          double t = 0.0;
          (void)MILCurve(copy.data()).EvalAtParam((t0 + t1) / 2.0, q, tangent);
          (void)c.edge().getClosestPointOn(q, u, t);
          const bool on = q == u;
          reverse = (t0 > t1 && on) || (t0 <= t1 && !on);
        }
        curve = reverse ? Reversed(copy) : copy.data();
      } else if (open != 0 && !chain.found && index == 1 && j == 0) {
        curve = KiLine(vertex[j], direction);
      } else if (kind == mil_curve_line) {
        curve = KiLine(vertex[j], direction);
      } else if (kind == mil_curve_circle) {
        const FRPosition st = c.start_pos() == vertex[j] ? c.start_pos() : c.end_pos();
        const FRUnitVector axis = normalise((st - centre) * (c.mid_pos() - centre));
        curve = KiCircle(centre, axis, radial.len());
      } else {
        const MOD_EDGE edge = c.edge();
        const MOD_CURVE copy = edge.geometry().copy();
        const bool against =
            MILEdge(edge.data()).EdgeInFaceSense(MILFace(c.owner_face().data())).GetValue() == 0;
        curve = against ? Reversed(copy) : copy.data();
      }
    }
    curves[j] = curve;
    if (curve == 0) return 0;
  }
  for (int k = 0; k < n; ++k) {
    coordinates[3 * k] = vertex[k].x();
    coordinates[3 * k + 1] = vertex[k].y();
    coordinates[3 * k + 2] = vertex[k].z();
  }
  return 1;
}

int MIL_MODELER::Create_BrepBody(int /*unused*/, int entityCount, int* classes,
                                 double* const coordinates, const int* curves, const int* surfaces,
                                 int relationCount, const int* parents, const int* children,
                                 const int* senses) const {
  if (!classes || !coordinates || !curves || !surfaces || !parents || !children || !senses) {
    return 0;
  }
  // The arrays of a sheet of n edges: 2n + 5 entities and 4n + 4 relations.
  const int n = (relationCount - 4) / 4;
  if (n < 1 || relationCount != 4 * n + 4 || entityCount != 2 * n + 5) return 0;
  std::vector<PK_CLASS_t> kinds(classes, classes + entityCount);
  std::vector<PK_TOKEN_t> kernelSenses(static_cast<std::size_t>(relationCount));
  for (int r = 0; r < relationCount; ++r) {
    switch (senses[r]) {
      case -1:
        kernelSenses[r] = PK_TOPOL_sense_negative;
        break;
      case 0:
        kernelSenses[r] = PK_TOPOL_sense_none;
        break;
      case 1:
        kernelSenses[r] = PK_TOPOL_sense_positive;
        break;
      default:
        return 0;
    }
  }
  PK_BODY_t body = 0;
  if (PK_BODY_create_sheet_topology(entityCount, kinds.data(), relationCount, parents, children,
                                    kernelSenses.data(), &body) != PK_ERROR_no_errors ||
      body == 0) {
    return 0;
  }
  std::vector<PK_POINT_t> points(static_cast<std::size_t>(n), 0);
  bool ok = true;
  for (int k = 0; k < n && ok; ++k) {
    PK_POINT_sf_t sf{{{coordinates[3 * k], coordinates[3 * k + 1], coordinates[3 * k + 2]}}};
    ok = PK_POINT_create(&sf, &points[k]) == PK_ERROR_no_errors;
  }
  // The check below looks for self-intersections too; the session's own setting comes back.
  const SelfIntersectionChecks checks;
  int nFaces = 0, nEdges = 0;
  KernelArray<PK_FACE_t> faces;
  KernelArray<PK_EDGE_t> edges;
  ok = ok && PK_BODY_ask_faces(body, &nFaces, faces.out()) == PK_ERROR_no_errors && nFaces == 2 &&
       PK_BODY_ask_edges(body, &nEdges, edges.out()) == PK_ERROR_no_errors && nEdges == n;
  // The plane goes on against its normal, so the face kept is the one whose loop runs
  // anticlockwise about the face's own normal: against the edges when the profile runs
  // anticlockwise about the plane's normal (a chain of a face's loop closed across the
  // face), along them when it runs clockwise (a groove's coedges closed across its mouth).
  int keptIndex = 0;
  if (ok) {
    PK_LOOP_t loop = 0;
    PK_FIN_t fin = 0;
    PK_LOGICAL_t positive = PK_LOGICAL_true;
    ok = PK_FACE_ask_first_loop(faces[0], &loop) == PK_ERROR_no_errors &&
         PK_LOOP_ask_first_fin(loop, &fin) == PK_ERROR_no_errors &&
         PK_FIN_is_positive(fin, &positive) == PK_ERROR_no_errors;
    const bool anticlockwise = ProfileTurn(coordinates, curves, n, surfaces[0]) >= 0.0;
    keptIndex = (positive == PK_LOGICAL_true) == anticlockwise ? 1 : 0;
  }
  ok = ok && PK_FACE_delete_from_sheet_body(faces[1 - keptIndex]) == PK_ERROR_no_errors;
  std::vector<PK_VERTEX_t> firstVertices(static_cast<std::size_t>(n), 0);
  for (int l = 0; l < n && ok; ++l) {
    PK_VERTEX_t vertices[2] = {0, 0};
    ok = PK_EDGE_ask_vertices(edges[l], vertices) == PK_ERROR_no_errors;
    firstVertices[l] = vertices[0];
  }
  ok = ok && PK_VERTEX_attach_points(n, firstVertices.data(), points.data()) == PK_ERROR_no_errors;
  // Neighbouring segment curves must meet at the vertex between them.
  for (int k = 0; k < n && ok; ++k) {
    const int next = (k + 1) % n;
    PK_INTERVAL_t i1{}, i2{};
    int nMeet = 0;
    KernelArray<PK_VECTOR_t> meet;
    ok = PK_CURVE_ask_interval(curves[k], &i1) == PK_ERROR_no_errors &&
         PK_CURVE_ask_interval(curves[next], &i2) == PK_ERROR_no_errors &&
         PK_CURVE_intersect_curve(curves[k], i1, curves[next], i2, nullptr, &nMeet, meet.out(),
                                  nullptr, nullptr, nullptr) == PK_ERROR_no_errors &&
         nMeet > 0;
    if (!ok) break;
    const FRPosition corner(coordinates[3 * next], coordinates[3 * next + 1],
                            coordinates[3 * next + 2]);
    bool atCorner = false;
    for (int i = 0; i < nMeet && !atCorner; ++i) atCorner = ToPosition(meet[i]) == corner;
    ok = atCorner;
  }
  // Edge l runs from vertex l to vertex l + 1, the stretch of curve l.
  ok = ok && PK_EDGE_attach_curves(n, edges.get(), curves) == PK_ERROR_no_errors;
  const PK_FACE_t kept = ok ? faces[keptIndex] : 0;
  const PK_LOGICAL_t sense = PK_LOGICAL_false;
  ok = ok && PK_FACE_attach_surfs(1, &kept, &surfaces[0], &sense) == PK_ERROR_no_errors;
  if (ok) {
    PK_BODY_check_o_t options;
    options.max_faults = 25;
    int nFaults = 0;
    KernelArray<PK_check_fault_t> faults;
    ok =
        PK_BODY_check(body, &options, &nFaults, faults.out()) == PK_ERROR_no_errors && nFaults == 0;
  }
  if (!ok) {
    DeleteIfLive(body);
    DeleteIfLive(points);
    return 0;
  }
  return body;
}
