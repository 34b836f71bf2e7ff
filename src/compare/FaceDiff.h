#pragma once

// The comparison of one candidate pair of faces: a face of the first body and a face of the
// second whose boxes clash. The box-clash pairing makes one per clashing pair and drives it
// through MatchSurfaces (do the faces lie on one surface), ClassifyLoops and Compare, which
// sets the result kind and the resolved flag; with compareEdges it then runs DiffEdges.
//
// While it compares loops and edges a FaceDiff records every pair of edges found to be the
// same edge as a BdfEdgeMatch on the EDGEDIFF_ATTRIBUTE of both edges, and marks the faces
// on both sides with EDGE_RESOLVED_ATTRIBUTE; later pairs read these back, so the order in
// which the pairing compares its pairs shapes the results. Those records are deleted by the
// pairing (BdfFaceMatcher::ClearEdgeMatches).
//
// Tolerances: t is lengthTolerance and alpha angleTolerance of BdfControls, read when used.
// No operation reports an error: a test answers 0 when it cannot establish what it tests.

#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

class BDiffSurfParams;

// Result kinds.
enum : int {
  FACEDIFF_IDENTICAL = 0,
  FACEDIFF_OVERLAP_ONLY = 2,  // same surface, nothing shared: discarded
  FACEDIFF_MODIFIED = 3,
  FACEDIFF_DIFFERENT = 4,  // loops differ and no corner lies inside another: discarded
};

class FaceDiff {
 public:
  FaceDiff(const MOD_FACE& face1, const MOD_FACE& face2) : m_face1(face1), m_face2(face2) {}
  FaceDiff(const FaceDiff&) = delete;
  FaceDiff& operator=(const FaceDiff&) = delete;
  // Frees neither the surface records nor anything hung on attributes.
  virtual ~FaceDiff() = default;

  // --- Steps the pairing calls, in its order.
  // 1 when the two faces lie on one surface (with the sense flag, facing the same side).
  int MatchSurfaces(int checkSense) const;
  // Loop class: 0 equal loop counts; 1 counts differ and one box contains the other (the
  // containing side says which); 3 counts differ and the boxes are equal; 4 otherwise.
  void ClassifyLoops();
  // Sets and returns the result kind (FACEDIFF_*) and the resolved flag.
  int Compare();
  // Records the edge matches of a modified pair: 0 when the pair is not modified, else 1.
  virtual int DiffEdges();
  // Lists this pair on the FACEDIFF_ATTRIBUTE of both faces (made where missing); 1.
  int AttachToFaces();
  // Takes this pair off the faces' FACEDIFF_ATTRIBUTE lists; the attributes stay; 1.
  int DetachFromFaces();
  // Removes and deletes the FACEDIFF_ATTRIBUTE and EDGE_RESOLVED_ATTRIBUTE of both faces; 1.
  int ClearFaceAttributes();

  // --- Tests after the comparison.
  // 0 when the faces touch along coedges running opposite ways (neighbours, not versions).
  int IsPlausibleMatch();
  // 1 when every face across the coedges of both faces lists face differences, all of
  // result kind 0 or 3.
  int NeighboursResolved() const;
  int EdgeCountsDiffer() const;
  // 1 when either face lists two or more face differences.
  int IsSplitOrMerged() const;
  // With the flag 0, 1; else 1 when the face normals agree at the middle of the smaller
  // face's parameter box (the length tolerance serving as the angle bound).
  int NormalsAgreeAtMid(int check) const;

  // --- Surface tests (one per surface class) and side tests.
  int MatchPlanes(int checkSense) const;
  int MatchCones(int checkSense) const;
  int MatchSpheres(int checkSense) const;
  int MatchTori(int checkSense) const;
  int MatchFreeformSurfaces(int checkSense) const;
  int SameConeSide(int checkSense) const;
  int SameSphereSide(int checkSense) const;
  int SameTorusSide(int checkSense) const;
  // 1 when both kernel surfaces are B-surfaces of one definition (orders, counts,
  // periodicity, knots within FR_RESABS, control points within t, weights).
  int SameBSurfaceDefinition() const;

