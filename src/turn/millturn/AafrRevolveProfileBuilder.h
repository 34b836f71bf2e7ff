#pragma once

// The outer revolve profile of a face set about a turning axis: the outline, in a half-plane
// bounded by the axis, of the solid the faces sweep when turned about the axis. Slab by slab
// along the axis the profile follows whatever reaches farthest out: a face turned about the
// axis (coaxial) by its own generating curve, any other face by a line parallel to the axis
// at its largest radius. The outline is closed along the axis and handed back as a planar
// sheet body in the world frame, with the coedge that follows the axis line, a map from the
// sheet's edges to the faces behind them and the lists of those faces.
//
// One builder serves one request: configure, Build once, destroy. The work happens in an
// axis frame (the axis is +Z through the origin, the profile lies in y = 0, x >= 0); a face
// set about another axis is worked on in a transformed copy of its body whose faces link to
// the caller's. Everything a run makes for its own use (the copy, curves, scratch sheets) is
// deleted before Build returns; only the profile sheet handed out survives, and the caller
// owns it. Build asks the turning callback (TfrNotifyCallBack) codes 16 to 21 and stops with 0
// when it answers 0. Lengths in metres; FR_RESABS tells radii and stations apart,
// FR_KERN_RESABS coincident ends. Single caller thread: a run defines and removes an
// attribute definition of its own.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRTransf.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"

#include <vector>

class AafrRevolveProfileBuilder {
 public:
  // A coaxial face with its generating curve (the builder's) and the curve parameters the
  // face covers; axialRange is the span of the curve piece's two ends along the axis.
  struct CoaxialFaceRecord {
    FRInterval axialRange;
    MOD_FACE face;
    MOD_CURVE curve;
    FRInterval range;
  };
  // Any other face: its span along the axis and its largest radius (-1 for none).
  struct RadialFaceRecord {
    FRInterval axialRange;
    MOD_FACE face;
    double radius = -1.0;
  };
  // One piece of the profile. kind 1: a line the builder made for a radial face or to bridge
  // coaxial pieces; 2: a piece of a coaxial face's generating curve; 0: a gap or closing line
  // (no face).
  struct ProfileSegmentRecord {
    MOD_CURVE curve;
    FRInterval range;
    FRPosition start;
    FRPosition end;
    MOD_FACE face;
    int kind = 0;
  };

  AafrRevolveProfileBuilder() = default;
  AafrRevolveProfileBuilder(const AafrRevolveProfileBuilder&) = delete;
  AafrRevolveProfileBuilder& operator=(const AafrRevolveProfileBuilder&) = delete;
  // Releases what a run left (ReleaseWorkingData), should Build not have.
  ~AafrRevolveProfileBuilder();

  // Axial extents and boxes of radial faces from extreme-point queries.
  AafrRevolveProfileBuilder& SetExtremePointExtents(int on);
  // Cones and cylinders measured through their extreme points (no request sets it).
  AafrRevolveProfileBuilder& SetCylinderExtremeRadius(int on);
  // Faces measured by sampling, fitted faces weighed station by station against coaxial
  // pieces, and profile steps shorter or lower than the two limits merged.
  AafrRevolveProfileBuilder& SetRefinedMode(int on);
  AafrRevolveProfileBuilder& SetMinStepLength(double length);
  AafrRevolveProfileBuilder& SetMinStepHeight(double height);

  // The profile of the faces about the axis through position along axis (a unit vector).
  // 1 with profileBody the new sheet and startCoedge the coedge after the axis line; the
  // edge map gains an entry per profile edge that stands for a face (the caller's face), and
  // the exact and envelope lists (either may be null) the faces shown by their own curve and
  // by a line at their largest radius. 0 without writing the body or the coedge when an
  // output is null, no face is left, the callback stops the run or the profile cannot be
  // made. The caller's face list is not changed.
  int Build(const AFRList<int>& faces, const FRUnitVector& axis, const FRPosition& position,
            int* profileBody, int* startCoedge, FRMap<int, int>* edgeMap, AFRList<int>* exactFaces,
            AFRList<int>* envelopeFaces);
  // Removes the part links of the working copy, deletes the copy and every curve and sheet
  // the run made; the profile sheet handed out stays.
  void ReleaseWorkingData();

  // ---- Steps of a run, in the axis frame ----

  // Candidate faces: those of W that may shape the envelope (not holes, end caps or floors,
  // faces inside another face's inner loop, faces of no known kind), in W's order. 0 only
  // for a null candidates list.
  int SelectCandidateFaces(const AFRList<int>& faces, AFRList<int>* candidates);
  int ExcludeHoleFaces(const AFRList<int>& faces, AFRList<int>& excluded);
  int ExcludePlanarFace(const MOD_FACE& face, AFRList<int>& excluded);
  int ExcludeInnerLoopNeighbours(const MOD_FACE& face, AFRList<int>& excluded);
  // Face tests the run does not use.
  int IsPlaneNormalToAxis(const MOD_FACE& face);
  int ExcludeInwardConicalFace(const MOD_FACE& face, AFRList<int>& excluded);
  int IsRevolvedFaceOffAxis(const MOD_FACE& face, const MOD_FACE& parent,
                            const AFRList<int>& excluded, const AFRList<int>& accepted);

