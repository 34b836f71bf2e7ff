// Partial hole faces: the pre-pass that drops lone narrow sectors from the seeds, the merging
// of coaxial partial features of one radius into one atomic feature, and the placing of the
// merged features into chains.

#include "base/geometry/FRBox.h"
#include "base/geometry/FRConstants.h"
#include "holes/generic/FGHoleFaceKinds.h"
#include "holes/generic/FGHoleRecognizer.h"
#include "modeler/operations/mil_utilities.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr double kPartialPi = 3.1415926535898;

// One candidate as the pre-pass sees it: the segment between its two farthest end centroids, and
// the wider of the sweeps at those ends. Neighbours are compared through these records, not
// through the faces.
struct FGHolePartialFaceInfo {
  MOD_FACE face;
  FRPosition firstEnd;
  FRPosition secondEnd;
  double radius = 0.0;
  FRUnitVector axis;
  FRPosition reference;
  double sweep = 0.0;
  int surfaceType = mil_surf_unknown;
};

// FGHoleGetSweepAngle takes a list, so the single coedge is wrapped in one.
double coedgeSweep(const MOD_COEDGE& c, const FRPosition& about) {
  MODENT_LIST one;
  one.push(c.data());
  double angle = 0.0;
  FGHoleGetSweepAngle(one, about, angle);
  return angle;
}

// Two segments overlap when their half-lengths plus the tolerance exceed the distance of
// their midpoints.
int spansOverlap(const FRPosition& a1, const FRPosition& a2, const FRPosition& b1,
                 const FRPosition& b2, double lin) {
  // For spans 0 to 4 and 3 to 9 on one line the half-lengths add up to 5 and the midpoints 2 and 6
  // are 4 apart, so they overlap. The test means something only for segments on a common line,
  // which callers check first.
  const FRPosition ma = a1 + 0.5 * (a2 - a1);
  const FRPosition mb = b1 + 0.5 * (b2 - b1);
  return 0.5 * (a2 - a1).len() + 0.5 * (b2 - b1).len() + lin > (mb - ma).len() ? 1 : 0;
}

// Boxes overlap on all three axes (touching counts): one axis alone says nothing about two
// sectors lying side by side.
int boxesOverlap(const FRBox& a, const FRBox& b) {
  const FRPosition al = a.low(), ah = a.high(), bl = b.low(), bh = b.high();
  for (int i = 0; i < 3; ++i) {
    // With a gap exactly one factor is negative: 0 to 2 against 5 to 6 gives (2 - 5) * (6 - 0) =
    // -18. Touching boxes give 0. The tolerance is squared because the product is a length
    // squared.
    if ((ah[i] - bl[i]) * (bh[i] - al[i]) < -FR_RESABS * FR_RESABS) return 0;
  }
  return 1;
}

// Appends the end's coedges to out, leaving out zero tags; a null end or one without loops adds
// nothing.
void endCoedges(const FHoleEnd* end, MODENT_LIST& out) {
  if (!end || !end->loops) return;
  const MODENT_LIST& all = end->loops->GetCoedges();
  for (int i = 0; i < all.num_ents(); ++i)
    if (all.get(i) != 0) out.push(all.get(i));
}

// The edges of the coedges form one closed ring: arranged end to end, every vertex is met
// by exactly two edge ends, whichever way the edges run.
bool closesIntoRing(const MODENT_LIST& coedges) {
  MODENT_LIST edges;
  for (int i = 0; i < coedges.num_ents(); ++i) edges.push(MOD_COEDGE(coedges.get(i)).edge().data());
  MODENT_LIST ordered;
  // An arrangement that leaves edges out means separate pieces, so the sizes must agree.
  if (!ArrangeEdgesForProfile(edges, ordered) || ordered.num_ents() != edges.num_ents())
    return false;
  // Counting ends per vertex ignores edge direction. A single closed edge with one vertex counts
  // it twice and passes; an open run has end vertices counted once and fails.
  std::map<int, int> ends;
  for (int i = 0; i < ordered.num_ents(); ++i) {
    const MOD_EDGE e(ordered.get(i));
    ++ends[e.start_vertex().data()];
    ++ends[e.end_vertex().data()];
  }
  for (const auto& [vertex, count] : ends)
    if (vertex == 0 || count != 2) return false;
  return true;
}

}  // namespace

