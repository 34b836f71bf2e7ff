// Loop queries of the volume features: coedges, the faces across a loop by class, corners,
// the draft angle and uniform depth of the faces across it, its turning, its corner runs.

#include "base/geometry/FRConstants.h"
#include "interactive/detail/IfrTopology.h"
#include "interactive/volume/VFaceQueries.h"

#include <cmath>
#include <memory>

using namespace fr::interactive;

// Wraps each entity of LoopCoedges in a MOD_COEDGE held by value, in the list's order. The queries
// below that pair a coedge with its successor, last with first, count on that order running round
// the loop. An empty list gives an empty vector.
std::vector<MOD_COEDGE> LoopCoedgeArray(const MOD_LOOP& loop) {
  std::vector<MOD_COEDGE> out;
  const MODENT_LIST coedges = LoopCoedges(loop);
  for (int i = 0; i < coedges.num_ents(); ++i) out.emplace_back(coedges.get(i));
  return out;
}

// Each pushed coedge is a new heap object that the caller must delete. LoopCornerRuns does so for
// the coedges it does not hand on.
void CollectLoopCoedges(const MOD_LOOP& loop, AFR_Lin_List& coedges) {
  for (const MOD_COEDGE& coedge : LoopCoedgeArray(loop)) coedges.push(new MOD_COEDGE(coedge));
}

MOD_LOOP NextLoop(const MOD_LOOP& loop) { return loop.next(); }
// The record is new on every call and belongs to the caller.
VFaceRecord* LoopFaceRecord(const MOD_LOOP& loop) { return new VFaceRecord(loop.face()); }
MOD_COEDGE LoopStartCoedge(const MOD_LOOP& loop) { return loop.start(); }

std::vector<FRPosition> LoopStartPositions(const MOD_LOOP& loop) {
  std::vector<FRPosition> out;
  for (const MOD_COEDGE& coedge : LoopCoedgeArray(loop)) out.push_back(coedge.start_pos());
  return out;
}

// A corner here is a coedge and its successor, both convex-like for cls 1 or both concave-like for
// cls 0; any other cls counts nothing. If four coedges are all convex-like the answer for cls 1 is
// 4, and if one of them is not, two pairs drop out and 2 remain.
int LoopCornerCount(const MOD_LOOP& loop, int cls) {
  const std::vector<MOD_COEDGE> coedges = LoopCoedgeArray(loop);
  const size_t n = coedges.size();
  int count = 0;
  for (size_t i = 0; i < n; ++i) {
    const int a = MidConvexity(coedges[i]);
    // The remainder pairs the last coedge with the first. With no coedges the body never runs, so
    // there is no division by zero.
    const int b = MidConvexity(coedges[(i + 1) % n]);
    if (cls == 1 && IsConvexLike(a) && IsConvexLike(b)) ++count;
    if (cls == 0 && IsConcaveLike(a) && IsConcaveLike(b)) ++count;
  }
  return count;
}

