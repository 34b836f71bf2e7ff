/*
 * Builds the half-profile of a revolved feature from the axial extents of its faces and turns it
 * into a closed sketch. The profile constructor does the whole derivation: it reads two axial
 * extremes and radii per face, checks that they chain along the axis, records radial steps between
 * neighbours, finds the widest turn and the half-plane to draw in, then fills the sketch object
 * with segments. A failed step clears m_valid and stops the work, so the segments count only while
 * that flag holds. MakeSketch then orders the segments from the axis line onwards and yields a
 * sketch only if they close.
 */
#include "interactive/revolve/AFRRevProfile.h"

#include "base/geometry/FRConstants.h"
#include "interactive/detail/IfrTopology.h"
#include "modeler/topology/MDLLoop.h"

#include <cmath>

using namespace fr::interactive;

namespace {

constexpr double kZeroRadius = 1e-6;

AFRSegment* SegmentAt(const AFR_Lin_List& list, int i) { return static_cast<AFRSegment*>(list[i]); }

}  // namespace

AFRRevProfileSketch::AFRRevProfileSketch(const AFRRevProfileSketch& other) { CopyFrom(other); }

AFRRevProfileSketch& AFRRevProfileSketch::operator=(const AFRRevProfileSketch& other) {
  if (this == &other) return *this;
  Release();
  CopyFrom(other);
  return *this;
}

// Deep copy, since each object deletes its own axis line and segments. It expects an empty
// receiver: the assignment operator calls Release first, and without that the old segments would
// stay in the list and an old axis line could survive or leak.
void AFRRevProfileSketch::CopyFrom(const AFRRevProfileSketch& other) {
  if (other.m_axisLine) m_axisLine = static_cast<AFRLine*>(other.m_axisLine->Clone());
  m_angle = other.m_angle;
  m_direction = other.m_direction;
  for (int i = 0; i < other.m_segments.num_entry(); ++i) {
    (void)AppendSegment(SegmentAt(other.m_segments, i)->Clone());
  }
}

AFRRevProfileSketch::~AFRRevProfileSketch() { Release(); }

// Deletes the owned axis line and segments and leaves both members empty, ready for CopyFrom or
// destruction. Angle and direction are not reset.
void AFRRevProfileSketch::Release() {
  delete m_axisLine;
  m_axisLine = nullptr;
  for (int i = m_segments.num_entry() - 1; i >= 0; --i) delete SegmentAt(m_segments, i);
  m_segments.clear();
}

// Takes ownership of the segment; Release deletes it.
bool AFRRevProfileSketch::AppendSegment(AFRSegment* segment) {
  m_segments.push(segment);
  return true;
}

AFRSegment* AFRRevProfileSketch::GetSegment(int index) const {
  return index < m_segments.num_entry() ? SegmentAt(m_segments, index) : nullptr;
}

// The start comes from the axis line but the direction from m_direction, because the line itself
// may run against the axis: AddSegment draws it from m_bottom to whichever end was closed last.
// Without an axis line both outputs are left untouched.
bool AFRRevProfileSketch::GetAxis(FRPosition& start, FRUnitVector& direction) const {
  if (!m_axisLine) return false;
  start = m_axisLine->GetStartVertex().GetPosition();
  direction = m_direction;
  return true;
}

// Takes ownership and deletes the former line. The early return keeps a repeated call with the
// same pointer from deleting the line it is about to keep.
void AFRRevProfileSketch::SetAxisLine(AFRLine* line) {
  if (line == m_axisLine) return;
  delete m_axisLine;
  m_axisLine = line;
}

