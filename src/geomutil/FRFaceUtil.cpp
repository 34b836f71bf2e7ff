/*
 * Answers geometric and adjacency questions about faces of a solid model, such as surface kind,
 * coedges by convexity, box sizes, region growing and points in surface parameters. Faces travel
 * as integer tags that are wrapped in a handle where a query needs one, and results are mostly
 * appended to lists the caller supplies. The concave and convex queries both draw on
 * GetAllCoedges, and the outer boundary queries build a temporary FRRegion and choose among its
 * loops. No state is kept between calls here; the one cache consulted hangs on the face itself.
 */
#include "geomutil/FRFaceUtil.h"

#include "base/geometry/FRConstants.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRUtilAttrib.h"
#include "geomutil/detail/SurfacePeriods.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

// Size means the diagonal of the face's box, so a long thin face can outrank one of greater area:
// a 10 by 1 strip measures about 10.05, a 6 by 6 square about 8.49.
double SizeOf(const MOD_FACE& face) {
  const FRBox box = face.get_box();
  return box.low().distance(box.high());
}

// Convexity is judged at the middle of each edge, so an edge whose convexity changes along its
// length is classed by that one point.
void AddCoedgesOfType(const MODENT_LIST& coedges, FRConvexity type, MODENT_LIST& out) {
  FREdgeUtil edges;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE c(coedges.get(i));
    if (edges.GetMidConvexityType(c.edge()) == type) (void)out.add(c.data());
  }
}

}  // namespace

mil_surf_type FRFaceUtil::GetSimplifiedSurfaceType(const MOD_FACE& face) {
  const MOD_SURFACE surface = face.geometry();
  if (surface.isNULL()) return mil_surf_unknown;
  const mil_surf_type type = surface.type();
  // Only mil_surf_other goes on to the face's own analytic type; a surface the kernel already
  // names keeps that type.
  return type == mil_surf_other ? face.analytic_type() : type;
}

void FRFaceUtil::GetAllCoedges(MOD_FACE face, MODENT_LIST* outer, MODENT_LIST* inner) {
  // A cache attached to the face answers in place of a new walk over its loops, and both paths
  // fill the same two lists.
  if (FRUtilFaceAttrib* cache = QueryFRUtilFaceAttrib(face)) {
    cache->GetAllCoedges(outer, inner);
    return;
  }
  face.all_coedges(outer, inner);
}

void FRFaceUtil::GetConcaveCoedges(const MOD_FACE& face, MODENT_LIST* outer, MODENT_LIST* inner) {
  // Both loops are fetched into local lists even when the caller wants one, so the filter can read
  // them while it adds to the caller's lists.
  MODENT_LIST o, i;
  GetAllCoedges(face, &o, &i);
  if (outer) AddCoedgesOfType(o, FR_CONVEXITY_CONCAVE, *outer);
  if (inner) AddCoedgesOfType(i, FR_CONVEXITY_CONCAVE, *inner);
}

void FRFaceUtil::GetConvexCoedges(const MOD_FACE& face, MODENT_LIST* outer, MODENT_LIST* inner) {
  MODENT_LIST o, i;
  GetAllCoedges(face, &o, &i);
  if (outer) AddCoedgesOfType(o, FR_CONVEXITY_CONVEX, *outer);
  if (inner) AddCoedgesOfType(i, FR_CONVEXITY_CONVEX, *inner);
}

MOD_FACE FRFaceUtil::GetLargerFace(const MOD_FACE& first, const MOD_FACE& second) {
  // A tie keeps the first face, so the order of the arguments matters for faces of equal size.
  return SizeOf(second) > SizeOf(first) ? second : first;
}

void FRFaceUtil::SortFacesBasedOnSize(AFRList<int>& faces) {
  if (faces.num_entry() == 0) return;
  // Each distinct tag is measured once, before sorting. The comparator then only looks numbers up
  // and does not ask the modeler for a box at every comparison.
  std::unordered_map<int, double> size;
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (!size.count(faces[i])) size[faces[i]] = SizeOf(MOD_FACE(faces[i]));
  }
  faces.qsort([&size](int pivot, int element) { return size[pivot] >= size[element] ? -1 : 1; });
}

