#pragma once

// A face record of the recognition core's face model: one per kernel face of the body the
// core works on. It holds its loops (outer loops first) with their rings of coedge records,
// its signature numbers (DTS and DFS, each with its previous value; -1 when not computed
// or undetermined), its face and clue types, and, for a chamfer or fillet face looked
// through under control 403, its blend data. AFR_CLOSED_FACE is a curved face with exactly
// two outer loops (a hole's or boss's wall, a drilled hole's cone with its apex). The
// record owns its loops, their coedge records and its blend data.

#include "base/containers/AFRList.h"
#include "core/AfrLoop.h"
#include "core/AfrTypes.h"
#include "modeler/topology/MDLFace.h"

#include <memory>

class AFR_CFL_DATA;
class AFR_COEDGE;
class AFR_Lin_List;
class CflFeature;

class AFR_FACE : public AFR_ENT {
 public:
  // An empty face handle, surface type 5, flag 0.
  AFR_FACE();
  AFR_FACE(const MOD_FACE& face, int surfaceType, int simplified);
  AFR_FACE(const AFR_FACE&) = delete;
  AFR_FACE& operator=(const AFR_FACE&) = delete;
  // Deletes the loops (and their records) and the blend data.
  virtual ~AFR_FACE();

  // AFR_PLAIN_FACE_KIND for a face, AFR_CLOSED_FACE_KIND for a closed face.
  virtual int GetKind() const { return AFR_PLAIN_FACE_KIND; }
  // An AFR_CLOSED_FACE: a curved face with two outer loops.
  bool IsClosed() const { return GetKind() == AFR_CLOSED_FACE_KIND; }
  // Builds the loop records from the kernel's loops: the first two outer loops, then the
  // inner loops in reverse kernel order; no loops at all when the face has no outer loop.
  virtual void BuildLoops();
  // Builds the loop records again; when they come out as the ones held (the same kernel
  // loops in the same order and sense, each with the same kernel coedges in order), the held
  // records stay and the new ones go. True when the held records stayed.
  bool KeepLoopsIfUnchanged();
  // The faces across the first loop (with allLoops, across every loop), plain or seen
  // through marked blend faces, added to the list each once; with vertexNeighbours also
  // the faces meeting a loop at a vertex. 1 when every record had a face across.
  virtual int GetAdjacentFaces(AFR_Lin_List& faces, int allLoops, int vertexNeighbours,
                               AFR_FACE_FILTER filter);
  virtual int GetEffectiveAdjacentFaces(AFR_Lin_List& faces, int allLoops, int vertexNeighbours,
                                        AFR_FACE_FILTER filter);
  // dts1 4 and dts3 0.
  virtual int IsQuadFace() const;
  // A plane all of whose edges are straight lines.
  virtual int IsPlanarPolygon() const;
  virtual void ComputeDts4();
  virtual void ComputeDts5();
  virtual void ComputeDts6();
  // The dts6 value, not stored.
  virtual int CountConcaveVertexChains();
  virtual void ComputeDfs0();
  virtual void ComputeDfs1();
  virtual void ComputeDfs3();
  virtual void ClassifyType();

  // ---- Numbers and types (each recomputation keeps the previous value) ----
  void CountEdges();
  void CountInnerLoops();
  int GetDts1() const { return m_dts1.value; }
  int GetDts2() const { return m_dts2.value; }
  int GetDts3() const { return m_dts3.value; }
  int GetDts4() const { return m_dts4.value; }
  int GetDts5() const { return m_dts5.value; }
  int GetDts6() const { return m_dts6.value; }
  int GetDfs0() const { return m_dfs0.value; }
  int GetDfs1() const { return m_dfs1.value; }
  int GetDfs2() const { return m_dfs2.value; }
  int GetDfs3Cx() const { return m_dfs3Cx.value; }
  int GetDfs3Cv() const { return m_dfs3Cv.value; }
  int GetPreviousDts1() const { return m_dts1.previous; }
  int GetPreviousDts3() const { return m_dts3.previous; }
  int GetPreviousDts4() const { return m_dts4.previous; }
  int GetPreviousDts5() const { return m_dts5.previous; }
  int GetPreviousDts6() const { return m_dts6.previous; }
  int GetPreviousDfs0() const { return m_dfs0.previous; }
  int GetPreviousDfs1() const { return m_dfs1.previous; }
  int GetPreviousDfs3Cx() const { return m_dfs3Cx.previous; }
  int GetPreviousDfs3Cv() const { return m_dfs3Cv.previous; }
  int GetFaceType() const { return m_faceType; }
  void SetFaceType(int type) { m_faceType = static_cast<AFR_FACE_TYPE>(type); }
  int GetClueType() const { return m_clueType; }
  int GetPreviousClueType() const { return m_previousClueType; }

