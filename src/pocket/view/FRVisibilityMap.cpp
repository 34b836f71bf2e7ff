// The visibility map of the projected body: regions of the imprinted plane sheet grouped into
// visible faces, and the sheet's edges as visible edges with their near and far faces, the
// model edges projecting onto them and the walls standing on those.

#include "base/geometry/FRConstants.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLEdge.h"
#include "pocket/McPocketAttribs.h"
#include "pocket/detail/FaceHolds.h"
#include "pocket/view/FRFaceProjector.h"
#include "pocket/view/FRVisibleRecords.h"

#include <cmath>
#include <memory>
#include <vector>

// The attributes come off first, while both the sheet entities that carry them and the records
// they belong to still exist. Once the plane sheet is deleted, its face and edge numbers in the
// records mean nothing. The records own nothing themselves, so the order of the three delete loops
// is free.
FRVisibilityMap::~FRVisibilityMap() {
  RemoveVisibleEdgeAttributes(m_visibleEdges);
  RemoveVisibleFaceAttributes(m_visibleFaces);
  if (m_planeSheet != 0) (void)MOD_BODY(m_planeSheet).delete_body();
  m_planeSheet = 0;
  for (int i = 0; i < m_visibleFaces.num_entry(); ++i) delete m_visibleFaces[i];
  for (int i = 0; i < m_visibleEdges.num_entry(); ++i) delete m_visibleEdges[i];
  for (int i = 0; i < m_projections.num_entry(); ++i) delete m_projections[i];
  m_projections.clear();
  m_visibleFaces.clear();
  m_visibleEdges.clear();
}

