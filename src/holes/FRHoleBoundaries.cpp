// Wrap angles of boundaries and coedges, the choice of end and partial boundaries, and the
// growing of face groups on one surface.

#include "base/geometry/FRConstants.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FRRegion.h"
#include "holes/FRHoleRecognizer.h"
#include "holes/detail/HoleGeometry.h"
#include "modeler/handles/MDLEntList.h"

#include <algorithm>
#include <cmath>

using fr::holes::detail::kFullTurn;

namespace {

// Four samples of one coedge, or the start and middle of each of several.
void SampleCoedges(const AFRList<int>& coedges, std::vector<FRPosition>& samples) {
  // A lone coedge may be a whole circle. Its start and middle alone would give two opposite
  // directions, whose cross product shows no sense of turning, so the quarter points are added: a
  // circle is sampled at 0, 90, 180 and 270 degrees.
  if (coedges.num_entry() == 1) {
    const MOD_COEDGE coedge(coedges[0]);
    double t0 = 0.0, t1 = 0.0;
    FRPosition p0, p1;
    (void)coedge.start_end_params_pos(&t0, &t1, &p0, &p1);
    samples.push_back(coedge.start_pos());
    samples.push_back(coedge.param_pos(t0 + 0.25 * (t1 - t0)));
    samples.push_back(coedge.mid_pos());
    samples.push_back(coedge.param_pos(t0 + 0.75 * (t1 - t0)));
    return;
  }
  // Start and middle are enough here, since the next coedge's start stands for this one's end. Two
  // half circles again give four directions 90 degrees apart.
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_COEDGE coedge(coedges[i]);
    samples.push_back(coedge.start_pos());
    samples.push_back(coedge.mid_pos());
  }
}

}  // namespace

// Turns the samples into unit directions around the axis, walks them as a closed ring and adds up
// the signed turn from each to the next. The answer is the swing between the highest and lowest
// running total, not the final total, because a patch boundary goes out and comes back: 0, 90,
// 180, 90, 0 degrees ends at 0 but wraps 180. Samples must be in boundary order and less than half
// a turn apart.
double FRHoleRecognizer::WrapAngleOfSamples(const std::vector<FRPosition>& samples,
                                            const FRPosition& axisPosition, const FRVector& axis,
                                            FRHoleCandidate* c, bool recordOnAxis) {
  const FRUnitVector a = normalise(axis);
  std::vector<FRUnitVector> directions;
  for (const FRPosition& s : samples) {
    const FRVector v = s - axisPosition;
    const FRVector w = v - (v % a) * a;
    const FRUnitVector wn = normalise(w);
    if (!(wn == FRNullVector)) {
      directions.push_back(wn);
      continue;
    }
    const FRUnitVector vn = normalise(v);
    if (vn == a || vn == -a) {
      // On the axis line away from the axis position: a cone apex.
      if (recordOnAxis && c) {
        c->onAxis = 1;
        c->onAxisPoint = s;
      }
      // The apex is dropped from the ring, so the samples before and after it become neighbours
      // and the turn between them still counts.
      continue;
    }
    // A sample at the axis position itself keeps a slot in the ring, so the samples on either side
    // of it are not paired with each other.
    directions.push_back(FRUnitVector());
  }
  const size_t k = directions.size();
  double sum = 0.0, highest = 0.0, lowest = 0.0;
  for (size_t i = 0; i < k; ++i) {
    const FRUnitVector& di = directions[i];
    const FRUnitVector& dj = directions[(i + 1) % k];
    const FRUnitVector cross = normalise(di * dj);
    // Equal or opposite directions give no sense of turning, so the pair adds nothing to the sum.
    if (cross == FRNullVector) continue;
    // Rounding can lift the dot product of two equal unit vectors just above 1, where acos would
    // give NaN.
    const double angle = std::acos(std::min(1.0, di % dj));
    // Both directions are perpendicular to the axis, so their cross product lies along it: with
    // the axis is a positive turn, against it a negative one.
    sum += (cross == a) ? angle : -angle;
    if (sum > highest + FR_RESABS) highest = sum;
    if (sum < lowest - FR_RESABS) lowest = sum;
  }
  // Reversing the axis only swaps the two limits and their signs, so the wrap does not depend on
  // which way the axis points.
  double wrap = std::fabs(highest) + std::fabs(lowest);
  if (wrap > kFullTurn + FR_KERN_RESNOR) wrap = kFullTurn;
  return wrap;
}

int FRHoleRecognizer::FaceAxis(const MOD_FACE& face, FRUnitVector& axis, FRPosition& position) {
  int kind = 0;
  (void)GetFaceKind(face, kind);
  double radius = 0.0, second = 0.0;
  (void)GetFaceParams(face, kind, radius, second, axis, position);
  return kind;
}

// Reads the first shell face using the candidate's faceKind, which must be set by then. Without
// shell faces both outputs are reset to default values instead of keeping what the caller had.
void FRHoleRecognizer::FirstShellAxis(const FRHoleCandidate& c, FRUnitVector& axis,
                                      FRPosition& position) const {
  double radius = 0.0, second = 0.0;
  axis = FRUnitVector();
  position = FRPosition();
  if (c.shellFaces.num_entry() > 0) {
    (void)GetFaceParams(MOD_FACE(c.shellFaces[0]), c.faceKind, radius, second, axis, position);
  }
}

