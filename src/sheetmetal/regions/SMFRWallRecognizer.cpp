/*
 * Turns a picked planar face into wall records and, when asked, into sketches of their outlines.
 * Smoothly connected faces are gathered around the picked face, the faces opposite them are split
 * into groups, and a group is paired with the gathered set to make one wall. The wall direction is
 * read back from the faces stored in the record, so those must be set first. Sketches come last:
 * outline edges become pieces, pieces beside fillets move out, their neighbours stretch, and the
 * loops are drawn. The methods keep nothing between calls but depend on the process-wide
 * recogniser and the merged-face session.
 */
#include "sheetmetal/regions/SMFRWallRecognizer.h"

#include "geomutil/FRMergedFace.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "param/FRSketch.h"
#include "sheetmetal/detail/MergedFaceUse.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A piece of a wall's extended outline: a coedge as it stands, or a straight segment whose
// ends may have moved out to where the wall meets the face beyond a bend.
struct WallOutlinePiece {
  int coedge = 0;
  bool straight = false;
  // Set when the piece was pushed out to the far plane; only joins touching a moved piece are
  // worked out again.
  bool moved = false;
  // Also set on a neighbour that was merely stretched. The ends then no longer fit the coedge, so
  // a new line is drawn in its place.
  bool changed = false;
  FRPosition start;
  FRPosition end;
  FRPosition joinEnd;  // where it met the next piece before anything moved
  // The original meeting point with the piece before. Order and adjacency are tested on these two
  // points, because start and end stop matching as soon as one piece moves.
  FRPosition joinStart;
};

// Points closer than this count as one. It is also the slack allowed for a move that comes out
// slightly negative.
constexpr double kOutlineGap = 1e-7;

bool SameOutlinePoint(const FRPosition& a, const FRPosition& b) {
  return (a - b).len() < kOutlineGap;
}

// The plane of the face across the fillet from the wall: the planar face that shares a
// straight edge with the fillet parallel to the wall's tangent edge.
bool PlaneBeyondFillet(const MOD_FACE& fillet, const MOD_COEDGE& tangent, const AFRList<int>& wall,
                       FRPosition& root, FRUnitVector& normal) {
  const FRVector along = tangent.mid_tangent();
  MODENT_LIST outer;
  MODENT_LIST inner;
  fillet.all_coedges(&outer, &inner);
  // The far edge may lie in either list, so both are searched as one.
  outer.add(inner);
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE c(outer.get(i));
    if (c.isNULL() || c.data() == tangent.data() || c.analytic_curve_type() != mil_curve_line) {
      continue;
    }
    const FRVector t = c.mid_tangent();
    // For unit tangents the length of the cross product is the sine of the angle between them, so
    // only edges parallel to the bend line pass, whichever way they run.
    if ((t * along).len() > 1e-6) continue;
    const MOD_FACE beyond = c.owner_face_partner();
    // The fillet's own edge on the wall is parallel too, but leads back to a wall face; without
    // this test the wall's own plane could be returned.
    if (beyond.isNULL() || wall.find(beyond.data())) continue;
    // A neighbour without plane parameters does not end the search; a later parallel edge may
    // still give a plane.
    if (beyond.get_analytic_plane_params(root, normal)) return true;
  }
  return false;
}

// Where two straight pieces' lines cross; false when they are parallel.
bool CrossingOfOutlineLines(const WallOutlinePiece& a, const WallOutlinePiece& b, FRPosition& at) {
  const FRVector u = a.end - a.start;
  const FRVector v = b.end - b.start;
  const FRVector w = u * v;
  const double ww = w % w;
  // The squared length of w is compared with the squared lengths of u and v, which makes the test
  // independent of segment length: lines count as parallel when the sine of their angle is below
  // 1e-6.
  if (ww < 1e-12 * (u % u) * (v % v)) return false;
  // The parameter may fall outside 0 to 1, since the lines are extended beyond their segments.
  // With a from (0,0,0) to (4,0,0) and b from (5,1,0) to (5,3,0), w is (0,0,8), s is 80 / 64 =
  // 1.25 and the crossing is (5,0,0).
  const double s = (((b.start - a.start) * v) % w) / ww;
  at = a.start + s * u;
  return true;
}

