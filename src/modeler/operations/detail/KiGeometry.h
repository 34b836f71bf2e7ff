#pragma once

// Free geometry and tag lists through the older routines, from the system's value types: a
// tag, or 0 when the routine refused (their failure codes say no more than that here).

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "kernel/ki.h"
#include "kernel/ki_model.h"
#include "modeler/operations/detail/GuardedChange.h"

#include <vector>

namespace fr::modeler::detail {

// An unbounded line through the point along the direction (not normalised).
inline int KiLine(const FRPosition& at, const FRVector& along) {
  const double p[3] = {at.x(), at.y(), at.z()};
  const double d[3] = {along.x(), along.y(), along.z()};
  int line = 0, ifail = 0;
  CRLICU(p, d, &line, &ifail);
  return ifail == 0 ? line : 0;
}

// A plane through the point with the normal; opposite normals give opposite planes.
inline int KiPlane(const FRPosition& at, const FRVector& normal) {
  const double p[3] = {at.x(), at.y(), at.z()};
  const double n[3] = {normal.x(), normal.y(), normal.z()};
  int plane = 0, ifail = 0;
  CRPLSU(p, n, &plane, &ifail);
  return ifail == 0 ? plane : 0;
}

// A full circle about the axis.
inline int KiCircle(const FRPosition& centre, const FRVector& axis, double radius) {
  const double c[3] = {centre.x(), centre.y(), centre.z()};
  const double a[3] = {axis.x(), axis.y(), axis.z()};
  int circle = 0, ifail = 0;
  CRCICU(c, a, radius, &circle, &ifail);
  return ifail == 0 ? circle : 0;
}

// A tag list holding the tags; the caller deletes it.
inline int KiListOf(const std::vector<int>& tags) {
  int list = 0, ifail = 0;
  CRLIST(KI_list_type_tag, &list, &ifail);
  if (ifail != 0) return 0;
  if (!tags.empty()) PTTGLI(list, static_cast<int>(tags.size()), tags.data(), &ifail);
  if (ifail != 0) {
    DeleteIfLive(list);
    return 0;
  }
  return list;
}

}  // namespace fr::modeler::detail
