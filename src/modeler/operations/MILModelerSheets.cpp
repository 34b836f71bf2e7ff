// Planar sheet bodies from closed loops of curves and of points, and from a body's outline.
//
// Every sheet is made the same way: a wire body of the curves, a face on its loop, a plane
// under the face and the body check; when the check fails, a surface fitted to the loop,
// and then a copy with the plane attached the other way round. What the attempts leave
// (wires, failed bodies, unused planes, the segment curves the wire copied) is deleted.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRInterval.h"
#include "kernel/ki_model.h"
#include "kernel/pk_build.h"
#include "kernel/pk_geometry.h"
#include "kernel/pk_measure.h"
#include "kernel/pk_modify.h"
#include "kernel/pk_topology.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/detail/GuardedChange.h"
#include "modeler/operations/detail/KiGeometry.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"

#include <vector>

using namespace fr::modeler::detail;

namespace {

// The body's fault count, or -1 when the check could not run.
int Faults(int body) {
  const PK_BODY_check_o_t options;
  int n = 0;
  KernelArray<PK_check_fault_t> faults;
  // Only the count is used. Callers compare it with 0, so -1 for a check that did not run is
  // treated like a faulty body.
  if (PK_BODY_check(body, &options, &n, faults.out()) != PK_ERROR_no_errors) return -1;
  return n;
}

// The sheet of a closed loop of curves over the given intervals on a plane through the
// point; the curves are not changed (the wire takes copies).
MOD_BODY SheetOfLoop(int n, const int* curves, const PK_INTERVAL_t* intervals,
                     const FRPosition& planePoint, const FRUnitVector& normal, double tolerance) {
  PK_CURVE_make_wire_body_o_t options;
  // A tolerance of 0 means none was given and leaves the option at its default.
  if (tolerance != 0.0) options.tolerance = tolerance;
  PK_BODY_t wire = 0;
  if (PK_CURVE_make_wire_body_2(n, curves, intervals, &options, &wire, nullptr, nullptr, nullptr) !=
      PK_ERROR_no_errors) {
    return MOD_BODY();
  }
  // From here on, each way out either returns this body or deletes it.
  MOD_BODY body(wire);
  MODENT_LIST edges;
  (void)body.all_edges(edges);
  const PK_EDGE_t first = edges.get(0);
  const PK_LOGICAL_t sense = PK_LOGICAL_true;
  const int ownLoop = -1;
  PK_FACE_t face = 0;
  // The wire must have one edge for each curve given; another number means it is not the loop that
  // was asked for. The face is then made from the first edge alone, which stands for its whole
  // loop.
  if (edges.num_ents() != n ||
      PK_EDGE_make_faces_from_wire(1, &first, &sense, &ownLoop, &face) != PK_ERROR_no_errors) {
    (void)body.delete_body();
    return MOD_BODY();
  }
  std::vector<int> planes{KiPlane(planePoint, normal)};
  int nFaces = 0;
  KernelArray<PK_FACE_t> faces;
  (void)PK_BODY_ask_faces(body.data(), &nFaces, faces.out());
  // Copied before a surface is attached, so the last attempt starts from a bare face whatever the
  // first two did to the original.
  MOD_BODY fallback = body.copy();

  PK_ERROR_code_t last = PK_ERROR_no_errors;
  int faults = 0;
  if (nFaces > 0) {
    const PK_LOGICAL_t forward = PK_LOGICAL_true;
    last = PK_FACE_attach_surfs(1, &faces[0], &planes[0], &forward);
    faults = Faults(body.data());
    // Fitting is tried only when the check fails. If attaching the plane gave an error but the
    // check finds 0 faults, last still holds that error and leads to the fallback.
    if (faults != 0) {
      last = PK_FACE_attach_surf_fitting(faces[0], PK_LOGICAL_false);
      faults = Faults(body.data());
    }
  }
  MOD_BODY result;
  if (faults == 0 && last == PK_ERROR_no_errors) {
    result = body;
    (void)fallback.delete_body();
  } else {
    (void)body.delete_body();
    // The first plane may have been deleted together with the body it was attached to, so the copy
    // gets a new one.
    planes.push_back(KiPlane(planePoint, normal));
    const PK_FACE_t copyFace = fallback.face().data();
    const PK_LOGICAL_t reversed = PK_LOGICAL_false;
    if (!fallback.isNULL() &&
        PK_FACE_attach_surfs(1, &copyFace, &planes.back(), &reversed) == PK_ERROR_no_errors &&
        Faults(fallback.data()) == 0) {
      result = fallback;
    } else {
      (void)fallback.delete_body();
    }
  }
  DeleteIfLive(planes);
  return result;
}

// Coordinates are packed in threes: vertex 2 is read from points[6], points[7] and points[8].
FRPosition Vertex(const double* points, int j) {
  return FRPosition(points[3 * j], points[3 * j + 1], points[3 * j + 2]);
}

void DeleteCurves(const int* curves, int n) {
  for (int i = 0; i < n; ++i) DeleteIfLive(curves[i]);
}

}  // namespace

