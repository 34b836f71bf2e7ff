// libFuzzer target: the one-line texts of simplified curve and surface records, given to
// every reader.

#include "simplify/CSimGeomCurve.h"
#include "simplify/CSimGeomSurface.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Records are C strings: the text ends at the first zero byte.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* t = text.c_str();
  FRPosition p;
  FRVector u, v;
  double a = 0, b = 0;
  int sense = 0;
  (void)CSimGeomCurve::GetCurveTypeFromDump(t);
  (void)CSimGeomSurface::GetSurfaceTypeFromDump(t);
  (void)CSimGeomLinearCurve::GetDataFromDump(t, p, u);
  (void)CSimGeomCircularCurve::GetDataFromDump(t, p, u, a);
  (void)CSimGeomEllipticalCurve::GetDataFromDump(t, p, u, v, a);
  (void)CSimGeomPlanarSurface::GetDataFromDump(t, p, u);
  (void)CSimGeomConicalSurface::GetDataFromDump(t, p, u, a, b, sense);
  (void)CSimGeomToroidalSurface::GetDataFromDump(t, p, u, a, b, sense);
  (void)CSimGeomSphericalSurface::GetDataFromDump(t, p, a, sense);
  (void)CSimGeomExtrudeSurface::GetDataFromDump(t, u, a);
  (void)CSimGeomRevolvedSurface::GetDataFromDump(t, p, u);
  // What was read is written again: the writer takes any value a reader gives.
  char* again = nullptr;
  (void)CSimGeomSphericalSurface(p, a, sense).Dump(again);
  delete[] again;
  return 0;
}
