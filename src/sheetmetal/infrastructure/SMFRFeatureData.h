#pragma once

// Feature records: one heap object per recognised wall, bend, flange, hem, stamp, hole or
// cutout. A record names its faces (and for some kinds edges) as entities sorted into top,
// bottom, lateral and other, carries the feature id the recognition manager hands out, owns
// its recreation information, and keeps the records that rest on it (its supported
// features). Kinds add their values in SMFRBendData.h, SMFRFlangeData.h, SMFRStampData.h and
// SMFRWallData.h.
//
// Type codes: 1 wall; 3 bend (4 cylindrical, 5 conical); 6 flange (11 edge, 12 open hem,
// 13 closed hem, 14 roll hem, 15 tear-drop hem, 28 contour, 29 jog, 30 chained contour);
// 7 stamp (18 bead, 19 bridge, 20 curve, 21 louver, 22 point, 23 surface, 24 rib, 25 flanged
// hole, 26 flanged cutout); 31 hole; 32 cutout; 0 any record. GetType answers the family for
// bends and flanges (3, 6) and the leaf code for the others; IsTypeOf holds for the leaf
// code, its family and 0; IsExactType for the leaf code only.
//
// Ownership: a record owns the entities of its lists, its orientation ints and its
// recreation information; it never owns another record. Records are not copied: a copy would
// own the same entities, orientations and recreation information twice.
//
// Support links run both ways. Setting a record's supports registers it in each new
// support's supported-feature list and takes it out of the list of every support it no
// longer names; destroying either side of a link removes the other's reference to it, so
// records can be destroyed in any order.

#include "base/containers/AFRList.h"
#include "base/geometry/FRTransf.h"
#include "base/geometry/FRVector.h"

class SMFRRecreationInfo;

namespace fr::sheetmetal {

// The type codes the recognisers and queries test most.
enum SMFRTypeCode : int {
  kAnyFeature = 0,
  kWall = 1,
  kBend = 3,
  kCylindricalBend = 4,
  kConicalBend = 5,
  kFlange = 6,
  kStamp = 7,
  kEdgeFlange = 11,
  kOpenHem = 12,
  kClosedHem = 13,
  kRollHem = 14,
  kTearDropHem = 15,
  kBeadStamp = 18,
  kBridgeStamp = 19,
  kCurveStamp = 20,
  kLouverStamp = 21,
  kPointStamp = 22,
  kSurfaceStamp = 23,
  kRib = 24,
  kFlangedHole = 25,
  kFlangedCutout = 26,
  kContourFlange = 28,
  kJogFlange = 29,
  kChainedContourFlange = 30,
  kHole = 31,
  kCutout = 32,
};

}  // namespace fr::sheetmetal

// A face (kind 1) or an edge (kind 2) of a record.
struct SMFREntity {
  SMFREntity() = default;
  SMFREntity(int entityTag, int entityKind, int entityValue)
      : tag(entityTag), kind(entityKind), value(entityValue) {}
  int tag = 0;
  int kind = 0;
  int value = 0;
};

// The orientation of a support, one owned int per support feature: 1 positive, -1 negative,
// anything else unknown (the recognisers store 0).
enum SMFROrientation : int {
  SMFR_ORIENTATION_NEGATIVE = -1,
  SMFR_ORIENTATION_UNKNOWN = 0,
  SMFR_ORIENTATION_POSITIVE = 1,
};

class SMFRFeatureData {
 public:
  SMFRFeatureData() = default;
  SMFRFeatureData(const SMFRFeatureData&) = delete;
  SMFRFeatureData& operator=(const SMFRFeatureData&) = delete;
  // Deletes the entities and the recreation information and takes this record out of every
  // record that rests on it.
  virtual ~SMFRFeatureData();

  virtual int GetType() const = 0;
  virtual int IsTypeOf(const int& code) const { return code == 0 ? 1 : 0; }
  virtual int IsExactType(const int& code) const = 0;
  virtual void SetSupportedFeatures(const AFRList<SMFRFeatureData*>& features);
  virtual void GetSupportedFeatures(AFRList<SMFRFeatureData*>& features) const;
  // Appends the record unless it is listed already.
  virtual void AddSupportedFeature(SMFRFeatureData* feature);
  virtual void RemoveSupportedFeature(SMFRFeatureData* feature);
  // Forgets the record wherever this record names it: its first occurrence in every support
  // list (with its orientation) and in the supported-feature list.
  virtual void RemoveFeatureReferences(SMFRFeatureData* feature);
  // Writes the record to the trace stream of the level; show prefixes the viewer's commands.
  virtual void Dump(int level, int show) const;
  // The transform that lays the neighbour flat next to this record in unfolding; the
  // identity here. Thickness in metres.
  virtual FRTransf ComputeTransform(const FRVector& direction, SMFRFeatureData* neighbour,
                                    const double* thickness) const;

  int GetFeatureId() const { return m_featureId; }
  void SetFeatureId(int id) { m_featureId = id; }