// Puts the segments into one head-to-tail chain. The segment coinciding with the axis line goes
// first, turned to the line's sense, and the walk continues from the line's end vertex. The list
// is replaced only when the chain used up the segments, but reversals act on the segments
// themselves and remain even when 0 is returned.
int AFRRevProfileSketch::OrderSegments() {
  if (!m_axisLine) return 0;
  AFR_Lin_List work = m_segments;
  AFR_Lin_List ordered;
  EAFRVertex end = m_axisLine->GetEndVertex();
  bool onAxis = false;
  for (int i = 0; i < work.num_entry(); ++i) {
    AFRSegment* segment = SegmentAt(work, i);
    if (segment->IsSame(*m_axisLine)) {
      onAxis = true;
    } else if (segment->IsSameReversed(*m_axisLine)) {
      (void)segment->Reverse();
      onAxis = true;
    }
    if (onAxis) {
      ordered.push(segment);
      (void)work.remove(i);
      break;
    }
  }
  if (!onAxis) return 0;
  for (bool found = true; found;) {
    found = false;
    for (int i = 0; i < work.num_entry(); ++i) {
      AFRSegment* segment = SegmentAt(work, i);
      int index = 2;
      if (!segment->EndIndexOf(end, index)) continue;
      // Index 1 means the segment touches the chain with its end vertex, so it is flipped to make
      // its end vertex the new open end.
      if (index == 1) (void)segment->Reverse();
      end = segment->GetEndVertex();
      ordered.push(segment);
      (void)work.remove(i);
      found = true;
      // The scan restarts because the open end has moved and the removal has shifted the list.
      break;
    }
  }
  // Leftover segments mean the profile is not one connected chain.
  if (ordered.num_entry() != m_segments.num_entry()) return 0;
  m_segments = ordered;
  return 1;
}

// On success the caller receives a new sketch to own; on failure out is not written. Ordering must
// come first so that each added segment continues the previous one.
bool AFRRevProfileSketch::MakeSketch(AFRSketch*& out) {
  if (!OrderSegments() || m_segments.num_entry() == 0) return false;
  auto* sketch = new AFRSketch(*SegmentAt(m_segments, 0));
  for (int i = 1; i < m_segments.num_entry(); ++i) {
    // A refused segment ends the loop without failing the call; the closure test below decides.
    if (!sketch->AddSegment(*SegmentAt(m_segments, i))) break;
  }
  if (sketch->IsClosed()) {
    out = sketch;
    return true;
  }
  delete sketch;
  return false;
}

// Expects 2 * n extremes, two per face. It checks that the points lie on one line parallel to the
// axis, in either sense, not that this line is the axis itself.
bool AFRRevPointsOnAxisLine(const FRPosition* extremes, int n, FRUnitVector axis) {
  if (n <= 1) return true;
  const FRPosition p0 = extremes[0];
  for (int i = 1; i < 2 * n; ++i) {
    const FRVector d = extremes[i] - p0;
    // A point coinciding with the first has no direction to compare and cannot break the
    // alignment.
    if (d.len() < FR_RESABS) continue;
    const double c = normalise(d) % axis;
    if (!(std::fabs(c - 1.0) < FR_RESABS || std::fabs(c + 1.0) < FR_RESABS)) return false;
  }
  return true;
}

// Sweep of a coedge about the axis, measured on its points projected to a plane across the axis.
// The angle between the end radials does not tell an arc from its complement, so the middle point
// decides. For a 300 degree arc the end radials are 60 degrees apart and the middle lies at 150,
// so the cosine is negative and 360 - 60 = 300 results. A closed circle has coinciding ends and an
// opposite middle, which gives a full turn.
double AFRRevCoedgeAngle(const MOD_COEDGE& coedge, FRPosition axisPoint, FRUnitVector axis) {
  const auto onPlane = [&](const FRPosition& p) { return p.project_on_plane(axisPoint, axis); };
  const FRPosition s = onPlane(coedge.start_pos()), e = onPlane(coedge.end_pos());
  const FRPosition m = onPlane(coedge.mid_pos());
  const FRVector va = s - s.project(axisPoint, axis), vb = e - e.project(axisPoint, axis);
  // An end on the axis has no radial direction, so no sweep can be measured.
  if (va.len() < FR_RESABS || vb.len() < FR_RESABS) return 0.0;
  const FRUnitVector a = normalise(va), b = normalise(vb);
  double alpha = 0.0;
  (void)a.angle(b, alpha);
  const double c = normalise(m - m.project(axisPoint, axis)) % a;
  return c > FR_RESABS ? alpha : 6.28318530717958 - alpha;
}

void AFRRevCopyPosition(FRPosition& destination, const FRPosition& source) {
  for (int i = 0; i < 3; ++i) destination[i] = source[i];
}

