/*
 * Bead finding runs in two passes that meet only in the clue. The search narrows the given faces
 * to curved swept ones, groups them, and keeps for a clue just the group's first face and the
 * planar top or bottom faces around it. Recognition regrows the bead from that seed, gathers the
 * fillets round its border, tests the whole shape and only then makes a record. The global
 * top-face recogniser must be set before either pass; its status 1 stands for a sheet body, which
 * opens the second side and relaxes the need for opposite faces. Face lists double as work queues:
 * add skips an entry already there, push keeps repeats.
 */
#include "sheetmetal/recognisers/stamps/SMFRBeadStampRecognizer.h"

#include "base/geometry/FRConstants.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "features/CflGeom.h"
#include "geomutil/FRMergedFace.h"
#include "geomutil/FRRegion.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "param/FRSweepParameterizer.h"
#include "sheetmetal/infrastructure/SMFRProgress.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/infrastructure/SMFRStampUtil.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/recognisers/stamps/SMFRPocketStampRecognizers.h"
#include "sheetmetal/recognisers/stamps/SMFRStampClue.h"
#include "sheetmetal/recognisers/stamps/StampMergedFaces.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

mil_surf_type BeadSurfaceOf(const MOD_FACE& face) {
  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  face.surf_type(type, simplified);
  return type;
}

// A null coedge, meaning the two faces share no edge, gives -1. No caller tests for that value, so
// faces that do not touch count as not joined.
int BeadEdgeClass(const MOD_COEDGE& coedge) {
  return coedge.isNULL() ? -1 : static_cast<int>(coedge.edge_mid_convexity(nullptr));
}

// Whether the face suits the side: a fillet of angle type 1 on side 0, any other face on
// side 1.
bool SuitsBeadSide(const MOD_FACE& face, int side) {
  return SMFRStampUtil::IsLeafChainMatch(face, side) != 0;
}

}  // namespace

// Class 4 counts on both sides, class 3 only on side 0 and class 2 only on side 1. So class 3
// gives 1 for side 0 and 0 for side 1, and the -1 of a missing edge gives 0 on either.
int SMFRBeadStampRecognizer::IsSmoothEdgeOfSide(int edgeClass, int side) {
  return edgeClass == 4 || edgeClass == (side ? 2 : 3) ? 1 : 0;
}

// ---- Clues ----

void SMFRBeadStampRecognizer::FindBeadClues(const AFRList<int>& faces,
                                            AFRList<SMFRStampClue*>& clues) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  AFRList<SMFRStampClue*> first;
  FindBeadCluesOnSide(faces, 0, first);
  AFRList<SMFRStampClue*> second;
  if (recogniser->GetStatus() == 1) FindBeadCluesOnSide(faces, 1, second);
  clues.push(first);
  clues.push(second);
}

void SMFRBeadStampRecognizer::FindBeadCluesOnSide(const AFRList<int>& faces, int side,
                                                  AFRList<SMFRStampClue*>& clues) {
  AFRList<int> candidates;
  FindBeadCandidateFaces(faces, side, candidates);
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  SMFRProgressReporter progress;
  AFRList<int> used;
  const int n = candidates.num_entry();
  for (int i = 0; i < n; ++i) {
    progress.ReportProgress(n, i, "StampBeadClues");
    if (used.find(candidates[i])) continue;
    const MOD_FACE seed(candidates[i]);
    AFRList<int> group;
    GrowBeadClueGroup(seed, candidates, group);
    // The group is marked used before it is tested, so a rejected group is not tried again from
    // another of its faces.
    used.add(group);
    AFRList<int> neighbours;
    // The planar neighbours are pooled over the whole group first, because the test below measures
    // each member against all of them, not only against its own.
    for (int g = 0; g < group.num_entry(); ++g) GetPlanarNeighbours(MOD_FACE(group[g]), neighbours);
    bool ok = true;
    for (int g = 0; ok && g < group.num_entry(); ++g) {
      ok = HasNoTangentNeighbour(MOD_FACE(group[g]), neighbours, side) != 0;
    }
    if (!ok) continue;
    AFRList<int> sheet;
    for (int k = 0; k < neighbours.num_entry(); ++k) {
      const MOD_FACE face(neighbours[k]);
      // Only planar neighbours on the top or bottom of the sheet can carry the bead; a group with
      // none of them leaves no clue.
      if (recogniser->IsTopFace(face) || recogniser->IsBottomFace(face)) sheet.add(neighbours[k]);
    }
    if (sheet.num_entry() == 0) continue;
    AFRList<int> seeds;
    // The clue holds the seed alone, not the group, so recognition does not depend on how the
    // group was grown here.
    seeds.push(seed.data());
    auto* clue = new SMFRBlindStampClue(seeds, sheet, 18, 1);
    // The clue counts sides from 1: side 0 is stored as 1 and side 1 as 2.
    clue->SetSide(side == 1 ? 2 : 1);
    clues.push(clue);
  }
}

