/*
 * Turns the outer loop of a face into a closed ring of alternating vertices and edges, then gives
 * them the convexity and letters that signature constraints are matched against. The constructor
 * builds the ring; ClassifyAll then classifies edges, then vertices, and finally swaps edges
 * recognised as chamfers or fillets for blend objects. The entity list holds vertices at even and
 * edges at odd indices, and loops here step by two on that basis. The profile owns its entities.
 * Part links must be set before a profile is built, because edges look up their part faces while
 * being constructed.
 */
#include "turn/AafrProfile.h"

#include "base/geometry/FRConstants.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "turn/AafrCflRecogniser.h"
#include "turn/AafrLinkAttribs.h"
#include "turn/AafrSignature.h"
#include "turn/detail/ProfileCurves.h"
#include "turn/detail/TurnLists.h"

#include <cmath>

using fr::turn::EdgeOf;
using fr::turn::VertexOf;

namespace {

// The constants the letters are cut with, as the signatures were written against them.
constexpr double kLetterPi = 3.14159265358979;
constexpr double kLetterHalfPi = 1.5707963267949;

// One rule for the whole process, read by the vertices of every profile; it is off until
// SetConcaveAngle turns it on.
struct ConcaveAngleRule {
  int concaveAngleSwitch = 0;
  double concaveAngle = 0.0;  // degrees
};

ConcaveAngleRule& ConcaveRule() {
  static ConcaveAngleRule rule;
  return rule;
}

}  // namespace

// Directions along the axes give A, C, E and G for 0, 90, 180 and 270 degrees, and the quadrants
// between them give B, D, F and H. For example, (1, 1) gives B, and (0, -1) has angle -90, is
// lifted to 270 and gives G. A zero vector has angle 0 and so gives A.
char AafrDirectionLetter(const FRVector& v) {
  const double t = FR_RESABS;
  double a = std::atan2(v.y(), v.x());
  if (a > -t && a < t) a = 0.0;
  if (a < -t) a += 2.0 * kLetterPi;
  // This quadrant is used only when no axis test below hits. An angle a hair under 90 degrees
  // floors to 0 and one a hair over to 1, so the axis tests have to come first.
  int q = static_cast<int>(std::floor(a / kLetterHalfPi));
  q = ((q % 4) + 4) % 4;
  if (a > -t && a < t) return 'A';
  if (std::fabs(a - kLetterHalfPi) < t) return 'C';
  if (std::fabs(a - kLetterPi) < t) return 'E';
  if (std::fabs(a - (kLetterPi + kLetterHalfPi)) < t) return 'G';
  static const char kBetween[4] = {'B', 'D', 'F', 'H'};
  return kBetween[q];
}

// ---------------------------------------------------------------------------------------
// Entities

int AafrEntity::Matches(const AafrConstraint* constraint) const {
  if (!constraint) return 0;
  return constraint->GetConvex() == convex ? 1 : 0;
}

void AafrVertex::SetConcaveAngle(int on, double degrees) {
  ConcaveRule().concaveAngleSwitch = on;
  ConcaveRule().concaveAngle = degrees;
}
int AafrVertex::IsConcaveAngleOn() { return ConcaveRule().concaveAngleSwitch; }
double AafrVertex::GetConcaveAngle() { return ConcaveRule().concaveAngle; }

AafrEdge* AafrVertex::InEdge() const { return EdgeOf(prev); }
AafrEdge* AafrVertex::OutEdge() const { return EdgeOf(next); }

// Convexity has to agree, with two adjustments that apply to vertex constraints only. When a
// convex corner is wanted and this one is concave, the concave angle rule may still accept it:
// with a limit of 170 degrees a corner of 175 passes and one of 160 does not. A tangent constraint
// then also demands 180 degrees within the tolerance, whatever was decided before.
int AafrVertex::Matches(const AafrConstraint* constraint) const {
  if (!constraint) return 0;
  int r = AafrEntity::Matches(constraint);
  const auto* vc = dynamic_cast<const AafrVertexConstraint*>(constraint);
  if (!vc) return r;
  // Built with zero limits because only its VertexAngle is used here.
  const AafrCflRecogniser angles(0.0, 0.0, 0.0, 0);
  if (constraint->GetConvex() != 0 && r == 0 && ConcaveRule().concaveAngleSwitch) {
    r = angles.VertexAngle(this) > ConcaveRule().concaveAngle - FR_RESABS ? 1 : 0;
  }
  if (vc->IsTangent() == 1) {
    const double a = angles.VertexAngle(this);
    if (a < 180.0 - FR_RESABS || a > 180.0 + FR_RESABS) return 0;
  }
  return r;
}

