// Combining the pieces of one hole that the body divides into several features on one
// surface: each group whose pieces lie within the span of its deepest piece becomes one
// feature.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "holes/FRHoleRecognizer.h"
#include "holes/detail/HoleGeometry.h"

#include <cmath>
#include <vector>

using fr::holes::detail::IsNullWithin;

namespace {

// Gives GetRelativePosition a value it can compare with FRNullVector when two ends coincide,
// instead of normalising a vector that is almost zero.
FRUnitVector NullOrUnit(const FRVector& v) {
  return IsNullWithin(v, FR_KERN_RESABS) ? FRUnitVector() : normalise(v);
}

// Lists of a piece can name other pieces of the same group; BuildCombinedHole removes those once
// everything is gathered.
void AddRelations(FRHoleFeature& to, FRHoleFeature& from) {
  to.GetCoaxialAdjacentHoles().add(from.GetCoaxialAdjacentHoles());
  to.GetEndedOnByHoles().add(from.GetEndedOnByHoles());
  to.GetEndsOnHoles().add(from.GetEndsOnHoles());
  to.GetSideAdjacentHoles().add(from.GetSideAdjacentHoles());
}

// The slots follow the argument order of CombineEndTypes: type 2 goes to slot 0, type 1 to slot 1
// and type 3 to slot 2. Other types are not counted.
void CountEndType(int type, int counts[3]) {
  if (type == 2) ++counts[0];
  if (type == 1) ++counts[1];
  if (type == 3) ++counts[2];
}

// The point of the list farthest from its first; a later one wins only when farther by more
// than FR_KERN_RESABS.
FRPosition FarthestFromFirst(const std::vector<FRPosition>& points) {
  // Needs at least one point. The callers put the deepest piece's own extent first, so distances
  // are measured from it.
  FRPosition best = points.front();
  double bestDistance = 0.0;
  for (const FRPosition& p : points) {
    const double d = p.distance(points.front());
    if (d > bestDistance + FR_KERN_RESABS) {
      bestDistance = d;
      best = p;
    }
  }
  return best;
}

}  // namespace

// Takes one feature at a time, gathers the pieces related to it, and tries to merge those on the
// deepest piece's axis segment into that piece. Merged pieces are deleted and the new features
// appended; refused groups stay in features unmerged. New features do not enter work, so they are
// not combined again in the same call.
void FRHoleRecognizer::CombineDisconnectedHoles(AFRList<FRHoleFeature*>& features) {
  if (features.num_entry() < 2) return;
  AFRList<FRHoleFeature*> work = features;
  AFRList<FRHoleFeature*> dead, created;
  while (work.num_entry() > 0) {
    FRHoleFeature* f = work[0];
    work.remove_index(0);
    AFRList<FRHoleFeature*> group;
    if (CollectRelatedHoles(f, work, group) == 0) continue;
    group.push(f);
    FRHoleFeature* deepest = nullptr;
    GetDeepestHole(group, deepest);
    if (!deepest) continue;
    group.remove(deepest);
    (void)KeepHolesOnAxisSegment(deepest, group);
    // When f is itself the deepest, or was dropped for lying off the segment, it goes back for
    // another try. The loop still ends, because both branches below take the deepest out of work.
    if (!group.find(f)) work.add(f);
    AFRList<FRHoleFeature*> combined;
    FRHoleFeature* made = nullptr;
    if (BuildCombinedHole(deepest, group, combined, made)) {
      // Used pieces must leave work, or a later group could pick them up and they would be deleted
      // twice.
      work.remove(deepest);
      work.remove(combined);
      dead.add(deepest);
      dead.add(combined);
      created.push(made);
    } else {
      // A refused group is not tried again with any of its members.
      work.remove(group);
      work.remove(deepest);
    }
  }
  // Each piece leaves the caller's list before it is deleted, so features holds no dangling
  // pointer.
  for (int i = 0; i < dead.num_entry(); ++i) {
    features.remove(dead[i]);
    delete dead[i];
  }
  features.push(created);
}

