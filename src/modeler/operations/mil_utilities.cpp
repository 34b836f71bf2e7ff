/*
 * Answers geometric questions about bodies, faces and edges through short-lived handles built from
 * entity tags. The face searches share a pattern: list the faces, keep the planar ones, compare
 * normals with a direction, then collect or rank what is left. A planar face's position is read
 * from one reference point, since a plane has the same offset at each of its points. The edge
 * routines rest on AreConnected: CheckConnectivity tests a given order, ArrangeEdgesForProfile
 * finds one. No state is kept between calls.
 */
#include "modeler/operations/mil_utilities.h"

#include "base/geometry/FRConstants.h"
#include "kernel/ki.h"
#include "kernel/pk_boolean.h"
#include "kernel/pk_create.h"
#include "kernel/pk_geometry.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/operations/detail/FaceImprint.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>

using namespace fr::modeler::detail;

namespace {

// Bound on the cosine between unit normals: 0.9999 accepts directions up to about 0.81 degrees
// apart.
constexpr double kParallel = 0.9999;

bool IsKernelPlane(const MOD_FACE& face) {
  const MOD_SURFACE surface = face.geometry();
  return !surface.isNULL() && surface.type() == mil_surf_plane;
}

FRPosition ReferencePoint(const MOD_FACE& face) { return face.external_loop().start().start_pos(); }

// The face reached from a rim coedge across its wall: partner, two steps along the wall's
// loop, then across.
int BottomFrom(const MOD_COEDGE& c) {
  // On a four-sided wall the partner lies on the rim edge, and two steps on is the opposite edge,
  // whose other face is the bottom.
  return c.partner().next().next().owner_face_partner().data();
}

// Ranking by one point suits planar faces square to the axis; a tilted or curved face is ranked by
// where its external loop starts. A single face comes back as both maximum and minimum.
void ExtremeFaces(MODENT_LIST& faces, MOD_FACE& maxFace, MOD_FACE& minFace, int axis) {
  const int n = faces.num_ents();
  if (n == 0) return;
  int hi = 0, lo = 0;
  double hiValue = ReferencePoint(MOD_FACE(faces.get(0)))[axis];
  double loValue = hiValue;
  for (int i = 1; i < n; ++i) {
    const double value = ReferencePoint(MOD_FACE(faces.get(i)))[axis];
    // Strict comparisons here and below keep the earliest face among equals.
    if (value > hiValue) {
      hi = i;
      hiValue = value;
    }
    if (value < loValue) {
      lo = i;
      loValue = value;
    }
  }
  maxFace = MOD_FACE(faces.get(hi));
  minFace = MOD_FACE(faces.get(lo));
}

// The body's kernel box through the older enquiry; false when it fails.
bool KiBox(int body, FRBox& box) {
  double b[6] = {0, 0, 0, 0, 0, 0};
  int ifail = 0;
  ENBXEN(body, b, &ifail);
  if (ifail != 0) return false;
  // The enquiry fills the low corner first, then the high one.
  box = FRBox(FRPosition(b[0], b[1], b[2]), FRPosition(b[3], b[4], b[5]));
  return true;
}

}  // namespace

int milGetAllNormalFaces(MOD_BODY body, FRUnitVector direction, MODENT_LIST& faces) {
  MODENT_LIST all;
  (void)body.all_faces(all);
  for (int i = 0; i < all.num_ents(); ++i) {
    const MOD_FACE face(all.get(i));
    const MOD_SURFACE surface = face.geometry();
    if (surface.isNULL()) continue;
    const mil_surf_type type = surface.type();
    // The analytic type is asked for only when the surface has no specific type of its own, which
    // lets in planes stored in another form.
    const bool planar = type == mil_surf_plane ||
                        (type == mil_surf_other && face.analytic_type() == mil_surf_plane);
    if (planar && std::fabs(face.planar_normal() % direction) > kParallel) faces.add(face.data());
  }
  return 1;
}

int milGetHoleHeight(MOD_LOOP loop, double& height) {
  const MOD_COEDGE s = loop.start();
  if (s.isNULL()) return 0;
  const int bottom = BottomFrom(s);
  const int limit = loop.num_coedges();
  MOD_COEDGE c = s;
  // The k == 0 test lets the walk start although c is still s. On a four-sided rim, k runs 0 to 3
  // and the walk ends when c is back at s; the limit stops a chain that never returns there.
  for (int k = 0; k == 0 || c.data() != s.data(); ++k) {
    if (c.isNULL() || k > limit || BottomFrom(c) != bottom) return 0;
    c = c.next();
  }
  const MOD_FACE top = s.owner_face();
  const MOD_FACE base(bottom);
  if (!IsKernelPlane(top) || !IsKernelPlane(base)) return 0;
  const FRUnitVector n = top.planar_normal();
  const FRPosition p1 = top.loop().start().start_pos();
  const FRPosition p2 = base.loop().start().start_pos();
  // Projecting onto the top normal drops any sideways offset between the two start points: with n
  // = (0,0,1), p1 = (0,0,10) and p2 = (5,3,4) the height is |4 - 10| = 6.
  height =
      std::fabs(n.x() * (p2.x() - p1.x()) + n.y() * (p2.y() - p1.y()) + n.z() * (p2.z() - p1.z()));
  return 1;
}