// m_extremes and m_radii hold 4 * n entries: slots 0 to n - 1 are the faces, slots n to 2n - 1 the
// radial steps between them, each slot having two ends. Flag 2 marks a face whose extents were
// read; other faces add no segment.
AFRRevProfile::AFRRevProfile(const MOD_FACE* faces, int n, const FRUnitVector& axis)
    : m_faceAngles(static_cast<size_t>(n), 0.0),
      m_axis(axis),
      m_kinds(static_cast<size_t>(n), mil_surf_unknown),
      m_value1(static_cast<size_t>(n), 0.0),
      m_value2(static_cast<size_t>(n), 0.0),
      m_points(static_cast<size_t>(n)),
      m_centres(static_cast<size_t>(n)),
      m_axes(static_cast<size_t>(n)),
      m_extremes(static_cast<size_t>(4 * n)),
      m_radii(static_cast<size_t>(4 * n), 0.0),
      m_flags(static_cast<size_t>(n), 0),
      m_engaged(static_cast<size_t>(2 * n), 0),
      m_faces(faces) {
  m_sketch.SetAxisDirection(axis);
  for (int i = 0; i < n; ++i) {
    mil_surf_type kind = mil_surf_unknown;
    int simplified = 0;
    const size_t k = static_cast<size_t>(i);
    (void)faces[i].surf_params(kind, simplified, m_points[k], m_axes[k], m_value1[k], m_value2[k]);
    m_kinds[k] = kind;
    // Saved now because SetConeOrSphereExtents overwrites m_points with an axial extreme, while
    // AddArc still needs a sphere's centre.
    m_centres[k] = m_points[k];
    if (kind == mil_surf_cone || kind == mil_surf_sphere) {
      SetConeOrSphereExtents(i);
    } else if (kind == mil_surf_torus) {
      SetTorusExtents(i);
    } else if (simplified) {
      (void)SetRevolvedExtents(i);
    }
  }
  if (!CheckAxialChain(faces, n)) m_valid = 0;
  if (m_valid && n == 1) {
    mil_surf_type type = mil_surf_unknown;
    int simplified = 0;
    // A sphere or torus on its own bounds no profile with the axis.
    if (faces[0].surf_type(type, simplified) &&
        (type == mil_surf_sphere || type == mil_surf_torus)) {
      m_valid = 0;
    }
  }
  if (!m_valid) return;
  int joins = 0;
  const auto ext = [&](int s, int d) -> FRPosition& {
    return m_extremes[static_cast<size_t>(2 * s + d)];
  };
  const auto rad = [&](int s, int d) -> double& { return m_radii[static_cast<size_t>(2 * s + d)]; };
  for (int e = 0; e < n && m_valid; ++e) {
    if (m_flags[static_cast<size_t>(e)] != 2) continue;
    for (int d = 0; d < 2 && m_valid; ++d) {
      for (int l = e + 1; l < n && m_valid; ++l) {
        if (m_flags[static_cast<size_t>(l)] != 2) continue;
        for (int k = 0; k < 2 && m_valid; ++k) {
          if (!(ext(l, k) == ext(e, d))) continue;
          // An engaged end meets a neighbour, so AddSegment must not close it towards the axis.
          m_engaged[static_cast<size_t>(2 * e + d)] = 1;
          m_engaged[static_cast<size_t>(2 * l + k)] = 1;
          // Differing radii at a shared extreme leave a step in the profile. If radius 5 meets
          // radius 3 at height 10, the step slot gets that axis point twice with radii 5 and 3,
          // which becomes a radial line. A zero radius on either side makes no step.
          if (rad(e, d) != rad(l, k) && rad(e, d) != 0.0 && rad(l, k) != 0.0) {
            const int j = n + joins;
            ext(j, 0) = ext(e, d);
            ext(j, 1) = ext(e, d);
            rad(j, 0) = rad(e, d);
            rad(j, 1) = rad(l, k);
            // A chain of n faces has at most n - 1 steps, so an nth one means the extremes do not
            // meet pairwise. It also keeps the slots inside the arrays: with n = 3 the last slot
            // is 5, ending at entry 11 of 12.
            if (++joins >= n) m_valid = 0;
          }
        }
      }
    }
  }
  if (!m_valid) return;
  int q = -1;
  for (int i = 0; i < n && q < 0; ++i) {
    if (m_flags[static_cast<size_t>(i)] == 2) q = i;
  }
  if (q < 0) {
    m_valid = 0;
    return;
  }
  MOD_COEDGE coedge;
  if (!FindAngleCoedge(faces, n, coedge)) {
    m_valid = 0;
    return;
  }
  const FRPosition axisPoint = m_points[static_cast<size_t>(q)];
  const auto foot = [&](const FRPosition& p) { return p.project(axisPoint, axis); };
  const FRPosition s = coedge.start_pos(), e = coedge.end_pos(), m = coedge.mid_pos();
  const FRUnitVector radialS = normalise(s - foot(s));
  const FRUnitVector radialM = normalise(m - foot(m));
  // The sign tells whether the arc runs with or against the axis. The reference becomes the end
  // from which the sweep is positive about the axis: the start when t is 1, the end when t is -1.
  // A full circle has opposite radials and no usable cross product, so it falls through to a point
  // on face q.
  const double t = normalise(radialS * radialM) % axis;
  FRPosition reference;
  if (std::fabs(t - 1.0) < FR_RESABS) {
    reference = s;
  } else if (std::fabs(t + 1.0) < FR_RESABS) {
    // An extreme with zero radius would lead back to a point on the axis and give no radial
    // direction, hence the choice between the two ends.
    reference = e;
  } else if (rad(q, 0) > kZeroRadius) {
    reference = faces[q].get_closest_point(ext(q, 0));
  } else {
    reference = faces[q].get_closest_point(ext(q, 1));
  }
  const FRUnitVector radial = normalise(reference - foot(reference));
  for (int i = 0; i < n; ++i) {
    if (m_flags[static_cast<size_t>(i)] == 2)
      AddSegment(i, radial, m_kinds[static_cast<size_t>(i)], faces[i], 1);
  }
  // Steps are drawn with mark 0, face segments with mark 1.
  for (int j = 0; j < joins; ++j) AddSegment(n + j, radial, 0, MOD_FACE(), 0);
}

