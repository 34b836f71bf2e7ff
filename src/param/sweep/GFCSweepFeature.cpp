/*
 * Copies the coordinates of path segments and sweep ends into the objects' own arrays, and frees
 * the segments together with the feature.
 */
#include "param/sweep/GFCSweepFeature.h"

#include <algorithm>

GFCSweepSketch::GFCSweepSketch(const int& curve, const double start[3], const double end[3])
    : m_curve(curve) {
  std::copy(start, start + 3, m_start);
  std::copy(end, end + 3, m_end);
}

GFCSweepFeature::~GFCSweepFeature() {
  // Pointers are gathered without nulls or repeats first, since deleting a segment listed twice
  // would free it twice.
  AFRList<GFCSweepSketch*> distinct;
  for (int i = 0; i < m_sketches.num_entry(); ++i) {
    if (m_sketches[i]) distinct.add(m_sketches[i]);
  }
  m_sketches.clear();
  for (int i = 0; i < distinct.num_entry(); ++i) delete distinct[i];
}

void GFCSweepFeature::SetStartPosition(const double xyz[3]) {
  std::copy(xyz, xyz + 3, m_startPosition);
}

void GFCSweepFeature::SetEndPosition(const double xyz[3]) {
  std::copy(xyz, xyz + 3, m_endPosition);
}
