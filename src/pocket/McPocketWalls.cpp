// Walls, boundaries and face-set tests of McPocketSetup, and the free functions beside them.

#include "base/geometry/FRBox.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/Intersect2d.h"
#include "base/messages/FRNotificationHub.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FRCoedgeUtil.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "pocket/McPocketCandidate.h"
#include "pocket/McPocketSetup.h"
#include "pocket/detail/PocketSwitches.h"
#include "pocket/detail/SharedHelpers.h"

#include <cmath>
#include <vector>

using fr::pocket::detail::FarSideBox;

namespace {

// Continuations of one opposite-coedge walk: a walk longer than this has lost its way (the
// visited faces already stop rings).
constexpr int kMaxWalkDepth = 1000;

// The slot is a function-local static that starts null, so a registration made while another
// source file is still being initialised finds it ready.
fr::pocket::SingleHoleTest& RegisteredHoleTest() {
  static fr::pocket::SingleHoleTest test = nullptr;
  return test;
}

}  // namespace

namespace fr::pocket {
void RegisterSingleHoleTest(SingleHoleTest test) { RegisteredHoleTest() = test; }
SingleHoleTest GetSingleHoleTest() { return RegisteredHoleTest(); }
}  // namespace fr::pocket

FRUnitVector McPocketSetup::GetFaceNormalAt(const MOD_FACE& face,
                                            const FRPosition& position) const {
  return face.normal(position);
}

FRUnitVector McPocketSetup::GetPlanarNormal(const MOD_FACE& face) const {
  return face.planar_normal();
}

MILReturn<int> McPocketSetup::GetPlaneParams(const MOD_FACE& face, FRPosition& point,
                                             FRUnitVector& normal) const {
  return MILFace(face.data()).GetSimplifiedPlaneParams(point, normal);
}

// The visited list is a member shared by the whole walk, so it is cleared on both sides of it. The
// walk keeps a reference to coedge while overwriting out, so the two must be different objects.
void McPocketSetup::GetOppositeCoedge(const MOD_COEDGE& coedge, MOD_COEDGE& out, int follow) {
  m_visitedFaces.clear();
  OppositeCoedgeWalk(coedge, coedge, out, follow, 0);
  m_visitedFaces.clear();
}

// Each step finds the coedge facing the current one and may recurse from its partner on the next
// face. On a floor split into three coplanar faces by smooth flat edges, out is first the edge
// between faces one and two, then the one between two and three, and last the far edge of face
// three.
void McPocketSetup::OppositeCoedgeWalk(const MOD_COEDGE& start, const MOD_COEDGE& coedge,
                                       MOD_COEDGE& out, int follow, int depth) {
  if (coedge.isNULL()) return;
  MODENT_LIST facing;
  FRCoedgeUtil util;
  util.GetOppositeFacingCoedges(coedge, &facing, 0);
  if (facing.num_ents() == 0) return;
  MOD_COEDGE found(facing.get(0));
  if (facing.num_ents() > 1) found = util.GetFarthestCoedgeIn3D(coedge, facing, nullptr, nullptr);
  if (found.isNULL()) return;
  // Set before the tests below, so whichever of them ends the walk, out keeps the farthest coedge
  // reached so far.
  out = found;
  if (follow == 0 || depth >= kMaxWalkDepth) return;
  const int cls = FREdgeUtil().GetMidConvexity(found.edge());
  const MOD_FACE f = found.owner_face();
  const MOD_FACE e = found.owner_face_partner();
  if (e.isNULL()) return;
  // Every branch consults the visited faces: a ring of faces split by smooth edges would
  // otherwise lead the walk round for ever.
  if (m_visitedFaces.find(f.data())) return;
  (void)m_visitedFaces.add(f.data());
  bool goOn = false;
  if (cls == MIL_EDGE_SMOOTH_FLAT) {
    goOn = f.geometry_is_same(e) ||
           (MILFace(f.data()).IsPlanar().GetValue() && MILFace(e.data()).IsPlanar().GetValue());
  } else if (cls == MIL_EDGE_SMOOTH_CONCAVE) {
    // Across a smooth concave edge the walk goes on only between two faces that both belong to
    // cliff blends and lie on the same surface, as the halves of a split blend do.
    CflFeature* bf = nullptr;
    CflFeature* be = nullptr;
    goOn = GetCflFeatureOfFace(f.data(), bf) && bf && GetCflFeatureOfFace(e.data(), be) && be &&
           bf->GetFeatureData() && be->GetFeatureData() && bf->GetFeatureData()->IsCliff() == 1 &&
           be->GetFeatureData()->IsCliff() == 1 && f.geometry_is_same(e);
  } else {
    // Back where the walk began.
    if (start.owner_face_partner().data() == e.data()) return;
    // For the other edge classes only a shared surface continues the walk; two planar faces on
    // different planes end it here, unlike across a smooth flat edge.
    goOn = f.geometry_is_same(e) != 0;
  }
  if (goOn) OppositeCoedgeWalk(start, found.partner(), out, follow, depth + 1);
}

