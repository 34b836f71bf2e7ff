/*
 * Puts the bends of a sheet part in order, working from a start record. A breadth-first walk over
 * adjacent records gives a one-way graph, paths through it from the start to a dead end become
 * branches, and these are sorted along the start's outline and read from their far ends inwards.
 * One mode collects bends in groups of equal shape, the other goes branch by branch and ranks
 * branches across openings by score. Graph, branches and scores are members which the selection
 * steps read, so they are built first, in that order, and last for one ordering call.
 */
#include "sheetmetal/recognisers/SMFRBendSequenceBuilder.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "sheetmetal/infrastructure/SMFRBendData.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRResultMap.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"

#include <cmath>
#include <vector>

namespace {

using Branch = SMFRBendSequenceBuilder::Branch;

// Type 3 covers the cylindrical (4) and conical (5) records. The casts to SMFRBendData further
// down rely on this test having passed.
bool IsBend(const SMFRFeatureData* record) { return record && record->IsTypeOf(3); }

// The edges a record's faces share with the list of faces.
AFRList<int> SharedEdges(const SMFRFeatureData* record, const AFRList<int>& faces) {
  // A null record shares no edges, which puts its branch last in the boundary order.
  AFRList<int> edges;
  if (!record) return edges;
  SMFRUtil().GetCommonEdges(record->GetAllFaces(), faces, edges);
  return edges;
}

}  // namespace

// ---- Graph and branches ----

void SMFRBendSequenceBuilder::BuildFeatureGraph(SMFRFeatureData* start,
                                                const AFRList<SMFRFeatureData*>& records) {
  // Breadth-first walk: the queue grows while the loop runs over it, and add skips a record
  // already queued, so each record is expanded once. A null start leaves the graph empty.
  AFRList<SMFRFeatureData*> queue;
  queue.push(start);
  AFRList<SMFRFeatureData*> visited;
  const SMFRUtil util;
  for (int i = 0; i < queue.num_entry(); ++i) {
    SMFRFeatureData* r = queue[i];
    if (!r) continue;
    AFRList<SMFRFeatureData*> around;
    (void)util.GetAdjacentFeatures(r, records, around);
    AFRList<SMFRFeatureData*>* successors = nullptr;
    if (!m_featureGraph.Lookup(r, successors) || !successors) {
      successors = new AFRList<SMFRFeatureData*>;
    }
    for (int j = 0; j < around.num_entry(); ++j) {
      // Records already expanded are left out, so a neighbour pair is stored in one direction and
      // the graph has no cycles. With S next to A and B, and A next to B, the lists are S: A, B;
      // A: B; B: empty. That gives the branches S-A-B and S-B.
      if (!around[j] || visited.find(around[j]) || around[j] == r) continue;
      successors->add(around[j]);
      queue.add(around[j]);
    }
    m_featureGraph.SetAt(r, successors);
    visited.add(r);
  }
}

// Lengthens a branch by one record for each usable successor of its last record. The first
// successor goes onto the branch itself, the others onto new copies, so a branch that forks in
// three yields itself and two more. An empty result means the branch is complete.
void SMFRBendSequenceBuilder::ExtendBranch(Branch* branch, AFRList<Branch*>& extensions) {
  // The copy keeps the path as it was on entry; the branch itself gets its first successor inside
  // the loop, and later forks must not start from that longer path.
  const Branch entry = *branch;
  AFRList<SMFRFeatureData*>* successors = nullptr;
  if (entry.num_entry() == 0 || !m_featureGraph.Lookup(entry[entry.num_entry() - 1], successors) ||
      !successors)
    return;
  const AFRList<SMFRFeatureData*> next = *successors;
  bool first = true;
  for (int i = 0; i < next.num_entry(); ++i) {
    SMFRFeatureData* record = next[i];
    // A record already on the branch would turn the walk back on itself.
    if (!record || record->IsTypeOf(7) || entry.find(record)) continue;
    if (first) {
      branch->push(record);
      extensions.push(branch);
      first = false;
    } else {
      auto* more = new Branch(entry);
      more->push(record);
      extensions.push(more);
    }
  }
}