// The turn from the incoming to the outgoing tangent decides: a left turn is convex. Coming in
// along +X and leaving along +Y gives a cross product along +Z and convex 1; leaving along -Y
// gives 0. A vertex without both edges stays 0.
void AafrVertex::Classify() {
  convex = 0;
  AafrEdge* in = InEdge();
  AafrEdge* out = OutEdge();
  if (!in || !out) return;
  FRUnitVector tIn = in->GetTangent(position);
  FRUnitVector tOut = out->GetTangent(position);
  FRUnitVector c = normalise(tIn * tOut);
  int smooth = 0;
  int commonClass = MIL_EDGE_UNDETERMINED;
  // The faces across the two profile edges may share an edge of the body; if that edge is smooth,
  // the corner is treated as tangent even when the computed cross product is not null.
  const MOD_FACE inFace = in->GetCoedge().owner_face_partner();
  const MOD_FACE outFace = out->GetCoedge().owner_face_partner();
  if (inFace.data() != 0 && outFace.data() != 0) {
    const MOD_COEDGE common = inFace.find_common_coedge(outFace);
    if (common.data() != 0) {
      commonClass = common.edge_mid_convexity();
      if (commonClass == MIL_EDGE_SMOOTH_CONVEX || commonClass == MIL_EDGE_SMOOTH_CONCAVE ||
          commonClass == MIL_EDGE_SMOOTH_FLAT) {
        smooth = 1;
      }
    }
  }
  // With parallel tangents the cross product has no usable sign, so the shape of the neighbours
  // decides. Two lines running on straight count as convex. For a line meeting a curve, the
  // curve's tangent at its middle replaces the one at the corner, which shows the side it bends
  // to. Two curves count as convex here only if the common edge is smooth convex; otherwise the
  // original cross product is tested below.
  if (c == FRNullUnitVector || smooth == 1) {
    const bool inLine = in->GetCurveType() == 0;
    const bool outLine = out->GetCurveType() == 0;
    if (inLine && outLine) {
      convex = 1;
    } else if (inLine) {
      tOut = out->GetTangent(out->GetCoedge().edge().mid_pos());
      c = normalise(tIn * tOut);
    } else if (outLine) {
      tIn = in->GetTangent(in->GetCoedge().edge().mid_pos());
      c = normalise(tIn * tOut);
    } else if (commonClass == MIL_EDGE_SMOOTH_CONVEX) {
      convex = 1;
    }
  }
  if (convex == 0) convex = c.z() > FR_RESABS ? 1 : 0;
}

// Besides storing the coedge, collects the other part faces lying on the same surface as the part
// face behind this edge. The list stays empty when the face across has no part link or the part
// face is a plane.
AafrEdge::AafrEdge(const MOD_COEDGE& c) : coedge(c) {
  const MOD_FACE part = GetPartnerFace();
  if (part.data() == 0) return;
  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  (void)part.surf_type(type, simplified);
  if (type == mil_surf_plane) return;
  // Faces of the part on the surface of the edge's face, found by walking across the outer
  // loops of the faces found so far.
  MOD_FACE from = part;
  // The walk ends when a round adds no face or the current face has no outer loop.
  for (;;) {
    MODENT_LIST loop;
    const MOD_LOOP outer = from.external_loop();
    if (outer.data() == 0) break;
    (void)outer.all_coedges(loop);
    MOD_FACE grown;
    for (int i = 0; i < loop.num_ents(); ++i) {
      const MOD_FACE across = MOD_COEDGE(loop.get(i)).owner_face_partner();
      if (across.data() == 0 || across.data() == part.data()) continue;
      if (part.geometry_is_same(across) && sameSurfaceFaces.add(across.data())) grown = across;
    }
    if (grown.data() == 0) break;
    from = grown;
  }
}

// Chamfers and fillets are built by copying an edge; taking over the found faces spares a second
// walk over the part.
AafrEdge::AafrEdge(const AafrEdge& other)
    : AafrEntity(other),
      coedge(other.coedge),
      curveType(other.curveType),
      letter(other.letter),
      isBlend(other.isBlend),
      blendKind(other.blendKind),
      edgeElements(other.edgeElements),
      sameSurfaceFaces(other.sameSurfaceFaces) {}

int AafrEdge::Matches(const AafrConstraint* constraint) const {
  // This also turns away a null constraint, so the switch can dereference it.
  if (!AafrEntity::Matches(constraint)) return 0;
  switch (constraint->GetKind()) {
    case 2: {
      // Z in the constraint accepts any letter; Z on the edge does not, so an edge lettered Z
      // fails against a wanted A.
      const char wanted = static_cast<const AafrEdgeConstraint*>(constraint)->GetLetter();
      return letter == wanted || wanted == 'Z' ? 1 : 0;
    }
    case 1:
    case 3:
      // A blend of the required convexity stands for a sharp corner.
      return isBlend;
    default:
      return 1;
  }
}

