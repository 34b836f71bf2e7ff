// The geometry of accepted fillet faces: a constant-radius fillet when the face's cross
// section has constant curvature, a variable-radius fillet with radius samples along the
// springs otherwise, and a vertex fillet.

#include "base/geometry/FRConstants.h"
#include "blends/CflBlendGeometry.h"
#include "blends/CflFilletRecognizer.h"
#include "features/CflFeature.h"
#include "features/CflGeom.h"
#include "geomutil/FRCoedgeUtil.h"
#include "modeler/topology/MDLFace.h"
#include "blends/detail/CflCoedgePoints.h"

#include <cmath>
#include <vector>

using fr::blends::PointOf;

namespace {

CflConstEdgeFillet* ConstantFillet(double radius, double angle) {
  auto* fillet = new CflConstEdgeFillet();
  fillet->SetRadius(radius);
  fillet->SetAngle(angle);
  return fillet;
}

// A flat section gives 0 instead of a division by zero, so 0 stands for no radius. The sign is
// kept: a curvature of -0.5 gives -2.
double RadiusOfCurvature(double k) { return std::fabs(k) <= FR_RESABS ? 0.0 : 1.0 / k; }

}  // namespace

CflGeom* CflFilletRecognizer::MakeGeometry(const CflFace& face, const CflCoedgeList& springs1,
                                           const CflCoedgeList& springs2,
                                           const CflCoedgeList& crosses) {
  switch (face.GetTopolType()) {
    case CflEdgeBlend:
      return MakeEdgeFilletGeometry(face, springs1, springs2);
    case CflVertexBlend: {
      if (crosses.empty()) return nullptr;
      const CflSurfacePoint* sp = PointOf(crosses.front());
      auto* fillet = new CflVertexFillet();
      // A vertex fillet takes its radius from the first cross coedge alone, as the inverse of the
      // curvature along it. Without a surface point there the fillet is still made, with radius 0.
      fillet->SetRadius(sp ? RadiusOfCurvature(sp->GetAlongCurvature()) : 0.0);
      return fillet;
    }
    default:
      return nullptr;
  }
}

// Builds a constant fillet when the face's curvature profile is constant across the springs.
// Otherwise it samples the radius along them, and falls back to a constant fillet if the samples
// turn out to agree. Null means that no geometry could be made.
CflGeom* CflFilletRecognizer::MakeEdgeFilletGeometry(const CflFace& face,
                                                     const CflCoedgeList& springs1,
                                                     const CflCoedgeList& springs2) {
  if (springs1.empty()) return nullptr;
  const CflSurfacePoint* first = PointOf(springs1.front());
  if (!first) return nullptr;
  // The section runs across the spring, so it takes the surface parameter that the spring does not
  // follow: along 1 gives 2, otherwise 1.
  const int direction = first->GetAlongParamIndex() == 1 ? 2 : 1;
  const CflFaceCurvature* profile =
      face.GetCurvature(m_controls.GetFilletTol(), m_controls.GetNumCurvatureSamples());
  if (!profile) return nullptr;
  const double k = profile->GetMeanCurvature(direction);
  double angle = 0.0;
  if (!springs2.empty() && !BlendAngle(springs1.front(), springs2, angle)) angle = 0.0;
  if (profile->IsConstant(direction)) return ConstantFillet(RadiusOfCurvature(k), angle);

  CflGeom* variable = MakeVariableEdgeFillet(face, springs1, springs2, angle);
  if (!variable) return nullptr;
  auto* fillet = static_cast<CflVariableEdgeFillet*>(variable);
  const int count = fillet->GetNumSamples();
  const double* radii = fillet->GetRadiusSamples();
  if (count > 0) {
    const double r0 = radii[0];
    // The band is relative to the first sample: a tolerance of 0.01 and a first radius of 5 allow
    // less than 0.05 either way. A first radius of 0 gives a band of 0, which the strict
    // comparison cannot meet, so such a fillet stays variable.
    const double band = std::fabs(m_controls.GetFilletTol() * r0);
    bool constant = true;
    for (int i = 0; i < count && constant; ++i) constant = std::fabs(radii[i] - r0) < band;
    if (constant) {
      // The sampled fillet is owned here and replaced by a new one. Its radius array must not be
      // read after this, which is why r0 was copied out first.
      delete variable;
      return ConstantFillet(r0 != 0.0 ? 1.0 / (1.0 / r0) : RadiusOfCurvature(k), angle);
    }
  }
  return variable;
}

