#pragma once

// Records of spline and other general surfaces found to be, within tolerance, a plane, a
// cylinder, a cone, a torus, a sphere, an extrusion or a surface of revolution, and their
// one-line text form. The modeler keeps the text on the face and reads it back instead of
// fitting again, so the format below is stored on models and must not change:
//
//   none        "0"
//   plane       "1 px py pz nx ny nz"                 root point, normal
//   cylinder    "2 ox oy oz ax ay az r 0.0 s"         origin, axis, radius, half-angle, sense
//   cone        "3 ox oy oz ax ay az r h s"           origin, axis, radius, half-angle, sense
//   torus       "4 cx cy cz ax ay az R r s"           centre, axis, major, minor, sense
//   sphere      "5 cx cy cz r s"                      centre, radius, sense
//   extrusion   "6 dx dy dz a"                        direction, slope angle
//   revolution  "7 px py pz dx dy dz"                 axis point, axis direction
//
// Every real is written " %.16lf" (fixed, sixteen decimals), the code and the sense " %d",
// the sense as 1 only when the record's flag is 1. The cylinder has no reader of its own:
// the cone's reader reads it as a cone of half-angle 0. Texts made by Dump are new char
// arrays the caller releases with delete[]. Readers accept any white space between fields
// and do not depend on the host's locale.
//
// The sense flag is 1 when the surface normal points away from the axis, the centre or
// (for a torus) the core circle, 0 when it points towards it.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

// The kind code of a surface record and the leading integer of its text.
enum sgSurfaceType_e {
  sgSurfaceNone = 0,
  sgSurfacePlanar = 1,
  sgSurfaceCylindrical = 2,
  sgSurfaceConical = 3,
  sgSurfaceToroidal = 4,
  sgSurfaceSpherical = 5,
  sgSurfaceExtrude = 6,
  sgSurfaceRevolved = 7,
};

class FR_API CSimGeomSurface {
 public:
  CSimGeomSurface() = default;
  CSimGeomSurface(const CSimGeomSurface&) = default;
  CSimGeomSurface& operator=(const CSimGeomSurface&) = default;
  virtual ~CSimGeomSurface() = default;

  virtual int Identity() const { return sgSurfaceNone; }
  virtual int isSurfaceOfType(sgSurfaceType_e type) const { return type == sgSurfaceNone ? 1 : 0; }
  // The axis and its origin (a centre for the torus); 0 with both untouched for the kinds
  // without an axis of this sort.
  virtual int GetAxis(FRUnitVector& /*axis*/, FRPosition& /*origin*/) const { return 0; }
  // Stores a new text in text and returns 1.
  virtual int Dump(char*& text) const = 0;
  // The same through a pointer; 0 for a null pointer.
  int Dump(char** text) const;

  // The text of an unrecognised surface, "0".
  static int DumpUnknown(char*& text);
  static int DumpUnknown(char** text);

  // The leading kind code; 0 for a null text, -1 when no integer can be read.
  static int GetSurfaceTypeFromDump(const char* text);
};

// Each reader below answers 0 for a null text, outputs untouched; otherwise 1 with every
// field that could be read (the others keep the caller's values). A sense that cannot be
// read comes back 0.

class FR_API CSimGeomPlanarSurface : public CSimGeomSurface {
 public:
  CSimGeomPlanarSurface() = default;
  CSimGeomPlanarSurface(const FRPosition& root, const FRUnitVector& normal);

  int Identity() const override { return sgSurfacePlanar; }
  int isSurfaceOfType(sgSurfaceType_e type) const override {
    return type == sgSurfacePlanar ? 1 : 0;
  }
  using CSimGeomSurface::Dump;
  int Dump(char*& text) const override;

  int GetData(FRPosition& root, FRUnitVector& normal) const;
  static int GetDataFromDump(const char* text, FRPosition& root, FRVector& normal);

 private:
  FRPosition m_root;
  FRUnitVector m_normal;
};

class FR_API CSimGeomCylindricalSurface : public CSimGeomSurface {
 public:
  CSimGeomCylindricalSurface() = default;
  // radial runs from the origin, a point of the axis, to the surface, perpendicular to the
  // axis.
  CSimGeomCylindricalSurface(const FRPosition& origin, const FRVector& radial,
                             const FRUnitVector& axis, const int& sense);

  int Identity() const override { return sgSurfaceCylindrical; }
  int isSurfaceOfType(sgSurfaceType_e type) const override {
    return type == sgSurfaceCylindrical ? 1 : 0;
  }
  int GetAxis(FRUnitVector& axis, FRPosition& origin) const override;
  using CSimGeomSurface::Dump;
  int Dump(char*& text) const override;

  int GetData(FRPosition& origin, FRVector& radial, FRUnitVector& axis, int& sense) const;

 private:
  FRPosition m_origin;
  FRVector m_radial;
  FRUnitVector m_axis;
  int m_sense = 0;
};

