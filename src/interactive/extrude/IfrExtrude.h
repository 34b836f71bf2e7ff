#pragma once

// The exported extrusion functions. Each takes kernel tags the user picked and fills the
// caller's feature only when the recognition succeeds (kernel copies of the solid and the
// profile sheet, which the feature then owns); otherwise the feature keeps what it held.
// Each returns code 0 or a code of FRIfrError and catches every exception
// (IFR_ERROR_boolean_failed). A volume type other than IFR_DEPRESSION or IFR_PROTRUSION is
// IFR_ERROR_wrong_inputs.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/messages/FROutcome.h"
#include "interactive/extrude/IfrFeature.h"

// From a picked face: a planar face is the floor or top of the feature, any other face one
// of its sides.
FR_API FROutcome ExtrudeFromFace(int face, VOLUME_TYPE volumeType, IfrExtrusionFeature& feature,
                                 const IfrExtrusionControls& controls);
// From picked edges outlining the feature on one planar face.
FR_API FROutcome ExtrudeFromEdges(AFRList<int> edges, VOLUME_TYPE volumeType,
                                  IfrExtrusionFeature& feature,
                                  const IfrExtrusionControls& controls);
// Between a planar start face and the face the feature reaches.
FR_API FROutcome ExtrudeFromEndFaces(int face1, int face2, VOLUME_TYPE volumeType,
                                     IfrExtrusionFeature& feature,
                                     const IfrExtrusionControls& controls);
// From picked profile edges up to a face.
FR_API FROutcome ExtrudeFromEdgesUptoFace(AFRList<int> edges, int face, VOLUME_TYPE volumeType,
                                          IfrExtrusionFeature& feature,
                                          const IfrExtrusionControls& controls);
// From the edges of the face from the first picked edge round to the second.
FR_API FROutcome ExtrudeFromChainedEdgesOfFace(AFRList<int> edges, int face,
                                               VOLUME_TYPE volumeType,
                                               IfrExtrusionFeature& feature);
// The boss one of whose side faces was picked: a planar neighbour whose outer edges are all
// convex is tried as its top.
FR_API FROutcome BossExtrudeFromShellFace(int shellFace, IfrExtrusionFeature& feature,
                                          const IfrExtrusionControls& controls);
// Removes the feature from the body in place.
FR_API FROutcome SuppressIfrExtrusionFeature(int body, IfrExtrusionFeature& feature,
                                             VOLUME_TYPE volumeType);
