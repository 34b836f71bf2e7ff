#include "sheetmetal/regions/SMFRMainRecognizer.h"

#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRProgress.h"
#include "sheetmetal/infrastructure/SMFRRegion.h"
#include "sheetmetal/infrastructure/SMFRTraceLog.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

SMFRMainRecognizer::SMFRMainRecognizer(AFRList<FRRegion*>* regionFaceSet, SMFRRegionData* region)
    : m_regionFaceSet(regionFaceSet), m_region(region) {
  if (region) {
    m_referenceFace = region->GetReferenceFace();
    m_thickness = region->GetThickness();
  }
}

int SMFRMainRecognizer::RecognizeFeatures(AFRList<SMFRFeatureData*>& features) {
  SMFRTraceScope scope("SMFRMainRecognizer::RecognizeFeatures", 1);
  if (SMFRGetTraceStream(1)) scope.Enter();
  int wallMode = 1;
  m_options.GetFlagForType(1, wallMode);
  if (wallMode == 3) {
    SetNonRecognizedFaces();
    return 0;
  }
  m_options.GetExcludedFaces(m_excludedFaces);
  (void)SetFaces();
  // The wall, bend, stamp, flange, hole and cutout steps run here once the region
  // recognisers are in; until then the region's faces all stay unrecognised.
  SetNonRecognizedFaces();
  features.push(m_features);
  SMFRProgressReporter reporter;
  (void)reporter.ReportProgress(1, 1, " MainRecognizerOver");
  return features.num_entry();
}

int SMFRMainRecognizer::RecognizeFeaturesOfRecord(SMFRFeatureData*, int) { return 0; }

int SMFRMainRecognizer::SetFaces() {
  SMFRTraceScope scope("SMFRMainRecognizer::SetFaces", 1);
  if (SMFRGetTraceStream(1)) scope.Enter();
  SMFRTopFaceRecognizer::SetOffsetTolerance(m_options.GetOffsetTolerance());
  int stampMode = 1;
  m_options.GetFlagForType(7, stampMode);
  SMFRTopFaceRecognizer::SetStampOption(stampMode);
  for (const int type : {1, 3, 6, 7}) {
    AFRList<int> include;
    AFRList<int> exclude;
    m_options.GetFaceListsForType(type, include, exclude);
    SMFRTopFaceRecognizer::SetOptionFaces(type, include);
  }
  if (!m_regionFaceSet) return 0;
  const AFRList<int> faces = SMFRUtil().GetFacesOfRegions(*m_regionFaceSet);
  SMFRTopFaceRecognizer* recogniser =
      SMFRTopFaceRecognizer::CreateGlobal(faces, m_referenceFace.data(), m_thickness);
  if (!recogniser) return 0;
  AFRList<int> found;
  recogniser->GetTopFaces(found);
  m_topFaces.push(found);
  recogniser->GetBottomFaces(found);
  m_bottomFaces.push(found);
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(3)) {
    *out << "Number of top faces : " << m_topFaces.num_entry() << std::endl;
    *out << "Number of bottom faces : " << m_bottomFaces.num_entry() << std::endl;
  }
  return m_topFaces.num_entry() > 0 ? 1 : 0;
}

void SMFRMainRecognizer::SetNonRecognizedFaces() {
  SMFRTraceScope scope("SMFRMainRecognizer::SetNonRecognizedFaces", 1);
  if (SMFRGetTraceStream(1)) scope.Enter();
  if (!m_regionFaceSet) return;
  AFRList<int> taken;
  for (int i = 0; i < m_features.num_entry(); ++i) {
    if (m_features[i]) taken.add(m_features[i]->GetAllFaces());
  }
  const AFRList<int> faces = SMFRUtil().GetFacesOfRegions(*m_regionFaceSet);
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (!taken.find(faces[i])) m_nonRecognizedFaces.push(faces[i]);
  }
}
