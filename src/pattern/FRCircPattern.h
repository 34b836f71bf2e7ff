#pragma once

// The circular search: whether candidates lie on a circle through the seed at whole
// multiples of one angular step (the pitch) about its axis. Angles are in radians, counted
// counterclockwise about the axis from the seed.

#include "pattern/FRInputPatternData.h"
#include "pattern/FRPattern.h"
#include "pattern/FRPatternAlgo.h"
#include "base/geometry/FRPosition.h"

#include <memory>
#include <vector>

class FRCircPatternData : public FRInputPatternData {
 public:
  FRCircPatternData() = default;
  FRCircPatternData(const FRCircPatternData& other) = default;
  FRCircPatternData& operator=(const FRCircPatternData& other) = default;
  ~FRCircPatternData() override;

  int Accept(void* argument) override;

  // The pitch when known; 0 lets the search find it.
  double GetGivenAngle() const { return m_givenAngle; }
  void SetGivenAngle(double angle) { m_givenAngle = angle; }
  // Index 0 or 1: the second and third points of the circle through the seed, when the
  // caller wants to choose them. A hint that is not among the candidates is not used.
  FRPatternInstanceTrait* GetHint(int index) const;
  void SetHint(int index, FRPatternInstanceTrait* hint);
  // -1 for none; otherwise placing stops at a gap of more than limit + 1 steps, and the
  // closing gap is filled only when it is at most limit + 1 steps.
  int GetGapLimit() const { return m_gapLimit; }
  void SetGapLimit(int limit) { m_gapLimit = limit; }
  // The axis direction, used to fit a circle through the seed and one candidate.
  const double* GetDirection() const { return m_direction; }
  void SetDirection(const double direction[3]);
  // Gives the circle's centre and axis; the search then only counts steps about them.
  void SetAxis(const double centre[3], const double direction[3]);
  void GetAxis(double centre[3], double direction[3]) const;
  int IsAxisGiven() const { return m_axisGiven; }
  // Steps counted to the nearer side of the seed, with a sign.
  int GetTwoSidedSteps() const { return m_twoSidedSteps; }
  void SetTwoSidedSteps(int flag) { m_twoSidedSteps = flag; }
  // The pattern reports the first entry of its list as its seed.
  int GetSeedFromList() const { return m_seedFromList; }
  void SetSeedFromList(int flag) { m_seedFromList = flag; }

 private:
  double m_givenAngle = 0.0;
  FRPatternInstanceTrait* m_hints[2] = {nullptr, nullptr};
  int m_gapLimit = -1;
  double m_direction[3] = {0.0, 0.0, 0.0};
  double m_centre[3] = {0.0, 0.0, 0.0};
  int m_axisGiven = 0;
  int m_twoSidedSteps = 0;
  int m_seedFromList = 0;
};

class FRCircPattern : public FRPattern {
 public:
  FRCircPattern() = default;
  FRCircPattern(const FRPatternTraitList& members, FRPatternInstanceTrait* seed, int count,
                const FRPosition& centre, double radius, double pitch, const double axis[3]);
  // Run form: runs of equal angular gaps; the pitch is 0.
  FRCircPattern(std::vector<FRPatternTraitList> runLists, FRPatternInstanceTrait* seed,
                const FRPosition& centre, double radius, const double axis[3], int runCount,
                std::vector<double> runSpacings, int count);
  FRCircPattern(const FRCircPattern& other) = default;
  FRCircPattern& operator=(const FRCircPattern& other) = default;
  ~FRCircPattern() override;

  int GetPatternType() const override { return 3; }
  int Accept(void* argument) override;

  const double* GetCentre() const { return m_centre.get_coords(); }
  double GetRadius() const { return m_radius; }
  // Radians.
  double GetPitch() const { return m_pitch; }
  const double* GetAxis() const { return m_axis; }

 private:
  FRPosition m_centre;
  double m_radius = 0.0;
  double m_pitch = 0.0;
  double m_axis[3] = {0.0, 0.0, 0.0};
};

class FRCircPatternAlgo : public FRPatternAlgo {
 public:
  explicit FRCircPatternAlgo(FRCircPatternData* data);
  ~FRCircPatternAlgo() override;

  // The whole search: 1 with a new pattern in out, else 0 (out untouched).
  [[nodiscard]] int Run(FRCircPattern*& out);

  int SortByAngle();
  int FindCircle();
  int CheckParameters();
  int AssignSteps();
  int FindAngleStep();
  int BuildPattern(FRCircPattern*& out);

  // A second circle is tried when the first two candidates are not the ones the circle
  // was fitted through (two concentric or neighbouring circles through the seed). It has
  // its own centre, radius, pitch and axis.
  int SortByAngleSecond();
  int FindAngleStepSecond();
  int AssignStepsSecond();
  int CheckParametersSecond();
  int SortByStepSecond();
  int BuildSecondPattern(FRCircPattern*& out);
  int SortByStep();

 private:
  struct Circle {
    FRPosition centre;
    FRVector radiusVector;  // from the centre to the seed
    double radius = 0.0;
    double pitch = 0.0;
    FRUnitVector axis;
  };
  using List = std::vector<FRPatternInstance*>;

  FRCircPatternData* Data() const { return static_cast<FRCircPatternData*>(m_data); }
  // The steps shared by both circles; second selects the second circle's variants.
  void SortByAngleOn(Circle& circle, List& list, bool second);
  // Without a given pitch, the first candidate left sets it.
  int FindAngleStepOn(Circle& circle, List& list);
  int AssignStepsOn(const Circle& circle, List& list);
  int CheckParametersOn(const Circle& circle, List& list);
  int CheckParameterOn(const Circle& circle, const FRPatternInstance& candidate) const;
  int BuildPatternOn(const Circle& circle, const List& list, bool second, FRCircPattern*& out);
  // |h - rnd(h)| as an arc length on the circle: how far off a whole step a candidate is.
  double StepDeviation(const Circle& circle, double h) const;

  Circle m_circle;
  Circle m_secondCircle;
  int m_twoCircles = 0;
  int m_secondUsable = 1;
  List m_secondList;
  std::vector<std::unique_ptr<FRPatternInstance>> m_secondOwned;
  int m_twoSidedSteps = 0;
  int m_axisGiven = 0;
};
