#include "core/AfrLRegion.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRVector.h"
#include "core/control/AfrControls.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>

namespace {

bool InChain(const std::vector<MOD_COEDGE>& chain, const MOD_COEDGE& c) {
  return std::any_of(chain.begin(), chain.end(),
                     [&](const MOD_COEDGE& d) { return d.data() == c.data(); });
}

std::vector<MOD_COEDGE> CoedgesOf(const MOD_LOOP& loop) {
  std::vector<MOD_COEDGE> coedges;
  const MOD_COEDGE start = loop.start();
  MOD_COEDGE c = start;
  while (!c.isNULL()) {
    coedges.push_back(c);
    c = c.next();
    if (c.data() == start.data()) break;
  }
  return coedges;
}

bool FacesAcrossShareEdge(const MOD_COEDGE& a, const MOD_COEDGE& b) {
  const MOD_FACE fa = a.owner_face_partner(), fb = b.owner_face_partner();
  if (fa.isNULL() || fb.isNULL()) return false;
  return !fa.find_common_coedge(fb).isNULL();
}

FRUnitVector Chord(const FRPosition& from, const FRPosition& to) { return normalise(to - from); }

}  // namespace

int AFR_LREGION::IsNonConvexEdge(const MOD_COEDGE& coedge) {
  return MILIsConvexEdgeClass(coedge.edge_mid_convexity()) ? 0 : 1;
}

int AFR_LREGION::IsNonConvexLoop(const MOD_LOOP& loop) {
  for (const MOD_COEDGE& c : CoedgesOf(loop)) {
    if (!IsNonConvexEdge(c)) return 0;
  }
  return 1;
}

int AFR_LREGION::IsConvexLoop(const MOD_LOOP& loop) {
  for (const MOD_COEDGE& c : CoedgesOf(loop)) {
    if (IsNonConvexEdge(c)) return 0;
  }
  return 1;
}

int AFR_LREGION::ClassifyOuterLoop(const MOD_LOOP& loop) {
  for (const MOD_COEDGE& c : CoedgesOf(loop)) {
    const MOD_LOOP across = c.partner().loop();
    if (!across.external()) return 3;
    if (across.num_coedges() == 1) return 1;
    if (!IsNonConvexEdge(c)) return 3;
  }
  return 1;
}

int AFR_LREGION::ClassifyAcrossCoedge(const MOD_COEDGE& coedge) {
  const MOD_LOOP across = coedge.partner().loop();
  if (!across.external()) return 2;
  return IsNonConvexLoop(across) ? 1 : 3;
}

int AFR_LREGION::TurnsAgainstNormal(const FRVector& a, const FRVector& b, const FRVector& n) {
  if (parallel(a, b) != 0) return 0;
  return normalise(a * b) % normalise(n) <= -FR_RESABS ? 1 : 0;
}

void AFR_LREGION::ExtendTurningChain(std::vector<MOD_COEDGE>& chain) {
  if (chain.empty()) return;
  for (;;) {
    const MOD_COEDGE f = chain.front();
    const MOD_COEDGE d = f.previous();
    if (!d.isNULL() && FacesAcrossShareEdge(f, d) && !InChain(chain, d)) {
      const FRUnitVector chord = Chord(f.start_pos(), chain.back().end_pos());
      if (TurnsAgainstNormal(Chord(d.start_pos(), d.end_pos()), chord, f.start_norm())) {
        chain.insert(chain.begin(), d);
        continue;
      }
    }
    const MOD_COEDGE b = chain.back();
    const MOD_COEDGE e = b.next();
    if (!e.isNULL() && FacesAcrossShareEdge(b, e) && !InChain(chain, e)) {
      const FRUnitVector chord = Chord(chain.front().start_pos(), b.end_pos());
      if (TurnsAgainstNormal(chord, Chord(e.start_pos(), e.end_pos()), b.end_norm())) {
        chain.push_back(e);
        continue;
      }
    }
    return;
  }
}

void AFR_LREGION::AddAndGrow(int face, MODENT_LIST& region, int recurse) {
  if (face == 0 || region.find(face)) return;
  region.push(face);
  if (recurse) GrowConnected(face, region);
}

void AFR_LREGION::AddFacesAcrossLoop(const MOD_LOOP& loop, MODENT_LIST& region, int recurse) {
  MODENT_LIST faces;
  loop.all_adjacent_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) AddAndGrow(faces.get(i), region, recurse);
}

void AFR_LREGION::AddChainFaces(const std::vector<MOD_COEDGE>& chain, MODENT_LIST& region,
                                int recurse) {
  if (chain.size() <= 1) return;
  for (const MOD_COEDGE& c : chain) AddAndGrow(c.owner_face_partner().data(), region, recurse);
}