void FRFaceUtil::GetAdjacentFaces(const AFRList<int>& faces, AFRList<int>& adjacent) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST around;
    (void)MOD_FACE(faces[i]).get_adjacent_faces(around);
    for (int j = 0; j < around.num_ents(); ++j) (void)adjacent.add(around.get(j));
  }
}

void FRFaceUtil::GetNeighbourFaces(const MODENT_LIST& faces, MODENT_LIST& neighbours) {
  for (int i = 0; i < faces.num_ents(); ++i) {
    MODENT_LIST around;
    (void)MOD_FACE(faces.get(i)).get_adjacent_faces(around);
    for (int j = 0; j < around.num_ents(); ++j) {
      if (!faces.find(around.get(j))) (void)neighbours.add(around.get(j));
    }
  }
}

int FRFaceUtil::AreAllSideFacesVertical(const MOD_FACE& face) {
  const MOD_LOOP loop = face.loop();
  const MOD_COEDGE first = loop.start();
  // A loop without a starting coedge has no wall that could fail, so the answer is 1.
  if (first.isNULL()) return 1;
  const double turn = 2.0 * FR_PI;
  // Bounded by the loop's length, so a broken cycle cannot hold the walk.
  const int bound = loop.num_edges() > 0 ? loop.num_edges() : 1;
  MOD_COEDGE c = first;
  for (int i = 0; i < bound; ++i) {
    double angle = 0.0;
    (void)c.edge_mid_convexity(&angle);
    // Whole turns are dropped before the comparison: 5 pi / 2 becomes pi / 2. Truncation goes
    // toward zero, so the sign of the angle is kept.
    angle -= turn * std::trunc(angle / turn);
    const bool right =
        std::fabs(angle - FR_PI / 2.0) < FR_RESABS || std::fabs(angle - 1.5 * FR_PI) < FR_RESABS;
    if (!right) return 0;
    c = c.next();
    // Coming back to the first coedge ends the walk, as does a missing successor; either way the
    // edges seen so far have all passed.
    if (c.isNULL() || c.data() == first.data()) break;
  }
  return 1;
}

FRBox FRFaceUtil::GetUnionBox(const AFRList<int>& faces) {
  if (faces.num_entry() == 0) return FRBox();
  std::vector<int> tags(faces.num_entry());
  for (int i = 0; i < faces.num_entry(); ++i) tags[i] = faces[i];
  // One request for the whole set is tried first; the loop over single faces below runs only when
  // that request does not report MIL_STATUS_OK.
  const MILReturn<FRBox> whole = MDLFace::GetUnionBox(tags);
  if (whole.GetStatus() == MIL_STATUS_OK) return whole.GetValue();
  // A face without a box adds nothing, as one by one.
  FRBox box = MOD_FACE(faces[0]).get_box();
  for (int i = 1; i < faces.num_entry(); ++i) box = box | MOD_FACE(faces[i]).get_box();
  return box;
}

int FRFaceUtil::CollectFacesWithinBox(MOD_BODY& body, FRBox& box, AFRList<int>& faces) {
  MODENT_LIST all;
  (void)body.all_faces(all);
  for (int i = 0; i < all.num_ents(); ++i) {
    const FRBox faceBox = MOD_FACE(all.get(i)).get_box();
    // Either relation between the boxes is enough. The test looks at boxes only, so a face can be
    // collected although its surface stays clear of the given box.
    if ((box >> faceBox) || (box && faceBox)) faces.push(all.get(i));
  }
  return faces.num_entry();
}