AFRRevProfile::~AFRRevProfile() = default;

// Reads the extents and notes where the face itself reaches the axis. Such an end becomes
// m_bottom, the point from which AddSegment later closes the profile. On failure the flag stays
// unset and the face is left out.
void AFRRevProfile::SetConeOrSphereExtents(int i) {
  const size_t k = static_cast<size_t>(i);
  FRPosition& e0 = m_extremes[2 * k];
  FRPosition& e1 = m_extremes[2 * k + 1];
  double& r0 = m_radii[2 * k];
  double& r1 = m_radii[2 * k + 1];
  int got = 0;
  if (m_kinds[k] == mil_surf_cone) {
    got = m_faces[i].getConeParamsAxialExtents(e0, e1, r0, r1);
  } else {
    got = m_faces[i].getSphereParamsAxialExtents(m_axis, e0, e1, r0, r1);
    // A sphere has no axis of its own, so it takes the axis of the revolve.
    m_axes[k] = m_axis;
  }
  if (!got) return;
  m_points[k] = e0;
  if (std::fabs(r0) < kZeroRadius) {
    r0 = 0.0;
    m_bottom = e0;
    m_haveBottom = 1;
  }
  if (std::fabs(r1) < kZeroRadius) {
    r1 = 0.0;
    m_bottom = e1;
    m_haveBottom = 1;
  }
  m_flags[k] = 2;
}

void AFRRevProfile::SetTorusExtents(int i) {
  const size_t k = static_cast<size_t>(i);
  if (m_kinds[k] != mil_surf_torus) return;
  if (m_faces[i].getTorusParamsAxialExtents(m_extremes[2 * k], m_extremes[2 * k + 1],
                                            m_radii[2 * k], m_radii[2 * k + 1])) {
    for (size_t d = 0; d < 2; ++d) {
      if (std::fabs(m_radii[2 * k + d]) < kZeroRadius) m_radii[2 * k + d] = 0.0;
    }
    m_flags[k] = 2;
  }
}

