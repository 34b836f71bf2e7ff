/*
 * Holds the candidates and settings of one search and picks a seed when the caller sets none.
 * GetSeed stores what ChooseSeed returns, so once a seed is found, later changes to the instances
 * do not move it until SetSeed replaces it. ChooseSeed makes one pass by x and y, and a second by
 * z when the first meets a tie.
 */
#include "pattern/FRInputPatternData.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRPosition.h"

FRInputPatternData::FRInputPatternData() : m_tolerance(FR_RESABS) {}

FRInputPatternData::~FRInputPatternData() = default;

FRPatternInstanceTrait* FRInputPatternData::GetSeed() {
  if (!m_seed) m_seed = ChooseSeed();
  return m_seed;
}

int FRInputPatternData::Accept(void*) { return 1; }

FRPatternInstanceTrait* FRInputPatternData::ChooseSeed() {
  // x and y of the position seen from above (its projection on the plane z = 0), z of the
  // projection on the plane x = 0.
  const int n = m_instances.num_entry();
  int best = -1;
  bool ambiguous = false;
  for (int i = 0; i < n && !ambiguous; ++i) {
    const FRPatternInstanceTrait* trait = m_instances[i];
    if (!trait) continue;
    if (best < 0) {
      best = i;
      continue;
    }
    const FRPosition p(trait->GetPosition());
    const FRPosition b(m_instances[best]->GetPosition());
    if (p.x() < b.x()) {
      best = i;
    } else if (p.x() == b.x()) {
      if (p.y() < b.y()) {
        best = i;
      } else if (p.y() == b.y()) {
        ambiguous = true;
      }
    }
  }
  // The second pass ranks all instances by z alone, whatever the first had found: (0, 0, 5), (0,
  // 0, 2), (3, 1, 1) tie at the second entry and yield (3, 1, 1). Equal z keeps the earlier entry.
  if (ambiguous) {
    best = -1;
    for (int i = 0; i < n; ++i) {
      const FRPatternInstanceTrait* trait = m_instances[i];
      if (!trait) continue;
      if (best < 0 || FRPosition(trait->GetPosition()).z() <
                          FRPosition(m_instances[best]->GetPosition()).z()) {
        best = i;
      }
    }
  }
  return best < 0 ? nullptr : m_instances[best];
}

void FRInputPatternData::SetSeed(FRPatternInstanceTrait* seed) { m_seed = seed; }

void FRInputPatternData::SetInstances(const FRPatternTraitList& instances) {
  if (&instances != &m_instances) m_instances = instances;
}

FRPatternTraitList& FRInputPatternData::GetInstances() { return m_instances; }

double FRInputPatternData::GetTolerance() const { return m_tolerance; }

void FRInputPatternData::SetTolerance(double tolerance) { m_tolerance = tolerance; }
