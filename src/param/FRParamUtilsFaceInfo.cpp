// Face information lists: the records of a face chain with the two limits each face's
// profile segment runs between.

#include "param/FRParamUtils.h"

#include "base/geometry/FRConstants.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/topology/MDLCoEdge.h"
#include "param/FRFaceWithLimits.h"
#include "param/detail/FaceLists.h"

#include <functional>

namespace {

using fr::param::detail::OuterCoedgesOf;

bool FaceHasEdges(const MOD_FACE& face, int e1, int e2) {
  MODENT_LIST edges;
  (void)face.all_edges(edges);
  return edges.find(e1) && edges.find(e2);
}

bool StartOrEndOnFace(const MOD_FACE& face, const MOD_EDGE& edge) {
  return face.isOnFace(edge.start_pos(), 0) == 1 || face.isOnFace(edge.end_pos(), 0) == 1;
}

bool NearSurface(const MOD_SURFACE& surface, const FRPosition& point) {
  FRPosition closest;
  return surface.GetClosestPoint(point, closest) == 1 && point.distance(closest) < FR_RESABS;
}

bool StartOrEndNearSurface(const MOD_FACE& face, const MOD_EDGE& edge) {
  const MOD_SURFACE surface = face.geometry();
  return NearSurface(surface, edge.start_pos()) || NearSurface(surface, edge.end_pos());
}

// The first coedge of the face's outer loops whose partner face is the neighbour (and that
// is not the one to skip).
MOD_COEDGE CoedgeTowards(const MOD_FACE& face, int neighbour, int skip) {
  const AFRList<int> coedges = OuterCoedgesOf(face);
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_COEDGE coedge(coedges[i]);
    if (coedges[i] != skip && coedge.owner_face_partner().data() == neighbour) return coedge;
  }
  return MOD_COEDGE();
}

// The one curve where the two surfaces meet; null (and nothing left behind) otherwise.
MOD_CURVE SingleIntersection(const MOD_FACE& face, const MOD_FACE& neighbour) {
  MODENT_LIST curves;
  MilIntersectors intersectors;
  const int ok =
      intersectors.IntersectSurfaceWithSurface(face.geometry(), neighbour.geometry(), curves);
  if (ok && curves.num_ents() == 1) return MOD_CURVE(curves.get(0));
  for (int i = 0; i < curves.num_ents(); ++i) (void)MOD_CURVE(curves.get(i)).delete_curve();
  return MOD_CURVE();
}

// A reversed copy of the edge's curve when, at the coedge's middle, the curve runs against
// the coedge as the face sees it (the coedge's tangent turned for a reversed face); null
// when the curve already runs that way.
MOD_CURVE TurnedAlongCoedge(const MOD_FACE& face, const MOD_COEDGE& coedge) {
  const MOD_CURVE curve = coedge.edge().geometry();
  FRVector reference = coedge.mid_tangent();
  if (face.sense() == 0) reference = -reference;
  FRPosition closest;
  double t = 0.0;
  FRUnitVector tangent;
  if (curve.GetClosestPoint(coedge.mid_pos(), closest, t) != 1 || curve.GetTangent(t, tangent) != 1) {
    return MOD_CURVE();
  }
  return reference % tangent < 0.0 ? curve.reverse() : MOD_CURVE();
}

}  // namespace

void FRParamUtils::BuildFaceInfoList(AFRList<int>& edges, AFRList<int>& faces,
                                     AFR_Lin_List& result) {
  const int n = edges.num_entry();
  int previous = 0;
  for (int i = 0; i < n; ++i) {
    MOD_EDGE first(edges[i]);
    MOD_EDGE second(edges[(i + 1) % n]);
    if (first.isNULL() || second.isNULL()) continue;
    const std::function<bool(const MOD_FACE&)> tries[] = {
        [&](const MOD_FACE& f) { return FaceHasEdges(f, first.data(), second.data()); },
        [&](const MOD_FACE& f) { return StartOrEndOnFace(f, first) && StartOrEndOnFace(f, second); },
        [&](const MOD_FACE& f) {
          return StartOrEndNearSurface(f, first) && StartOrEndNearSurface(f, second);
        },
    };
    int found = 0;
    for (const auto& test : tries) {
      for (int j = 0; j < faces.num_entry() && !found; ++j) {
        if (faces[j] != previous && test(MOD_FACE(faces[j]))) found = faces[j];
      }
      if (found) break;
    }
    if (!found) continue;
    MOD_FACE face(found);
    result.add(new FRFaceWithLimits(face, first, second));
    previous = found;
  }
}

