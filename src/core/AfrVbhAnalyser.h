#pragma once

// The bottom of a virtual blind hole or slot: a feature with walls but no floor of its own,
// opening onto another part of the solid. Given the walls (the face set) and the planar
// clue face at their other end, the analyser collects the faces met beyond the walls,
// keeps those that lie over the clue face, picks the nearest plane parallel to the clue
// face on the right side as the bottom, and checks that no other face overhangs the clue
// face. A stack object of its caller, used for one analysis; it owns its three lists, not
// the face set.
//
// Side rule: with rule 0 a point below the clue plane by more than FR_RESABS is on the
// wrong side, with rule 1 one above it by more than FR_RESABS; other rules have no wrong
// side. Every operation answers 0 (outputs 0) while the analyser is not valid or for a null
// argument.

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

class AFR_COEDGE;
class AFR_FACE;

class AFR_VBH_ANALYSER {
 public:
  // Valid when the face set is not empty and the clue face is planar.
  AFR_VBH_ANALYSER(AFR_FACE* clueFace, AFR_Lin_List* faceSet, int sideRule);

  int IsValid() const { return m_valid; }
  // With a nonzero guard nothing happens (0); otherwise overhangs become allowed or not (1).
  int SetOverhangAllowed(int guard, int value);
  // Walks the clue face's outer loop, each wall beside it and the faces beyond the walls
  // (walkFlag 0: only the face right across each wall), faces bordering an excluded face
  // passed over; keeps the faces that lie over the clue face. 0 when a walk breaks.
  int Collect(int walkFlag, const AFR_Lin_List* exclusion);
  // Appends the bottom faces (the nearest planes parallel to the clue face on the right
  // side, all within FR_RESABS of one height): 1; 0 with nothing appended when there is
  // none or another face overhangs.
  int ChooseBottom(AFR_Lin_List& bottoms);
  // Appends the faces accepted as overhangs; 1.
  int AppendOverhangFaces(AFR_Lin_List& faces) const;
  int CandidateCount() const { return m_candidates.num_entry(); }
  const AFR_Lin_List& GetCandidates() const { return m_candidates; }
  const AFR_Lin_List& GetSameSideFaces() const { return m_sameSideFaces; }

  // out: the coedge's mid point (or the given point, or with none of them a sample of the
  // coedge) projects onto the clue face.
  int ProjectsOntoClueFace(AFR_COEDGE* record, int& out, const FRPosition* point = nullptr) const;
  int ProjectsOntoClueFace(const MOD_COEDGE& coedge, int& out,
                           const FRPosition* point = nullptr) const;
  int CheckCandidate(AFR_FACE* face, int& out) const;
  int CheckSameSideFace(AFR_FACE* face, int& out) const;
  // Against the plane (normal or the clue face's, point or the clue face's origin): 1 with
  // out 1 off the plane on the right side; 0 with out -1 on the wrong side, 0 with out 0 on
  // the plane.
  int SideOf(const FRPosition& point, const FRUnitVector* normal, const FRPosition* planePoint,
             int& out) const;
  // out 1 when no start or mid point of the face's coedges lies on the wrong side of the
  // reference face (the clue face when null) while projecting onto the clue face.
  int OverhangFree(AFR_FACE* face, int& out, AFR_FACE* reference = nullptr) const;
  int CheckFaceSide(AFR_FACE* face, const FRUnitVector& normal, const FRPosition& root,
                    int& out) const;
  // 1 when no face of the list stands in the way of the first bottom.
  int ValidateAgainst(const AFR_Lin_List& bottoms, const AFR_Lin_List& faces);

  // The plane of a planar face: its normal (null for a face that is not planar) and a root
  // point.
  static void PlaneOf(AFR_FACE* face, FRUnitVector& normal, FRPosition& root);

 private:
  template <class Mid, class Tenth>
  int ProjectsSampled(int& out, const FRPosition* point, Mid mid, Tenth tenth) const;
  bool WrongSide(double s) const;
  // The exact point-on-face test of the clue face, after a cheap rejection of points that
  // lie clearly outside the clue face's box.
  bool OnClueFace(const FRPosition& projected) const;

  int m_valid = 0;
  AFR_FACE* m_clueFace;
  MOD_FACE m_clueKernelFace;
  FRUnitVector m_normal;
  FRPosition m_origin;
  // The clue face's box, widened; without one every point goes to the exact test.
  FRBox m_clueBox;
  AFR_Lin_List* m_faceSet;
  AFR_Lin_List m_candidates;
  AFR_Lin_List m_sameSideFaces;
  int m_sideRule;
  int m_overhangAllowed = 0;
  AFR_Lin_List m_overhangFaces;
};
