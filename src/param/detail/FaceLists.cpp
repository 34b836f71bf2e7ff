/*
 * Builds tag lists from faces and other lists, and answers simple planarity and angle questions.
 * The set operations and topology queries gather tags through add, which keeps the first
 * occurrence and so preserves the source order. Results are returned as new lists, leaving the
 * inputs unchanged.
 */
#include "param/detail/FaceLists.h"

#include <algorithm>
#include <cmath>

namespace fr::param::detail {

AFRList<int> Union(const AFRList<int>& a, const AFRList<int>& b) {
  AFRList<int> out;
  for (int i = 0; i < a.num_entry(); ++i) out.add(a[i]);
  for (int i = 0; i < b.num_entry(); ++i) out.add(b[i]);
  return out;
}

// Repeats within a collapse as well: {5, 7, 5} without {7} gives {5}.
AFRList<int> Minus(const AFRList<int>& a, const AFRList<int>& b) {
  AFRList<int> out;
  for (int i = 0; i < a.num_entry(); ++i) {
    if (!b.find(a[i])) out.add(a[i]);
  }
  return out;
}

AFRList<int> ToList(const MODENT_LIST& tags) {
  AFRList<int> out;
  for (int i = 0; i < tags.num_ents(); ++i) out.push(tags.get(i));
  return out;
}

bool IsPlanar(const MOD_FACE& face) {
  const MILReturn<int> planar = MILFace(face.data()).is_planar();
  // Both the status and the value must agree, since the value means nothing after a failed query.
  return planar.GetStatus() == MIL_STATUS_OK && planar.GetValue() == 1;
}

FRUnitVector PlanarNormal(const MOD_FACE& face) { return face.planar_normal(); }

bool IsNullVector(const FRVector& v) { return v == FRNullVector; }

int FirstPlanarFace(const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (IsPlanar(MOD_FACE(faces[i]))) return faces[i];
  }
  return 0;
}

// Rounding can push the dot product of two unit vectors slightly past 1, where acos would return
// NaN; clamped, it gives 0.
double ClampedAcos(double c) { return std::acos(std::max(-1.0, std::min(1.0, c))); }

AFRList<int> AdjacentFaces(const MOD_FACE& face) {
  MODENT_LIST all;
  (void)face.get_adjacent_faces(all);
  AFRList<int> out;
  for (int i = 0; i < all.num_ents(); ++i) out.add(all.get(i));
  return out;
}

AFRList<int> CoedgesOf(const MOD_FACE& face) {
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  AFRList<int> out;
  for (int i = 0; i < outer.num_ents(); ++i) out.add(outer.get(i));
  for (int i = 0; i < inner.num_ents(); ++i) out.add(inner.get(i));
  return out;
}

AFRList<int> OuterCoedgesOf(const MOD_FACE& face) {
  MODENT_LIST outer;
  // The null second argument leaves the inner loops out.
  face.all_coedges(&outer, nullptr);
  AFRList<int> out;
  for (int i = 0; i < outer.num_ents(); ++i) out.add(outer.get(i));
  return out;
}

}  // namespace fr::param::detail
