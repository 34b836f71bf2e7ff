#pragma once

// The face-by-face hole recogniser: one object per recognition call. It visits the faces of
// a solid (or of selected faces); every cylindrical, conical, toroidal or (on request)
// spherical face, exact or simplified from spline geometry, seeds a candidate that grows into
// a group of same-surface faces with the coedges bounding its two ends, is classified as a
// hole, boss or mixed segment, filtered by the controls and becomes one FRHoleFeature.
//
// Inputs: the recognition controls (copied). Results: features appended to the caller's
// list, owned by the caller. Nothing is reported: a face that fails a test is passed over.
// Progress goes to the host through the "GHL" progress module; a zero answer stops the face
// loop. The face-kind cache attributes a run attaches are removed by its driver. Lengths in
// metres, angles in radians. Single-threaded.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "holes/FRHoleCandidate.h"
#include "holes/FRHoleControls.h"
#include "holes/FRHoleMessages.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <vector>

class FRBoundary;
class FRHoleFeature;
class FRHoleParam;
class FRHoleTorusParam;

// Surface class of a face: 0 no hole surface; 3 cylinder or cone, 5 torus, 7 sphere (exact
// kernel geometry); 4, 6, 8 the same simplified from spline geometry; 9 a surface of
// revolution found by simplification (never a seed).
enum FRHoleFaceKind {
  FRHOLE_FACE_NONE = 0,
  FRHOLE_FACE_CONE = 3,
  FRHOLE_FACE_SPLINE_CONE = 4,
  FRHOLE_FACE_TORUS = 5,
  FRHOLE_FACE_SPLINE_TORUS = 6,
  FRHOLE_FACE_SPHERE = 7,
  FRHOLE_FACE_SPLINE_SPHERE = 8,
  FRHOLE_FACE_REVOLVE = 9
};

namespace fr::holes {

// Each surface's two face kinds, exact and simplified.
constexpr bool IsConicalKind(int kind) {
  return kind == FRHOLE_FACE_CONE || kind == FRHOLE_FACE_SPLINE_CONE;
}
constexpr bool IsToroidalKind(int kind) {
  return kind == FRHOLE_FACE_TORUS || kind == FRHOLE_FACE_SPLINE_TORUS;
}
constexpr bool IsSphericalKind(int kind) {
  return kind == FRHOLE_FACE_SPHERE || kind == FRHOLE_FACE_SPLINE_SPHERE;
}

}  // namespace fr::holes

class FRHoleRecognizer {
 public:
  // Default controls: grow-same-surface on, no setup direction.
  FRHoleRecognizer();
  explicit FRHoleRecognizer(const FRHoleRecogControls& controls);
  void Init(const FRHoleRecogControls& controls);
  const FRHoleRecogControls& GetControls() const { return m_controls; }
  // 1 when the host answered a progress code with 0 during this recogniser's life.
  int WasStopped() const { return m_progress.Stopped(); }

  // Drivers. The whole body: its faces in kernel order through the face loop, then the
  // face-kind caches removed. The face loop answers 0 when the host stopped it before the
  // first face, else 1; new features are appended to out.
  int RecognizeBody(int body, AFRList<FRHoleFeature*>& out);
  int RecognizeFaces(AFRList<int> faces, AFRList<FRHoleFeature*>& out);
  // Recognition seeded by selected faces, extended by the local controls (null: defaults).
  // 0 for an empty selection, else 1.
  int RecognizeFacesLocal(AFRList<int> faces, AFRList<FRHoleFeature*>& out,
                          const FRHoleLocalControls* local);
  int ExtendHolesLocal(const AFRList<FRHoleFeature*>& holes, AFRList<FRHoleFeature*>& out,
                       AFRList<int>& selection, const FRHoleLocalControls* local);
  int GetHoleNeighbourFaces(const AFRList<FRHoleFeature*>& holes, AFRList<int>& faces);
  int AreHolesAdjacent(FRHoleFeature* a, FRHoleFeature* b);
  int KeepConnectedHoles(const AFRList<FRHoleFeature*>& known,
                         const AFRList<FRHoleFeature*>& candidates, AFRList<FRHoleFeature*>& out);

  // Face kinds and shared utilities.
  int GetFaceKind(const MOD_FACE& face, int& kind);
  // Radius, second value (half angle, minor radius), axis and axis position of a face by its
  // kind; 1, or 0 for a face without geometry or of kind 0 or above 9.
  int GetFaceParams(const MOD_FACE& face, int kind, double& radius, double& second,
                    FRUnitVector& axis, FRPosition& axisPosition) const;
  FRUnitVector GetFaceNormal(const MOD_FACE& face, const FRPosition& position) const;
  FRUnitVector GetPlanarNormal(const MOD_FACE& face) const;
  // 1 when the normal at p faces the axis (a hole wall), -1 when it faces away (a boss
  // wall), 0 otherwise; FR_RESABS on the cosine.
  int GetSideSign(const FRPosition& p, const FRVector& n, const FRPosition& axisPosition,
                  const FRVector& axis) const;
  static int IsFaceInList(int face, const AFRList<int>& faces);

