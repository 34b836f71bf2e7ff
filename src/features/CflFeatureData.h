#pragma once

// The topology of a recognised chamfer or fillet: its face, the support faces on each side
// and the coedges that separate them (CflFeatureData), and the edges a chain merge or a
// suppression records against it (CflEdgeFeature, CflTreeData). Entities are kernel tags
// (0 none); nothing is kept in the model. What the records derive from the model they ask
// through CflRecordModel.h.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"

// How the coedges around a blend face are classed, per side of an edge.
enum CflCoedgeType : int {
  CflCoedgeNone = 0,
  // Support edge along which the blend meets its support.
  CflCoedgeSpring = 1,
  // Other support edge, not smooth.
  CflCoedgeSharpSupport = 2,
  // Other support edge that is smooth, or a spring beyond the blend-angle limit.
  CflCoedgeSmoothSupport = 3,
  // Spring on a support of opposite curvature.
  CflCoedgeOppositeSpring = 4,
  // The support side of such a spring, or a curved support.
  CflCoedgeCurvedSupport = 5,
  // Between two blends of one chain (both sides).
  CflCoedgeCross = 6,
  // Mitre edge (both sides).
  CflCoedgeMitre = 7
};

// Sides of type 1, 3 and 4 rest on a support that carries parent blends.
FR_API int CflIsChainSupportType(CflCoedgeType type);
// Types 1 to 5.
FR_API int CflIsSupportCoedgeType(CflCoedgeType type);

class FR_API CflFeatureData {
 public:
  // The recognisers' constructor: copies the five lists and derives the faces across the
  // coedges, the body of the first face and the middles of the first spring coedge of each
  // side. Flags start at interacting 0, dangling 0, support types 1 and 1, primary support 0.
  CflFeatureData(const AFRList<int>& faces, const AFRList<int>& springCoedges1,
                 const AFRList<int>& springCoedges2, const AFRList<int>& crossCoedges,
                 const AFRList<int>& mitreCoedges);
  // Copies the lists and flags of other (null: empty lists, flags 0, support types 1) and
  // derives the body and the mid points again from the model.
  explicit CflFeatureData(const CflFeatureData* other);
  CflFeatureData(const CflFeatureData&) = default;
  CflFeatureData& operator=(const CflFeatureData&) = default;
  ~CflFeatureData() = default;

  int GetBody() const { return m_body; }
  AFRList<int> GetFaceList() const { return m_faces; }
  // The first face, 0 when there is none.
  int GetFace() const;
  void AddFace(int face) { m_faces.add(face); }
  AFRList<int>& GetSpringFaces1() { return m_springFaces1; }
  AFRList<int>& GetSpringFaces2() { return m_springFaces2; }
  AFRList<int>& GetSpringCoedges1() { return m_springCoedges1; }
  AFRList<int>& GetSpringCoedges2() { return m_springCoedges2; }
  AFRList<int>& GetCrossFaces() { return m_crossFaces; }
  AFRList<int>& GetCrossCoedges() { return m_crossCoedges; }
  AFRList<int>& GetMitterCoedges() { return m_mitreCoedges; }
  AFRList<int>& GetMitterFaces() { return m_mitreFaces; }
  const AFRList<int>& GetSpringFaces1() const { return m_springFaces1; }
  const AFRList<int>& GetSpringFaces2() const { return m_springFaces2; }
  const AFRList<int>& GetSpringCoedges1() const { return m_springCoedges1; }
  const AFRList<int>& GetSpringCoedges2() const { return m_springCoedges2; }
  const AFRList<int>& GetCrossFaces() const { return m_crossFaces; }
  const AFRList<int>& GetCrossCoedges() const { return m_crossCoedges; }
  const AFRList<int>& GetMitterCoedges() const { return m_mitreCoedges; }
  const AFRList<int>& GetMitterFaces() const { return m_mitreFaces; }
  void AddSpringCoedge1(int coedge) { m_springCoedges1.add(coedge); }
  void AddSpringCoedge2(int coedge) { m_springCoedges2.add(coedge); }

