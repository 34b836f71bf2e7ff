#pragma once

// How strictly a face-set template's graphs match: which option groups of its attributes and
// relations are relaxed, and to what tolerance (radians). Copied as a whole.

struct UdfTemplateOptions {
  // Alignment relations get level 0 and the relation tolerance.
  int m_relaxRelations = 0;
  double m_relationTolerance = 0.15;
  // Arc angles get level 0 and the angle tolerance.
  int m_relaxShape = 1;
  double m_angleTolerance = 3.14159265358979;
  // Surface type and volume sense get level 0; alignment relations are ignored.
  int m_relaxGeometry = 0;
  // Face counts get level 0.
  int m_relaxTopology = 0;
  // The base faces are left out of the template graph.
  int m_relaxBase = 0;
};
