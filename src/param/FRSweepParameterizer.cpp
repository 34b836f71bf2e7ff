// Groove parameters, sweep directions of single walls and curve-offset tests.

#include "param/FRSweepParameterizer.h"

#include "base/geometry/FRConstants.h"
#include "geomutil/FRCurveUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "modeler/topology/MDLCoEdge.h"
#include "param/FRPocketParameterizer.h"
#include "param/detail/FaceLists.h"
#include "param/detail/ProfileGeometry.h"

#include <algorithm>
#include <cmath>

using fr::param::detail::AdjacentFaces;
using fr::param::detail::ClampedAcos;
using fr::param::detail::CoedgesOf;
using fr::param::detail::Minus;
using fr::param::detail::OuterCoedgesOf;
using fr::param::detail::TangentAt;

namespace {

// Straight edges at an angle outside this window around 1e-6 rad are drafted walls.
constexpr double kParallelAngle = 1.0e-6;

struct CurveList {
  // The list owns its curves: the destructor deletes them from the kernel, and copying is barred
  // because two copies would delete the same curves.
  MODENT_LIST curves;
  CurveList() = default;
  CurveList(const CurveList&) = delete;
  CurveList& operator=(const CurveList&) = delete;
  ~CurveList() { FRCurveUtil::DeleteCurves(curves); }
};

// The angles between the coedge's start direction and the two iso curves through its start;
// false when a curve or a parameter is missing.
bool IsoAngles(const MOD_FACE& face, const MOD_COEDGE& coedge, bool clampNegative, double& aU,
               double& aV) {
  const MOD_SURFACE surface = face.geometry();
  const FRPosition p = coedge.start_pos();
  double uv[2] = {0.0, 0.0};
  if (surface.param(p, uv) != 1) return false;
  for (double& value : uv) {
    // With clampNegative, every value below zero becomes 0; otherwise only values within
    // FR_KERN_RESABS of zero do, and a clearly negative parameter is kept.
    if (clampNegative ? value < 0.0 : std::fabs(value) < FR_KERN_RESABS) value = 0.0;
  }
  // Each curve enters the list as soon as it exists, so when only one of the two can be made, the
  // early return still deletes it.
  CurveList iso;
  const MOD_CURVE cu = surface.getConstParamCurve(MIL_PARAM_U, uv[0]);
  if (!cu.isNULL()) iso.curves.push(cu.data());
  const MOD_CURVE cv = surface.getConstParamCurve(MIL_PARAM_V, uv[1]);
  if (!cv.isNULL()) iso.curves.push(cv.data());
  if (cu.isNULL() || cv.isNULL()) return false;
  FRUnitVector tu, tv;
  if (!TangentAt(cu, p, tu) || !TangentAt(cv, p, tv)) return false;
  const FRUnitVector d = coedge.start_dir();
  // The absolute value drops the orientation of the curves: a dot product of -1 gives the angle 0
  // just as 1 does, so both angles lie between 0 and pi/2.
  aU = ClampedAcos(std::fabs(d % tu));
  aV = ClampedAcos(std::fabs(d % tv));
  return true;
}

// The two faces of an edge: its first coedge's and the one across.
void FacesOf(const MOD_EDGE& edge, int& a, int& b) {
  const MOD_COEDGE coedge = edge.coedge();
  a = coedge.owner_face().data();
  b = coedge.owner_face_partner().data();
}

}  // namespace

// If the first outer coedge runs along the curve of constant u, say aU = 0 and aV = pi/2, the
// answer is FR_SWEEP_ALONG_V_CURVES. Equal angles give FR_SWEEP_UNDECIDED and still return 1, so
// callers must check the code as well. A return of 0 leaves code unchanged.
int FRSweepParameterizer::FindSweepDirection(MOD_FACE& face, int& code) {
  const AFRList<int> coedges = OuterCoedgesOf(face);
  if (coedges.num_entry() == 0) return 0;
  double aU = 0.0, aV = 0.0;
  if (!IsoAngles(face, MOD_COEDGE(coedges[0]), false, aU, aV)) return 0;
  // A profile edge: the sweep runs along the family that crosses it.
  code = aU > aV ? FR_SWEEP_ALONG_U_CURVES : aU < aV ? FR_SWEEP_ALONG_V_CURVES : FR_SWEEP_UNDECIDED;
  return 1;
}

