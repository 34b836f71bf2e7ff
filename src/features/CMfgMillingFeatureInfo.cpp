/*
 * Stores machining details of a milling feature and derives its two axial points from the feature
 * itself. Ownership differs by kind: drill arrays are taken over and freed with afrFree, while
 * names, control points and arrays of lists are held in storage released with delete[]. The
 * segments of the top, linear and corner-supplement profiles are deleted with the record. Array
 * getters hand out the held pointer, which stays valid only until the next matching setter or the
 * destructor.
 */
#include "features/CMfgMillingFeatureInfo.h"

#include "base/geometry/FRPosition.h"
#include "base/values/DuplicateString.h"
#include "base/values/FRAlloc.h"
#include "features/CMfgMillingFeature.h"
#include "features/FRProfileSegment.h"
#include "features/detail/ListUtil.h"

using fr::features::Copy3;

namespace {

// Takes over a host array (afrAlloc); the one held before is freed unless given again.
void TakeArray(int count, double* values, int& heldCount, double*& held) {
  // Giving back the held array with a new count changes just the count. Passing null frees the
  // held array, and the count is still stored as given.
  if (held && held != values) afrFree(held);
  held = values;
  heldCount = count;
}

// A copy of count lists, or null.
template <class T>
AFRList<T>* CopyLists(int count, const AFRList<T>* lists) {
  // Callers have already refused null lists and counts below 1. For profiles this duplicates the
  // lists, not the segments they point to.
  auto* copies = new AFRList<T>[count];
  for (int i = 0; i < count; ++i) copies[i] = lists[i];
  return copies;
}

// Indexes start at 1: with three lists, 3 reads lists[2], while 0 and 4 return 0. The output is
// cleared before the test, so a refused index leaves no old entries behind.
template <class T>
int CopyListAt(int index, int count, const AFRList<T>* lists, AFRList<T>& out) {
  out.clear();
  if (index < 1 || index > count || !lists) return 0;
  out = lists[index - 1];
  return out.num_entry();
}

}  // namespace

// The feature is not taken over; the destructor merely forgets it. It must still exist whenever
// GetAxialPoints is called.
CMfgMillingFeatureInfo::CMfgMillingFeatureInfo(CMfgMillingFeature* feature) : m_feature(feature) {}

CMfgMillingFeatureInfo::~CMfgMillingFeatureInfo() {
  // A segment listed in two of the owned profiles is deleted once.
  AFRList<FRProfileSegment*> owned = m_topProfile;
  owned.push(m_linearProfile);
  owned.push(m_cornerSuppTopProfile);
  // Emptied before the deletion so no member list still names a deleted segment.
  m_topProfile.clear();
  m_linearProfile.clear();
  m_cornerSuppTopProfile.clear();
  DeleteFRProfile(owned);

  delete[] m_name;
  if (m_cornerDrill) afrFree(m_cornerDrill);
  if (m_drill) afrFree(m_drill);
  delete[] m_controlPoints;
  m_feature = nullptr;
  delete[] m_patternFaces;
  // Frees the array of lists only; segments given through SetProfiles are not deleted here.
  delete[] m_profiles;
}

void CMfgMillingFeatureInfo::SetFeatureName(const char* name) {
  // Copied before the old name is freed, so passing the held name itself works. Null and empty
  // names are both stored as null.
  char* copy = (name && *name) ? fr::values::DuplicateString(name) : nullptr;
  delete[] m_name;
  m_name = copy;
}

void CMfgMillingFeatureInfo::SetBottomPlane(const double a[3], const double b[3],
                                            const double c[3]) {
  Copy3(a, m_bottomPlane[0]);
  Copy3(b, m_bottomPlane[1]);
  Copy3(c, m_bottomPlane[2]);
}

void CMfgMillingFeatureInfo::GetBottomPlane(double a[3], double b[3], double c[3]) const {
  Copy3(m_bottomPlane[0], a);
  Copy3(m_bottomPlane[1], b);
  Copy3(m_bottomPlane[2], c);
}

void CMfgMillingFeatureInfo::SetDrillOpeningInfo(const double a[3], const double b[3],
                                                 const double c[3], const double d[3]) {
  Copy3(a, m_drillOpening1);
  Copy3(b, m_drillOpening2);
  Copy3(c, m_drillOpening3);
  Copy3(d, m_drillOpening4);
}

