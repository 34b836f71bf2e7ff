#pragma once

// Values the recognition core's face model and its features share.

// How two faces meet along an edge, or how a face's boundary turns at a vertex. The names
// are the vertex's view and agree with the modeler there: a face corner whose edges meet
// convexly is CONVEX. Along an edge the same values read the other way round: an edge the
// modeler classes convex (MILIsConvexEdgeClass) is CONCAVE, any other class (a pocket's
// floor edge, smooth and undetermined edges too) is CONVEX. The signature numbers, clue
// rules and face-set tables are written against these values; the AFR_EDGE_ names say what
// an edge value means in the modeler's terms.
enum AFR_CONVEXITY : int {
  CONVEX = 0,
  CONCAVE = 1,
  UNKNOWN_ANGLE = 2,
};
constexpr AFR_CONVEXITY AFR_EDGE_NOT_CONVEX = CONVEX;
constexpr AFR_CONVEXITY AFR_EDGE_CONVEX = CONCAVE;

// The role of a face: set on a face record by the classification (CSF, CEF, SEF) and the
// face-set typing, copied into a feature's face nodes.
enum AFR_FACE_TYPE : int {
  CSF = 0,  // created side face: a wall
  CEF = 1,  // created end face: a floor or end
  SEF = 2,  // shared end face
  SSF = 3,  // shared side face
  SEF1 = 4,
  SEF2 = 5,
  PREFERRED_SEF1 = 6,
  PREFERRED_SEF2 = 7,
  PREFERRED_SSF = 8,
  S_CEF = 9,
  S_CSF = 10,
  UNKNOWN_TYPE = 11,
  AFR_NO_FACE_TYPE = 12,
};

// Which feature a face may start.
enum AFR_CLUE_TYPE : int {
  BLIND_DB_HOLE = 0,
  BLIND_DB_SLOT = 1,
  BLIND_DB_C_SLOT = 2,
  THRO_HOLE = 3,
  THRO_SLOT_C_SLOT = 4,
  BLIND_VIRTUAL_HOLE = 5,
  THROUGH_FEATURE = 6,
  BLIND_VIRTUAL_SLOT_CSLOT = 7,
  GENERIC_BLIND_HOLE = 8,
  UNKNOWN_CLUE = 9,
  AFR_NO_CLUE = 10,
};

// What a face record's GetKind answers: a plain face, or a closed face (AFR_CLOSED_FACE).
enum AFR_FACE_KIND : int {
  AFR_PLAIN_FACE_KIND = 1,
  AFR_CLOSED_FACE_KIND = 2,
};