// Applies the opposite rule to the same angles: aU = 0 and aV = pi/2 give FR_SWEEP_ALONG_U_CURVES
// here. The start direction comes from the edge's first coedge, whichever face owns it.
int FRSweepParameterizer::FindSweepDirection(MOD_FACE& face, MOD_EDGE& edge, int& code) {
  const MOD_COEDGE coedge = edge.coedge();
  if (coedge.isNULL()) return 0;
  double aU = 0.0, aV = 0.0;
  if (!IsoAngles(face, coedge, true, aU, aV)) return 0;
  // An edge along the sweep: the sweep follows the family nearest to it.
  code = aU < aV ? FR_SWEEP_ALONG_U_CURVES : aU > aV ? FR_SWEEP_ALONG_V_CURVES : FR_SWEEP_UNDECIDED;
  return 1;
}

int FRSweepParameterizer::CompareIfCurvesParallel(const MODENT_LIST& curves, double tolerance) {
  FRCurveUtil util;
  // Only neighbours in the list are compared, not the first curve with the last, so the order of
  // the curves matters.
  for (int i = 0; i + 1 < curves.num_ents(); ++i) {
    MOD_CURVE a(curves.get(i)), b(curves.get(i + 1));
    double distance = 0.0;
    if (util.AreCurvesOffset(a, b, distance, tolerance) != 1) return 0;
  }
  return 1;
}

int FRSweepParameterizer::CompareIfCurvesParallel(const MODENT_LIST& curves, double tolerance,
                                                  const MODENT_LIST& limits) {
  FRCurveUtil util;
  for (int i = 0; i + 1 < curves.num_ents(); ++i) {
    MOD_CURVE a(curves.get(i)), b(curves.get(i + 1));
    double distance = 0.0;
    if (util.AreCurvesOffset(a, b, distance, limits, tolerance) != 1) return 0;
  }
  return 1;
}

