// The overlap and corner tests of a face difference and the tests the pairing runs after
// the comparison.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRParPosition.h"
#include "compare/BdfAttributes.h"
#include "compare/FaceDiff.h"
#include "compare/detail/BoxVolume.h"
#include "compare/detail/Tolerances.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace detail = fr::compare::detail;

namespace {

// Judges how far the two faces of a difference cover each other and whether their pairing holds
// up. Boundary boxes rank the faces by size, so that a grid of points on the smaller can be tested
// against the larger; other tests intersect sheet copies, compare corners at shared points or
// compare normals. Most of the tests answer 1 when they find no evidence against the pair, but the
// overlap tests need positive evidence. NeighboursResolved and IsSplitOrMerged read the difference
// attributes on the faces, so these must have been attached before they run.
MODENT_LIST verticesOf(const MOD_FACE& face) {
  MODENT_LIST all, out;
  face.all_vertices(all);
  for (int i = 0; i < all.num_ents(); ++i) {
    if (all.get(i) != 0) out.push(all.get(i));
  }
  return out;
}

// The coedge of the face at the vertex: over the vertex's edges in order, the first whose
// first coedge, or whose first coedge's partner, lies on the face. Empty when none.
MOD_COEDGE coedgeAt(const MOD_VERTEX& vertex, const MOD_FACE& face) {
  MODENT_LIST edges;
  vertex.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_COEDGE first = MOD_EDGE(edges.get(i)).coedge();
    // Faces are compared by tag. Where both coedges of an edge lie on the face, as at a seam, the
    // first one is taken.
    if (first.owner_face().data() == face.data()) return first;
    const MOD_COEDGE partner = first.partner();
    if (!partner.isNULL() && partner.owner_face().data() == face.data()) return partner;
  }
  return MOD_COEDGE();
}

// The two directions along the face's boundary leaving the corner at the point, through
// the coedge b that starts or ends there.
void cornerDirections(const MOD_COEDGE& b, const FRPosition& at, FRUnitVector& d1,
                      FRUnitVector& d2) {
  // The direction of the coedge that arrives is reversed so that both results point away from the
  // corner. If b runs from (0,0) to (1,0) and the next coedge goes on to (1,1), the corner at
  // (1,0) gives (-1,0) and (0,1). A coedge that does not end at the point is taken to start there.
  if (b.end_pos() == at) {
    d1 = -b.end_dir();
    d2 = b.next().start_dir();
  } else {
    d1 = b.start_dir();
    d2 = -b.previous().end_dir();
  }
}

}  // namespace

// Builds the box from points on the outer boundary alone, so it refuses surfaces that can bulge
// far beyond their boundary: a hemisphere, for one, is bounded by a flat circle. On 0 the box is
// left untouched.
int BdfFaceBoundaryBox(const MOD_FACE& face, FRBox& box) {
  if (face.isNULL()) return 0;
  mil_surf_type kind = mil_surf_unknown;
  int simplified = 0;
  face.surf_type(kind, simplified);
  const int loops = face.num_loops();
  if (loops == 0) return 0;
  if (kind == mil_surf_sphere || kind == mil_surf_torus || kind == mil_surf_unknown) return 0;
  if (kind == mil_surf_other && loops == 1) return 0;
  MODENT_LIST outer;
  face.all_coedges(&outer, nullptr);
  if (outer.num_ents() == 0) return 0;
  bool first = true;
  FRPosition low, high;
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE coedge(outer.get(i));
    // One sample per 0.1 of length, but at least 16: a length of 5 gives 50 samples, a length of
    // 0.5 gives 16. The end parameter is not sampled, because in a closed loop the next coedge
    // starts at that point.
    const int m = std::max(16, static_cast<int>(std::floor(coedge.length() / 0.1)));
    double t0 = 0.0, t1 = 0.0;
    coedge.start_end_params_pos(&t0, &t1, nullptr, nullptr);
    for (int j = 0; j < m; ++j) {
      const FRPosition p = coedge.param_pos(t0 + j * (t1 - t0) / m);
      if (first) {
        low = high = p;
        first = false;
        continue;
      }
      for (int k = 0; k < 3; ++k) {
        if (p[k] < low[k] - FR_KERN_RESABS) low[k] = p[k];
        if (p[k] > high[k] + FR_KERN_RESABS) high[k] = p[k];
      }
    }
  }
  box = FRBox(low, high);
  return 1;
}

void FaceDiff::SmallerAndLarger(MOD_FACE& sampled, MOD_FACE& target) const {
  FRBox box1, box2;
  // If either boundary box fails, both are replaced, so that boxes of the same sort are compared.
  // On equal volumes the second face is the one sampled.
  if (!BdfFaceBoundaryBox(m_face1, box1) || !BdfFaceBoundaryBox(m_face2, box2)) {
    box1 = m_box1;
    box2 = m_box2;
  }
  const bool second = detail::RankingVolume(box1) >= detail::RankingVolume(box2);
  sampled = second ? m_face2 : m_face1;
  target = second ? m_face1 : m_face2;
}

