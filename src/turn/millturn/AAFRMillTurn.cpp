/*
 * Grows the set of faces turned about one axis outwards from a seed face, and holds the axis
 * geometry, setup and teardown that this gathering relies on. CollectTurnFaces walks a growing
 * list and asks GetAdjacentTurnFaces for the neighbours of each entry; that method filters them
 * with IsFaceAboutAxis and a cached hole test, which ends in HoleBreaksTurnSurface. Turn edges and
 * rejected faces pile up in members as a side effect of the search. The axis and reference
 * position are shared by all builders and must be set before any radius, foot or face test means
 * anything.
 */
#include "turn/millturn/AAFRMillTurn.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "geomutil/FREdgeUtil.h"
#include "modeler/attributes/DELFAS_ATTRIBUTE.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "turn/millturn/MillTurnHooks.h"
#include "turn/millturn/detail/TurnFaceTests.h"

#include <cmath>
#include <vector>

namespace {

FRUnitVector& ClassAxis() {
  static FRUnitVector axis;
  return axis;
}

FRPosition& ClassReference() {
  static FRPosition reference;
  return reference;
}

// The kind of a face by the second simplifier; 7 when it says nothing.
MILSurfaceType SecondKind(const MOD_FACE& face) {
  MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  (void)MILFace(face.data()).GetSimplifiedSurfaceType2(kind, simplified);
  return kind;
}

// The two axis points where a face of revolution begins and ends; the origin for other kinds.
void AxialExtentPoints(const MOD_FACE& face, MILSurfaceType kind, FRPosition& a, FRPosition& b) {
  double ra = 0.0, rb = 0.0;
  a = b = FRPosition();
  switch (kind) {
    case MIL_SURFACE_CONE:
      (void)face.getConeParamsAxialExtents(a, b, ra, rb);
      break;
    case MIL_SURFACE_TORUS:
      (void)face.getTorusParamsAxialExtents(a, b, ra, rb);
      break;
    case MIL_SURFACE_REVOLVE:
      (void)MILFace(face.data()).GetRevolveParamsAxialExtents(a, b, ra, rb);
      break;
    case MIL_SURFACE_SPHERE:
      (void)face.getSphereParamsAxialExtents(AAFRMillTurn::Axis(), a, b, ra, rb);
      break;
    default:
      break;
  }
}

bool HasDegenerateLoop(const MOD_FACE& face) {
  int count = 0;
  MOD_LOOP* loops = face.all_loops(&count);
  bool found = false;
  for (int i = 0; i < count && !found; ++i) found = loops[i].degenerate_geometry() == 1;
  // The loop array belongs to the caller of all_loops, so it is freed here even when the search
  // stops early.
  delete[] loops;
  return found;
}

// The circle's normal may point either way along the turning axis, and its centre must lie on the
// axis line. The radius plays no part.
bool IsCoaxialCircleEdge(const MOD_EDGE& edge) {
  FRPosition centre;
  FRVector axis;
  double radius = 0.0;
  if (edge.getAnalyticCircleParams(centre, axis, radius) != 1) return false;
  const FRUnitVector turning = AAFRMillTurn::Axis();
  const FRUnitVector normal = normalise(axis);
  const bool along = normal == FRVector(turning) || normal == -FRVector(turning);
  return along && centre.is_on_line(turning, AAFRMillTurn::ReferencePosition());
}

}  // namespace

// ---- Geometry about the axis ----

FRPosition AAFRMillTurn::Foot(const FRPosition& position) {
  return position.project(ClassReference(), ClassAxis());
}

double AAFRMillTurn::Radius(const FRPosition& position) {
  return position.distance(Foot(position));
}

// Signed distance along the axis, with zero at the foot of the model origin and not at the
// reference position. With the axis along +X through (5,0,0), the point (-3,4,0) has its foot at
// (-3,0,0); that lies 3 from zero against the axis, so the result is -3.
double AAFRMillTurn::AxialCoordinate(const FRPosition& position) {
  const FRPosition origin = Foot(FRPosition());
  const FRPosition foot = Foot(position);
  const double length = foot.distance(origin);
  return parallel(foot - origin, ClassAxis()) == -1 ? -length : length;
}

// ---- Object ----

AAFRMillTurn::AAFRMillTurn() {
  ClassAxis() = FRUnitVector();
  ClassReference() = FRPosition();
}

