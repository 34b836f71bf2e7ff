/*
 * Ties member features to the pattern that repeats them and undoes that tie on cleaning or
 * destruction. Construction registers the pattern with its members as an owner. Both Clean and the
 * destructor withdraw that registration, but only the destructor goes on to delete members that no
 * other pattern holds. The linear, rectangular and circular kinds pass members and faces to the
 * base constructor and keep their own numbers; their Clean overrides zero those numbers and then
 * call the base Clean.
 */
#include "features/CMfgPatternFeature.h"

#include "features/detail/FeatureOwnership.h"
#include "features/detail/ListUtil.h"

#include <algorithm>

using fr::features::Copy3;
using fr::features::FeatureOwnership;

// m_numFeatures counts list entries, not distinct features: a list of A, null, A gives 3, although
// only A is registered with.
CMfgPatternFeature::CMfgPatternFeature(CMfgFeature* seed, const CMfgList<CMfgObject*>& members,
                                       const AFRList<int>& faces)
    : m_seed(seed), m_numFeatures(members.GetCount()) {
  SetModuleName(MFG_MODULE_PATTERN);
  for (auto pos = members.GetHeadPosition(); pos;) {
    if (CMfgFeature* member = FeatureOwnership::AsFeature(members.GetNext(pos))) {
      member->AddOwnerPatternFeature(this);
    }
  }
  m_faces.add(faces);
  m_features.AddTail(members);
}

CMfgPatternFeature::~CMfgPatternFeature() {
  // A member listed twice is released once: the first release may already delete it.
  AFRList<CMfgFeature*> members;
  for (auto pos = m_features.GetHeadPosition(); pos;) {
    CMfgFeature* member = FeatureOwnership::AsFeature(m_features.GetNext(pos));
    // A pattern that lists itself is skipped, since deleting it here would run this destructor
    // again.
    if (member && member != this) members.add(member);
  }
  // The list is emptied before any member is deleted, so it holds no pointer to a freed member.
  m_features.RemoveAll();
  for (int i = 0; i < members.num_entry(); ++i) {
    CMfgFeature* member = members[i];
    member->RemoveOwnerPatternFeature(this);
    CMfgList<CMfgObject*> owners;
    // With a member held by patterns P and Q, deleting P leaves one owner and the member stays;
    // deleting Q then leaves none and the member goes.
    if (member->GetOwnerPatternFeatures(owners) == 0) FeatureOwnership::Delete(member);
  }
}

void CMfgPatternFeature::Clean() {
  // The members can only be reached through m_features, so they are told before RemoveAll drops
  // the entries.
  for (auto pos = m_features.GetHeadPosition(); pos;) {
    if (CMfgFeature* member = FeatureOwnership::AsFeature(m_features.GetNext(pos))) {
      member->RemoveOwnerPatternFeature(this);
    }
  }
  m_valid = 0;
  m_numFeatures = 0;
  m_faces.clear();
  m_features.RemoveAll();
  m_seed = nullptr;
}

CMfgLinearPatternFeature::CMfgLinearPatternFeature(CMfgFeature* seed,
                                                   const CMfgList<CMfgObject*>& members,
                                                   const AFRList<int>& faces, double pitch,
                                                   const double* axis)
    : CMfgPatternFeature(seed, members, faces), m_pitch(pitch) {
  Copy3(axis, m_axis);
}

void CMfgLinearPatternFeature::Clean() {
  m_pitch = 0.0;
  std::fill(m_axis, m_axis + 3, 0.0);
  CMfgPatternFeature::Clean();
}

void CMfgLinearPatternFeature::GetAxis(double axis[3]) const { Copy3(m_axis, axis); }

CMfgRectangularPatternFeature::CMfgRectangularPatternFeature(
    CMfgFeature* seed, const CMfgList<CMfgObject*>& members, const AFRList<int>& faces,
    const double* pitch, const double** axes, int rows, int columns)
    : CMfgPatternFeature(seed, members, faces), m_rows(rows), m_columns(columns) {
  // std::copy needs a real source, so a null pitch is skipped and the zeros from the member
  // initialiser stay.
  if (pitch) std::copy(pitch, pitch + 2, m_pitch);
  // The outer array is tested here because axes[0] and axes[1] are read before Copy3 is entered.
  if (axes) {
    Copy3(axes[0], m_axes[0]);
    Copy3(axes[1], m_axes[1]);
  }
}

void CMfgRectangularPatternFeature::Clean() {
  std::fill(m_pitch, m_pitch + 2, 0.0);
  // The 2 by 3 array lies in memory as six consecutive doubles, so one fill clears both axes.
  std::fill(&m_axes[0][0], &m_axes[0][0] + 6, 0.0);
  m_rows = 0;
  m_columns = 0;
  CMfgPatternFeature::Clean();
}

void CMfgRectangularPatternFeature::GetPitch(double pitch[2]) const {
  std::copy(m_pitch, m_pitch + 2, pitch);
}

void CMfgRectangularPatternFeature::GetAxis(double axes[2][3]) const {
  Copy3(m_axes[0], axes[0]);
  Copy3(m_axes[1], axes[1]);
}

CMfgCircularPatternFeature::CMfgCircularPatternFeature(CMfgFeature* seed,
                                                       const CMfgList<CMfgObject*>& members,
                                                       const AFRList<int>& faces,
                                                       const double* centre, double radius,
                                                       double pitch, const double* axis)
    : CMfgPatternFeature(seed, members, faces), m_radius(radius), m_pitch(pitch) {
  Copy3(centre, m_centre);
  Copy3(axis, m_axis);
}

void CMfgCircularPatternFeature::Clean() {
  std::fill(m_centre, m_centre + 3, 0.0);
  m_radius = 0.0;
  m_pitch = 0.0;
  std::fill(m_axis, m_axis + 3, 0.0);
  CMfgPatternFeature::Clean();
}

void CMfgCircularPatternFeature::GetCentre(double centre[3]) const { Copy3(m_centre, centre); }

void CMfgCircularPatternFeature::GetAxis(double axis[3]) const { Copy3(m_axis, axis); }
