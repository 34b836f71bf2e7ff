#pragma once

// The entry functions of user-defined feature recognition: creating a face-set template
// from faces of a body, recognising a list of templates on a body (the user-feature
// mapper's road), deleting what recognition made, and the module's recognition runs on a
// whole body, around given faces, with suppression of each feature found, and suppression
// of features already found. Runs may first pass over the part's chamfers and fillets
// (UdfCflContext.h).
//
// Every entry function catches every exception: the host is sent AFR_EXCEPTION and the
// answer is UDF_ERROR_exception; features already appended stay the caller's. Lists of
// templates are borrowed and may hold nulls, which are skipped; features appended belong to
// the caller, who releases them with UdfDeleteFeatures. The UDF session must be open
// (UdfSession.h). Single caller thread, one run at a time.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/messages/FROutcome.h"
#include "modeler/topology/MDLBody.h"

class UdfFacesetTemplate;
class UdfFacesetTemplateData;
class UdfFeatureBase;
class UdfPart;
class UdfTemplateBase;

struct UdfRecognitionOptions {
  // 1: bridge the part's chamfers and fillets before matching and hand them to the
  // features they border afterwards.
  int m_cflPass = 0;
};

// The recognition runs. Each writes success into result and returns it; the runs report
// nothing else (a stop asked by the host ends a recogniser's loop with success).
class UdfRecognitionProcedure {
 public:
  FROutcome RecognizeGlobal(FROutcome& result, UdfPart* part,
                            const AFRList<UdfTemplateBase*>& templates,
                            AFRList<UdfFeatureBase*>& out, const UdfRecognitionOptions& options);
  FROutcome RecognizeOnFaces(FROutcome& result, UdfPart* part, const AFRList<int>& faces,
                             const AFRList<UdfTemplateBase*>& templates,
                             AFRList<UdfFeatureBase*>& out, const UdfRecognitionOptions& options);
  // Removes every feature found from the part's body, pass after pass until a pass
  // removes nothing; features whose removal fails are deleted, not returned.
  FROutcome RecognizeAndSuppress(FROutcome& result, UdfPart* part,
                                 const AFRList<UdfTemplateBase*>& templates,
                                 AFRList<UdfFeatureBase*>& out,
                                 const UdfRecognitionOptions& options);
  // Suppresses each feature on the body through its template's recogniser.
  FROutcome SuppressFeatures(FROutcome& result, const MOD_BODY& body,
                             const AFRList<UdfFeatureBase*>& features);
};

// A new face-set template (the caller's, through out) from the data: the template keeps a
// private copy of the data's body. UDF_ERROR_invalid_part when the data's feature faces are
// not one edge-connected region or no template could be made; out is then untouched.
FR_API FROutcome UdfCreateTemplate(const UdfFacesetTemplateData* data, UdfFacesetTemplate** out);
// Every template on the whole body, in list order; found features appended to features.
FR_API FROutcome UdfRecognizeTemplates(int body, const AFRList<UdfTemplateBase*>& templates,
                                       AFRList<UdfFeatureBase*>& features);
// Delete every element and empty the list.
FR_API FROutcome UdfDeleteFeatures(AFRList<UdfFeatureBase*>& features);
FR_API FROutcome UdfDeleteTemplates(AFRList<UdfTemplateBase*>& templates);
// Templates with more feature faces first.
FR_API FROutcome UdfSortTemplates(AFRList<UdfTemplateBase*>& templates);

// The module's runs; options may be null (no chamfer and fillet pass), else 1 asks for it.
// UDF_ERROR_invalid_part for a tag that names no body.
FR_API FROutcome UdfRecognizeFeatures(int body, const AFRList<UdfTemplateBase*>& templates,
                                      AFRList<UdfFeatureBase*>& features,
                                      const int* options = nullptr);
FR_API FROutcome UdfRecognizeLocalFeatures(UdfPart* part, const AFRList<int>& seeds,
                                           const AFRList<UdfTemplateBase*>& templates,
                                           AFRList<UdfFeatureBase*>& features,
                                           const int* options = nullptr);
// The body is changed: every feature found is removed from it.
FR_API FROutcome UdfRecognizeAndSuppressFeatures(int body,
                                                 const AFRList<UdfTemplateBase*>& templates,
                                                 AFRList<UdfFeatureBase*>& features,
                                                 const int* options = nullptr);
// Removes each feature from the body, recording its solid.
FR_API FROutcome UdfCreateFeatureSolids(int body, const AFRList<UdfFeatureBase*>& features,
                                        const int* options = nullptr);