void mil_find_parallel_faces(int& bodyTag, MODENT_LIST& xFaces, MODENT_LIST& yFaces,
                             MODENT_LIST& zFaces) {
  MODENT_LIST all;
  (void)MOD_BODY(bodyTag).all_faces(all);
  MODENT_LIST* lists[3] = {&xFaces, &yFaces, &zFaces};
  const FRUnitVector* axes[3] = {&FRXAxis, &FRYAxis, &FRZAxis};
  for (int i = 0; i < all.num_ents(); ++i) {
    const MOD_FACE face(all.get(i));
    if (!IsKernelPlane(face)) continue;
    const FRUnitVector n = face.planar_normal();
    for (int a = 0; a < 3; ++a) {
      // A unit normal this close to one axis has at most about 0.014 along the others, so a face
      // lands in one list at most.
      if (std::fabs(n % *axes[a]) <= kParallel) continue;
      bool present = false;
      for (int k = 0; k < lists[a]->num_ents() && !present; ++k) {
        // Compares surfaces, not tags, so two separate faces on the same plane leave one entry.
        present = face.geometry_is_same(MOD_FACE(lists[a]->get(k))) == 1;
      }
      if (!present) lists[a]->add(face.data());
    }
  }
}

void mil_find_extreme_xfaces(MODENT_LIST& faces, MOD_FACE& maxFace, MOD_FACE& minFace) {
  ExtremeFaces(faces, maxFace, minFace, 0);
}
void mil_find_extreme_yfaces(MODENT_LIST& faces, MOD_FACE& maxFace, MOD_FACE& minFace) {
  ExtremeFaces(faces, maxFace, minFace, 1);
}
void mil_find_extreme_zfaces(MODENT_LIST& faces, MOD_FACE& maxFace, MOD_FACE& minFace) {
  ExtremeFaces(faces, maxFace, minFace, 2);
}

MOD_FACE mil_get_nearest_face(MOD_BODY& body, MOD_FACE& face) {
  const FRUnitVector n = face.planar_normal();
  const FRPosition p0 = ReferencePoint(face);
  MODENT_LIST all;
  (void)body.all_faces(all);
  MOD_FACE nearest;
  double best = 0.0;
  for (int i = 0; i < all.num_ents(); ++i) {
    const MOD_FACE candidate(all.get(i));
    if (!IsKernelPlane(candidate) || std::fabs(candidate.planar_normal() % n) <= kParallel) {
      continue;
    }
    const FRPosition q = ReferencePoint(candidate);
    // The distance to the projected point is unsigned, so candidates on either side of the plane
    // compete equally.
    const double d = q.distance(q.project_on_plane(p0, n));
    // The null test admits the first candidate, so the initial value of best is never compared.
    if (nearest.isNULL() || d < best) {
      nearest = candidate;
      best = d;
    }
  }
  return nearest;
}

FRBox mil_get_bodybox(MOD_BODY& body) {
  FRBox box;
  (void)KiBox(body.data(), box);
  return box;
}

void mil_get_largest_body(MODENT_LIST& bodies, MOD_BODY& largest) {
  bool found = false;
  double best = 0.0;
  for (int i = 0; i < bodies.num_ents(); ++i) {
    FRBox box;
    if (!KiBox(bodies.get(i), box)) continue;
    const double diagonal = box.low().distance(box.high());
    // The found flag lets a body with a zero diagonal qualify when it comes first.
    if (!found || diagonal > best) {
      found = true;
      best = diagonal;
      largest = MOD_BODY(bodies.get(i));
    }
  }
}

void mil_find_extreme_faces_in_direction(MOD_BODY body, MOD_FACE& lowFace, MOD_FACE& highFace,
                                         double* direction) {
  // Cleared before the null check, so a missing direction also leaves both handles empty.
  lowFace = MOD_FACE();
  highFace = MOD_FACE();
  if (!direction) return;
  const FRVector d(direction[0], direction[1], direction[2]);
  const FRBox box = body.get_box();
  const FRUnitVector u = normalise(d);
  const double diagonal = box.low().distance(box.high());
  const FRPosition mid = box.mid();
  // A viewpoint ten diagonals out from the box centre lies beyond the body, so a smaller distance
  // means farther along the direction. For a cube from 0 to 10 seen along +z the diagonal is 17.3
  // and the viewpoint is at z = 178.2: the top is 168.2 away and becomes highFace, the bottom
  // 178.2 away and becomes lowFace.
  const FRPosition far(mid.x() + 10.0 * diagonal * u.x(), mid.y() + 10.0 * diagonal * u.y(),
                       mid.z() + 10.0 * diagonal * u.z());
  MODENT_LIST all;
  (void)body.all_faces(all);
  bool first = true;
  double sMin = 0.0, sMax = 0.0;
  for (int i = 0; i < all.num_ents(); ++i) {
    const MOD_FACE face(all.get(i));
    if (face.analytic_type() != mil_surf_plane) continue;
    if (!parallel(face.normal(face.loop().start().start_pos()), u)) continue;
    const double s = face.get_shortest_distance(far);
    if (first) {
      highFace = lowFace = face;
      sMin = sMax = s;
      first = false;
    } else if (sMin - FR_RESABS > s) {
      // A face must win by more than FR_RESABS, so nearly coplanar faces do not displace the one
      // found earlier.
      highFace = face;
      sMin = s;
    } else if (s > sMax + FR_RESABS) {
      lowFace = face;
      sMax = s;
    }
  }
}

