// Hems: the sheet turned back on itself across a half-turn bend (open or closed), a bend of
// more than half a turn (tear-drop), or a curled edge (roll).

#include "base/containers/FRMap.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/detail/FlangeFaces.h"
#include "sheetmetal/detail/TagLists.h"
#include "sheetmetal/infrastructure/SMFRAttributes.h"
#include "sheetmetal/infrastructure/SMFRFlangeData.h"
#include "sheetmetal/infrastructure/SMFRFlangeUtil.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/recognisers/SMFRFlangeRecognizer.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"
#include "sheetmetal/regions/SMFRWallRecognizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fd = fr::sheetmetal::flange_detail;

namespace {

constexpr double kHalfTurn = 3.1415926535898;
// Below twice this radius a hem counts as closed.
constexpr double kClosedHemGap = 0.00001;

// A first gate on the surface type, shared by the roll, tear-drop and closed tests. A null face,
// or one whose type cannot be read, fails it.
int IsCurvedHemFace(const MOD_FACE& face) {
  if (face.isNULL()) return 0;
  mil_surf_type kind = mil_surf_unknown;
  int simplified = 0;
  if (!face.surf_type(kind, simplified)) return 0;
  return kind == mil_surf_cone || kind == mil_surf_torus || kind == mil_surf_other ? 1 : 0;
}

// Across a half-turn bend the two legs lie twice the radius apart. A radius of 0.000004 gives
// 0.000008 and is tight; 0.000006 gives 0.000012 and is not.
int IsTightFillet(const MOD_FACE& face) {
  const SMFRUtil util;
  double radius = 0.0;
  return util.IsConstantFilletFace(face) && util.GetFilletRadius(face, radius) &&
                 2.0 * radius < kClosedHemGap
             ? 1
             : 0;
}

}  // namespace

// The marks sit on the model's faces and would outlive this object, so they are taken off here.
// Whatever reads them, such as the propagator, has to run while the recogniser is alive.
SMFRHemFlangeRecognizer::~SMFRHemFlangeRecognizer() {
  const AFRList<int> marked = m_markedFaces;
  for (int i = 0; i < marked.num_entry(); ++i) {
    SMFRFlangeFaceAttribute::RemoveFromFace(MOD_FACE(marked[i]));
  }
}

// Tests only that the face is planar. It does not look in m_wallFaces, so a flat flange face
// passes too.
int SMFRHemFlangeRecognizer::IsWallFace(const MOD_FACE& face) const {
  return face.isNULL() ? 0 : SMFRWallRecognizer(SMFROptions()).IsPlanarFace(face);
}

// The angle is in radians and must match half a turn to within FR_RESABS on either side.
int SMFRHemFlangeRecognizer::IsHalfTurnBend(const MOD_FACE& face) const {
  double angle = 0.0;
  if (face.isNULL() || !SMFRUtil().GetFilletAngle(face, angle)) return 0;
  return angle > kHalfTurn - FR_RESABS && angle < kHalfTurn + FR_RESABS ? 1 : 0;
}

// Accepts bends strictly between 180 and 270 degrees. An angle of 4.0 radians is about 229 degrees
// and passes, while an exact half turn is left to IsHalfTurnBend. If no angle can be read it stays
// zero and the face is refused.
int SMFRHemFlangeRecognizer::IsTearDropHemFace(const MOD_FACE& face) const {
  if (!IsCurvedHemFace(face) || !SMFRTopFaceRecognizer::GetGlobal()) return 0;
  double angle = 0.0;
  (void)SMFRUtil().GetFilletAngle(face, angle);
  const double degrees = angle * 180.0 / FR_PI;
  return degrees > 180.0 + FR_KERN_RESABS && degrees < 270.0 - FR_KERN_RESABS ? 1 : 0;
}

// Every face that makes up the bend has to pass. On the side whose support type is not 1, a face
// across the spring edge that has an opposite face is still sheet with a thickness, so the bend
// leads on to a flange and is not a roll.
int SMFRHemFlangeRecognizer::IsRollHemFace(const MOD_FACE& face) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!IsCurvedHemFace(face) || !recogniser) return 0;
  const SMFRUtil util;
  const AFRList<int> faces = fd::ConstituentFaces(face);
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE one(faces[i]);
    int type1 = 0;
    int type2 = 0;
    // A roll ends in the air: its fillet is a cliff.
    if (util.GetFilletSupportTypes(one, type1, type2) != 1) return 0;
    AFRList<int> spring1;
    AFRList<int> spring2;
    AFRList<int> cross;
    (void)util.GetFilletCoedges(one, spring1, spring2, cross);
    const AFRList<int>* chosen = type1 != 1 ? &spring1 : type2 != 1 ? &spring2 : nullptr;
    // With both types equal to 1 there is no side to examine, and this face does not speak against
    // a roll.
    if (!chosen) continue;
    for (int c = 0; c < chosen->num_entry(); ++c) {
      const MOD_FACE across = MOD_COEDGE((*chosen)[c]).owner_face_partner();
      if (!across.isNULL() && recogniser->GetOppositeFaceList(across).num_entry() > 0) return 0;
    }
  }
  return 1;
}

// A half-turn bend is closed if the faces on its two sides are paired with each other as multiple
// thickness, or if the fillet is tight on either side of the sheet.
int SMFRHemFlangeRecognizer::IsClosedHemFace(const MOD_FACE& face) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!IsCurvedHemFace(face) || !recogniser) return 0;
  AFRList<int> around;
  SMFRUtil().GetAdjacentFaces(face, around);
  AFRList<int> multiple;
  (void)recogniser->GetMultipleThicknessFaces(multiple);
  int wallSide = 0;
  int farSide = 0;
  for (int i = 0; i < around.num_entry(); ++i) {
    const MOD_FACE n(around[i]);
    // This test comes first, so a neighbour known as top, bottom or wall is never taken for the
    // far side, even if it is listed as multiple thickness too.
    if (recogniser->IsTopFace(n) || recogniser->IsBottomFace(n) || m_wallFaces.find(around[i])) {
      wallSide = around[i];
    } else if (multiple.find(around[i])) {
      farSide = around[i];
    }
    if (wallSide && farSide) {
      AFRList<int> paired;
      (void)recogniser->FindMultipleThicknessData(MOD_FACE(wallSide), paired, 0);
      if (paired.find(farSide)) return 1;
    }
  }
  if (IsTightFillet(face)) return 1;
  // The face may be the outside of the bend, whose radius includes the sheet thickness. With a
  // thickness of 1 and an inner radius near zero, only the opposite face shows that the hem is
  // closed.
  const AFRList<int> opposite = recogniser->GetOppositeFaceList(face);
  for (int i = 0; i < opposite.num_entry(); ++i) {
    if (IsTightFillet(MOD_FACE(opposite[i]))) return 1;
  }
  return 0;
}