void SMFRBeadStampRecognizer::GrowBeadClueGroup(const MOD_FACE& seed,
                                                const AFRList<int>& candidates,
                                                AFRList<int>& group) {
  const SMFRUtil util;
  group.add(seed.data());
  for (int i = 0; i < group.num_entry(); ++i) {
    AFRList<int> adjacent;
    util.GetAdjacentFaces(MOD_FACE(group[i]), adjacent);
    for (int k = 0; k < adjacent.num_entry(); ++k) {
      if (!candidates.find(adjacent[k])) continue;
      const int kind = BeadEdgeClass(seed.find_common_coedge(MOD_FACE(adjacent[k])));
      if (kind == 1 || kind == 3) group.add(adjacent[k]);
    }
  }
}

// Three sieves in a row: faces with a sweep direction, then one face per merged face, then the
// tests on blend chain and surface type. The output keeps the order of the input, which decides
// which face of a group becomes its seed.
void SMFRBeadStampRecognizer::FindBeadCandidateFaces(const AFRList<int>& faces, int side,
                                                     AFRList<int>& out) {
  AFRList<int> swept;
  for (int i = 0; i < faces.num_entry(); ++i) {
    MOD_FACE face(faces[i]);
    int code = FR_SWEEP_NOT_FOUND;
    if (FRSweepParameterizer().FindSweepDirection(face, code)) swept.push(faces[i]);
  }
  // One face per merged face.
  SMFRStampMergedFaces mergedFaces;
  AFRList<int> dropped;
  for (int i = 0; i < swept.num_entry(); ++i) {
    if (dropped.find(swept[i])) continue;
    if (const FRMergedFace* merged = mergedFaces.Of(swept[i])) {
      AFRList<int> members;
      merged->GetConstituentFaces(members);
      for (int k = 0; k < members.num_entry(); ++k) {
        // The first swept face met stands for its merged face. If faces 7 and 9 are two pieces of
        // one cylinder and 7 comes first, 9 is dropped and 7 goes on.
        if (members[k] != swept[i]) dropped.add(members[k]);
      }
    }
  }
  const SMFRUtil util;
  for (int i = 0; i < swept.num_entry(); ++i) {
    if (dropped.find(swept[i])) continue;
    const MOD_FACE face(swept[i]);
    int type = 0;
    int angleType = 0;
    // The side test applies only to faces for which chain information is found; a face without it
    // goes straight on to the surface tests.
    if (util.GetFaceChainInfo(face, type, angleType)) {
      if (!SuitsBeadSide(face, side) || type == 3) continue;
    }
    const mil_surf_type kind = BeadSurfaceOf(face);
    if (kind == mil_surf_plane) continue;
    if (kind == mil_surf_torus) {
      FRMergedFace* merged = mergedFaces.Of(swept[i]);
      const int representative = merged ? merged->GetMergedFace() : 0;
      // The torus is measured on the merged face's representative when there is one, otherwise on
      // the face itself.
      const MOD_FACE measured(representative ? representative : swept[i]);
      FRPosition centre;
      FRUnitVector axis;
      double major = 0.0;
      double minor = 0.0;
      // A torus whose tube is thicker than its ring is no candidate: major 0.002 with minor 0.005
      // is dropped, major 0.005 with minor 0.002 stays. Sizes are compared without sign, and equal
      // radii pass thanks to the tolerance. A torus whose parameters cannot be read is kept.
      if (measured.get_analytic_torus_params(centre, major, minor, axis) &&
          std::fabs(minor) > std::fabs(major) + FR_RESABS) {
        continue;
      }
    }
    out.push(swept[i]);
  }
}

