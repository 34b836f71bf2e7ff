// Planar profile sheets from the model edges that bound a feature, put in order, their curves
// copied in the profile's running direction, and closed by straight segments where the
// profile needs them. The curves made here are copied by the sheet's wire and deleted
// afterwards.

#include "base/geometry/FRConstants.h"
#include "kernel/ki_model.h"
#include "kernel/pk_create.h"
#include "kernel/pk_topology.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/detail/GuardedChange.h"
#include "modeler/operations/detail/KiGeometry.h"
#include "modeler/operations/mil_utilities.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"

#include <algorithm>
#include <vector>

using namespace fr::modeler::detail;

namespace {

// The profile's vertex positions from edges already in chain order: m for a closed chain,
// m + 1 for an open one. False when the chain breaks.
bool ProfilePositionsFromEdges(const MODENT_LIST& edges, FRPosition* positions) {
  const int m = edges.num_ents();
  int closed = 0;
  if (m == 0 || !positions || !CheckConnectivity(edges, closed)) return false;
  if (m == 1) {
    const MOD_EDGE edge(edges.get(0));
    positions[0] = edge.start_pos();
    positions[1] = edge.end_pos();
    return true;
  }
  for (int i = 0; i + 1 < m; ++i) {
    const MOD_EDGE e(edges.get(i)), next(edges.get(i + 1));
    FRPosition shared;
    if (!AreConnected(e, next, &shared)) return false;
    positions[i] = e.start_pos() == shared ? e.end_pos() : e.start_pos();
    if (i == m - 2) {
      positions[i + 1] = shared;
      if (closed == 0)
        positions[i + 2] = next.start_pos() == shared ? next.end_pos() : next.start_pos();
    }
  }
  return true;
}

// A new curve: a copy of the edge's curve, reversed when asked (the unreversed copy is
// deleted).
int CopyOfCurve(const MOD_EDGE& edge, bool reversed) {
  const MOD_CURVE copy = edge.geometry().copy();
  if (!reversed || copy.isNULL()) return copy.data();
  const MOD_CURVE turned = copy.reverse();
  (void)copy.delete_curve();
  return turned.data();
}

int KernelLine(const FRPosition& at, const FRVector& along) {
  PK_LINE_sf_t sf{};
  sf.basis_set.location = ToPK(at);
  sf.basis_set.axis = ToPK(along);
  PK_LINE_t line = 0;
  return PK_LINE_create(&sf, &line) == PK_ERROR_no_errors ? line : 0;
}

void SetVertex(std::vector<double>& coordinates, int g, const FRPosition& p) {
  coordinates[3 * g] = p.x();
  coordinates[3 * g + 1] = p.y();
  coordinates[3 * g + 2] = p.z();
}

}  // namespace

MOD_BODY MIL_MODELER::CreateProfileSheetBody(MODENT_LIST& edges, FRPosition* points, int pointCount,
                                             FRUnitVector normal, int usePrecision) const {
  const int m = edges.num_ents();
  if (m == 0 || normal.len() < FR_RESABS || pointCount < 0) return MOD_BODY();
  int closed = 0;
  MODENT_LIST ordered;
  if (CheckConnectivity(edges, closed)) {
    ordered.push(edges);
  } else {
    if (!ArrangeEdgesForProfile(edges, ordered)) return MOD_BODY();
    // Whether the chain closes is known only once it is in order.
    closed = 0;
    (void)CheckConnectivity(ordered, closed);
  }
  int n = pointCount;
  if (n == 0) n = closed == 1 ? m : m + 1;
  if (n < m) return MOD_BODY();  // every edge needs its start position

  std::vector<FRPosition> computed;
  const FRPosition* positions = points;
  if (!points) {
    computed.resize(static_cast<std::size_t>(n) + 1);
    if (!ProfilePositionsFromEdges(ordered, computed.data())) return MOD_BODY();
    positions = computed.data();
  }
  std::vector<int> curves(static_cast<std::size_t>(n) + 1, 0);
  std::vector<double> coordinates(3 * (static_cast<std::size_t>(n) + 1), 0.0);
  for (int g = 0; g < n; ++g) SetVertex(coordinates, g, positions[g]);
  for (int i = 0; i < m; ++i) {
    const MOD_EDGE edge(ordered.get(i));
    const double v = positions[i].distance(edge.start_pos());
    const double w = positions[i].distance(edge.end_pos());
    // Each curve runs from position i towards position i + 1.
    const bool backwards = w + FR_RESABS < v;
    curves[i] = CopyOfCurve(edge, backwards != (edge.sense() == 0));
  }
  for (int i = m; i < n; ++i) {
    const FRPosition& next = positions[i + 1 < n ? i + 1 : 0];
    curves[i] = KiLine(positions[i], next - positions[i]);
  }
  double tolerance = 0.0;
  if (usePrecision != 0) {
    double largest = 0.0;
    for (int i = 0; i < m; ++i) {
      largest = std::max(largest, EdgeAndVerticesPrecision(ordered.get(i)));
    }
    if (largest > 1.0e-8) tolerance = 2.0 * largest;
  }
  const MOD_BODY sheet =
      CreateSheetBody(n, curves.data(), coordinates.data(), normal, nullptr, tolerance);
  DeleteIfLive(curves);
  return sheet;
}

