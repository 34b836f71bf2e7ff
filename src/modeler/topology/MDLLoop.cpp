/*
 * Answers questions about the loops of a face in three layers: MDLLoop puts them to the kernel and
 * returns a value with a status, MILLoop adds geometric reasoning on top, and MOD_LOOP passes on
 * plain values without the status. IsAtApex underlies much of the rest, since GetNumCoEdges
 * reports no coedges for an apex loop and the walks over coedges take their length from that
 * count. The outer-boundary test trusts the kernel's loop type first and measures winding round
 * the axis only for loops the kernel does not call outer. Nothing is cached in the handles.
 */
#include "modeler/topology/MDLLoop.h"

#include "base/geometry/FRConstants.h"
#include "kernel/pk_topology.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>
#include <vector>

using namespace fr::modeler::detail;

MILReturn<int> MDLLoop::GetNumEdges() const {
  // The null third argument asks for the count alone, so there is no array of fins to free.
  return AskOne<int>(*this, [](int l, int* n) { return PK_LOOP_ask_fins(l, n, nullptr); });
}

MILReturn<MDLFace> MDLLoop::GetFace() const { return AskOne<MDLFace>(*this, PK_LOOP_ask_face); }

MILReturn<MDLCoEdge> MDLLoop::GetFirstCoEdge() const {
  return AskOne<MDLCoEdge>(*this, PK_LOOP_ask_first_fin);
}

MILReturn<MDLLoop> MDLLoop::GetNext() const {
  return AskOne<MDLLoop>(*this, PK_LOOP_ask_next_in_face);
}

MILReturn<int> MDLLoop::IsExternal() const {
  const MILReturn<int> type = AskOne<int>(*this, PK_LOOP_ask_type);
  if (type.GetStatus() != MIL_STATUS_OK) return type;
  switch (type.GetValue()) {
    case PK_LOOP_type_outer:
    case PK_LOOP_type_winding:
    // The other outer kinds of loop the interface defines; this kernel makes none of them.
    case 5412:
    case 5414:
    case 5416:
    case 5418:
      return MILReturn<int>(1, MIL_STATUS_OK);
    default:
      return MILReturn<int>(0, MIL_STATUS_OK);
  }
}

MILEntity MILLoop::GetEntity() const { return MILEntity(m_kernel.GetEntity().GetValue()); }
MILFace MILLoop::GetFace() const { return MILFace(m_kernel.GetFace().GetValue()); }
MILCoEdge MILLoop::GetFirstCoEdge() const {
  return MILCoEdge(m_kernel.GetFirstCoEdge().GetValue());
}
MILLoop MILLoop::GetNext() const { return MILLoop(m_kernel.GetNext().GetValue()); }

namespace {

// The status is ignored: type starts as unknown, so a query that leaves it untouched reads as "not
// a cone".
bool IsConeFace(const MILFace& face) {
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int isSimplified = 0;
  (void)face.GetSimplifiedSurfaceType(type, isSimplified);
  return type == MIL_SURFACE_CONE;
}

}  // namespace

MILReturn<int> MILLoop::IsExternal() const {
  int coneFace = -1;
  return IsExternal(coneFace);
}

// The face is examined only when the kernel's type is not an outer one and coneFace is still
// negative. A caller may keep one coneFace across the loops of a face, but must set it back to -1
// before moving to another face. A winding test that fails counts as not winding.
MILReturn<int> MILLoop::IsExternal(int& coneFace) const {
  const MILReturn<int> byKernel = m_kernel.IsExternal();
  if (byKernel.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, byKernel.GetStatus());
  if (byKernel.GetValue() == 1) return MILReturn<int>(1, MIL_STATUS_OK);
  if (coneFace < 0) coneFace = IsConeFace(GetFace()) ? 1 : 0;
  const int winds = coneFace == 1 && IsConeLoopExternal().GetValue() == 1;
  return MILReturn<int>(winds ? 1 : 0, MIL_STATUS_OK);
}

