#pragma once

// Options of chamfer and fillet work, one value record per kind of work, and the
// process-wide settings CflGlobals. Angles in radians, lengths in metres, curvatures in 1/m.
// Setters store what they are given; the entry functions check the values they rely on.

#include "base/FRExport.h"

#include <iosfwd>

class FR_API CflFilletControls {
 public:
  CflFilletControls();

  // Largest blend angle of a fillet without cross edges; also the limit of the support-angle
  // correction and of the reclassification after recognition.
  double GetMaxAngleIsolated() const { return m_maxAngleIsolated; }
  void SetMaxAngleIsolated(double value) { m_maxAngleIsolated = value; }
  // Largest blend angle of a fillet with cross edges.
  double GetMaxAngleChain() const { return m_maxAngleChain; }
  void SetMaxAngleChain(double value) { m_maxAngleChain = value; }
  // Smallest curvature across a smooth edge that counts as curved.
  double GetMinCurvature() const { return m_minCurvature; }
  void SetMinCurvature(double value) { m_minCurvature = value; }
  // Smallest curvature difference that tells the curved side of an edge.
  double GetDiffCurvature() const { return m_diffCurvature; }
  void SetDiffCurvature(double value) { m_diffCurvature = value; }
  // Relative tolerance of a face's curvature profile, the cross-section measurements and the
  // constant-radius decision.
  double GetFilletTol() const { return m_filletTol; }
  void SetFilletTol(double value) { m_filletTol = value; }
  // Sample points per spring of a variable-radius fillet.
  int GetNumSamples() const { return m_numSamples; }
  void SetNumSamples(int value) { m_numSamples = value; }
  // Samples per coedge of the curvature profile and the cross-section measurements.
  int GetNumCurvatureSamples() const { return m_numCurvatureSamples; }
  void SetNumCurvatureSamples(int value) { m_numCurvatureSamples = value; }
  int GetSupportAngleCorrection() const { return m_supportAngleCorrection; }
  void SetSupportAngleCorrection(int value) { m_supportAngleCorrection = value; }
  int GetRecognizeFilletAtNonManifoldEdgeFlag() const { return m_nonManifold; }
  void SetRecognizeFilletAtNonManifoldEdgeFlag(const int& value) { m_nonManifold = value; }
  // Relaxes the curved-side tie, the cross curvature test and the rolling-ball check.
  int GetRelaxForBendsFlag() const { return m_relaxForBends; }
  void SetRelaxForBendsFlag(const int& value) { m_relaxForBends = value; }

 private:
  double m_maxAngleIsolated;
  double m_maxAngleChain;
  double m_minCurvature = 0.001;
  double m_diffCurvature = 0.001;
  double m_filletTol = 0.01;
  int m_numSamples = 1;
  int m_numCurvatureSamples = 1;
  int m_supportAngleCorrection = 0;
  int m_nonManifold = 0;
  int m_relaxForBends = 0;
};

class FR_API CflChamferControls {
 public:
  CflChamferControls();

  // Range of the angle between the face and a support at a spring.
  double GetMinEdgeAngle() const { return m_minEdgeAngle; }
  void SetMinEdgeAngle(double value) { m_minEdgeAngle = value; }
  double GetMaxEdgeAngle() const { return m_maxEdgeAngle; }
  void SetMaxEdgeAngle(double value) { m_maxEdgeAngle = value; }
  // Widest face accepted at a spring.
  double GetMaxWidth() const { return m_maxWidth; }
  void SetMaxWidth(double value) { m_maxWidth = value; }
  // The support must be at least this many times as wide as the chamfer.
  double GetWidthRatio() const { return m_widthRatio; }
  void SetWidthRatio(double value) { m_widthRatio = value; }
  // Range of the sum of the two support angles.
  double GetMinAngle() const { return m_minAngle; }
  void SetMinAngle(double value) { m_minAngle = value; }
  double GetMaxAngle() const { return m_maxAngle; }
  void SetMaxAngle(double value) { m_maxAngle = value; }
  // Flatness limit of the face across a spring.
  double GetMaxCurvature() const { return m_maxCurvature; }
  void SetMaxCurvature(double value) { m_maxCurvature = value; }
  int GetConstantAngleChamferFlag() const { return m_constantAngle; }
  void SetConstantAngleChamferFlag(int value) { m_constantAngle = value; }
  int GetSupportAngleCorrection() const { return m_supportAngleCorrection; }
  void SetSupportAngleCorrection(int value) { m_supportAngleCorrection = value; }
  int GetParallelSpringsCheck() const { return m_parallelSprings; }
  void SetParrallelSpringsCheck(int value) { m_parallelSprings = value; }

 private:
  double m_minEdgeAngle = 0.1;
  double m_maxEdgeAngle;
  double m_maxWidth = 10.0;
  double m_widthRatio = 1.0;
  double m_minAngle = 0.2;
  double m_maxAngle;
  double m_maxCurvature = 0.01;
  int m_constantAngle = 0;
  int m_supportAngleCorrection = 1;
  int m_parallelSprings = 1;
};

