/*
 * Pairs candidates of two sides that mirror each other in a plane. The constructor copies both
 * sides and settles the plane; Run then measures the candidates from it, sorts the second side,
 * matches and builds the result. The order matters: matching uses the measures and offsets of
 * BuildInstances and the order left by SortByMeasure. Matched pairs stay with the search until
 * BuildPattern hands them to the new pattern.
 */
#include "pattern/FRMirrorPattern.h"

#include "pattern/FRFeatureParameter.h"
#include "pattern/detail/PatternUtil.h"
#include "pattern/detail/ToleranceGrid.h"
#include "modeler/operations/mil_plane.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"

#include <algorithm>
#include <cmath>

namespace {

using fr::pattern::detail::Copy3;
using fr::pattern::detail::IsFinite;

FRPatternInstanceTrait* FirstTrait(const FRPatternTraitList& list) {
  for (int i = 0; i < list.num_entry(); ++i) {
    if (list[i]) return list[i];
  }
  return nullptr;
}

}  // namespace

FRMirrorPatternData::~FRMirrorPatternData() = default;

void FRMirrorPatternData::AppendFirstSide(const FRPatternTraitList& list) {
  m_firstSide.push(list);
}

void FRMirrorPatternData::AppendSecondSide(const FRPatternTraitList& list) {
  m_secondSide.push(list);
}

void FRMirrorPatternData::SetPlanePoint(const double point[3]) { Copy3(point, m_planePoint); }

void FRMirrorPatternData::SetPlaneNormal(const double normal[3]) { Copy3(normal, m_planeNormal); }

FRMirrorFeature::~FRMirrorFeature() = default;

FRMirrorPattern::FRMirrorPattern(const AFRList<FRMirrorFeature*>& pairs, const double planePoint[3],
                                 const double planeNormal[3], int pairCount)
    : FRPattern(FRPatternTraitList(), nullptr, pairCount), m_pairs(pairs) {
  Copy3(planePoint, m_planePoint);
  Copy3(planeNormal, m_planeNormal);
}

// The pairs are deleted here, but the traits they point to are not.
FRMirrorPattern::~FRMirrorPattern() {
  for (int i = 0; i < m_pairs.num_entry(); ++i) delete m_pairs[i];
}

int FRMirrorPattern::Accept(void*) { return 1; }

// The sides live in this class, so the base is built without data. Null data leaves the plane
// unset, and MatchPairs then answers 0.
FRMirrorPatternAlgo::FRMirrorPatternAlgo(FRMirrorPatternData* data) {
  if (!data) return;
  m_firstSide = data->GetFirstSide();
  m_secondSide = data->GetSecondSide();
  const double* normal = data->GetPlaneNormal();
  // With a zero normal the given plane point is ignored as well, because DefaultPlane picks both
  // point and normal.
  if (!fr::pattern::detail::IsZero(FRVector(normal))) {
    m_plane = std::make_unique<mil_plane>(FRPosition(data->GetPlanePoint()), FRUnitVector(normal));
  } else {
    DefaultPlane();
  }
}

FRMirrorPatternAlgo::~FRMirrorPatternAlgo() = default;

// Takes the plane midway between the first non-null trait of either side, with the normal along
// the line joining them. For (0,0,0) and (4,0,0) the root is (2,0,0) and the normal (1,0,0). If a
// side has no trait, the default plane merely stands in, as no pair can form.
void FRMirrorPatternAlgo::DefaultPlane() {
  const FRPatternInstanceTrait* p = FirstTrait(m_firstSide);
  const FRPatternInstanceTrait* q = FirstTrait(m_secondSide);
  if (!p || !q) {
    m_plane = std::make_unique<mil_plane>();
    return;
  }
  const FRPosition a(p->GetPosition());
  const FRPosition b(q->GetPosition());
  m_plane = std::make_unique<mil_plane>(interpolate(0.5, a, b), normalise(b - a));
}

int FRMirrorPatternAlgo::Run(FRMirrorPattern*& out) {
  BuildInstances();
  SortByMeasure();
  if (!MatchPairs()) return 0;
  return BuildPattern(out);
}

void FRMirrorPatternAlgo::BuildInstances() {
  if (!m_plane) return;
  const FRPosition root = m_plane->getRootPoint();
  const FRUnitVector normal = m_plane->getNormal();
  auto build = [&](const FRPatternTraitList& side, std::vector<FRPatternInstance*>& instances) {
    for (int i = 0; i < side.num_entry(); ++i) {
      FRPatternInstanceTrait* trait = side[i];
      if (!trait) continue;
      const FRPosition p(trait->GetPosition());
      if (!IsFinite(p)) continue;
      const FRPosition foot = p.project_on_plane(root, normal);
      // The measure drops the sign, so candidates on opposite sides of the plane can have equal
      // measures; the offset keeps the direction. For the plane x = 2 and p = (5,1,0), the foot is
      // (2,1,0), the measure 3 and the offset (3,0,0).
      instances.push_back(NewInstance(trait, std::fabs(m_plane->getShortestDistance(p)), p - foot));
    }
  };
  build(m_firstSide, m_firstInstances);
  build(m_secondSide, m_secondInstances);
}

