/*
 * Pools hole-like chains that lie on one axis line into records, then fires rays out of their end
 * loops and re-types the chains whose way out is blocked. CreateCoaxialChains feeds Pass either
 * one layer at a time or all layers at once; Pass sorts each group and hands runs of it to
 * NewRecord, which picks the axis and runs CheckObstructions. Only the pooled mode goes on to
 * SplitAtObstructions, which cuts records where a ray hits material. The chain types written here
 * are read back by ComputeMachiningExtents, so it must run after the records are made.
 */
#include "holes/FRHoleCoaxialBuilder.h"

#include "base/geometry/FRConstants.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "holes/FRHoleChainBuilder.h"
#include "holes/FRHoleLayer.h"
#include "holes/FRHoleMessages.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>

namespace {

// End loops are sampled this far inside their rim, so that no ray grazes the hole's wall.
constexpr double kInset = 0.001;

FRPosition Mid(const FRHoleChain* chain) {
  return interpolate(0.5, chain->GetChainLowerMaxExtent(), chain->GetChainUpperMaxExtent());
}

// A null chain counts as not hole-like, so Pass can read the axis of whatever passes this test.
bool IsHoleLike(const FRHoleChain* chain) {
  return chain && (chain->GetVolumeType() == 1 || chain->GetVolumeType() == 3);
}

// The chain of P's related chains (ends-on, ended-on-by, side-adjacent) also related to Q.
bool ShareRelatedChain(const FRHoleChain* p, const FRHoleChain* q) {
  // A null chain shares nothing, which ends a run in ConnectedPrefix. The three kinds of relation
  // are merged before comparing, so a chain that p ends on and that is side-adjacent to q counts.
  // A direct relation between p and q alone is not enough; both must name the same chain.
  if (!p || !q) return false;
  AFRList<FRHoleChain*> mine = p->GetEndsOnChains();
  mine.push(p->GetEndedOnByChains());
  mine.push(p->GetSideAdjacentChains());
  AFRList<FRHoleChain*> theirs = q->GetEndsOnChains();
  theirs.push(q->GetEndedOnByChains());
  theirs.push(q->GetSideAdjacentChains());
  for (int i = 0; i < mine.num_entry(); ++i) {
    if (theirs.find(mine[i])) return true;
  }
  return false;
}

// visit(chain, segment, block) for every segment with a block of every chain, in order.
template <class Visit>
void ForEachSegment(const AFRList<FRHoleChain*>& chains, Visit visit) {
  // Null chains, null features and features without a block are skipped here, so visitors use
  // their arguments without checking them.
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (!chains[i]) continue;
    const AFRList<FRHoleFeature*>& features = chains[i]->GetHoleFeatures();
    for (int j = 0; j < features.num_entry(); ++j) {
      if (features[j] && features[j]->GetHoleParam()) {
        visit(chains[i], features[j], features[j]->GetHoleParam());
      }
    }
  }
}

// The first coedge stands for the whole loop. An empty loop gives 0, which IsBlocked and
// ComputeMachiningExtents take as nothing to fire at.
int BodyOfCoedges(const AFRList<int>& coedges) {
  if (coedges.num_entry() == 0) return 0;
  return MOD_COEDGE(coedges[0]).owner_face().body().data();
}

}  // namespace