int LoopDraftAngle(const MOD_LOOP& loop, double& angle, int cls) {
  // Set first, so the angle stays 0 when the loop is refused or its final class is neither 0 nor
  // 1.
  angle = 0.0;
  const bool inner = !loop.external();
  const std::vector<MOD_COEDGE> coedges = LoopCoedgeArray(loop);
  AFR_Lin_List neighbours;
  (void)CollectFacesAcrossLoop(loop, neighbours, cls);
  // Tells whether the face on the far side of a coedge is one of those collected for cls. Such
  // coedges decide the reference angle and the final class.
  const auto across = [&](const MOD_COEDGE& coedge) {
    const VFaceRecord record(coedge.owner_face_partner());
    for (int i = 0; i < neighbours.num_entry(); ++i) {
      if (RecordAt(neighbours, i)->IsSame(record)) return true;
    }
    return false;
  };
  double refAngle = 0.0, refFraction = 0.0;
  int refClass = 8, lastSideClass = -1;
  bool ok = true;
  for (size_t i = 0; i < coedges.size() && ok; ++i) {
    double a = 0.0;
    const int c = MidConvexity(coedges[i], &a);
    if (c == 1) a -= FR_PI;
    if (c == 0) a += FR_PI;
    // The part of a left over after whole quarter turns, so angles a multiple of a quarter turn
    // apart agree: 0.25 pi gives 0.5, and 1.75 pi gives 3.5 and so 0.5 too.
    const double q = 2.0 * a / FR_PI - std::floor(2.0 * a / FR_PI);
    // A coedge bordering a collected face becomes the new reference, so the class test below
    // passes for it. refFraction stays that of the first coedge, and the fraction test still
    // applies.
    if (across(coedges[i])) {
      refAngle = a;
      refClass = c;
      lastSideClass = c;
    }
    if (i == 0) {
      refAngle = a;
      refFraction = q;
      refClass = c;
      continue;
    }
    // A coedge of another class than the reference is accepted only when its angle lies half a
    // turn from the reference angle.
    if (c != refClass && std::fabs(std::fabs(a - refAngle) - FR_PI) > FR_RESABS) ok = false;
    // Fractions wrap at 1, so 0.9999999999 and 0 describe nearly the same angle; the two shifted
    // comparisons catch that.
    const bool sameFraction = std::fabs(q - refFraction) < FR_RESABS ||
                              std::fabs(q - refFraction - 1.0) < FR_RESABS ||
                              std::fabs(q - refFraction + 1.0) < FR_RESABS;
    if (!sameFraction) ok = false;
  }
  ClearFaceRecordList(neighbours);
  if (!ok) return 0;
  // The last coedge bordering a collected face gives the class, or the last coedge of all when
  // there was none. An empty loop ends with angle 0 and a return of 1.
  const int finalClass =
      lastSideClass >= 0 ? lastSideClass : (coedges.empty() ? 8 : MidConvexity(coedges.back()));
  const double s = refAngle;
  // The sign turns over between outer and inner loops. For class 1 and s = 0.6 pi an outer loop
  // gives 0.1 pi and an inner one -0.1 pi; for class 0 and s = 1.4 pi the results are the same
  // pair.
  if (!inner) {
    if (finalClass == 1) angle = s - FR_PI / 2.0;
    if (finalClass == 0) angle = 3.0 * FR_PI / 2.0 - s;
  } else {
    if (finalClass == 1) angle = FR_PI / 2.0 - s;
    if (finalClass == 0) angle = s - 3.0 * FR_PI / 2.0;
  }
  return 1;
}

// Takes the length of the first face's offset as the depth and demands that the other faces match
// it within FR_RESABS. A return of 0 can come after depth was written, so depth counts only when
// the answer is 1.
int LoopUniformDepth(const MOD_LOOP& loop, int cls, double& depth) {
  AFR_Lin_List faces;
  (void)CollectFacesAcrossLoop(loop, faces, cls);
  // With no face of the class across this loop, the first loop of the other sort on the same face
  // stands in: an inner loop for an outer one, and the reverse.
  if (faces.num_entry() == 0) {
    AFR_Lin_List others;
    const MOD_FACE face = loop.face();
    if (loop.external()) {
      (void)CollectInnerLoops(face, others);
    } else {
      (void)CollectOuterLoops(face, others);
    }
    if (others.num_entry() > 0) {
      (void)CollectFacesAcrossLoop(*static_cast<MOD_LOOP*>(others[0]), faces, cls);
    }
    ClearLoopList(others);
  }
  int result = 0;
  if (faces.num_entry() > 0) {
    const MOD_FACE base = loop.face();
    double angle = 0.0;
    int flag = 0;
    std::unique_ptr<FRVector> first(
        MeasureSideFaceOffset(base, RecordAt(faces, 0)->GetFace(), angle, flag, cls));
    if (first) {
      depth = first->len();
      result = 1;
      for (int i = 1; i < faces.num_entry() && result; ++i) {
        std::unique_ptr<FRVector> other(
            MeasureSideFaceOffset(base, RecordAt(faces, i)->GetFace(), angle, flag, cls));
        if (!other || std::fabs(other->len() - depth) >= FR_RESABS) result = 0;
      }
    }
  }
  ClearFaceRecordList(faces);
  return result;
}

