/*
 * Measures the sheet thickness at a face by searching a set of candidate faces for the nearest
 * ones opposite it across the material. The public forms gather the candidates from a body, from
 * regions or from the caller's list and pass them to ComputeThicknessOfSet, which handles planar
 * faces. Only the whole-body form with a list can send a curved face on to
 * ComputeThicknessForNonPlanarFace, and only when the environment variable allows it. The form
 * taking an inner and an outer face searches nothing and measures just that pair. Results travel
 * through the reference parameters, so a return of 0 must be checked before they are used.
 */
#include "sheetmetal/regions/SMFRThicknessRecognizer.h"

#include "base/geometry/FRConstants.h"
#include "modeler/topology/MDLSurface.h"
#include "sheetmetal/detail/TagLists.h"
#include "sheetmetal/infrastructure/SMFRTraceLog.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr const char* kNonPlanarVariable = "KORFR_SMFR_THICKNESS_FOR_NONPLANAR";
constexpr const char* kExiting = "Exiting SMFRThicknessRecognizer::ComputeThickness";

// A null stream means that the level is not being traced, so the text is dropped.
void Trace(int level, const char* text) {
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(level)) *out << text << std::endl;
}

bool IsPlanar(const MOD_FACE& face) { return SMFRUtil().IsWallPlanarFace(face) != 0; }

bool OnFace(const MOD_FACE& face, const FRPosition& point) {
  return MILFace(face.data()).IsOnFace(point, 0).GetValue() != 0;
}

// The point of b nearest to p, moved back across the thickness, lies on a.
bool PlanarFacesOverlap(const FRPosition& p, const MOD_FACE& a, const MOD_FACE& b, double d) {
  // Worked case: b is the plane z = 0 with normal (0,0,-1), a the plane z = 2, and d is 2. The
  // nearest point q has z = 0, and q - 2 * (0,0,-1) has z = 2, which is the plane of a; the
  // on-face test then decides whether a's trimmed area covers it.
  const FRPosition q = b.get_closest_point(p);
  if (!OnFace(b, q)) return false;
  return OnFace(a, q - d * b.planar_normal());
}

// The sample point of a moved the thickness back along a's normal lies on f.
bool CurvedFacesOverlap(const MOD_FACE& a, const MOD_FACE& f, const FRPosition& s, double t) {
  return OnFace(f, s - t * a.normal(s));
}

// 4 by 4 interior points of a 5 by 5 parameter grid that lie on the face.
std::vector<FRPosition> SampleFacePoints(const MOD_FACE& face) {
  // The result holds at most 16 points and can be empty, either because the face gives no
  // parameter bounds or because each grid point falls in a trimmed-off part. Callers must allow
  // for an empty result.
  std::vector<FRPosition> points;
  double uv[4] = {0.0, 0.0, 0.0, 0.0};
  if (!face.GetUVBounds(uv)) return points;
  // The bounds are ordered u low, u high, v low, v high. With u from 0 to 10 the step is 2 and the
  // samples stand at 2, 4, 6 and 8, so none lies on the parameter limits themselves.
  const double du = (uv[1] - uv[0]) / 5.0;
  const double dv = (uv[3] - uv[2]) / 5.0;
  const MILSurface surface = MILFace(face.data()).GetSurface();
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 4; ++j) {
      FRPosition point;
      FRUnitVector normal;
      if (surface.EvalAtUVParam(uv[0] + i * du, uv[2] + j * dv, point, normal).GetStatus() ==
              MIL_STATUS_OK &&
          face.isOnFace(point, 1)) {
        points.push_back(point);
      }
    }
  }
  return points;
}