// Works in two passes: the first records every usable partial face, the second drops a narrow face
// when no other record lies on the same line and overlaps it. Both passes are needed because a
// face can be kept by a neighbour that comes later in the list.
void FGHoleRecognizer::PrefilterPartialFaces(MODENT_LIST& candidates) {
  if (!m_options || !m_options->partialHoles) return;
  std::vector<FGHolePartialFaceInfo> records;
  for (int i = 0; i < candidates.num_ents(); ++i) {
    const MOD_FACE face(candidates.get(i));
    FAtomicFeatureType kind = FATOMIC_NONE;
    (void)FGHoleGetFaceKind(face, kind);
    MODENT_LIST outer, inner;
    face.all_loops(outer, inner);
    // Two outer loops mean a complete hole face, which must stay a candidate and is not used as a
    // neighbour either.
    if (outer.num_ents() == 0 || outer.num_ents() == 2) continue;
    mil_surf_type type = mil_surf_unknown;
    int simplified = 0;
    if (!face.surf_type(type, simplified) || type == mil_surf_plane || type == mil_surf_unknown) {
      continue;
    }
    FGHolePartialFaceInfo info;
    info.face = face;
    info.surfaceType = type;
    FRPosition point;
    double second = 0.0;
    (void)FGHoleGetAxisParams(face, kind, point, info.axis, info.radius, second);
    MODENT_LIST coedges;
    (void)MOD_LOOP(outer.get(0)).all_coedges(coedges);
    const int n = coedges.num_ents();
    if (n == 0) continue;
    std::vector<FRPosition> centroids;
    int bi = 0, bj = 0;
    (void)FGHoleFarthestEndCoedges(coedges, point, info.axis, centroids, bi, bj);
    info.firstEnd = centroids[bi];
    info.secondEnd = centroids[bj];
    info.reference = info.secondEnd;
    info.sweep = std::max(coedgeSweep(MOD_COEDGE(coedges.get(bi)), centroids[bi]),
                          coedgeSweep(MOD_COEDGE(coedges.get(bj)), centroids[bj]));
    records.push_back(info);
  }
  const double lin = LinearTolerance();
  for (const FGHolePartialFaceInfo& p : records) {
    // A face sweeping more than half a turn stays a candidate on its own, without a neighbour.
    if (p.sweep > kPartialPi + FR_RESABS) continue;
    bool isolated = true;
    // Spheres and surfaces of type other skip the neighbour search, so a narrow one is dropped.
    if (p.surfaceType != mil_surf_sphere && p.surfaceType != mil_surf_other) {
      const FRVector u = p.firstEnd - p.secondEnd;
      for (const FGHolePartialFaceInfo& q : records) {
        if (&q == &p) continue;
        const FRVector v = q.firstEnd - q.secondEnd;
        // q's segment must be parallel to p's, in either direction. A segment shorter than the
        // tolerance has no reliable direction and is let through.
        if (GetDirectionRelation(normalise(u), normalise(v)) == 0 && v.len() >= lin) continue;
        // Parallel is not enough: the line joining the two segments must also run along p, or q
        // lies beside it. If q's first end coincides with p's second end, the join has no length,
        // so q's other end is used.
        FRVector w = q.firstEnd - p.secondEnd;
        if (w.len() < lin) w = q.secondEnd - p.secondEnd;
        if (GetDirectionRelation(normalise(u), normalise(w)) == 0 && w.len() >= lin) continue;
        if (spansOverlap(p.firstEnd, p.secondEnd, q.firstEnd, q.secondEnd, lin)) {
          isolated = false;
          break;
        }
      }
    }
    // Only the candidate list shrinks. The records stay complete, so a dropped face can still
    // count as a neighbour of a later one.
    if (isolated) candidates.remove(p.face.data());
  }
}

