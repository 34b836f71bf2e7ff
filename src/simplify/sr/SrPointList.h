#pragma once

// Short lists of vectors (sample points, unit normals, circle centres) and of numbers
// (curvatures, ratios), and the fits the analytic recognisers decide with: line, plane,
// circle and ellipse through the points, equality and constancy of the entries.
//
// Lists have a capacity fixed at construction and never grow, so no fit allocates; an entry
// pushed beyond the capacity is refused. Tolerances are those of SrTolerance.h.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

#include <vector>

// Fit results and the recogniser's plane record.
struct FR_API SrLine {
  FRPosition point;
  FRVector direction;
};

struct FR_API SrPlane {
  FRPosition point;
  FRVector normal;
};

struct FR_API SrCircle {
  FRPosition centre;
  FRVector normal;
  double radius = -1.0;
};

struct FR_API SrEllipse {
  FRPosition centre;
  // Unit normal of the ellipse's plane.
  FRVector normal;
  // Along the major axis, as long as the semi-major axis.
  FRVector majorAxis;
  // Minor over major semi-axis.
  double ratio = -1.0;
};

// The point of the second line nearest to the first: where two meeting lines meet. The
// origin when the lines are parallel (|d1 x d2| below 1e-10).
FR_API FRPosition srIntersectLines(const SrLine& first, const SrLine& second);
// Foot of the perpendicular from x on the line (its direction taken as a unit vector).
FR_API FRPosition srProjectOnLine(const SrLine& line, const FRPosition& x);
// 1 when x lies strictly closer than tol to the line.
FR_API int srIsOnLine(const SrLine& line, const FRPosition& x, double tol);

class SrValueList;

class FR_API SrPointList {
 public:
  explicit SrPointList(int capacity);

  void Clear() { m_entries.clear(); }
  // 0, and nothing stored, when the list is full.
  int push(const FRVector& v);
  int push(const FRPosition& p) { return push(FRVector(p.x(), p.y(), p.z())); }
  const FRVector& get(int i) const { return m_entries[static_cast<std::size_t>(i)]; }
  FRPosition point(int i) const {
    const FRVector& v = get(i);
    return FRPosition(v.x(), v.y(), v.z());
  }
  int count() const { return static_cast<int>(m_entries.size()); }
  int capacity() const { return m_capacity; }

  // 1 when the list is not empty and every entry lies within tol of the first; the mean of
  // the entries then goes to mean when given.
  int AllEqual(double tol, FRVector* mean) const;
  // The entry farthest from p (from the line), farther than 1e-6 and by more than 1e-6 than
  // any earlier entry; -1 when none is.
  int FarthestFromPoint(const FRPosition& p) const;
  int FarthestFromLine(const SrLine& line) const;

  // Each answers 1 with its result, or 0 for too few entries, a degenerate configuration or
  // an entry off the fitted shape.
  // The last entry is not tested.
  int FitLine(SrLine* out) const;
  // Collinear entries fit with a zero normal.
  int FitPlane(SrPlane* out) const;
  int FitCircle(SrCircle* out) const;
  int FitEllipse(SrEllipse* out) const;

  // Coordinate k (0, 1, 2) of every entry, replacing the contents of out.
  void ExtractCoordinate(SrValueList& out, int k) const;

 private:
  // The first entry, the entry a farthest from it, and b farthest from the line through
  // both; a or b -1 when there is none.
  void FarEntries(int& a, int& b) const;

  int m_capacity;
  std::vector<FRVector> m_entries;
};

class FR_API SrValueList {
 public:
  explicit SrValueList(int capacity);

  void Clear() { m_values.clear(); }
  // 0, and nothing stored, when the list is full.
  int push(double value);
  double get(int i) const { return m_values[static_cast<std::size_t>(i)]; }
  int count() const { return static_cast<int>(m_values.size()); }

  // 0 for an empty list.
  double Mean() const;
  // 1 when the list is not empty and every value lies within |relTol x mean| (at least
  // 1e-6) of the mean, which then goes to mean when given.
  int AllConstant(double relTol, double* mean) const;
  // 1 when the list is not empty and every value is at least -tol.
  int AllAtLeast(double tol) const;
  // 1 when the list is not empty and every value is at most tol.
  int AllAtMost(double tol) const;

 private:
  int m_capacity;
  std::vector<double> m_values;
};