// Tests one coedge for both sides: the first with a planar, tangent support, looking through sideA
// and then sideB, or else the front of sideA. Missing data counts as holding, so false means a
// measured contradiction.
bool CflFilletRecognizer::RollingBallHolds(const CflCoedgeList& sideA,
                                           const CflCoedgeList& sideB) const {
  const auto supportIsPlanarAndSmooth = [](const CflCoedge& coedge) {
    return coedge.GetCoedge().owner_face_partner().planar_normal().len() > 0.5 &&
           coedge.IsTangent();
  };
  const CflCoedge* test = nullptr;
  for (const CflCoedgeList* side : {&sideA, &sideB}) {
    for (const CflCoedge& coedge : *side) {
      if (supportIsPlanarAndSmooth(coedge)) {
        test = &coedge;
        break;
      }
    }
    if (test) break;
  }
  if (!test) {
    if (sideA.empty()) return true;
    test = &sideA.front();
  }
  const CflSurfacePoint* sp = PointOf(*test);
  if (!sp) return true;
  double radius = 0.0;
  FRPosition centre;
  FRUnitVector axis;
  if (!CflCrossSectionRadiusAtPoint(*test, m_controls.GetFilletTol(),
                                    m_controls.GetNumCurvatureSamples(), sp->GetPoint(), radius,
                                    &centre, &axis)) {
    radius = 0.0;
  }
  if (m_controls.GetRelaxForBendsFlag()) return true;
  const CflSurfacePoint* support = PointOf(test->GetPartner());
  // The contact is checked only where the section gave a real radius and axis and the spring is
  // practically straight. Elsewhere the answer is true.
  if (radius > FR_KERN_RESABS && axis.len() > 0.5 &&
      std::fabs(sp->GetAlongCurvature()) < CflGlobals::GetZeroTol() && support) {
    // The cross product of two unit vectors has the sine of their angle as its length, so a
    // support normal pointing towards the centre passes as well as one pointing away.
    const FRUnitVector towards = normalise(sp->GetPoint() - centre);
    // A rolling ball touches its support along the radius.
    if ((support->GetNormal() * towards).len() > CflGlobals::GetTangentTol()) return false;
  }
  return true;
}

