#pragma once

// The reference-counted object interface of the chamfer and fillet extractor. One
// process-wide class factory makes extractor objects; each extractor carries four
// interfaces: the chamfil manager on entity handles and on kernel tags, and the suppression
// interface in both forms. Interfaces are selected by number; all interfaces of one object
// share its reference count: QueryInterface and AddRef add one, Release takes one away and
// the last Release destroys the object (records stay on the model). Nothing here uses the
// operating system's component services. Single caller thread.

#include "base/FRExport.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLVertex.h"

class AFR_Lin_List;

enum : int {
  IID_IAfrUnknown = 0,  // the object's base interface (on an extractor: the chamfil manager)
  IID_IAfrClassFactory = 1,
  IID_IAfrChamfilManager = 2,
  IID_IAfrSuppressChamfil = 3,
  IID_IAfrExpoChamfilManager = 5,
  IID_IAfrExpoSuppressChamfil = 6,
  CLSID_CAfrChamfilExtractor = 10,
};

class FR_API IAfrUnknown {
 public:
  // 1 with the interface of that number stored through out (one reference taken); 0 with
  // null stored for a number the object does not carry (nothing stored for a null out).
  virtual int QueryInterface(int iid, IAfrUnknown** out) = 0;
  // The count left.
  virtual int Release() = 0;
  virtual int AddRef() = 0;

 protected:
  ~IAfrUnknown() = default;
};

class FR_API IAfrClassFactory : public IAfrUnknown {
 public:
  // A new extractor's interface of that number through out (the caller holds the only
  // reference): 1, or 0 with null stored and no extractor left behind.
  virtual int CreateInstance(int iid, IAfrUnknown** out) = 0;

 protected:
  ~IAfrClassFactory() = default;
};

// Orders chains of face tags (MODENT_LIST pointers) for their suppression.
using AfrChainOrderFunction = void (*)(AFR_Lin_List& chains);

