/*
 * Takes recognised hole chains out of a body by deleting their faces. Layer suppression tries the
 * faces of all layers in one deletion, then each layer, then the single chains in repeated passes;
 * chain suppression starts at the passes. Each of these routes gathers faces, takes away those
 * GetExcludedFaces names and goes through DeleteHoleFaces, and newly set suppressed flags follow a
 * deletion that reported success. The flags also carry the order, since SuppressChain makes a
 * chain wait until the other chains ending on it are flagged.
 */
#include "holes/FRHoleLayerSuppressor.h"

#include "base/geometry/FRConstants.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FRRegion.h"
#include "holes/FRHoleLayer.h"
#include "holes/FRHoleMessages.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <vector>

namespace {

// Features with more support faces than this at an end hold the body together.
constexpr int kMaxSupportFaces = 50;
// Slivers of a cylinder or cone narrower than 30 degrees are left in the body.
constexpr double kMinWrapAngle = 0.5235987755983;

// The two overloads let FilterByVolumeType take layers and chains alike: a layer is judged by its
// first chain, and a null or empty layer gives null.
FRHoleChain* FirstChain(FRHoleLayer* layer) {
  return layer && layer->GetChains().num_entry() > 0 ? layer->GetChains()[0] : nullptr;
}
FRHoleChain* FirstChain(FRHoleChain* chain) { return chain; }

// Null entries and chains that are not suppressible do not count against the result, so an empty
// list gives true.
bool AllSuppressed(const AFRList<FRHoleChain*>& chains) {
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (chains[i] && chains[i]->GetSuppressibleFlag() && !chains[i]->GetSuppressedFlag()) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Appends to faces without emptying it. The answer is 1 even for a null chain, so callers need no
// check of their own before subtracting the list.
int FRHoleLayerSuppressor::GetExcludedFaces(FRHoleChain* chain, AFRList<int>& faces) {
  if (!chain) return 1;
  const AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    FRHoleFeature* f = features[i];
    if (!f || !f->GetHoleParam()) continue;
    // The limit itself is still allowed: 50 support faces at an end pass, 51 keep the whole
    // feature.
    bool excluded = f->GetSupportEndFaces1().num_entry() > kMaxSupportFaces ||
                    f->GetSupportEndFaces2().num_entry() > kMaxSupportFaces;
    // The tolerance puts a wrap of exactly 30 degrees on the narrow side. A narrow feature is kept
    // only if a shell face has the cone surface type; without one it can still be deleted.
    if (!excluded && f->GetHoleParam()->GetWrapAngle() < kMinWrapAngle + FR_RESABS) {
      const AFRList<int>& shell = f->GetShellFaces();
      for (int j = 0; j < shell.num_entry() && !excluded; ++j) {
        excluded = MOD_FACE(shell[j]).geometry().type() == mil_surf_cone;
      }
    }
    if (!excluded) continue;
    AFRList<int> own;
    f->GetFeatureFaces(own, 1);
    faces.add(own);
  }
  return 1;
}

// An empty list is answered with 0, so a chain whose faces were all excluded is not flagged as
// suppressed. A list whose faces have all left the body already gives 1 further down.
int FRHoleLayerSuppressor::DeleteHoleFaces(AFRList<int> faces) {
  if (faces.num_entry() == 0) return 0;
  const MOD_BODY body(m_body);
  MODENT_LIST all;
  body.all_faces(all);
  AFRList<int> bodyFaces;
  for (int i = 0; i < all.num_ents(); ++i) bodyFaces.push(all.get(i));
  if (bodyFaces.num_entry() > 0) {
    AFRList<int> remaining = bodyFaces;
    remaining.remove(faces);
    const int after = GetNumRegions(remaining);
    // Deleting may not raise the number of separate regions above one. A body going from 1 region
    // to 2 is refused; one that had 2 and keeps 2 goes on. The count before is needed only when
    // more than one region would remain.
    if (after > 1 && GetNumRegions(bodyFaces) < after) return 0;
  }
  MODENT_LIST doomed;
  for (int i = 0; i < faces.num_entry(); ++i) {
    // Faces taken out by an earlier attempt must not reach the kernel again, so only those still
    // in the body are passed on.
    if (bodyFaces.find(faces[i])) doomed.add(faces[i]);
  }
  if (doomed.num_ents() == 0) return 1;
  // Holes and bosses whose rims are whole inner loops of the faces round them go without
  // healing the body: the faces round them cover the openings as they are.
  std::vector<PK_FACE_t> tags;
  for (int i = 0; i < doomed.num_ents(); ++i) tags.push_back(doomed.get(i));
  if (FR_KERNEL_FACE_delete_enclosed(static_cast<int>(tags.size()), tags.data()) ==
      PK_ERROR_no_errors) {
    (void)body.removeRedundantTopology();
    return 1;
  }
  // Else the groups of faces that go so go first: the whole body's healing, which costs in
  // proportion to what it removes, takes only the others.
  int nLeft = 0;
  PK_FACE_t* left = nullptr;
  if (FR_KERNEL_FACE_delete_enclosed_groups(static_cast<int>(tags.size()), tags.data(), &nLeft,
                                            &left) != PK_ERROR_no_errors) {
    // The body is as it was: the whole body's healing takes every face.
    nLeft = static_cast<int>(tags.size());
  } else if (nLeft < static_cast<int>(tags.size())) {
    // Rebuilds the list from what the kernel left. With 12 faces given and 4 left, the healing
    // below gets those 4; with 12 left no group went, and the list stays as it was.
    doomed.clear();
    for (int i = 0; i < nLeft; ++i) doomed.add(left[i]);
  }
  PK_MEMORY_free(left);
  if (nLeft == 0) {
    (void)body.removeRedundantTopology();
    return 1;
  }
  // A failure here may leave the groups that went above gone: their faces are no longer in
  // the body, which the next attempt takes as done.
  return body.delete_faces_heal_loop_independent(doomed) ? 1 : 0;
}

// Tells whether the chain counts as gone, not whether this call removed it: one already flagged
// gives 1 at once, before its suppressible flag is looked at.
int FRHoleLayerSuppressor::SuppressChain(FRHoleChain* chain) {
  if (!chain) return 0;
  if (chain->GetSuppressedFlag()) return 1;
  if (!chain->GetSuppressibleFlag()) return 0;
  // If chain A ends on chain B, B is refused while A is unflagged. The refusal changes nothing, so
  // a later pass can try B again.
  const AFRList<FRHoleChain*> endedOnBy = chain->GetEndedOnByChains();
  for (int i = 0; i < endedOnBy.num_entry(); ++i) {
    // A chain listed among its own would wait for itself for ever.
    if (endedOnBy[i] && endedOnBy[i] != chain && !endedOnBy[i]->GetSuppressedFlag()) return 0;
  }
  AFRList<int> faces, excluded;
  chain->GetFeatureFaces(faces, 1);
  GetExcludedFaces(chain, excluded);
  faces.remove(excluded);
  if (!DeleteHoleFaces(faces)) return 0;
  chain->SetSuppressedFlag(1);
  return 1;
}

// Deletes the layer's faces in one step, without the waiting rule of SuppressChain, because chains
// that end on each other go together.
int FRHoleLayerSuppressor::SuppressLayer(FRHoleLayer* layer) {
  try {
    if (!layer) return 0;
    AFRList<int> faces;
    if (!layer->GetUnsuppressedFaces(faces, 1)) return 0;
    // No faces to remove counts as done. A list emptied by the exclusions below is different:
    // DeleteHoleFaces answers 0 and no flag is set.
    if (faces.num_entry() == 0) return 1;
    const AFRList<FRHoleChain*>& chains = layer->GetChains();
    for (int i = 0; i < chains.num_entry(); ++i) {
      AFRList<int> excluded;
      GetExcludedFaces(chains[i], excluded);
      faces.remove(excluded);
    }
    if (!DeleteHoleFaces(faces)) return 0;
    for (int i = 0; i < chains.num_entry(); ++i) {
      if (chains[i] && chains[i]->GetSuppressibleFlag()) chains[i]->SetSuppressedFlag(1);
    }
    return 1;
  } catch (...) {
    // A failure of this layer only; the caller goes on with the next.
    return 0;
  }
}

// A layer that cannot give its faces turns the result to 0 but does not hold back the others. The
// 0 then sends SuppressLayers on to its layer-by-layer loop.
int FRHoleLayerSuppressor::SuppressAllLayers(const AFRList<FRHoleLayer*>& layers) {
  int result = 1;
  AFRList<int> faces;
  for (int i = 0; i < layers.num_entry(); ++i) {
    if (!layers[i]) continue;
    AFRList<int> own;
    if (!layers[i]->GetUnsuppressedFaces(own, 1)) {
      result = 0;
      continue;
    }
    faces.add(own);
  }
  // Exclusions are taken away only after every layer's faces are gathered, so a face kept for one
  // layer's chain stays even if another layer supplied it.
  for (int i = 0; i < layers.num_entry(); ++i) {
    if (!layers[i]) continue;
    const AFRList<FRHoleChain*>& chains = layers[i]->GetChains();
    for (int j = 0; j < chains.num_entry(); ++j) {
      AFRList<int> excluded;
      GetExcludedFaces(chains[j], excluded);
      faces.remove(excluded);
    }
  }
  if (faces.num_entry() == 0) return 0;
  if (!DeleteHoleFaces(faces)) return 0;
  for (int i = 0; i < layers.num_entry(); ++i) {
    if (!layers[i]) continue;
    AFRList<int> own;
    // Asked again only for its answer: the chains of a layer that gives no faces must not be
    // flagged.
    if (!layers[i]->GetUnsuppressedFaces(own, 1)) continue;
    const AFRList<FRHoleChain*>& chains = layers[i]->GetChains();
    for (int j = 0; j < chains.num_entry(); ++j) {
      if (chains[j] && chains[j]->GetSuppressibleFlag()) chains[j]->SetSuppressedFlag(1);
    }
  }
  return result;
}

template <class T>
void FRHoleLayerSuppressor::FilterByVolumeType(AFRList<T*>& items) {
  // Volume type 1 follows the holes flag and type 2 the bosses flag. With holes 0 and bosses 1,
  // items of type 1 are dropped and all others stay, as do items without a first chain.
  const int holes = m_controls.GetSuppressHolesFlag();
  const int bosses = m_controls.GetSuppressBossesFlag();
  AFRList<T*> dropped;
  for (int i = 0; i < items.num_entry(); ++i) {
    FRHoleChain* first = FirstChain(items[i]);
    if (!first) continue;
    if ((!holes && first->GetVolumeType() == 1) || (!bosses && first->GetVolumeType() == 2)) {
      dropped.push(items[i]);
    }
  }
  items.remove(dropped);
}

// With B before A in the list and A ending on B, pass one removes A, pass two removes B, and pass
// three finds nothing and returns 1. Every further pass needs a chain to have left the list, which
// ends the loop. A 1 does not mean that all went; AllSuppressed decides that.
int FRHoleLayerSuppressor::SuppressChainPasses(AFRList<FRHoleChain*>& chains) {
  using namespace FRHoleCallBackRows;
  for (;;) {
    int suppressed = 0;
    // The pass walks a copy because suppressed chains are removed from the caller's list on the
    // way.
    AFRList<FRHoleChain*> pass = chains;
    for (int i = 0; i < pass.num_entry(); ++i) {
      if (!SuppressChain(pass[i])) continue;
      ++suppressed;
      chains.remove(pass[i]);
      if (!m_progress.Notify(FRHOLE_FACES_TO_PROCESS, pass[i])) return 0;
    }
    if (suppressed == 0) return 1;
  }
}

int FRHoleLayerSuppressor::SuppressLayers(AFRList<FRHoleLayer*>& layers) {
  using namespace FRHoleCallBackRows;
  // A lone through hole whose far rim meets concave edges stays: its faces hold others.
  for (int i = 0; i < layers.num_entry(); ++i) {
    FRHoleLayer* layer = layers[i];
    if (!layer || layer->GetChains().num_entry() != 1) continue;
    FRHoleChain* chain = layer->GetChains()[0];
    if (!chain || chain->GetChainType() != 3) continue;
    const AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures();
    FRHoleFeature* last = features.num_entry() > 0 ? features[features.num_entry() - 1] : nullptr;
    if (!last || last->GetEndType1() != 2) continue;
    const AFRList<int>& coedges = last->GetEndCoedges1();
    for (int j = 0; j < coedges.num_entry(); ++j) {
      const int cls = MOD_COEDGE(coedges[j]).edge_mid_convexity();
      if (cls == MIL_EDGE_CONCAVE || cls == MIL_EDGE_SMOOTH_CONCAVE) {
        chain->SetSuppressibleFlag(0);
        break;
      }
    }
  }
  FilterByVolumeType(layers);
  // Gathered after the filter, so that dropped layers do not count in the final answer.
  AFRList<FRHoleChain*> all;
  for (int i = 0; i < layers.num_entry(); ++i) {
    if (layers[i]) all.push(layers[i]->GetChains());
  }
  int count = layers.num_entry();
  if (!m_progress.Notify(FRHOLE_FEATURES_TO_PROCESS, &count)) return 1;
  // Success here ends the work without a FRHOLE_POST_SUPPRESS_LAYER notice for any layer.
  if (SuppressAllLayers(layers)) return 1;
  for (int i = 0; i < layers.num_entry(); ++i) {
    FRHoleLayer* layer = layers[i];
    if (!layer) continue;
    if (!SuppressLayer(layer)) {
      // A single chain offers nothing to split, so the layer is given up, and no notice is sent
      // for it.
      if (layer->GetChains().num_entry() < 2) continue;
      // The passes shrink the list they are given; the copy keeps the layer's own chains whole.
      AFRList<FRHoleChain*> work = layer->GetChains();
      if (!SuppressChainPasses(work)) return 1;
    }
    if (!m_progress.Notify(FRHOLE_POST_SUPPRESS_LAYER, layer)) return 1;
  }
  return AllSuppressed(all) ? 1 : 0;
}

int FRHoleLayerSuppressor::SuppressChains(AFRList<FRHoleChain*>& chains) {
  using namespace FRHoleCallBackRows;
  FilterByVolumeType(chains);
  // Copied before the passes, which take suppressed chains out of the list; the final check must
  // see those that remain as well as those that went.
  const AFRList<FRHoleChain*> all = chains;
  int count = chains.num_entry();
  if (!m_progress.Notify(FRHOLE_LAYERS_TO_PROCESS, &count)) return 1;
  if (!SuppressChainPasses(chains)) return 1;
  return AllSuppressed(all) ? 1 : 0;
}

int FRHoleLayerSuppressor::CollectEnclosedLayers(const AFRList<FRHoleLayer*>& layers,
                                                 AFRList<FRHoleLayer*>& out) {
  for (int i = 0; i < layers.num_entry(); ++i) {
    FRHoleLayer* layer = layers[i];
    if (!layer) continue;
    AFRList<int> faces;
    layer->GetFeatureFaces(faces, 0);
    FRRegion region(faces);
    const AFRList<FRBoundary*>& loops = region.GetOuterLoops();
    // Holds until a loop shows a coedge outside, so a layer whose region has no outer loops counts
    // as enclosed.
    bool enclosed = true;
    for (int j = 0; j < loops.num_entry() && enclosed; ++j) {
      if (!loops[j]) continue;
      AFRList<int> outside;
      loops[j]->GetExternalCoedges(outside);
      enclosed = outside.num_entry() == 0;
    }
    if (enclosed) out.push(layer);
  }
  return layers.num_entry();
}
