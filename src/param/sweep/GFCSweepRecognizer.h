#pragma once

// The generic sweep recogniser: from a set of faces (and optionally the face the sweep ends
// at) one swept feature, a profile swept along a path of edges or across faces, with or
// without a common draft. The faces are split into regions, each of which must be a groove;
// the path is chained from the regions' interior edges, or, when they have none, the
// single-face regions are chained by adjacency and the path runs across each face along
// its surface's iso curves.
//
// The entries build a recogniser for one call. Everything the recogniser makes for itself
// is released before it answers; only the returned feature, its profile bodies and its path
// curves survive, and on failure (or an exception) those are deleted too.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "base/messages/FROutcome.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FRRegion.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLSurface.h"
#include "param/sweep/GFCSweepFeature.h"

// Success (code 0) with a new feature the caller owns, or the code of "FR_FAILED" and no
// feature. controls may be null (defaults).
FR_API FROutcome GFCRecognizeSweepFeature(const AFRList<int>& faces, GFCSweepFeature*& feature,
                                          const GFCSweepControls* controls);
// The same, searching from the end face (not one of the faces).
FR_API FROutcome GFCRecognizeSweepFeatureWithEndFace(const AFRList<int>& faces, const int* endFace,
                                                     GFCSweepFeature*& feature,
                                                     const GFCSweepControls* controls);

class FR_API GFCSweepRecognizer {
 public:
  explicit GFCSweepRecognizer(const GFCSweepControls& controls) : m_controls(controls) {}

  // Drivers: 1 with a new feature in feature, 0 with feature null.
  int RecognizeFromFaces(const AFRList<int>& faces, GFCSweepFeature*& feature);
  int RecognizeFromEndFace(const AFRList<int>& faces, const int* endFace,
                           GFCSweepFeature*& feature);

  // Regions and the groove test.
  // Nonzero when the faces form a groove; the path edge, extrusion direction and draft
  // angle go to the outputs given.
  int IsGroove(const AFRList<int>& faces, MOD_EDGE* pathEdge, FRUnitVector* direction,
               double* draftAngle);
  // Rings peeled off along the first outer boundary loop, round by round: their number, or 0
  // when a test fails. Regions are appended as new objects the caller deletes.
  int PeelBoundaryRings(const AFRList<int>& faces, AFRList<FRRegion*>& regions);
  // Regions grown from a strip of faces sharing mutually offset edges.
  int FindSeedFaces(const AFRList<int>& faces, AFRList<FRRegion*>& regions);
  // Regions grown band by band from the seed, each band a groove: their number, or 0 (and
  // none left) when a band fails.
  int GrowRegions(const AFRList<int>& seed, const AFRList<int>& faces, AFRList<FRRegion*>& regions);
  // The faces bordering the end face along its first run of shared edges, one entry per
  // edge.
  MODENT_LIST GetEndFaceSeedFaces(const int* endFace, const AFRList<int>& faces);

  // The path.
  // The regions' interior edges chained one way from the first: 1 when there is one.
  int ChainPathEdges(AFRList<int>& path, const AFRList<FRRegion*>& regions);
  // The regions in the order of the path edges; 0 (order kept) when one cannot be placed.
  int OrderRegionsAlongPath(const AFRList<int>& path, AFRList<FRRegion*>& regions);
  // Single-face regions chained by adjacency from the first: 1 when every one was reached.
  int ChainFaceRegions(AFRList<FRRegion*> regions, AFRList<FRRegion*>& ordered);

  // Builders.
  int BuildFromPathEdges(const AFRList<int>& path, const AFRList<FRRegion*>& regions,
                         GFCSweepFeature*& feature);
  // 1 when a profile sheet was made: the faces form a closed profile or an open one closed
  // by a common base face.
  int CreateProfileSheet(const AFRList<int>& faces, const FRPosition& position,
                         const FRUnitVector& normal, MOD_BODY& body);
  int IsClosedProfile(const AFRList<int>& faces);
  int FindProfileBaseFace(const AFRList<int>& faces, AFRList<int>& base);
  int BuildFromFaceRegions(const AFRList<FRRegion*>& regions, GFCSweepFeature*& feature);
  int FindStartCoedge(const AFRList<FRRegion*>& regions, FRPosition& position, MOD_COEDGE& coedge);
  int FindEndCoedge(const AFRList<FRRegion*>& regions, FRPosition& position, MOD_COEDGE& coedge);
  // The iso curve through the position (direction 0: constant u, 1: constant v); a new curve.
  void GetIsoCurve(const FRPosition& position, const MOD_SURFACE& surface, int direction,
                   MOD_CURVE& curve);
  int FindBoundaryCoedgeAt(FRBoundary* loop, const FRPosition& position, MOD_COEDGE& coedge);
  // From the position on the region's outline across to where the iso curve meets a
  // coedge facing it: 1 with exactly one meeting point.
  int FindIsoCurveEnds(const MOD_CURVE& curve, const FRPosition& position, FRRegion* region,
                       FRPosition& start, FRPosition& end);
  // The curve, or a new reversed copy, pointing into the region's face at the position.
  void OrientIsoCurve(const MOD_CURVE& curve, const FRPosition& position, FRRegion* region,
                      MOD_CURVE& oriented);

  double GetCommonDraftAngle() const { return m_commonDraft; }

 private:
  GFCSweepControls m_controls;
  double m_commonDraft = 0.0;
};

// Deletes the feature with its profile bodies and its path curves, and nulls the pointer.
FR_API void GFCDeleteSweepFeatureAndEntities(GFCSweepFeature*& feature);