int FRSweepParameterizer::GetGrooveParameters(FRUtilPocketFeature* feature, MOD_EDGE& path,
                                              double* angle, FRUnitVector* direction) {
  if (!feature) return 0;
  if (angle) *angle = 0.0;
  path = MOD_EDGE();
  const AFRList<int>& fillets = feature->GetShellFilletFaces();
  // Minus builds a new list, so walls can grow below without changing the feature's own lists.
  AFRList<int> walls = Minus(feature->GetCreatedShellFaces(), fillets);
  // A fillet between two walls is a wall itself (and counts for the fillets after it).
  for (int i = 0; i < fillets.num_entry(); ++i) {
    const AFRList<int> adjacent = AdjacentFaces(MOD_FACE(fillets[i]));
    int count = 0;
    for (int j = 0; j < adjacent.num_entry(); ++j) count += walls.find(adjacent[j]) ? 1 : 0;
    // Exactly two adjacent walls are required. Because the list grows during the loop, the order
    // of the fillets can decide whether a later one qualifies.
    if (count == 2) walls.add(fillets[i]);
  }
  if (walls.num_entry() == 0) return 0;

  AFRList<int> edges;
  for (int i = 0; i < walls.num_entry(); ++i) {
    const AFRList<int> coedges = CoedgesOf(MOD_FACE(walls[i]));
    for (int c = 0; c < coedges.num_entry(); ++c) {
      const MOD_COEDGE coedge(coedges[c]);
      const int across = coedge.owner_face_partner().data();
      // An edge between two walls is met once from each side; add keeps a single entry.
      if (walls.find(across) || fillets.find(across)) edges.add(coedge.edge().data());
    }
  }
  // With one or two walls this step is skipped, so two edges shared by the same pair of faces both
  // stay and can be compared with each other below.
  if (walls.num_entry() > 2) {
    // One edge per pair of faces.
    for (int i = 0; i < edges.num_entry(); ++i) {
      int a = 0, b = 0;
      FacesOf(MOD_EDGE(edges[i]), a, b);
      for (int j = i + 1; j < edges.num_entry();) {
        int c = 0, d = 0;
        FacesOf(MOD_EDGE(edges[j]), c, d);
        // The pair is unordered, since the first coedge of either edge may belong to either face.
        // After a removal j stays put, because the next entry has moved into its place.
        if ((a == c && b == d) || (a == d && b == c)) {
          (void)edges.remove_index(j);
        } else {
          ++j;
        }
      }
    }
  }

  const int n = edges.num_entry();
  const double tolerance = m_controls.GetGrooveTolerance();
  bool drafted = false, offset = false;
  FRCurveUtil curveUtil;
  // Consecutive edges are compared until a pair is drafted or is not an offset. A single edge
  // never enters the loop, so offset stays false and the extrusion check below runs for it too.
  for (int i = 0; i + 1 < n; ++i) {
    const MOD_EDGE e1(edges[i]), e2(edges[i + 1]);
    if (e1.analytic_type() == mil_curve_line && e2.analytic_type() == mil_curve_line) {
      FRUnitVector t1, t2;
      (void)TangentAt(e1.geometry(), e1.start_pos(), t1);
      (void)TangentAt(e2.geometry(), e2.start_pos(), t2);
      // Edges may be traversed in opposite senses; without the flip, parallel lines with a dot
      // product of -1 would read as an angle of pi.
      if (t1 % t2 < 0.0) t1 = -t1;
      double alpha = 0.0;
      (void)t1.angle(t2, alpha);
      if (!(kParallelAngle - FR_RESABS < alpha && alpha < kParallelAngle + FR_RESABS)) {
        drafted = true;
        break;
      }
    }
    double distance = 0.0;
    offset = curveUtil.AreCurvesOffset(e1, e2, distance, tolerance) == 1;
    if (!offset) break;
  }

  if (drafted || n > 0) {
    if (drafted || !offset) {
      FRPocketParameterizer pocket;
      FRUnitVector axis;
      if (pocket.CheckIsExtrude(walls, feature, &axis) == FR_POCKET_NOT_EXTRUDED) return 0;
      FRPocketTaperInfo info;
      (void)pocket.GetPocketTaperInfo(feature, axis, &info);
      // Without a uniform draft the call still succeeds with a path, but angle stays 0 and
      // direction keeps the caller's value.
      if (info.IsUniformDraft() == 1) {
        if (angle) *angle = info.GetUniformDraftAngle();
        if (direction) *direction = axis;
      }
    }
    path = MOD_EDGE(edges[0]);
    return 1;
  }

  // Reached only when the walls share no edges with each other or with fillets. Each wall is then
  // judged alone, and one unsuitable wall fails the whole call. A path found on a later wall
  // replaces an earlier one, and path stays null if no edge matches.
  for (int i = 0; i < walls.num_entry(); ++i) {
    MOD_FACE face(walls[i]);
    const MILFace mil(face.data());
    MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
    int simplified = 0;
    (void)mil.GetSimplifiedSurfaceType(kind, simplified);
    FRUnitVector cylinderAxis;
    bool cylinder = false;
    if (kind == MIL_SURFACE_CONE) {
      FRPosition point;
      double radius = 0.0, halfAngle = 0.0;
      (void)mil.GetSimplifiedConeParams(point, radius, halfAngle, cylinderAxis);
      // A cone with a half angle of practically zero is treated as a cylinder and swept along its
      // axis; a real cone is rejected.
      if (std::fabs(halfAngle) >= FR_RESABS) return 0;
      cylinder = true;
    } else if (kind == MIL_SURFACE_SPHERE || kind == MIL_SURFACE_UNKNOWN) {
      return 0;
    }
    // Declared outside the branch because guide refers to one of these curves and is still used in
    // the edge search below; they are deleted at the end of each wall's pass.
    CurveList uCurves, vCurves;
    MOD_CURVE guide;
    if (!cylinder) {
      const AFRList<int> outer = OuterCoedgesOf(face);
      if (outer.num_entry() == 0) continue;
      MOD_EDGE first = MOD_COEDGE(outer[0]).edge();
      int code = FR_SWEEP_NOT_FOUND;
      // On an extruded surface the first outer edge is taken to run along the sweep; on the other
      // kinds it is taken as a profile edge.
      if (kind == MIL_SURFACE_EXTRUDE) {
        (void)FindSweepDirection(face, first, code);
      } else {
        (void)FindSweepDirection(face, code);
      }
      if (code != FR_SWEEP_ALONG_U_CURVES && code != FR_SWEEP_ALONG_V_CURVES) return 0;
      FRFaceUtil faceUtil;
      (void)faceUtil.generateUVCurvesfromFace(face, 5, 5, uCurves.curves, vCurves.curves);
      const MODENT_LIST& along = code == FR_SWEEP_ALONG_U_CURVES ? uCurves.curves : vCurves.curves;
      const MODENT_LIST& across = code == FR_SWEEP_ALONG_U_CURVES ? vCurves.curves : uCurves.curves;
      // Passing either test is enough: first the one measured along the crossing family, then the
      // one without limits.
      if (!CompareIfCurvesParallel(along, tolerance, across) &&
          !CompareIfCurvesParallel(along, tolerance)) {
        return 0;
      }
      // An empty list passes the comparison above, so it must be caught before the first curve is
      // taken.
      if (along.num_ents() == 0) return 0;
      guide = MOD_CURVE(along.get(0));
    }
    // A wall with exactly two external loops is accepted without looking for a path edge on it.
    if (face.num_external_loops() == 2) continue;
    MODENT_LIST external;
    (void)mil.GetAllExternalEdges(external.GetMDLEntList());
    for (int e = 0; e < external.num_ents(); ++e) {
      const MOD_EDGE edge(external.get(e));
      bool isPath = false;
      if (cylinder) {
        // The chord between the edge's ends stands for its direction here.
        isPath = parallel(edge.start_pos() - edge.end_pos(), cylinderAxis) != 0;
      } else {
        MOD_CURVE curve = edge.geometry();
        double distance = 0.0;
        isPath = curve.type() == guide.type() &&
                 curveUtil.AreCurvesOffset(guide, curve, distance, tolerance) == 1;
      }
      if (isPath) {
        path = edge;
        break;
      }
    }
  }
  return 1;
}