// Besides returning the angle this can write to the candidate: an apex among the samples sets
// onAxis and onAxisPoint. The axis comes from the face owning the first fin, so a null first fin
// ends the work with 0, while later null fins are just left out.
double FRHoleRecognizer::GetBoundaryWrapAngle(const FRBoundary* boundary, FRHoleCandidate& c) {
  if (!boundary || boundary->GetNumFins() == 0) return 0.0;
  AFRList<FRFin*> fins;
  boundary->GetFins(fins);
  if (!fins[0]) return 0.0;
  AFRList<int> coedges;
  for (int i = 0; i < fins.num_entry(); ++i) {
    if (fins[i]) coedges.push(fins[i]->GetCoedge().data());
  }
  std::vector<FRPosition> samples;
  SampleCoedges(coedges, samples);

  FRUnitVector axis;
  FRPosition axisPosition;
  if (fr::holes::IsSphericalKind(FaceAxis(fins[0]->GetCoedge().owner_face(), axis, axisPosition))) {
    // A sphere has no axis of its own, so the candidate's is used; the position is still the one
    // read from the face.
    axis = c.axis;
  }
  return WrapAngleOfSamples(samples, axisPosition, axis, &c, true);
}

double FRHoleRecognizer::GetCoedgesWrapAngle(FRHoleFeature* feature, const AFRList<int>& coedges) {
  if (!feature || !feature->GetHoleParam() || coedges.num_entry() == 0) return 0.0;
  std::vector<FRPosition> samples;
  SampleCoedges(coedges, samples);
  FRUnitVector faceAxis;
  FRPosition axisPosition;
  (void)FaceAxis(MOD_COEDGE(coedges[0]).owner_face(), faceAxis, axisPosition);
  return WrapAngleOfSamples(samples, axisPosition, feature->GetHoleParam()->GetAxis(), nullptr,
                            false);
}

int FRHoleRecognizer::IsFullTurn(double wrapAngle) const {
  const double t = m_controls.GetAngleTolerance();
  // Both bounds are strict: with a tolerance of 0 even an exact full turn answers 0.
  return (kFullTurn - t < wrapAngle && wrapAngle < kFullTurn + t) ? 1 : 0;
}

// Reduces each boundary to one reference point on the axis and takes the two boundaries whose
// points lie farthest apart as the ends: references at 0, 10 and 30 pick the first and third. With
// fewer than two boundaries, or with all references together, both end lists come out empty. The
// wrap angle is set and 1 returned in either case.
int FRHoleRecognizer::SelectEndBoundaries(const AFRList<FRBoundary*>& boundaries,
                                          FRHoleCandidate& c) {
  FRUnitVector axis;
  FRPosition a;
  FirstShellAxis(c, axis, a);
  std::vector<FRPosition> references;
  for (int i = 0; i < boundaries.num_entry(); ++i) {
    // A null boundary keeps the axis position as its reference, so that references and boundaries
    // share the same indices.
    FRPosition reference = a;
    double best = 0.0;
    if (boundaries[i]) {
      AFRList<int> coedges;
      boundaries[i]->GetBoundaryCoedges(coedges);
      for (int j = 0; j < coedges.num_entry(); ++j) {
        const FRPosition p = MOD_COEDGE(coedges[j]).mid_pos().project(a, axis);
        const double d = p.distance(a);
        if (d > best + FR_RESABS) {
          best = d;
          reference = p;
        }
      }
    }
    references.push_back(reference);
  }
  int first = -1, second2 = -1;
  double best = 0.0;
  for (size_t i = 0; i < references.size(); ++i) {
    for (size_t j = i + 1; j < references.size(); ++j) {
      const double d = references[i].distance(references[j]);
      if (d > best + FR_RESABS) {
        best = d;
        first = static_cast<int>(i);
        second2 = static_cast<int>(j);
      }
    }
  }
  c.endCoedges1.clear();
  c.endCoedges2.clear();
  if (first >= 0 && boundaries[first] && boundaries[second2]) {
    boundaries[first]->GetBoundaryCoedges(c.endCoedges1);
    boundaries[second2]->GetBoundaryCoedges(c.endCoedges2);
  }
  c.wrapAngle = 2.0 * FR_PI;
  return 1;
}

void FRHoleRecognizer::SelectPartialBoundary(const AFRList<FRBoundary*>& boundaries,
                                             FRHoleCandidate& c) {
  FRUnitVector axis;
  FRPosition a;
  FirstShellAxis(c, axis, a);
  const FRBoundary* chosen = nullptr;
  if (boundaries.num_entry() == 1) {
    chosen = boundaries[0];
  } else {
    // Starting below 0 lets a boundary with no spread at all be chosen when nothing better
    // follows. Near ties keep the earlier boundary.
    double best = -1.0;
    for (int i = 0; i < boundaries.num_entry(); ++i) {
      if (!boundaries[i]) continue;
      AFRList<int> coedges;
      boundaries[i]->GetBoundaryCoedges(coedges);
      FRPosition min, max;
      MOD_COEDGE extreme;
      GetCoedgesMaxMinPoints(coedges, axis, min, max, extreme);
      const double spread = max.distance(min);
      if (spread > best + FR_KERN_RESABS) {
        best = spread;
        chosen = boundaries[i];
      }
    }
  }
  if (!chosen) return;
  AFRList<int> coedges;
  chosen->GetBoundaryCoedges(coedges);
  // The candidate owns a new boundary built from the coedges, separate from the one in the
  // caller's list.
  c.partialBoundary = std::make_unique<FRBoundary>(coedges);
}

