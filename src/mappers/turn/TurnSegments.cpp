// Profile segments in model coordinates from what turning recognition reports in its profile
// plane, and the location profiles of the mapper.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRTransf.h"
#include "features/FRProfileSegment.h"
#include "mappers/CMfgTurnFeatureMapper.h"
#include "mappers/turn/TurnMapDetail.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "turn/TfrFeature.h"

#include <vector>

namespace {

void SegmentArray(const FRPosition& p, double out[3]) {
  out[0] = p.x();
  out[1] = p.y();
  out[2] = p.z();
}

}  // namespace

// Builds a segment by laying the curve into a temporary wire body, moving that body by the
// placement and reading the curve back from its edge. Start and end are in and out: they come in
// as profile-plane positions and, once the edge has been read, hold model positions, possibly
// swapped. Null means that a step failed.
FRProfileSegment* CMfgTurnFeatureMapper::MakeSegmentFromCurve(int curveTag, FRPosition& start,
                                                              FRPosition& end,
                                                              const FRTransf& placement) const {
  if (curveTag == 0) return nullptr;
  const MOD_CURVE curve(curveTag);
  FRInterval interval;
  // The two positions select the stretch of the curve that the wire will cover.
  if (!curve.getInterval(interval, &start, &end)) return nullptr;
  MOD_BODY wire;
  if (!curve.createWireBody(interval, wire) || wire.isNULL()) return nullptr;
  FRProfileSegment* segment = nullptr;
  if (wire.transform(placement)) {
    MODENT_LIST edges;
    (void)wire.all_edges(edges);
    // One curve stretch should give one edge; with another count there is no single geometry to
    // take, and the result stays null.
    if (edges.num_ents() == 1) {
      const MOD_EDGE edge(edges.get(0));
      MOD_CURVE geometry = edge.geometry();
      MOD_CURVE reversed;
      if (edge.sense() == 0 && edge.analytic_type() != 0) {
        reversed = geometry.reverse();
        if (!reversed.isNULL()) geometry = reversed;
        // The ends change places with the curve's direction, so that start still names the point
        // where the segment begins.
        std::swap(start, end);
      }
      start = start * placement;
      end = end * placement;
      double s[3], e[3];
      SegmentArray(start, s);
      SegmentArray(end, e);
      // Must come before the wire body is deleted, since the geometry may be the curve of the
      // wire's own edge.
      if (!geometry.isNULL()) segment = new FRProfileSegment(geometry.data(), s, e);
      if (!reversed.isNULL()) (void)reversed.delete_curve();
    }
  }
  (void)wire.delete_body();
  return segment;
}

// Builds the segment from the model edge under the recognised edge, running the way its coedge
// runs. The curve is a copy, so reversing and deleting it leaves the model alone.
FRProfileSegment* CMfgTurnFeatureMapper::MakeSegmentFromEdge(const TfrEdge& edge,
                                                             const FRTransf& placement) const {
  int coedgeTag = 0;
  edge.GetCoedge(coedgeTag);
  if (coedgeTag == 0) return nullptr;
  const MOD_COEDGE coedge(coedgeTag);
  FRPosition start = coedge.start_pos(), end = coedge.end_pos();
  const MOD_EDGE modelEdge = coedge.edge();
  MOD_CURVE curve = modelEdge.geometry().copy();
  if (curve.isNULL()) return nullptr;
  // Differing senses mean that the curve runs against the coedge, whose start and end were read
  // above.
  if (modelEdge.sense() != coedge.sense()) {
    MOD_CURVE reversed = curve.reverse();
    // The first copy is deleted only once a reversed one exists, so one curve is left to delete at
    // the end.
    if (!reversed.isNULL()) {
      (void)curve.delete_curve();
      curve = reversed;
    }
  }
  FRProfileSegment* segment = MakeSegmentFromCurve(curve.data(), start, end, placement);
  (void)curve.delete_curve();
  return segment;
}

// Makes the segment start at the higher axial position: from 2 to 7 it is reversed, from 7 to 2 it
// is kept. Ends level within the tolerance, as on a plane face, keep their direction.
void CMfgTurnFeatureMapper::OrientSegmentAgainstAxis(FRProfileSegment*& segment) const {
  if (!segment) return;
  double s[3], e[3];
  segment->GetStartPos(s);
  segment->GetEndPos(e);
  const double a = AxialPosition(FRPosition(s[0], s[1], s[2]));
  const double b = AxialPosition(FRPosition(e[0], e[1], e[2]));
  if (b - FR_RESABS > a) segment->ReverseProfileCurve();
}

void CMfgTurnFeatureMapper::RecordFaceSegment(const TfrEdge& edge, FRProfileSegment* segment) {
  if (!segment) return;
  const int n = edge.GetNumEdgeElems();
  if (n <= 0) return;
  // Sized once before the pointers are taken; growing the vector later would leave the list with
  // dangling pointers.
  std::vector<TfrEdgeElem> views(n);
  AFRList<TfrEdgeElem*> list;
  for (TfrEdgeElem& v : views) list.push(&v);
  if (!edge.FillEdgeElems(list)) return;
  for (TfrEdgeElem& v : views) {
    int face = 0;
    v.GetPartFace(face);
    // The map gets the same pointer that AddLocationProfile puts in its list, so deleting that
    // segment leaves a stale entry here.
    if (face != 0) m_FaceSegments.SetAt(face, segment);
  }
}

void CMfgTurnFeatureMapper::AddLocationProfile(TfrFeature* recognised,
                                               AFRList<FRProfileSegment*>& list) {
  if (!recognised) return;
  const FRTransf placement = fr::mappers::turnmap::PlacementOf(recognised);
  for (int i = 0; i < recognised->GetNumEdges(); ++i) {
    TfrEdge edge;
    recognised->FillEdge(edge, i);
    FRProfileSegment* segment = MakeSegmentFromEdge(edge, placement);
    if (!segment) continue;
    list.push(segment);
    // The list already holds the pointer, so this relies on the segment being reversed in place
    // and not replaced.
    OrientSegmentAgainstAxis(segment);
    RecordFaceSegment(edge, segment);
  }
}