int FRFaceUtil::IsDegenerate(MOD_FACE& face) {
  // A null face counts as not degenerate.
  if (face.isNULL()) return 0;
  MODENT_LIST loops;
  (void)face.all_loops(loops);
  // Asked of a plate's top face after every fill: one vertex buffer for all its loops, and
  // the fins walked in place rather than listed.
  std::vector<int> vertices;
  for (int i = 0; i < loops.num_ents(); ++i) {
    const MOD_LOOP loop(loops.get(i));
    const int c = loop.num_coedges();
    vertices.clear();
    MOD_COEDGE coedge = loop.start();
    for (int j = 0; j < c && !coedge.isNULL(); ++j) {
      const MOD_EDGE edge = coedge.edge();
      for (const int v : {edge.start_vertex().data(), edge.end_vertex().data()}) {
        if (v != 0) vertices.push_back(v);
      }
      coedge = coedge.next();
    }
    std::sort(vertices.begin(), vertices.end());
    // The distinct vertices b are compared with the coedge count c. A rectangle gives 4 and 4 and
    // passes; a cylinder wall whose single loop runs over two circles and a seam twice has 4
    // coedges but 2 vertices, so it is reported.
    const int b =
        static_cast<int>(std::unique(vertices.begin(), vertices.end()) - vertices.begin());
    // An empty loop and a ring edge without vertices are accepted here; the ring has c = 1 and b =
    // 0 and would otherwise fail the comparison below.
    if (c == 0 || (c == 1 && b == 0)) continue;
    if (b != c) return 1;
  }
  return 0;
}

int FRFaceUtil::generateUVCurvesfromFace(const MOD_FACE& face, int uCount, int vCount,
                                         MODENT_LIST& uCurves, MODENT_LIST& vCurves) {
  if (uCount == 0 && vCount == 0) return 0;
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  (void)face.GetUVBounds(box);
  // A low end that is zero but for rounding is made exactly zero, so the first curve is asked for
  // at 0 and not at a tiny offset.
  if (std::fabs(box[0]) < FR_KERN_RESABS) box[0] = 0.0;
  if (std::fabs(box[2]) < FR_KERN_RESABS) box[2] = 0.0;
  const MOD_SURFACE surface = face.geometry();
  if (uCount > 0) {
    // For a range of 0 to 8 and uCount 4 the step is 2 and the curves lie at 0, 2, 4 and 6. A
    // position that yields no curve is skipped, so the list can grow by fewer than uCount.
    const double step = std::fabs(box[1] - box[0]) / uCount;
    for (int i = 0; i < uCount; ++i) {
      const MOD_CURVE curve = surface.getConstParamCurve(MIL_PARAM_U, box[0] + i * step);
      if (!curve.isNULL()) (void)uCurves.add(curve.data());
    }
  }
  if (vCount > 0) {
    const double step = std::fabs(box[3] - box[2]) / vCount;
    for (int i = 0; i < vCount; ++i) {
      const MOD_CURVE curve = surface.getConstParamCurve(MIL_PARAM_V, box[2] + i * step);
      if (!curve.isNULL()) (void)vCurves.add(curve.data());
    }
  }
  return 1;
}

int FRFaceUtil::AreConnected(const AFRList<int>& faces) const {
  // This case also covers the empty list, for which GetNumRegions gives 0 and the test below would
  // answer 0.
  if (faces.num_entry() < 2) return 1;
  return GetNumRegions(faces) == 1 ? 1 : 0;
}

void FRFaceUtil::GetOuterBoundaryCoEdges(const AFRList<int>& faces, AFRList<int>& coedges) {
  const FRRegion region(faces);
  const AFRList<FRBoundary*>& loops = region.GetOuterLoops();
  double best = 0.0;
  for (int i = 0; i < loops.num_entry(); ++i) {
    if (!loops[i]) continue;
    AFRList<int> edges;
    loops[i]->GetBoundaryEdges(edges);
    if (edges.num_entry() == 0) continue;
    FRBox box = MOD_EDGE(edges[0]).get_box();
    for (int j = 1; j < edges.num_entry(); ++j) box = box | MOD_EDGE(edges[j]).get_box();
    const double size = box.low().distance(box.high());
    // The comparison is strict and best starts at 0, so a loop of zero extent never wins and the
    // first of equal loops stays. The caller's list is cleared only once a winner is found.
    if (size > best) {
      coedges.clear();
      loops[i]->GetBoundaryCoedges(coedges);
      best = size;
    }
  }
}

