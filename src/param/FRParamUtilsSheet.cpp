// Profile sheet bodies: a profile made into the planar sheet it bounds.

#include "param/FRParamUtils.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/Intersect2d.h"
#include "modeler/operations/MIL_MODELER.h"
#include "param/detail/ProfileGeometry.h"

#include <vector>

using fr::param::detail::AppendSamples;
using fr::param::detail::EndOf;
using fr::param::detail::StartOf;

namespace {

// Points per curved segment when the loop's sense is measured: enough for an arc's bulge
// to outweigh any chord polygon it belongs to.
constexpr int kSamplesPerCurve = 16;

void WriteVertex(double* vertices, int i, const FRPosition& p) {
  vertices[3 * i] = p.x();
  vertices[3 * i + 1] = p.y();
  vertices[3 * i + 2] = p.z();
}

// The signed area of the loop the arranged segments run round, their curves sampled (a
// closing chord back to the first start is implied).
double SignedLoopArea(const FRProfile& profile, const FRUnitVector& normal) {
  std::vector<FRPosition> points;
  for (int i = 0; i < profile.num_entry(); ++i) {
    if (profile[i]) AppendSamples(*profile[i], kSamplesPerCurve, points);
  }
  if (profile.num_entry() > 0 && profile[profile.num_entry() - 1]) {
    points.push_back(EndOf(*profile[profile.num_entry() - 1]));
  }
  return GetSignedAreaOfPolygon(static_cast<int>(points.size()), points.data(), normal);
}

}  // namespace

int FRParamUtils::CreatePositionAndCurveArray(const FRProfile& profile, double*& vertices,
                                              int*& curves, int closed) {
  const int count = profile.num_entry();
  const int m = count + (closed == 0 ? 1 : 0);
  vertices = new double[3 * (m + 1)]();
  curves = new int[m + 1]();
  auto fail = [&] {
    delete[] vertices;
    delete[] curves;
    vertices = nullptr;
    curves = nullptr;
    return 0;
  };
  FRPosition previousEnd;
  for (int i = 0; i < m; ++i) {
    if (i < count) {
      const FRProfileSegment* segment = profile[i];
      if (!segment) return fail();
      curves[i] = segment->GetCurve();
      const FRPosition start = StartOf(*segment);
      if (i == 0) {
        WriteVertex(vertices, 0, start);
      } else if (!(start == previousEnd)) {
        return fail();
      }
      previousEnd = EndOf(*segment);
      // The last segment of a closed profile ends in the spare entry.
      WriteVertex(vertices, i + 1, previousEnd);
    } else {
      // The closing line from the last end back to the first start.
      const FRPosition first(vertices);
      const MOD_CURVE line = MIL_MODELER::mil_modeler.CreateLineSegment(previousEnd, first);
      if (line.isNULL()) return fail();
      const MOD_CURVE copy = line.copy();
      (void)line.delete_curve();
      if (copy.isNULL()) return fail();
      curves[i] = copy.data();
    }
  }
  return 1;
}

int FRParamUtils::CreateSheetBodyFromProfile(FRProfile* profile, const FRUnitVector& normal,
                                             MOD_BODY& body, int closeOpenProfile, int /*ignored*/,
                                             double tolerance) {
  if (!profile || profile->num_entry() == 0) return 0;
  FilterProfileList(profile);
  if (profile->num_entry() == 0) return 0;
  AFR_Lin_List ordered;
  if (!OrderProfileList(profile, ordered, nullptr)) return 0;
  FRProfile local;
  for (int i = 0; i < ordered.num_entry(); ++i) {
    local.push(static_cast<FRProfileSegment*>(ordered[i]));
  }
  const int closed = ArrangeProfileList(local, tolerance);
  if (!closed && !closeOpenProfile) return 0;
  double* vertices = nullptr;
  int* curves = nullptr;
  if (!CreatePositionAndCurveArray(local, vertices, curves, closed)) return 0;
  const int m = local.num_entry() + (closed ? 0 : 1);
  // The sense from the curves, not only their end points: a loop of arcs has no chord area.
  FRUnitVector sheetNormal = normal;
  if (SignedLoopArea(local, normal) < -FR_RESABS * FR_RESABS) sheetNormal = -normal;
  body = MIL_MODELER::mil_modeler.CreateSheetBody(m, curves, vertices, sheetNormal, nullptr,
                                                  tolerance);
  // The sheet holds copies: the closing line made above is ours to delete.
  if (!closed) (void)MOD_CURVE(curves[m - 1]).delete_curve();
  delete[] vertices;
  delete[] curves;
  return body.isNULL() ? 0 : 1;
}

int FRParamUtils::CreateSheetBodyFromProfile2(FRProfile* profile, const FRUnitVector& normal,
                                              MOD_BODY& body, double tolerance) {
  if (!profile || profile->num_entry() == 0) return 0;
  const int n = profile->num_entry();
  std::vector<double> vertices(3 * static_cast<std::size_t>(n));
  std::vector<int> curves(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const FRProfileSegment* segment = (*profile)[i];
    if (!segment) return 0;
    WriteVertex(vertices.data(), i, StartOf(*segment));
    curves[i] = segment->GetCurve();
  }
  body = MIL_MODELER::mil_modeler.CreateSheetBody(n, curves.data(), vertices.data(), normal,
                                                  nullptr, tolerance);
  return body.isNULL() ? 0 : 1;
}
