#pragma once

// Base of every feature mapper: the adapter between one recogniser and the public feature
// model. A process constructs a mapper, hands it the process and its options, calls Map (or
// MapLocal) once on the working body, takes the features it appended and deletes it.
//
// Map(body, features, newBody, context): body is the working body; features receives the new
// public features at its end (they belong to the caller, also when Map answers 0, in which
// case the process deletes them unused); newBody is set to body before any recognition and,
// when nonzero afterwards, is the body for the next mapper; a null context answers 0 with
// nothing done. Nonzero means success.

#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"

class CMfgMapperContext;
class CMfgObject;
class CMfgProcess;

// How much of a feature a local run's selection must hold: every face of it (0), one face
// (1), or one face once each selected face's neighbours are added (2).
enum MfgLocalRecognitionType : int {
  MFG_LOCAL_ALL_FACES = 0,
  MFG_LOCAL_ONE_FACE = 1,
  MFG_LOCAL_ONE_FACE_WITH_NEIGHBOURS = 2
};

class CMfgModuleMapper {
 public:
  CMfgModuleMapper() = default;
  CMfgModuleMapper(const CMfgModuleMapper&) = delete;
  CMfgModuleMapper& operator=(const CMfgModuleMapper&) = delete;
  virtual ~CMfgModuleMapper() = default;

  virtual int Map(int& body, CMfgList<CMfgObject*>& features, int& newBody,
                  CMfgMapperContext* context) = 0;
  // The recognition restricted to faces of the working body; the base does nothing.
  virtual int MapLocal(AFRList<int>& /*faces*/, int& /*body*/, CMfgList<CMfgObject*>& /*features*/,
                       int& /*newBody*/, CMfgMapperContext* /*context*/) {
    return 1;
  }
  // The recognition level of a local run (MfgLocalRecognitionType).
  virtual void SetRecognitionLevel(int level) { m_nRecognitionLevel = level; }
  virtual int GetRecognitionLevel() const { return m_nRecognitionLevel; }

  // The processes are borrowed, never owned.
  void SetProcess(CMfgProcess* process) { m_pProcess = process; }
  void SetLocalProcess(CMfgProcess* process) { m_pLocalProcess = process; }
  void SetMillTurnProcess(CMfgProcess* process) { m_pMillTurnProcess = process; }
  void SetInteractiveProcess(CMfgProcess* process) {
    m_pInteractiveProcess = process;
    m_pInteractiveControlsProcess = process;
  }
  void SetBodySenseFlag(int flag) { m_bBodySense = flag; }

 protected:
  CMfgProcess* m_pProcess = nullptr;
  CMfgProcess* m_pLocalProcess = nullptr;
  CMfgProcess* m_pMillTurnProcess = nullptr;
  int m_nRecognitionLevel = 0;
  CMfgProcess* m_pInteractiveProcess = nullptr;
  CMfgProcess* m_pInteractiveControlsProcess = nullptr;
  // 1: the body's faces have their normal orientation.
  int m_bBodySense = 1;
};
