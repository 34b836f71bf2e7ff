// The contour of a milling feature put onto the host's body: the side faces in the order
// they follow each other round a pocket's profile, traced on the host's body, or taken from
// the profile sheet's edges and repaired where two neighbours do not touch.

#include "base/geometry/FRConstants.h"
#include "features/CMfgMillingFeature.h"
#include "mappers/CMfgMapperContext.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLVertex.h"

#include <algorithm>
#include <cmath>

namespace {

AFRList<int> ListOf(const MODENT_LIST& entities) {
  AFRList<int> out;
  for (int i = 0; i < entities.num_ents(); ++i) out.push(entities.get(i));
  return out;
}

// The order of the edges matters to the caller that builds a contour from them, as neighbouring
// entries become neighbouring walls.
AFRList<int> SheetEdges(int sheet) {
  MODENT_LIST edges;
  (void)MOD_BODY(sheet).all_edges(edges);
  return ListOf(edges);
}

bool IsZero(double d) { return d > -FR_RESABS && d < FR_RESABS; }

// Distance from the point to the face (the face's closest point).
double DistanceToFace(const MOD_FACE& face, const FRPosition& p) {
  return (face.get_closest_point(p) - p).len();
}

bool Adjoins(int a, int b) { return MILFace(a).IsAdjoining(MILFace(b)) != 0; }

int IsAdjacentFace(int a, int b) {
  int convex = 0;
  return MOD_FACE(a).IsAdjacent(MOD_FACE(b), convex);
}

// A bound on the steps of a walk over the body of the face: every coedge once per lap.
int WalkBound(int face) {
  MODENT_LIST edges;
  (void)MOD_FACE(face).body().all_edges(edges);
  // An edge normally carries two coedges, so a body with 12 edges gives 24 coedges and a bound of
  // 32 steps.
  return 2 * edges.num_ents() + 8;
}

}  // namespace

