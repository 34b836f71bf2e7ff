#pragma once

// The face map of one recognition run: from each face of the working body the next mapper
// receives to its partner on the host's (original) body, so that delivered features name the
// host's faces. Faces of a body and of its copy correspond by their position in the body's
// face list; no geometry is compared. A face a modelling change made has no partner and
// drops out of every mapped list. Also the face translations processes and mappers use on
// any pair of bodies.

#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "base/containers/FRMap.h"

class CMfgMillingFeature;
class CMfgObject;
class CMfgTurnFeature;
class CMfgUserFeature;
class FRHoleFeature;

class CMfgMapperContext {
 public:
  CMfgMapperContext() = default;
  explicit CMfgMapperContext(int originalBody) : m_originalBody(originalBody) {}
  CMfgMapperContext(const CMfgMapperContext&) = delete;
  CMfgMapperContext& operator=(const CMfgMapperContext&) = delete;

  void SetFaceMap(const FRMap<int, int>& map) { m_faceMap = map; }
  FRMap<int, int> GetFaceMap() const { return m_faceMap; }
  int GetOriginalBody() const { return m_originalBody; }

  // The i-th face of first to the i-th face of second, for every position both bodies have.
  // An empty or null body gives an empty map.
  static FRMap<int, int> BuildFaceMap(int& first, int& second);
  // Moves entries keyed by faces of oldBody onto the faces at the same positions of newBody;
  // keys of neither body stay, values never change.
  static void RekeyFaceMap(FRMap<int, int>& map, int& oldBody, int& newBody);
  // Adds to out (no duplicates) the faces of to at the positions where from holds a face of
  // the list.
  static void TransferFacesByPosition(int& from, int& to, AFRList<int> faces, AFRList<int>& out);
  // Adds to out (no duplicates, out keeps what it held) the partner of each face of in that
  // has one, in the order of in.
  static void MapFaceList(const FRMap<int, int>& map, const AFRList<int>& in, AFRList<int>& out);
  // Maps the six face lists of each hole record (end faces 1 and 2, shell, shared, support
  // end faces 1 and 2); the extended end faces and the end coedges are left alone.
  static void MapHoleFeatureFaces(const FRMap<int, int>& map,
                                  const AFRList<FRHoleFeature*>& records);
  // Maps the feature faces and base faces of each user-defined feature of the list; faces
  // without a partner drop out. Other objects are left alone.
  static void MapUserFeatures(const FRMap<int, int>& map, const CMfgList<CMfgObject*>& features);
  // Maps every face list of each turning feature of the list and of its constituents, the
  // faces of their fillet features and of their path-profile segments (0 without partner).
  static void MapTurnFeatures(const FRMap<int, int>& map, const CMfgList<CMfgObject*>& features);
  // A groove's supporting and wall faces; a compound groove feature's supporting faces.
  static void MapGrooveFaces(const FRMap<int, int>& map, CMfgTurnFeature* feature);

  // Puts the milling features of the list, their alternative interpretations and their
  // islands onto the faces of the map's values: every face list, the fillet features, the
  // profiles' edge-to-face maps (an edge without a partner face empties its sheet's map), the
  // contour faces (traced again on the new faces, or taken from the top sheet's edges) and
  // the edge-to-edge maps. Faces without a partner drop out. Answers the list's length.
  static int MapMillingFeatures(const FRMap<int, int>& map, CMfgList<CMfgObject*>& features);
  static void MapMillingFeature(const FRMap<int, int>& map, CMfgMillingFeature* feature);
  static void MapFilletFeatures(const FRMap<int, int>& map, const CMfgList<CMfgObject*>& fillets);
  // Virtual shell faces of a pocket-recognition feature that lie within its depth become
  // created shell faces.
  static void PromoteVirtualShellFaces(CMfgMillingFeature* feature);
  // 1 when a point of the face's boundary lies beyond the feature's floor level along its
  // axis, or further than its depth above it.
  static int LiesOutsideDepthRange(int face, const CMfgMillingFeature* feature);

  // The contour of a blind pocket walked round the profile sheet's face on the faces of the
  // map's values (side 0 the bottom sheet, 1 the top): 1 when set on the feature.
  static int TraceContourFaces(int sheet, const FRMap<int, int>& map, CMfgMillingFeature* feature,
                               const FRMap<int, int>& edgeFaces, int side);
  // Rewrites the sheet's edge-to-face map onto the map's values (emptied when an edge has no
  // partner face); with setContour, the faces along the edges become the contour, bridged
  // where neighbours do not touch (bridges join the shared shell faces). 0 for a null sheet
  // or feature.
  static int MapEdgeFaceMap(int sheet, const FRMap<int, int>& map, CMfgMillingFeature* feature,
                            FRMap<int, int>& edgeFaces, int setContour);
  // The face across the junction of two contour neighbours that do not touch: 1 and out.
  static int FindBridgingFace(int faceA, int faceB, CMfgMillingFeature* feature, int& out);
  // Reorders the faces so that each is adjacent to the next, the last to the first: 1, or 0
  // with the list partly reordered.
  static int OrderFacesByAdjacency(AFRList<int>& faces);

 private:
  FRMap<int, int> m_faceMap;
  int m_originalBody = 0;
};