// The pieces in loops, each following on from the one before, by their end points.
std::vector<std::vector<WallOutlinePiece>> OutlineLoops(std::vector<WallOutlinePiece> pieces) {
  // Pieces are taken out of the by-value copy as they are used, so each lands in exactly one loop.
  // Growth is forward only, from the end of the last piece. A closed loop stops when it comes
  // round, because its first piece is already gone, and the next remaining piece starts another
  // loop, such as a hole.
  std::vector<std::vector<WallOutlinePiece>> loops;
  while (!pieces.empty()) {
    std::vector<WallOutlinePiece> loop{pieces.front()};
    pieces.erase(pieces.begin());
    for (bool grew = true; grew && !pieces.empty();) {
      grew = false;
      for (auto it = pieces.begin(); it != pieces.end(); ++it) {
        if (SameOutlinePoint(loop.back().joinEnd, it->joinStart)) {
          loop.push_back(*it);
          pieces.erase(it);
          grew = true;
          // The erase has invalidated the iterator, so the scan must restart from the new last
          // piece.
          break;
        }
      }
    }
    loops.push_back(std::move(loop));
  }
  return loops;
}

}  // namespace

int SMFRWallRecognizer::IsPlanarFace(const MOD_FACE& face) const {
  return !face.isNULL() && SMFRUtil().IsWallPlanarFace(face) ? 1 : 0;
}

// The result and the recreation step both look at the caller's whole list, not only at what this
// face added. Walls already in it are given recreation information again, even when the face is
// not planar.
int SMFRWallRecognizer::Recognize(const MOD_FACE& face, const SMFRWallInput& input,
                                  AFRList<SMFRFeatureData*>& walls) const {
  if (IsPlanarFace(face)) {
    AFRList<SMFRFeatureData*> found;
    RecognizeWallsAtFace(face, found);
    walls.add(found);
  }
  if (input.GetRecreationFlag()) CreateRecreationInfos(walls);
  return walls.num_entry() > 0 ? 1 : 0;
}

// Chooses between three cases: a sheet body, a face on the top or bottom of the sheet, and a side
// face. The side case gathers its faces afresh with flag 0 instead of 1, so the first two lists
// are not used there.
void SMFRWallRecognizer::RecognizeWallsAtFace(const MOD_FACE& face,
                                              AFRList<SMFRFeatureData*>& walls) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  const SMFRUtil util;
  AFRList<int> faces;
  util.GetConnectedSmoothFaces(face, faces, 1);
  AFRList<int> opposite;
  (void)util.GetOppositeFacesOfList(faces, opposite);
  if (recogniser->GetStatus() == 1) {
    CreateSheetBodyWall(faces, walls);
  } else if (util.IsTopOrBottomFace(face)) {
    MakeWallsFromSheetFaces(faces, opposite, walls);
  } else {
    AFRList<int> sideFaces;
    util.GetConnectedSmoothFaces(face, sideFaces, 0);
    AFRList<int> sideOpposite;
    (void)util.GetOppositeFacesOfList(sideFaces, sideOpposite);
    MakeWallsFromSideFaces(sideFaces, sideOpposite, walls);
  }
}

void SMFRWallRecognizer::MakeWallsFromSheetFaces(const AFRList<int>& faces,
                                                 const AFRList<int>& opposite,
                                                 AFRList<SMFRFeatureData*>& walls) const {
  if (faces.num_entry() == 0 || opposite.num_entry() == 0) return;
  const SMFRUtil util;
  AFRList<int> used;
  // One wall is made per connected group of opposite faces, all sharing the same first set. If the
  // opposite faces are a, b and c, with a and b connected, a makes a wall with both, b is skipped
  // as used, and c makes a second wall.
  for (int i = 0; i < opposite.num_entry(); ++i) {
    if (used.find(opposite[i])) continue;
    AFRList<int> group;
    util.GetConnectedSmoothFaces(MOD_FACE(opposite[i]), group, 1);
    walls.push(CreateWall(faces, group));
    used.add(group);
  }
}

