/*
 * Translates the face tags stored in features from a working body to the matching faces of another
 * body. A map pairs two face lists by position, can be rekeyed when the working body is replaced,
 * and is then applied to hole, user, fillet and milling features, which are rewritten in place.
 * For a milling feature the order matters: its face lists go first, because contour tracing
 * compares partners with the mapped created walls, and the edge-to-face maps are rewritten only
 * after tracing has read their old values. Applying a map twice would look partners up as working
 * faces and tends to lose them.
 */
#include "mappers/CMfgMapperContext.h"

#include "base/geometry/FRConstants.h"
#include "features/CMfgFaceTaperInfo.h"
#include "features/CMfgFilletFeature.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgUserFeature.h"
#include "features/FRHoleFeature.h"
#include "mappers/CMfgMillingFeatureParameterizer.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

namespace {

// The order of the modeler's list is kept, because the position of a face is what identifies its
// partner on the other body. A zero tag gives an empty list without asking the modeler.
AFRList<int> FacesOf(int body) {
  AFRList<int> faces;
  if (!body) return faces;
  MODENT_LIST found;
  (void)MOD_BODY(body).all_faces(found);
  for (int i = 0; i < found.num_ents(); ++i) faces.append(found.get(i));
  return faces;
}

AFRList<int> Mapped(const FRMap<int, int>& map, const AFRList<int>& in) {
  AFRList<int> out;
  CMfgMapperContext::MapFaceList(map, in, out);
  return out;
}

}  // namespace

FRMap<int, int> CMfgMapperContext::BuildFaceMap(int& first, int& second) {
  FRMap<int, int> map;
  const AFRList<int> a = FacesOf(first);
  const AFRList<int> b = FacesOf(second);
  // The shorter list sets the limit: bodies with 5 and 3 faces give 3 entries, and the last two
  // faces of the first body have no partner.
  const int n = a.num_entry() < b.num_entry() ? a.num_entry() : b.num_entry();
  for (int i = 0; i < n; ++i) map.SetAt(a[i], b[i]);
  return map;
}

void CMfgMapperContext::RekeyFaceMap(FRMap<int, int>& map, int& oldBody, int& newBody) {
  const AFRList<int> a = FacesOf(oldBody);
  const AFRList<int> b = FacesOf(newBody);
  // Collected first, so that a new key equal to an old one is never removed again.
  FRMap<int, int> moved;
  // With entries 10 to 1 and 11 to 2, old faces 10, 11 and new faces 11, 12, writing straight into
  // the map would overwrite the entry of 11 before it was read. Gathering gives 11 to 1 and 12 to
  // 2. Old faces beyond the length of the new list keep their entries.
  for (int i = 0; i < a.num_entry() && i < b.num_entry(); ++i) {
    int value = 0;
    if (!map.Lookup(a[i], value)) continue;
    (void)map.RemoveKey(a[i]);
    moved.SetAt(b[i], value);
  }
  auto pos = moved.GetStartPosition();
  while (pos) {
    int key = 0, value = 0;
    moved.GetNextAssoc(pos, key, value);
    map.SetAt(key, value);
  }
}

// The list of faces is taken by value, so a caller may pass the same list as input and as out
// without the additions disturbing the search.
void CMfgMapperContext::TransferFacesByPosition(int& from, int& to, AFRList<int> faces,
                                                AFRList<int>& out) {
  if (faces.num_entry() == 0) return;
  const AFRList<int> a = FacesOf(from);
  const AFRList<int> b = FacesOf(to);
  for (int i = 0; i < a.num_entry() && i < b.num_entry(); ++i) {
    if (faces.find(a[i])) (void)out.add(b[i]);
  }
}

// The two lists must be different objects: partners added to out would otherwise be walked as
// further input.
void CMfgMapperContext::MapFaceList(const FRMap<int, int>& map, const AFRList<int>& in,
                                    AFRList<int>& out) {
  for (int i = 0; i < in.num_entry(); ++i) {
    int partner = 0;
    if (map.Lookup(in[i], partner)) (void)out.add(partner);
  }
}

