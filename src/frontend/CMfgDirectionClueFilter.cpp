/*
 * Puts, for each pocket, slot or boss in a list, the first interpretation whose axis matches a
 * given direction in the place of the current one. Filter walks the chain of alternatives, notes
 * heads without any match in m_rejected and other non-matching entries in m_unmatched, and then
 * prunes if asked. SetDirections has to come first: with no directions nothing matches and every
 * such feature is rejected. Feature links are generated anew at the end, after the list has
 * settled.
 */
#include "frontend/CMfgDirectionClueFilter.h"

#include "base/geometry/FRConstants.h"
#include "features/CMfgFeature.h"
#include "features/CMfgMillingFeature.h"
#include "frontend/detail/FeatureLists.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"

#include <vector>

namespace {

using fr::frontend::detail::AsFeature;
using fr::frontend::detail::InterpretationChain;

bool IsMillingHost(const CMfgFeature* f) {
  if (!f) return false;
  const int t = f->GetType();
  return t == MFG_POCKET_FEATURE || t == MFG_SLOT_FEATURE || t == MFG_BOSS_FEATURE;
}

// The last entry gets null, which ends the chain even if it had a successor before the reordering.
void Relink(const std::vector<CMfgFeature*>& chain) {
  for (size_t i = 0; i < chain.size(); ++i) {
    chain[i]->SetNextInterpretation(i + 1 < chain.size() ? chain[i + 1] : nullptr);
  }
}

}  // namespace

// A null array or a negative count leaves no directions, and a count above kMaxDirections is cut
// to it.
void CMfgDirectionClueFilter::SetDirections(int count, const double* directions) {
  if (!directions || count < 0) count = 0;
  if (count > kMaxDirections) count = kMaxDirections;
  for (int i = 0; i < 3 * count; ++i) m_directions[i] = directions[i];
  m_count = count;
}

// Compares component by component within FR_RESABS, without normalising and with the sign: an axis
// of (0, 0, -1) does not match (0, 0, 1).
int CMfgDirectionClueFilter::MatchesDirection(const CMfgMillingFeature* feature) const {
  if (!feature) return 0;
  double axis[3] = {0.0, 0.0, 0.0};
  feature->GetAxis(axis);
  for (int d = 0; d < m_count; ++d) {
    const double* dir = m_directions + 3 * d;
    bool match = true;
    for (int k = 0; k < 3 && match; ++k) {
      match = axis[k] > dir[k] - FR_RESABS && axis[k] < dir[k] + FR_RESABS;
    }
    if (match) return 1;
  }
  return 0;
}

void CMfgDirectionClueFilter::Filter(CMfgList<CMfgObject*>& features) {
  auto pos = features.GetHeadPosition();
  while (pos) {
    const auto here = pos;
    CMfgFeature* x = AsFeature(features.GetNext(pos));
    if (!IsMillingHost(x)) continue;
    std::vector<CMfgFeature*> chain = InterpretationChain(x);
    std::vector<CMfgFeature*> unmatched;
    int first = -1;
    for (size_t k = 0; k < chain.size(); ++k) {
      const auto* m = dynamic_cast<const CMfgMillingFeature*>(chain[k]);
      if (m && MatchesDirection(m)) {
        if (first < 0) first = static_cast<int>(k);
      } else {
        unmatched.push_back(chain[k]);
      }
    }
    if (first < 0) {
      m_rejected.AddTail(x);
      continue;
    }
    for (CMfgFeature* u : unmatched) m_unmatched.AddTail(u);
    if (first == 0) continue;
    CMfgFeature* y = chain[first];
    features.SetAt(here, y);
    // Moves the match to the front and keeps the others in order: A, B, C, D with first at 2
    // becomes C, A, B, D.
    chain.erase(chain.begin() + first);
    chain.insert(chain.begin(), y);
    Relink(chain);
    CMfgFeatureInteraction::RemoveFeatureLinks(x);
  }
  if (m_prune) Prune(features);
  CMfgFeatureInteraction interaction;
  interaction.Generate(features);
}

void CMfgDirectionClueFilter::Prune(CMfgList<CMfgObject*>& features) {
  auto pos = features.GetHeadPosition();
  while (pos) {
    const auto here = pos;
    CMfgFeature* x = AsFeature(features.GetNext(pos));
    if (!IsMillingHost(x)) continue;
    if (m_rejected.Find(x)) {
      features.RemoveAt(here);
      CMfgFeatureInteraction::RemoveFeatureLinks(x);
      // Taken out before the delete, so that m_rejected keeps no pointer to a deleted feature.
      if (auto at = m_rejected.Find(x)) m_rejected.RemoveAt(at);
      delete x;
      continue;
    }
    CMfgFeature* next = nullptr;
    x->GetNextInterpretation(next);
    x->SetNextInterpretation(nullptr);
    delete next;
  }
}