int FRHoleCoaxialBuilder::CreateCoaxialChains(const AFRList<FRHoleLayer*>& layers,
                                              AFRList<FRCoaxialChainInfo*>& out) {
  using namespace FRHoleCallBackRows;
  // No layers counts as success, and the host is not told.
  if (layers.num_entry() == 0) return 1;
  int count = layers.num_entry();
  if (!m_progress.Notify(FRHOLE_LAYER_PROCESSED_FOR_COAXIALITY, &count)) return 0;
  // Pooling lets chains of different layers share a record. Pass then keeps each group whole, and
  // SplitAtObstructions does the cutting afterwards.
  if (m_controls.GetCoaxialHolesAcrossLayersFlag()) {
    AFRList<FRHoleChain*> all;
    for (int i = 0; i < layers.num_entry(); ++i) {
      if (layers[i]) all.push(layers[i]->GetChains());
    }
    Pass(all, out);
    if (!m_progress.Notify(FRHOLE_COAXCHAIN_CREATED, layers[0])) return 0;
    SplitAtObstructions(out);
    return 1;
  }
  for (int i = 0; i < layers.num_entry(); ++i) {
    if (!layers[i]) continue;
    Pass(layers[i]->GetChains(), out);
    // Records made before the host stops the pass stay in out, where the caller owns them.
    if (!m_progress.Notify(FRHOLE_COAXCHAIN_CREATED, layers[i])) return 0;
  }
  return 1;
}

// The list is taken by value because the pass uses it up; the layer's own list keeps its chains.
void FRHoleCoaxialBuilder::Pass(AFRList<FRHoleChain*> working, AFRList<FRCoaxialChainInfo*>& out) {
  const bool all = m_controls.GetCoaxialHolesAcrossLayersFlag() != 0;
  int i = 0;
  while (i < working.num_entry()) {
    FRHoleChain* x = working[i];
    if (!IsHoleLike(x)) {
      ++i;
      continue;
    }
    const FRVector axis = x->GetChainAxis();
    AFRList<FRHoleChain*> group;
    if (working.num_entry() == 1) {
      group.push(x);
    } else {
      for (int j = 0; j < working.num_entry(); ++j) {
        FRHoleChain* y = working[j];
        if (!IsHoleLike(y)) continue;
        const FRVector a = y->GetChainAxis();
        // A chain pointing the other way still belongs to the group, since only the line matters.
        // The next test drops chains that are parallel but offset from x's upper extent.
        if (!(a == axis) && !(a == -axis)) continue;
        if (!y->GetChainUpperMaxExtent().is_on_line(normalise(axis), x->GetChainUpperMaxExtent())) {
          continue;
        }
        group.push(y);
      }
    }
    // The group contains x itself, so working shrinks with each group and the outer loop ends.
    working.remove(group);
    SortAlong(group, axis);
    // The first round records the run at the front, the second the run at the far end of what is
    // left, reached by reversing the group. With the across-layers flag the first round takes the
    // whole group and there is no second.
    for (int take = 0; take < 2 && group.num_entry() > 0; ++take) {
      if (take == 1) group.reverse();
      const int k = all ? group.num_entry() : ConnectedPrefix(group);
      AFRList<FRHoleChain*> front;
      for (int j = 0; j < k; ++j) front.push(group[j]);
      group.remove(front);
      MakeCoaxialChain(front, out);
    }
    // Removing the group has shifted the indexes, so the scan starts again from the front.
    i = 0;
  }
}

// Only neighbours are compared, so the first and last chain of a run need not share anything. With
// four chains linked 0-1 and 1-2 but not 2-3, k grows from 1 to 3 and the result is 3. A non-empty
// group gives at least 1, which lets Pass take something each round.
int FRHoleCoaxialBuilder::ConnectedPrefix(const AFRList<FRHoleChain*>& group) {
  const int n = group.num_entry();
  if (n <= 1) return n;
  int k = 1;
  while (k < n && ShareRelatedChain(group[k - 1], group[k])) ++k;
  return k;
}

// Needs a non-empty list, which both callers check first. When the chain axes differ, as with
// chains of opposite direction, the chain with the widest segment decides: radii 3 and 5 give the
// axis of the chain with 5.
FRCoaxialChainInfo* FRHoleCoaxialBuilder::NewRecord(const AFRList<FRHoleChain*>& chains) {
  auto* record = new FRCoaxialChainInfo();
  record->SetChains(chains);
  FRHoleChain* first = chains[0];
  bool same = true;
  for (int i = 1; i < chains.num_entry() && same; ++i) {
    same = chains[i] && first && chains[i]->GetChainAxis() == first->GetChainAxis();
  }
  if (same && first) {
    record->SetAxis(first->GetChainAxis());
  } else {
    // Starting below zero lets a segment of radius 0 be chosen. Among equal radii the earliest
    // stays.
    double widest = -1.0;
    ForEachSegment(chains, [&](FRHoleChain* chain, FRHoleFeature*, const FRHoleParam* p) {
      const double r = std::max(p->GetRadiusAtExtent1(), p->GetRadiusAtExtent2());
      if (r > widest) {
        widest = r;
        record->SetAxis(chain->GetChainAxis());
      }
    });
  }
  CheckObstructions(record);
  return record;
}

