// The simplified analytic type of a face and its parameters. An analytic kernel surface
// answers at once; otherwise the face's record answers, and a face without one is analysed
// by the geometry simplification once and its record ("0" when nothing simpler was found)
// kept for every later query.

#include "modeler/attributes/MILAttribMan.h"
#include "modeler/handles/MILControls.h"
#include "modeler/handles/MILSimplification.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>
#include <string>

using fr::modeler::MILGetSimplification;
using fr::modeler::MILSimplification;
using fr::modeler::MILSurfaceRecogniser;

namespace {

// Tolerance of every fit of a face.
constexpr double kFitTolerance = 0.001;

// A record's code (planar 1, cylindrical 2, conical 3, toroidal 4, spherical 5, extrude 6,
// revolved 7) as a type. The first variant knows no extrusions or revolutions.
MILSurfaceType TypeOfCode(int code, bool second) {
  // Codes 2 and 3 share MIL_SURFACE_CONE, since a cylinder is a cone whose half angle is 0. Codes
  // 6 and 7 depend on the variant: a record of code 7 reads as MIL_SURFACE_REVOLVE for the second
  // and as MIL_SURFACE_OTHER for the first.
  switch (code) {
    case 1:
      return MIL_SURFACE_PLANE;
    case 2:
    case 3:
      return MIL_SURFACE_CONE;
    case 4:
      return MIL_SURFACE_TORUS;
    case 5:
      return MIL_SURFACE_SPHERE;
    case 6:
      return second ? MIL_SURFACE_EXTRUDE : MIL_SURFACE_OTHER;
    case 7:
      return second ? MIL_SURFACE_REVOLVE : MIL_SURFACE_OTHER;
    default:
      return MIL_SURFACE_OTHER;
  }
}

}  // namespace

