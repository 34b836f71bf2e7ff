/*
 * Derives the bend line and bend edge of a flange from the way its faces meet those of its
 * support, and shifts recreation sketches onto the chosen face. Results are kept in the recreation
 * information attached to the flange record, which the methods share. For an edge flange the order
 * matters: SetClassification, then ComputeMaterialSide, which creates that information if absent
 * and stores the side, then PlaceRecreationSketches, which reads it. All moving of entities goes
 * through SMFRMoveEntityToFacePlane, and sketches are built anew and then set, so a failure on the
 * way leaves the stored one as it was.
 */
#include "sheetmetal/recognisers/SMFRMaterialManagers.h"

#include "base/geometry/FRTransf.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"
#include "param/FRSketch.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRFlangeUtil.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRMaterialClassification.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The zero test comes first so that no face object is asked about a null tag.
bool IsPlanarFace(int face) { return face && MILFace(face).IsPlanar().GetValue(); }

// The last planar face of the list; a null handle when there is none.
MOD_FACE LastPlanar(const AFRList<int>& faces) {
  for (int i = faces.num_entry() - 1; i >= 0; --i) {
    if (IsPlanarFace(faces[i])) return MOD_FACE(faces[i]);
  }
  return MOD_FACE();
}

// The first curve where the two faces' surfaces meet; a null handle when they do not.
MOD_CURVE IntersectFaceSurfaces(const MOD_FACE& a, const MOD_FACE& b) {
  if (a.isNULL() || b.isNULL()) return MOD_CURVE();
  // The intersection runs on copies, which are deleted below on every path, so the faces' own
  // geometry is not touched.
  MOD_SURFACE sa = a.geometry().copy();
  MOD_SURFACE sb = b.geometry().copy();
  MODENT_LIST curves;
  MOD_CURVE line;
  if (!sa.isNULL() && !sb.isNULL() &&
      MilIntersectors().IntersectSurfaceWithSurface(sa, sb, curves) && curves.num_ents() > 0) {
    line = MOD_CURVE(curves.get(0));
    // Only the first curve is handed back. The others are deleted here because nobody else holds
    // them.
    for (int i = 1; i < curves.num_ents(); ++i) (void)MOD_CURVE(curves.get(i)).delete_curve();
  }
  if (!sa.isNULL()) (void)sa.delete_surf();
  if (!sb.isNULL()) (void)sb.delete_surf();
  return line;
}

// The face on whose plane a flange's sketch lies for the material side: 2 and 3 the flange's
// two sides, swapped when the flange's top side is the outside of its bend.
MOD_FACE MaterialFace(const SMFRFeatureData* flange, const SMFRFeatureData* support, int side) {
  if (!flange || !support) return MOD_FACE();
  // With the top side inside the bend, side 2 gives the bottom face and side 3 the top. Otherwise
  // side 2 gives the top and side 3 the bottom.
  const bool topInside = SMFRFlangeUtil::ClassifyFlangeMaterial(flange, support) == 1;
  const MOD_FACE top = LastPlanar(flange->GetTopFaces());
  const MOD_FACE bottom = LastPlanar(flange->GetBottomFaces());
  if (side == 2) return topInside ? bottom : top;
  if (side == 3) return topInside ? top : bottom;
  // Side 1 and values out of range give a null handle, which PlaceRecreationSketches takes as
  // nothing to move.
  return MOD_FACE();
}

// The support's planar top face the flange's bend leaves: the first that meets none of the
// flange's curved top faces stops the scan, else the last.
MOD_FACE ProfileBaseFace(const SMFRFeatureData* support, const SMFRFeatureData* flange) {
  // Both records are dereferenced without a check, so callers must rule out null first.
  const AFRList<int> top = support->GetTopFaces();
  AFRList<int> curved;
  const AFRList<int> flangeTop = flange->GetTopFaces();
  for (int i = 0; i < flangeTop.num_entry(); ++i) {
    if (!IsPlanarFace(flangeTop[i])) curved.push(flangeTop[i]);
  }
  MOD_FACE base;
  for (int i = 0; i < top.num_entry(); ++i) {
    if (!IsPlanarFace(top[i])) continue;
    base = MOD_FACE(top[i]);
    // One curved face without a common coedge is enough to end the scan. With curved faces c1 and
    // c2, a first face meeting both is passed over, and a second meeting only c1 is returned. With
    // no curved faces the flag stays true throughout, and the last planar face is the result.
    bool meetsAll = true;
    for (int k = 0; k < curved.num_entry() && meetsAll; ++k) {
      if (base.find_common_coedge(MOD_FACE(curved[k])).isNULL()) meetsAll = false;
    }
    if (!meetsAll) break;
  }
  return base;
}