// Both arrays must have room for 16 entries. The steps start at the lower bounds and never reach
// the upper ones: a range from 0 to 8 is sampled at 0, 2, 4 and 6. An empty range yields no
// points.
int FaceDiff::SampleGrid(const MOD_FACE& face, FRPosition* points, FRUnitVector* normals) {
  double uv[4] = {0.0, 0.0, 0.0, 0.0};
  if (!face.GetUVBounds(uv)) return 0;
  const MOD_SURFACE surface = face.geometry();
  const double du = (uv[1] - uv[0]) / 4.0, dv = (uv[3] - uv[2]) / 4.0;
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    const double u = uv[0] + i * du;
    if (!(u < uv[1])) break;
    for (int j = 0; j < 4; ++j) {
      const double v = uv[2] + j * dv;
      if (!(v < uv[3])) break;
      // The count moves on only after a successful evaluation, so a failed point is overwritten
      // and the results stay packed.
      if (surface.getPositionNNormal(FRParPosition(u, v), points[n], normals[n])) ++n;
    }
  }
  return n;
}

int FaceDiff::SmallerFaceLiesOnLarger() const {
  MOD_FACE sampled, target;
  SmallerAndLarger(sampled, target);
  FRPosition points[16];
  FRUnitVector normals[16];
  const int n = SampleGrid(sampled, points, normals);
  int hits = 0;
  for (int i = 0; i < n; ++i) {
    // The grid covers the whole parameter box, so points in holes or outside the trimmed boundary
    // are passed over. One remaining point off the target decides against the pair, and if no
    // point remains the answer is 0 too.
    if (sampled.isOnFace(points[i], 0) != 1) continue;
    if (target.isOnFace(points[i], 0) == 0) return 0;
    ++hits;
  }
  return hits > 0 ? 1 : 0;
}

// Relates the common area to the smaller face: areas 10 and 4 with 3 in common give 0.75. A
// smaller area of zero gives -1.
double FaceDiff::OverlapRatio(const MOD_FACE& face1, const MOD_FACE& face2) {
  const double smaller = std::min(face1.area(0.1), face2.area(0.1));
  MOD_BODY sheet1 = face1.make_sheet();
  MOD_BODY sheet2 = face2.make_sheet();
  MODENT_LIST results;
  if (!sheet1.isNULL() && !sheet2.isNULL()) sheet1.intersect(sheet2, results);
  double overlap = 0.0;
  for (int i = 0; i < results.num_ents(); ++i) {
    overlap += MOD_BODY(results.get(i)).face().area(0.1);
  }
  // The sheets and what their intersection made are scratch: none is left in the model.
  std::set<int> made = {sheet1.data(), sheet2.data()};
  for (int i = 0; i < results.num_ents(); ++i) made.insert(results.get(i));
  for (const int body : made) {
    if (body != 0) MOD_BODY(body).delete_body();
  }
  return smaller > 0.0 ? overlap / smaller : -1.0;
}

int FaceDiff::OverlapAreaExceeds() const {
  const double threshold = BdfGetControls()->minOverlapRatio;
  // A negative threshold switches the test off before any sheet is made. It also means the -1 of
  // OverlapRatio can never exceed the threshold.
  if (threshold < 0.0) return 0;
  return OverlapRatio(m_face1, m_face2) > threshold ? 1 : 0;
}

// The four lists run in parallel: entry i of each belongs to the same pair of corners. If a coedge
// is missing for some corner the counts differ, and the caller's lists are left as they were. No
// shared corner at all still gives 1, with empty lists.
int FaceDiff::CoincidentCorners(MODENT_LIST& vertices1, MODENT_LIST& vertices2,
                                MODENT_LIST& coedges1, MODENT_LIST& coedges2) const {
  const MODENT_LIST all1 = verticesOf(m_face1), all2 = verticesOf(m_face2);
  MODENT_LIST v1, v2, c1, c2;
  for (int i = 0; i < all1.num_ents(); ++i) {
    const MOD_VERTEX a(all1.get(i));
    const FRPosition pa = a.get_point();
    for (int j = 0; j < all2.num_ents(); ++j) {
      const MOD_VERTEX b(all2.get(j));
      if (!(b.get_point() == pa)) continue;
      v1.push(a.data());
      v2.push(b.data());
      const MOD_COEDGE ca = coedgeAt(a, m_face1), cb = coedgeAt(b, m_face2);
      if (!ca.isNULL()) c1.push(ca.data());
      if (!cb.isNULL()) c2.push(cb.data());
    }
  }
  const int n = v1.num_ents();
  if (v2.num_ents() != n || c1.num_ents() != n || c2.num_ents() != n) return 0;
  vertices1 = v1;
  vertices2 = v2;
  coedges1 = c1;
  coedges2 = c2;
  return 1;
}

