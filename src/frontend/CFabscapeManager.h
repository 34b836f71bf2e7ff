#pragma once

// The host's entry object. One manager serves one body from Initialize to Terminate:
// Initialize gives it the body and an empty feature container, RunProcess runs a process on
// a working copy of the body and moves the features found into the container, Terminate
// releases what the manager made. The manager keeps copies of the error outcomes recognisers
// report during a run, and its notification handler turns every recogniser's progress into
// the host's MfgCallBackCode notifications.
//
// Every operation catches all exceptions: Initialize and Terminate return quietly, RunProcess
// answers 0. Single thread; one recognition at a time.

#include "base/FRExport.h"
#include "base/containers/CMfgList.h"
#include "features/CMfgObject.h"
#include "mappers/CMfgCallBack.h"

class CMfgFeatureContainer;
class CMfgProcess;
class FROutcome;

class FR_API CFabscapeManager : public CMfgObject {
 public:
  CFabscapeManager() = default;
  // Two managers would share one container and one outcome list.
  CFabscapeManager(const CFabscapeManager&) = delete;
  CFabscapeManager& operator=(const CFabscapeManager&) = delete;
  // Releases what Terminate would, and leaves the callback registry naming no dead manager.
  ~CFabscapeManager() override;

  // A new, empty container (an earlier one is deleted with its features), the body as the
  // original body, the notification handler registered, this manager recorded in the
  // callback registry, the modeler's partners-across-air control on.
  void Initialize(const int& body);
  // Deletes the working body, the container and the outcomes; the control goes off, and the
  // registry forgets this manager.
  void Terminate();

  // Copies the original body and runs the process on the copy. 1 when the process found
  // features and ran to its end; the features then replace the container's current ones.
  // 0 for a failed copy, a null process, a process that found nothing (the current features
  // are emptied) and a run the host stopped (the features found so far still reach the
  // container). The original body is never changed.
  int RunProcess(CMfgProcess* process);

  int GenerateInteractionInfo();
  void ValidateFeatures();

  static void MfgRegisterNotification(MfgNotificationFunction function);
  static void MfgCallBackSetContinue(int value);

  // The outcome added last, or null.
  FROutcome* GetLastMfgOutcome() const;
  // Appends the outcomes, oldest first; they stay the manager's until the next RunProcess or
  // Terminate.
  void GetMfgOutcomeList(CMfgList<FROutcome*>& out) const;
  // Takes ownership of the outcome.
  void AddToMfgOutcomeList(FROutcome* outcome);

  CMfgFeatureContainer* GetFabscape() const { return m_container; }
  int GetOriginalBody() const { return m_originalBody; }
  int GetWorkingBody() const { return m_workingBody; }

 protected:
  int iUpdate(CMfgList<CMfgObject*>& features);
  void DeleteMfgOutcomeList();

 private:
  void DeleteWorkingBody();

  CMfgFeatureContainer* m_container = nullptr;
  int m_originalBody = 0;
  int m_workingBody = 0;
  CMfgList<FROutcome*> m_outcomes;
};

// The function the notification hub calls with a recogniser's message code and its data
// (one pointer). Answers the host's continue flag, or 1.
FR_API int MfgNotificationHandler(int code, ...);

namespace fr::frontend {
// Progress counters of the handler, for tests: the announced total and the count.
FR_API void ResetProgressCounters();
}  // namespace fr::frontend