void SMFRWallRecognizer::MakeWallsFromSideFaces(const AFRList<int>& faces,
                                                const AFRList<int>& opposite,
                                                AFRList<SMFRFeatureData*>& walls) const {
  // Unlike sheet faces, side faces still make a wall when just one of the sets is empty; only two
  // empty sets make none.
  if (faces.num_entry() == 0 || opposite.num_entry() == 0) {
    if (faces.num_entry() > 0 || opposite.num_entry() > 0) AddSideWall(faces, opposite, walls);
    return;
  }
  const SMFRUtil util;
  AFRList<int> used;
  for (int i = 0; i < opposite.num_entry(); ++i) {
    if (used.find(opposite[i])) continue;
    AFRList<int> group;
    util.GetConnectedSmoothFaces(MOD_FACE(opposite[i]), group, 0);
    AddSideWall(faces, group, walls);
    used.add(group);
  }
}

// The recheck flag is what sets a wall built from side faces apart from one built from sheet
// faces.
void SMFRWallRecognizer::AddSideWall(const AFRList<int>& faces, const AFRList<int>& otherFaces,
                                     AFRList<SMFRFeatureData*>& walls) const {
  SMFRWallData* wall = CreateWall(faces, otherFaces);
  wall->SetRecheckFlag(1);
  walls.push(wall);
}

// The caller owns the returned record. Without a recogniser it still gets a record, but one with
// no faces set here.
SMFRWallData* SMFRWallRecognizer::CreateWall(const AFRList<int>& faces,
                                             const AFRList<int>& otherFaces) const {
  const SMFRUtil util;
  AFRList<int> top;
  AFRList<int> bottom;
  util.OrderFaceSetsTopFirst(faces, otherFaces, top, bottom);
  auto wall = std::make_unique<SMFRWallData>();
  if (SMFRTopFaceRecognizer::GetGlobal()) {
    AFRList<SMFREntity*> entities;
    util.FacesToEntities(top, entities);
    wall->SetTopEntities(entities);
    // The one list serves all four sides, so it is emptied before each refill; otherwise top faces
    // would be stored as bottom faces too.
    entities.clear();
    util.FacesToEntities(bottom, entities);
    wall->SetBottomEntities(entities);
    AFRList<int> lateral;
    util.GetFacesBetweenFaceSets(top, bottom, lateral, 0);
    util.GetThicknessSideFaces(top, bottom, lateral);
    entities.clear();
    util.FacesToEntities(lateral, entities);
    wall->SetLateralEntities(entities);
    AFRList<int> inclined;
    util.GetInclinedFacesBetweenFaceSets(top, bottom, inclined);
    entities.clear();
    util.FacesToEntities(inclined, entities);
    wall->SetOtherEntities(entities);
  }
  // Must follow the entity setters, since the direction is taken from the wall's stored top faces.
  SetWallDirection(wall.get());
  return wall.release();
}

void SMFRWallRecognizer::CreateSheetBodyWall(const AFRList<int>& faces,
                                             AFRList<SMFRFeatureData*>& walls) const {
  auto wall = std::make_unique<SMFRWallData>();
  AFRList<SMFREntity*> entities;
  SMFRUtil().FacesToEntities(faces, entities);
  wall->SetTopEntities(entities);
  SetWallDirection(wall.get());
  walls.add(wall.release());
}

// The first top face speaks for the whole set. With no top faces, direction and multi-face flag
// stay as they were.
void SMFRWallRecognizer::SetWallDirection(SMFRWallData* wall) const {
  const AFRList<int> top = wall->GetTopFaces();
  if (top.num_entry() == 0) return;
  wall->SetWallDirection(MOD_FACE(top[0]).planar_normal());
  wall->SetMultiFaceFlag(top.num_entry() > 1 || wall->GetBottomFaces().num_entry() > 1 ? 1 : 0);
}

// ---- Recreation sketches ----
// Outlines come from merged faces: without a merged-face session (the recognition manager
// opens one) a wall gets no recreation information.

