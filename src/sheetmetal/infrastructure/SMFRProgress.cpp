/*
 * Turns the work counts of the recognition stages into one percentage that does not go back during
 * a run, and passes it to a callback. A run starts with Reset, which stores its settings and picks
 * one column of stage weights; ReportProgress then scales a stage's share into the whole and
 * publishes it. The settings, the highest percentage, the callback and the weights are shared by
 * all reporters, so a Reset on one restarts that state for the others too.
 */
#include "sheetmetal/infrastructure/SMFRProgress.h"

#include "sheetmetal/infrastructure/SMFRTraceLog.h"

#include <cstring>

namespace {

struct ProgressState {
  int highest = 0;
  int first = 0;
  int second = 0;
  SMFRProgressFunc function = nullptr;
};

ProgressState& State() {
  static ProgressState state;
  return state;
}

constexpr int kStageCount = 14;
// The order counts, since the weights of the earlier rows add up to a stage's starting point;
// callers' names must match letter for letter.
const char* const kStageNames[kStageCount] = {"TopFaceRecognizer",
                                              "NullRadiusBendRecognizer",
                                              "NullRadiusToridalRecognizer",
                                              "NullRadiusSplineRecognizer",
                                              "UnRecognizedFacesTopFaceRecognizer",
                                              "WallRecognizer",
                                              "MainRecognizer",
                                              "StampClueBottomFace",
                                              "StampRibClues",
                                              "StampBeadClues",
                                              "StampDegPointClue",
                                              "StampDegCurveClue",
                                              "StampThroughClue",
                                              "StampRecognition"};

// Columns: solid with stamps, solid without, sheet with stamps, sheet without.
const int kStageWeights[kStageCount][4] = {
    {27, 40, 0, 0}, {2, 4, 0, 0},     {2, 4, 0, 0}, {4, 5, 0, 0},  {5, 5, 0, 0},
    {2, 6, 5, 15},  {30, 36, 55, 85}, {3, 0, 5, 0}, {2, 0, 2, 0},  {2, 0, 5, 0},
    {2, 0, 2, 0},   {2, 0, 2, 0},     {2, 0, 2, 0}, {15, 0, 22, 0}};

// Zero until the first reset.
int stageWeights[kStageCount] = {};

constexpr const char* kRunOver = "MainRecognizerOver";

}  // namespace

// Takes ownership: the old info is deleted, so pass one made with new. The early return keeps the
// same pointer from being deleted and then stored.
void SMFRCallBack::SetInfo(SMFRCallBackInfo* info) {
  if (info == m_info) return;
  delete m_info;
  m_info = info;
}

void SMFRSetProgressCallback(SMFRProgressFunc function) { State().function = function; }

// Nested scopes must end in reverse order, because each puts back the function it found.
SMFRProgressCallbackScope::SMFRProgressCallbackScope(SMFRProgressFunc function)
    : m_previous(State().function) {
  State().function = function;
}

SMFRProgressCallbackScope::~SMFRProgressCallbackScope() { State().function = m_previous; }

// With no callback set the result is 1; otherwise it is the callback's own.
int SMFRNotifyProgress(SMFRCallBack* callBack) {
  SMFRProgressFunc function = State().function;
  return function ? function(callBack) : 1;
}

void SMFRProgressState::Start(int firstSetting, int secondSetting) {
  State().highest = 0;
  State().first = firstSetting;
  State().second = secondSetting;
}

// A lower percentage still sends an event, but with the highest value so far: 30 after 45 sends
// 45.
void SMFRProgressState::Report(int percentage) {
  if (percentage > State().highest) State().highest = percentage;
  SMFRCallBack event(0, nullptr);
  event.SetPercentage(State().highest);
  (void)SMFRNotifyProgress(&event);
}

int SMFRProgressState::GetFirstSetting() const { return State().first; }
int SMFRProgressState::GetSecondSetting() const { return State().second; }
int SMFRProgressState::GetHighestPercentage() const { return State().highest; }

// Each column adds up to 100. A solid body with stamp mode 3 gives 0 + 1, column 1; a sheet body
// with another mode gives column 2.
void SetupStageWeights() {
  const SMFRProgressState state;
  const bool sheet = state.GetFirstSetting() != 0;
  const bool stampsOff = state.GetSecondSetting() == 3;
  const int column = (sheet ? 2 : 0) + (stampsOff ? 1 : 0);
  for (int k = 0; k < kStageCount; ++k) stageWeights[k] = kStageWeights[k][column];
}

void SMFRProgressReporter::Reset(int sheetBodyFlag, int stampMode) {
  lastPercentage = 0;
  // Must come first, because SetupStageWeights reads the settings stored here.
  SMFRProgressState().Start(sheetBodyFlag, stampMode);
  SetupStageWeights();
}

int SMFRProgressReporter::ReportProgress(int total, int done, const char* stageName) {
  // Callers count from inside their walk, so total is positive; a count of none reports 0
  // rather than dividing by it.
  int p = total > 0 ? done * 100 / total : 0;
  const char* name = stageName ? stageName : "";
  if (std::strcmp(name, kRunOver) == 0) {
    p = 100;
  } else {
    int before = 0;
    for (int k = 0; k < kStageCount; ++k) {
      if (std::strcmp(name, kStageNames[k]) == 0) {
        // Half of MainRecognizer in column 0: the stages before it weigh 42, so 42 + 50 * 30 / 100
        // = 57. A name not in the table keeps its plain percentage.
        p = before + p * stageWeights[k] / 100;
        break;
      }
      before += stageWeights[k];
    }
  }
  if (p < lastPercentage) p = lastPercentage;
  Publish(p);
  PrintStatus();
  return p;
}

int SMFRProgressReporter::IsSheetBodyRun() const {
  return SMFRProgressState().GetFirstSetting() != 0 ? 1 : 0;
}

int SMFRProgressReporter::GetStampMode() const { return SMFRProgressState().GetSecondSetting(); }

void SMFRProgressReporter::Publish(int percentage) {
  lastPercentage = percentage;
  SMFRProgressState().Report(percentage);
}

void SMFRProgressReporter::PrintStatus() const {
  // The library never writes to the host's standard output: the status goes to the trace.
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(3)) {
    *out << "Current Status is : " << lastPercentage << std::endl;
  }
}