void CMfgMillingFeatureInfo::GetDrillOpeningInfo(double a[3], double b[3], double c[3],
                                                 double d[3]) const {
  Copy3(m_drillOpening1, a);
  Copy3(m_drillOpening2, b);
  Copy3(m_drillOpening3, c);
  Copy3(m_drillOpening4, d);
}

// The array must come from afrAlloc and belongs to this record afterwards, so the caller must not
// free it.
void CMfgMillingFeatureInfo::SetCornerDrillInfo(int count, double* values) {
  TakeArray(count, values, m_cornerDrillCount, m_cornerDrill);
}

void CMfgMillingFeatureInfo::GetCornerDrillInfo(int& count, double*& values) const {
  count = m_cornerDrillCount;
  values = m_cornerDrill;
}

void CMfgMillingFeatureInfo::SetDrillInfo(int count, double* values) {
  TakeArray(count, values, m_drillCount, m_drill);
}

void CMfgMillingFeatureInfo::GetDrillInfo(int& count, double*& values) const {
  count = m_drillCount;
  values = m_drill;
}

// Unlike the drill arrays, the caller's array stays the caller's; the held one is released with
// delete[], so the two kinds must not be mixed.
void CMfgMillingFeatureInfo::SetControlPoints(int count, const double* points) {
  fr::features::ReplacePoints(count, points, m_controlCount, m_controlPoints);
}

void CMfgMillingFeatureInfo::GetControlPoints(int& count, double*& points) const {
  count = m_controlCount;
  points = m_controlPoints;
}

void CMfgMillingFeatureInfo::SetFeatFacesOfPatternInstances(int count, const AFRList<int>* lists) {
  // A null or empty input leaves the earlier lists in place, so this call cannot be used to clear
  // them.
  if (!lists || count <= 0) return;
  AFRList<int>* copies = CopyLists(count, lists);
  delete[] m_patternFaces;
  m_patternFaces = copies;
  m_numPatternInstances = count;
}

int CMfgMillingFeatureInfo::GetFeatFacesOfPatternInstance(int index, AFRList<int>& out) const {
  return CopyListAt(index, m_numPatternInstances, m_patternFaces, out);
}

void CMfgMillingFeatureInfo::SetProfiles(int count, const AFRList<FRProfileSegment*>* lists) {
  if (!lists || count <= 0) return;
  // Copying before the delete lets a caller pass back the array it got from GetProfiles.
  AFRList<FRProfileSegment*>* copies = CopyLists(count, lists);
  delete[] m_profiles;
  m_profiles = copies;
  m_numProfiles = count;
}

int CMfgMillingFeatureInfo::GetProfile(int index, AFRList<FRProfileSegment*>& out) const {
  return CopyListAt(index, m_numProfiles, m_profiles, out);
}

// Gives the array itself, counted from 0, so GetProfile(1) matches its first element. With a null
// out only the count is returned.
int CMfgMillingFeatureInfo::GetProfiles(AFRList<FRProfileSegment*>** out) const {
  if (out) *out = m_profiles;
  return m_numProfiles;
}

int CMfgMillingFeatureInfo::GetOtherFaces(AFRList<int>& out) const {
  out.add(m_otherFaces);
  // Counts the stored faces, not the caller's list: adding 5, 6 to a list of 4, 5 makes it 4, 5, 6
  // but returns 2.
  return m_otherFaces.num_entry();
}

void CMfgMillingFeatureInfo::SetOtherVector(const double v[3]) { Copy3(v, m_otherVector); }

void CMfgMillingFeatureInfo::GetOtherVector(double v[3]) const { Copy3(m_otherVector, v); }

int CMfgMillingFeatureInfo::GetAxialPoints(double a[3], double b[3]) const {
  if (!m_feature) return 0;
  // The centroid getters write nothing when there is no sheet, so these zeros make the origin
  // stand in for a missing profile; the result is still 1.
  double top[3] = {0.0, 0.0, 0.0};
  double bottom[3] = {0.0, 0.0, 0.0};
  double axis[3] = {0.0, 0.0, 0.0};
  m_feature->GetTopProfileCentroid(top);
  m_feature->GetBottomProfileCentroid(bottom);
  m_feature->GetAxis(axis);
  // Drops the bottom centroid onto the axis line through the top one, so both points lie on one
  // line even when the profiles are offset. Top (0,0,10), bottom (3,0,0) and axis (0,0,1) give a =
  // (0,0,0) and b = (0,0,10).
  const FRPosition foot = FRPosition(bottom).project(FRPosition(top), FRVector(axis));
  Copy3(foot.get_coords(), a);
  Copy3(top, b);
  return 1;
}
