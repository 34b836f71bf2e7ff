/*
 * Finds which candidates are copies of a seed turned about one axis, and builds a circular pattern
 * from them. Run fits a circle, sorts the candidates by angle, settles the angle step, gives each
 * candidate a step number and drops those that do not match the seed. The order is fixed, because
 * a candidate's measure is first its distance from the seed and later its angle. When the points
 * allow two circles, a second circle with its own copies of the candidates goes through the same
 * helpers and wins only if it keeps more of them.
 */
#include "pattern/FRCircPattern.h"

#include "pattern/detail/PatternUtil.h"
#include "simplify/SimPointTests.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using fr::pattern::detail::IsZero;
using fr::pattern::detail::kTwoPi;
using fr::pattern::detail::PositionOf;
using fr::pattern::detail::Copy3;
using fr::pattern::detail::AngleBetween;

using fr::pattern::detail::FitsPositions;
using fr::pattern::detail::LessNanLast;
using fr::pattern::detail::RoundHalf;
using fr::pattern::detail::SortBySteps;
}  // namespace

FRCircPatternData::~FRCircPatternData() = default;

int FRCircPatternData::Accept(void*) { return 1; }

// There are two hint slots. Any other index reads as null here and is ignored by SetHint.
FRPatternInstanceTrait* FRCircPatternData::GetHint(int index) const {
  return index == 0 || index == 1 ? m_hints[index] : nullptr;
}

void FRCircPatternData::SetHint(int index, FRPatternInstanceTrait* hint) {
  if (index == 0 || index == 1) m_hints[index] = hint;
}

// Stores a direction without marking the axis as given, so the circle is still fitted. It shares
// its storage with SetAxis, and the later call wins.
void FRCircPatternData::SetDirection(const double direction[3]) { Copy3(direction, m_direction); }

void FRCircPatternData::SetAxis(const double centre[3], const double direction[3]) {
  Copy3(centre, m_centre);
  Copy3(direction, m_direction);
  m_axisGiven = 1;
}

void FRCircPatternData::GetAxis(double centre[3], double direction[3]) const {
  Copy3(m_centre, centre);
  Copy3(m_direction, direction);
}

// Pattern with one constant pitch, where null members stand for empty positions.
FRCircPattern::FRCircPattern(const FRPatternTraitList& members, FRPatternInstanceTrait* seed,
                             int count, const FRPosition& centre, double radius, double pitch,
                             const double axis[3])
    : FRPattern(members, seed, count), m_centre(centre), m_radius(radius), m_pitch(pitch) {
  Copy3(axis, m_axis);
}

// Pattern with variable spacing: the members come as one list per run, with a gap for each run,
// and no pitch is set here.
FRCircPattern::FRCircPattern(std::vector<FRPatternTraitList> runLists,
                             FRPatternInstanceTrait* seed, const FRPosition& centre,
                             double radius, const double axis[3], int runCount,
                             std::vector<double> runSpacings, int count)
    : FRPattern(seed, count, 1, runCount, std::move(runSpacings), std::move(runLists)),
      m_centre(centre),
      m_radius(radius) {
  Copy3(axis, m_axis);
}

FRCircPattern::~FRCircPattern() = default;

int FRCircPattern::Accept(void*) { return 1; }

// Takes over the given angle as the pitch and the direction as the axis. With a full axis, the
// centre is known too and the radius follows from the seed. Null data leaves the defaults, and
// FindCircle then returns 0.
FRCircPatternAlgo::FRCircPatternAlgo(FRCircPatternData* data) : FRPatternAlgo(data) {
  if (!data) return;
  m_circle.pitch = data->GetGivenAngle();
  m_circle.axis = FRUnitVector(data->GetDirection());
  // Variable spacing turns two-sided steps off, so its step is simply the angle divided by the
  // pitch.
  m_twoSidedSteps = data->GetVariableSpacing() ? 0 : data->GetTwoSidedSteps();
  if (data->IsAxisGiven()) {
    double centre[3];
    double direction[3];
    data->GetAxis(centre, direction);
    m_circle.centre = FRPosition(centre);
    m_circle.axis = FRUnitVector(direction);
    if (FRPatternInstanceTrait* seed = data->GetSeed()) {
      m_circle.radiusVector = FRPosition(seed->GetPosition()) - m_circle.centre;
    }
    m_circle.radius = m_circle.radiusVector.len();
    m_axisGiven = 1;
  }
}

