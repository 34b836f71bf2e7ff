// Profiles of turning features from a recognised feature's edges, and the ordering
// utilities the feature builders share.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRTransf.h"
#include "features/CMfgEndProfileFeature.h"
#include "features/CMfgTurnFeature.h"
#include "features/FRProfileSegment.h"
#include "mappers/CMfgTurnFeatureMapper.h"
#include "mappers/turn/TurnMapDetail.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "turn/TfrFeature.h"

using fr::mappers::turnmap::Coincide;
using fr::mappers::turnmap::EndOf;
using fr::mappers::turnmap::PlacementOf;
using fr::mappers::turnmap::PositionOf;
using fr::mappers::turnmap::StartOf;

namespace {}  // namespace

// Turns the edges of a recognised feature into an ordered list of profile segments. Both entry
// points run BuildFeatureProfile, which makes a segment for each accepted edge and then takes one
// of two routes: a groove's segments are regrouped by the role of their faces, while those of
// other features are sorted along the axis, chained end to start and bridged with lines. The
// result is appended to the caller's list. The two sorting helpers run in opposite axial
// directions.
void CMfgTurnFeatureMapper::BuildVertexProfile(TfrFeature*& recognised, CMfgFeature*& feature,
                                               AFRList<FRProfileSegment*>& out) {
  BuildFeatureProfile(recognised, feature, 1, out);
}

// Takes each segment straight from the recognised edge, where the vertex variant cuts the model
// curve between two recognised vertices.
void CMfgTurnFeatureMapper::BuildEdgeProfile(TfrFeature*& recognised, CMfgFeature*& feature,
                                             AFRList<FRProfileSegment*>& out) {
  BuildFeatureProfile(recognised, feature, 0, out);
}

void CMfgTurnFeatureMapper::BuildFeatureProfile(TfrFeature* recognised, CMfgFeature* feature,
                                                int fromVertices, AFRList<FRProfileSegment*>& out) {
  if (!recognised || !feature) return;
  const int type = feature->GetType();
  AFRList<int> faces;
  feature->GetFeatureFaces(faces);
  const FRTransf placement = PlacementOf(recognised);
  AFRList<FRProfileSegment*> working;
  AFRList<int> edgeFaces;
  for (int i = 0; i < recognised->GetNumEdges(); ++i) {
    TfrEdge edge;
    recognised->FillEdge(edge, i);
    int face = 0;
    edge.GetFace(face);
    // A groove keeps edges without a face as well, because OrderGrooveProfile may use one as the
    // end segment; other features keep only edges lying on their own faces.
    if (type != MFG_GROOVE_FEATURE && (face == 0 || !faces.find(face))) continue;
    int coedgeTag = 0;
    edge.GetCoedge(coedgeTag);
    if (coedgeTag == 0) continue;
    FRProfileSegment* segment = nullptr;
    if (fromVertices) {
      TfrVertex v0, v1;
      // Edge i runs from vertex i to vertex i + 1, so edge 3 lies between vertices 3 and 4.
      recognised->FillVertex(v0, i);
      recognised->FillVertex(v1, i + 1);
      double a[3] = {0.0, 0.0, 0.0}, b[3] = {0.0, 0.0, 0.0};
      v0.GetPosition(a);
      v1.GetPosition(b);
      FRPosition p = PositionOf(a), q = PositionOf(b);
      const MOD_COEDGE coedge(coedgeTag);
      const MOD_EDGE modelEdge = coedge.edge();
      // A copy, so that reversing or deleting it leaves the model edge's own geometry alone.
      MOD_CURVE curve = modelEdge.geometry().copy();
      if (curve.isNULL()) continue;
      // The curve should run from p to q. Equal senses mean it already follows the coedge; if the
      // coedge itself ends at p or starts at q, the vertices run against it and the answer flips.
      int same = modelEdge.sense() == coedge.sense() ? 1 : 0;
      if (coedge.end_pos() == p || coedge.start_pos() == q) same = 1 - same;
      if (!same) {
        MOD_CURVE reversed = curve.reverse();
        if (!reversed.isNULL()) {
          (void)curve.delete_curve();
          curve = reversed;
        }
      }
      segment = MakeSegmentFromCurve(curve.data(), p, q, placement);
      (void)curve.delete_curve();
    } else {
      segment = MakeSegmentFromEdge(edge, placement);
    }
    if (!segment) continue;
    OrientSegmentAgainstAxis(segment);
    // Pushed in step with working, so that edgeFaces[k] is the face of working[k]; the groove
    // ordering relies on this pairing.
    if (type == MFG_GROOVE_FEATURE) edgeFaces.push(face);
    if (!working.find(segment)) working.push(segment);
  }
  if (type == MFG_GROOVE_FEATURE) {
    // Keeps every pointer, since the ordering rebuilds working and may drop some.
    AFRList<FRProfileSegment*> all = working;
    OrderGrooveProfile(&working, edgeFaces, dynamic_cast<CMfgTurnFeature*>(feature));
    // Segments the regrouping left out are nobody's.
    for (int i = 0; i < all.num_entry(); ++i) {
      if (!working.find(all[i])) delete all[i];
    }
  } else {
    // The order of these steps matters: chaining compares neighbours only, so they must be sorted
    // first, and bridging measures gaps that chaining may still close by reversing a segment.
    SortSegmentsAlongAxis(working);
    ChainProfileSegments(working);
    BridgeProfileGaps(working);
  }
  // Entries the caller already had end here; the reversal below must not move them.
  const int before = out.num_entry();
  for (int i = 0; i < working.num_entry(); ++i) {
    if (working[i]) out.push(working[i]);
  }
  auto* end = dynamic_cast<CMfgEndProfileFeature*>(feature);
  if (!end || out.num_entry() <= before) return;
  CMfgList<CMfgObject*> parts;
  end->GetFeatureList(parts);
  auto* first = parts.IsEmpty() ? nullptr : dynamic_cast<CMfgTurnFeature*>(parts.GetHead());
  AFRList<int> ends;
  if (first) first->GetEndFaces(ends);
  if (ends.num_entry() == 0) return;
  const MOD_FACE face(ends[0]);
  // An end profile should begin on the end face of its first constituent. It is turned round only
  // if its start is off that face and its last end is on it.
  if (face.isOnFace(StartOf(out[before]), 0)) return;
  if (!face.isOnFace(EndOf(out[out.num_entry() - 1]), 0)) return;
  AFRList<FRProfileSegment*> reversed;
  // With before at 2 and five entries, entries 2, 3, 4 come back as 4, 3, 2.
  for (int i = out.num_entry() - 1; i >= before; --i) reversed.push(out[i]);
  while (out.num_entry() > before) out.remove_index(out.num_entry() - 1);
  for (int i = 0; i < reversed.num_entry(); ++i) out.push(reversed[i]);
}

