// User turn profiles: every run of profile edges with the shape of a definition of the user's
// turn-profile file, as written and as its mirror image, becomes a feature of category 2.

#include "base/geometry/FRConstants.h"
#include "features/FRProfileSegment.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "turn/AafrFeature.h"
#include "turn/AafrGrooveRecogniser.h"
#include "turn/AafrProfile.h"
#include "turn/AafrSignature.h"
#include "turn/TfrFeature.h"

#include <cmath>
#include <memory>
#include <vector>

using fr::turn::EdgeOf;

namespace {

// The cast gives delete the type with which SplitUserProfile created the pieces. The list is
// emptied as well, so no deleted pointer stays in it.
void DeletePieces(AFR_Lin_List& pieces) {
  for (int i = 0; i < pieces.num_entry(); ++i) delete static_cast<AafrFeature*>(pieces[i]);
  pieces.clear();
}

}  // namespace

// The problems of an earlier read are dropped even when no path is set. The result is the length
// of the whole list, including entries that defs already held.
int AafrGrooveRecogniser::ReadTurnProfileDefinitions(AFRList<FRTurnProfileDef*>& defs) {
  profileProblems.clear();
  if (controls.profileDefinitionPath.empty()) return 0;
  (void)fr::turn::ReadTurnProfileFile(controls.profileDefinitionPath.c_str(), defs,
                                      profileProblems);
  return defs.num_entry();
}

// The pass as written must come first, because the mirroring changes the definition itself. It is
// not turned back, since the definitions are deleted at the end.
void AafrGrooveRecogniser::RecognizeUserProfiles(AFR_Lin_List& features) {
  AFRList<FRTurnProfileDef*> defs;
  (void)ReadTurnProfileDefinitions(defs);
  for (int i = 0; i < defs.num_entry(); ++i) {
    MatchUserProfile(defs[i], features);
    if (MirrorProfileDefinition(defs[i]) == 1) MatchUserProfile(defs[i], features);
  }
  fr::turn::DeleteTurnProfileDefs(defs);
}

// Mirrors in place along the axis by negating each segment's step across the axis and reversing
// the order. A start (0,10) with end (5,8) gets the end (5,12), so a fall of 2 becomes a rise of
// 2. Starts stay put, so the segments may no longer join end to end; that does no harm, because
// matching compares each one by its own chord and direction, not by its place.
int AafrGrooveRecogniser::MirrorProfileDefinition(FRTurnProfileDef* def) {
  if (!def) return 0;
  AFRList<FRGenericProfileSegmentDef*> segments;
  def->GetSegments(segments);
  for (int i = 0; i < segments.num_entry(); ++i) {
    FRGenericProfileSegmentDef* s = segments[i];
    const FRPosition a = s->GetStartPos(), e = s->GetEndPos();
    // The end reflected across the line through the start along the axis: its x kept, its
    // offset from the start across the axis turned round.
    s->SetEndPos(FRPosition(e.x(), 2.0 * a.y() - e.y(), e.z()));
    // The mirrored chain is walked the other way, so what was the start of a segment is now its
    // end.
    if (s->GetTrimPointLocation() == 1) {
      s->SetTrimPointLocation(2);
    } else if (s->GetTrimPointLocation() == 2) {
      s->SetTrimPointLocation(1);
    }
  }
  segments.reverse();
  // The list above is a copy holding the same segment pointers, so the new order has to be written
  // back.
  def->SetSegments(segments);
  return 1;
}

void AafrGrooveRecogniser::MatchUserProfile(FRTurnProfileDef* def, AFR_Lin_List& features) {
  if (!def) return;
  AFRList<FRGenericProfileSegmentDef*> segments;
  def->GetSegments(segments);
  if (segments.num_entry() == 0) return;
  // Each accepted candidate whose pieces were filled changes the profile, so the next scan
  // finds another run; one left as it was would be found again, and ends the search.
  for (int round = 0; round < kMaxGrooveRounds; ++round) {
    // The candidate is owned here until it is accepted, so each early return deletes it.
    std::unique_ptr<AafrFeature> candidate(FindUserProfileMatch(def));
    if (!candidate || !BuildFeatureProfileSegments(candidate.get())) return;
    AFR_Lin_List pieces;
    if (!SplitUserProfile(candidate.get(), pieces) || pieces.num_entry() == 0) return;
    SetBoundaryEdgeElements(candidate.get());
    bool accepted = true;
    int filled = 0;
    for (int i = 0; i < pieces.num_entry(); ++i) {
      auto* piece = static_cast<AafrFeature*>(pieces[i]);
      // A piece that cannot be filled is passed over, whereas one that cannot be committed rejects
      // the whole candidate and ends the search.
      if (!FillGroove(piece)) continue;
      AFR_Lin_List none;
      if (!CommitGroove(piece, 0, piece, none)) {
        accepted = false;
        break;
      }
      ++filled;
    }
    // The pieces serve just for filling and committing, so they are deleted before either way out.
    DeletePieces(pieces);
    if (!accepted) return;
    candidate->SetGrooveType(5);
    features.add(candidate.release());
    if (filled == 0) return;
  }
}

