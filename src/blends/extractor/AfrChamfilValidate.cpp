// The review of an extraction run's records against their neighbourhood. Each step reads
// the neighbours' records as they stand at that moment, so the order of the work list
// matters: a face reviewed earlier may already have lost or changed its record.

#include "base/geometry/FRConstants.h"
#include "blends/extractor/AfrChamfil.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "blends/extractor/AfrChamfilEngine.h"
#include "blends/extractor/detail/ChamfilGeometry.h"
#include "modeler/handles/MILTypes.h"

#include <algorithm>
#include <cmath>

using fr::blends::detail::AlongDirection;
using fr::blends::detail::AreaOf;
using fr::blends::detail::FaceAcross;
using fr::blends::detail::PrincipalCurvatures;
using fr::blends::detail::SurfaceKindOf;

namespace {

// Mean of a fillet record's two radii; 0 for any other record.
double meanRadius(const AfrChamfil& record) {
  // Callers that average over neighbours must leave other records out first, since a 0 counted in
  // would pull the mean down. Radii 2 and 4 give 3.
  if (record.GetType() != 1) return 0.0;
  return (record.GetParameterValue(0) + record.GetParameterValue(1)) / 2.0;
}

const AfrFillet* filletOf(const AfrChamfil* record) {
  // The type test has to come before the cast, which checks nothing itself. A null record gives
  // null.
  return record && record->GetType() == 1 ? static_cast<const AfrFillet*>(record) : nullptr;
}

// The face's curvature along the tangent at the position: that of the principal direction
// within 20 degrees of it (either sense); missing when neither is.
double curvatureAlong(const MOD_FACE& face, const FRPosition& position, const FRVector& tangent,
                      double missing) {
  FRUnitVector d1, d2;
  double k1 = 0.0, k2 = 0.0;
  if (!PrincipalCurvatures(face, position, d1, k1, d2, k2)) return missing;
  // About 0.349 radians, less the tolerance. Principal directions are at right angles, so a
  // tangent 45 degrees from both matches neither and the caller gets its own missing value.
  const double limit = 20.0 * kAfrDegreeToRadian - FR_RESABS;
  if (AlongDirection(d1, tangent, limit)) return std::fabs(k1);
  if (AlongDirection(d2, tangent, limit)) return std::fabs(k2);
  return missing;
}

}  // namespace

// Clears a face in both places where it is known as a blend: the record on the face, which
// neighbours look up through afr_get_chamfil, and the class and status in the work list entry.
// Clearing only one would let a later step still take it for a blend. The entry itself stays in
// the list.
void AfrChamfilEngine::Reject(AfrChamfilFace& f) const {
  (void)afr_remove_chamfil_attrib(f.face);
  f.SetBlendClass(AFR_CLASS_NONE);
  f.SetStatus(AFR_RULE_NONE);
}

// Arbitration shortens the list first; the loop then runs the rejecting tests before the corner
// review, and a face leaves at its first rejection. Nothing is erased here, so the iteration stays
// valid.
void AfrChamfilEngine::Validate() {
  ArbitrateNeighbours();
  for (const auto& owned : m_workList) {
    AfrChamfilFace& f = *owned;
    AfrNotifyIfDebugFace(f.face);
    // The live lookup decides rows of chamfers. With A, B, C, D side by side and B visited before
    // C, B rests on two chamfers and is rejected; C then rests on B, which has no record any more,
    // and on D, so C stays.
    if (ExceedsNeighbourRadii(f) || HasTwoChamferSupports(f)) {
      Reject(f);
      continue;
    }
    if (f.blendClass == AFR_CLASS_NONE) continue;
    // Two loops on a conical or cylindrical chamfer mean a band closed round its axis, bounded by
    // one loop at each end.
    if (f.blendClass == AFR_CLASS_CHAMFER && f.surfaceType == mil_surf_cone && f.loopCount == 2 &&
        m_parameters.AllowBandChamfers == 0) {
      Reject(f);
      continue;
    }
    const bool edgeFillet = f.blendClass == AFR_CLASS_FILLET && f.status != AFR_RULE_VERTEX;
    // ContinuesSupportSurface has already rejected the face when it returns true, so there is no
    // second Reject here.
    if (edgeFillet && ContinuesSupportSurface(f)) continue;
    if (edgeFillet && m_parameters.AllowInnerTangentEdges == 0 && HasInteriorTangentEdge(f)) {
      Reject(f);
      continue;
    }
    if (f.status != AFR_RULE_VERTEX && f.HasOneLoopOfMoreThanTwoEdges()) ReviewCornerBlend(f);
  }
}