// Grows in passes, asking for the neighbours of the whole group each time, until a pass adds
// nothing. Neighbours are compared with the seed face, not with the face they were reached from.
void FRHoleRecognizer::GrowSameGeometryFaces(const MOD_FACE& face, AFRList<int>& faces) {
  faces.add(face.data());
  FRRegion region;
  for (;;) {
    region.AddFaces(faces);
    AFRList<int> adjacent, coedges;
    (void)region.GetAdjacentFacesAndCoedges(adjacent, coedges);
    int added = 0;
    for (int i = 0; i < adjacent.num_entry(); ++i) {
      if (faces.find(adjacent[i])) continue;
      if (MOD_FACE(adjacent[i]).geometry_is_same(face)) added += faces.add(adjacent[i]);
    }
    if (added == 0) break;
  }
}

// With several faces the loops are written only when exactly two qualify; otherwise both outputs
// stay as the caller passed them.
void FRHoleRecognizer::GetGroupEndLoops(const AFRList<int>& faces, MOD_LOOP& loop1,
                                        MOD_LOOP& loop2) {
  if (faces.num_entry() == 0) return;
  if (faces.num_entry() == 1) {
    MODENT_LIST outer, inner;
    MOD_FACE(faces[0]).all_loops(outer, inner);
    loop1 = MOD_LOOP(outer.get(0));
    loop2 = MOD_LOOP(outer.get(1));
    return;
  }
  AFRList<int> faceLoops;
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST outer, inner;
    MOD_FACE(faces[i]).all_loops(outer, inner);
    for (int j = 0; j < outer.num_ents(); ++j) faceLoops.add(outer.get(j));
  }
  FRRegion region(faces);
  AFRList<int> found;
  const AFRList<FRBoundary*>& boundaries = region.GetOuterLoops();
  for (int i = 0; i < boundaries.num_entry(); ++i) {
    if (!boundaries[i]) continue;
    AFRList<int> coedges;
    boundaries[i]->GetBoundaryCoedges(coedges);
    if (coedges.num_entry() == 0) continue;
    // A boundary qualifies only when all its coedges lie on one loop. Two half cylinders side by
    // side fail here, because each end circle is made of arcs from two faces' loops.
    const int loop = MOD_COEDGE(coedges[0]).loop().data();
    bool same = true;
    for (int j = 1; j < coedges.num_entry() && same; ++j) {
      same = MOD_COEDGE(coedges[j]).loop().data() == loop;
    }
    if (same && faceLoops.find(loop)) found.add(loop);
  }
  if (found.num_entry() == 2) {
    loop1 = MOD_LOOP(found[0]);
    loop2 = MOD_LOOP(found[1]);
  }
}

int FRHoleRecognizer::GetFacesAcrossBoundaries(const FRHoleCandidate& c, AFRList<int>& faces) {
  for (int i = 0; i < c.regionBoundaries.num_entry(); ++i) {
    if (!c.regionBoundaries[i]) continue;
    AFRList<FRFin*> fins;
    c.regionBoundaries[i]->GetFins(fins);
    for (int j = 0; j < fins.num_entry(); ++j) {
      const int across = fins[j]->GetCoedge().owner_face_partner().data();
      // An edge with no face on its other side gives handle 0, which is not collected.
      if (across) faces.add(across);
    }
  }
  return 1;
}

// Spreads recursively from face to face. The rejected list is shared by the whole recursion, so a
// face that failed once is not compared again from another neighbour. Faces without exactly one
// external loop are passed over and stop the spread, but are not recorded as rejected.
void FRHoleRecognizer::GrowSameSurfaceGroup(const MOD_FACE& face, AFRList<int>& group,
                                            AFRList<int>& rejected) {
  if (face.num_external_loops() != 1) return;
  AFRList<int> one;
  one.push(face.data());
  FRRegion region(one);
  AFRList<int> adjacent, coedges;
  (void)region.GetAdjacentFacesAndCoedges(adjacent, coedges);
  for (int i = 0; i < adjacent.num_entry(); ++i) {
    const MOD_FACE other(adjacent[i]);
    if (group.find(other.data()) || rejected.find(other.data())) continue;
    if (other.num_external_loops() != 1) continue;
    if (other.geometry_is_same(face)) {
      // Added before the recursion, since two neighbouring faces would otherwise keep visiting
      // each other.
      group.add(other.data());
      GrowSameSurfaceGroup(other, group, rejected);
    } else {
      rejected.add(other.data());
    }
  }
}
