// The modeler asks the geometry simplification, which sits above it, through the interface
// it declares (MILSimplification). This file implements that interface over the spline
// tests, the records and the SR recogniser, and registers it when the library loads.

#include "modeler/handles/MILSimplification.h"
#include "simplify/CSimGeomCurve.h"
#include "simplify/CSimGeomSurface.h"
#include "simplify/SimSplineEdge.h"
#include "simplify/SimSplineFace.h"
#include "simplify/SimTolerance.h"
#include "simplify/sr/SrAppSurface.h"
#include "simplify/sr/SrSurface.h"
#include "simplify/sr/SrTolerance.h"

#include <algorithm>
#include <memory>
#include <string>

using fr::modeler::MILCurveFit;
using fr::modeler::MILSimplification;
using fr::modeler::MILSurfaceRecogniser;

namespace {

// A record's text as a string, the record's own array released.
template <class Record>
std::string TextOf(const Record& record) {
  // Dump hands over an array that is freed here with delete[], so it has to come from new[]. The
  // text "0" stands in when Dump answers 0 or leaves the pointer null, and a caller gets a string
  // either way.
  char* text = nullptr;
  if (!record.Dump(text) || !text) return "0";
  std::string s(text);
  delete[] text;
  return s;
}

// A position's or vector's coordinates into the host's array.
template <class Triple>
void Copy3(const Triple& t, double out[3]) {
  // Reads three consecutive doubles and writes three, so out may also point into a longer array,
  // as GetRevolution does with axis + 3.
  std::copy_n(t.get_coords(), 3, out);
}

// The SR recogniser after its run on one kernel surface. The getters are read only after
// their test said yes; should one be read otherwise, its outputs stay as the caller set them.
class SrRecogniser : public MILSurfaceRecogniser {
 public:
  // The run finishes inside the constructor, so the tests below only read its results. An
  // exception from the adaptor or from Run leaves no object behind, and RunSurfaceRecogniser turns
  // it into a null pointer.
  explicit SrRecogniser(int surface) : m_adaptor(surface), m_sr(&m_adaptor) { m_sr.Run(); }

  int TestPlane() override { return m_sr.IsPlane(); }
  int TestCone() override { return m_sr.IsCone(); }
  int TestSphere() override { return m_sr.IsSphere(); }
  int TestTorus() override { return m_sr.IsTorus(); }
  int TestRevolution() override { return m_sr.IsRevolution(); }
  int TestExtrusion() override { return m_sr.IsExtrusion(); }

  // The getters of m_sr answer 0 for success, the reverse of the tests above. The locals keep a
  // failed call from touching the caller's arrays.
  void GetPlane(double point[3], double normal[3]) override {
    FRPosition p;
    FRVector n;
    if (m_sr.GetPlane(p, n) != 0) return;
    Copy3(p, point);
    Copy3(n, normal);
  }
  // Only point and axis pass through locals. The addresses of radius and halfAngle go straight to
  // m_sr, so whether these two keep their values after a nonzero answer rests with
  // SrSurface::GetCone.
  void GetCone(double point[3], double axis[3], double& radius, double& halfAngle) override {
    FRPosition p;
    FRVector a;
    if (m_sr.GetCone(p, a, &radius, &halfAngle) != 0) return;
    Copy3(p, point);
    Copy3(a, axis);
  }
  void GetSphere(double centre[3], double& radius) override {
    FRPosition c;
    if (m_sr.GetSphere(c, &radius) != 0) return;
    Copy3(c, centre);
  }
  void GetTorus(double centre[3], double axis[3], double& majorRadius,
                double& minorRadius) override {
    FRPosition c;
    FRVector a;
    if (m_sr.GetTorus(c, a, &majorRadius, &minorRadius) != 0) return;
    Copy3(c, centre);
    Copy3(a, axis);
  }
  // The six numbers are a point on the axis in axis[0] to axis[2] and the direction in axis[3] to
  // axis[5]. The three null arguments are outputs this interface has no place for.
  void GetRevolution(double axis[6]) override {
    FRPosition p;
    FRVector d;
    if (m_sr.GetRevolution(p, d, nullptr, nullptr, nullptr) != 0) return;
    Copy3(p, axis);
    Copy3(d, axis + 3);
  }
  void GetExtrusion(double direction[3], double& value) override {
    FRVector a;
    if (m_sr.GetExtrusion(a, &value, nullptr, nullptr, nullptr) != 0) return;
    Copy3(a, direction);
  }

