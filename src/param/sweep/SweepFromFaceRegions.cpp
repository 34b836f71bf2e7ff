// A sweep across single-face regions: the path runs over each face along one family of its
// surface's iso curves, from the edge where the sweep enters the face to the edge facing it.

#include "param/sweep/GFCSweepRecognizer.h"

#include "base/geometry/FRConstants.h"
#include "geomutil/FRCoedgeUtil.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/topology/MDLFace.h"
#include "param/FRSweepParameterizer.h"
#include "param/detail/FaceLists.h"
#include "param/detail/MadeEntities.h"

#include <vector>

using fr::param::detail::IsPlanar;
using fr::param::detail::PlanarNormal;
using fr::param::detail::MadeEntities;

namespace {

// The planar normal of the face across the coedge, else the curve's tangent at the point.
FRUnitVector EndNormal(const MOD_COEDGE& coedge, const MOD_CURVE& curve, const FRPosition& at) {
  // A planar neighbour gives the exact plane in which the sweep ends. With no neighbour or a
  // curved one, the profile is set square to the path instead.
  const MOD_FACE across = coedge.owner_face_partner();
  if (!across.isNULL() && IsPlanar(across)) return PlanarNormal(across);
  double t = 0.0;
  FRUnitVector tangent;
  if (curve.GetParam(at, t) == 1) (void)curve.GetTangent(t, tangent);
  return tangent;
}

// The coedge and its start position: with one region the first fin of its first (or last)
// outer loop; with several the first fin whose face across belongs to no other region.
int EndCoedge(const AFRList<FRRegion*>& regions, bool atStart, FRPosition& position,
              MOD_COEDGE& coedge) {
  const int n = regions.num_entry();
  if (n == 0) return 0;
  const FRRegion* region = regions[atStart ? 0 : n - 1];
  const AFRList<FRBoundary*>& loops = region->GetOuterLoops();
  if (loops.num_entry() == 0) return 0;
  if (n == 1) {
    AFRList<FRFin*> fins;
    loops[atStart ? 0 : loops.num_entry() - 1]->GetFins(fins);
    if (fins.num_entry() == 0) return 0;
    coedge = fins[0]->GetCoedge();
    position = coedge.start_pos();
    return 1;
  }
  AFRList<int> others;
  // The faces of the end region itself are left out, so only fins leading into a different region
  // count as taken.
  for (int r = 0; r < n; ++r) {
    if (regions[r] != region) others.add(regions[r]->GetFaces());
  }
  for (int l = 0; l < loops.num_entry(); ++l) {
    AFRList<FRFin*> fins;
    loops[l]->GetFins(fins);
    for (int f = 0; f < fins.num_entry(); ++f) {
      const MOD_COEDGE candidate = fins[f]->GetCoedge();
      // A free end is any fin whose neighbour is outside the sweep. In a chain of regions A, B, C,
      // the fin of A bordering B is skipped and the first one bordering neither B nor C is taken.
      if (!others.find(candidate.owner_face_partner().data())) {
        coedge = candidate;
        position = candidate.start_pos();
        return 1;
      }
    }
  }
  // Every fin borders another region: there is no free end to start from.
  return 0;
}

// The sweep code of the region's first face; false unless it is 0 or 1.
bool SweepDirectionOf(const FRRegion& region, int& code) {
  if (region.GetFaces().num_entry() == 0) return false;
  MOD_FACE face(region.GetFaces()[0]);
  FRSweepParameterizer parameterizer;
  // The code is preset to not found, so a search that leaves it untouched is rejected by the test
  // below. A valid code is handed on to GetIsoCurve as its direction.
  code = FR_SWEEP_NOT_FOUND;
  (void)parameterizer.FindSweepDirection(face, code);
  return code == FR_SWEEP_ALONG_U_CURVES || code == FR_SWEEP_ALONG_V_CURVES;
}

}  // namespace

