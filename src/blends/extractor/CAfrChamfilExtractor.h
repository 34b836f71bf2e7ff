/*
 * Lets one counted object answer several interfaces through member objects instead of inheritance.
 * Each X class stores just a reference to the object that contains it; the count sits in the base
 * class, and the body and record list sit in the extractor, where its four members share them. A
 * client queries the factory, has it create an extractor and moves between that extractor's
 * interfaces by further queries, each success adding a reference the client must release. The two
 * Expo classes take int tags where their counterparts take model handles.
 */
#pragma once

// The objects behind the extractor's interfaces (AfrInterfaces.h): the reference-counted
// base, the one static class factory and the extractor object with its four interface
// members. An interface member and its extractor live and die together.

#include "base/FRExport.h"
#include "base/containers/AFR_Lin_List.h"
#include "blends/extractor/AfrInterfaces.h"
#include "modeler/topology/MDLBody.h"

// Declared ahead because the two sides need each other: the X classes hold references to these,
// which an incomplete type allows, while these hold X objects by value and so must be defined
// after them.
class CAfrChamfilExtractor;
class CAfrChamfilFactory;

// The count is a plain int without locking, so references to one object must be taken and released
// by one thread at a time.
class FR_API CSimulatedCmdTarget {
 public:
  CSimulatedCmdTarget() = default;
  // A copy would start with the other object's count, and the m_outer references inside its
  // interface members would still point at the original.
  CSimulatedCmdTarget(const CSimulatedCmdTarget&) = delete;
  CSimulatedCmdTarget& operator=(const CSimulatedCmdTarget&) = delete;
  // Virtual because OnFinalRelease deletes through this base; the extractor's own destructor,
  // which unwatches its list, has to run then.
  virtual ~CSimulatedCmdTarget() = default;

  // The new count.
  int ExternalAddRef();
  // 0 and nothing changed at a count of 0; otherwise one less, and at 0 the object's final
  // release (an extractor is destroyed).
  int ExternalRelease();
  int GetRefCount() const { return m_dwRef; }

 protected:
  // Frees a heap object; the static factory overrides it to stay.
  virtual void OnFinalRelease() { delete this; }

 private:
  // Starts at 1 for the creator, which must release it. CreateInstance depends on this: from 0,
  // its query would raise the count to 1 and its release would destroy the extractor just handed
  // to the caller.
  int m_dwRef = 1;
};

class FR_API XAfrClassFactory final : public IAfrClassFactory {
 public:
  explicit XAfrClassFactory(CAfrChamfilFactory& outer) : m_outer(outer) {}
  int QueryInterface(int iid, IAfrUnknown** out) override;
  int Release() override;
  int AddRef() override;
  int CreateInstance(int iid, IAfrUnknown** out) override;

 private:
  CAfrChamfilFactory& m_outer;
};

// Sits in static storage, so the base's "delete this" must not run on it, hence the empty
// override. The count still moves: from 1, a query gives 2, three releases leave 0, and the next
// query gives 1 with the factory working as before.
class FR_API CAfrChamfilFactory final : public CSimulatedCmdTarget {
 public:
  // The library's one factory (count 1 from load on).
  static CAfrChamfilFactory& Instance();

  // Ids 0 and 1: the factory interface, one reference taken.
  int ExternalQueryInterface(int iid, IAfrUnknown** out);

 protected:
  // A factory released more often than it was obtained stays: it is never freed.
  void OnFinalRelease() override {}

 private:
  // Private, as is the destructor, so that outside code can neither make a second factory nor
  // delete this one; the static inside Instance() has access as a member function's local.
  CAfrChamfilFactory() = default;
  ~CAfrChamfilFactory() override = default;

  XAfrClassFactory m_classFactory{*this};
};