AAFRMillTurn::~AAFRMillTurn() {
  // A segment may sit in several of the lists; each is deleted once.
  Profile owned;
  auto gather = [&owned](const Profile* list) {
    if (!list) return;
    for (int i = 0; i < list->num_entry(); ++i) {
      if ((*list)[i]) owned.add((*list)[i]);
    }
  };
  gather(m_turnProfile);
  gather(&m_fullSegments);
  gather(m_nonTurnProfile);
  gather(&m_workingSegments);
  // The segments go first, through the gathered pointers; the two deletes that follow free just
  // the list objects that held them.
  DeleteFRProfile(owned);
  delete m_turnProfile;
  delete m_nonTurnProfile;
  if (!m_turnSheet.isNULL()) (void)m_turnSheet.delete_body();
  if (!m_planeSheet.isNULL()) (void)m_planeSheet.delete_body();
  if (m_sharedOuter.sheet != 0) (void)MOD_BODY(m_sharedOuter.sheet).delete_body();
}

void AAFRMillTurn::ShareOuterRevolveProfile(const AafrOuterRevolveOutline& profile) {
  // The sheet held so far is deleted before the new record is copied in, so the record passed in
  // must not carry that same sheet.
  if (m_sharedOuter.sheet != 0) (void)MOD_BODY(m_sharedOuter.sheet).delete_body();
  m_sharedOuter = profile;
}

void AAFRMillTurn::SetAxis(const double axis[3]) {
  ClassAxis() = FRUnitVector::FromNormalised(axis[0], axis[1], axis[2]);
}

void AAFRMillTurn::GetAxis(FRUnitVector& axis) { axis = ClassAxis(); }

void AAFRMillTurn::SetReferencePosition(const double position[3]) {
  ClassReference() = FRPosition(position);
}

FRUnitVector AAFRMillTurn::Axis() { return ClassAxis(); }

FRPosition AAFRMillTurn::ReferencePosition() { return ClassReference(); }

void AAFRMillTurn::SetProfileModes(int modeA, const char* text, int modeB) {
  m_modeA = modeA;
  m_callerText = text;
  m_modeB = modeB;
}

void AAFRMillTurn::SetOuterRevolveTolerances(int refined, double minStepLength,
                                             double minStepHeight) {
  m_outerRevolveRefined = refined;
  m_minStepLength = minStepLength;
  m_minStepHeight = minStepHeight;
}

void AAFRMillTurn::TakeTurnProfile(Profile* profile) {
  // The segments of a replaced profile move to the full segment list, where the destructor still
  // finds them; just their old container is deleted here. Passing the profile already held changes
  // nothing.
  if (m_turnProfile && m_turnProfile != profile) {
    for (int i = 0; i < m_turnProfile->num_entry(); ++i) AddToFullList((*m_turnProfile)[i]);
    delete m_turnProfile;
  }
  m_turnProfile = profile;
}

void AAFRMillTurn::AddToFullList(FRProfileSegment* segment) {
  if (segment) m_fullSegments.add(segment);
}

void AAFRMillTurn::RemoveTurnFace(int face) {
  m_turnFaces.remove(face);
  remove_delfas_attrib(MILFace(face));
}

// ---- Results ----

MOD_BODY AAFRMillTurn::GetTurnBody() { return m_turnBody; }

void AAFRMillTurn::GetTurnSheetBody(MOD_BODY& out) {
  out = m_turnSheet.isNULL() ? MOD_BODY() : m_turnSheet.copy();
}

void AAFRMillTurn::GetTurnBodyFaceMap(FRMap<int, int>& out) { out = m_turnBodyFaceMap; }

void AAFRMillTurn::GetMergedFaceMap(FRMap<int, AFRList<int>>& out) {
  if (!m_mergedFaceMapReady) ComputeMergedFaceMap();
  out = m_mergedFaceMap;
}

void AAFRMillTurn::GetFreeTurnBodyFaces(AFRList<int>& out) {
  out.clear();
  out = m_freeTurnBodyFaces;
}

// ---- Gathering ----

void AAFRMillTurn::CollectTurnFaces(const MOD_FACE& seed, const AFRList<int>* permitted) {
  if (permitted) m_permittedFaces = *permitted;
  // Both caches are valid for one axis and one state of the part, so each gathering starts them
  // afresh. The turn faces, turn edges and rejected faces are not emptied here: a second call on
  // the same builder adds to them.
  m_takeFlags.RemoveAll();
  m_planeSamples.clear();
  m_turnFaces.add(seed.data());
  // The list grows while it is walked; each face is added, and so walked, once.
  for (int i = 0; i < m_turnFaces.num_entry(); ++i) {
    const MOD_FACE face(m_turnFaces[i]);
    AFRList<int> found;
    (void)GetAdjacentTurnFaces(face, found, permitted);
    for (int k = 0; k < found.num_entry(); ++k) {
      // One shared edge is recorded per pair of faces. A neighbour for which no common coedge is
      // found still joins the turn faces, without an edge.
      const MOD_COEDGE common = face.find_common_coedge(MOD_FACE(found[k]));
      if (!common.isNULL()) m_turnEdges.add(common.edge().data());
      m_turnFaces.add(found[k]);
    }
  }
  if (m_nonTurnFaces) (void)CollectNonTurnCandidates();
}

