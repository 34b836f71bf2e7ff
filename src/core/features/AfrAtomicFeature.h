#pragma once

// An atomic feature: one hole, slot, pocket, boss or through feature, described by the part
// faces that bound it (created faces: its walls and floors; shared faces: faces of the
// surrounding material it opens on or stands against; blend faces: those of either that
// are chamfers or fillets, entered a second time), its type, sub-type and volume sense, its
// solid, and the features it touches. Node lists are singly linked, appended at the tail,
// each with its count. The record owns its nodes (and their hints), its interaction nodes
// and its solid body, which it deletes from the kernel.

#include "base/containers/AFRList.h"
#include "base/geometry/FRBox.h"
#include "core/AfrTypes.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <cstdio>
#include <memory>

class AFR_ATOMIC_FEATURE;
class AFR_Lin_List;

enum FEA_TYPE : int {
  FEA_BASE_SOLID = 0,
  FEA_HOLE = 1,
  FEA_SLOT = 2,
  FEA_CORNER_SLOT = 3,
  FEA_VIRTUAL_HOLE = 4,
  FEA_VIRTUAL_SLOT = 5,
  FEA_VIRTUAL_CORNER_SLOT = 6,
  FEA_GENERIC_HOLE = 7,
  FEA_NO_TYPE = 9,
};

enum FEA_SUB_TYPE : int {
  FEA_BLIND = 0,
  FEA_DOUBLE_BLIND = 1,
  FEA_THROUGH = 2,
  FEA_NO_SUB_TYPE = 3,
};

// 0 depression (the solid is united with the part), 1 protrusion (subtracted), 2 not set.
enum VOLUME_TYPE : int {
  VOLUME_DEPRESSION = 0,
  VOLUME_PROTRUSION = 1,
  VOLUME_NOT_SET = 2,
};

// How the common face of two interacting features serves each: the owner's role first.
enum INTER_TYPE : int {
  INTER_END_ON_WALL = 0,
  INTER_END_ON_FLOOR = 1,
  INTER_SIDE_ON_WALL = 2,
  INTER_SIDE_ON_FLOOR = 3,
  INTER_WALL_UNDER_END = 4,
  INTER_FLOOR_UNDER_END = 5,
  INTER_WALL_UNDER_SIDE = 6,
  INTER_FLOOR_UNDER_SIDE = 7,
  INTER_NONE = 8,
};

// Construction hints of a face node (all 0 or null at construction).
class AFR_FACE_HINTS {
 public:
  AFR_FACE_HINTS() = default;
  AFR_FACE_HINTS(const AFR_FACE_HINTS&) = delete;
  AFR_FACE_HINTS& operator=(const AFR_FACE_HINTS&) = delete;

  int GetExtend() const { return m_extend; }
  int GetReverse() const { return m_reverse; }
  int GetCreatedSide() const { return m_createdSide; }
  int GetExclude() const { return m_exclude; }
  void SetExtend(int value) { m_extend = value; }
  void SetReverse(int value) { m_reverse = value; }
  void SetCreatedSide(int value) { m_createdSide = value; }
  void SetExclude() { m_exclude = 1; }
  // Makes the list on first use; the face's tag is added once.
  void AddAdjacentFace(const MOD_FACE& face);
  // 0 without a list.
  int HasAdjacentFace(const MOD_FACE& face) const;
  const AFRList<int>* GetAdjacentFaces() const { return m_adjacentFaces.get(); }

 private:
  int m_extend = 0;
  int m_reverse = 0;
  int m_createdSide = 0;
  std::unique_ptr<AFRList<int>> m_adjacentFaces;
  int m_exclude = 0;
};

class AFR_FACE_NODE {
 public:
  AFR_FACE_NODE(const MOD_FACE& partFace, const MOD_FACE& solidFace, AFR_FACE_TYPE kind);
  AFR_FACE_NODE(const AFR_FACE_NODE&) = delete;
  AFR_FACE_NODE& operator=(const AFR_FACE_NODE&) = delete;

