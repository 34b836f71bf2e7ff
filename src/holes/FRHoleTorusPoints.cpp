// The three profile points of a toroidal or spherical segment: the arc its wall traces in a
// plane through the axis, found by cutting a sheet copy of its first shell face.

#include "base/geometry/FRConstants.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "holes/FRHoleRecognizer.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "simplify/SimPointTests.h"

namespace {

void DeleteBodies(const MODENT_LIST& bodies) {
  for (int i = 0; i < bodies.num_ents(); ++i) {
    MOD_BODY body(bodies.get(i));
    if (!body.isNULL()) (void)body.delete_body();
  }
}

}  // namespace

// A parameter object of another class casts to null, which the other overload turns away.
void FRHoleRecognizer::ComputeTorusPoints(FRHoleFeature* feature) {
  if (!feature) return;
  ComputeTorusPoints(feature, dynamic_cast<FRHoleTorusParam*>(feature->GetHoleParam()));
}

// Accepts surface types 5 to 8 only. The points are written only once a cut edge has been found,
// so each earlier exit leaves the block as it was.
void FRHoleRecognizer::ComputeTorusPoints(FRHoleFeature* feature, FRHoleTorusParam* block) {
  if (!feature || !block) return;
  const int type = feature->GetSurfaceType();
  if (type < 5 || type > 8) return;
  if (feature->GetShellFaces().num_entry() == 0) return;
  // The cut is made on a sheet copy, so the model's own face is not split.
  MOD_BODY sheet = MOD_FACE(feature->GetShellFaces()[0]).make_sheet();
  if (sheet.isNULL()) return;

  const FRVector axis = block->GetAxis();
  FRPosition o = block->GetFeatureUpperMaxExtent();
  FRPosition q = block->GetFirstEndMaxExtent();
  int reference = 0;
  if (feature->GetEndCoedges2().num_entry() > 0) {
    reference = feature->GetEndCoedges2()[0];
  } else if (feature->GetEndCoedges1().num_entry() > 0) {
    reference = feature->GetEndCoedges1()[0];
  }
  // An end coedge's middle is preferred to the stored extent because it lies on the segment's own
  // boundary, so the plane passes where a partial wall really exists.
  if (reference) q = MOD_COEDGE(reference).mid_pos();
  FRUnitVector radial = normalise(q - q.project(o, axis));
  // A point on the axis gives no radial direction, as at a closed tip, so the opposite end
  // supplies both points.
  if (radial == FRNullVector) {
    o = block->GetFeatureLowerMaxExtent();
    q = block->GetSecondEndMaxExtent();
    radial = normalise(q - o);
  }
  // Square to both the radial and the axis, so the cutting plane contains them both.
  const FRUnitVector normal = normalise(radial * axis);

  MODENT_LIST first, second;
  const int ok = sheet.section(o, normal, first, second);
  (void)sheet.delete_body();
  if (ok && first.num_ents() > 0 && second.num_ents() > 0) {
    MODENT_LIST edges1, edges2;
    MOD_BODY(first.get(0)).all_edges(edges1);
    MOD_BODY(second.get(0)).all_edges(edges2);
    MOD_EDGE cut;
    for (int i = 0; i < edges1.num_ents() && cut.isNULL(); ++i) {
      const FRPosition mid = MOD_EDGE(edges1.get(i)).mid_pos();
      for (int j = 0; j < edges2.num_ents(); ++j) {
        // The cut leaves an edge on each side of the plane. The edge whose middle also occurs
        // among the other side's edges is therefore the wall's profile arc.
        if (MOD_EDGE(edges2.get(j)).mid_pos() == mid) {
          cut = MOD_EDGE(edges1.get(i));
          break;
        }
      }
    }
    if (!cut.isNULL()) {
      const FRPosition points[3] = {cut.start_pos(), cut.mid_pos(), cut.end_pos()};
      block->SetTorusEndPoint(points[2]);
      block->SetTorusIntermediatePoint(points[1]);
      FRPosition centre;
      FRVector radius;
      FRUnitVector circleNormal;
      // The centre is replaced only if the three points define a circle; otherwise the block keeps
      // its old one.
      if (simArePointsCircular(points, 3, centre, radius, circleNormal)) {
        block->SetTorusCenterPoint(centre);
      }
    }
  }
  // Every piece goes, not only the first of each side: nothing is left in the session.
  DeleteBodies(first);
  DeleteBodies(second);
}