// Looks across the outer loop and then the inner loops, each with its own rules. The list is added
// to without being emptied, so the count returned includes what the caller left in it. Turn edges
// and rejected faces are recorded on every call, also when a caller just wants to look one face
// further.
int AAFRMillTurn::GetAdjacentTurnFaces(const MOD_FACE& face, AFRList<int>& found,
                                       const AFRList<int>* permitted) {
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  const MILSurfaceType kind = SecondKind(face);
  FRPosition endA, endB;
  AxialExtentPoints(face, kind, endA, endB);
  const bool turned = kind == MIL_SURFACE_CONE || kind == MIL_SURFACE_TORUS;

  // The take flag of a face turned about the axis: a cone, cylinder or torus is taken when
  // hole recognition finds it a hole or boss whose partial band does not break the turned
  // surface; a torus without any also when it closes over the axis.
  auto takeFlag = [&](const MOD_FACE& g) {
    const MILSurfaceType gKind = SecondKind(g);
    // Planes, spheres and other kinds need no hole test and are not cached.
    if (gKind != MIL_SURFACE_CONE && gKind != MIL_SURFACE_TORUS) return 1;
    int known = 0;
    if (m_takeFlags.Lookup(g.data(), known)) return known;
    AFRList<int> alone;
    alone.push(g.data());
    int take = 1;
    bool any = false;
    const bool ran = fr::turn::RecognizeHoles(
        alone, fr::turn::TurnHoleRun::kGathering, [&](const FRHoleFeature& hole) {
          // The first hole reported settles the flag; later ones are ignored.
          if (any) return;
          any = true;
          if (hole.GetMarkFlag() && HoleBreaksTurnSurface(hole)) {
            take = 0;
          }
        });
    // This overrides the starting value of 1: a cone or cylinder for which no hole or boss is
    // reported is refused, and a torus is kept just when one of its loops is degenerate.
    if (!ran || !any) take = gKind == MIL_SURFACE_TORUS && HasDegenerateLoop(g) ? 1 : 0;
    m_takeFlags.SetAt(g.data(), take);
    return take;
  };

  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE coedge(outer.get(i));
    const MOD_FACE g = coedge.owner_face_partner();
    if (g.isNULL()) continue;
    // A face outside the permitted set is passed over without being listed as rejected. The edge
    // to it is still a turn edge when it is a circle about the axis, since the turned stretch ends
    // there.
    if (permitted && !permitted->find(g.data())) {
      if (IsCoaxialCircleEdge(coedge.edge())) m_turnEdges.add(coedge.edge().data());
      continue;
    }
    if (!IsFaceAboutAxis(g)) continue;
    const int take = takeFlag(g);
    int convex = -1;
    if (g.analytic_type() == mil_surf_plane && face.IsAdjacent(g, convex) && convex == 1) {
      // Recorded before the end test below, so the edge stays a turn edge even when the plane
      // itself is then passed over.
      m_turnEdges.add(coedge.edge().data());
      // A convex end face counts only at one of this face's axial ends.
      auto sample = m_planeSamples.find(g.data());
      if (sample == m_planeSamples.end()) {
        sample = m_planeSamples.emplace(g.data(), fr::turn::detail::FaceSamplePoint(g)).first;
      }
      const FRPosition onPlane = sample->second;
      // The plane is square to the axis by now, so this projection is the point where it cuts the
      // axis. For a cylinder running from 0 to 10 along X, a plane at 10 gives (10,0,0) and
      // matches an end, while one at 4 gives (4,0,0) and is skipped.
      const FRPosition projected = ReferencePosition().project_on_plane(onPlane, g.planar_normal());
      if (!(projected == endA) && !(projected == endB)) continue;
    }
    if (take) {
      found.add(g.data());
    } else {
      m_rejectedFaces.add(g.data());
    }
  }

  for (int i = 0; i < inner.num_ents(); ++i) {
    const MOD_COEDGE coedge(inner.get(i));
    const MOD_FACE g = coedge.owner_face_partner();
    if (g.isNULL()) continue;
    // A convex edge inside a cone or torus face, such as the rim of a cross hole, leads off the
    // turned surface, so the face behind it is rejected before any axis test.
    if (turned && coedge.edge_mid_convexity() == MIL_EDGE_CONVEX) {
      m_rejectedFaces.add(g.data());
      continue;
    }
    if (!IsFaceAboutAxis(g)) continue;
    if (!takeFlag(g)) {
      m_rejectedFaces.add(g.data());
      continue;
    }
    if (g.analytic_type() == mil_surf_plane) {
      AFRList<int> beyond;
      (void)GetAdjacentTurnFaces(g, beyond, permitted);
      bool other = false;
      // A plane inside an inner loop counts when it leads on to a further turned face. It sees the
      // present face back across their shared edge, so that tag must be left out of the
      // comparison.
      for (int k = 0; k < beyond.num_entry() && !other; ++k) other = beyond[k] != face.data();
      if (!other) {
        m_rejectedFaces.add(g.data());
        continue;
      }
    }
    // Unlike in the outer loop, the permitted set is tested last here: a face outside it that
    // passed the other tests is listed as rejected, and its edge is kept whether or not it is a
    // circle.
    if (permitted && !permitted->find(g.data())) {
      m_turnEdges.add(coedge.edge().data());
      m_rejectedFaces.add(g.data());
    } else {
      found.add(g.data());
    }
  }
  return found.num_entry();
}

