/*
 * Tests one edge of the profile and swaps it for a chamfer or a fillet when its size and its
 * angles to the neighbours fit. Recognise sends lines and arcs down separate paths, and each
 * returns the edge unchanged at the first test that fails. The angle tests read directions from
 * the adjoining edges, so the edge must already be linked into the ring. After a swap the
 * neighbours point at the new object, so callers must go on with the returned pointer.
 */
#include "turn/AafrCflRecogniser.h"

#include "base/geometry/FRConstants.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLFace.h"
#include "turn/AafrProfile.h"

#include <cfenv>
#include <cmath>

namespace {

// The constant pi/2 the 45-degree test halves.
constexpr double kHalfPi = 1.5707963267949;

double AngleDegrees(const FRVector& a, const FRVector& b) {
  double radians = 0.0;
  (void)a.angle(b, radians);
  return radians * FR_RADIAN_TO_DEGREE;
}

// The blend takes the edge's place between its two vertices.
void TakeOverLinks(AafrEdge* old, AafrEdge* blend) {
  // Just the neighbours' pointers change; the old edge keeps its own links. An end without a
  // neighbour is passed over.
  if (AafrEntity* s = old->Prev()) s->Next() = blend;
  if (AafrEntity* e = old->Next()) e->Prev() = blend;
}

}  // namespace

AafrCflRecogniser::AafrCflRecogniser(double maxFilletRadius, double refLength, double lengthRatio,
                                     int only45)
    : maximumFilletRadius(maxFilletRadius),
      referenceLength(refLength),
      chamferLengthRatio(lengthRatio),
      fortyFiveDegreeOnly(only45) {}

AafrEdge* AafrCflRecogniser::Recognise(AafrEdge* edge) const {
  if (!edge) return nullptr;
  // Curve type 0 is handled as a line and 1 as an arc. An edge of another type, or one whose class
  // does not match its type, comes back as it is.
  if (edge->GetCurveType() == 0) {
    if (auto* line = dynamic_cast<AafrLine*>(edge)) return RecogniseChamfer(line);
    return edge;
  }
  if (edge->GetCurveType() == 1) {
    if (auto* arc = dynamic_cast<AafrArc*>(edge)) return RecogniseFillet(arc);
  }
  return edge;
}

double AafrCflRecogniser::VertexAngle(const AafrVertex* vertex) const {
  if (!vertex) return 0.0;
  const AafrEdge* in = vertex->InEdge();
  const AafrEdge* out = vertex->OutEdge();
  if (!in || !out) return 0.0;
  // A floating-point unit left in another state by the host must not change the angle.
  std::feclearexcept(FE_ALL_EXCEPT);
  const FRPosition p = vertex->GetPosition();
  return 180.0 - AngleDegrees(in->GetTangent(p), out->GetTangent(p));
}

int AafrCflRecogniser::IsSmallEnough(const AafrEdge* edge) const {
  if (!edge) return 0;
  const AafrVertex* s = edge->StartVertex();
  const AafrVertex* e = edge->EndVertex();
  if (edge->GetCurveType() == 0) {
    // A radial line is a step of an end face, never a chamfer.
    if (s && e && std::fabs(s->GetPosition().x() - e->GetPosition().x()) < FR_RESABS) return 0;
    // The limit itself fails: with a ratio of 0.2 and a reference length of 0.05 the limit is
    // 0.01, and a line of exactly 0.01 is refused. An arc at its radius limit passes.
    return edge->GetLength() + FR_RESABS < chamferLengthRatio * referenceLength ? 1 : 0;
  }
  if (const auto* arc = dynamic_cast<const AafrArc*>(edge)) {
    return arc->GetRadius() <= maximumFilletRadius + FR_RESABS ? 1 : 0;
  }
  return 0;
}

int AafrCflRecogniser::HasChamferVertexAngles(const AafrEdge* edge) const {
  if (!edge) return 0;
  // A 45-degree chamfer turns the profile by 45 at each end, so both corners measure 180 - 45 =
  // 135. Turns of 30 to 60 degrees pass.
  auto inRange = [](double a) { return a > 120.0 - FR_RESABS && a < 150.0 + FR_RESABS; };
  return inRange(VertexAngle(edge->StartVertex())) && inRange(VertexAngle(edge->EndVertex())) ? 1
                                                                                               : 0;
}

