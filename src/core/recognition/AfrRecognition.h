#pragma once

// The exported recognition entries. A run works on a part-linked copy of the caller's
// body (which it never changes): it classifies the copy's faces, runs the clue chain,
// computes the interactions of the features found and hands out the result list (an opaque
// pointer the readers of AfrResults.h take) with the result body: the copy with every
// recognised feature filled in. The caller frees both with afr_delete_atomic_features.
// Every body the run made and does not hand out is deleted. The core must be open
// (afr_initialize).

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

// The number of atomic features; on 0 resultBody is 0 and result null.
FR_API int afr_recog_atomic_features(int body, int& resultBody, void*& result);
// As above, keeping the run only when a feature has a face among the given faces of the
// body; mode and param go to the local face model (region growth and its mode).
FR_API int afr_recog_local_atomic_features(int body, AFRList<int>& faces, int& resultBody,
                                           void*& result, int mode, int param);
// Deletes the result list with its features, their solids and the result body: 1 (also
// for null).
FR_API int afr_delete_atomic_features(void* result);

// The drivers: 1 when recognition ran; resultBody receives the working copy (a handle the
// caller deletes) whenever one was made.
FR_API int afr_run_atomic_recognition(const MOD_BODY& body, AFR_Lin_List& features,
                                      MOD_BODY*& resultBody);
FR_API int afr_run_local_atomic_recognition(const MOD_BODY& body, const MODENT_LIST& faces,
                                            int mode, int param, AFR_Lin_List& features,
                                            MOD_BODY*& resultBody);
