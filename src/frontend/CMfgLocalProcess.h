#pragma once

// Recognises holes and milled features on faces the host selected: the hole mapper, the
// recognition core's pocket mapper and the pocket mapper run on the faces of the working body
// that stand for the selection, and a
// feature stays when the selection covers it (level 0: every face of it selected; levels 1
// and 2: one face; level 2 first adds each selected face's neighbours to the selection).
// Then interactions, alternative interpretations, the direction clues and the setup filter,
// as the automatic process does.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "frontend/CMfgMapperQueueProcess.h"
#include "mappers/CMfgModuleMapper.h"

class CMfgModuleMapper;

class FR_API CMfgLocalProcess : public CMfgMapperQueueProcess {
 public:
  CMfgLocalProcess() = default;
  CMfgLocalProcess(const CMfgLocalProcess& other) = default;
  CMfgLocalProcess& operator=(const CMfgLocalProcess& other) = default;
  ~CMfgLocalProcess() override = default;

  int Run(int& working, CMfgList<CMfgObject*>& out, int& original) override;

  // 0, 1 or 2; other values leave the level as it was.
  void SetRecognitionLevel(int level);
  MfgLocalRecognitionType GetRecognitionLevel() const {
    return static_cast<MfgLocalRecognitionType>(m_level);
  }
  // Faces of the host's (original) body.
  void SetSelectedFacesList(AFRList<int>& faces) { m_selected = faces; }
  void GetSelectedFacesList(AFRList<int>& out) const { out.push(m_selected); }

  // The mappers Run would queue for a working body, in order; the caller deletes them.
  void BuildMapperQueue(CMfgList<CMfgModuleMapper*>& queue);

 private:
  // The run's mappers, one after the other, on the faces of body that stand for the selection.
  void MapSelection(const CMfgList<CMfgModuleMapper*>& queue, CMfgMapperContext& context,
                    int original, int& body);
  void ValidateRecognizedFeatures(CMfgList<CMfgObject*>& found);
  static void RemoveRecognizedHoleChainFaces(const CMfgList<CMfgObject*>& features,
                                             AFRList<int>& out);

  int m_level = 1;
  AFRList<int> m_selected;
};