// The chamfil manager on entity handles. "The record of" an entity is the chamfil record its
// attribute carries (AfrChamfilAttrib.h); entities without one give the neutral answers
// noted. Operations marked (safe) turn any exception into a 0 result or a plain return.
class FR_API IAfrChamfilManager : public IAfrUnknown {
 public:
  virtual void Whoami() = 0;
  // The working body, whose existing records are read at once (Update). (safe)
  virtual void SetBody(MOD_BODY body) = 0;
  // Takes the records of the chamfil list off the model and deletes them. (safe)
  virtual void CleanBody() = 0;
  // Rebuilds the chamfil list from the records on the body's faces and edges. (safe)
  virtual void Update() = 0;
  // Extracts on the listed faces (null or empty: the whole body); the number of records.
  // With faces given the reference area is the caller's. (safe)
  virtual int Recognise(MODENT_LIST* faces, double referenceArea) = 0;
  // The reference area of the last run of any extractor; 0.0 before the first.
  virtual double GetReferenceArea() = 0;
  // Records on faces of that type in a state other than suppressed or to be restored. (safe)
  virtual int GetFilletFacesCount() = 0;
  virtual int GetChamferFacesCount() = 0;
  // Records on edges, counted once per edge. (safe)
  virtual int GetCreatedEdgesCount() = 0;
  // Type (1 fillet, 2 chamfer) and the two parameters (radii; angle and offset): 1, or 0
  // with the outputs untouched. (safe)
  virtual int QueryChamfilFace(MOD_FACE face, int& type, double& param1, double& param2) = 0;
  virtual int QueryCreatedEdge(MOD_EDGE edge, int& type, double& param1, double& param2) = 0;
  // The tag of the face the edge's record was made from. (safe)
  virtual int GetOriginalChamFilFaceData(MOD_EDGE edge, int& faceTag) = 0;
  // The edge record's reference point on the edge. (safe)
  virtual int GetPointOnCreatedEdge(MOD_EDGE edge, double& x, double& y, double& z) = 0;
  // A present, non-cliff record is tagged (flag non-zero) or left present; a null face tags
  // every present non-cliff record of the list. Other records are not touched. (safe)
  virtual void TagChamfilForSuppression(int flag, MOD_FACE face) = 0;
  // The edge's record to be restored (flag non-zero) or suppressed. (safe)
  virtual void TagChamfilForRestoration(int flag, MOD_EDGE edge) = 0;
  // 1 when the record has no neighbouring chamfils (also without a record). (safe)
  virtual int Is_Isolated(MOD_EDGE edge) = 0;
  virtual int Is_Isolated(MOD_FACE face) = 0;
  // The record's variant and flags; 0 without a record. (safe)
  virtual int Is_VertexType(MOD_EDGE edge) = 0;
  virtual int Is_VertexType(MOD_FACE face) = 0;
  virtual int Is_ConcaveType(MOD_EDGE edge) = 0;
  virtual int Is_ConcaveType(MOD_FACE face) = 0;
  virtual int Is_CliffEdgeType(MOD_EDGE edge) = 0;
  virtual int Is_CliffEdgeType(MOD_FACE face) = 0;
  // A chamfer record's reference support normal or a point on that support: 1; 0 with the
  // outputs at 0 otherwise. (safe)
  virtual int GetRefNormal(MOD_EDGE edge, double& x, double& y, double& z) = 0;
  virtual int GetRefNormal(MOD_FACE face, double& x, double& y, double& z) = 0;
  virtual int GetRefPositionOnFace(MOD_EDGE edge, double& x, double& y, double& z) = 0;
  // 1 when the vertex was left by suppressing a vertex blend: the edges there carry records
  // that all neighbour one vertex blend. The second argument is not read. (safe)
  virtual int QueryCreatedVertex(MOD_VERTEX vertex, int unused) = 0;
  // Tags of the created edges that meet the edge's record at a vertex blend.
  virtual MODENT_LIST GetCreatedEdgesAcrossVertexBlends(MOD_EDGE edge) = 0;
  // Neighbouring chamfil faces of a live edge record: mode 0 the live neighbours and those
  // across vertex blends, 3 only the vertex blends, 2 none, any other mode only those across
  // vertex blends.
  virtual MODENT_LIST GetAdjacentChamfilFaces(MOD_FACE face, int mode) = 0;
  // The faces across the record's two springs: 1 when both exist. Without a record 0 and
  // the outputs untouched. (safe)
  virtual int GetChamfilledFaces(MOD_FACE face, MOD_FACE& face1, MOD_FACE& face2) = 0;
  // Chains of equal blends: each entry of the (empty on entry) list a new MODENT_LIST of face
  // tags, which the caller frees (AfrFreeChamfilChainLists); 1.
  virtual int GetConstRadiusChamfilChains(AFR_Lin_List& chains) = 0;
  virtual int GetSameParamChamferChains(AFR_Lin_List& chains) = 0;
  // The process-wide extraction parameters by number (AfrChamfilParameters.h).
  virtual void GetParameter(int index, double& value) = 0;
  virtual void SetParameter(int index, double value) = 0;
  // The host's pointer on the record: 1, or 0 without a record (the output is null then).
  virtual int SetClientData(MOD_EDGE edge, void* data) = 0;
  virtual int SetClientData(MOD_FACE face, void* data) = 0;
  virtual int GetClientData(MOD_FACE face, void*& data) = 0;
  virtual int GetClientData(MOD_EDGE edge, void*& data) = 0;
  // A chamfer record's angle and offset measured again against the other reference: 1.
  virtual int RecomputeChamferParameters(MOD_FACE face, int flag) = 0;
  // Appends the records on the body's faces (each once, in face order); on its edges (in
  // edge order, a record carried by two edges twice). (safe)
  virtual void GetListOfChamfilsOnFaces(AFR_Lin_List& records) = 0;
  virtual void GetListOfChamfilsOnCreatedEdges(AFR_Lin_List& records) = 0;

 protected:
  ~IAfrChamfilManager() = default;
};

// The chamfil manager on kernel tags: every operation converts and calls the handle form.
// A tag that names no entity of the expected class is taken as none. Arrays given are filled
// up to the capacity given in the count argument, which receives the full count; arrays
// handed out are freed with afr_free_chamfil_chains.
class FR_API IAfrExpoChamfilManager : public IAfrUnknown {
 public:
  virtual void Whoami() = 0;
  virtual void SetBody(int body) = 0;
  virtual void CleanBody() = 0;
  virtual void Update() = 0;
  // The first *count tags of the array (null: the whole body).
  virtual int Recognise(const int* faces, const int* count, double referenceArea) = 0;
  virtual double GetReferenceArea() = 0;
  virtual int GetFilletFacesCount() = 0;
  virtual int GetChamferFacesCount() = 0;
  virtual int GetCreatedEdgesCount() = 0;
  virtual int QueryChamfilFace(int face, int& type, double& param1, double& param2) = 0;
  virtual int QueryCreatedEdge(int edge, int& type, double& param1, double& param2) = 0;
  virtual int GetOriginalChamFilFaceData(int edge, int& faceTag) = 0;
  virtual int GetPointOnCreatedEdge(int edge, double& x, double& y, double& z) = 0;
  virtual void TagChamfilForSuppression(int flag, int face) = 0;
  virtual void TagChamfilForRestoration(int flag, int edge) = 0;
  virtual int Is_IsolatedFace(int face) = 0;
  virtual int Is_IsolatedEdge(int edge) = 0;
  virtual int Is_VertexTypeFace(int face) = 0;
  virtual int Is_VertexTypeEdge(int edge) = 0;
  virtual int Is_ConcaveTypeFace(int face) = 0;
  virtual int Is_ConcaveTypeEdge(int edge) = 0;
  virtual int Is_CliffEdgeType(int face) = 0;
  virtual int Is_CliffEdgeTypeEdge(int edge) = 0;
  virtual int GetRefNormalForFace(int face, double& x, double& y, double& z) = 0;
  virtual int GetRefNormalForCreatedEdge(int edge, double& x, double& y, double& z) = 0;
  virtual int GetRefPositionOnFace(int edge, double& x, double& y, double& z) = 0;
  virtual int QueryCreatedVertex(int vertex, int unused) = 0;
  virtual int* GetCreatedEdgesAcrossVertexBlends(int edge, int* tags, int& count) = 0;
  virtual int* GetAdjacentChamfilFaces(int face, int* tags, int& count, int mode) = 0;
  // Both outputs written only when both faces exist.
  virtual int GetChamfilledFaces(int face, int& face1, int& face2) = 0;
  // count chains, chains[i] the face tags of chain i ended by 0, sizes[i] its number of
  // faces; free with afr_free_chamfil_chains.
  virtual int GetConstRadiusChamfilChains(int** chains[], int* count, int** sizes) = 0;
  virtual int GetSameParamChamferChains(int** chains[], int* count, int** sizes) = 0;
  virtual void GetParameter(int index, double& value) = 0;
  virtual void SetParameter(int index, double value) = 0;
  virtual int SetClientDataFace(const int* face, void* data) = 0;
  virtual int SetClientDataEdge(const int* edge, void* data) = 0;
  virtual int GetClientDataEdge(const int* edge, void*& data) = 0;
  virtual int GetClientDataFace(const int* face, void*& data) = 0;
  virtual int RecomputeChamferParameters(const int* face, int side) = 0;

