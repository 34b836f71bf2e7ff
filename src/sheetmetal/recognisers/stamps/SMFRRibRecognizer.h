#pragma once

// Ribs: stamps whose clue is a cylindrical or conical face of the sheet's top or bottom side,
// standing on planar sheet faces it meets sharply (or, across smoothly joined neighbours, on
// the planar faces beyond them), with fillets at its foot and its axis along the line where
// the planes beside it meet. The clue search makes one clue (kind 24) per such face, on a
// sheet body a second one for the other side. Made for one clue; the record goes to the
// caller, or is deleted when the rib fails its checks.

#include "base/containers/AFRList.h"
#include "modeler/topology/MDLFace.h"

class FRRegion;
class SMFRFeatureData;
class SMFRRibData;
class SMFRStampClue;

class SMFRRibParameters {
 public:
  int GetSense() const { return m_sense; }
  void SetSense(int sense) { m_sense = sense; }

 private:
  int m_sense = 1;
};

class SMFRRibRecognizer {
 public:
  SMFRRibRecognizer() = default;
  virtual ~SMFRRibRecognizer() = default;

  static void FindRibClues(const AFRList<int>& faces, AFRList<SMFRStampClue*>& clues);
  // 1 with a new rib record in the slot; 0 leaves the slot as it was.
  int Recognize(const MOD_FACE& bottom, const AFRList<int>& clueFaces,
                const SMFRRibParameters& parameters, SMFRFeatureData*& slot);

  static void CreateRibClues(const AFRList<int>& faces, int pass, AFRList<SMFRStampClue*>& clues);
  static void FindRibClueFaces(const AFRList<int>& faces, int pass, AFRList<int>& out);
  static void GetClueFaces(const MOD_FACE& candidate, AFRList<int>& out);
  static void GetSharpPlanarNeighbours(const MOD_FACE& face, AFRList<int>& out);
  static void GetFacesAcrossBend(const MOD_FACE& face, const FRRegion& region, AFRList<int>& out);
  static int HasPlanarFace(const AFRList<int>& faces);

  int IsRibClue(const MOD_FACE& bottom, const AFRList<int>& clueFaces);
  int IsCurvedClueFace(const MOD_FACE& bottom);
  int ClassifyNeighbours(const MOD_FACE& bottom);
  static int AreClueFacesPlanar(const AFRList<int>& clueFaces);
  static int IsClueFaceSharp(const MOD_FACE& bottom, const AFRList<int>& clueFaces);
  static int IsFilletParallelToClue(const MOD_FACE& bottom, const AFRList<int>& clueFaces);
  int CollectRibFaces(const MOD_FACE& bottom, AFRList<int>& ribFaces) const;
  void GetTangentPlanarNeighbours(const MOD_FACE& bottom, AFRList<int>& out) const;
  static void AddSurroundingFaces(AFRList<int>& ribFaces);
  static SMFRRibData* CreateRibData(const AFRList<int>& clueFaces, const AFRList<int>& ribFaces);
  static int ValidateRib(const MOD_FACE& bottom, const AFRList<int>& clueFaces,
                         const SMFRRibData* record);
  static int CheckFilletsAroundRib(const MOD_FACE& bottom, const AFRList<int>& clueFaces,
                                   const SMFRRibData* record);
  static int DoFilletsCrossRib(const AFRList<int>& fillets, const AFRList<int>& ribFaces);
  static int DoFilletsTouchClue(const AFRList<int>& fillets, const AFRList<int>& clueFaces);
  static int CheckFilletLeafStates(const MOD_FACE& bottom, const SMFRRibData* record);
  static int CheckRibAxis(const SMFRRibData* record);
  static int AreFilletsAlongPlaneIntersection(const AFRList<int>& planes,
                                              const AFRList<int>& fillets);

 private:
  AFRList<int> m_planarNeighbours;
  AFRList<int> m_curvedNeighbours;
};

// Frees the groups GroupParallelBends made and empties the list.
void DeleteBendGroups(AFRList<AFRList<SMFRFeatureData*>*>& groups);