class FR_API XAfrChamfilManager final : public IAfrChamfilManager {
 public:
  explicit XAfrChamfilManager(CAfrChamfilExtractor& outer) : m_outer(outer) {}
  int QueryInterface(int iid, IAfrUnknown** out) override;
  int Release() override;
  int AddRef() override;
  void Whoami() override {}
  void SetBody(MOD_BODY body) override;
  void CleanBody() override;
  void Update() override;
  int Recognise(MODENT_LIST* faces, double referenceArea) override;
  double GetReferenceArea() override;
  int GetFilletFacesCount() override;
  int GetChamferFacesCount() override;
  int GetCreatedEdgesCount() override;
  int QueryChamfilFace(MOD_FACE face, int& type, double& param1, double& param2) override;
  int QueryCreatedEdge(MOD_EDGE edge, int& type, double& param1, double& param2) override;
  int GetOriginalChamFilFaceData(MOD_EDGE edge, int& faceTag) override;
  int GetPointOnCreatedEdge(MOD_EDGE edge, double& x, double& y, double& z) override;
  void TagChamfilForSuppression(int flag, MOD_FACE face) override;
  void TagChamfilForRestoration(int flag, MOD_EDGE edge) override;
  int Is_Isolated(MOD_EDGE edge) override;
  int Is_Isolated(MOD_FACE face) override;
  int Is_VertexType(MOD_EDGE edge) override;
  int Is_VertexType(MOD_FACE face) override;
  int Is_ConcaveType(MOD_EDGE edge) override;
  int Is_ConcaveType(MOD_FACE face) override;
  int Is_CliffEdgeType(MOD_EDGE edge) override;
  int Is_CliffEdgeType(MOD_FACE face) override;
  int GetRefNormal(MOD_EDGE edge, double& x, double& y, double& z) override;
  int GetRefNormal(MOD_FACE face, double& x, double& y, double& z) override;
  int GetRefPositionOnFace(MOD_EDGE edge, double& x, double& y, double& z) override;
  int QueryCreatedVertex(MOD_VERTEX vertex, int unused) override;
  MODENT_LIST GetCreatedEdgesAcrossVertexBlends(MOD_EDGE edge) override;
  MODENT_LIST GetAdjacentChamfilFaces(MOD_FACE face, int mode) override;
  int GetChamfilledFaces(MOD_FACE face, MOD_FACE& face1, MOD_FACE& face2) override;
  // The entries are MODENT_LIST objects on the heap that pass to the caller;
  // AfrFreeChamfilChainLists deletes them and empties the list.
  int GetConstRadiusChamfilChains(AFR_Lin_List& chains) override;
  int GetSameParamChamferChains(AFR_Lin_List& chains) override;
  void GetParameter(int index, double& value) override;
  void SetParameter(int index, double value) override;
  int SetClientData(MOD_EDGE edge, void* data) override;
  int SetClientData(MOD_FACE face, void* data) override;
  int GetClientData(MOD_FACE face, void*& data) override;
  int GetClientData(MOD_EDGE edge, void*& data) override;
  int RecomputeChamferParameters(MOD_FACE face, int flag) override;
  void GetListOfChamfilsOnFaces(AFR_Lin_List& records) override;
  void GetListOfChamfilsOnCreatedEdges(AFR_Lin_List& records) override;

 private:
  void DoUpdate();
  // Not counted: a counted reference back to the extractor would keep its count from ever reaching
  // 0. The member is part of the extractor, so a Release that drops the last reference destroys
  // this object too, and nothing may use m_outer after it.
  CAfrChamfilExtractor& m_outer;
};

class FR_API XAfrExpoChamfilManager final : public IAfrExpoChamfilManager {
 public:
  explicit XAfrExpoChamfilManager(CAfrChamfilExtractor& outer) : m_outer(outer) {}
  int QueryInterface(int iid, IAfrUnknown** out) override;
  int Release() override;
  int AddRef() override;
  void Whoami() override {}
  void SetBody(int body) override;
  void CleanBody() override;
  void Update() override;
  int Recognise(const int* faces, const int* count, double referenceArea) override;
  double GetReferenceArea() override;
  int GetFilletFacesCount() override;
  int GetChamferFacesCount() override;
  int GetCreatedEdgesCount() override;
  int QueryChamfilFace(int face, int& type, double& param1, double& param2) override;
  int QueryCreatedEdge(int edge, int& type, double& param1, double& param2) override;
  int GetOriginalChamFilFaceData(int edge, int& faceTag) override;
  int GetPointOnCreatedEdge(int edge, double& x, double& y, double& z) override;
  void TagChamfilForSuppression(int flag, int face) override;
  void TagChamfilForRestoration(int flag, int edge) override;
  // Faces and edges are both int here, so the overloads of the handle form cannot be told apart by
  // type and the names carry the kind instead.
  int Is_IsolatedFace(int face) override;
  int Is_IsolatedEdge(int edge) override;
  int Is_VertexTypeFace(int face) override;
  int Is_VertexTypeEdge(int edge) override;
  int Is_ConcaveTypeFace(int face) override;
  int Is_ConcaveTypeEdge(int edge) override;
  // Takes a face tag, although the name has no Face suffix like its neighbours; edges go to the
  // next operation.
  int Is_CliffEdgeType(int face) override;
  int Is_CliffEdgeTypeEdge(int edge) override;
  int GetRefNormalForFace(int face, double& x, double& y, double& z) override;
  int GetRefNormalForCreatedEdge(int edge, double& x, double& y, double& z) override;
  int GetRefPositionOnFace(int edge, double& x, double& y, double& z) override;
  int QueryCreatedVertex(int vertex, int unused) override;
  int* GetCreatedEdgesAcrossVertexBlends(int edge, int* tags, int& count) override;
  int* GetAdjacentChamfilFaces(int face, int* tags, int& count, int mode) override;
  int GetChamfilledFaces(int face, int& face1, int& face2) override;
  // The tables come back through the pointers: chains receives an array of rows and sizes an array
  // of ints. Both are the caller's to free, with afr_free_chamfil_chains and the same count.
  int GetConstRadiusChamfilChains(int** chains[], int* count, int** sizes) override;
  int GetSameParamChamferChains(int** chains[], int* count, int** sizes) override;
  void GetParameter(int index, double& value) override;
  void SetParameter(int index, double value) override;
  int SetClientDataFace(const int* face, void* data) override;
  int SetClientDataEdge(const int* edge, void* data) override;
  int GetClientDataEdge(const int* edge, void*& data) override;
  int GetClientDataFace(const int* face, void*& data) override;
  int RecomputeChamferParameters(const int* face, int side) override;