void CMfgMapperContext::MapHoleFeatureFaces(const FRMap<int, int>& map,
                                            const AFRList<FRHoleFeature*>& records) {
  for (int i = 0; i < records.num_entry(); ++i) {
    FRHoleFeature* hole = records[i];
    if (!hole) continue;
    hole->SetEndFaces1(Mapped(map, hole->GetEndFaces1()));
    hole->SetEndFaces2(Mapped(map, hole->GetEndFaces2()));
    hole->SetShellFaces(Mapped(map, hole->GetShellFaces()));
    hole->SetSharedFaces(Mapped(map, hole->GetSharedFaces()));
    hole->SetSupportEndFaces1(Mapped(map, hole->GetSupportEndFaces1()));
    hole->SetSupportEndFaces2(Mapped(map, hole->GetSupportEndFaces2()));
  }
}

void CMfgMapperContext::MapUserFeatures(const FRMap<int, int>& map,
                                        const CMfgList<CMfgObject*>& features) {
  auto pos = features.GetHeadPosition();
  while (pos) {
    auto* feature = dynamic_cast<CMfgUserFeature*>(features.GetNext(pos));
    if (!feature) continue;
    AFRList<int> faces, mapped;
    feature->GetFeatureFaces(faces);
    MapFaceList(map, faces, mapped);
    feature->SetFeatureFaces(mapped);
    // Both lists are emptied before the second round because mapping only adds; without this the
    // base faces would also contain the feature faces.
    faces.clear();
    mapped.clear();
    feature->GetBaseFaces(faces);
    MapFaceList(map, faces, mapped);
    feature->SetBaseFaces(mapped);
  }
}

void CMfgMapperContext::MapFilletFeatures(const FRMap<int, int>& map,
                                          const CMfgList<CMfgObject*>& fillets) {
  auto pos = fillets.GetHeadPosition();
  while (pos) {
    auto* fillet = dynamic_cast<CMfgFilletFeature*>(fillets.GetNext(pos));
    if (!fillet) continue;
    // All four lists are read before the first one is written, so no setter can change what a
    // later getter returns.
    AFRList<int> faces, springs1, springs2, cross;
    fillet->GetFaceList(faces);
    fillet->GetSpringFaces1(springs1);
    fillet->GetSpringFaces2(springs2);
    fillet->GetCrossFaces(cross);
    fillet->SetSpringFaces1(Mapped(map, springs1));
    fillet->SetSpringFaces2(Mapped(map, springs2));
    fillet->SetCrossFaces(Mapped(map, cross));
    fillet->SetFaceList(Mapped(map, faces));
  }
}

int CMfgMapperContext::LiesOutsideDepthRange(int face, const CMfgMillingFeature* f) {
  if (!f) return 0;
  double axisIn[3] = {0.0, 0.0, 0.0};
  f->GetAxis(axisIn);
  const FRVector axis(axisIn[0], axisIn[1], axisIn[2]);
  AFRList<int> ends;
  f->GetCreatedEndFaces(ends);
  // Without a created end face there is no floor to measure from, and the face counts as inside;
  // promotion then takes every virtual face.
  if (ends.num_entry() == 0) return 0;
  const FRPosition p = MOD_FACE(ends[0]).getPointOnFace();
  const double depth = f->GetMaxDepth();
  MODENT_LIST outer, inner;
  MOD_FACE(face).all_coedges(&outer, &inner);
  outer.push(inner);
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE c(outer.get(i));
    for (const FRPosition& q : {c.start_pos(), c.mid_pos()}) {
      // The point is dropped onto the line through the floor point along the axis, so only its
      // height counts. With axis (0, 0, -1), floor at z = 0 and depth 10, z = -1 lies beyond the
      // floor, z = 4 is inside, and z = 12 is too far above.
      const FRPosition foot = q.project(p, axis);
      const FRVector along = foot - p;
      if (along % axis > FR_RESABS || along.len() > depth + FR_RESABS) return 1;
    }
  }
  return 0;
}

