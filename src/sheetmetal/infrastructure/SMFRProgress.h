#pragma once

// Progress of a sheet-metal recognition: one percentage from 0 to 100 for the whole run,
// made of fourteen weighted stages, which a registered progress function sees and which never
// goes down within a run.
//
// SMFRProgressState is the run's state (the highest percentage sent and the two settings the
// stage weights depend on); SMFRProgressReporter maps a stage's items done to the run's
// percentage. Both act on process-wide state; single caller thread.

#include "base/FRExport.h"

class FR_API SMFRCallBackInfo {
 public:
  SMFRCallBackInfo() = default;
  SMFRCallBackInfo(const SMFRCallBackInfo&) = default;
  SMFRCallBackInfo& operator=(const SMFRCallBackInfo&) = default;
  virtual ~SMFRCallBackInfo() = default;
};

// What the progress function receives: a code (0 for progress), the percentage and an
// optional payload the record owns.
class FR_API SMFRCallBack {
 public:
  SMFRCallBack(int code, SMFRCallBackInfo* info) : m_code(code), m_info(info) {}
  // The payload is owned: a copy would delete it twice.
  SMFRCallBack(const SMFRCallBack&) = delete;
  SMFRCallBack& operator=(const SMFRCallBack&) = delete;
  ~SMFRCallBack() { delete m_info; }

  void SetCode(int code) { m_code = code; }
  void SetPercentage(int percentage) { m_percentage = percentage; }
  // Takes the payload, deleting the one held before.
  void SetInfo(SMFRCallBackInfo* info);
  int GetCode() const { return m_code; }
  int GetPercentage() const { return m_percentage; }
  SMFRCallBackInfo* GetInfo() const { return m_info; }

 private:
  int m_code;
  int m_percentage = 0;
  SMFRCallBackInfo* m_info;
};

using SMFRProgressFunc = int (*)(SMFRCallBack* callBack);

// Registers the progress function (null: none).
FR_API void SMFRSetProgressCallback(SMFRProgressFunc function);
// The registered function's answer to the record; 1 when none is registered.
int SMFRNotifyProgress(SMFRCallBack* callBack);

// Registers a progress function (null: none) for a scope, then gives back the one before.
class SMFRProgressCallbackScope {
 public:
  explicit SMFRProgressCallbackScope(SMFRProgressFunc function);
  SMFRProgressCallbackScope(const SMFRProgressCallbackScope&) = delete;
  SMFRProgressCallbackScope& operator=(const SMFRProgressCallbackScope&) = delete;
  ~SMFRProgressCallbackScope();

 private:
  SMFRProgressFunc m_previous;
};

// Every instance works on the one process-wide state; an instance only serves to call.
class SMFRProgressState {
 public:
  SMFRProgressState() = default;

  // A run begins: the highest percentage goes back to 0 and the settings are stored (the
  // first is the sheet-body flag, the second the stamp mode).
  void Start(int firstSetting, int secondSetting);
  // Raises the highest percentage to the given one and sends the highest to the progress
  // function (its answer is not used).
  void Report(int percentage);
  int GetFirstSetting() const;
  int GetSecondSetting() const;
  int GetHighestPercentage() const;
};

// The fourteen stage weights, each column adding up to 100, by the run's settings.
void SetupStageWeights();

class SMFRProgressReporter {
 public:
  SMFRProgressReporter() = default;

  // A run begins with the sheet-body flag and the stamp mode (3: stamps off).
  void Reset(int sheetBodyFlag, int stampMode);
  // The run's percentage after done of total items of the named stage, never below what
  // this reporter reported before; sent on and written to the trace.
  int ReportProgress(int total, int done, const char* stageName);
  int GetLastPercentage() const { return lastPercentage; }
  int IsSheetBodyRun() const;
  int GetStampMode() const;

 private:
  void Publish(int percentage);
  void PrintStatus() const;

  int lastPercentage = 0;
};
