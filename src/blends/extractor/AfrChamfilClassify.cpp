// Classification of the candidate faces of an extraction run as chamfers and fillets.

#include "base/geometry/FRConstants.h"
#include "blends/extractor/AfrChamfil.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "blends/extractor/AfrChamfilEngine.h"
#include "blends/extractor/detail/ChamfilGeometry.h"
#include "modeler/handles/MILTypes.h"

#include <algorithm>
#include <cmath>
#include <memory>

using fr::blends::detail::AlongDirection;
using fr::blends::detail::AreaOf;
using fr::blends::detail::CrossCurvature;
using fr::blends::detail::FaceAcross;
using fr::blends::detail::PrincipalCurvatures;

namespace {

double rad(double degrees) { return degrees * kAfrDegreeToRadian; }

// The face's least-curved principal direction at the coedge's middle.
bool leastCurvedDirection(const MOD_FACE& face, const MOD_COEDGE& coedge, FRUnitVector& d) {
  FRUnitVector d1, d2;
  double k1 = 0.0, k2 = 0.0;
  if (!PrincipalCurvatures(face, coedge.mid_pos(), d1, k1, d2, k2)) return false;
  // Magnitudes are compared, and a tie keeps the first direction. On a cylinder of radius 5 the
  // curvatures are 0.2 and 0 in size, so the direction along the axis is chosen.
  d = std::fabs(k2) < std::fabs(k1) ? d2 : d1;
  return true;
}

// The face's signed curvature across the coedge at its middle, against the face's normal.
bool signedCrossCurvature(const MOD_COEDGE& coedge, double& k) {
  const MOD_FACE face = coedge.owner_face();
  if (!CrossCurvature(face, coedge.mid_pos(), coedge.mid_tangent(), k)) return false;
  // Flipping by sense puts both faces at an edge on the same footing, so that
  // CurvatureJumpsAtSprings can subtract one value from the other.
  if (face.sense() == 0) k = -k;
  return true;
}

// Any status other than the edge and cliff rules ends up as a vertex blend, so the status must be
// set before a record is made.
int kindOfRule(int status) {
  if (status == AFR_RULE_EDGE) return AFR_CHAMFIL_EDGE_BLEND;
  if (status == AFR_RULE_CLIFF) return AFR_CHAMFIL_CLIFF_EDGE_BLEND;
  return AFR_CHAMFIL_VERTEX_BLEND;
}

}  // namespace

// ---- Predicates on a coedge ----

bool AfrChamfilEngine::IsTangentSpring(const MOD_COEDGE& coedge, FRUnitVector* across) const {
  const MOD_COEDGE partner = coedge.partner();
  if (coedge.isNULL() || partner.isNULL()) return false;
  const FRUnitVector n1 = coedge.mid_norm();
  const FRUnitVector n2 = partner.mid_norm();
  if (parallel(n1, n2) == -1) return false;
  // The absolute value cannot tell opposed normals from equal ones, hence the check on parallel
  // before it. The tolerance tightens the test: a TangencyAngle of 0 puts the limit at 1 plus
  // FR_RESABS, which no pair of unit normals exceeds.
  if (std::fabs(n1 % n2) <= std::cos(rad(m_parameters.TangencyAngle)) + FR_RESABS) return false;
  // Tangent cross normal gives the direction that lies in the support face and runs square to the
  // edge. It is written only on success.
  if (across) *across = normalise(partner.mid_tangent() * n2);
  return true;
}

bool AfrChamfilEngine::SpringAngleWithin(const MOD_COEDGE& coedge, double lo, double hi,
                                         FRUnitVector* normal2, FRUnitVector* across) const {
  const MOD_COEDGE partner = coedge.partner();
  if (coedge.isNULL() || partner.isNULL()) return false;
  const FRUnitVector n1 = coedge.mid_norm();
  const FRUnitVector n2 = partner.mid_norm();
  const double d = n1 % n2;
  // The cosine falls as the angle grows, so hi gives the lower bound and lo the upper one. For 30
  // to 60 degrees, d must lie between 0.5 and about 0.866, widened by FR_RESABS at both ends.
  if (!(std::cos(rad(hi)) - FR_RESABS < d && d < std::cos(rad(lo)) + FR_RESABS)) return false;
  if (normal2) *normal2 = n2;
  if (across) *across = normalise(partner.mid_tangent() * n2);
  return true;
}

