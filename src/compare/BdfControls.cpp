/*
 * Holds the settings record and the progress function that a comparison works with. Callers change
 * them in place, and the running code reads them through BdfGetControls and BdfNotify.
 * BdfProgressScope swaps in another function and puts the previous one back at its end, so nested
 * scopes must end in reverse order.
 */
#include "compare/BdfControls.h"

#include <cstring>

namespace {

BdfProgressFn g_progress = nullptr;

}  // namespace

// The fourth and fifth arguments stand the other way round in BdfSetControls. Both are ints, so a
// mix-up compiles: 1, 0 here turns edge comparison on, there it turns sameLoopsOnly on.
BdfControls::BdfControls(double lengthTolerance, double angleTolerance, int checkSense,
                         int compareEdges, int sameLoopsOnly, int promoteSurrounded,
                         int tolerantFaceDiff, double minOverlapRatio)
    : lengthTolerance(lengthTolerance),
      angleTolerance(angleTolerance),
      checkSense(checkSense),
      compareEdges(compareEdges),
      sameLoopsOnly(sameLoopsOnly),
      tolerantFaceDiff(tolerantFaceDiff),
      resolveSplitFaces(0),
      promoteSurrounded(promoteSurrounded),
      minOverlapRatio(minOverlapRatio) {}

int BdfSetControls(double lengthTolerance, double angleTolerance, int checkSense, int sameLoopsOnly,
                   int compareEdges, int promoteSurrounded, int tolerantFaceDiff,
                   double minOverlapRatio) {
  BdfControls& c = *BdfGetControls();
  c.lengthTolerance = lengthTolerance;
  c.angleTolerance = angleTolerance;
  c.checkSense = checkSense;
  c.sameLoopsOnly = sameLoopsOnly;
  c.compareEdges = compareEdges;
  c.promoteSurrounded = promoteSurrounded;
  c.tolerantFaceDiff = tolerantFaceDiff;
  c.minOverlapRatio = minOverlapRatio;
  return 1;
}

BdfControls* BdfGetControls() {
  static BdfControls controls;
  return &controls;
}

int BdfSetProgressCallback(BdfProgressFn fn) {
  g_progress = fn;
  return 1;
}

int BdfNotify(int code, int value) { return g_progress ? g_progress(code, value) : 1; }

BdfProgressScope::BdfProgressScope(BdfProgressFn fn) : m_previous(g_progress) { g_progress = fn; }

BdfProgressScope::~BdfProgressScope() { g_progress = m_previous; }

FROutcome BdfGetVersion(char* buffer, int length) {
  if (buffer && length > 0) std::strncpy(buffer, "2.0.2", static_cast<size_t>(length));
  return FROutcome(0);
}