 private:
  // Must stay declared before m_sr: members are built in this order, and m_sr receives the
  // adaptor's address. Destruction runs the other way, so the adaptor also outlives the
  // recogniser.
  SrAppSurface m_adaptor;
  SrSurface m_sr;
};

// Holds no state of its own; each call is forwarded to the global functions or the record classes.
// Fitted records never leave it: they are turned into text and freed, so the modeler needs none of
// their types.
class SimplifyServices : public MILSimplification {
 public:
  // Withdraws the registration only while this object is the registered one; another
  // implementation set in the meantime stays in place.
  ~SimplifyServices() override {
    if (&fr::modeler::MILGetSimplification() == this) fr::modeler::MILSetSimplification(nullptr);
  }

  // The leading :: is essential here and in the calls like it: without it the name would find this
  // member and the call would recurse without end.
  int simSetTolerance(double tolerance) override { return ::simSetTolerance(tolerance); }
  void simSetToleranceMode(int on) override { ::simSetToleranceMode(on); }
  void srSetAllowSimGeometry(int on) override { ::srSetAllowSimGeometry(on); }

  // With a null fit the edge is only classified: create is 0 and no record is built. The kind is
  // returned in both cases, and fit stays as it was when no record came back.
  int simSplineEdgeGeometry(const MILEdge& edge, MILCurveFit* fit) override {
    CSimGeomCurve* fitted = nullptr;
    const int kind = ::simSplineEdgeGeometry(edge, fit ? 1 : 0, fitted);
    // Ownership is taken before any text is made, so the record is freed even if building the
    // string throws.
    const std::unique_ptr<CSimGeomCurve> owned(fitted);
    if (fit && owned) {
      fit->record = TextOf(*owned);
      // Only a circle fills centre, radial and normal; for other kinds the caller gets the record
      // text and these three keep their earlier values. The end and middle points are fetched
      // because GetData hands them out together, then dropped.
      if (auto* circle = dynamic_cast<CSimGeomCircularCurve*>(owned.get())) {
        FRPosition start, end, mid;
        circle->GetData(fit->centre, fit->radial, fit->normal, start, end, mid);
      }
    }
    return kind;
  }

  int simSplineFaceGeometry(const MILFace& face, std::string* record) override {
    CSimGeomSurface* fitted = nullptr;
    const int kind = ::simSplineFaceGeometry(face, record ? 1 : 0, fitted);
    const std::unique_ptr<CSimGeomSurface> owned(fitted);
    // Without a fitted record the caller's string is left unchanged, so the returned kind has to
    // be looked at first.
    if (record && owned) *record = TextOf(*owned);
    return kind;
  }

  std::unique_ptr<MILSurfaceRecogniser> RunSurfaceRecogniser(int surface) override {
    try {
      // Covers the adaptor, the run and the allocation alike. A null result means that no
      // recogniser is available, so the caller must test for it before asking anything.
      return std::make_unique<SrRecogniser>(surface);
    } catch (...) {
      return nullptr;
    }
  }