void SMFRBendSequenceBuilder::BuildBranches(SMFRFeatureData* start) {
  if (!start) return;
  AFRList<Branch*> pending;
  pending.push(new Branch);
  pending[0]->push(start);
  AFRList<Branch*> finished;
  while (pending.num_entry() > 0) {
    Branch* b = pending[0];
    AFRList<Branch*> extensions;
    ExtendBranch(b, extensions);
    if (extensions.num_entry() > 0) {
      // The extended branch is among its own extensions and still stands at the front of pending;
      // add does not enter it a second time. It is therefore lengthened until it ends, and its
      // forks wait behind it.
      pending.add(extensions);
    } else {
      finished.add(b);
      pending.remove(b);
    }
  }
  // From here the member list owns the branches, and Clear deletes them. A start without usable
  // neighbours still gives one branch, holding just the start.
  m_branches.push(finished);
  CheckBranchesCreated(m_branches);
}

void SMFRBendSequenceBuilder::CheckBranchesCreated(const AFRList<Branch*>&) const {}

// Frees the successor lists and the branches, which this object allocates; the records they point
// to are left alone.
void SMFRBendSequenceBuilder::Clear() {
  auto pos = m_featureGraph.GetStartPosition();
  while (pos) {
    SMFRFeatureData* key = nullptr;
    AFRList<SMFRFeatureData*>* value = nullptr;
    m_featureGraph.GetNextAssoc(pos, key, value);
    delete value;
  }
  m_featureGraph.RemoveAll();
  // Scores are keyed by branch address and an existing score is never recomputed, so they have to
  // go together with the branches: a later branch at a reused address would otherwise inherit an
  // old score.
  m_branchScores.RemoveAll();
  for (int i = 0; i < m_branches.num_entry(); ++i) delete m_branches[i];
  m_branches = AFRList<Branch*>();
}

// ---- Inner loops and the boundary order ----

void SMFRBendSequenceBuilder::GetInnerLoopBranches(SMFRFeatureData* record,
                                                   const AFRList<Branch*>& branches,
                                                   AFRList<Branch*>& out) const {
  // Picks the branches that leave the record through an opening: all edges shared between the
  // record and the next one on the branch must lie on inner loops of the record's faces. One
  // shared edge on an outer loop is enough to keep a branch out.
  if (!record) return;
  AFRList<int> innerEdges;
  const AFRList<int> faces = record->GetAllFaces();
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST inner;
    MOD_FACE(faces[i]).all_coedges(nullptr, &inner);
    for (int c = 0; c < inner.num_ents(); ++c)
      innerEdges.add(MOD_COEDGE(inner.get(c)).edge().data());
  }
  if (innerEdges.num_entry() == 0) return;
  for (int i = 0; i < branches.num_entry(); ++i) {
    const Branch* b = branches[i];
    if (!b) continue;
    int at = 0;
    while (at < b->num_entry() && (*b)[at] != record) ++at;
    // Skips a branch that does not hold the record as well as one that ends at it, since neither
    // has a next record to test.
    if (at + 1 >= b->num_entry()) continue;
    AFRList<int> edges;
    SMFRUtil().GetCommonEdges(faces, (*b)[at + 1]->GetAllFaces(), edges);
    bool acrossOpening = edges.num_entry() > 0;
    for (int e = 0; e < edges.num_entry() && acrossOpening; ++e) {
      if (!innerEdges.find(edges[e])) acrossOpening = false;
    }
    if (acrossOpening) out.add(branches[i]);
  }
}

