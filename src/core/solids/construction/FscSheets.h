#pragma once

// The first half of the edge-graph construction: each face of a feature becomes a sheet (a
// copy of the face, or its surface extended over the feature), neighbouring sheets are cut
// against each other and tagged with pairing attributes, and the sheets are trimmed down to
// the regions that bound the feature's volume.

#include "base/geometry/FRBox.h"
#include "core/solids/construction/FscGraph.h"
#include "modeler/handles/MDLEntList.h"

class AFR_ATOMIC_FEATURE;

// 1 when every used face node got a sheet; 0 otherwise, with no sheet left.
int fsc_make_sheets(AFR_ATOMIC_FEATURE* feature, FSC_SHEET_LIST& sheets);
// A sheet copy of the face whose edges link to the face's edges; empty on failure.
MOD_BODY fsc_plain_sheet(const MOD_FACE& face);
// A sheet of the face's surface extended over the box; empty when it cannot be extended.
MOD_BODY fsc_extended_sheet(const MOD_FACE& face, const FRBox& box);
// 1 when the sheets were cut and trimmed so that they can bound the feature, else 0.
int fsc_cut_and_trim(FSC_SHEET_LIST& sheets, AFR_ATOMIC_FEATURE* feature);
// Deletes the faces from the sheets that hold them, retrying those refused while others go:
// 1 when every face went (also for none); the list keeps the faces that stayed.
int fsc_delete_sheet_faces(MODENT_LIST& faces);
void fsc_merge_sheet_vertices(const FSC_GRAPH_SHEET& sheet);