int AAFRMillTurn::IsFaceAboutAxis(const MOD_FACE& face) {
  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  FRPosition point;
  FRUnitVector axis;
  double d1 = 0.0, d2 = 0.0;
  (void)face.surf_params(type, simplified, point, axis, d1, d2);
  const FRUnitVector turning = Axis();
  const FRPosition reference = ReferencePosition();
  switch (type) {
    case mil_surf_plane: {
      const double dot = face.planar_normal() % turning;
      // The normal may point either way along the axis. Just the direction is tested, as a plane
      // square to the axis has no position about it to check.
      return std::fabs(dot - 1.0) < FR_RESABS || std::fabs(dot + 1.0) < FR_RESABS ? 1 : 0;
    }
    case mil_surf_cone:
    case mil_surf_torus:
      return IdenticalAxis(point, axis, reference, turning, FR_RESABS);
    case mil_surf_sphere:
      // A sphere is turned about any line through its centre, so the centre alone decides.
      return point.is_on_line(turning, reference);
    case mil_surf_other: {
      MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
      FRPosition p;
      FRUnitVector a;
      (void)MILFace(face.data()).GetSimplifiedSurfParams2(kind, simplified, p, a, d1, d2);
      if (kind != MIL_SURFACE_CONE && kind != MIL_SURFACE_TORUS && kind != MIL_SURFACE_REVOLVE) {
        return 0;
      }
      return IdenticalAxis(p, a, reference, turning, FR_RESABS);
    }
    // The type starts as unknown, so a surface whose parameters could not be read counts as being
    // about the axis.
    case mil_surf_unknown:
      return 1;
  }
  return 0;
}