// A non-null list takes precedence over the single tag, which is read only when the list is null.
void TraceResult(int found, int face, double thickness, const AFRList<int>* list, int single) {
  // Indenting and unindenting stand outside the stream check, so they stay paired whether or not
  // level 3 is traced.
  SMFRIndentTrace(1);
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(3)) {
    if (found) {
      *out << "Input face : " << MOD_FACE(face).GetPersistentTag() << std::endl;
      *out << "Thickness recognized : " << thickness << std::endl;
      if (list) {
        SMFRLogFaceList("Opposite Faces", *list, 3, 1);
      } else {
        *out << "Opposite Face : " << MOD_FACE(single).GetPersistentTag() << std::endl;
      }
    } else {
      *out << "Thickness not recognized " << std::endl;
    }
  }
  SMFRUnindentTrace(1);
}

}  // namespace

int SMFRThicknessRecognizer::IsNonPlanarMethodOn() {
  const char* text = std::getenv(kNonPlanarVariable);
  // The second character is read only after the first proved to be '1', so an empty value is not
  // read past its end. Unset, "", "01" and "10" all give 0.
  const int on = text && text[0] == '1' && text[1] == '\0' ? 1 : 0;
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(3)) {
    *out << kNonPlanarVariable << " : " << on << std::endl;
  }
  return on;
}

int SMFRThicknessRecognizer::ComputeThickness(const MOD_BODY& body, int face,
                                              AFRList<int>& opposite, double& thickness) const {
  Trace(1, "Entered SMFRThicknessRecognizer::ComputeThickness for the entire body");
  MODENT_LIST all;
  body.all_faces(all);
  const AFRList<int> faces = fr::sheetmetal::detail::TagsOf(all);
  const int nonPlanar = IsNonPlanarMethodOn();
  const MOD_FACE input(face);
  // A null face passes this test on purpose of order: it falls through to ComputeThicknessOfSet,
  // which answers 0 for it. A curved face with the variable off ends here with the caller's list
  // and thickness untouched.
  if (!input.isNULL() && !IsPlanar(input)) {
    if (!nonPlanar) return 0;
    return ComputeThicknessForNonPlanarFace(faces, face, opposite, thickness);
  }
  return ComputeThicknessOfSet(faces, face, &opposite, nullptr, thickness);
}

// This form has no sampling path, so a curved face gets 0 from ComputeThicknessOfSet whatever the
// variable says.
int SMFRThicknessRecognizer::ComputeThickness(const MOD_BODY& body, int face, int& opposite,
                                              double& thickness) const {
  Trace(1, "Entered SMFRThicknessRecognizer::ComputeThickness for the entire body");
  MODENT_LIST all;
  body.all_faces(all);
  return ComputeThicknessOfSet(fr::sheetmetal::detail::TagsOf(all), face, nullptr, &opposite,
                               thickness);
}

// Uses projection only; the environment variable has no influence on this form.
int SMFRThicknessRecognizer::ComputeThickness(const AFRList<FRRegion*>* regions, int face,
                                              AFRList<int>& opposite, double& thickness) const {
  Trace(3, "Entered SMFRThicknessRecognizer::ComputeThickness for a region");
  if (!regions) return 0;
  return ComputeThicknessOfSet(SMFRUtil().GetFacesOfRegions(*regions), face, &opposite, nullptr,
                               thickness);
}

int SMFRThicknessRecognizer::ComputeThickness(const AFRList<int>& faces, int face,
                                              AFRList<int>& opposite, double& thickness) const {
  Trace(3, "Entered SMFRThicknessRecognizer::ComputeThickness for set of faces");
  return ComputeThicknessOfSet(faces, face, &opposite, nullptr, thickness);
}

int SMFRThicknessRecognizer::ComputeThickness(const AFRList<int>& faces, int face, int& opposite,
                                              double& thickness) const {
  Trace(3, "Entered SMFRThicknessRecognizer::ComputeThickness for set of faces");
  return ComputeThicknessOfSet(faces, face, nullptr, &opposite, thickness);
}

