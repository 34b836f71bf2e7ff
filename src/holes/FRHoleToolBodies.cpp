/*
 * Turns each hole chain into a solid by way of two temporary bodies. The chain's features are
 * walked from the first one's lower rim to the last one's upper rim, giving a list of profile
 * points with the curve that belongs to each. That list becomes a sheet, the sheet a slab, and one
 * cap of the slab is revolved about the chain axis. Only the revolved body is handed to the chain;
 * the sheet and slab are deleted once it has been attempted. A chain that yields no profile stops
 * before a slab is made.
 */
#include "holes/FRHoleToolBodies.h"

#include "base/geometry/FRConstants.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <cmath>
#include <vector>

namespace {

// The slab the profile sheet is thickened into, only to give a solid's face to revolve.
constexpr double kSlabThickness = 0.01;

// One profile vertex with its curve data. A wall's curve is stored with the wall's lower rim, the
// point listed just before the wall's far end. Radius and centre are filled in only for circles.
struct ProfilePoint {
  FRPosition point;
  mil_curve_type kind;
  double radius;
  FRPosition centre;
};

bool NonZero(double r) { return std::fabs(r) > FR_KERN_RESABS; }

ProfilePoint Straight(const FRPosition& p) { return {p, mil_curve_line, 0.0, FRPosition()}; }

}  // namespace

int BuildChainProfile(FRHoleChain* chain, MOD_BODY& body) {
  if (!chain) return 0;
  const AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures();
  const int n = features.num_entry();
  if (n == 0 || !features[0] || !features[0]->GetHoleParam()) return 0;
  FRHoleFeature* first = features[0];
  FRHoleFeature* last = features[n - 1];
  if (!last || !last->GetHoleParam()) return 0;
  const FRUnitVector a = normalise(chain->GetChainAxis());
  const FRHoleParam* fp = first->GetHoleParam();
  // One radial direction serves all features, so with extents on the axis every rim falls in the
  // same half-plane.
  const FRUnitVector d = normalise(fp->GetFirstEndMaxExtent() - fp->GetFeatureUpperMaxExtent());
  const FRUnitVector normal = normalise(d * a);
  const FRPosition axisPoint = fp->GetAxisPosition();

  // The count is worked out separately from the points. Two cylinders with open radii at both
  // outer ends and a step recorded as the second one's end faces 2 give 3 + 1 + 1 + 1 = 6: axis,
  // lower rim, upper rim, lower rim, upper rim, axis. Without the step, the walls share a rim and
  // it is 5.
  int expected = n + 1;
  for (int r = 0; r < n; ++r) {
    if (!features[r]) continue;
    if (r != n - 1 && features[r]->GetEndFaces1().num_entry() > 0) ++expected;
    if (r != 0 && features[r]->GetEndFaces2().num_entry() > 0) ++expected;
  }
  if (NonZero(fp->GetRadiusAtExtent2())) ++expected;
  if (NonZero(last->GetHoleParam()->GetRadiusAtExtent1())) ++expected;

  std::vector<ProfilePoint> points;
  FRPosition previousUpperRim;
  for (int r = 0; r < n; ++r) {
    FRHoleFeature* f = features[r];
    if (!f || !f->GetHoleParam()) continue;
    const FRHoleParam* p = f->GetHoleParam();
    const double r1 = p->GetRadiusAtExtent1();
    const double r2 = p->GetRadiusAtExtent2();
    const FRPosition upperRim = p->GetFeatureUpperMaxExtent() + r1 * d;
    const FRPosition lowerRim = p->GetFeatureLowerMaxExtent() + r2 * d;
    ProfilePoint own = Straight(lowerRim);
    const int type = f->GetSurfaceType();
    if (type == 5 || type == 6) {
      const auto* torus = dynamic_cast<const FRHoleTorusParam*>(p);
      const double minor = torus ? torus->GetMinorRadius() : 0.0;
      const FRPosition centre =
          torus ? torus->GetTorusCenterPoint().project(axisPoint, a) : FRPosition();
      // The tube centre is rebuilt in the profile plane: the torus centre dropped onto the axis,
      // then moved out by the main radius. A sphere needs no such move and uses its centre as it
      // stands.
      own = {lowerRim, mil_curve_circle, minor, centre + p->GetRadius() * d};
    } else if (type == 7 || type == 8) {
      const auto* sphere = dynamic_cast<const FRHoleTorusParam*>(p);
      own = {lowerRim, mil_curve_circle, sphere ? sphere->GetMinorRadius() : 0.0,
             sphere ? sphere->GetTorusCenterPoint() : FRPosition()};
    } else if (type < 1 || type > 4) {
      own = {lowerRim, mil_curve_none, 0.0, FRPosition()};
    }
    if (r == 0 && NonZero(r2)) points.push_back(Straight(lowerRim.project(axisPoint, a)));
    // A step between two walls needs the previous wall's upper rim as a vertex of its own, since
    // this wall starts at a different radius.
    if (r != 0 && f->GetEndFaces2().num_entry() > 0) points.push_back(Straight(previousUpperRim));
    points.push_back(own);
    if (f->GetEndFaces1().num_entry() > 0) points.push_back(Straight(upperRim));
    if (r == n - 1) {
      if (NonZero(r1)) {
        if (f->GetEndFaces1().num_entry() == 0) points.push_back(Straight(upperRim));
        points.push_back(Straight(upperRim.project(axisPoint, a)));
      } else {
        points.push_back(Straight(upperRim));
      }
    }
    previousUpperRim = upperRim;
  }
  // A feature skipped above for want of a parameter object leaves the list short and fails here.
  // The check also ensures that the count passed to the modeler matches the length of the four
  // parallel arrays.
  if (static_cast<int>(points.size()) != expected) return 0;
  std::vector<FRPosition> positions, centres;
  std::vector<mil_curve_type> kinds;
  std::vector<double> radii;
  for (const ProfilePoint& p : points) {
    positions.push_back(p.point);
    kinds.push_back(p.kind);
    radii.push_back(p.radius);
    centres.push_back(p.centre);
  }
  body = MIL_MODELER::mil_modeler.CreateSheetBody(expected, positions.data(), normal, kinds.data(),
                                                  radii.data(), centres.data());
  return body.isNULL() ? 0 : 1;
}

