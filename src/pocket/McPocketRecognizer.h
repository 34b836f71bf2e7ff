#pragma once

// The recognisers of the first pocket pipeline. McPocketRecognizer is their base: the body,
// the direction clues, a copy of the controls and the pocket geometry object. Each
// recogniser appends the pockets it finds to a result list the caller owns.
//
// McThroughPocketRecognizer finds pockets running right through the part. Its clue is an
// inner loop of a face (the entry face): the faces across the loop's convex edges are the
// walls, and each wall leaves the part over a convex edge opposite the opening into an exit
// face. Clues whose walls already belong to a pocket give none (they may widen that
// pocket's walls instead). Progress: the clue count and each clue; a 0 answer to the count
// ends the run with 0, one during the clue loop ends the loop.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/McPocketSetup.h"

class FRMcPocketFeature;
class McPocketCandidate;

class McPocketRecognizer {
 public:
  McPocketRecognizer() = default;
  explicit McPocketRecognizer(const FRMcPocketControls& controls)
      : m_controls(controls), m_setup(controls) {}
  McPocketRecognizer(const McPocketRecognizer&) = delete;
  McPocketRecognizer& operator=(const McPocketRecognizer&) = delete;
  virtual ~McPocketRecognizer() = default;

  // Appends the pockets found among the faces to results.
  virtual int Recognize(const AFRList<int>& faces, AFRList<FRMcPocketFeature*>& results) = 0;

  FRMcPocketControls* GetControls() { return &m_controls; }
  // The setup keeps its own copy of the controls.
  void SetControls(const FRMcPocketControls& controls);
  McPocketSetup& GetSetup() { return m_setup; }
  // Recognize on every face of the body; 1.
  int RecognizeBody(int body, AFRList<FRMcPocketFeature*>& results);
  // Recognize on the given faces of the body; 1.
  int RecognizeFaces(int body, const AFRList<int>& faces, AFRList<FRMcPocketFeature*>& results);

 protected:
  MOD_BODY m_body;
  FRMap<int, FRUnitVector> m_directionClues;
  FRMcPocketControls m_controls;
  McPocketChainSettings m_chainSettings;
  McPocketSetup m_setup;
};

// One inner loop of an entry face with the walls across it.
class McThroughPocketClue {
 public:
  // coedges, when given, are the loop coedges by wall.
  McThroughPocketClue(const MOD_FACE& face, const MOD_LOOP& loop, const AFRList<int>& walls,
                      const AFRList<int>& exits, const AFRList<int>* coedges = nullptr);

  MOD_FACE m_face;
  MOD_LOOP m_loop;
  // Each wall once, in the order first reached.
  AFRList<int> m_wallFaces;
  int m_hasFace = 0;
  int m_numLoopCoedges = 0;
  int m_numWallFaces = 0;
  AFRList<int> m_exitFaces;
  // For each wall, the loop coedge that reached it; empty for a clue made from coedges.
  AFRList<int> m_loopCoedges;
  // An opening whose edges run over several faces (no loop): its coedges on those faces, in
  // order round the opening, and the faces themselves.
  AFRList<int> m_mouthCoedges;
  AFRList<int> m_entryFaces;
};

class McThroughPocketRecognizer : public McPocketRecognizer {
 public:
  using McPocketRecognizer::McPocketRecognizer;

  // 0 only when the host stops at the clue count.
  int Recognize(const AFRList<int>& faces, AFRList<FRMcPocketFeature*>& results) override;
  // Appends new clues (the caller deletes them).
  void FindClues(const AFRList<int>& faces, AFRList<McThroughPocketClue*>& clues);
  // 1 and the new pocket (the caller's) when the clue gives one; *pocket untouched otherwise.
  int RecognizeFromClue(McThroughPocketClue* clue, FRMcPocketFeature** pocket);

 private:
  void FindLoopClues(const MOD_FACE& face, const MOD_LOOP& loop,
                     AFRList<McThroughPocketClue*>& clues);
  // Openings that cross from one face to another (no loop holds them): clues from their
  // coedges round the mouth. Recognize runs it after FindClues.
  void FindMouthClues(const AFRList<int>& faces, AFRList<McThroughPocketClue*>& clues);
  // Walls, exits and coedges by wall of an opening's coedges; clues appended as for a loop.
  void CluesFromCoedges(const MOD_FACE& face, const MOD_LOOP& loop, const MODENT_LIST& coedges,
                        const AFRList<int>* mouthFaces, AFRList<McThroughPocketClue*>& clues);
  // The coedges round the opening the clue stands for.
  MODENT_LIST OpeningCoedges(const McThroughPocketClue* clue) const;
  int CheckExistingPockets(McThroughPocketClue* clue);
  int FindWallEdges(McThroughPocketClue* clue, McPocketCandidate& candidate);
  int IsSingleWallOpening(McThroughPocketClue* clue);
  int ComputePocketGeometry(McThroughPocketClue* clue, McPocketCandidate& candidate);
};

// The corner-through recogniser: notches in a face's outer boundary (runs of coedges
// between concave vertices) whose walls run through the part to one exit face. It sends no
// progress code. 1 when the result list grew.
class McCornerThroughPocketRecognizer : public McPocketRecognizer {
 public:
  using McPocketRecognizer::McPocketRecognizer;

  int Recognize(const AFRList<int>& faces, AFRList<FRMcPocketFeature*>& results) override;
  int RecognizeCorners(const AFRList<int>& faces, AFRList<FRMcPocketFeature*>& results);
};

// A clue for the faces reached across the given coedges of the face (every coedge passing
// the convex, opposite and convex tests gives a wall); *clue is set only when a wall was
// found.
void McPocketMakeThroughPocketClue(McPocketSetup& setup, const MOD_FACE& face,
                                   const AFRList<int>& coedges, McThroughPocketClue** clue);