// Leaves the kind in m_kind: 2 open, 3 closed, 4 roll, 5 tear-drop. When it returns 0, m_kind
// keeps its earlier value, so the result has to be checked before the kind is used. Roll is tried
// first, because a curl of exactly half a turn would also pass the last test.
int SMFRHemFlangeRecognizer::ClassifyHemFace(const MOD_FACE& face,
                                             const SMFRHemFlangeOptions& options) {
  if (options.GetRollHemFlag() && IsRollHemFace(face)) {
    m_kind = 4;
  } else if (options.GetTearDropHemFlag() && IsTearDropHemFace(face)) {
    m_kind = 5;
  } else if (IsHalfTurnBend(face)) {
    m_kind = IsClosedHemFace(face) ? 3 : 2;
  } else {
    return 0;
  }
  return 1;
}

// Gives code 1 for a planar face, 3 for a hem bend and 0 for neither, and returns 0 only in the
// last case. For a face that is not planar it may overwrite m_kind through ClassifyHemFace.
int SMFRHemFlangeRecognizer::ClassifySupportFace(const MOD_FACE& face, int& code,
                                                 const SMFRHemFlangeOptions& options) {
  code = 0;
  if (IsWallFace(face)) {
    code = 1;
  } else if (ClassifyHemFace(face, options)) {
    code = 3;
  }
  return code ? 1 : 0;
}

// The caller owns the new record. A kind outside 2 to 5 gives a null pointer, which callers check
// for.
void SMFRHemFlangeRecognizer::NewHemFlangeData(int kind, SMFRFeatureData*& record) {
  switch (kind) {
    case 2:
      record = new SMFROpenHemFlangeData;
      break;
    case 3:
      record = new SMFRClosedHemFlangeData;
      break;
    case 4:
      record = new SMFRRollHemFlangeData;
      break;
    case 5:
      record = new SMFRTearDropHemFlangeData;
      break;
    default:
      record = nullptr;
      break;
  }
}

// Derives lateral and other faces from the top and bottom sets and writes all four to the record,
// replacing what was there. It does nothing for a null record.
void SMFRHemFlangeRecognizer::SetHemFlangeFaces(const AFRList<int>& top, const AFRList<int>& bottom,
                                                SMFRFeatureData*& record) const {
  if (!record) return;
  const SMFRUtil util;
  AFRList<int> lateral;
  const auto* flange = dynamic_cast<const SMFRFlangeData*>(record);
  if (flange && flange->GetFlangeType() == 3) GetClosedHemLateralFaces(top, bottom, lateral);
  // Serves the other kinds, and also a closed hem for which the special search found nothing.
  if (lateral.num_entry() == 0) util.GetFacesBetweenFaceSets(top, bottom, lateral, 0);
  AFRList<int> other;
  util.GetInclinedFacesBetweenFaceSets(top, bottom, other);
  // Inclined faces between the two sets are stored as other faces, so they must leave the lateral
  // list or they would be held twice.
  lateral.remove(other);
  AFRList<SMFREntity*> t;
  AFRList<SMFREntity*> b;
  AFRList<SMFREntity*> l;
  AFRList<SMFREntity*> o;
  util.FacesToEntities(top, t);
  util.FacesToEntities(bottom, b);
  util.FacesToEntities(lateral, l);
  util.FacesToEntities(other, o);
  record->SetTopEntities(t);
  record->SetBottomEntities(b);
  record->SetLateralEntities(l);
  record->SetOtherEntities(o);
}

// Collects, without duplicates, the faces paired with the given ones as multiple thickness. In a
// closed hem these are the faces it is pressed against.
void SMFRHemFlangeRecognizer::GetMultipleThicknessPartners(const AFRList<int>& faces,
                                                           AFRList<int>& out) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  for (int i = 0; i < faces.num_entry(); ++i) {
    AFRList<int> paired;
    (void)recogniser->FindMultipleThicknessData(MOD_FACE(faces[i]), paired, 0);
    for (int j = 0; j < paired.num_entry(); ++j) {
      if (!out.find(paired[j])) out.push(paired[j]);
    }
  }
}

// Top and bottom of a closed hem are taken together as one set, and the lateral faces are sought
// between that set and the faces it is pressed against. Side faces found from the far side of the
// wall are then added.
void SMFRHemFlangeRecognizer::GetClosedHemLateralFaces(const AFRList<int>& top,
                                                       const AFRList<int>& bottom,
                                                       AFRList<int>& out) const {
  AFRList<int> hem = top;
  for (int i = 0; i < bottom.num_entry(); ++i) {
    if (!hem.find(bottom[i])) hem.push(bottom[i]);
  }
  AFRList<int> pressed;
  GetMultipleThicknessPartners(hem, pressed);
  SMFRUtil().GetFacesBetweenFaceSets(hem, pressed, out, 0);
  AFRList<int> sides;
  GetClosedHemSideFaces(hem, sides);
  for (int i = 0; i < sides.num_entry(); ++i) {
    if (!out.find(sides[i])) out.push(sides[i]);
  }
}

// Works on one hem face at a time. A neighbour outside the hem that borders the far side of the
// wall is a side face. A second pass takes the remaining neighbours that meet both the hem face
// and such a side face at a convex right angle.
void SMFRHemFlangeRecognizer::GetClosedHemSideFaces(const AFRList<int>& hemFaces,
                                                    AFRList<int>& out) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  const SMFRUtil util;
  AFRList<int> farWall;
  for (int i = 0; i < m_wallFaces.num_entry(); ++i) {
    // The far side of the wall is the set of faces opposite the wall faces, so CollectWallFaces
    // must have run; without walls the first pass keeps nothing.
    farWall.add(recogniser->GetOppositeFaceList(MOD_FACE(m_wallFaces[i])));
  }
  const auto squareAt = [&util](const MOD_FACE& a, const MOD_FACE& b) {
    const MOD_COEDGE shared = a.find_common_coedge(b);
    return !shared.isNULL() && util.IsRightAngleConvexCoedge(shared) != 0;
  };
  for (int i = 0; i < hemFaces.num_entry(); ++i) {
    const MOD_FACE h(hemFaces[i]);
    AFRList<int> around;
    util.GetAllAdjacentFaces(h, around);
    AFRList<int> kept;
    AFRList<int> rest;
    for (int j = 0; j < around.num_entry(); ++j) {
      const int n = around[j];
      const bool onFarWall = util.IsAdjacentToAnyFace(MOD_FACE(n), farWall) != 0;
      const bool ownBend = m_kind == 3 && m_closedHemFaces.find(n);
      if (!hemFaces.find(n) && !ownBend && onFarWall) {
        kept.push(n);
      } else {
        rest.push(n);
      }
    }
    // The second pass compares with this copy, so a face it adds cannot bring in further ones.
    const AFRList<int> first = kept;
    for (int j = 0; j < rest.num_entry(); ++j) {
      const MOD_FACE r(rest[j]);
      if (!squareAt(r, h)) continue;
      for (int k = 0; k < first.num_entry(); ++k) {
        if (squareAt(r, MOD_FACE(first[k]))) {
          kept.push(rest[j]);
          break;
        }
      }
    }
    for (int j = 0; j < kept.num_entry(); ++j) {
      if (!out.find(kept[j])) out.push(kept[j]);
    }
  }
}

