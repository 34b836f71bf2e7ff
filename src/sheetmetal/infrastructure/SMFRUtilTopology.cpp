/*
 * Answers adjacency questions about faces and turns the resulting tags into edges, coedges, entity
 * objects and sketch curves. Faces, edges and coedges travel as integer tags in lists and are
 * wrapped in a kernel handle just where the kernel is asked something. Neighbour queries rest on
 * OuterNeighbours and AllNeighbours, shared-edge queries on CommonCoedges, whose coedges are then
 * turned into edges or widened to the coedges on both sides. No method here keeps state between
 * calls. Output lists are added to, not emptied first, unless a comment below says otherwise.
 */
#include "geomutil/FRRegion.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLVertex.h"
#include "param/FRSketch.h"
#include "sheetmetal/detail/TagLists.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"

using fr::sheetmetal::detail::TagsOf;

namespace {

// The faces across all loops (outer and inner) of the face.
AFRList<int> AllNeighbours(const MOD_FACE& face) {
  MODENT_LIST all;
  // A null face gives an empty list, so the public queries built on this need no null test of
  // their own.
  if (face.isNULL()) return AFRList<int>();
  face.get_adjacent_faces(all);
  return TagsOf(all);
}

// The second output of the kernel query takes the neighbours across the outer loop alone, so a
// face met only along an inner loop is left out. The full list is filled as well but not used.
AFRList<int> OuterNeighbours(const MOD_FACE& face) {
  MODENT_LIST all;
  MODENT_LIST outer;
  if (face.isNULL()) return AFRList<int>();
  face.get_adjacent_faces(all, &outer, nullptr);
  return TagsOf(outer);
}

// Every face of the list has a neighbour (by the given neighbour query) in the list.
bool EachFaceMeetsTheList(const AFRList<int>& faces,
                          AFRList<int> (*neighboursOf)(const MOD_FACE&)) {
  // An empty list passes. The test looks at one face at a time and does not prove the list
  // connected: if A touches B and C touches D, all four pass although the two pairs are apart.
  for (int i = 0; i < faces.num_entry(); ++i) {
    const AFRList<int> neighbours = neighboursOf(MOD_FACE(faces[i]));
    bool met = false;
    for (int j = 0; j < neighbours.num_entry() && !met; ++j) met = faces.find(neighbours[j]) != 0;
    if (!met) return false;
  }
  return true;
}

}  // namespace

// ---- Adjacency and edges ----

void SMFRUtil::GetAdjacentFaces(const MOD_FACE& face, AFRList<int>& faces) const {
  faces.push(OuterNeighbours(face));
}

// Gives the same outer-loop neighbours as GetAdjacentFaces; GetAllNonManifoldAdjacentFaces also
// crosses the inner loops.
void SMFRUtil::GetNonManifoldAdjacentFaces(const MOD_FACE& face, AFRList<int>& faces) const {
  faces.push(OuterNeighbours(face));
}

void SMFRUtil::GetAllAdjacentFaces(const MOD_FACE& face, AFRList<int>& faces) const {
  faces.push(AllNeighbours(face));
}

void SMFRUtil::GetAllNonManifoldAdjacentFaces(const MOD_FACE& face, AFRList<int>& faces) const {
  faces.push(AllNeighbours(face));
}

// The vertices are not walked here. GetNeighbourFaces with withVertex set is the query that adds
// the faces around them.
void SMFRUtil::GetEdgeAndVertexAdjacentFaces(const MOD_FACE& face, AFRList<int>& faces) const {
  faces.push(AllNeighbours(face));
}

// Faces of the input are not filtered out of the result: if 1 and 2 touch, 1 brings in 2 and 2
// brings in 1, so both land in out.
void SMFRUtil::GetNonManifoldAdjacentFacesOfList(const AFRList<int>& faces,
                                                 AFRList<int>& out) const {
  for (int i = 0; i < faces.num_entry(); ++i) out.add(AllNeighbours(MOD_FACE(faces[i])));
}

