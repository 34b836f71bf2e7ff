/*
 * Keeps groove signatures as lists of heap-allocated constraints, which the destructors delete.
 */
#include "turn/AafrSignature.h"

AafrEdgeRelaxedConstraint::~AafrEdgeRelaxedConstraint() {
  for (int i = 0; i < alternatives.num_entry(); ++i) delete alternatives[i];
  alternatives.clear();
}

void AafrEdgeRelaxedConstraint::AddAlternatives(const int (*pairs)[2], int n) {
  if (!pairs) return;
  for (int i = 0; i < n; ++i) {
    alternatives.push(new AafrEdgeConstraint(pairs[i][0], static_cast<char>(pairs[i][1])));
  }
}

// A null name becomes an empty string, as std::string must not be built from null.
AafrSignature::AafrSignature(const char* groove) : name(groove ? groove : "") {}

AafrSignature::~AafrSignature() {
  for (int i = 0; i < constraints.num_entry(); ++i) {
    delete static_cast<AafrConstraint*>(constraints[i]);
  }
  constraints.clear();
}

void AafrSignature::AddConstraint(AafrConstraint* constraint, int atFront) {
  if (!constraint) return;
  // The count before the push decides: places 0 and 2 are vertices, place 1 an edge, whatever the
  // constraint's kind.
  if (constraints.num_entry() % 2 == 1) {
    ++edgeCount;
  } else {
    ++vertexCount;
  }
  if (atFront == 1) {
    // Reversing twice puts c first: a b, b a, b a c, c a b.
    constraints.reverse();
    constraints.push(constraint);
    constraints.reverse();
  } else {
    constraints.push(constraint);
  }
}

AafrConstraint* AafrSignature::GetConstraint(int index) const {
  if (index < 0 || index >= constraints.num_entry()) return nullptr;
  return static_cast<AafrConstraint*>(constraints[index]);
}