CflGeom* CflFilletRecognizer::MakeVariableEdgeFillet(const CflFace& face,
                                                     const CflCoedgeList& springs1,
                                                     const CflCoedgeList& springs2,
                                                     double angle) {
  const CflCoedge& reference = springs1.front();
  CflCoedge opposite;
  if (!springs2.empty()) {
    opposite = springs2.front();
  } else {
    // With no second side, the opposite coedge is looked for in the whole boundary of the face.
    CflCoedgeList all;
    face.GetAllCoedges(all);
    if (!CflFindOppositeCoedge(reference, all, opposite)) return nullptr;
  }
  CflCoedgeList ordered(springs1);
  (void)CflOrderCoedgesFrom(ordered, opposite);
  // Swapping the sides can change which coedge is tested, and one passing order is enough.
  if (!RollingBallHolds(springs1, springs2) && !RollingBallHolds(springs2, springs1)) {
    return nullptr;
  }

  const double tol = m_controls.GetFilletTol();
  const int samples = m_controls.GetNumCurvatureSamples();
  const int n = m_controls.GetNumSamples();
  const int s = static_cast<int>(ordered.size());
  // Slot 0 and the last slot hold the two ends, with n slots for each spring between them. Two
  // springs with n = 3 give 8 slots: 0, then 1 to 3, 4 to 6, and 7.
  const int count = s * n + 2;
  std::vector<double> radii(static_cast<size_t>(count), 0.0);
  std::vector<double> curvatures(static_cast<size_t>(count), 0.0);
  std::vector<FRPosition> positions(static_cast<size_t>(count));

  // Fills an end slot from the coedge's surface point, then overwrites it when a section radius
  // can be measured. With no surface point the slot keeps its zeros.
  const auto endPoint = [&](const CflCoedge& coedge, int index) {
    const CflSurfacePoint* sp = PointOf(coedge);
    if (!sp) return;
    curvatures[index] = sp->GetAlongCurvature();
    positions[index] = sp->GetPoint();
    double radius = 0.0;
    FRPosition point;
    if (CflCrossSectionRadiusAtCoedge(coedge, tol, samples, radius, point) && radius != 0.0) {
      radii[index] = radius;
      curvatures[index] = 1.0 / radius;
      positions[index] = point;
    }
  };
  endPoint(ordered.front().GetPrevious(), 0);
  endPoint(ordered.back().GetNext(), count - 1);

  FRCoedgeUtil util;
  for (int i = 0; i < s; ++i) {
    const CflCoedge& spring = ordered[static_cast<size_t>(i)];
    double t0 = 0.0;
    double t1 = 0.0;
    (void)spring.GetCoedge().start_end_params_pos(&t0, &t1, nullptr, nullptr);
    for (int j = 1; j <= n; ++j) {
      const int index = i * n + j;
      // The samples lie strictly inside the spring, so a vertex shared by two springs is not
      // sampled twice: n = 3 on 0 to 1 gives 0.25, 0.5 and 0.75.
      const FRPosition position = spring.GetCoedge().param_pos(t0 + j * (t1 - t0) / (n + 1));
      positions[index] = position;
      double radius = 0.0;
      if (CflCrossSectionRadiusAtPoint(spring, tol, samples, position, radius) && radius != 0.0) {
        radii[index] = radius;
        continue;
      }
      // When the section yields no radius, the curvature at the same share of the coedge is kept
      // instead, using the principal curvature other than the one GetPrincipal names.
      double fraction = static_cast<double>(j) / (n + 1);
      FRCoedgeCrvt crvt;
      util.GetCoedgeCrvts(spring.GetCoedge(), fraction, &crvt);
      curvatures[index] =
          crvt.GetPrincipal() == 1 ? crvt.PrincipalCurvature2() : crvt.PrincipalCurvature1();
    }
  }
  // Only slots still without a radius are filled, so measured values win: a curvature of 0.25
  // gives 4. Where the curvature is flat too, the radius stays 0.
  for (int i = 0; i < count; ++i) {
    if (radii[i] == 0.0 && std::fabs(curvatures[i]) > FR_RESABS) {
      radii[i] = std::fabs(1.0 / curvatures[i]);
    }
  }
  // The across curvature at the first spring decides the sign for the whole set, so the samples
  // are flipped together and not one by one.
  const CflSurfacePoint* first = PointOf(ordered.front());
  if (first && first->GetAcrossCurvature() < 0.0) {
    for (double& radius : radii) radius = -radius;
  }

  // The buffer gets its full size before addresses are taken, since growing it later would leave
  // the row pointers dangling. Row i starts at 3 * i.
  std::vector<double> triples(static_cast<size_t>(count) * 3);
  std::vector<const double*> pointers(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    triples[3 * i] = positions[i].x();
    triples[3 * i + 1] = positions[i].y();
    triples[3 * i + 2] = positions[i].z();
    pointers[i] = &triples[3 * i];
  }
  const FRUnitVector tangent = ordered.front().GetCoedge().mid_tangent();
  const double direction[3] = {tangent.x(), tangent.y(), tangent.z()};
  auto* fillet = new CflVariableEdgeFillet(radii.data(), pointers.data(), count, direction);
  fillet->SetAngle(angle);
  return fillet;
}
