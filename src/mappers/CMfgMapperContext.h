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

class CMfgObject;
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
  // Maps the feature's feature faces and base faces; faces without a partner drop out.
  static void MapUserFeatureFaces(const FRMap<int, int>& map, CMfgUserFeature& feature);

  // Maps every face list of the milling features of the list (and of their alternative
  // interpretations and fillet features), and the faces their profile edges map to; a face
  // without a partner drops out (an edge of a profile keeps its entry, mapped to 0).
  static void MapMillingFeatures(const FRMap<int, int>& map, CMfgList<CMfgObject*>& features);

 private:
  FRMap<int, int> m_faceMap;
  int m_originalBody = 0;
};