// How far local recognition grows from the given faces.
enum CflLocalPropagation : int {
  CflPropagateNone = 0,
  CflPropagateChains = 1,
  CflPropagateChainsAndCorners = 2,
  CflPropagateNeighbours = 3,
  CflPropagateFull = 4
};

class FR_API CflInteractiveControls {
 public:
  CflInteractiveControls() = default;
  explicit CflInteractiveControls(CflLocalPropagation mode) : m_mode(mode) {}
  CflLocalPropagation GetLocalPropagation() const { return m_mode; }
  void SetLocalPropagation(CflLocalPropagation mode) { m_mode = mode; }

 private:
  CflLocalPropagation m_mode = CflPropagateChains;
};

enum CflChainingType : int { CflNoChaining = 0, CflCrossChaining = 1, CflFullChaining = 2 };

class FR_API CflChainControls {
 public:
  int GetChainCross() const { return m_cross; }
  void SetChainCross(int value) { m_cross = value; }
  int GetChainVertexBlend() const { return m_vertexBlend; }
  void SetChainVertexBlend(int value) { m_vertexBlend = value; }
  int GetChainMitter() const { return m_mitre; }
  void SetChainMitter(int value) { m_mitre = value; }
  // 2 when vertex blends are chained, else 1 when cross edges are, else 0.
  CflChainingType GetChainType() const;
  // 2: all three on; 1: cross only; 0: all off; another value changes nothing.
  void SetChainType(CflChainingType type);

 private:
  int m_cross = 1;
  int m_vertexBlend = 1;
  int m_mitre = 1;
};

class FR_API CflClusterControls {
 public:
  int GetSkipAnalyticConnectionsFlag() const { return m_skipAnalytic; }
  void SetSkipAnalyticConnectionsFlag(int value) { m_skipAnalytic = value; }

 private:
  int m_skipAnalytic = 1;
};

class FR_API CflMergeChainControls {
 public:
  int GetMergeSameRadius() const { return m_sameRadius; }
  void SetMergeSameRadius(int value) { m_sameRadius = value; }
  int GetMergeUnstableRadius() const { return m_unstableRadius; }
  void SetMergeUnstableRadius(int value) { m_unstableRadius = value; }

 private:
  int m_sameRadius = 0;
  int m_unstableRadius = 1;
};

class FR_API CflSuppressionControls {
 public:
  CflSuppressionControls();

  int GetDeleteFacesOption() const { return m_deleteFaces; }
  void SetDeleteFacesOption(int value) { m_deleteFaces = value; }
  int GetDeleteBlendsOption() const { return m_deleteBlends; }
  void SetDeleteBlendsOption(int value) { m_deleteBlends = value; }
  int GetVolumeIntrusionOption() const { return m_volumeIntrusion; }
  void SetVolumeIntrusionOption(int value) { m_volumeIntrusion = value; }
  int GetCliffChamfilSuppressionOption() const { return m_cliff; }
  void SetCliffChamfilSuppressionOption(int value) { m_cliff = value; }
  int GetTriTangentChamfilSuppressionOption() const { return m_triTangent; }
  void SetTriTangentChamfilSuppressionOption(int value) { m_triTangent = value; }
  int GetQuickSuppressionOption() const { return m_quick; }
  void SetQuickSuppressionOption(int value) { m_quick = value; }
  double GetMinTriTangentFilletAngle() const { return m_minTriTangentAngle; }
  void SetMinTriTangentFilletAngle(double value) { m_minTriTangentAngle = value; }

 private:
  int m_deleteFaces = 1;
  int m_deleteBlends = 1;
  int m_volumeIntrusion = 1;
  int m_cliff = 0;
  int m_triTangent = 0;
  int m_quick = 0;
  double m_minTriTangentAngle;
};

// Process-wide settings of chamfer and fillet work. Unguarded: one chamfer and fillet
// operation runs at a time.
class FR_API CflGlobals {
 public:
  // Length and radius comparisons (metres, 1/m), 0.0001 at load.
  static double GetZeroTol() { return CflZeroTol; }
  static void SetZeroTol(double value) { CflZeroTol = value; }
  // Tangency and angle comparisons (length of a cross product of unit vectors), 0.1 at load.
  static double GetTangentTol() { return CflTangentTol; }
  static void SetTangentTol(double value) { CflTangentTol = value; }
  // Copied from the fillet controls by the fillet recogniser; read by its tests.
  static int GetRecognizeFilletAtNonManifoldEdgeFlag() {
    return s_recognizeFilletAtNonManifoldEdge;
  }
  static void SetRecognizeFilletAtNonManifoldEdgeFlag(const int& value) {
    s_recognizeFilletAtNonManifoldEdge = value;
  }
  // Streams kept for the host; the library never opens, writes or closes them.
  static std::ofstream* get_log_file() { return CflLogFile; }
  static void set_log_file(std::ofstream* file) { CflLogFile = file; }
  static std::ofstream* get_debug_file() { return CflDebugFile; }
  static void set_debug_file(std::ofstream* file) { CflDebugFile = file; }

 private:
  static double CflZeroTol;
  static double CflTangentTol;
  static int s_recognizeFilletAtNonManifoldEdge;
  static std::ofstream* CflLogFile;
  static std::ofstream* CflDebugFile;
};
