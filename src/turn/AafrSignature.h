#pragma once

// Groove signatures: a named groove shape as the sequence of corners and edges its section
// shows on the turned profile, vertex constraint, edge constraint, ..., vertex constraint.
// A constraint asks for a convexity and, for an edge, a direction letter (AafrProfile.h); a
// relaxed edge position offers several alternatives. Profile entities test themselves
// against a constraint with AafrEntity::Matches.

#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"

#include <string>

class AafrConstraint {
 public:
  explicit AafrConstraint(int convexity = 1) : convex(convexity) {}
  AafrConstraint(const AafrConstraint&) = delete;
  AafrConstraint& operator=(const AafrConstraint&) = delete;
  virtual ~AafrConstraint() = default;
  // 0 base, 1 vertex, 2 edge, 6 relaxed edge (3 is read as a vertex kind but never made).
  virtual int GetKind() const { return 0; }
  virtual const char* GetClassName() const { return "AafrConstraint"; }

  // 1 convex, 0 concave.
  int GetConvex() const { return convex; }

 private:
  int convex;
};

class AafrVertexConstraint : public AafrConstraint {
 public:
  explicit AafrVertexConstraint(int convexity) : AafrConstraint(convexity) {}
  int GetKind() const override { return 1; }
  const char* GetClassName() const override { return "AafrVertexConstraint"; }

  // 1: the vertex must be a tangent (180-degree) vertex.
  void SetTangent(int flag) { tangent = flag; }
  int IsTangent() const { return tangent; }

 private:
  int tangent = 0;
};

class AafrEdgeConstraint : public AafrConstraint {
 public:
  // letter 'Z' accepts any letter.
  AafrEdgeConstraint(int convexity, char direction) : AafrConstraint(convexity), letter(direction) {}
  int GetKind() const override { return 2; }
  const char* GetClassName() const override { return "AafrEdgeConstraint"; }

  char GetLetter() const { return letter; }

 private:
  char letter;
};

class AafrEdgeRelaxedConstraint : public AafrConstraint {
 public:
  // Convexity 1, which nothing reads: the alternatives carry their own.
  AafrEdgeRelaxedConstraint() : AafrConstraint(1) {}
  // Deletes every alternative.
  ~AafrEdgeRelaxedConstraint() override;
  int GetKind() const override { return 6; }
  virtual const char* GetRelaxedClassName() const { return "AafrEdgeRelaxedConstraint"; }

  // n records {convex, letter}: a new edge constraint for each, appended in order.
  void AddAlternatives(const int (*pairs)[2], int n);
  // The list becomes a copy of the alternatives (this constraint keeps owning them).
  void GetAlternatives(AFRList<AafrEdgeConstraint*>& out) const { out = alternatives; }
  // The alternatives become a copy of the list; this constraint owns them from then on.
  void SetAlternatives(const AFRList<AafrEdgeConstraint*>& in) { alternatives = in; }

 private:
  AFRList<AafrEdgeConstraint*> alternatives;
};

class AafrSignature {
 public:
  explicit AafrSignature(const char* groove);
  AafrSignature(const AafrSignature&) = delete;
  AafrSignature& operator=(const AafrSignature&) = delete;
  // Deletes every constraint.
  virtual ~AafrSignature();

  // The signature owns the constraint from then on. It is counted as an edge position when
  // the list already holds an odd number of constraints, else as a vertex position; atFront
  // 1 puts it before all others.
  void AddConstraint(AafrConstraint* constraint, int atFront);
  const char* GetName() const { return name.c_str(); }
  int GetNumConstraints() const { return vertexCount + edgeCount; }
  // Null outside 0 .. count - 1.
  AafrConstraint* GetConstraint(int index) const;

 private:
  std::string name;
  AFR_Lin_List constraints;
  int vertexCount = 0;
  int edgeCount = 0;
};