// Curve j must run from vertex j to vertex j + 1, the last one back to vertex 0. The orientations
// are ignored.
MOD_BODY MIL_MODELER::CreateSheetBody(int n, int* curves, double* points, FRUnitVector normal,
                                      MILGeomOrientation* /*orientations*/,
                                      double tolerance) const {
  if (n < 1 || !curves || !points) return MOD_BODY();
  std::vector<PK_INTERVAL_t> intervals(static_cast<std::size_t>(n));
  if (n == 1) {
    // A single curve would start and end at the same vertex, which gives no interval to search
    // for, so its own full interval is used.
    if (PK_CURVE_ask_interval(curves[0], &intervals[0]) != PK_ERROR_no_errors) return MOD_BODY();
  } else {
    for (int j = 0; j < n; ++j) {
      const MOD_CURVE curve(curves[j]);
      // The vertices are moved to their closest points on the curve before the interval is looked
      // up between them. With n = 3, curve 2 goes from vertex 2 to vertex 0.
      FRPosition from = Vertex(points, j), to = Vertex(points, (j + 1) % n);
      double t = 0.0;
      (void)curve.GetClosestPoint(Vertex(points, j), from, t);
      (void)curve.GetClosestPoint(Vertex(points, (j + 1) % n), to, t);
      if (PK_CURVE_find_vector_interval(curves[j], ToPK(from), ToPK(to), &intervals[j]) !=
          PK_ERROR_no_errors) {
        return MOD_BODY();
      }
    }
  }
  return SheetOfLoop(n, curves, intervals.data(), Vertex(points, 0), normal, tolerance);
}

MOD_BODY MIL_MODELER::CreateSheetBody(int n, int* curves, FRInterval* intervals,
                                      FRUnitVector normal, double tolerance) const {
  if (n < 1 || !curves || !intervals) return MOD_BODY();
  std::vector<PK_INTERVAL_t> given(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) given[j] = PK_INTERVAL_t{{intervals[j].low(), intervals[j].high()}};
  PK_VECTOR_t start{};
  // The start of the first curve serves as the point of the plane, as no vertices are given here.
  // With 0 derivatives asked for, one vector is enough room.
  if (PK_CURVE_eval(curves[0], given[0].value[0], 0, &start) != PK_ERROR_no_errors) {
    return MOD_BODY();
  }
  return SheetOfLoop(n, curves, given.data(), ToPosition(start), normal, tolerance);
}

MOD_BODY MIL_MODELER::CreateSheetBody(int n, const FRPosition* points, FRUnitVector normal,
                                      const mil_curve_type* kinds, double* radii,
                                      const FRPosition* centres) const {
  if (n < 2 || !points || normal.len() < FR_RESABS || !kinds || !radii || !centres) {
    return MOD_BODY();
  }
  std::vector<int> surfaces(2, 0), curves(static_cast<std::size_t>(n), 0);
  std::vector<double> coordinates(3 * static_cast<std::size_t>(n), 0.0);
  // CreateSheetGeometry takes references to pointers, which data() cannot bind to directly.
  int* s = surfaces.data();
  int* c = curves.data();
  MOD_BODY sheet;
  if (CreateSheetGeometry(n, points, normal, kinds, radii, centres, s, c, coordinates.data())) {
    sheet = CreateSheetBody(n, c, coordinates.data(), normal, nullptr, 0.0);
  }
  // The planes are not used, and the wire copied the curves.
  DeleteIfLive(surfaces);
  // This also runs when the geometry failed halfway; the slots of curves not yet made still hold
  // 0.
  DeleteCurves(c, n);
  return sheet;
}

