#pragma once

// Beads: long rounded ridges pressed into the sheet, curved faces along a sweep closed by
// toroidal or spherical ends, often filleted into the flat sheet. The clue search leaves one
// blind clue (type 18) per group of curved sheet faces; recognition grows the bead from the
// clue's seed face, checks its shape and makes the bead record. Side 0 is the first side of
// the sheet, side 1 the second (searched on sheet bodies only). Stateless; every answer
// needs the process-wide top-face recogniser.

#include "base/containers/AFRList.h"
#include "modeler/topology/MDLFace.h"

class SMFRFeatureData;
class SMFRStampClue;

class SMFRBeadStampRecognizer {
 public:
  SMFRBeadStampRecognizer() = default;
  virtual ~SMFRBeadStampRecognizer() = default;

  // Appends the clues of side 0, then on a sheet body those of side 1.
  static void FindBeadClues(const AFRList<int>& faces, AFRList<SMFRStampClue*>& clues);
  // 1 with a new bead record in record; 0 leaves record null.
  int Recognize(const MOD_FACE& seed, const AFRList<int>& clueFaces, int side,
                SMFRFeatureData*& record) const;

  static void FindBeadCluesOnSide(const AFRList<int>& faces, int side,
                                  AFRList<SMFRStampClue*>& clues);
  static void FindBeadCandidateFaces(const AFRList<int>& faces, int side, AFRList<int>& out);
  static void GrowBeadClueGroup(const MOD_FACE& seed, const AFRList<int>& candidates,
                                AFRList<int>& group);
  static void GetPlanarNeighbours(const MOD_FACE& face, AFRList<int>& out);
  static int HasNoTangentNeighbour(const MOD_FACE& face, const AFRList<int>& neighbours, int side);
  static int IsSmoothEdgeOfSide(int edgeClass, int side);

  static void GrowBeadFaces(const MOD_FACE& seed, int side, AFRList<int>& faces);
  // The neighbours joined to the face by an edge of the side's class.
  static void CollectCoedgeNeighbours(const MOD_FACE& face, const AFRList<int>& neighbours,
                                      int side, AFRList<int>& out);
  static void CollectBorderFillets(const AFRList<int>& beadFaces, AFRList<int>& fillets);
  static void ExtendBorderFillets(AFRList<int>& fillets);
  static int IsBeadShape(const MOD_FACE& seed, const AFRList<int>& fillets,
                         const AFRList<int>& beadFaces, const AFRList<int>& clueFaces);
  static int CheckSmoothNeighbours(const AFRList<int>& allFaces, const AFRList<int>& clueFaces);
  static int CheckBorderEdges(const AFRList<int>& allFaces, const AFRList<int>& clueFaces);
  static int CheckSeedRegion(const MOD_FACE& seed, const AFRList<int>& beadFaces);
  static int CheckBorderFillets(const AFRList<int>& fillets);
  static SMFRFeatureData* CreateBeadRecord(const AFRList<int>& clueFaces,
                                           const AFRList<int>& allFaces);
  static int HasNoPlanarOrSphericalFace(const AFRList<int>& faces);
};
