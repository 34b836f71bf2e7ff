/*
 * Runs one extraction: gathers the faces, ranks them by planar area, steps the engine through
 * building, classifying and validating its candidates, then collects the records found on their
 * faces. When the caller names no faces, the ranking supplies the reference area. The ranked
 * entries, their count and that area live in file-level variables which the next run overwrites,
 * so the accessors describe the last run.
 */
#include "blends/extractor/AfrChamfilDriver.h"

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRBox.h"
#include "base/messages/FRNotificationHub.h"
#include "blends/extractor/AfrChamfil.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "blends/extractor/AfrChamfilEngine.h"
#include "blends/extractor/AfrChamfilParameters.h"
#include "blends/extractor/AfrMessages.h"
#include "blends/extractor/detail/ChamfilGeometry.h"
#include "modeler/handles/MILTypes.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<AfrFaceEntry[]> entries;
int entryCount = 0;
double referenceAreaOfRun = 0.0;

}  // namespace

void afr_recognize_chamfils(const MOD_BODY& body, const MODENT_LIST& faces, double referenceArea,
                            AFR_Lin_List& out) {
  MODENT_LIST runFaces;
  const bool given = faces.num_ents() > 0;
  if (given)
    runFaces = faces;
  else
    (void)body.all_faces(runFaces);

  const int n = runFaces.num_ents();
  entryCount = n;
  // At least one element is allocated, so the pointer is non-null even for a run without faces.
  entries.reset(new AfrFaceEntry[n > 0 ? n : 1]);
  for (int i = 0; i < n; ++i) {
    AfrFaceEntry& e = entries[i];
    e.id = i + 1;
    e.face = MOD_FACE(runFaces.get(i));
    e.area = fr::blends::detail::IsPlanarFace(e.face) ? fr::blends::detail::AreaOf(e.face) : 0.0;
  }
  int count = n;
  (void)afr_notify_application(
      FRAfrCallBack.MessageCode(FRAfrCallBackRows::CHAMFIL_FACES_TO_PROCESS), &count);
  // Faces that are not planar rank as 0: planar areas 4 and 9 and one cylinder sort to 0, 4, 9,
  // and the last entry gives the reference area.
  std::sort(entries.get(), entries.get() + n,
            [](const AfrFaceEntry& a, const AfrFaceEntry& b) { return a.area < b.area; });

  referenceAreaOfRun = given ? referenceArea : (n > 0 ? entries[n - 1].area : 0.0);
  const FRBox box = body.get_box();
  const double bodySize =
      std::max({box.x_range().length(), box.y_range().length(), box.z_range().length()});

  AfrChamfilEngine engine(afr_chamfil_parameters(), runFaces, referenceAreaOfRun, bodySize);
  engine.BuildCandidates();
  (void)engine.Classify();
  engine.Validate();
  (void)CollectRecords(engine, out);
}

void afr_release_chamfil_faces() { entries.reset(); }

double afr_chamfil_reference_area() { return referenceAreaOfRun; }
int afr_chamfil_face_count() { return entryCount; }
const AfrFaceEntry* afr_chamfil_face_entries() { return entries.get(); }

// The returned length includes whatever out held before the call.
int CollectRecords(const AfrChamfilEngine& engine, AFR_Lin_List& out) {
  for (const auto& f : engine.WorkList()) {
    if (AfrChamfil* record = f->Record()) out.push(record);
  }
  return out.num_entry();
}