// Common search of the planar forms. Callers pass exactly one of list and single: list gathers
// each face at the smallest distance, single keeps one face. The comparisons rely on the other
// pointer being null.
int SMFRThicknessRecognizer::ComputeThicknessOfSet(const AFRList<int>& faces, int face,
                                                   AFRList<int>* list, int* single,
                                                   double& thickness) const {
  const MOD_FACE input(face);
  if (input.isNULL()) return 0;
  // Success with thickness 0.0 leaves list and single unwritten, so a caller cannot assume that an
  // answer of 1 comes with an opposite face.
  if (SMFRUtil().IsSheetBodyFace(input)) {
    thickness = 0.0;
    return 1;
  }
  if (!IsPlanar(input)) {
    Trace(1, "The input face is not planar ");
    Trace(1, kExiting);
    return 0;
  }
  // One point and normal stand for the whole input face, which is enough because a plane has the
  // same normal everywhere.
  const FRPosition p0 = input.getPointOnFace();
  const FRVector n0 = input.normal(p0);
  bool first = true;
  int found = 0;
  double previous = 0.0;
  double value = thickness;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE f(faces[i]);
    if (f.data() == face || !IsPlanar(f)) continue;
    const FRPosition p1 = f.getPointOnFace();
    const FRVector n1 = f.normal(p1);
    if (!(n0 == -n1)) continue;
    // Projecting on the candidate's normal gives a positive distance only when the input lies
    // behind the candidate, with the material between them. For p0 at z = 2, p1 at z = 0 and n1 =
    // (0,0,-1) it is (0 - 2) * -1 = 2; two faces looking at each other across a gap give a
    // negative value and are dropped below.
    const double d = (p1 - p0) % n1;
    if (d < FR_RESABS) continue;
    // The single form takes a later face only when it is thinner.
    const bool admitted = first || (list ? d <= previous + FR_RESABS : d <= previous - FR_RESABS);
    if (!admitted) continue;
    // Overlap is tried from both faces' sample points, and either is enough. With staggered faces,
    // the point of one may project to a part that overhangs the other while the reverse try
    // succeeds. The distance filter above runs first and saves these on-face queries for faces
    // that are too far away.
    if (!PlanarFacesOverlap(p0, input, f, d) && !PlanarFacesOverlap(p1, f, input, d)) continue;
    if (first) {
      value = d;
      first = false;
      found = 1;
      if (list) list->add(f.data());
      if (single) *single = f.data();
    } else if (list) {
      // With distances 3, 2, 2 and 5 in turn, 3 starts the list, the first 2 clears it and starts
      // again, the second 2 joins it, and 5 was already refused as not admitted.
      if (value - FR_RESABS > d) {
        value = d;
        list->clear();
        list->add(f.data());
      } else if (d > value - FR_RESABS && d < value + FR_RESABS) {
        // value stays as it was when a face joins, so the tolerance band remains centred on the
        // group's first face and does not drift.
        list->add(f.data());
      }
    } else if (d < value + FR_RESABS) {
      value = d;
      *single = f.data();
    }
    previous = value;
  }
  if (found) thickness = value;
  TraceResult(found, face, value, list, single ? *single : 0);
  Trace(1, kExiting);
  return found;
}

