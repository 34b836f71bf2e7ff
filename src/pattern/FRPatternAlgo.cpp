/*
 * Gives the searches their common steps: measure the candidates from the seed, sort them, and
 * compare their features with the seed's. BuildInstances fills the working list that SortByMeasure
 * and the matching helpers then reduce. Dropping a candidate removes just its pointer; m_owned
 * keeps the instance until ReleaseInstances.
 */
#include "pattern/FRPatternAlgo.h"

#include "pattern/FRFeatureParameter.h"
#include "pattern/detail/PatternUtil.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"

#include <cmath>

using fr::pattern::detail::IsFinite;

FRPatternAlgo::FRPatternAlgo() : m_tolerance(FR_RESABS) {}

// Without a seed the parameter stays null, and MatchesSeed then answers 0 for any candidate.
FRPatternAlgo::FRPatternAlgo(FRInputPatternData* data) : m_tolerance(FR_RESABS), m_data(data) {
  if (!data) return;
  if (FRPatternInstanceTrait* seed = data->GetSeed()) {
    m_seedParameter = seed->GetFeatureParameter();
  }
  m_tolerance = data->GetTolerance();
}

FRPatternAlgo::~FRPatternAlgo() = default;

int FRPatternAlgo::Accept(void*) { return 1; }

void FRPatternAlgo::SortByMeasure() {
  if (m_working.empty()) return;
  SortWorking([](const FRPatternInstance* a, const FRPatternInstance* b) {
    return fr::pattern::detail::LessNanLast(a->GetMeasure(), b->GetMeasure());
  });
  const double first = m_working.front()->GetMeasure();
  // At most one entry goes: distances 0, 0, 5 become 0, 5, so a second candidate at the seed's
  // position stays.
  if (-FR_KERN_RESABS < first && first < FR_KERN_RESABS) m_working.erase(m_working.begin());
}

void FRPatternAlgo::BuildInstances() {
  if (!m_data) return;
  FRPatternInstanceTrait* seed = m_data->GetSeed();
  if (!seed) return;
  const FRPosition s(seed->GetPosition());
  if (!IsFinite(s)) return;
  const FRPatternTraitList& candidates = m_data->GetInstances();
  m_working.reserve(static_cast<std::size_t>(candidates.num_entry()));
  for (int i = 0; i < candidates.num_entry(); ++i) {
    FRPatternInstanceTrait* trait = candidates[i];
    if (!trait) continue;
    const FRPosition p(trait->GetPosition());
    if (!IsFinite(p)) continue;
    m_working.push_back(NewInstance(trait, p.distance(s), p - s));
  }
}

void FRPatternAlgo::ReleaseInstances() {
  m_working.clear();
  m_owned.clear();
}

FRPatternInstance* FRPatternAlgo::NewInstance(FRPatternInstanceTrait* trait, double measure,
                                              const FRVector& offset) {
  // The list holds pointers, so its growth does not move the instances and the returned address
  // stays valid.
  m_owned.push_back(std::make_unique<FRPatternInstance>(trait, measure, offset));
  return m_owned.back().get();
}

// The offset runs from seed to candidate, so its negative carries the candidate back. With the
// seed at (5,2,0) and the candidate at (7,2,0), the shift is (-2,0,0).
int FRPatternAlgo::MatchesTranslated(const FRPatternInstance& candidate) const {
  return MatchesSeed(candidate, GetTranslateTransf(-candidate.GetOffset()));
}

int FRPatternAlgo::KeepMatchingTranslated() {
  return RemoveWorkingIf([this](FRPatternInstance* c) { return !MatchesTranslated(*c); }) > 0
             ? 1
             : 0;
}

int FRPatternAlgo::MatchesSeed(const FRPatternInstance& candidate, const FRTransf& transf) const {
  if (!m_seedParameter || !candidate.GetTrait()) return 0;
  double matrix[4][4];
  FRTransfToMatrix(transf, matrix);
  return m_seedParameter->IsEqual(candidate.GetTrait()->GetFeatureParameter(), matrix) ? 1 : 0;
}
