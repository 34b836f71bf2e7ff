// Turning features put onto the faces of another body: every face list they carry, the faces
// of their fillet features and of their path-profile segments, and the same for the
// constituents of compound features.

#include "features/CMfgEndProfileFeature.h"
#include "features/CMfgGrooveFeature.h"
#include "features/CMfgGrooveProfileFeature.h"
#include "features/CMfgTurnFeature.h"
#include "features/FRProfileSegment.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/turn/TurnMapDetail.h"

namespace {

void MapTurnFaceList(const FRMap<int, int>& map, AFRList<int>& faces) {
  AFRList<int> mapped;
  CMfgMapperContext::MapFaceList(map, faces, mapped);
  faces = mapped;
}

// Shell, end, fillet and radially split end faces.
void MapTurnFaceLists(const FRMap<int, int>& map, CMfgTurnFeature* feature) {
  AFRList<int> shell, ends, fillets, split;
  feature->GetShellFaces(shell);
  feature->GetEndFaces(ends);
  feature->GetFilletFaces(fillets);
  feature->GetRadiallySplitEndFaces(split);
  MapTurnFaceList(map, shell);
  MapTurnFaceList(map, ends);
  MapTurnFaceList(map, fillets);
  MapTurnFaceList(map, split);
  feature->SetShellFaces(shell);
  feature->SetEndFaces(ends);
  feature->SetFilletFaces(fillets);
  feature->SetRadiallySplitEndFaces(split);
}

// The fillet features a turning feature owns: a groove's wall and corner fillets, an
// element's top and bottom fillets. Each has a single owner, so each is mapped once.
void MapTurnFilletFeatures(const FRMap<int, int>& map, CMfgTurnFeature* feature) {
  CMfgList<CMfgObject*> fillets;
  fr::mappers::turnmap::OwnFillets(feature, fillets);
  CMfgMapperContext::MapFilletFeatures(map, fillets);
}

bool HasOwnFillets(int type) { return type == 18 || type == 19 || type == 23; }

}  // namespace

void CMfgMapperContext::MapGrooveFaces(const FRMap<int, int>& map, CMfgTurnFeature* feature) {
  if (auto* groove = dynamic_cast<CMfgGrooveFeature*>(feature)) {
    AFRList<int> supporting, right, left;
    groove->GetSupportingFaces(supporting);
    groove->GetRightWallFaces(right);
    groove->GetLeftWallFaces(left);
    MapTurnFaceList(map, supporting);
    MapTurnFaceList(map, right);
    MapTurnFaceList(map, left);
    groove->SetSupportingFaces(supporting);
    groove->SetRightWallFaces(right);
    groove->SetLeftWallFaces(left);
  } else if (auto* compound = dynamic_cast<CMfgGrooveProfileFeature*>(feature)) {
    // Groove profiles and clusters carry their groove's supporting faces as well, which
    // must not be left naming faces of the body they were found on.
    AFRList<int> supporting;
    compound->GetSupportingFaces(supporting);
    MapTurnFaceList(map, supporting);
    compound->SetSupportingFaces(supporting);
  }
}

void CMfgMapperContext::MapTurnFeatures(const FRMap<int, int>& map,
                                        const CMfgList<CMfgObject*>& features) {
  CMfgList<CMfgObject*> constituents;
  auto pos = features.GetHeadPosition();
  while (pos) {
    auto* feature = dynamic_cast<CMfgTurnFeature*>(features.GetNext(pos));
    if (!feature) continue;
    MapTurnFaceLists(map, feature);
    const int type = feature->GetType();
    if (HasOwnFillets(type)) MapTurnFilletFeatures(map, feature);
    if (type == 18 || type == 19) continue;
    CMfgList<CMfgObject*> parts;
    if (auto* end = dynamic_cast<CMfgEndProfileFeature*>(feature)) end->GetFeatureList(parts);
    if (auto* compound = dynamic_cast<CMfgGrooveProfileFeature*>(feature)) {
      compound->GetFeatureList(parts);
      FRMap<FRProfileSegment*, int> segments, mapped;
      compound->GetPathPrfSegFaceMap(segments);
      auto at = segments.GetStartPosition();
      while (at) {
        FRProfileSegment* segment = nullptr;
        int face = 0, partner = 0;
        segments.GetNextAssoc(at, segment, face);
        (void)map.Lookup(face, partner);
        mapped.SetAt(segment, partner);
      }
      // The setter keeps copies of the segments before it lets the old ones go.
      compound->SetPathPrfSegFaceMap(mapped);
    }
    MapGrooveFaces(map, feature);
    auto at = parts.GetHeadPosition();
    while (at) {
      CMfgObject* part = parts.GetNext(at);
      if (part && !constituents.Find(part)) constituents.AddTail(part);
    }
  }
  pos = constituents.GetHeadPosition();
  while (pos) {
    CMfgObject* part = constituents.GetNext(pos);
    auto* feature = dynamic_cast<CMfgTurnFeature*>(part);
    if (!feature || features.Find(part)) continue;
    MapTurnFaceLists(map, feature);
    if (HasOwnFillets(feature->GetType())) MapTurnFilletFeatures(map, feature);
    if (feature->GetType() == 23) MapGrooveFaces(map, feature);
  }
}