void AfrChamfilEngine::ArbitrateNeighbours() {
  // The index moves on only when the entry stays: after an erase the next entry has slid into
  // place i. Records removed on the way are already gone for the entries that follow.
  for (size_t i = 0; i < m_workList.size();) {
    AfrChamfilFace& f = *m_workList[i];
    AfrNotifyIfDebugFace(f.face);
    bool drop = false;
    if (f.status == AFR_RULE_EDGE) {
      MODENT_LIST neighbours;
      (void)f.face.get_adjacent_faces(neighbours);
      bool allBlends = true;
      // A single neighbour without a record ends the search, so one plain face beside the blend is
      // enough to keep it from being taken for a gap.
      for (int j = 0; j < neighbours.num_ents() && allBlends; ++j) {
        allBlends = afr_get_chamfil(MOD_FACE(neighbours.get(j))) != nullptr;
      }
      // A blend ringed by blends more curved than itself is the gap between them.
      if (allBlends && f.CountMoreCurvedNeighbours() > 0) {
        (void)afr_remove_chamfil_attrib(f.face);
        drop = true;
      }
    }
    // The supports are compared only for a face that is still in, and ArbitrateWithSupports clears
    // the record itself when the face loses.
    if (!drop && (f.blendClass == AFR_CLASS_NONE || !ArbitrateWithSupports(f))) drop = true;
    if (drop) {
      m_workList.erase(m_workList.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// Returns false once the face has been rejected. Say the area is 4 and the supports have 3 and 10:
// if the smaller support is a blend the face loses, as 4 >= 3, but if both are plain it stays,
// because it would have to be larger than both. An equal area loses against a blend only.
bool AfrChamfilEngine::ArbitrateWithSupports(AfrChamfilFace& f) const {
  if (f.blendClass != AFR_CLASS_CHAMFER || f.status == AFR_RULE_VERTEX) return true;
  const MOD_FACE s1 = f.GetSupportFace1();
  const MOD_FACE s2 = f.GetSupportFace2();
  const double a1 = AreaOf(s1);
  const double a2 = AreaOf(s2);
  // A "chamfer" no smaller than a blend it rests on, or larger than both its supports, is
  // more likely a face those blends cut into.
  const bool loses = (afr_get_chamfil(s1) && f.area >= a1) ||
                     (afr_get_chamfil(s2) && f.area >= a2) || (a1 < f.area && a2 < f.area);
  if (!loses) return true;
  Reject(f);
  return false;
}

// Compares the face's mean radius with that of the fillets round it. Neighbour means of 1 and 3
// average 2, so with a ratio of 5 a mean radius above 10 is rejected. A neighbour is counted once
// for each coedge it shares, and without a fillet neighbour nothing is rejected.
bool AfrChamfilEngine::ExceedsNeighbourRadii(const AfrChamfilFace& f) const {
  const AfrChamfil* record = f.Record();
  if (!record || record->IsVertexType()) return false;
  const double mean = meanRadius(*record);
  MODENT_LIST coedges;
  f.GetLoopCoedges(coedges);
  double sum = 0.0;
  int count = 0;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const AfrChamfil* neighbour = afr_get_chamfil(FaceAcross(MOD_COEDGE(coedges.get(i))));
    if (filletOf(neighbour) && !neighbour->IsVertexType()) {
      sum += meanRadius(*neighbour);
      ++count;
    }
  }
  return count > 0 &&
         (sum / count) * m_parameters.MaxRadiusToNeighbourRatio + FR_RESABS < mean;
}

bool AfrChamfilEngine::HasTwoChamferSupports(const AfrChamfilFace& f) const {
  if (f.blendClass != AFR_CLASS_CHAMFER || f.status == AFR_RULE_VERTEX) return false;
  const auto chamferOn = [](const MOD_FACE& face) {
    const AfrChamfil* r = afr_get_chamfil(face);
    return r && r->GetType() == 2 && !r->IsVertexType();
  };
  return chamferOn(f.GetSupportFace1()) && chamferOn(f.GetSupportFace2());
}

// Looks across both spring edges for a support that is the same analytic surface carried on, which
// makes the face a piece of that surface and not a blend. Surface kinds without a branch below
// never match. Rejects the face itself before returning true.
bool AfrChamfilEngine::ContinuesSupportSurface(AfrChamfilFace& f) const {
  const int kind = SurfaceKindOf(f.face);
  for (const MOD_COEDGE& spring : {f.springCoedge1, f.springCoedge2}) {
    const MOD_FACE support = FaceAcross(spring);
    if (support.isNULL() || SurfaceKindOf(support) != kind) continue;
    bool same = false;
    if (kind == mil_surf_cone) {
      FRPosition pf, ps;
      FRUnitVector af, as;
      double rf = 0.0, rs = 0.0, hf = 0.0, hs = 0.0;
      if (f.face.get_analytic_cyl_params(pf, rf, hf, af) &&
          support.get_analytic_cyl_params(ps, rs, hs, as) && std::fabs(rf - rs) < FR_RESABS &&
          std::fabs(hf - hs) < FR_RESABS) {
        // Both axes on the same side of the spring: one surface going on.
        const FRPosition p = spring.mid_pos();
        // Each axis point is brought to the height of p, so the two directions compared run from
        // the spring straight to the axes. One continuing cylinder gives a product near 1; two
        // equal cylinders meeting in an S give about -1 and stay separate.
        const FRPosition qf = pf.project_on_plane(p, af);
        const FRPosition qs = ps.project_on_plane(p, as);
        same = (normalise(qf - p) % normalise(qs - p)) > FR_RESABS;
      }
    } else if (kind == mil_surf_sphere) {
      FRPosition cf, cs;
      double rf = 0.0, rs = 0.0;
      same = f.face.get_analytic_sphere_params(cf, rf) &&
             support.get_analytic_sphere_params(cs, rs) && std::fabs(rf - rs) < FR_RESABS &&
             cf == cs;
    } else if (kind == mil_surf_torus) {
      FRPosition cf, cs;
      FRUnitVector af, as;
      double Rf = 0.0, Rs = 0.0, rf = 0.0, rs = 0.0;
      same = f.face.get_analytic_torus_params(cf, Rf, rf, af) &&
             support.get_analytic_torus_params(cs, Rs, rs, as) && std::fabs(Rf - Rs) < FR_RESABS &&
             std::fabs(rf - rs) < FR_RESABS;
    }
    if (same) {
      Reject(f);
      return true;
    }
  }
  return false;
}

bool AfrChamfilEngine::HasInteriorTangentEdge(const AfrChamfilFace& f) const {
  MODENT_LIST coedges;
  f.GetLoopCoedges(coedges);
  const MOD_COEDGE& s1 = f.springCoedge1;
  const MOD_COEDGE& s2 = f.springCoedge2;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE c(coedges.get(i));
    if (c.data() == s1.data() || c.data() == s2.data()) continue;
    const FRPosition start = c.start_pos();
    const FRPosition end = c.end_pos();
    // An edge next to a spring in the loop is an ordinary end of the fillet. With four edges both
    // cross edges touch a spring and nothing is found; if one end is split in three, its middle
    // piece touches neither and is tested.
    const bool touches = (!s1.isNULL() && (start == s1.end_pos() || end == s1.start_pos())) ||
                         (!s2.isNULL() && (start == s2.end_pos() || end == s2.start_pos()));
    if (!touches && IsTangentSpring(c)) return true;
  }
  return false;
}

// Needs records on both supports and a radius above both: 5 against 3 and 4 is larger, 5 against 3
// and 5 is not. A blend that is smooth all round is exempt.
bool AfrChamfilEngine::IsLargerThanSupportBlends(const AfrChamfilFace& f) const {
  const AfrChamfil* r1 = afr_get_chamfil(f.GetSupportFace1());
  const AfrChamfil* r2 = afr_get_chamfil(f.GetSupportFace2());
  if (!r1 || !r2 || f.IsSmoothAllRound()) return false;
  const double r = RadiusOf(f);
  return std::fabs(r) > std::fabs(r1->GetParameterValue(1)) + FR_RESABS &&
         std::fabs(r) > std::fabs(r2->GetParameterValue(1)) + FR_RESABS;
}

bool AfrChamfilEngine::ContinuesNeighbourFillets(const AfrChamfilFace& f) const {
  MODENT_LIST coedges;
  f.GetLoopCoedges(coedges);
  int matching = 0;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE c(coedges.get(i));
    if (c.data() == f.springCoedge1.data() || c.data() == f.springCoedge2.data()) continue;
    const MOD_COEDGE partner = c.partner();
    if (partner.isNULL() || !filletOf(afr_get_chamfil(partner.owner_face()))) continue;
    const double theirs =
        curvatureAlong(partner.owner_face(), partner.mid_pos(), partner.mid_tangent(), 0.0);
    // The fallback of -1.0 can never equal the neighbour's value, which is an absolute curvature
    // or 0, so an edge where this face has no curvature along the tangent is not counted as
    // matching.
    const double ours = curvatureAlong(f.face, c.mid_pos(), c.mid_tangent(), -1.0);
    if (std::fabs(theirs - ours) < FR_RESABS) ++matching;
  }
  return matching >= 2;
}

void AfrChamfilEngine::ReviewCornerBlend(AfrChamfilFace& f) const {
  // Only fillets are filtered by surface here; a chamfer goes on whatever its surface is.
  if (f.blendClass == AFR_CLASS_FILLET && f.surfaceType != mil_surf_cone &&
      f.surfaceType != mil_surf_torus && f.surfaceType != mil_surf_other) {
    return;
  }
  if (f.runs.size() != 4) return;
  MODENT_LIST coedges;
  f.GetLoopCoedges(coedges);
  int blendNeighbours = 0, chamferNeighbours = 0;
  for (int i = 0; i < std::min(4, coedges.num_ents()); ++i) {
    const AfrChamfil* record = afr_get_chamfil(FaceAcross(MOD_COEDGE(coedges.get(i))));
    if (!record) continue;
    // The two counts differ in scope: vertex blends are left out of the first but still count as
    // chamfers in the second.
    if (!record->IsVertexType()) ++blendNeighbours;
    if (record->GetType() == 2) ++chamferNeighbours;
  }
  const auto makeVertexBlend = [&f]() {
    (void)afr_remove_chamfil_attrib(f.face);
    // The status is set before MakeChamfilRecord gets the face, and the old record is gone by
    // then, so the new one is made for a vertex blend.
    f.SetStatus(AFR_RULE_VERTEX);
    MakeChamfilRecord(f);
  };
  if (f.blendClass == AFR_CLASS_CHAMFER) {
    // Exactly three: a chamfer with chamfers on two or on all four sides stays an edge chamfer.
    if (chamferNeighbours == 3) makeVertexBlend();
    return;
  }
  if (f.blendClass != AFR_CLASS_FILLET || blendNeighbours <= 1) return;
  const bool smooth = f.IsSmoothAllRound();
  if (IsLargerThanSupportBlends(f)) {
    Reject(f);
    return;
  }
  const bool touchesBlends =
      afr_get_chamfil(f.GetSupportFace1()) || afr_get_chamfil(f.GetSupportFace2());
  // Worked out before any record of this face changes. A blend whose curvature carries on into two
  // neighbour fillets is part of their run, not a corner.
  const bool vertexCandidate = touchesBlends && !ContinuesNeighbourFillets(f);
  if (touchesBlends && smooth) {
    // If the face also becomes a vertex blend below, this marked record is removed again.
    if (AfrChamfil* record = f.Record()) record->SetCompanion(1);
  }
  if (vertexCandidate && smooth) makeVertexBlend();
}
