#pragma once

// The material side of the flanges of a region. Walking the support tree from a record (a
// wall supports the flanges bent from it, a flange those bent from it), every edge flange
// and contour flange gets its material type from its material manager, with its bend edge
// on the support and its bend line; then each support's flanges get their profile segments
// (the bend lines trimmed by their neighbours) and recreation sketches, and a wall or edge
// flange support the outline sketch with the bend lines in place of the edges flanges stand
// on. The edge flange's material type is decided from its lateral faces.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCurve.h"

#include <memory>
#include <vector>

class FRPosition;
class FRSketchEntity;
class SMFRFeatureData;
class SMFRFeatureMaterialManager;

class SMFRMaterialClassification {
 public:
  SMFRMaterialClassification() = default;
  SMFRMaterialClassification(const SMFRMaterialClassification&) = delete;
  SMFRMaterialClassification& operator=(const SMFRMaterialClassification&) = delete;
  virtual ~SMFRMaterialClassification() = default;
  // 1 when a material type was decided.
  virtual int Classify(SMFRFeatureData* record) = 0;
  virtual int GetMaterialType() const = 0;
};

// By the record's lateral faces of another surface kind than plane, cylinder, cone, sphere
// and torus: none gives 1, one gives 2, two give 3 when they share a coedge and 2 when not,
// four give 3; any other count decides nothing. The type reads 0 until decided.
class SMFRMaterialTypeClassificationOnLateralFaces : public SMFRMaterialClassification {
 public:
  int Classify(SMFRFeatureData* record) override;
  int GetMaterialType() const override { return materialType; }

 private:
  int materialType = 0;
};

class SMFRMaterialClassificationDriver {
 public:
  // Out of line: the sketch entities the driver owns are complete only in its source.
  explicit SMFRMaterialClassificationDriver(int materialType);
  SMFRMaterialClassificationDriver(const SMFRMaterialClassificationDriver&) = delete;
  SMFRMaterialClassificationDriver& operator=(const SMFRMaterialClassificationDriver&) = delete;
  ~SMFRMaterialClassificationDriver();

  // 0 for a null record, a support met again (a cycle) or a manager that failed.
  int ProcessSupport(SMFRFeatureData* support);
  // A manager for an edge flange or a contour flange, else null.
  std::unique_ptr<SMFRFeatureMaterialManager> CreateMaterialManager(SMFRFeatureData* record) const;

  // Bend edge tag to the flange standing on it, flange to the tag of its bend line, bend
  // line tag to its profile segment (owned by the driver).
  using EdgeToFlange = FRMap<int, SMFRFeatureData*>;
  using FlangeToCurve = FRMap<SMFRFeatureData*, int>;
  using CurveToSegment = FRMap<int, FRSketchEntity*>;

  int BuildFlangeProfiles(SMFRFeatureData* support, const EdgeToFlange& edges,
                          const FlangeToCurve& curves, CurveToSegment& segments);
  int BuildFlangeRecreationSketches(SMFRFeatureData* support, const EdgeToFlange& edges,
                                    const FlangeToCurve& curves,
                                    const CurveToSegment& segments) const;
  int BuildSupportSketch(SMFRFeatureData* support, const EdgeToFlange& edges,
                         const FlangeToCurve& curves, CurveToSegment segments);
  // The outline of the support's planar top face, bend lines in place of flanged edges.
  int CollectBoundaryCurves(SMFRFeatureData* support, const EdgeToFlange& edges,
                            const FlangeToCurve& curves, AFRList<int>& boundary) const;
  int AddMissingSegments(const AFRList<int>& boundary, CurveToSegment& segments);
  int SetSupportSketch(SMFRFeatureData* support, const EdgeToFlange& edges,
                       const CurveToSegment& segments, const AFRList<int>& boundary) const;
  // The point of the curve at the mean of the two points' parameters: 1.
  int GetMidPoint(const MOD_CURVE& curve, const FRPosition& p1, const FRPosition& p2,
                  FRPosition& middle) const;

 private:
  // A segment of the curve between its meetings with the two others; null when either
  // meeting is missing. The driver keeps it.
  FRSketchEntity* MakeSegment(const MOD_CURVE& curve, const MOD_CURVE& previous,
                              const MOD_CURVE& next);

  int materialType;
  AFRList<SMFRFeatureData*> visitedSupports;
  AFRList<SMFRFeatureData*> seenRecords;
  std::vector<std::unique_ptr<FRSketchEntity>> ownedSegments;
};
