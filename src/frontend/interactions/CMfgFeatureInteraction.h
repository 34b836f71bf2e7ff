#pragma once

// Links between the features of a run: a feature that starts on a face of another becomes its
// child, a boss standing on a face of a pocket becomes the pocket's island, two features each
// starting on the other become interacting features. Which features own a face is read from
// a temporary face attribute hung on the faces of hole segments and milling features for the
// length of one run. Nothing is reported; null entries are skipped.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "features/MfgFeatureType.h"
#include "modeler/attributes/MDLAttrib.h"

class CMfgFeature;
class CMfgMillTurnRegion;
class CMfgModuleMapper;
class CMfgObject;
class FRPosition;
class FRUnitVector;
class MOD_ATTRIB_DEF;
class MOD_ENT;
class MOD_FACE;
template <class T>
class LiveAttribs;

// The features owning a face, with the role the face plays in each (1 side, 2 end).
class FR_API CMfgInteractionAttribute : public MOD_ATTRIB {
 public:
  // Defines "KOR_AFR_CVINTERACTION_ATTRIBUTE" once; further calls do nothing.
  static void DefineAttribute(const MOD_ENT& entity);
  // Deletes every attribute object still alive, then the definition; nothing without one.
  static void RemoveDefinition();
  static int IsDefined();

  static CMfgInteractionAttribute* Find(const MOD_FACE& face);
  // Finds or makes the face's attribute and records the feature (the first role stays).
  static void Attach(const MOD_FACE& face, CMfgFeature* feature, MfgInteractionType role);
  static void Remove(const MOD_FACE& face);

  void AddFeature(CMfgFeature* feature, MfgInteractionType role);
  // Null and 0 outside the range.
  void GetFeature(CMfgFeature*& feature, MfgInteractionType& role, int index) const;
  int GetCount() const { return m_features.num_entry(); }

 private:
  friend class LiveAttribs<CMfgInteractionAttribute>;
  CMfgInteractionAttribute(const MOD_FACE& face, const MOD_ATTRIB_DEF& definition);
  ~CMfgInteractionAttribute() override;

  int m_face;
  AFRList<CMfgFeature*> m_features;
  AFRList<int> m_roles;
};

class FR_API CMfgFeatureInteraction {
 public:
  CMfgFeatureInteraction() = default;
  CMfgFeatureInteraction(const CMfgFeatureInteraction&) = delete;
  CMfgFeatureInteraction& operator=(const CMfgFeatureInteraction&) = delete;

  // The whole run over the list (which may lose bosses that become islands). The interaction
  // attribute must be defined. Sends codes 18, 19 per feature and 20; a 0 answer to 18 ends
  // the run unchanged, to 19 ends the linking pass.
  void Generate(CMfgList<CMfgObject*>& features);
  // Links the added features into the full list (appending those it lacks).
  void GenerateForAddedFeatures(CMfgList<CMfgObject*>& added, CMfgList<CMfgObject*>& full);
  // Removes every link of the feature in both directions, islands included.
  static void RemoveFeatureLinks(CMfgFeature* feature);
  // The pocket-mapper ancestors (module 2, depressions) of a pocket-mapper depression.
  static int CollectPocketAncestors(CMfgFeature* feature, CMfgList<CMfgObject*>& out);
  // 1 when b may become a parent of a across a side face.
  static int CheckStackedParent(CMfgFeature* a, CMfgFeature* b);

  // Island propagation: each island of a pocket or slot with parents is handed on to the
  // host's end-face ancestors (PropagateIsland).
  static void PropagateIslands(CMfgList<CMfgObject*>& features);
  // Hands the island on, ancestor by ancestor, while its top lies in the ancestor's box and
  // below its reference point: a pocket or slot takes it as an island (and is its parent,
  // type 2, without a child link), a hole segment's chain becomes its parent (type 2).
  // Nothing when the host is deeper than the island or not its end-face (type 2) parent.
  static void PropagateIsland(CMfgFeature* island, CMfgFeature* host);
  // The features reached upward through parent links of type 2, breadth first; 0 when
  // there is none, or when any parent met is not a hole segment, pocket or slot.
  static int CollectEndFaceAncestors(CMfgFeature* feature, CMfgList<CMfgObject*>& out);
  // The island's top point along its axis; point unchanged when it cannot be found.
  static void GetIslandReferencePoint(CMfgFeature* island, FRPosition& point);
  // A hole segment's first end's highest point and axis; a pocket's or slot's lowest point
  // of its first end face and axis; unchanged otherwise or when not found.
  static void GetParentReferencePoint(CMfgFeature* feature, FRPosition& point,
                                      FRUnitVector& direction);

  // Mill-turn parts: each hole and milling feature of the list gets, where one owns faces
  // around its opening, a turned feature (element or groove) as parent, link type 0. Face
  // owners are read from the process's feature-face attributes, which the caller attaches to
  // every feature of the list first; mapper (may be null) walks the turned profile from a face
  // without one. Turned features get no parent here.
  void GenerateMillTurnInteractions(CMfgList<CMfgObject*>& features, const CMfgModuleMapper* mapper,
                                    int body, CMfgMillTurnRegion* region);
  // A hole chain whose first hole ends on faces of no pocket, slot or boss parent keeps such
  // parents only as interacting features (one hole closed at both ends keeps them all).
  static void DemoteUnsupportedHoleParents(CMfgFeature* feature);
  static void CollectTurnParentCandidates(CMfgFeature* feature, CMfgList<CMfgObject*>& candidates,
                                          const CMfgModuleMapper* mapper, int body,
                                          CMfgMillTurnRegion* region);
  static void SelectTurnParent(CMfgFeature* feature, const CMfgList<CMfgObject*>& candidates,
                               CMfgFeature*& parent);
  static void SelectElement(CMfgFeature* feature, const CMfgList<CMfgObject*>& elements,
                            CMfgFeature*& element);
  static void SelectByRadii(CMfgFeature* feature, const CMfgList<CMfgObject*>& turned,
                            CMfgFeature*& chosen);
  static void SelectInternalOrExternalElement(CMfgFeature* feature,
                                              const CMfgList<CMfgObject*>& pair,
                                              CMfgFeature*& element);
  static void SelectGrooveOrElement(CMfgFeature* feature, const CMfgList<CMfgObject*>& pair,
                                    CMfgFeature*& chosen);

 private:
  void AttachInteractionAttributes(CMfgList<CMfgObject*>& features);
  void AttachHoleFeatureAttributes(CMfgFeature* segment);
  void AttachMillingFeatureAttributes(CMfgFeature* feature);
  void Record(int face, CMfgFeature* feature, MfgInteractionType role);
  void LinkParentsAndChildren(CMfgList<CMfgObject*>& features);
  // False when the host asked to stop.
  bool LinkOne(CMfgFeature* feature, CMfgList<CMfgObject*>& islands);
  static void ResolveMutualParents(CMfgList<CMfgObject*>& features);
  static void UnlinkHoleSegments(CMfgList<CMfgObject*>& features);
  void RemoveAttributes();

  AFRList<int> m_faces;
};
