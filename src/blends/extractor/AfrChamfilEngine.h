#pragma once

// The extraction engine: the working data of one extraction run (a record per candidate
// face with its spring coedges, edge runs and curvatures) and the rules that classify the
// candidates as chamfers and fillets, give them chamfil records on the model and then review
// them against their neighbourhood. afr_recognize_chamfils (AfrChamfilDriver.h) drives it.
//
// Conventions of every test here: the face across a coedge is the face owning its partner;
// "middle" is the coedge's middle parameter or the position there; tangents run in the
// coedge's direction; normals follow the face's sense; principal curvatures and directions
// are the surface's at a position (the larger first). Angles of the parameters are degrees.
// FR_RESABS is the tolerance of every comparison.

#include "base/FRExport.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRVector.h"
#include "blends/extractor/AfrChamfilParameters.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <memory>
#include <vector>

class AfrChamfil;

// A run of coedges of one loop joined tangentially, in loop order.
class FR_API AfrEdgeRun {
 public:
  AfrEdgeRun() = default;
  // Copies the coedges and measures them.
  explicit AfrEdgeRun(const MODENT_LIST& coedges);

  // Same count and the same coedges position by position.
  bool operator==(const AfrEdgeRun& other) const;
  MOD_COEDGE First() const { return MOD_COEDGE(count > 0 ? coedges.get(0) : 0); }
  bool Contains(const MOD_COEDGE& coedge) const { return coedges.find(coedge.data()) != 0; }

  MODENT_LIST coedges;
  int count = 0;
  double length = 0.0;  // the sum of the edges' lengths
};

// The run after the run equal to the given one, cyclically; null when no run is equal.
FR_API const AfrEdgeRun* AfrNextRun(const std::vector<std::unique_ptr<AfrEdgeRun>>& runs,
                                    const AfrEdgeRun& run);

enum AfrBlendClass : int { AFR_CLASS_CHAMFER = 0, AFR_CLASS_FILLET = 1, AFR_CLASS_NONE = 2 };
// The rule that classified a face: its record's kind follows (1 edge blend, 2 cliff-edge
// blend, 0 vertex blend).
enum AfrBlendRule : int {
  AFR_RULE_VERTEX = 0,
  AFR_RULE_EDGE = 1,
  AFR_RULE_CLIFF = 2,
  AFR_RULE_NONE = 3
};

class FR_API AfrChamfilFace {
 public:
  explicit AfrChamfilFace(const MOD_FACE& f) : face(f) {}
  AfrChamfilFace(const AfrChamfilFace&) = delete;
  AfrChamfilFace& operator=(const AfrChamfilFace&) = delete;

  // A face of two outer loops one of which is a single closed edge (a band), or of one loop
  // of more than two coedges. Sets candidate, loopCount and, for a candidate, surfaceType
  // and area (the area of a plane; 0 otherwise).
  bool IsCandidate();
  // The first loop's coedges in runs joined tangentially; the first run starts at the loop's
  // start coedge.
  void BuildEdgeRuns();
  // The coedges of the first loop, in loop order.
  void GetLoopCoedges(MODENT_LIST& out) const;
  MOD_FACE GetSupportFace1() const;
  MOD_FACE GetSupportFace2() const;
  // Principal directions and curvatures of the face's surface at the position.
  bool EvalCurvatureAt(const FRPosition& position, FRUnitVector& d1, double& k1, FRUnitVector& d2,
                       double& k2) const;
  // The first run of greatest length (the first run when none is longer than 0); null
  // without runs.
  const AfrEdgeRun* LongestRun() const;
  // The run holding the coedge, or null.
  const AfrEdgeRun* RunOf(const MOD_COEDGE& coedge) const;
  // The two curvature magnitudes at the middle of spring coedge 1, the one across the
  // spring first: false when a spring is null.
  bool MeasureCurvatures();
  // Runs (not starting on a spring) whose neighbour across is more curved than the face.
  int CountMoreCurvedNeighbours() const;
  bool HasOneLoopOfMoreThanTwoEdges() const;
  // Every coedge of the one loop meets its neighbour tangentially.
  bool IsSmoothAllRound() const;
  // A planar face of four straight edges whose springs are longer than the edges after them.
  bool IsPlanarQuadWithLongSprings() const;

  void SetBlendClass(int value) { blendClass = value; }
  void SetStatus(int value) { status = value; }
  // The record on the face, or null.
  AfrChamfil* Record() const;

  MOD_FACE face;
  int candidate = 0;
  int loopCount = 0;
  int fourSidedRule = 0;
  MOD_COEDGE springCoedge1;
  MOD_COEDGE springCoedge2;
  // Copies of the runs holding the springs.
  AfrEdgeRun side1;
  AfrEdgeRun side2;
  double area;  // largest double until IsCandidate
  double curvatureA = 0.0;
  double curvatureB = 0.0;
  int surfaceType = 5;  // mil_surf_type, simplified when the kernel's is "other"
  int blendClass = AFR_CLASS_NONE;
  int status = AFR_RULE_NONE;
  std::vector<std::unique_ptr<AfrEdgeRun>> runs;
};

