/*
 * Finds a feature's axis from the edges where its two end faces meet the side walls, and tests
 * whether an end loop keeps one edge angle. The axis path collects each end's wall edges, samples
 * them and sums the differences; the angle path compares the outer loop's edges with its first.
 * Nothing is kept between calls.
 */
#include "core/solids/shapes/AfsAxis.h"

#include "base/geometry/FRConstants.h"
#include "core/features/AfrAtomicFeature.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLLoop.h"

#include <cmath>

std::vector<MOD_COEDGE> OuterLoopCoedges(const MOD_FACE& face) {
  std::vector<MOD_COEDGE> out;
  MOD_LOOP loop = face.loop();
  for (int guard = 0; !loop.isNULL() && !loop.external() && guard < 64; ++guard) {
    const MOD_LOOP next = loop.next();
    if (next.isNULL()) break;
    loop = next;
  }
  if (loop.isNULL()) return out;
  const MOD_COEDGE start = loop.start();
  for (MOD_COEDGE c = start; !c.isNULL(); c = c.next()) {
    out.push_back(c);
    if (c.next().data() == start.data() || out.size() > 4096) break;
  }
  return out;
}

int SampleCoedge(const MOD_COEDGE& coedge, std::vector<FRPosition>& positions, int n) {
  positions.clear();
  if (n < 2 || coedge.isNULL()) return 0;
  double t0 = 0.0, t1 = 0.0;
  FRPosition p0, p1;
  if (!coedge.start_end_params_pos(&t0, &t1, &p0, &p1)) return 0;
  // Dividing by n - 1 puts the last sample at the end: t0 = 0, t1 = 3 and n = 4 give 0, 1, 2 and
  // 3.
  for (int k = 0; k < n; ++k) positions.push_back(coedge.param_pos(t0 + k * (t1 - t0) / (n - 1)));
  return 1;
}

int CoedgesAgainstSideFaces(const MOD_FACE& face, const AFR_ATOMIC_FEATURE* feature,
                            MODENT_LIST& out, int& count) {
  count = 0;
  if (!feature) return 0;
  int walked = 0;
  for (const AFR_FACE_NODE* n = feature->GetCreatedFaces();
       n && walked < feature->GetCreatedCount(); n = n->GetNext(), ++walked) {
    if (n->GetKind() != CSF || n->GetPartFace().isNULL()) continue;
    const MOD_COEDGE c = face.find_common_coedge(n->GetPartFace());
    if (!c.isNULL()) (void)out.add(c.data());
  }
  // The list is not emptied here and count is its total, so callers pass an empty one.
  count = out.num_ents();
  return count > 0 ? 1 : 0;
}

int AxisFromSampledEdges(const AFR_ATOMIC_FEATURE* feature, FRPosition& location,
                         FRUnitVector& axis) {
  if (!feature || !feature->GetFirstEndFace() || !feature->GetSecondEndFace()) return 0;
  const MOD_FACE f1 = feature->GetFirstEndFace()->GetPartFace();
  const MOD_FACE f2 = feature->GetSecondEndFace()->GetPartFace();
  if (f1.isNULL() || f2.isNULL()) return 0;
  MODENT_LIST c1, c2;
  int n1 = 0, n2 = 0;
  if (!CoedgesAgainstSideFaces(f1, feature, c1, n1) ||
      !CoedgesAgainstSideFaces(f2, feature, c2, n2) || n1 != n2) {
    return 0;
  }
  constexpr int kSamples = 16;
  FRVector sum(0.0, 0.0, 0.0);
  FRPosition first;
  for (int i = 0; i < n1; ++i) {
    std::vector<FRPosition> s1, s2;
    if (!SampleCoedge(MOD_COEDGE(c1.get(i)), s1, kSamples) ||
        !SampleCoedge(MOD_COEDGE(c2.get(i)), s2, kSamples)) {
      return 0;
    }
    // The total is every first-end sample minus every second-end one, so a coedge that runs the
    // other way does not change it.
    for (int k = 0; k < kSamples; ++k) sum = sum + (s1[k] - s2[k]);
    if (i == 0) first = s1.front();
  }
  if (sum.len() < FR_RESABS) return 0;
  location = first;
  axis = normalise(sum);
  return 1;
}

int CheckEndLoopEdgeAngles(const AFR_ATOMIC_FEATURE* feature, int& uniform, double& angle) {
  uniform = 0;
  if (!feature || !feature->GetFirstEndFace() || !feature->GetSecondEndFace()) return 0;
  const MOD_FACE e1 = feature->GetFirstEndFace()->GetSolidFace();
  const MOD_FACE e2 = feature->GetSecondEndFace()->GetSolidFace();
  if (e1.isNULL() && e2.isNULL()) return 0;
  const std::vector<MOD_COEDGE> loop = OuterLoopCoedges(e1.isNULL() ? e2 : e1);
  double r0 = 0.0, a0 = 0.0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    double a = 0.0;
    const mil_ed_convexity kind = loop[i].edge_mid_convexity(&a);
    if (kind == MIL_EDGE_CONCAVE) a -= FR_PI;
    if (kind == MIL_EDGE_CONVEX) a += FR_PI;
    // Counts quarter turns, of which r keeps the fraction. The shift by pi moves c by 2, so it
    // changes the reported angle but not r: pi/6 and 2pi/3 give c = 1/3 and 4/3, both with r =
    // 1/3.
    const double c = 2.0 * a / FR_PI;
    const double r = c - std::floor(c);
    if (i == 0) {
      r0 = r;
      a0 = a;
      continue;
    }
    // Fractions wrap at 1, so one just below 1 matches one at 0.
    if (std::fabs(r - r0) >= FR_RESABS && std::fabs(r - r0 - 1.0) >= FR_RESABS &&
        std::fabs(r - r0 + 1.0) >= FR_RESABS) {
      return 1;
    }
  }
  if (loop.empty()) return 1;
  angle = a0;
  uniform = 1;
  return 1;
}
