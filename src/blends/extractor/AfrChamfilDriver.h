#pragma once

// One extraction run over a body, or over some of its faces: the faces ranked by planar
// area to fix the run's reference area, the engine built over them, its candidates
// classified and reviewed, and the records now on faces handed back. The ranked faces, their
// count and the reference area of the last run are process-wide (one run at a time).

#include "base/FRExport.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

class AFR_Lin_List;
class AfrChamfilEngine;

// A face of the run: its position in the face list + 1, and the area of a face whose
// (simplified) surface is a plane, else 0.
struct FR_API AfrFaceEntry {
  int id = 0;
  MOD_FACE face;
  double area = 0.0;
};

// Runs the extraction on the body's faces, or on the given faces when the list is not
// empty; appends to out the records it made (the list does not own them). With a non-empty
// list the reference area is the caller's; otherwise the area of the largest planar face.
// Errors of the kernel layer pass to the caller.
FR_API void afr_recognize_chamfils(const MOD_BODY& body, const MODENT_LIST& faces,
                                   double referenceArea, AFR_Lin_List& out);
// Frees the ranked faces of the last run; their count stays.
FR_API void afr_release_chamfil_faces();

// The reference area of the last run (0.0 before the first), its number of faces, and its
// ranked faces (null once released).
FR_API double afr_chamfil_reference_area();
FR_API int afr_chamfil_face_count();
FR_API const AfrFaceEntry* afr_chamfil_face_entries();

// The record carried by each face of the engine's work list, appended; the list's length.
FR_API int CollectRecords(const AfrChamfilEngine& engine, AFR_Lin_List& out);