// The caller provides room for 2 surfaces, n curves and 3 * n coordinates, and must delete the
// geometry, also after a return of 0, since an unsupported kind stops the loop with earlier curves
// already made.
int MIL_MODELER::CreateSheetGeometry(int n, const FRPosition* points, FRUnitVector normal,
                                     const mil_curve_type* kinds, double* radii,
                                     const FRPosition* centres, int*& surfaces, int*& curves,
                                     double* coordinates) const {
  if (n < 1 || normal == FRNullVector || !points || !kinds || !radii || !centres || !surfaces ||
      !curves || !coordinates) {
    return 0;
  }
  surfaces[0] = KiPlane(points[0], normal);
  surfaces[1] = KiPlane(points[0], -normal);
  for (int i = 0; i < n; ++i) {
    const FRPosition& p = points[i];
    const FRPosition& next = points[(i + 1) % n];
    if (kinds[i] == mil_curve_line) {
      curves[i] = KiLine(p, next - p);
    } else if (kinds[i] == mil_curve_circle) {
      const FRPosition& c = centres[i];
      const FRUnitVector u1 = normalise(p - c);
      // The chord's midpoint gives the turning sense from p to next the shorter way round. With
      // the centre at the origin, p = (1, 0, 0) and next = (0, 1, 0), u2 points along (1, 1, 0)
      // and the axis becomes (0, 0, 1).
      const FRUnitVector u2 = normalise((p + next) * 0.5 - c);
      const FRVector cross = u1 * u2;
      // Collinear ends and centre (a half circle): the profile's normal orients the arc.
      const FRUnitVector axis = cross == FRNullVector ? normal : normalise(cross);
      curves[i] = KiCircle(c, axis, radii[i]);
    } else {
      return 0;
    }
  }
  for (int k = 0; k < n; ++k) {
    coordinates[3 * k] = points[k].x();
    coordinates[3 * k + 1] = points[k].y();
    coordinates[3 * k + 2] = points[k].z();
  }
  return 1;
}

// All or nothing: the lists receive sheets only after every loop has given one.
int MIL_MODELER::GetOutlineSheetBodies(const MOD_BODY& body, const FRPosition& position,
                                       const FRUnitVector& direction, MODENT_LIST& outer,
                                       MODENT_LIST& inner) {
  PK_BODY_make_curves_outline_o_t options;
  options.method = PK_outline_silhouette;
  options.position = ToPK(position);
  options.tolerance = 1.0e-5;
  options.not_used = PK_LOGICAL_false;
  const PK_BODY_t bodies[1] = {body.data()};
  int n = 0;
  KernelArray<PK_CURVE_t> curves;
  KernelArray<PK_INTERVAL_t> intervals;
  KernelArray<int> loopIndex;
  double tolerance = 0.0;
  if (PK_BODY_make_curves_outline(1, bodies, nullptr, ToPK(direction), &options, &n, curves.out(),
                                  intervals.out(), loopIndex.out(),
                                  &tolerance) != PK_ERROR_no_errors ||
      n <= 0) {
    return 0;
  }
  const FRUnitVector normal = normalise(direction);
  std::vector<int> sheets;
  bool failed = false;
  // Each run of curves with one loop index is a loop.
  for (int first = 0; first < n && !failed;) {
    // The run ends at the first different index, so the curves of a loop must be adjacent: indices
    // 0, 0, 0, 1, 1 give the runs 0 to 2 and 3 to 4.
    int end = first + 1;
    while (end < n && loopIndex[end] == loopIndex[first]) ++end;
    std::vector<FRInterval> loop;
    for (int k = first; k < end; ++k) {
      loop.emplace_back(FR_INTERVAL_FINITE, intervals[k].value[0], intervals[k].value[1]);
    }
    const MOD_BODY sheet =
        CreateSheetBody(end - first, curves.get() + first, loop.data(), normal, tolerance);
    if (sheet.isNULL()) {
      failed = true;
    } else {
      // A sheet may come out facing either way, so one whose normal points against the direction
      // is turned.
      if (sheet.face().planar_normal() % direction < 0.0) sheet.reverse();
      sheets.push_back(sheet.data());
    }
    first = end;
  }
  // Done before the failure test so that the outline's curves go in both cases; the sheets hold
  // copies.
  DeleteCurves(curves.get(), n);
  if (failed) {
    DeleteIfLive(sheets);
    return 0;
  }
  // The outer loop bounds the whole shadow, so its sheet is the largest.
  std::size_t outerIndex = 0;
  // Starting below zero lets the first sheet win even with area 0, and the strict comparison keeps
  // the earliest of equals: areas 4, 9, 9 choose index 1.
  double largest = -1.0;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const double area = MOD_BODY(sheets[i]).surface_area();
    if (area > largest) {
      largest = area;
      outerIndex = i;
    }
  }
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    if (i == outerIndex) {
      outer.add(sheets[i]);
    } else {
      inner.add(sheets[i]);
    }
  }
  return 1;
}