// For each wall face, looks for closed-hem bends between it and its multiple-thickness partners.
// The partners are recorded only if such a bend is found, since two faces may be pressed together
// without being part of a hem. PropagateHemFlange passes the list on as sheet faces.
void SMFRHemFlangeRecognizer::CollectClosedHemFaces() {
  const SMFRUtil util;
  for (int i = 0; i < m_wallFaces.num_entry(); ++i) {
    AFRList<int> wall;
    wall.push(m_wallFaces[i]);
    AFRList<int> paired;
    GetMultipleThicknessPartners(wall, paired);
    if (paired.num_entry() == 0) continue;
    AFRList<int> between;
    util.GetCommonNeighbourFaces(paired, wall, between, 0);
    int found = 0;
    for (int j = 0; j < between.num_entry(); ++j) {
      if (!IsClosedHemFace(MOD_FACE(between[j]))) continue;
      if (!m_closedHemFaces.find(between[j])) m_closedHemFaces.push(between[j]);
      found = 1;
    }
    for (int j = 0; found && j < paired.num_entry(); ++j) {
      if (!m_closedHemFaces.find(paired[j])) m_closedHemFaces.push(paired[j]);
    }
  }
}

// Both sides of the sheet get the same mark, so a hem can be followed from either. Faces are
// listed in m_markedFaces only when the mark was set, and the destructor clears just those.
// Without a global top face recogniser nothing is marked.
void SMFRHemFlangeRecognizer::MarkFace(const MOD_FACE& face, int value) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser || face.isNULL()) return;
  AFRList<int> faces;
  faces.push(face.data());
  faces.add(recogniser->GetOppositeFaceList(face));
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (SMFRFlangeFaceAttribute::SetOnFace(MOD_FACE(faces[i]), value)) m_markedFaces.push(faces[i]);
  }
}

// The counterpart of MarkFace: it clears the opposite faces too, whatever mark they hold, and
// takes them off the list so that the destructor does not handle them again.
void SMFRHemFlangeRecognizer::UnmarkFace(const MOD_FACE& face) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser || face.isNULL()) return;
  AFRList<int> faces;
  faces.push(face.data());
  faces.add(recogniser->GetOppositeFaceList(face));
  for (int i = 0; i < faces.num_entry(); ++i) {
    SMFRFlangeFaceAttribute::RemoveFromFace(MOD_FACE(faces[i]));
    m_markedFaces.remove(faces[i]);
  }
}

// The list grows while it is being walked. From support A, with B smooth to A and C smooth to B,
// it becomes A, then A and B, then A, B and C. It ends because add is relied on to leave out faces
// already listed; B naming A again must not lengthen it.
void SMFRHemFlangeRecognizer::CollectWallFaces(const MOD_FACE& support) {
  AFRList<int> walls;
  walls.push(support.data());
  for (int i = 0; i < walls.num_entry(); ++i) {
    AFRList<int> smooth;
    SMFRUtil().GetSmoothAdjacentFaces(MOD_FACE(walls[i]), smooth, 1);
    walls.add(smooth);
    MarkFace(MOD_FACE(walls[i]), 1);
  }
  m_wallFaces.add(walls);
}

// Gathers the planar faces along the bend's spring edges. It then does the same from the opposite
// side of the sheet and maps those faces back, which finds a flange that the bend's own springs
// miss. The support can be among the results; FindHemFlange skips it.
void SMFRHemFlangeRecognizer::GetCandidateFlangeFaces(const MOD_FACE& bend,
                                                      AFRList<int>& out) const {
  const SMFRUtil util;
  AFRList<int> side1;
  AFRList<int> side2;
  util.GetSpringFacesOfFilletFace(bend, side1, side2);
  side1.push(side2);
  for (int i = 0; i < side1.num_entry(); ++i) {
    if (IsWallFace(MOD_FACE(side1[i]))) out.add(side1[i]);
  }
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  const AFRList<int> opposite = recogniser->GetOppositeFaceList(bend);
  AFRList<int> springs;
  for (int i = 0; i < opposite.num_entry(); ++i) {
    AFRList<int> a;
    AFRList<int> b;
    util.GetSpringFacesOfFilletFace(MOD_FACE(opposite[i]), a, b);
    springs.add(a);
    springs.add(b);
  }
  for (int i = 0; i < springs.num_entry(); ++i) {
    if (IsWallFace(MOD_FACE(springs[i])))
      out.add(recogniser->GetOppositeFaceList(MOD_FACE(springs[i])));
  }
}

// Normals are opposed if they cancel in each component, as (0,0,1) and (0,0,-1) do. One point on
// each face is enough because FindHemFlange compares planar candidates, whose normal is the same
// all over.
int SMFRHemFlangeRecognizer::AreFacesOpposed(const MOD_FACE& a, const MOD_FACE& b) const {
  const FRUnitVector na = a.normal(a.getPointOnFace());
  const FRUnitVector nb = b.normal(b.getPointOnFace());
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(na[i] + nb[i]) > FR_RESABS) return 0;
  }
  return 1;
}

// Tests whether a tear-drop flange comes back to the wall. Both sides of both sheets are tried,
// since either side of the flange may be the one that lands. The middle of each flange edge is
// compared with the support's underlying surface, not with the bounds of its face.
int SMFRHemFlangeRecognizer::IsFlangeTouchingSupport(const MOD_FACE& support,
                                                     const MOD_FACE& flange) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (support.isNULL() || flange.isNULL() || !recogniser) return 0;
  AFRList<int> supports;
  supports.push(support.data());
  supports.push(recogniser->GetOppositeFaceList(support));
  AFRList<int> flanges;
  flanges.push(flange.data());
  flanges.push(recogniser->GetOppositeFaceList(flange));
  for (int f = 0; f < flanges.num_entry(); ++f) {
    MODENT_LIST coedges;
    MOD_FACE(flanges[f]).GetAllCoedges(&coedges);
    for (int s = 0; s < supports.num_entry(); ++s) {
      const MOD_SURFACE surface = MOD_FACE(supports[s]).geometry();
      for (int c = 0; c < coedges.num_ents(); ++c) {
        const FRPosition mid = MOD_COEDGE(coedges.get(c)).mid_pos();
        FRPosition closest;
        // One edge middle within 0.0001 of the surface counts as contact.
        if (surface.GetClosestPoint(mid, closest) && closest.is_pos_within_tol(mid, 0.0001))
          return 1;
      }
    }
  }
  return 0;
}