  const MOD_FACE& GetPartFace() const { return m_partFace; }
  void SetPartFace(const MOD_FACE& face) { m_partFace = face; }
  const MOD_FACE& GetSolidFace() const { return m_solidFace; }
  void SetSolidFace(const MOD_FACE& face) {
    m_solidFace = face;
    m_hasSolidPoint = false;
  }
  // The solid face's inner point (MOD_FACE::getPointOnFace): the one kept by whoever read it
  // on the face now set, else asked.
  FRPosition GetSolidFacePoint() const {
    return m_hasSolidPoint ? m_solidPoint : m_solidFace.getPointOnFace();
  }
  void KeepSolidFacePoint(const FRPosition& point) {
    m_solidPoint = point;
    m_hasSolidPoint = true;
  }
  AFR_FACE_TYPE GetKind() const { return m_kind; }
  void SetKind(AFR_FACE_TYPE kind) { m_kind = kind; }
  AFR_FACE_NODE* GetNext() const { return m_next; }
  void SetNext(AFR_FACE_NODE* next) { m_next = next; }
  AFR_FACE_HINTS* GetHints() const { return m_hints.get(); }
  MODENT_LIST& GetEntities1() { return m_entities1; }
  MODENT_LIST& GetEntities2() { return m_entities2; }

  // Node not null and kind 0, 1 or 11 (created), resp. 2 to 10 (shared).
  static int IsCreatedKind(const AFR_FACE_NODE* node);
  static int IsSharedKind(const AFR_FACE_NODE* node);
  // 0 for a null other; 1 when the part faces share an edge or either node's adjacency
  // hint names the other's face.
  static int TouchesNode(const AFR_FACE_NODE* node, const AFR_FACE_NODE* other);

 private:
  MOD_FACE m_partFace;
  MOD_FACE m_solidFace;
  FRPosition m_solidPoint;
  bool m_hasSolidPoint = false;
  AFR_FACE_TYPE m_kind;
  AFR_FACE_NODE* m_next = nullptr;
  std::unique_ptr<AFR_FACE_HINTS> m_hints;
  MODENT_LIST m_entities1;
  MODENT_LIST m_entities2;
};

// One meeting of the owner with another feature; owned by the owner's list.
class AFR_INTERACTION {
 public:
  // Copies the node list, each node once.
  AFR_INTERACTION(AFR_ATOMIC_FEATURE* other, const AFRList<AFR_FACE_NODE*>& faces, INTER_TYPE type,
                  AFR_INTERACTION* next);
  AFR_INTERACTION(const AFR_INTERACTION&) = delete;
  AFR_INTERACTION& operator=(const AFR_INTERACTION&) = delete;

  INTER_TYPE GetType() const { return m_type; }
  // Types 0 to 3: the owner's shared face is a created face of the other.
  int IsDirect() const { return m_type >= INTER_END_ON_WALL && m_type <= INTER_SIDE_ON_FLOOR; }
  AFR_ATOMIC_FEATURE* GetOther() const { return m_other; }
  AFR_INTERACTION* GetNext() const { return m_next; }
  void SetNext(AFR_INTERACTION* next) { m_next = next; }
  const AFRList<AFR_FACE_NODE*>& GetFaces() const { return m_faces; }

 private:
  AFR_ATOMIC_FEATURE* m_other;
  AFRList<AFR_FACE_NODE*> m_faces;
  AFR_INTERACTION* m_next;
  INTER_TYPE m_type;
};

class AFR_ATOMIC_FEATURE {
 public:
  // Type, sub-type and volume type 1, extruded 1, no faces, solid or interactions.
  explicit AFR_ATOMIC_FEATURE(int featureId);
  AFR_ATOMIC_FEATURE(const AFR_ATOMIC_FEATURE&) = delete;
  AFR_ATOMIC_FEATURE& operator=(const AFR_ATOMIC_FEATURE&) = delete;
  // Deletes the solid from the kernel, then the interaction and face nodes.
  ~AFR_ATOMIC_FEATURE();

  int GetFeaType() const { return m_feaType; }
  int GetFeaSubType() const { return m_feaSubType; }
  int GetVolumeType() const { return m_volumeType; }
  void SetFeaType(int type) { m_feaType = type; }
  void SetFeaSubType(int subType) { m_feaSubType = subType; }
  void SetVolumeType(int volumeType) { m_volumeType = volumeType; }
  int GetFscMethod() const { return m_fscMethod; }
  void SetFscMethod(int method) { m_fscMethod = method; }
  const MOD_BODY& GetSolid() const { return m_solid; }
  // The record owns the body from here on.
  void SetSolid(const MOD_BODY& solid) { m_solid = solid; }
  int GetFeatureId() const { return m_featureId; }
  int GetParentId() const { return m_parentId; }
  void SetParentId(int id) { m_parentId = id; }
  // Not owned.
  AFR_Lin_List* GetAuxFaces() const { return m_auxFaces; }
  void SetAuxFaces(AFR_Lin_List* faces) { m_auxFaces = faces; }
  int GetPieceFlag() const { return m_pieceFlag; }
  void SetPieceFlag(int flag) { m_pieceFlag = flag; }
  int GetExtruded() const { return m_extruded; }
  double GetWallAngle() const { return m_wallAngle; }
  void SetExtrusionInfo(int extruded, double wallAngle) {
    m_extruded = extruded;
    m_wallAngle = wallAngle;
  }

