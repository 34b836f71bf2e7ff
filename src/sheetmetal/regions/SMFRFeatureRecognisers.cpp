#include "sheetmetal/regions/SMFRFeatureRecognisers.h"

#include "sheetmetal/recognisers/SMFRBendRecognizer.h"
#include "sheetmetal/recognisers/SMFRCutoutRecognizer.h"
#include "sheetmetal/recognisers/SMFRHoleRecognizer.h"

namespace fr::sheetmetal {
namespace {

std::unique_ptr<FeatureRecognisers>& Registered() {
  static auto* held =
      new std::unique_ptr<FeatureRecognisers>(std::make_unique<FeatureRecognisers>());
  return *held;
}

}  // namespace

int FeatureRecognisers::RecognizeBend(const SMFROptions&, const MOD_FACE& face,
                                      const MOD_FACE& supportFace,
                                      AFRList<SMFRFeatureData*>& bends) const {
  return SMFRBendRecognizer().RecognizeBend(face, supportFace, bends);
}

int FeatureRecognisers::GetBendSense(SMFRFeatureData* bend) const {
  return SMFRBendRecognizer().GetSupportOrientation(MOD_FACE(), bend);
}

SMFRFeatureData* FeatureRecognisers::CreateBendFromFaceSets(const AFRList<int>& top,
                                                            const AFRList<int>& bottom) const {
  SMFRFeatureData* bend = nullptr;
  SMFRBendRecognizer().CreateBendFromFaceSets(top, bottom, bend);
  return bend;
}

int FeatureRecognisers::RecognizeFlange(const SMFROptions&, const MOD_FACE&, const MOD_FACE&,
                                        SMFRFeatureData*&) const {
  return 0;
}

void FeatureRecognisers::SplitFlange(const SMFROptions&, const MOD_FACE&, const AFRList<int>&,
                                     SMFRFeatureData*, AFRList<SMFRFeatureData*>&) const {}

int FeatureRecognisers::GetFlangeSupportSense(const SMFROptions&, const MOD_FACE&,
                                              SMFRFeatureData*) const {
  return 0;
}

void FeatureRecognisers::RecognizeStampFeatures(const SMFROptions&, const StampRequest&,
                                                AFRList<SMFRFeatureData*>&,
                                                AFRList<SMFRFeatureData*>&) const {}

void FeatureRecognisers::RecognizeHoles(const MOD_BODY& body, const SMFRHoleInput& input,
                                        AFRList<SMFRFeatureData*>& holes) const {
  (void)SMFRHoleRecognizer().Recognize(body, input, holes);
}

void FeatureRecognisers::RecognizeCutouts(const MOD_BODY& body, const SMFRCutoutInput& input,
                                          AFRList<SMFRFeatureData*>& cutouts,
                                          AFRList<SMFRFeatureData*>& superseded) const {
  (void)SMFRCutoutRecognizer().Recognize(body, input, cutouts, superseded);
}

void FeatureRecognisers::RecognizeChainedContourFlanges(const AFRList<SMFRFeatureData*>&, int,
                                                        AFRList<SMFRFeatureData*>&,
                                                        AFRList<SMFRFeatureData*>&) const {}

std::unique_ptr<SMFRFeatureMaterialManager> FeatureRecognisers::CreateEdgeFlangeMaterialManager()
    const {
  return nullptr;
}

std::unique_ptr<SMFRFeatureMaterialManager> FeatureRecognisers::CreateContourFlangeMaterialManager()
    const {
  return nullptr;
}

int FeatureRecognisers::BuildProfileSketch(SMFRFeatureData*, SMFRFeatureData*,
                                           FRSketchEntity*) const {
  return 0;
}

int FeatureRecognisers::SetEdgeFlangeSketch(SMFRFeatureData*, const FRSketch&) const { return 0; }

int FeatureRecognisers::AdjustEdgeFlangeSketchAtEdge(SMFRFeatureData*, FRSketchEntity*,
                                                     const MOD_EDGE&) const {
  return 0;
}

const FeatureRecognisers& GetFeatureRecognisers() { return *Registered(); }

void SetFeatureRecognisers(std::unique_ptr<FeatureRecognisers> recognisers) {
  Registered() = recognisers ? std::move(recognisers) : std::make_unique<FeatureRecognisers>();
}

FeatureRecognisersScope::FeatureRecognisersScope(std::unique_ptr<FeatureRecognisers> recognisers)
    : m_previous(std::move(Registered())) {
  SetFeatureRecognisers(std::move(recognisers));
}

FeatureRecognisersScope::~FeatureRecognisersScope() { Registered() = std::move(m_previous); }

}  // namespace fr::sheetmetal
