#pragma once

// The wall thickness of a sheet part at a face: the faces opposite it across the material
// and their distance (metres). Planar faces are measured by projection; curved faces by
// sampling, which only the exact value "1" of "KORFR_SMFR_THICKNESS_FOR_NONPLANAR" switches
// on for the whole-body form. A face of a sheet body has thickness 0. Every form answers 1
// when a thickness was recognised; opposite faces are added to the caller's list. The
// recogniser keeps no state.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

class FRRegion;

class SMFRThicknessRecognizer {
 public:
  SMFRThicknessRecognizer() = default;

  // Over all faces of the body: a planar face by projection, a curved one by sampling when
  // the variable allows it.
  int ComputeThickness(const MOD_BODY& body, int face, AFRList<int>& opposite,
                       double& thickness) const;
  // Over all faces of the body: the nearest overlapping opposite face.
  int ComputeThickness(const MOD_BODY& body, int face, int& opposite, double& thickness) const;
  // Over the faces of the regions; 0 for a null list.
  int ComputeThickness(const AFRList<FRRegion*>* regions, int face, AFRList<int>& opposite,
                       double& thickness) const;
  // Over the face set, by projection.
  int ComputeThickness(const AFRList<int>& faces, int face, AFRList<int>& opposite,
                       double& thickness) const;
  int ComputeThickness(const AFRList<int>& faces, int face, int& opposite, double& thickness) const;
  // Over the face set, by sampling 16 points of the face.
  int ComputeThicknessForNonPlanarFace(const AFRList<int>& faces, int face, AFRList<int>& opposite,
                                       double& thickness) const;
  // The distance between an inner and an outer face with opposite normals; 0 with the
  // thickness 0.0 for faces that do not face each other across material.
  int ComputeThickness(int innerFace, int outerFace, double& thickness) const;

  // 1 when "KORFR_SMFR_THICKNESS_FOR_NONPLANAR" holds exactly "1" now.
  static int IsNonPlanarMethodOn();

 private:
  int ComputeThicknessOfSet(const AFRList<int>& faces, int face, AFRList<int>* list, int* single,
                            double& thickness) const;
};