 private:
  IAfrChamfilManager& Manager();
  CAfrChamfilExtractor& m_outer;
};

class FR_API XAfrSuppressChamfil final : public IAfrSuppressChamfil {
 public:
  explicit XAfrSuppressChamfil(CAfrChamfilExtractor& outer) : m_outer(outer) {}
  int QueryInterface(int iid, IAfrUnknown** out) override;
  int Release() override;
  int AddRef() override;
  void Whoami() override {}
  int SuppressTaggedChamfils() override;
  int SuppressTaggedChamfils2(int withCompanions) override;
  int SuppressAdjacentChamfils(MOD_FACE face) override;
  int SuppressTaggedChamfils3() override;
  int SuppressAllEqualParamChamfilChains(AFR_Lin_List& chains, MODENT_LIST& remaining, int passes,
                                         AfrChainOrderFunction order) override;

 private:
  CAfrChamfilExtractor& m_outer;
};

class FR_API XAfrExpoSuppressChamfil final : public IAfrExpoSuppressChamfil {
 public:
  explicit XAfrExpoSuppressChamfil(CAfrChamfilExtractor& outer) : m_outer(outer) {}
  int QueryInterface(int iid, IAfrUnknown** out) override;
  int Release() override;
  int AddRef() override;
  void Whoami() override {}
  int SuppressTaggedChamfils() override;
  int SuppressTaggedChamfils2(int withCompanions) override;
  int SuppressAdjacentChamfils(const int* face) override;
  int SuppressTaggedChamfils3() override;
  // Unlike the handle form, this one has no parameter for an order function, so a caller cannot
  // choose the chain order here.
  int SuppressAllEqualParamChamfilChains(int** chains, int chainCount, int* remaining,
                                         int* remainingCount, int passes) override;

 private:
  CAfrChamfilExtractor& m_outer;
};

// Must be made with new, as CreateInstance does, since the last release deletes it; an extractor
// on the stack or inside another object would be freed wrongly.
class FR_API CAfrChamfilExtractor final : public CSimulatedCmdTarget {
 public:
  // Count 1, an empty body and an empty chamfil list.
  CAfrChamfilExtractor();
  // Drops the list and the body handle; the records stay on the model.
  ~CAfrChamfilExtractor() override;

  // Ids 0 and 2 the manager, 3 the suppression, 5 and 6 their tag forms; one reference
  // taken. Any other id: 0 and null.
  int ExternalQueryInterface(int iid, IAfrUnknown** out);

  MOD_BODY& Body() { return m_body; }
  // The records of the current body (not owned); a destroyed record leaves it by itself.
  AFR_Lin_List& Chamfils() { return m_chamfils; }
  // This and Suppressor() give the member itself without taking a reference, so the result is good
  // only while the caller or someone else holds one on the extractor.
  XAfrChamfilManager& Manager() { return m_manager; }
  XAfrSuppressChamfil& Suppressor() { return m_suppress; }

 private:
  MOD_BODY m_body;
  // The constructor registers this list's address with the record container and the destructor
  // withdraws it, so the list has to stay at one address in between. Entries are removed from
  // outside when DeleteRecord destroys a record; don't keep an index or pointer into it across
  // such a call.
  AFR_Lin_List m_chamfils;
  // Here and below *this is handed over before the extractor is fully built, which works because
  // the X constructors only store the reference and call nothing on it.
  XAfrChamfilManager m_manager{*this};
  XAfrExpoChamfilManager m_expoManager{*this};
  XAfrSuppressChamfil m_suppress{*this};
  XAfrExpoSuppressChamfil m_expoSuppress{*this};
};