// Walks from edge to face to edge. For walls W1 and W2 with edges e0 (only on W1), e1 (between
// them) and e2 (only on W2), it starts at e0, crosses W1 to e1, then W2 to e2, giving e0, e1, e2.
int FRSweepParameterizer::OrderShellEdgesForOpenProfile(FRUtilPocketFeature* feature,
                                                        AFRList<int>& edges) const {
  if (!feature) return 0;
  const AFRList<int>& shell = feature->GetCreatedShellFaces();
  int start = 0, face = 0;
  for (int i = 0; i < edges.num_entry(); ++i) {
    int a = 0, b = 0;
    FacesOf(MOD_EDGE(edges[i]), a, b);
    const bool inA = shell.find(a) == 1, inB = shell.find(b) == 1;
    // An edge with just one side in the created shell is an end of the chain. If none exists, the
    // walk starts from the shell face remembered last.
    if (inA != inB) {
      start = edges[i];
      face = inA ? a : b;
      break;
    }
    if (inA || inB) face = inA ? a : b;
  }
  AFRList<int> chain;
  if (start) chain.push(start);
  int current = start;
  // One step per shell face bounds the walk; only the current edge is excluded below, so a closed
  // ring would otherwise go round forever.
  for (int step = 0; step < shell.num_entry(); ++step) {
    MODENT_LIST faceEdges;
    (void)MOD_FACE(face).all_edges(faceEdges);
    int next = 0;
    for (int i = 0; i < faceEdges.num_ents() && !next; ++i) {
      const int e = faceEdges.get(i);
      if (e != current && edges.find(e)) next = e;
    }
    if (!next) break;
    chain.push(next);
    current = next;
    int a = 0, b = 0;
    FacesOf(MOD_EDGE(next), a, b);
    face = a == face ? b : a;
  }
  // Edges the walk did not reach are dropped from the caller's list.
  edges = chain;
  return 1;
}
