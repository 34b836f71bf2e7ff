#pragma once

// What the stamp recognisers share that needs no pocket: fillet geometry of chamfer and
// fillet features, the stamp's orientation edge sets from two face groups, the face roles of
// a stamp record, the test whether a feature rests only on uniform walls and bends, and small
// face and edge tests. Stateless. Lengths in metres, angles in radians.

#include "base/containers/AFRList.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRUnitVector.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

class CflFeature;
class SMFRFeatureData;
class SMFRFeatNode;
class SMFRStampData;

class SMFRStampUtil {
 public:
  SMFRStampUtil() = default;
  virtual ~SMFRStampUtil() = default;

  // ---- Chamfer and fillet features ----
  // Adds the first face of every non-null feature.
  static void GetFilletFacesOfFeatures(const AFRList<CflFeature*>& features, AFRList<int>& faces);
  // The absolute radius of the first constant-radius edge fillet; 0.0 when none.
  static double GetFirstConstantFilletRadius(const AFRList<CflFeature*>& features);
  // A constant fillet's cone axis, angle and radius (the large radius not written); a
  // variable fillet's two end radii (smaller first), the direction from its large end to
  // its small one and its angle. Nothing written for other features.
  static void GetFilletGeometry(const CflFeature* feature, FRUnitVector& axis, double& angle,
                                double& smallRadius, double& largeRadius);
  static int HaveSameFilletAngle(const CflFeature* first, const CflFeature* second);
  // 1 when every two features have the same fillet angle; 0 at a null entry.
  static int AreFilletsAlike(const AFRList<CflFeature*>& features);
  // 1 when every face is planar and its normal's dot product with the direction lies strictly
  // within the tolerance of the first one that is not within FR_RESABS of 0.
  static int AreFacesAtSameAngle(const FRVector& direction, const AFRList<int>& faces,
                                 double tolerance);

  // ---- Orientation and face roles ----
  // Stores on the record the sharp edges between the faces of group B (the base) and group A
  // (the stamp's faces) on each side of the sheet, and whether they were found.
  static void SetStampOrientationFromFaces(const AFRList<int>& groupA, const AFRList<int>& groupB,
                                           SMFRStampData* record);
  static int ComputeStampOrientationFromFaces(const AFRList<int>& groupA,
                                              const AFRList<int>& groupB, AFRList<int>& topEdges,
                                              AFRList<int>& bottomEdges);
  static void CollectSharpCommonEdges(const AFRList<int>& a, const AFRList<int>& b,
                                      AFRList<int>& edges);
  // Adds the edges none of whose coedges is smooth at its middle.
  static void AddSharpEdges(const AFRList<int>& edges, AFRList<int>& out);
  static int AreAllCommonEdgesSharp(const AFRList<int>& a, const AFRList<int>& b,
                                    AFRList<int>& edges);
  // The faces across the sheet from the stamp faces (through fillets and offset partners
  // where there are no recorded opposite faces), and the null-radius faces they enclose.
  static int FindStampOppositeFaces(const AFRList<int>& stampFaces, AFRList<int>& opposite);
  // The record's top and bottom faces by the side of the first reference face; its lateral
  // faces those joined to both at right angles, its other faces those joined at other angles.
  static void FillStampFaces(const AFRList<int>& referenceFaces, const AFRList<int>& stampFaces,
                             const AFRList<int>& oppositeFaces, SMFRFeatureData* record);

  // ---- Face and edge tests ----
  static int HasParallelPlanarFace(const MOD_FACE& face, const AFRList<int>& faces);
  static int AreFacesParallel(const AFRList<int>& faces);
  static void KeepFacesMeetingSmoothly(const MOD_FACE& face, AFRList<int>& faces, int flag);
  static int IsSharpEdgeMatch(const MOD_COEDGE& coedge, int flag);
  static int IsSmoothEdgeMatch(const MOD_COEDGE& coedge, int flag);
  static int IsLeafChainMatch(const MOD_FACE& face, int flag);
  static void GetFacesInBox(const AFRList<int>& faces, const FRBox& box, AFRList<int>& out);
  static int GetEdgesIfAllCircular(const AFRList<int>& coedges, AFRList<int>& edges);
  // 1 when every edge is a circle of the first's radius (within FR_KERN_RESABS), axis (same
  // sense) and centre.
  static int AreCirclesIdentical(const AFRList<int>& edges);
  static int AreFacesOnWallsOrBends(const AFRList<int>& faces);
  static int HaveSameGeometryNeighbours(const AFRList<int>& s, const AFRList<int>& t);
  static int HasInnerLoopNeighbours(const AFRList<int>& faces);
  // Deletes every list and empties the list of lists.
  static void DeleteFaceLists(AFRList<AFRList<int>*>& lists);

  // ---- Uniform support ----
  // 1 when the walls and bends under the feature's faces can be peeled away in layers of
  // records whose neighbours are all of one geometry.
  static int IsOnUniformSupport(const SMFRFeatureData* record);
  static int HaveSameGeometry(const SMFRFeatureData* a, const SMFRFeatureData* b);
  static int AreAllSameGeometry(const AFRList<SMFRFeatureData*>& records);
  static void GetWallAndBendFeaturesOfFace(const MOD_FACE& face, AFRList<SMFRFeatureData*>& out);
  // Peels the nodes: 1 when every node could be removed.
  static int PeelUniformNodes(const AFRList<SMFRFeatNode*>& nodes);
};