void CMfgMapperContext::PromoteVirtualShellFaces(CMfgMillingFeature* f) {
  if (!f) return;
  AFRList<int> created, virtuals;
  f->GetCreatedShellFaces(created);
  f->GetVirtualShellFaces(virtuals);
  for (int i = 0; i < virtuals.num_entry(); ++i) {
    if (LiesOutsideDepthRange(virtuals[i], f) == 0) created.add(virtuals[i]);
  }
  // A promoted face, or one that was already in both lists, leaves the virtual list, so that
  // afterwards no face is created and virtual at once.
  for (int i = 0; i < created.num_entry(); ++i) (void)virtuals.remove(created[i]);
  f->SetCreatedShellFaces(created);
  f->SetVirtualShellFaces(virtuals);
}

void CMfgMapperContext::MapMillingFeature(const FRMap<int, int>& map, CMfgMillingFeature* f) {
  if (!f) return;
  using Getter = void (CMfgMillingFeature::*)(AFRList<int>&) const;
  using Setter = void (CMfgMillingFeature::*)(const AFRList<int>&);
  // Each getter stands beside the setter of the same list, so one loop can read, map and write
  // them. A face list of the feature that is neither in this table nor handled below would keep
  // its working-body tags.
  static const struct {
    Getter get;
    Setter set;
  } lists[] = {
      {&CMfgMillingFeature::GetCreatedEndFaces, &CMfgMillingFeature::SetCreatedEndFaces},
      {&CMfgMillingFeature::GetCreatedShellFaces, &CMfgMillingFeature::SetCreatedShellFaces},
      {&CMfgMillingFeature::GetSharedEndFaces, &CMfgMillingFeature::SetSharedEndFaces},
      {&CMfgMillingFeature::GetSharedShellFaces, &CMfgMillingFeature::SetSharedShellFaces},
      {&CMfgMillingFeature::GetBottomFilletFaces, &CMfgMillingFeature::SetBottomFilletFaces},
      {&CMfgMillingFeature::GetTopFilletFaces, &CMfgMillingFeature::SetTopFilletFaces},
      {&CMfgMillingFeature::GetSideFilletFaces, &CMfgMillingFeature::SetSideFilletShellFaces},
      {&CMfgMillingFeature::GetFirstEndFaces, &CMfgMillingFeature::SetFirstEndFaces},
      {&CMfgMillingFeature::GetSecondEndFaces, &CMfgMillingFeature::SetSecondEndFaces},
      {&CMfgMillingFeature::GetVirtualShellFaces, &CMfgMillingFeature::SetVirtualShellFaces},
  };
  for (const auto& l : lists) {
    AFRList<int> faces;
    (f->*l.get)(faces);
    (f->*l.set)(Mapped(map, faces));
  }

  AFRList<int> oldContour;
  f->GetContourFaces(oldContour);
  // Cleared so that the check further down can tell whether tracing or the top sheet's edges
  // produced a new contour; the old one is kept aside as the fallback.
  f->SetContourFaces(AFRList<int>());
  const int bottomSheet = f->GetBottomProfileSheet();
  const int topSheet = f->GetTopProfileSheet();
  FRMap<int, int> bottom, top;
  f->GetBottomEdgeFaceMap(bottom);
  f->GetTopEdgeFaceMap(top);
  // The bottom sheet is tried first and the top one only when that fails. Both edge maps still
  // hold working-body faces here, as the tracer translates them itself. If neither trace succeeds,
  // the top sheet's edges supply the contour in the next step.
  int traced = TraceContourFaces(bottomSheet, map, f, bottom, 0);
  if (!traced) traced = TraceContourFaces(topSheet, map, f, top, 1);
  // Without a sheet there are no edges to map.
  f->SetTopEdgeFaceMap(MapEdgeFaceMap(topSheet, map, f, top, traced ? 0 : 1) ? top
                                                                             : FRMap<int, int>());
  f->SetBottomEdgeFaceMap(MapEdgeFaceMap(bottomSheet, map, f, bottom, 0) ? bottom
                                                                         : FRMap<int, int>());
  AFRList<int> contour;
  f->GetContourFaces(contour);
  // Without a contour of its own the feature keeps the one it had, on the host's faces: a
  // working-body tag is dead once the run ends.
  if (contour.num_entry() == 0) f->SetContourFaces(Mapped(map, oldContour));

  CMfgList<CMfgObject*> fillets;
  (void)f->GetTopFillets(fillets);
  (void)f->GetBottomFillets(fillets);
  (void)f->GetSideFillets(fillets);
  // This list gathers top, bottom and side fillets together, since they are mapped alike. The
  // parameterizer's edge-to-edge maps follow later, once the edge-to-face maps are stored.
  MapFilletFeatures(map, fillets);
  // Promotion needs the lists already mapped, because the depth test measures the geometry of the
  // faces they name.
  if (f->GetModuleName() == MFG_MODULE_POCKET) PromoteVirtualShellFaces(f);
  CMfgMillingFeatureParameterizer params;
  params.ComputeEdgeEdgeMaps(f, 1);
  params.ComputeEdgeEdgeMaps(f, 0);
  CMfgList<CMfgFaceTaperInfo*> tapers;
  (void)f->GetMfgFaceTaperInfoList(tapers);
  auto pos = tapers.GetHeadPosition();
  while (pos) {
    CMfgFaceTaperInfo* t = tapers.GetNext(pos);
    if (!t) continue;
    int partner = 0;
    if (!map.Lookup(t->GetFace(), partner)) partner = 0;
    // A taper record whose face has no partner is kept and set to face 0, unlike the face lists,
    // where such a face drops out.
    t->SetFace(partner);
  }
}