// Both variants use the same record of the face, so what one attaches the other reads later.
// Although const, the call can attach or replace that record. isSimplified tells where the answer
// came from, not that a simpler shape was found: it is 1 with MIL_SURFACE_OTHER when the analysis
// came up empty. When the surface query fails, type stays MIL_SURFACE_UNKNOWN and the value is 0.
MILReturn<int> MILFace::SimplifiedType(bool second, MILSurfaceType& type, int& isSimplified) const {
  type = MIL_SURFACE_UNKNOWN;
  isSimplified = 0;
  MILSurfaceType kernelType = MIL_SURFACE_UNKNOWN;
  const MILReturn<int> typed = GetSurface().GetType(kernelType);
  if (typed.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, typed.GetStatus());
  type = kernelType;
  // With any kernel type but MIL_SURFACE_OTHER the face's record is neither read nor written.
  if (kernelType != MIL_SURFACE_OTHER) return MILReturn<int>(1, MIL_STATUS_OK);

  isSimplified = 1;
  MILSimplification& sim = MILGetSimplification();
  const MILEntity entity = GetEntity();
  const MDLText record = MILAttribMan::QuerySurfaceAttrib(entity);
  if (record) {
    type = TypeOfCode(sim.GetSurfaceTypeFromDump(record.get()), second);
    // The first variant takes a stored record as final even when it decodes to MIL_SURFACE_OTHER.
    // The second goes on: a "0" left by the first is removed and the recogniser runs. If that
    // finds nothing either, "0" is attached again, and the next second-variant query comes through
    // here once more.
    if (!second || type != MIL_SURFACE_OTHER) return MILReturn<int>(1, MIL_STATUS_OK);
    // The fitting found nothing: the SR recogniser gets its turn and a new record.
    MILAttribMan::RemoveSurfaceAttrib(entity);
  }
  std::string text = "0";
  if (second) {
    type = RunSurfaceRecogniser(text);
  } else {
    (void)sim.simSetTolerance(kFitTolerance);
    const int code = sim.simSplineFaceGeometry(*this, &text);
    // With code 0 any text the fit left is dropped, so the stored record agrees with the
    // MIL_SURFACE_OTHER returned here, and later first-variant queries find a record instead of
    // repeating the fit.
    if (code == 0 || text.empty()) text = "0";
    type = TypeOfCode(code, false);
  }
  // ParamsOfType and RecordedParams rely on this: they ask for the type first and then read the
  // record back from the face.
  MILAttribMan::AttachSurfaceAttrib(text.c_str(), entity);
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// Tries the shapes in turn and stops at the first whose test returns 0, which means a match. The
// order matters: a sphere or a torus is also a surface of revolution, so the special shapes have
// to be tried before the general ones. The record is only handed back; SimplifiedType attaches it
// to the face, GetSRLibParams does not.
MILSurfaceType MILFace::RunSurfaceRecogniser(std::string& record) const {
  // Set before anything else, so that both MIL_SURFACE_OTHER exits, without a recogniser and
  // without a match, leave a valid record.
  record = "0";
  MILSimplification& sim = MILGetSimplification();
  const std::unique_ptr<MILSurfaceRecogniser> sr =
      sim.RunSurfaceRecogniser(static_cast<int>(GetSurface()));
  if (!sr) return MIL_SURFACE_OTHER;
  double p[3] = {}, d[3] = {};
  if (sr->TestPlane() == 0) {
    sr->GetPlane(p, d);
    record = sim.PlanarSurfaceRecord(FRPosition(p), FRUnitVector(d));
    return MIL_SURFACE_PLANE;
  }
  if (sr->TestCone() == 0) {
    double radius = 0.0, halfAngle = 0.0;
    sr->GetCone(p, d, radius, halfAngle);
    const FRUnitVector axis(d);
    // Any direction across the axis will do; x unless the axis lies along it.
    const FRVector across = axis == FRXAxis || axis == -FRXAxis ? axis * FRYAxis : axis * FRXAxis;
    // The radius is stored as the length of this vector, so the cross product must be normalised
    // first. For the axis (0.6, 0.8, 0) the product with x is (0, 0, -0.8); scaled directly, a
    // radius of 5 would become 4, while normalised it gives (0, 0, -5).
    const FRVector radial = radius * FRVector(normalise(across));
    // The record takes the sine and cosine of the half angle, not the angle itself: a half angle
    // of 0, a cylinder, goes in as 0 and 1.
    record = sim.ConicalSurfaceRecord(FRPosition(p), radial, axis, std::sin(halfAngle),
                                      std::cos(halfAngle), 1);
    return MIL_SURFACE_CONE;
  }
  if (sr->TestSphere() == 0) {
    double radius = 0.0;
    sr->GetSphere(p, radius);
    record = sim.SphericalSurfaceRecord(FRPosition(p), radius, 1);
    return MIL_SURFACE_SPHERE;
  }
  if (sr->TestTorus() == 0) {
    double major = 0.0, minor = 0.0;
    sr->GetTorus(p, d, major, minor);
    record = sim.ToroidalSurfaceRecord(FRPosition(p), FRUnitVector(d), major, minor, 1);
    return MIL_SURFACE_TORUS;
  }
  if (sr->TestRevolution() == 0) {
    // Elements 0 to 2 are a point on the axis and 3 to 5 its direction, hence axis + 3 for the
    // unit vector.
    double axis[6] = {};
    sr->GetRevolution(axis);
    record = sim.RevolvedSurfaceRecord(FRUnitVector(axis + 3), FRPosition(axis));
    return MIL_SURFACE_REVOLVE;
  }
  if (sr->TestExtrusion() == 0) {
    double value = 0.0;
    sr->GetExtrusion(d, value);
    record = sim.ExtrudeSurfaceRecord(FRUnitVector(d), value);
    return MIL_SURFACE_EXTRUDE;
  }
  return MIL_SURFACE_OTHER;
}

MILReturn<int> MILFace::GetSimplifiedSurfaceType(MILSurfaceType& type, int& isSimplified) const {
  return SimplifiedType(false, type, isSimplified);
}

// Can also name extrusions and revolutions from a record, at the price of running the recogniser
// when the face has no record with a usable type.
MILReturn<int> MILFace::GetSimplifiedSurfaceType2(MILSurfaceType& type, int& isSimplified) const {
  return SimplifiedType(true, type, isSimplified);
}

namespace {

// The face must be of the wanted first-variant type; its parameters then come from its
// record (read by fromRecord) or from the kernel surface (fromKernel).
template <class FromRecord, class FromKernel>
MILReturn<int> ParamsOfType(const MILFace& face, MILSurfaceType wanted, FromRecord fromRecord,
                            FromKernel fromKernel) {
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int isSimplified = 0;
  // Asking for the type comes first because it also makes the record when the face has none yet,
  // so that the query below has something to read.
  const MILReturn<int> typed = face.GetSimplifiedSurfaceType(type, isSimplified);
  if (typed.GetStatus() != MIL_STATUS_OK) return typed;
  // Neither reader has run at this point, so the caller's outputs keep their old values.
  if (type != wanted) return MILReturn<int>(0, MIL_STATUS_WRONG_KIND);
  if (isSimplified == 1) {
    const MDLText record = MILAttribMan::QuerySurfaceAttrib(face.GetEntity());
    // The type came from a record that is no longer there to read.
    if (!record) return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
    // The text is borrowed from record, which therefore has to stay alive until fromRecord
    // returns.
    fromRecord(MILGetSimplification(), record.get());
    return MILReturn<int>(1, MIL_STATUS_OK);
  }
  const MILReturn<int> asked = fromKernel(face.GetSurface());
  if (asked.GetStatus() != MIL_STATUS_OK) return asked;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// A second-variant type that exists only as a record.
template <class FromRecord>
MILReturn<int> RecordedParams(const MILFace& face, MILSurfaceType wanted, FromRecord fromRecord) {
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int isSimplified = 0;
  // The second variant is needed here: the first reads codes 6 and 7 as MIL_SURFACE_OTHER, and the
  // wanted type would never match. There is no kernel reader to fall back on, so a missing record
  // ends in MIL_STATUS_KERNEL_FAILED.
  const MILReturn<int> typed = face.GetSimplifiedSurfaceType2(type, isSimplified);
  if (typed.GetStatus() != MIL_STATUS_OK) return typed;
  if (type != wanted) return MILReturn<int>(0, MIL_STATUS_WRONG_KIND);
  const MDLText record = MILAttribMan::QuerySurfaceAttrib(face.GetEntity());
  if (!record) return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  fromRecord(MILGetSimplification(), record.get());
  return MILReturn<int>(1, MIL_STATUS_OK);
}

}  // namespace

// Turns the normal round on a reversed face: with a surface normal of (0, 0, 1) and face sense 0
// the caller gets (0, 0, -1). GetKernelParams and GetSurfaceParams make no such correction, so
// their normals can point the other way.
MILReturn<int> MILFace::GetSimplifiedPlaneParams(FRPosition& root, FRUnitVector& normal) const {
  const MILReturn<int> r = ParamsOfType(
      *this, MIL_SURFACE_PLANE,
      [&](MILSimplification& sim, const char* text) {
        (void)sim.GetPlanarSurfaceFromDump(text, root, normal);
      },
      [&](const MILSurface& surface) { return surface.GetPlaneParams(root, normal); });
  // The face's normal, not its surface's.
  if (r.GetStatus() == MIL_STATUS_OK && GetSense().GetValue() == 0) normal = -normal;
  return r;
}

// Serves cylinders as well, because TypeOfCode gives codes 2 and 3 the same type.
MILReturn<int> MILFace::GetSimplifiedConeParams(FRPosition& point, double& radius,
                                                double& halfAngle, FRUnitVector& axis) const {
  return ParamsOfType(
      *this, MIL_SURFACE_CONE,
      [&](MILSimplification& sim, const char* text) {
        // Needed only to receive the record's sense, which is not passed on to the caller.
        int sense = 0;
        (void)sim.GetConicalSurfaceFromDump(text, point, axis, radius, halfAngle, sense);
      },
      [&](const MILSurface& surface) {
        return surface.GetConeParams(point, radius, halfAngle, axis);
      });
}

MILReturn<int> MILFace::GetSimplifiedSphereParams(FRPosition& centre, double& radius) const {
  return ParamsOfType(
      *this, MIL_SURFACE_SPHERE,
      [&](MILSimplification& sim, const char* text) {
        int sense = 0;
        (void)sim.GetSphericalSurfaceFromDump(text, centre, radius, sense);
      },
      [&](const MILSurface& surface) { return surface.GetSphereParams(centre, radius); });
}

MILReturn<int> MILFace::GetSimplifiedTorusParams(FRPosition& centre, double& majorRadius,
                                                 double& minorRadius, FRUnitVector& axis) const {
  return ParamsOfType(
      *this, MIL_SURFACE_TORUS,
      [&](MILSimplification& sim, const char* text) {
        int sense = 0;
        (void)sim.GetToroidalSurfaceFromDump(text, centre, axis, majorRadius, minorRadius, sense);
      },
      [&](const MILSurface& surface) {
        return surface.GetTorusParams(centre, majorRadius, minorRadius, axis);
      });
}

// Going through the second variant, this may run the recogniser and replace a "0" record on the
// face.
MILReturn<int> MILFace::GetSimplifiedRevolveParams(FRUnitVector& axis, FRPosition& point) const {
  return RecordedParams(*this, MIL_SURFACE_REVOLVE, [&](MILSimplification& sim, const char* text) {
    (void)sim.GetRevolvedSurfaceFromDump(text, point, axis);
  });
}

MILReturn<int> MILFace::GetSimplifiedExtrudeParams(FRUnitVector& direction, double& value) const {
  return RecordedParams(*this, MIL_SURFACE_EXTRUDE, [&](MILSimplification& sim, const char* text) {
    (void)sim.GetExtrudeSurfaceFromDump(text, direction, value);
  });
}

// What d1 and d2 hold depends on the type: radius and half angle for a cone, radius in d1 for a
// sphere, major and minor radius for a torus, and for an extrusion its value in d2. Everything is
// reset first, so whatever a type does not use comes back as 0 or default-constructed.
MILReturn<int> MILFace::SimplifiedSurfParams(bool second, MILSurfaceType& type, int& isSimplified,
                                             FRPosition& point, FRUnitVector& axis, double& d1,
                                             double& d2) const {
  isSimplified = 0;
  type = MIL_SURFACE_UNKNOWN;
  point = FRPosition();
  axis = FRUnitVector();
  d1 = 0.0;
  d2 = 0.0;
  // A failure is not returned at once: type is then MIL_SURFACE_UNKNOWN, the switch does nothing,
  // and the last line passes on this status with value 0.
  const MILReturn<int> typed = SimplifiedType(second, type, isSimplified);
  MILReturn<int> query(0, MIL_STATUS_OK);
  switch (type) {
    case MIL_SURFACE_PLANE:
      // This and the next three getters ask for the first-variant type again, even when second is
      // set. That agrees with type, because codes 1 to 5 decode alike in both variants and
      // SimplifiedType has already left the record in place.
      query = GetSimplifiedPlaneParams(point, axis);
      break;
    case MIL_SURFACE_CONE:
      query = GetSimplifiedConeParams(point, d1, d2, axis);
      break;
    case MIL_SURFACE_SPHERE:
      query = GetSimplifiedSphereParams(point, d1);
      break;
    case MIL_SURFACE_TORUS:
      query = GetSimplifiedTorusParams(point, d1, d2, axis);
      break;
    case MIL_SURFACE_EXTRUDE:
      if (second) query = GetSimplifiedExtrudeParams(axis, d2);
      break;
    case MIL_SURFACE_REVOLVE:
      if (second) query = GetSimplifiedRevolveParams(axis, point);
      break;
    default:
      break;
  }
  if (query.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, query.GetStatus());
  // MIL_SURFACE_OTHER still gives value 1, with the parameters at their reset values; callers have
  // to look at type before using them.
  return MILReturn<int>(type == MIL_SURFACE_UNKNOWN ? 0 : 1, typed.GetStatus());
}

MILReturn<int> MILFace::GetSimplifiedSurfParams(MILSurfaceType& type, int& isSimplified,
                                                FRPosition& point, FRUnitVector& axis, double& d1,
                                                double& d2) const {
  return SimplifiedSurfParams(false, type, isSimplified, point, axis, d1, d2);
}

MILReturn<int> MILFace::GetSimplifiedSurfParams2(MILSurfaceType& type, int& isSimplified,
                                                 FRPosition& point, FRUnitVector& axis, double& d1,
                                                 double& d2) const {
  return SimplifiedSurfParams(true, type, isSimplified, point, axis, d1, d2);
}

// Decodes a record the caller supplies, without touching the one on the face. The type must be the
// one the record was written for, as it alone selects the reader. Parameters the type does not use
// are left unchanged, unlike in SimplifiedSurfParams.
MILReturn<int> MILFace::GetSurfaceParams(const std::string& record, MILSurfaceType type,
                                         FRPosition& point, FRUnitVector& axis, double& d1,
                                         double& d2) const {
  MILSimplification& sim = MILGetSimplification();
  const char* text = record.c_str();
  int sense = 0;
  switch (type) {
    case MIL_SURFACE_PLANE:
      (void)sim.GetPlanarSurfaceFromDump(text, point, axis);
      break;
    case MIL_SURFACE_CONE:
      (void)sim.GetConicalSurfaceFromDump(text, point, axis, d1, d2, sense);
      break;
    case MIL_SURFACE_SPHERE:
      (void)sim.GetSphericalSurfaceFromDump(text, point, d1, sense);
      break;
    case MIL_SURFACE_TORUS:
      (void)sim.GetToroidalSurfaceFromDump(text, point, axis, d1, d2, sense);
      break;
    case MIL_SURFACE_EXTRUDE:
      (void)sim.GetExtrudeSurfaceFromDump(text, axis, d2);
      break;
    case MIL_SURFACE_REVOLVE:
      (void)sim.GetRevolvedSurfaceFromDump(text, point, axis);
      break;
    default:
      // No parameters exist for such a type: the value is 0, but the status stays OK.
      return MILReturn<int>(0, MIL_STATUS_OK);
  }
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// Runs a new fit each time, ignoring both the kernel type and the face's record, and attaches
// nothing. The outputs other than type are written only when the fit finds a shape.
MILReturn<int> MILFace::GetSimGeomParams(MILSurfaceType& type, FRPosition& point,
                                         FRUnitVector& axis, double& d1, double& d2) const {
  type = MIL_SURFACE_UNKNOWN;
  MILSimplification& sim = MILGetSimplification();
  (void)sim.simSetTolerance(kFitTolerance);
  std::string record = "0";
  const int code = sim.simSplineFaceGeometry(*this, &record);
  // Limits the answer to the five analytic shapes; a code of 6 or 7 counts as nothing found.
  type = code >= 1 && code <= 5 ? TypeOfCode(code, false) : MIL_SURFACE_OTHER;
  if (type == MIL_SURFACE_OTHER) return MILReturn<int>(0, MIL_STATUS_OK);
  (void)GetSurfaceParams(record, type, point, axis, d1, d2);
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// Asks the kernel surface alone, with no fit and no record. A type without parameters here returns
// value 0 with status OK, while type still tells what the kernel reported.
MILReturn<int> MILFace::GetKernelParams(MILSurfaceType& type, FRPosition& point, FRUnitVector& axis,
                                        double& d1, double& d2) const {
  type = MIL_SURFACE_UNKNOWN;
  const MILSurface surface = GetSurface();
  const MILReturn<int> typed = surface.GetType(type);
  if (typed.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, typed.GetStatus());
  MILReturn<int> query(1, MIL_STATUS_OK);
  switch (type) {
    case MIL_SURFACE_PLANE:
      query = surface.GetPlaneParams(point, axis);
      break;
    case MIL_SURFACE_CONE:
      query = surface.GetConeParams(point, d1, d2, axis);
      break;
    case MIL_SURFACE_SPHERE:
      query = surface.GetSphereParams(point, d1);
      break;
    case MIL_SURFACE_TORUS:
      query = surface.GetTorusParams(point, d1, d2, axis);
      break;
    default:
      return MILReturn<int>(0, MIL_STATUS_OK);
  }
  if (query.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, query.GetStatus());
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// Runs the recogniser afresh, even on an analytic surface, and keeps no record. The value is 1
// even when nothing was recognised; type is then MIL_SURFACE_OTHER and the parameters are
// untouched, so test type first.
MILReturn<int> MILFace::GetSRLibParams(MILSurfaceType& type, FRPosition& point, FRUnitVector& axis,
                                       double& d1, double& d2) const {
  std::string record;
  type = RunSurfaceRecogniser(record);
  (void)GetSurfaceParams(record, type, point, axis, d1, d2);
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// Value 0 covers both a face that is not planar and a failed query; only the status tells them
// apart. A spline face that fits a plane counts as planar.
MILReturn<int> MILFace::IsPlanar() const {
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int isSimplified = 0;
  const MILReturn<int> typed = GetSimplifiedSurfaceType(type, isSimplified);
  return MILReturn<int>(type == MIL_SURFACE_PLANE ? 1 : 0, typed.GetStatus());
}

MILReturn<FRUnitVector> MILFace::GetPlanarNormal() const {
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int isSimplified = 0;
  const MILReturn<int> typed = GetSimplifiedSurfaceType(type, isSimplified);
  if (typed.GetStatus() != MIL_STATUS_OK) {
    return MILReturn<FRUnitVector>(FRNullUnitVector, typed.GetStatus());
  }
  // Not being planar is no error: the status is OK, and the null vector is the only sign.
  if (type != MIL_SURFACE_PLANE) return MILReturn<FRUnitVector>(FRNullUnitVector, MIL_STATUS_OK);
  FRPosition root;
  FRUnitVector normal;
  const MILReturn<int> r = GetSimplifiedPlaneParams(root, normal);
  return MILReturn<FRUnitVector>(normal, r.GetStatus());
}

// The status is dropped here, so a failure shows only as value 0.
int MOD_FACE::surf_type(mil_surf_type& type, int& isSimplified) const {
  MILSurfaceType t = MIL_SURFACE_UNKNOWN;
  const int value = m_mil.GetSimplifiedSurfaceType(t, isSimplified).GetValue();
  type = ConvertMilSurfType(t);
  return value;
}

int MOD_FACE::surf_params(mil_surf_type& type, int& isSimplified, FRPosition& point,
                          FRUnitVector& axis, double& d1, double& d2) const {
  MILSurfaceType t = MIL_SURFACE_UNKNOWN;
  const int value = m_mil.GetSimplifiedSurfParams(t, isSimplified, point, axis, d1, d2).GetValue();
  type = ConvertMilSurfType(t);
  return value;
}

// A failed query is not reported separately; the result is then the conversion of
// MIL_SURFACE_UNKNOWN.
mil_surf_type MOD_FACE::analytic_type() const {
  MILSurfaceType t = MIL_SURFACE_UNKNOWN;
  int isSimplified = 0;
  (void)m_mil.GetSimplifiedSurfaceType(t, isSimplified);
  return ConvertMilSurfType(t);
}