class FR_API AfrChamfilEngine {
 public:
  // Copies the parameters and the face list. Lengths and areas in metres.
  AfrChamfilEngine(const AfrChamfilParameters& parameters, const MODENT_LIST& faces,
                   double referenceArea, double bodySize);
  AfrChamfilEngine(const AfrChamfilEngine&) = delete;
  AfrChamfilEngine& operator=(const AfrChamfilEngine&) = delete;

  // One face record per candidate of the face list, in order.
  void BuildCandidates();
  // Edge blends first, then vertex blends; the number of faces classified. Every classified
  // face gets its record on the model.
  int Classify();
  // Drops and rejects contradicted faces, turns corner faces into vertex blends, marks
  // fillets that go with their corner.
  void Validate();

  const std::vector<std::unique_ptr<AfrChamfilFace>>& WorkList() const { return m_workList; }
  const AfrChamfilParameters& Parameters() const { return m_parameters; }
  double CandidateAreaLimit() const { return m_candidateAreaLimit; }
  double ChamferAreaLimit() const { return m_chamferAreaLimit; }

  // ---- Spring finding (exposed for the tests) ----
  bool FindSpringEdges(AfrChamfilFace& f) const;
  bool ApplyFourSidedRule(AfrChamfilFace& f) const;
  // Springs along the runs aligned with the direction.
  bool RepickSpringEdges(AfrChamfilFace& f, const FRUnitVector& direction) const;

  // ---- Predicates on a coedge ----
  // The face and its neighbour across meet within the tangency angle; across is the
  // direction over the neighbour, square to the edge.
  bool IsTangentSpring(const MOD_COEDGE& coedge, FRUnitVector* across = nullptr) const;
  bool SpringAngleWithin(const MOD_COEDGE& coedge, double lo, double hi, FRUnitVector* normal2,
                         FRUnitVector* across) const;
  static bool DirectionsAngleWithin(const FRVector& v1, const FRVector& v2, double lo, double hi,
                                    double* theta);
  static bool NormalsTurnAlongSpring(const MOD_COEDGE& c1, const MOD_COEDGE& c2);
  bool CornerDistanceWithin(double r, double theta) const;

  // ---- Classification ----
  bool IsFlatAcrossSprings(const AfrChamfilFace& f) const;
  bool SpringsFollowAxis(const AfrChamfilFace& f, FRUnitVector& direction) const;
  bool CurvatureJumpsAtSprings(const AfrChamfilFace& f) const;
  bool IsEdgeChamfer(AfrChamfilFace& f) const;
  bool IsCliffChamfer(AfrChamfilFace& f) const;
  bool IsEdgeFillet(AfrChamfilFace& f) const;
  bool IsCliffFillet(AfrChamfilFace& f) const;
  bool IsVertexChamfer(const AfrChamfilFace& f) const;
  bool IsVertexFillet(const AfrChamfilFace& f) const;
  // A chamfer or fillet record of the face's class and rule, attached to the face.
  static void MakeChamfilRecord(AfrChamfilFace& f);

 private:
  int ClassifyEdgeBlends(const std::vector<AfrChamfilFace*>& pass);
  int ClassifyVertexBlends(const std::vector<AfrChamfilFace*>& pass);
  double RadiusOf(const AfrChamfilFace& f) const;
  // Not 0 and below the body's share MaxRadiusToBodyRatio.
  bool RadiusWithinBody(double r) const;
  // Flat across its springs and along spring 1, and of less than the chamfer area limit.
  bool IsFlatSmallFace(const AfrChamfilFace& f) const;
  bool FirstTangentOfRun(const AfrEdgeRun& run, MOD_COEDGE& coedge, FRUnitVector& across) const;

  // ---- Validation ----
  void Reject(AfrChamfilFace& f) const;
  void ArbitrateNeighbours();
  bool ArbitrateWithSupports(AfrChamfilFace& f) const;
  bool ExceedsNeighbourRadii(const AfrChamfilFace& f) const;
  bool HasTwoChamferSupports(const AfrChamfilFace& f) const;
  bool ContinuesSupportSurface(AfrChamfilFace& f) const;
  bool HasInteriorTangentEdge(const AfrChamfilFace& f) const;
  void ReviewCornerBlend(AfrChamfilFace& f) const;
  bool IsLargerThanSupportBlends(const AfrChamfilFace& f) const;
  bool ContinuesNeighbourFillets(const AfrChamfilFace& f) const;

  // Inputs
  MODENT_LIST m_faceList;
  AfrChamfilParameters m_parameters;
  double m_referenceArea;
  double m_bodySize;
  // Working state
  std::vector<std::unique_ptr<AfrChamfilFace>> m_workList;
  double m_candidateAreaLimit = 0.0;
  double m_chamferAreaLimit = 0.0;
};

// Free predicates.
// The only coedge of a one-coedge loop, else the first longest.
FR_API MOD_COEDGE AfrLongestCoedge(const MOD_LOOP& loop);
FR_API bool AfrMidTangentsParallel(const MOD_COEDGE& a, const MOD_COEDGE& b);
// The coedge's face and its neighbour within 10 degrees of each other; across is the
// direction over the neighbour.
FR_API bool AfrIsSmoothEdge(const MOD_COEDGE& coedge, FRUnitVector* across);
// Sends the debug notification when the face carries the debug marker.
FR_API void AfrNotifyIfDebugFace(const MOD_FACE& face);
