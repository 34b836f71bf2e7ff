/*
 * Holds the steps the recognitions share: measure the draft of the walls, store the sweep, sweep
 * the profile sheet into a solid and sort the faces round it. The steps pass their results through
 * m_feature, so their order matters: sweep vector and draft must be in place before the solid is
 * made, and the sheet and solid before the faces are classified.
 */
#include "interactive/extrude/IfrExtrusionWorker.h"

#include "base/geometry/FRConstants.h"
#include "interactive/detail/IfrTopology.h"

#include <cmath>

using namespace fr::interactive;

IfrExtrusionWorker::IfrExtrusionWorker(VOLUME_TYPE volumeType, const IfrExtrusionControls& controls)
    : m_volumeType(volumeType), m_controls(controls) {}

// Angles are in radians and a square wall gives 0 in both classes: 3 pi/2 at a concave edge, pi/2
// at a convex one. A convex edge of 80 degrees gives 10 degrees; other classes count as undrafted.
double IfrDraftValue(int convexity, double angle) {
  if (convexity == 1) return angle - 3.0 * FR_PI / 2.0;
  if (convexity == 0) return FR_PI / 2.0 - angle;
  return 0.0;
}

// Yields one draft for all the edges or returns 0 and leaves angle unset. Edges of one class must
// agree within FR_RESABS; edges of different classes must differ by pi, as 280 and 100 degrees do.
int IfrExtrusionWorker::ComputeDraftAngle(const MODENT_LIST& coedges, int volumeType,
                                          double& angle) const {
  int refClass = 8;
  double refAngle = 0.0;
  int preferFirst = 1;
  bool haveRef = false;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE coedge(coedges.get(i));
    double theta = 0.0;
    const int cls = MidConvexity(coedge, &theta);
    // An edge inside one surface (a split face) says nothing about the wall.
    if (coedge.owner_face().geometry_is_same(coedge.owner_face_partner())) continue;
    if (!haveRef) {
      haveRef = true;
      refClass = cls;
      refAngle = theta;
      if (cls == 1) preferFirst = 0;
      continue;
    }
    if (cls == refClass) {
      if (std::fabs(theta - refAngle) > FR_RESABS) return 0;
      continue;
    }
    // A concave and a convex edge of one wall face meet it from opposite sides.
    const double gap = std::fabs(refAngle - theta);
    if (!(FR_PI - FR_RESABS < gap && gap < FR_PI + FR_RESABS)) return 0;
    if ((preferFirst == 0 && volumeType == 1) || (preferFirst != 0 && volumeType == 0)) {
      refClass = cls;
      refAngle = theta;
    }
  }
  angle = refClass == 1 ? refAngle - 3.0 * FR_PI / 2.0 : FR_PI / 2.0 - refAngle;
  // The sign change makes both classes tell the same draft. On a protrusion, a concave 280 degrees
  // gives 10 and is turned to -10, while a convex 100 degrees gives -10 directly; on a depression
  // both come to 10.
  if ((volumeType == 1 && refClass == 1) || (volumeType == 0 && refClass != 1)) angle = -angle;
  return 1;
}

void IfrExtrusionWorker::CollectSharedCoedges(const MOD_FACE& face, const MODENT_LIST& sideFaces,
                                              MODENT_LIST& coedges) const {
  if (face.isNULL()) return;
  for (int i = 0; i < sideFaces.num_ents(); ++i) {
    const MODENT_LIST shared = face.find_common_coedge_list(MOD_FACE(sideFaces.get(i)));
    AddAll(coedges, shared);
  }
}