AFRList<int> SMFRUtil::GetAdjacentFacesOfList(const AFRList<int>& faces) const {
  AFRList<int> out;
  GetNonManifoldAdjacentFacesOfList(faces, out);
  return out;
}

AFRList<int> SMFRUtil::GetAllNonManifoldAdjacentFacesOfList(const AFRList<int>& faces) const {
  return GetAdjacentFacesOfList(faces);
}

// Takes the neighbours across the loops first and, with withVertex non-zero, adds every face
// around each vertex of the face. That second pass finds faces that meet this one at a corner
// without sharing an edge.
void SMFRUtil::GetNeighbourFaces(const MOD_FACE& face, AFRList<int>& faces, int withVertex) const {
  faces.add(AllNeighbours(face));
  if (!withVertex || face.isNULL()) return;
  MODENT_LIST vertices;
  face.all_vertices(vertices);
  for (int i = 0; i < vertices.num_ents(); ++i) {
    MODENT_LIST around;
    MOD_VERTEX(vertices.get(i)).all_faces(around);
    for (int j = 0; j < around.num_ents(); ++j) {
      // The face lies around its own vertices too and must not be reported as its own neighbour.
      if (around.get(j) != face.data()) faces.add(around.get(j));
    }
  }
}

void SMFRUtil::GetEdgeAndVertexNeighbours(const MOD_FACE& face, AFRList<int>& faces,
                                          int withVertex) const {
  GetNeighbourFaces(face, faces, withVertex);
}

int SMFRUtil::IsAdjacentToAnyFace(const MOD_FACE& face, const AFRList<int>& faces) const {
  const AFRList<int> neighbours = AllNeighbours(face);
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    if (faces.find(neighbours[i])) return 1;
  }
  return 0;
}

// A list of none or one passes at once, since a lone face has no partner to look for. Longer lists
// are tested with outer-loop neighbours, so a face that meets the others only through an inner
// loop counts as isolated.
int SMFRUtil::HasNoIsolatedFace(const AFRList<int>& faces) const {
  if (faces.num_entry() <= 1) return 1;
  return EachFaceMeetsTheList(faces, OuterNeighbours) ? 1 : 0;
}

// The faces around a vertex include the face itself, so the answer is also 1 when the face is in
// the list.
int SMFRUtil::TouchesFacesAtVertex(const MOD_FACE& face, const AFRList<int>& faces) const {
  if (face.isNULL()) return 0;
  MODENT_LIST vertices;
  face.all_vertices(vertices);
  for (int i = 0; i < vertices.num_ents(); ++i) {
    MODENT_LIST around;
    MOD_VERTEX(vertices.get(i)).all_faces(around);
    for (int j = 0; j < around.num_ents(); ++j) {
      if (faces.find(around.get(j))) return 1;
    }
  }
  return 0;
}

void SMFRUtil::GetEdgesOfFaces(const AFRList<int>& faces, AFRList<int>& edges) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST faceEdges;
    MOD_FACE(faces[i]).all_edges(faceEdges);
    edges.add(TagsOf(faceEdges));
  }
}

void SMFRUtil::GetCommonEdges(const AFRList<int>& a, const AFRList<int>& b,
                              AFRList<int>& edges) const {
  for (int i = 0; i < a.num_entry(); ++i) {
    for (int j = 0; j < b.num_entry(); ++j) {
      // A face in both sets is skipped on the b side, so edges inside a are not reported as
      // shared. With a = {1, 2} and b = {2, 3} the pairs tried are 1-3 and 2-3, not 1-2.
      if (a.find(b[j])) continue;
      CoedgeListToEdges(CommonCoedges(MOD_FACE(a[i]), MOD_FACE(b[j])), edges);
    }
  }
}

// Tests the edge under each coedge in turn and stops at the first hit; a null loop or one without
// coedges gives 0.
int SMFRUtil::IsPointOnLoop(const MOD_LOOP& loop, const FRPosition& position) const {
  MODENT_LIST coedges;
  if (loop.isNULL() || loop.all_coedges(coedges) == 0) return 0;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    if (MOD_COEDGE(coedges.get(i)).edge().is_on_edge(position)) return 1;
  }
  return 0;
}