void FRHoleCoaxialBuilder::MakeCoaxialChain(const AFRList<FRHoleChain*>& chains,
                                            AFRList<FRCoaxialChainInfo*>& out) {
  if (chains.num_entry() == 0) return;
  FRCoaxialChainInfo* record = NewRecord(chains);
  out.push(record);
  // The answer does not stop the pass.
  (void)fr::holes::NotifyProgress(FRHoleCallBackRows::FRHOLE_COAXCHAIN_CREATED, record);
}

// The n - 1 rim points are shared evenly and the last coedge takes the remainder: n = 20 over 3
// coedges gives 6, 6 and 7, plus the centre. With fewer rim points than coedges, the first ones
// get one each.
std::vector<FRPosition> FRHoleCoaxialBuilder::SampleEndLoop(const AFRList<int>& coedges,
                                                            const FRPosition& c, const FRVector& u,
                                                            int n) {
  std::vector<FRPosition> points;
  if (n <= 0) return points;
  points.push_back(c);
  const int m = n - 1;
  const int k = coedges.num_entry();
  if (m <= 0 || k == 0) return points;
  const FRUnitVector normal = normalise(u);
  const int q = std::max(1, m / k);
  for (int i = 0; i < k; ++i) {
    int own = q;
    if (m < k) {
      if (i >= m) break;
      own = 1;
    } else if (i == k - 1) {
      own = m - (k - 1) * q;
    }
    if (own <= 0) continue;
    const MOD_COEDGE coedge(coedges[i]);
    double t0 = 0.0, t1 = 0.0;
    FRPosition p0, p1;
    (void)coedge.start_end_params_pos(&t0, &t1, &p0, &p1);
    for (int j = 0; j < own; ++j) {
      // The coedge's end parameter is left out because the next coedge of the loop starts there.
      // With own = 4 the points lie at 0, 1/4, 1/2 and 3/4 of the range.
      const FRPosition onPlane =
          coedge.param_pos(t0 + j * (t1 - t0) / own).project_on_plane(c, normal);
      points.push_back(onPlane - kInset * normalise(onPlane - c));
    }
  }
  return points;
}

// Rays are fired one at a time, centre first, and the first hit ends the search, so hit is the
// point for that sample and not the nearest over the loop. It is left untouched when nothing is
// hit.
bool FRHoleCoaxialBuilder::IsBlocked(const AFRList<int>& coedges, const FRPosition& c,
                                     const FRVector& u, const FRVector& direction, int n, int body,
                                     FRPosition* hit) {
  if (body == 0) return false;
  const MOD_BODY target(body);
  const FRUnitVector d = normalise(direction);
  for (const FRPosition& sample : SampleEndLoop(coedges, c, u, n)) {
    FRPosition at;
    if (target.FireRays(d, &sample, 1, sample, at)) {
      if (hit) *hit = at;
      return true;
    }
  }
  return false;
}