// The result does not tell whether extents were found: a surface of another type also returns 1.
// Only m_flags set to 2 does.
int AFRRevProfile::SetRevolvedExtents(int i) {
  const size_t k = static_cast<size_t>(i);
  if (m_kinds[k] != mil_surf_other) return 0;
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  const MILFace face(m_faces[i].data());
  if (!face.GetSimplifiedSurfaceType2(type, simplified).GetValue()) return 0;
  if (type != MIL_SURFACE_REVOLVE) return 1;
  if (!face.GetRevolveParamsAxialExtents(m_extremes[2 * k], m_extremes[2 * k + 1], m_radii[2 * k],
                                         m_radii[2 * k + 1])
           .GetValue()) {
    return 0;
  }
  for (size_t d = 0; d < 2; ++d) {
    if (std::fabs(m_radii[2 * k + d]) < kZeroRadius) m_radii[2 * k + d] = 0.0;
  }
  m_flags[k] = 2;
  return 1;
}

// Grows the interval p to q from face 0 by attaching faces that share one of its ends, and
// succeeds when each face has been attached.
int AFRRevProfile::CheckAxialChain(const MOD_FACE* /*faces*/, int n) {
  if (n <= 1) return 1;
  if (!AFRRevPointsOnAxisLine(m_extremes.data(), n, m_axis)) return 0;
  FRPosition p = m_extremes[0], q = m_extremes[1];
  const FRUnitVector v0 = normalise(q - p);
  double length = (q - p).len();
  std::vector<int> joined(static_cast<size_t>(n), 0);
  joined[0] = 1;
  int count = 1;
  for (int s = 1; s < n;) {
    if (joined[static_cast<size_t>(s)]) {
      ++s;
      continue;
    }
    const FRPosition a = m_extremes[static_cast<size_t>(2 * s)];
    const FRPosition b = m_extremes[static_cast<size_t>(2 * s + 1)];
    bool attached = true;
    if (a == p) {
      p = b;
    } else if (a == q) {
      q = b;
    } else if (b == p) {
      p = a;
    } else if (b == q) {
      q = a;
    } else {
      attached = false;
    }
    if (!attached) {
      ++s;
      continue;
    }
    // The chain must grow and keep its sense: faces overlapping along the axis are no profile.
    const double grown = (q - p).len();
    // With a chain from 0 to 10, a face from 10 back to 4 shrinks the length to 6 less than before
    // and fails. A face from 10 to -20 lengthens it but turns its sense round, which the second
    // test catches.
    if (!(grown + FR_RESABS > length) || (FRVector(normalise(q - p)) + v0).len() <= FR_RESABS)
      return 0;
    length = grown;
    joined[static_cast<size_t>(s)] = 1;
    ++count;
    // Faces passed over earlier may fit now: with spans 0-10, 20-30 and 10-20, the second attaches
    // only after the third.
    s = 1;
  }
  return count == n ? 1 : 0;
}

// Finds the widest sweep of each face, hands back the coedge of the widest face and stores that
// angle as the sketch's. Equal angles keep the earlier face. A face with no outer loop, or with
// one lacking a curved edge, fails the whole search.
int AFRRevProfile::FindAngleCoedge(const MOD_FACE* faces, int n, MOD_COEDGE& coedge) {
  int best = -1;
  std::vector<MOD_COEDGE> arcs(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    MODENT_LIST outer, inner;
    FaceLoops(faces[i], outer, inner);
    if (outer.num_ents() == 0) return 0;
    const size_t k = static_cast<size_t>(i);
    // Two outer loops are taken as a band running right round the axis, so no sweep is measured.
    if (outer.num_ents() == 2) {
      m_faceAngles[k] = kTwoPi;
      arcs[k] = MOD_LOOP(outer.get(0)).start();
    } else {
      const MODENT_LIST coedges = LoopCoedges(MOD_LOOP(outer.get(0)));
      bool found = false;
      for (int c = 0; c < coedges.num_ents(); ++c) {
        const MOD_COEDGE candidate(coedges.get(c));
        if (candidate.curve_type() == mil_curve_line) continue;
        const double a = AFRRevCoedgeAngle(candidate, m_points[k], m_axis);
        // The first curved coedge is accepted even at angle 0. A curved section edge has both ends
        // in one half-plane and measures 0, so a real arc about the axis replaces it.
        if (!found || a > m_faceAngles[k]) {
          m_faceAngles[k] = a;
          arcs[k] = candidate;
          found = true;
        }
      }
      if (!found) return 0;
    }
    if (best < 0 || m_faceAngles[k] > m_faceAngles[static_cast<size_t>(best)]) best = i;
  }
  if (best < 0) return 0;
  coedge = arcs[static_cast<size_t>(best)];
  m_sketch.SetAngle(m_faceAngles[static_cast<size_t>(best)]);
  return 1;
}

