/*
 * Describes candidates by distance and angle about a centre. Run sorts the working list by
 * measure, and FindCentre then settles the centre, the reference direction and the normal, which
 * AngleOf reads and which must therefore be set before SortByAngle and BuildPattern. The steps
 * pass their results on through the working list and these members, and the first step that
 * answers 0 ends the search.
 */
#include "pattern/FRPolarPattern.h"

#include "pattern/detail/PatternUtil.h"
#include "simplify/SimPointTests.h"
#include "base/geometry/FRConstants.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

using fr::pattern::detail::IsZero;
using fr::pattern::detail::kTwoPi;
using fr::pattern::detail::PositionOf;
using fr::pattern::detail::Copy3;
}  // namespace

FRPolarPatternData::~FRPolarPatternData() = default;

int FRPolarPatternData::Accept(void*) { return 1; }

void FRPolarPatternData::SetReferenceDirection(const double direction[3]) {
  Copy3(direction, m_referenceDirection);
}

void FRPolarPatternData::SetCentre(const double centre[3]) { Copy3(centre, m_centre); }

FRPolarPattern::FRPolarPattern(const FRPatternTraitList& members, FRPatternInstanceTrait* seed,
                               int count, const double referenceDirection[3],
                               const double centre[3], std::vector<FRPolarEntry> entries,
                               int equalRadius)
    : FRPattern(members, seed, count), m_entries(std::move(entries)), m_equalRadius(equalRadius) {
  Copy3(referenceDirection, m_referenceDirection);
  Copy3(centre, m_centre);
}

FRPolarPattern::~FRPolarPattern() = default;

int FRPolarPattern::Accept(void*) { return 1; }

// The pointer leads into the pattern's own vector, so it is valid until the pattern is destroyed
// or assigned to.
const FRPolarEntry* FRPolarPattern::GetEntry(int index) const {
  if (index < 0 || index >= static_cast<int>(m_entries.size())) return nullptr;
  return &m_entries[static_cast<std::size_t>(index)];
}

FRPolarPatternAlgo::FRPolarPatternAlgo(FRPolarPatternData* data) : FRPatternAlgo(data) {
  if (!data) return;
  m_referenceDirection = FRUnitVector(data->GetReferenceDirection());
  m_centre = FRPosition(data->GetCentre());
  m_centreGiven = data->IsCentreGiven();
}

FRPolarPatternAlgo::~FRPolarPatternAlgo() = default;

int FRPolarPatternAlgo::Run(FRPolarPattern*& out) {
  BuildInstances();
  SortByMeasure();
  // FindCentre compares neighbours in the working list, so the sort by measure has to come before
  // it.
  if (!FindCentre() || !CheckParameters() || !CheckPattern() || !SortByAngle()) return 0;
  return BuildPattern(out);
}

int FRPolarPatternAlgo::FindCentre() {
  if (!m_data) return 0;
  FRPatternInstanceTrait* seed = m_data->GetSeed();
  if (!seed) return 0;
  const FRPosition s(seed->GetPosition());
  bool fitted = false;
  if (!m_centreGiven) {
    std::size_t first = 0;
    // Looks for two neighbours equally far from the seed but not on one line with it, as the
    // candidates on either side of the seed on an evenly spaced circle are. Without such a pair,
    // first stays 0 and the two nearest candidates are tried. Writing the bound as i + 1 keeps an
    // empty list from wrapping the unsigned size.
    for (std::size_t i = 0; i + 1 < m_working.size(); ++i) {
      if (std::fabs(m_working[i]->GetMeasure() - m_working[i + 1]->GetMeasure()) < FR_RESABS &&
          parallel(m_working[i]->GetOffset(), m_working[i + 1]->GetOffset()) == 0) {
        first = i;
        break;
      }
    }
    if (m_working.size() < 2) return 0;
    const FRPosition points[3] = {s, PositionOf(m_working[first]), PositionOf(m_working[first + 1])};
    FRPosition centre;
    FRVector radial;
    FRUnitVector normal;
    if (simArePointsCircular(points, 3, centre, radial, normal)) {
      m_centre = centre;
      m_normal = normal;
      // A successful fit replaces a direction given by the caller, so that the seed lies at angle
      // 0.
      m_referenceDirection = normalise(s - centre);
      fitted = true;
    } else {
      // With no circle the seed becomes the centre. It then has no radius to take a direction
      // from, so a candidate away from the seed supplies one.
      m_centre = s;
      if (IsZero(m_referenceDirection)) {
        FRPatternInstance* reference = TakeFirstMatching(
            0, [](const FRPatternInstance* c) { return c->GetMeasure() != 0.0; });
        if (!reference) return 0;
        m_referenceDirection = normalise(reference->GetOffset());
      }
    }
  }
  int answer = 1;
  // With a given centre but no direction, angles are counted from the seed's own radius.
  if (IsZero(m_referenceDirection)) {
    m_referenceDirection = normalise(s - m_centre);
    answer = m_working.empty() ? 0 : 1;
  }
  if (!fitted) DeriveNormal();
  return answer;
}