// Tries each edge of the profile as the start of a run and follows NextEdge, one edge per segment.
// The search does not stop at the first match. The caller owns the feature returned.
AafrFeature* AafrGrooveRecogniser::FindUserProfileMatch(FRTurnProfileDef* def) {
  if (!profile || !def) return nullptr;
  AFRList<FRGenericProfileSegmentDef*> segments;
  def->GetSegments(segments);
  const int n = segments.num_entry();
  const int ring = profile->GetNumEntities();
  // The profile holds vertices at even and edges at odd indices, with a vertex at both ends. Nine
  // entities are therefore four edges, and a definition of five segments cannot fit.
  if (n == 0 || (ring - 1) / 2 < n) return nullptr;
  AafrFeature* result = nullptr;
  for (int k = 1; k < ring; k += 2) {
    AafrEdge* first = EdgeOf(profile->GetEntity(k));
    if (!first || !SegmentMatchesEdge(first, segments[0])) continue;
    // These entries are allocated during the run. They go to the candidate on a full match and are
    // deleted on a mismatch.
    AFRList<TfrVertex*> trims;
    AddTrimVertex(segments[0], first, trims);
    std::vector<AafrEdge*> run{first};
    bool matched = true;
    for (int i = 1; i < n && matched; ++i) {
      AafrEdge* e = run.back()->NextEdge();
      if (!e || !SegmentMatchesEdge(e, segments[i])) {
        matched = false;
      } else {
        AddTrimVertex(segments[i], e, trims);
        run.push_back(e);
      }
    }
    if (!matched) {
      ClearTrimVertices(trims);
      continue;
    }
    // The run is taken edge by edge along the ring, so it may continue past entity 0.
    auto* candidate = new AafrFeature();
    candidate->SetCategory(2);
    candidate->SetNameCount(def->GetNumNames());
    candidate->SetAlternativeNames(def->GetNames());
    // Vertices and edges alternate, beginning and ending with a vertex: a run of three edges gives
    // seven entities. SplitUserProfile relies on this, taking edge j to run from vertex j to
    // vertex j + 1.
    candidate->AddEntity(first->StartVertex());
    for (AafrEdge* e : run) {
      candidate->AddEntity(e);
      candidate->AddEntity(e->EndVertex());
    }
    candidate->SetTrimVertices(trims);
    // The run with the highest starting index wins.
    delete result;
    result = candidate;
  }
  return result;
}

// The type is compared first, so the size and shape tests, which branch on the segment's type, can
// take the edge to be of that type too. A segment of a type other than 0 or 1 cannot match,
// because the shape test refuses it.
int AafrGrooveRecogniser::SegmentMatchesEdge(const AafrEdge* edge,
                                             const FRGenericProfileSegmentDef* segment) const {
  if (!edge || !segment) return 0;
  return edge->GetCurveType() == segment->GetSegmentType() && SegmentSizeMatches(edge, segment) &&
                 SegmentShapeMatches(edge, segment)
             ? 1
             : 0;
}

int AafrGrooveRecogniser::SegmentSizeMatches(const AafrEdge* edge,
                                             const FRGenericProfileSegmentDef* segment) const {
  if (!edge || !segment) return 0;
  // This comes before the split by type, so on an arc the flag would waive the radius as well as
  // the chord.
  if (segment->GetIgnoreLength()) return 1;
  const double chord = segment->GetStartPos().distance(segment->GetEndPos());
  if (segment->GetSegmentType() == 0) {
    const double l = edge->GetLength();
    // The length must lie strictly within FR_RESABS of the chord, on either side.
    return chord - FR_RESABS < l && l < chord + FR_RESABS ? 1 : 0;
  }
  if (segment->GetSegmentType() == 1) {
    const AafrVertex* s = edge->StartVertex();
    const AafrVertex* e = edge->EndVertex();
    if (!s || !e) return 0;
    // An arc is compared by chord and radius, not by where it lies, so it can match anywhere along
    // the profile.
    const double d = s->GetPosition().distance(e->GetPosition());
    FRPosition centre;
    FRVector axis;
    double radius = 0.0;
    if (!edge->GetCoedge().edge().getAnalyticCircleParams(centre, axis, radius)) return 0;
    return std::fabs(chord - d) < FR_RESABS && std::fabs(segment->GetRadius() - radius) < FR_RESABS
               ? 1
               : 0;
  }
  return 0;
}