void SMFRWallRecognizer::CreateRecreationInfos(const AFRList<SMFRFeatureData*>& walls) const {
  for (int i = 0; i < walls.num_entry(); ++i) {
    // The type test is what makes the downcast below valid, as the list may hold other kinds of
    // feature.
    if (walls[i] && walls[i]->IsExactType(1)) {
      CreateRecreationInfo(static_cast<SMFRWallData*>(walls[i]));
    }
  }
}

void SMFRWallRecognizer::CreateRecreationInfo(SMFRWallData* wall) const {
  if (!wall) return;
  const AFRList<int> top = wall->GetTopFaces();
  AFRList<int> edges;
  // Leaving here keeps whatever recreation information the wall already had.
  if (GetWallOutlineEdges(top, edges) == 0) return;
  FRSketch outline;
  AFRList<int> coedges;
  if (SMFRUtil().GetCoedgesOfEdgesOnFaces(edges, top, coedges)) {
    SMFRUtil().AddEdgesToSketch(wall->GetWallDirection(), coedges, &outline);
  }
  FRSketch extended;
  BuildExtendedWallSketch(wall, extended);
  auto info = std::make_unique<SMFRWallRecreationInfo>();
  info->SetSketch(outline);
  info->SetSecondSketch(extended);
  wall->SetRecreationInfo(info.release());
}

// A merged face of two or more constituents gives its external edges, so seams between its parts
// stay out of the outline. Otherwise the first face's outer coedges are used. The count covers the
// whole list, so callers pass an empty one.
int SMFRWallRecognizer::GetWallOutlineEdges(const AFRList<int>& faces, AFRList<int>& edges) const {
  if (faces.num_entry() == 0) return 0;
  const int first = faces[0];
  const fr::sheetmetal::detail::MergedFaceUse use(first);
  FRMergedFace* merged = use.get();
  if (!merged) return 0;
  AFRList<int> constituents;
  merged->GetConstituentFaces(constituents);
  if (constituents.num_entry() >= 2) {
    merged->GetExternalEdges(edges);
  } else {
    MODENT_LIST outer;
    MOD_FACE(first).all_coedges(&outer, nullptr);
    SMFRUtil().CoedgeListToEdges(outer, edges);
  }
  return edges.num_entry();
}

void SMFRWallRecognizer::AddOutlineToSketch(const SMFRWallData* wall, const AFRList<int>& faces,
                                            FRSketch& sketch) const {
  AFRList<int> edges;
  if (GetWallOutlineEdges(faces, edges) == 0) return;
  AFRList<int> coedges;
  if (SMFRUtil().GetCoedgesOfEdgesOnFaces(edges, faces, coedges)) {
    SMFRUtil().AddEdgesToSketch(wall->GetWallDirection(), coedges, &sketch);
  }
}

