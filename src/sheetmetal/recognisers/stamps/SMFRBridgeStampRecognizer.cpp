/*
 * Turns blind pockets into bridge stamp records. A pocket first passes geometric filters on its
 * bottom, supports, ramps and direction, and only then is a record allocated, filled with merged
 * faces and fillets, checked for matching sides and finished with boundary and orientation. Merged
 * faces made on the way belong to the attempt until Keep is called, so a rejected pocket takes
 * them with it. The record carries copies of the fillet features, and the caller's slot is
 * replaced once a complete record exists. A last pass over the base face loops decides the joined
 * flag.
 */
#include "sheetmetal/recognisers/stamps/SMFRBridgeStampRecognizer.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRVector.h"
#include "blends/CflModelAttribs.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "geomutil/FRCurveUtil.h"
#include "geomutil/FRMergedFace.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketEntry.h"
#include "sheetmetal/detail/Shapes.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/infrastructure/SMFRStampUtil.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/recognisers/stamps/SMFRStampRecognizer.h"
#include "sheetmetal/recognisers/stamps/StampMergedFaces.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <algorithm>
#include <cmath>

namespace {

using fr::sheetmetal::detail::IsWallPlanar;

AFRList<int> BridgeFilletFaces(const AFRList<CflFeature*>& features) {
  AFRList<int> faces;
  SMFRStampUtil::GetFilletFacesOfFeatures(features, faces);
  return faces;
}

// Null entries are skipped and the order is kept. The record receives these copies so that it
// shares no feature objects with the pocket, which RecognizeAtFace deletes right after
// recognition.
AFRList<CflFeature*> CopiesOf(const AFRList<CflFeature*>& features) {
  AFRList<CflFeature*> copies;
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i]) copies.push(features[i]->Copy());
  }
  return copies;
}

AFRList<int> ConstituentsOf(FRMergedFace* merged) {
  AFRList<int> faces;
  if (merged) merged->GetConstituentFaces(faces);
  return faces;
}

// Several faces can belong to one merged face, and the callers count the result, so this relies on
// add keeping one entry per merged face. Faces without a merged face drop out silently.
AFRList<FRMergedFace*> BridgeMergedFaces(const AFRList<int>& faces,
                                         SMFRStampMergedFaces& mergedFaces) {
  AFRList<FRMergedFace*> merged;
  for (int i = 0; i < faces.num_entry(); ++i) {
    FRMergedFace* group = mergedFaces.Of(faces[i]);
    if (group) (void)merged.add(group);
  }
  return merged;
}

// A null coedge gives -1, which matches none of the classes tested in GrowTangentFilletChain, so a
// pair of faces without a common edge needs no separate check there.
int BridgeEdgeClass(const MOD_COEDGE& coedge) {
  return coedge.isNULL() ? -1 : static_cast<int>(coedge.edge_mid_convexity(nullptr));
}

}  // namespace

int SMFRBridgeStampRecognizer::Recognize(const MOD_FACE&, const AFRList<int>& baseFaces,
                                         const AFRList<FRMcPocketFeature*>& pockets,
                                         const SMFRBridgeStampParameters& parameters,
                                         SMFRFeatureData*& slot) const {
  if (baseFaces.num_entry() == 0) return 0;
  SMFRBridgeStampData* record = nullptr;
  for (int i = 0; !record && i < pockets.num_entry(); ++i) {
    if (pockets[i]) record = RecognizeFromPocket(baseFaces, pockets[i], parameters);
  }
  if (!record) return 0;
  // The flag stores the opposite of the border test: 0 when a straight path connects the two
  // borders, 1 when none does.
  record->SetJoinedFlag(AreBordersJoined(baseFaces, record) ? 0 : 1);
  // The old content goes only after a new record is complete, so a failed recognition leaves the
  // caller's slot as it was.
  delete slot;
  slot = record;
  return 1;
}

