#pragma once

// Settings, progress function and version of the body comparison. One process-wide
// settings record exists, built with the defaults on first use; every stage of a comparison
// reads it through BdfGetControls. Single-threaded: two comparisons must not run at once.

#include "base/FRExport.h"
#include "base/messages/FROutcome.h"

struct FR_API BdfControls {
  BdfControls() = default;
  // The eight values in this order; resolveSplitFaces becomes 0.
  BdfControls(double lengthTolerance, double angleTolerance, int checkSense, int compareEdges,
              int sameLoopsOnly, int promoteSurrounded, int tolerantFaceDiff,
              double minOverlapRatio);

  // Metres: face boxes are grown by it, end points and surfaces agree within it.
  double lengthTolerance = 0.0001;
  // Radians, for the surface tests.
  double angleTolerance = 1e-9;
  // Nonzero: matching surfaces must also agree in face sense.
  int checkSense = 1;
  // Nonzero: edges are compared and edge results produced.
  int compareEdges = 0;
  // 1: pairs whose faces differ in loop structure are dropped.
  int sameLoopsOnly = 0;
  // Nonzero: pairs are compared within the kernel's edge precisions (FaceDiffTol).
  int tolerantFaceDiff = 0;
  // 1: a face still matched to two faces is tested as split; no entry sets it.
  int resolveSplitFaces = 0;
  // Nonzero: modified pairs whose neighbours are all paired become identical.
  int promoteSurrounded = 0;
  // Overlap ratio threshold of the overlap tests; below 0 the face difference's test is off.
  double minOverlapRatio = -1.0;
};

// Stores the eight values into the process-wide settings; resolveSplitFaces is left alone.
// The fourth argument is sameLoopsOnly and the fifth compareEdges, unlike the member order.
// Returns 1.
FR_API int BdfSetControls(double lengthTolerance, double angleTolerance, int checkSense,
                          int sameLoopsOnly, int compareEdges, int promoteSurrounded,
                          int tolerantFaceDiff, double minOverlapRatio);
// The process-wide settings, built with the defaults on first use; never null.
FR_API BdfControls* BdfGetControls();

// The progress function: (code of a "BDiff" row, value) -> 0 to stop the comparison.
using BdfProgressFn = int (*)(int code, int value);
// Stores the function (null clears it); returns 1.
FR_API int BdfSetProgressCallback(BdfProgressFn fn);
// 1 when no progress function is set, else its answer.
FR_API int BdfNotify(int code, int value);

// Copies "2.0.2" into the buffer with strncpy's rules: at most length characters, no
// terminator when length is 5 or less, the rest zero-filled. A null buffer or a length
// below 1 writes nothing. Always success.
FR_API FROutcome BdfGetVersion(char* buffer, int length);