// A sketch on the face's plane holding the entity: a copy when the flange's top side is the
// inside of its bend, else the entity moved onto the face opposite the base. 0 when it could
// not be made.
int ProfileSketchOn(const MOD_FACE& base, const SMFRFeatureData* support,
                    const SMFRFeatureData* flange, const FRSketchEntity* entity, FRSketch& out) {
  // The result says whether the entity was placed properly, not whether the sketch is empty: an
  // entity without a reference point is still added on the second path, yet 0 is returned.
  if (base.isNULL()) return 0;
  if (SMFRFlangeUtil::ClassifyFlangeMaterial(flange, support) == 1) {
    out.SetPlane(base.getPointOnFace(), base.planar_normal());
    return out.AddEntity(entity->Clone());
  }
  AFRList<int> one;
  one.push(base.data());
  AFRList<int> opposite;
  (void)SMFRUtil().GetOppositeFacesOfList(one, opposite);
  if (opposite.num_entry() == 0) return 0;
  const MOD_FACE far(opposite[0]);
  FRSketchEntity* moved = nullptr;
  const int ok = SMFRMoveEntityToFacePlane(far, entity, moved);
  if (!moved) return 0;
  out.SetPlane(far.getPointOnFace(), far.planar_normal());
  (void)out.AddEntity(moved);
  return ok;
}

}  // namespace

int SMFRMoveEntityToFacePlane(const MOD_FACE& face, const FRSketchEntity* entity,
                              FRSketchEntity*& out) {
  // Cleared first, so that after any failure the caller can test the pointer or delete it.
  out = nullptr;
  if (!entity || face.isNULL()) return 0;
  const FRPosition root = face.getPointOnFace();
  const FRUnitVector normal = face.planar_normal();
  FRPosition reference;
  int result = 1;
  // Each type supplies one point that stands for the whole entity: a line its first point, a
  // circle the second point GetData fills in, a spline its first control point.
  switch (entity->GetType()) {
    case FR_SKETCH_LINE: {
      FRPosition end;
      static_cast<const FRSketchLine*>(entity)->GetData(reference, end);
      break;
    }
    case FR_SKETCH_CIRCLE: {
      FRPosition centre, end, middle;
      static_cast<const FRSketchCircle*>(entity)->GetData(centre, reference, end, middle);
      break;
    }
    case FR_SKETCH_SPLINE: {
      const auto* spline = static_cast<const FRSketchSpline*>(entity);
      std::vector<int> header(4, 0);
      // The minimum sizes keep the buffers usable when the spline reports empty arrays. Three
      // zeroed values can then still be read below, which makes the reference the origin.
      std::vector<double> knots(static_cast<size_t>(std::max(1, spline->GetKnotValueArraySize())));
      std::vector<double> points(
          static_cast<size_t>(std::max(3, spline->GetControlPointArraySize())));
      spline->GetData(header.data(), knots.data(), points.data());
      reference = FRPosition(points[0], points[1], points[2]);
      break;
    }
    default:
      // No reference point: the origin stands in.
      result = 0;
      break;
  }
  // The entity is translated as a whole by the offset of its reference point, not flattened onto
  // the plane. For the plane z = 5 and a line from (1,2,0) to (4,2,1), the offset is (0,0,5) and
  // the line becomes (1,2,5) to (4,2,6). Only an entity already parallel to the plane ends up
  // lying in it.
  const FRPosition onPlane = reference.project_on_plane(root, normal);
  // The transform works on whole sketches, so a copy of the entity is wrapped in one.
  FRSketch holder;
  (void)holder.AddEntity(entity->Clone());
  FRSketch moved;
  TransformSketch(GetTranslateTransf(onPlane - reference), holder, moved);
  const AFRList<FRSketchEntity*> entities = moved.GetSketchEntityList();
  if (entities.num_entry() == 0 || !entities[0]) return 0;
  // Cloned again because the entities of the moved sketch go with it at return. The caller owns
  // this copy.
  out = entities[0]->Clone();
  return result;
}

// ---- Contour flanges ----

SMFRContourFlangeMaterialManager::~SMFRContourFlangeMaterialManager() = default;

int SMFRContourFlangeMaterialManager::SetClassification(
    SMFRMaterialClassification* classification) {
  // Any earlier object is deleted. Null is accepted here, unlike in the edge flange manager.
  m_classification.reset(classification);
  return 1;
}