MOD_BODY MIL_MODELER::CreateProfileSheetBody(MODENT_LIST& edges, FRPosition* leading,
                                             FRPosition* trailing, int leadingCount,
                                             int trailingCount, FRUnitVector normal,
                                             int closed) const {
  const int m = edges.num_ents();
  const int a = leadingCount, b = trailingCount;
  if (m == 0 || a < 0 || b < 0 || (a > 0 && !leading) || (b > 0 && !trailing)) return MOD_BODY();
  const int n = m + a + b + (closed == 0 ? 1 : 0);
  std::vector<int> curves(static_cast<std::size_t>(n), 0);
  std::vector<double> coordinates(3 * static_cast<std::size_t>(n), 0.0);
  std::vector<FRPosition> vertex(static_cast<std::size_t>(n));
  for (int s = 0; s < a; ++s) {
    vertex[s] = leading[s];
    curves[s] = KernelLine(leading[s], leading[s + 1] - leading[s]);
  }
  // The far end of the last edge, where the trailing segments start.
  FRPosition lastEnd;
  if (m == 1) {
    // One edge runs from the leading segments' end when there are any, else as it is.
    const MOD_EDGE e(edges.get(0));
    const bool backwards = a > 0 && leading[a] == e.end_pos();
    vertex[a] = backwards ? e.end_pos() : e.start_pos();
    lastEnd = backwards ? e.start_pos() : e.end_pos();
    curves[a] = CopyOfCurve(e, backwards);
  }
  for (int s = 0; s + 1 < m; ++s) {
    const MOD_EDGE e1(edges.get(s)), e2(edges.get(s + 1));
    const FRPosition s1 = e1.start_pos(), end1 = e1.end_pos();
    const bool backwards = s1 == e2.start_pos() || s1 == e2.end_pos();
    vertex[a + s] = backwards ? end1 : s1;
    curves[a + s] = CopyOfCurve(e1, backwards);
    if (s == m - 2) {
      vertex[a + s + 1] = backwards ? s1 : end1;
      const bool lastBackwards = e2.end_pos() == vertex[a + s + 1];
      curves[a + s + 1] = CopyOfCurve(e2, lastBackwards);
      lastEnd = lastBackwards ? e2.start_pos() : e2.end_pos();
    }
  }
  for (int s = 0; s < b; ++s) {
    vertex[a + m + s] = trailing[s];
    curves[a + m + s] = KernelLine(trailing[s], trailing[s + 1] - trailing[s]);
  }
  if (closed == 0) {
    const FRPosition from = trailing ? trailing[b] : lastEnd;
    vertex[n - 1] = from;
    curves[n - 1] = KernelLine(from, vertex[0] - from);
  }
  for (int g = 0; g < n; ++g) SetVertex(coordinates, g, vertex[g]);
  const MOD_BODY sheet =
      CreateSheetBody(n, curves.data(), coordinates.data(), normal, nullptr, 0.0);
  DeleteIfLive(curves);
  return sheet;
}