int AafrGrooveRecogniser::SegmentShapeMatches(const AafrEdge* edge,
                                              const FRGenericProfileSegmentDef* segment) const {
  if (!edge || !segment) return 0;
  if (segment->GetSegmentType() == 0) {
    const FRUnitVector u = normalise(segment->GetEndPos() - segment->GetStartPos());
    const FRUnitVector t = edge->GetCoedge().mid_tangent();
    const double d = u % t;
    // The product of two unit vectors is close to 1 when they point the same way. The same line
    // walked backwards gives -1 and is refused, so a profile running the other way needs a
    // definition of its own.
    return d > 1.0 - FR_RESABS && d < 1.0 + FR_RESABS ? 1 : 0;
  }
  if (segment->GetSegmentType() == 1) {
    // For an arc, the vertices at both ends must meet the constraint made from the segment's
    // convexity; one of them is not enough.
    const AafrVertexConstraint constraint(segment->GetConvexity());
    const AafrVertex* s = edge->StartVertex();
    const AafrVertex* e = edge->EndVertex();
    return s && e && s->Matches(&constraint) && e->Matches(&constraint) ? 1 : 0;
  }
  return 0;
}

// Location 0 leaves the list as it is. Repeats are not looked for, so a segment trimmed at its end
// and the next one trimmed at its start add an entry each for the shared vertex.
void AafrGrooveRecogniser::AddTrimVertex(const FRGenericProfileSegmentDef* segment, AafrEdge* edge,
                                         AFRList<TfrVertex*>& trims) const {
  if (!segment || !edge) return;
  AafrVertex* v = nullptr;
  if (segment->GetTrimPointLocation() == 1) v = edge->StartVertex();
  if (segment->GetTrimPointLocation() == 2) v = edge->EndVertex();
  if (v) trims.push(new TfrVertex(v));
}

void AafrGrooveRecogniser::ClearTrimVertices(AFRList<TfrVertex*>& trims) const {
  for (int i = 0; i < trims.num_entry(); ++i) delete trims[i];
  trims.clear();
}

// Edges without a curve are left out, and the result is still 1 if none remains; 0 means just that
// there was no candidate.
int AafrGrooveRecogniser::BuildFeatureProfileSegments(AafrFeature* candidate) const {
  if (!candidate) return 0;
  AFRList<FRProfileSegment*> segments;
  for (int i = 0; i < candidate->GetNumEdges(); ++i) {
    const AafrEdge* e = candidate->GetEdge(i);
    if (!e) continue;
    const MOD_EDGE model = e->GetCoedge().edge();
    const MOD_CURVE curve = model.geometry();
    if (curve.data() == 0) continue;
    // Kept in named variables because the coordinate pointers below point into them.
    const FRPosition startPos = model.start_pos(), endPos = model.end_pos();
    const double* start = startPos.get_coords();
    const double* end = endPos.get_coords();
    // A circle whose edge runs against its curve is passed on reversed, so that the curve's
    // direction agrees with the start and end points given beside it. The reversed curve is
    // temporary and is deleted once the segment has been made.
    if (model.analytic_type() == mil_curve_circle && !model.sense()) {
      MOD_CURVE reversed = curve.reverse();
      int tag = reversed.data();
      segments.push(new FRProfileSegment(tag, start, end));
      if (reversed.data() != 0) (void)reversed.delete_curve();
    } else {
      int tag = curve.data();
      segments.push(new FRProfileSegment(tag, start, end));
    }
  }
  candidate->SetProfileSegments(segments);
  return 1;
}

// Tells the side of the line from the sign of the cross product along z. With the origin (0,5,0)
// and the x direction, the point (3,7,0) gives -z and so 1, while (3,4,0) gives +z and so 3. The
// result is 2 on the line and 0 when the product points elsewhere, as it does for a point off the
// profile plane.
int AafrGrooveRecogniser::ClassifyPointToAxialLine(const FRPosition& p, const FRPosition& origin,
                                                   const FRUnitVector& direction) {
  if (p.is_on_line(direction, origin)) return 2;
  const FRUnitVector w = normalise((p - origin) * direction);
  if (w == FRUnitVector::FromNormalised(0, 0, 1)) return 3;
  if (w == FRUnitVector::FromNormalised(0, 0, -1)) return 1;
  return 0;
}