// Sets record only on success, and the caller then owns it. All shared edges between the faces and
// the wall become keys of the same face list, so the hem starts out as a single segment, possibly
// under several keys.
void SMFRHemFlangeRecognizer::BuildHemFlangeData(const AFRList<int>& faces,
                                                 SMFRFeatureData*& record) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  AFRList<int> opposite;
  const int complete = SMFRUtil().GetOppositeFacesOfList(faces, opposite);
  // Without a full set of opposite faces the hem is given up, unless the global recogniser's
  // status is 1 or the hem is closed.
  if (!complete && recogniser->GetStatus() != 1 && m_kind != 3) return;
  SMFRFeatureData* made = nullptr;
  NewHemFlangeData(m_kind, made);
  if (!made) return;
  SetHemFlangeFaces(faces, opposite, made);
  AFRList<int> edges;
  for (int i = 0; i < faces.num_entry(); ++i) {
    for (int w = 0; w < m_wallFaces.num_entry(); ++w) {
      const MODENT_LIST common =
          MOD_FACE(faces[i]).find_common_coedge_list(MOD_FACE(m_wallFaces[w]));
      for (int c = 0; c < common.num_ents(); ++c)
        edges.add(MOD_COEDGE(common.get(c)).edge().data());
    }
  }
  FRMap<int, AFRList<int>> map;
  for (int i = 0; i < edges.num_entry(); ++i) map.SetAt(edges[i], faces);
  static_cast<SMFRFlangeData*>(made)->SetFaceMap(map);
  record = made;
}

// The first candidate that passes the test for its kind and yields a record wins. A tear-drop must
// come back to the wall, an open or closed hem must face it, and a roll has no such test.
void SMFRHemFlangeRecognizer::FindHemFlange(const MOD_FACE& support, const MOD_FACE& bend,
                                            const AFRList<int>& candidates,
                                            SMFRFeatureData*& record) {
  for (int i = 0; i < candidates.num_entry(); ++i) {
    if (candidates[i] == support.data()) continue;
    const MOD_FACE candidate(candidates[i]);
    if (m_kind == 5 && !IsFlangeTouchingSupport(support, candidate)) continue;
    if ((m_kind == 2 || m_kind == 3) && !AreFacesOpposed(support, candidate)) continue;
    AFRList<int> faces;
    faces.push(bend.data());
    faces.push(candidates[i]);
    BuildHemFlangeData(faces, record);
    if (record) {
      // Marked only once a record exists, so candidates that were tried and refused carry no
      // flange mark into the propagation.
      MarkFace(candidate, 2);
      return;
    }
  }
}

// Checks only planar side faces; curved ones are passed over. With a wall normal of (0,0,1), a
// side with normal (1,0,0) is accepted at once. A slanted side is accepted only if its edge with
// the hem runs parallel to the wall, for example along (0,1,0).
int SMFRHemFlangeRecognizer::AreLateralFacesSquare(const MOD_FACE& wall,
                                                   const AFRList<int>& lateral,
                                                   const SMFRFeatureData* record) const {
  if (!record || !IsWallFace(wall)) return 0;
  const FRUnitVector n = wall.planar_normal();
  AFRList<int> hem = record->GetTopFaces();
  hem.add(record->GetBottomFaces());
  const SMFRUtil util;
  for (int i = 0; i < lateral.num_entry(); ++i) {
    const MOD_FACE side(lateral[i]);
    if (!IsWallFace(side)) continue;
    const FRVector m = side.planar_normal();
    MODENT_LIST common;
    util.GetCommonCoedges(side, hem, common);
    const FRVector d =
        common.num_ents() > 0 ? FRVector(MOD_COEDGE(common.get(0)).start_dir()) : FRVector();
    // A side cut square to the wall, or running along the hem's edge across it.
    if (!perpendicular(n, m, FR_RESABS) && !perpendicular(n, d, FR_RESABS)) return 0;
  }
  return 1;
}

// The hem must be bounded completely: across each edge of its top and bottom faces there has to be
// another face of the record or a wall face, on either side of the wall. A face with an inner
// loop, such as a hole, is refused.
int SMFRHemFlangeRecognizer::IsHemBoundaryClosed(const SMFRFeatureData* record) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser || !record) return 0;
  const AFRList<int> all = record->GetAllFaces();
  AFRList<int> walls = m_wallFaces;
  for (int i = 0; i < m_wallFaces.num_entry(); ++i)
    walls.add(recogniser->GetOppositeFaceList(MOD_FACE(m_wallFaces[i])));
  AFRList<int> sides = record->GetTopFaces();
  sides.add(record->GetBottomFaces());
  for (int i = 0; i < sides.num_entry(); ++i) {
    const MOD_FACE face(sides[i]);
    if (face.num_internal_loops() > 0) return 0;
    MODENT_LIST coedges;
    face.GetAllCoedges(&coedges);
    for (int c = 0; c < coedges.num_ents(); ++c) {
      const int across = MOD_COEDGE(coedges.get(c)).owner_face_partner().data();
      if (!all.find(across) && !walls.find(across)) return 0;
    }
  }
  return 1;
}

// The first wall face is the support, since CollectWallFaces lists it before the faces it reaches
// from there. The boundary test uses the record's lateral faces, so SetHemFlangeFaces must have
// filled them.
int SMFRHemFlangeRecognizer::ValidateHemFlange(const SMFRFeatureData* record) const {
  if (!record) return 0;
  if (m_wallFaces.num_entry() > 0 &&
      !AreLateralFacesSquare(MOD_FACE(m_wallFaces[0]), record->GetLateralFaces(), record))
    return 0;
  return IsHemBoundaryClosed(record);
}