// Sweeps without draft first and tapers the walls afterwards. The sheet is stored in m_feature
// even if the sweep then fails, but the solid only once it is complete.
void IfrExtrusionWorker::SweepProfile(FROutcome& out, const MOD_BODY& sheet) {
  m_feature.SetSheetBody(sheet.data());
  double sweep[3];
  m_feature.GetSweepDir(sweep);
  const FRVector path(sweep[0], sweep[1], sweep[2]);
  MOD_BODY solid;
  bool swept =
      !sheet.isNULL() && path.len() > 0.0 && sheet.Sweep(path, 0.0, solid) == 1 && !solid.isNULL();
  const double draft = m_feature.GetDraftAngle();
  if (swept && std::fabs(draft) >= FR_RESABS) {
    // The profile is the feature's own end: its side faces turn about it, the solid widening
    // along the sweep for a positive draft as the walls the draft was measured on do.
    const FRUnitVector direction = normalise(path);
    MODENT_LIST faces, lateral;
    (void)solid.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
      const MOD_FACE face(faces.get(i));
      // The caps are square to the sweep and so parallel to it by normal; what remains are the
      // walls to be turned.
      if (parallel(face.planar_normal(), direction) == 0) lateral.add(face.data());
    }
    const FRPosition pivot = sheet.face().getPointOnFace();
    swept = lateral.num_ents() > 0 && solid.taper_faces(lateral, pivot, direction, -draft) == 1;
  }
  if (swept) {
    // A sheet whose face runs against its loop (an open chain closed by a chord can give one)
    // sweeps out a solid inside out.
    double volume = 0.0;
    (void)solid.volume(volume);
    if (volume < 0.0) solid.reverse();
    m_feature.SetSolid(solid.data());
    out = FROutcome(0);
    return;
  }
  // A solid that was swept but could not be tapered is deleted, as no feature refers to it.
  if (!solid.isNULL()) (void)solid.delete_body();
  out = FROutcome(FRIfrError.MessageCode(FRIfrErrorRows::IFR_ERROR_sweep_failed));
}

// The assignment brings over the tags of the worker's own bodies; both are then replaced by
// copies, so that caller and worker do not hold the same body. A missing body becomes 0.
void IfrExtrusionWorker::CopyResult(IfrExtrusionFeature& out) const {
  out = m_feature;
  const MOD_BODY solid(m_feature.GetSolid());
  const MOD_BODY sheet(m_feature.GetSheetBody());
  out.SetSolid(solid.isNULL() ? 0 : solid.copy().data());
  out.SetSheetBody(sheet.isNULL() ? 0 : sheet.copy().data());
}

// A protrusion is swept against the face normal, from its top back to the base, and a depression
// along it, from the floor to the opening. Normal (0, 0, 1) and depth 5 give (0, 0, -5) and (0, 0,
// 5).
void IfrExtrusionWorker::StoreSweep(const FRUnitVector& normal, double depth, int protrusion) {
  const double sign = protrusion ? -1.0 : 1.0;
  const double sweep[3] = {sign * depth * normal.x(), sign * depth * normal.y(),
                           sign * depth * normal.z()};
  m_feature.SetSweepDir(sweep);
}

FRUnitVector IfrExtrusionWorker::UnitSweep() const {
  double sweep[3];
  m_feature.GetSweepDir(sweep);
  return FRUnitVector(sweep[0], sweep[1], sweep[2]);
}

// Tells two failures apart: no edge shared with the side faces is wrong input, edges that disagree
// are a failed draft check. In both draft keeps its value.
FROutcome IfrExtrusionWorker::SideWallDraft(const MOD_FACE& face, const MODENT_LIST& sideFaces,
                                            double& draft) const {
  MODENT_LIST shared;
  CollectSharedCoedges(face, sideFaces, shared);
  if (shared.num_ents() == 0) return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  if (!ComputeDraftAngle(shared, m_volumeType, draft)) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_draft_angle_check_failed);
  }
  return FROutcome(0);
}

// Expects the sweep vector to be stored already. The created shell must be set before the
// classification, which starts from it, and SweepProfile must run in between because it stores the
// sheet and the solid the classification reads. The outcome returned is that of the sweep alone.
FROutcome IfrExtrusionWorker::SweepAndSortFaces(const MOD_FACE& face, const MODENT_LIST& profile,
                                                const MOD_BODY& sheet, const FRUnitVector& normal) {
  const FRUnitVector sweep = UnitSweep();
  const int parallelTo = parallel(sweep, normal);
  FROutcome ignored;
  AFRList<int> created;
  CollectCreatedFaces(ignored, face, profile, &parallelTo, m_volumeType, created);
  m_feature.SetCreatedFaces(created);
  FROutcome out;
  SweepProfile(out, sheet);
  ClassifyFeatureFaces(ignored, face.data(), profile, sweep);
  return out;
}
