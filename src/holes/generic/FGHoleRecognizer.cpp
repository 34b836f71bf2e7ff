/*
 * Builds an atomic hole feature from one face and supplies the direction, convexity and floor
 * tests that the merging of partial faces also uses. MakeAtomicHoleFeature settles the face's
 * kind, its end coedges and its volume type, then refuses depressions whose wall or floor fails
 * the checks. Only after the last refusal does it allocate the ends, wall and parameters. A face
 * with two outer loops gives a complete feature; any other goes to the partial list. The body and
 * options are set at construction, and null options mean zero tolerances.
 */
#include "holes/generic/FGHoleRecognizer.h"

#include "base/geometry/FRConstants.h"
#include "core/control/AfrMarkers.h"
#include "holes/generic/FGHoleFaceKinds.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>

namespace {

constexpr double kRecogPi = 3.1415926535898;

// Counts the coedges of the whole loop holding the set's first coedge. An empty set or a loop at
// an apex gives 0, which later selects the apex as reference point.
int loopCount(const MODENT_LIST& set) {
  if (set.num_ents() == 0 || set.get(0) == 0) return 0;
  const MOD_LOOP loop = MOD_COEDGE(set.get(0)).loop();
  if (loop.isNULL() || loop.at_apex()) return 0;
  return loop.num_coedges();
}

// An end without coedges has no start point, so the cone's apex is used for it.
FRPosition referencePoint(const MODENT_LIST& set, int count, const MOD_LOOP& loop) {
  if (count > 0 && set.get(0) != 0) return MOD_COEDGE(set.get(0)).start_pos();
  FRPosition apex;
  if (!loop.isNULL()) (void)loop.cone_apex_pos(apex);
  return apex;
}

}  // namespace

FGHoleRecognizer::FGHoleRecognizer(const MOD_BODY& body, const FGHoleOptions* options)
    : m_body(body), m_options(options) {}

FGHoleRecognizer::~FGHoleRecognizer() = default;

double FGHoleRecognizer::LinearTolerance() const {
  return m_options ? m_options->linearTolerance : 0.0;
}

int FGHoleRecognizer::GetDirectionRelation(const FRVector& direction, const FRVector& other) const {
  const double t = m_options ? m_options->angularTolerance : 0.0;
  // A null vector has no direction: it is parallel to nothing (rather than opposite).
  if (direction.len() < FR_RESABS || other.len() < FR_RESABS) return 0;
  // Both vectors must have unit length, since the dot product is compared with 1: a parallel
  // vector of length 5 gives 5 and would be answered -1. With a zero tolerance the strict
  // comparison fails for every pair.
  const double cross = (direction * other).len();
  if (!(cross > -t && cross < t)) return 0;
  const double dot = direction % other;
  return (dot > 1.0 - t && dot < 1.0 + t) ? 1 : -1;
}

int FGHoleRecognizer::IsConvexEdge(const MOD_COEDGE& coedge) const {
  return FGHoleIsConvexEdge(coedge);
}

int FGHoleRecognizer::GetEndCoedgeSets(const MOD_FACE& face, MODENT_LIST& set1,
                                       MODENT_LIST& set2) const {
  return FGHoleEndCoedgeSets(face, set1, set2);
}

// A face without inner loops passes.
int FGHoleRecognizer::HasConvexInnerLoops(const MOD_FACE& face) const {
  MODENT_LIST outer, inner;
  face.all_loops(outer, inner);
  for (int i = 0; i < inner.num_ents(); ++i) {
    MODENT_LIST coedges;
    (void)MOD_LOOP(inner.get(i)).all_coedges(coedges);
    for (int k = 0; k < coedges.num_ents(); ++k) {
      if (!IsConvexEdge(MOD_COEDGE(coedges.get(k)))) return 0;
    }
  }
  return 1;
}

int FGHoleRecognizer::CollectEndPlanes(const MOD_FACE& face, const MODENT_LIST& endCoedges,
                                       MODENT_LIST& planes) const {
  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  FRPosition point;
  FRUnitVector axis;
  double d1 = 0.0, d2 = 0.0;
  (void)face.surf_params(type, simplified, point, axis, d1, d2);
  for (int i = 0; i < endCoedges.num_ents(); ++i) {
    const MOD_COEDGE c(endCoedges.get(i));
    if (c.isNULL()) continue;
    const MOD_FACE across = c.owner_face_partner();
    if (across.isNULL()) continue;
    const FRUnitVector normal = across.planar_normal();
    const mil_ed_convexity cls = c.edge_mid_convexity();
    // Only flat faces met at a concave edge can be a floor or step; a null normal marks a face
    // that is not flat.
    if (normal.len() < 0.5 || (cls != MIL_EDGE_CONCAVE && cls != MIL_EDGE_SMOOTH_CONCAVE)) continue;
    double angle = 0.0;
    (void)FRVector(axis).angle(normal, angle);
    // An angle of 0 or pi puts the plane square to the axis, whichever way its normal points. A
    // tilted plane fails the hole at a sharp concave edge but is merely passed over at a smooth
    // one.
    if (std::fabs(angle - kRecogPi) < FR_RESABS || std::fabs(angle) < FR_RESABS) {
      planes.add(across.data());
    } else if (cls == MIL_EDGE_CONCAVE) {
      return 0;
    }
  }
  return 1;
}