// The wall as it would be without the fillets joining it to its neighbours: each straight
// edge it shares with a fillet moves out, in the wall's plane, to where that plane meets the
// plane of the face across the fillet, and the straight edges either side stretch to meet it.
// Worked out from the faces alone: copying the body and deleting the fillets costs a body
// copy and two kernel deletions per wall.
void SMFRWallRecognizer::BuildExtendedWallSketch(const SMFRWallData* wall, FRSketch& sketch) const {
  if (!wall) return;
  const AFRList<int> top = wall->GetTopFaces();
  if (top.num_entry() == 0) return;
  const SMFRUtil util;
  const AFRList<int> near = util.GetTopFacesOfList(util.GetAdjacentFacesOfList(top));
  MODENT_LIST filletList;
  util.GetFilletFacesOfAngleType(near, filletList, 0);
  AFRList<int> fillets;
  for (int i = 0; i < filletList.num_ents(); ++i) fillets.add(filletList.get(i));
  FRPosition root;
  FRUnitVector normal;
  AFRList<int> edges;
  AFRList<int> coedges;
  // Without fillets, a plane for the wall or usable outline coedges there is nothing to extend,
  // and the plain outline is drawn instead.
  if (fillets.num_entry() == 0 || !MOD_FACE(top[0]).get_analytic_plane_params(root, normal) ||
      GetWallOutlineEdges(top, edges) == 0 || !util.GetCoedgesOfEdgesOnFaces(edges, top, coedges)) {
    AddOutlineToSketch(wall, top, sketch);
    return;
  }
  util.OrderEdgeChain(coedges);

  std::vector<WallOutlinePiece> pieces;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_COEDGE coedge(coedges[i]);
    WallOutlinePiece piece;
    piece.coedge = coedge.data();
    piece.start = coedge.start_pos();
    piece.end = coedge.end_pos();
    piece.joinStart = piece.start;
    piece.joinEnd = piece.end;
    piece.straight = coedge.analytic_curve_type() == mil_curve_line;
    const MOD_FACE across = coedge.owner_face_partner();
    FRPosition farRoot;
    FRUnitVector farNormal;
    if (piece.straight && !across.isNULL() && fillets.find(across.data()) &&
        PlaneBeyondFillet(across, coedge, top, farRoot, farNormal)) {
      // Out of the wall, towards the fillet.
      FRVector out = FRVector(normal) * FRVector(coedge.mid_tangent());
      const FRPosition mid = coedge.mid_pos();
      // The cross product may point either way, depending on the coedge's direction; a point on
      // the fillet decides which side is outward.
      if (out % (across.getPointOnFace() - mid) < 0.0) out = -out;
      const FRVector n(farNormal);
      const double rate = out % n;
      // When out runs along the far plane, the wall and that plane are parallel and never meet, so
      // the edge stays put and the division is avoided.
      if (std::fabs(rate) > 1e-6 * out.len()) {
        // Distance along out to the far plane, in units of out. For an edge at x = 8, out (1,0,0)
        // and a far plane at x = 10, both values are 2 and the edge moves to x = 10.
        const double ts = ((farRoot - piece.start) % n) / rate;
        const double te = ((farRoot - piece.end) % n) / rate;
        // A negative value would pull the edge back into the wall, so both ends must go outward or
        // neither moves.
        if (ts > -kOutlineGap && te > -kOutlineGap) {
          piece.start = piece.start + ts * out;
          piece.end = piece.end + te * out;
          piece.moved = piece.changed = true;
        }
      }
    }
    pieces.push_back(piece);
  }

  bool planeSet = false;
  for (std::vector<WallOutlinePiece>& loop : OutlineLoops(pieces)) {
    const size_t n = loop.size();
    // The join after each piece: a meeting point of the two lines, or a connecting segment.
    std::vector<bool> bridge(n, false);
    // Runs only after all pieces have moved, so a corner between two moved edges is found from
    // both final lines. The index wraps round to join the last piece to the first.
    for (size_t i = 0; i < n; ++i) {
      WallOutlinePiece& a = loop[i];
      WallOutlinePiece& b = loop[(i + 1) % n];
      if ((!a.moved && !b.moved) || !SameOutlinePoint(a.joinEnd, b.joinStart)) continue;
      FRPosition at;
      // If the edge at x = 8 moved to x = 10 and its neighbour runs along y = 0 from x = 0 to 8,
      // the lines cross at (10,0) and both ends are set there. Stretching keeps each piece on its
      // own line, so the next join is unaffected.
      if (a.straight && b.straight && CrossingOfOutlineLines(a, b, at)) {
        a.end = at;
        b.start = at;
        a.changed = b.changed = true;
      } else if (!SameOutlinePoint(a.end, b.start)) {
        bridge[i] = true;
      }
    }
    for (size_t i = 0; i < n; ++i) {
      const WallOutlinePiece& piece = loop[i];
      // All loops share one sketch plane, fixed once before the first entity is added.
      if (!planeSet) {
        sketch.SetPlane(piece.start, wall->GetWallDirection());
        planeSet = true;
      }
      // Untouched pieces are added from their coedge, which keeps arcs and other curves as they
      // are.
      if (piece.changed) {
        (void)sketch.AddEntity(new FRSketchLine(piece.start, piece.end, &sketch));
      } else {
        (void)sketch.AddEntity(MOD_COEDGE(piece.coedge));
      }
      if (bridge[i]) {
        (void)sketch.AddEntity(new FRSketchLine(piece.end, loop[(i + 1) % n].start, &sketch));
      }
    }
  }
}