// The candidates should not hold f itself; the caller takes it out of work first. With no
// candidates the function returns before out is cleared.
int FRHoleRecognizer::CollectRelatedHoles(FRHoleFeature* f,
                                          const AFRList<FRHoleFeature*>& candidates,
                                          AFRList<FRHoleFeature*>& out) {
  if (!f || candidates.num_entry() == 0) return 0;
  out.clear();
  for (int i = 0; i < candidates.num_entry(); ++i) {
    if (AreHolesRelated(f, candidates[i])) out.push(candidates[i]);
  }
  return out.num_entry();
}

// Two pieces belong together when they have the same volume type, the same axis and the same
// surface geometry. Only the first shell face of each is compared, so it stands for the whole
// shell.
int FRHoleRecognizer::AreHolesRelated(FRHoleFeature* f1, FRHoleFeature* f2) {
  if (!f1 || !f2 || f1->GetVolumeType() != f2->GetVolumeType()) return 0;
  const FRHoleParam* p1 = f1->GetHoleParam();
  const FRHoleParam* p2 = f2->GetHoleParam();
  if (!p1 || !p2) return 0;
  if (!IdenticalAxis(p1->GetAxisPosition(), normalise(p1->GetAxis()), p2->GetAxisPosition(),
                     normalise(p2->GetAxis()), FR_KERN_RESABS)) {
    return 0;
  }
  if (f1->GetShellFaces().num_entry() == 0 || f2->GetShellFaces().num_entry() == 0) return 0;
  return MOD_FACE(f1->GetShellFaces()[0]).geometry_is_same(MOD_FACE(f2->GetShellFaces()[0]));
}

// An empty list leaves deepest as it was, which is why the caller sets it to null beforehand. A
// later feature wins only when deeper by more than FR_KERN_RESABS, so near ties keep the earlier
// one; a depth of 0 can still be chosen.
void FRHoleRecognizer::GetDeepestHole(const AFRList<FRHoleFeature*>& features,
                                      FRHoleFeature*& deepest) {
  if (features.num_entry() == 0) return;
  deepest = nullptr;
  double depth = 0.0;
  for (int i = 0; i < features.num_entry(); ++i) {
    FRHoleFeature* f = features[i];
    if (!f || !f->GetHoleParam()) continue;
    const double d = f->GetHoleParam()->GetDepth();
    if (!deepest || d > depth + FR_KERN_RESABS) {
      deepest = f;
      depth = d;
    }
  }
}

// Narrows group in place. The caller can ignore the result because BuildCombinedHole refuses an
// empty group.
int FRHoleRecognizer::KeepHolesOnAxisSegment(FRHoleFeature* deepest,
                                             AFRList<FRHoleFeature*>& group) {
  if (!deepest || !deepest->GetHoleParam()) return 0;
  const FRHoleParam* p = deepest->GetHoleParam();
  AFRList<FRHoleFeature*> kept;
  for (int i = 0; i < group.num_entry(); ++i) {
    if (HasExtentOnSegment(group[i], p->GetFeatureLowerMaxExtent(), p->GetFeatureUpperMaxExtent(),
                           p->GetDepth())) {
      kept.push(group[i]);
    }
  }
  group = kept;
  return group.num_entry();
}

// One end on the segment is enough, so a piece may still stick out at its other end;
// GetRelativePosition reports that as 5 or 6.
int FRHoleRecognizer::HasExtentOnSegment(FRHoleFeature* feature, const FRPosition& lower,
                                         const FRPosition& upper, double length) {
  if (!feature || !feature->GetHoleParam()) return 0;
  const FRHoleParam* p = feature->GetHoleParam();
  const FRPosition ends[2] = {p->GetFeatureLowerMaxExtent(), p->GetFeatureUpperMaxExtent()};
  for (const FRPosition& e : ends) {
    // The distances to both ends add up to the length only for a point on the segment. For 0 to
    // 10, a point at 4 gives 4 + 6 = 10, while one at 12 gives 12 + 2 = 14 and fails.
    const double s = e.distance(lower) + e.distance(upper);
    if (length - FR_KERN_RESABS < s && s < length + FR_KERN_RESABS) return 1;
  }
  return 0;
}