int SMFRContourFlangeMaterialManager::ComputeMaterialSide(SMFRFeatureData* flange,
                                                          SMFRFeatureData* support,
                                                          MOD_CURVE& bendLine, MOD_EDGE& bendEdge) {
  if (!flange || !support) return 1;
  auto* info = dynamic_cast<SMFRContourFlangeRecreationInfo*>(flange->GetRecreationInfo());
  if (!info) return 0;
  const int type = 3;
  // Stored before the faces are examined, so a return of 0 further down still leaves type 3 in the
  // record.
  info->SetMaterialSide(&type);
  MOD_FACE m;
  const AFRList<int> supportTop = support->GetTopFaces();
  for (int i = 0; i < supportTop.num_entry() && m.isNULL(); ++i) {
    if (IsPlanarFace(supportTop[i])) m = MOD_FACE(supportTop[i]);
  }
  AFRList<int> planarTop, curvedTop, planarBottom, curvedBottom;
  const AFRList<int> top = flange->GetTopFaces();
  const AFRList<int> bottom = flange->GetBottomFaces();
  for (int i = 0; i < top.num_entry(); ++i)
    (IsPlanarFace(top[i]) ? planarTop : curvedTop).push(top[i]);
  for (int i = 0; i < bottom.num_entry(); ++i)
    (IsPlanarFace(bottom[i]) ? planarBottom : curvedBottom).push(bottom[i]);
  // Faces the choices below read; without them nothing can be told.
  if (m.isNULL() || curvedTop.num_entry() == 0 || planarTop.num_entry() == 0 ||
      planarBottom.num_entry() == 0)
    return 0;
  // Takes the first entry when told to or when it is the only one, otherwise the second: {7, 9}
  // with false gives 9, {7} gives 7. Entries past the second are not considered. The list must not
  // be empty, which the check above ensures.
  auto pick = [](const AFRList<int>& list, bool first) {
    return MOD_FACE(list[first || list.num_entry() < 2 ? 0 : 1]);
  };
  // The choice follows the chain of contact outwards from the support: g is the curved top face
  // that borders m, and l the planar top face that borders g. In each case the second entry is
  // taken, untested, when the first has no common coedge.
  const MOD_FACE g = pick(curvedTop, !m.find_common_coedge(MOD_FACE(curvedTop[0])).isNULL());
  MOD_FACE l = pick(planarTop, !g.find_common_coedge(MOD_FACE(planarTop[0])).isNULL());
  // True when the first planar bottom face lies between the first two curved ones; that face is
  // then preferred, otherwise the second.
  const bool sharesBoth =
      curvedBottom.num_entry() >= 2 &&
      !MOD_FACE(planarBottom[0]).find_common_coedge(MOD_FACE(curvedBottom[0])).isNULL() &&
      !MOD_FACE(planarBottom[0]).find_common_coedge(MOD_FACE(curvedBottom[1])).isNULL();
  MOD_FACE h = pick(planarBottom, sharesBoth);
  const MOD_COEDGE shared = m.find_common_coedge(g);
  bendEdge = shared.isNULL() ? MOD_EDGE() : shared.edge();
  // After the swap the line is computed with the flange's bottom plane instead of its top plane.
  // Without it, h plays no part.
  if (SMFRFlangeUtil::ClassifyFlangeMaterial(flange, support) == 0) std::swap(l, h);
  // Surfaces are intersected rather than faces because the bend separates the two walls: the line
  // lies where their planes would meet if extended.
  bendLine = IntersectFaceSurfaces(m, l);
  return type;
}

int SMFRContourFlangeMaterialManager::BuildProfileSketch(SMFRFeatureData* support,
                                                         SMFRFeatureData* flange,
                                                         const FRSketchEntity* entity) const {
  if (!support || !flange || !entity) return 0;
  auto* info = dynamic_cast<SMFRContourFlangeRecreationInfo*>(flange->GetRecreationInfo());
  if (!info) return 0;
  FRSketch sketch;
  (void)ProfileSketchOn(ProfileBaseFace(support, flange), support, flange, entity, sketch);
  // The outcome of ProfileSketchOn is not consulted, so the stored sketch is replaced even by an
  // empty one. The edge flange version keeps its old sketch in that case.
  info->SetSketch2(sketch);
  return 1;
}

// ---- Edge flanges ----

SMFREdgeFlangeMaterialManager::~SMFREdgeFlangeMaterialManager() = default;