int SMFRBridgeStampRecognizer::RecognizeAtFace(const MOD_FACE& seed, const AFRList<int>& baseFaces,
                                               const SMFRBridgeStampParameters& parameters,
                                               SMFRFeatureData*& slot) const {
  AFRList<FRMcPocketFeature*> pockets;
  const int tag = seed.data();
  int result = 0;
  if (McPocketRecognizeBlindPocketsAtFaceWithDefaults(&tag, &pockets).IsOk()) {
    result = Recognize(seed, baseFaces, pockets, parameters, slot);
  }
  // Runs whether or not the search or the recognition succeeded, since the pockets were requested
  // here and nobody else deletes them. The record must therefore not depend on the pocket that
  // produced it.
  for (int i = 0; i < pockets.num_entry(); ++i) (void)McPocketDeleteFeature(pockets[i]);
  pockets.clear();
  return result;
}

// Uses the strict tolerance, while RecognizeFromPocket may widen the same check to 50 times
// FR_RESABS. A pocket refused here can thus still pass there. Null gives 0.
int SMFRBridgeStampRecognizer::CheckPocketDirection(const FRMcPocketFeature* pocket) {
  return pocket ? SMFRStampUtil::CheckStampDirection(pocket, pocket->GetFeatureFaces(), FR_RESABS)
                : 0;
}

SMFRBridgeStampData* SMFRBridgeStampRecognizer::RecognizeFromPocket(
    const AFRList<int>& baseFaces, FRMcPocketFeature* pocket,
    const SMFRBridgeStampParameters& parameters) {
  // Has to come first: it also turns away a null pocket, and the lines below dereference it
  // unchecked.
  if (!HasSinglePlanarBottom(pocket)) return nullptr;
  AFRList<int> supports;
  pocket->AddSupportFaces(supports);
  if (supports.num_entry() == 0) return nullptr;
  // One support that is curved or tilted against the bottom is enough to reject the pocket, and a
  // pocket without supports was already refused above.
  for (int i = 0; i < supports.num_entry(); ++i) {
    if (!IsParallelToPlanarFace(MOD_FACE(supports[i]), pocket->GetBottomFaces())) return nullptr;
  }
  const AFRList<int>& ramps = pocket->GetFeatureFaces();
  for (int i = 0; i < ramps.num_entry(); ++i) {
    if (!IsWallPlanar(MOD_FACE(ramps[i]))) return nullptr;
  }
  // When one of the selected faces lies on the pocket, on its fillets or opposite to them, the
  // tolerances widen: 50 times FR_RESABS for the direction and 100 times for comparing the
  // fillets.
  const bool relaxed = PocketTouchesFaces(pocket, parameters.selectedFaces) != 0;
  if (!SMFRStampUtil::CheckStampDirection(pocket, ramps, relaxed ? 50 * FR_RESABS : FR_RESABS)) {
    return nullptr;
  }
  // Merged faces grown for a pocket that makes no bridge go with the attempt.
  SMFRStampMergedFaces mergedFaces;
  // A raw owning pointer from here on. The exits up to the side check delete it themselves, while
  // FinishBridgeRecord deletes it on its own failure.
  auto* record = new SMFRBridgeStampData();
  if (!FillBridgeRecord(baseFaces, pocket, record, mergedFaces) ||
      !CompareSideFillets(record, relaxed ? 100 * FR_RESABS : FR_RESABS)) {
    delete record;
    return nullptr;
  }
  const int side = parameters.reversed;
  if (!CheckBridgeSides(record, pocket, side)) {
    // A record with a single side fails CheckBridgeSides at once, but is still accepted when
    // parameters.selection is set. Two sides whose edges do not match are never let through here.
    // A one-sided record reaches the end without boundary faces from CheckBridgeSides.
    const bool fallback = parameters.selection && record->GetFirstSideMergedFace() &&
                          !record->GetSecondSideMergedFace();
    if (!fallback) {
      delete record;
      return nullptr;
    }
  }
  // On failure the record is already deleted, so it must not be touched or deleted again here.
  if (!FinishBridgeRecord(baseFaces, record, pocket)) return nullptr;
  // Must stay behind the last test that can fail, because from here on the merged faces outlive
  // this attempt along with the record.
  mergedFaces.Keep();
  return record;
}

int SMFRBridgeStampRecognizer::HasSinglePlanarBottom(const FRMcPocketFeature* pocket) {
  return pocket ? SMFRStampUtil::IsSingleMergedPlanarBottom(pocket) : 0;
}

