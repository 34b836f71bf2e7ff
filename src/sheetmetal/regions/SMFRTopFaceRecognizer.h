#pragma once

// The top and bottom faces of one piece of a sheet part: the two sides of the sheet, which
// faces lie opposite each other across the thickness, which are only offset from each other,
// the bends with a sharp inner edge (null-radius faces) and the planar faces a whole
// multiple of the thickness apart.
//
// One recogniser exists at a time, process-wide: CreateGlobal makes it for a face set, a
// seed face and the thickness (metres) and it does its whole recognition while being built;
// every other part of sheet-metal recognition then asks GetGlobal; DeleteGlobal ends it.
// Beside it the process keeps the offset tolerance set, the option faces of the four feature
// types and the stamp option. Single caller thread. A pairing cache, when given, is the
// caller's: the recogniser takes the pair verdicts it holds and adds those it works out.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFROffsetTolerance.h"
#include "sheetmetal/regions/FacePairingCache.h"

#include <map>
#include <vector>

// One pair of faces a whole multiple of the thickness apart.
struct SMMulThkFacesData {
  int face = 0;
  int partner = 0;
  int multiple = 0;
};

class SMFRTopFaceRecognizer {
 public:
  // Recognises the faces' sides from the seed face.
  SMFRTopFaceRecognizer(const AFRList<int>& faces, int seedFace, double thickness,
                        fr::sheetmetal::FacePairingCache* pairing = nullptr);
  SMFRTopFaceRecognizer(const SMFRTopFaceRecognizer&) = delete;
  SMFRTopFaceRecognizer& operator=(const SMFRTopFaceRecognizer&) = delete;
  // Frees everything and clears the process-wide pointer when it names this recogniser.
  ~SMFRTopFaceRecognizer();

  // The process-wide recogniser: made when there is none (an existing one is returned as it
  // is, whatever the arguments), read, and deleted.
  static SMFRTopFaceRecognizer* CreateGlobal(const AFRList<int>& faces, int seedFace,
                                             double thickness,
                                             fr::sheetmetal::FacePairingCache* pairing = nullptr);
  static SMFRTopFaceRecognizer* GetGlobal();
  static void DeleteGlobal();

  static void SetOffsetTolerance(const SMFROffsetTolerance& tolerance);
  static void GetOffsetTolerance(SMFROffsetTolerance& tolerance);
  static void SetStampOption(int value);
  static void GetStampOption(int& value);
  // The include faces of feature type 1, 3, 6 or 7; any other type does nothing.
  static void SetOptionFaces(int type, const AFRList<int>& faces);
  static void GetOptionFaces(int type, AFRList<int>& faces);
  // Adds the option faces of types 1, 3, 6 and 7, in that order.
  static void GetAllOptionFaces(AFRList<int>& faces);

  // The recognition, run by the constructor.
  void RecognizeTopFaces(int seedFace, double thickness);

  double GetThickness() const { return m_thickness; }
  void SetThickness(double thickness) { m_thickness = thickness; }
  // 0: a solid sheet recognised from its thickness; 1: the seed face lies on a sheet body.
  int GetStatus() const { return m_status; }
  void GetTopFaces(AFRList<int>& faces) const { faces = m_topFaces; }
  void GetBottomFaces(AFRList<int>& faces) const { faces = m_bottomFaces; }
  int IsTopFace(const MOD_FACE& face) const { return m_topFaces.find(face.data()); }
  int IsBottomFace(const MOD_FACE& face) const { return m_bottomFaces.find(face.data()); }
  // 0 when the face is not a top (bottom) face; else the list becomes its top (bottom)
  // neighbours.
  int GetAdjacentTopFaces(const MOD_FACE& face, AFRList<int>& faces) const;
  int GetAdjacentBottomFaces(const MOD_FACE& face, AFRList<int>& faces) const;

