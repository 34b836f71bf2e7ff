// The pocket's profile: its walls cut by a plane into a planar sheet, and which wall each
// edge of that sheet came from.

#include "param/FRPocketParameterizer.h"

#include "base/geometry/FRConstants.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCoEdge.h"
#include "param/FRFaceWithLimits.h"
#include "param/detail/FaceLists.h"
#include "param/detail/ProfileGeometry.h"

#include <algorithm>
#include <cmath>

using fr::param::detail::ClampedAcos;
using fr::param::detail::EndOf;
using fr::param::detail::StartOf;
using fr::param::detail::Union;

namespace {

// The unit tangent of the curve at the curve point of the position.
FRUnitVector TangentAt(const MOD_CURVE& curve, const FRPosition& p) {
  double t = 0.0;
  FRUnitVector tangent;
  if (curve.GetParam(p, t) == 1) (void)curve.eval_position(t, &tangent);
  return tangent;
}

// Whether the point m of a curved segment's curve lies on the arc between the segment's
// ends, judged by the tangents at the ends and at m.
bool OnArc(const FRUnitVector& ts, const FRUnitVector& tm, const FRUnitVector& te) {
  const double a1 = ClampedAcos(ts % tm);
  const double a2 = ClampedAcos(tm % te);
  const double a = ClampedAcos(ts % te);
  const bool additive = a - FR_RESABS < a1 + a2 && a1 + a2 < a + FR_RESABS;
  if (std::fabs(a) < FR_RESABS || std::fabs(a - FR_PI) < FR_RESABS) return additive;
  const FRUnitVector g = normalise(ts * te);
  const FRUnitVector l = normalise(ts * tm);
  if (additive) return parallel(g, l) == 1;
  const double sum = a1 + a2 + a;
  return parallel(g, l) == -1 || (2.0 * FR_PI - FR_RESABS < sum && sum < 2.0 * FR_PI + FR_RESABS);
}

}  // namespace

int FRPocketParameterizer::CreateProfileSheetBody(FRUtilPocketFeature* feature,
                                                  const FRPosition& point,
                                                  const FRUnitVector& normal, MOD_BODY& sheet,
                                                  FRMap<int, int>& edgeFaces, int /*option*/) {
  if (!feature) return 0;
  AFRList<int> walls =
      Union(Union(feature->GetCreatedShellFaces(), feature->GetSharedShellFaces()),
            feature->GetShellFilletFaces());
  if (walls.num_entry() == 0) return 0;
  AFRList<int> edges;
  if (!GetShellEdges(feature, edges) || edges.num_entry() == 0) return 0;
  MOD_SURFACE plane;
  if (MIL_MODELER::mil_modeler.CreatePlaneSurface(point, normal, plane) != 1) return 0;

  FRParamUtils utils;
  AFR_Lin_List infos;
  utils.BuildFaceInfoList(edges, walls, infos);
  FRParBox box;
  MOD_BODY planeSheet;
  FRProfile* segments = nullptr;
  int cut = 0;
  if (plane.getUVRange(box) == 1 &&
      MIL_MODELER::mil_modeler.CreateSheetFromSurface(plane, box, planeSheet) == 1) {
    cut = utils.CreateProfileSketchUsingIntersection(infos, planeSheet, segments, 1, 0);
    sheet = utils.GetProfileSheetBody();
    (void)planeSheet.delete_body();
  }
  // The sheet took the plane as its geometry when it was made from it.
  if (!plane.isNULL()) (void)plane.delete_surf();
  const bool made = cut == 1 && !sheet.isNULL() && sheet.num_faces() > 0;
  if (made) CreateEdgeFaceMapForProfile(utils, segments, infos, sheet, edgeFaces);
  utils.DeleteProfiles(segments);
  utils.DeleteFaceInfoList(infos);
  return made ? 1 : 0;
}

void FRPocketParameterizer::CreateEdgeFaceMapForProfile(FRParamUtils& utils,
                                                        AFRList<FRProfileSegment*>* segments,
                                                        const AFR_Lin_List& /*faceInfos*/,
                                                        const MOD_BODY& sheet,
                                                        FRMap<int, int>& edgeFaces) {
  if (sheet.isNULL() || !segments || segments->num_entry() == 0) return;
  FRProfileFaceMap faceOf = utils.GetProfileFaceIndexMap();
  const MOD_FACE face = sheet.face();
  MODENT_LIST coedges;
  face.all_coedges(&coedges, nullptr);
  if (coedges.num_ents() == 0) return;

  // Whether the sheet's loop runs with the segments (+1) or against them (-1), read off the
  // first coedge; 0 when no segment passes through its middle.
  int orientation = 0;
  {
    const MOD_COEDGE first(coedges.get(0));
    const FRPosition m = first.mid_pos(), s = first.start_pos(), e = first.end_pos();
    for (int i = 0; i < segments->num_entry() && orientation == 0; ++i) {
      const FRProfileSegment* segment = (*segments)[i];
      if (!segment) continue;
      FRPosition closest;
      double t = 0.0;
      if (MOD_CURVE(segment->GetCurve()).GetClosestPoint(m, closest, t) != 1 || !(closest == m)) {
        continue;
      }
      if (StartOf(*segment) == s && EndOf(*segment) == e) orientation = 1;
      if (StartOf(*segment) == e && EndOf(*segment) == s) orientation = -1;
    }
  }

  const int n = segments->num_entry();
  for (int c = 0; c < coedges.num_ents(); ++c) {
    const MOD_COEDGE coedge(coedges.get(c));
    const MOD_EDGE edge = coedge.edge();
    const FRPosition m = coedge.mid_pos();
    int matched = 0;
    bool found = false;
    for (int i = 0; i < n && !found; ++i) {
      FRProfileSegment* segment = (*segments)[i];
      if (!segment) continue;
      const MOD_CURVE curve(segment->GetCurve());
      const FRPosition ss = StartOf(*segment), se = EndOf(*segment);
      if (!MILCurve(curve.data()).TestPointOnCurve(m).GetValue()) continue;
      FRPosition s = coedge.start_pos(), e = coedge.end_pos();
      if (curve.type() != mil_curve_line) {
        if (n > 1) {
          if (!OnArc(TangentAt(curve, ss), TangentAt(curve, m), TangentAt(curve, se))) continue;
        } else {
          // A closed curve: the sheet edge's ends may sit anywhere on it.
          double t = 0.0;
          (void)edge.getClosestPointOn(ss, s, t);
          (void)edge.getClosestPointOn(se, e, t);
        }
      }
      const bool forward = ss == s && se == e;
      const bool backward = ss == e && se == s;
      if ((orientation == 1 && forward) || (orientation == -1 && backward) ||
          (orientation == 0 && (forward || backward))) {
        (void)faceOf.Lookup(segment, matched);
        found = true;
      }
    }
    edgeFaces.SetAt(edge.data(), found ? matched : 0);
  }
}