int SMFREdgeFlangeMaterialManager::SetClassification(SMFRMaterialClassification* classification) {
  // A null argument is refused and the classification already held stays in place.
  if (!classification) return 0;
  m_classification.reset(classification);
  return 1;
}

int SMFREdgeFlangeMaterialManager::ComputeMaterialSide(SMFRFeatureData* flange,
                                                       SMFRFeatureData* support,
                                                       MOD_CURVE& bendLine, MOD_EDGE& bendEdge) {
  // Nothing classified is no material side: saying 1 would have the caller record a null
  // edge and line as the flange's bend.
  if (!flange || !support || !m_classification) return 0;
  (void)m_classification->Classify(flange);
  const int side = m_classification->GetMaterialType();
  auto* info = dynamic_cast<SMFREdgeFlangeRecreationInfo*>(flange->GetRecreationInfo());
  // Created on demand and handed to the flange, so later calls for this flange find it.
  if (!info) {
    info = new SMFREdgeFlangeRecreationInfo;
    flange->SetRecreationInfo(info);
  }
  // The side is recorded before the range test, so an unusable value is stored as well;
  // MaterialFace finds no face for it.
  info->SetMaterialSide(&side);
  if (side < 1 || side > 3) return 0;
  const MOD_FACE e = LastPlanar(support->GetTopFaces());
  const AFRList<int> top = flange->GetTopFaces();
  const MOD_FACE b = top.num_entry() ? MOD_FACE(top[top.num_entry() - 1]) : MOD_FACE();
  // When either face is missing, bendEdge keeps the value the caller passed in. When both exist
  // but do not touch, it becomes a null handle.
  if (!e.isNULL() && !b.isNULL()) {
    const MOD_COEDGE shared = e.find_common_coedge(b);
    bendEdge = shared.isNULL() ? MOD_EDGE() : shared.edge();
  }
  // For side 1 the line is the curve of the bend edge itself. For sides 2 and 3 it is a new curve,
  // where the support's plane meets that of the chosen flange face.
  if (side == 1) {
    bendLine = bendEdge.isNULL() ? MOD_CURVE() : bendEdge.geometry();
  } else {
    bendLine = IntersectFaceSurfaces(e, MaterialFace(flange, support, side));
  }
  return side;
}

int SMFREdgeFlangeMaterialManager::PlaceRecreationSketches(SMFRFeatureData* flange,
                                                           SMFRFeatureData* support) {
  auto* info =
      flange ? dynamic_cast<SMFREdgeFlangeRecreationInfo*>(flange->GetRecreationInfo()) : nullptr;
  // Nothing to place counts as success, here and for a missing face below.
  if (!info || !support) return 1;
  const MOD_FACE face = MaterialFace(flange, support, info->GetMaterialSide());
  if (face.isNULL()) return 1;
  // Each sketch moved onto the face; the section only when every entity moves.
  auto moveAll = [&face](const FRSketch& sketch, bool whole, FRSketch& out) {
    const AFRList<FRSketchEntity*> entities = sketch.GetSketchEntityList();
    out.SetPlane(face.getPointOnFace(), face.planar_normal());
    for (int i = 0; i < entities.num_entry(); ++i) {
      FRSketchEntity* moved = nullptr;
      const int ok = SMFRMoveEntityToFacePlane(face, entities[i], moved);
      // A failed move may still have produced a copy, which has to be deleted. The section is then
      // given up entirely, while wall and flat sketches go on without that entity.
      if (!ok) {
        delete moved;
        if (whole) return false;
        continue;
      }
      (void)out.AddEntity(moved);
    }
    return true;
  };
  FRSketch section;
  // The section is replaced only if complete; otherwise the stored one remains.
  if (moveAll(info->GetSketch3(), true, section)) info->SetSketch3(section);
  FRSketch wall;
  (void)moveAll(info->GetSketch1(), false, wall);
  info->SetSketch1(wall);
  FRSketch flat;
  (void)moveAll(info->GetSketch2(), false, flat);
  info->SetSketch2(flat);
  return 1;
}

int SMFREdgeFlangeMaterialManager::BuildProfileSketch(SMFRFeatureData* support,
                                                      SMFRFeatureData* flange,
                                                      const FRSketchEntity* entity) const {
  if (!support || !flange || !entity) return 0;
  auto* info = dynamic_cast<SMFREdgeFlangeRecreationInfo*>(flange->GetRecreationInfo());
  if (!info) return 0;
  FRSketch sketch;
  // An entity that could not be moved properly leaves the fourth sketch as it was.
  if (!ProfileSketchOn(ProfileBaseFace(support, flange), support, flange, entity, sketch)) return 0;
  info->SetSketch4(sketch);
  return 1;
}