// Walks along the loops of the walls where they touch the profile sheet, crossing to the next wall
// over their common side edge. The feature is changed only at the end, so any return of 0 leaves
// its contour as it was and the caller can try the other sheet. The created walls must be mapped
// beforehand.
int CMfgMapperContext::TraceContourFaces(int sheet, const FRMap<int, int>& map,
                                         CMfgMillingFeature* f, const FRMap<int, int>& edgeFaces,
                                         int side) {
  if (sheet == 0 || !f) return 0;
  if (f->GetType() != MFG_POCKET_FEATURE || f->GetEndType() != MFG_END_BLIND) return 0;
  if ((side == 0 && f->IsBottomFilleted()) || (side == 1 && f->IsTopFilleted())) return 0;
  AFRList<int> created;
  f->GetCreatedShellFaces(created);
  double axisIn[3] = {0.0, 0.0, 0.0};
  f->GetAxis(axisIn);
  const FRVector axisVector(axisIn[0], axisIn[1], axisIn[2]);
  if (axisVector == FRNullVector) return 0;
  const FRUnitVector a = normalise(axisVector);
  const MOD_FACE q = MOD_BODY(sheet).face();
  if (q.isNULL()) return 0;

  int start = 0;
  const AFRList<int> edges = SheetEdges(sheet);
  for (int i = 0; i < edges.num_entry() && start == 0; ++i) {
    int w = 0, partner = 0;
    // The edge map still names working-body faces, so the wall goes through the face map before it
    // is compared with the feature's created walls. The first edge that passes gives the start.
    if (edgeFaces.Lookup(edges[i], w) && map.Lookup(w, partner) && created.find(partner)) {
      start = partner;
    }
  }
  if (start == 0) return 0;
  MDLEntList startCoedges;
  (void)MILFace(start).GetAllCoEdges(startCoedges);
  MOD_COEDGE g;
  for (int i = 0; i < startCoedges.GetNumEnts() && g.isNULL(); ++i) {
    const MOD_COEDGE c(startCoedges.GetAt(i));
    if (q.isOnFace(c.mid_pos(), 0)) g = c;
  }
  if (g.isNULL()) return 0;

  // A wall's loop runs along its bottom and its top in opposite senses, so the side edge reached
  // from the bottom must point along the axis and the one from the top against it.
  const FRUnitVector expected = side == 0 ? a : -a;
  AFRList<int> contour;
  MOD_COEDGE h = g;
  const int bound = WalkBound(start);
  for (int step = 0;; ++step) {
    if (step > bound) return 0;
    MOD_COEDGE f1 = h.next();
    if (f1.isNULL()) return 0;
    if (IsZero(DistanceToFace(q, f1.mid_pos()))) {
      // The next coedge still lies on the sheet's face, so the walk stays on the same wall and
      // records nothing.
      h = f1;
    } else {
      // The loop has turned away from the sheet. The partner coedge is the same side edge seen
      // from the neighbouring wall, and the coedge after it should run back along the sheet.
      const MOD_COEDGE e = f1.partner();
      if (e.isNULL() || !(FRVector(e.mid_tangent()) == FRVector(expected))) return 0;
      MOD_COEDGE f2 = e.next();
      if (f2.isNULL()) return 0;
      bool found = false;
      const FRPosition p = f2.mid_pos();
      const MOD_COEDGE nearest = q.getClosestCoedge(p);
      if (nearest.isNULL()) return 0;
      FRPosition closest;
      double t = 0.0;
      if (nearest.edge().getClosestPointOn(p, closest, t) != 1) return 0;
      const double gap = (closest - p).len();
      if (gap > -10.0 * FR_RESABS && gap < 10.0 * FR_RESABS) {
        const int owner = f2.owner_face().data();
        // A wall entered twice before the walk is back at its start means this is not a simple
        // ring, so the trace gives up.
        if (contour.find(owner)) return 0;
        contour.push(owner);
        found = true;
      }
      if (!found && side == 1) {
        // On the top side the neighbour's loop may take several coedges to return to the sheet.
        // Its remaining coedges are followed up to the first that ends on the sheet's face; only
        // that one is considered, and it fails if its wall is already recorded.
        for (MOD_COEDGE c = f2.next(); !c.isNULL() && c.data() != e.data(); c = c.next()) {
          if (!IsZero(DistanceToFace(q, c.end_pos()))) continue;
          const int owner = c.owner_face().data();
          if (!contour.find(owner)) {
            contour.push(owner);
            found = true;
            f2 = c;
          }
          break;
        }
      }
      if (!found) return 0;
      h = f2;
    }
    // The start wall is recorded last, when the walk re-enters it: a square pocket started on wall
    // A gives B, C, D, A.
    if (h.data() == g.data()) break;
  }
  // The bottom walk goes round the other way from the top one, so B, C, D, A becomes A, D, C, B
  // and both sides deliver the same sense.
  if (side == 0) contour.reverse();
  f->SetContourFaces(contour);
  return 1;
}

