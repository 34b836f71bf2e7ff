#pragma once

// The message modules of face-deletion suppression. Hosts look the codes up; the codefined
// solver sends FR_SUPPRESSION_POST_SUPPRESS, whose answer can reject a solution. No
// operation raises the "CFL" rows.

#include "base/messages/FRMessageModule.h"

// Module "FRUtil".
extern FRMessageModule FRSuppressionCallback;
struct FRSuppressionCallbackRows {
  static constexpr int FR_SUPPRESSION_POST_SUPPRESS = 0;
};

// Module "CFL".
extern FRMessageModule FRSuppressionError;
struct FRSuppressionErrorRows {
  static constexpr int FR_SUPPRESSION_ERROR = 0;
  static constexpr int FR_SUPPRESSION_CODEFINED_SPLIT_FACE_FAILED = 1;
  static constexpr int FR_SUPPRESSION_CODEFINED_FACE_GEOMETRY_FAILED = 2;
  static constexpr int FR_SUPPRESSION_CODEFINED_EDGE_GEOMETRY_FAILED = 3;
  static constexpr int FR_SUPPRESSION_INNERLOOP_FACE_GEOMETRY_FAILED = 4;
  static constexpr int FR_SUPPRESSION_RUBBER_FACE_CREATION_FAILED = 5;
  static constexpr int FR_SUPPRESSION_OPPOSITE_FACE_FAILED = 6;
  static constexpr int FR_SUPPRESSION_TRAILING_EDGE_FAILED = 7;
  static constexpr int FR_SUPPRESSION_EDGE_COMPUTE_FAILED = 8;
  static constexpr int FR_SUPPRESSION_VERTEX_COMPUTE_FAILED = 9;
  static constexpr int FR_SUPPRESSION_FACE_SENSE_FAILED = 10;
  static constexpr int FR_SUPPRESSION_EXTERNAL_ANGLE_FAILED = 11;
  static constexpr int FR_SUPPRESSION_CODEFINED_CONVEXITY_FAILED = 12;
  static constexpr int FR_SUPPRESSION_DEGENERACY_FAILED = 13;
};
