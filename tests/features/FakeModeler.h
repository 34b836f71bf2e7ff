#pragma once

// A stand-in for the modeler behind the feature model: bodies and curves are tags in a
// registry that catches a double delete or a leak, and the topology and geometry a test
// needs are tables it fills in.

#include "features/MfgModelerServices.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

class FakeModeler : public fr::features::MfgModelerServices {
 public:
  // In place of the modeler while it lives; the destructor gives back what was in place.
  FakeModeler();
  ~FakeModeler() override;

  int NewBody() { return Make(m_bodies); }
  int NewCurve() { return Make(m_curves); }
  bool IsLiveBody(int body) const { return m_bodies.count(body) != 0; }
  bool IsLiveCurve(int curve) const { return m_curves.count(curve) != 0; }
  std::size_t LiveBodies() const { return m_bodies.size(); }
  std::size_t LiveCurves() const { return m_curves.size(); }
  // Deletes of tags that were not live: every one is a fault of the caller.
  int BadDeletes() const { return m_badDeletes; }

  void DeleteBody(int body) override;
  int CopyBody(int body, FRMap<int, int>* edgeMap) override;
  void DeleteCurve(int curve) override;
  int CopyCurve(int curve) override;
  bool GetBodyCentroid(int body, FRPosition& centroid) override;
  void GetBodyEdges(int body, AFRList<int>& edges) override;
  void GetFaceCoedges(int face, AFRList<int>& coedges) override;
  void GetAdjacentFaces(int face, AFRList<int>& faces) override;
  int GetCoedgeEdge(int coedge) override;
  int GetCoedgeFace(int coedge) override;
  int GetFaceAcrossCoedge(int coedge) override;
  bool GetCoedgeMidTangent(int coedge, FRVector& tangent) override;
  bool GetCoedgeStartPosition(int coedge, FRPosition& position) override;
  bool GetEdgeMidPosition(int edge, FRPosition& position) override;
  bool GetUnionBox(const AFRList<int>& faces, FRBox& box) override;
  int CreateLineSegment(const FRPosition& start, const FRPosition& end) override;
  int CreatePlanarSheetBody(const int curves[4], const double corners[12],
                            const FRUnitVector& normal) override;

  bool IntersectFaceWithSheet(int surface, int curve1, int curve2,
                              const FRUnitVector& startDirection, int sheet,
                              AFRList<FRProfileSegment*>& segments) override;
  int CreateWireBody(int curve, const FRPosition& start, const FRPosition& end) override;
  int GetBodyFirstEdge(int body) override;
  int GetEdgeCurve(int edge) override;
  int GetEdgeSense(int edge) override;
  int ReverseCurve(int curve) override;
  bool ReverseBody(int body) override;

  // Tables.
  struct Coedge {
    int face = 0;
    int edge = 0;
    int across = 0;
    FRVector tangent;
    FRPosition start;
  };
  // Adds a coedge of face (in the face's order) and returns its tag.
  int AddCoedge(int face, int edge, int across, const FRVector& tangent = FRVector(),
                const FRPosition& start = FRPosition());
  std::map<int, FRPosition> centroids;
  std::map<int, std::vector<int>> bodyEdges;
  std::map<int, std::vector<int>> adjacentFaces;
  std::map<int, FRPosition> edgeMids;
  FRBox unionBox;
  bool hasUnionBox = false;
  // Sections found by IntersectFaceWithSheet: one segment each, from start to end.
  std::vector<std::pair<FRPosition, FRPosition>> sections;
  // Wires made by CreateWireBody run against their curve.
  int wireSense = 1;
  // Start and end of the wires made, in order.
  std::vector<std::pair<FRPosition, FRPosition>> wires;
  // The corners handed to the last planar sheet.
  std::vector<FRPosition> sheetCorners;

 private:
  int Make(std::set<int>& live) {
    live.insert(++m_lastTag);
    return m_lastTag;
  }

  int m_lastTag = 1000;
  std::set<int> m_bodies;
  std::set<int> m_curves;
  int m_badDeletes = 0;
  std::map<int, Coedge> m_coedges;
  std::map<int, std::vector<int>> m_faceCoedges;
  std::map<int, int> m_firstEdge;  // wire body -> its edge
  std::map<int, int> m_edgeCurve;  // wire edge -> its curve (not a free curve)
  fr::features::ModelerServicesScope m_scope;
};