bool AfrChamfilEngine::DirectionsAngleWithin(const FRVector& v1, const FRVector& v2, double lo,
                                             double hi, double* theta) {
  // The absolute value folds the angle into 0 to 90 degrees, so directions 120 degrees apart are
  // tested as 60. When the angle itself cannot be computed theta becomes 0, which
  // CornerDistanceWithin then refuses.
  const double d = std::fabs(v1 % v2);
  if (!(std::cos(rad(hi)) - FR_RESABS < d && d < std::cos(rad(lo)) + FR_RESABS)) return false;
  if (theta) {
    double angle = 0.0;
    *theta = v1.angle(v2, angle) ? angle : 0.0;
  }
  return true;
}

// The sign of the triple product tells which way the normal turns about the first spring. Normals
// (0,0,1) and (0,1,0) have the cross product (-1,0,0), so a tangent of (-1,0,0) passes and (1,0,0)
// fails; parallel normals give 0 and fail.
bool AfrChamfilEngine::NormalsTurnAlongSpring(const MOD_COEDGE& c1, const MOD_COEDGE& c2) {
  if (c1.isNULL() || c2.isNULL()) return false;
  return ((c1.mid_norm() * c2.mid_norm()) % c1.mid_tangent()) > FR_RESABS;
}

// A circle of radius r touching both sides of a corner of angle theta has its centre r / sin(theta
// / 2) from the corner. At 60 degrees that is 2r, so the ratio parameter must be at least 2. Theta
// is in radians, and the sine check keeps 0 out of the division.
bool AfrChamfilEngine::CornerDistanceWithin(double r, double theta) const {
  const double s = std::sin(theta / 2.0);
  if (s <= 0.0) return false;
  return r * m_parameters.MaxCornerDistanceRatio >= r / s;
}

// ---- Tests on the face ----

bool AfrChamfilEngine::IsFlatAcrossSprings(const AfrChamfilFace& f) const {
  double k1 = 0.0, k2 = 0.0;
  const MOD_COEDGE& s1 = f.springCoedge1;
  const MOD_COEDGE& s2 = f.springCoedge2;
  // A curvature that cannot be evaluated counts as flat.
  if (!CrossCurvature(f.face, s1.mid_pos(), s1.mid_tangent(), k1)) return true;
  if (!CrossCurvature(f.face, s2.mid_pos(), s2.mid_tangent(), k2)) return true;
  return std::fabs(k1) < FR_RESABS && std::fabs(k2) < FR_RESABS;
}

// A blend's springs should run along the direction in which its face bends least, such as the axis
// of a cylinder. One spring within 20 degrees of that direction is enough.
bool AfrChamfilEngine::SpringsFollowAxis(const AfrChamfilFace& f, FRUnitVector& direction) const {
  if (f.springCoedge1.isNULL() || f.springCoedge2.isNULL()) return false;
  const double limit = rad(20.0) - FR_RESABS;
  if (leastCurvedDirection(f.face, f.springCoedge1, direction) &&
      AlongDirection(direction, f.springCoedge1.mid_tangent(), limit)) {
    return true;
  }
  // Kept in a local, so direction still holds what the first spring gave even when the second one
  // decides.
  FRUnitVector second;
  return leastCurvedDirection(f.face, f.springCoedge2, second) &&
         AlongDirection(second, f.springCoedge2.mid_tangent(), limit);
}

// A fillet is told from a smooth continuation of its support by the step in curvature at both
// springs. Radius 5 against a plane gives 0.2 against 0 and passes; equal values at either spring
// fail. A curvature that cannot be evaluated settles the answer as true at once, without looking
// at the remaining spring.
bool AfrChamfilEngine::CurvatureJumpsAtSprings(const AfrChamfilFace& f) const {
  for (const MOD_COEDGE& spring : {f.springCoedge1, f.springCoedge2}) {
    const MOD_COEDGE partner = spring.partner();
    if (spring.isNULL() || partner.isNULL()) return false;
    double support = 0.0, own = 0.0;
    if (!signedCrossCurvature(partner, support)) return true;
    if (!signedCrossCurvature(spring, own)) return true;
    if (std::fabs(support - own) < FR_RESABS) return false;
  }
  return true;
}

// The larger signed curvature sets the radius: 0.2 and 0 give 5. Where that larger value is 0 the
// result is 0, which RadiusWithinBody turns down.
double AfrChamfilEngine::RadiusOf(const AfrChamfilFace& f) const {
  const double k = std::max(f.curvatureA, f.curvatureB);
  return k != 0.0 ? 1.0 / k : 0.0;
}

bool AfrChamfilEngine::RadiusWithinBody(double r) const {
  return r != 0.0 && r < std::fabs(m_bodySize) * m_parameters.MaxRadiusToBodyRatio - FR_RESABS;
}

