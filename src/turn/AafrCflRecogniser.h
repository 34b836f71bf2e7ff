#pragma once

// Chamfers and fillets on the turned profile, one edge at a time: a short line between two
// corners of 120 to 150 degrees becomes an AafrChamfer, a small arc tangent to both
// neighbours an AafrFillet. The in-plane direction of an edge at a point is its
// AafrEdge::GetTangent. Angles in degrees; lengths in metres; tolerance FR_RESABS.

class AafrEdge;
class AafrLine;
class AafrArc;
class AafrVertex;

class AafrCflRecogniser {
 public:
  // A recogniser made with all values 0 serves only VertexAngle.
  AafrCflRecogniser(double maximumFilletRadius, double referenceLength, double chamferLengthRatio,
                    int fortyFiveDegreeOnly);
  virtual ~AafrCflRecogniser() = default;

  // The blend that replaces the edge, or the edge itself; null for null. A blend made takes
  // over the edge's links (its end vertices now point at the blend); the caller deletes the
  // old edge.
  AafrEdge* Recognise(AafrEdge* edge) const;
  AafrEdge* RecogniseChamfer(AafrLine* line) const;
  AafrEdge* RecogniseFillet(AafrArc* arc) const;

  // 180 minus the angle (degrees) between the in-plane directions of the vertex's two edges
  // at it: 180 for a tangent vertex, 90 for a square corner; 0 when an edge is missing.
  double VertexAngle(const AafrVertex* vertex) const;
  int IsSmallEnough(const AafrEdge* edge) const;
  int HasChamferVertexAngles(const AafrEdge* edge) const;
  int IsTangentToNeighbours(const AafrEdge* edge) const;
  // convex: 1 unless the ring turns right from the preceding to the following edge.
  int CheckNeighbourAngle(const AafrEdge* edge, int& convex) const;

 private:
  double maximumFilletRadius;
  double referenceLength;
  double chamferLengthRatio;
  int fortyFiveDegreeOnly;
};
