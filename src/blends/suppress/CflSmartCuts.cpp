// The second half of a chain's analysis: cuts along runs of support coedges where a
// neighbouring blend's spring starts, end splits and faces handed to face deletion.

#include "blends/CflChain.h"
#include "blends/CflFaceAttrib.h"
#include "blends/CflModelAttribs.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

namespace {

// Sorts the coedges round a chain's blend faces into records that later surgery and geometry steps
// act on. Cuts are found by walking from a support coedge beside a spring, across cross edges from
// face to face, until the run ends in a recognised way; a run may be divided in two round a face
// cut. Coedges not yet handled become end splits when the nearest springs either way lie on
// different sides, and otherwise their whole face is recorded for deletion. The handled flag in
// the coedge data is shared by these steps and keeps a coedge from being taken up twice, so the
// order in which they run matters.
MOD_COEDGE Step(const MOD_COEDGE& c, int forward) { return forward ? c.next() : c.previous(); }

// A loop is never longer than this; the bound guards a broken chain of links.
constexpr int kMaxLoop = 100000;

}  // namespace

// Returns 1 when at least one cut was recorded. A 0 can simply mean that the chain has no such
// run, and is not in itself a failure.
int CflSmartSuppressor::ComputeCutInfos(CflChain* chain,
                                        std::vector<std::unique_ptr<CflCutInfo>>& cuts) {
  if (!chain) return 0;
  int found = 0;
  const AFRList<CflFeature*> features = chain->GetFeatures();
  for (int f = 0; f < features.num_entry(); ++f) {
    if (!features[f] || !features[f]->GetFeatureData()) continue;
    MODENT_LIST outer;
    CflGetOuterLoopCoedges(MOD_FACE(features[f]->GetFeatureData()->GetFace()), outer);
    for (int i = 0; i < outer.num_ents(); ++i) {
      const MOD_COEDGE a(outer.get(i));
      const CflSmartCoedgeData* aData = CflGetSmartCoedgeData(a);
      if (!aData || aData->handled) continue;
      const int t = aData->coedgeType;
      if (t != CflCoedgeOppositeSpring && t != CflCoedgeSharpSupport) continue;
      int forward = 1;
      // Looks round the corner before a for a neighbouring blend's spring. The forward direction
      // wins when both corners have one; the backward one is tried only if this coedge has data
      // but is no spring.
      MOD_COEDGE s = a.previous().partner().previous();
      if (!CflGetSmartCoedgeData(s)) continue;
      if (CflSmartCoedgeType(s) != CflCoedgeSpring) {
        forward = 0;
        s = a.next().partner().next();
        if (CflSmartCoedgeType(s) != CflCoedgeSpring) continue;
      }
      const MOD_COEDGE start = forward ? s.partner().previous() : s.partner().next();
      // An opposite spring counts only when the face across it is one of m_featureFaces; a sharp
      // support needs no such test.
      if (t == CflCoedgeOppositeSpring && !m_featureFaces.find(a.owner_face_partner().data())) {
        continue;
      }
      MOD_COEDGE z = a;
      MOD_COEDGE end;
      int endKind = 0;
      int ended = 0;
      std::vector<std::unique_ptr<CflEdgeCut>> walk;
      // Each turn handles one face of the run: record z, step past the coedges of type t, then
      // look across the coedge y that follows. The run counts only if it sets ended; every other
      // way out of the loop drops it.
      for (int guard = 0; guard < kMaxLoop; ++guard) {
        auto cut = std::make_unique<CflEdgeCut>();
        cut->coedge = z.data();
        if (t == CflCoedgeOppositeSpring) {
          if (const CflFeatureFaceAttrib* attrib =
                  QueryCflFeatureFaceAttrib(z.owner_face_partner())) {
            cut->feature = attrib->GetFeature();
          }
        }
        walk.push_back(std::move(cut));
        MOD_COEDGE y = Step(z, forward);
        // Further coedges of the same type on this face are passed over without an edge cut of
        // their own.
        for (int inner = 0; inner < kMaxLoop && CflSmartCoedgeType(y) == t; ++inner)
          y = Step(y, forward);
        if (!CflGetSmartCoedgeData(y)) break;
        const MOD_COEDGE k = forward ? y.partner().next() : y.partner().previous();
        if (CflSmartCoedgeType(y) == CflCoedgeCross) {
          if (!CflGetSmartCoedgeData(k)) break;
          // Across the cross edge lies another spring: the run ends there with kind 0, for which
          // OpenCut removes the closing edge again.
          if (CflSmartCoedgeType(k) == CflCoedgeSpring) {
            end = forward ? k.partner().next() : k.partner().previous();
            endKind = 0;
            ended = 1;
            break;
          }
          // The same kind of support goes on behind the cross edge, so the walk continues on the
          // next face.
          if (CflSmartCoedgeType(k) == t) {
            z = k;
            continue;
          }
          break;
        }
        end = k;
        // h is reached by turning about the far vertex of z the other way from k. When y directly
        // follows z, the two agree if just three edges meet there: one way round gives z, y, k and
        // the other z, h. Only then does the run end with kind 1, whose closing edge OpenCut
        // keeps.
        const MOD_COEDGE h =
            forward ? z.partner().previous().partner() : z.partner().next().partner();
        if (end.data() == h.data()) {
          endKind = 1;
          ended = 1;
        }
        break;
      }
      if (!ended) continue;

      std::unique_ptr<CflFaceCut> faceCut;
      size_t at = walk.size();
      // Looks for the first blend along the run that can take a face cut. Both neighbours of its
      // coedge w must be cross coedges of that blend, and past each of them the edge continuing
      // the blend's far side must border the same face as before, so that the far support runs on
      // beyond both ends.
      if (m_options.GetCrossCutOption() == 1) {
        for (size_t p = 0; p < walk.size(); ++p) {
          CflEdgeCut* cut = walk[p].get();
          if (!cut->feature || !cut->feature->GetFeatureData()) continue;
          const MOD_COEDGE x(cut->coedge);
          const MOD_COEDGE w = x.partner();
          const MOD_COEDGE v = w.next();
          const MOD_COEDGE u = w.previous();
          const AFRList<int>& crossCoedges = cut->feature->GetFeatureData()->GetCrossCoedges();
          if (!crossCoedges.find(v.data()) || !crossCoedges.find(u.data())) continue;
          if (v.partner().previous().owner_face_partner().data() !=
              v.next().owner_face_partner().data()) {
            continue;
          }
          if (u.partner().next().owner_face_partner().data() !=
              u.previous().owner_face_partner().data()) {
            continue;
          }
          faceCut = std::make_unique<CflFaceCut>();
          // The coedge on the blend's far side, behind the cross edge. OpenCut takes the corner
          // reference points from its ends, and ComputeCutGeometry builds the new surface from the
          // curve of its edge.
          cut->crossNext = v.next().data();
          at = p;
          break;
        }
      }
      auto info = std::make_unique<CflCutInfo>();
      if (!faceCut) {
        auto chainCut = std::make_unique<CflChainCut>();
        chainCut->endKind = endKind;
        chainCut->forward = forward;
        chainCut->edgeCuts = std::move(walk);
        chainCut->startCoedge = start.data();
        chainCut->endCoedge = end.data();
        chainCut->Mark();
        info->chainCuts.push_back(std::move(chainCut));
      } else {
        // The entry at the face cut leaves the walk, and the rest is shared out between two chain
        // cuts that approach it from either end.
        faceCut->edgeCuts.push_back(std::move(walk[at]));
        faceCut->Mark();
        auto first = std::make_unique<CflChainCut>();
        first->endKind = 2;
        first->forward = forward;
        first->startCoedge = start.data();
        for (size_t p = 0; p < at; ++p) first->edgeCuts.push_back(std::move(walk[p]));
        auto second = std::make_unique<CflChainCut>();
        second->endKind = 2;
        // The second half starts at the far end and runs the opposite way, so its entries are
        // taken in reverse. With five entries and at = 2, the first half gets 0 and 1, the second
        // gets 4 and then 3.
        second->forward = forward ? 0 : 1;
        second->startCoedge = end.data();
        for (size_t p = walk.size(); p > at + 1; --p)
          second->edgeCuts.push_back(std::move(walk[p - 1]));
        first->Mark();
        second->Mark();
        // The first half must stay in front: ComputeCutGeometry reads the sweep axis from the face
        // at chainCuts[0]'s start coedge.
        info->chainCuts.push_back(std::move(first));
        info->chainCuts.push_back(std::move(second));
        info->faceCuts.push_back(std::move(faceCut));
      }
      cuts.push_back(std::move(info));
      found = 1;
    }
  }
  return found;
}