  // ---- Record ----
  const MOD_FACE& GetFace() const { return m_face; }
  AFR_LOOP* GetLoops() const { return m_loops; }
  // Stores the list head and makes this face the owner of every loop of the chain.
  void SetLoops(AFR_LOOP* first);
  // Deletes every loop (and its records) and leaves the face without loops.
  void DeleteLoops();
  int GetNumber() const { return m_number; }
  void SetNumber(int number) { m_number = number; }
  int GetSurfaceType() const { return m_surfaceType; }
  int GetSimplified() const { return m_simplified; }
  int GetOpenNeighbour() const { return m_openNeighbour; }
  AFRList<int>& GetTagList() { return m_tags; }
  // Flags the atomic features keep on a face.
  int GetReplaced() const { return m_replaced; }
  void SetReplaced(int flag) { m_replaced = flag; }
  int GetSeparate() const { return m_separate; }
  void SetSeparate(int flag) { m_separate = flag; }

  // The record of the kernel coedge over the loops in order, or null.
  AFR_COEDGE* FindCoedge(const MOD_COEDGE& coedge) const;
  // This face's loop holding the edge shared with other; null when not adjacent.
  AFR_LOOP* GetLoopAcross(AFR_FACE* other) const;
  // Unlinks and deletes a loop that follows another; the first loop is never removed.
  void RemoveLoop(AFR_LOOP* loop);
  // Adds the faces meeting the first loop only at a vertex; the size of the list.
  int GetVertexNeighbours(AFR_Lin_List& faces);
  // For a planar face: the distance from this face's plane of the other face's point
  // closest to the start of this face's first coedge. 0 without the other or loops.
  double GetPlaneDistance(AFR_FACE* other) const;
  // Equal dts1, dts3, dts4, dts5 and kind.
  int HasSameSignature(AFR_FACE* other) const;
  // Recomputed from the kernel face on request.
  int IsDegenerate();
  int GetDegenerate() const { return m_degenerate; }

  // ---- Chamfer and fillet data ----
  int IsCflMarked() const { return m_blendMark; }
  AFR_CFL_DATA* GetCflData() const { return m_blendData.get(); }
  CflFeature* GetCflFeature() const;
  // Reads the blend feature on the face's kernel face and, when it qualifies, stores it
  // with the neighbouring records of its support and cross faces.
  void AttachCflData();
  // As AttachCflData, with the first test of a local run: any cliff blend but a vertex
  // fillet is passed over, and the attribute need not name a chain.
  void AttachLocalCflData();
  // New data replacing the old; a non-null feature marks the face (for good).
  void SetCflData(CflFeature* feature, const AFR_Lin_List& side1, const AFR_Lin_List& side2,
                  const AFR_Lin_List& cross);
  // The blend's convexity: CONVEX for a concave blend, CONCAVE for a convex one; else
  // UNKNOWN_ANGLE (also for a face that is not marked).
  AFR_CONVEXITY GetCflConvexity() const;
  // The support faces on the other side of the blend from face; the list is left as it was
  // when face is on neither side.
  void GetFacesAcrossBlend(AFR_FACE* face, AFR_Lin_List& faces) const;
  // Forwarders of the data's list operations; nothing without data.
  void AddCflSide1Face(AFR_FACE* face);
  void AddCflSide1Faces(const AFR_Lin_List& faces);
  void RemoveCflSide1Face(AFR_FACE* face);
  void RemoveCflSide1Faces(const AFR_Lin_List& faces);
  void GetCflSide1Faces(AFR_Lin_List& faces) const;
  void AddCflSide2Face(AFR_FACE* face);
  void AddCflSide2Faces(const AFR_Lin_List& faces);
  void RemoveCflSide2Face(AFR_FACE* face);
  void RemoveCflSide2Faces(const AFR_Lin_List& faces);
  void GetCflSide2Faces(AFR_Lin_List& faces) const;
  void AddCflCrossFace(AFR_FACE* face);
  void AddCflCrossFaces(const AFR_Lin_List& faces);
  void RemoveCflCrossFace(AFR_FACE* face);
  void RemoveCflCrossFaces(const AFR_Lin_List& faces);
  void GetCflCrossFaces(AFR_Lin_List& faces) const;