// One planar face of the list with a parallel normal is enough. A curved face or an empty list
// gives 0.
int SMFRBridgeStampRecognizer::IsParallelToPlanarFace(const MOD_FACE& face,
                                                      const AFRList<int>& faces) {
  if (!IsWallPlanar(face)) return 0;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE other(faces[i]);
    if (IsWallPlanar(other) && parallel(face.planar_normal(), other.planar_normal()) != 0) return 1;
  }
  return 0;
}

int SMFRBridgeStampRecognizer::PocketTouchesFaces(const FRMcPocketFeature* pocket,
                                                  const AFRList<int>& faces) {
  if (!pocket || faces.num_entry() == 0) return 0;
  AFRList<int> own;
  pocket->GetFeatureAndBottomFaces(own);
  own.add(BridgeFilletFaces(pocket->GetCflFeatures()));
  // Opposite faces are derived from the full own list, fillets included, so that list has to be
  // complete first. Adding them lets a face picked on the other side of the sheet count as
  // touching the pocket.
  AFRList<int> opposite;
  (void)SMFRUtil().GetOppositeFacesOfList(own, opposite);
  own.add(opposite);
  return own.contains_none(faces) ? 0 : 1;
}

// Counts merged faces, not plain faces: three ramp faces of which two share a merged face make two
// sides and pass, while three separate merged faces fail. The bottom must come down to exactly
// one, and of the base just the first is recorded. On 0 the record may be partly filled, so the
// caller has to discard it.
int SMFRBridgeStampRecognizer::FillBridgeRecord(const AFRList<int>& baseFaces,
                                                const FRMcPocketFeature* pocket,
                                                SMFRBridgeStampData* record,
                                                SMFRStampMergedFaces& mergedFaces) {
  const AFRList<FRMergedFace*> bottom = BridgeMergedFaces(pocket->GetBottomFaces(), mergedFaces);
  if (bottom.num_entry() != 1) return 0;
  record->SetBottomMergedFace(bottom[0]);
  const AFRList<FRMergedFace*> base = BridgeMergedFaces(baseFaces, mergedFaces);
  if (base.num_entry() == 0) return 0;
  record->SetBaseMergedFace(base[0]);
  const AFRList<FRMergedFace*> sides = BridgeMergedFaces(pocket->GetFeatureFaces(), mergedFaces);
  if (sides.num_entry() < 1 || sides.num_entry() > 2) return 0;
  record->SetFirstSideMergedFace(sides[0]);
  if (sides.num_entry() == 2) record->SetSecondSideMergedFace(sides[1]);
  FillBridgeFillets(pocket, record);
  return 1;
}

void SMFRBridgeStampRecognizer::SplitPocketFillets(const FRMcPocketFeature* pocket,
                                                   AFRList<CflFeature*>& opening,
                                                   AFRList<CflFeature*>& bottom) {
  (void)SMFRStampUtil::SplitStampFillets(pocket, opening, bottom);
}

// Needs the side merged faces in the record already, since fillets are sorted by the side they
// touch. In split, index 0 holds the opening fillets and index 1 the bottom fillets.
void SMFRBridgeStampRecognizer::FillBridgeFillets(const FRMcPocketFeature* pocket,
                                                  SMFRBridgeStampData* record) {
  AFRList<FRMergedFace*> sides;
  record->CollectSideMergedFaces(sides);
  AFRList<int> sideFaces;
  GetConstituentFaces(sides, sideFaces);
  AFRList<CflFeature*> split[2];
  SplitPocketFillets(pocket, split[0], split[1]);
  const SMFRUtil util;
  for (auto& group : split) {
    // The features the model holds on their faces now, each once.
    AFRList<CflFeature*> current;
    for (int i = 0; i < group.num_entry(); ++i) {
      // Face 0 stands for no face. The pocket's own feature is kept when it has no data, no face
      // or nothing held on that face.
      const int face = group[i]->GetFeatureData() ? group[i]->GetFeatureData()->GetFace() : 0;
      CflFeature* held = face ? QueryCflFeatureFaceAttrib(face) : nullptr;
      current.add(held ? held : group[i]);
    }
    group.clear();
    for (int i = 0; i < current.num_entry(); ++i) {
      AFRList<int> s1;
      AFRList<int> s2;
      util.GetSpringFacesOfCflFeature(current[i], s1, s2);
      // Both spring lists are joined because either may hold the side. A fillet with no spring
      // face on a side is dropped before the chains are grown.
      s1.add(s2);
      if (!s1.contains_none(sideFaces)) group.push(current[i]);
    }
  }
  for (int s = 0; s < sides.num_entry() && s < 2; ++s) {
    const AFRList<int> faces = ConstituentsOf(sides[s]);
    AFRList<CflFeature*> opening;
    AFRList<CflFeature*> bottom;
    CollectSideFillets(faces, split[0], opening);
    CollectSideFillets(faces, split[1], bottom);
    // Fillets found by growing along the first side join the pool, so the second side can start
    // from them too. The pool keeps the original features, while the record gets copies.
    split[0].add(opening);
    split[1].add(bottom);
    if (s == 0) {
      record->SetFirstSideOpeningFillets(CopiesOf(opening));
      record->SetFirstSideBottomFillets(CopiesOf(bottom));
    } else {
      record->SetSecondSideOpeningFillets(CopiesOf(opening));
      record->SetSecondSideBottomFillets(CopiesOf(bottom));
    }
  }
}