// If the candidates all lie on the reference line, the normal is left as it was.
void FRPolarPatternAlgo::DeriveNormal() {
  for (const FRPatternInstance* c : m_working) {
    const FRUnitVector across = normalise(normalise(PositionOf(c) - m_centre) * m_referenceDirection);
    if (!IsZero(across)) {
      m_normal = across;
      return;
    }
  }
}

double FRPolarPatternAlgo::AngleOf(const FRPosition& p) const {
  const FRUnitVector u = normalise(p - m_centre);
  double angle = 0.0;
  (void)u.angle(m_referenceDirection, angle);
  // The plain angle does not tell the two sides of the reference apart, so the cross product
  // decides. With the reference along x and the normal along z, a point at -y gives +z and keeps
  // pi / 2, while one at +y gives -z and gets 2 pi - pi / 2 = 3 pi / 2.
  if (parallel(normalise(u * m_referenceDirection), m_normal) == -1) angle = kTwoPi - angle;
  return angle;
}

int FRPolarPatternAlgo::CheckParameters() { return KeepMatchingTranslated(); }

int FRPolarPatternAlgo::CheckPattern() { return 1; }

int FRPolarPatternAlgo::SortByAngle() {
  // By angle, then nearer the centre first: the angle is worked out once per candidate.
  std::vector<std::tuple<double, double, FRPatternInstance*>> keyed;
  keyed.reserve(m_working.size());
  for (FRPatternInstance* c : m_working) {
    const FRPosition p = PositionOf(c);
    keyed.emplace_back(AngleOf(p), p.distance(m_centre), c);
  }
  // The keys are compared exactly because a tolerance would break the strict weak ordering that
  // the sort requires. Full ties keep their order in the working list.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) < std::get<0>(b);
    return std::get<1>(a) < std::get<1>(b);
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) m_working[i] = std::get<2>(keyed[i]);
  return 1;
}

int FRPolarPatternAlgo::BuildPattern(FRPolarPattern*& out) {
  if (!m_data || m_working.empty()) return 0;
  // Not tested for null here: FindCentre has already answered 0 for a null seed.
  FRPatternInstanceTrait* seed = m_data->GetSeed();
  const FRPosition s(seed->GetPosition());
  FRPatternTraitList members;
  std::vector<FRPolarEntry> entries;
  members.append(seed);
  entries.push_back({s.distance(m_centre), 0.0, -1.0});
  for (std::size_t i = 0; i < m_working.size(); ++i) {
    const FRPosition p = PositionOf(m_working[i]);
    entries.push_back({p.distance(m_centre), AngleOf(p), -1.0});
    m_working[i]->SetStep(static_cast<double>(i));
    members.append(m_working[i]->GetTrait());
  }
  if (members.num_entry() < 2) return 0;
  const double seedDistance = entries.front().distance;
  // Distances are compared with the seed's and not with one another, so two members may differ by
  // up to twice FR_RESABS and still count as equal.
  const bool equal = std::all_of(entries.begin(), entries.end(), [&](const FRPolarEntry& e) {
    return std::fabs(e.distance - seedDistance) <= FR_RESABS;
  });
  out = new FRPolarPattern(members, seed, static_cast<int>(m_working.size()) + 1,
                           m_referenceDirection.get_coords(), m_centre.get_coords(),
                           std::move(entries), equal ? 1 : 0);
  return 1;
}