// Rays leave the chain outwards: end 2 of the first feature along -u, end 1 of the last along u.
// Type 3 is tested at both ends and becomes 7 or 10; types 1 and 4 are tested at the lower end
// only and become 8 and 9. Chains already typed 7 to 10 match no branch, so a repeat run after a
// split leaves them alone.
void FRHoleCoaxialBuilder::CheckObstructions(FRCoaxialChainInfo* record) {
  const int n = m_controls.GetObstructionSampleCount();
  AFRList<FRHoleChain*>& chains = record->GetChains();
  for (int i = 0; i < chains.num_entry(); ++i) {
    FRHoleChain* chain = chains[i];
    if (!chain) continue;
    const AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures();
    const int count = features.num_entry();
    if (count == 0 || !features[0] || !features[count - 1]) continue;
    FRHoleFeature* first = features[0];
    FRHoleFeature* last = features[count - 1];
    const FRVector u = chain->GetChainAxis();
    const int body = BodyOfCoedges(first->GetEndCoedges2());
    const int type = chain->GetChainType();
    if (type == 3) {
      const bool start = IsBlocked(first->GetEndCoedges2(), chain->GetChainLowerMaxExtent(), u, -u,
                                   n, body, nullptr);
      const bool finish = IsBlocked(last->GetEndCoedges1(), chain->GetChainUpperMaxExtent(), u, u,
                                    n, body, nullptr);
      if (start && finish) {
        chain->SetChainType(10);
      } else if (start || finish) {
        // ComputeMachiningExtents relies on this orientation: for type 7 it extends only the upper
        // end of the last feature.
        chain->SetChainType(7);
        // The blocked end becomes the finish.
        if (start) (void)FRHoleChainBuilder::ReverseChain(chain);
      }
    } else if (type == 1 || type == 4) {
      if (IsBlocked(first->GetEndCoedges2(), chain->GetChainLowerMaxExtent(), u, -u, n, body,
                    nullptr)) {
        chain->SetChainType(type == 1 ? 8 : 9);
      }
    }
  }
}

// Midpoints are compared, so swapping a chain's lower and upper extents does not change its place.
void FRHoleCoaxialBuilder::SortAlong(AFRList<FRHoleChain*>& chains, const FRVector& direction) {
  const FRUnitVector u = normalise(direction);
  chains.qsort([&u](FRHoleChain* a, FRHoleChain* b) {
    if (!a || !b) return -1;
    return normalise(Mid(a) - Mid(b)) % u >= 0.0 ? -1 : 1;
  });
}