// Looks one step past the blends: the faces beside chamfers and fillets in the neighbourhood are
// added before the planar ones are picked. Without that step a bead filleted into the sheet would
// meet only its fillets, find no planar face and leave no clue. Results are added to what the list
// already holds, and a face with no merged face adds nothing.
void SMFRBeadStampRecognizer::GetPlanarNeighbours(const MOD_FACE& face, AFRList<int>& out) {
  SMFRStampMergedFaces mergedFaces;
  const FRMergedFace* merged = mergedFaces.Of(face.data());
  if (!merged) return;
  AFRList<FRMergedFace*> adjacent;
  mergedFaces.AdjacentOf(*merged, adjacent);
  AFRList<int> around;
  GetConstituentFaces(adjacent, around);
  const SMFRUtil util;
  AFRList<int> blends;
  util.GetChamferAndFilletFaces(around, blends);
  around.add(util.GetAdjacentFacesOfList(blends));
  AFRList<int> planar;
  util.GetPlanarFaces(around, planar);
  out.add(planar);
}

int SMFRBeadStampRecognizer::HasNoTangentNeighbour(const MOD_FACE& face,
                                                   const AFRList<int>& neighbours, int side) {
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    const MOD_FACE neighbour(neighbours[i]);
    // A neighbour that does not suit the side cannot reject the face. Nor can one that shares no
    // edge with it, such as a plane reached across a fillet.
    if (!SuitsBeadSide(neighbour, side)) continue;
    const MOD_COEDGE coedge = neighbour.find_common_coedge(face);
    if (!coedge.isNULL() && IsSmoothEdgeOfSide(BeadEdgeClass(coedge), side)) return 0;
  }
  return 1;
}

// ---- Recognition ----

int SMFRBeadStampRecognizer::Recognize(const MOD_FACE& seed, const AFRList<int>& clueFaces,
                                       int side, SMFRFeatureData*& record) const {
  // Cleared before any test, so a caller never reads an old record after a 0.
  record = nullptr;
  if (clueFaces.num_entry() == 0 || seed.isNULL()) return 0;
  AFRList<int> beadFaces;
  GrowBeadFaces(seed, side, beadFaces);
  AFRList<int> fillets;
  CollectBorderFillets(beadFaces, fillets);
  ExtendBorderFillets(fillets);
  if (!IsBeadShape(seed, fillets, beadFaces, clueFaces)) return 0;
  // Fillets go first and push keeps repeats, so a face in both lists stands here twice.
  // IsBeadShape builds the same list for its own checks.
  AFRList<int> all = fillets;
  all.push(beadFaces);
  SMFRFeatureData* made = CreateBeadRecord(clueFaces, all);
  if (!made) return 0;
  // The cast relies on CreateBeadRecord making nothing but bead stamp data; a record of another
  // kind made there would break it.
  SMFRStampUtil::SetStampOrientationFromFaces(all, clueFaces, static_cast<SMFRStampData*>(made));
  record = made;
  return 1;
}

void SMFRBeadStampRecognizer::CollectCoedgeNeighbours(const MOD_FACE& face,
                                                      const AFRList<int>& neighbours, int side,
                                                      AFRList<int>& out) {
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    const MOD_COEDGE coedge = face.find_common_coedge(MOD_FACE(neighbours[i]));
    if (!coedge.isNULL() && IsSmoothEdgeOfSide(BeadEdgeClass(coedge), side)) {
      out.add(neighbours[i]);
    }
  }
}