// A fillet qualifies by sharing an edge with the side, and then brings its whole tangent chain,
// including members that do not touch the side themselves. Fillets already collected through an
// earlier chain are skipped.
void SMFRBridgeStampRecognizer::CollectSideFillets(const AFRList<int>& sideFaces,
                                                   const AFRList<CflFeature*>& group,
                                                   AFRList<CflFeature*>& out) {
  const SMFRUtil util;
  for (int i = 0; i < group.num_entry(); ++i) {
    if (out.find(group[i])) continue;
    AFRList<CflFeature*> one;
    one.push(group[i]);
    AFRList<int> edges;
    util.GetCommonEdges(BridgeFilletFaces(one), sideFaces, edges);
    if (edges.num_entry() == 0) continue;
    AFRList<CflFeature*> chain;
    GrowTangentFilletChain(group[i], chain);
    out.add(chain);
  }
}

void SMFRBridgeStampRecognizer::GrowTangentFilletChain(CflFeature* feature,
                                                       AFRList<CflFeature*>& chain) {
  const SMFRUtil util;
  chain.add(feature);
  AFRList<int> visited;
  // The chain is its own work queue: features appended below are visited by later rounds of this
  // loop. It ends because faces already visited are taken out before new features are looked up.
  for (int i = 0; i < chain.num_entry(); ++i) {
    AFRList<CflFeature*> one;
    one.push(chain[i]);
    const AFRList<int> own = BridgeFilletFaces(one);
    visited.add(own);
    const AFRList<int> around = util.GetAdjacentFacesOfList(own);
    AFRList<int> blends;
    util.GetChamferAndFilletFaces(around, blends);
    AFRList<int> smooth;
    for (int k = 0; k < blends.num_entry(); ++k) {
      for (int f = 0; f < own.num_entry(); ++f) {
        const int kind = BridgeEdgeClass(MOD_FACE(own[f]).find_common_coedge(MOD_FACE(blends[k])));
        // Classes 2, 3 and 4 carry the chain on. Classes 0 and 1 stop it, as does -1 for faces
        // that share no edge.
        if (kind == 2 || kind == 3 || kind == 4) smooth.add(blends[k]);
      }
    }
    smooth.remove(visited);
    AFRList<CflFeature*> features;
    util.GetCflFeaturesOfFaces(smooth, features);
    AFRList<CflFeature*> alike;
    // The comparison is with the current link, not with the feature that started the chain.
    util.GetFeaturesOfSameAngleType(chain[i], features, alike);
    chain.add(alike);
  }
}

