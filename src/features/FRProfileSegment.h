#pragma once

// One segment (line, arc or other curve piece) of a two-dimensional profile: of a turn
// profile, a groove's path and supports, a milling feature's profiles or a sweep path. A
// profile is an AFRList of segment pointers whose holder owns the segments; each segment owns
// its kernel curve and deletes it when destroyed. The mill-turn code builds segments and adds
// what it needs beyond this record (curve kinds).

#include "base/FRExport.h"
#include "base/containers/AFRList.h"

// Set by the producer of a profile; never interpreted by the segment.
enum ProfileOrientation : int { PROFILE_ORIENTATION_NOT_SET = 0 };

// The kind of a segment's curve: the modeler's line, circle, its kind 5 and its kind 8
// (unclassified); any other kind (an ellipse, a B-curve) is FR_CURVE_OTHER.
enum FR_CURVE_TYPE : int {
  FR_CURVE_LINE = 0,
  FR_CURVE_CIRCLE = 1,
  FR_CURVE_KERNEL_3006 = 2,
  FR_CURVE_NONE = 3,
  FR_CURVE_OTHER = 4
};

class FR_API FRProfileSegment {
 public:
  FRProfileSegment() = default;
  // Stores a new kernel copy of the curve (the caller's curve stays the caller's).
  FRProfileSegment(const int& curve, const double start[3], const double end[3]);
  // A new kernel copy of the other's curve; start, end and orientation copied; an
  // intermediate position set explicitly on the other is not carried over.
  FRProfileSegment(const FRProfileSegment& other);
  // As the copy constructor; the curve held before is deleted.
  FRProfileSegment& operator=(const FRProfileSegment& other);
  // Deletes the curve from the model.
  ~FRProfileSegment();

  // Takes over the given curve without copying it; the curve held before is the caller's.
  void SetCurve(int& curve) { m_curve = curve; }
  int GetCurve() const { return m_curve; }
  void SetStartPos(const double p[3]);
  void GetStartPos(double out[3]) const;
  void SetEndPos(const double p[3]);
  void GetEndPos(double out[3]) const;
  void SetIntermediatePos(const double p[3]);
  // The position set explicitly, else the curve's point halfway in parameter between start
  // and end: on a closed curve the segment runs forward from its start, through the seam
  // when the end's parameter is the lower; on an open one either way. Always 1; out is left
  // alone when the kernel cannot evaluate the curve.
  int GetIntermediatePos(double out[3]) const;
  void SetCurveOrientation(ProfileOrientation orientation) { m_orientation = orientation; }
  ProfileOrientation GetCurveOrientation() const { return m_orientation; }
  // Replaces the curve by a reversed copy (the old one is deleted) and swaps start and end.
  void ReverseProfileCurve();
  // FR_CURVE_OTHER also for a segment without a curve.
  FR_CURVE_TYPE GetCurveType() const;

 private:
  int m_curve = 0;
  double m_start[3] = {0.0, 0.0, 0.0};
  double m_end[3] = {0.0, 0.0, 0.0};
  double m_intermediate[3] = {0.0, 0.0, 0.0};
  int m_hasIntermediate = 0;
  ProfileOrientation m_orientation = PROFILE_ORIENTATION_NOT_SET;
};

// Deletes every non-null segment of the profile (each once) and empties it.
FR_API void DeleteFRProfile(AFRList<FRProfileSegment*>& profile);
// As above, then deletes the list object and nulls the pointer; nothing for a null pointer.
FR_API void DeleteFRProfile(AFRList<FRProfileSegment*>*& profile);
