#pragma once

// The record one exported extrusion call works on: the feature under construction and the
// steps every recognition shares. A recognition starts from a profile, coedges on one planar
// face; the faces across the profile edges that rise from it are the side faces, their
// height along the face normal the depth, the angle at which they meet it the draft. The
// profile sheet is swept into the feature's solid, and the faces round the feature are sorted
// into the eight lists of the result.
//
// The worker owns the solid and sheet its recognition makes; the caller gets kernel copies
// (CopyResult). Lengths in metres, angles in radians.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "base/messages/FROutcome.h"
#include "interactive/detail/IfrTopology.h"
#include "interactive/extrude/IfrFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLVertex.h"

class IfrExtrusionWorker {
 public:
  IfrExtrusionWorker(VOLUME_TYPE volumeType, const IfrExtrusionControls& controls);
  IfrExtrusionWorker(const IfrExtrusionWorker&) = delete;
  IfrExtrusionWorker& operator=(const IfrExtrusionWorker&) = delete;
  ~IfrExtrusionWorker() = default;

  // 0: inner loops take no part in the draft and depth checks.
  void SetUseInnerLoops(int use) { m_bUseInnerLoops = use; }

  // The recognitions; each leaves its result in the worker's feature.
  FROutcome RecognizeFromFace(int face);
  FROutcome RecognizeFromEdges(const AFRList<int>& edges);
  FROutcome RecognizeFromEndFaces(int startFace, int endFace);
  FROutcome RecognizeFromEdgesUptoFace(const AFRList<int>& edges, const int& uptoFace);

  // The draft angle of a loop from the dihedral angles of its edges between faces of
  // different geometry: 1, or 0 when they disagree.
  int ComputeDraftAngle(const MODENT_LIST& coedges, int volumeType, double& angle) const;
  // Appends the face's coedges on edges it shares with each side face, each once.
  void CollectSharedCoedges(const MOD_FACE& face, const MODENT_LIST& sideFaces,
                            MODENT_LIST& coedges) const;
  // Records the sheet and sweeps a copy of it along the feature's sweep vector with the
  // draft as taper; out is success or IFR_ERROR_sweep_failed.
  void SweepProfile(FROutcome& out, const MOD_BODY& sheet);
  // The feature into out, its solid and sheet replaced by kernel copies.
  void CopyResult(IfrExtrusionFeature& out) const;

  void GetVolumeType(int& type) const { type = m_volumeType; }
  void SetVolumeType(int type) { m_volumeType = static_cast<VOLUME_TYPE>(type); }
  void SetFeature(IfrExtrusionFeature feature) { m_feature = feature; }
  const IfrExtrusionFeature& GetFeature() const { return m_feature; }

  // Face lists. CollectCreatedFaces sorts the profile face and the faces across the profile
  // before the sweep; ClassifyFeatureFaces the rest after it.
  void CollectCreatedFaces(FROutcome& out, const MOD_FACE& profileFace, MODENT_LIST coedges,
                           const int* parallelFlag, int volumeType, AFRList<int>& created);
  void ClassifyFeatureFaces(FROutcome& out, const int& face, const MODENT_LIST& coedges,
                            const FRUnitVector& direction);
  FROutcome ClassifyShellFaces(const MODENT_LIST& coedges, const FRUnitVector& direction);
  void CollectSweepEdges(const MODENT_LIST& coedges, const FRUnitVector& direction);
  FROutcome ClassifyEndFaces(const MOD_FACE& face, const MODENT_LIST& coedges,
                             const FRUnitVector& direction);
  void ClassifySharedFaces();
  void ReclaimSharedEndFaces();

  // Profiles from picked edges.
  FROutcome ChainProfileEdges(const AFRList<int>& edges, MODENT_LIST& chain) const;
  int FindProfileFace(const MODENT_LIST& chain, MOD_FACE& face) const;
  int CollectProfileCoedges(const MODENT_LIST& chain, const MOD_FACE& face,
                            MODENT_LIST& coedges) const;
  int CheckProfileSense(const MODENT_LIST& coedges, const MOD_FACE& face, int effectiveType) const;
  MOD_BODY MakeProfileSheet(const MODENT_LIST& chain, const MOD_FACE& face,
                            const FRUnitVector& normal) const;
  void OrderProfileCoedges(const MODENT_LIST& chain, const MOD_FACE& face,
                           const FRUnitVector& normal, AFRList<int>& coedges) const;
  int IsSingleConicProfile(const AFRList<int>& coedges) const;
  int SameAnalyticCurve(const MOD_EDGE& first, const MOD_EDGE& second) const;

