/*
 * Runs the user-feature recognition over the working body and turns what it finds into features of
 * the mapper's own. Map checks its inputs, asks the host for leave, gathers the loaded templates,
 * recognises, converts, maps the faces and hands the results over. Features wait in m_Features
 * between conversion and hand-over, so the destructor frees them if a run ends early.
 */
#include "mappers/CMfgUserFeatureMapper.h"

#include "base/containers/FRMap.h"
#include "features/CMfgUserFeature.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgProcess.h"
#include "userfeature/UdfFeature.h"
#include "userfeature/UdfRecognition.h"
#include "userfeature/UdfTemplateBase.h"

namespace {

// Host codes of the user-feature mapper: before and after recognition.
constexpr int kUdfRecognitionStarts = 44;
constexpr int kUdfRecognitionDone = 46;

}  // namespace

CMfgUserFeatureMapper::~CMfgUserFeatureMapper() {
  while (!m_Features.IsEmpty()) delete m_Features.RemoveHead();
}

int CMfgUserFeatureMapper::Map(int& body, CMfgList<CMfgObject*>& features, int& newBody,
                               CMfgMapperContext* context) {
  if (!context || !m_pProcess) return 0;
  newBody = body;
  // Copied before the host is notified and recognition runs; this copy is what later maps the
  // faces.
  const FRMap<int, int> faceMap = context->GetFaceMap();
  if (body == 0) return 0;
  if (fr::mappers::NotifyHost(kUdfRecognitionStarts) == 0) return 0;
  const std::vector<UdfTemplateBase*>* loaded = CMfgProcess::GetLoadedUdfTemplates();
  if (!loaded) return 0;
  AFRList<UdfTemplateBase*> templates;
  for (UdfTemplateBase* t : *loaded) (void)templates.add(t);

  AFRList<UdfFeatureBase*> found;
  // The entry function answers a failure as an outcome; anything thrown past it (a
  // recogniser's own bug) still leaves nothing behind.
  try {
    (void)UdfRecognizeTemplates(body, templates, found);
  } catch (...) {
    (void)UdfDeleteFeatures(found);
    return 0;
  }
  (void)fr::mappers::NotifyHost(kUdfRecognitionDone);

  // Conversion reads names and faces out of the recognised features, so it has to finish before
  // they are deleted.
  ConvertUdfFeatures(found);
  CMfgMapperContext::MapUserFeatures(faceMap, m_Features);
  (void)UdfDeleteFeatures(found);
  const int count = m_Features.GetCount();
  features.AddTail(m_Features);
  // The caller's list now holds these pointers; emptying this one keeps the destructor from
  // deleting them too.
  m_Features.RemoveAll();
  return count;
}

void CMfgUserFeatureMapper::ConvertUdfFeatures(const AFRList<UdfFeatureBase*>& found) {
  for (int i = 0; i < found.num_entry(); ++i) {
    const UdfFeatureBase* f = found[i];
    if (!f) continue;
    auto* user = new CMfgUserFeature(f->GetTemplateName());
    // Listed before it is filled, so the destructor can still reach it.
    m_Features.AddTail(user);
    user->SetModuleName(MFG_MODULE_USER);
    AFRList<int> faces;
    f->GetBaseFaces(faces);
    user->SetBaseFaces(faces);
    faces.clear();
    f->GetFeatureFaces(faces);
    user->SetFeatureFaces(faces);
  }
}