namespace {

// Maps the feature and every alternative interpretation after it.
void MapWithInterpretations(const FRMap<int, int>& map, CMfgMillingFeature* f) {
  // The chain is finite; the bound only guards against a chain that loops.
  for (int guard = 0; f && guard < 1024; ++guard) {
    CMfgMapperContext::MapMillingFeature(map, f);
    CMfgFeature* next = nullptr;
    f->GetNextInterpretation(next);
    // The cast also ends the walk at the first interpretation that is not a milling feature.
    f = dynamic_cast<CMfgMillingFeature*>(next);
  }
}

bool IsIslandHost(const CMfgObject* o) {
  const auto* f = dynamic_cast<const CMfgFeature*>(o);
  if (!f) return false;
  const int type = f->GetType();
  return type == MFG_POCKET_FEATURE || type == MFG_SLOT_FEATURE || type == MFG_BOSS_FEATURE;
}

}  // namespace

int CMfgMapperContext::MapMillingFeatures(const FRMap<int, int>& map,
                                          CMfgList<CMfgObject*>& features) {
  auto pos = features.GetHeadPosition();
  while (pos) {
    auto* f = dynamic_cast<CMfgMillingFeature*>(features.GetNext(pos));
    if (!f) continue;
    MapWithInterpretations(map, f);
    CMfgList<CMfgObject*> islands;
    (void)f->GetIslandFeatures(islands);
    auto at = islands.GetHeadPosition();
    while (at) {
      auto* island = dynamic_cast<CMfgMillingFeature*>(islands.GetNext(at));
      if (!island) continue;
      CMfgList<CMfgObject*> parents;
      (void)island->GetParentFeatures(parents);
      int hosts = 0;
      auto p = parents.GetHeadPosition();
      while (p) hosts += IsIslandHost(parents.GetNext(p)) ? 1 : 0;
      bool mapped = false;
      // An island with several pocket, slot or boss parents can be reached from more than one of
      // them, yet must be mapped once. Its first face tells: if that is already a value of the
      // map, an earlier host has had the island mapped. The values are scanned one by one because
      // the map finds entries by key only.
      if (hosts > 1) {
        AFRList<int> faces;
        island->GetFeatureFaces(faces);
        if (faces.num_entry() > 0) {
          auto m = map.GetStartPosition();
          while (m && !mapped) {
            int key = 0, value = 0;
            map.GetNextAssoc(m, key, value);
            mapped = value == faces[0];
          }
        }
      }
      // An island with at most one such parent comes here without the scan, together with its
      // alternative interpretations.
      if (!mapped) MapWithInterpretations(map, island);
    }
  }
  // The length counts the entries that were skipped as well, so it is not the number of features
  // mapped.
  return features.GetCount();
}