// Each round takes the first partial, gathers those that match it, and removes the whole group, so
// the loop ends. Matching is against the first partial only: one that matches just another member
// of the group waits for a later round.
void FGHoleRecognizer::MergePartialFeatures(AFR_Lin_List& partials, AFR_Lin_List& merged) {
  const double lin = LinearTolerance();
  while (partials.num_entry() > 0) {
    auto* p0 = static_cast<FPartialAtomicHoleFeature*>(partials[0]);
    std::vector<FPartialAtomicHoleFeature*> group{p0};
    if (p0) {
      FRVector axis0;
      p0->GetAxis(axis0);
      for (int i = 1; i < partials.num_entry(); ++i) {
        auto* q = static_cast<FPartialAtomicHoleFeature*>(partials[i]);
        if (!q || !boxesOverlap(p0->GetBox(), q->GetBox())) continue;
        if (!(std::fabs(q->GetRadius() - p0->GetRadius()) < lin)) continue;
        // The end points must be offset along the first partial's axis; a sideways offset means
        // another hole of the same radius. Coinciding end points have no direction and pass.
        const FRVector d = q->GetEndPoint() - p0->GetEndPoint();
        if (d.len() >= lin && GetDirectionRelation(axis0, normalise(d)) == 0) continue;
        if (!spansOverlap(p0->GetEndPoint(), p0->GetStartPoint(), q->GetEndPoint(),
                          q->GetStartPoint(), lin)) {
          continue;
        }
        group.push_back(q);
      }
      AFR_Lin_List list;
      for (FPartialAtomicHoleFeature* f : group) list.push(f);
      // A group that makes no single hole yields null and adds nothing to merged, but its partials
      // are still deleted below.
      if (FAtomicHoleFeature* m = MakeMergedHoleFeature(list)) merged.push(m);
    }
    for (FPartialAtomicHoleFeature* f : group) {
      (void)partials.remove(static_cast<void*>(f));
      delete f;
    }
    if (!p0) (void)partials.remove(0);
  }
}

