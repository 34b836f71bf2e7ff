#pragma once

// What the region's recognition asks of the feature recognisers (bends, flanges, stamps,
// holes, cutouts, chained contour flanges and the flange material managers), behind one
// process-wide interface that tests can replace. The base runs the recognisers built so far
// (bends, stamps, holes and cutouts); its other operations find nothing, so those faces stay
// unrecognised.
//
// Records handed out are the caller's. Single caller thread; the registered object lives
// until it is replaced.

#include "base/containers/AFRList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <memory>

class FRSketch;
class FRSketchEntity;
class SMFRCutoutInput;
class SMFRFeatureData;
class SMFRHoleInput;
class SMFRMaterialClassification;
class SMFROptions;

// A flange's material manager: computes the flange's material type, its bend edge on the
// support and its bend line, and places its recreation sketches.
class SMFRFeatureMaterialManager {
 public:
  SMFRFeatureMaterialManager() = default;
  SMFRFeatureMaterialManager(const SMFRFeatureMaterialManager&) = delete;
  SMFRFeatureMaterialManager& operator=(const SMFRFeatureMaterialManager&) = delete;
  // 0 on failure; 2 and 3 say a material type was set.
  virtual int ComputeMaterialSide(SMFRFeatureData* flange, SMFRFeatureData* support,
                                  MOD_CURVE& bendLine, MOD_EDGE& bendEdge) = 0;
  // A manager that keeps the object owns it.
  virtual int SetClassification(SMFRMaterialClassification* classification) = 0;
  virtual int PlaceRecreationSketches(SMFRFeatureData* flange, SMFRFeatureData* support) = 0;
  virtual ~SMFRFeatureMaterialManager() = default;
};

namespace fr::sheetmetal {

// What the stamp recogniser is given for one walk.
struct StampRequest {
  AFRList<int> regionFaces;
  MOD_FACE referenceFace;
  int mode = 1;
  AFRList<int> includeFaces;
  AFRList<int> excludeFaces;
  AFRList<int> excludedFaces;
  AFRList<int> supportFaces;
};

class FeatureRecognisers {
 public:
  FeatureRecognisers() = default;
  FeatureRecognisers(const FeatureRecognisers&) = delete;
  FeatureRecognisers& operator=(const FeatureRecognisers&) = delete;
  virtual ~FeatureRecognisers() = default;

  // The bend at the face, recognised from the support face (a null support face allowed):
  // 1 with the bend appended.
  virtual int RecognizeBend(const SMFROptions& options, const MOD_FACE& face,
                            const MOD_FACE& supportFace, AFRList<SMFRFeatureData*>& bends) const;
  // The sense of the bend towards its supports: 1, -1 or 0.
  virtual int GetBendSense(SMFRFeatureData* bend) const;
  // One bend of the given top and bottom faces, or null.
  virtual SMFRFeatureData* CreateBendFromFaceSets(const AFRList<int>& top,
                                                  const AFRList<int>& bottom) const;

  // The flange between the support face and the face: non-zero with a new record.
  virtual int RecognizeFlange(const SMFROptions& options, const MOD_FACE& supportFace,
                              const MOD_FACE& face, SMFRFeatureData*& flange) const;
  // The flange divided at the faces; the pieces appended. The flange stays the caller's,
  // who destroys it when it is not among the pieces.
  virtual void SplitFlange(const SMFROptions& options, const MOD_FACE& supportFace,
                           const AFRList<int>& splitFaces, SMFRFeatureData* flange,
                           AFRList<SMFRFeatureData*>& pieces) const;
  // The sense of the flange towards the face: 1, -1 or 0.
  virtual int GetFlangeSupportSense(const SMFROptions& options, const MOD_FACE& face,
                                    SMFRFeatureData* flange) const;

  // The stamps on the support faces into stamps; existing records they overlap into
  // overlapping, for the caller to destroy.
  virtual void RecognizeStampFeatures(const SMFROptions& options, const StampRequest& request,
                                      AFRList<SMFRFeatureData*>& stamps,
                                      AFRList<SMFRFeatureData*>& overlapping) const;
  virtual void RecognizeHoles(const MOD_BODY& body, const SMFRHoleInput& input,
                              AFRList<SMFRFeatureData*>& holes) const;
  // New cutouts, and cutouts made and then replaced by others (the caller destroys them).
  virtual void RecognizeCutouts(const MOD_BODY& body, const SMFRCutoutInput& input,
                                AFRList<SMFRFeatureData*>& cutouts,
                                AFRList<SMFRFeatureData*>& superseded) const;
  // Flanges of the features joined into chained contour flanges, with the flanges they
  // replace.
  virtual void RecognizeChainedContourFlanges(const AFRList<SMFRFeatureData*>& features,
                                              int recreation, AFRList<SMFRFeatureData*>& chained,
                                              AFRList<SMFRFeatureData*>& replaced) const;

  // The material managers of edge flanges and of contour flanges; null when none is built.
  virtual std::unique_ptr<SMFRFeatureMaterialManager> CreateEdgeFlangeMaterialManager() const;
  virtual std::unique_ptr<SMFRFeatureMaterialManager> CreateContourFlangeMaterialManager() const;
  // The flange's recreation sketch from its profile segment, by the flange's kind.
  virtual int BuildProfileSketch(SMFRFeatureData* support, SMFRFeatureData* flange,
                                 FRSketchEntity* segment) const;
  // An edge flange's recreation sketch replaced, and adjusted at an edge.
  virtual int SetEdgeFlangeSketch(SMFRFeatureData* flange, const FRSketch& sketch) const;
  virtual int AdjustEdgeFlangeSketchAtEdge(SMFRFeatureData* flange, FRSketchEntity* entity,
                                           const MOD_EDGE& edge) const;
};

// The registered recognisers; the base when none is.
const FeatureRecognisers& GetFeatureRecognisers();
// Replaces the registered recognisers (null: back to the base).
void SetFeatureRecognisers(std::unique_ptr<FeatureRecognisers> recognisers);

// Registers recognisers for a scope, then gives back the ones registered before.
class FeatureRecognisersScope {
 public:
  explicit FeatureRecognisersScope(std::unique_ptr<FeatureRecognisers> recognisers);
  FeatureRecognisersScope(const FeatureRecognisersScope&) = delete;
  FeatureRecognisersScope& operator=(const FeatureRecognisersScope&) = delete;
  ~FeatureRecognisersScope();

 private:
  std::unique_ptr<FeatureRecognisers> m_previous;
};

}  // namespace fr::sheetmetal
