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
// types and the stamp option. Single caller thread.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "modeler/topology/MDLFace.h"

class SMFROffsetTolerance;

// One pair of faces a whole multiple of the thickness apart.
struct SMMulThkFacesData {
  int face = 0;
  int partner = 0;
  int multiple = 0;
};

class SMFRTopFaceRecognizer {
 public:
  // Recognises the faces' sides from the seed face.
  SMFRTopFaceRecognizer(const AFRList<int>& faces, int seedFace, double thickness);
  SMFRTopFaceRecognizer(const SMFRTopFaceRecognizer&) = delete;
  SMFRTopFaceRecognizer& operator=(const SMFRTopFaceRecognizer&) = delete;
  // Frees everything and clears the process-wide pointer when it names this recogniser.
  ~SMFRTopFaceRecognizer();

  // The process-wide recogniser: made when there is none (an existing one is returned as it
  // is, whatever the arguments), read, and deleted.
  static SMFRTopFaceRecognizer* CreateGlobal(const AFRList<int>& faces, int seedFace,
                                             double thickness);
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

 private:
  friend struct SMFRTopFaceRecognizerAccess;

  // The sheet-body case: every face is a top face.
  int RecognizeSheetBodyFaces(int seedFace);
  // Deletes every list a face map holds and empties the map.
  static void ClearFaceMap(FRMap<int, AFRList<int>*>& map);
  // Copies the face's list of the map into faces; 0 when it has none.
  static int CopyFaceList(const FRMap<int, AFRList<int>*>& map, int face, AFRList<int>& faces);

  AFRList<int> m_faces;
  AFRList<int> m_edges;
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
  FRMap<int, AFRList<FRPosition*>*> m_gridPointCache;
  int m_status = 0;
  FRMap<int, AFRList<int>> m_boxNeighbours;
  AFRList<FRBox*> m_faceBoxes;
};