void SMFRBendSequenceBuilder::OrderBranchesAlongBoundary(SMFRFeatureData* start,
                                                         AFRList<Branch*>& branches) const {
  if (!start) return;
  // The start record's outline as one run of edges, face by face.
  AFRList<int> outline;
  // The outline is taken from the top faces alone, so an edge's place in it is its rank along the
  // start's boundary, counted face after face.
  const AFRList<int> faces = start->GetTopFaces();
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST outer;
    MOD_FACE(faces[i]).all_coedges(&outer, nullptr);
    for (int c = 0; c < outer.num_ents(); ++c) outline.add(MOD_COEDGE(outer.get(c)).edge().data());
  }
  // Rank of a branch: the lowest outline index among the edges its second record shares with the
  // start. If those edges stand at 5 and 2, the rank is 2. Without a second record or a shared
  // edge the rank is the outline length, which sorts the branch last.
  auto positionOf = [&](const Branch* b) {
    if (!b || b->num_entry() < 2) return outline.num_entry();
    const AFRList<int> shared = SharedEdges((*b)[1], faces);
    int best = outline.num_entry();
    for (int e = 0; e < shared.num_entry(); ++e) {
      for (int k = 0; k < outline.num_entry() && k < best; ++k) {
        if (outline[k] == shared[e]) best = k;
      }
    }
    return best;
  };
  // A stable insertion sort keeps branches through the same edge in their order.
  AFRList<Branch*> sorted;
  for (int i = 0; i < branches.num_entry(); ++i) {
    const int p = positionOf(branches[i]);
    int at = sorted.num_entry();
    for (int k = 0; k < sorted.num_entry(); ++k) {
      if (positionOf(sorted[k]) > p) {
        at = k;
        break;
      }
    }
    sorted.ins(branches[i], at);
  }
  branches = sorted;
}

void SMFRBendSequenceBuilder::GetBranchesOfFeatureFaces(SMFRFeatureData* record,
                                                        AFRList<Branch*>& out) const {
  if (!record) return;
  // Matches by record pointer at any position on the branch, and looks through all stored
  // branches, including those across openings.
  for (int i = 0; i < m_branches.num_entry(); ++i) {
    if (m_branches[i] && m_branches[i]->find(record)) out.add(m_branches[i]);
  }
}

// ---- Bends of branches ----

void SMFRBendSequenceBuilder::GetBendsOfBranch(const Branch* branch,
                                               AFRList<SMFRFeatureData*>& out) const {
  if (!branch) return;
  // Goes from the far end to the start, so outer bends come before the bends that carry them. Push
  // keeps repeats: a bend on two branches is listed twice when both are read.
  for (int i = branch->num_entry() - 1; i >= 0; --i) {
    if (IsBend((*branch)[i])) out.push((*branch)[i]);
  }
}

void SMFRBendSequenceBuilder::GetBendsOfBranches(const AFRList<Branch*>& branches,
                                                 AFRList<SMFRFeatureData*>& out) const {
  for (int i = 0; i < branches.num_entry(); ++i) GetBendsOfBranch(branches[i], out);
}

SMFRFeatureData* SMFRBendSequenceBuilder::FindOuterBend(
    const Branch* branch, const AFRList<SMFRFeatureData*>& selected) const {
  // Gives the unselected bend nearest the far end, or null once the branch has no such bend.
  for (int i = branch->num_entry() - 1; i >= 0; --i) {
    if (IsBend((*branch)[i]) && !selected.find((*branch)[i])) return (*branch)[i];
  }
  return nullptr;
}

int SMFRBendSequenceBuilder::AddBendsBeyond(const SMFRFeatureData* bend,
                                            AFRList<SMFRFeatureData*>& selected) const {
  // Before a bend is taken, the bends farther out on all branches through it must be taken too.
  // This reads the stored branches, not the caller's list, so those across openings count as well.
  AFRList<Branch*> on;
  GetBranchesOfFeatureFaces(const_cast<SMFRFeatureData*>(bend), on);
  AFRList<SMFRFeatureData*> collected;
  for (int i = 0; i < on.num_entry(); ++i) {
    const Branch* b = on[i];
    if (!b) continue;
    int at = 1;
    for (int k = 1; k < b->num_entry(); ++k) {
      if ((*b)[k] == bend) {
        at = k;
        break;
      }
    }
    for (int k = b->num_entry() - 1; k > at; --k) {
      SMFRFeatureData* r = (*b)[k];
      if (!IsBend(r) || selected.find(r)) continue;
      // One unlike bend farther out refuses the whole request. Because bends are gathered in a
      // separate list first, selected is still unchanged at this point.
      if (!AreBendsCompatible(bend, r)) return 0;
      collected.push(r);
    }
  }
  selected.add(collected);
  return 1;
}

