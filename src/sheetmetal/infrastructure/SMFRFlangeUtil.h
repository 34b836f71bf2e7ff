#pragma once

// What the flange recognisers share: the bend radius of a flange, the chain of bend edges
// between a flange and the face it is bent from, the flange's section sketch (the flange cut
// by a plane across its bend) and profile sketch (one line along the bend as long as the
// flange), the hem length and the side of the sheet the flange bends towards. Stateless;
// every temporary kernel entity (body copies, planes, intersection curves) is deleted before
// an operation returns. Lengths in metres.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRTransf.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "param/FRSketch.h"

class CflChain;
class CflFeature;
class SMFRFeatureData;

class SMFRFlangeUtil {
 public:
  SMFRFlangeUtil() = default;
  virtual ~SMFRFlangeUtil() = default;

  // The constant fillet radius of the first face that has one; 0.0 when none has.
  static double GetFirstFilletRadius(const AFRList<int>& faces);
  // The bend radius of an open hem, closed hem, edge, contour or chained contour flange;
  // 0.0 for any other record.
  static double GetFlangeBendRadius(const SMFRFeatureData* record);
  // The first line of the section, the bend radius of a hem and the sheet thickness.
  static double ComputeHemLength(const SMFRFeatureData* record, const FRSketch& section);
  // Chains the fillets of the radius among the faces (with two faces or more).
  static void ChainFilletsOfRadius(const AFRList<int>& faces, const double* radius,
                                   AFRList<CflChain*>& chains, AFRList<int>& filletFaces);
  static void CollectFilletFacesOfRadius(const AFRList<int>& faces, const double* radius,
                                         AFRList<int>& out);
  // 1 when the face, or a face opposite it, is a constant fillet of the radius (within
  // FR_RESABS, both bounds exclusive).
  static int IsFilletOfRadius(const MOD_FACE& face, const double* radius);
  // Drops the features whose base faces or spring faces hold no planar face.
  static void KeepFilletsBetweenPlanarFaces(AFRList<CflFeature*>& features);

  // The edges where the flange faces meet the support face (or the faces opposite it), in
  // chain order.
  static void GetSupportEdgeChain(const MOD_FACE& support, const AFRList<int>& flangeFaces,
                                  AFRList<int>& edges);
  // The face, or its first opposite face when that one lies on the flange's side.
  static MOD_FACE GetFaceOnFlangeSide(const MOD_FACE& face, const AFRList<int>& flangeFaces);
  static MOD_FACE GetSupportTopFace(const SMFRFeatureData* record);
  static void GetEdgeChainEnds(const AFRList<int>& edges, FRPosition& start, FRPosition& end,
                               FRUnitVector& direction);
  // A new plane through the chain's start, normal to its start-to-end direction; the caller
  // deletes it.
  static MOD_SURFACE CreateSectionPlane(const AFRList<int>& edges, FRPosition& start);

  static FRSketch CreateFlangeSketch(const AFRList<int>& flangeFaces, const MOD_FACE& support,
                                     const double* unused, const AFRList<int>& edges,
                                     const int* translate);
  static FRSketch CreateSectionSketch(const AFRList<int>& flangeFaces, const MOD_FACE& support,
                                      const MOD_SURFACE& plane, const void* unused,
                                      const FRPosition& origin, const int* translate);
  static FRTransf GetSectionTranslation(const FRPosition& target, const MOD_SURFACE& plane,
                                        const AFRList<int>& flangeFaces, const MOD_FACE& support);
  static FRPosition GetSectionStart(const AFRList<int>& flangeFaces, const MOD_FACE& support,
                                    const FRPosition& origin, const FRUnitVector& normal);
  static FRPosition GetSectionNextPoint(const MOD_FACE& previous, const MOD_FACE& current,
                                        const FRPosition& point, const FRPosition& origin,
                                        const FRUnitVector& normal);
  // Two vectors perpendicular to the vector and to each other (not normalised); nothing
  // written for a vector shorter than FR_RESABS in every component.
  static void GetPerpendicularDirections(const FRVector& vector, FRVector& first, FRVector& second);
  static int AddCurveBetweenPoints(const FRPosition& start, const FRPosition& end,
                                   const MOD_CURVE& curve, FRSketch& sketch);
  static void DeleteCurves(MODENT_LIST& curves);
  static void ClearSketch(FRSketch& sketch);
  static void TransformCurveIfNeeded(const FRTransf& transform, MOD_CURVE& curve);
  static FRSketch CreateProfileSketch(const AFRList<int>& flangeFaces, const AFRList<int>& edges);
  static FRSketch GetFlangeSectionSketch(const SMFRFeatureData* record);
  static FRSketch GetFlangeProfileSketch(const SMFRFeatureData* record);
  // The first coedge of the face with a sample point of the sketch on its edge.
  static MOD_COEDGE FindCoedgeOnSketch(const MOD_FACE& face, const FRSketch& sketch);
  // 1 when the flange bends towards its top side (its top-side bend face has the smaller
  // fillet radius), else 0.
  static int ClassifyFlangeMaterial(const SMFRFeatureData* flange, const SMFRFeatureData* support);
};