void SMFRBeadStampRecognizer::GrowBeadFaces(const MOD_FACE& seed, int side, AFRList<int>& faces) {
  const SMFRUtil util;
  faces.add(seed.data());
  // The count is read again on each turn, so faces added below are walked in their turn. The walk
  // ends because add refuses a face already in the list.
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE current(faces[i]);
    AFRList<int> adjacent;
    util.GetAdjacentFaces(current, adjacent);
    AFRList<int> joined;
    CollectCoedgeNeighbours(current, adjacent, side, joined);
    for (int k = 0; k < joined.num_entry(); ++k) {
      const MOD_FACE neighbour(joined[k]);
      if (util.IsChamferOrFilletFace(neighbour)) {
        AFRList<int> side1;
        AFRList<int> side2;
        util.GetSpringFacesOfFilletFace(neighbour, side1, side2);
        // A fillet is not entered from a face it springs from, which keeps the growth from running
        // over the border fillet into the flat sheet. Such a fillet can still join when reached
        // from another face, for example across its end edge. Those left out are picked up by
        // CollectBorderFillets.
        if (side1.find(current.data()) || side2.find(current.data())) continue;
      }
      faces.add(joined[k]);
    }
  }
}

void SMFRBeadStampRecognizer::CollectBorderFillets(const AFRList<int>& beadFaces,
                                                   AFRList<int>& fillets) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  const bool sheetBody = recogniser && recogniser->GetStatus() == 1;
  const SMFRUtil util;
  AFRList<FRRegion*> regions;
  CreateRegions(beadFaces, regions);
  for (int r = 0; r < regions.num_entry(); ++r) {
    AFRList<int> around;
    if (sheetBody) {
      // The neighbour list is handed over on the heap, so it is copied and then deleted here.
      if (AFRList<int>* neighbours = regions[r]->GetNeighbourFaces()) {
        around = *neighbours;
        delete neighbours;
      }
    } else {
      // The coedges are only there because the call returns them; the faces alone are used.
      AFRList<int> coedges;
      regions[r]->GetAdjacentFacesAndCoedges(around, coedges);
    }
    for (int k = 0; k < around.num_entry(); ++k) {
      if (!beadFaces.find(around[k]) && util.IsChamferOrFilletFace(MOD_FACE(around[k]))) {
        fillets.add(around[k]);
      }
    }
  }
  DeleteRegions(regions);
}

void SMFRBeadStampRecognizer::ExtendBorderFillets(AFRList<int>& fillets) {
  const SMFRUtil util;
  // The count is fixed before the loop because the list grows inside it; only the fillets found at
  // the border are starting points. With 5 and 8 in the list, if 5 leads smoothly to 8 and 11, the
  // list becomes 5, 8, 11 and 8 is skipped as visited.
  const int n = fillets.num_entry();
  AFRList<int> visited;
  for (int i = 0; i < n; ++i) {
    if (visited.find(fillets[i])) continue;
    visited.add(fillets[i]);
    AFRList<int> smooth;
    util.GetSmoothAdjacentCflFaces(MOD_FACE(fillets[i]), smooth, 1);
    fillets.add(smooth);
    visited.add(smooth);
  }
}

// One plane among the bead faces refuses the shape, and at least one torus or sphere is needed, so
// a plain run of cylinders is no bead. CheckBorderFillets stands last, so its temporary changes to
// the blend features are made only for a shape that has passed everything else.
int SMFRBeadStampRecognizer::IsBeadShape(const MOD_FACE& seed, const AFRList<int>& fillets,
                                         const AFRList<int>& beadFaces,
                                         const AFRList<int>& clueFaces) {
  bool curvedEnd = false;
  for (int i = 0; i < beadFaces.num_entry(); ++i) {
    const mil_surf_type kind = BeadSurfaceOf(MOD_FACE(beadFaces[i]));
    if (kind == mil_surf_plane) return 0;
    if (kind == mil_surf_torus || kind == mil_surf_sphere) curvedEnd = true;
  }
  if (!curvedEnd) return 0;
  AFRList<int> all = fillets;
  all.push(beadFaces);
  if (!CheckSmoothNeighbours(all, clueFaces)) return 0;
  if (!CheckBorderEdges(all, clueFaces)) return 0;
  if (!CheckSeedRegion(seed, beadFaces)) return 0;
  return CheckBorderFillets(fillets);
}