// Radius and angle come from the first chamfer or fillet face on the side that
// SelectFaceSetByAngleType picks. If there is none, or a value cannot be read, zero is stored.
void SMFRHemFlangeRecognizer::SetHemValues(SMFRFeatureData* record) const {
  auto* flange = dynamic_cast<SMFRFlangeData*>(record);
  if (!flange) return;
  AFRList<int> side;
  SMFRUtil().SelectFaceSetByAngleType(flange->GetTopFaces(), flange->GetBottomFaces(), side);
  double radius = 0.0;
  double angle = 0.0;
  const SMFRUtil util;
  for (int i = 0; i < side.num_entry(); ++i) {
    const MOD_FACE face(side[i]);
    if (!util.IsChamferOrFilletFace(face)) continue;
    if (!util.GetFilletRadius(face, radius)) radius = 0.0;
    (void)util.GetFilletAngle(face, angle);
    break;
  }
  // The setters belong to the four hem types and not to their common base, hence one branch for
  // each.
  if (auto* open = dynamic_cast<SMFROpenHemFlangeData*>(flange)) {
    open->SetBendRadius(radius);
    open->SetBendAngle(angle);
  } else if (auto* closed = dynamic_cast<SMFRClosedHemFlangeData*>(flange)) {
    closed->SetBendRadius(radius);
    closed->SetBendAngle(angle);
  } else if (auto* roll = dynamic_cast<SMFRRollHemFlangeData*>(flange)) {
    roll->SetBendRadius(radius);
    roll->SetBendAngle(angle);
  } else if (auto* drop = dynamic_cast<SMFRTearDropHemFlangeData*>(flange)) {
    drop->SetBendRadius(radius);
    drop->SetBendAngle(angle);
  }
}

// The hem is built on the side of the support face, so its top faces are really on the bottom side
// when the support is a bottom face. Swapping the two sets through SetHemFlangeFaces also works
// out the lateral faces again.
void SMFRHemFlangeRecognizer::OrientTopAndBottom(const MOD_FACE& support,
                                                 SMFRFeatureData* record) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser || !record || !recogniser->IsBottomFace(support)) return;
  SMFRFeatureData* r = record;
  SetHemFlangeFaces(record->GetBottomFaces(), record->GetTopFaces(), r);
}

// Closed-hem faces are handed over as sheet faces because the walk refuses faces that are not
// sheet. The result is ignored: a hem that cannot grow is still a valid hem of one segment.
void SMFRHemFlangeRecognizer::PropagateHemFlange(SMFRFeatureData* record,
                                                 const SMFRHemFlangeOptions& options) {
  SMFRHemFlangePropagator propagator;
  propagator.SetSheetFaces(m_closedHemFaces);
  propagator.SetWallFaces(m_wallFaces);
  propagator.SetOptions(options);
  (void)propagator.Propagate(record);
}

// The first list decides whenever it has edges: if they do not run on tangentially the answer is
// 0, and the second list is not tried. A single edge always passes, as there is no pair to
// compare.
int SMFRHemFlangeRecognizer::SelectTangentEdgeChain(const AFRList<int>& first,
                                                    const AFRList<int>& second, AFRList<int>& out) {
  const auto tangential = [](const AFRList<int>& edges) {
    for (int i = 0; i + 1 < edges.num_entry(); ++i) {
      MOD_COEDGE next = MOD_EDGE(edges[i + 1]).coedge();
      if (!MOD_EDGE(edges[i]).coedge().is_coedge_tangential(next)) return false;
    }
    return true;
  };
  if (first.num_entry() > 0) {
    if (!tangential(first)) return 0;
    out.push(first);
    return 1;
  }
  if (second.num_entry() == 0 || !tangential(second)) return 0;
  out.push(second);
  return 1;
}

// An end of a segment is either one lateral face that touches two of the segment's faces, or two
// parallel lateral faces that touch neighbouring faces of it. The first two ends found fill first
// and second; later ones are ignored.
void SMFRHemFlangeRecognizer::FindEndFaces(const AFRList<int>& segment, const AFRList<int>& lateral,
                                           AFRList<int>& first, AFRList<int>& second) {
  const SMFRUtil util;
  const auto take = [&](const AFRList<int>& faces) {
    if (first.num_entry() == 0) {
      first = faces;
    } else if (second.num_entry() == 0) {
      second = faces;
    }
  };
  // The normal is taken at one point, which is enough to compare flat end faces.
  const auto normalOf = [](int face) {
    const FRPosition point = MILFace(face).GetPointOnFace().GetValue();
    return MOD_FACE(face).normal(point);
  };
  for (int l = 0; l < lateral.num_entry(); ++l) {
    const int c = lateral[l];
    AFRList<int> around;
    util.GetAdjacentFaces(MOD_FACE(c), around);
    int one = 0;
    int two = 0;
    for (int i = 0; i < around.num_entry() && !(one && two); ++i) {
      const int n = around[i];
      if (segment.find(n)) {
        (one ? two : one) = n;
        continue;
      }
      if (!lateral.find(n) || !parallel(normalOf(c), normalOf(n))) continue;
      // A pair of parallel lateral faces closing the segment between them.
      AFRList<int> beyond;
      util.GetAdjacentFaces(MOD_FACE(n), beyond);
      for (int k = 0; k < beyond.num_entry(); ++k) {
        const int f = beyond[k];
        // The second lateral face must touch a segment face other than those already met, and that
        // face must share an edge with one of them. Otherwise the two could belong to separate
        // parts of the segment.
        if (!segment.find(f) || f == one || f == two) continue;
        const bool meets = (one && !MOD_FACE(f).find_common_coedge(MOD_FACE(one)).isNULL()) ||
                           (two && !MOD_FACE(f).find_common_coedge(MOD_FACE(two)).isNULL());
        if (!meets) continue;
        AFRList<int> pair;
        pair.push(c);
        pair.push(n);
        take(pair);
        break;
      }
    }
    if (one && two) {
      AFRList<int> single;
      single.push(c);
      take(single);
    }
  }
}

// Looks only at the two ends of the map, first key and then last, so it depends on the keys being
// in order along the hem, as OrderFaceMap leaves them. The first end that gives a tangent chain is
// used.
int SMFRHemFlangeRecognizer::FindProfileEdges(const SMFRFeatureData* record,
                                              AFRList<int>& out) const {
  const auto* flange = dynamic_cast<const SMFRFlangeData*>(record);
  if (!flange) return 0;
  const AFRList<int> lateral = flange->GetLateralFaces();
  const FRMap<int, AFRList<int>> map = flange->GetFaceMap();
  const std::vector<int> keys = fd::MapKeys(map);
  if (keys.empty()) return 0;
  AFRList<int> firstSegment;
  (void)map.Lookup(keys.front(), firstSegment);
  AFRList<int> lastSegment;
  if (keys.size() >= 2) (void)map.Lookup(keys.back(), lastSegment);
  const SMFRUtil util;
  for (const AFRList<int>* segment : {&firstSegment, &lastSegment}) {
    AFRList<int> a;
    AFRList<int> b;
    FindEndFaces(*segment, lateral, a, b);
    AFRList<int> e1;
    AFRList<int> e2;
    util.GetCommonEdges(*segment, a, e1);
    util.GetCommonEdges(*segment, b, e2);
    if (SelectTangentEdgeChain(e1, e2, out)) return 1;
  }
  return 0;
}