// Absolute values are taken before ordering, as dropping the sign can swap the two: -5 and 2 come
// out as first 2 and second 5. A constant fillet leaves second at 0.
void SMFRBridgeStampRecognizer::GetFilletParameters(const CflFeature* feature, double& first,
                                                    double& second, double& angle) {
  first = second = angle = 0.0;
  if (!feature || !feature->GetGeom()) return;
  const CflGeomType type = feature->GetGeom()->GetType();
  FRUnitVector axis;
  double small = 0.0;
  double large = 0.0;
  SMFRStampUtil::GetFilletGeometry(feature, axis, angle, small, large);
  if (type == CflConstEdgeFilletType) {
    first = std::fabs(small);
  } else if (type == CflVariableEdgeFilletType) {
    first = std::min(std::fabs(small), std::fabs(large));
    second = std::max(std::fabs(small), std::fabs(large));
  } else {
    // GetFilletGeometry has already written the angle, so it is reset to keep the promise of zeros
    // for other types.
    angle = 0.0;
  }
}

int SMFRBridgeStampRecognizer::CompareSideFillets(const SMFRBridgeStampData* record,
                                                  double tolerance) {
  // An empty list on either side agrees with anything, which lets a side without fillets or a
  // one-sided bridge pass. Otherwise the counts must be equal and order does not matter: radii 2,
  // 3 agree with 3, 2. The tolerance applies to radii and angle alike.
  auto agree = [tolerance](const AFRList<CflFeature*>& l, const AFRList<CflFeature*>& m) {
    if (l.num_entry() == 0 || m.num_entry() == 0) return true;
    if (l.num_entry() != m.num_entry()) return false;
    for (int i = 0; i < l.num_entry(); ++i) {
      double a1 = 0.0, a2 = 0.0, aa = 0.0;
      GetFilletParameters(l[i], a1, a2, aa);
      bool equal = false;
      for (int k = 0; !equal && k < m.num_entry(); ++k) {
        double b1 = 0.0, b2 = 0.0, ba = 0.0;
        GetFilletParameters(m[k], b1, b2, ba);
        equal = std::fabs(a1 - b1) < tolerance && std::fabs(a2 - b2) < tolerance &&
                std::fabs(aa - ba) < tolerance;
      }
      if (!equal) return false;
    }
    return true;
  };
  AFRList<CflFeature*> o1, b1, o2, b2;
  record->GetFirstSideOpeningFillets(o1);
  record->GetFirstSideBottomFillets(b1);
  record->GetSecondSideOpeningFillets(o2);
  record->GetSecondSideBottomFillets(b2);
  return agree(o1, o2) && agree(b1, b2) ? 1 : 0;
}

// The edges where the sides meet the rest of the bridge must all be offsets of one another. Every
// ordered pair is tested, so four edges take 12 tests, and fewer than two edges pass without any.
// Boundary faces are stored only after that.
int SMFRBridgeStampRecognizer::CheckBridgeSides(SMFRBridgeStampData* record,
                                                const FRMcPocketFeature* pocket, int side) {
  if (!record->GetFirstSideMergedFace() || !record->GetSecondSideMergedFace()) return 0;
  AFRList<int> sideFaces = ConstituentsOf(record->GetFirstSideMergedFace());
  sideFaces.add(ConstituentsOf(record->GetSecondSideMergedFace()));
  AFRList<int> bridge;
  record->CollectBridgeFaces(bridge);
  AFRList<int> others = bridge;
  others.remove(sideFaces);
  AFRList<int> edges;
  SMFRUtil().GetCommonEdges(sideFaces, others, edges);
  FRCurveUtil curves;
  for (int i = 0; i < edges.num_entry(); ++i) {
    for (int k = 0; k < edges.num_entry(); ++k) {
      if (i == k) continue;
      double distance = 0.0;
      if (!curves.AreCurvesOffset(MOD_EDGE(edges[i]), MOD_EDGE(edges[k]), distance, FR_RESABS)) {
        return 0;
      }
    }
  }
  if (pocket->GetBottomFaces().num_entry() > 0) {
    AFRList<int> boundary;
    GetPocketFilletFacesBySide(pocket, side == 1 ? 2 : 1, boundary);
    record->SetBoundaryFaces(boundary);
  }
  return 1;
}

void SMFRBridgeStampRecognizer::GetPocketFilletFacesBySide(const FRMcPocketFeature* pocket,
                                                           int code, AFRList<int>& faces) {
  if (!pocket || pocket->GetBottomFaces().num_entry() == 0) return;
  SMFRStampUtil::GetFilletFacesAdjacentTo(MOD_FACE(pocket->GetBottomFaces()[0]), *pocket, &code,
                                          faces);
}

