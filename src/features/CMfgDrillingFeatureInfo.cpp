/*
 * Keeps drilling data for the host and works out segment end profiles on demand. Fixed points are
 * copied in and out, while the control points sit in a heap array that the destructor frees. Both
 * profile queries go through one private method, which fetches the segment from the chain and
 * picks an end by the reversal flag. They read none of the stored points, so they need a chain but
 * no earlier setter call.
 */
#include "features/CMfgDrillingFeatureInfo.h"

#include "base/containers/CMfgList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRTransf.h"
#include "base/geometry/FRVector.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "features/detail/ListUtil.h"

using fr::features::Copy3;

CMfgDrillingFeatureInfo::CMfgDrillingFeatureInfo(CMfgHoleChain* chain) : m_chain(chain) {}

CMfgDrillingFeatureInfo::~CMfgDrillingFeatureInfo() { delete[] m_controlPoints; }

void CMfgDrillingFeatureInfo::SetChainTopPoint(const double p[3]) { Copy3(p, m_chainTop); }
void CMfgDrillingFeatureInfo::GetChainTopPoint(double p[3]) const { Copy3(m_chainTop, p); }
void CMfgDrillingFeatureInfo::SetChainBottomPoint(const double p[3]) { Copy3(p, m_chainBottom); }
void CMfgDrillingFeatureInfo::GetChainBottomPoint(double p[3]) const { Copy3(m_chainBottom, p); }

void CMfgDrillingFeatureInfo::SetChainTopProfileInfo(const double p1[3], const double p2[3],
                                                     const double p3[3]) {
  Copy3(p1, m_profile[0]);
  Copy3(p2, m_profile[1]);
  Copy3(p3, m_profile[2]);
}

void CMfgDrillingFeatureInfo::GetChainTopProfileInfo(double p1[3], double p2[3],
                                                     double p3[3]) const {
  Copy3(m_profile[0], p1);
  Copy3(m_profile[1], p2);
  Copy3(m_profile[2], p3);
}

void CMfgDrillingFeatureInfo::SetControlPoints(int count, const double* points) {
  fr::features::ReplacePoints(count, points, m_controlCount, m_controlPoints);
}

// The pointer handed out must not be used after this object is destroyed, since the destructor
// frees the array.
void CMfgDrillingFeatureInfo::GetControlPoints(int& count, double*& points) const {
  count = m_controlCount;
  points = m_controlPoints;
}

int CMfgDrillingFeatureInfo::GetHoleTopProfileInfo(const int& index, double p1[3], double p2[3],
                                                   double p3[3]) const {
  return GetHoleProfileInfo(index, true, p1, p2, p3);
}

int CMfgDrillingFeatureInfo::GetHoleBottomProfileInfo(const int& index, double p1[3], double p2[3],
                                                      double p3[3]) const {
  return GetHoleProfileInfo(index, false, p1, p2, p3);
}

int CMfgDrillingFeatureInfo::GetHoleProfileInfo(int index, bool top, double p1[3], double p2[3],
                                                double p3[3]) const {
  if (!m_chain || index < 1) return 0;
  CMfgList<CMfgObject*> segments;
  m_chain->GetMfgHoleFeatureList(segments);
  // The public index counts from 1 and the list from 0, so index 3 looks up position 2.
  auto pos = segments.FindIndex(index - 1);
  if (!pos) return 0;
  auto* segment = dynamic_cast<CMfgHoleFeature*>(segments.GetAt(pos));
  // An entry that is not a CMfgHoleFeature also ends in 0, with the outputs untouched.
  if (!segment) return 0;

  double centre[3] = {0.0, 0.0, 0.0};
  double axis[3] = {0.0, 0.0, 0.0};
  segment->GetFeatureUpperMaxExtent(centre);
  m_chain->GetChainAxis(axis);
  // Which end is the top follows the reversal flag.
  double first[3] = {0.0, 0.0, 0.0};
  // Unreversed, top reads the second end and bottom the first; with the flag set, the two swap.
  if (top == (m_reversed == 0)) {
    segment->GetSecondEndMaxExtent(first);
  } else {
    segment->GetFirstEndMaxExtent(first);
  }
  // The angles are 10 and 20 radians, as the stored drilling data was made with; the points
  // still lie on the end circle.
  const FRPosition start(first);
  const FRUnitVector direction(axis);
  // Turning about the axis line keeps the point's height, so the centre need not lie at this end.
  // Less full turns, 10 and 20 radians are about 213 and 66 degrees, which keeps the three points
  // apart.
  const FRPosition second = start * GetRotateTransf(10.0, FRPosition(centre), direction);
  const FRPosition third = start * GetRotateTransf(20.0, FRPosition(centre), direction);
  Copy3(start.get_coords(), p1);
  Copy3(second.get_coords(), p2);
  Copy3(third.get_coords(), p3);
  return 1;
}
