#pragma once

// Stamp clues: where a stamp may be and what kind it may be. A blind clue names the floor
// (seed) face a stamp is grown from and the sheet faces around it; a through clue names the
// sheet face holding an opening and the opening's coedges. Clues are made with new and owned
// by the list of the stamp recogniser that collected them.
//
// Two spellings of each field are kept: the bead and bridge code reads the kind as a type
// code and the sense as a side, the stamp driver as a type and a sense.

#include "base/containers/AFRList.h"
#include "modeler/topology/MDLFace.h"

class SMFRStampClue {
 public:
  SMFRStampClue() = default;
  SMFRStampClue(const AFRList<int>& faces, const int& type, const int& sense)
      : m_faces(faces), m_type(type), m_sense(sense) {}
  SMFRStampClue(const SMFRStampClue&) = default;
  SMFRStampClue& operator=(const SMFRStampClue&) = default;
  virtual ~SMFRStampClue() = default;

  // 0 base, 1 blind, 2 through.
  virtual int GetClueType() const { return 0; }

  void SetFaces(const AFRList<int>& faces) { m_faces = faces; }
  AFRList<int> GetFaces() const { return m_faces; }
  // The stamp kind to try (a record type code); 0 lets every kind try.
  void SetType(const int& type) { m_type = type; }
  int GetType() const { return m_type; }
  void SetTypeCode(int type) { m_type = type; }
  int GetTypeCode() const { return m_type; }
  // 1 depression (first side of the sheet), 2 protrusion (second side).
  void SetSense(const int& sense) { m_sense = sense; }
  int GetSense() const { return m_sense; }
  void SetSide(int side) { m_sense = side; }
  int GetSide() const { return m_sense; }
  // Set for floorless stamps: the pocket-based recognisers run even on a curved floor.
  void SetDegenerate(int flag) { m_degenerate = flag; }
  int IsDegenerate() const { return m_degenerate; }
  void SetFlag(int flag) { m_degenerate = flag; }
  int GetFlag() const { return m_degenerate; }

 private:
  AFRList<int> m_faces;
  int m_type = 0;
  int m_sense = 1;
  int m_degenerate = 0;
};

class SMFRBlindStampClue : public SMFRStampClue {
 public:
  SMFRBlindStampClue() = default;
  SMFRBlindStampClue(const AFRList<int>& seedFaces, const AFRList<int>& faces, int type, int sense)
      : SMFRStampClue(faces, type, sense), m_seedFaces(seedFaces) {}
  ~SMFRBlindStampClue() override = default;

  int GetClueType() const override { return 1; }

  void SetSeedFaces(const AFRList<int>& faces) { m_seedFaces = faces; }
  AFRList<int> GetSeedFaces() const { return m_seedFaces; }
  // The first seed face; a null face when there is none.
  MOD_FACE GetSeedFace() const;
  MOD_FACE GetBottomFace() const { return GetSeedFace(); }

 private:
  AFRList<int> m_seedFaces;
};

class SMFRThroughStampClue : public SMFRStampClue {
 public:
  SMFRThroughStampClue() = default;
  SMFRThroughStampClue(const AFRList<int>& edges, const AFRList<int>& faces, const int& type,
                       const int& sense)
      : SMFRStampClue(faces, type, sense), m_edges(edges) {}
  ~SMFRThroughStampClue() override = default;

  int GetClueType() const override { return 2; }

  void SetEdges(const AFRList<int>& edges) { m_edges = edges; }
  AFRList<int> GetEdges() const { return m_edges; }

 private:
  AFRList<int> m_edges;
};

// Writes the clue's faces to the level-3 trace.
void SMFRLogStampClue(const SMFRStampClue* clue);
// Deletes every clue and empties the list.
void SMFRDeleteStampClues(AFRList<SMFRStampClue*>& clues);