int CflSmartSuppressor::ComputeFaceDeletionInfos(CflChain* chain, CflChainInfo* info) {
  if (!chain || !info) return 0;
  const AFRList<CflFeature*> features = chain->GetFeatures();
  for (int f = 0; f < features.num_entry(); ++f) {
    if (!features[f] || !features[f]->GetFeatureData()) continue;
    MODENT_LIST outer;
    MODENT_LIST inner;
    MOD_FACE(features[f]->GetFeatureData()->GetFace()).all_coedges(&outer, &inner);
    // Inner loops are treated like the outer one, so coedges round holes are recorded as well.
    outer.push(inner);
    for (int i = 0; i < outer.num_ents(); ++i) {
      const MOD_COEDGE c(outer.get(i));
      const CflSmartCoedgeData* data = CflGetSmartCoedgeData(c);
      // Tested afresh for each coedge, since a record made earlier in this loop may have claimed
      // it.
      if (!data || data->handled) continue;
      // An end split is preferred; face deletion is the fallback, and the analysis fails if the
      // face carries no feature attribute.
      if (AddEndSplitInfo(c, info)) continue;
      if (!AddDelFaceInfo(c, info)) return 0;
    }
  }
  return 1;
}

// Walks the loop both ways from the coedge to the first spring and returns 1 when both springs are
// on the same side. With claim set, the non-spring coedges passed on the way are marked handled;
// the starting coedge is left to the caller.
int CflSmartSuppressor::FindNearestSupports(const MOD_COEDGE& coedge, MOD_COEDGE& forward,
                                            MOD_COEDGE& backward, int claim) {
  // Two different start values, so that walks which both meet no spring do not compare as equal.
  int forwardSide = -1;
  int backwardSide = -2;
  for (int pass = 0; pass < 2; ++pass) {
    const int ahead = pass == 0;
    MOD_COEDGE c = Step(coedge, ahead);
    for (int guard = 0; guard < kMaxLoop && !c.isNULL() && c.data() != coedge.data(); ++guard) {
      CflSmartCoedgeData* data = CflGetSmartCoedgeData(c);
      if (data) {
        if (data->coedgeType == CflCoedgeSpring) {
          if (ahead) {
            forward = c;
            forwardSide = data->side;
          } else {
            backward = c;
            backwardSide = data->side;
          }
          break;
        }
        if (claim) data->handled = 1;
      }
      c = Step(c, ahead);
    }
  }
  // A walk that met no spring leaves its side unknown: the two count as different.
  return forwardSide == backwardSide ? 1 : 0;
}