// ---- Conversions and filters ----

void SMFRUtil::FacesToEntities(const AFRList<int>& faces, AFRList<SMFREntity*>& entities) const {
  // Each entity is allocated here and handed over through the list, so the receiver has to see to
  // its release. Kind 1 marks a face and kind 2, used by EdgesToEntities, an edge.
  for (int i = 0; i < faces.num_entry(); ++i) {
    entities.push(new SMFREntity(faces[i], 1, ComputeEntityValue(faces[i], 1)));
  }
}

void SMFRUtil::EdgesToEntities(const AFRList<int>& edges, AFRList<SMFREntity*>& entities) const {
  for (int i = 0; i < edges.num_entry(); ++i) {
    entities.push(new SMFREntity(edges[i], 2, ComputeEntityValue(edges[i], 2)));
  }
}

// Neither argument is read: every entity built by the two conversions above carries the value 0.
int SMFRUtil::ComputeEntityValue(int, int) const { return 0; }

// The way back from FacesToEntities: null entries and entities of another kind are passed over, so
// a mixed list is allowed and the result can be shorter than the input.
void SMFRUtil::EntitiesToFaces(const AFRList<SMFREntity*>& entities, AFRList<int>& faces) const {
  for (int i = 0; i < entities.num_entry(); ++i) {
    if (entities[i] && entities[i]->kind == 1) faces.push(entities[i]->tag);
  }
}

void SMFRUtil::EntitiesToEdges(const AFRList<SMFREntity*>& entities, AFRList<int>& edges) const {
  for (int i = 0; i < entities.num_entry(); ++i) {
    if (entities[i] && entities[i]->kind == 2) edges.push(entities[i]->tag);
  }
}

int SMFRUtil::IsFaceInEntityList(const MOD_FACE& face, const AFRList<SMFREntity*>& entities) const {
  for (int i = 0; i < entities.num_entry(); ++i) {
    const SMFREntity* entity = entities[i];
    if (entity && entity->kind == 1 && entity->tag == face.data()) return 1;
  }
  return 0;
}

// Two coedges on the two sides of one edge lead to the same edge tag. Null coedges are skipped.
void SMFRUtil::CoedgeListToEdges(const MODENT_LIST& coedges, AFRList<int>& edges) const {
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE coedge(coedges.get(i));
    if (!coedge.isNULL()) edges.add(coedge.edge().data());
  }
}

void SMFRUtil::CoedgesToEdges(const AFRList<int>& coedges, AFRList<int>& edges) const {
  CoedgeListToEdges(fr::sheetmetal::detail::EntListOf(coedges), edges);
}

// One entry is pushed per input coedge, so partners[i] belongs to coedges[i]. Callers can rely on
// equal lengths and matching positions.
AFRList<int> SMFRUtil::GetPartnerCoedges(const AFRList<int>& coedges) const {
  AFRList<int> partners;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    partners.push(MOD_COEDGE(coedges[i]).partner().data());
  }
  return partners;
}

// Every face gets the same list, and whatever the map held under that face is replaced.
void SMFRUtil::MapFacesToList(const AFRList<int>& faces, const AFRList<int>& list,
                              FRMap<int, AFRList<int>>& map) const {
  for (int i = 0; i < faces.num_entry(); ++i) map[faces[i]] = list;
}

// Keeps the order of a, and its repeats too: a = {5, 3, 5} with b = {5} gives {5, 5}.
AFRList<int> SMFRUtil::GetFacesInList(const AFRList<int>& a, const AFRList<int>& b) const {
  AFRList<int> out;
  for (int i = 0; i < a.num_entry(); ++i) {
    if (b.find(a[i])) out.push(a[i]);
  }
  return out;
}

void SMFRUtil::GetPlanarFaces(const AFRList<int>& faces, AFRList<int>& planar) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (IsWallPlanarFace(MOD_FACE(faces[i]))) planar.add(faces[i]);
  }
}