void FRFaceUtil::GetOuterBoundaryEdges(const AFRList<int>& faces, AFRList<int>& edges) {
  AFRList<int> coedges;
  GetOuterBoundaryCoEdges(faces, coedges);
  for (int i = 0; i < coedges.num_entry(); ++i) edges.push(MOD_COEDGE(coedges[i]).edge().data());
}

int FRFaceUtil::GetSurfaceParam(const MOD_FACE& face, const FRPosition& position,
                                double uv[2]) const {
  const MOD_SURFACE surface = face.geometry();
  double found[2] = {0.0, 0.0};
  (void)surface.param(position, found);
  uv[0] = found[0];
  uv[1] = found[1];
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  (void)face.GetUVBounds(box);
  // On a closed surface one point has several parameter values a period apart, and the surface may
  // return one outside the face's range.
  const fr::geomutil::detail::SurfacePeriods periods = fr::geomutil::detail::PeriodsOf(surface);
  auto at = [&surface](double u, double v) {
    FRPosition p;
    (void)surface.eval_UVparam(u, v, &p, nullptr);
    return p;
  };
  // Moves one parameter by a period towards the face's own range [low, high].
  auto shifted = [](double x, double low, double high, double period) {
    // The shift is made only if it brings x nearer to the range. With range [6, 7], period 6.283
    // and x = 0.2, the gap of 5.8 below shrinks to 0.517 from the high end, so 6.483 is returned.
    if (x < low - FR_RESABS && std::fabs(low - x) > std::fabs(x + period - high)) return x + period;
    if (x > high + FR_RESABS && std::fabs(x - high) > std::fabs(low - (x - period))) {
      return x - period;
    }
    return x;
  };
  const double cu = periods.closedU ? shifted(found[0], box[0], box[1], periods.u) : found[0];
  const double cv = periods.closedV ? shifted(found[1], box[2], box[3], periods.v) : found[1];
  // A shifted pair is accepted only if the surface evaluates it to the same position; otherwise
  // the values written above stand.
  if ((cu != found[0] || cv != found[1]) && at(cu, cv) == position) {
    uv[0] = cu;
    uv[1] = cv;
  }
  return 1;
}

void FRFaceUtil::GetFacesBoundedByFaceList(const AFRList<int>& boundary, AFRList<int>& faces) {
  // The list is its own work queue: faces pushed below are visited later because the count is read
  // again on each turn. The check against faces stops repeats and so ends the growth. Starting
  // faces are not checked against boundary.
  for (int i = 0; i < faces.num_entry(); ++i) {
    MDLEntList around;
    (void)MILFace(faces[i]).GetAdjFaces(around);
    for (int j = 0; j < around.GetNumEnts(); ++j) {
      const int g = around[j];
      if (!boundary.find(g) && !faces.find(g)) faces.push(g);
    }
  }
}

int FRFaceUtil::CheckInnerLoopOfFaceForProtusions(MOD_FACE& face) {
  MODENT_LIST outer, inner;
  face.all_loops(outer, inner);
  for (int i = 0; i < inner.num_ents(); ++i) {
    MODENT_LIST coedges;
    (void)MOD_LOOP(inner.get(i)).all_coedges(coedges);
    for (int j = 0; j < coedges.num_ents(); ++j) {
      // One edge that is not convex settles the answer, so the remaining inner loops are not
      // looked at.
      if (!MILIsConvexEdgeClass(MOD_COEDGE(coedges.get(j)).edge_mid_convexity())) return 1;
    }
  }
  return 0;
}

int FRNonManifoldUtil::IsNonManifoldEntityPresent(const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    MDLEntList edges;
    (void)MILFace(faces[i]).GetAllEdges(edges);
    for (int j = 0; j < edges.GetNumEnts(); ++j) {
      // Only the value 1 counts as non-manifold; any other answer is passed over.
      if (MILEdge(edges[j]).IsNonManifold() == 1) return 1;
    }
  }
  return 0;
}