int GFCSweepRecognizer::FindStartCoedge(const AFRList<FRRegion*>& regions, FRPosition& position,
                                        MOD_COEDGE& coedge) {
  return EndCoedge(regions, true, position, coedge);
}

int GFCSweepRecognizer::FindEndCoedge(const AFRList<FRRegion*>& regions, FRPosition& position,
                                      MOD_COEDGE& coedge) {
  return EndCoedge(regions, false, position, coedge);
}

void GFCSweepRecognizer::GetIsoCurve(const FRPosition& position, const MOD_SURFACE& surface,
                                     int direction, MOD_CURVE& curve) {
  double uv[2] = {0.0, 0.0};
  // When the position has no surface parameters the curve is left untouched, so callers pass a
  // null one and test it afterwards.
  if (surface.param(position, uv) != 1) return;
  // Holding u at the position's value gives a curve along which v runs, and the other way round.
  // For uv = (0.3, 0.7), direction 0 gives the curve u = 0.3 and direction 1 the curve v = 0.7.
  curve = direction == 0 ? surface.getConstParamCurve(MIL_PARAM_U, uv[0])
                         : surface.getConstParamCurve(MIL_PARAM_V, uv[1]);
}

int GFCSweepRecognizer::FindBoundaryCoedgeAt(FRBoundary* loop, const FRPosition& position,
                                             MOD_COEDGE& coedge) {
  if (!loop) return 0;
  AFRList<int> coedges;
  loop->GetBoundaryCoedges(coedges);
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_COEDGE candidate(coedges[i]);
    FRPosition closest;
    double t = 0.0;
    // The distance to the edge decides, not its ends. At a vertex two coedges can pass this test,
    // and the first in the loop's order wins.
    if (candidate.edge().getClosestPointOn(position, closest, t) == 1 &&
        closest.distance(position) < FR_RESABS) {
      coedge = candidate;
      return 1;
    }
  }
  return 0;
}

int GFCSweepRecognizer::FindIsoCurveEnds(const MOD_CURVE& curve, const FRPosition& position,
                                         FRRegion* region, FRPosition& start, FRPosition& end) {
  // The way across goes from the position to the coedge through it, from there to the coedges
  // facing that one, and ends where the iso curve cuts a facing edge's curve.
  if (!region || curve.isNULL()) return 0;
  FRCoedgeUtil coedgeUtil;
  MilIntersectors intersectors;
  const AFRList<FRBoundary*>& loops = region->GetOuterLoops();
  for (int l = 0; l < loops.num_entry(); ++l) {
    MOD_COEDGE through;
    // The position lies on one outline of the region; loops that do not pass through it have no
    // say.
    if (!FindBoundaryCoedgeAt(loops[l], position, through)) continue;
    MODENT_LIST facing;
    coedgeUtil.GetOppositeFacingCoedges(through, &facing, 1);
    for (int f = 0; f < facing.num_ents(); ++f) {
      int count = 0;
      FRPosition* points = nullptr;
      const MOD_CURVE edgeCurve = MOD_COEDGE(facing.get(f)).edge().geometry();
      if (!intersectors.IntersectCurveWithCurve(edgeCurve, curve, count, points)) continue;
      // The first facing edge whose intersection succeeds settles the answer. Exactly one point is
      // a clear far end; with none or two, say where a closed curve cuts twice, there is no single
      // one to choose and the answer is 0.
      const int answer = count == 1 ? 1 : 0;
      start = position;
      if (answer) end = points[0];
      // The intersector hands over an array, so the point is copied out before the array is freed.
      delete[] points;
      return answer;
    }
  }
  return 0;
}

