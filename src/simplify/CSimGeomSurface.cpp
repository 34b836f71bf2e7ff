/*
 * Turns the records of recognised surfaces into one-line texts and reads such texts back. Each
 * Dump writes the kind code and then its fields through a SimTextWriter, whose Release yields the
 * finished text. The static readers step over the code and take the fields in that same order,
 * filling the caller's variables instead of building a record, so a writer and its reader have to
 * change together. They do not compare the code with their own kind: the caller asks
 * GetSurfaceTypeFromDump first and picks the reader from the answer.
 */
#include "simplify/CSimGeomSurface.h"

#include "simplify/detail/SimText.h"
#include "simplify/detail/SimTextFields.h"

#include <cmath>

using fr::simplify::ReadKind;
using fr::simplify::ReadSense;
using fr::simplify::ReadTriple;
using fr::simplify::SimTextReader;
using fr::simplify::SimTextWriter;
using fr::simplify::SkipCode;
using fr::simplify::StoreUnknownText;
using fr::simplify::ThroughPointer;
using fr::simplify::WriteTriple;

namespace {

// Any flag but 1 is written as 0, so 2 or -1 becomes 0 in the text, while GetData still gives the
// stored number back.
int SenseToWrite(int sense) { return sense == 1 ? 1 : 0; }

// The common text of cylinders and cones: code, origin, axis, radius, half-angle, sense.
char* AxialText(int code, const FRPosition& origin, const FRUnitVector& axis, double radius,
                double halfAngle, int sense) {
  SimTextWriter w(code);
  WriteTriple(w, origin);
  WriteTriple(w, axis);
  w.Real(radius).Real(halfAngle).Int(SenseToWrite(sense));
  return w.Release();
}

}  // namespace

// Inside the lambda t is a char*&, so the call picks the virtual overload and the derived record
// writes its own text.
int CSimGeomSurface::Dump(char** text) const {
  return ThroughPointer(text, [this](char*& t) { return Dump(t); });
}

int CSimGeomSurface::DumpUnknown(char*& text) { return StoreUnknownText(text); }

int CSimGeomSurface::DumpUnknown(char** text) { return ThroughPointer(text, StoreUnknownText); }

int CSimGeomSurface::GetSurfaceTypeFromDump(const char* text) { return ReadKind(text); }

CSimGeomPlanarSurface::CSimGeomPlanarSurface(const FRPosition& root, const FRUnitVector& normal)
    : m_root(root), m_normal(normal) {}

int CSimGeomPlanarSurface::Dump(char*& text) const {
  SimTextWriter w(sgSurfacePlanar);
  WriteTriple(w, m_root);
  WriteTriple(w, m_normal);
  text = w.Release();
  return 1;
}

int CSimGeomPlanarSurface::GetData(FRPosition& root, FRUnitVector& normal) const {
  root = m_root;
  normal = m_normal;
  return 1;
}

// The normal comes back as a plain FRVector, so its type does not promise the unit length of the
// stored FRUnitVector.
int CSimGeomPlanarSurface::GetDataFromDump(const char* text, FRPosition& root, FRVector& normal) {
  if (!text) return 0;
  SimTextReader r(text);
  SkipCode(r);
  ReadTriple(r, root);
  ReadTriple(r, normal);
  return 1;
}

CSimGeomCylindricalSurface::CSimGeomCylindricalSurface(const FRPosition& origin,
                                                       const FRVector& radial,
                                                       const FRUnitVector& axis, const int& sense)
    : m_origin(origin), m_radial(radial), m_axis(axis), m_sense(sense) {}

int CSimGeomCylindricalSurface::GetAxis(FRUnitVector& axis, FRPosition& origin) const {
  axis = m_axis;
  origin = m_origin;
  return 1;
}

int CSimGeomCylindricalSurface::Dump(char*& text) const {
  // Only the length of the radial vector goes into the text: (3, 4, 0) is written as 5 and its
  // direction cannot be read back. The fixed half-angle 0.0 keeps the cone's field order, which
  // CSimGeomConicalSurface::GetDataFromDump relies on.
  text = AxialText(sgSurfaceCylindrical, m_origin, m_axis, m_radial.len(), 0.0, m_sense);
  return 1;
}