// Places both ends in the half-plane as axis point plus radius times radial, joins them, then
// closes free ends to the axis. For a cylinder of radius 5 from 0 to 10, the first free end adds a
// radial line at 0 and sets m_bottom; the second adds a radial line at 10 and the line back along
// the axis.
void AFRRevProfile::AddSegment(int j, const FRUnitVector& radial, int kind, const MOD_FACE& face,
                               int faceFlag) {
  const size_t k = static_cast<size_t>(j);
  const FRPosition p0 = m_extremes[2 * k] + m_radii[2 * k] * FRVector(radial);
  const FRPosition p1 = m_extremes[2 * k + 1] + m_radii[2 * k + 1] * FRVector(radial);
  if (kind == mil_surf_plane || kind == mil_surf_cone) {
    AddLine(p0, p1, faceFlag);
  } else {
    AddArc(p0, p1, j, face, faceFlag);
  }
  // m_engaged has entries for faces only, so a step slot, numbered n or more, must not get past
  // this return.
  if (kind == mil_surf_plane) return;
  for (int d = 0; d < 2; ++d) {
    if (m_engaged[2 * k + static_cast<size_t>(d)]) continue;
    const FRPosition a = m_extremes[2 * k + static_cast<size_t>(d)];
    const FRPosition p = d == 0 ? p0 : p1;
    if (!m_haveBottom) {
      AddLine(p, a, 0);
      m_bottom = a;
      // An end equal to m_bottom already lies on the axis where the profile closes, as at a cone's
      // apex, and needs no line.
      m_haveBottom = 1;
    } else if (!(p == m_bottom)) {
      AddLine(p, a, 0);
      AddLine(a, m_bottom, 0);
      // A separate object from the line just appended, since both are deleted on their own. It
      // runs the opposite way; OrderSegments matches the two and reverses the appended one.
      m_sketch.SetAxisLine(new AFRLine(AFRVertex(m_bottom), AFRVertex(a)));
    }
  }
}

void AFRRevProfile::AddLine(const FRPosition& p, const FRPosition& q, int mark) {
  // Drops zero-length lines, such as the radial line of an end that already lies on the axis.
  if (p == q) return;
  auto* line = new AFRLine(AFRVertex(p), AFRVertex(q));
  line->SetMark(mark);
  (void)m_sketch.AppendSegment(line);
}

void AFRRevProfile::AddArc(const FRPosition& p0, const FRPosition& p1, int j, const MOD_FACE& face,
                           int mark) {
  if (p1 == p0) return;
  const size_t k = static_cast<size_t>(j);
  AFRSegment* arc = nullptr;
  if (m_kinds[k] == mil_surf_torus || m_kinds[k] == mil_surf_sphere) {
    FRPosition centre;
    double radius = 0.0;
    if (m_kinds[k] == mil_surf_torus) {
      // The tube's centre circle crosses the profile's half-plane at the major radius.
      const FRPosition axisFoot = p0.project(m_points[k], m_axis);
      // For centre (0,0,0), axis z and radii 10 and 2, an end at radius 9 in the x direction gives
      // the centre (10,0,0) with radius 2.
      centre = m_points[k] + m_value1[k] * FRVector(normalise(p0 - axisFoot));
      radius = m_value2[k];
    } else {
      // The sphere's own centre, not the axial extreme that stands for it elsewhere.
      centre = m_centres[k];
      radius = m_value1[k];
    }
    arc = new AFRCircle(AFRVertex(p1), AFRVertex(centre), AFRVertex(p0), radius);
  } else {
    // A surface of revolution: an arc through the face's point midway between the ends.
    const FRPosition mid = face.get_closest_point(interpolate(0.5, p0, p1));
    arc = new AFRArc(AFRVertex(p1), AFRVertex(mid), AFRVertex(p0));
  }
  arc->SetMark(mark);
  (void)m_sketch.AppendSegment(arc);
}