int SMFRBeadStampRecognizer::CheckSmoothNeighbours(const AFRList<int>& allFaces,
                                                   const AFRList<int>& clueFaces) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return 0;
  const SMFRUtil util;
  // Fillets and bead faces may share faces: the membership test applies only to a list
  // without repeats.
  AFRList<int> distinct;
  distinct.add(allFaces);
  // False when a face is in both parts: fillet 5 with bead faces 5 and 6 gives three entries but
  // two distinct faces.
  const bool single = distinct.num_entry() == allFaces.num_entry();
  for (int i = 0; i < allFaces.num_entry(); ++i) {
    const MOD_FACE face(allFaces[i]);
    AFRList<int> adjacent;
    util.GetAdjacentFaces(face, adjacent);
    for (int k = 0; k < adjacent.num_entry(); ++k) {
      const MOD_FACE neighbour(adjacent[k]);
      const int kind = BeadEdgeClass(face.find_common_coedge(neighbour));
      // Edges of other classes, and neighbours with no common edge, put no condition on the
      // neighbour.
      if (kind != 2 && kind != 3 && kind != 4) continue;
      // A neighbour over such an edge must be a face the recogniser knows as part of the sheet's
      // sides or as one of its two special kinds. Any other face there refuses the bead.
      if (!recogniser->IsTopFace(neighbour) && !recogniser->IsBottomFace(neighbour) &&
          !recogniser->IsNullRadiusFace(neighbour) &&
          !recogniser->IsCylinderTorusPairFace(neighbour)) {
        return 0;
      }
      if (single && !allFaces.find(adjacent[k]) && !clueFaces.find(adjacent[k])) return 0;
    }
  }
  return 1;
}

int SMFRBeadStampRecognizer::CheckBorderEdges(const AFRList<int>& allFaces,
                                              const AFRList<int>& clueFaces) {
  // Circles of one radius make a dimple, not a bead.
  return SMFRStampMeasures::GetRimShape(allFaces, clueFaces) == 2 ? 1 : 0;
}

// The seed and its smooth neighbours must hang together as one region, and where two bead faces
// meet in it the edge must be a circle. A cylinder running into a toroidal end meets it in a
// circle and passes; two bead surfaces joined along a straight line refuse.
int SMFRBeadStampRecognizer::CheckSeedRegion(const MOD_FACE& seed, const AFRList<int>& beadFaces) {
  AFRList<int> faces;
  faces.add(seed.data());
  AFRList<int> smooth;
  SMFRUtil().GetSmoothAdjacentFaces(seed, smooth, 1);
  faces.add(smooth);
  AFRList<FRRegion*> regions;
  CreateRegions(faces, regions);
  int ok = regions.num_entry() == 1 ? 1 : 0;
  if (ok) {
    AFRList<int> edges;
    SMFRUtil().GetEdgesOfFaces(regions[0]->GetFaces(), edges);
    for (int i = 0; ok && i < edges.num_entry(); ++i) {
      const MOD_EDGE edge(edges[i]);
      MOD_FACE first;
      MOD_FACE second;
      edge.adjacent_faces(first, second);
      // Open edges and the seam of a face closed on itself have no second face to compare, so they
      // are passed over.
      if (first.isNULL() || second.isNULL() || first.data() == second.data()) continue;
      if (!beadFaces.find(first.data()) || !beadFaces.find(second.data())) continue;
      // A surface the kernel keeps in pieces (a cylinder in two halves) has seams that are
      // no edges of the bead.
      if (first.geometry_is_same(second)) continue;
      if (edge.analytic_type() != mil_curve_circle) ok = 0;
    }
  }
  // Failures above only clear the flag instead of returning, so the regions are freed on every
  // path.
  DeleteRegions(regions);
  return ok;
}