  // Side faces and depth of a profile loop, measured along the profile face's normal.
  int CollectSideFaces(const MODENT_LIST& coedges, MOD_FACE& profileFace, int& volumeType,
                       MODENT_LIST& sideFaces, int allowSwitch) const;
  int MeasureLineEdgeHeight(const fr::interactive::PlaneExtent& extent, double draft,
                            const MOD_FACE& side, double& height, const MOD_COEDGE& common,
                            const MOD_COEDGE& coedge, const FRUnitVector& normal, int nearest,
                            int convex) const;
  int MeasureCurveEdgeHeight(const fr::interactive::PlaneExtent& extent, double draft,
                             const MOD_FACE& side, FRVector& nearestVector,
                             FRVector& farthestVector, const MOD_COEDGE& common,
                             const MOD_COEDGE& coedge, const FRUnitVector& normal, int nearest,
                             int convex) const;
  double MeasureSideFaceHeight(const MOD_FACE& profileFace, const MOD_FACE& side, int volumeType,
                               int nearest) const;
  int MeasureLoopDepth(const MODENT_LIST& coedges, int& volumeType, double& depth,
                       MODENT_LIST& sideFaces, int allowSwitch) const;

 private:
  // The planar profile's sweep vector n * depth, reversed for a protrusion.
  void StoreSweep(const FRUnitVector& normal, double depth, int protrusion);
  FRUnitVector UnitSweep() const;
  // The draft of the walls across the profile face's edges shared with the side faces:
  // success, IFR_ERROR_wrong_inputs when none is shared, or the failed draft check.
  FROutcome SideWallDraft(const MOD_FACE& face, const MODENT_LIST& sideFaces, double& draft) const;
  // The last steps of every road once the sweep vector is stored: the faces round the
  // profile sorted, the sheet swept, the rest of the faces sorted.
  FROutcome SweepAndSortFaces(const MOD_FACE& face, const MODENT_LIST& profile,
                              const MOD_BODY& sheet, const FRUnitVector& normal);

  IfrExtrusionFeature m_feature;
  VOLUME_TYPE m_volumeType;
  int m_bUseInnerLoops = 1;
  IfrExtrusionControls m_controls;
};

// The draft value of a profile edge from its class and dihedral angle: alpha - 3pi/2 for a
// concave edge, pi/2 - alpha for a convex one, 0 otherwise.
double IfrDraftValue(int convexity, double angle);

// Runs of a loop along one neighbouring face: the end of the forward run from a coedge, the
// start of the backward one, and the vertices of an edge where they end.
FRPosition IfrRunEndPosition(const MOD_COEDGE& coedge);
FRPosition IfrRunStartPosition(const MOD_COEDGE& coedge);
MOD_VERTEX IfrRunEndVertex(const MOD_EDGE& edge);
MOD_VERTEX IfrRunStartVertex(const MOD_EDGE& edge);

// The distance along the normal from the reference coedge's start to the nearest (nearest 1)
// or farthest point of the coedge: 1 with it written, 0 when the coedge is passed over (with
// no draft, when it does not project into the profile face's extent).
int MeasureSweepDistance(const fr::interactive::PlaneExtent& extent, double draft,
                         const MOD_COEDGE& reference, const MOD_COEDGE& coedge, double& distance,
                         const FRUnitVector& normal, int nearest, int reverse);
// The largest such distance (farthest points) to the coedges of the face that give one; 0
// when none does.
double IfrCapDistance(const MOD_FACE& face, const fr::interactive::PlaneExtent& extent,
                      double draft, const MOD_COEDGE& reference, const FRUnitVector& normal,
                      int reverse);

// The edge of the first convex coedge of the face: 1, or 0 with the edge untouched.
int IfrFindFirstConvexEdge(const MOD_FACE& face, MOD_EDGE& edge);
// Two planar neighbours of the face, not in excluded and not adjacent to each other.
int IfrFindEndFacePair(const MOD_FACE& face, MOD_FACE& first, MOD_FACE& second,
                       const MODENT_LIST& excluded);