void AafrEdge::Classify() {
  curveType = AafrProfile::CurveKind(coedge);
  if (curveType == 0) {
    convex = 1;
  } else if (curveType == 1) {
    const AafrVertex* s = StartVertex();
    const AafrVertex* e = EndVertex();
    if (s && e) {
      const FRPosition m = coedge.mid_pos();
      // The chords from start to middle and from middle to end turn left on a counterclockwise
      // arc. From (1, 0) over (0.71, 0.71) to (0, 1) the cross product has z of about 0.41, so
      // convex becomes 1.
      const FRUnitVector n = normalise((m - s->GetPosition()) * (e->GetPosition() - m));
      convex = n.z() > FR_RESABS ? 1 : 0;
    }
  }
  // The letter for edges that are neither line nor arc; the line and arc versions call this method
  // first and then overwrite it.
  letter = 'Z';
}

FRUnitVector AafrEdge::GetPartnerNormal(const FRPosition& p) const {
  const MOD_FACE across = coedge.owner_face_partner();
  if (across.data() == 0) return FRNullUnitVector;
  return across.normal(p);
}

// Derived from the surface normal across the edge, not from the curve: a normal along -Y gives a
// tangent along +X.
FRUnitVector AafrEdge::GetTangent(const FRPosition& p) const {
  return normalise(FRZAxis * GetPartnerNormal(p));
}

// The face across belongs to the working body; its part link leads to the part's own face. The
// result is empty when either is missing.
MOD_FACE AafrEdge::GetPartnerFace() const {
  const MOD_FACE across = coedge.owner_face_partner();
  if (across.data() == 0) return MOD_FACE();
  return GetPartLink(across);
}

void AafrEdge::AddEdgeElement(TfrEdgeElement* element) {
  if (element) (void)edgeElements.add(element);
}

AafrVertex* AafrEdge::StartVertex() const { return VertexOf(prev); }
AafrVertex* AafrEdge::EndVertex() const { return VertexOf(next); }
// Neighbouring edges are two steps away because a vertex sits between them.
AafrEdge* AafrEdge::PrevEdge() const { return EdgeOf(PrevPrev()); }
AafrEdge* AafrEdge::NextEdge() const { return EdgeOf(NextNext()); }

void AafrLine::Classify() {
  AafrEdge::Classify();
  direction = normalise(coedge.end_pos() - coedge.start_pos());
  letter = AafrDirectionLetter(direction);
}

// The convexity comes from the caller because a classified line has convex 1 whatever its corner
// is like. blendKind 0 marks a chamfer, 1 a fillet.
AafrChamfer::AafrChamfer(const AafrLine& line, int convexity) : AafrLine(line) {
  convex = convexity;
  isBlend = 1;
  blendKind = 0;
}

// Measured against the previous edge's tangent at the shared start vertex, so the ring links must
// be in place. A chamfer from (0, 0) to (3, 3) after an edge along +X gets length 3. Without an
// end vertex only the angle is set.
void AafrChamfer::ComputeMeasures() {
  const AafrEdge* p = PrevEdge();
  const AafrVertex* s = StartVertex();
  if (!p || !s) return;
  const FRUnitVector along = p->GetTangent(s->GetPosition());
  (void)along.angle(GetTangent(s->GetPosition()), angle);
  const AafrVertex* e = EndVertex();
  if (!e) return;
  const FRPosition q = e->GetPosition().project(s->GetPosition(), along);
  length = s->GetPosition().distance(q);
}

void AafrArc::Classify() {
  AafrEdge::Classify();
  FRVector circleAxis;
  if (fr::turn::EdgeCircle(coedge.edge(), centre, circleAxis, radius)) {
    const FRPosition s = coedge.start_pos();
    const FRPosition m = coedge.mid_pos();
    const FRPosition e = coedge.end_pos();
    // The axis is taken from the direction of travel over three points, so its sign tells
    // counterclockwise from clockwise; the circle's own axis is not used for this.
    axis = normalise((m - s) * (e - m));
  }
  const AafrVertex* start = StartVertex();
  if (!start) return;
  // The direction from centre to start picks one of eight letters, and the axis picks the table. A
  // start straight below the centre gives G, index 6, hence O when counterclockwise and V when
  // clockwise.
  const char c = AafrDirectionLetter(start->GetPosition() - centre);
  static const char kConvex[8] = {'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'};
  static const char kConcave[8] = {'X', 'Q', 'R', 'S', 'T', 'U', 'V', 'W'};
  const int cls = c - 'A';
  letter = axis.z() > FR_RESABS ? kConvex[cls] : kConcave[cls];
}

