#pragma once

// Removal of a volume feature with the kernel's own face deletion and healing (the faces
// around the opening grow over it), its feature solid, a solid made from a feature's faces,
// and a check that a feature's faces are still faces of a body.

#include "modeler/topology/MDLBody.h"

class FRVolumeFeature;

// Options of kernel face deletion; the deletion reads only the first.
class FRDeleteFacesControls {
 public:
  // Non-zero: the kernel's loop-independent healing; 0: its ordinary healing.
  int LoopIndependentOption = 0;
  // Carried for callers; no operation reads them.
  int Option2 = 1;
  int Option3 = 0;
  int Option4 = 1;
  int Option5 = 1;
};

// An argument of DeleteFacesAndCreateSolid that it does not read.
enum eFRDeleteFaceOption {
  FR_DELETE_FACE_OPTION_0 = 0,
  FR_DELETE_FACE_OPTION_1 = 1,
  FR_DELETE_FACE_OPTION_2 = 2,
  FR_DELETE_FACE_OPTION_3 = 3,
  FR_DELETE_FACE_OPTION_4 = 4,
};

class FRSuppressor {
 public:
  // Deletes the feature's faces from the body and heals it; result, when given, is set to
  // the empty handle. A failed deletion leaves the body as it was.
  int DeleteFaces(MOD_BODY body, FRVolumeFeature* feature, const FRDeleteFacesControls& controls,
                  MOD_BODY* result = nullptr);
  // The same, with the feature solid in result: what the healing added (a depression or a
  // feature of type 0) or took away (a protrusion). 1 only when the body is healed and the
  // solid made; otherwise 0 with the body and result as they were.
  int DeleteFacesAndCreateSolid(MOD_BODY body, FRVolumeFeature* feature,
                                const FRDeleteFacesControls& controls, MOD_BODY& result,
                                eFRDeleteFaceOption option);
  // A solid from copies of the feature's faces, made only when result is empty on entry
  // (flag 1 lets the kernel try a second way): 1 when result holds a body afterwards.
  int CreateSolidFromFaces(MOD_BODY body, FRVolumeFeature* feature, MOD_BODY& result, int flag);
  // 1 when each feature face has its own body face on the same geometry through a point of
  // it, facing the way the volume type asks (opposite for a depression, the same for a
  // protrusion) and not smaller by more than FR_RESABS.
  int iValidateFeature(FRVolumeFeature* feature, const MOD_BODY& body);

 private:
  int KernelDeleteFaces(MOD_BODY body, FRVolumeFeature* feature,
                        const FRDeleteFacesControls& controls);
  int KernelDeleteFacesAndCreateSolid(MOD_BODY body, FRVolumeFeature* feature,
                                      const FRDeleteFacesControls& controls, MOD_BODY& result);
};