  // Classification and feature creation.
  void ComputeVolumeKind(FRHoleCandidate& c);
  int HasObstruction(FRHoleCandidate& c);
  void FindEndFaces(FRHoleCandidate& c);
  void ComputeEndTypes(FRHoleCandidate& c);
  void ComputeExtents(FRHoleCandidate& c);
  void CreateHoleFeature(FRHoleCandidate& c, AFRList<FRHoleFeature*>& out);

  // Profile points of a toroidal or spherical segment, into its own block or into block.
  void ComputeTorusPoints(FRHoleFeature* feature);
  void ComputeTorusPoints(FRHoleFeature* feature, FRHoleTorusParam* block);

  // Combining disconnected pieces of one hole.
  void CombineDisconnectedHoles(AFRList<FRHoleFeature*>& features);
  int CollectRelatedHoles(FRHoleFeature* f, const AFRList<FRHoleFeature*>& candidates,
                          AFRList<FRHoleFeature*>& out);
  int AreHolesRelated(FRHoleFeature* f1, FRHoleFeature* f2);
  void GetDeepestHole(const AFRList<FRHoleFeature*>& features, FRHoleFeature*& deepest);
  int KeepHolesOnAxisSegment(FRHoleFeature* deepest, AFRList<FRHoleFeature*>& group);
  int HasExtentOnSegment(FRHoleFeature* feature, const FRPosition& lower, const FRPosition& upper,
                         double length);
  int GetRelativePosition(FRHoleFeature* deepest, FRHoleFeature* member);
  int CheckCombinePosition(FRHoleFeature* deepest, FRHoleFeature* member, int& position);
  int CanCombineHoles(FRHoleFeature* deepest, const AFRList<FRHoleFeature*>& group);
  void AlignHoleAxes(FRHoleFeature* deepest, const AFRList<FRHoleFeature*>& group,
                     AFRList<FRHoleFeature*>& reversed);
  static int ReverseHoleFeature(FRHoleFeature* feature);
  static int CombineEndTypes(int open, int closed, int mixed);
  int BuildCombinedHole(FRHoleFeature* deepest, const AFRList<FRHoleFeature*>& group,
                        AFRList<FRHoleFeature*>& combined, FRHoleFeature*& created);
  int CollectPartialHoles(const AFRList<FRHoleFeature*>& features, AFRList<FRHoleFeature*>& out);

  // Wrap angles, end boundaries and face groups.
  double GetBoundaryWrapAngle(const FRBoundary* boundary, FRHoleCandidate& c);
  double GetCoedgesWrapAngle(FRHoleFeature* feature, const AFRList<int>& coedges);
  int SelectEndBoundaries(const AFRList<FRBoundary*>& boundaries, FRHoleCandidate& c);
  void SelectPartialBoundary(const AFRList<FRBoundary*>& boundaries, FRHoleCandidate& c);
  void GrowSameGeometryFaces(const MOD_FACE& face, AFRList<int>& faces);
  void GetGroupEndLoops(const AFRList<int>& faces, MOD_LOOP& loop1, MOD_LOOP& loop2);
  int GetFacesAcrossBoundaries(const FRHoleCandidate& c, AFRList<int>& faces);
  // Wrap angle within the angle tolerance of a full turn.
  int IsFullTurn(double wrapAngle) const;
  // Grows group from face through neighbours bounded by one outer loop on the same surface.
  void GrowSameSurfaceGroup(const MOD_FACE& face, AFRList<int>& group, AFRList<int>& rejected);

  // Spherical segments.
  int RecognizeSphericalSegment(const MOD_FACE& face, AFRList<int>& remaining, FRHoleCandidate& c);
  int GetSphereAxis(FRHoleCandidate& c, const AFRList<int>& neighbours, int& flag);
  int AreConcaveNeighboursCoaxial(const AFRList<FRBoundary*>& boundaries, const FRHoleCandidate& c);

  // Axial extents and end radii.
  void ComputeAxialExtents(FRHoleCandidate& c);
  void OrientAxis(FRHoleCandidate& c);
  void AdjustEndExtents(FRHoleCandidate& c);
  void GetCoedgesMaxMinPoints(const AFRList<int>& coedges, const FRVector& direction,
                              FRPosition& min, FRPosition& max, MOD_COEDGE& extreme);