int CMfgMapperContext::MapEdgeFaceMap(int sheet, const FRMap<int, int>& map, CMfgMillingFeature* f,
                                      FRMap<int, int>& edgeFaces, int setContour) {
  if (sheet == 0 || !f) return 0;
  AFRList<int> contour;
  bool complete = true;
  const AFRList<int> edges = SheetEdges(sheet);
  for (int i = 0; i < edges.num_entry(); ++i) {
    int w = 0, partner = 0;
    if (edgeFaces.Lookup(edges[i], w)) (void)edgeFaces.RemoveKey(edges[i]);
    if (map.Lookup(w, partner)) {
      edgeFaces.SetAt(edges[i], partner);
      // Successive edges on one wall make a single entry: partners A, A, B, C give the contour A,
      // B, C.
      if (contour.num_entry() == 0 || contour[contour.num_entry() - 1] != partner) {
        contour.push(partner);
      }
    } else {
      edgeFaces.SetAt(edges[i], 0);
      complete = false;
    }
  }
  // One edge without a partner invalidates the whole map. The answer is still 1, so the caller
  // stores the emptied map, and no contour is set even when one was asked for.
  if (!complete) {
    edgeFaces.RemoveAll();
    return 1;
  }
  if (setContour == 0) return 1;

  AFRList<int> added;
  // Each position takes at most two bridges; a bridge that never closes the gap stops here.
  int budget = 2 * contour.num_entry() + 2;
  int n = contour.num_entry();
  for (int i = 0; i < n;) {
    // The contour is a closed ring, so the neighbours wrap round: with four faces, position 0 has
    // position 3 before it and position 1 after it.
    const int A = contour[i];
    const int B = contour[(i + 1) % n];
    const int P = contour[(i - 1 + n) % n];
    // A conical face with the same plane on both sides is dropped from the ring. The test needs
    // more than two entries, because in a ring of two the neighbours before and after are always
    // the same face.
    if (P == B && A != P && n > 2 && MOD_FACE(P).analytic_type() == mil_surf_plane &&
        MOD_FACE(A).analytic_type() == mil_surf_cone) {
      (void)contour.remove(A);
      n = contour.num_entry();
      ++i;
      continue;
    }
    if (Adjoins(A, P) && Adjoins(A, B)) {
      ++i;
      continue;
    }
    bool before = false;
    int x = 0;
    if (budget > 0 && !Adjoins(A, P) && A != P && FindBridgingFace(P, A, f, x)) {
      contour.ins(x, i);
      added.add(x);
      before = true;
      --budget;
    }
    int y = 0;
    if (budget > 0 && !Adjoins(A, B) && A != B && FindBridgingFace(A, B, f, y)) {
      // A bridge put before A has moved A up by one. With P, A, B and i = 1, x goes to position 1
      // and y to position 3, giving P, x, A, y, B.
      contour.ins(y, before ? i + 2 : i + 1);
      added.add(y);
      --budget;
    }
    n = contour.num_entry();
    // After a bridge in front, the next position is A again, so its new neighbours are checked as
    // well; after a bridge behind only, it is that bridge.
    ++i;
  }
  // Ordering runs on a copy because a failed attempt leaves its list half rearranged; the repaired
  // contour then stands as it is.
  AFRList<int> ordered = contour;
  if (OrderFacesByAdjacency(ordered)) contour = ordered;
  f->SetContourFaces(contour);
  if (added.num_entry() > 0) {
    AFRList<int> shared;
    f->GetSharedShellFaces(shared);
    // Bridges are faces the feature did not list among its walls, so they are recorded as shared
    // shell faces besides entering the contour.
    shared.add(added);
    f->SetSharedShellFaces(shared);
  }
  return 1;
}