// Tells where the member lies against the deepest, along the deepest's axis. For a deepest from 0
// to 10: 0 to 10 is 1, 2 to 6 is 2, 0 to 6 is 3, 4 to 10 is 4, -1 to 6 is 5 and 4 to 12 is 6. A
// member past both ends gives 5, as that is tested first, and one that fits no case gives 0.
int FRHoleRecognizer::GetRelativePosition(FRHoleFeature* deepest, FRHoleFeature* member) {
  if (!deepest || !member || !deepest->GetHoleParam() || !member->GetHoleParam()) return 0;
  const FRHoleParam* fp = deepest->GetHoleParam();
  const FRHoleParam* mp = member->GetHoleParam();
  const FRUnitVector a = normalise(fp->GetAxis());
  FRPosition l = mp->GetFeatureLowerMaxExtent();
  FRPosition u = mp->GetFeatureUpperMaxExtent();
  // A member of opposite direction has its ends swapped, so lower is compared with lower.
  if (mp->GetAxis() == -a) std::swap(l, u);
  const FRUnitVector d1 = NullOrUnit(l - fp->GetFeatureLowerMaxExtent());
  const FRUnitVector d2 = NullOrUnit(u - fp->GetFeatureUpperMaxExtent());
  const bool n1 = d1 == FRNullVector;
  const bool n2 = d2 == FRNullVector;
  if (n1 && n2) return 1;
  if (d1 == a && d2 == -a) return 2;
  if (n1 && d2 == -a) return 3;
  if (d1 == a && n2) return 4;
  if (d1 == -a) return 5;
  if (d2 == a) return 6;
  return 0;
}

// Returns 1 when the member's end faces and end types allow merging at its position. An end lying
// inside the deepest must carry no end faces, as in cases 2, 3 and 4.
int FRHoleRecognizer::CheckCombinePosition(FRHoleFeature* deepest, FRHoleFeature* member,
                                           int& position) {
  if (!deepest || !member || !deepest->GetHoleParam() || !member->GetHoleParam()) return 0;
  position = GetRelativePosition(deepest, member);
  // This runs before AlignHoleAxes, so the member may still point the other way. Its ends are read
  // swapped here to make end 2 the lower end along the deepest's axis.
  const bool opposite =
      member->GetHoleParam()->GetAxis() == -normalise(deepest->GetHoleParam()->GetAxis());
  const int e2 = opposite ? member->GetEndType1() : member->GetEndType2();
  const int c2 = opposite ? member->GetEndFaces1().num_entry() : member->GetEndFaces2().num_entry();
  const int e1 = opposite ? member->GetEndType2() : member->GetEndType1();
  const int c1 = opposite ? member->GetEndFaces2().num_entry() : member->GetEndFaces1().num_entry();
  switch (position) {
    case 1:
      return (c2 > 0 && e2 == 2) ? 0 : 1;
    case 2:
      return (c2 > 0 || c1 > 0) ? 0 : 1;
    case 3:
      return ((c2 > 0 && e2 == 2) || c1 > 0) ? 0 : 1;
    case 4:
      return c2 > 0 ? 0 : 1;
    case 5:
      return e1 != 2 ? 0 : 1;
    case 6:
      return (e2 != 2 || deepest->GetEndType1() == 1 || deepest->GetEndType1() == 3) ? 0 : 1;
    default:
      return 1;
  }
}

// One refused member refuses the whole group. Positions 5 and 6 may pass their own check, but a
// member reaching past the deepest still gives 0.
int FRHoleRecognizer::CanCombineHoles(FRHoleFeature* deepest,
                                      const AFRList<FRHoleFeature*>& group) {
  if (!deepest || group.num_entry() == 0) return 0;
  bool outside = false;
  for (int i = 0; i < group.num_entry(); ++i) {
    int position = 0;
    if (!CheckCombinePosition(deepest, group[i], position)) return 0;
    if (position < 1 || position > 6) return 0;
    if (position == 5 || position == 6) outside = true;
  }
  return outside ? 0 : 1;
}

// Records which members were turned, so that BuildCombinedHole can turn them back if it gives up.
void FRHoleRecognizer::AlignHoleAxes(FRHoleFeature* deepest, const AFRList<FRHoleFeature*>& group,
                                     AFRList<FRHoleFeature*>& reversed) {
  if (!deepest || !deepest->GetHoleParam()) return;
  const FRVector a = deepest->GetHoleParam()->GetAxis();
  for (int i = 0; i < group.num_entry(); ++i) {
    FRHoleFeature* g = group[i];
    if (!g || !g->GetHoleParam()) continue;
    if (g->GetHoleParam()->GetAxis() == -a) {
      (void)ReverseHoleFeature(g);
      reversed.push(g);
    }
  }
}

