#pragma once

// Through features of any cross-section: an opening in a clue face, given as a run of
// equally convex records of its outer loop, whose wall faces run through the body to a
// second opening. A builder walks the walls from the run: across several faces (multiple
// shell), round one face's ring (single shell) or round both loops of a closed face
// (periodic shell), sorting the faces it meets into first-end faces (round the clue face's
// opening), second-end faces (round the far opening), side faces and extra faces; the
// callback turns what it found into a through hole, slot or corner slot.

#include "base/containers/AFR_Lin_List.h"

class AFR_CLUE_FACESET;
class AFR_COEDGE;
class AFR_FACE;

class GenThruFeatBuilder {
 public:
  // The walk's phase and bookkeeping; one state lives on the stack of Run.
  class GenThruBuildState {
   public:
    enum Phase { kNone, kFirstEnd, kSecondEnd, kSide, kExtra };
    explicit GenThruBuildState(GenThruFeatBuilder& builder) : builder(builder) {}
    virtual ~GenThruBuildState() = default;
    virtual int JumpToNextFace(AFR_COEDGE* /*coedge*/, AFR_COEDGE*& /*current*/) { return 1; }
    virtual int EndOfLoop(AFR_COEDGE*& /*current*/, AFR_COEDGE*& /*stop*/, int changed) {
      return changed;
    }
    virtual int OnConvexityChange(AFR_COEDGE* coedge, AFR_COEDGE*& current) = 0;
    void SetFaceAccepted(int a) {
      accepted = a;
      if (!a) phase = kSide;
    }

    GenThruFeatBuilder& builder;
    Phase phase = kNone;
    int accepted = 0;
    int toggle = 0;
    int jumped = 0;
  };
  class GenThruMultiShellBuildState;
  class GenThruUniShellBuildState;
  class GenThruPeriodicShellBuildState;

  GenThruFeatBuilder(AFR_COEDGE* start, AFR_COEDGE* end);
  GenThruFeatBuilder(const GenThruFeatBuilder&) = delete;
  GenThruFeatBuilder& operator=(const GenThruFeatBuilder&) = delete;
  virtual ~GenThruFeatBuilder() = default;

  virtual int IsWallCandidate(AFR_FACE* face) = 0;
  virtual int Run() = 0;
  virtual int Build(GenThruBuildState& state);
  virtual int IsValid() { return m_valid; }
  // Moves to the next record of the ring; changed reports a change the state must hear of.
  virtual int Advance(AFR_COEDGE*& coedge, int& changed) = 0;
  virtual int IsWallFace(AFR_FACE* face);
  virtual int Finish(GenThruBuildState& state);
  virtual int IsPlainFace(AFR_FACE* face);
  virtual int AddFirstEndFaces(const AFR_Lin_List& faces);
  virtual int AddFirstEndFace(AFR_FACE* face);
  virtual int AddSecondEndFaces(const AFR_Lin_List& faces);
  virtual int AddSecondEndFace(AFR_FACE* face);

  const AFR_Lin_List& FirstEndFaces() const { return m_firstEnd; }
  const AFR_Lin_List& SecondEndFaces() const { return m_secondEnd; }
  const AFR_Lin_List& WallFaces() const { return m_walls; }
  const AFR_Lin_List& SideFaces() const { return m_sides; }

 protected:
  AFR_COEDGE* m_start;
  AFR_COEDGE* m_end;
  AFR_Lin_List m_firstEnd, m_secondEnd, m_walls, m_sides, m_extra;
  int m_valid = 0;
};

class GenThruMulitpleShellFeatBuilder : public GenThruFeatBuilder {
 public:
  using GenThruFeatBuilder::GenThruFeatBuilder;
  int IsWallCandidate(AFR_FACE* face) override;
  int Run() override;
  int IsValid() override;
  int Advance(AFR_COEDGE*& coedge, int& changed) override;
  int IsWallFace(AFR_FACE* face) override;
};

class GenThruSingleShellFeatBuilder : public GenThruFeatBuilder {
 public:
  using GenThruFeatBuilder::GenThruFeatBuilder;
  int IsWallCandidate(AFR_FACE*) override { return 1; }
  int Run() override;
  int Advance(AFR_COEDGE*& coedge, int& changed) override;
  int Finish(GenThruBuildState& state) override;
};

class GenThruPeriodicShellFeatBuilder : public GenThruFeatBuilder {
 public:
  using GenThruFeatBuilder::GenThruFeatBuilder;
  int IsWallCandidate(AFR_FACE* face) override;
  int Run() override;
  int Advance(AFR_COEDGE*& coedge, int& changed) override;
  int IsWallFace(AFR_FACE* face) override;
};

// 0 none, 1 multiple shell, 2 single shell, 3 periodic shell.
int gen_thru_builder_kind(AFR_COEDGE*& start, AFR_COEDGE*& end);
// The caller's; null for kind 0.
GenThruFeatBuilder* make_gen_thru_builder(AFR_COEDGE*& start, AFR_COEDGE*& end);
int gen_thru_run_callback(AFR_COEDGE* start, AFR_COEDGE* end, int nonConvex,
                          AFR_CLUE_FACESET*& out);
// The face-set algorithm of the generic through clue.
int gen_thru_faceset(AFR_FACE* face, AFR_CLUE_FACESET*& out);