  // Queries of the face maps: a face without an entry leaves the caller's list as it was.
  void GetOppositeFaces(const MOD_FACE& face, AFRList<int>& faces) const;
  AFRList<int> GetOppositeFaceList(const MOD_FACE& face) const;
  void CollectOppositeFaces(const AFRList<int>& faces, AFRList<int>& opposite) const;
  // The opposite faces, or failing them the faces found offset from the face.
  void GetOffsetFaces(const MOD_FACE& face, AFRList<int>& faces) const;
  AFRList<int> GetOffsetFaceList(const MOD_FACE& face) const;
  void CollectOffsetFaces(const AFRList<int>& faces, AFRList<int>& offset) const;
  int GetNonOverlappingFaces(const MOD_FACE& face, AFRList<int>& faces) const;
  void CopyNonOverlappingFaces(const MOD_FACE& face, AFRList<int>& faces) const;
  int IsCylinderTorusPairFace(const MOD_FACE& face) const {
    return m_cylinderTorusFaces.find(face.data());
  }

  int IsNullRadiusFace(const MOD_FACE& face) const;
  // 0 with the list untouched when there are none.
  int GetNullRadiusBendFaces(AFRList<int>& faces) const;
  int GetNullRadiusToroidalFaces(AFRList<int>& faces) const;
  int GetNullRadiusSplineFaces(AFRList<int>& faces) const;
  int GetNullRadiusBendEdges(const MOD_FACE& face, AFRList<int>& edges) const;
  // The faces recorded at the offset from the face, in both directions.
  int GetOffsetPartnerFaces(const MOD_FACE& face, AFRList<int>& faces) const;

  int GetMultipleThicknessFaces(AFRList<int>& faces) const;
  // Adds the first face of every record of the multiple.
  int GetMultipleThicknessFacesOf(int multiple, AFRList<int>& faces) const;
  // Adds the other face of every record that holds the face; the multiple is not consulted.
  int FindMultipleThicknessData(const MOD_FACE& face, AFRList<int>& faces, int multiple) const;
  int IsMultipleThicknessFace(const MOD_FACE& face) const {
    return m_multipleThicknessFaces.find(face.data());
  }

  // ---- Null-radius bends: cylinders whose axis is a sharp edge of the set, tori and
  // splines with an edge at the thickness from another edge of the set ----
  void RecognizeNullRadiusBendFaces(const AFRList<int>& faces);
  int RecognizeNullRadiusBendFace(const MOD_FACE& face);
  void RecognizeNullRadiusToroidalFaces(const AFRList<int>& faces);
  void RecognizeNullRadiusSplineFaces(const AFRList<int>& faces);
  int FindNullRadiusAxisEdges(const MOD_FACE& face, AFRList<int>& edges);
  int FindToroidalOffsetEdges(const MOD_FACE& face, AFRList<int>& edges);
  int FindSplineOffsetEdges(const MOD_FACE& face, AFRList<int>& edges);
  void CollectAllEdges();
  void RecordNullRadiusEdges(const MOD_FACE& face, const AFRList<int>& edges);