int SMFREdgeFlangeMaterialManager::SetRecreationSketch(SMFRFeatureData* flange,
                                                       const FRSketch& sketch) const {
  if (!flange) return 0;
  auto* info = dynamic_cast<SMFREdgeFlangeRecreationInfo*>(flange->GetRecreationInfo());
  // A flange without edge flange information is left alone, and the call still reports 1.
  if (info) info->SetSketch1(sketch);
  return 1;
}

int SMFREdgeFlangeMaterialManager::AdjustSketchAtEdge(SMFRFeatureData* flange,
                                                      const FRSketchEntity* entity,
                                                      const MOD_EDGE& edge) const {
  if (!flange || !entity || edge.isNULL()) return 0;
  auto* info = dynamic_cast<SMFREdgeFlangeRecreationInfo*>(flange->GetRecreationInfo());
  const MOD_FACE face = LastPlanar(flange->GetTopFaces());
  if (!info || face.isNULL()) return 0;
  // The copy owns the entities the list names.
  const FRSketch current = info->GetSketch2();
  const AFRList<FRSketchEntity*> entities = current.GetSketchEntityList();
  std::vector<FRSketchEntity*> work;
  // Frees whatever the work list still holds. Entries passed on to a sketch are set to null
  // beforehand, and deleting null does nothing.
  auto release = [&work]() {
    for (FRSketchEntity* e : work) delete e;
  };
  for (int i = 0; i < entities.num_entry(); ++i) {
    FRSketchEntity* moved = nullptr;
    // All entities are moved before anything is compared or changed. One failure abandons the
    // adjustment with the stored sketch intact.
    if (!SMFRMoveEntityToFacePlane(face, entities[i], moved)) {
      delete moved;
      release();
      return 0;
    }
    work.push_back(moved);
  }
  const FRPosition start = edge.start_vertex().get_point();
  const FRPosition end = edge.end_vertex().get_point();
  const int n = static_cast<int>(work.size());
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (work[static_cast<size_t>(i)]->GetType() != FR_SKETCH_LINE) continue;
    FRPosition a, b;
    static_cast<FRSketchLine*>(work[static_cast<size_t>(i)])->GetData(a, b);
    // Direction counts: a line running from the edge's end to its start is not a match. If several
    // lines match, the last one wins.
    if (a == start && b == end) at = i;
  }
  // No line on the edge means there is nothing to adjust, which is reported as success.
  if (at < 0 || n == 0) {
    release();
    return 1;
  }
  // The sketch is treated as a closed ring, so indices wrap. With four entities and the match at
  // 0, the neighbours are 3 and 1; with two entities both are entry 1.
  auto* before = work[static_cast<size_t>((at + n - 1) % n)];
  auto* after = work[static_cast<size_t>((at + 1) % n)];
  FRSketchEntity* line = nullptr;
  // The entity is moved only once both neighbours are known to be lines, so line may still be null
  // when it is deleted below.
  if (before->GetType() != FR_SKETCH_LINE || after->GetType() != FR_SKETCH_LINE ||
      !SMFRMoveEntityToFacePlane(face, entity, line) || line->GetType() != FR_SKETCH_LINE) {
    delete line;
    release();
    return 0;
  }
  FRPosition p, q;
  static_cast<FRSketchLine*>(line)->GetData(p, q);
  // The neighbours meet the new line; with two lines the one neighbour takes both ends.
  FRPosition a, b;
  // The line before keeps its start and now ends at p; the line after starts at q and keeps its
  // end. The second GetData must follow the first SetData: with a single neighbour it reads back
  // the end just set to p, and that line finishes as q to p.
  static_cast<FRSketchLine*>(before)->GetData(a, b);
  static_cast<FRSketchLine*>(before)->SetData(a, p);
  static_cast<FRSketchLine*>(after)->GetData(a, b);
  static_cast<FRSketchLine*>(after)->SetData(q, b);
  FRSketch flat;
  flat.SetPlane(face.getPointOnFace(), face.planar_normal());
  for (int i = 0; i < n; ++i) {
    // The new line takes the old one's position, which keeps the ring in order. The old line stays
    // in the work list and is freed by release.
    if (i == at) {
      (void)flat.AddEntity(line);
      line = nullptr;
    } else {
      (void)flat.AddEntity(work[static_cast<size_t>(i)]);
      work[static_cast<size_t>(i)] = nullptr;
    }
  }
  delete line;
  release();
  info->SetSketch2(flat);
  return 1;
}