void AFR_LREGION::AddTurningChainsOfLoop(const MOD_LOOP& loop, MODENT_LIST& region, int recurse) {
  std::vector<MOD_COEDGE> found;
  for (const MOD_COEDGE& c : CoedgesOf(loop)) {
    if (InChain(found, c)) continue;
    std::vector<MOD_COEDGE> chain{c};
    ExtendTurningChain(chain);
    if (chain.size() > 1) {
      AddChainFaces(chain, region, recurse);
      found.insert(found.end(), chain.begin(), chain.end());
    }
  }
}

void AFR_LREGION::AddTurningChainAcross(const MOD_COEDGE& coedge, MODENT_LIST& region,
                                        int recurse) {
  const MOD_COEDGE partner = coedge.partner();
  if (partner.isNULL()) return;
  std::vector<MOD_COEDGE> chain{partner};
  ExtendTurningChain(chain);
  AddChainFaces(chain, region, recurse);
}

void AFR_LREGION::Build(const MODENT_LIST& seeds, MODENT_LIST& region, int mode) {
  m_mode = mode;
  m_seeds = seeds;
  for (int i = 0; i < m_seeds.num_ents(); ++i) {
    const int seed = m_seeds.get(i);
    if (m_mode == 1) {
      MODENT_LIST grown;
      grown.push(seed);
      GrowPerSeed(seed, grown);
      for (int k = 0; k < grown.num_ents(); ++k) (void)region.add(grown.get(k));
    } else if (m_mode == 2) {
      GrowConnected(seed, region);
    }
  }
}

void AFR_LREGION::GrowPerSeed(int faceTag, MODENT_LIST& list) {
  const MOD_FACE face(faceTag);
  MODENT_LIST outer, inner;
  face.all_loops(outer, inner);

  for (int i = 0; i < inner.num_ents(); ++i) {
    const MOD_LOOP loop(inner.get(i));
    if (!IsNonConvexLoop(loop) && !IsConvexLoop(loop)) continue;
    MODENT_LIST collected;
    bool touchesSeed = false;
    for (const MOD_COEDGE& c : CoedgesOf(loop)) {
      const int across = c.owner_face_partner().data();
      if (across == 0 || list.find(across)) continue;
      (void)collected.add(across);
      touchesSeed = touchesSeed || m_seeds.find(across);
    }
    if (afr_controls::getLocalFeatureFaceCheck() == 0 || touchesSeed) {
      for (int k = 0; k < collected.num_ents(); ++k) (void)list.add(collected.get(k));
    }
  }

  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_LOOP loop(outer.get(i));
    const std::vector<MOD_COEDGE> coedges = CoedgesOf(loop);
    if (coedges.size() == 1) {
      const MOD_COEDGE partner = coedges[0].partner();
      const int across = partner.owner_face().data();
      if (!partner.isNULL() && partner.loop().external() && !list.find(across)) list.push(across);
    } else if (!IsNonConvexLoop(loop)) {
      AddTurningChainsOfLoop(loop, list, 0);
    }
  }

  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_LOOP loop(outer.get(i));
    if (ClassifyOuterLoop(loop) == 1) {
      AddFacesAcrossLoop(loop, list, 0);
      continue;
    }
    for (const MOD_COEDGE& c : CoedgesOf(loop)) {
      const int across = c.owner_face_partner().data();
      if (across == 0 || list.find(across)) continue;
      switch (ClassifyAcrossCoedge(c)) {
        case 1:
          AddAndGrow(across, list, 0);
          AddFacesAcrossLoop(c.partner().loop(), list, 0);
          break;
        case 2:
          AddFacesAcrossLoop(c.partner().loop(), list, 0);
          break;
        default:
          AddTurningChainAcross(c, list, 0);
          break;
      }
    }
  }
}

void AFR_LREGION::GrowConnected(int faceTag, MODENT_LIST& region) {
  const MOD_FACE face(faceTag);
  MODENT_LIST outer, inner;
  face.all_loops(outer, inner);

  for (int i = 0; i < inner.num_ents(); ++i) {
    const MOD_LOOP loop(inner.get(i));
    if (IsNonConvexLoop(loop) || IsConvexLoop(loop)) AddFacesAcrossLoop(loop, region, 1);
  }
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_LOOP loop(outer.get(i));
    if (ClassifyOuterLoop(loop) == 1) {
      AddFacesAcrossLoop(loop, region, 1);
      continue;
    }
    AddTurningChainsOfLoop(loop, region, 1);
    for (const MOD_COEDGE& c : CoedgesOf(loop)) {
      const int across = c.owner_face_partner().data();
      if (across == 0 || region.find(across)) continue;
      switch (ClassifyAcrossCoedge(c)) {
        case 1:
          AddAndGrow(across, region, 1);
          AddFacesAcrossLoop(c.partner().loop(), region, 1);
          break;
        case 2:
          AddFacesAcrossLoop(c.partner().loop(), region, 1);
          break;
        default:
          AddTurningChainAcross(c, region, 1);
          break;
      }
    }
  }
}
