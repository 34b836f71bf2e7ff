#pragma once

// What the stamp recognisers share: fillet geometry of chamfer and fillet features, the faces,
// fillets and tests of the pocket a stamp looks like from one side, the stamp's orientation
// edge sets from two face groups, the face roles of a stamp record, the test whether a feature
// rests only on uniform walls and bends, and small face and edge tests. Stateless. Lengths in
// metres, angles in radians.

#include "base/containers/AFRList.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRUnitVector.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

class CflFeature;
class FRSketch;
class FRMcPocketFeature;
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

  // ---- The stamp's pocket ----
  // The pocket's feature and bottom faces, then the faces of its chamfers and fillets.
  static void CollectStampFaces(const FRMcPocketFeature* pocket, AFRList<int>& faces);
  // Adds the pocket's fillet faces meeting the face at a convex (code 1) or concave (code 2)
  // edge.
  static void GetFilletFacesAdjacentTo(const MOD_FACE& face, const FRMcPocketFeature& pocket,
                                       const int* code, AFRList<int>& out);
  // Sorts the pocket's chamfers and fillets into those at its end and support faces and those
  // at its bottom, by the faces they blend and failing that by the faces around them: 1 when
  // every one was sorted.
  static int SplitStampFillets(const FRMcPocketFeature* pocket, AFRList<CflFeature*>& supportSide,
                               AFRList<CflFeature*>& bottomSide);
  // 1 when a face is one of the stamp's faces or lies opposite one.
  static int TouchesStampFaces(const AFRList<int>& faces, const FRMcPocketFeature* pocket);
  // The radii of the fillets at the stamp's bottom and at its support (taken across the sheet
  // when the sheet is solid); nothing written without a pocket or a top-face recogniser.
  static void ComputeStampFilletRadii(const FRMcPocketFeature* pocket, double& bottomRadius,
                                      double& supportRadius);
  // The radius of the fillets among the pocket's side faces; 0.0 when none.
  static double ComputeSideFilletRadius(const FRMcPocketFeature* pocket,
                                        const AFRList<int>& unused);
  // 1 when the list is not empty and every face is an end or support face of the pocket.
  static int AreSupportFaces(const FRMcPocketFeature* pocket, const AFRList<int>& faces);
  // AreFacesAtSameAngle with the normal of the pocket's first bottom face.
  static int CheckStampDirection(const FRMcPocketFeature* pocket, const AFRList<int>& faces,
                                 double tolerance);
  // The pocket's depth along its axis and the size of its uniform draft (radians); 0.0 when
  // they cannot be measured.
  static double ComputeStampDepth(const FRMcPocketFeature* pocket);
  static double ComputeStampDraftAngle(const FRMcPocketFeature* pocket);
  // The pocket's axis and where its depth starts; nothing written when it has no axis.
  static void GetStampAxisAndTop(const FRMcPocketFeature* pocket, FRPosition& top,
                                 FRUnitVector& axis);
  // 1 when the pocket's bottom faces make one merged face whose first face is planar.
  static int IsSingleMergedPlanarBottom(const FRMcPocketFeature* pocket);
  // The pocket's direction, and a point to place the stamp's sketch by: on the first bottom
  // face of a blind pocket; of a through pocket on its first end face, else its first support
  // face, where none of the base faces is one; else the origin.
  static void GetStampDirectionAndPoint(const FRMcPocketFeature* pocket,
                                        const AFRList<int>& baseFaces, FRVector& direction,
                                        FRPosition& point);
  // The outline of the body's first face, in the plane of its normal; empty without a face.
  static FRSketch SketchFromSheet(const MOD_BODY& body);
  // Fills the record's four face roles from the stamp faces less those it sets aside and the
  // faces across the sheet from them: 1 when filled; the record is left as it was on 0.
  static int SetStampBoundary(const FRMcPocketFeature* pocket, const AFRList<int>& referenceFaces,
                              SMFRStampData* record);

  // The faces the stamp is pressed into: where the pocket's axis starts, on the end (and for a
  // blind pocket the support) face facing most against it; every end and support face when
  // the sheet is a sheet body or none can be told.
  static void GetStampBaseFaces(const FRMcPocketFeature* pocket, AFRList<int>& faces);

  // ---- Orientation and face roles ----
  // Stores on the record the sharp edges between the faces of group B (the base) and group A
  // (the stamp's faces) on each side of the sheet, and whether they were found.
  static void SetStampOrientationFromFaces(const AFRList<int>& groupA, const AFRList<int>& groupB,
                                           SMFRStampData* record);
  // The same with the pocket's feature faces as the stamp's and its base faces as the base;
  // feature faces with no recorded opposite faces are joined to their offset partners.
  static void SetStampOrientationFromFeature(const FRMcPocketFeature* pocket,
                                             SMFRStampData* record);
  static int ComputeStampOrientationFromPocket(const FRMcPocketFeature* pocket,
                                               AFRList<int>& topEdges, AFRList<int>& bottomEdges);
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
  // The chamfer and fillet faces next to the faces opposite the base faces of the face's
  // feature that also touch a face opposite one of its spring faces.
  static AFRList<int> FindOppositeFilletFaces(const MOD_FACE& face);
  // The offset partners of the face whose merged face has a neighbour among the faces
  // opposite the face's own neighbours.
  static AFRList<int> FindOppositeByPartnerFaces(const MOD_FACE& face,
                                                 const AFRList<int>& partners);
  // Adds the null-radius faces outside the stamp whose other neighbours all lie in opposite.
  static void AddNullRadiusNeighbours(const AFRList<int>& stampFaces, AFRList<int>& opposite);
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

 private:
  // The orientation test on feature faces and the faces across the sheet from them (joined:
  // each side gets both) against base faces.
  static int OrientStamp(const AFRList<int>& features, const AFRList<int>& oppositeFeatures,
                         int joined, const AFRList<int>& base, AFRList<int>& topEdges,
                         AFRList<int>& bottomEdges);
};