int SMFRBendSequenceBuilder::AddCompatibleBends(const Branch* branch, const SMFRFeatureData* group,
                                                AFRList<SMFRFeatureData*>& selected) const {
  int added = 0;
  // Goes inwards from the far end and stops at the first bend that does not fit the group or has
  // an unlike bend beyond it. Bends already selected are passed over and do not stop the walk.
  for (int i = branch->num_entry() - 1; i >= 0; --i) {
    SMFRFeatureData* r = (*branch)[i];
    if (!IsBend(r) || selected.find(r)) continue;
    // The count is taken before the bends beyond are added, so they are included: a bend that
    // brings two outer ones with it adds 3.
    const int before = selected.num_entry();
    if (!AreBendsCompatible(group, r) || !AddBendsBeyond(r, selected)) break;
    selected.add(r);
    added += selected.num_entry() - before;
  }
  return added;
}

int SMFRBendSequenceBuilder::AreBranchBendsSelected(
    const Branch* branch, const AFRList<SMFRFeatureData*>& selected) const {
  for (int i = 0; i < branch->num_entry(); ++i) {
    if (IsBend((*branch)[i]) && !selected.find((*branch)[i])) return 0;
  }
  return 1;
}

// Each pass forms one group, led by the outermost free bend of the first branch that has one, and
// lets all unfinished branches add matching bends. For a branch with bend P near the start and an
// unlike bend Q farther out, the first pass takes Q and stops at P, and the second takes P, giving
// Q, P.
void SMFRBendSequenceBuilder::SelectBendsByGroups(const AFRList<Branch*>& ordered,
                                                  AFRList<SMFRFeatureData*>& selected) {
  AFRList<Branch*> work = ordered;
  AFRList<Branch*> done;
  while (work.num_entry() > 0) {
    const SMFRFeatureData* group = nullptr;
    int added = 0;
    for (int i = 0; i < work.num_entry(); ++i) {
      const Branch* q = work[i];
      if (!q || done.find(work[i])) continue;
      if (!group) group = FindOuterBend(q, selected);
      added += AddCompatibleBends(q, group, selected);
      // A branch without bends counts as finished at once, so it drops out without leading a
      // group.
      if (AreBranchBendsSelected(q, selected)) done.add(work[i]);
    }
    work.remove(done);
    // A pass that takes nothing would be repeated for ever.
    if (added == 0 && work.num_entry() > 0) {
      // Reached when, for example, the leading bend has an unlike bend beyond it on another
      // branch. The remaining branches then give up their bends in order, far end first, without
      // regard to groups.
      for (int i = 0; i < work.num_entry(); ++i) {
        if (work[i]) GetBendsOfBranch(work[i], selected);
      }
      break;
    }
  }
  // The fallback above may list a bend twice.
  AFRList<SMFRFeatureData*> once;
  // Add keeps the first occurrence, so the order of selection survives.
  once.add(selected);
  selected = once;
}

void SMFRBendSequenceBuilder::GetBendsBeyond(const SMFRFeatureData* record,
                                             const AFRList<Branch*>& branches,
                                             AFRList<SMFRFeatureData*>& out) const {
  if (!record) return;
  for (int i = 0; i < branches.num_entry(); ++i) {
    const Branch* b = branches[i];
    if (!b) continue;
    // Stops at the record, which is not included. If the branch does not hold the record, the walk
    // covers the whole branch.
    for (int k = b->num_entry() - 1; k >= 0 && (*b)[k] != record; --k) {
      if (IsBend((*b)[k])) out.add((*b)[k]);
    }
  }
}