void FRMirrorPatternAlgo::SortByMeasure() {
  // Only the second side is sorted; the first is walked in its given order. Being stable, the sort
  // keeps the input order among equal distances, which decides between otherwise equal partners.
  std::stable_sort(m_secondInstances.begin(), m_secondInstances.end(),
                   [](const FRPatternInstance* a, const FRPatternInstance* b) {
                     return a->GetMeasure() < b->GetMeasure();
                   });
}

// The two side lists point into instances the base class owns, so they are emptied before those
// are deleted.
void FRMirrorPatternAlgo::ReleaseInstances() {
  m_firstInstances.clear();
  m_secondInstances.clear();
  FRPatternAlgo::ReleaseInstances();
}

int FRMirrorPatternAlgo::MatchPairs() {
  if (!m_plane) return 0;
  // Each second-side candidate reflected in the plane, found by the cell of its image.
  const double width = 4.0 * FR_RESABS;
  std::vector<FRPosition> images;
  fr::pattern::detail::CellIds<fr::pattern::detail::Cell, fr::pattern::detail::CellHash> cells;
  for (std::size_t j = 0; j < m_secondInstances.size(); ++j) {
    const FRPatternInstance* b = m_secondInstances[j];
    // Going back twice the offset crosses the plane: with x = 2, b = (5,1,0) and offset (3,0,0)
    // give the image (-1,1,0). images[j] must stay in step with m_secondInstances[j], since the
    // cells store j.
    images.push_back(FRPosition(b->GetTrait()->GetPosition()) - 2.0 * b->GetOffset());
    cells.Add(fr::pattern::detail::CellOf(images.back(), width), static_cast<int>(j));
  }
  // The reflection in the mirror plane (whichever way its normal points).
  double reflection[4][4];
  FRTransfToMatrix(GetReflectTransf(-m_plane->getRootPoint(), m_plane->getNormal()), reflection);

  // Marks second-side candidates already paired, so that none is used twice.
  std::vector<char> used(m_secondInstances.size(), 0);
  std::vector<std::size_t> candidates;
  for (const FRPatternInstance* a : m_firstInstances) {
    const FRPatternInstanceTrait* first = a->GetTrait();
    const FRFeatureParameter* parameter = first->GetFeatureParameter();
    if (!parameter) continue;
    const FRPosition p(first->GetPosition());
    candidates.clear();
    fr::pattern::detail::ForEachCellNear(p, FR_RESABS, width, [&](const fr::pattern::detail::Cell& cell) {
      cells.ForEach(cell, [&](int id) {
        const std::size_t j = static_cast<std::size_t>(id);
        // Mirror images are equally far from the plane, so the measures must agree as well as the
        // positions.
        if (!used[j] && std::fabs(m_secondInstances[j]->GetMeasure() - a->GetMeasure()) < FR_RESABS &&
            images[j] == p) {
          candidates.push_back(j);
        }
      });
    });
    // In the order of the sorted second side; the first alike one pairs.
    std::sort(candidates.begin(), candidates.end());
    for (std::size_t j : candidates) {
      FRPatternInstanceTrait* second = m_secondInstances[j]->GetTrait();
      if (parameter->IsEqual(second->GetFeatureParameter(), reflection)) {
        m_pairs.push_back(std::make_unique<FRMirrorFeature>(a->GetTrait(), second));
        used[j] = 1;
        break;
      }
    }
  }
  // One pair is enough for success; candidates without a partner are simply left out.
  return m_pairs.empty() ? 0 : 1;
}

int FRMirrorPatternAlgo::BuildPattern(FRMirrorPattern*& out) {
  if (m_pairs.empty() || !m_plane) return 0;
  AFRList<FRMirrorFeature*> pairs;
  for (const auto& pair : m_pairs) pairs.append(pair.get());
  out = new FRMirrorPattern(pairs, m_plane->getRootPoint().get_coords(),
                            m_plane->getNormal().get_coords(), static_cast<int>(m_pairs.size()));
  // Released only once the pattern exists: if building it throws, m_pairs still deletes the pairs,
  // and afterwards the pattern alone does.
  for (auto& pair : m_pairs) (void)pair.release();
  m_pairs.clear();
  return 1;
}
