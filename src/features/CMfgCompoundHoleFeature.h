#pragma once

// Hole chains that matched a compound-hole template: simple, counterbored, counterdrilled,
// countersunk and tapered holes, and holes of a template the user defined. They add the
// template's dimensions to the chain (metres, angles in radians); all are 0 until set.

#include "base/FRExport.h"
#include "features/CMfgHoleChain.h"

class FR_API CMfgCompoundHoleFeature : public CMfgHoleChain {
 public:
  MfgFeatureType GetType() const override { return MFG_COMPOUND_HOLE_FEATURE; }

 protected:
  CMfgCompoundHoleFeature() = default;

  // The main bore and the cone at its bottom (its included angle and depth), which every
  // dimensioned kind makes public.
  double GetHoleDiameter() const { return m_holeDiameter; }
  void SetHoleDiameter(double v) { m_holeDiameter = v; }
  double GetDepth() const { return m_depth; }
  void SetDepth(double v) { m_depth = v; }
  double GetBottomAngle() const { return m_bottomAngle; }
  // 0.0 exactly means a flat bottom, stored as this literal for 180 degrees; any other value
  // (a negative one too) is kept.
  void SetBottomAngle(double v) { m_bottomAngle = v == 0.0 ? 3.1415926535898 : v; }
  double GetBottomDepth() const { return m_bottomDepth; }
  void SetBottomDepth(double v) { m_bottomDepth = v; }

 private:
  double m_holeDiameter = 0.0;
  double m_depth = 0.0;
  double m_bottomAngle = 0.0;
  double m_bottomDepth = 0.0;
};

class FR_API CMfgSimpleHole : public CMfgCompoundHoleFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_SIMPLE_HOLE; }

  using CMfgCompoundHoleFeature::GetBottomAngle;
  using CMfgCompoundHoleFeature::GetBottomDepth;
  using CMfgCompoundHoleFeature::GetDepth;
  using CMfgCompoundHoleFeature::GetHoleDiameter;
  using CMfgCompoundHoleFeature::SetBottomAngle;
  using CMfgCompoundHoleFeature::SetBottomDepth;
  using CMfgCompoundHoleFeature::SetDepth;
  using CMfgCompoundHoleFeature::SetHoleDiameter;
};

class FR_API CMfgCounterBoreHole : public CMfgCompoundHoleFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_COUNTER_BORE_HOLE; }

  using CMfgCompoundHoleFeature::GetBottomAngle;
  using CMfgCompoundHoleFeature::GetBottomDepth;
  using CMfgCompoundHoleFeature::GetDepth;
  using CMfgCompoundHoleFeature::GetHoleDiameter;
  using CMfgCompoundHoleFeature::SetBottomAngle;
  using CMfgCompoundHoleFeature::SetBottomDepth;
  using CMfgCompoundHoleFeature::SetDepth;
  using CMfgCompoundHoleFeature::SetHoleDiameter;
  double GetBoreDiameter() const { return m_boreDiameter; }
  void SetBoreDiameter(double v) { m_boreDiameter = v; }
  double GetBoreDepth() const { return m_boreDepth; }
  void SetBoreDepth(double v) { m_boreDepth = v; }

 private:
  double m_boreDiameter = 0.0;
  double m_boreDepth = 0.0;
};

class FR_API CMfgCounterDrillHole : public CMfgCompoundHoleFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_COUNTER_DRILL_HOLE; }

  using CMfgCompoundHoleFeature::GetBottomAngle;
  using CMfgCompoundHoleFeature::GetBottomDepth;
  using CMfgCompoundHoleFeature::GetDepth;
  using CMfgCompoundHoleFeature::GetHoleDiameter;
  using CMfgCompoundHoleFeature::SetBottomAngle;
  using CMfgCompoundHoleFeature::SetBottomDepth;
  using CMfgCompoundHoleFeature::SetDepth;
  using CMfgCompoundHoleFeature::SetHoleDiameter;
  double GetDrillDiameter() const { return m_drillDiameter; }
  void SetDrillDiameter(double v) { m_drillDiameter = v; }
  double GetDrillDepth() const { return m_drillDepth; }
  void SetDrillDepth(double v) { m_drillDepth = v; }
  double GetSinkAngle() const { return m_sinkAngle; }
  void SetSinkAngle(double v) { m_sinkAngle = v; }
  double GetSinkDepth() const { return m_sinkDepth; }
  void SetSinkDepth(double v) { m_sinkDepth = v; }

 private:
  double m_drillDiameter = 0.0;
  double m_drillDepth = 0.0;
  double m_sinkAngle = 0.0;
  double m_sinkDepth = 0.0;
};

class FR_API CMfgCounterSunkHole : public CMfgCompoundHoleFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_COUNTER_SUNK_HOLE; }

  using CMfgCompoundHoleFeature::GetBottomAngle;
  using CMfgCompoundHoleFeature::GetBottomDepth;
  using CMfgCompoundHoleFeature::GetDepth;
  using CMfgCompoundHoleFeature::GetHoleDiameter;
  using CMfgCompoundHoleFeature::SetBottomAngle;
  using CMfgCompoundHoleFeature::SetBottomDepth;
  using CMfgCompoundHoleFeature::SetDepth;
  using CMfgCompoundHoleFeature::SetHoleDiameter;
  double GetSinkDiameter() const { return m_sinkDiameter; }
  void SetSinkDiameter(double v) { m_sinkDiameter = v; }
  double GetSinkAngle() const { return m_sinkAngle; }
  void SetSinkAngle(double v) { m_sinkAngle = v; }
  double GetSinkDepth() const { return m_sinkDepth; }
  void SetSinkDepth(double v) { m_sinkDepth = v; }

 private:
  double m_sinkDiameter = 0.0;
  double m_sinkAngle = 0.0;
  double m_sinkDepth = 0.0;
};

class FR_API CMfgTaperHole : public CMfgCompoundHoleFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_TAPER_HOLE; }

  using CMfgCompoundHoleFeature::GetBottomAngle;
  using CMfgCompoundHoleFeature::GetBottomDepth;
  using CMfgCompoundHoleFeature::GetDepth;
  using CMfgCompoundHoleFeature::GetHoleDiameter;
  using CMfgCompoundHoleFeature::SetBottomAngle;
  using CMfgCompoundHoleFeature::SetBottomDepth;
  using CMfgCompoundHoleFeature::SetDepth;
  using CMfgCompoundHoleFeature::SetHoleDiameter;
  double GetTaperAngle() const { return m_taperAngle; }
  void SetTaperAngle(double v) { m_taperAngle = v; }

 private:
  double m_taperAngle = 0.0;
};

// A hole of a compound-hole template the user defined, carrying the template's name.
class FR_API CMfgUserDefinedCompoundHole : public CMfgCompoundHoleFeature {
 public:
  CMfgUserDefinedCompoundHole() = default;
  // Keeps its own copy of the name; null leaves it without one.
  explicit CMfgUserDefinedCompoundHole(const char* name);
  ~CMfgUserDefinedCompoundHole() override;

  MfgFeatureType GetType() const override { return MFG_USER_DEFINED_COMPOUND_HOLE; }
  // The held name itself, or null.
  const char* GetFeatureName() const { return m_name; }

 private:
  char* m_name = nullptr;
};
