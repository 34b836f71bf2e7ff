/*
 * Turns the hole chains of a feature list into pattern features and takes the grouped holes out of
 * that list. Map wraps each chain in an instance, and SearchKind runs one search per enabled kind,
 * using the Configure, Search and Convert overloads that fit its types. DropContained then thins
 * the results before Map moves them into the caller's list. The searches work on borrowed instance
 * pointers, so the instances have to live until the searches end. A pattern is always cleaned
 * before it is deleted, because its members still belong elsewhere.
 */
#include "mappers/CMfgPatternFeatureMapper.h"

#include "base/geometry/FRConstants.h"
#include "features/CMfgFeature.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgPatternFeature.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgHolePatternInstanceTrait.h"
#include "mappers/CMfgProcess.h"
#include "pattern/FRCircPattern.h"
#include "pattern/FRCircPatternOptimal.h"
#include "pattern/FRLinearPattern.h"
#include "pattern/FRLinearPatternOptimal.h"
#include "pattern/FRPatternEntries.h"
#include "pattern/FRRectPattern.h"
#include "pattern/FRRectPatternOptimal.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Instances = std::vector<std::unique_ptr<CMfgHolePatternInstanceTrait>>;

// The members and faces of a recognised pattern; false when it has a gap.
bool Members(const FRPattern& pattern, CMfgList<CMfgObject*>& members, AFRList<int>& faces) {
  // A null entry or one of another trait class fails the cast and rejects the whole pattern. The
  // lists may then be partly filled, so the caller must not use them.
  const FRPatternTraitList& instances = pattern.GetInstances();
  for (int i = 0; i < instances.num_entry(); ++i) {
    auto* instance = dynamic_cast<CMfgPatternInstance*>(instances[i]);
    if (!instance) return false;
    instance->GetFaces(faces);
    members.AddTail(instance->GetFeature());
  }
  return true;
}

// Null when the pattern has no seed of the expected class, so a caller must check before reading
// it.
CMfgFeature* SeedOf(const FRPattern& pattern) {
  auto* seed = dynamic_cast<CMfgPatternInstance*>(pattern.GetSeed());
  return seed ? seed->GetFeature() : nullptr;
}

CMfgPatternFeature* Convert(const FRLinearPattern& p) {
  CMfgList<CMfgObject*> members;
  AFRList<int> faces;
  // A null result means the pattern is not kept; SearchKind then adds nothing for it.
  if (!Members(p, members, faces) || members.GetCount() < 3) return nullptr;
  return new CMfgLinearPatternFeature(SeedOf(p), members, faces, p.GetSpacing(), p.GetDirection());
}

CMfgPatternFeature* Convert(const FRRectPattern& p) {
  CMfgList<CMfgObject*> members;
  AFRList<int> faces;
  if (!Members(p, members, faces) || members.GetCount() < 4) return nullptr;
  // The member count alone is not enough: one row of four holes has four members but is no grid.
  if (p.GetRowCount() < 2 || p.GetColumnCount() < 2) return nullptr;
  const double* d1 = p.GetDirection(1);
  const double* d2 = p.GetDirection(2);
  CMfgFeature* seed = SeedOf(p);
  if (seed && seed->GetModuleName() == MFG_MODULE_HOLE) {
    if (auto* chain = dynamic_cast<CMfgHoleChain*>(seed)) {
      // Holes drilled in the grid's own plane make no grid of holes.
      double a[3];
      chain->GetChainAxis(a);
      // The cross product of the two directions is the grid's normal. For directions (1,0,0) and
      // (0,1,0) it is (0,0,1): a hole axis (0,0,1) gives a dot product of 1 and is kept, while
      // (1,0,0) gives 0 and is rejected.
      const double n[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2],
                           d1[0] * d2[1] - d1[1] * d2[0]};
      if (std::fabs(n[0] * a[0] + n[1] * a[1] + n[2] * a[2]) < FR_RESABS) return nullptr;
    }
  }
  // Spacings are indexed from 0, whereas the directions above are indexed from 1.
  const double pitch[2] = {p.GetSpacing(0), p.GetSpacing(1)};
  const double* axes[2] = {d1, d2};
  return new CMfgRectangularPatternFeature(seed, members, faces, pitch, axes, p.GetRowCount(),
                                           p.GetColumnCount());
}

CMfgPatternFeature* Convert(const FRCircPattern& p) {
  CMfgList<CMfgObject*> members;
  AFRList<int> faces;
  if (!Members(p, members, faces) || members.GetCount() < 5) return nullptr;
  return new CMfgCircularPatternFeature(SeedOf(p), members, faces, p.GetCentre(), p.GetRadius(),
                                        p.GetPitch(), p.GetAxis());
}

void Configure(FRLinearPatternDataOptimal& data) {
  data.SetMode(0);
  data.SetMinimumCount(3);
}
void Configure(FRRectPatternDataOptimal& data) {
  data.SetMode(0);
  data.SetMinimumRowCount(3);
  data.SetMinimumColumnCount(3);
}
// No minimum is set for circles here; Convert enforces the five members afterwards.
void Configure(FRCircPatternDataOptimal& data) { data.SetMode(0); }

// These overloads give the three library searches one name, so that SearchKind can be written once
// and choose by argument type.
FROutcome Search(FRLinearPatternDataOptimal& d, AFRList<FRLinearPattern*>& out) {
  return FRRecognizeLinearPatternOptimal(&d, out);
}
FROutcome Search(FRRectPatternDataOptimal& d, AFRList<FRRectPattern*>& out) {
  return FRRecognizeRectPatternOptimal(&d, out);
}
FROutcome Search(FRCircPatternDataOptimal& d, AFRList<FRCircPattern*>& out) {
  return FRRecognizeCircPatternOptimal(&d, out);
}

