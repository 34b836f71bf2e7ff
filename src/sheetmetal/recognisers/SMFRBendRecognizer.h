#pragma once

// Bends: the curved strips where a sheet turns. On a solid sheet a bend is two coaxial
// fillet faces (cylinders or cones), the inner and the outer side, joined by thin side
// faces; a bend with a sharp inner edge has only its outer face, whose axis is that edge; on
// a sheet body a bend is one fillet face. Bends start from faces the chamfer and fillet
// recognition marked as fillets, read the process-wide top-face recogniser for the sides of
// the sheet, and come out as cylindrical (type 4) or conical (type 5) bend records.
//
// Made on the stack for one call; records handed out are the caller's. Angles in radians,
// lengths in metres.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRUnitVector.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/regions/SMFRRecognizer.h"

class SMFRFeatureData;
class SMFRBendData;

class SMFRBendRecognizer : public SMFRRecognizer {
 public:
  // 1 when the face is a bend face and the top-face recogniser exists; on a sheet body and
  // at a null-radius face only when a record was appended. The support face is not read.
  int RecognizeBend(const MOD_FACE& face, const MOD_FACE& supportFace,
                    AFRList<SMFRFeatureData*>& bends) const;
  // A fillet face whose simplified surface is a cone or a cylinder.
  int IsBendFace(const MOD_FACE& face) const;
  // A new bend of the two face sets (neither taken for the top side by order), or the
  // pointer left as it was when neither set holds a fillet of angle type 1 or no bend kind
  // is found.
  void CreateBendFromFaceSets(const AFRList<int>& a, const AFRList<int>& b,
                              SMFRFeatureData*& bend) const;
  // The sense of the bend towards its supports: 1, -1, or 0 (also for a null record).
  int GetSupportOrientation(const MOD_FACE& face, const SMFRFeatureData* bend) const;

  // 4 cylindrical, 5 conical, 0 when no face of the list is an edge fillet.
  int ClassifyBendFaces(const AFRList<int>& faces) const;
  // The angle the face's boundary sweeps about its axis, at most 2 pi.
  double ComputeSweptAngle(const MOD_FACE& face) const;
  // The faces of the bend surface of the face: its merged face's members, or the fillet
  // faces of the same surface grown through spring faces, then through cross faces.
  void CollectBendFaces(const MOD_FACE& face, AFRList<int>& faces) const;

 private:
  int IsNullRadiusBendFace(const MOD_FACE& face) const;
  void GrowThroughSpringFaces(const MOD_FACE& face, AFRList<int>& faces) const;
  void GrowThroughCrossFaces(const MOD_FACE& face, AFRList<int>& faces) const;
  void SelectSameGeometryFilletFaces(const MOD_FACE& face, const AFRList<int>& candidates,
                                     AFRList<int>& out) const;
  int RecognizeSolidBend(const MOD_FACE& face, AFRList<SMFRFeatureData*>& bends) const;
  void RecognizeBendsFromOppositeGroups(const AFRList<int>& bend, const AFRList<int>& opposite,
                                        AFRList<SMFRFeatureData*>& bends) const;
  int CreateBendFromFacePair(const AFRList<int>& a, const AFRList<int>& b,
                             AFRList<SMFRFeatureData*>& bends) const;
  // A new record of the kind with its faces and parameters; null for kind 0.
  SMFRBendData* MakeBend(int kind, const AFRList<int>& top, const AFRList<int>& bottom,
                         const AFRList<int>& classification) const;
  void SetBendFaces(const AFRList<int>& top, const AFRList<int>& bottom,
                    SMFRFeatureData* bend) const;
  void SetBendFacesTopFirst(const AFRList<int>& a, const AFRList<int>& b,
                            SMFRFeatureData* bend) const;
  void SetCylindricalBendParameters(const AFRList<int>& faces, SMFRBendData* bend) const;
  void GetCylinderParametersFromFillets(const AFRList<int>& faces, FRPosition& point,
                                        double& radius, FRUnitVector& axis, double& angle) const;
  void SetConicalBendParameters(const AFRList<int>& faces, SMFRBendData* bend) const;
  void GetConeParametersFromFillets(const AFRList<int>& faces, double& major, double& minor,
                                    FRUnitVector& axis, FRPosition& point, double& angle) const;
  int RecognizeNullRadiusBend(const MOD_FACE& face, AFRList<SMFRFeatureData*>& bends) const;
  void CollectNullRadiusEdges(const AFRList<int>& faces, AFRList<int>& edges) const;
  void GetNullRadiusLateralFaces(const AFRList<int>& faces, const AFRList<int>& edges,
                                 AFRList<int>& lateral) const;
  int RecognizeSheetBodyBend(const MOD_FACE& face, AFRList<SMFRFeatureData*>& bends) const;
  int GetFirstFilletAngleType(const AFRList<int>& faces) const;
};