 protected:
  ~IAfrExpoChamfilManager() = default;
};

// Suppression of tagged chamfils: each removed record moves to the edge its removal left
// (state 2). Every operation works under a mark of the kernel session: an operation that
// fails by an exception goes back to it, leaving the body, its tags and the records exactly
// as they were, and answers 0. A kernel deletion that fails changes nothing.
class FR_API IAfrSuppressChamfil : public IAfrUnknown {
 public:
  virtual void Whoami() = 0;
  // The tagged set at once with its companions; when that fails, each tagged edge blend with
  // its companions. Tagged records left in place get state 3. 1, or 0 on an exception.
  virtual int SuppressTaggedChamfils() = 0;
  // The tagged set at once (with the neighbouring vertex blends and companions when asked):
  // 1 when done or nothing was tagged, 0 when the kernel could not remove it.
  virtual int SuppressTaggedChamfils2(int withCompanions) = 0;
  // The non-cliff chamfils next to the face, with their vertex blends and companions, by
  // deletion and healing: 1 when done or there was nothing to do, 0 when it failed.
  virtual int SuppressAdjacentChamfils(MOD_FACE face) = 0;
  // Each tagged edge blend with its companions, one by one. 1, or 0 on an exception.
  virtual int SuppressTaggedChamfils3() = 0;
  // Chains of face tags (MODENT_LIST pointers, not changed) suppressed chain by chain, in
  // the order the function gives (null: fewer faces first), passes times with a fresh
  // extraction between passes; the faces of the chamfils left are added to remaining. A 0
  // answer of the host to "CHAMFIL_POST_SUPPRESS_CHAIN" stops after that chain. 1, or 0 on
  // an exception.
  virtual int SuppressAllEqualParamChamfilChains(AFR_Lin_List& chains, MODENT_LIST& remaining,
                                                 int passes, AfrChainOrderFunction order) = 0;

 protected:
  ~IAfrSuppressChamfil() = default;
};

class FR_API IAfrExpoSuppressChamfil : public IAfrUnknown {
 public:
  virtual void Whoami() = 0;
  virtual int SuppressTaggedChamfils() = 0;
  virtual int SuppressTaggedChamfils2(int withCompanions) = 0;
  virtual int SuppressAdjacentChamfils(const int* face) = 0;
  virtual int SuppressTaggedChamfils3() = 0;
  // chains[i] a 0-ended array of face tags (read no further than the body has faces);
  // remaining receives up to *remainingCount tags, *remainingCount the full number.
  virtual int SuppressAllEqualParamChamfilChains(int** chains, int chainCount, int* remaining,
                                                 int* remainingCount, int passes) = 0;

 protected:
  ~IAfrExpoSuppressChamfil() = default;
};

// The library's entry to the frame: the factory's interface of that number (the class id
// is not read: there is one class).
FR_API int AfrGetClassObject(int clsid, int iid, IAfrUnknown** out);

// Frees the chain lists a manager handed out and empties the list.
FR_API void AfrFreeChamfilChainLists(AFR_Lin_List& chains);
// Frees the arrays the tag form handed out (null arrays are fine).
FR_API void afr_free_chamfil_chains(int** chains, int count, int* sizes);