FRCircPatternAlgo::~FRCircPatternAlgo() = default;

// Returns 0 as soon as a step fails on the first circle. Failures on the second circle only mark
// it unusable, so they never cost the first result.
int FRCircPatternAlgo::Run(FRCircPattern*& out) {
  BuildInstances();
  if (!FindCircle()) return 0;
  SortByAngle();
  if (!FindAngleStep() || !AssignSteps() || !CheckParameters() || !SortByStep()) return 0;
  if (m_twoCircles) {
    SortByAngleSecond();
    if (!FindAngleStepSecond()) m_secondUsable = 0;
    if (!AssignStepsSecond()) m_secondUsable = 0;
    if (!CheckParametersSecond()) m_secondUsable = 0;
    if (!SortByStepSecond()) m_secondUsable = 0;
  }
  // The second circle needs strictly more surviving candidates. A tie keeps the first.
  if (m_twoCircles && m_secondUsable && m_secondList.size() > m_working.size()) {
    return BuildSecondPattern(out);
  }
  return BuildPattern(out);
}

// Settles centre, radius and axis. A given axis is used as it is, and a lone candidate is taken as
// half a turn away. Otherwise the circle runs through the seed and two candidates, chosen by hints
// or by equal distance from the seed.
int FRCircPatternAlgo::FindCircle() {
  if (!m_data || m_working.empty()) return 0;
  SortByMeasure();
  const FRPosition a(m_data->GetSeed()->GetPosition());
  if (m_axisGiven) return 1;
  const std::size_t n = m_working.size();
  if (n == 1) {
    // Two points do not fix a plane, so the axis must come from the data. The centre is the
    // midpoint: a candidate at distance 10 gives radius 5.
    if (IsZero(m_circle.axis)) return 0;
    const FRPosition p = PositionOf(m_working[0]);
    m_circle.radius = m_working[0]->GetMeasure() / 2.0;
    m_circle.centre = interpolate(0.5, a, p);
    m_circle.radiusVector = a - m_circle.centre;
    return 1;
  }

  // Hints that are candidates and lie away from the seed, the second only when it is
  // another point than the first.
  auto indexOf = [this](const FRPatternInstanceTrait* trait) {
    for (std::size_t i = 0; i < m_working.size(); ++i) {
      if (trait && m_working[i]->GetTrait() == trait) return static_cast<int>(i);
    }
    return -1;
  };
  // These are indices into the list as sorted by distance, so the sort has to come first. -1 means
  // no usable hint.
  int hints[2] = {indexOf(Data()->GetHint(0)), indexOf(Data()->GetHint(1))};
  for (int& h : hints) {
    // A hint at the seed's own position would leave fewer than three distinct points for the
    // circle.
    if (h >= 0 && PositionOf(m_working[static_cast<std::size_t>(h)]) == a) h = -1;
  }
  if (hints[0] >= 0 && hints[1] >= 0 &&
      PositionOf(m_working[static_cast<std::size_t>(hints[0])]) ==
          PositionOf(m_working[static_cast<std::size_t>(hints[1])])) {
    hints[1] = -1;
  }
  // A single remaining hint always ends up in slot 0, which is what the branches below test.
  if (hints[0] < 0) std::swap(hints[0], hints[1]);

  auto measure = [this](int i) { return m_working[static_cast<std::size_t>(i)]->GetMeasure(); };
  int first = 0;
  int second = 1;
  if (hints[0] >= 0 && hints[1] >= 0) {
    first = hints[0];
    second = hints[1];
  } else if (hints[0] >= 0) {
    // The hint's partner: a neighbour in distance order at the same distance from the seed.
    const int l = hints[0];
    const double d = measure(l);
    int partner = -1;
    for (int k : {l - 1, l + 1}) {
      if (partner < 0 && k >= 0 && k < static_cast<int>(n) && std::fabs(measure(k) - d) < FR_RESABS) {
        partner = k;
      }
    }
    // With no partner at the same distance, the first candidate in the order is used, or the
    // second if the hint is itself the first.
    if (partner < 0) partner = l == 0 ? 1 : 0;
    first = l;
    second = partner;
  } else {
    // Two candidates at equal distance from the seed can be its neighbours on either side of the
    // circle. Their offsets must not be parallel: opposite offsets put all three points on one
    // line, which has no circle.
    int chosen = -1;
    for (std::size_t l = 0; l + 1 < n; ++l) {
      if (std::fabs(m_working[l]->GetMeasure() - m_working[l + 1]->GetMeasure()) < FR_RESABS &&
          parallel(normalise(m_working[l]->GetOffset()), normalise(m_working[l + 1]->GetOffset())) ==
              0) {
        chosen = static_cast<int>(l);
        break;
      }
    }
    // If the pair is not at the front, other candidates come before it and may lie on a circle of
    // their own. With distances 3, 5, 5 the pair is entries 1 and 2, and the second circle is
    // tried through entries 0 and 1.
    if (chosen > 0) {
      m_twoCircles = 1;
      if (!(m_secondCircle.pitch > 0.0) && Data()->GetGivenAngle() > 0.0) {
        m_secondCircle.pitch = Data()->GetGivenAngle();
      }
    }
    if (chosen >= 0) {
      first = chosen;
      second = chosen + 1;
    }
  }
  // The second circle always uses the first two candidates. If they give no circle with the seed,
  // only the second result is lost, unlike the first circle below.
  if (m_twoCircles) {
    const FRPosition points[3] = {a, PositionOf(m_working[0]), PositionOf(m_working[1])};
    if (simArePointsCircular(points, 3, m_secondCircle.centre, m_secondCircle.radiusVector,
                             m_secondCircle.axis)) {
      m_secondCircle.radius = m_secondCircle.radiusVector.len();
    } else {
      m_secondUsable = 0;
    }
    // Angles and steps are written into the candidates, so the second circle needs copies.
    // m_secondOwned keeps them alive and m_secondList is the list that gets sorted and thinned
    // out.
    for (const FRPatternInstance* c : m_working) {
      m_secondOwned.push_back(std::make_unique<FRPatternInstance>(*c));
      m_secondList.push_back(m_secondOwned.back().get());
    }
  }

  const FRPosition points[3] = {a, PositionOf(m_working[static_cast<std::size_t>(first)]),
                                PositionOf(m_working[static_cast<std::size_t>(second)])};
  if (!simArePointsCircular(points, 3, m_circle.centre, m_circle.radiusVector, m_circle.axis)) {
    return 0;
  }
  m_circle.radius = m_circle.radiusVector.len();
  return 1;
}