  // ---- Opposite-face tests: the faces lie the thickness apart and cover each other ----
  int IsOppositeFacePair(const MOD_FACE& f1, const MOD_FACE& f2);
  int IsOppositeFacePairRelaxed(const MOD_FACE& f1, const MOD_FACE& f2);
  int IsOppositePlanarPair(const MOD_FACE& f1, const MOD_FACE& f2);
  int IsOppositePlanarPairRelaxed(const MOD_FACE& f1, const MOD_FACE& f2);
  int IsOppositeBendPair(const MOD_FACE& f1, const MOD_FACE& f2);
  int IsOppositeBendPairRelaxed(const MOD_FACE& f1, const MOD_FACE& f2);
  int IsOppositeCurvedPair(const MOD_FACE& f1, const MOD_FACE& f2);
  int IsOppositeCurvedPairRelaxed(const MOD_FACE& f1, const MOD_FACE& f2);
  int IsCylinderTorusOffsetPair(const MOD_FACE& f1, const MOD_FACE& f2);
  int IsCylinderTorusOffsetPairRelaxed(const MOD_FACE& f1, const MOD_FACE& f2);
  int ArePlanarFacesOffset(const MOD_FACE& f1, const MOD_FACE& f2, double t);
  int ArePlanarFacesOffsetRelaxed(const MOD_FACE& f1, const MOD_FACE& f2, double t);
  int AreBendFacesOffset(const MOD_FACE& f1, const MOD_FACE& f2, double t);
  int AreBendFacesOffsetRelaxed(const MOD_FACE& f1, const MOD_FACE& f2, double t);
  int AreCurvedFacesOffset(const MOD_FACE& f1, const MOD_FACE& f2, double t);
  int AreCurvedFacesOffsetRelaxed(const MOD_FACE& f1, const MOD_FACE& f2, double t);
  // Points of f1, moved by t into the material, land on f2's surface within the distance
  // (metres) and angle (radians) tolerances, and one of them was off that surface before.
  int ArePointsOffsetOntoFace(const AFRList<FRPosition*>& points, const MOD_FACE& f1,
                              const MOD_FACE& f2, double t, double distanceTolerance,
                              double angleTolerance) const;
  int IsPlanarFaceOffset(const MOD_FACE& f1, const MOD_FACE& f2, double t, double distanceTolerance,
                         double angleTolerance) const;
  int IsFaceOffsetAtVertices(const MOD_FACE& f1, const MOD_FACE& f2, double t,
                             double distanceTolerance, double angleTolerance) const;
  int DoPlanarFacesOverlap(const MOD_FACE& f1, const MOD_FACE& f2);
  int DoFacesOverlapAtGridPoints(const MOD_FACE& f1, const MOD_FACE& f2, double t) const;
  // The two tests above on f1's grid points, answered from the pairing cache when it knows.
  int AreGridPointsOffsetOntoFace(const MOD_FACE& f1, const MOD_FACE& f2, double t,
                                  double distanceTolerance, double angleTolerance);
  int DoFacesOverlapAtGridPointsKept(const MOD_FACE& f1, const MOD_FACE& f2, double t);
  // 1 when the pairing cache knows f1's grid points are not offset onto f2.
  int IsKnownNotOffset(const MOD_FACE& f1, const MOD_FACE& f2, double t, double distanceTolerance,
                       double angleTolerance) const;
  // 1 overlap, 2 no overlap, 0 undecided.
  int TestGridPointOverlap(const MOD_FACE& f1, const MOD_FACE& f2, const FRPosition& point,
                           double t) const;
  int GetGridPointOffsetDistance(const MOD_FACE& f1, const MOD_FACE& f2, const FRPosition& point,
                                 double t, double& distance) const;
  void GetThicknessBox(const MOD_FACE& face, FRBox& box) const;
  FRPosition GetCachedPointOnFace(const MOD_FACE& face);
  // The face's grid point of the index and the face's normal there, found as far as needed
  // and kept (in the pairing cache when there is one): 0 when the face has fewer.
  int GetGridPoint(const MOD_FACE& face, int index, FRPosition& point,
                   FRUnitVector* normal = nullptr);
  void RecordNonOverlappingPair(const MOD_FACE& f1, const MOD_FACE& f2);
  // The pair tests of the face and a candidate as MatchOppositeFaces runs them, or their
  // kept verdict played back.
  fr::sheetmetal::FacePairingCache::Pairing TestPair(const MOD_FACE& face, const MOD_FACE& other,
                                                     int relaxed);
  int AreBendFilletKinds(const MOD_FACE& f1, const MOD_FACE& f2) const;
  int AreMatchingCurvedKinds(const MOD_FACE& f1, const MOD_FACE& f2) const;
  // The face's simplified surface kind (MILSurfaceType, second variant; 7 when it cannot be
  // read), read once per face: every pair test of the face asks for it.
  int SurfaceKind(const MOD_FACE& face) const;
  int AreCylinderTorusKinds(const MOD_FACE& f1, const MOD_FACE& f2) const;

  // ---- Multiple thickness ----
  void RecognizeMultipleThicknessFaces(const AFRList<int>& faces);
  int GetThicknessMultiple(const MOD_FACE& f1, const MOD_FACE& f2, int& multiple);

 private:
  friend struct SMFRTopFaceRecognizerAccess;