  int IsInteracting() const { return m_interacting == 1; }
  void SetInteracting(int interacting) { m_interacting = interacting; }
  int IsDangling() const { return m_dangling == 1; }
  void SetDangling(int dangling) { m_dangling = dangling; }
  CflCoedgeType GetSupportCoedgeType1() const { return m_supportType1; }
  void SetSupportCoedgeType1(CflCoedgeType type) { m_supportType1 = type; }
  CflCoedgeType GetSupportCoedgeType2() const { return m_supportType2; }
  void SetSupportCoedgeType2(CflCoedgeType type) { m_supportType2 = type; }
  // 0 unset, 1 side 1, 2 side 2.
  int GetPrimarySupport() const { return m_primarySupport; }
  void SetPrimarySupport(int side) { m_primarySupport = side; }

  // False only when both support types are 1 or 4.
  int IsCliff() const;
  void GetMidPtsOfSpringCoedges(double p1[3], double p2[3]) const;

  // After the model changed: drops faces no longer in the body (the mitre faces stay) and
  // coedges no longer on the outer loop of a remaining blend face, then adds the faces
  // across the remaining coedges.
  void Update();
  // Drops support faces no longer in the body; a side emptied that way takes the face that
  // now lies at its stored mid point.
  void UpdateSupportFaces();

 private:
  void DeriveFacesAcross();
  void DeriveBodyAndMidPoints();

  int m_body = 0;
  AFRList<int> m_faces;
  AFRList<int> m_springFaces1;
  AFRList<int> m_springFaces2;
  AFRList<int> m_springCoedges1;
  AFRList<int> m_springCoedges2;
  AFRList<int> m_crossFaces;
  AFRList<int> m_crossCoedges;
  AFRList<int> m_mitreCoedges;
  AFRList<int> m_mitreFaces;
  int m_interacting = 0;
  int m_dangling = 0;
  CflCoedgeType m_supportType1 = CflCoedgeSpring;
  CflCoedgeType m_supportType2 = CflCoedgeSpring;
  int m_primarySupport = 0;
  double m_springMid1[3] = {0.0, 0.0, 0.0};
  double m_springMid2[3] = {0.0, 0.0, 0.0};
};

// One edge recorded against a blend, with the faces on its two sides. A plain record.
class FR_API CflEdgeFeature {
 public:
  CflEdgeFeature() = default;
  // Face 1 is the face of the edge's first coedge, face 2 that of its partner, support side
  // 1; a flag of 0 exchanges the faces and gives support side 2. The points and length are
  // read from the model.
  CflEdgeFeature(int edge, int flag);

  int GetEdge() const { return m_edge; }
  int GetFace1() const { return m_face1; }
  int GetFace2() const { return m_face2; }
  double GetLength() const { return m_length; }
  int GetPrimarySupport() const { return m_primarySupport; }
  void SetPrimarySupport(int side) { m_primarySupport = side; }
  int GetSupportSide() const { return m_supportSide; }
  void SetSupportSide(int side) { m_supportSide = side; }
  void GetPoint(double point[3]) const;
  void SetPoint(const double point[3]);
  void GetFacePoint1(double point[3]) const;
  void GetFacePoint2(double point[3]) const;
  // Forgets the edge and its faces; points, supports and length stay.
  void Nullify() { m_edge = m_face1 = m_face2 = 0; }

 private:
  int m_edge = 0;
  double m_point[3] = {0.0, 0.0, 0.0};
  int m_face1 = 0;
  double m_facePoint1[3] = {0.0, 0.0, 0.0};
  int m_face2 = 0;
  double m_facePoint2[3] = {0.0, 0.0, 0.0};
  int m_primarySupport = 0;
  int m_supportSide = 0;
  double m_length = 0.0;
};

// The edge records of a blend; owns them.
class FR_API CflTreeData {
 public:
  CflTreeData() = default;
  // A deep copy of other's non-null records (null other: empty).
  explicit CflTreeData(const CflTreeData* other);
  // Two owners of the same records would delete them twice; the pointer form copies.
  CflTreeData(const CflTreeData&) = delete;
  CflTreeData& operator=(const CflTreeData&) = delete;
  ~CflTreeData();

  // Takes ownership; duplicates are kept.
  void AddEdgeFeature(CflEdgeFeature* record);
  AFRList<CflEdgeFeature*> GetEdgeFeatures() const { return m_records; }
  // The first record of that edge, or null.
  CflEdgeFeature* GetEdgeFeature(int edge) const;
  // Nullifies the record of that edge; it stays in the list.
  void RemoveEdge(int edge);
  // The edge of every record in order, a nullified one giving 0.
  AFRList<int> GetEdgeList() const;

 private:
  AFRList<CflEdgeFeature*> m_records;
};