void SMFRUtil::AddPlanarFacesToEntList(const AFRList<int>& faces, MODENT_LIST& list) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (IsWallPlanarFace(MOD_FACE(faces[i]))) list.add(faces[i]);
  }
}

int SMFRUtil::IsWallPlanarFace(const MOD_FACE& face) const {
  if (face.isNULL()) return 0;
  return MILFace(face.data()).is_planar().GetValue() ? 1 : 0;
}

// A face without a body is not a sheet face; the body is tested for null before it is asked.
int SMFRUtil::IsSheetBodyFace(const MOD_FACE& face) const {
  if (face.isNULL()) return 0;
  const MOD_BODY body = face.body();
  return !body.isNULL() && body.isSheet() ? 1 : 0;
}

AFRList<int> SMFRUtil::GetFacesOfRegions(const AFRList<FRRegion*>& regions) const {
  AFRList<int> faces;
  for (int i = 0; i < regions.num_entry(); ++i) {
    if (regions[i]) faces.add(regions[i]->GetFaces());
  }
  return faces;
}

AFRList<int> SMFRUtil::GetPlanarFacesOfRegions(const AFRList<FRRegion*>* regions) const {
  AFRList<int> planar;
  if (!regions) return planar;
  const AFRList<int> faces = GetFacesOfRegions(*regions);
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (IsWallPlanarFace(MOD_FACE(faces[i]))) planar.push(faces[i]);
  }
  return planar;
}

AFRList<int> SMFRUtil::GetPlanarFacesOfRegion(const FRRegion* region) const {
  AFRList<int> planar;
  if (!region) return planar;
  const AFRList<int>& faces = region->GetFaces();
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (IsWallPlanarFace(MOD_FACE(faces[i]))) planar.push(faces[i]);
  }
  return planar;
}

// ---- Coedge chains, common coedges and sketches ----

MODENT_LIST SMFRUtil::CommonCoedges(const MOD_FACE& face, const MOD_FACE& other) {
  // Either face may be null; the empty list then reads as no shared edge to the callers, which go
  // on to their next pair.
  if (face.isNULL() || other.isNULL()) return MODENT_LIST();
  return face.find_common_coedge_list(other);
}

// All or nothing: for each edge it picks the coedge lying on one of the faces, trying the edge's
// own coedge before its partner. The picks wait in a local list, so when one edge borders none of
// the faces the result is 0 and the caller's list is unchanged.
int SMFRUtil::GetCoedgesOfEdgesOnFaces(const AFRList<int>& edges, const AFRList<int>& faces,
                                       AFRList<int>& coedges) const {
  AFRList<int> found;
  for (int i = 0; i < edges.num_entry(); ++i) {
    const MOD_COEDGE coedge = MOD_EDGE(edges[i]).coedge();
    if (faces.find(coedge.owner_face().data())) {
      found.push(coedge.data());
    } else if (faces.find(coedge.owner_face_partner().data())) {
      found.push(coedge.partner().data());
    } else {
      return 0;
    }
  }
  coedges.push(found);
  return 1;
}

// Sorts the coedges into loop order by following next from the first entry while the next one is
// also listed. With a loop c1, c2, c3 and the list {c2, c1, c3}, the walk gives {c2, c3, c1}.
void SMFRUtil::OrderEdgeChain(AFRList<int>& coedges) const {
  if (coedges.num_entry() == 0) return;
  AFRList<int> walk;
  const MOD_COEDGE first(coedges[0]);
  MOD_COEDGE c = first;
  // A loop holds each coedge once, so the walk ends within the list's length.
  do {
    walk.push(c.data());
    c = c.next();
  } while (!c.isNULL() && c.data() != first.data() && coedges.find(c.data()) &&
           walk.num_entry() <= coedges.num_entry());
  // The new order is taken only if the walk reached every entry. An open chain that does not begin
  // with its first coedge stops early, and the list then keeps its order.
  if (walk.num_entry() == coedges.num_entry()) coedges = walk;
}