// Looks for a straight path along the base face loops from one border of the bridge to the other.
// Borders are the edges that the first two merged faces touching the base share with it. With
// fewer than two borders no path can be found and the result is 0.
int SMFRBridgeStampRecognizer::AreBordersJoined(const AFRList<int>& baseFaces,
                                                const SMFRBridgeStampData* record) {
  AFRList<int> bridge;
  record->CollectBridgeFaces(bridge);
  const SMFRUtil util;
  AFRList<int> borders[2];
  AFRList<FRMergedFace*> met;
  for (int i = 0; i < bridge.num_entry() && borders[1].num_entry() == 0; ++i) {
    const MOD_FACE face(bridge[i]);
    if (!util.IsAdjacentToAnyFace(face, baseFaces)) continue;
    int tag = bridge[i];
    FRMergedFace* merged = GetCreatedMergedFace(tag);
    // Several bridge faces may lie on one merged face, and without this check the same border
    // would be taken for the second one as well.
    if (!merged || met.find(merged)) continue;
    met.add(merged);
    AFRList<int> edges;
    util.GetCommonEdges(ConstituentsOf(merged), baseFaces, edges);
    // The first slot is used until it holds an edge, so a merged face without common edges does
    // not use up a border.
    borders[borders[0].num_entry() == 0 ? 0 : 1].add(edges);
  }
  AFRList<int> coedges[2];
  for (int b = 0; b < 2; ++b) {
    for (int i = 0; i < borders[b].num_entry(); ++i) {
      const MOD_COEDGE c = MOD_EDGE(borders[b][i]).coedge();
      if (c.isNULL()) continue;
      // An edge has a coedge on either side. The one owned by a base face is needed, since next
      // and previous must run along the base loop and not around the bridge.
      if (baseFaces.find(c.owner_face().data())) {
        coedges[b].add(c.data());
      } else if (!c.partner().isNULL() && baseFaces.find(c.partner().owner_face().data())) {
        coedges[b].add(c.partner().data());
      }
    }
  }
  auto walk = [&](const MOD_COEDGE& from, bool forward) {
    if (from.isNULL() || from.edge().analytic_type() != mil_curve_line) return false;
    MOD_COEDGE previous = from;
    MOD_COEDGE current = forward ? from.next() : from.previous();
    for (int guard = 0; !current.isNULL() && guard < 10000; ++guard) {
      // Tested before the straightness checks, so the second border may itself be curved or turn
      // off at an angle. Only the edges between the borders must be straight and parallel to their
      // predecessor.
      if (coedges[1].find(current.data())) return true;
      if (current.edge().analytic_type() != mil_curve_line) return false;
      if (parallel(current.start_dir(), previous.start_dir()) == 0) return false;
      if (current.data() == from.data()) return false;
      previous = current;
      current = forward ? current.next() : current.previous();
    }
    return false;
  };
  for (int i = 0; i < coedges[0].num_entry(); ++i) {
    const MOD_COEDGE c(coedges[0][i]);
    const bool next = coedges[0].find(c.next().data()) != 0;
    const bool previous = coedges[0].find(c.previous().data()) != 0;
    // Walks start at the ends of the first border. In a run a, b, c the middle b is skipped, a
    // walks backward and c forward, and an edge standing alone tries both directions.
    if (next && previous) continue;
    bool joined = false;
    if (previous && !next) {
      joined = walk(c.next(), true);
    } else if (next && !previous) {
      joined = walk(c.previous(), false);
    } else {
      joined = walk(c.next(), true) || walk(c.previous(), false);
    }
    if (joined) return 1;
  }
  return 0;
}

// Takes over the record on failure: it is deleted here when the boundary cannot be set.
// Orientation follows last, so it is written only to a record that survives.
int SMFRBridgeStampRecognizer::FinishBridgeRecord(const AFRList<int>& baseFaces,
                                                  SMFRBridgeStampData* record,
                                                  const FRMcPocketFeature* pocket) {
  if (!SMFRStampUtil::SetStampBoundary(pocket, baseFaces, record)) {
    delete record;
    return 0;
  }
  SMFRStampUtil::SetStampOrientationFromFeature(pocket, record);
  return 1;
}
