/*
 * Builds hole features straight from B-rep faces for the tests. Each cone-surface face gives its
 * kind, axis and radii, and its two end loops are ranked along the turned axis to decide which end
 * comes first. The loops then supply the end records and extreme points from which the feature is
 * assembled. Chains are made by repeating this per face, and a lookup by position finds the faces
 * to start from.
 */
#include "GenericHoleModelSupport.h"

#include "base/geometry/FRConstants.h"
#include "holes/generic/FGHoleFaceKinds.h"
#include "holes/generic/FGHoleRecognizer.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::generic_hole_test {
namespace {

// Averages the projections of the edge midpoints on the axis, skipping null entries. The flag any
// separates an empty set from a true level of 0.
double MeanLevel(const MODENT_LIST& coedges, const FRUnitVector& axis, bool& any) {
  double sum = 0.0;
  int n = 0;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    if (coedges.get(i) == 0) continue;
    sum += MOD_COEDGE(coedges.get(i)).mid_pos() % axis;
    ++n;
  }
  any = n > 0;
  return n ? sum / n : 0.0;
}

FHoleFaceNode* Across(const MODENT_LIST& coedges) {
  FHoleFaceNode* head = nullptr;
  // Walks backwards because each node is put in front of the head, so the list ends up in coedge
  // order.
  for (int i = coedges.num_ents() - 1; i >= 0; --i)
    if (coedges.get(i) != 0)
      head = new FHoleFaceNode(MOD_COEDGE(coedges.get(i)).owner_face_partner(), head);
  return head;
}

// Extreme points of the coedges along dir: farthest, least far.
bool Extremes(const MODENT_LIST& coedges, const FRUnitVector& dir, FRPosition& far,
              FRPosition& near) {
  bool found = false;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    if (coedges.get(i) == 0) continue;
    FRPosition u, v;
    MOD_COEDGE(coedges.get(i)).get_maxmin_points(dir, u, v);
    // The first valid coedge is taken unconditionally, since far and near hold nothing comparable
    // before it.
    if (!found || u % dir > far % dir) far = u;
    if (!found || v % dir < near % dir) near = v;
    found = true;
  }
  return found;
}

}  // namespace

FAtomicHoleFeature* FeatureOfFace(const MOD_FACE& face, const FRUnitVector& along, int serial) {
  FAtomicFeatureType kind = FATOMIC_NONE;
  // Every null return in this function comes before the first allocation, so there is nothing to
  // release.
  if (FGHoleGetFaceKind(face, kind) != 0 || kind == FATOMIC_NONE) return nullptr;
  FRPosition e;
  FRUnitVector axis;
  double radius = 0.0, second = 0.0;
  if (FGHoleGetAxisParams(face, kind, e, axis, radius, second) != 0) return nullptr;
  if ((kind == FATOMIC_CONE || kind == FATOMIC_CONE_SIMPLIFIED) && std::fabs(second) < FR_RESABS)
    kind = kind == FATOMIC_CONE ? FATOMIC_CYLINDER : FATOMIC_CYLINDER_SIMPLIFIED;
  // Must precede the level measurements: which end is ahead, and the points a to d, depend on this
  // sign.
  if (axis % along < 0.0) axis = -axis;
  FVolumeType volume = FVOLUME_NONE;
  (void)FGHoleGetVolumeType(face, volume, kind);

  MODENT_LIST set1, set2;
  if (!FGHoleEndCoedgeSets(face, set1, set2)) return nullptr;
  bool any1 = false, any2 = false;
  double level1 = MeanLevel(set1, axis, any1);
  double level2 = MeanLevel(set2, axis, any2);
  // An apex end has no coedges: it lies on the other side of the face's middle.
  const double middle = face.getPointOnFace() % axis;
  // Mirrors the known level about the middle: a rim at 0.008 and a middle at 0.006 put the apex at
  // 0.004.
  if (!any1) level1 = 2.0 * middle - level2;
  if (!any2) level2 = 2.0 * middle - level1;
  const MODENT_LIST& ahead = level1 >= level2 ? set1 : set2;
  const MODENT_LIST& behind = level1 >= level2 ? set2 : set1;

  FRPosition a, c, b, d;
  FRPosition plus, minus;
  double rPlus = 0.0, rMinus = 0.0;
  (void)face.getConeParamsAxialExtents(plus, minus, rPlus, rMinus);
  const FRPosition top = plus % axis >= minus % axis ? plus : minus;
  const FRPosition bottom = plus % axis >= minus % axis ? minus : plus;
  // An end without coedges collapses both its points onto the axial extent of the surface on that
  // side.
  if (!Extremes(ahead, axis, a, c)) a = c = top;
  if (!Extremes(behind, -axis, b, d)) b = d = bottom;

  // The second end is created first because the first end's constructor takes it as its successor.
  auto* second_end = new FHoleEnd(Across(behind), new FLoopExten(behind, nullptr), nullptr);
  auto* first_end = new FHoleEnd(Across(ahead), new FLoopExten(ahead, nullptr), second_end);
  auto* wall = new FHoleWall(nullptr, new FHoleFaceGroup(new FHoleFaceNode(face)));
  return new FAtomicHoleFeature(wall, first_end,
                                FGHoleMakeParam(kind, volume, radius, second, a, b, c, d, e, axis),
                                kind, serial);
}

FFeatureCoaxChain* ChainOfFaces(std::initializer_list<MOD_FACE> faces, const FRUnitVector& along,
                                int id) {
  AFRList<FAtomicHoleFeature*> features;
  // A face that yields no feature is dropped, so the chain can hold fewer features than faces
  // passed.
  for (const MOD_FACE& face : faces)
    if (FAtomicHoleFeature* feature = FeatureOfFace(face, along)) features.push(feature);
  return new FFeatureCoaxChain(features, id);
}

MOD_FACE HoleFace(const MOD_BODY& body, double x, double y, int nth) {
  MODENT_LIST faces;
  body.all_faces(faces);
  std::vector<std::pair<double, int>> found;
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    if (face.analytic_type() != mil_surf_cone) continue;
    const FRBox box = face.get_box();
    const FRPosition mid = box.mid();
    if (std::fabs(mid.x() - x) > 1e-4 || std::fabs(mid.y() - y) > 1e-4) continue;
    // The top is negated so that an ascending sort puts the highest face first: tops 0.02 and
    // 0.014 become -0.02 and -0.014, and nth 0 gives the one at 0.02. Equal tops fall back to
    // entity number.
    found.emplace_back(-box.high().z(), faces.get(i));
  }
  std::sort(found.begin(), found.end());
  return nth < static_cast<int>(found.size()) ? MOD_FACE(found[nth].second) : MOD_FACE();
}

}  // namespace fr::generic_hole_test