  // Candidate checks and edge routines.
  int GetReducedConvexity(const MOD_COEDGE& coedge, int edgeClass) const;
  void GetCoedgeAcross(const FRHoleCandidate& c, const MOD_COEDGE& coedge, int flag,
                       MOD_COEDGE& across, int& jumped);
  int CheckPartialSupport(FRHoleCandidate& c);
  int CheckBoundarySupport(FRHoleCandidate& c);
  int HasOutwardSupport(FRHoleCandidate& c);
  void FindExtendedEndFaces(FRHoleCandidate& c);
  int CheckUpperLimitDiameter(const FRHoleCandidate& c) const;
  int CheckSetupDirection(const FRHoleCandidate& c) const;
  void GetFaceSamplePoint(const MOD_FACE& face, FRPosition& position, FRUnitVector& normal);
  static int IsPointOnAxis(const MOD_FACE& face, const FRPosition& position,
                           const FRPosition& axisPosition, const FRVector& axis);

  // Ends of toroidal partial segments.
  int IsMixedTorusBoundary(const FRHoleCandidate& c);
  void SplitTorusBoundaryEnds(const FRHoleCandidate& c, AFRList<int>& end1, AFRList<int>& end2);
  int IsCircleAboutAxis(const MOD_CURVE& curve, FRPosition& centre, const FRVector& axis,
                        const FRPosition& axisPosition, FRVector& circleAxis);
  void SelectExtremeEndCoedges(const AFRList<int>& coedges, const FRPosition& centre,
                               const FRVector& axis, AFRList<int>& out);

  // Edge classes the recogniser groups (MILEdgeAngleType values).
  static constexpr int kConvex = 0;
  static constexpr int kConcave = 1;
  static constexpr int kSmoothConvex = 2;
  static constexpr int kSmoothConcave = 3;

 private:
  // One seed face of the face loop: 1 when a feature was appended.
  int RecognizeFace(const MOD_FACE& face, AFRList<int>& remaining, AFRList<FRHoleFeature*>& out);
  // The seed's face group (grown by same-surface neighbours when asked) as the shell faces,
  // with its region: 0 when the region is non-manifold and that is not allowed.
  int StartShellGroup(const MOD_FACE& face, FRHoleCandidate& c, AFRList<int>& group);
  int ApplyTwoLoopRule(const MOD_FACE& face, AFRList<int>& remaining, FRHoleCandidate& c);
  int ApplyOneLoopRule(const MOD_FACE& face, AFRList<int>& remaining, FRHoleCandidate& c);
  // The axis and axis position of the candidate's first shell face (zeros without one).
  void FirstShellAxis(const FRHoleCandidate& c, FRUnitVector& axis, FRPosition& position) const;
  // Two full-turn boundaries give both ends and a full turn; one (second null) gives end 2
  // and its own wrap angle. 0 without a first boundary.
  int SetEndsFromFullBoundaries(const FRBoundary* first, const FRBoundary* second,
                                FRHoleCandidate& c);
  // The axis and axis position of a face by its face kind; the kind.
  int FaceAxis(const MOD_FACE& face, FRUnitVector& axis, FRPosition& position);
  int SplitPartial(const AFRList<FRBoundary*>& boundaries, FRHoleCandidate& c);
  // Volume kind onwards: 1 when the candidate became a feature.
  int RunCommonTail(FRHoleCandidate& c, AFRList<FRHoleFeature*>& out);
  int HasEndObstruction(FRHoleCandidate& c);
  int HasEndFaceInteraction(FRHoleCandidate& c);
  // Where the axis crosses the plane of an end face laid across the axis, and the mouth's
  // radius there: the farthest middle of the face's coedges found across the end edges
  // (added to mouth when given; -1 when none). 0 when the axis runs along the plane.
  int GetEndFaceMouth(const FRHoleCandidate& c, const MOD_FACE& face, FRPosition& centre,
                      double& rho, AFRList<int>* mouth);
  void FindEndFacesOfEnd(FRHoleCandidate& c, const AFRList<int>& endCoedges, AFRList<int>& endFaces,
                         AFRList<int>& supportFaces);
  int EndTypeOf(const FRHoleCandidate& c, const AFRList<int>& endCoedges, int current);
  int CheckSupportFins(FRHoleCandidate& c, bool sidesOnly);
  double WrapAngleOfSamples(const std::vector<FRPosition>& samples, const FRPosition& axisPosition,
                            const FRVector& axis, FRHoleCandidate* c, bool recordOnAxis);
  void ExtendHolesRecursive(const AFRList<FRHoleFeature*>& holes, AFRList<FRHoleFeature*>& out,
                            AFRList<int>& selection, int mode);

  FRHoleRecogControls m_controls;
  // The null vector unless the controls carry a setup direction.
  FRUnitVector m_setupDirection;
  fr::holes::HostProgress m_progress;
};

// Material side at a segment boundary: writes 1 or 2, or 0 when undecided; side untouched for
// a null block, an empty coedge or a block without owner.
void ClassifyHoleEndSide(FRHoleParam* block, const MOD_COEDGE& a, const MOD_COEDGE& b, int* side);
// The axial distance that belongs to each end of a mixed segment (volume type 3).
void GetMixedHoleEndDepths(FRHoleFeature** feature, double* depth2, double* depth1, int* side2,
                           int* side1);