// Sorts the ends of the group into two sides, checks that the second side goes round far enough
// and passes the wall check, then builds new ends, wall and parameters. Nothing is taken over from
// the partials, so the caller may delete them afterwards.
FAtomicHoleFeature* FGHoleRecognizer::MakeMergedHoleFeature(const AFR_Lin_List& group) {
  if (group.num_entry() == 0) return nullptr;
  const auto* head = static_cast<const FPartialAtomicHoleFeature*>(group[0]);
  if (!head) return nullptr;
  FAtomicFeatureType kind = head->GetType();

  MODENT_LIST firstList, secondList;
  FRPosition m1, m2;
  bool haveReference = false;
  for (int i = 0; i < group.num_entry(); ++i) {
    const auto* f = static_cast<const FPartialAtomicHoleFeature*>(group[i]);
    if (!f || !f->GetFirstEnd() || !f->GetSecondEnd()) continue;
    MODENT_LIST e1, e2;
    endCoedges(f->GetFirstEnd(), e1);
    endCoedges(f->GetSecondEnd(), e2);
    if (e1.num_ents() == 0 || e2.num_ents() == 0) continue;
    const FRPosition mid1 = MOD_COEDGE(e1.get(0)).mid_pos();
    // Partials may name their ends in opposite order. The first usable one fixes the sides, and a
    // later one is swapped when its first end is no nearer to m1 than to m2: with m1 at height 0
    // and m2 at 10, a first end at height 9 goes to the second side.
    if (!haveReference) {
      m1 = mid1;
      m2 = MOD_COEDGE(e2.get(0)).mid_pos();
      haveReference = true;
      firstList.push(e1);
      secondList.push(e2);
    } else if ((mid1 - m1).len() >= (mid1 - m2).len()) {
      firstList.push(e2);
      secondList.push(e1);
    } else {
      firstList.push(e1);
      secondList.push(e2);
    }
  }
  if (secondList.num_ents() == 0) return nullptr;

  MODENT_LIST sideFaces;
  for (int i = 0; i < secondList.num_ents(); ++i)
    sideFaces.add(MOD_COEDGE(secondList.get(i)).owner_face().data());

  if (!closesIntoRing(secondList)) {
    // The sectors do not close around the axis (a hole cut open by a side face): still one
    // hole when together they wrap more than half a turn, as the pre-pass keeps such faces.
    FRPosition point;
    FRUnitVector axis;
    double r = 0.0, second = 0.0;
    (void)FGHoleGetAxisParams(MOD_FACE(sideFaces.get(0)), kind, point, axis, r, second);
    // The sweep is measured about the axis point level with the end, found by projecting a coedge
    // midpoint onto the axis.
    const FRPosition about = MOD_COEDGE(secondList.get(0)).mid_pos().project(point, axis);
    double sweep = 0.0;
    FGHoleGetSweepAngle(secondList, about, sweep);
    if (!(sweep > kPartialPi + FR_RESABS)) return nullptr;
  }

  FVolumeType volume = FVOLUME_NONE;
  (void)FGHoleGetVolumeType(MOD_FACE(sideFaces.get(0)), volume, kind);
  // Only depressions need the wall check. Both ends are collected, since either may stand on a
  // flat floor or step.
  if (volume == FVOLUME_DEPRESSION) {
    for (int i = 0; i < sideFaces.num_ents(); ++i)
      if (!HasConvexInnerLoops(MOD_FACE(sideFaces.get(i)))) return nullptr;
    MODENT_LIST ends, planes;
    ends.add(firstList);
    ends.add(secondList);
    if (!CollectEndPlanes(MOD_FACE(sideFaces.get(0)), ends, planes) ||
        !CheckFloorPlanes(sideFaces, planes)) {
      return nullptr;
    }
  }

  // The geometry comes from the owner of the last second-end coedge (the wall's first node).
  const MOD_FACE geometry(MOD_COEDGE(secondList.get(secondList.num_ents() - 1)).owner_face());
  FRPosition e;
  FRUnitVector axis;
  double radius = 0.0, second = 0.0;
  if (!geometry.isNULL()) {
    (void)FGHoleGetFaceKind(geometry, kind);
    (void)FGHoleGetAxisParams(geometry, kind, e, axis, radius, second);
    (void)FGHoleGetVolumeType(geometry, volume, kind);
  }
  // A unit vector has length 1 and an unset one 0, so 0.5 tells them apart. The test comes before
  // the first allocation, so returning here leaks nothing.
  if (axis.len() < 0.5) return nullptr;

  // The second end is built first because the first end links to it as its next.
  FHoleEnd* secondEnd = new FHoleEnd(FGHoleFacesAcross(secondList, secondList.num_ents()),
                                     new FLoopExten(secondList, nullptr), nullptr);
  FHoleEnd* firstEnd = new FHoleEnd(FGHoleFacesAcross(firstList, firstList.num_ents()),
                                    new FLoopExten(firstList, nullptr), secondEnd);
  // One wall node per side face, the geometry face first.
  FHoleFaceNode* nodes = nullptr;
  // A face that owns several second-end coedges still gets a single node.
  MODENT_LIST placed;
  for (int i = 0; i < secondList.num_ents(); ++i) {
    const MOD_FACE owner = MOD_COEDGE(secondList.get(i)).owner_face();
    if (placed.add(owner.data())) nodes = new FHoleFaceNode(owner, nodes);
  }
  FLoopExten* innerChain = nullptr;
  for (const FHoleFaceNode* n = nodes; n; n = n->next)
    innerChain = FGHoleAddInnerLoops(n->face, innerChain);
  FHoleWall* wall = new FHoleWall(innerChain, new FHoleFaceGroup(nodes));

  FRPosition r1;
  if (firstList.num_ents() > 0) {
    r1 = MOD_COEDGE(firstList.get(0)).start_pos();
  } else {
    mil_surf_type type = mil_surf_unknown;
    int simplified = 0;
    FRPosition point;
    FRUnitVector coneAxis;
    double r = 0.0, alpha = 0.0;
    (void)geometry.surf_params(type, simplified, point, coneAxis, r, alpha);
    const double t = std::tan(alpha);
    r1 = std::fabs(t) > FR_RESABS ? point + (r / t) * coneAxis : point;
  }
  const FRPosition r2 = MOD_COEDGE(secondList.get(0)).start_pos();
  // The axis is made to point from the second end to the first. With r1 at height 0, r2 at height
  // 10 and the axis upward, the product is -10 and the axis is turned down.
  if ((r1 - r2) % axis < -FR_RESABS) axis = -axis;
  // Each end is measured in its own outward direction, so the axis must be turned before this. a
  // and c belong to the first end, b and d to the second; FGHoleMakeParam takes them as a, b, c,
  // d.
  FRPosition a, c, b, d;
  FGHoleEndExtremes(firstList, firstList.num_ents(), axis, r1, a, c);
  FGHoleEndExtremes(secondList, secondList.num_ents(), -axis, r2, b, d);
  // A zero half-angle makes a cone a cylinder.
  if (std::fabs(second) < FR_RESABS) {
    if (kind == FATOMIC_CONE) kind = FATOMIC_CYLINDER;
    if (kind == FATOMIC_CONE_SIMPLIFIED) kind = FATOMIC_CYLINDER_SIMPLIFIED;
  }
  FHoleParam* param = FGHoleMakeParam(kind, volume, radius, second, a, b, c, d, e, axis);
  return new FAtomicHoleFeature(wall, firstEnd, param, kind, 0);
}