int SMFRBeadStampRecognizer::CheckBorderFillets(const AFRList<int>& fillets) {
  // A bead that meets the sheet without fillets has nothing to check here and passes.
  if (fillets.num_entry() == 0) return 1;
  const SMFRUtil util;
  AFRList<CflFeature*> features;
  util.GetCflFeaturesOfFaces(fillets, features);
  // The stamp run may hold the features in chains of its own: they are chained afresh here
  // and get those back below.
  std::vector<std::pair<CflFeature*, CflLeafChain*>> held;
  for (int i = 0; i < features.num_entry(); ++i) {
    if (!features[i]) continue;
    held.emplace_back(features[i], features[i]->GetChain());
    features[i]->SetChain(nullptr);
  }
  AFRList<CflChain*> chains;
  (void)CflChainChamfils(features, chains, nullptr);
  // The chaining registers the features on their faces: the registrations go again with
  // the chains, so the model is left as it was found.
  AFRList<int> registered;
  for (int i = 0; i < features.num_entry(); ++i) {
    AFRList<int> faces;
    AFRList<CflFeature*> one;
    one.push(features[i]);
    SMFRStampUtil::GetFilletFacesOfFeatures(one, faces);
    for (int k = 0; k < faces.num_entry(); ++k) {
      // Only faces without a feature attribute at this point are noted, which is why this loop
      // must come before the attributes are added. The clean-up removes just these, so a
      // registration that was already there survives.
      if (!QueryCflFeatureFaceAttrib(faces[k])) registered.add(faces[k]);
    }
  }
  CflAddFeatureFaceAttribs(features);
  AFRList<CflFeature*> left;
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i]) left.push(features[i]);
  }
  // Features in chains of two or more run along the bead; the others are left.
  AFRList<CflFeature*> inLongChains;
  for (int i = 0; i < left.num_entry(); ++i) {
    const CflLeafChain* chain = left[i]->GetChain();
    if (!chain) continue;
    for (int k = 0; k < left.num_entry(); ++k) {
      // Sharing a chain with one other feature is enough. With features in chains A, A and B, the
      // first two go into the list and the third stays in left.
      if (k != i && left[k]->GetChain() == chain) {
        inLongChains.add(left[i]);
        break;
      }
    }
  }
  // Removed only after the loop, since taking entries out during it would shift the indices being
  // compared.
  left.remove(inLongChains);
  // The order matters: the chains are compared above while they still exist, the features are
  // detached before the chains are deleted, and only then are the held chains put back. A feature
  // that had no chain gets null again.
  util.DetachFeaturesFromChains(chains);
  CflDeleteChains(chains);
  for (const auto& [feature, chain] : held) feature->SetChain(chain);
  if (registered.num_entry() > 0) CflRemoveFeatureFaceAttribs2(registered);
  int remaining = 0;
  for (int i = 0; i < left.num_entry(); ++i) {
    // A vertex fillet may stand alone, as it rounds a corner and need not run along the bead. Any
    // other feature left over refuses the bead, and so does one without geometry.
    if (left[i]->GetGeom() && left[i]->GetGeom()->GetType() == CflVertexFilletType) continue;
    ++remaining;
  }
  return remaining == 0 ? 1 : 0;
}

SMFRFeatureData* SMFRBeadStampRecognizer::CreateBeadRecord(const AFRList<int>& clueFaces,
                                                           const AFRList<int>& allFaces) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return nullptr;
  const SMFRUtil util;
  AFRList<int> opposite;
  // On a sheet body the result of the search for opposite faces is ignored, and the record is made
  // with whatever was found, even nothing. On any other body, failing to find the offset faces
  // refuses the bead.
  if (recogniser->GetStatus() == 1) {
    (void)util.GetOppositeFacesOfList(allFaces, opposite);
  } else if (!util.GetOffsetFacesOfList(allFaces, opposite)) {
    return nullptr;
  }
  // Allocated after the last return that can fail, so there is nothing to free on refusal. The
  // record passes to the caller through Recognize.
  auto* record = new SMFRBeadStampData();
  SMFRStampUtil::FillStampFaces(clueFaces, allFaces, opposite, record);
  return record;
}

// An empty list gives 1. A torus passes but a sphere does not, whereas IsBeadShape accepts either
// as a bead's end.
int SMFRBeadStampRecognizer::HasNoPlanarOrSphericalFace(const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    const mil_surf_type kind = BeadSurfaceOf(MOD_FACE(faces[i]));
    if (kind == mil_surf_plane || kind == mil_surf_sphere) return 0;
  }
  return 1;
}