void SMFRUtil::AddEdgesToSketch(const FRUnitVector& normal, const AFRList<int>& coedges,
                                FRSketch* sketch) const {
  if (!sketch || coedges.num_entry() == 0) return;
  AFRList<int> ordered = coedges;
  OrderEdgeChain(ordered);
  // The plane passes through the start of the first coedge after ordering, so ordering has to come
  // before this call.
  sketch->SetPlane(MOD_COEDGE(ordered[0]).start_pos(), normal);
  for (int i = 0; i < ordered.num_entry(); ++i) (void)sketch->AddEntity(MOD_COEDGE(ordered[i]));
}

// Partners run against their coedges, so the chain is read from back to front: the partner of the
// last coedge starts where that coedge ends, and the curves again follow head to tail. If the last
// coedge has no partner nothing is added; elsewhere a missing partner is skipped.
void SMFRUtil::AddPartnerEdgesToSketch(const FRUnitVector& normal, const AFRList<int>& coedges,
                                       FRSketch* sketch) const {
  if (!sketch || coedges.num_entry() == 0) return;
  AFRList<int> ordered = coedges;
  OrderEdgeChain(ordered);
  const MOD_COEDGE last = MOD_COEDGE(ordered[ordered.num_entry() - 1]).partner();
  if (last.isNULL()) return;
  sketch->SetPlane(last.start_pos(), normal);
  for (int i = ordered.num_entry() - 1; i >= 0; --i) {
    const MOD_COEDGE partner = MOD_COEDGE(ordered[i]).partner();
    if (!partner.isNULL()) (void)sketch->AddEntity(partner);
  }
}

// Only curve type 0 passes, and an empty list gives 1.
int SMFRUtil::AreAllCoedgesLinear(const AFRList<int>& coedges) const {
  for (int i = 0; i < coedges.num_entry(); ++i) {
    if (MOD_COEDGE(coedges[i]).analytic_curve_type() != 0) return 0;
  }
  return 1;
}

void SMFRUtil::GetParallelCoedgesAroundPartner(const MODENT_LIST& coedges, MODENT_LIST& out) const {
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE coedge(coedges.get(i));
    const MOD_COEDGE partner = coedge.partner();
    // A coedge on an open edge has no loop across to walk.
    if (partner.isNULL()) continue;
    const FRUnitVector d = coedge.mid_tangent();
    const FRVector back = -d;
    // Both senses count as parallel because coedges on opposite sides of a loop run in opposite
    // directions.
    auto parallelTo = [&](const MOD_COEDGE& c) {
      const FRVector t = c.mid_tangent();
      return t == d || t == back;
    };
    // Goes forward from the partner, then the second loop goes backward from it, each up to the
    // first coedge that is not parallel. Two walks are needed because the run of parallel coedges
    // can extend to both sides of the partner. The partner itself is not added.
    for (MOD_COEDGE c = partner.next(); !c.isNULL() && c.data() != partner.data(); c = c.next()) {
      if (!parallelTo(c)) break;
      out.add(c.data());
    }
    for (MOD_COEDGE c = partner.previous(); !c.isNULL() && c.data() != partner.data();
         c = c.previous()) {
      if (!parallelTo(c)) break;
      out.add(c.data());
    }
  }
}

void SMFRUtil::GetCommonCoedges(const MOD_FACE& face, const AFRList<int>& faces,
                                MODENT_LIST& out) const {
  if (face.isNULL() || faces.num_entry() == 0) return;
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST common = CommonCoedges(face, MOD_FACE(faces[i]));
    out.add(common);
  }
}

// The coedges in out are replaced at each face that shares an edge, so they belong to the last
// such face, while sharing collects all of them. With no shared edge both outputs stay as they
// came.
void SMFRUtil::GetLastCommonCoedges(const MOD_FACE& face, const AFRList<int>& faces,
                                    MODENT_LIST& out, AFRList<int>& sharing) const {
  if (face.isNULL() || faces.num_entry() == 0) return;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MODENT_LIST common = CommonCoedges(face, MOD_FACE(faces[i]));
    if (common.num_ents() == 0) continue;
    out = common;
    sharing.push(faces[i]);
  }
}