  AFR_FACE_NODE* GetCreatedFaces() const { return m_createdFaces; }
  int GetCreatedCount() const { return m_createdCount; }
  AFR_FACE_NODE* GetSharedFaces() const { return m_sharedFaces; }
  int GetSharedCount() const { return m_sharedCount; }
  AFR_FACE_NODE* GetBlendFaces() const { return m_blendFaces; }
  int GetBlendCount() const { return m_blendCount; }
  AFR_INTERACTION* GetInteractions() const { return m_interactions; }
  // Pushes the node at the head of the list, which owns it: 1; 0 for a null node.
  int AddInteraction(AFR_INTERACTION* node);

  // Each makes a node with fresh hints, appends it to its list and returns it.
  AFR_FACE_NODE* AddCreatedFace(const MOD_FACE& partFace, AFR_FACE_TYPE kind);
  AFR_FACE_NODE* AddCreatedFace(const MOD_FACE& partFace, const MOD_FACE& solidFace,
                                AFR_FACE_TYPE kind);
  AFR_FACE_NODE* AddSharedFace(const MOD_FACE& partFace, AFR_FACE_TYPE kind);
  AFR_FACE_NODE* AddSharedFace(const MOD_FACE& partFace, const MOD_FACE& solidFace,
                               AFR_FACE_TYPE kind);
  AFR_FACE_NODE* AddBlendFace(const MOD_FACE& partFace, AFR_FACE_TYPE kind);
  AFR_FACE_NODE* AddBlendFace(const MOD_FACE& partFace, const MOD_FACE& solidFace,
                              AFR_FACE_TYPE kind);

  // which 0: created then shared nodes; 1 created only; 2 shared only; else null.
  AFR_FACE_NODE* FindFaceNode(const MOD_FACE& face, int which) const;
  // Over the created, then the shared nodes: 1 with the node's kind and the node; 0 (node
  // null) when absent or for a null feature.
  static int FindFaceKind(const AFR_ATOMIC_FEATURE* feature, const MOD_FACE& face,
                          AFR_FACE_TYPE& kind, AFR_FACE_NODE*& node);

  AFR_FACE_NODE* GetFirstEndFace() const;
  AFR_FACE_NODE* GetSecondEndFace() const;
  MOD_FACE GetFirstEndPartFace() const;
  MOD_FACE GetSecondEndPartFace() const;
  // 0 when a shared node has kind 6, 7 or 8, or more than three have kind 4, or more than
  // three kind 5; else 1.
  int CheckSharedFaceKinds() const;
  // Adds the shared nodes of kind SSF or PREFERRED_SSF, each once.
  void GetSharedSideNodes(AFRList<AFR_FACE_NODE*>& nodes) const;
  // The union of the created part faces' boxes (and the shared ones' with withShared 1).
  void GetFeatureBox(FRBox& box, int withShared) const;
  // Writes nothing; flushes the stream when given (its result), 0 without one.
  int Dump(std::FILE* stream) const;
  // Hints of every node from the feature's volume sense and the edges between shared and
  // created faces.
  void InitFaceHints();

 private:
  AFR_FACE_NODE* Append(AFR_FACE_NODE*& head, int& count, AFR_FACE_NODE* node);

  AFR_FACE_NODE* m_createdFaces = nullptr;
  int m_createdCount = 0;
  AFR_FACE_NODE* m_sharedFaces = nullptr;
  int m_sharedCount = 0;
  AFR_FACE_NODE* m_blendFaces = nullptr;
  int m_blendCount = 0;
  int m_feaType = FEA_HOLE;
  int m_feaSubType = FEA_DOUBLE_BLIND;
  int m_volumeType = VOLUME_PROTRUSION;
  int m_fscMethod = 0;
  MOD_BODY m_solid;
  int m_featureId;
  int m_parentId = 0;
  AFR_Lin_List* m_auxFaces = nullptr;
  int m_pieceFlag = 0;
  int m_extruded = 1;
  double m_wallAngle = 0.0;
  AFR_INTERACTION* m_interactions = nullptr;
};
