// Splitting a sweep's faces into groove regions, and the groove test itself.

#include "param/sweep/GFCSweepRecognizer.h"

#include "base/geometry/FRConstants.h"
#include "geomutil/FRCurveUtil.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "param/FRSweepParameterizer.h"
#include "param/detail/FaceLists.h"

using fr::param::detail::AdjacentFaces;
using fr::param::detail::IsPlanar;
using fr::param::detail::PlanarNormal;

namespace {

// Deletes the regions appended after the first keep entries.
void DropRegionsFrom(AFRList<FRRegion*>& regions, int keep) {
  while (regions.num_entry() > keep) delete regions.pop();
}

}  // namespace

// Wraps the faces in a temporary pocket feature and returns the answer of the sweep parameterizer.
// An empty list is no groove, which GrowRegions relies on for an empty seed or band. The three
// output pointers may be null, as the calls in GrowRegions show.
int GFCSweepRecognizer::IsGroove(const AFRList<int>& faces, MOD_EDGE* pathEdge,
                                 FRUnitVector* direction, double* draftAngle) {
  if (faces.num_entry() == 0) return 0;
  FRUtilPocketFeature pocket;
  pocket.SetCreatedShellFaces(faces);
  FRSweepControls controls;
  controls.SetGrooveTolerance(m_controls.grooveTolerance);
  FRSweepParameterizer parameterizer(controls);
  // The parameterizer takes the edge by reference while pathEdge may be null, hence the local. It
  // is copied out whatever the answer, so callers must check the result first.
  MOD_EDGE path;
  const int answer = parameterizer.GetGrooveParameters(&pocket, path, draftAngle, direction);
  if (pathEdge) *pathEdge = path;
  return answer;
}

// Peels the faces from the outside inwards, making one region of each ring along the first outer
// loop. Returns the number of regions added. On failure it deletes those it added, keeps the ones
// already in the list, and returns 0.
int GFCSweepRecognizer::PeelBoundaryRings(const AFRList<int>& faces,
                                          AFRList<FRRegion*>& regions) {
  const int before = regions.num_entry();
  AFRList<int> remaining = faces;
  const int n = faces.num_entry();
  // Faces put back at the end of a round can keep the list from shrinking, so the rounds are
  // capped at n + 1.
  for (int round = 0; round <= n && remaining.num_entry() > 0; ++round) {
    const FRRegion whole(remaining);
    const AFRList<FRBoundary*>& loops = whole.GetOuterLoops();
    if (loops.num_entry() == 0) break;
    AFRList<int> coedges;
    loops[0]->GetBoundaryCoedges(coedges);
    AFRList<int> ring;
    for (int i = 0; i < coedges.num_entry(); ++i) {
      const int face = MOD_COEDGE(coedges[i]).owner_face().data();
      ring.add(face);
      (void)remaining.remove(face);
    }
    const int left = remaining.num_entry();
    AFRList<int> kept;
    for (int i = 0; i < ring.num_entry(); ++i) {
      const MOD_FACE face(ring[i]);
      int count = 0, neighbour = 0;
      for (int j = 0; j < remaining.num_entry(); ++j) {
        int convex = 0;
        if (face.IsAdjacent(MOD_FACE(remaining[j]), convex) == 1) {
          ++count;
          neighbour = remaining[j];
        }
      }
      // A ring face touching two or more inner faces stays in this ring and also goes back into
      // remaining, so that the next ring can use it too.
      if (count >= 2) {
        kept.push(ring[i]);
      } else if (count == 1 && left > 0) {
        const MOD_FACE other(neighbour);
        double dot = 0.0;
        // Two planar faces are compared by their plane normals. Otherwise the normals on both
        // sides of the shared edge are taken at its middle, since a curved face has no single
        // normal.
        if (IsPlanar(face) && IsPlanar(other)) {
          dot = PlanarNormal(face) % PlanarNormal(other);
        } else {
          const MOD_COEDGE shared = face.find_common_coedge(other);
          dot = shared.mid_norm() % shared.partner().mid_norm();
        }
        // The ring turns back on the faces inside it.
        if (dot < -FR_RESABS) {
          DropRegionsFrom(regions, before);
          return 0;
        }
      }
    }
    auto* region = new FRRegion(ring);
    // A ring of several faces must have exactly two outer loops, one on each side. A single face
    // is accepted whatever its loops.
    if (region->GetOuterLoops().num_entry() != 2 && ring.num_entry() > 1) {
      delete region;
      DropRegionsFrom(regions, before);
      return 0;
    }
    regions.push(region);
    remaining.add(kept);
  }
  return regions.num_entry() - before;
}