// Clue 0 gets key 1, clue 1 key 2 and so on. The map is built aside and then assigned, so entries
// the caller had in it are lost.
void McPocketSetup::GetDirectionClueMap(FRMap<int, FRUnitVector>& map) const {
  FRMap<int, FRUnitVector> made;
  for (int i = 0; i < m_controls.GetNumDirectionClues(); ++i) {
    made[i + 1] = m_controls.GetDirectionClue(i).normalize();
  }
  map = made;
}

// Candidates are compared with the boxes of the selected faces only, not with those of faces added
// on the way, so the selection grows by one ring and does not spread further.
void McPocketSetup::AddFacesNearSelection(const MODENT_LIST& candidates,
                                          const AFRList<int>& selected, AFRList<int>& result) {
  std::vector<FRBox> boxes;
  for (int i = 0; i < selected.num_entry(); ++i) boxes.push_back(MOD_FACE(selected[i]).get_box());
  result.add(selected);
  for (int i = 0; i < candidates.num_ents(); ++i) {
    const int face = candidates.get(i);
    if (result.find(face)) continue;
    const FRBox box = MOD_FACE(face).get_box();
    for (const FRBox& s : boxes) {
      if (box && s) {
        result.add(face);
        break;
      }
    }
  }
}

// Cheap refusals come before the costly recognition. A near-zero diameter limit refuses only while
// the hole check is on, and a single planar face, such as a flat floor, refuses the whole set.
// With no test registered the answer is 0.
int McPocketSetup::IsSingleHole(const AFRList<int>& faces) {
  if (m_controls.m_bHoleCheck != 0 && std::fabs(m_controls.m_maxHoleDiameter) < FR_RESABS) {
    return 0;
  }
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (MOD_FACE(faces[i]).analytic_type() == mil_surf_plane) return 0;
  }
  const fr::pocket::SingleHoleTest test = fr::pocket::GetSingleHoleTest();
  if (!test || faces.num_entry() == 0) return 0;
  // The host hears nothing of the hole recognition, and the switches come back whatever
  // happens inside it.
  FRMuteNotifications mute;
  fr::pocket::BodySenseSwitch sense(m_controls.m_bBodySense);
  return test(faces, m_controls.m_maxHoleDiameter, m_controls.m_bBodySense);
}

int McPocketSetup::IsFaceUnobstructed(const MOD_FACE& face) {
  const FRUnitVector n = face.planar_normal();
  if (n == FRNullVector) return 0;
  const FRUnitVector d = -n;
  FRPosition centroid;
  if (!face.centroid(&centroid, 0.999)) return 0;
  MODENT_LIST coedges;
  (void)face.GetAllCoedges(&coedges);
  // Each coedge gives its start and its middle, so a face with four edges fires eight rays.
  std::vector<FRPosition> points;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE c(coedges.get(i));
    points.push_back(c.start_pos());
    points.push_back(c.mid_pos());
  }
  if (points.empty()) return 0;
  FRPosition hit;
  if (!face.body().FireRays(d, points.data(), static_cast<int>(points.size()), centroid, hit)) {
    return 0;
  }
  return hit == centroid ? 1 : 0;
}

// The loops belong to the region, which must therefore outlive their use here. With no loops the
// list is left as it came and its count returned, which can be above 0 if the caller passed a
// filled list.
int McPocketGetOuterBoundaryCoedges(const AFRList<int>& faces, AFRList<int>& coedges) {
  const FRRegion region(faces);
  const AFRList<FRBoundary*>& loops = region.GetOuterLoops();
  if (loops.num_entry() == 0) return coedges.num_entry();
  if (!loops[0]) return 0;
  const FRBox reference = FarSideBox(*loops[0]);
  int chosen = 0;
  // Each loop is compared with loop 0, not with the current choice: if loops 1 and 2 both contain
  // loop 0's box, loop 2 wins.
  for (int i = 1; i < loops.num_entry(); ++i) {
    if (loops[i] && (FarSideBox(*loops[i]) >> reference)) chosen = i;
  }
  loops[chosen]->GetBoundaryCoedges(coedges);
  return coedges.num_entry();
}

