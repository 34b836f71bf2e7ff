#pragma once

#include "base/FRExport.h"

// How a recognised blend relates to the rest of the solid. Interaction: the blend face has
// inner loops, or a fillet's outer loop turns against the face at a sharp corner beside a
// spring. Intrusion: at one of its other boundary edges the distance from the blend to the
// corner of its supports exceeds the room to the nearest facing edge, or a planar neighbour
// is bounded there by a line and a circle that do not meet on it.

class CflFeature;

class FR_API CflFeatureTest {
 public:
  // The feature is borrowed; null answers 0 to both tests.
  explicit CflFeatureTest(CflFeature* feature) : m_feature(feature) {}

  int IsInteracting() const;
  int IsIntruding() const;

 private:
  int IsCoedgeIntruding(int coedge) const;
  double ChamferOffset() const;
  double FilletOffset(int coedge) const;

  CflFeature* m_feature;
};