void GFCSweepRecognizer::OrientIsoCurve(const MOD_CURVE& curve, const FRPosition& position,
                                        FRRegion* region, MOD_CURVE& oriented) {
  // The unchanged curve is the answer from the start, so each early return below leaves a usable
  // curve whose direction was not checked.
  oriented = curve;
  if (!region || region->GetFaces().num_entry() == 0) return;
  const MOD_FACE face(region->GetFaces()[0]);
  const MOD_SURFACE surface = face.geometry();
  double uv[2] = {0.0, 0.0};
  FRPosition at;
  FRUnitVector normal;
  if (surface.param(position, uv) != 1 || surface.eval_UVparam(uv[0], uv[1], &at, &normal) != 1) {
    return;
  }
  // The surface normal is turned into the face normal here, and the edge tangent into the coedge
  // direction further down. Both flips are needed, or the inward direction would point out of the
  // face.
  if (face.sense() == 0) normal = -normal;
  MOD_COEDGE through;
  const AFRList<FRBoundary*>& loops = region->GetOuterLoops();
  for (int l = 0; l < loops.num_entry() && through.isNULL(); ++l) {
    (void)FindBoundaryCoedgeAt(loops[l], position, through);
  }
  if (through.isNULL()) return;
  const MOD_EDGE edge = through.edge();
  FRPosition closest;
  double t = 0.0;
  FRUnitVector edgeTangent;
  if (edge.getClosestPointOn(position, closest, t) != 1 ||
      MILEdge(edge.data()).GetParamInfo(t, &closest, &edgeTangent).GetStatus() != MIL_STATUS_OK) {
    return;
  }
  if (through.sense() == 0) edgeTangent = -edgeTangent;
  // The face's material lies on the coedge's left.
  const FRUnitVector inward = normalise(normal * edgeTangent);
  double s = 0.0;
  FRUnitVector isoTangent;
  if (curve.GetParam(position, s) != 1) return;
  (void)curve.eval_position(s, &isoTangent);
  // A negative dot product means the curve leaves the face at the position. With inward (0,1,0),
  // an iso tangent (0,-1,0) gives -1 and is reversed. The reversed curve is a new entity, so the
  // caller then has two to look after.
  if (isoTangent % inward < 0.0) oriented = curve.reverse();
}