  // Setters replace a list; the record deletes the entities it held that none of its lists
  // names any more. Getters assign the list to the caller's (the entities stay the record's).
  void SetTopEntities(const AFRList<SMFREntity*>& entities) { Replace(m_top, entities); }
  void GetTopEntities(AFRList<SMFREntity*>& entities) const { entities = m_top; }
  void SetBottomEntities(const AFRList<SMFREntity*>& entities) { Replace(m_bottom, entities); }
  void GetBottomEntities(AFRList<SMFREntity*>& entities) const { entities = m_bottom; }
  void SetLateralEntities(const AFRList<SMFREntity*>& entities) { Replace(m_lateral, entities); }
  void GetLateralEntities(AFRList<SMFREntity*>& entities) const { entities = m_lateral; }
  void SetOtherEntities(const AFRList<SMFREntity*>& entities) { Replace(m_other, entities); }
  void GetOtherEntities(AFRList<SMFREntity*>& entities) const { entities = m_other; }
  // Top, then bottom, lateral and other entities.
  void GetAllEntities(AFRList<SMFREntity*>& entities) const;

  // Face tags of the face entities (kind 1), in list order; a face named twice is listed
  // twice.
  AFRList<int> GetAllFaces() const;
  AFRList<int> GetTopFaces() const { return FacesOf(m_top); }
  AFRList<int> GetBottomFaces() const { return FacesOf(m_bottom); }
  AFRList<int> GetLateralFaces() const { return FacesOf(m_lateral); }
  AFRList<int> GetOtherFaces() const { return FacesOf(m_other); }

  void SetRecheckFlag(int flag) { m_recheck = flag; }
  int GetRecheckFlag() const { return m_recheck; }
  // Takes ownership; an earlier object is deleted unless it is the same one.
  void SetRecreationInfo(SMFRRecreationInfo* info);
  SMFRRecreationInfo* GetRecreationInfo() const { return m_recreationInfo; }
  void SetAuxValue(const int& value) { m_auxValue = value; }
  int GetAuxValue() const { return m_auxValue; }

 protected:
  static AFRList<int> FacesOf(const AFRList<SMFREntity*>& entities);

 private:
  void Replace(AFRList<SMFREntity*>& list, const AFRList<SMFREntity*>& entities);

  int m_featureId = -1;
  AFRList<SMFREntity*> m_top;
  AFRList<SMFREntity*> m_bottom;
  AFRList<SMFREntity*> m_lateral;
  AFRList<SMFREntity*> m_other;
  AFRList<SMFRFeatureData*> m_supported;
  int m_recheck = 0;
  SMFRRecreationInfo* m_recreationInfo = nullptr;
  int m_auxValue = 0;
};

// A record with the records next to it (neither owned), as the stamp utilities build them.
class SMFRFeatNode {
 public:
  SMFRFeatNode(SMFRFeatureData* feature, const AFRList<SMFRFeatureData*>& adjacent)
      : m_feature(feature), m_adjacent(adjacent) {}
  SMFRFeatNode(const SMFRFeatNode&) = default;
  SMFRFeatNode& operator=(const SMFRFeatNode&) = default;
  virtual ~SMFRFeatNode() = default;

  void SetFeature(SMFRFeatureData* feature) { m_feature = feature; }
  SMFRFeatureData* GetFeature() const { return m_feature; }
  void SetAdjacentFeatures(const AFRList<SMFRFeatureData*>& features) { m_adjacent = features; }
  void GetAdjacentFeatures(AFRList<SMFRFeatureData*>& features) const { features = m_adjacent; }
  void AddAdjacentFeature(SMFRFeatureData* feature) { m_adjacent.add(feature); }
  void AddAdjacentFeatures(const AFRList<SMFRFeatureData*>& features) { m_adjacent.add(features); }
  void RemoveAdjacentFeature(SMFRFeatureData* feature) { m_adjacent.remove(feature); }
  void RemoveAdjacentFeatures(const AFRList<SMFRFeatureData*>& features) {
    m_adjacent.remove(features);
  }

 private:
  SMFRFeatureData* m_feature;
  AFRList<SMFRFeatureData*> m_adjacent;
};

namespace fr::sheetmetal::detail {

// The support-link protocol of the kinds that rest on other records. Replaces supports (and,
// when given, the parallel orientations) by the new lists: orientations no longer held are
// deleted; every support no longer named by the list or by other (a bend's other side; may
// be null) forgets the record; every new non-null support registers it.
void ReplaceSupports(SMFRFeatureData* self, AFRList<SMFRFeatureData*>& supports,
                     AFRList<int*>* orientations, const AFRList<SMFRFeatureData*>& newSupports,
                     const AFRList<int*>* newOrientations, const AFRList<SMFRFeatureData*>* other);
// Removes the first occurrence of the record, with the orientation at its position (deleted).
void RemoveSupport(AFRList<SMFRFeatureData*>& supports, AFRList<int*>* orientations,
                   SMFRFeatureData* feature);
// The record's destructor's half of the protocol: every non-null support forgets it; the
// orientations are deleted and both lists emptied.
void ReleaseSupports(SMFRFeatureData* self, AFRList<SMFRFeatureData*>& supports,
                     AFRList<int*>* orientations);
// Deletes every entity of the list, each once, and empties it.
void DeleteEntityList(AFRList<SMFREntity*>& entities);

}  // namespace fr::sheetmetal::detail