// Relies on m_chamferAreaLimit, which Classify sets before any rule runs.
bool AfrChamfilEngine::IsFlatSmallFace(const AfrChamfilFace& f) const {
  return IsFlatAcrossSprings(f) && std::fabs(f.curvatureA) < FR_RESABS &&
         f.area < m_chamferAreaLimit;
}

// May replace the springs in f with the two short sides, and does so only after every test on them
// has passed, so a false answer leaves f as it was.
bool AfrChamfilEngine::IsEdgeChamfer(AfrChamfilFace& f) const {
  if (!IsFlatSmallFace(f)) return false;
  const AfrChamfilParameters& p = m_parameters;
  const auto meetsSupports = [&](const MOD_COEDGE& c1, const MOD_COEDGE& c2) {
    FRUnitVector n1, n2;
    return SpringAngleWithin(c1, p.ChamferMinFaceAngle, p.ChamferMaxFaceAngle, &n1, nullptr) &&
           SpringAngleWithin(c2, p.ChamferMinFaceAngle, p.ChamferMaxFaceAngle, &n2, nullptr) &&
           DirectionsAngleWithin(n1, n2, p.ChamferMinSupportAngle, p.ChamferMaxSupportAngle,
                                 nullptr);
  };
  if (meetsSupports(f.springCoedge1, f.springCoedge2)) return true;
  if (!f.IsPlanarQuadWithLongSprings()) return false;
  // The long sides may be the cross edges of a short wide chamfer: try the short ones.
  const MOD_COEDGE e1 = f.springCoedge1.next();
  const MOD_COEDGE e2 = f.springCoedge2.next();
  if (!meetsSupports(e1, e2)) return false;
  // The face across a long side and the face across the short side after it must share an edge of
  // their own, at both ends, before the short sides are accepted as springs.
  if (FaceAcross(f.springCoedge1).find_common_coedge(FaceAcross(e1)).isNULL()) return false;
  if (FaceAcross(f.springCoedge2).find_common_coedge(FaceAcross(e2)).isNULL()) return false;
  f.springCoedge1 = e1;
  f.springCoedge2 = e2;
  return true;
}

// Here the two support normals are parallel, so the supports have no common edge that the chamfer
// could have replaced. IsEdgeChamfer asks for an angle between them instead.
bool AfrChamfilEngine::IsCliffChamfer(AfrChamfilFace& f) const {
  if (!IsFlatSmallFace(f)) return false;
  const AfrChamfilParameters& p = m_parameters;
  FRUnitVector s1, s2;
  return SpringAngleWithin(f.springCoedge1, p.ChamferMinFaceAngle, p.ChamferMaxFaceAngle, &s1,
                           nullptr) &&
         SpringAngleWithin(f.springCoedge2, p.ChamferMinFaceAngle, p.ChamferMaxFaceAngle, &s2,
                           nullptr) &&
         parallel(s1, s2) != 0;
}

// A side may consist of several coedges; the first tangent one in run order stands for the whole
// side. The outputs stay untouched when there is none.
bool AfrChamfilEngine::FirstTangentOfRun(const AfrEdgeRun& run, MOD_COEDGE& coedge,
                                         FRUnitVector& across) const {
  for (int i = 0; i < run.count; ++i) {
    const MOD_COEDGE c(run.coedges.get(i));
    if (IsTangentSpring(c, &across)) {
      coedge = c;
      return true;
    }
  }
  return false;
}

bool AfrChamfilEngine::IsEdgeFillet(AfrChamfilFace& f) const {
  const double r = RadiusOf(f);
  if (!RadiusWithinBody(r)) return false;
  // With two loops or a four-sided face the springs are taken as they stand and both must be
  // tangent. Otherwise each side is a run of coedges in which a tangent one has to be found.
  const bool springsGiven = f.loopCount == 2 || f.fourSidedRule;
  FRUnitVector direction;
  if (!SpringsFollowAxis(f, direction) && !RepickSpringEdges(f, direction)) return false;
  FRUnitVector x1, x2;
  if (springsGiven) {
    if (!IsTangentSpring(f.springCoedge1, &x1) || !IsTangentSpring(f.springCoedge2, &x2)) {
      return false;
    }
  } else {
    MOD_COEDGE c1, c2;
    if (!FirstTangentOfRun(f.side1, c1, x1) || !FirstTangentOfRun(f.side2, c2, x2)) return false;
    // These stay in f even if a later test fails, and IsCliffFillet then starts from them.
    f.springCoedge1 = c1;
    f.springCoedge2 = c2;
  }
  double theta = 0.0;
  // With 90 as the upper limit the folded angle can only fail at the low end, so
  // FilletMinCrossAngle alone decides.
  if (!DirectionsAngleWithin(x1, x2, m_parameters.FilletMinCrossAngle, 90.0, &theta)) return false;
  if (!CornerDistanceWithin(r, theta)) return false;
  return CurvatureJumpsAtSprings(f);
}