int GFCSweepRecognizer::BuildFromFaceRegions(const AFRList<FRRegion*>& regions,
                                             GFCSweepFeature*& feature) {
  // Walks the regions in order, each far point being the next region's entry point. The feature is
  // only created after the last early return, so an answer of 0 leaves the feature argument
  // untouched.
  const int n = regions.num_entry();
  if (n == 0) return 0;
  FRPosition p;
  MOD_COEDGE startCoedge;
  if (!FindStartCoedge(regions, p, startCoedge)) return 0;

  // Curves and bodies are recorded here as soon as they are made, so an early return or an
  // exception leaves none of them behind; Commit at the end hands them to the feature.
  MadeEntities made;
  AFRList<GFCSweepSketch*> sketches;
  // Sketches are deleted here unless the feature takes them.
  struct SketchList {
    // The list is held by reference and this owner is declared after it, so it is destroyed first
    // and still finds the segments to delete.
    AFRList<GFCSweepSketch*>& list;
    bool taken = false;
    ~SketchList() {
      if (taken) return;
      for (int i = 0; i < list.num_entry(); ++i) delete list[i];
    }
  } sketchOwner{sketches};

  // The path segment across one region: its iso curve, near and far points and the curve
  // used for the sketch.
  auto segment = [&](FRRegion* region, const FRPosition& from, FRPosition& nearPoint,
                     FRPosition& farPoint, MOD_CURVE& iso) {
    int code = FR_SWEEP_NOT_FOUND;
    if (!SweepDirectionOf(*region, code)) return false;
    const MOD_SURFACE surface = MOD_FACE(region->GetFaces()[0]).geometry();
    GetIsoCurve(from, surface, code, iso);
    if (iso.isNULL()) return false;
    // Recorded before the search for the ends, since that search may fail and the curve would then
    // have no owner.
    made.curves.push_back(iso);
    // A path segment needs its far end; without one the segment would be made up.
    return FindIsoCurveEnds(iso, from, region, nearPoint, farPoint) == 1;
  };
  auto sketchOf = [&](const MOD_CURVE& iso, const FRPosition& nearPoint,
                      const FRPosition& farPoint, FRRegion* region) {
    MOD_CURVE used = iso;
    // Curves other than lines are oriented to run into the face from the near point. A different
    // tag shows that a reversed copy was made, which has to be recorded as well.
    if (iso.type() != mil_curve_line) {
      OrientIsoCurve(iso, nearPoint, region, used);
      if (used.data() != iso.data()) made.curves.push_back(used);
    }
    sketches.push(new GFCSweepSketch(used.data(), nearPoint.get_coords(), farPoint.get_coords()));
    return used;
  };

  FRPosition s0, e0;
  MOD_CURVE c0;
  if (!segment(regions[0], p, s0, e0, c0)) return 0;
  if (n > 1 && p == e0) std::swap(s0, e0);
  const FRUnitVector ns = EndNormal(startCoedge, c0, s0);
  MOD_BODY startProfile;
  (void)CreateProfileSheet(regions[0]->GetFaces(), s0, ns, startProfile);
  // The sheet may be null here: a profile that cannot be made does not fail the sweep, and the
  // feature then reports 0 for it.
  made.bodies.push_back(startProfile);
  std::vector<MOD_CURVE> used{sketchOf(c0, s0, e0, regions[0])};

  FRPosition nearPoint = s0, farPoint = e0, endPosition = e0;
  MOD_BODY endProfile;
  MOD_CURVE lastCurve = c0;
  for (int i = 1; i < n; ++i) {
    // The next region is entered at the end of the last segment that was not its entry. If region
    // 0 was entered at x = 0 and left at x = 5, p becomes 5; region 1 then runs from 5 to 9, and p
    // becomes 9 for region 2.
    p = (farPoint == p) ? nearPoint : farPoint;
    FRPosition si, ei;
    MOD_CURVE ci;
    if (!segment(regions[i], p, si, ei, ci)) return 0;
    // Keeps the entry point as the near end, which the step to the next region relies on.
    if (ei == p) std::swap(si, ei);
    used.push_back(sketchOf(ci, si, ei, regions[i]));
    nearPoint = si;
    farPoint = ei;
    endPosition = ei;
    lastCurve = ci;
  }
  FRPosition ignored;
  MOD_COEDGE endCoedge;
  if (!FindEndCoedge(regions, ignored, endCoedge)) return 0;
  // The end normal is taken at the last far point and from the last iso curve as first made, not
  // from its reversed copy.
  const FRUnitVector ne = EndNormal(endCoedge, lastCurve, endPosition);
  (void)CreateProfileSheet(regions[n - 1]->GetFaces(), endPosition, ne, endProfile);
  made.bodies.push_back(endProfile);

  // Iso curves replaced by their reversed copies are no part of the result.
  for (MOD_CURVE& curve : made.curves) {
    bool kept = false;
    // A curve is kept only if some segment holds its tag. When an iso curve was reversed, the copy
    // is in use and the iso curve itself is deleted.
    for (const MOD_CURVE& u : used) kept = kept || u.data() == curve.data();
    if (!kept) {
      (void)curve.delete_curve();
      // The entry is cleared along with the curve, so made no longer names a deleted entity if
      // creating the feature throws.
      curve = MOD_CURVE();
    }
  }
  feature = new GFCSweepFeature();
  feature->SetStartProfile(startProfile.data());
  feature->SetEndProfile(endProfile.data());
  feature->SetSketches(sketches);
  // Set once the feature holds the segments; from here its destructor deletes them, and a second
  // owner would free them again.
  sketchOwner.taken = true;
  feature->SetStartPosition(s0.get_coords());
  feature->SetEndPosition(endPosition.get_coords());
  made.Commit();
  return 1;
}
