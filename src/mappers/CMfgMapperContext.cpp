#include "mappers/CMfgMapperContext.h"

#include "features/CMfgFaceTaperInfo.h"
#include "features/CMfgFilletFeature.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgUserFeature.h"
#include "features/FRHoleFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

namespace {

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
  const int n = a.num_entry() < b.num_entry() ? a.num_entry() : b.num_entry();
  for (int i = 0; i < n; ++i) map.SetAt(a[i], b[i]);
  return map;
}

void CMfgMapperContext::RekeyFaceMap(FRMap<int, int>& map, int& oldBody, int& newBody) {
  const AFRList<int> a = FacesOf(oldBody);
  const AFRList<int> b = FacesOf(newBody);
  // Collected first, so that a new key equal to an old one is never removed again.
  FRMap<int, int> moved;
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

void CMfgMapperContext::TransferFacesByPosition(int& from, int& to, AFRList<int> faces,
                                                AFRList<int>& out) {
  if (faces.num_entry() == 0) return;
  const AFRList<int> a = FacesOf(from);
  const AFRList<int> b = FacesOf(to);
  for (int i = 0; i < a.num_entry() && i < b.num_entry(); ++i) {
    if (faces.find(a[i])) (void)out.add(b[i]);
  }
}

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

void CMfgMapperContext::MapUserFeatureFaces(const FRMap<int, int>& map, CMfgUserFeature& feature) {
  AFRList<int> faces, mapped;
  feature.GetFeatureFaces(faces);
  MapFaceList(map, faces, mapped);
  feature.SetFeatureFaces(mapped);
  faces.clear();
  mapped.clear();
  feature.GetBaseFaces(faces);
  MapFaceList(map, faces, mapped);
  feature.SetBaseFaces(mapped);
}

namespace {

void MapFilletFaces(const FRMap<int, int>& map, const CMfgList<CMfgObject*>& fillets) {
  auto pos = fillets.GetHeadPosition();
  while (pos) {
    auto* fillet = dynamic_cast<CMfgFilletFeature*>(fillets.GetNext(pos));
    if (!fillet) continue;
    AFRList<int> faces, springs1, springs2, cross;
    fillet->GetFaceList(faces);
    fillet->GetSpringFaces1(springs1);
    fillet->GetSpringFaces2(springs2);
    fillet->GetCrossFaces(cross);
    fillet->SetFaceList(Mapped(map, faces));
    fillet->SetSpringFaces1(Mapped(map, springs1));
    fillet->SetSpringFaces2(Mapped(map, springs2));
    fillet->SetCrossFaces(Mapped(map, cross));
  }
}

FRMap<int, int> MappedValues(const FRMap<int, int>& map, const FRMap<int, int>& edgeFaces) {
  FRMap<int, int> out;
  auto pos = edgeFaces.GetStartPosition();
  while (pos) {
    int edge = 0, face = 0, partner = 0;
    edgeFaces.GetNextAssoc(pos, edge, face);
    out.SetAt(edge, face != 0 && map.Lookup(face, partner) ? partner : 0);
  }
  return out;
}

void MapMillingFeature(const FRMap<int, int>& map, CMfgMillingFeature* f) {
  using Getter = void (CMfgMillingFeature::*)(AFRList<int>&) const;
  using Setter = void (CMfgMillingFeature::*)(const AFRList<int>&);
  static const struct {
    Getter get;
    Setter set;
  } lists[] = {
      {&CMfgMillingFeature::GetCreatedShellFaces, &CMfgMillingFeature::SetCreatedShellFaces},
      {&CMfgMillingFeature::GetSharedShellFaces, &CMfgMillingFeature::SetSharedShellFaces},
      {&CMfgMillingFeature::GetCreatedEndFaces, &CMfgMillingFeature::SetCreatedEndFaces},
      {&CMfgMillingFeature::GetSharedEndFaces, &CMfgMillingFeature::SetSharedEndFaces},
      {&CMfgMillingFeature::GetVirtualShellFaces, &CMfgMillingFeature::SetVirtualShellFaces},
      {&CMfgMillingFeature::GetFirstEndFaces, &CMfgMillingFeature::SetFirstEndFaces},
      {&CMfgMillingFeature::GetSecondEndFaces, &CMfgMillingFeature::SetSecondEndFaces},
      {&CMfgMillingFeature::GetTopFilletFaces, &CMfgMillingFeature::SetTopFilletFaces},
      {&CMfgMillingFeature::GetBottomFilletFaces, &CMfgMillingFeature::SetBottomFilletFaces},
      {&CMfgMillingFeature::GetSideFilletFaces, &CMfgMillingFeature::SetSideFilletShellFaces},
  };
  for (const auto& l : lists) {
    AFRList<int> faces;
    (f->*l.get)(faces);
    (f->*l.set)(Mapped(map, faces));
  }
  FRMap<int, int> top, bottom;
  f->GetTopEdgeFaceMap(top);
  f->GetBottomEdgeFaceMap(bottom);
  f->SetTopEdgeFaceMap(MappedValues(map, top));
  f->SetBottomEdgeFaceMap(MappedValues(map, bottom));
  CMfgList<CMfgObject*> fillets;
  (void)f->GetTopFillets(fillets);
  (void)f->GetBottomFillets(fillets);
  (void)f->GetSideFillets(fillets);
  MapFilletFaces(map, fillets);
  CMfgList<CMfgFaceTaperInfo*> tapers;
  (void)f->GetMfgFaceTaperInfoList(tapers);
  auto pos = tapers.GetHeadPosition();
  while (pos) {
    CMfgFaceTaperInfo* t = tapers.GetNext(pos);
    int partner = 0;
    if (t && map.Lookup(t->GetFace(), partner)) t->SetFace(partner);
  }
}

}  // namespace

void CMfgMapperContext::MapMillingFeatures(const FRMap<int, int>& map,
                                           CMfgList<CMfgObject*>& features) {
  auto pos = features.GetHeadPosition();
  while (pos) {
    auto* f = dynamic_cast<CMfgMillingFeature*>(features.GetNext(pos));
    for (int guard = 0; f && guard < 64; ++guard) {
      MapMillingFeature(map, f);
      CMfgFeature* next = nullptr;
      f->GetNextInterpretation(next);
      f = dynamic_cast<CMfgMillingFeature*>(next);
    }
  }
}