int AreConnected(const MOD_EDGE& edge1, const MOD_EDGE& edge2, FRPosition* shared) {
  const FRPosition s1 = edge1.start_pos(), e1 = edge1.end_pos();
  const FRPosition s2 = edge2.start_pos(), e2 = edge2.end_pos();
  FRPosition at;
  // Testing edge1's start first decides which point is reported when the edges share both ends.
  if (s1 == s2 || s1 == e2) {
    at = s1;
  } else if (e1 == s2 || e1 == e2) {
    at = e1;
  } else {
    return 0;
  }
  if (shared) *shared = at;
  return 1;
}

int CheckConnectivity(const MODENT_LIST& edges, int& closed) {
  const int n = edges.num_ents();
  if (n == 0) return 0;
  for (int i = 0; i + 1 < n; ++i) {
    // Returns with closed unwritten, as for an empty list; callers may read it only after a 1.
    if (!AreConnected(MOD_EDGE(edges.get(i)), MOD_EDGE(edges.get(i + 1)), nullptr)) return 0;
  }
  const MOD_EDGE first(edges.get(0)), last(edges.get(n - 1));
  if (n == 1) {
    closed = POSEQ(first.start_pos(), first.end_pos(), FR_KERN_RESABS) ? 1 : 0;
  } else if (n == 2) {
    const FRPosition s1 = first.start_pos(), e1 = first.end_pos();
    const FRPosition s2 = last.start_pos(), e2 = last.end_pos();
    // Two neighbours already share one end, so AreConnected would call any pair closed; both ends
    // must match, in either sense.
    closed = ((s1 == s2 && e1 == e2) || (s1 == e2 && e1 == s2)) ? 1 : 0;
  } else {
    closed = AreConnected(first, last, nullptr);
  }
  return 1;
}

int ArrangeEdgesForProfile(MODENT_LIST edges, MODENT_LIST& ordered) {
  if (edges.num_ents() == 0) return 0;
  // Edges leave the pool as they are placed, and both passes draw on the same pool, so none is
  // used twice.
  MODENT_LIST pool = edges;
  const MOD_EDGE first(pool.get(0));
  ordered.push(first.data());
  (void)pool.remove(first.data());
  FRPosition start, end;
  (void)first.end_points(&start, &end);
  // Grows the chain from the first edge's end at open, placing each edge found.
  auto grow = [&pool, &first](FRPosition open, auto place) {
    MOD_EDGE current = first;
    while (pool.num_ents() > 0) {
      bool found = false;
      for (int i = 0; i < pool.num_ents() && !found; ++i) {
        const MOD_EDGE e(pool.get(i));
        FRPosition shared;
        // The shared point must be the free end; otherwise an edge touching the current one at its
        // other end would be chained there.
        if (!AreConnected(current, e, &shared) || !(shared == open)) continue;
        found = true;
        place(e.data());
        (void)pool.remove(e.data());
        // The far end of the new edge becomes free, whichever way the edge runs. From A(0 to 1),
        // the free end 1 meets B(2 to 1) at B's end, so 2 is next.
        open = shared == e.start_pos() ? e.end_pos() : e.start_pos();
        current = e;
      }
      if (!found) return;
    }
  };
  // Growth from the start goes in front, so the order still reads end to end. A closed loop is
  // used up in this pass and the next finds the pool empty.
  grow(start, [&ordered](int e) {
    if (!ordered.find(e)) ordered.insert(e, 0);
  });
  grow(end, [&ordered](int e) { (void)ordered.add(e); });
  return pool.num_ents() == 0 ? 1 : 0;
}

MOD_CURVE CreateLinearCurve(FRPosition start, FRPosition end) {
  PK_LINE_sf_t line{};
  line.basis_set.location = ToPK(start);
  // The axis must be a unit vector, so end gives a direction and no length.
  line.basis_set.axis = ToPK(normalise(end - start));
  PK_LINE_t curve = 0;
  if (PK_LINE_create(&line, &curve) != PK_ERROR_no_errors) return MOD_CURVE();
  return MOD_CURVE(curve);
}

int mil_imprint_faces(const MODENT_LIST& targets, const MODENT_LIST& tools, MODENT_LIST& result1,
                      MODENT_LIST& result2, MODENT_LIST& result3, MODENT_LIST& result4) {
  return ImprintFaceLists(targets, tools, PK_FACE_imprint_o_t(), result1, result2, result3,
                          result4);
}
