#pragma once

// Closed-profile extrusion: the feature's solid is made by the kernel from faces the part
// already has (the side faces that run from one end face to the other, with the start face),
// nothing is swept. A start face with holes is handled on a copy of the part: each hole
// becomes a solid of its own, the holes are healed away on the copy, the main solid is made
// from the healed faces and the hole solids are subtracted from it. The part itself is never
// changed.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/messages/FROutcome.h"
#include "interactive/extrude/IfrFeature.h"
#include "interactive/records/EAFRFeature.h"
#include "modeler/topology/MDLBody.h"

class AFRKernalFeature : public EAFRVolFeature {
 public:
  AFRKernalFeature() = default;
  int GetType() const override { return 3; }

  // Each answers 1 when a solid record was made (its body may be empty).
  int ExtrudeBetweenEndFaces(int face1, int face2, int volumeType);
  int ExtrudeFromEdgesAndEndFace(AFRList<int>& edges, int endFace, int volumeType);
  int ExtrudeFromProfileEdges(AFRList<int>& edges, int endFace, int volumeType);
  int BuildSolid(int face1, int face2, int volumeType);
  int CollectSideFaces(int face, int otherFace, int volumeType, AFRList<int>& faceTags);
  // On the body (a copy of the part): the solid between the start and end faces, holes in
  // the start face cut out of it, into out.
  int ExtrudeAroundHoles(MOD_BODY& body, int startFace, int endFace, int volumeType, MOD_BODY& out);
};

// The solid of the extrusion between two end faces, or from profile edges to an end face;
// only the caller's solid is written, and only on success. IFR_ERROR_create_feature_solid_failed
// when no solid could be made; IFR_ERROR_wrong_inputs for no edges or an unknown volume type;
// IFR_ERROR_boolean_failed when an exception was caught.
FR_API FROutcome ClnpExtrudeFromEndFaces(int face1, int face2, VOLUME_TYPE volumeType,
                                         IfrExtrusionFeature& feature);
FR_API FROutcome ClnpExtrudeFromEdgesAndEndFace(AFRList<int> edges, int endFace,
                                                VOLUME_TYPE volumeType,
                                                IfrExtrusionFeature& feature);