void FRParamUtils::BuildSurfaceInfoList(AFRList<int>& faces, AFR_Lin_List& result) {
  const int n = faces.num_entry();
  if (n < 2) return;
  for (int i = 0; i < n; ++i) {
    MOD_FACE face(faces[i]);
    const int previous = faces[(i + n - 1) % n];
    const int next = faces[(i + 1) % n];
    const MOD_COEDGE toPrevious = CoedgeTowards(face, previous, 0);
    // In a chain of two faces both neighbours are the same face: the second limit is then
    // the other edge shared with it.
    const MOD_COEDGE toNext = CoedgeTowards(face, next, previous == next ? toPrevious.data() : 0);
    MOD_EDGE e1 = toPrevious.isNULL() ? MOD_EDGE() : toPrevious.edge();
    MOD_EDGE e2 = toNext.isNULL() ? MOD_EDGE() : toNext.edge();
    if (!e1.isNULL() && !e2.isNULL()) {
      result.add(new FRFaceWithLimits(face, e1, e2));
      continue;
    }
    // Curves made here are this face's to delete once the record holds its copies.
    MODENT_LIST made;
    MOD_CURVE c1 = e1.isNULL() ? SingleIntersection(face, MOD_FACE(previous)) : e1.geometry();
    if (e1.isNULL() && !c1.isNULL()) made.push(c1.data());
    MOD_CURVE c2 = e2.isNULL() ? SingleIntersection(face, MOD_FACE(next)) : e2.geometry();
    if (e2.isNULL() && !c2.isNULL()) made.push(c2.data());
    if (!c1.isNULL() && !c2.isNULL()) {
      const mil_surf_type kind = face.analytic_type();
      if (kind == mil_surf_cone || kind == mil_surf_torus) {
        if (!e1.isNULL()) {
          const MOD_CURVE turned = TurnedAlongCoedge(face, toPrevious);
          if (!turned.isNULL()) {
            c1 = turned;
            made.push(turned.data());
          }
        }
        if (!e2.isNULL()) {
          const MOD_CURVE turned = TurnedAlongCoedge(face, toNext);
          if (!turned.isNULL()) {
            c2 = turned;
            made.push(turned.data());
          }
        }
      }
      MOD_SURFACE surface = face.geometry();
      auto* record = new FRFaceWithLimits(surface, c1, c2, 0);
      record->SetFace(face.data());
      result.add(record);
    }
    for (int k = 0; k < made.num_ents(); ++k) (void)MOD_CURVE(made.get(k)).delete_curve();
  }
}

void FRParamUtils::SetCurveDirectionClues(AFR_Lin_List& records, FRUnitVector direction,
                                          AFRList<int>& a, AFRList<int>& b) {
  for (int i = 0; i < records.num_entry(); ++i) {
    auto* record = static_cast<FRFaceWithLimits*>(records[i]);
    if (!record) continue;
    const int face = record->GetFace();
    const bool inA = a.find(face) == 1;
    if (!inA && !b.find(face)) continue;
    FRPosition reference;
    int edge = 0, curve = 0;
    if (record->GetEdge1(edge)) {
      reference = MOD_EDGE(edge).start_pos();
    } else if (record->GetCurve1(curve)) {
      FRVector lineDirection;
      if (MOD_CURVE(curve).getLineParams(reference, lineDirection) != 1) reference = FRPosition();
    }
    const MOD_FACE f(face);
    const FRUnitVector normal = f.normal(f.get_closest_point(reference));
    FRUnitVector clue = normalise(direction * normal);
    if (!inA) clue = -clue;
    record->SetCurveDirectionClueFlag(1);
    record->SetCurveStartDirection(clue);
  }
}

void FRParamUtils::DeleteFaceInfoList(AFR_Lin_List& records) {
  for (int i = 0; i < records.num_entry(); ++i) {
    delete static_cast<FRFaceWithLimits*>(records[i]);
  }
}