// Adds up the signed angles between successive samples as seen from c; a loop round the axis
// totals one full turn, while one that goes out and comes back cancels to about zero.
MILReturn<int> MILLoop::IsConeLoopExternal() const {
  if (IsAtApex().GetValue() == 1) return MILReturn<int>(1, MIL_STATUS_OK);
  FRPosition c;
  double radius = 0.0, halfAngle = 0.0;
  FRUnitVector a;
  const MILReturn<int> cone = GetFace().GetSimplifiedConeParams(c, radius, halfAngle, a);
  if (cone.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, cone.GetStatus());
  const FRUnitVector axis = normalise(a);

  // Samples round the loop, projected on the plane through c across the axis.
  const int n = GetNumCoEdges().GetValue();
  std::vector<FRPosition> points;
  MILCoEdge coedge = GetFirstCoEdge();
  // A lone coedge may be a whole circle, so it gets more samples: 10 give steps of 36 degrees.
  // Steps must stay under 180 degrees, because atan2 of a length and a dot product cannot tell a
  // larger turn from a smaller one the other way.
  const int perCoedge = n == 1 ? 10 : 4;
  for (int i = 0; i < n; ++i) {
    double t0 = 0.0, t1 = 0.0;
    (void)coedge.GetStartEndParamsPos(&t0, &t1, nullptr, nullptr);
    for (int k = 0; k < perCoedge; ++k) {
      // The end parameter is left out because the next coedge starts there: from 0 to 1 with 4
      // samples this takes 0, 0.25, 0.5 and 0.75.
      FRPosition p = coedge.GetParamPos(t0 + k * (t1 - t0) / perCoedge).GetValue();
      p = p - ((p - c) % axis) * axis;
      points.push_back(p);
    }
    coedge = coedge.GetNext();
  }
  const int m = static_cast<int>(points.size());
  int j = 1;
  while (j < m && points[j] == points[0]) ++j;
  // Also catches a loop with no samples, before points[0] is read below; samples that all project
  // to one point cannot wind.
  if (j >= m) return MILReturn<int>(0, MIL_STATUS_OK);

  const FRUnitVector d0 = normalise(points[0] - c);
  const FRUnitVector d1 = normalise(points[j] - c);
  const FRVector x01 = d0 * d1;
  // The first turn fixes which sense counts as positive; later turns are added or subtracted
  // against it.
  const FRUnitVector reference = normalise(x01);
  double theta = std::atan2(x01.len(), d0 % d1);
  FRUnitVector prev = d1;
  // Running to m inclusive brings the walk back to points[0] and closes the ring. With 10 even
  // samples of a circle theta starts at 36 degrees and nine more steps make 360.
  for (int k = j + 1; k <= m; ++k) {
    const FRUnitVector d = normalise(points[k % m] - c);
    const FRVector x = prev * d;
    // Such a step adds no angle and leaves prev alone, so the next angle is measured from the last
    // direction that counted.
    if (x == FRNullVector) continue;
    const double phi = std::atan2(x.len(), prev % d);
    if (x % reference >= FR_RESABS) {
      theta += phi;
    } else {
      theta -= phi;
    }
    prev = d;
  }
  const double full = 6.28318530717958;
  // The sign depends only on the sense of the first step, so either sense of winding is accepted.
  const double turn = std::fabs(theta);
  return MILReturn<int>(turn > full - FR_RESABS && turn < full + FR_RESABS ? 1 : 0, MIL_STATUS_OK);
}

MILReturn<int> MILLoop::IsAtApex() const {
  if (static_cast<int>(*this) == 0) return MILReturn<int>(0, MIL_STATUS_OK);
  const MILCoEdge first = GetFirstCoEdge();
  if (static_cast<int>(first) == 0) return MILReturn<int>(1, MIL_STATUS_OK);
  // Every loop is asked this before its fins are counted: the cheap ring test first, the
  // edge's curve only for a lone fin that is its own neighbour.
  if (first.GetNext() != first || first.GetPrevious() != first)
    return MILReturn<int>(0, MIL_STATUS_OK);
  // A partner that is another coedge means a second fin uses the edge, so this is no apex.
  const MILCoEdge partner = first.GetPartner();
  if (static_cast<int>(partner) != 0 && partner != first) return MILReturn<int>(0, MIL_STATUS_OK);
  const MILReturn<MDLCurve> curve = first.GetEdge().GetKernelData().GetCurve();
  return MILReturn<int>(static_cast<int>(curve.GetValue()) == 0 ? 1 : 0, MIL_STATUS_OK);
}