void FRHoleCoaxialBuilder::SplitAtObstructions(AFRList<FRCoaxialChainInfo*>& out) {
  const int n = m_controls.GetObstructionSampleCount();
  AFRList<FRHoleChain*> setAside;
  int i = 0;
  // The index stays put after a split, so both parts go through the same test again. This ends
  // because each part has fewer chains than the record it came from.
  while (i < out.num_entry()) {
    FRCoaxialChainInfo* record = out[i];
    if (!record) {
      ++i;
      continue;
    }
    AFRList<FRHoleChain*>& chains = record->GetChains();
    // The narrowest feature and its narrow-end loop.
    FRHoleFeature* narrow = nullptr;
    double smallest = 1e12;
    ForEachSegment(chains, [&](FRHoleChain*, FRHoleFeature* f, const FRHoleParam* p) {
      const double r = std::min(p->GetRadiusAtExtent1(), p->GetRadiusAtExtent2());
      if (r < smallest - FR_KERN_RESABS) {
        smallest = r;
        narrow = f;
      }
    });
    if (!narrow || !narrow->GetChain()) {
      ++i;
      continue;
    }
    const FRHoleParam* np = narrow->GetHoleParam();
    // For radii 2 at extent 1 and 5 at extent 2 the loop of end 1 is used; equal radii, or an end
    // 1 without coedges, fall back to end 2.
    const AFRList<int>& loop =
        (np->GetRadiusAtExtent2() > np->GetRadiusAtExtent1() + FR_KERN_RESABS &&
         narrow->GetEndCoedges1().num_entry() > 0)
            ? narrow->GetEndCoedges1()
            : narrow->GetEndCoedges2();
    FRHoleChain* own = narrow->GetChain();
    const FRVector u = own->GetChainAxis();
    const FRPosition centre = own->GetChainLowerMaxExtent();
    const int body = BodyOfCoedges(loop);
    FRPosition hitDown, hitUp;
    const bool down = IsBlocked(loop, centre, u, -u, n, body, &hitDown);
    const bool up = IsBlocked(loop, centre, u, u, n, body, &hitUp);
    if (!down && !up) {
      ++i;
      continue;
    }
    // SplitRecord takes the first and last chain as the limits of the record, so the order must be
    // set before it is called.
    SortAlong(chains, record->GetAxis());
    const int last = chains.num_entry() - 1;
    // Chains may point either way, so the record's span is the farthest pair among the four outer
    // ends: chains at 0 to 2 and 5 to 9 give 0 and 9.
    const FRPosition ends[4] = {
        chains[0]->GetChainLowerMaxExtent(), chains[0]->GetChainUpperMaxExtent(),
        chains[last]->GetChainLowerMaxExtent(), chains[last]->GetChainUpperMaxExtent()};
    FRPosition m = ends[0], nEnd = ends[1];
    double best = -1.0;
    for (int a = 0; a < 4; ++a) {
      for (int b = a + 1; b < 4; ++b) {
        const double d = ends[a].distance(ends[b]);
        if (best < 0.0 || d > best + FR_KERN_RESABS) {
          best = d;
          m = ends[a];
          nEnd = ends[b];
        }
      }
    }
    const double d = m.distance(nEnd);
    const FRPosition h = down ? hitDown : hitUp;
    const FRVector along = m - nEnd;
    const FRPosition q = h.project(nEnd, along);
    bool split = true;
    FRPosition point = h;
    // Holds only when q lies strictly between the two ends. On a span of 9, q at 4 is 4 and 5 away
    // and passes, while q at 11 fails because one end is 11 away.
    if (d - FR_KERN_RESABS >= q.distance(nEnd) && d - FR_KERN_RESABS >= q.distance(m)) {
      point = h;
    } else if (!(down && up)) {
      split = false;
    } else {
      // The downward hit missed the span, so the upward hit is tried. Equal directions from a
      // point to both ends mean it lies outside them. Points on an end are refused first, because
      // a zero vector has no direction to compare.
      const FRPosition v = hitUp.project(nEnd, along);
      if (q == m || q == nEnd || v == m || v == nEnd) {
        split = false;
      } else if (normalise(m - q) == normalise(nEnd - q)) {
        if (normalise(m - v) == normalise(nEnd - v)) {
          split = false;
        } else {
          point = hitUp;
        }
      }
    }
    if (!split) {
      ++i;
      continue;
    }
    AFRList<FRCoaxialChainInfo*> parts;
    // The record is taken out of the list here but deleted last, since SplitRecord and setAside
    // still read its chains.
    out.remove_index(i);
    if (SplitRecord(record, point, parts)) {
      out.ins(parts[1], i);
      out.ins(parts[0], i);
    } else {
      setAside.push(record->GetChains());
    }
    delete record;
  }
  // Chains of records that could not be split are regrouped by their shared related chains.
  if (setAside.num_entry() > 0) {
    SortAlong(setAside, setAside[0] ? setAside[0]->GetChainAxis() : FRVector());
    while (setAside.num_entry() > 0) {
      AFRList<FRHoleChain*> group;
      // Later chains are compared with the first one only, not with each other as neighbours. The
      // first is in its own group, so the list shrinks each round.
      group.push(setAside[0]);
      for (int k = 1; k < setAside.num_entry(); ++k) {
        if (ShareRelatedChain(setAside[0], setAside[k])) group.push(setAside[k]);
      }
      setAside.remove(group);
      MakeCoaxialChain(group, out);
    }
  }
}

