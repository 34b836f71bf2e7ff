// The blind recogniser's walls above a floor's open sides: a pocket milled down into passages
// keeps its end walls, which stand on the passages' ceilings and never meet its floor.

#include "base/geometry/FRBox.h"
#include "base/geometry/FRConstants.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLVertex.h"
#include "pocket/McPocketCandidate.h"
#include "pocket/blind/McBlindPocketRecognizer.h"

#include <cmath>
#include <vector>

namespace {

// Faces of a chain beyond one open side; a longer chain is no corner run of one pocket.
constexpr int kMaxChain = 6;
// Serves two tests between unit vectors. A dot product within 1e-6 of 0 allows a tilt of about
// 1e-6 rad, but one within 1e-6 of 1 allows about 1.4e-3 rad, since the cosine falls off as half
// the angle squared.
constexpr double kAlongTolerance = 1e-6;

// Smooth edges count as well as concave ones, so a chain can run on through a tangent joint. The
// absolute value makes the coedge's direction along the normal irrelevant.
bool IsConcaveCorner(const MOD_COEDGE& coedge, const FRUnitVector& normal) {
  const int cls = coedge.edge_mid_convexity();
  if (cls != MIL_EDGE_CONCAVE && cls != MIL_EDGE_SMOOTH_CONCAVE && cls != MIL_EDGE_SMOOTH_FLAT) {
    return false;
  }
  return std::fabs(coedge.mid_tangent() % normal) > 1.0 - kAlongTolerance;
}

// A wall swept along the normal that stays above the floor's plane.
bool StandsAboveFloor(const MOD_FACE& face, const FRPosition& root, const FRUnitVector& normal) {
  MODENT_LIST vertices;
  (void)face.all_vertices(vertices);
  // Without vertices the loop below would test nothing and accept the face.
  if (vertices.num_ents() == 0) return false;
  for (int i = 0; i < vertices.num_ents(); ++i) {
    const FRPosition p = MOD_VERTEX(vertices.get(i)).get_point();
    if ((p - root) % normal < 10.0 * FR_RESABS) return false;
    if (std::fabs(face.normal(p) % normal) > kAlongTolerance) return false;
  }
  return true;
}

// Depth-first search from one wall to the target through faces outside the ring. It holds
// references, so the floor, ring and side lists must outlive it; chain is both the current path
// and the guard against revisiting a face on it.
struct ChainSearch {
  const MOD_FACE& floor;
  const FRPosition& root;
  const FRUnitVector& normal;
  const AFRList<int>& ring;
  // Points at the open side and the directions the floor drops away in there.
  const std::vector<FRPosition>& sides;
  const std::vector<FRVector>& outwards;
  int target;
  AFRList<int> chain;

  // One open side is enough: sides[i] pairs with outwards[i], and the centre of the face's box
  // must lie past that point.
  bool BeyondOpenSide(const MOD_FACE& face) const {
    const FRBox box = face.get_box();
    const FRPosition centre = box.low() + 0.5 * (box.high() - box.low());
    for (std::size_t i = 0; i < sides.size(); ++i) {
      if ((centre - sides[i]) % outwards[i] > 0.0) return true;
    }
    return false;
  }

  // On true, chain holds the faces in order from the start wall to the target; on false it is as
  // it was on entry.
  bool From(const MOD_FACE& face) {
    MODENT_LIST outer, inner;
    face.all_coedges(&outer, &inner);
    for (const MODENT_LIST* list : {&outer, &inner}) {
      for (int i = 0; i < list->num_ents(); ++i) {
        const MOD_COEDGE coedge(list->get(i));
        const MOD_FACE next = coedge.owner_face_partner();
        if (next.isNULL() || next.data() == face.data() || !IsConcaveCorner(coedge, normal)) {
          continue;
        }
        if (next.data() == target) {
          // Walls that already touch give no chain, because an empty one would drop the run and
          // put nothing in its place.
          if (chain.num_entry() > 0) return true;
          continue;
        }
        // The target is tested first, so a chain already holding six faces can still close onto
        // it.
        if (chain.num_entry() >= kMaxChain || next.data() == floor.data() ||
            ring.find(next.data()) || chain.find(next.data()) ||
            !StandsAboveFloor(next, root, normal) || !BeyondOpenSide(next)) {
          continue;
        }
        chain.push(next.data());
        if (From(next)) return true;
        chain.remove_index(chain.num_entry() - 1);
      }
    }
    return false;
  }
};

}  // namespace

void McBlindPocketRecognizer::CloseRingAboveOpenSides(McPocketCandidate& cand,
                                                      const MODENT_LIST& loop) {
  if (cand.m_kind != McPocketKindBlind || cand.m_bBlendWall || cand.m_floorFaces.num_entry() == 0 ||
      cand.m_featureFaces.num_entry() < 2 || cand.m_sharedFaces.num_entry() == 0) {
    return;
  }
  const MOD_FACE floor(cand.m_floorFaces[0]);
  FRPosition root;
  FRUnitVector normal;
  if (!m_setup.GetPlaneParams(floor, root, normal).GetValue()) return;
  const AFRList<int> ring = cand.m_ringFaces;
  const int n = ring.num_entry();
  // Starting at a feature face keeps a run from being split at the list's ends. With ring s1, w1,
  // s2, w2, s3 and walls w1 and w2, the runs are s2 and then s3, s1.
  int start = -1;
  for (int i = 0; i < n && start < 0; ++i) {
    if (cand.m_featureFaces.find(ring[i])) start = i;
  }
  if (start < 0) return;
  AFRList<int> rebuilt, dropped, added;
  for (int k = 0; k < n;) {
    const int a = ring[(start + k) % n];
    rebuilt.push(a);
    AFRList<int> run;
    int j = k + 1;
    while (j < n && !cand.m_featureFaces.find(ring[(start + j) % n])) {
      run.push(ring[(start + j) % n]);
      ++j;
    }
    // After the last run j equals n, and the modulo leads back to the first wall. With a single
    // wall in the ring, a equals b and nothing is bridged.
    const int b = ring[(start + j) % n];
    bool bridged = false;
    if (run.num_entry() > 0 && a != b) {
      // Where the floor meets the run, and which way it drops away there.
      std::vector<FRPosition> sides;
      std::vector<FRVector> outwards;
      for (int i = 0; i < loop.num_ents(); ++i) {
        const MOD_COEDGE c(loop.get(i));
        if (!run.find(c.owner_face_partner().data())) continue;
        sides.push_back(c.mid_pos());
        // Tangent cross normal points away from a floor lying left of its coedge: tangent +x with
        // normal +z gives -y, while the floor is on +y.
        outwards.push_back(FRVector(c.mid_tangent() * normal));
      }
      ChainSearch search{floor, root, normal, ring, sides, outwards, b, AFRList<int>()};
      if (!sides.empty() && search.From(MOD_FACE(a))) {
        rebuilt.push(search.chain);
        added.push(search.chain);
        dropped.push(run);
        bridged = true;
      }
    }
    if (!bridged) rebuilt.push(run);
    k = j;
  }
  // The candidate is written only below this point, so it stays untouched when no gap was bridged.
  if (added.num_entry() == 0) return;
  cand.m_ringFaces = rebuilt;
  cand.m_featureFaces.add(added);
  for (int i = 0; i < dropped.num_entry(); ++i) {
    // A face may also sit in a run that was not bridged; it is then still in the ring and stays
    // shared.
    if (!rebuilt.find(dropped[i])) cand.m_sharedFaces.remove(dropped[i]);
  }
}
