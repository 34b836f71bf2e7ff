#pragma once

// The entries of the body comparison: they compare two solid bodies (or two sets of faces)
// and tell which faces of the first are identical to a face of the second, which were
// modified and which exist in one body only; on request the same for edges. Another folder
// compares bodies through these alone:
//
//   BdfSetControls(0.001, 0.0001, 0, 0, 0, 0, 0, -1.0);
//   int nId, *id1, *id2, nMod, *mod1, *mod2, nOnly1, *only1, nOnly2, *only2;
//   if (BdfBodyDiff(a, b, &nId, &id1, &id2, &nMod, &mod1, &mod2, &nOnly1, &only1, &nOnly2,
//                   &only2)) { ...; BdfReleaseTags(id1); ... }
//
// Lengths in metres. Progress goes to the function of BdfSetProgressCallback; a 0 answer
// stops the comparison, which then reports failure (0, or BDF_ERROR_general_error) with
// nothing handed out. Every entry catches everything; nothing the comparison puts on the
// model outlives the call. Single-threaded: two comparisons must not run at once.

#include "base/FRExport.h"
#include "compare/BdfControls.h"
#include "compare/BdfDiffResult.h"
#include "compare/BdfEdgePair.h"
#include "compare/BdfFacePair.h"
#include "compare/BdfMessages.h"

// --- Tag arrays.
// Each array is allocated by the entry with the global operator new (also for a count of
// 0) and owned by the caller, who releases it with BdfReleaseTags (the global operator
// delete). The two arrays of a pair list are index-aligned: entry i of each forms one pair.
// On failure every count is 0 and every pointer null. Every output pointer must be given.

// Compares all faces of two bodies: identical pairs, modified pairs, faces of the first
// body only and of the second body only. A face with an identical partner is reported only
// as identical; a face with several modified partners once per pair. 1 on success; 0 for a
// null body, a first body without faces, a stopped run or a failure.
FR_API int BdfBodyDiff(int body1, int body2, int* nIdentical, int** identical1, int** identical2,
                       int* nModified, int** modified1, int** modified2, int* nOnly1, int** only1,
                       int* nOnly2, int** only2);
// The same restricted to two face sets (tags of faces of the first and of the second
// body); 0 also for an empty set or a tag that is not a face.
FR_API int BdfFaceSetDiff(int faceCount1, const int* faces1, int faceCount2, const int* faces2,
                          int* nIdentical, int** identical1, int** identical2, int* nModified,
                          int** modified1, int** modified2, int* nOnly1, int** only1, int* nOnly2,
                          int** only2);
// BdfBodyDiff plus edge pairs in the same shape, handed out only when compareEdges is 1
// (otherwise the edge outputs stay 0 and null).
FR_API int BdfBodyDiffWithEdges(int body1, int body2, int* nIdentical, int** identical1,
                                int** identical2, int* nModified, int** modified1, int** modified2,
                                int* nOnly1, int** only1, int* nOnly2, int** only2,
                                int* nIdenticalEdges, int** identicalEdges1, int** identicalEdges2,
                                int* nModifiedEdges, int** modifiedEdges1, int** modifiedEdges2,
                                int* nEdgesOnly1, int** edgesOnly1, int* nEdgesOnly2,
                                int** edgesOnly2);
// Releases an array handed out by the entries (null is fine).
FR_API void BdfReleaseTags(int* tags);

// --- Result records.
// Install the controls as the process-wide settings (tolerantFaceDiff always 0; the
// settings keep these values afterwards) and fill the caller's record with pair objects.
// Success, BDF_ERROR_general_error (null body or record, first body without faces, a
// stopped run: the record is then left as it was) or BDF_ERROR_exception.
FR_API FROutcome BdfBodyDiffResults(int body1, int body2, BdfDiffResult* result,
                                    BdfControls controls);
// Two empty sets give success and leave everything untouched.
FR_API FROutcome BdfFaceSetDiffResults(int faceCount1, const int* faces1, int faceCount2,
                                       const int* faces2, BdfDiffResult* result,
                                       BdfControls controls);
