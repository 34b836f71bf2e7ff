#pragma once

// The plain value records that configure the hole library's entries. A null record pointer
// given to an entry means these defaults. Lengths in metres, angles in radians.

#include "base/geometry/FRVector.h"

// Recognition (the recognise entries).
class FRHoleRecogControls {
 public:
  FRHoleRecogControls() = default;

  // 1 grows each seed face's group by its same-surface neighbours.
  int GetGrowSameSurfaceFlag() const { return m_growSameSurface; }
  void SetGrowSameSurfaceFlag(int v) { m_growSameSurface = v; }
  double GetPositionTolerance() const { return m_positionTolerance; }
  void SetPositionTolerance(double v) { m_positionTolerance = v; }
  // Absolute angle, radians: the full-turn test of boundaries and the end-face test.
  double GetAngleTolerance() const { return m_angleTolerance; }
  void SetAngleTolerance(double v) { m_angleTolerance = v; }
  int GetBossFlag() const { return m_boss; }
  void SetBossFlag(int v) { m_boss = v; }
  int GetHolesWithProtrusionsFlag() const { return m_holesWithProtrusions; }
  void SetHolesWithProtrusionsFlag(int v) { m_holesWithProtrusions = v; }
  // Spherical faces are tried only when set.
  int GetRecognizeSphericalHolesFlag() const { return m_sphericalHoles; }
  void SetRecognizeSphericalHolesFlag(int v) { m_sphericalHoles = v; }
  int GetPartialHolesWithInteractionsFlag() const { return m_partialWithInteractions; }
  void SetPartialHolesWithInteractionsFlag(int v) { m_partialWithInteractions = v; }
  // Larger holes are rejected.
  double GetUpperLimitDiameter() const { return m_upperLimitDiameter; }
  void SetUpperLimitDiameter(double v) { m_upperLimitDiameter = v; }
  int GetPartialBossesFlag() const { return m_partialBosses; }
  void SetPartialBossesFlag(int v) { m_partialBosses = v; }
  int GetMixedTypeHoleFlag() const { return m_mixedType; }
  void SetMixedTypeHoleFlag(int v) { m_mixedType = v; }
  // Groups faces across vertices for the band of a hole.
  int GetVertexPropagationFlag() const { return m_vertexPropagation; }
  void SetVertexPropagationFlag(int v) { m_vertexPropagation = v; }
  // The modeler's body-sense switch while recognition runs.
  int GetBodySenseValue() const { return m_bodySense; }
  void SetBodySenseValue(int v) { m_bodySense = v; }
  int GetCombineDisconnectedHolesFlag() const { return m_combineDisconnected; }
  void SetCombineDisconnectedHolesFlag(int v) { m_combineDisconnected = v; }
  // With a non-null direction and the filter flag, only holes along it are kept.
  void SetSetupDirection(const FRVector& direction, int useAsFilter) {
    m_setupDirection = direction;
    m_useAsFilter = useAsFilter;
  }
  FRVector GetSetupDirection() const { return m_setupDirection; }
  int GetUseAsFilterFlag() const { return m_useAsFilter; }
  // 0 passes over a seed whose face group is non-manifold.
  int GetAllowNonManifoldFlag() const { return m_allowNonManifold; }
  void SetAllowNonManifoldFlag(const int* v) {
    if (v) m_allowNonManifold = *v;
  }

 private:
  int m_growSameSurface = 1;
  double m_positionTolerance = 0.001;
  double m_angleTolerance = 0.001;
  int m_boss = 0;
  int m_holesWithProtrusions = 0;
  int m_sphericalHoles = 0;
  int m_partialWithInteractions = 0;
  double m_upperLimitDiameter = 1e100;
  int m_partialBosses = 0;
  int m_mixedType = 0;
  int m_vertexPropagation = 0;
  int m_bodySense = 1;
  int m_combineDisconnected = 0;
  FRVector m_setupDirection;
  int m_useAsFilter = 1;
  int m_allowNonManifold = 0;
};

// Chain and layer building.
class FRHoleChainControls {
 public:
  FRHoleChainControls() = default;