// Each chain goes wholly to one side of point, measured along the line from the first chain's
// lower to the last chain's upper extent. No record is made until all chains are placed, so a 0
// leaves parts empty.
int FRHoleCoaxialBuilder::SplitRecord(FRCoaxialChainInfo* record, const FRPosition& point,
                                      AFRList<FRCoaxialChainInfo*>& parts) {
  AFRList<FRHoleChain*>& chains = record->GetChains();
  const int n = chains.num_entry();
  if (n == 0) return 0;
  const FRPosition first = chains[0]->GetChainLowerMaxExtent();
  const FRPosition second = chains[n - 1]->GetChainUpperMaxExtent();
  const FRUnitVector d = normalise(second - first);
  const FRPosition p = point.project(first, d);
  AFRList<FRHoleChain*> before, after;
  for (int i = 0; i < n; ++i) {
    FRHoleChain* chain = chains[i];
    if (!chain) return 0;
    const FRPosition up = chain->GetChainUpperMaxExtent().project(first, d);
    const FRPosition lo = chain->GetChainLowerMaxExtent().project(first, d);
    // Signed distances of the chain's ends from the cut. With the cut at 4, a chain from 0 to 4
    // has a = 0, b = -4 and goes before; 4 to 9 goes after; 2 to 6 straddles the cut and the split
    // is refused.
    const double a = (up - p) % d;
    const double b = (lo - p) % d;
    if (a < -FR_KERN_RESABS && b < -FR_KERN_RESABS) {
      before.push(chain);
    } else if (a <= FR_KERN_RESABS || b <= FR_KERN_RESABS) {
      if (up == p) {
        (b < -FR_KERN_RESABS ? before : after).push(chain);
      } else if (lo == p) {
        (a <= FR_KERN_RESABS ? before : after).push(chain);
      } else {
        return 0;
      }
    } else {
      after.push(chain);
    }
  }
  // A side without chains is no split; accepting one would make SplitAtObstructions repeat on the
  // same record.
  if (before.num_entry() == 0 || after.num_entry() == 0) return 0;
  parts.push(NewRecord(before));
  parts.push(NewRecord(after));
  return 1;
}

// Starts from the segment's own extents and moves a point only where the chain type says that end
// is blocked. The record is not touched when 0 is returned.
int FRHoleCoaxialBuilder::ComputeMachiningExtents(FRHoleFeature* h, FRHoleNCMcInfo& info) {
  if (!h || !h->GetChain() || !h->GetHoleParam()) return 0;
  FRHoleChain* chain = h->GetChain();
  const AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures();
  const int count = features.num_entry();
  if (count == 0 || !features[0] || !features[count - 1]) return 0;
  FRHoleFeature* first = features[0];
  FRHoleFeature* last = features[count - 1];
  const FRHoleParam* p = h->GetHoleParam();
  FRPosition upper = p->GetFeatureUpperMaxExtent();
  FRPosition lower = p->GetFeatureLowerMaxExtent();
  const FRUnitVector a = normalise(p->GetAxis());
  const int type = chain->GetChainType();
  const int body = BodyOfCoedges(first->GetEndCoedges2());
  // Returns the start point unchanged when there is no body, no sample or no hit. All samples go
  // out in one call, and their number is m_machiningSamples, not the controls' count used for the
  // blocking test.
  const auto extend = [&](const AFRList<int>& loop, const FRPosition& from, const FRVector& dir) {
    if (body == 0) return from;
    const std::vector<FRPosition> samples = SampleEndLoop(loop, from, a, m_machiningSamples);
    if (samples.empty()) return from;
    FRPosition hit;
    const MOD_BODY target(body);
    if (target.FireRays(normalise(dir), samples.data(), static_cast<int>(samples.size()), from,
                        hit)) {
      return hit;
    }
    return from;
  };
  // Inner segments keep their extents, since only the outer ends of a chain were tested for
  // blocking.
  if ((h == first || h == last) && type >= 7 && type <= 10) {
    if ((type == 7 && h == last) || type == 10) upper = extend(last->GetEndCoedges1(), upper, a);
    if (((type == 8 || type == 9) && h == first) || type == 10) {
      lower = extend(first->GetEndCoedges2(), lower, -a);
    }
  }
  info.SetUpperPoint(upper.x(), upper.y(), upper.z());
  info.SetLowerPoint(lower.x(), lower.y(), lower.z());
  return 1;
}
