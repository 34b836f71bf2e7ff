#pragma once

// The material managers of edge and contour flanges: on which side of the sheet a flange's
// material lies, the edge and the line along which it leaves its support, and its recreation
// sketches moved onto that side. A manager serves one flange and is deleted after it.

#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/regions/SMFRFeatureRecognisers.h"

#include <memory>

class FRSketch;
class FRSketchEntity;
class SMFRFeatureData;
class SMFRMaterialClassification;

// A copy of the entity moved onto the face's plane: 1 with it in out; 0 for a null entity or
// one with no reference point (out is then still a copy, moved by the offset of the origin).
int SMFRMoveEntityToFacePlane(const MOD_FACE& face, const FRSketchEntity* entity,
                              FRSketchEntity*& out);

class SMFRContourFlangeMaterialManager : public SMFRFeatureMaterialManager {
 public:
  SMFRContourFlangeMaterialManager() = default;
  ~SMFRContourFlangeMaterialManager() override;
  // Contour flanges always take material type 3: 3, 1 when a record is missing, 0 without
  // recreation information or faces to read.
  int ComputeMaterialSide(SMFRFeatureData* flange, SMFRFeatureData* support, MOD_CURVE& bendLine,
                          MOD_EDGE& bendEdge) override;
  // Takes the object (and deletes it): the contour flange's type needs no classification.
  int SetClassification(SMFRMaterialClassification* classification) override;
  int PlaceRecreationSketches(SMFRFeatureData*, SMFRFeatureData*) override { return 1; }
  int BuildProfileSketch(SMFRFeatureData* support, SMFRFeatureData* flange,
                         const FRSketchEntity* entity) const;
  int MoveEntityToFacePlane(const MOD_FACE& face, const FRSketchEntity* entity,
                            FRSketchEntity*& out) const {
    return SMFRMoveEntityToFacePlane(face, entity, out);
  }

 private:
  std::unique_ptr<SMFRMaterialClassification> m_classification;
};

class SMFREdgeFlangeMaterialManager : public SMFRFeatureMaterialManager {
 public:
  SMFREdgeFlangeMaterialManager() = default;
  ~SMFREdgeFlangeMaterialManager() override;
  // The material side the classification gives (1 the bend line, 2 and 3 the flange's two
  // faces), stored in the flange's recreation information; 0 when a record or the
  // classification is missing or the side cannot be told.
  int ComputeMaterialSide(SMFRFeatureData* flange, SMFRFeatureData* support, MOD_CURVE& bendLine,
                          MOD_EDGE& bendEdge) override;
  int SetClassification(SMFRMaterialClassification* classification) override;
  // The section, wall and flat sketches moved onto the material side's face: 1.
  int PlaceRecreationSketches(SMFRFeatureData* flange, SMFRFeatureData* support) override;
  int BuildProfileSketch(SMFRFeatureData* support, SMFRFeatureData* flange,
                         const FRSketchEntity* entity) const;
  int SetRecreationSketch(SMFRFeatureData* flange, const FRSketch& sketch) const;
  // The flat sketch's line on the edge replaced by the entity moved onto the flange, its two
  // neighbours meeting it.
  int AdjustSketchAtEdge(SMFRFeatureData* flange, const FRSketchEntity* entity,
                         const MOD_EDGE& edge) const;

 private:
  std::unique_ptr<SMFRMaterialClassification> m_classification;
};