  // --- Loop and edge tests.
  int SharesMatchedEdge();
  int LoopsMatch();
  // 2 for a loop without coedges (a cone apex), 1 for one coedge, 0 for several.
  static int LoopKind(const MOD_LOOP& loop);
  int LoopPairMatches(const MOD_LOOP& loop1, const MOD_LOOP& loop2);
  int FindCommonStart(MOD_COEDGE& coedge1, MOD_COEDGE& coedge2);
  int FindTouchingCoedges(MOD_COEDGE& coedge1, MOD_COEDGE& coedge2, FRPosition& contact) const;
  int FindTouchingCoedgesOfLoops(const MOD_LOOP& loop1, const MOD_LOOP& loop2, MOD_COEDGE& coedge1,
                                 MOD_COEDGE& coedge2, FRPosition& contact) const;
  int BothLoopless() const;
  int SmallerFaceLiesOnLarger() const;
  // 1 when the faces' overlap area over the smaller face's area exceeds minOverlapRatio;
  // 0 whenever minOverlapRatio is negative (the default).
  int OverlapAreaExceeds() const;
  // The area both faces cover (from the intersection of sheets made of them, deleted
  // again) over the smaller face's area; -1 when a face has no area.
  static double OverlapRatio(const MOD_FACE& face1, const MOD_FACE& face2);
  int CornerInsideCorner() const;
  int CoincidentCorners(MODENT_LIST& vertices1, MODENT_LIST& vertices2, MODENT_LIST& coedges1,
                        MODENT_LIST& coedges2) const;
  // Edge tests, e1 an edge of face 1 and e2 of face 2.
  static int SameLine(const MOD_EDGE& e1, const MOD_EDGE& e2);
  static int SameCircle(const MOD_EDGE& e1, const MOD_EDGE& e2);
  static int SameEllipse(const MOD_EDGE& e1, const MOD_EDGE& e2);
  static int EdgesCoincide(const MOD_EDGE& e1, const MOD_EDGE& e2);
  // The kind an edge is compared by: its kernel curve kind (mil_curve_type), or for kinds 3
  // to 5 its simplified kind unless that is 8.
  static int EdgeKind(const MOD_EDGE& edge);
  // Marks the faces on both sides of both coedges as resolved; 1.
  static int MarkResolvedFaces(const MOD_COEDGE& coedge1, const MOD_COEDGE& coedge2);
  // A new BdfEdgeMatch of the two edges, registered on both, with the kind.
  static void RecordMatch(const MOD_EDGE& e1, const MOD_EDGE& e2, int kind);
  // 1 when both edges' EDGEDIFF_ATTRIBUTE lists start with the same match (same edges).
  static int SameFirstMatch(const MOD_EDGE& e1, const MOD_EDGE& e2);

  // --- Loop comparisons, which FaceDiffTol replaces.
  virtual int FindStartCoedges(const MOD_LOOP& loop1, const MOD_LOOP& loop2, MOD_COEDGE& coedge1,
                               MOD_COEDGE& coedge2);
  virtual int CompareSingleCoedgeLoops(const MOD_LOOP& loop1, const MOD_LOOP& loop2);
  virtual int CompareMultiCoedgeLoops(const MOD_LOOP& loop1, const MOD_LOOP& loop2);
  virtual int CompareApexLoops(const MOD_LOOP& loop1, const MOD_LOOP& loop2);

  // --- Fields.
  const MOD_FACE& GetFace1() const { return m_face1; }
  const MOD_FACE& GetFace2() const { return m_face2; }
  int IsResolved() const { return m_resolved; }
  int GetSurfaceClass() const { return m_surfaceClass; }
  void SetSurfaceClass(int surfaceClass) { m_surfaceClass = surfaceClass; }
  int GetResultKind() const { return m_resultKind; }
  void SetResultKind(int kind) { m_resultKind = kind; }
  const FRBox& GetBox1() const { return m_box1; }
  const FRBox& GetBox2() const { return m_box2; }
  void SetBoxes(const FRBox& box1, const FRBox& box2) {
    m_box1 = box1;
    m_box2 = box2;
  }
  int GetLoopClass() const { return m_loopClass; }
  int GetContainingSide() const { return m_containingSide; }
  // Not owned; null when the pairing has none.
  void SetSurfRecords(const BDiffSurfParams* record1, const BDiffSurfParams* record2) {
    m_record1 = record1;
    m_record2 = record2;
  }
  int GetGrouped() const { return m_grouped; }
  void SetGrouped(int grouped) { m_grouped = grouped; }
  int GetTouching() const { return m_touching; }
  int GetSharedEdge() const { return m_sharedEdge; }
  // 1 split or merged face, 2 edge counts differ, 3 same edge count.
  int GetChangeClass() const { return m_changeClass; }
  void SetChangeClass(int changeClass) { m_changeClass = changeClass; }

 protected:
  // The edge difference over both coedge passes. kindOf gives an edge's comparison kind;
  // with anyOtherKindInner false, the inner pass compares edges of kinds other than line,
  // circle and ellipse only when both are of kind 4.
  int DiffEdgesWith(int (*kindOf)(const MOD_EDGE&), bool anyOtherKindInner);
  // The face the sampling tests sample and the face it is tested against: the one with the
  // smaller boundary box (face 2 on a tie).
  void SmallerAndLarger(MOD_FACE& sampled, MOD_FACE& target) const;
  // The positions and surface normals of the 4 x 4 grid over the face's parameter box.
  static int SampleGrid(const MOD_FACE& face, FRPosition* points, FRUnitVector* normals);

 private:
  void EdgePass(const MODENT_LIST& coedges1, const MODENT_LIST& coedges2,
                int (*kindOf)(const MOD_EDGE&), bool anyOtherKind);

  MOD_FACE m_face1;
  MOD_FACE m_face2;
  int m_resolved = 0;
  int m_surfaceClass = 5;
  int m_resultKind = FACEDIFF_DIFFERENT;
  FRBox m_box1;
  FRBox m_box2;
  int m_loopClass = 0;
  int m_containingSide = 0;
  const BDiffSurfParams* m_record1 = nullptr;
  const BDiffSurfParams* m_record2 = nullptr;
  int m_grouped = 0;
  int m_touching = 0;
  int m_sharedEdge = 0;
  int m_changeClass = 0;
};

// A box from samples of the face's outer boundary (each outer coedge every 0.1 of its
// length, at least 16 times): 1 with the box, 0 when it makes none (a null face, no loop,
// spheres, tori, unknown surfaces, and free-form faces with a single loop).
int BdfFaceBoundaryBox(const MOD_FACE& face, FRBox& box);
