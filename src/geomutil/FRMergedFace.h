#pragma once

// A group of faces that lie on one surface and meet across outer-loop edges (a plane cut
// into strips, a cylinder in two halves), treated as one logical face. Each member face is
// linked to its group through the attribute "FRMERGED_FACE_ATTRIBUTE" while a merged-face
// session is open. On request the group builds one real face: copies of the members are
// sewn into a sheet and simplified into a single face, each of whose edges is associated
// with the model edge it came from.
//
// Merged faces are made and found only inside a session (InitializeFRMergedFaceSession ...
// TerminateFRMergedFaceSession); outside one, CreateMergedFace gives null. The caller owns
// every merged face it receives and releases them with DeleteMergedFaces (deleting one
// directly is safe too: its faces stop pointing at it). Closing the session deletes the
// attribute objects still on faces. Single caller thread.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

class FR_API FRMergedFace {
 public:
  FRMergedFace() = default;
  // Grows the group from the seed and links every member to this object.
  explicit FRMergedFace(MOD_FACE seed);
  // A copy holds the same member faces and builds a face of its own when asked; the faces
  // stay linked to the original.
  FRMergedFace(const FRMergedFace& other);
  FRMergedFace& operator=(const FRMergedFace& other);
  // Deletes the built sheet and unlinks the faces that still point here.
  ~FRMergedFace();

  // Appends the member faces; the first is the seed.
  void GetConstituentFaces(AFRList<int>& faces) const;
  // The single face of the built sheet, built on first request (a failed build is tried
  // again next time); 0 when it cannot be built.
  int GetMergedFace();
  // Appends, for each edge of the built face, the model edge through its middle (0 when
  // none).
  void GetExternalEdges(AFRList<int>& edges);
  // Appends the faces across every member's outer loops (members included, repeats kept).
  void GetAdjacentFaces(AFRList<int>& faces) const;
  // The merged faces of those (made on demand, each once), appended.
  void GetAdjacentMergedFaces(AFRList<FRMergedFace*>& merged) const;

 private:
  void CollectSimilarFaces(const MOD_FACE& seed);
  void GetAdjacentExternalFacesOfSameGeometry(const MOD_FACE& face, AFRList<int>& faces) const;
  void GetAdjacentExternalFaces(const MOD_FACE& face, AFRList<int>& faces) const;
  void AttachMergedFaceAsAttribute(const AFRList<int>& faces);
  void CreateMergedFRFace();
  void CreateEdgeAssociativity();
  void DeleteSheet();

  AFRList<int> m_faces;
  int m_mergedFace = 0;
  MOD_BODY m_sheet;  // owned
  FRMap<int, int> m_edgeMap;
  int m_built = 0;
};

// Links one face to its merged face; registered on the face under the session definition.
class FR_API FRMergedFaceAttribute : public MOD_ATTRIB {
 public:
  FRMergedFaceAttribute(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition);
  FRMergedFaceAttribute(const FRMergedFaceAttribute&) = delete;
  FRMergedFaceAttribute& operator=(const FRMergedFaceAttribute&) = delete;
  ~FRMergedFaceAttribute() override;

  void SetMergedFaceObject(FRMergedFace* merged) { m_merged = merged; }
  FRMergedFace* GetMergedFaceObject() const { return m_merged; }

 private:
  FRMergedFace* m_merged = nullptr;  // not owned
};

// Defines "FRMERGED_FACE_ATTRIBUTE" unless a session is open.
FR_API void InitializeFRMergedFaceSession(MOD_ENT entity);
// Deletes the attribute objects still on faces and the definition.
FR_API void TerminateFRMergedFaceSession();
// The face's merged face, or null (no session, no attribute, or none linked).
FR_API FRMergedFace* GetCreatedMergedFace(int& face);
// The face's merged face, else a new one grown from it; null outside a session.
FR_API FRMergedFace* CreateMergedFace(int& face);
// One entry per group of the faces, made on demand, appended unless present.
FR_API void GetMergedFaces(const AFRList<int>& faces, AFRList<FRMergedFace*>& merged);
// Unlinks and deletes every merged face of the list, then empties it.
FR_API void DeleteMergedFaces(AFRList<FRMergedFace*>& merged);
// Adds the member faces of every merged face.
FR_API void GetConstituentFaces(const AFRList<FRMergedFace*>& merged, AFRList<int>& faces);
// Appends the seed face of every merged face that has one.
FR_API void GetRepresentativeFaces(const AFRList<FRMergedFace*>& merged, AFRList<int>& faces);
FR_API FRMergedFaceAttribute* FindFRMergedFaceAttribute(int face);
// The face's attribute, else a new one; null when it cannot be registered.
FR_API FRMergedFaceAttribute* AttachFRMergedFaceAttribute(int face);
FR_API void DetachFRMergedFaceAttribute(int face);
FR_API void DetachFRMergedFaceAttributes(const AFRList<int>& faces);