void SMFRBendSequenceBuilder::SelectBendsByBranches(const AFRList<Branch*>& ordered,
                                                    AFRList<SMFRFeatureData*>& selected) {
  AFRList<Branch*> inner;
  AFRList<Branch*> outer;
  SplitInnerBranches(ordered, inner, outer);
  // Scores rank the branches met across openings; without them the sort would drop them all.
  ComputeBranchScores(inner);
  AFRList<SMFRFeatureData*> collection;
  SelectBendsAlongBranches(outer, inner, collection);
  // A single branch carries itself at every record: its bends are still to be made.
  if (collection.num_entry() == 0) GetBendsOfBranches(outer, collection);
  selected.add(collection);
}

void SMFRBendSequenceBuilder::SplitInnerBranches(const AFRList<Branch*>& ordered,
                                                 AFRList<Branch*>& inner,
                                                 AFRList<Branch*>& outer) const {
  AFRList<Branch*> copy = ordered;
  // A record shared by several branches needs its openings tested once, since a second test
  // against the same branches would find nothing new.
  AFRList<SMFRFeatureData*> taken;
  for (int i = 0; i < copy.num_entry(); ++i) {
    Branch* p = copy[i];
    if (!p || inner.find(p)) continue;
    copy.remove(inner);
    for (int k = 0; k < p->num_entry(); ++k) {
      SMFRFeatureData* a = (*p)[k];
      if (!a || taken.find(a)) continue;
      GetInnerLoopBranches(a, copy, inner);
      taken.add(a);
    }
  }
  // Starting again from the ordered list keeps the boundary order among the branches that remain.
  outer = ordered;
  outer.remove(inner);
}

void SMFRBendSequenceBuilder::SelectBendsAlongBranches(
    const AFRList<Branch*>& outer, const AFRList<Branch*>& inner,
    AFRList<SMFRFeatureData*>& collection) const {
  for (int i = 0; i < outer.num_entry(); ++i) {
    const Branch* r = outer[i];
    if (!r) continue;
    for (int k = r->num_entry() - 1; k >= 0; --k) {
      SMFRFeatureData* t = (*r)[k];
      if (!t) continue;
      AFRList<Branch*> openings;
      // Bends reached through the openings of this record are collected ahead of the record's own
      // bend, lowest branch score first.
      GetInnerLoopBranches(t, inner, openings);
      SortBranchesByScore(openings);
      GetBendsBeyond(t, openings, collection);
      AFRList<Branch*> on;
      GetBranchesOfFeatureFaces(t, on);
      // The lookup also returns branches across openings. They are dropped here, so their bends
      // enter through the scored list and not as ordinary outer bends.
      AFRList<Branch*> kept;
      for (int j = 0; j < on.num_entry(); ++j) {
        if (outer.find(on[j])) kept.push(on[j]);
      }
      if (kept.find(outer)) continue;
      AFRList<SMFRFeatureData*> beyond;
      GetBendsBeyond(t, kept, beyond);
      if (IsBend(t)) {
        // The record one step nearer the start may have openings of its own; bends through them go
        // in before this bend is made.
        if (k > 0) {
          AFRList<Branch*> before;
          GetInnerLoopBranches((*r)[k - 1], inner, before);
          GetBendsBeyond((*r)[k - 1], before, collection);
        }
        // Bends farther out on the outer branches go in before this one. Add leaves a bend
        // collected earlier at its first place.
        collection.add(beyond);
        collection.add(t);
      } else {
        collection.add(beyond);
      }
    }
  }
}

// ---- Compatibility and scores ----

