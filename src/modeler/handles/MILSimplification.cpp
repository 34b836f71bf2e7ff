/*
 * Supplies the do-nothing answers of the simplification services and keeps the one process-wide
 * pointer that selects who answers. MILGetSimplification reads that pointer at each call and falls
 * back to a shared default object when it is null. MILSetSimplification and the scope object write
 * the same pointer, so a change reaches the next lookup, while a reference obtained earlier still
 * names the old object.
 */
#include "modeler/handles/MILSimplification.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace fr::modeler {

MILSimplification::~MILSimplification() = default;

int MILSimplification::simSetTolerance(double) { return 1; }
void MILSimplification::simSetToleranceMode(int) {}
void MILSimplification::srSetAllowSimGeometry(int) {}

int MILSimplification::simSplineEdgeGeometry(const MILEdge&, MILCurveFit*) { return 0; }
int MILSimplification::simSplineFaceGeometry(const MILFace&, std::string*) { return 0; }

std::unique_ptr<MILSurfaceRecogniser> MILSimplification::RunSurfaceRecogniser(int) {
  return nullptr;
}

// The default record "0" reads back through MILRecordCode as kind 0, so a stored default record
// and a null text both count as no known surface.
std::string MILSimplification::PlanarSurfaceRecord(const FRPosition&, const FRUnitVector&) {
  return "0";
}
std::string MILSimplification::ConicalSurfaceRecord(const FRPosition&, const FRVector&,
                                                    const FRUnitVector&, double, double, int) {
  return "0";
}
std::string MILSimplification::SphericalSurfaceRecord(const FRPosition&, double, int) {
  return "0";
}
std::string MILSimplification::ToroidalSurfaceRecord(const FRPosition&, const FRUnitVector&, double,
                                                     double, int) {
  return "0";
}
std::string MILSimplification::RevolvedSurfaceRecord(const FRUnitVector&, const FRPosition&) {
  return "0";
}
std::string MILSimplification::ExtrudeSurfaceRecord(const FRUnitVector&, double) { return "0"; }

int MILSimplification::GetCurveTypeFromDump(const char* text) { return MILRecordCode(text); }
int MILSimplification::GetLinearCurveFromDump(const char*, FRPosition&, FRVector&) { return 0; }
int MILSimplification::GetCircularCurveFromDump(const char*, FRPosition&, FRVector&, double&) {
  return 0;
}
int MILSimplification::GetEllipticalCurveFromDump(const char*, FRPosition&, FRVector&, FRVector&,
                                                  double&) {
  return 0;
}
int MILSimplification::GetSurfaceTypeFromDump(const char* text) { return MILRecordCode(text); }
int MILSimplification::GetPlanarSurfaceFromDump(const char*, FRPosition&, FRUnitVector&) {
  return 0;
}
int MILSimplification::GetConicalSurfaceFromDump(const char*, FRPosition&, FRUnitVector&, double&,
                                                 double&, int&) {
  return 0;
}
int MILSimplification::GetSphericalSurfaceFromDump(const char*, FRPosition&, double&, int&) {
  return 0;
}
int MILSimplification::GetToroidalSurfaceFromDump(const char*, FRPosition&, FRUnitVector&, double&,
                                                  double&, int&) {
  return 0;
}
int MILSimplification::GetRevolvedSurfaceFromDump(const char*, FRPosition&, FRUnitVector&) {
  return 0;
}
int MILSimplification::GetExtrudeSurfaceFromDump(const char*, FRUnitVector&, double&) { return 0; }

namespace {

// Being local to the function, the pointer is ready even when a static initialiser of another
// source file registers before this file's own statics are set up.
MILSimplification*& registered() {
  static MILSimplification* simplification = nullptr;
  return simplification;
}

}  // namespace

void MILSetSimplification(MILSimplification* simplification) { registered() = simplification; }

MILSimplification& MILGetSimplification() {
  static MILSimplification defaults;
  MILSimplification* s = registered();
  return s ? *s : defaults;
}

// The previous pointer, which may be null, is saved before the new one replaces it. Nested scopes
// must end in reverse order: if the outer one ended first, the inner one would later put the
// outer's object back.
MILSimplificationScope::MILSimplificationScope(MILSimplification& simplification)
    : m_previous(registered()) {
  registered() = &simplification;
}

MILSimplificationScope::~MILSimplificationScope() { registered() = m_previous; }

int MILRecordCode(const char* text) {
  if (!text) return 0;
  // Read as "%d" would, without depending on the locale: blanks, a sign, digits.
  const char* p = text;
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  char* end = nullptr;
  // strtol leaves errno alone on success, so an old ERANGE would otherwise reject a good number.
  errno = 0;
  const long value = std::strtol(p, &end, 10);
  // "2 0.5" gives 2, while "abc" and an empty text give -1 because no digit was consumed. The int
  // limits matter where long is wider than int: 3000000000 then parses without ERANGE but still
  // gives -1.
  if (end == p || errno == ERANGE || value < INT_MIN || value > INT_MAX) return -1;
  return static_cast<int>(value);
}

}  // namespace fr::modeler