int McPocketGetOuterBoundaryOfSheetFeature(const FRUtilSheetFeature* feature,
                                           AFRList<int>& coedges) {
  if (!feature) return 0;
  const AFRList<int> faces = feature->GetFeatureFaces();
  return McPocketGetOuterBoundaryCoedges(faces, coedges);
}

void McPocketMatchEdgesAlongDirection(const AFRList<int>& a, AFRList<int>& b,
                                      const FRMap<int, int>& values, FRMap<int, int>& result,
                                      const FRUnitVector& dir) {
  if (a.num_entry() != b.num_entry() || a.num_entry() == 0) return;
  for (int i = 0; i < a.num_entry(); ++i) {
    const FRPosition m = MOD_EDGE(a[i]).mid_pos();
    bool paired = false;
    // Tight tolerances are tried first, so a well-aligned edge is taken before a looser one. The
    // tolerance bounds the cosine, not the angle: 1e-8 lets through about 1.4e-4 radians. The
    // absolute value accepts edges on either side along dir.
    for (double t = FR_RESNOR; t < FR_RESABS && !paired; t *= 10.0) {
      for (int j = 0; j < b.num_entry(); ++j) {
        const FRUnitVector u = normalise(m - MOD_EDGE(b[j]).mid_pos());
        const double along = std::fabs(u % dir);
        if (1.0 - t < along && along < 1.0 + t) {
          int value = 0;
          // The value is stored before the removal, since b[j] names another edge afterwards. An
          // edge of a without a value still uses up its partner in b.
          if (values.Lookup(a[i], value)) result[b[j]] = value;
          b.remove_index(j);
          paired = true;
          break;
        }
      }
    }
  }
}

// Builds a four-point polygon from corner edge, first side, corner edge, second side, and reads
// the order of the sides from the sign of its area about the pocket direction. Without a
// direction, the reversed normal of the first floor face stands in; if that is null too, the order
// stays.
void McPocketOrientSideFaces(McPocketCandidate* candidate, const MODENT_LIST& coedges) {
  if (!candidate || candidate->m_ringFaces.num_entry() != 2 ||
      candidate->m_cornerEdges.num_entry() != 2) {
    return;
  }
  FRUnitVector v = candidate->m_direction;
  if (v == FRNullVector) {
    if (candidate->m_floorFaces.num_entry() == 0) return;
    v = -MOD_FACE(candidate->m_floorFaces[0]).planar_normal();
    if (v == FRNullVector) return;
  }
  const int side1 = candidate->m_ringFaces[0];
  const int side2 = candidate->m_ringFaces[1];
  FRPosition p[4];
  p[0] = MOD_EDGE(candidate->m_cornerEdges[0]).mid_pos();
  p[2] = MOD_EDGE(candidate->m_cornerEdges[1]).mid_pos();
  bool found1 = false, found2 = false;
  for (int i = 0; i < coedges.num_ents() && !(found1 && found2); ++i) {
    const MOD_COEDGE c(coedges.get(i));
    const int far = c.owner_face_partner().data();
    if (!found1 && far == side1) {
      p[1] = c.mid_pos();
      found1 = true;
    } else if (!found2 && far == side2) {
      p[3] = c.mid_pos();
      found2 = true;
    }
  }
  // The mid points can lie at different depths, so they are flattened onto one plane across v
  // before the area is taken.
  for (FRPosition& q : p) q = q.project_on_plane(FRPosition(), v);
  const double area = GetSignedAreaOfPolygon(4, p, v);
  const bool reversed = candidate->m_kind == 4;
  // A positive area swaps the sides, except for kind 4, where a negative one does. A zero area
  // leaves them alone.
  if ((area > 0.0 && !reversed) || (area < 0.0 && reversed)) {
    candidate->m_ringFaces.swap(0, 1);
  }
}

// Walls, floors and the first face of each blend are tested together as one set, so contact
// between any of these groups is seen as well.
int McPocketHasNonManifoldFaces(const McPocketCandidate* candidate) {
  if (!candidate) return 0;
  AFRList<int> faces;
  faces.add(candidate->m_ringFaces);
  faces.add(candidate->m_floorFaces);
  McPocketGetCflFeatureFaces(candidate->m_cflFeatures, faces);
  return FRNonManifoldUtil::IsNonManifoldEntityPresent(faces);
}