int CflSmartSuppressor::AddEndSplitInfo(const MOD_COEDGE& coedge, CflChainInfo* info) {
  CflSmartCoedgeData* data = CflGetSmartCoedgeData(coedge);
  if (!data || !info) return 0;
  MOD_COEDGE forward;
  MOD_COEDGE backward;
  // The claims are made only once a record will hold them, so that no coedge counts as
  // handled without one.
  if (FindNearestSupports(coedge, forward, backward, 0) == 1) return 0;
  if (forward.isNULL() || backward.isNULL()) return 0;
  const CflFeatureFaceAttrib* attrib = QueryCflFeatureFaceAttrib(backward.owner_face());
  if (!attrib) return 0;
  data->handled = 1;
  (void)FindNearestSupports(coedge, forward, backward, 1);
  // The record spans what lies between the two springs. In a loop A, x, c, y, B with springs A and
  // B, starting at c finds A backward and B forward, so the split gets x and y, and all three
  // coedges are now handled.
  auto split = std::make_unique<CflEndSplitInfo>(backward.next(), forward.previous());
  split->SetFeature(attrib->GetFeature());
  info->endSplitInfos.push_back(std::move(split));
  return 1;
}

int CflSmartSuppressor::AddDelFaceInfo(const MOD_COEDGE& coedge, CflChainInfo* info) {
  CflSmartCoedgeData* data = CflGetSmartCoedgeData(coedge);
  if (!data || !info) return 0;
  const MOD_FACE face = coedge.owner_face();
  // Checked before anything is marked, so a refusal leaves the handled flags as they were.
  if (!QueryCflFeatureFaceAttrib(face)) return 0;
  data->handled = 1;
  MOD_COEDGE c = coedge;
  // Claims the whole loop, springs included, because the face goes as one piece and its other
  // coedges need no record.
  for (int guard = 0; guard < kMaxLoop; ++guard) {
    if (CflSmartCoedgeData* d = CflGetSmartCoedgeData(c)) d->handled = 1;
    c = c.next();
    if (c.isNULL() || c.data() == coedge.data()) break;
  }
  auto record = std::make_unique<CflDelFaceInfo>();
  record->AddFace(face.data());
  info->delFaceInfos.push_back(std::move(record));
  return 1;
}