int SMFRThicknessRecognizer::ComputeThicknessForNonPlanarFace(const AFRList<int>& faces, int face,
                                                              AFRList<int>& opposite,
                                                              double& thickness) const {
  Trace(3, "Entered SMFRThicknessRecognizer::ComputeThicknessForNonPlanarFace for set of faces");
  const MOD_FACE input(face);
  if (input.isNULL()) return 0;
  if (SMFRUtil().IsSheetBodyFace(input)) {
    thickness = 0.0;
    return 1;
  }
  MILSurfaceType kind = static_cast<MILSurfaceType>(7);
  int simplified = 0;
  (void)MILFace(face).GetSimplifiedSurfaceType2(kind, simplified);
  const std::vector<FRPosition> samples = SampleFacePoints(input);
  // Working values: the caller's thickness and list change only when a face is found.
  bool referenceSet = false;
  double value = 0.0;
  int found = 0;
  AFRList<int> partners;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE f(faces[i]);
    if (f.data() == face) continue;
    MILSurfaceType fKind = static_cast<MILSurfaceType>(7);
    (void)MILFace(f.data()).GetSimplifiedSurfaceType2(fKind, simplified);
    // Only faces of the same simplified surface kind can be partners, and without samples there is
    // nothing to measure, so each candidate is skipped.
    if (fKind != kind || samples.empty()) continue;
    // Distances are taken to the candidate's surface; whether the face itself covers the spot is
    // asked afterwards by CurvedFacesOverlap.
    const MOD_SURFACE surface = f.geometry();
    double reference = 0.0;
    double d = 0.0;
    bool same = true;
    // A partner must be equally far from each sample. For coaxial cylinders of radius 5 and 7 each
    // distance is 2; with shifted axes the distances vary and the first one outside the tolerance
    // ends the loop.
    for (std::size_t k = 0; k < samples.size() && same; ++k) {
      FRPosition closest;
      if (!surface.GetClosestPoint(samples[k], closest)) {
        same = false;
        break;
      }
      d = samples[k].distance(closest);
      if (k == 0) {
        reference = d;
      } else if (!(d > reference - FR_RESABS && d < reference + FR_RESABS)) {
        same = false;
      }
    }
    // A distance of about zero means that the candidate lies on the same surface as the input, so
    // it is no opposite side.
    if (!same || d <= FR_RESABS) continue;
    if (!referenceSet) {
      value = d;
      referenceSet = true;
    }
    if (!CurvedFacesOverlap(input, f, samples[0], value)) continue;
    if (d - value < FR_RESABS && value - d < FR_RESABS) {
      partners.add(f.data());
      value = d;
      found = 1;
    }
    if (d + FR_RESABS < value) {
      value = d;
      partners.clear();
      partners.add(f.data());
    }
  }
  if (found) {
    thickness = value;
    opposite.add(partners);
  }
  TraceResult(found, face, value, &partners, 0);
  Trace(1, "Exiting SMFRThicknessRecognizer::ComputeThicknessForNonPlanarFace");
  return found;
}

// Measures a pair the caller has already matched. No overlap is tested, so two parallel planar
// faces lying side by side still give the distance between their planes.
int SMFRThicknessRecognizer::ComputeThickness(int innerFace, int outerFace,
                                              double& thickness) const {
  Trace(3, "Entered SMFRThicknessRecognizer::ComputeThickness for set of faces");
  const MOD_FACE inner(innerFace);
  const MOD_FACE outer(outerFace);
  if (inner.isNULL() || outer.isNULL()) return 0;
  if (SMFRUtil().IsSheetBodyFace(inner)) {
    thickness = 0.0;
    Trace(3, "Thickness not recognized - surface model");
    return 0;
  }
  if (inner.geometry().type() != outer.geometry().type()) {
    Trace(1, "The input faces are not of same type ");
    Trace(1, kExiting);
    return 0;
  }
  const FRPosition p0 = inner.getPointOnFace();
  const FRVector n0 = inner.normal(p0);
  // On a plane any point serves, but on a curved outer face the normal changes from place to
  // place, so the point nearest p0 is needed. For coaxial cylinders of radius 5 and 7 with p0 at x
  // = 5, p1 is at x = 7, the normals are (-1,0,0) and (1,0,0), and the distance is 2.
  const FRPosition p1 = IsPlanar(outer) ? outer.getPointOnFace() : outer.get_closest_point(p0);
  const FRVector n1 = outer.normal(p1);
  if (!(n0 == -n1)) {
    Trace(3, "Thickness not recognized - normals of input faces are not opposite");
    return 0;
  }
  const double d = (p1 - p0) % n1;
  if (d < FR_RESABS) {
    thickness = 0.0;
    Trace(3, "Thickness not recognized - input faces are not opposite");
    return 0;
  }
  thickness = d;
  SMFRIndentTrace(1);
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(3)) {
    *out << "Inner face : " << inner.GetPersistentTag() << std::endl;
    *out << "Thickness recognized : " << thickness << std::endl;
    *out << "Outer Face : " << outer.GetPersistentTag() << std::endl;
  }
  SMFRUnindentTrace(1);
  Trace(1, kExiting);
  return 1;
}
