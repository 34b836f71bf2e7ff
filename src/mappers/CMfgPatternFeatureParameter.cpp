/*
 * Stores the lists that describe a hole and decides whether two such descriptions match. IsEqual
 * compares the kind and list lengths first, which lets the later loops index both sides together,
 * then axes, codes and dimensions.
 */
#include "mappers/CMfgPatternFeatureParameter.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRVector.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

FRUnitVector DirectionOf(const std::vector<double>& axis) {
  if (axis.size() < 3) return FRUnitVector();
  return normalise(FRVector(axis[0], axis[1], axis[2]));
}

// The comparison is exact, so only a true zero vector counts as having no direction.
bool IsZero(const FRVector& v) { return v.x() == 0.0 && v.y() == 0.0 && v.z() == 0.0; }

}  // namespace

CMfgPatternFeatureParameter::CMfgPatternFeatureParameter(int kind, std::vector<int> typeCodes,
                                                         std::vector<double> dimensions,
                                                         std::vector<int> chainCodes,
                                                         std::vector<std::vector<double>> axes)
    : m_kind(kind),
      m_typeCodes(std::move(typeCodes)),
      m_dimensions(std::move(dimensions)),
      m_chainCodes(std::move(chainCodes)),
      m_axes(std::move(axes)) {}

int CMfgPatternFeatureParameter::IsEqual(const FRFeatureParameter* other,
                                         const double[4][4]) const {
  // The type name check is what makes the static_cast below valid.
  if (!other || std::strcmp(other->GetTypeName(), GetTypeName()) != 0) return 0;
  const auto& that = static_cast<const CMfgPatternFeatureParameter&>(*other);
  if (m_kind != that.m_kind) return 0;
  if (m_typeCodes.size() != that.m_typeCodes.size() ||
      m_dimensions.size() != that.m_dimensions.size() ||
      m_chainCodes.size() != that.m_chainCodes.size() || m_axes.size() != that.m_axes.size()) {
    return 0;
  }
  for (std::size_t i = 0; i < m_axes.size(); ++i) {
    const FRUnitVector a = DirectionOf(m_axes[i]);
    const FRUnitVector b = DirectionOf(that.m_axes[i]);
    // Two missing directions match. If only one is missing, the dot product is 0 and both tests
    // below fail.
    if (IsZero(a) && IsZero(b)) continue;
    const double g = a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
    // For unit vectors g is the cosine of the angle: (0,0,1) against (0,0,-1) gives -1 and passes
    // as opposite.
    const bool same = 1.0 - FR_RESABS < g && g < 1.0 + FR_RESABS;
    const bool opposite = -1.0 - FR_RESABS < g && g < FR_RESABS - 1.0;
    if (!same && !opposite) return 0;
  }
  if (m_typeCodes != that.m_typeCodes || m_chainCodes != that.m_chainCodes) return 0;
  for (std::size_t i = 0; i < m_dimensions.size(); ++i) {
    // Written as a negated less-than so that a NaN difference also counts as unequal.
    if (!(std::fabs(m_dimensions[i] - that.m_dimensions[i]) < FR_RESABS)) return 0;
  }
  return 1;
}
