#pragma once

// Filling a recognised feature into the working body, so that the next clue sees the part
// without it: the solid is united with the body (a depression) or subtracted from it (a
// protrusion), with face deletion as the fallback for a blind feature whose union fails;
// then the face model is brought back in line with the changed body, and the faces round
// the change are classified again and queued for the clues that accept them.

#include "modeler/topology/MDLBody.h"

class AFR_BODY;
class AFR_CLUE_FACESET;
class AFR_FACE;
class feature_clue;

// How the face model follows the body: a mode 0 feature whose change took exactly its
// created faces away is followed in place (their records dropped, and the inner loops that
// bordered them), any other change by reading the faces round it again from the body.
// General forces the second way; both give the same records, numbers and types.
enum { AFR_RESYNC_ANY = 0, AFR_RESYNC_GENERAL = 1 };

// 1 when the body was changed and the face model follows it; 0 when the feature was refused
// (a protrusion other than a hole larger than half the part's box; the host's answer 0 to
// the volume check) or the change failed: the body is then as it was, and the created
// faces keep their part links. The solid is consumed. In mode 2 the side faces that are no
// walls of the feature move to the shared faces first and keep their part links; modes 1
// and 3 apply the description's side loop and ring options. The face set's lists no longer
// name the records the change deleted.
int afr_apply_feature(AFR_CLUE_FACESET& faceSet, MOD_BODY solid, AFR_BODY* body,
                      int resync = AFR_RESYNC_ANY);
// After a successful application: the faces round the change get their numbers and types
// again; those the clue or one before it accepts go onto the run's queue.
void afr_refresh_neighbourhood(AFR_CLUE_FACESET& faceSet, AFR_BODY* body, feature_clue* clue,
                               AFR_FACE* seed);
// The volume check: 1 when the volumes could be computed, consistent 1 when the body after
// the change has the volume the solid's sense predicts (control 410 the tolerance factor).
int afr_check_volumes(const AFR_CLUE_FACESET& faceSet, const MOD_BODY& part,
                      const MOD_BODY& solid, int& consistent);
