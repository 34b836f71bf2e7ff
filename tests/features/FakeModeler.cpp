/*
 * Implements the modeler calls on tables and sets of integer tags, without any real geometry.
 * Bodies, curves, coedges and edges draw their tags from one counter, so a tag made here is not
 * reused for another kind of object. Calls that make a body or curve register it as live, deletes
 * take it out again, and a delete that finds nothing is counted. Queries answer from the tables
 * the test filled in, and several report failure when an entry is missing.
 */
#include "FakeModeler.h"

#include "features/FRProfileSegment.h"

// The scope is the last member, so the fake takes the modeler's place after its tables exist and
// gives the place back before they are destroyed.
FakeModeler::FakeModeler() : m_scope(*this) {}

FakeModeler::~FakeModeler() = default;

void FakeModeler::DeleteBody(int body) {
  if (!m_bodies.erase(body)) ++m_badDeletes;
}

// With edges 5 and 6 listed for body 1001 and no further tags made, the copy is 1002, its edges
// are 1003 and 1004, and the map receives 5 to 1003 and 6 to 1004. A body that is not live gives
// 0.
int FakeModeler::CopyBody(int body, FRMap<int, int>* edgeMap) {
  if (!IsLiveBody(body)) return 0;
  const int copy = NewBody();
  auto edges = bodyEdges.find(body);
  if (edges != bodyEdges.end()) {
    // The copy's edges are new tags, in the source's order.
    std::vector<int> copied;
    for (int edge : edges->second) {
      copied.push_back(++m_lastTag);
      if (edgeMap) (*edgeMap)[edge] = m_lastTag;
    }
    bodyEdges[copy] = copied;
  }
  return copy;
}

void FakeModeler::DeleteCurve(int curve) {
  if (!m_curves.erase(curve)) ++m_badDeletes;
}

int FakeModeler::CopyCurve(int curve) { return IsLiveCurve(curve) ? NewCurve() : 0; }

bool FakeModeler::GetBodyCentroid(int body, FRPosition& centroid) {
  auto found = centroids.find(body);
  if (found == centroids.end()) return false;
  centroid = found->second;
  return true;
}

void FakeModeler::GetBodyEdges(int body, AFRList<int>& edges) {
  for (int edge : bodyEdges[body]) edges.push(edge);
}

void FakeModeler::GetFaceCoedges(int face, AFRList<int>& coedges) {
  for (int coedge : m_faceCoedges[face]) coedges.push(coedge);
}

void FakeModeler::GetAdjacentFaces(int face, AFRList<int>& faces) {
  for (int other : adjacentFaces[face]) faces.add(other);
}

// An unknown coedge reads as a default entry, so its edge, face and neighbour are 0.
int FakeModeler::GetCoedgeEdge(int coedge) { return m_coedges[coedge].edge; }

int FakeModeler::GetCoedgeFace(int coedge) { return m_coedges[coedge].face; }

int FakeModeler::GetFaceAcrossCoedge(int coedge) { return m_coedges[coedge].across; }

bool FakeModeler::GetCoedgeMidTangent(int coedge, FRVector& tangent) {
  tangent = m_coedges[coedge].tangent;
  return true;
}

bool FakeModeler::GetCoedgeStartPosition(int coedge, FRPosition& position) {
  position = m_coedges[coedge].start;
  return true;
}

bool FakeModeler::GetEdgeMidPosition(int edge, FRPosition& position) {
  auto found = edgeMids.find(edge);
  if (found == edgeMids.end()) return false;
  position = found->second;
  return true;
}

bool FakeModeler::GetUnionBox(const AFRList<int>& /*faces*/, FRBox& box) {
  box = unionBox;
  return hasUnionBox;
}

int FakeModeler::CreateLineSegment(const FRPosition& /*start*/, const FRPosition& /*end*/) {
  return NewCurve();
}

// Uses up the four curves: the caller must not delete them afterwards, or the delete is counted as
// bad. The corners are packed as x, y, z, so corner 2 starts at offset 6.
int FakeModeler::CreatePlanarSheetBody(const int curves[4], const double corners[12],
                                       const FRUnitVector& /*normal*/) {
  sheetCorners.clear();
  for (int i = 0; i < 4; ++i) {
    sheetCorners.emplace_back(corners + 3 * i);
    DeleteCurve(curves[i]);
  }
  return NewBody();
}

int FakeModeler::AddCoedge(int face, int edge, int across, const FRVector& tangent,
                           const FRPosition& start) {
  const int tag = ++m_lastTag;
  m_coedges[tag] = Coedge{face, edge, across, tangent, start};
  m_faceCoedges[face].push_back(tag);
  return tag;
}

// Fails before adding anything if the sheet is not live or no sections were set. Otherwise each
// section yields a new segment with a live curve of its own.
bool FakeModeler::IntersectFaceWithSheet(int /*surface*/, int /*curve1*/, int /*curve2*/,
                                         const FRUnitVector& /*startDirection*/, int sheet,
                                         AFRList<FRProfileSegment*>& segments) {
  if (!IsLiveBody(sheet) || sections.empty()) return false;
  for (const auto& section : sections) {
    auto* segment = new FRProfileSegment();
    int curve = NewCurve();
    segment->SetCurve(curve);
    segment->SetStartPos(section.first.get_coords());
    segment->SetEndPos(section.second.get_coords());
    segments.push(segment);
  }
  return true;
}

// The curve has to be live but is not used up. The edge's own curve gets a tag outside the live
// set, so deleting that one counts as a bad delete.
int FakeModeler::CreateWireBody(int curve, const FRPosition& start, const FRPosition& end) {
  if (!IsLiveCurve(curve)) return 0;
  const int body = NewBody();
  const int edge = ++m_lastTag;
  m_firstEdge[body] = edge;
  m_edgeCurve[edge] = ++m_lastTag;
  wires.emplace_back(start, end);
  return body;
}

int FakeModeler::GetBodyFirstEdge(int body) {
  auto found = m_firstEdge.find(body);
  return found == m_firstEdge.end() ? 0 : found->second;
}

int FakeModeler::GetEdgeCurve(int edge) {
  auto found = m_edgeCurve.find(edge);
  return found == m_edgeCurve.end() ? 0 : found->second;
}

int FakeModeler::GetEdgeSense(int /*edge*/) { return wireSense; }

// The source curve stays live beside the new one, so both need deleting.
int FakeModeler::ReverseCurve(int curve) { return curve ? NewCurve() : 0; }

bool FakeModeler::ReverseBody(int body) { return IsLiveBody(body); }