  // Coaxial faces and their generating curves.
  int IsCoaxialFace(const MOD_FACE& face);
  int AddCoaxialFace(const MOD_FACE& face);
  int GeneratingCurve(const MOD_FACE& face, MOD_CURVE& curve, FRInterval& range);
  int SphereGeneratingArc(const MOD_FACE& face, MOD_CURVE& curve, FRInterval& range);
  int GeneratingCurveRange(const MOD_FACE& face, const MOD_CURVE& curve, double u, double v,
                           int profileInV, FRInterval& range);
  int AxisCircleBySamples(const MOD_CURVE& curve, double& radius, FRPosition& centre);
  int SectionGeneratingCurve(const MOD_FACE& face, MOD_CURVE& curve, FRInterval& range);
  int MakeSectionSheet(const MOD_FACE& face, MOD_BODY& sheet);

  // Radial faces.
  int AddRadialFace(const MOD_FACE& face);
  double PlanarFaceRadius(const MOD_FACE& face, FRInterval* extent);
  double ConicalFaceRadius(const MOD_FACE& face, FRInterval* extent);
  double AxisFaceRadius(const MOD_FACE& face, const FRVector& axis, const FRPosition& root,
                        FRInterval* extent);
  double CentroidDirectionRadius(const MOD_FACE& face, FRInterval* extent);
  double DirectionalRadius(const MOD_FACE& face, const FRVector& direction, FRInterval* extent);
  int AxialExtent(const MOD_FACE& face, FRInterval* extent);
  int ExtremeBox(const MOD_FACE& face, FRBox* box);
  double BoxCornerRadius(const FRBox& box);
  int FaceExtremePoint(const MOD_FACE& face, const FRVector& main, const FRVector& tie1,
                       const FRVector& tie2, FRPosition& out);
  int PerpendicularPair(const FRVector& q, FRVector& v, FRVector& w);
  double RadialDistance(const FRPosition& position);

  // Slabs.
  int EvaluateSlab(double zlo, double zhi, ProfileSegmentRecord& segment, double& radius,
                   int& exact);
  double OuterRadialRadius(double zlo, double zhi, MOD_FACE& face);
  int ResolveSlab(double& radius, const MOD_FACE& radialFace, double zlo, double zhi,
                  ProfileSegmentRecord& segment, int& exact);
  int SlabPiece(const CoaxialFaceRecord& record, double zlo, double zhi, FRPosition ends[3],
                FRInterval& range);
  int CurveAtStation(const MOD_CURVE& curve, const FRInterval& range, const MOD_CURVE& line,
                     FRPosition& point, double& parameter);
  int IsRadialFaceWithinCoaxialFace(const MOD_FACE& coaxialFace, const MOD_FACE& radialFace,
                                    const ProfileSegmentRecord& piece);
  int IsFaceInsideProfileRegion(const MOD_COEDGE& coedge, const MOD_FACE& coaxialFace,
                                const MOD_FACE& radialFace, const ProfileSegmentRecord& piece);
  int ClosedCurvePeriod(const MOD_CURVE& curve, int& closed, double& period);
  int MakeLineRecord(const FRPosition& a, const FRPosition& b, ProfileSegmentRecord* record);

  // Assembly.
  int BuildProfile(MOD_BODY& body);
  void MergeSmallSteps(double zlo, double zhi, ProfileSegmentRecord& segment, double& radius,
                       const std::vector<double>& breakpoints, std::size_t& position,
                       FRMap<int, int>& stepMap);
  void AppendSegment(const ProfileSegmentRecord& segment);
  int BridgeGaps();
  int CloseToAxis();
  int MakeProfileSheet(MOD_BODY& body);

  // The move into the axis frame and back.
  int MoveToAxisFrame(const FRPosition& position, const FRUnitVector& axis,
                      const AFRList<int>& faces, AFRList<int>& working);
  // Appends each face of the working copy, in its order, whose source face is in faces.
  void MapFacesToCopy(const AFRList<int>& faces, AFRList<int>& working);
  int MapProfileEdges(const MOD_BODY& body, FRMap<int, int>* edgeMap, AFRList<int>* exactFaces,
                      AFRList<int>* envelopeFaces);
  int ReturnToWorldFrame(const MOD_BODY& body);
  int FindStartCoedge(const MOD_BODY& body, const FRUnitVector& axis, const FRPosition& position,
                      int& coedge);

  // The records of the run so far.
  const std::vector<CoaxialFaceRecord>& CoaxialRecords() const { return m_coaxial; }
  const std::vector<RadialFaceRecord>& RadialRecords() const { return m_radial; }
  const std::vector<ProfileSegmentRecord>& ProfileRecords() const { return m_profile; }

 private:
  // A curve made by the run, deleted with the working data.
  const MOD_CURVE& Made(const MOD_CURVE& curve);
  // The caller's face behind a face of the working set.
  MOD_FACE SourceFace(const MOD_FACE& face) const;
  int UsesStepLimits() const;

  // Records.
  std::vector<CoaxialFaceRecord> m_coaxial;
  std::vector<RadialFaceRecord> m_radial;
  std::vector<ProfileSegmentRecord> m_profile;
  // The axis frame.
  MOD_BODY m_working;
  FRTransf m_local;
  FRTransf m_world;
  int m_copyMade = 0;
  // Settings.
  int m_extremePointExtents = 0;
  int m_cylinderExtremeRadius = 0;
  int m_refined = 0;
  double m_minStepLength = 0.0;
  double m_minStepHeight = 0.0;
  // Curves the run made, each once.
  std::vector<int> m_curves;
};
