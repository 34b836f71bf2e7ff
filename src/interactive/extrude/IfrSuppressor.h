#pragma once

// Removal of an interactively recognised feature from the host's body: a depression is
// filled, a protrusion cut away. The feature's created (and shared) faces are deleted and the
// opening healed from the support faces round it; with the check on, the volume that changed
// must lie inside the feature's solid and be bounded by the feature's created faces.
//
// The body is changed in place. A suppression that is refused or fails leaves the body as it
// was: the change runs under a kernel mark that is rolled back (with the session's rollback
// off, the changed volume is put back by booleans). Every temporary body is deleted.

#include "base/FRExport.h"
#include "base/geometry/FRVector.h"
#include "base/messages/FROutcome.h"
#include "geomutil/FRVolumeFeature.h"
#include "interactive/extrude/IfrFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

class IfrRevolveFeature;

class FR_API IfrSuppressor {
 public:
  IfrSuppressor() = default;
  IfrSuppressor(const IfrSuppressor&) {}
  IfrSuppressor& operator=(const IfrSuppressor&) { return *this; }
  virtual ~IfrSuppressor() = default;

  FROutcome SuppressExtrusionFeature(MOD_BODY& body, IfrExtrusionFeature& feature,
                                     VOLUME_TYPE volumeType);
  FROutcome SuppressRevolveFeature(MOD_BODY& body, IfrRevolveFeature& feature,
                                   VOLUME_TYPE volumeType);
  // check 1: build the feature's solid and verify the result; scribe 1: scribe the
  // feature's boundary onto its support faces first.
  FROutcome SuppressFeature(MOD_BODY& body, IfrFeature& feature, VOLUME_TYPE volumeType, int check,
                            int scribe);
  // Sets check to 0 when the feature's solid is plainly bounded by its faces and a plain
  // face deletion suffices; always 1.
  int AnalyzeFeature(const IfrFeature& feature, VOLUME_TYPE volumeType,
                     const FRUnitVector& direction, int& check);
  // 1 when every face of the feature's solid not (or, for the end faces, whose normal is)
  // parallel to the direction lies on a face of the feature's lists.
  int TagShellFaces(const IfrFeature& feature, const FRUnitVector& direction);
  int TagEndFaces(const IfrFeature& feature, const FRUnitVector& direction);

 protected:
  int IsLoopPlanar(const AFRList<int>& coedges);
  int GetNumConcavityTransitions(const AFRList<int>& coedges);
  int CheckPlanarBoundary(const AFRList<int>& coedges, const IfrFeature& feature,
                          VOLUME_TYPE volumeType, int& check);
  int PerformVolumeCheck(const MOD_BODY& featureSolid, const MOD_BODY& changed);
  int PerformCreatedFaceCheck(const MOD_BODY& changed, const MODENT_LIST& sheets,
                              VOLUME_TYPE volumeType);
  void CreateFaceSheets(const AFRList<int>& faces, MODENT_LIST& sheets);
  void DeleteSheetBodies(MODENT_LIST& sheets);
  int PutBackSolid(MOD_BODY& body, MOD_BODY& other, VOLUME_TYPE volumeType);
  void PutBackSolidBodies(MOD_BODY& body, MODENT_LIST& bodies, VOLUME_TYPE volumeType);
  int CreateSolid(MOD_BODY& body, FRVolumeFeature& feature, MOD_BODY& solid);
  int SuppressVolumeFeature(MOD_BODY& body, FRVolumeFeature& feature, MOD_BODY& solid, int check,
                            int scribeResult);
  // restore 0: the caller rolls the body back itself, so a failed check puts nothing back.
  int ValidateSuppressionResult(MOD_BODY& body, MOD_BODY& saved, MOD_BODY& featureSolid,
                                MOD_BODY& changed, MODENT_LIST& sheets, VOLUME_TYPE volumeType,
                                int restore = 1);
  FRVolumeFeature CreateVolumeFeature(const IfrFeature& feature, VOLUME_TYPE volumeType,
                                      int includeShared);
};

// The volume between two bodies: second less first for a depression, first less second for
// a protrusion (copies; the bodies are untouched). 1 with it in out when it is one body; with
// several, they go to pieces when given (else they are deleted) and the result is 0.
int IfrGetVolumeDifference(const MOD_BODY& first, const MOD_BODY& second, VOLUME_TYPE volumeType,
                           MOD_BODY& out, MODENT_LIST* pieces = nullptr);
// 1 when both bodies exist and the inner one adds no volume to the outer one.
int IfrIsBodyInsideBody(const MOD_BODY& outer, const MOD_BODY& inner);
// Scribes and deletes the feature's faces from the body; solid receives the changed volume.
// With putBack, a changed volume outside the feature's solid is put back and 0 returned.
int IfrDeleteFeatureFaces(MOD_BODY& body, IfrFeature& feature, VOLUME_TYPE volumeType,
                          MOD_BODY& solid, int putBack);