// Compares the turn at each corner with that of the first corner measured, and answers 0 as soon
// as one has the opposite sign. A zero turn contradicts nothing.
int LoopTurnsOneWay(const MOD_LOOP& loop) {
  const std::vector<MOD_COEDGE> coedges = LoopCoedgeArray(loop);
  const size_t n = coedges.size();
  // Two coedges or fewer count as turning one way without being measured.
  if (n <= 2) return 1;
  double reference = 0.0;
  bool haveReference = false;
  for (size_t i = 0; i < n; ++i) {
    const MOD_COEDGE& coedge = coedges[i];
    const MOD_COEDGE& next = coedges[(i + 1) % n];
    double t0 = 0.0, t1 = 0.0;
    FRPosition p0, p1;
    if (!coedge.start_end_params_pos(&t0, &t1, &p0, &p1)) continue;
    FRPosition end;
    FRUnitVector t1Dir, normal;
    (void)coedge.extract_info(t1, &end, &t1Dir, &normal);
    double n0 = 0.0, n1 = 0.0;
    FRPosition q0, q1;
    if (!next.start_end_params_pos(&n0, &n1, &q0, &q1)) continue;
    // The successor's tangent is wanted where it meets p1, which is the end of its range when its
    // start position is not p1.
    FRPosition at;
    FRUnitVector t2Dir, unused;
    (void)next.extract_info(q0 == p1 ? n0 : n1, &at, &t2Dir, &unused);
    // Cross product of the two tangents, then its dot product with the normal at the corner: the
    // sign tells which way the loop turns there.
    const double d = normalise(t1Dir * t2Dir) % normal;
    if (!haveReference) {
      reference = d;
      haveReference = true;
      continue;
    }
    if ((d < 0.0 && reference > 0.0) || (d > 0.0 && reference < 0.0)) return 0;
  }
  return 1;
}

// Gathers stretches of neighbouring coedges that pass CoedgeCornerTest. With five coedges where 0
// and 1 pass and the others fail, the one run is 0, 1, 2. The caller takes over both the lists and
// the coedges in them.
void LoopCornerRuns(const MOD_LOOP& loop, AFR_Lin_List& runs) {
  if (!loop.external()) return;
  AFR_Lin_List coedges;
  CollectLoopCoedges(loop, coedges);
  const int n = coedges.num_entry();
  std::vector<bool> visited(static_cast<size_t>(n), false);
  std::vector<bool> used(static_cast<size_t>(n), false);
  for (int start = 0; start < n; ++start) {
    if (visited[static_cast<size_t>(start)]) continue;
    auto* run = new AFR_Lin_List;
    int current = start;
    visited[static_cast<size_t>(current)] = true;
    // The bound keeps the step to current + 1 inside the list, so a run does not go on from the
    // last coedge to the first.
    while (current + 1 < n && CoedgeCornerTest(*static_cast<MOD_COEDGE*>(coedges[current]), 1)) {
      if (!used[static_cast<size_t>(current)]) run->push(coedges[current]);
      used[static_cast<size_t>(current)] = true;
      ++current;
      visited[static_cast<size_t>(current)] = true;
      if (!used[static_cast<size_t>(current)]) run->push(coedges[current]);
      used[static_cast<size_t>(current)] = true;
    }
    if (run->num_entry() > 0) {
      runs.push(run);
    } else {
      delete run;
    }
  }
  // Coedges in a run live on through runs; only those in none are deleted here.
  for (int i = 0; i < n; ++i) {
    if (!used[static_cast<size_t>(i)]) delete static_cast<MOD_COEDGE*>(coedges[i]);
  }
}
