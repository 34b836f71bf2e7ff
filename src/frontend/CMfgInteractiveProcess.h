#pragma once

// Recognises the swept feature the user picked: the picked faces (and the face it ends at,
// when given) of the host's body are found on the working body and handed to the sweep
// mapper, whose feature is returned as it stands (no selection check, links or filters).

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "base/containers/FRMap.h"
#include "mappers/CMfgProcess.h"

class CMfgSweepMapper;

class FR_API CMfgInteractiveProcess : public CMfgProcess {
 public:
  CMfgInteractiveProcess() = default;
  CMfgInteractiveProcess(const CMfgInteractiveProcess& other) = default;
  CMfgInteractiveProcess& operator=(const CMfgInteractiveProcess& other) = default;
  ~CMfgInteractiveProcess() override = default;

  // 0 for a non-manifold working body, else the number of features in out; the working body
  // is not changed.
  int Run(int& working, CMfgList<CMfgObject*>& out, int& original) override;

  void SetSweepFlag(int v) { m_sweep = v; }
  int GetSweepFlag() const { return m_sweep; }
  // Faces of the host's (original) body.
  void SetSelectedFacesList(AFRList<int>& faces) { m_selected = faces; }
  void SetEndFace(int& face) { m_endFace = face; }

 private:
  // Hands the mapper the picked faces and the end face, through the map from the host's body
  // to the working body; a face without a partner drops out. 1 when the mapper is set up.
  int GetSweepModule(const FRMap<int, int>& toWorking, CMfgSweepMapper& mapper) const;

  int m_sweep = 0;
  AFRList<int> m_selected;
  int m_endFace = 0;
};