class FR_API CSimGeomConicalSurface : public CSimGeomSurface {
 public:
  CSimGeomConicalSurface() = default;
  // radial as for the cylinder; its length is the radius at the origin.
  CSimGeomConicalSurface(const FRPosition& origin, const FRVector& radial, const FRUnitVector& axis,
                         const double& sinHalfAngle, const double& cosHalfAngle, const int& sense);

  int Identity() const override { return sgSurfaceConical; }
  int isSurfaceOfType(sgSurfaceType_e type) const override {
    return type == sgSurfaceConical ? 1 : 0;
  }
  int GetAxis(FRUnitVector& axis, FRPosition& origin) const override;
  using CSimGeomSurface::Dump;
  // The half-angle written is |atan2(sine, cosine)|, in radians.
  int Dump(char*& text) const override;

  int GetData(FRPosition& origin, FRVector& radial, FRUnitVector& axis, double& sinHalfAngle,
              double& cosHalfAngle, int& sense) const;
  // Also reads cylinder texts.
  static int GetDataFromDump(const char* text, FRPosition& origin, FRVector& axis, double& radius,
                             double& halfAngle, int& sense);

 private:
  FRPosition m_origin;
  FRVector m_radial;
  FRUnitVector m_axis;
  double m_sin = 0.0;
  double m_cos = 0.0;
  int m_sense = 0;
};

class FR_API CSimGeomToroidalSurface : public CSimGeomSurface {
 public:
  CSimGeomToroidalSurface() = default;
  // A negative major radius marks a face on the inner part of a self-intersecting torus.
  CSimGeomToroidalSurface(const FRPosition& centre, const FRUnitVector& axis,
                          const double& majorRadius, const double& minorRadius, const int& sense);

  int Identity() const override { return sgSurfaceToroidal; }
  int isSurfaceOfType(sgSurfaceType_e type) const override {
    return type == sgSurfaceToroidal ? 1 : 0;
  }
  int GetAxis(FRUnitVector& axis, FRPosition& centre) const override;
  using CSimGeomSurface::Dump;
  int Dump(char*& text) const override;

  int GetData(FRPosition& centre, FRUnitVector& axis, double& majorRadius, double& minorRadius,
              int& sense) const;
  static int GetDataFromDump(const char* text, FRPosition& centre, FRVector& axis,
                             double& majorRadius, double& minorRadius, int& sense);

 private:
  FRPosition m_centre;
  FRUnitVector m_axis;
  double m_major = -1.0;
  double m_minor = -1.0;
  int m_sense = 0;
};

class FR_API CSimGeomSphericalSurface : public CSimGeomSurface {
 public:
  CSimGeomSphericalSurface() = default;
  CSimGeomSphericalSurface(const FRPosition& centre, const double& radius, const int& sense);

  int Identity() const override { return sgSurfaceSpherical; }
  int isSurfaceOfType(sgSurfaceType_e type) const override {
    return type == sgSurfaceSpherical ? 1 : 0;
  }
  using CSimGeomSurface::Dump;
  int Dump(char*& text) const override;

  int GetData(FRPosition& centre, double& radius, int& sense) const;
  static int GetDataFromDump(const char* text, FRPosition& centre, double& radius, int& sense);

 private:
  FRPosition m_centre;
  double m_radius = -1.0;
  int m_sense = 0;
};

class FR_API CSimGeomExtrudeSurface : public CSimGeomSurface {
 public:
  CSimGeomExtrudeSurface() = default;
  // slopeAngle in radians: 0 when every surface normal is perpendicular to the direction,
  // as for a straight extrusion.
  CSimGeomExtrudeSurface(const FRUnitVector& direction, const double& slopeAngle);

  int Identity() const override { return sgSurfaceExtrude; }
  int isSurfaceOfType(sgSurfaceType_e type) const override {
    return type == sgSurfaceExtrude ? 1 : 0;
  }
  using CSimGeomSurface::Dump;
  int Dump(char*& text) const override;

  int GetData(FRUnitVector& direction, double& slopeAngle) const;
  static int GetDataFromDump(const char* text, FRVector& direction, double& slopeAngle);

 private:
  FRUnitVector m_direction;
  double m_slope = -1.0;
};

class FR_API CSimGeomRevolvedSurface : public CSimGeomSurface {
 public:
  CSimGeomRevolvedSurface() = default;
  // The direction first, unlike the text, which lists the axis point first.
  CSimGeomRevolvedSurface(const FRUnitVector& axisDirection, const FRPosition& axisPoint);

  int Identity() const override { return sgSurfaceRevolved; }
  int isSurfaceOfType(sgSurfaceType_e type) const override {
    return type == sgSurfaceRevolved ? 1 : 0;
  }
  using CSimGeomSurface::Dump;
  int Dump(char*& text) const override;

  int GetData(FRUnitVector& axisDirection, FRPosition& axisPoint) const;
  static int GetDataFromDump(const char* text, FRPosition& axisPoint, FRVector& axisDirection);

 private:
  FRUnitVector m_direction;
  FRPosition m_point;
};