// The path is the chain of wall edges, that is, all the keys of the face map. The profile is the
// hem's cross-section at an end. Both are stored even if no profile was found, and the return
// value tells whether there was one.
int SMFRHemFlangeRecognizer::SetProfileAndPathEdges(SMFRFeatureData* record) const {
  auto* flange = dynamic_cast<SMFRFlangeData*>(record);
  if (!flange) return 0;
  const FRMap<int, AFRList<int>> map = flange->GetFaceMap();
  AFRList<int> profile;
  bool found = FindProfileEdges(record, profile) != 0;
  // Failing that, the edges between two segments that meet along a pair of edges.
  AFRList<int> path;
  AFRList<int> previous;
  const std::vector<int> keys = fd::MapKeys(map);
  for (size_t i = 0; i < keys.size(); ++i) {
    AFRList<int> faces;
    (void)map.Lookup(keys[i], faces);
    if (!found) {
      AFRList<int> between;
      SMFRUtil().GetCommonEdges(previous, faces, between);
      // Two shared edges are what neighbouring segments have in common when bend meets bend and
      // flange meets flange. At the last key whatever was found is accepted, even if it is
      // nothing.
      if (between.num_entry() == 2 || i + 1 == keys.size()) {
        profile.add(between);
        found = true;
      }
    }
    previous = faces;
    path.add(keys[i]);
  }
  AFRList<SMFREntity*> p;
  AFRList<SMFREntity*> q;
  SMFRUtil().EdgesToEntities(profile, p);
  SMFRUtil().EdgesToEntities(path, q);
  flange->SetProfileAndPathEntities(p, q);
  return profile.num_entry() > 0 ? 1 : 0;
}

int SMFRHemFlangeRecognizer::SetProfileEdgesFromEndFaces(SMFRFeatureData* record) const {
  return SetProfileAndPathEdges(record);
}

// Leaves record alone unless it returns 1, and the caller then owns the result. The steps depend
// on each other: walls are collected before the search for a flange, and the bend is marked before
// propagation reads the marks.
int SMFRHemFlangeRecognizer::RecognizeHemFlange(const MOD_FACE& supportFace,
                                                const MOD_FACE& bendFace,
                                                const SMFRHemFlangeOptions& options,
                                                SMFRFeatureData*& record) {
  int code = 0;
  if (!ClassifySupportFace(supportFace, code, options)) return 0;
  // Must come after the support test, which may set m_kind for the support. From here on m_kind
  // has to describe the bend.
  if (!ClassifyHemFace(bendFace, options)) return 0;
  if (!SMFRTopFaceRecognizer::GetGlobal()) return 0;
  CollectWallFaces(supportFace);
  AFRList<int> candidates;
  if (m_kind == 4) {
    // A roll has no flat flange beyond its bend, so the bend itself stands as the only candidate.
    candidates.push(bendFace.data());
  } else {
    GetCandidateFlangeFaces(bendFace, candidates);
  }
  MarkFace(bendFace, 3);
  SMFRFeatureData* made = nullptr;
  FindHemFlange(supportFace, bendFace, candidates, made);
  if (!made) return 0;
  // Needed by the propagation alone, and only after the walls are known, because the search starts
  // from m_wallFaces.
  if (m_kind == 3) CollectClosedHemFaces();
  // With the accept flag set, the hem is kept without checking its sides and boundary.
  if (!options.GetAcceptFlag() && !ValidateHemFlange(made)) {
    delete made;
    return 0;
  }
  SetHemValues(made);
  if (options.GetRecreationFlag()) {
    AFRList<int> side;
    SMFRUtil().SelectFaceSetByAngleType(made->GetTopFaces(), made->GetBottomFaces(), side);
    const MOD_FACE base = SMFRFlangeUtil::GetFaceOnFlangeSide(supportFace, side);
    // The face the hem is recreated from.
    if (auto* flange = dynamic_cast<SMFRFlangeData*>(made)) flange->SetFirstFace(base);
    AFRList<int> edges;
    SMFRFlangeUtil::GetSupportEdgeChain(base, side, edges);
    int translate = 0;
    const FRSketch flangeSketch =
        SMFRFlangeUtil::CreateFlangeSketch(side, supportFace, nullptr, edges, &translate);
    // The length is worked out from the flange sketch, so that sketch has to be made first.
    const double length = SMFRFlangeUtil::ComputeHemLength(made, flangeSketch);
    const FRSketch profile = SMFRFlangeUtil::CreateProfileSketch(side, edges);
    // The four info types are filled the same way but are separate classes, so a generic lambda
    // takes the place of four copies.
    auto store = [&](auto* info) {
      info->SetSketch1(flangeSketch);
      info->SetSketch2(profile);
      info->SetValue(length);
      made->SetRecreationInfo(info);
    };
    if (made->IsTypeOf(12)) {
      store(new SMFROpenHemFlangeRecreationInfo);
    } else if (made->IsTypeOf(13)) {
      store(new SMFRClosedHemFlangeRecreationInfo);
    } else if (made->IsTypeOf(14)) {
      store(new SMFRRollHemFlangeRecreationInfo);
    } else if (made->IsTypeOf(15)) {
      store(new SMFRTearDropHemFlangeRecreationInfo);
    }
  }
  // Propagation replaces the face map, and the profile and path are read from that map, so it must
  // run first. The sides are swapped last: until then the top faces are those that share edges
  // with the collected walls, and the walk needs those edges.
  if (options.GetPropagateFlag()) PropagateHemFlange(made, options);
  (void)SetProfileAndPathEdges(made);
  OrientTopAndBottom(supportFace, made);
  record = made;
  return 1;
}

// ---- The driver ----