  // The sheet-body case: every face is a top face.
  int RecognizeSheetBodyFaces(int seedFace);
  // Pairing: boxes, candidates, the pair tests, and the symmetric face maps.
  void BuildFaceBoxes();
  AFRList<int> GetBoxNeighbourFaces(int index, const FRBox& box) const;
  void BuildPairCandidates(FRMap<int, AFRList<int>>& candidates) const;
  // Returns 1 when a candidate matched; kind 1 when the last match was an opposite pair.
  int FindOppositeFaces(int face, const AFRList<int>& candidates, AFRList<int>& matched,
                        AFRList<int>& pairs, int& kind);
  int FindOppositeFacesRelaxed(int face, const AFRList<int>& candidates, AFRList<int>& matched,
                               AFRList<int>& pairs, int& kind);
  // Both of the above: the pair tests strict or, with relaxed set, relaxed.
  int MatchOppositeFaces(int face, const AFRList<int>& candidates, AFRList<int>& matched,
                         AFRList<int>& pairs, int& kind, int relaxed);
  void PairFaces(const FRMap<int, AFRList<int>>& candidates, AFRList<int>& pending);
  AFRList<int> GetPairedFaces() const;
  int IsNullRadiusCandidate(const MOD_FACE& face) const;
  static void SymmetrizeFaceMap(FRMap<int, AFRList<int>*>& map);
  AFRList<int> MarkSideFaces(const AFRList<int>& faces) const;
  static int IsOptionFace(int face);

  // ---- Propagation: which side is the top ----
  // Fills the top and bottom faces from the seed; answers the null-radius bend faces it made
  // top faces.
  AFRList<int> PropagateTopFaces(int seedFace, AFRList<int>& pending);
  void GetClassifiableNeighbours(const MOD_FACE& face, AFRList<int>& faces) const;
  void SplitByOppositeNeighbours(const AFRList<int>& faces, const AFRList<int>& opposite,
                                 AFRList<int>& paired, AFRList<int>& rest) const;
  void SplitByConvexity(const MOD_FACE& face, const AFRList<int>& faces, AFRList<int>& smooth,
                        AFRList<int>& other) const;
  void RemoveFacesAdjacentTo(const MOD_FACE& face, AFRList<int>& faces) const;

  // Copies the face's list of the map into faces; 0 when it has none.
  static int CopyFaceList(const FRMap<int, AFRList<int>*>& map, int face, AFRList<int>& faces);

  AFRList<int> m_faces;
  AFRList<int> m_edges;
  // The line each of m_edges lies on, in step with it, found when first asked.
  struct EdgeLine {
    bool asked = false;
    bool line = false;
    FRPosition root;
    FRVector direction;
  };
  std::vector<EdgeLine> m_edgeLines;
  AFRList<int> m_topFaces;
  AFRList<int> m_bottomFaces;
  AFRList<int> m_cylinderTorusFaces;
  FRMap<int, AFRList<int>*> m_oppositeFaces;
  FRMap<int, AFRList<int>*> m_offsetFaces;
  FRMap<int, AFRList<int>*> m_nonOverlappingFaces;
  FRMap<int, AFRList<int>*> m_nullRadiusEdges;
  AFRList<int> m_nullRadiusBendFaces;
  AFRList<int> m_nullRadiusToroidalFaces;
  AFRList<int> m_nullRadiusSplineFaces;
  AFRList<SMMulThkFacesData*> m_multipleThicknessData;
  AFRList<int> m_multipleThicknessFaces;
  double m_thickness = 0.0;
  FRMap<int, FRPosition*> m_pointCache;
  // Grid points of a recognition without a pairing cache.
  std::map<int, fr::sheetmetal::FacePairingCache::Grid> m_grids;
  int m_status = 0;
  FRMap<int, AFRList<int>> m_boxNeighbours;
  AFRList<FRBox*> m_faceBoxes;
  // Per planar face, the two points the offset test moves onto the other face (none for a
  // face without loop points): a face is tried against many candidates.
  mutable std::map<int, std::vector<FRPosition>> m_planarOffsetPoints;
  mutable std::map<int, int> m_surfaceKinds;
  // The faces and their boxes (null for a null face) side by side, for the all-pairs box
  // test.
  std::vector<int> m_boxedFaces;
  std::vector<const FRBox*> m_boxes;
  fr::sheetmetal::FacePairingCache* m_pairing = nullptr;
  // The verdicts of this recognition's thickness, tolerances and option faces in the cache.
  fr::sheetmetal::FacePairingCache::Context* m_verdicts = nullptr;
  FRMap<int, int> m_filletKinds;
  int m_nonOverlapRecords = 0;
};
