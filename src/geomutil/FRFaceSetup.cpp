// Faces gathered round selected faces for a setup (tool) direction, and the two
// classifications the walk relies on.

#include "base/geometry/FRConstants.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRVertexUtil.h"
#include "modeler/topology/MDLCoEdge.h"

#include <cmath>

namespace {

// Within FR_RESABS of +1 or -1.
bool AlongAxis(double k) {
  return std::fabs(k - 1.0) < FR_RESABS || std::fabs(k + 1.0) < FR_RESABS;
}

}  // namespace

// The result and wall together tell three cases apart: 1 with wall 0 for a face turned towards the
// tool or not ruled out, 0 with wall 1 for one parallel to the direction, and 0 with wall 0 for a
// plane facing away.
int FRFaceUtil::BasicVisibiltyTest(const MOD_FACE& face, const FRUnitVector& direction, int& wall) {
  wall = 0;
  const FRUnitVector d = -direction;
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int isSimplified = 0;
  const MILFace mil(face.data());
  (void)mil.GetSimplifiedSurfaceType2(type, isSimplified);
  const double tol = FR_RESABS;
  if (type == MIL_SURFACE_PLANE) {
    // For direction (0, 0, -1), d is (0, 0, 1): a top plane gives 1 and returns 1, a side gives 0
    // and is a wall, and a bottom gives -1 and is neither.
    const double m = face.planar_normal() % d;
    if (m >= tol) return 1;
    if (m > -tol) {
      wall = 1;
      return 0;
    }
    return 0;
  }
  FRUnitVector axis;
  double slope = 0.0;
  if (type == MIL_SURFACE_CONE) {
    FRPosition point;
    double radius = 0.0;
    (void)face.get_analytic_cyl_params(point, radius, slope, axis);
  } else if (type == MIL_SURFACE_EXTRUDE) {
    (void)mil.GetSimplifiedExtrudeParams(axis, slope);
  } else {
    return 1;
  }
  // A tapered cone or extrusion is not a wall, whatever its axis.
  if (std::fabs(slope) >= tol) return 1;
  if (AlongAxis(axis % d)) {
    wall = 1;
    return 0;
  }
  return 1;
}

int FRFaceUtil::DetectConcaveVertex(MOD_FACE& first, MOD_FACE& second) {
  MODENT_LIST coedges = first.find_common_coedge_list(second);
  const int shared = coedges.num_ents();
  if (shared == 0) return 0;
  // The bound is the count taken before the loop, because each push lengthens the list being read.
  for (int i = 0; i < shared; ++i) coedges.push(MOD_COEDGE(coedges.get(i)).partner().data());
  FRVertexUtil vertices;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE c(coedges.get(i));
    if (c.isNULL()) continue;
    // Tests the corners at both ends of the shared edge, once from each face's loop.
    if (vertices.GetVertexConvexity(c, c.next()) == FR_CONVEXITY_CONCAVE ||
        vertices.GetVertexConvexity(c.previous(), c) == FR_CONVEXITY_CONCAVE) {
      return 1;
    }
  }
  return 0;
}

void FRFaceUtil::CollectLocalFacesAlongSetup(MOD_FACE& face, AFRList<int>& faces,
                                             FRUnitVector& direction) {
  (void)faces.add(face.data());
  int wall = 0;
  // Only a plane facing away stops here; it stays in the list, but nothing is gathered through it.
  if (BasicVisibiltyTest(face, direction, wall) == 0 && wall == 0) return;
  MODENT_LIST outer;
  face.all_coedges(&outer, nullptr);
  FREdgeUtil edges;
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE c(outer.get(i));
    MOD_FACE next = c.owner_face_partner();
    // The list doubles as the visited mark: each face is added before its neighbours are walked,
    // so a ring of walls ends.
    if (next.isNULL() || faces.find(next.data())) continue;
    int nextWall = 0;
    (void)BasicVisibiltyTest(next, direction, nextWall);
    // The starting face may be any visible face, but the walk moves on through walls only.
    if (nextWall != 1) continue;
    const mil_ed_convexity cls = edges.GetMidConvexity(c.edge());
    // Over a convex edge the wall goes on only where no concave corner closes it off.
    if ((cls == MIL_EDGE_CONVEX || cls == MIL_EDGE_SMOOTH_CONVEX) &&
        DetectConcaveVertex(face, next) != 0) {
      continue;
    }
    CollectLocalFacesAlongSetup(next, faces, direction);
  }
}

void FRFaceUtil::CollectSetupFaces(MOD_BODY& body, AFRList<int>& seeds, AFRList<int>& result,
                                   FRUnitVector& direction) {
  for (int i = 0; i < seeds.num_entry(); ++i) {
    if (result.find(seeds[i])) continue;
    // A fresh list for each seed, so faces gathered for an earlier seed do not block this walk.
    AFRList<int> local;
    MOD_FACE seed(seeds[i]);
    CollectLocalFacesAlongSetup(seed, local, direction);
    FRBox box = GetUnionBox(local);
    // The margin keeps faces lying right on the box's limits from being lost to rounding. The
    // result takes what the box holds, which can include faces the walk did not reach.
    box.expand(FR_RESABS * 1000.0);
    AFRList<int> within;
    (void)CollectFacesWithinBox(body, box, within);
    (void)result.add(within);
  }
}