// As GetLastCommonCoedges, over every pair. A face of b is pushed once per face of a that it
// meets, so sharing can hold it twice.
void SMFRUtil::GetLastCommonCoedgesOfSets(const AFRList<int>& a, const AFRList<int>& b,
                                          MODENT_LIST& out, AFRList<int>& sharing) const {
  if (a.num_entry() == 0 || b.num_entry() == 0) return;
  for (int i = 0; i < a.num_entry(); ++i) {
    for (int j = 0; j < b.num_entry(); ++j) {
      const MODENT_LIST common = CommonCoedges(MOD_FACE(a[i]), MOD_FACE(b[j]));
      if (common.num_ents() == 0) continue;
      out = common;
      sharing.push(b[j]);
    }
  }
}

// Widens each shared edge to all of its coedges, so the result holds coedges on both sides. Take
// the owner face of a coedge before assuming which set it lies on.
void SMFRUtil::GetCommonCoedgesOfFaceSets(const AFRList<int>& a, const AFRList<int>& b,
                                          AFRList<int>& coedges) const {
  AFRList<int> edges;
  GetCommonEdges(a, b, edges);
  for (int i = 0; i < edges.num_entry(); ++i) {
    MDLEntList all;
    (void)MILEdge(edges[i]).GetAllCoEdges(all);
    for (int j = 0; j < all.GetNumEnts(); ++j) coedges.add(all.GetAt(j));
  }
}

// Unlike GetCommonCoedgesOfFaceSets this also tries the faces of b that are in a, so edges between
// two faces of a can appear.
void SMFRUtil::GetCoedgesOfCommonEdges(const AFRList<int>& a, const AFRList<int>& b,
                                       AFRList<int>& coedges) const {
  for (int i = 0; i < a.num_entry(); ++i) {
    for (int j = 0; j < b.num_entry(); ++j) {
      const MODENT_LIST common = CommonCoedges(MOD_FACE(a[i]), MOD_FACE(b[j]));
      for (int k = 0; k < common.num_ents(); ++k) {
        MDLEntList all;
        (void)MILEdge(MOD_COEDGE(common.get(k)).edge().data()).GetAllCoEdges(all);
        for (int m = 0; m < all.GetNumEnts(); ++m) coedges.add(all.GetAt(m));
      }
    }
  }
}

// Converts the coedges it is given and makes no boundary test itself, so the caller chooses which
// coedges count.
void SMFRUtil::GetBoundaryEdgesOfFaces(const AFRList<int>& coedges, AFRList<int>& edges) const {
  CoedgesToEdges(coedges, edges);
}

// One face passes by rule, and an empty list passes too. Otherwise each face needs one neighbour
// in the list, across any loop, not contact with all: in a row A-B-C the ends need not touch.
int SMFRUtil::AreFacesMutuallyAdjacent(const AFRList<int>& faces) const {
  if (faces.num_entry() == 1) return 1;
  return EachFaceMeetsTheList(faces, AllNeighbours) ? 1 : 0;
}

// Adds the external edges to outer and rebuilds other from scratch as the remaining edges: for
// edges 1 to 6 with 1 to 4 external, other becomes {5, 6}.
void SMFRUtil::SplitEdgesByLoop(const MOD_FACE& face, AFRList<int>& outer,
                                AFRList<int>& other) const {
  MDLEntList external;
  (void)MILFace(face.data()).GetAllExternalEdges(external);
  for (int i = 0; i < external.GetNumEnts(); ++i) outer.push(external.GetAt(i));
  MDLEntList all;
  (void)MILFace(face.data()).GetAllEdges(all);
  other.clear();
  for (int i = 0; i < all.GetNumEnts(); ++i) other.push(all.GetAt(i));
  // Edges that were in outer before the call are taken out as well.
  other.remove(outer);
}