int CSimGeomCylindricalSurface::GetData(FRPosition& origin, FRVector& radial, FRUnitVector& axis,
                                        int& sense) const {
  origin = m_origin;
  radial = m_radial;
  axis = m_axis;
  sense = m_sense;
  return 1;
}

CSimGeomConicalSurface::CSimGeomConicalSurface(const FRPosition& origin, const FRVector& radial,
                                               const FRUnitVector& axis, const double& sinHalfAngle,
                                               const double& cosHalfAngle, const int& sense)
    : m_origin(origin),
      m_radial(radial),
      m_axis(axis),
      m_sin(sinHalfAngle),
      m_cos(cosHalfAngle),
      m_sense(sense) {}

int CSimGeomConicalSurface::GetAxis(FRUnitVector& axis, FRPosition& origin) const {
  axis = m_axis;
  origin = m_origin;
  return 1;
}

int CSimGeomConicalSurface::Dump(char*& text) const {
  // The fabs drops the sign of the angle: a sine of -0.5 with a cosine of 0.866 gives -0.5236 and
  // is written as 0.5236. An obtuse angle stays obtuse: 0.5 with -0.866 gives 2.618. The signed
  // sine and cosine are to be had only from GetData.
  text = AxialText(sgSurfaceConical, m_origin, m_axis, m_radial.len(),
                   std::fabs(std::atan2(m_sin, m_cos)), m_sense);
  return 1;
}

int CSimGeomConicalSurface::GetData(FRPosition& origin, FRVector& radial, FRUnitVector& axis,
                                    double& sinHalfAngle, double& cosHalfAngle, int& sense) const {
  origin = m_origin;
  radial = m_radial;
  axis = m_axis;
  sinHalfAngle = m_sin;
  cosHalfAngle = m_cos;
  sense = m_sense;
  return 1;
}

// A return of 1 says that there was a text, not that every field was in it, since the results of
// the Real calls are dropped.
int CSimGeomConicalSurface::GetDataFromDump(const char* text, FRPosition& origin, FRVector& axis,
                                            double& radius, double& halfAngle, int& sense) {
  if (!text) return 0;
  SimTextReader r(text);
  // The code is not compared with sgSurfaceConical because cylinder texts come here too: "2 0 0 0
  // 0 0 1 5 0.0 1" gives the origin (0, 0, 0), the axis (0, 0, 1), radius 5, half-angle 0 and
  // sense 1.
  SkipCode(r);
  ReadTriple(r, origin);
  ReadTriple(r, axis);
  (void)r.Real(radius);
  (void)r.Real(halfAngle);
  sense = ReadSense(r);
  return 1;
}

CSimGeomToroidalSurface::CSimGeomToroidalSurface(const FRPosition& centre, const FRUnitVector& axis,
                                                 const double& majorRadius,
                                                 const double& minorRadius, const int& sense)
    : m_centre(centre), m_axis(axis), m_major(majorRadius), m_minor(minorRadius), m_sense(sense) {}

int CSimGeomToroidalSurface::GetAxis(FRUnitVector& axis, FRPosition& centre) const {
  axis = m_axis;
  centre = m_centre;
  return 1;
}

int CSimGeomToroidalSurface::Dump(char*& text) const {
  SimTextWriter w(sgSurfaceToroidal);
  WriteTriple(w, m_centre);
  WriteTriple(w, m_axis);
  // The major radius keeps its sign in the text, so the mark of an inner face on a
  // self-intersecting torus is not lost.
  w.Real(m_major).Real(m_minor).Int(SenseToWrite(m_sense));
  text = w.Release();
  return 1;
}