  std::string PlanarSurfaceRecord(const FRPosition& root, const FRUnitVector& normal) override {
    // The temporary record lives until the end of the full expression, so its text is copied out
    // before it is destroyed. The other record makers below work the same way.
    return TextOf(CSimGeomPlanarSurface(root, normal));
  }
  std::string ConicalSurfaceRecord(const FRPosition& point, const FRVector& radial,
                                   const FRUnitVector& axis, double sinHalfAngle,
                                   double cosHalfAngle, int sense) override {
    return TextOf(CSimGeomConicalSurface(point, radial, axis, sinHalfAngle, cosHalfAngle, sense));
  }
  std::string SphericalSurfaceRecord(const FRPosition& centre, double radius, int sense) override {
    return TextOf(CSimGeomSphericalSurface(centre, radius, sense));
  }
  std::string ToroidalSurfaceRecord(const FRPosition& centre, const FRUnitVector& axis,
                                    double majorRadius, double minorRadius, int sense) override {
    return TextOf(CSimGeomToroidalSurface(centre, axis, majorRadius, minorRadius, sense));
  }
  std::string RevolvedSurfaceRecord(const FRUnitVector& axis, const FRPosition& point) override {
    return TextOf(CSimGeomRevolvedSurface(axis, point));
  }
  std::string ExtrudeSurfaceRecord(const FRUnitVector& direction, double value) override {
    return TextOf(CSimGeomExtrudeSurface(direction, value));
  }

  int GetCurveTypeFromDump(const char* text) override {
    return CSimGeomCurve::GetCurveTypeFromDump(text);
  }
  int GetLinearCurveFromDump(const char* text, FRPosition& point, FRVector& direction) override {
    return CSimGeomLinearCurve::GetDataFromDump(text, point, direction);
  }
  int GetCircularCurveFromDump(const char* text, FRPosition& centre, FRVector& normal,
                               double& radius) override {
    return CSimGeomCircularCurve::GetDataFromDump(text, centre, normal, radius);
  }
  int GetEllipticalCurveFromDump(const char* text, FRPosition& centre, FRVector& axis,
                                 FRVector& normal, double& ratio) override {
    return CSimGeomEllipticalCurve::GetDataFromDump(text, centre, axis, normal, ratio);
  }
  int GetSurfaceTypeFromDump(const char* text) override {
    return CSimGeomSurface::GetSurfaceTypeFromDump(text);
  }
  int GetPlanarSurfaceFromDump(const char* text, FRPosition& root, FRUnitVector& normal) override {
    return CSimGeomPlanarSurface::GetDataFromDump(text, root, normal);
  }
  // Not the mirror image of ConicalSurfaceRecord: that takes a radial vector and the sine and
  // cosine of the half angle, while this gives back a radius and the angle itself.
  int GetConicalSurfaceFromDump(const char* text, FRPosition& point, FRUnitVector& axis,
                                double& radius, double& halfAngle, int& sense) override {
    return CSimGeomConicalSurface::GetDataFromDump(text, point, axis, radius, halfAngle, sense);
  }
  int GetSphericalSurfaceFromDump(const char* text, FRPosition& centre, double& radius,
                                  int& sense) override {
    return CSimGeomSphericalSurface::GetDataFromDump(text, centre, radius, sense);
  }
  int GetToroidalSurfaceFromDump(const char* text, FRPosition& centre, FRUnitVector& axis,
                                 double& majorRadius, double& minorRadius, int& sense) override {
    return CSimGeomToroidalSurface::GetDataFromDump(text, centre, axis, majorRadius, minorRadius,
                                                    sense);
  }
  // The point comes before the axis here, whereas RevolvedSurfaceRecord takes the axis first.
  int GetRevolvedSurfaceFromDump(const char* text, FRPosition& axisPoint,
                                 FRUnitVector& axis) override {
    return CSimGeomRevolvedSurface::GetDataFromDump(text, axisPoint, axis);
  }
  int GetExtrudeSurfaceFromDump(const char* text, FRUnitVector& direction, double& value) override {
    return CSimGeomExtrudeSurface::GetDataFromDump(text, direction, value);
  }
};

SimplifyServices& Services() {
  // Built on the first call, which the registration below makes at load, and destroyed at exit,
  // when its destructor withdraws the registration.
  static SimplifyServices services;
  return services;
}

// Registration at load; the modeler reaches the registered object through its own
// function-local static, so the order of static initialisers does not matter.
const bool g_registered = [] {
  // The flag exists so that its initialiser runs this call at load.
  fr::modeler::MILSetSimplification(&Services());
  return true;
}();

}  // namespace