int SMFRFlangeRecognizer::RecognizeFlange(const MOD_FACE& supportFace, const MOD_FACE& bendFace,
                                          SMFRFeatureData*& record) const {
  // Tries hem, jog, contour and edge flange in that order, each only if the ones before found
  // nothing. The order sets priority where a bend would suit several. The caller's record is
  // written only on success.
  if (supportFace.isNULL() || bendFace.isNULL()) return 0;
  const int recreation = m_options.GetIntOption();
  SMFRHemFlangeOptions hem;
  // Propagation is switched off when recreation data is wanted, so that the sketches and the
  // record describe the same single segment.
  hem.SetRecreationFlag(recreation)
      .SetPropagateFlag(recreation ? 0 : 1)
      .SetOpenHemFlag(m_options.GetHemSwitchA())
      .SetClosedHemFlag(m_options.GetHemSwitchB())
      .SetTearDropHemFlag(m_options.GetTearDropHems())
      .SetRollHemFlag(m_options.GetRolledHems());
  SMFRFeatureData* found = nullptr;
  {
    // The inner block matters: the recogniser's destructor takes its marks off the faces at the
    // closing brace, before the next recognisers look at them.
    SMFRHemFlangeRecognizer hems;
    (void)hems.RecognizeHemFlange(supportFace, bendFace, hem, found);
  }
  if (!found && m_options.GetJogFlanges()) {
    SMFRJogFlangeOptions jog;
    jog.SetRecreationFlag(recreation);
    (void)SMFRJogFlangeRecognizer().Recognize(supportFace, bendFace, jog, found);
  }
  if (!found && m_options.GetContourFlanges()) {
    SMFRContourFlangeOptions contour;
    contour.SetRecreationFlag(recreation);
    (void)SMFRContourFlangeRecognizer().Recognize(supportFace, bendFace, contour, found);
  }
  if (!found && m_options.GetEdgeFlanges()) {
    SMFREdgeFlangeOptions edge;
    edge.SetRecreationFlag(recreation);
    (void)SMFREdgeFlangeRecognizer().Recognize(supportFace, bendFace, edge, found);
  }
  if (!found) return 0;
  record = found;
  return 1;
}

// Returns 1 where the flange meets the face at a concave edge, -1 at a convex one and 0 if that
// cannot be told. Only the first top face sharing an edge with the given face is consulted.
int SMFRFlangeRecognizer::GetFlangeDirection(const MOD_FACE& face,
                                             const SMFRFeatureData* record) const {
  if (!record || face.isNULL()) return 0;
  const AFRList<int> top = record->GetTopFaces();
  for (int i = 0; i < top.num_entry(); ++i) {
    const MOD_COEDGE coedge = MOD_FACE(top[i]).find_common_coedge(face);
    if (coedge.isNULL()) continue;
    switch (coedge.edge_mid_convexity()) {
      case MIL_EDGE_CONCAVE:
      case MIL_EDGE_SMOOTH_CONCAVE:
        return 1;
      case MIL_EDGE_CONVEX:
      case MIL_EDGE_SMOOTH_CONVEX:
        return -1;
      default:
        return 0;
    }
  }
  return 0;
}

// Takes over the record: it is deleted and the pointer cleared, even if no piece came out of it.
// The pieces are separate records added to results.
void SMFRFlangeRecognizer::SplitFlange(const MOD_FACE& supportFace, const AFRList<int>& claimed,
                                       SMFRFeatureData*& record,
                                       AFRList<SMFRFeatureData*>& results) const {
  if (!record) return;
  SplitFlangeKeeping(supportFace, claimed, record, results);
  delete record;
  record = nullptr;
}

// Cuts the chain of segments at the removed keys and makes one hem from each unbroken run. Keys
// 11, 12, 13, 14 with 12 removed give the runs 11 and 13, 14. If the hem is a ring, 14 runs on
// into 11, and the result is one run: 11, 14, 13.
void SMFRFlangeRecognizer::RebuildFromSegments(const FRMap<int, AFRList<int>>& map,
                                               const AFRList<int>& removed, int kind,
                                               AFRList<SMFRFeatureData*>& pieces) const {
  const SMFRUtil util;
  const std::vector<int> all = fd::MapKeys(map);
  std::vector<int> keys;
  // Zero stands for a gap, either a removed segment or one already used, so no real edge may have
  // the key zero.
  for (const int key : all) keys.push_back(removed.find(key) ? 0 : key);
  const auto facesOf = [&](int key) {
    AFRList<int> faces;
    (void)map.Lookup(key, faces);
    return faces;
  };
  // A hem all round a closed edge: its last segment runs on into its first.
  bool ring = false;
  if (all.size() >= 2) {
    const AFRList<int> first = facesOf(all.front());
    const AFRList<int> last = facesOf(all.back());
    AFRList<int> shared;
    util.GetCommonEdges(first, last, shared);
    // Two keys may hold the same faces, when one segment has several wall edges. Sharing edges
    // then proves nothing, so a last segment that lies wholly in the first does not make a ring.
    bool holdsLast = true;
    for (int i = 0; holdsLast && i < last.num_entry(); ++i) holdsLast = first.find(last[i]) != 0;
    ring = !holdsLast && shared.num_entry() > 0;
  }
  bool firstPass = true;
  for (;;) {
    size_t at = 0;
    while (at < keys.size() && keys[at] == 0) ++at;
    std::vector<int> run;
    while (at < keys.size() && keys[at] != 0) run.push_back(keys[at++]);
    if (firstPass && ring && !run.empty()) {
      std::vector<int> tail;
      // Collected backwards from the last key, so that the segment next to the first one follows
      // it directly in the run.
      for (size_t k = keys.size(); k > at && keys[k - 1] != 0; --k) tail.push_back(keys[k - 1]);
      if (!tail.empty()) {
        const AFRList<int> head = facesOf(run.front());
        const AFRList<int> end = facesOf(tail.front());
        const AFRList<int> around = util.GetAdjacentFacesOfList(end);
        // The joining segments must really be neighbours, which fails for instance when the
        // segment that linked them has been removed.
        bool joins = true;
        for (int i = 0; joins && i < head.num_entry(); ++i) joins = around.find(head[i]) != 0;
        if (head.num_entry() == 0 || end.num_entry() == 0 || joins)
          run.insert(run.end(), tail.begin(), tail.end());
      }
    }
    firstPass = false;
    if (run.empty()) break;
    SMFRFeatureData* piece = nullptr;
    SMFRHemFlangeRecognizer::NewHemFlangeData(kind, piece);
    // The run is cleared before the null check below. If a kind without a record type skipped
    // this, the same run would be found again and the loop would never end.
    for (int& key : keys) {
      if (std::find(run.begin(), run.end(), key) != run.end()) key = 0;
    }
    if (!piece) continue;
    AFRList<int> top;
    FRMap<int, AFRList<int>> pieceMap;
    for (const int key : run) {
      const AFRList<int> faces = facesOf(key);
      top.add(faces);
      pieceMap.SetAt(key, faces);
    }
    AFRList<int> bottom;
    (void)util.GetOppositeFacesOfList(top, bottom);
    SMFRHemFlangeRecognizer hems;
    hems.SetHemFlangeFaces(top, bottom, piece);
    static_cast<SMFRFlangeData*>(piece)->SetFaceMap(pieceMap);
    if (!hems.SetProfileAndPathEdges(piece)) (void)hems.SetProfileEdgesFromEndFaces(piece);
    pieces.push(piece);
  }
}