// Tests whether a partial band is cut off by side edges that interrupt the turned surface. The end
// coedges and coaxial circles are set aside, and the remaining coedges are judged by their
// midpoints: one on the border of the first shell face's parameter box gives 1 when it lies level
// with a mark, or is concave within the hole's stretch. A hole without shell faces gives 0.
int AAFRMillTurn::HoleBreaksTurnSurface(const FRHoleFeature& hole) {
  const FRUnitVector turning = Axis();
  const AFRList<int>& shell = hole.GetShellFaces();
  if (shell.num_entry() == 0) return 0;
  // The outer-loop coedges of the shell faces; the coaxial circles among them mark the
  // hole's extent along the turning axis.
  AFRList<int> coedges, circles;
  for (int i = 0; i < shell.num_entry(); ++i) {
    MODENT_LIST outer;
    MOD_FACE(shell[i]).all_coedges(&outer, nullptr);
    for (int k = 0; k < outer.num_ents(); ++k) coedges.add(outer.get(k));
  }
  // The circles are picked out before the end coedges are removed, so that circles at the hole's
  // ends can still serve as marks.
  for (int i = 0; i < coedges.num_entry(); ++i) {
    if (IsCoaxialCircleEdge(MOD_COEDGE(coedges[i]).edge())) circles.add(coedges[i]);
  }
  coedges.remove(hole.GetEndCoedges1());
  coedges.remove(hole.GetEndCoedges2());
  coedges.remove(circles);

  const FRHoleParam* param = hole.GetHoleParam();
  const FRPosition lowerExtent = param ? Foot(param->GetFeatureLowerMaxExtent()) : FRPosition();
  const FRPosition upperExtent = param ? Foot(param->GetFeatureUpperMaxExtent()) : FRPosition();
  FRPosition lowerMark, upperMark;
  for (int i = 0; i < circles.num_entry(); ++i) {
    const FRPosition foot = Foot(MOD_COEDGE(circles[i]).mid_pos());
    // The first circle seeds both marks, and later ones replace a mark when clearly nearer to its
    // extent. With extents at 0 and 10 and circles at 2, 9 and 5, both marks start at 2, the upper
    // moves to 9, and 5 changes neither.
    if (i == 0) {
      lowerMark = upperMark = foot;
      continue;
    }
    if (foot.distance(lowerExtent) + FR_KERN_RESABS < lowerMark.distance(lowerExtent)) {
      lowerMark = foot;
    }
    if (foot.distance(upperExtent) + FR_KERN_RESABS < upperMark.distance(upperExtent)) {
      upperMark = foot;
    }
  }
  const MOD_FACE first(shell[0]);
  const MOD_SURFACE surface = first.geometry();
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  (void)first.GetUVBounds(box);
  // With one circle, or none, the marks coincide and enclose no stretch, so the test for lying
  // beyond them is left out.
  const bool marksDiffer = !POSEQ(lowerMark, upperMark, FR_KERN_RESABS);
  FREdgeUtil edges;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_COEDGE coedge(coedges[i]);
    const FRPosition mid = coedge.mid_pos();
    double uv[2] = {0.0, 0.0};
    // The surface is that of the first shell face, though the coedges come from all of them; a
    // midpoint it gives no parameters for is skipped.
    if (surface.param(mid, uv) != 1) continue;
    const bool onBoxEdge =
        std::fabs(uv[0] - box[0]) < FR_KERN_RESABS || std::fabs(uv[0] - box[1]) < FR_KERN_RESABS ||
        std::fabs(uv[1] - box[2]) < FR_KERN_RESABS || std::fabs(uv[1] - box[3]) < FR_KERN_RESABS;
    if (!onBoxEdge) continue;
    const FRPosition w = Foot(mid);
    if (POSEQ(w, lowerMark, FR_KERN_RESABS) || POSEQ(w, upperMark, FR_KERN_RESABS)) return 1;
    // Beyond both marks on one side: outside the hole's stretch.
    const double toLower = (lowerMark - w) % turning, toUpper = (upperMark - w) % turning;
    // Equal signs mean both marks lie on the same side. With marks at 2 and 9, a foot at 12 gives
    // -10 and -3, product 30, and is skipped; a foot at 5 gives -3 and 4, product -12, and goes on
    // to the convexity test.
    if (marksDiffer && toLower * toUpper > 0.0) continue;
    const mil_ed_convexity cls = edges.GetMidConvexity(coedge.edge());
    if (cls == MIL_EDGE_CONCAVE) return 1;
    if (cls == MIL_EDGE_SMOOTH_CONCAVE) {
      const MOD_FACE across = coedge.owner_face_partner();
      const MILSurfaceType kind = SecondKind(across);
      // A smooth concave edge is tolerated when it blends into another face about the axis, a
      // sphere or a surface of no simpler kind.
      if (!IsFaceAboutAxis(across) && kind != MIL_SURFACE_SPHERE && kind != MIL_SURFACE_OTHER) {
        return 1;
      }
    }
  }
  return 0;
}

// Collects the permitted faces reached through the inner loops of a face, spreading from neighbour
// to neighbour. Faces across the outer loop stop the spread, which keeps it from running round to
// the outside. Entries already in the list are walked too.
void AAFRMillTurn::CollectInnerLoopFaces(const MOD_FACE& face, const AFRList<int>& permitted,
                                         AFRList<int>& out) {
  if (face.isNULL() || permitted.num_entry() == 0) return;
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  AFRList<int> acrossOuter;
  for (int i = 0; i < outer.num_ents(); ++i) {
    acrossOuter.add(MOD_COEDGE(outer.get(i)).owner_face_partner().data());
  }
  for (int i = 0; i < inner.num_ents(); ++i) {
    const int g = MOD_COEDGE(inner.get(i)).owner_face_partner().data();
    if (g && permitted.find(g)) out.add(g);
  }
  // The list grows during the walk, so the faces added below are searched in their turn. The
  // neighbour search runs without a permitted set, and its result is filtered here instead.
  for (int i = 0; i < out.num_entry(); ++i) {
    AFRList<int> beyond;
    (void)GetAdjacentTurnFaces(MOD_FACE(out[i]), beyond, nullptr);
    for (int k = 0; k < beyond.num_entry(); ++k) {
      if (!acrossOuter.find(beyond[k]) && permitted.find(beyond[k])) out.add(beyond[k]);
    }
  }
}
