#pragma once

// Scribing a volume feature before kernel face deletion: the surfaces of its base faces,
// extended, are imprinted onto the feature's faces, and the feature's face list is rebuilt
// from the split faces so that it holds only the faces that bound the feature's volume up
// to those lines. The body keeps the imprinted edges whatever the outcome; callers that give
// up afterwards regularise it themselves.

#include "base/containers/AFRList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

class FRVolumeFeature;

class FRScribeControls {
 public:
  int GetScribeBase() const { return m_base; }
  void SetScribeBase(int flag) { m_base = flag; }
  int GetScribeConcavity() const { return m_concavity; }
  void SetScribeConcavity(int flag) { m_concavity = flag; }

 private:
  int m_base = 1;       // scribe from base faces where the feature's rim leaves them
  int m_concavity = 1;  // scribe from base faces at concave corners between feature faces
};

// A base face to scribe from, and the coedge of it that made it one.
class FRScribeSet {
 public:
  FRScribeSet(int face, int coedge) : m_face(face), m_coedge(coedge) {}
  FRScribeSet(const FRScribeSet& other) = default;
  FRScribeSet& operator=(const FRScribeSet& other) = default;
  MOD_FACE GetBaseFace() const { return m_face; }
  MOD_COEDGE GetCoedge() const { return m_coedge; }

 private:
  MOD_FACE m_face;
  MOD_COEDGE m_coedge;
};

class FRScriber {
 public:
  FRScriber() = default;
  ~FRScriber() { m_feature = nullptr; }

  // 1 when the feature was scribed (or there was nothing to scribe), with its face list
  // rebuilt; 0 when its rebuilt faces still touch faces outside it.
  int ScribeFeature(FRVolumeFeature* feature, const FRScribeControls& controls);

  // Feature faces that touch a face that is neither a feature nor a base face across an edge
  // that is not a created one: 1 when there is none. With out null the first one ends the
  // search.
  int GetVirtualFaces(const AFRList<int>& features, const AFRList<int>& bases,
                      const AFRList<int>& created, AFRList<int>* out);
  int RemoveVirtualFaces(FRVolumeFeature* feature);
  // Feature faces meeting a base face the wrong way: concave for a depression, convex for a
  // protrusion. 1 when any was found.
  int GetDanglingFaces(FRVolumeFeature* feature, AFRList<int>& out);
  int RemoveDanglingFaces(FRVolumeFeature* feature);

 private:
  int GetScribeSets(FRVolumeFeature* feature, AFRList<FRScribeSet*>& primary,
                    AFRList<FRScribeSet*>& secondary);
  int ScribeLocal(FRVolumeFeature* feature, const FRScribeSet* set, AFRList<int>& created);
  int ExtendBaseFace(const MOD_FACE& base, const AFRList<int>& bases, const AFRList<int>& features,
                     MOD_BODY& sheet, MOD_FACE& extended);
  int ExtendFaceToSurface(const MOD_FACE& face, MOD_BODY& sheet);
  int RecreateFeature(FRVolumeFeature* feature, const AFRList<int>& created);
  const FRScribeControls& GetScribeControls() const { return m_controls; }

  FRVolumeFeature* m_feature = nullptr;  // not used
  FRScribeControls m_controls;
};