// One kind's search: the patterns kept, converted, appended to out.
template <class Data, class Pattern>
void SearchKind(const FRPatternTraitList& instances, CMfgList<CMfgObject*>& out) {
  // Declared outside the try block so that the handler can still reach and delete patterns found
  // before an exception.
  AFRList<Pattern*> found;
  try {
    Data data;
    Configure(data);
    data.SetInstances(instances);
    (void)Search(data, found);
  } catch (...) {
    // The kind contributes nothing; the other kinds still run.
    for (int i = 0; i < found.num_entry(); ++i) delete found[i];
    return;
  }
  // The search's outcome is not consulted: whatever it left in the list is converted. Each
  // recognised pattern is deleted here, whether or not it became a feature.
  for (int i = 0; i < found.num_entry(); ++i) {
    if (!found[i]) continue;
    if (CMfgPatternFeature* feature = Convert(*found[i])) out.AddTail(feature);
    delete found[i];
  }
}

// The cast is unchecked, so this may be given only objects from the list that SearchKind fills.
void MembersOf(CMfgObject* pattern, CMfgList<CMfgObject*>& members) {
  static_cast<CMfgPatternFeature*>(pattern)->GetFeatures(members);
}

// Drops each pattern whose members all stand in a later, at least as large one, leaving its
// members to the others.
void DropContained(CMfgList<CMfgObject*>& patterns) {
  // Only later patterns are compared, so the search order matters. A row A B C found before a grid
  // that holds it is dropped, and of two patterns with the same members the later one stays.
  auto pos = patterns.GetHeadPosition();
  while (pos) {
    const auto here = pos;
    CMfgObject* p = patterns.GetNext(pos);
    CMfgList<CMfgObject*> mine;
    MembersOf(p, mine);
    bool contained = false;
    // The loop header has no step because GetNext moves the position on, which also keeps the
    // continue below from looping forever.
    for (auto later = pos; later && !contained;) {
      CMfgList<CMfgObject*> theirs;
      MembersOf(patterns.GetNext(later), theirs);
      if (theirs.GetCount() < mine.GetCount()) continue;
      contained = true;
      for (auto m = mine.GetHeadPosition(); m && contained;)
        contained = theirs.Find(mine.GetNext(m));
    }
    if (!contained) continue;
    patterns.RemoveAt(here);
    auto* pattern = static_cast<CMfgPatternFeature*>(p);
    // Clean must come before delete, since the members are still in use by the containing pattern
    // and the run's feature list.
    pattern->Clean();
    delete pattern;
  }
}

}  // namespace

// The caller's list is not touched until the second host callback has passed; up to then all
// results sit in local lists, so a stop can discard them.
int CMfgPatternFeatureMapper::Map(int& body, CMfgList<CMfgObject*>& features, int& /*newBody*/,
                                  CMfgMapperContext* context) {
  if (body == 0 || !context || !m_pProcess) return 0;
  CMfgPatternControls controls;
  m_pProcess->GetControls().GetPatternControls(controls);

  // The trait list holds raw pointers into this vector, which must therefore outlive every search.
  Instances owned;
  FRPatternTraitList instances;
  auto pos = features.GetHeadPosition();
  while (pos) {
    auto* chain = dynamic_cast<CMfgHoleChain*>(features.GetNext(pos));
    if (!chain || chain->GetModuleName() != MFG_MODULE_HOLE) continue;
    owned.push_back(std::make_unique<CMfgHolePatternInstanceTrait>(chain));
    (void)instances.add(owned.back().get());
  }

  if (fr::mappers::NotifyHost(static_cast<MfgCallBackCode>(47)) == 0) return 0;
  CMfgList<CMfgObject*> patterns;
  if (controls.GetLinearPatternFlag()) {
    SearchKind<FRLinearPatternDataOptimal, FRLinearPattern>(instances, patterns);
  }
  if (controls.GetRectangularPatternFlag()) {
    SearchKind<FRRectPatternDataOptimal, FRRectPattern>(instances, patterns);
  }
  if (controls.GetCircularPatternFlag()) {
    SearchKind<FRCircPatternDataOptimal, FRCircPattern>(instances, patterns);
  }
  // Used when the host stops the run: the members are still in the caller's list, so the patterns
  // let go of them before being deleted.
  const auto dropAll = [&patterns] {
    while (!patterns.IsEmpty()) {
      auto* pattern = static_cast<CMfgPatternFeature*>(patterns.RemoveHead());
      pattern->Clean();
      delete pattern;
    }
  };
  if (fr::mappers::NotifyHost(static_cast<MfgCallBackCode>(49)) == 0) {
    dropAll();
    return 0;
  }

  DropContained(patterns);
  for (auto p = patterns.GetHeadPosition(); p;) {
    CMfgList<CMfgObject*> members;
    MembersOf(patterns.GetNext(p), members);
    for (auto m = members.GetHeadPosition(); m;) {
      // A hole can belong to two overlapping patterns. The second lookup then finds nothing, hence
      // the test before removal.
      if (auto at = features.Find(members.GetNext(m))) features.RemoveAt(at);
    }
  }
  features.AddTail(patterns);
  // The pattern objects now belong with the caller's list, so only the local pointers are dropped
  // here.
  patterns.RemoveAll();
  return 1;
}