// Describes the same hole from the other direction by swapping all end-1 data with end-2 data.
// Calling it twice restores the feature, which is how BuildCombinedHole undoes AlignHoleAxes. A
// new field that depends on the end has to be swapped here too.
int FRHoleRecognizer::ReverseHoleFeature(FRHoleFeature* feature) {
  if (!feature || !feature->GetHoleParam()) return 0;
  FRHoleParam* p = feature->GetHoleParam();
  p->SetAxis(-p->GetAxis());
  const FRPosition upper = p->GetFeatureUpperMaxExtent();
  p->SetFeatureUpperMaxExtent(p->GetFeatureLowerMaxExtent());
  p->SetFeatureLowerMaxExtent(upper);
  const FRPosition max1 = p->GetFirstEndMaxExtent();
  p->SetFirstEndMaxExtent(p->GetSecondEndMaxExtent());
  p->SetSecondEndMaxExtent(max1);
  const FRPosition min1 = p->GetFirstEndMinExtent();
  p->SetFirstEndMinExtent(p->GetSecondEndMinExtent());
  p->SetSecondEndMinExtent(min1);
  const double r1 = p->GetRadiusAtExtent1();
  p->SetRadiusAtExtent1(p->GetRadiusAtExtent2());
  p->SetRadiusAtExtent2(r1);
  // Copied, not referenced, because the next call overwrites the list it came from.
  const AFRList<int> endFaces1 = feature->GetEndFaces1();
  feature->SetEndFaces1(feature->GetEndFaces2());
  feature->SetEndFaces2(endFaces1);
  const AFRList<int> support1 = feature->GetSupportEndFaces1();
  feature->SetSupportEndFaces1(feature->GetSupportEndFaces2());
  feature->SetSupportEndFaces2(support1);
  const AFRList<int> coedges1 = feature->GetEndCoedges1();
  feature->SetEndCoedges1(feature->GetEndCoedges2());
  feature->SetEndCoedges2(coedges1);
  const int type1 = feature->GetEndType1();
  feature->SetEndType1(feature->GetEndType2());
  feature->SetEndType2(type1);
  int beyond1 = 0, beyond2 = 0;
  (void)feature->GetFaceBeyondEnd1(&beyond1);
  (void)feature->GetFaceBeyondEnd2(&beyond2);
  feature->SetFaceBeyondEnd1(&beyond2);
  feature->SetFaceBeyondEnd2(&beyond1);
  return 1;
}

// Any mixed end, or open and closed ends together, gives 3: one open and one closed make 3, two
// open make 2. With nothing counted the result is 0.
int FRHoleRecognizer::CombineEndTypes(int open, int closed, int mixed) {
  if (mixed > 0) return 3;
  if (closed > 0 && open > 0) return 3;
  if (closed > 0) return 1;
  if (open > 0) return 2;
  return 0;
}