bool AfrChamfilEngine::IsCliffFillet(AfrChamfilFace& f) const {
  FRUnitVector direction;
  if (!SpringsFollowAxis(f, direction) && !RepickSpringEdges(f, direction)) return false;
  const double r = RadiusOf(f);
  if (!RadiusWithinBody(r)) return false;
  if (!NormalsTurnAlongSpring(f.springCoedge1, f.springCoedge2) ||
      !(r < m_parameters.CliffFilletMaxRadius)) {
    return false;
  }
  const bool t1 = IsTangentSpring(f.springCoedge1);
  const bool t2 = IsTangentSpring(f.springCoedge2);
  // Exactly one spring may be tangent: the blend runs smoothly into one support and breaks off at
  // a sharp edge on the other, whose angle is checked next. Two tangent springs or none are
  // refused.
  if (t1 == t2) return false;
  const MOD_COEDGE& sharp = t1 ? f.springCoedge2 : f.springCoedge1;
  return SpringAngleWithin(sharp, m_parameters.CliffMinAngle, m_parameters.CliffMaxAngle, nullptr,
                           nullptr);
}

bool AfrChamfilEngine::IsVertexChamfer(const AfrChamfilFace& f) const {
  if (!f.HasOneLoopOfMoreThanTwoEdges() || f.surfaceType != mil_surf_plane ||
      !(f.area < m_chamferAreaLimit)) {
    return false;
  }
  MODENT_LIST coedges;
  f.GetLoopCoedges(coedges);
  int larger = 0;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_FACE across = FaceAcross(MOD_COEDGE(coedges.get(i)));
    const AfrChamfil* record = afr_get_chamfil(across);
    // Only edge and cliff chamfers larger than this face count, and they are known by their
    // records, so the edge pass has to come first.
    if (record && record->GetType() == 2 && !record->IsVertexType() && AreaOf(across) > f.area) {
      ++larger;
    }
  }
  const int n = coedges.num_ents();
  // A triangle needs such a chamfer on all three sides. A quadrilateral needs exactly three, so
  // four of them fail.
  return (n == 3 && larger == 3) || (n == 4 && larger == 3);
}

bool AfrChamfilEngine::IsVertexFillet(const AfrChamfilFace& f) const {
  // The range test depends on the order of the mil_surf_ constants.
  if (!f.HasOneLoopOfMoreThanTwoEdges() || f.surfaceType < mil_surf_cone ||
      f.surfaceType > mil_surf_other) {
    return false;
  }
  MODENT_LIST coedges;
  f.GetLoopCoedges(coedges);
  const int n = coedges.num_ents();
  int tangents = 0, cliffNeighbours = 0, blendNeighbours = 0, supportOf = 0;
  for (int i = 0; i < n; ++i) {
    const MOD_COEDGE c(coedges.get(i));
    const AfrChamfil* record = afr_get_chamfil(FaceAcross(c));
    if (IsTangentSpring(c)) ++tangents;
    if (record && record->GetType() == 1 && record->kind == AFR_CHAMFIL_CLIFF_EDGE_BLEND) {
      ++cliffNeighbours;
    }
    if (record && !record->IsVertexType()) {
      ++blendNeighbours;
      // Counts neighbouring blends that have a spring against this very face. Two or more mean
      // that the face carries blends as a support, so it is not taken for the corner between them.
      if (FaceAcross(record->springCoedge1).data() == f.face.data() ||
          FaceAcross(record->springCoedge2).data() == f.face.data()) {
        ++supportOf;
      }
    }
  }
  // The cliff variant allows one edge that is not tangent: a four-sided face needs three tangent
  // edges and at least two cliff fillets beside it.
  const bool byCliffs = tangents == n - 1 && cliffNeighbours >= 2;
  if (f.surfaceType == mil_surf_torus) return (tangents == n && supportOf < 2) || byCliffs;
  // A torus with all edges tangent passes without blend neighbours; other surfaces need at least
  // two of them.
  return (tangents == n && blendNeighbours >= 2 && supportOf < 2) || byCliffs;
}