// Replaces each candidate's distance with its angle from the seed about the axis, and sorts by it.
// The list may lose its first entry, and the axis may be reversed.
void FRCircPatternAlgo::SortByAngleOn(Circle& circle, List& list, bool second) {
  for (FRPatternInstance* c : list) {
    const FRVector v = circle.radiusVector + c->GetOffset();
    double theta = AngleBetween(circle.radiusVector, v);
    const FRUnitVector cross = normalise(circle.radiusVector * v);
    const int sense = parallel(cross, circle.axis);
    const double dot = cross % circle.axis;
    // The angle between two vectors does not exceed half a turn, so the cross product tells the
    // side. A candidate at 270 degrees first gives 90, and with the cross product against the axis
    // it becomes 360 - 90 = 270. The first circle also accepts a product within FR_RESABS of -1
    // when parallel finds no match.
    if (sense == -1 ||
        (!second && sense == 0 && -1.0 - FR_RESABS < dot && dot < -1.0 + FR_RESABS)) {
      theta = kTwoPi - theta;
    }
    c->SetMeasure(theta);
  }
  std::stable_sort(list.begin(), list.end(), [](const FRPatternInstance* x, const FRPatternInstance* y) {
    return LessNanLast(x->GetMeasure(), y->GetMeasure());
  });
  // A candidate in the seed's own direction from the centre.
  const double drop = second ? FR_RESABS : FR_KERN_RESABS;
  // An angle of almost 0 at the front could otherwise become the pitch in FindAngleStepOn.
  if (!list.empty() && list.front()->GetMeasure() < drop) list.erase(list.begin());
  // A given axis keeps its direction on the first circle.
  if (list.empty() || (!second && m_axisGiven)) return;
  // Turns the axis round when the last candidate is nearer to the seed than the first, so that the
  // smallest angle comes first. Angles of 120 and 300 degrees become 60 and 240; reversing the
  // list keeps them ascending.
  if (kTwoPi - list.back()->GetMeasure() < list.front()->GetMeasure()) {
    circle.axis = -circle.axis;
    for (FRPatternInstance* c : list) c->SetMeasure(kTwoPi - c->GetMeasure());
    std::reverse(list.begin(), list.end());
  }
}