// An edge leaving side 1 for the line or beyond gives 2, and one arriving on side 1 gives 1. An
// edge that stays on side 1, or stays off it, gives 3; 0 means that an end could not be
// classified.
int AafrGrooveRecogniser::ClassifyEdgeToAxialLine(const AafrEdge* edge, const FRPosition& origin,
                                                  const FRUnitVector& direction) {
  if (!edge || !edge->StartVertex() || !edge->EndVertex()) return 0;
  const int s = ClassifyPointToAxialLine(edge->StartVertex()->GetPosition(), origin, direction);
  const int t = ClassifyPointToAxialLine(edge->EndVertex()->GetPosition(), origin, direction);
  if (s == 0 || t == 0) return 0;
  if (s == 1 && (t == 2 || t == 3)) return 2;
  if (t == 1 && (s == 2 || s == 3)) return 1;
  return 3;
}

// Cuts the run at the axial line through its second vertex, leaving out the first and last edges.
// Take seven edges, with vertices 1, 3, 4 and 6 on the line and 2 and 5 on side 1: edge 1 opens a
// piece and edge 2 closes it as vertices 1 to 3, edge 3 lies along the line, and edges 4 and 5
// give vertices 4 to 6.
int AafrGrooveRecogniser::SplitUserProfile(AafrFeature* candidate, AFR_Lin_List& pieces) {
  if (!candidate) return 0;
  const int edges = candidate->GetNumEdges();
  if (edges <= 2) return 0;
  const AafrVertex* second = candidate->GetVertex(1);
  if (!second || !candidate->GetVertex(candidate->GetNumVertices() - 1)) return 0;
  const FRPosition origin = second->GetPosition();
  int first = 1;
  bool ok = true;
  for (int j = 1; j <= edges - 2 && ok; ++j) {
    int c = ClassifyEdgeToAxialLine(candidate->GetEdge(j), origin, FRXAxis);
    // The last inner edge closes a piece whatever its class, even 0, so a run that does not come
    // back to the line still ends in one.
    if (j == edges - 2) c = 2;
    if (c == 1) {
      first = j;
    } else if (c == 2) {
      const int last = j + 1;
      auto* piece = new AafrFeature();
      for (int v = first; v <= last; ++v) {
        piece->AddEntity(candidate->GetVertex(v));
        if (v < last) piece->AddEntity(candidate->GetEdge(v));
      }
      SetPieceReferencePoint(piece);
      pieces.push(piece);
    } else if (c == 0) {
      ok = false;
    }
  }
  if (pieces.num_entry() == 0) ok = false;
  // On failure the pieces made so far are deleted, so the caller gets either a full set or an
  // empty list.
  if (!ok) DeletePieces(pieces);
  return ok ? 1 : 0;
}

// Carries the lower of two unequal shoulders across to the opposite wall. With the ends (0,10) and
// (5,8) and the middle vertex (2,6), both products point along +z, so the line from (5,8) towards
// -x meets edge 0 at (1,8). With the last vertex at (5,12) they are opposite, and the line from
// (0,10) towards +x meets the last edge at (4,10).
void AafrGrooveRecogniser::SetPieceReferencePoint(AafrFeature* piece) {
  if (!piece || !piece->IsVirtualGroove()) return;
  const int v = piece->GetNumVertices();
  const int e = piece->GetNumEdges();
  const AafrVertex* p0 = piece->GetVertex(0);
  const AafrVertex* pm = piece->GetVertex(v / 2);
  const AafrVertex* pn = piece->GetVertex(v - 1);
  if (!p0 || !pm || !pn) return;
  const FRUnitVector a = normalise(normalise(pn->GetPosition() - p0->GetPosition()) * FRXAxis);
  const FRUnitVector b = normalise(normalise(pm->GetPosition() - p0->GetPosition()) * FRXAxis);
  FRPosition hit;
  if (a == b) {
    // The edge index is set before the intersection is tried, so it stands even when no hit is
    // found and the position is left alone.
    piece->SetReferenceEdgeIndex(0);
    if (fr::turn::IntersectLineWithProfileEdge(pn->GetPosition(), -FRXAxis, piece->GetEdge(0),
                                               hit)) {
      piece->SetReferencePosition(hit);
    }
  } else if (a == -b) {
    piece->SetReferenceEdgeIndex(e - 1);
    if (fr::turn::IntersectLineWithProfileEdge(p0->GetPosition(), FRXAxis, piece->GetEdge(e - 1),
                                               hit)) {
      piece->SetReferencePosition(hit);
    }
  }
}