// Leaves the record itself untouched and adds newly made pieces to results, which the caller owns.
// With a face map it works by segments; without one it trims the face lists.
void SMFRFlangeRecognizer::SplitFlangeKeeping(const MOD_FACE& supportFace,
                                              const AFRList<int>& claimed,
                                              const SMFRFeatureData* record,
                                              AFRList<SMFRFeatureData*>& results) const {
  const auto* flange = dynamic_cast<const SMFRFlangeData*>(record);
  if (!flange) return;
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  const SMFRUtil util;
  // The claimed faces on the top side.
  AFRList<int> topSide;
  for (int i = 0; i < claimed.num_entry(); ++i) {
    const MOD_FACE face(claimed[i]);
    // Claimed faces may be given on either side of the sheet, while segments hold the hem's top
    // faces. Bottom faces are therefore replaced by their top or multiple-thickness opposites.
    // Without a recogniser they are taken as they are.
    if (!recogniser || recogniser->IsTopFace(face) || recogniser->IsMultipleThicknessFace(face)) {
      topSide.add(claimed[i]);
      continue;
    }
    const AFRList<int> opposite = recogniser->GetOppositeFaceList(face);
    for (int j = 0; j < opposite.num_entry(); ++j) {
      if (recogniser->IsTopFace(MOD_FACE(opposite[j])) ||
          recogniser->IsMultipleThicknessFace(MOD_FACE(opposite[j])))
        topSide.add(opposite[j]);
    }
  }
  FRMap<int, AFRList<int>> map = flange->GetFaceMap();
  AFRList<SMFRFeatureData*> pieces;
  if (map.GetCount() > 0) {
    // Segments holding a claimed face, or attached along an edge of the support that a
    // claimed face also borders, are dropped; runs of the others become hems of their own.
    AFRList<int> removed;
    AFRList<int> aside;
    AFRList<int> support;
    support.push(supportFace.data());
    for (int i = 0; i < topSide.num_entry(); ++i) {
      AFRList<int> one;
      one.push(topSide[i]);
      AFRList<int> edges;
      util.GetCommonEdges(one, support, edges);
      // The shared edge may itself be a key of the map, so it is removed as one. The face is set
      // aside and plays no part in the later tests on whole pieces.
      if (edges.num_entry()) {
        removed.add(edges);
        aside.add(topSide[i]);
      }
    }
    // Faces are gathered in aside first because topSide cannot shrink while it is being walked.
    topSide.remove(aside);
    aside = AFRList<int>();
    for (int i = 0; i < topSide.num_entry(); ++i) {
      for (const int key : fd::MapKeys(map)) {
        AFRList<int> faces;
        (void)map.Lookup(key, faces);
        if (faces.find(topSide[i])) {
          removed.add(key);
          aside.add(topSide[i]);
          break;
        }
      }
    }
    topSide.remove(aside);
    RebuildFromSegments(map, removed, flange->GetFlangeType(), pieces);
  } else {
    // Flanges without segments keep what the claimed faces leave them, when that is still a
    // bend with a wall: dropping them whole would lose the flange.
    AFRList<int> claimedBoth = topSide;
    AFRList<int> opposite;
    (void)util.GetOppositeFacesOfList(topSide, opposite);
    // A claim on one side of the sheet also covers the other side, so top and bottom lose matching
    // faces.
    claimedBoth.add(opposite);
    claimedBoth.add(claimed);
    AFRList<int> top = flange->GetTopFaces();
    top.remove(claimedBoth);
    AFRList<int> bottom = flange->GetBottomFaces();
    bottom.remove(claimedBoth);
    // Among the remaining top faces a planar one counts as wall and any other as bend. One of each
    // is required.
    bool bend = false;
    bool wall = false;
    for (int i = 0; i < top.num_entry(); ++i) {
      (MILFace(top[i]).IsPlanar().GetValue() ? wall : bend) = true;
    }
    if (bend && wall) {
      SMFRFeatureData* piece = nullptr;
      // Flange types 1, 8 and 10 are edge, contour and jog. The bend values are copied because
      // trimming faces does not change them. Other types give no piece.
      switch (flange->GetFlangeType()) {
        case 1: {
          auto* edge = new SMFREdgeFlangeData;
          edge->SetBendRadius(static_cast<const SMFREdgeFlangeData*>(flange)->GetBendRadius());
          edge->SetFlangeAngle(static_cast<const SMFREdgeFlangeData*>(flange)->GetFlangeAngle());
          piece = edge;
          break;
        }
        case 8: {
          auto* contour = new SMFRContourFlangeData;
          contour->SetBendRadius(
              static_cast<const SMFRContourFlangeData*>(flange)->GetBendRadius());
          piece = contour;
          break;
        }
        case 10: {
          auto* jog = new SMFRJogFlangeData;
          jog->SetBendRadius(static_cast<const SMFRJogFlangeData*>(flange)->GetBendRadius());
          jog->SetBendAngle(static_cast<const SMFRJogFlangeData*>(flange)->GetBendAngle());
          piece = jog;
          break;
        }
        default:
          break;
      }
      if (piece) {
        SMFRHemFlangeRecognizer().SetHemFlangeFaces(top, bottom, piece);
        pieces.push(piece);
      }
    }
    // The claimed faces have already been taken out of this piece, so the closing test is left
    // with nothing to check.
    topSide = AFRList<int>();
  }
  // A claimed face in no segment rules out every piece holding it.
  if (topSide.num_entry() > 0) {
    // Runs backwards because entries are removed on the way; going forwards would skip the piece
    // after each removed one.
    for (int i = pieces.num_entry() - 1; i >= 0; --i) {
      if (util.DoesFeatureContainAnyFace(topSide, pieces[i])) {
        delete pieces[i];
        pieces.remove(pieces[i]);
      }
    }
  }
  results.push(pieces);
}

// Needs the first face that RecognizeHemFlange stores when recreation is asked for; without it, or
// with a length no greater than the tolerance, it returns 0. The cut is placed at the first edge
// that face shares with the hem.
int SMFRHemFlangeRecognizer::TrimHemFlangeOnCopy(const MOD_BODY& body, SMFRFeatureData*& record,
                                                 double length, MOD_BODY& out) const {
  const auto* flange = dynamic_cast<const SMFRFlangeData*>(record);
  if (!flange || body.isNULL() || length <= FR_KERN_RESABS) return 0;
  const MOD_FACE base = flange->GetFirstFace();
  if (base.isNULL()) return 0;
  // The hem's own faces: its sides may run on along the whole part.
  AFRList<int> own = flange->GetTopFaces();
  own.add(flange->GetBottomFaces());
  MODENT_LIST shared;
  SMFRUtil().GetCommonCoedges(base, own, shared);
  // The cut leaves the part itself as it is: the piece is a new body.
  return shared.num_ents() > 0 ? fd::CutPieceAtCoedge(MOD_COEDGE(shared.get(0)), body, out) : 0;
}