int SMFRBendSequenceBuilder::AreBendsCompatible(const SMFRFeatureData* a,
                                                const SMFRFeatureData* b) const {
  // Compatible bends are of the same exact kind and agree in angle and radii: one radius for
  // cylinders, major and minor for cones. A bend that is neither type 4 nor type 5 matches
  // nothing, not even itself. The bend flag plays no part here and counts in the score instead.
  if (!IsBend(a) || !IsBend(b)) return 0;
  const bool cylinders = a->IsExactType(4) && b->IsExactType(4);
  const bool cones = a->IsExactType(5) && b->IsExactType(5);
  if (!cylinders && !cones) return 0;
  // Equal within FR_RESABS, limits included. The one tolerance serves both angles in radians and
  // lengths in metres.
  auto same = [](double x, double y) { return !(y + FR_RESABS < x || y - FR_RESABS > x); };
  const auto* ba = static_cast<const SMFRBendData*>(a);
  const auto* bb = static_cast<const SMFRBendData*>(b);
  if (!same(ba->GetBendAngle(), bb->GetBendAngle())) return 0;
  if (cylinders) {
    return same(static_cast<const SMFRCylindricalBendData*>(a)->GetBendRadius(),
                static_cast<const SMFRCylindricalBendData*>(b)->GetBendRadius())
               ? 1
               : 0;
  }
  const auto* ca = static_cast<const SMFRConicalBendData*>(a);
  const auto* cb = static_cast<const SMFRConicalBendData*>(b);
  return same(ca->GetMajorRadius(), cb->GetMajorRadius()) &&
                 same(ca->GetMinorRadius(), cb->GetMinorRadius())
             ? 1
             : 0;
}

int SMFRBendSequenceBuilder::BendFlagsDiffer(const SMFRFeatureData* a,
                                             const SMFRFeatureData* b) const {
  if (!IsBend(a) || !IsBend(b)) return 0;
  // Flags are compared as zero or non-zero, so 1 and 2 count as equal.
  const bool fa = static_cast<const SMFRBendData*>(a)->GetBendFlag() != 0;
  const bool fb = static_cast<const SMFRBendData*>(b)->GetBendFlag() != 0;
  return fa != fb ? 1 : 0;
}

double SMFRBendSequenceBuilder::GetBendMismatch(const SMFRFeatureData* bend,
                                                const SMFRFeatureData* previous) const {
  if (!bend || !previous) return 0.0;
  // The penalties do not add up: an incompatible pair costs 1.0 whatever its flags, and a
  // compatible pair with different flags costs 0.5.
  if (!AreBendsCompatible(bend, previous)) return 1.0;
  return BendFlagsDiffer(bend, previous) ? 0.5 : 0.0;
}

double SMFRBendSequenceBuilder::GetCentroidSignTerm(const SMFRFeatureData* bend,
                                                    const SMFRFeatureData* previous) const {
  if (!bend || !previous) return 0.0;
  const AFRList<int> a = bend->GetAllFaces();
  const AFRList<int> b = previous->GetAllFaces();
  if (a.num_entry() == 0 || b.num_entry() == 0) return 0.0;
  FRPosition ca;
  FRPosition cb;
  (void)MOD_FACE(a[0]).centroid(&ca, -1.0);
  (void)MOD_FACE(b[0]).centroid(&cb, -1.0);
  double sum = 0.0;
  // Each coordinate becomes a vector along x, so two non-zero values give an angle of 0 when their
  // signs agree and pi when they differ. The result is the share of axes with opposite signs: (1,
  // 2, 3) against (-1, 2, -3) gives 2 pi / 3 pi, about 0.67. Only the first face of each record is
  // measured.
  for (int axis = 0; axis < 3; ++axis) {
    double angle = 0.0;
    (void)FRVector(ca[axis], 0.0, 0.0).angle(FRVector(cb[axis], 0.0, 0.0), angle);
    sum += angle;
  }
  return sum / (3.0 * FR_PI);
}

double SMFRBendSequenceBuilder::GetBendPairScore(const SMFRFeatureData* bend,
                                                 const SMFRFeatureData* previous) const {
  if (!previous) return 0.0;
  return GetBendMismatch(bend, previous) + GetCentroidSignTerm(bend, previous);
}

// Sums the pair scores of successive bends from the start outwards, ignoring other records between
// them. The first bend has no predecessor and adds 0. A compatible pair with equal flags and
// signs, then an incompatible pair with one sign changed, give 0 + 1 + 0.33 = 1.33.
double SMFRBendSequenceBuilder::GetBranchScore(const Branch* branch) const {
  double score = 0.0;
  const SMFRFeatureData* previous = nullptr;
  for (int i = 0; branch && i < branch->num_entry(); ++i) {
    if (!IsBend((*branch)[i])) continue;
    score += GetBendPairScore((*branch)[i], previous);
    previous = (*branch)[i];
  }
  return score;
}