AafrFillet::AafrFillet(const AafrArc& arc) : AafrArc(arc) {
  isBlend = 1;
  blendKind = 1;
}

void AafrFillet::ComputeRatio() { ratio = radius != 0.0 ? coedge.length() / radius : 0.0; }

// ---------------------------------------------------------------------------------------
// The ring

AafrProfile::AafrProfile(const MOD_FACE& face) {
  // A face without an outer loop, or with an empty one, leaves the ring empty, and ClassifyAll
  // then returns 0.
  const MOD_LOOP outer = face.external_loop();
  if (outer.data() == 0) return;
  MODENT_LIST loop;
  (void)outer.all_coedges(loop);
  if (loop.num_ents() > 0) CreateEntities(loop);
}

AafrProfile::~AafrProfile() {
  coedges.clear();
  for (int i = 0; i < entities.num_entry(); ++i) delete static_cast<AafrEntity*>(entities[i]);
  entities.clear();
  start = nullptr;
}

AafrEntity* AafrProfile::GetEntity(int index) const {
  if (index < 0 || index >= entities.num_entry()) return nullptr;
  return static_cast<AafrEntity*>(entities[index]);
}

int AafrProfile::IndexOf(const AafrEntity* entity) const {
  return entity ? fr::turn::IndexIn(entities, entity) : -1;
}

int AafrProfile::CurveKind(const MOD_COEDGE& c) { return fr::turn::EdgeCurveKind(c.edge()); }

AafrEdge* AafrProfile::CreateEdge(const MOD_COEDGE& c) {
  switch (CurveKind(c)) {
    case 0:
      return new AafrLine(c);
    case 1:
      return new AafrArc(c);
    default:
      return new AafrEdge(c);
  }
}

// Left is the smallest x and right the largest, the lower y winning a tie in both cases. A
// rectangle from (0, 0) to (10, 5) gives (0, 0) and (10, 0). The loop must not be empty, since its
// first coedge seeds both points.
void AafrProfile::FindEndPoints(const MODENT_LIST& loop, FRPosition& left,
                                FRPosition& right) const {
  const double t = FR_RESABS;
  left = right = MOD_COEDGE(loop.get(0)).start_pos();
  for (int i = 1; i < loop.num_ents(); ++i) {
    const FRPosition r = MOD_COEDGE(loop.get(i)).start_pos();
    if (r.x() + t < left.x()) {
      left = r;
    } else if (std::fabs(r.x() - left.x()) < t && r.y() + t < left.y()) {
      left = r;
    }
    if (r.x() - t > right.x()) {
      right = r;
    } else if (std::fabs(r.x() - right.x()) < t && r.y() + t < right.y()) {
      right = r;
    }
  }
}

// s is the first coedge ending at the left point and f the first starting at the right point, or
// -1 when none does. For that rectangle run counterclockwise from (0, 0), s is 3 and f is 1.
void AafrProfile::FindEndIndices(const MODENT_LIST& loop, int& s, int& f) const {
  FRPosition left, right;
  FindEndPoints(loop, left, right);
  s = f = -1;
  for (int i = 0; i < loop.num_ents(); ++i) {
    const MOD_COEDGE c(loop.get(i));
    if (s < 0 && c.end_pos() == left) s = i;
    if (f < 0 && c.start_pos() == right) f = i;
  }
}

void AafrProfile::CreateEntities(const MODENT_LIST& loop) {
  int s = -1, f = -1;
  FindEndIndices(loop, s, f);
  const int n = loop.num_ents();
  // The list begins at the right end point, so entity 0 is the vertex there; with s 3 and f 1 the
  // coedges are added in the order 1, 2, 3, 0, and start becomes the edge of coedge 3.
  int j = f < 0 ? 0 : f;
  AafrEdge* prevEdge = nullptr;
  for (int k = 0; k < n; ++k) {
    AafrEdge* e = AddCoedge(MOD_COEDGE(loop.get(j)), prevEdge);
    if (j == s) start = e;
    prevEdge = e;
    j = (j + 1) % n;
  }
}