void BuildChainToolBody(FRHoleChain* chain) {
  if (!chain) return;
  FRUnitVector axis = normalise(chain->GetChainAxis());
  FRPosition lower = chain->GetChainLowerMaxExtent();
  MOD_BODY sheet;
  if (!BuildChainProfile(chain, sheet)) return;
  const MOD_FACE face = sheet.face();
  const MOD_LOOP loop = face.loop();
  const FRPosition onFace = face.getPointOnFace();
  const FRUnitVector normal = face.planar_normal();
  MOD_FACE caps[2];
  MOD_BODY slab = loop.sweep(kSlabThickness * normal, FR_PI_by_2, caps);
  if (slab.isNULL()) {
    (void)sheet.delete_body();
    return;
  }
  // The cap lying in the profile's own plane, which holds the axis.
  const MOD_FACE cap = caps[1].isOnFace(onFace, 0) ? caps[1] : caps[0];
  MOD_BODY tool = cap.loop().revolvePlanarLoop(lower, axis, 2.0 * FR_PI, 1);
  if (!tool.isNULL()) chain->SetToolBody(tool.data());
  (void)sheet.delete_body();
  (void)slab.delete_body();
}

int BuildChainToolBodies(const AFRList<FRHoleChain*>& chains) {
  for (int i = 0; i < chains.num_entry(); ++i) {
    try {
      BuildChainToolBody(chains[i]);
    } catch (...) {
      // Confined to this chain; the next one follows.
    }
  }
  return chains.num_entry();
}