  // Largest distance between two axes that still chain.
  double GetPositionTolerance() const { return m_positionTolerance; }
  void SetPositionTolerance(double v) { m_positionTolerance = v; }
  // Largest cross product of two unit axes that still chain.
  double GetAngleTolerance() const { return m_angleTolerance; }
  void SetAngleTolerance(double v) { m_angleTolerance = v; }
  // 0 drops partial segments and partial chains.
  int GetPartialHolesFlag() const { return m_partialHoles; }
  void SetPartialHolesFlag(int v) { m_partialHoles = v; }
  // Radians; the setter takes degrees.
  double GetPartialHoleMinWrapAngle() const { return m_minWrapAngle; }
  void SetPartialHoleMinWrapAngle(double degrees) {
    m_minWrapAngle = degrees * 3.1415926535898 / 180.0;
  }
  // Both tolerances are capped at the smaller hole radius divided by this factor.
  int GetToleranceFactor() const { return m_toleranceFactor; }
  void SetToleranceFactor(int v) { m_toleranceFactor = v; }
  // 1 chains holes, bosses and mixed segments together.
  int GetMixedTypeFlag() const { return m_mixedType; }
  void SetMixedTypeFlag(int v) { m_mixedType = v; }
  // Mixed chaining: lone bosses still form chains.
  int GetBossFlag() const { return m_boss; }
  void SetBossFlag(int v) { m_boss = v; }
  // Non-null: chains are cut to what a tool entering along it reaches; with the mode
  // non-zero the chains it rejects are deleted, with 0 only marked invalid.
  void SetSetupDirection(const FRVector& direction, int mode) {
    m_setupDirection = direction;
    m_setupMode = mode;
  }
  FRVector GetSetupDirection() const { return m_setupDirection; }
  int GetSetupDirectionMode() const { return m_setupMode; }
  int GetAlternativeOrderingFlag() const { return m_alternativeOrdering; }
  void SetAlternativeOrderingFlag(int v) { m_alternativeOrdering = v; }

 private:
  double m_positionTolerance = 0.001;
  double m_angleTolerance = 0.001;
  int m_partialHoles = 1;
  double m_minWrapAngle = 3.1415926535898;
  int m_toleranceFactor = 4;
  int m_mixedType = 0;
  int m_boss = 1;
  FRVector m_setupDirection;
  int m_setupMode = 1;
  int m_alternativeOrdering = 0;
};

// Layer and chain suppression. The last two flags are carried along unread.
class FRHoleLayerControls {
 public:
  FRHoleLayerControls() = default;

  int GetSuppressHolesFlag() const { return m_suppressHoles; }
  void SetSuppressHolesFlag(int v) { m_suppressHoles = v; }
  int GetSuppressBossesFlag() const { return m_suppressBosses; }
  void SetSuppressBossesFlag(int v) { m_suppressBosses = v; }
  int GetThirdFlag() const { return m_third; }
  void SetThirdFlag(int v) { m_third = v; }
  int GetFourthOption() const { return m_fourth; }
  void SetFourthOption(int v) { m_fourth = v; }

 private:
  int m_suppressHoles = 1;
  int m_suppressBosses = 0;
  int m_third = 0;
  int m_fourth = 1;
};

// Coaxial chains.
class FRHoleCoaxialControls {
 public:
  FRHoleCoaxialControls() = default;

  // Rays fired per chain end to find material blocking it.
  int GetObstructionSampleCount() const { return m_samples; }
  void SetObstructionSampleCount(int v) { m_samples = v; }
  // 1 groups coaxial chains of all layers together.
  int GetCoaxialHolesAcrossLayersFlag() const { return m_acrossLayers; }
  void SetCoaxialHolesAcrossLayersFlag(int v) { m_acrossLayers = v; }

 private:
  int m_samples = 20;
  int m_acrossLayers = 0;
};

// Local recognition on selected faces.
class FRHoleLocalControls {
 public:
  FRHoleLocalControls() = default;
  FRHoleLocalControls(int mode, int includeAdjacent)
      : m_propagationMode(mode), m_includeAdjacent(includeAdjacent) {}

  // 0 no extension; 1 extend to neighbours on the axis of the holes found; 2 extend to all
  // neighbours and keep the holes touching those found.
  int GetPropagationMode() const { return m_propagationMode; }
  void SetPropagationMode(int v) { m_propagationMode = v; }
  // 1 adds the faces adjacent to the selection before the run.
  int GetIncludeAdjacentFlag() const { return m_includeAdjacent; }
  void SetIncludeAdjacentFlag(int v) { m_includeAdjacent = v; }

 private:
  int m_propagationMode = 1;
  int m_includeAdjacent = 0;
};