// Answers 1 in every case, so a default-constructed record hands out its radii of -1.
int CSimGeomToroidalSurface::GetData(FRPosition& centre, FRUnitVector& axis, double& majorRadius,
                                     double& minorRadius, int& sense) const {
  centre = m_centre;
  axis = m_axis;
  majorRadius = m_major;
  minorRadius = m_minor;
  sense = m_sense;
  return 1;
}

int CSimGeomToroidalSurface::GetDataFromDump(const char* text, FRPosition& centre, FRVector& axis,
                                             double& majorRadius, double& minorRadius, int& sense) {
  if (!text) return 0;
  SimTextReader r(text);
  SkipCode(r);
  ReadTriple(r, centre);
  ReadTriple(r, axis);
  (void)r.Real(majorRadius);
  (void)r.Real(minorRadius);
  sense = ReadSense(r);
  return 1;
}

CSimGeomSphericalSurface::CSimGeomSphericalSurface(const FRPosition& centre, const double& radius,
                                                   const int& sense)
    : m_centre(centre), m_radius(radius), m_sense(sense) {}

// With no axis to write, the radius follows the centre directly. GetAxis stays the base version,
// which answers 0.
int CSimGeomSphericalSurface::Dump(char*& text) const {
  SimTextWriter w(sgSurfaceSpherical);
  WriteTriple(w, m_centre);
  w.Real(m_radius).Int(SenseToWrite(m_sense));
  text = w.Release();
  return 1;
}

int CSimGeomSphericalSurface::GetData(FRPosition& centre, double& radius, int& sense) const {
  centre = m_centre;
  radius = m_radius;
  sense = m_sense;
  return 1;
}

int CSimGeomSphericalSurface::GetDataFromDump(const char* text, FRPosition& centre, double& radius,
                                              int& sense) {
  if (!text) return 0;
  SimTextReader r(text);
  SkipCode(r);
  ReadTriple(r, centre);
  (void)r.Real(radius);
  sense = ReadSense(r);
  return 1;
}

CSimGeomExtrudeSurface::CSimGeomExtrudeSurface(const FRUnitVector& direction,
                                               const double& slopeAngle)
    : m_direction(direction), m_slope(slopeAngle) {}

// The text has no sense field, and GetAxis answers 0 for this kind although a direction is stored.
int CSimGeomExtrudeSurface::Dump(char*& text) const {
  SimTextWriter w(sgSurfaceExtrude);
  WriteTriple(w, m_direction);
  w.Real(m_slope);
  text = w.Release();
  return 1;
}

int CSimGeomExtrudeSurface::GetData(FRUnitVector& direction, double& slopeAngle) const {
  direction = m_direction;
  slopeAngle = m_slope;
  return 1;
}

int CSimGeomExtrudeSurface::GetDataFromDump(const char* text, FRVector& direction,
                                            double& slopeAngle) {
  if (!text) return 0;
  SimTextReader r(text);
  SkipCode(r);
  ReadTriple(r, direction);
  (void)r.Real(slopeAngle);
  return 1;
}

CSimGeomRevolvedSurface::CSimGeomRevolvedSurface(const FRUnitVector& axisDirection,
                                                 const FRPosition& axisPoint)
    : m_direction(axisDirection), m_point(axisPoint) {}

int CSimGeomRevolvedSurface::Dump(char*& text) const {
  SimTextWriter w(sgSurfaceRevolved);
  // The point goes first because GetDataFromDump reads it first; GetData, like the constructor,
  // has the direction first.
  WriteTriple(w, m_point);
  WriteTriple(w, m_direction);
  text = w.Release();
  return 1;
}

int CSimGeomRevolvedSurface::GetData(FRUnitVector& axisDirection, FRPosition& axisPoint) const {
  axisDirection = m_direction;
  axisPoint = m_point;
  return 1;
}

int CSimGeomRevolvedSurface::GetDataFromDump(const char* text, FRPosition& axisPoint,
                                             FRVector& axisDirection) {
  if (!text) return 0;
  SimTextReader r(text);
  SkipCode(r);
  ReadTriple(r, axisPoint);
  ReadTriple(r, axisDirection);
  return 1;
}
