#pragma once

// Records of spline curves found to be, within the simplification tolerance, a line, a
// circle, an ellipse or a parabola, and their one-line text form. The modeler keeps the text
// on the edge and reads it back instead of fitting again, so the format below is stored on
// models and must not change:
//
//   none      "0"
//   line      "1 px py pz dx dy dz"                root point, direction
//   circle    "2 cx cy cz nx ny nz r"              centre, normal, radius
//   ellipse   "3 cx cy cz nx ny nz ax ay az k"     centre, normal, axis vector, axis ratio
//   parabola  "4"
//
// Every real is written " %.16lf" (fixed, sixteen decimals) and the code "%d". Texts made
// by Dump are new char arrays the caller releases with delete[]. Readers accept any white
// space between fields and do not depend on the host's locale.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

// The kind code of a curve record and the leading integer of its text.
enum sgCurveType_e {
  sgCurveNone = 0,
  sgCurveLinear = 1,
  sgCurveCircular = 2,
  sgCurveElliptical = 3,
  sgCurveParabolic = 4,
};

class FR_API CSimGeomCurve {
 public:
  CSimGeomCurve() = default;
  CSimGeomCurve(const CSimGeomCurve&) = default;
  CSimGeomCurve& operator=(const CSimGeomCurve&) = default;
  virtual ~CSimGeomCurve() = default;

  virtual int Identity() const { return sgCurveNone; }
  virtual int isCurveOfType(sgCurveType_e type) const { return type == sgCurveNone ? 1 : 0; }
  // Stores a new text in text and returns 1.
  virtual int Dump(char*& text) const = 0;
  // The same through a pointer; 0 for a null pointer.
  int Dump(char** text) const;

  // The text of an unrecognised curve, "0".
  static int DumpUnknown(char*& text);
  static int DumpUnknown(char** text);

  // The leading kind code; 0 for a null text, -1 when no integer can be read.
  static int GetCurveTypeFromDump(const char* text);
};

class FR_API CSimGeomLinearCurve : public CSimGeomCurve {
 public:
  CSimGeomLinearCurve() = default;
  CSimGeomLinearCurve(const FRPosition& root, const FRUnitVector& direction,
                      const FRPosition& start, const FRPosition& end, const FRPosition& mid);

  int Identity() const override { return sgCurveLinear; }
  int isCurveOfType(sgCurveType_e type) const override { return type == sgCurveLinear ? 1 : 0; }
  using CSimGeomCurve::Dump;
  int Dump(char*& text) const override;

  int GetData(FRPosition& root, FRUnitVector& direction, FRPosition& start, FRPosition& end,
              FRPosition& mid) const;

  // 0 for a null text, outputs untouched; otherwise 1 with every field that could be read.
  static int GetDataFromDump(const char* text, FRPosition& point, FRVector& direction);

 private:
  FRPosition m_root;
  FRUnitVector m_direction;
  FRPosition m_start;
  FRPosition m_end;
  FRPosition m_mid;
};

class FR_API CSimGeomCircularCurve : public CSimGeomCurve {
 public:
  CSimGeomCircularCurve() = default;
  // radial runs from the centre to the first sample of the edge.
  CSimGeomCircularCurve(const FRPosition& centre, const FRVector& radial,
                        const FRUnitVector& normal, const FRPosition& start, const FRPosition& end,
                        const FRPosition& mid);

  int Identity() const override { return sgCurveCircular; }
  int isCurveOfType(sgCurveType_e type) const override { return type == sgCurveCircular ? 1 : 0; }
  using CSimGeomCurve::Dump;
  // The radius written is the distance from the centre to the start point.
  int Dump(char*& text) const override;

  int GetData(FRPosition& centre, FRVector& radial, FRUnitVector& normal, FRPosition& start,
              FRPosition& end, FRPosition& mid) const;

  static int GetDataFromDump(const char* text, FRPosition& centre, FRVector& normal,
                             double& radius);

 private:
  FRPosition m_centre;
  FRVector m_radial;
  FRUnitVector m_normal;
  FRPosition m_start;
  FRPosition m_end;
  FRPosition m_mid;
};

class FR_API CSimGeomEllipticalCurve : public CSimGeomCurve {
 public:
  CSimGeomEllipticalCurve() = default;
  // axis runs from the centre along one principal axis, its length that semi-axis; ratio is
  // the other semi-axis divided by it.
  CSimGeomEllipticalCurve(const FRPosition& centre, const FRVector& axis,
                          const FRUnitVector& normal, const double& ratio, const FRPosition& start,
                          const FRPosition& end, const FRPosition& mid);

  int Identity() const override { return sgCurveElliptical; }
  int isCurveOfType(sgCurveType_e type) const override { return type == sgCurveElliptical ? 1 : 0; }
  using CSimGeomCurve::Dump;
  // The normal is written before the axis vector.
  int Dump(char*& text) const override;

  int GetData(FRPosition& centre, FRVector& axis, FRUnitVector& normal, double& ratio,
              FRPosition& start, FRPosition& end, FRPosition& mid) const;

  // The second triple of the text goes to normal, the third to axis, although axis comes
  // first among the arguments.
  static int GetDataFromDump(const char* text, FRPosition& centre, FRVector& axis, FRVector& normal,
                             double& ratio);

 private:
  FRPosition m_centre;
  FRVector m_axis;
  FRUnitVector m_normal;
  double m_ratio = -1.0;
  FRPosition m_start;
  FRPosition m_end;
  FRPosition m_mid;
};

// Its text holds the code alone: no reader takes parameters from it.
class FR_API CSimGeomParabolicCurve : public CSimGeomCurve {
 public:
  CSimGeomParabolicCurve() = default;
  CSimGeomParabolicCurve(const FRPosition& focus, const FRPosition& vertex,
                         const FRUnitVector& normal, const FRPosition& start,
                         const FRPosition& end);

  int Identity() const override { return sgCurveParabolic; }
  int isCurveOfType(sgCurveType_e type) const override { return type == sgCurveParabolic ? 1 : 0; }
  using CSimGeomCurve::Dump;
  int Dump(char*& text) const override;

  int GetData(FRPosition& focus, FRPosition& vertex, FRUnitVector& normal, FRPosition& start,
              FRPosition& end) const;

 private:
  FRPosition m_focus;
  FRPosition m_vertex;
  FRUnitVector m_normal;
  FRPosition m_start;
  FRPosition m_end;
};
