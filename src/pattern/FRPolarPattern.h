#pragma once

// The polar search: alike candidates described by their distance from a common centre and
// their angle from a reference direction about a normal. The candidates need not lie on
// one circle nor at equal steps; the result says whether they all lie at the seed's
// distance from the centre.

#include "pattern/FRInputPatternData.h"
#include "pattern/FRPattern.h"
#include "pattern/FRPatternAlgo.h"
#include "base/geometry/FRPosition.h"

#include <vector>

class FRPolarPatternData : public FRInputPatternData {
 public:
  FRPolarPatternData() = default;
  FRPolarPatternData(const FRPolarPatternData& other) = default;
  FRPolarPatternData& operator=(const FRPolarPatternData& other) = default;
  ~FRPolarPatternData() override;

  int Accept(void* argument) override;

  const double* GetReferenceDirection() const { return m_referenceDirection; }
  void SetReferenceDirection(const double direction[3]);
  const double* GetCentre() const { return m_centre; }
  void SetCentre(const double centre[3]);
  int IsCentreGiven() const { return m_centreGiven; }
  void SetCentreGiven(int flag) { m_centreGiven = flag; }

 private:
  double m_referenceDirection[3] = {0.0, 0.0, 0.0};
  double m_centre[3] = {0.0, 0.0, 0.0};
  int m_centreGiven = 0;
};

// One member's polar coordinates: its distance from the centre (metres), its angle from
// the reference direction (radians, 0 for the seed) and a third value that is always -1.
struct FRPolarEntry {
  double distance;
  double angle;
  double unused;
};

class FRPolarPattern : public FRPattern {
 public:
  FRPolarPattern() = default;
  // One entry per member, in the order of the member list (seed first).
  FRPolarPattern(const FRPatternTraitList& members, FRPatternInstanceTrait* seed, int count,
                 const double referenceDirection[3], const double centre[3],
                 std::vector<FRPolarEntry> entries, int equalRadius);
  FRPolarPattern(const FRPolarPattern& other) = default;
  FRPolarPattern& operator=(const FRPolarPattern& other) = default;
  ~FRPolarPattern() override;

  int GetPatternType() const override { return 5; }
  int Accept(void* argument) override;

  const double* GetReferenceDirection() const { return m_referenceDirection; }
  const double* GetCentre() const { return m_centre; }
  // Null for an index outside the members.
  const FRPolarEntry* GetEntry(int index) const;
  // 1 when every member lies at the seed's distance from the centre within FR_RESABS.
  int IsEqualRadius() const { return m_equalRadius; }

 private:
  double m_referenceDirection[3] = {0.0, 0.0, 0.0};
  double m_centre[3] = {0.0, 0.0, 0.0};
  std::vector<FRPolarEntry> m_entries;
  int m_equalRadius = 0;
};

class FRPolarPatternAlgo : public FRPatternAlgo {
 public:
  explicit FRPolarPatternAlgo(FRPolarPatternData* data);
  ~FRPolarPatternAlgo() override;

  // The whole search: 1 with a new pattern in out, else 0 (out untouched).
  [[nodiscard]] int Run(FRPolarPattern*& out);

  int CheckParameters();
  int CheckPattern();
  int BuildPattern(FRPolarPattern*& out);
  int FindCentre();
  int SortByAngle();

 private:
  // The angle of a position about the centre from the reference direction, in [0, 2 pi).
  double AngleOf(const FRPosition& p) const;
  // The normal when no circle fit gave one: across the reference direction and the first
  // candidate off its line, so that this candidate's angle is below pi.
  void DeriveNormal();

  FRUnitVector m_referenceDirection;
  FRUnitVector m_normal;
  FRPosition m_centre;
  int m_centreGiven = 0;
};