// Works in passes over the imprinted sheet: find the background face, give each other region the
// projection seen there, flood neighbouring regions into visible faces, then make an edge record
// for each sheet edge with a visible face on at least one side. The near and far choice needs the
// final distances, so the edges come last.
int FRFaceProjector::BuildVisibilityMap(FRProjectionSet* set, FRVisibilityMap** out) {
  if (!set || !out) return 0;
  auto* map = new FRVisibilityMap();
  *out = map;
  map->m_planeSheet = set->m_planeSheet.data();
  // The map owns the plane sheet from here.
  set->m_planeSheet = MOD_BODY();
  const MOD_BODY sheet(map->m_planeSheet);
  const FRPosition& p = set->m_planePoint;
  const FRUnitVector& d = set->m_viewDir;

  MODENT_LIST sheetFaces;
  (void)sheet.all_faces(sheetFaces);
  const FRBox whole = sheet.get_box();
  int background = 0;
  // The background is the face around the imprints, known by a box equal to that of the whole
  // sheet. Without one the map stays empty apart from its plane sheet.
  for (int i = 0; i < sheetFaces.num_ents() && !background; ++i) {
    if (MOD_FACE(sheetFaces.get(i)).get_box() == whole) background = sheetFaces.get(i);
  }
  if (!background) return 0;
  AFRList<int> regions;
  for (int i = 0; i < sheetFaces.num_ents(); ++i) {
    if (sheetFaces.get(i) != background) regions.push(sheetFaces.get(i));
  }

  // Owners of the regions: the first projection, nearest first, whose sheet holds a point of
  // the region.
  std::vector<std::unique_ptr<FRVisibleFace>> temporary;
  FRMap<int, FRVisibleFace*> temporaryOf;
  AFRList<FRFaceProjection*> owners;
  // A region no projection holds keeps the defaults of its record: distance 0, seen flat, no model
  // face. That is how an opening is expressed. The break makes the first holder win, so the list
  // must already be sorted nearest first.
  for (int i = 0; i < regions.num_entry(); ++i) {
    const int region = regions[i];
    auto visible = std::make_unique<FRVisibleFace>();
    visible->m_regions.push(region);
    const FRPosition q = MOD_FACE(region).get_point_on_face();
    for (int k = 0; k < set->m_projections.num_entry(); ++k) {
      FRFaceProjection* projection = set->m_projections[k];
      // The cheap box test comes first and spares most of the point-in-face tests.
      if (!(projection->m_sheetBox >> q)) continue;
      if (!fr::pocket::FaceHoldsPoint(MOD_BODY(projection->m_sheet).face().data(), q)) continue;
      visible->m_projections.push(projection);
      visible->m_modelFaces.push(projection->m_face);
      visible->m_distance = projection->m_nearDist;
      visible->m_seenFlat = projection->m_seenFlat;
      visible->m_method = projection->m_method;
      owners.add(projection);
      break;
    }
    temporaryOf[region] = visible.get();
    temporary.push_back(std::move(visible));
  }
  // The map owns the projections that became owners.
  set->m_projections.remove(owners);
  map->m_projections = owners;

  FRMap<int, FRVisibleFace*> mergedOf;
  // Flood fill from each region not yet taken. A region absorbed by an earlier seed carries
  // distance -1 and is skipped, so each region ends up in exactly one visible face.
  for (auto& t : temporary) {
    AFRList<FRFaceProjection*> group = t->m_projections;
    t->m_projections.clear();
    if (t->m_distance == -1.0) continue;
    const int region = t->m_regions[0];
    const int model = t->m_modelFaces.num_entry() ? t->m_modelFaces[0] : 0;
    AFRList<int> merged, models, frontier;
    merged.push(region);
    if (model) models.push(model);
    frontier.push(region);
    MODENT_LIST adjacent;
    (void)MOD_FACE(region).get_adjacent_faces(adjacent);
    for (int k = 0; k < adjacent.num_ents(); ++k) frontier.add(adjacent.get(k));
    // The frontier grows while it is walked; entry 0 is the seed itself. Only regions that join
    // pass their neighbours on, so a group stays connected.
    for (int j = 1; j < frontier.num_entry(); ++j) {
      FRVisibleFace* v = nullptr;
      if (!temporaryOf.Lookup(frontier[j], v) || !v || v == t.get()) continue;
      if (v->m_distance == -1.0 || v->m_modelFaces.num_entry() == 0) continue;
      const int b = v->m_modelFaces[0];
      const bool sameFace = model != 0 && b == model;
      // Levels are compared with the seed, not with the last region joined, so small differences
      // cannot add up across a group. Flat faces 7 and 9, both at distance 12, become one visible
      // face with model faces 7 and 9. An opening has model 0 and fails both tests, so each
      // opening region stays on its own.
      const bool sameLevel = t->m_seenFlat && v->m_seenFlat && model != 0 &&
                             std::fabs(t->m_distance - v->m_distance) < FR_RESABS;
      if (!sameFace && !sameLevel) continue;
      merged.add(frontier[j]);
      models.add(b);
      MODENT_LIST next;
      (void)MOD_FACE(frontier[j]).get_adjacent_faces(next);
      for (int k = 0; k < next.num_ents(); ++k) frontier.add(next.get(k));
      group.add(v->m_projections);
      v->m_projections.clear();
      v->m_distance = -1.0;
    }
    auto* visible = new FRVisibleFace();
    visible->m_regions = merged;
    visible->m_modelFaces = models;
    visible->m_projections = group;
    visible->m_distance = t->m_distance;
    visible->m_seenFlat = t->m_seenFlat;
    visible->m_method = t->m_method;
    for (int k = 0; k < merged.num_entry(); ++k) mergedOf[merged[k]] = visible;
    map->m_visibleFaces.push(visible);
  }
  // The lookup from here on is mergedOf, whose visible faces the map owns; temporaryOf now points
  // to deleted records.
  temporary.clear();

  MODENT_LIST sheetEdges;
  (void)sheet.all_edges(sheetEdges);
  for (int i = 0; i < sheetEdges.num_ents(); ++i) {
    const MOD_EDGE e(sheetEdges.get(i));
    const MOD_COEDGE c = e.coedge();
    if (c.isNULL()) continue;
    FRVisibleFace* v = nullptr;
    FRVisibleFace* w = nullptr;
    (void)mergedOf.Lookup(c.owner_face().data(), v);
    (void)mergedOf.Lookup(c.owner_face_partner().data(), w);
    // The background is not in mergedOf, so its side stays null. An edge with no visible face on
    // either side gets no record.
    if (!v && !w) continue;
    auto* edge = new FRVisibleEdge();
    edge->m_planeEdges.push(e.data());
    map->m_visibleEdges.push(edge);
    // An edge inside one visible face, between two of its regions, keeps its record but has no
    // near or far face and is not listed as a border.
    if (v == w) continue;
    if (v) v->m_edges.add(edge);
    if (w) w->m_edges.add(edge);
    const double dv = v ? v->m_distance : -1.0;
    const double dw = w ? w->m_distance : -1.0;
    FRVisibleFace* near = v;
    FRVisibleFace* far = w;
    // The smaller positive distance is near; an opening (0) or the background (-1) counts as far.
    // With dv 5 and dw 8, v is near; with dv 0 and dw 8, w is near. At equal distance w is taken,
    // unless v is flat and w is not: then the flat face is the near one.
    if (dw > 0.0) {
      if (!(0.0 < dv && dv < dw)) {
        near = w;
        far = v;
        if (std::fabs(dv - dw) < FR_RESABS && v && v->m_seenFlat && !w->m_seenFlat) {
          near = v;
          far = w;
        }
      }
    }
    edge->m_nearFace = near;
    edge->m_farFace = far;
    if (!near) continue;
    const FRPosition m = e.mid_pos();
    bool matched = false;
    // Tries 1, 2, 4, 8 and 16 times FR_RESABS and stops after the first tolerance that matches, so
    // a close edge is not joined by looser ones. Each projection of the near face gives at most
    // one model edge per pass.
    for (double t = FR_RESABS; t < 20.0 * FR_RESABS && !matched; t *= 2.0) {
      for (int k = 0; k < near->m_projections.num_entry(); ++k) {
        FRFaceProjection* projection = near->m_projections[k];
        MODENT_LIST projected;
        (void)MOD_BODY(projection->m_sheet).all_edges(projected);
        for (int s = 0; s < projected.num_ents(); ++s) {
          FRPosition closest;
          double param = 0.0;
          (void)MOD_EDGE(projected.get(s)).getClosestPointOn(m, closest, param);
          if (closest.project_on_plane(p, d).distance(m) >= t) continue;
          matched = true;
          int x = 0;
          // An edge without a model edge still counts as matched, so the tolerance is not widened
          // for it, but the search goes on through this projection's other edges.
          if (!projection->m_edgeMap.Lookup(projected.get(s), x) || x == 0) continue;
          edge->m_modelEdges.add(x);
          MOD_COEDGE first = MOD_EDGE(x).coedge();
          // Steps to the face on the other side of the model edge, whichever of the two coedges
          // comes first.
          if (!first.isNULL() && first.owner_face().data() == projection->m_face) {
            first = first.partner();
          }
          if (!first.isNULL()) {
            const MOD_FACE across = first.owner_face();
            int wall = 0;
            (void)IsProjectableFace(across, d, wall);
            // A wall the far visible face already shows is not recorded as standing on this edge.
            if (wall && (!far || !far->m_modelFaces.find(across.data()))) {
              edge->m_sideFaces.add(across.data());
            }
          }
          break;
        }
      }
    }
  }
  // Done last, when the records are complete and their addresses final; the map's destructor takes
  // the attributes off again.
  PutVisibleEdgeAttributes(map->m_visibleEdges);
  PutVisibleFaceAttributes(map->m_visibleFaces);
  return 1;
}
