/*
 * Runs the groove recogniser over a whole body and cleans up after it. Each run installs the
 * signature library, places the turning axis and, if that succeeds, goes through the stages from
 * profile to sides. One entry point discards every result, while the other keeps the groove bodies
 * and the quarter solid. In both, body handles are taken from the recogniser before it is
 * destroyed.
 */
#include "turn/AafrStandaloneRuns.h"

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRConstants.h"
#include "modeler/handles/MDLEntList.h"
#include "turn/AafrFeature.h"
#include "turn/AafrGrooveRecogniser.h"
#include "turn/AafrGrooveSignatures.h"
#include "turn/TfrCallBack.h"

#include <cmath>
#include <memory>

namespace {

// Installs the signature library for a scope.
class LibraryCallback {
 public:
  LibraryCallback() { scope.Install(&AafrGrooveSignatureCallback); }
  ~LibraryCallback() { scope.Restore(); }
  LibraryCallback(const LibraryCallback&) = delete;
  LibraryCallback& operator=(const LibraryCallback&) = delete;

 private:
  TfrCallBackScope scope;
};

void DeleteFeatures(AFR_Lin_List& features) {
  for (int i = 0; i < features.num_entry(); ++i) delete static_cast<AafrFeature*>(features[i]);
  features.clear();
}

// The stages after the axis; the grooves and then the sides go to features.
void RunStages(AafrGrooveRecogniser& recogniser, AFR_Lin_List& features) {
  (void)recogniser.BuildProfile();
  (void)recogniser.PrepareProfile();
  AFR_Lin_List regions;
  (void)recogniser.FindGrooveRegions(regions);
  (void)recogniser.MatchGrooves(regions, features);
  // The regions only feed the matching, so they are freed here; the features stay with the caller.
  for (int i = 0; i < regions.num_entry(); ++i) delete static_cast<AafrFeature*>(regions[i]);
  regions.clear();
  (void)recogniser.FindProfileSides(features);
}

}  // namespace

MOD_FACE AafrFindCylinderFace(const MOD_BODY& body) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE f(faces.get(i));
    FRPosition point;
    FRUnitVector axis;
    double radius = 0.0, halfAngle = 0.0;
    if (f.get_analytic_cyl_params(point, radius, halfAngle, axis) &&
        std::fabs(halfAngle) < FR_RESABS) {
      return f;
    }
  }
  return MOD_FACE();
}

void AafrRecogniseGroovesOnBody(const MOD_BODY& body) {
  // Declared first, so on every way out it is destroyed last and the library stays installed as
  // long as the recogniser exists.
  const LibraryCallback library;
  auto recogniser = std::make_unique<AafrGrooveRecogniser>(body);
  AFR_Lin_List features;
  if (recogniser->SetTurningAxisFromCylinder(AafrFindCylinderFace(body))) {
    RunStages(*recogniser, features);
  }
  DeleteFeatures(features);
  // The working copy is read by no one after a run of this kind.
  MOD_BODY work = recogniser->GetBody();
  recogniser.reset();
  if (work.data() != 0) (void)work.delete_body();
}

MOD_BODY AafrRecogniseGrooveBodies(const MOD_BODY& body, const AFRList<int>& axisFaces) {
  const LibraryCallback library;
  auto recogniser = std::make_unique<AafrGrooveRecogniser>(body);
  AFR_Lin_List features;
  // Any face count other than one or two leaves this 0: the stages are skipped, but the cleanup
  // below still runs.
  int placed = 0;
  if (axisFaces.num_entry() == 1) {
    placed = recogniser->SetTurningAxisFromCylinder(MOD_FACE(axisFaces[0]));
  } else if (axisFaces.num_entry() == 2) {
    placed = recogniser->SetTurningAxisFromFaces(MOD_FACE(axisFaces[0]), MOD_FACE(axisFaces[1]));
  }
  if (placed) RunStages(*recogniser, features);
  features.reverse();
  for (int i = 0; i < features.num_entry(); ++i) {
    auto* f = static_cast<AafrFeature*>(features[i]);
    if (f->GetCategory() != 0) continue;
    // Released before DeleteFeatures so that the body outlives its feature, and moved while the
    // recogniser still exists to supply the transform.
    MOD_BODY groove = f->ReleaseBody();
    if (groove.data() != 0) (void)groove.transform(recogniser->GetTransform());
  }
  DeleteFeatures(features);
  MOD_BODY work = recogniser->GetBody();
  // The quarter solid must leave the recogniser before the reset; the working body is deleted
  // afterwards.
  const MOD_BODY quarter = recogniser->ReleaseProfileBody();
  recogniser.reset();
  if (work.data() != 0) (void)work.delete_body();
  return quarter;
}