// A chain is judged by its first feature alone. Chains added here are searched too, so two coaxial
// merged features of one volume type can share a new chain.
void FGHoleRecognizer::AddMergedFeaturesToChains(FGHoleChainList& chains, AFR_Lin_List& merged) {
  const double lin = LinearTolerance();
  const int before = chains.num_entry();
  int made = 0;
  for (int i = 0; i < merged.num_entry(); ++i) {
    auto* m = static_cast<FAtomicHoleFeature*>(merged[i]);
    if (!m) continue;
    FRVector axis;
    m->GetAxis(axis);
    FHoleAxisPoints points;
    m->GetAxisPoints(points);
    FFeatureCoaxChain* found = nullptr;
    for (int k = 0; k < chains.num_entry() && !found; ++k) {
      FFeatureCoaxChain* chain = chains[k];
      FAtomicHoleFeature* f = chain ? chain->GetFeature(0) : nullptr;
      if (!f) continue;
      FRVector a;
      f->GetAxis(a);
      FHoleAxisPoints fp;
      f->GetAxisPoints(fp);
      const FRVector between = fp.e - points.e;
      // Coaxial means parallel axes, opposite ones included, with the axis points coinciding or
      // joined by a line along the axis.
      if (GetDirectionRelation(axis, normalise(a)) != 0 &&
          (between.len() < lin || GetDirectionRelation(normalise(a), normalise(between)) != 0)) {
        found = chain;
      }
    }
    // The search stops at the first coaxial chain. If that one has the other volume type, the
    // feature starts a new chain, so holes and bosses are not mixed.
    if (found && found->GetFeature(0)->GetVolumeType() == m->GetVolumeType()) {
      AFRList<FAtomicHoleFeature*> features;
      for (int k = 0; k < found->num_entry(); ++k) features.push((*found)[k]);
      features.push(m);
      found->SetFeatures(features);
    } else {
      AFRList<FAtomicHoleFeature*> features;
      features.push(m);
      // Numbers continue from the original length: with 3 chains at the start, the new ones get 3,
      // 4 and so on.
      chains.push(new FFeatureCoaxChain(features, before + made));
      ++made;
    }
  }
  // The chains own the features now, so the list only forgets its pointers.
  merged.clear();
}