int CMfgMapperContext::FindBridgingFace(int faceA, int faceB, CMfgMillingFeature* f, int& out) {
  MODENT_LIST verticesA, verticesB;
  (void)MOD_FACE(faceA).all_vertices(verticesA);
  (void)MOD_FACE(faceB).all_vertices(verticesB);
  MOD_VERTEX junction;
  MODENT_LIST junctionEdges;
  for (int i = 0; i < verticesA.num_ents() && junction.isNULL(); ++i) {
    if (!verticesB.find(verticesA.get(i))) continue;
    const MOD_VERTEX v(verticesA.get(i));
    MODENT_LIST at;
    (void)v.all_edges(at);
    // Looks for a vertex common to both faces where more than three edges meet, which leaves room
    // for a further face between them. The first such vertex is used.
    if (at.num_ents() > 3) {
      junction = v;
      junctionEdges = at;
    }
  }
  if (junction.isNULL() || !f) return 0;
  const FRPosition p = junction.get_point();
  AFRList<int> sides;
  f->GetCreatedShellFaces(sides);
  f->GetSideFilletFaces(sides);
  f->GetVirtualShellFaces(sides);
  // The search needs a side face of the feature to start from; faceA is preferred when both
  // qualify, and without either there is no bridge.
  const int g = sides.find(faceA) ? faceA : sides.find(faceB) ? faceB : 0;
  if (g == 0) return 0;
  MODENT_LIST coedges;
  (void)MOD_FACE(g).GetAllCoedges(&coedges);
  MOD_COEDGE c[2];
  int found = 0;
  for (int i = 0; i < coedges.num_ents() && found < 2; ++i) {
    const MOD_COEDGE coedge(coedges.get(i));
    // These are the two coedges of the chosen face that meet at the junction; the faces beyond
    // them are the candidates.
    if (junctionEdges.find(coedge.edge().data())) c[found++] = coedge;
  }
  if (found < 2) return 0;
  FRUnitVector d[2];
  int across[2] = {0, 0};
  bool inFeature[2] = {false, false};
  AFRList<int> all;
  f->GetAllFaces(all);
  for (int k = 0; k < 2; ++k) {
    // The direction is taken at the end that touches the junction. It may point away from it or
    // into it, so the tests below accept either sign.
    d[k] = c[k].start_pos() == p ? c[k].start_dir() : c[k].end_dir();
    across[k] = c[k].owner_face_partner().data();
    inFeature[k] = all.find(across[k]) != 0;
  }
  const int relation = parallel(FRVector(d[0]), FRVector(d[1]));
  const bool parallelDirections = relation == 1 || relation == -1;
  int choice = 0;
  // If both candidates already belong to the feature there is nothing to add; if just one does,
  // the other is the bridge.
  if (inFeature[0] && inFeature[1]) return 0;
  if (inFeature[1]) {
    choice = across[0];
  } else if (inFeature[0]) {
    choice = across[1];
  } else {
    double axisIn[3] = {0.0, 0.0, 0.0};
    f->GetAxis(axisIn);
    const FRVector axisVector(axisIn[0], axisIn[1], axisIn[2]);
    const FRUnitVector a =
        axisVector == FRNullVector ? FRUnitVector(0.0, 0.0, 1.0) : normalise(axisVector);
    const auto angle = [&a](const FRUnitVector& v) {
      // The absolute value ignores the sense of the edge, and the cap at 1.0 keeps rounding from
      // pushing the argument out of the range of acos.
      return std::acos(std::min(1.0, std::fabs(FRVector(v) % FRVector(a))));
    };
    // The face across the edge that runs closer to the axis wins: at 90 and 0 degrees the second
    // is taken. Equal angles give the first.
    choice = angle(d[0]) > angle(d[1]) ? across[1] : across[0];
  }
  if (choice == 0) return 0;
  // When both edges run in one line their directions say little, so the candidate must also share
  // its geometry with one of the two faces.
  if (parallelDirections && !MOD_FACE(choice).geometry_is_same(MOD_FACE(faceA)) &&
      !MOD_FACE(choice).geometry_is_same(MOD_FACE(faceB))) {
    return 0;
  }
  out = choice;
  return 1;
}

int CMfgMapperContext::OrderFacesByAdjacency(AFRList<int>& faces) {
  const int n = faces.num_entry();
  AFRList<int> ordered;
  for (int i = 0; i < n; ++i) {
    const int a = faces[i];
    bool found = false;
    for (int j = 0; j < n - i && !found; ++j) {
      const int k = (i + j + 1) % n;
      if (!IsAdjacentFace(a, faces[k])) continue;
      ordered.push(a);
      if (j > 0) {
        // The adjacent face is moved up to stand right after the current one: for A, B, C, D with
        // A touching C but not B, the list becomes A, C, B, D.
        const int moved = faces[k];
        (void)faces.remove_index(k);
        faces.ins(moved, (i + 1) % (n - 1));
      }
      found = true;
    }
    // A face with no adjacent candidate breaks the ring. The last face has only the first one left
    // to match, which checks that the ring closes.
    if (!found) return 0;
  }
  faces = ordered;
  return 1;
}
