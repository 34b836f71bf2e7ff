/*
 * Prepares the working list and its pairs for an optimal search, then tracks which candidates are
 * still free. A claim is recorded twice, as a mark on the trait and as removal from the pool, so
 * code holding only a trait can test it too.
 */
#include "pattern/detail/OptimalSearch.h"

#include "pattern/FRInputPatternData.h"
#include "pattern/detail/PairTable.h"
#include "pattern/detail/PatternUtil.h"

#include <algorithm>

namespace fr::pattern::detail {

bool BuildOptimalPairs(FRInputPatternData* data, std::vector<FRPatternInstance*>& working,
                       std::unique_ptr<FRPatternInstance>& seedInstance, PairTable& pairs) {
  if (!data) return false;
  if (!NotifyPatternCallback(data)) return false;
  if (working.empty()) return false;
  seedInstance = std::make_unique<FRPatternInstance>(data->GetSeed(), 0.0, FRVector());
  // The list holds a plain pointer, so seedInstance must live as long as the list is used.
  working.insert(working.begin(), seedInstance.get());
  std::vector<FRPosition> positions;
  positions.reserve(working.size());
  for (FRPatternInstance* entry : working) {
    // A mark of -1 left by an earlier search would make the candidate look taken.
    entry->GetTrait()->SetClaimMark(0.0);
    positions.emplace_back(entry->GetTrait()->GetPosition());
  }
  return pairs.Build(positions, [&working](int i) {
    const double* position = working[static_cast<std::size_t>(i)]->GetTrait()->GetPosition();
    return NotifyPatternCallback(const_cast<double*>(position)) != 0;
  });
}

ClaimPool::ClaimPool(const std::vector<FRPatternInstance*>& working) {
  m_traits.reserve(working.size());
  for (const FRPatternInstance* entry : working) m_traits.push_back(entry->GetTrait());
}

FRPatternTraitList ClaimPool::Traits() const {
  FRPatternTraitList list;
  for (FRPatternInstanceTrait* trait : m_traits) list.append(trait);
  return list;
}

bool ClaimPool::IsClaimed(const FRPatternInstanceTrait* trait) {
  // The qualified name picks the namespace function; unqualified, the call would find this member
  // instead.
  return fr::pattern::detail::IsClaimed(trait->GetClaimMark());
}

void ClaimPool::Claim(const FRPattern& pattern) {
  const FRPatternTraitList& members = pattern.GetInstances();
  for (int i = 0; i < members.num_entry(); ++i) {
    // Entries can be null where a pattern has an empty place.
    if (members[i]) members[i]->SetClaimMark(-1.0);
  }
  m_traits.erase(std::remove_if(m_traits.begin(), m_traits.end(),
                                [](const FRPatternInstanceTrait* t) {
                                  return t->GetClaimMark() == -1.0;
                                }),
                 m_traits.end());
}

}  // namespace fr::pattern::detail