// Selection sort by the axial coordinate of the midpoint between a segment's ends, greatest first:
// keys 2, 9, 5 become 9, 5, 2. Null entries keep their places.
void CMfgTurnFeatureMapper::SortSegmentsAlongAxis(AFRList<FRProfileSegment*>& profile) const {
  auto key = [this](const FRProfileSegment* s) {
    const FRPosition a = StartOf(s), b = EndOf(s);
    return AxialPosition(FRPosition((a.x() + b.x()) / 2, (a.y() + b.y()) / 2, (a.z() + b.z()) / 2));
  };
  const int n = profile.num_entry();
  for (int i = 0; i < n; ++i) {
    if (!profile[i]) continue;
    int best = i;
    double bestKey = key(profile[i]);
    for (int j = i + 1; j < n; ++j) {
      if (!profile[j]) continue;
      const double k = key(profile[j]);
      // The margin keeps rounding noise from swapping segments at practically the same height.
      if (k > bestKey + FR_RESABS) {
        best = j;
        bestKey = k;
      }
    }
    if (best != i) profile.swap(i, best);
  }
}

void CMfgTurnFeatureMapper::ChainProfileSegments(AFRList<FRProfileSegment*>& profile) const {
  const int n = profile.num_entry();
  if (n == 1) {
    OrientSegmentAgainstAxis(profile[0]);
    return;
  }
  for (int i = 0; i + 1 < n; ++i) {
    FRProfileSegment* a = profile[i];
    FRProfileSegment* b = profile[i + 1];
    if (!a || !b) continue;
    // The ends are read once, before any reversal, so the tests below all refer to the original
    // directions.
    const FRPosition as = StartOf(a), ae = EndOf(a), bs = StartOf(b), be = EndOf(b);
    if (Coincide(ae, bs)) continue;
    // Example along the axis: a runs 0 to 5 and b runs 0 to -3; reversing a gives 5 to 0, then 0
    // to -3.
    if (Coincide(as, bs)) a->ReverseProfileCurve();
    if (Coincide(ae, be)) b->ReverseProfileCurve();
    if (Coincide(be, as)) {
      a->ReverseProfileCurve();
      b->ReverseProfileCurve();
    }
  }
}