// Looks for edges that are offsets of one another and takes the faces beside them as the seed. The
// first group whose faces number at least two and are connected wins. If none does, the seed stays
// empty and GrowRegions adds nothing.
int GFCSweepRecognizer::FindSeedFaces(const AFRList<int>& faces, AFRList<FRRegion*>& regions) {
  AFRList<int> edges;
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST faceEdges;
    (void)MOD_FACE(faces[i]).all_edges(faceEdges);
    for (int e = 0; e < faceEdges.num_ents(); ++e) edges.add(faceEdges.get(e));
  }
  FRCurveUtil curveUtil;
  FRFaceUtil faceUtil;
  AFRList<int> seed;
  while (edges.num_entry() > 0 && seed.num_entry() == 0) {
    const MOD_EDGE first(edges[0]);
    (void)edges.remove_index(0);
    AFRList<int> group;
    group.push(first.data());
    // The index moves on only when nothing was removed, because a removal shifts the next edge
    // into place i.
    for (int i = 0; i < edges.num_entry();) {
      double distance = 0.0;
      if (curveUtil.AreCurvesOffset(first, MOD_EDGE(edges[i]), distance, FR_RESABS) == 1) {
        group.push(edges[i]);
        (void)edges.remove_index(i);
      } else {
        ++i;
      }
    }
    if (group.num_entry() < 2) continue;
    AFRList<int> sides;
    for (int i = 0; i < group.num_entry(); ++i) {
      const MOD_COEDGE coedge = MOD_EDGE(group[i]).coedge();
      for (const int face : {coedge.owner_face().data(), coedge.owner_face_partner().data()}) {
        // An edge on the rim of the sweep has a face outside it, which must not enter the seed.
        if (faces.find(face)) sides.add(face);
      }
    }
    if (sides.num_entry() >= 2 && faceUtil.AreConnected(sides) == 1) seed = sides;
  }
  return GrowRegions(seed, faces, regions);
}

// Grows groove bands outwards from the seed until every face is used. Returns the size of the
// whole list, including regions that were there on entry. If a band fails, the whole list goes to
// DeleteRegions, not just the new bands.
int GFCSweepRecognizer::GrowRegions(const AFRList<int>& seed, const AFRList<int>& faces,
                                    AFRList<FRRegion*>& regions) {
  AFRList<int> remaining = faces;
  if (!IsGroove(seed, nullptr, nullptr, nullptr)) return regions.num_entry();
  regions.push(new FRRegion(seed));
  remaining.remove(seed);
  AFRList<int> front = seed;
  while (remaining.num_entry() > 0) {
    AFRList<int> band, carried;
    for (int i = 0; i < front.num_entry(); ++i) {
      const AFRList<int> adjacent = AdjacentFaces(MOD_FACE(front[i]));
      AFRList<int> inRemaining;
      for (int j = 0; j < adjacent.num_entry(); ++j) {
        if (remaining.find(adjacent[j])) inRemaining.add(adjacent[j]);
      }
      // A front face with at most one unused neighbour hands over to it. One with more is carried
      // into the new band itself. If A touches only C while B touches D and E, the front {A, B}
      // gives the band {C, B}.
      if (inRemaining.num_entry() < 2) {
        band.add(inRemaining);
      } else {
        carried.push(front[i]);
      }
    }
    band.add(carried);
    // If every front face was carried, the band would only repeat the front and the loop would
    // never end. Faces that cannot be reached leave an empty band, which is no groove, so they
    // fail here too.
    if (!IsGroove(band, nullptr, nullptr, nullptr) ||
        carried.num_entry() == front.num_entry()) {
      DeleteRegions(regions);
      return 0;
    }
    regions.push(new FRRegion(band));
    front = band;
    remaining.remove(band);
  }
  return regions.num_entry();
}

// Returns the faces that meet the end face along the first connected run of shared edges, in the
// order of that run. A null or zero end face gives an empty list.
MODENT_LIST GFCSweepRecognizer::GetEndFaceSeedFaces(const int* endFace, const AFRList<int>& faces) {
  MODENT_LIST seeds;
  if (!endFace || !*endFace) return seeds;
  const MOD_FACE end(*endFace);
  const AFRList<int> adjacent = AdjacentFaces(end);
  AFRList<int> edges;
  for (int i = 0; i < adjacent.num_entry(); ++i) {
    if (!faces.find(adjacent[i])) continue;
    const MODENT_LIST shared = MOD_FACE(adjacent[i]).find_common_coedge_list(end);
    for (int c = 0; c < shared.num_ents(); ++c) edges.add(MOD_COEDGE(shared.get(c)).edge().data());
  }
  FREdgeUtil edgeUtil;
  AFRList<FREdgeRegion*> runs;
  (void)edgeUtil.CreateEdgeRegions(edges, runs);
  AFRList<int> run;
  // The edges are copied out before the runs are deleted on the next line. Later runs are ignored.
  if (runs.num_entry() > 0) run = runs[0]->GetEdges();
  edgeUtil.DeleteEdgeRegions(runs);
  for (int i = 0; i < run.num_entry(); ++i) {
    MOD_FACE first, second;
    MOD_EDGE(run[i]).adjacent_faces(first, second);
    // The end face may be on either side of the edge, so the other one is taken.
    if (first.data() == end.data()) {
      seeds.push(second.data());
    } else if (second.data() == end.data()) {
      seeds.push(first.data());
    }
  }
  return seeds;
}