int FRCircPatternAlgo::SortByAngle() {
  SortByAngleOn(m_circle, m_working, false);
  return 1;
}

int FRCircPatternAlgo::SortByAngleSecond() {
  SortByAngleOn(m_secondCircle, m_secondList, true);
  return 1;
}

// Turns the candidate back by its own angle and compares it with the seed, so the measure must
// already be the angle.
int FRCircPatternAlgo::CheckParameterOn(const Circle& circle,
                                        const FRPatternInstance& candidate) const {
  return MatchesSeed(candidate,
                     GetRotateTransf(-candidate.GetMeasure(), circle.centre, circle.axis));
}

// Keeps a pitch that is already positive. Otherwise the first candidate that lies on the circle
// and matches the seed sets it, which needs the list sorted by angle.
int FRCircPatternAlgo::FindAngleStepOn(Circle& circle, List& list) {
  if (circle.pitch > 0.0) return 1;
  auto usable = std::find_if(list.begin(), list.end(), [&](const FRPatternInstance* c) {
    const double length = (circle.radiusVector + c->GetOffset()).len();
    return circle.radius - FR_RESABS <= length && length <= circle.radius + FR_RESABS &&
           CheckParameterOn(circle, *c);
  });
  // Everything before that candidate is dropped. If 20 degrees fails and 40 passes, 20 is erased
  // and the pitch is 40. If none passes, the list ends up empty.
  list.erase(list.begin(), usable);
  if (list.empty()) return 0;
  circle.pitch = list.front()->GetMeasure();
  return 1;
}

int FRCircPatternAlgo::FindAngleStep() { return FindAngleStepOn(m_circle, m_working); }

int FRCircPatternAlgo::FindAngleStepSecond() {
  return FindAngleStepOn(m_secondCircle, m_secondList);
}

// The distance along the circle by which h misses a whole step, so the tolerance is a length. With
// h = 2.01, pitch 0.5 and radius 10 it is 0.01 * 0.5 * 10 = 0.05.
double FRCircPatternAlgo::StepDeviation(const Circle& circle, double h) const {
  return std::fabs(h - RoundHalf(h)) * std::fabs(circle.pitch) * circle.radius;
}

