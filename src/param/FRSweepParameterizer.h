#pragma once

// Parameters of swept side walls: the edge a groove-like pocket is swept along (with its
// uniform draft and direction when the walls are drafted), the iso-parameter family a
// single wall's surface is swept along, whether curves are offsets of one another, and the
// profile of the walls as a planar sheet cut near a point of the sweep.
//
// Answers 1 on success and 0 on failure; nothing is reported or thrown. Curves and bodies
// made for a test are deleted before returning; profile sheets belong to the caller.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

class FR_API FRSweepControls {
 public:
  FRSweepControls() = default;
  FRSweepControls(const FRSweepControls&) = default;
  FRSweepControls& operator=(const FRSweepControls&) = default;

  // The distance tolerance of the offset tests (metres).
  double GetGrooveTolerance() const { return m_grooveTolerance; }
  void SetGrooveTolerance(double tolerance) { m_grooveTolerance = tolerance; }
  // Kept for the callers; nothing here acts on it.
  int GetRecognizeDraftFlag() const { return m_recognizeDraft; }
  void SetRecognizeDraftFlag(int flag) { m_recognizeDraft = flag; }

 private:
  double m_grooveTolerance = 0.01;
  int m_recognizeDraft = 0;
};

// Sweep direction codes of FindSweepDirection. Callers start from FR_SWEEP_NOT_FOUND.
enum FRSweepDirectionCode {
  FR_SWEEP_ALONG_U_CURVES = 0,  // along the surface's curves of constant u
  FR_SWEEP_ALONG_V_CURVES = 1,  // along its curves of constant v
  FR_SWEEP_UNDECIDED = -2,
  FR_SWEEP_NOT_FOUND = -10,
};

class FR_API FRSweepParameterizer {
 public:
  FRSweepParameterizer() = default;
  explicit FRSweepParameterizer(const FRSweepControls& controls) : m_controls(controls) {}
  FRSweepParameterizer(const FRSweepParameterizer&) = default;
  FRSweepParameterizer& operator=(const FRSweepParameterizer&) = default;
  virtual ~FRSweepParameterizer() = default;

  // The created shell faces (and fillets between two of them) as the walls: path is the edge
  // the walls are swept along (null when none was found); angle and direction (optional)
  // receive the uniform draft and the extrusion direction of drafted walls. After 0, path
  // must not be used.
  int GetGrooveParameters(FRUtilPocketFeature* feature, MOD_EDGE& path, double* angle,
                          FRUnitVector* direction);
  // The iso family crossing the face's first outer coedge (a profile edge).
  int FindSweepDirection(MOD_FACE& face, int& code);
  // The iso family nearest to the edge (taken as running along the sweep).
  int FindSweepDirection(MOD_FACE& face, MOD_EDGE& edge, int& code);
  // 1 when each consecutive pair of curves are offsets within the tolerance (fewer than two
  // curves: 1); with limits, measured along the limiting curves.
  int CompareIfCurvesParallel(const MODENT_LIST& curves, double tolerance);
  int CompareIfCurvesParallel(const MODENT_LIST& curves, double tolerance,
                              const MODENT_LIST& limits);

  // The walls (created shell, shared shell and shell fillet faces) cut by the plane through
  // the point, trimmed to a box round the neighbouring faces on which the point lies. option
  // 1: walls chained by their edges; 0: with shared shell faces, chained by adjacency and
  // limited by their surfaces. 1 when every wall gave a segment; sheet then holds the
  // profile sheet, or the null body when the profile does not close.
  int CreateProfileSheetBody(FRUtilPocketFeature* feature, const FRPosition& point,
                             const FRUnitVector& normal, MOD_BODY& sheet, const int& option);
  int CreateProfileSheetBody1(FRUtilPocketFeature* feature, const FRPosition& point,
                              const FRUnitVector& normal, MOD_BODY& sheet);
  int CreateProfileSheetBody2(FRUtilPocketFeature* feature, const FRPosition& point,
                              const FRUnitVector& normal, MOD_BODY& sheet);

 private:
  // Orders the wall edges of an open profile into a chain.
  int OrderShellEdgesForOpenProfile(FRUtilPocketFeature* feature, AFRList<int>& edges) const;

  FRSweepControls m_controls;
};