// The ring is closed after each call, so the last edge's next is the first vertex. Pushing the
// vertex before its edge keeps vertices at even and edges at odd indices.
AafrEdge* AafrProfile::AddCoedge(const MOD_COEDGE& c, AafrEdge* prevEdge) {
  (void)coedges.add(c.data());
  auto* v = new AafrVertex(c.start_pos());
  AafrEdge* e = CreateEdge(c);
  entities.push(v);
  entities.push(e);
  v->Next() = e;
  e->Prev() = v;
  if (!prevEdge) {
    e->Next() = v;
    v->Prev() = e;
  } else {
    // Read before prevEdge is linked to the new vertex, which would overwrite the only way to the
    // first vertex used here.
    AafrEntity* first = prevEdge->Next();
    e->Next() = first;
    if (first) first->Prev() = e;
    prevEdge->Next() = v;
    v->Prev() = prevEdge;
  }
  return e;
}

int AafrProfile::ClassifyAll() {
  if (entities.num_entry() == 0) {
    RecogniseBlends(entities);
    return 0;
  }
  // Edges go first because classifying a vertex reads the curve type of its two neighbours.
  for (int i = 1; i < entities.num_entry(); i += 2) GetEntity(i)->Classify();
  for (int i = 0; i < entities.num_entry(); i += 2) GetEntity(i)->Classify();
  RecogniseBlends(entities);
  return 1;
}

// Finds the leftmost vertex, the lower one on a tie, and starts at the edge running into it, the
// same rule FindEndIndices applies to the raw loop.
void AafrProfile::UpdateStart() {
  const double t = FR_RESABS;
  AafrVertex* q = VertexOf(GetEntity(0));
  if (!q) return;
  for (int i = 2; i < entities.num_entry(); i += 2) {
    AafrVertex* v = VertexOf(GetEntity(i));
    if (!v) continue;
    const FRPosition qp = q->GetPosition(), vp = v->GetPosition();
    if (qp.x() - t > vp.x()) {
      q = v;
    } else if (std::fabs(qp.x() - vp.x()) < t && qp.y() - t > vp.y()) {
      q = v;
    }
  }
  start = q->InEdge();
}

int AafrProfile::InsertBefore(AafrEntity* e, AafrEntity* before) {
  int k = 0;
  if (!before || !entities.find(before, &k)) return 0;
  // In a ring, before the first entity means after the last, so the new one is appended and entity
  // 0 stays first. Only the list changes; linking prev and next is left to the caller.
  if (k == 0) k = entities.num_entry();
  entities.ins(e, k);
  return 0;
}

// If the start edge goes, the next edge takes over, so its next links must still be intact at this
// point. The entity is taken off the list but not deleted.
int AafrProfile::Remove(AafrEntity* e) {
  if (!e || !entities.find(e)) return 0;
  if (e == start) {
    start = EdgeOf(e->NextNext());
    startReplaced = 1;
  }
  return entities.remove(static_cast<void*>(e));
}

double AafrProfile::GetMaxEdgeLength() const {
  double longest = 0.0;
  for (int i = 1; i < entities.num_entry(); i += 2) {
    const AafrEdge* e = EdgeOf(GetEntity(i));
    if (!e) continue;
    const double l = e->GetLength();
    if (l > longest + FR_RESABS) longest = l;
  }
  return longest;
}

// Runs over the profile's own list or another list of its entities, with the same even and odd
// layout. The longest edge is measured once, before any edge is replaced.
void AafrProfile::RecogniseBlends(AFR_Lin_List& list) {
  const AafrCflRecogniser cfl(maximumFilletRadius, GetMaxEdgeLength(), chamferLengthRatio,
                              fortyFiveDegreeOnly);
  for (int i = 1; i < list.num_entry(); i += 2) {
    AafrEdge* e = EdgeOf(static_cast<AafrEntity*>(list[i]));
    if (!e) continue;
    const AafrVertex* s = e->StartVertex();
    const AafrVertex* v = e->EndVertex();
    if (!s || !v) return;
    const double ys = s->GetPosition().y(), ye = v->GetPosition().y();
    // Edges with an end on the line y = 0 are passed over: one from (0, 0) to (0, 5) is skipped,
    // while one from y 3 to y 5 is examined.
    if ((ys >= -FR_RESABS && ys <= FR_RESABS) || (ye >= -FR_RESABS && ye <= FR_RESABS)) continue;
    AafrEdge* b = cfl.Recognise(e);
    if (!b || b == e) continue;
    fr::turn::ReplaceAt(list, i, b);
    // When list is the profile's own, the replacement above has already dealt with it; otherwise
    // the same edge must be replaced there too. Both lists and start have to let go of the old
    // edge before it is deleted.
    const int at = fr::turn::IndexIn(entities, e);
    if (&list != &entities && at >= 0) fr::turn::ReplaceAt(entities, at, b);
    if (start == e) start = b;
    delete e;
  }
}