int FaceDiff::CornerInsideCorner() const {
  MODENT_LIST v1, v2, c1, c2;
  // Without corners to compare there is nothing against the pair, so the answer is 1.
  if (!CoincidentCorners(v1, v2, c1, c2) || v1.num_ents() == 0) return 1;
  for (int i = 0; i < v1.num_ents(); ++i) {
    const FRPosition at = MOD_VERTEX(v1.get(i)).get_point();
    FRUnitVector d1, d2, e1, e2;
    cornerDirections(MOD_COEDGE(c1.get(i)), at, d1, d2);
    cornerDirections(MOD_COEDGE(c2.get(i)), at, e1, e2);
    // The cosine of the corner's opening. A direction is inside when its angle to each side is no
    // larger than that opening. For a right angle c is 0: a direction at 45 degrees to both sides
    // gives 0.707 twice and is inside, one at 120 degrees to a side gives -0.5 and is not.
    const double c = d1 % d2;
    const auto inside = [&](const FRUnitVector& e) {
      return d1 % e > c - FR_KERN_RESABS && d2 % e > c - FR_KERN_RESABS;
    };
    if (inside(e1) && inside(e2)) return 1;
  }
  return 0;
}

int FaceDiff::IsPlausibleMatch() {
  if (SmallerFaceLiesOnLarger()) return 1;
  MOD_COEDGE a, b;
  FRPosition contact;
  if (!FindTouchingCoedges(a, b, contact)) return 1;
  FRPosition closest;
  double ta = 0.0, tb = 0.0;
  a.edge().getClosestPointOn(contact, closest, ta);
  b.edge().getClosestPointOn(contact, closest, tb);
  double angle = 0.0;
  // A tangent that cannot be had gives no evidence against the match.
  if (!detail::AngleBetween(a.param_dir(ta), b.param_dir(tb), angle)) return 1;
  const double alpha = detail::AngleTol();
  // Coedges of neighbouring faces run in opposite directions along their common edge, so tangents
  // about 180 degrees apart mean the faces lie side by side rather than on each other.
  return detail::kPi - alpha < angle && angle < detail::kPi + alpha ? 0 : 1;
}

// Holds only if every coedge, those of holes included, has a partner whose face carries
// differences that are all identical or modified. An open edge or a neighbour not yet compared
// gives 0.
int FaceDiff::NeighboursResolved() const {
  for (const MOD_FACE& face : {m_face1, m_face2}) {
    MODENT_LIST outer, inner;
    face.all_coedges(&outer, &inner);
    outer.push(inner);
    for (int i = 0; i < outer.num_ents(); ++i) {
      const MOD_COEDGE partner = MOD_COEDGE(outer.get(i)).partner();
      if (partner.isNULL()) return 0;
      const FACEDIFF_ATTRIBUTE* attribute = FACEDIFF_ATTRIBUTE::Find(partner.owner_face());
      if (!attribute || attribute->GetCount() == 0) return 0;
      for (int j = 0; j < attribute->GetCount(); ++j) {
        const int kind = attribute->GetEntry(j)->GetResultKind();
        if (kind != FACEDIFF_IDENTICAL && kind != FACEDIFF_MODIFIED) return 0;
      }
    }
  }
  return 1;
}

int FaceDiff::EdgeCountsDiffer() const {
  return m_face1.num_edges() != m_face2.num_edges() ? 1 : 0;
}

// Two entries on one face mean that it was paired with more than one counterpart.
int FaceDiff::IsSplitOrMerged() const {
  for (const MOD_FACE& face : {m_face1, m_face2}) {
    const FACEDIFF_ATTRIBUTE* attribute = FACEDIFF_ATTRIBUTE::Find(face);
    if (attribute && attribute->GetCount() >= 2) return 1;
  }
  return 0;
}

int FaceDiff::NormalsAgreeAtMid(int check) const {
  if (!check) return 1;
  // The face with the smaller stored box is sampled; unlike in SmallerAndLarger, a tie goes to the
  // first face.
  const bool firstSampled =
      detail::RankingVolume(m_box2) + FR_RESABS >= detail::RankingVolume(m_box1);
  const MOD_FACE sampled = firstSampled ? m_face1 : m_face2;
  const MOD_FACE other = firstSampled ? m_face2 : m_face1;
  double uv[4] = {0.0, 0.0, 0.0, 0.0};
  FRPosition p, q;
  FRUnitVector n1, n2;
  if (!sampled.GetUVBounds(uv) ||
      !sampled.geometry().eval_UVparam((uv[0] + uv[1]) / 2, (uv[2] + uv[3]) / 2, &p, &n1)) {
    return 1;
  }
  double otherUv[2] = {0.0, 0.0};
  const MOD_SURFACE surface = other.geometry();
  if (!surface.param(p, otherUv) || !surface.eval_UVparam(otherUv[0], otherUv[1], &q, &n2)) {
    return 1;
  }
  // The surface normals are turned by the face sense first, so that the sides of the faces are
  // compared and not the orientations of their surfaces.
  if (sampled.sense() == 0) n1 = -n1;
  if (other.sense() == 0) n2 = -n2;
  double angle = 0.0;
  if (!detail::AngleBetween(n1, n2, angle)) return 1;
  return angle < detail::LengthTol() ? 1 : 0;
}
