#pragma once

// The topology diff: pairs the faces a comparison left without partner through their
// neighbours. A face of the first body is paired with the face of the second body that is
// the only unpaired face bordering all the counterparts of its paired neighbours, when the
// same search started from that face leads back to it; where topology offers several
// candidates, their surface parameters and boxes decide. Pairs found move into the
// result's topologyPairs (status 3, source 2) with the changes found between their faces.
//
// Per-face state lives in the BDF_FACEDIFF_ATTRIBUTE of each face of the result for the
// length of one Run; the attribute definitions must exist for the whole run (the entries
// of BdfTopoDiffEntries.h make them). Faces without the attribute (faces outside the
// compared sets) are neither counterparts nor candidates.

#include "compare/BDiffSurfParams.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"

#include <vector>

class BdfDiffResult;
class BdfFacePair;
class FRBox;

// Lists every pair of the result's identical and modified lists on the
// BDF_FACEDIFF_ATTRIBUTE of each of its faces (one attribute per face, listing all the
// face's pairs), and gives each face only in one body an attribute listing none. Returns 1.
int BdfAttachResultAttributes(BdfDiffResult* result);

class BdfTopoDiffControl {
 public:
  BdfTopoDiffControl() = default;
  BdfTopoDiffControl(int run, int anyKind) : run(run), anyKind(anyKind) {}
  virtual ~BdfTopoDiffControl() = default;

  // 0: the topology diff does nothing.
  int run = 0;
  // 0: a match is accepted only when both faces' comparison kinds agree.
  int anyKind = 0;
};

class BdfTopoDiff {
 public:
  explicit BdfTopoDiff(const BdfTopoDiffControl& control) : m_control(control) {}

  // The topology diff on the result: 0 (nothing changed) when the run flag is 0, else 1.
  int Run(BdfDiffResult* result);

  // --- Steps of the run.
  int SeedAttributes(BdfDiffResult* result);
  // One pass over the faces only in the first body; mode 1 also narrows several candidates
  // with FilterCandidates. 1 when it made a pair.
  int PairPass(BdfDiffResult* result, int mode);
  int ResetVisited(BdfDiffResult* result);
  // Moves the pairs made into topologyPairs, dropping those whose surface kinds differ
  // (unless the any-kind flag is set).
  int AcceptPairs(BdfDiffResult* result);
  // Appends the change records to every pair of the result's topologyPairs that has none.
  int ClassifyChanges(BdfDiffResult* result);
  int ClearAttributes(BdfDiffResult* result);

  // --- Searches.
  // The counterparts of the face's paired neighbours, in neighbour order (repeats kept).
  void PairedCounterparts(const MOD_FACE& face, MODENT_LIST& out) const;
  // The unpaired faces bordering every counterpart, each once, in the first one's order.
  void UnpairedCommonNeighbours(const MODENT_LIST& counterparts, MODENT_LIST& out) const;
  // The entries of the first list (in order, each once) found in every other list.
  static void IntersectFaceLists(const std::vector<MODENT_LIST>& lists, MODENT_LIST& out);
  void UnpairedNeighbours(const MOD_FACE& face, MODENT_LIST& out) const;
  int PairFaces(const MOD_FACE& first, const MOD_FACE& second);
  int ConfirmReverse(const MOD_FACE& face, const MOD_FACE& candidate);

  // --- Face parameter comparison.
  // 1 when both faces have the same comparison kind; *kind receives the first face's.
  static int SameSurfaceKind(const MOD_FACE& face1, const MOD_FACE& face2, int* kind);
  // For kinds 0 to 3 a new record (the caller owns it) in *record; otherwise *record is
  // left alone. Returns 1.
  static int GetSurfParams(const MOD_FACE& face, int kind, BDiffSurfParams** record,
                           int simplified);
  // Radii (and half-angles) agree; a null record, or records of different kinds, agree.
  static int SameRadius(int kind, const BDiffSurfParams* record1, const BDiffSurfParams* record2);
  // Normals parallel or opposite, axes identical; a null record, or records of different
  // kinds, agree.
  static int SameOrientation(int kind, const BDiffSurfParams* record1,
                             const BDiffSurfParams* record2);
  // Narrows the candidate faces in place by kind, orientation and radius (each falling
  // back when it would leave none), box overlap and the best box overlap; returns 1.
  static int FilterCandidates(const MOD_FACE& face, MODENT_LIST& candidates);
  static void FilterByBox(const FRBox& box, MODENT_LIST& candidates);
  static void KeepBestOverlap(const FRBox& box, MODENT_LIST& candidates);
  // The product of the box's extents, an extent below FR_RESABS counting as 1 (so flat
  // boxes of planar faces compare by their area).
  static double BoxVolume(const FRBox& box);

 private:
  BdfTopoDiffControl m_control;
};