void SMFRBendSequenceBuilder::ComputeBranchScores(const AFRList<Branch*>& branches) {
  for (int i = 0; i < branches.num_entry(); ++i) {
    double score = 0.0;
    if (branches[i] && !m_branchScores.Lookup(branches[i], score))
      m_branchScores.SetAt(branches[i], GetBranchScore(branches[i]));
  }
}

// Sorts by rising score and drops branches that are null or have no score. The scores list runs
// parallel to the sorted one, so both take each insertion at the same index.
void SMFRBendSequenceBuilder::SortBranchesByScore(AFRList<Branch*>& branches) const {
  AFRList<Branch*> sorted;
  std::vector<double> scores;
  for (int i = 0; i < branches.num_entry(); ++i) {
    double score = 0.0;
    if (!branches[i] || !m_branchScores.Lookup(branches[i], score)) continue;
    int at = sorted.num_entry();
    for (int k = 0; k < sorted.num_entry(); ++k) {
      // A score equal within FR_RESABS goes in front of the earlier one, which reverses ties:
      // scores 0.5, 1.0, 0.5 for branches a, b, c come out as c, a, b.
      if (scores[static_cast<size_t>(k)] > score - FR_RESABS) {
        at = k;
        break;
      }
    }
    sorted.ins(branches[i], at);
    scores.insert(scores.begin() + at, score);
  }
  branches = sorted;
}

// ---- Entries ----

void SMFRBendSequenceBuilder::OrderBends(SMFRFeatureData* start,
                                         const AFRList<SMFRFeatureData*>& records, int mode,
                                         AFRList<SMFRFeatureData*>& out) {
  Clear();
  BuildFeatureGraph(start, records);
  BuildBranches(start);
  AFRList<Branch*> copy = m_branches;
  AFRList<Branch*> inner;
  // Branches through openings of the start are taken out before the boundary sort, and their bends
  // are listed after all the others.
  GetInnerLoopBranches(start, copy, inner);
  copy.remove(inner);
  AFRList<SMFRFeatureData*> innerBends;
  GetBendsOfBranches(inner, innerBends);
  OrderBranchesAlongBoundary(start, copy);
  AFRList<SMFRFeatureData*> selected;
  // Any mode other than 0 or 1 selects nothing, and the output then gets just the bends through
  // the start's openings.
  if (mode == 0) {
    SelectBendsByGroups(copy, selected);
  } else if (mode == 1) {
    SelectBendsByBranches(copy, selected);
  }
  out.push(selected);
  // A bend met both ways is listed once.
  for (int i = 0; i < innerBends.num_entry(); ++i) {
    if (!out.find(innerBends[i])) out.push(innerBends[i]);
  }
  Clear();
}

int SMFRBendSequenceBuilder::BuildBendSequence(const MOD_FACE& face,
                                               const AFRList<SMFRFeature*>& features,
                                               const int* mode, AFRList<SMFRFeature*>& out) {
  AFRList<SMFRFeatureData*> own;
  SMFRUtil().GetFeaturesOfFace(face, own);
  // Returning 0 leaves the output list untouched. Otherwise the first record of the face is the
  // start of the walk.
  if (own.num_entry() == 0 || !own[0]) return 0;
  AFRList<SMFRFeatureData*> records;
  for (int i = 0; i < features.num_entry(); ++i) {
    SMFRFeatureData* record = SMFRGetRecordOfFeature(features[i]);
    if (record) records.add(record);
  }
  AFRList<SMFRFeatureData*> bends;
  // A null mode pointer means mode 0, selection by groups.
  OrderBends(own[0], records, mode ? *mode : 0, bends);
  AFRList<SMFRFeature*> result;
  for (int i = 0; i < bends.num_entry(); ++i) {
    SMFRFeature* feature = SMFRGetFeatureOfRecord(bends[i]);
    if (feature) result.add(feature);
  }
  // The result is assigned at the end, after the input features have been read, so the caller may
  // pass the same list for both. It can be empty even though 1 is returned.
  out = result;
  return 1;
}