int CflSmartSuppressor::HasType4Support(CflFeature* feature) {
  if (!feature || !feature->GetFeatureData()) return 0;
  const CflFeatureData* data = feature->GetFeatureData();
  return data->GetSupportCoedgeType1() == CflCoedgeOppositeSpring ||
                 data->GetSupportCoedgeType2() == CflCoedgeOppositeSpring
             ? 1
             : 0;
}

// Tests the loop once round, ending with the coedge itself. It returns 0 as soon as an unhandled
// coedge other than a spring has its nearest springs on the same side, a case AddEndSplitInfo
// would refuse. Nothing is claimed here.
int CflSmartSuppressor::HasNoSameSideEnd(const MOD_COEDGE& coedge) {
  MOD_COEDGE c = coedge.next();
  for (int guard = 0; guard < kMaxLoop && !c.isNULL(); ++guard) {
    const CflSmartCoedgeData* data = CflGetSmartCoedgeData(c);
    if (data && !data->handled && data->coedgeType != CflCoedgeSpring) {
      MOD_COEDGE forward;
      MOD_COEDGE backward;
      if (FindNearestSupports(c, forward, backward, 0) == 1) return 0;
    }
    if (c.data() == coedge.data()) break;
    c = c.next();
  }
  return 1;
}

// Handles chains in which some blends have an opposite spring as support. Those blends' faces are
// recorded for deletion, and the coedges they share with the chain's other blends become end
// splits or, failing the loop test, face deletions.
int CflSmartSuppressor::ComputeSupportInfos(CflChain* chain, CflChainInfo* info) {
  if (!chain || !info) return 0;
  const AFRList<CflFeature*> features = chain->GetFeatures();
  const AFRList<int> chainFaces = chain->GetFeatureFaces();
  AFRList<int> listA;
  AFRList<int> listB;
  for (int f = 0; f < features.num_entry(); ++f) {
    CflFeature* feature = features[f];
    if (!HasType4Support(feature)) continue;
    const MOD_FACE face(feature->GetFeatureData()->GetFace());
    MODENT_LIST all;
    MODENT_LIST outer;
    face.get_adjacent_faces(all, &outer, nullptr);
    for (int i = 0; i < outer.num_ents(); ++i) {
      const int n = outer.get(i);
      if (!chainFaces.find(n)) continue;
      const CflFeatureFaceAttrib* attrib = QueryCflFeatureFaceAttrib(MOD_FACE(n));
      if (!attrib || !attrib->GetFeature() || HasType4Support(attrib->GetFeature())) continue;
      // The lists run in parallel: entry i pairs a neighbour without such a support with the face
      // that has one. A neighbour touching two of these faces appears twice, once for each.
      listA.push(n);
      listB.push(face.data());
    }
  }
  if (listA.num_entry() != listB.num_entry()) return 0;
  AFRList<int> common;
  for (int i = 0; i < listA.num_entry(); ++i) {
    const MODENT_LIST shared = MOD_FACE(listA[i]).find_common_coedge_list(MOD_FACE(listB[i]));
    for (int j = 0; j < shared.num_ents(); ++j) common.add(shared.get(j));
  }
  // These faces are claimed before the shared coedges are looked at, so HasNoSameSideEnd skips
  // whatever has been handled by then.
  for (int f = 0; f < features.num_entry(); ++f) {
    CflFeature* feature = features[f];
    if (!HasType4Support(feature)) continue;
    const MOD_COEDGE start = MOD_FACE(feature->GetFeatureData()->GetFace()).loop().start();
    if (!AddDelFaceInfo(start, info)) return 0;
  }
  for (int i = 0; i < common.num_entry(); ++i) {
    const MOD_COEDGE c(common[i]);
    const int made = HasNoSameSideEnd(c) ? AddEndSplitInfo(c, info) : AddDelFaceInfo(c, info);
    if (!made) return 0;
  }
  return 1;
}