MILReturn<int> MILLoop::IsDegenerate() const {
  if (static_cast<int>(*this) == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  // A loop with a fin is never degenerate; its face is only asked for a finless one.
  if (static_cast<int>(GetFirstCoEdge()) != 0) return MILReturn<int>(0, MIL_STATUS_OK);
  const MILFace face = GetFace();
  if (static_cast<int>(face) == 0) return MILReturn<int>(0, MIL_STATUS_OK);
  // A finless loop on a cone face marks its apex, which is real geometry, so it is not called
  // degenerate.
  return MILReturn<int>(IsConeFace(face) ? 0 : 1, MIL_STATUS_OK);
}

MILReturn<int> MILLoop::GetConeApexPos(FRPosition& apex) const {
  const MILFace face = GetFace();
  if (static_cast<int>(face) == 0) return MILReturn<int>(0, MIL_STATUS_OK);
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int isSimplified = 0;
  FRPosition c;
  FRUnitVector a;
  double r = 0.0, alpha = 0.0;
  if (face.GetSimplifiedSurfParams(type, isSimplified, c, a, r, alpha).GetValue() == 0) {
    return MILReturn<int>(0, MIL_STATUS_OK);
  }
  // Without a half angle the sides are parallel and never meet; the division by tan(alpha) below
  // also relies on this exit.
  if (std::fabs(alpha) < FR_RESABS) return MILReturn<int>(0, MIL_STATUS_OK);
  if (r == 0.0) {
    apex = c;
    return MILReturn<int>(1, MIL_STATUS_OK);
  }
  // The distance from c to the apex along the axis: radius 1 with tan(alpha) 0.5 gives 2. The
  // absolute value drops the direction, which the surface normal settles below.
  FRVector v = std::fabs(r / std::tan(alpha)) * FRVector(a);
  const FRPosition f = face.GetClosestPointOn(c).GetValue();
  FRUnitVector n = face.GetNormal(f).GetValue();
  const FRPosition g = f.project(c, a);
  const FRUnitVector u = normalise(g - f);
  // Outwards from the axis.
  if (n % u > 0.0) n = -n;
  // The outward normal of a cone leans towards its apex. If it leans against the axis, the apex
  // lies on the other side of c.
  if (a % n < 0.0) v = -v;
  apex = c + v;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MILLoop::GetNumCoEdges() const {
  const MILReturn<int> apex = IsAtApex();
  if (apex.GetStatus() != MIL_STATUS_OK) return apex;
  if (apex.GetValue() == 1) return MILReturn<int>(0, MIL_STATUS_OK);
  return GetNumEdges();
}

MILReturn<int> MILLoop::GetAllCoEdges(MDLEntList& coedges) const {
  const MILReturn<int> count = GetNumCoEdges();
  if (count.GetStatus() != MIL_STATUS_OK) return count;
  MILCoEdge coedge = GetFirstCoEdge();
  // The count bounds the walk, as the coedges form a ring with no empty handle at the end.
  for (int i = 0; i < count.GetValue(); ++i) {
    coedges.Add(coedge);
    coedge = coedge.GetNext();
  }
  return MILReturn<int>(count.GetValue(), MIL_STATUS_OK);
}

MILReturn<int> MILLoop::GetAdjFaces(MDLEntList& faces) const {
  const int n = GetNumCoEdges().GetValue();
  MILCoEdge coedge = GetFirstCoEdge();
  for (int i = 0; i < n; ++i) {
    faces.Add(coedge.GetPartnerFace());
    coedge = coedge.GetNext();
  }
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MILLoop::IsClosedForTolerance(double tol) const {
  MDLEntList coedges;
  const MILReturn<int> r = GetAllCoEdges(coedges);
  if (r.GetStatus() != MIL_STATUS_OK) return r;
  const int n = coedges.GetNumEnts();
  for (int i = 0; i < n; ++i) {
    const FRPosition end = MILCoEdge(coedges[i]).GetEndPos().GetValue();
    // The modulo compares the last coedge with the first, and a lone coedge with itself. A loop
    // without coedges skips the checks and counts as closed.
    const FRPosition start = MILCoEdge(coedges[(i + 1) % n]).GetStartPos().GetValue();
    for (int k = 0; k < 3; ++k) {
      if (std::fabs(end[k] - start[k]) > tol) return MILReturn<int>(0, MIL_STATUS_OK);
    }
  }
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILLoop MILLoop::GetNDGNext() const {
  MILLoop next = GetNext();
  // Loops of a face are finite, so the walk ends.
  while (static_cast<int>(next) != 0 && next.IsDegenerate().GetValue() == 1) next = next.GetNext();
  return next;
}

MOD_FACE MOD_LOOP::face() const { return MOD_FACE(m_mil.GetFace()); }

MOD_COEDGE MOD_LOOP::start() const { return MOD_COEDGE(m_mil.GetFirstCoEdge()); }

int MOD_LOOP::all_coedges(MODENT_LIST& coedges) const {
  return m_mil.GetAllCoEdges(coedges.GetMDLEntList()).GetValue();
}

void MOD_LOOP::all_adjacent_faces(MODENT_LIST& faces) const {
  (void)m_mil.GetAdjFaces(faces.GetMDLEntList());
}

MOD_COEDGE* MOD_LOOP::getAllCoEdges(int* count) const {
  // Uses the fin count, so an apex loop with one curveless fin yields one coedge here but none
  // from all_coedges. An empty result is still an allocated array that needs delete[].
  const int n = num_edges();
  if (count) *count = n;
  MOD_COEDGE* coedges = new MOD_COEDGE[n > 0 ? n : 0];
  if (n > 0) coedges[0] = start();
  for (int i = 1; i < n; ++i) coedges[i] = coedges[i - 1].next();
  return coedges;
}