int AafrCflRecogniser::IsTangentToNeighbours(const AafrEdge* edge) const {
  if (!edge) return 0;
  const AafrEdge* before = edge->PrevEdge();
  const AafrEdge* after = edge->NextEdge();
  const AafrVertex* s = edge->StartVertex();
  const AafrVertex* e = edge->EndVertex();
  if (!before || !after || !s || !e) return 0;
  // An arc's direction changes along its length, so both directions are taken at the vertex the
  // two edges share.
  if (parallel(edge->GetTangent(s->GetPosition()), before->GetTangent(s->GetPosition())) != 1) {
    return 0;
  }
  return parallel(edge->GetTangent(e->GetPosition()), after->GetTangent(e->GetPosition())) == 1
             ? 1
             : 0;
}

int AafrCflRecogniser::CheckNeighbourAngle(const AafrEdge* edge, int& convex) const {
  if (!edge) return 0;
  const AafrEdge* before = edge->PrevEdge();
  const AafrEdge* after = edge->NextEdge();
  const AafrVertex* s = edge->StartVertex();
  const AafrVertex* e = edge->EndVertex();
  if (!before || !after || !s || !e) return 0;
  const FRUnitVector dP = before->GetTangent(s->GetPosition());
  const FRUnitVector dN = after->GetTangent(e->GetPosition());
  const double a = 180.0 - AngleDegrees(dP, dN);
  // The profile lies in the xy plane, so the sign of z tells the turn: from +x to -y gives z = -1
  // and convex 0. The value is written even when the angle then fails, and left alone on the early
  // returns above.
  convex = normalise(dP * dN).z() < -FR_RESABS ? 0 : 1;
  // A chamfer may turn the profile by at most 90 degrees in all. Two turns of 45 leave 90 and
  // pass; two of 50 leave 80 and fail, though each corner alone is in range. Equal turns in
  // opposite senses leave 180 and fail too.
  if (edge->GetCurveType() == 0) return a > 90.0 - FR_RESABS && a < 180.0 - FR_RESABS ? 1 : 0;
  // An arc may turn further than a chamfer, but not through a half circle, which leaves 0.
  if (edge->GetCurveType() == 1) return a > FR_RESABS && a < 180.0 - FR_RESABS ? 1 : 0;
  return 0;
}

AafrEdge* AafrCflRecogniser::RecogniseChamfer(AafrLine* line) const {
  if (!line) return nullptr;
  if (fortyFiveDegreeOnly) {
    const MOD_FACE face = line->GetCoedge().owner_face_partner();
    MILSurfaceType type = MIL_SURFACE_UNKNOWN;
    int simplified = 0;
    FRPosition point;
    FRUnitVector axis;
    double d1 = 0.0, d2 = 0.0;
    (void)MILFace(face.data()).GetSimplifiedSurfParams(type, simplified, point, axis, d1, d2);
    double angle = 0.0;
    (void)line->GetDirection().angle(axis, angle);
    const double quarter = kHalfPi / 2.0;
    // The line may run either way along the axis, so both 45 and 135 degrees (about 0.785 and
    // 2.356 radians) count. The tolerance is applied in radians here.
    if (std::fabs(angle - quarter) > FR_RESABS && std::fabs(angle - 3.0 * quarter) > FR_RESABS) {
      return line;
    }
  }
  int convex = 1;
  // CheckNeighbourAngle comes last and also sets convex, which the new chamfer takes over.
  if (!IsSmallEnough(line) || !HasChamferVertexAngles(line) || !CheckNeighbourAngle(line, convex)) {
    return line;
  }
  auto* chamfer = new AafrChamfer(*line, convex);
  TakeOverLinks(line, chamfer);
  chamfer->ComputeMeasures();
  return chamfer;
}

AafrEdge* AafrCflRecogniser::RecogniseFillet(AafrArc* arc) const {
  if (!arc) return nullptr;
  int convex = 1;
  if (!IsSmallEnough(arc) || !IsTangentToNeighbours(arc) || !CheckNeighbourAngle(arc, convex)) {
    return arc;
  }
  auto* fillet = new AafrFillet(*arc);
  TakeOverLinks(arc, fillet);
  fillet->ComputeRatio();
  return fillet;
}