int FGHoleRecognizer::CheckFloorPlanes(const MODENT_LIST& holeFaces,
                                       const MODENT_LIST& planes) const {
  for (int i = 0; i < planes.num_ents(); ++i) {
    const MOD_FACE plane(planes.get(i));
    if (!HasConvexInnerLoops(plane)) return 0;
    MODENT_LIST outer, inner;
    plane.all_loops(outer, inner);
    for (int l = 0; l < outer.num_ents(); ++l) {
      MODENT_LIST coedges;
      (void)MOD_LOOP(outer.get(l)).all_coedges(coedges);
      for (int k = 0; k < coedges.num_ents(); ++k) {
        const MOD_COEDGE c(coedges.get(k));
        // A convex edge is where the floor drops away, so nothing rises there. At any other edge
        // the neighbour must be one of the hole's own faces, or the floor belongs to a larger
        // pocket.
        if (IsConvexEdge(c)) continue;
        const MOD_FACE across = c.owner_face_partner();
        if (across.isNULL() || !holeFaces.find(across.data())) return 0;
      }
    }
  }
  return 1;
}

int FGHoleRecognizer::MakeAtomicHoleFeature(const MOD_FACE& face, FAtomicHoleFeature*& feature,
                                            FVolumeType chainVolumeType, FAtomicFeatureType kind,
                                            AFR_Lin_List& partials, int& complete) {
  const double tol = FR_RESABS;
  feature = nullptr;
  // With no kind given, a face carrying the ghlmof attribute is refused; a caller that passes a
  // kind skips this test.
  if (kind == FATOMIC_NONE) {
    if (afr_find_ghlmof_attrib(face)) return 1;
    if (FGHoleGetFaceKind(face, kind) != 0 || kind == FATOMIC_NONE) return 1;
  }
  if (face.geometry().isNULL()) return 1;

  MODENT_LIST set1, set2;
  if (!GetEndCoedgeSets(face, set1, set2)) return 1;
  FVolumeType volume = FVOLUME_NONE;
  if (FGHoleGetVolumeType(face, volume, kind) != 0) return 1;
  // A chain holds one volume type; FVOLUME_NONE accepts either.
  if (chainVolumeType != FVOLUME_NONE && volume != chainVolumeType) return 1;

  MODENT_LIST outer, inner;
  face.all_loops(outer, inner);
  const bool isComplete = outer.num_ents() == 2;
  int n1 = 0, n2 = 0;
  MOD_LOOP l1, l2;
  if (isComplete) {
    n1 = loopCount(set1);
    n2 = loopCount(set2);
    l1 = MOD_LOOP(outer.get(0));
    l2 = MOD_LOOP(outer.get(1));
  } else {
    // Partial faces are refused only when options exist and switch them off; null options let them
    // through.
    if (m_options && m_options->partialHoles == 0) return 1;
    // Both ends of a partial face can lie on one loop, so the set sizes are used. For a loop of
    // four coedges with one at each end, loopCount would give 4 where 1 is right.
    n1 = set1.num_ents();
    n2 = set2.num_ents();
    if (n1 > 0 && set1.get(0) != 0) l1 = MOD_COEDGE(set1.get(0)).loop();
    if (n2 > 0 && set2.get(0) != 0) l2 = MOD_COEDGE(set2.get(0)).loop();
  }

  // A partial face skips the wall check here; MakeMergedHoleFeature makes it once the sectors are
  // joined.
  if (volume == FVOLUME_DEPRESSION && isComplete) {
    MODENT_LIST ends;
    for (int i = 0; i < n1; ++i) ends.add(set1.get(i));
    for (int i = 0; i < n2; ++i) ends.add(set2.get(i));
    MODENT_LIST planes, holeFaces;
    holeFaces.push(face.data());
    if (!HasConvexInnerLoops(face) || !CollectEndPlanes(face, ends, planes) ||
        !CheckFloorPlanes(holeFaces, planes)) {
      return 1;
    }
  }

  // A face whose axis cannot be read would give a feature with no axis and no radius:
  // refused rather than passed on as a hole.
  FRPosition e;
  FRUnitVector axis;
  double radius = 0.0, second = 0.0;
  (void)FGHoleGetAxisParams(face, kind, e, axis, radius, second);
  if (axis.len() < 0.5) return 1;

  FHoleEnd* secondEnd =
      new FHoleEnd(FGHoleFacesAcross(set2, n2), new FLoopExten(set2, nullptr), nullptr);
  FHoleEnd* firstEnd =
      new FHoleEnd(FGHoleFacesAcross(set1, n1), new FLoopExten(set1, nullptr), secondEnd);
  FHoleWall* wall = new FHoleWall(FGHoleAddInnerLoops(face, nullptr),
                                  new FHoleFaceGroup(new FHoleFaceNode(face)));

  const FRPosition r1 = referencePoint(set1, n1, l1);
  const FRPosition r2 = referencePoint(set2, n2, l2);
  // The axis must run from the second end to the first before the extremes are taken, as each end
  // is measured outward along it.
  if ((r1 - r2) % axis < -tol) axis = -axis;
  FRPosition a, c, b, d;
  FGHoleEndExtremes(set1, n1, axis, r1, a, c);
  FGHoleEndExtremes(set2, n2, -axis, r2, b, d);

  if (std::fabs(second) < tol) {
    if (kind == FATOMIC_CONE) kind = FATOMIC_CYLINDER;
    if (kind == FATOMIC_CONE_SIMPLIFIED) kind = FATOMIC_CYLINDER_SIMPLIFIED;
  }
  FHoleParam* param = FGHoleMakeParam(kind, volume, radius, second, a, b, c, d, e, axis);
  if (isComplete) {
    // Only complete features draw a serial number.
    feature = new FAtomicHoleFeature(wall, firstEnd, param, kind, FAtomicHoleFeature::NextSerial());
    complete = 1;
    return 0;
  }
  // The face's box is kept so that merging can rule out distant partials.
  auto* partial = new FPartialAtomicHoleFeature(wall, firstEnd, param, kind, face.get_box());
  partials.push(partial);
  feature = partial;
  complete = 0;
  return 1;
}
