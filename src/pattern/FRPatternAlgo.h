#pragma once

// The frame every pattern search runs on: the candidates measured from the seed, sorted by
// distance, the seed dropped; each kind then chains its own checks and builds its result.
// A search object lives for one entry call; the pattern instances it makes live until
// ReleaseInstances.

#include "pattern/FRInputPatternData.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

class FRFeatureParameter;

class FRPatternAlgo {
 public:
  // Stores the data (not owned; may be null), the seed's parameter (choosing the seed
  // when the data has none yet) and the data's tolerance.
  explicit FRPatternAlgo(FRInputPatternData* data);
  FRPatternAlgo(const FRPatternAlgo&) = delete;
  FRPatternAlgo& operator=(const FRPatternAlgo&) = delete;
  virtual ~FRPatternAlgo();

  virtual int Accept(void* argument);
  // Ascending distance from the seed (a stable sort: equal distances keep the candidates'
  // order); a first candidate within 1e-8 of the seed is the seed and is dropped.
  virtual void SortByMeasure();
  // One pattern instance per candidate: measure = distance from the seed, offset =
  // position - seed position. Nothing without a seed. Null candidates and candidates at
  // positions that are not finite numbers are left out: they cannot lie in a pattern.
  virtual void BuildInstances();
  // Deletes every pattern instance and empties the lists.
  virtual void ReleaseInstances();

  // The candidates still in play, in the order of the latest sort.
  const std::vector<FRPatternInstance*>& GetWorkingInstances() const { return m_working; }

 protected:
  // A search without input data (the mirror search keeps its own).
  FRPatternAlgo();

  // A new pattern instance owned by the search.
  FRPatternInstance* NewInstance(FRPatternInstanceTrait* trait, double measure,
                                 const FRVector& offset);
  // Removes the working candidates for which pred answers true; the number left.
  template <class Pred>
  int RemoveWorkingIf(Pred pred) {
    m_working.erase(std::remove_if(m_working.begin(), m_working.end(), pred), m_working.end());
    return static_cast<int>(m_working.size());
  }
  // Stable sort of the working candidates by a strict weak ordering.
  template <class Less>
  void SortWorking(Less less) {
    std::stable_sort(m_working.begin(), m_working.end(), less);
  }
  // Walks the working candidates from position from: candidates that do not match the
  // seed (translated onto it) are removed until the first matching one for which pred
  // holds, which is answered (null when there is none). Candidates after it stay.
  template <class Pred>
  FRPatternInstance* TakeFirstMatching(std::size_t from, Pred pred) {
    std::vector<FRPatternInstance*> kept(m_working.begin(),
                                         m_working.begin() + static_cast<std::ptrdiff_t>(
                                                                 std::min(from, m_working.size())));
    FRPatternInstance* found = nullptr;
    std::size_t i = kept.size();
    for (; i < m_working.size() && !found; ++i) {
      FRPatternInstance* c = m_working[i];
      if (!MatchesTranslated(*c)) continue;
      kept.push_back(c);
      if (pred(c)) found = c;
    }
    kept.insert(kept.end(), m_working.begin() + static_cast<std::ptrdiff_t>(i), m_working.end());
    m_working.swap(kept);
    return found;
  }
  // Whether the candidate is the seed's feature once translated onto the seed; 0 without
  // a seed parameter.
  int MatchesTranslated(const FRPatternInstance& candidate) const;
  // Drops the working candidates that do not match translated: 1 when any are left.
  int KeepMatchingTranslated();
  // Whether the parameter of the candidate is the seed's under the transform.
  int MatchesSeed(const FRPatternInstance& candidate, const FRTransf& transf) const;

  double m_tolerance;
  FRInputPatternData* m_data = nullptr;
  std::vector<FRPatternInstance*> m_working;
  std::vector<std::unique_ptr<FRPatternInstance>> m_owned;
  FRFeatureParameter* m_seedParameter = nullptr;
};
