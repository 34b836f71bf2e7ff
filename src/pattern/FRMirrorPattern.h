#pragma once

// The mirror search: pairs of candidates of two sides that are mirror images of each
// other in one plane (given, or halfway between the first candidates of the two sides)
// and the same feature under that reflection.

#include "pattern/FRInputPatternData.h"
#include "pattern/FRPattern.h"
#include "pattern/FRPatternAlgo.h"
#include "base/geometry/FRPosition.h"

#include <memory>
#include <vector>

class mil_plane;

class FRMirrorPatternData : public FRInputPatternData {
 public:
  FRMirrorPatternData() = default;
  FRMirrorPatternData(const FRMirrorPatternData& other) = default;
  FRMirrorPatternData& operator=(const FRMirrorPatternData& other) = default;
  ~FRMirrorPatternData() override;

  // Append every trait of the caller's list.
  void AppendFirstSide(const FRPatternTraitList& list);
  void AppendSecondSide(const FRPatternTraitList& list);
  FRPatternTraitList& GetFirstSide() { return m_firstSide; }
  FRPatternTraitList& GetSecondSide() { return m_secondSide; }
  void SetPlanePoint(const double point[3]);
  const double* GetPlanePoint() const { return m_planePoint; }
  // The zero vector lets the search take the plane halfway between the two sides.
  void SetPlaneNormal(const double normal[3]);
  const double* GetPlaneNormal() const { return m_planeNormal; }

 private:
  FRPatternTraitList m_firstSide;
  FRPatternTraitList m_secondSide;
  double m_planePoint[3] = {0.0, 0.0, 0.0};
  double m_planeNormal[3] = {0.0, 0.0, 0.0};
};

// One mirrored pair: a first-side and a second-side trait, neither owned.
class FRMirrorFeature {
 public:
  FRMirrorFeature() = default;
  FRMirrorFeature(FRPatternInstanceTrait* first, FRPatternInstanceTrait* second)
      : m_first(first), m_second(second) {}
  FRMirrorFeature(const FRMirrorFeature&) = default;
  FRMirrorFeature& operator=(const FRMirrorFeature&) = default;
  virtual ~FRMirrorFeature();

  FRPatternInstanceTrait* GetFirst() const { return m_first; }
  FRPatternInstanceTrait* GetSecond() const { return m_second; }

 private:
  FRPatternInstanceTrait* m_first = nullptr;
  FRPatternInstanceTrait* m_second = nullptr;
};

// No seed and no member list; its count is the number of pairs. It owns its pairs.
class FRMirrorPattern : public FRPattern {
 public:
  FRMirrorPattern() = default;
  // Takes the pairs of the list into its ownership.
  FRMirrorPattern(const AFRList<FRMirrorFeature*>& pairs, const double planePoint[3],
                  const double planeNormal[3], int pairCount);
  // Copies would delete the pairs twice.
  FRMirrorPattern(const FRMirrorPattern&) = delete;
  FRMirrorPattern& operator=(const FRMirrorPattern&) = delete;
  ~FRMirrorPattern() override;

  int GetPatternType() const override { return 4; }
  int Accept(void* argument) override;

  const AFRList<FRMirrorFeature*>& GetPairs() const { return m_pairs; }
  const double* GetPlanePoint() const { return m_planePoint; }
  const double* GetPlaneNormal() const { return m_planeNormal; }

 private:
  AFRList<FRMirrorFeature*> m_pairs;
  double m_planePoint[3] = {0.0, 0.0, 0.0};
  double m_planeNormal[3] = {0.0, 0.0, 0.0};
};

class FRMirrorPatternAlgo : public FRPatternAlgo {
 public:
  explicit FRMirrorPatternAlgo(FRMirrorPatternData* data);
  ~FRMirrorPatternAlgo() override;

  // The whole search: 1 with a new pattern in out, else 0 (out untouched).
  [[nodiscard]] int Run(FRMirrorPattern*& out);

  // Second-side candidates by ascending distance from the plane.
  void SortByMeasure() override;
  // Measure = distance from the plane, offset = position minus its foot on the plane.
  void BuildInstances() override;
  void ReleaseInstances() override;
  int MatchPairs();
  int BuildPattern(FRMirrorPattern*& out);

 private:
  void DefaultPlane();

  FRPatternTraitList m_firstSide;
  FRPatternTraitList m_secondSide;
  std::unique_ptr<mil_plane> m_plane;
  std::vector<FRPatternInstance*> m_firstInstances;
  std::vector<FRPatternInstance*> m_secondInstances;
  std::vector<std::unique_ptr<FRMirrorFeature>> m_pairs;
};