// Puts a straight segment between neighbours whose ends do not meet. A gap stays open if the
// modeler returns no line, and a profile of fewer than two segments is unchanged.
void CMfgTurnFeatureMapper::BridgeProfileGaps(AFRList<FRProfileSegment*>& profile) const {
  const int n = profile.num_entry();
  AFRList<FRProfileSegment*> bridged;
  MIL_MODELER modeler;
  for (int i = 0; i + 1 < n; ++i) {
    FRProfileSegment* a = profile[i];
    FRProfileSegment* b = profile[i + 1];
    if (!a || !b) continue;
    bridged.push(a);
    const FRPosition ae = EndOf(a), bs = StartOf(b);
    if (!Coincide(ae, bs)) {
      MOD_CURVE line = modeler.CreateLineSegment(ae, bs);
      if (!line.isNULL()) {
        const double s[3] = {ae.x(), ae.y(), ae.z()}, e[3] = {bs.x(), bs.y(), bs.z()};
        bridged.push(new FRProfileSegment(line.data(), s, e));
        (void)line.delete_curve();
      }
    }
    // The loop pushes the first of each pair, so the last segment is added with the final pair.
    if (i + 1 == n - 1) bridged.push(b);
  }
  // More entries than before means at least one line was added: three segments with one gap give
  // four. Otherwise the original list stands.
  if (bridged.num_entry() > n) profile = bridged;
}

// Picks, in the order of faces, the first segment on each face. With edge faces 5, 5, 7 and faces
// 7, 5 it yields segments 2 and 0; segment 1 is not taken.
void CMfgTurnFeatureMapper::CollectSegmentsOfFaces(const AFRList<int>& faces,
                                                   const AFRList<int>& edgeFaces,
                                                   AFRList<FRProfileSegment*>* profile,
                                                   AFRList<FRProfileSegment*>& out) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    for (int k = 0; k < edgeFaces.num_entry(); ++k) {
      if (edgeFaces[k] != faces[i]) continue;
      if (k < profile->num_entry()) out.push((*profile)[k]);
      break;
    }
  }
}

// Rebuilds the profile as fillet, shell, then end segments. It only rearranges pointers, so the
// caller must delete those dropped; without a groove the profile stays as it is.
void CMfgTurnFeatureMapper::OrderGrooveProfile(AFRList<FRProfileSegment*>* profile,
                                               AFRList<int> edgeFaces,
                                               CMfgTurnFeature* groove) const {
  if (!groove || !profile) return;
  AFRList<int> shell, ends, fillets;
  groove->GetShellFaces(shell);
  groove->GetEndFaces(ends);
  groove->GetFilletFaces(fillets);
  AFRList<FRProfileSegment*> filletSegments, shellSegments, endSegments;
  if (fillets.num_entry() > 0) CollectSegmentsOfFaces(fillets, edgeFaces, profile, filletSegments);
  if (shell.num_entry() > 0) CollectSegmentsOfFaces(shell, edgeFaces, profile, shellSegments);
  if (ends.num_entry() > 0) {
    CollectSegmentsOfFaces(ends, edgeFaces, profile, endSegments);
  } else {
    // With no end faces, the first edge that has no face stands in as the end segment.
    for (int k = 0; k < edgeFaces.num_entry(); ++k) {
      if (edgeFaces[k] != 0) continue;
      if (k < profile->num_entry()) endSegments.push((*profile)[k]);
      break;
    }
  }
  profile->clear();
  for (auto* list : {&filletSegments, &shellSegments, &endSegments}) {
    for (int i = 0; i < list->num_entry(); ++i) profile->push((*list)[i]);
  }
}

// Smallest axial coordinate first, the reverse of SortSegmentsAlongAxis, judged by a single point
// on each face.
void CMfgTurnFeatureMapper::SortFacesAlongAxis(AFRList<int>& faces) const {
  const int n = faces.num_entry();
  for (int i = 0; i < n; ++i) {
    int best = i;
    double bestKey = AxialPosition(MOD_FACE(faces[i]).get_point_on_face());
    for (int j = i + 1; j < n; ++j) {
      const double k = AxialPosition(MOD_FACE(faces[j]).get_point_on_face());
      if (k < bestKey) {
        best = j;
        bestKey = k;
      }
    }
    if (best != i) faces.swap(i, best);
  }
}

int CMfgTurnFeatureMapper::PositionsCoincide(const double a[3], const double b[3]) {
  for (int i = 0; i < 3; ++i) {
    // Compares per coordinate, not by distance, and strictly: a difference of exactly FR_RESABS
    // does not coincide. The negated form also rejects NaN.
    if (!(b[i] - FR_RESABS < a[i] && a[i] < b[i] + FR_RESABS)) return 0;
  }
  return 1;
}
