// The face cycles of a contour face set: its boundary projected along the axis onto a
// planar sheet, each closed outline read back as the list of faces standing above it.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRParBox.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRSheetUtil.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>

namespace {

// Sheet faces smaller than a millimetre square (in square metres) are slivers of the
// projection: imprinting nearly coincident outlines leaves faces thinner than the
// tolerances, far below this, while the smallest part of an outline a cutter can make is far
// above it.
constexpr double kSmallestFace = 1.0e-6;
constexpr double kAreaAccuracy = 0.1;

// The sheet below the face set along the direction: a plane 1.1 extents below a point of
// the first face, cut to the set's box grown by 1.5 extents. Empty on failure; nothing else
// is left behind.
MOD_BODY SheetBelow(const AFRList<int>& faces, const FRUnitVector& direction) {
  FRFaceUtil util;
  const FRPosition point = MOD_FACE(faces[0]).getPointOnFace();
  FRBox box = util.GetUnionBox(faces);
  const double extent = (box % direction).length();
  box.expand(1.5 * extent);
  MIL_MODELER& modeler = MIL_MODELER::mil_modeler;
  MOD_SURFACE plane;
  if (!modeler.CreatePlaneSurface(point - 1.1 * extent * FRVector(direction), direction, plane)) {
    return MOD_BODY();
  }
  FRParBox range;
  (void)plane.getUVRange(range);
  MOD_BODY unbounded;
  (void)modeler.CreateSheetFromSurface(plane, range, unbounded);
  MOD_BODY sheet;
  if (!unbounded.isNULL()) (void)FRSheetUtil().GetBoxSheetIntersection(box, unbounded, sheet);
  if (!unbounded.isNULL()) (void)unbounded.delete_body();
  // Still free when the sheet took a copy of it.
  (void)plane.delete_surf();
  return sheet;
}

// The face of the set lying straight along the direction from the point: the first whose
// nearest point is in line with it, trying tolerances from FR_RESNOR up to FR_RESABS.
int FaceAbove(const AFRList<int>& faces, const FRPosition& p, const FRUnitVector& direction) {
  for (double t = FR_RESNOR; t < FR_RESABS; t *= 10.0) {
    for (int i = 0; i < faces.num_entry(); ++i) {
      const FRPosition c = MOD_FACE(faces[i]).get_closest_point(p);
      const double d = std::fabs(normalise(c - p) % direction);
      if (d > 1.0 - t && d < 1.0 + t) return faces[i];
    }
  }
  return 0;
}

}  // namespace

int FRFaceUtil::CreateFaceCycles(const AFRList<int>& faces, const FRUnitVector& direction,
                                 AFRList<AFRList<int>*>& cycles) {
  AFRList<FRRegion*> regions;
  if (faces.num_entry() == 0 || !CreateRegions(faces, regions) || regions.num_entry() != 1 ||
      !regions[0]) {
    DeleteRegions(regions);
    return 0;
  }
  MOD_BODY sheet = SheetBelow(faces, direction);
  if (sheet.isNULL()) {
    DeleteRegions(regions);
    return 0;
  }
  const AFRList<FRBoundary*>& loops = regions[0]->GetOuterLoops();
  for (int i = 0; i < loops.num_entry(); ++i) {
    if (!loops[i]) continue;
    AFRList<int> edges;
    loops[i]->GetBoundaryEdges(edges);
    MODENT_LIST list, made;
    for (int j = 0; j < edges.num_entry(); ++j) list.push(edges[j]);
    (void)MIL_MODELER::mil_modeler.ImprintEdgesNormalToBody(sheet, list, made);
  }
  DeleteRegions(regions);

  MODENT_LIST all;
  (void)sheet.all_faces(all);
  AFRList<int> kept;
  MOD_FACE outer;
  int withInner = 0;
  for (int i = 0; i < all.num_ents(); ++i) {
    const MOD_FACE face(all.get(i));
    if (std::fabs(face.area(kAreaAccuracy)) < kSmallestFace) continue;
    kept.push(face.data());
    if (face.num_internal_loops() > 0) {
      ++withInner;
      outer = face;
    }
  }
  if (kept.num_entry() <= 2 || withInner != 1) {
    (void)sheet.delete_body();
    return 0;
  }

  // The outlines: the outer face's hole, then every other piece but the one sharing most of
  // the outer face's boundary (the inside of the whole outline).
  AFRList<int> outlines;
  MODENT_LIST outerLoops, innerLoops;
  outer.all_loops(outerLoops, innerLoops);
  if (innerLoops.num_ents() > 0) outlines.push(innerLoops.get(0));
  int shared = 0, insideWhole = 0;
  for (int i = 0; i < kept.num_entry(); ++i) {
    if (kept[i] == outer.data()) continue;
    const int n = MOD_FACE(kept[i]).find_common_coedge_list(outer).num_ents();
    if (n > shared) {
      shared = n;
      insideWhole = kept[i];
    }
  }
  for (int i = 0; i < kept.num_entry(); ++i) {
    if (kept[i] == outer.data() || kept[i] == insideWhole) continue;
    const MOD_LOOP loop = MOD_FACE(kept[i]).external_loop();
    if (!loop.isNULL()) outlines.push(loop.data());
  }

  int appended = 0;
  for (int i = 0; i < outlines.num_entry(); ++i) {
    MODENT_LIST coedges;
    (void)MOD_LOOP(outlines[i]).all_coedges(coedges);
    AFRList<int> cycle;
    for (int j = 0; j < coedges.num_ents(); ++j) {
      const int above = FaceAbove(faces, MOD_COEDGE(coedges.get(j)).edge().mid_pos(), direction);
      if (above != 0) (void)cycle.add(above);
    }
    if (cycle.num_entry() > 0) {
      cycles.push(new AFRList<int>(cycle));
      ++appended;
    }
  }
  (void)sheet.delete_body();
  return appended > 0 ? 1 : 0;
}