  // ---- Clue tests of the classification ----
  // 1 when the face may start a blind corner slot (out flag: whether its two non-simple
  // neighbours meet it with one convexity); 0 when it cannot be judged.
  int IsCornerSlotClue(int& flag);
  // A face with concave vertex chains whose convex neighbours have none.
  int IsDepressionCornerFace();

 protected:
  struct Number {
    int value = -1;
    int previous = -1;
    void Set(int v) {
      previous = value;
      value = v;
    }
  };

  // The loop walk behind the two neighbour collections.
  int CollectAdjacent(AFR_Lin_List& faces, int allLoops, int vertexNeighbours,
                      AFR_FACE_FILTER filter, bool effective);
  // Builds the records of the loops, external ones first; the loop chain.
  AFR_LOOP* BuildLoopRecords();
  void AttachCflDataFrom(CflFeature* feature, bool local);

  MOD_FACE m_face;
  AFR_LOOP* m_loops = nullptr;
  Number m_dts1, m_dts2, m_dts3, m_dts4, m_dts5, m_dts6;
  Number m_dfs0, m_dfs1, m_dfs2;
  Number m_dfs3Cx, m_dfs3Cv;
  AFR_FACE_TYPE m_faceType = AFR_NO_FACE_TYPE;
  AFR_CLUE_TYPE m_clueType = AFR_NO_CLUE;
  int m_separate = 0;
  AFR_CLUE_TYPE m_previousClueType = AFR_NO_CLUE;
  int m_number = -1;
  int m_surfaceType = 5;
  int m_simplified = 0;
  int m_blendMark = 0;
  std::unique_ptr<AFR_CFL_DATA> m_blendData;
  AFRList<int> m_tags;
  int m_replaced = 0;
  int m_degenerate = 0;
  int m_degenerateKnown = 0;  // m_degenerate holds for the loops as they are
  int m_openNeighbour = 0;
};

class AFR_CLOSED_FACE : public AFR_FACE {
 public:
  AFR_CLOSED_FACE(const MOD_FACE& face, int surfaceType, int simplified);

  int GetKind() const override { return AFR_CLOSED_FACE_KIND; }
  // The base build; an apex loop never stays first (it changes places with the second).
  void BuildLoops() override;
  int GetAdjacentFaces(AFR_Lin_List& faces, int allLoops, int vertexNeighbours,
                       AFR_FACE_FILTER filter) override;
  int GetEffectiveAdjacentFaces(AFR_Lin_List& faces, int allLoops, int vertexNeighbours,
                                AFR_FACE_FILTER filter) override;
  // dts1 2.
  int IsQuadFace() const override;
  void ComputeDts4() override;
  void ComputeDts5() override;
  // The base ComputeDts6 counts through this.
  int CountConcaveVertexChains() override;
  void ComputeDfs0() override;
  // Not computed: dfs1 stays -1.
  void ComputeDfs1() override {}
  void ClassifyType() override;

  int GetApex() const { return m_apex; }
  // From the third loop on, each loop borders one face that is not closed, along one edge.
  int HasSimpleExtraLoops() const;

 private:
  int CollectClosed(AFR_Lin_List& faces, int allLoops, int vertexNeighbours, AFR_FACE_FILTER filter,
                    bool effective);

  int m_apex = 0;
};
