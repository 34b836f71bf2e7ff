/*
 * Forwards each recognition request to the recogniser class that does the work, built afresh for
 * that call, so these methods keep no state of their own. One process-wide slot holds the object
 * through which callers reach them: GetFeatureRecognisers reads it, SetFeatureRecognisers fills
 * it, and FeatureRecognisersScope swaps it for a while and then puts the earlier object back. The
 * slot has no lock, and a reference taken from it holds only until the slot is next filled.
 */
#include "sheetmetal/regions/SMFRFeatureRecognisers.h"

#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/recognisers/SMFRBendRecognizer.h"
#include "sheetmetal/recognisers/SMFRChainedContourFlangeRecognizer.h"
#include "sheetmetal/recognisers/SMFRCutoutRecognizer.h"
#include "sheetmetal/recognisers/SMFRFlangeRecognizer.h"
#include "sheetmetal/recognisers/SMFRHoleRecognizer.h"
#include "sheetmetal/recognisers/SMFRMaterialManagers.h"
#include "sheetmetal/recognisers/stamps/SMFRStampRecognizer.h"

namespace fr::sheetmetal {
namespace {

std::unique_ptr<FeatureRecognisers>& Registered() {
  // The slot is allocated once and never freed, so it can still be read while other static objects
  // are destroyed at exit. It starts out with the base object, which gives GetFeatureRecognisers
  // something to dereference before anyone registers.
  static auto* held =
      new std::unique_ptr<FeatureRecognisers>(std::make_unique<FeatureRecognisers>());
  return *held;
}

}  // namespace

int FeatureRecognisers::RecognizeBend(const SMFROptions&, const MOD_FACE& face,
                                      const MOD_FACE& supportFace,
                                      AFRList<SMFRFeatureData*>& bends) const {
  // The options go unused here, and the face comes before the support face, the reverse of
  // RecognizeFlange below.
  return SMFRBendRecognizer().RecognizeBend(face, supportFace, bends);
}

int FeatureRecognisers::GetBendSense(SMFRFeatureData* bend) const {
  // The recogniser's query takes a face too; this interface has none to give, so a
  // default-constructed one is passed.
  return SMFRBendRecognizer().GetSupportOrientation(MOD_FACE(), bend);
}

SMFRFeatureData* FeatureRecognisers::CreateBendFromFaceSets(const AFRList<int>& top,
                                                            const AFRList<int>& bottom) const {
  // Starts null because the recogniser's status is not looked at: the pointer alone tells the
  // caller whether a bend was made.
  SMFRFeatureData* bend = nullptr;
  SMFRBendRecognizer().CreateBendFromFaceSets(top, bottom, bend);
  return bend;
}

int FeatureRecognisers::RecognizeFlange(const SMFROptions& options, const MOD_FACE& supportFace,
                                        const MOD_FACE& face, SMFRFeatureData*& flange) const {
  return SMFRFlangeRecognizer(options).RecognizeFlange(supportFace, face, flange);
}

void FeatureRecognisers::SplitFlange(const SMFROptions& options, const MOD_FACE& supportFace,
                                     const AFRList<int>& splitFaces, SMFRFeatureData* flange,
                                     AFRList<SMFRFeatureData*>& pieces) const {
  // A null flange leaves pieces as it came, with no recogniser run.
  if (!flange) return;
  // The flange stays the caller's.
  SMFRFlangeRecognizer(options).SplitFlangeKeeping(supportFace, splitFaces, flange, pieces);
}

int FeatureRecognisers::GetFlangeSupportSense(const SMFROptions& options, const MOD_FACE& face,
                                              SMFRFeatureData* flange) const {
  return SMFRFlangeRecognizer(options).GetFlangeDirection(face, flange);
}

void FeatureRecognisers::RecognizeStampFeatures(const SMFROptions& options,
                                                const StampRequest& request,
                                                AFRList<SMFRFeatureData*>& stamps,
                                                AFRList<SMFRFeatureData*>& overlapping) const {
  // Kept as a named object because the region, the reference face and the scope all have to be set
  // before the recognition runs on it.
  SMFRStampRecognizer recogniser(options);
  recogniser.SetRegionFaces(request.regionFaces);
  recogniser.SetReferenceFace(request.referenceFace);
  // excludeFaces and excludedFaces are separate lists of the same type, so the compiler would not
  // notice if they were swapped.
  recogniser.SetRecognitionScope(request.mode, request.includeFaces, request.excludeFaces,
                                 request.excludedFaces);
  (void)recogniser.RecognizeStampFeatures(request.supportFaces, stamps, overlapping);
}

void FeatureRecognisers::RecognizeHoles(const MOD_BODY& body, const SMFRHoleInput& input,
                                        AFRList<SMFRFeatureData*>& holes) const {
  (void)SMFRHoleRecognizer().Recognize(body, input, holes);
}

void FeatureRecognisers::RecognizeCutouts(const MOD_BODY& body, const SMFRCutoutInput& input,
                                          AFRList<SMFRFeatureData*>& cutouts,
                                          AFRList<SMFRFeatureData*>& superseded) const {
  (void)SMFRCutoutRecognizer().Recognize(body, input, cutouts, superseded);
}

void FeatureRecognisers::RecognizeChainedContourFlanges(const AFRList<SMFRFeatureData*>& features,
                                                        int recreation,
                                                        AFRList<SMFRFeatureData*>& chained,
                                                        AFRList<SMFRFeatureData*>& replaced) const {
  SMFRChainedContourFlangeRecognizer().RecognizeChains(features, SMFRIntOption(recreation), chained,
                                                       replaced);
}

std::unique_ptr<SMFRFeatureMaterialManager> FeatureRecognisers::CreateEdgeFlangeMaterialManager()
    const {
  return std::make_unique<SMFREdgeFlangeMaterialManager>();
}

std::unique_ptr<SMFRFeatureMaterialManager> FeatureRecognisers::CreateContourFlangeMaterialManager()
    const {
  return std::make_unique<SMFRContourFlangeMaterialManager>();
}

int FeatureRecognisers::BuildProfileSketch(SMFRFeatureData* support, SMFRFeatureData* flange,
                                           FRSketchEntity* segment) const {
  // The flange's exact type picks the manager: 11 goes to the edge flange manager, 28 to the
  // contour flange manager. A null flange or another type gives 0 and builds no sketch.
  if (!flange) return 0;
  if (flange->IsExactType(11))
    return SMFREdgeFlangeMaterialManager().BuildProfileSketch(support, flange, segment);
  if (flange->IsExactType(28))
    return SMFRContourFlangeMaterialManager().BuildProfileSketch(support, flange, segment);
  return 0;
}

int FeatureRecognisers::SetEdgeFlangeSketch(SMFRFeatureData* flange, const FRSketch& sketch) const {
  return SMFREdgeFlangeMaterialManager().SetRecreationSketch(flange, sketch);
}

int FeatureRecognisers::AdjustEdgeFlangeSketchAtEdge(SMFRFeatureData* flange,
                                                     FRSketchEntity* entity,
                                                     const MOD_EDGE& edge) const {
  return SMFREdgeFlangeMaterialManager().AdjustSketchAtEdge(flange, entity, edge);
}

const FeatureRecognisers& GetFeatureRecognisers() { return *Registered(); }

void SetFeatureRecognisers(std::unique_ptr<FeatureRecognisers> recognisers) {
  // The slot is never left null, since a null argument puts a new base object there. The object
  // held before is destroyed by the assignment, so no call may still be running on it.
  Registered() = recognisers ? std::move(recognisers) : std::make_unique<FeatureRecognisers>();
}

// Moving the held object out leaves the slot null until the body fills it, so nothing may ask for
// the recognisers in between.
FeatureRecognisersScope::FeatureRecognisersScope(std::unique_ptr<FeatureRecognisers> recognisers)
    : m_previous(std::move(Registered())) {
  SetFeatureRecognisers(std::move(recognisers));
}

// Destroys whatever is registered at this point and restores the saved object. Nested scopes must
// therefore end in reverse order of creation, or an outer one would put its object back too early.
FeatureRecognisersScope::~FeatureRecognisersScope() { Registered() = std::move(m_previous); }

}  // namespace fr::sheetmetal