// Gives each candidate its step number and erases those off the circle or between steps. Returns 0
// when none is left, or when the pitch is too close to 0 to divide by.
int FRCircPatternAlgo::AssignStepsOn(const Circle& circle, List& list) {
  if (-FR_RESABS < circle.pitch && circle.pitch < FR_RESABS) return 0;
  const bool variable = m_data && m_data->GetVariableSpacing();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](FRPatternInstance* c) {
                              const FRVector v = circle.radiusVector + c->GetOffset();
                              if (std::fabs(v.len() - circle.radius) > FR_RESABS) return true;
                              double h = c->GetMeasure() / circle.pitch;
                              double d = 1.0;
                              // Tries the shorter way round first, then the longer. With a pitch
                              // of 50 degrees and a candidate 160 away, 3.2 is no whole step, but
                              // the other way gives 200 / 50 = 4, and d records the change.
                              if (m_twoSidedSteps) {
                                h = AngleBetween(v, circle.radiusVector) / circle.pitch;
                                if (!(StepDeviation(circle, h) < m_tolerance)) {
                                  h = (kTwoPi - AngleBetween(v, circle.radiusVector)) / circle.pitch;
                                  d = -1.0;
                                }
                              }
                              // Variable spacing keeps the fractional step and skips the
                              // whole-step test. It only serves the sorting, since the builder
                              // groups by angle.
                              if (variable) {
                                c->SetStep(h);
                                return false;
                              }
                              if (!(StepDeviation(circle, h) < m_tolerance)) return true;
                              const double n = RoundHalf(h);
                              if (!m_twoSidedSteps) {
                                c->SetStep(n);
                              } else {
                                // The side of the seed gives the sign, and d flips it when the
                                // steps were counted the longer way round.
                                const bool counterclockwise =
                                    parallel(normalise(v * circle.radiusVector), circle.axis) == -1;
                                c->SetStep(counterclockwise ? -d * n : d * n);
                              }
                              return false;
                            }),
             list.end());
  return list.empty() ? 0 : 1;
}

int FRCircPatternAlgo::AssignSteps() { return AssignStepsOn(m_circle, m_working); }

int FRCircPatternAlgo::AssignStepsSecond() { return AssignStepsOn(m_secondCircle, m_secondList); }

// Drops candidates that do not match the seed when turned back. With a given pitch,
// FindAngleStepOn returns before testing any, so this is where they are checked.
int FRCircPatternAlgo::CheckParametersOn(const Circle& circle, List& list) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](FRPatternInstance* c) { return !CheckParameterOn(circle, *c); }),
             list.end());
  return list.empty() ? 0 : 1;
}

int FRCircPatternAlgo::CheckParameters() { return CheckParametersOn(m_circle, m_working); }

int FRCircPatternAlgo::CheckParametersSecond() {
  return CheckParametersOn(m_secondCircle, m_secondList);
}

// Two-sided steps can be negative, so the order by angle is no longer the order by step that the
// builder expects.
int FRCircPatternAlgo::SortByStep() {
  SortBySteps(m_working);
  return 1;
}

int FRCircPatternAlgo::SortByStepSecond() {
  SortBySteps(m_secondList);
  return 1;
}

int FRCircPatternAlgo::BuildPattern(FRCircPattern*& out) {
  return BuildPatternOn(m_circle, m_working, false, out);
}

int FRCircPatternAlgo::BuildSecondPattern(FRCircPattern*& out) {
  if (m_secondList.empty()) return 0;
  // A lone candidate is accepted here only when the data holds exactly two instances.
  if (m_secondList.size() == 1 && m_data && m_data->GetInstances().num_entry() != 2) return 0;
  return BuildPatternOn(m_secondCircle, m_secondList, true, out);
}