void AfrChamfilEngine::MakeChamfilRecord(AfrChamfilFace& f) {
  const int kind = kindOfRule(f.status);
  std::unique_ptr<AfrChamfil> made;
  if (f.blendClass == AFR_CLASS_CHAMFER) {
    made = std::make_unique<AfrChamfer>(f.face, f.springCoedge1, f.springCoedge2, kind);
  } else if (f.blendClass == AFR_CLASS_FILLET) {
    made = std::make_unique<AfrFillet>(f.face, f.springCoedge1, f.springCoedge2, kind);
  } else {
    return;
  }
  // A record left on the face by an earlier run gives way to this run's verdict. The new
  // record passes into the container of records with its attribute; without the attribute's
  // definition nothing can carry it, and it goes.
  AfrChamfil* record = made.get();
  (void)afr_remove_chamfil_attrib(f.face);
  // Until this check passes, made still owns the record and frees it on return, since a failed add
  // hands the record back. Afterwards the container is the owner, and made has to let go or the
  // record would be deleted twice.
  if (!afr_add_chamfil_attrib(f.face, record) || afr_get_chamfil(f.face) != record) return;
  (void)made.release();
  record->ComputeConcave();
}

// ---- The passes ----

int AfrChamfilEngine::Classify() {
  m_candidateAreaLimit = m_parameters.CandidateAreaFraction * m_referenceArea;
  m_chamferAreaLimit = m_parameters.ChamferAreaFraction * m_referenceArea;
  const double limit = std::max(m_candidateAreaLimit, m_chamferAreaLimit);
  std::vector<AfrChamfilFace*> pass;
  for (const auto& f : m_workList) {
    AfrNotifyIfDebugFace(f->face);
    // Planes above both limits cannot pass a chamfer rule and are left out; curved faces go in
    // whatever their area.
    if (f->surfaceType != mil_surf_plane || f->area <= limit) {
      (void)FindSpringEdges(*f);
      // These are plain pointers into m_workList, which must not change while the passes run.
      pass.push_back(f.get());
    }
  }
  if (pass.empty()) return 0;
  // Edge blends come first because the vertex rules recognise a corner by the records on its
  // neighbours.
  const int edges = ClassifyEdgeBlends(pass);
  return edges + ClassifyVertexBlends(pass);
}

int AfrChamfilEngine::ClassifyEdgeBlends(const std::vector<AfrChamfilFace*>& pass) {
  int count = 0;
  for (AfrChamfilFace* f : pass) {
    AfrNotifyIfDebugFace(f->face);
    if (f->springCoedge1.isNULL() || f->springCoedge2.isNULL()) continue;
    int blendClass = AFR_CLASS_NONE, rule = AFR_RULE_NONE;
    // The first rule that holds wins, so chamfers are tried before fillets and edge rules before
    // cliff rules. The rules may change the springs in f, and the record is built from whatever
    // they leave there.
    if (IsEdgeChamfer(*f)) {
      blendClass = AFR_CLASS_CHAMFER;
      rule = AFR_RULE_EDGE;
    } else if (m_parameters.RecogniseCliffChamfers && IsCliffChamfer(*f)) {
      blendClass = AFR_CLASS_CHAMFER;
      rule = AFR_RULE_CLIFF;
    } else if (IsEdgeFillet(*f)) {
      blendClass = AFR_CLASS_FILLET;
      rule = AFR_RULE_EDGE;
    } else if (m_parameters.RecogniseCliffFillets && IsCliffFillet(*f)) {
      blendClass = AFR_CLASS_FILLET;
      rule = AFR_RULE_CLIFF;
    } else {
      continue;
    }
    f->SetBlendClass(blendClass);
    f->SetStatus(rule);
    MakeChamfilRecord(*f);
    // Counts classified faces, including one whose record could not be attached.
    ++count;
  }
  return count;
}

int AfrChamfilEngine::ClassifyVertexBlends(const std::vector<AfrChamfilFace*>& pass) {
  int count = 0;
  for (AfrChamfilFace* f : pass) {
    AfrNotifyIfDebugFace(f->face);
    // Faces that the edge pass skipped for want of springs are still tried here, since the vertex
    // rules look at the whole loop instead.
    if (f->blendClass != AFR_CLASS_NONE) continue;
    if (IsVertexChamfer(*f)) {
      f->SetBlendClass(AFR_CLASS_CHAMFER);
    } else if (IsVertexFillet(*f)) {
      f->SetBlendClass(AFR_CLASS_FILLET);
    } else {
      continue;
    }
    f->SetStatus(AFR_RULE_VERTEX);
    MakeChamfilRecord(*f);
    ++count;
  }
  return count;
}