// Builds a new feature from the deepest piece and merges the group's data into it. The group is
// checked and aligned before anything is allocated, so a refusal returns 0 with created and
// combined untouched. On success the caller owns created and is left to delete the old pieces.
int FRHoleRecognizer::BuildCombinedHole(FRHoleFeature* deepest,
                                        const AFRList<FRHoleFeature*>& group,
                                        AFRList<FRHoleFeature*>& combined,
                                        FRHoleFeature*& created) {
  if (!deepest || group.num_entry() == 0 || !deepest->GetHoleParam()) return 0;
  FRHoleFeature* f = deepest;
  const int t1 = f->GetEndType1();
  const int t2 = f->GetEndType2();
  // Brings the deepest's type-2 end (volume type 1) or type-1 end (volume type 2) to end 2. This
  // must come before CanCombineHoles, as positions and end checks follow the deepest's axis. A
  // refused group still leaves it turned.
  if ((f->GetVolumeType() == 1 && t1 == 2 && t2 != 2) ||
      (f->GetVolumeType() == 2 && t1 == 1 && t2 != 1)) {
    (void)ReverseHoleFeature(f);
  }
  if (!CanCombineHoles(f, group)) return 0;
  AFRList<FRHoleFeature*> reversed;
  AlignHoleAxes(f, group, reversed);
  AFRList<FRHoleFeature*> positions[7];
  for (int i = 0; i < group.num_entry(); ++i) {
    // The position codes run from 0 to 6, hence seven lists.
    positions[GetRelativePosition(f, group[i])].push(group[i]);
  }
  if (positions[0].num_entry() > 0 || positions[5].num_entry() > 0 ||
      positions[6].num_entry() > 0) {
    for (int i = 0; i < reversed.num_entry(); ++i) (void)ReverseHoleFeature(reversed[i]);
    return 0;
  }
  // Positions 1 and 4 meet the deepest at its upper end, which is end 1; positions 1 and 3 meet it
  // at its lower end, end 2. Members at position 1 count at both ends.
  AFRList<FRHoleFeature*> shareEnd1 = positions[1];
  shareEnd1.push(positions[4]);
  AFRList<FRHoleFeature*> shareEnd2 = positions[1];
  shareEnd2.push(positions[3]);

  auto* c = new FRHoleFeature();
  c->CopyDataFrom(*f);
  const FRHoleParam* fp = f->GetHoleParam();

  // Working copies of the deepest's lists. They grow as members are gathered and are written to
  // the new feature at the end, so the deepest's own lists stay as they are.
  AFRList<int> endCoedges1 = f->GetEndCoedges1(), endCoedges2 = f->GetEndCoedges2();
  AFRList<int> shell = f->GetShellFaces(), endFaces1 = f->GetEndFaces1(),
               endFaces2 = f->GetEndFaces2(), extended = f->GetExtendedEndFaces(),
               support1 = f->GetSupportEndFaces1(), support2 = f->GetSupportEndFaces2();
  int obstruction = f->GetObstructionFlag();
  std::vector<FRPosition> a1{fp->GetFirstEndMinExtent()};
  std::vector<FRPosition> a2{fp->GetSecondEndMinExtent()};
  double w1 = fp->GetWrapAngle(), w2 = fp->GetWrapAngle();
  // Zero marks a wrap angle still to be worked out from the pieces below; a deepest that is not
  // partial keeps its own.
  double k = f->GetPartialFlag() == 0 ? fp->GetWrapAngle() : 0.0;
  int counts1[3] = {0, 0, 0}, counts2[3] = {0, 0, 0};

  // The members sharing one of F's ends bring that end's data: end 2 with W1 and A2, end 1
  // with W2 and A1; members strictly inside at that end keep their extended end faces out.
  const auto gather = [&](const AFRList<FRHoleFeature*>& members, bool end2, double& wrap,
                          std::vector<FRPosition>& mins, int counts[3], AFRList<int>& coedges,
                          AFRList<int>& ends, AFRList<int>& supports,
                          const AFRList<FRHoleFeature*>& inside) {
    for (int i = 0; i < members.num_entry(); ++i) {
      FRHoleFeature* g = members[i];
      const FRHoleParam* gp = g->GetHoleParam();
      wrap += gp->GetWrapAngle();
      mins.push_back(end2 ? gp->GetSecondEndMinExtent() : gp->GetFirstEndMinExtent());
      if (g->GetObstructionFlag()) obstruction = 1;
      CountEndType(end2 ? g->GetEndType2() : g->GetEndType1(), counts);
      coedges.add(end2 ? g->GetEndCoedges2() : g->GetEndCoedges1());
      shell.add(g->GetShellFaces());
      ends.add(end2 ? g->GetEndFaces2() : g->GetEndFaces1());
      supports.add(end2 ? g->GetSupportEndFaces2() : g->GetSupportEndFaces1());
      if (!inside.find(g)) extended.add(g->GetExtendedEndFaces());
      AddRelations(*c, *g);
    }
  };
  gather(shareEnd2, true, w1, a2, counts2, endCoedges2, endFaces2, support2, positions[3]);
  gather(shareEnd1, false, w2, a1, counts1, endCoedges1, endFaces1, support1, positions[4]);
  // The deepest's own ends count too. If its end 1 is type 2 and one member sharing that end is
  // type 1, the counts are 1 and 1 and the combined end becomes 3.
  CountEndType(f->GetEndType1(), counts1);
  CountEndType(f->GetEndType2(), counts2);
  c->SetEndType1(CombineEndTypes(counts1[0], counts1[1], counts1[2]));
  c->SetEndType2(CombineEndTypes(counts2[0], counts2[1], counts2[2]));
  // Members inside at both ends add only shell faces and relations. One that is obstructed, or has
  // an end other than type 2, marks the whole hole as obstructed.
  for (int i = 0; i < positions[2].num_entry(); ++i) {
    FRHoleFeature* g = positions[2][i];
    if (g->GetObstructionFlag() || g->GetEndType1() != 2 || g->GetEndType2() != 2) obstruction = 1;
    shell.add(g->GetShellFaces());
    AddRelations(*c, *g);
  }
  // The pieces are deleted after a successful merge, so the new feature must not keep pointers to
  // them in its relation lists.
  c->GetCoaxialAdjacentHoles().remove(f);
  c->GetEndedOnByHoles().remove(f);
  c->GetEndsOnHoles().remove(f);
  c->GetSideAdjacentHoles().remove(f);
  for (int i = 0; i < group.num_entry(); ++i) {
    c->GetCoaxialAdjacentHoles().remove(group[i]);
    c->GetEndedOnByHoles().remove(group[i]);
    c->GetEndsOnHoles().remove(group[i]);
    c->GetSideAdjacentHoles().remove(group[i]);
  }
  c->SetObstructionFlag(obstruction);
  c->SetEndCoedges1(endCoedges1);
  c->SetEndCoedges2(endCoedges2);
  c->SetShellFaces(shell);
  c->SetEndFaces1(endFaces1);
  c->SetEndFaces2(endFaces2);
  c->SetExtendedEndFaces(extended);
  c->SetSupportEndFaces1(support1);
  c->SetSupportEndFaces2(support2);

  FRHoleParam* block = nullptr;
  const int type = c->GetSurfaceType();
  // The block's class must follow the surface type. The cast guards the copy: if the deepest's
  // block is of another class, the new block keeps its constructed values.
  if (type >= 1 && type <= 4) {
    auto* cone = new FRHoleConeParam(c);
    if (auto* source = dynamic_cast<const FRHoleConeParam*>(fp)) *cone = *source;
    block = cone;
  } else if (type >= 5 && type <= 8) {
    auto* torus = new FRHoleTorusParam(c);
    if (auto* source = dynamic_cast<const FRHoleTorusParam*>(fp)) *torus = *source;
    block = torus;
  } else {
    block = new FRHoleParam(c);
    *block = *fp;
  }
  // The block has just been assigned from the deepest's, so its owner is set to the new feature
  // afterwards.
  block->SetOwner(c);
  c->SetHoleParam(block);
  block->SetFirstEndMinExtent(FarthestFromFirst(a1));
  block->SetSecondEndMinExtent(FarthestFromFirst(a2));

  if (std::fabs(k) < FR_KERN_RESABS) {
    // Starts from the larger of the two end sums, within tolerance. If the deepest spans 1.5 and
    // one member of 1.5 shares only end 1, then w1 = 1.5, w2 = 3.0 and k = 3.0.
    k = (w1 <= w2 - FR_KERN_RESABS || w1 == w2 + FR_KERN_RESABS) ? w2 : w1;
    AFRList<int> coedges;
    for (int i = 0; i < shell.num_entry(); ++i) {
      coedges.push(fr::holes::detail::CoedgesOfFace(shell[i]));
    }
    // The angle measured over the coedges of all shell faces can only raise k, and the result is
    // capped at a full turn: 3.0 with a measured 3.2 becomes 3.2, and 7.0 becomes 2 pi.
    const double measured = GetCoedgesWrapAngle(c, coedges);
    if (measured > k + FR_KERN_RESABS) k = measured;
    if (k > 2.0 * FR_PI + FR_KERN_RESABS) k = 2.0 * FR_PI;
  }
  block->SetWrapAngle(k);
  c->SetCombinedFlag(1);
  // Holds the members without the deepest, which the caller removes and deletes separately.
  combined = group;
  created = c;
  return 1;
}

// Entries are appended to out, which is not cleared, so the result also counts what it held
// before. With fewer than two features it returns 0 and leaves out alone.
int FRHoleRecognizer::CollectPartialHoles(const AFRList<FRHoleFeature*>& features,
                                          AFRList<FRHoleFeature*>& out) {
  if (features.num_entry() < 2) return 0;
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i] && features[i]->GetPartialFlag()) out.push(features[i]);
  }
  return out.num_entry();
}