// Turns the sorted candidates into a pattern. out is set only when 1 is returned, and it then
// points to a new object.
int FRCircPatternAlgo::BuildPatternOn(const Circle& circle, const List& list, bool second,
                                      FRCircPattern*& out) {
  if (!m_data || list.empty()) return 0;
  FRPatternInstanceTrait* seed = m_data->GetSeed();
  const double* axis = circle.axis.get_coords();

  // The seed opens the first run, and the candidates then fill the runs in order, each taking as
  // many as its length. The count adds one for the seed.
  if (m_data->GetVariableSpacing()) {
    const std::vector<fr::pattern::detail::Run> runs = fr::pattern::detail::RunsOfMeasures(list);
    std::vector<FRPatternTraitList> lists(runs.size());
    std::vector<double> runGaps;
    lists[0].append(seed);
    std::size_t next = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      runGaps.push_back(runs[r].gap);
      for (int k = 0; k < runs[r].length && next < list.size(); ++k, ++next) {
        lists[r].append(list[next]->GetTrait());
      }
    }
    const int runCount = static_cast<int>(runs.size());
    out = new FRCircPattern(std::move(lists), seed, circle.centre, circle.radius, axis, runCount,
                            std::move(runGaps), static_cast<int>(list.size()) + 1);
    return 1;
  }

  // The steps are cast to int below, so one that does not fit rejects the whole pattern.
  for (const FRPatternInstance* c : list) {
    if (!FitsPositions(c->GetStep())) return 0;
  }
  const int gapLimit = Data()->GetGapLimit();
  FRPatternTraitList members;
  members.append(seed);
  int placed = 0;
  int previous = 0;
  // Missing steps become null members: steps 1, 2, 5 give seed, 1, 2, null, null, 5. With a gap
  // limit of 1, the jump of 3 exceeds 2, so 5 and all after it are left out. A negative limit
  // allows any gap.
  for (const FRPatternInstance* c : list) {
    const int u = static_cast<int>(c->GetStep() - previous);
    if (gapLimit >= 0 && u > gapLimit + 1) break;
    for (int k = 1; k < u; ++k) members.append(nullptr);
    members.append(c->GetTrait());
    previous = static_cast<int>(c->GetStep());
    ++placed;
  }

  // Two-sided steps: the list runs from the most negative step through the seed to the
  // most positive one.
  if (m_twoSidedSteps && list.front()->GetStep() < 0.0) {
    // Moves the seed from the front to index k. Steps -2, -1, 1 first give seed, -2, -1, null, 1,
    // where the null is the seed's own place. Removing it and the leading seed, then inserting the
    // seed at 2, gives -2, -1, seed, 1. With only step -2, a null is added first so that index 2
    // exists.
    const int k = -static_cast<int>(list.front()->GetStep());
    if (k + 1 < members.num_entry() && !members[k + 1]) (void)members.remove_index(k + 1);
    (void)members.remove_index(0);
    while (members.num_entry() < k) members.append(nullptr);
    members.ins(seed, k);
  }

  // Counts the steps from the last member round to the first. With a pitch of 60 degrees and the
  // last candidate at 240, closing is 2, so one null is added for 300. Two-sided lists work from
  // the member count instead, because their first member is not the seed.
  double closing = 0.0;
  if (m_twoSidedSteps) {
    closing = RoundHalf((kTwoPi - (members.num_entry() - 1) * circle.pitch) / circle.pitch);
  } else {
    closing = RoundHalf((kTwoPi - list.back()->GetMeasure()) / circle.pitch);
  }
  // If the closing gap exceeds the limit, no nulls are added after the last member.
  if (FitsPositions(closing) && (gapLimit < 0 || closing <= gapLimit + 1)) {
    for (double k = 1.0; k < closing; k += 1.0) members.append(nullptr);
  }

  // On request, the first circle's pattern takes its first real member as seed, which differs from
  // the given one when two-sided steps put members before it.
  FRPatternInstanceTrait* patternSeed = seed;
  if (!second && Data()->GetSeedFromList()) {
    while (members.num_entry() > 0 && !members[0]) (void)members.remove_index(0);
    if (members.num_entry() > 0) patternSeed = members[0];
  }
  // The count covers the seed and the placed candidates, not the null positions.
  out = new FRCircPattern(members, patternSeed, placed + 1, circle.centre, circle.radius,
                          circle.pitch, axis);
  return 1;
}
