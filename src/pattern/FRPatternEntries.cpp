/*
 * Maps each kind of pattern data to its search class and failure row, and hands both to a shared
 * template that builds the search on the stack, runs it, releases its instances and turns the
 * integer answer into an outcome. Both templates run this under one guard, so an exception from
 * construction, search or release ends as a failure outcome. The linear, circular and mirror
 * entries answer some inputs before reaching the template, and therefore clear the pattern
 * themselves first.
 */
#include "pattern/FRPatternEntries.h"

#include "pattern/FRCircPattern.h"
#include "pattern/FRCircPatternOptimal.h"
#include "pattern/FRLinearPattern.h"
#include "pattern/FRLinearPatternOptimal.h"
#include "pattern/FRMirrorPattern.h"
#include "pattern/FRPatternMessages.h"
#include "pattern/FRPolarPattern.h"
#include "pattern/FRRectPattern.h"
#include "pattern/FRRectPatternOptimal.h"
#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRGuard.h"

namespace {

int ErrorCode(int row) { return FRPatternError.MessageCode(row); }

// Runs the body; an exception becomes the exception row and the common AFR_EXCEPTION
// notification.
template <class Body>
FROutcome Guarded(Body body, bool& threw) {
  // The flag lets RunBasic tell an exception from a search that answered 0, which also gives a
  // failure outcome.
  threw = false;
  const FROutcome failure(ErrorCode(FRPatternErrorRows::EXPECTION_DURING_PATTERN_RECOGNITION));
  return fr::Guarded(failure, body, [&] {
    threw = true;
    fr::NotifyException();
  });
}

// A basic search: a pattern made before an exception is not handed out.
template <class Algo, class Data, class Result>
FROutcome RunBasic(Data* data, Result*& pattern, int failureCode) {
  pattern = nullptr;
  // Declared outside the guarded body so that it survives an exception: if ReleaseInstances throws
  // after Run has made a pattern, the pointer is still here to be deleted.
  Result* made = nullptr;
  bool threw = false;
  FROutcome outcome = Guarded(
      [&] {
        Algo search(data);
        const int found = search.Run(made);
        search.ReleaseInstances();
        return found ? FROutcome() : FROutcome(failureCode);
      },
      threw);
  // Deleting null does nothing, so an exception before a pattern was made needs no separate test.
  if (threw) {
    delete made;
    made = nullptr;
  }
  pattern = made;
  return outcome;
}

// The search fills the caller's list directly, so patterns added before an exception are not
// withdrawn here and remain for the caller to delete.
template <class Algo, class Data, class List>
FROutcome RunOptimal(Data* data, List& patterns, int failureCode) {
  patterns.clear();
  bool threw = false;
  return Guarded(
      [&] {
        Algo search(data);
        const int done = search.Run(patterns);
        search.ReleaseInstances();
        return done ? FROutcome() : FROutcome(failureCode);
      },
      threw);
}

}  // namespace

FROutcome FRRecognizeLinearPattern(FRLinearPatternData* data, FRPattern*& pattern) {
  pattern = nullptr;
  // Null data is not answered here but goes on to the search, whose answer becomes the outcome.
  if (data && data->GetVariableSpacing() && (data->GetGapLimit() >= 1 || data->GetSpacing() > 0.0)) {
    return FROutcome();
  }
  return RunBasic<FRLinearPatternAlgo>(
      data, pattern, ErrorCode(FRPatternErrorRows::LINEAR_PATTERN_RECOGNITION_FAILED));
}

FROutcome FRRecognizeRectPattern(FRRectPatternData* data, FRPattern*& pattern) {
  return RunBasic<FRRectPatternAlgo>(
      data, pattern, ErrorCode(FRPatternErrorRows::RECTANGULAR_PATTERN_RECOGNITION_FAILED));
}

FROutcome FRRecognizeCircPattern(FRCircPatternData* data, FRCircPattern*& pattern) {
  pattern = nullptr;
  if (data && data->GetVariableSpacing() &&
      (data->GetGapLimit() >= 1 || data->GetGivenAngle() > 0.0)) {
    return FROutcome();
  }
  return RunBasic<FRCircPatternAlgo>(
      data, pattern, ErrorCode(FRPatternErrorRows::CIRCULAR_PATTERN_RECOGNITION_FAILED));
}

FROutcome FRRecognizePolarPattern(FRPolarPatternData* data, FRPolarPattern*& pattern) {
  return RunBasic<FRPolarPatternAlgo>(
      data, pattern, ErrorCode(FRPatternErrorRows::POLAR_PATTERN_RECOGNITION_FAILED));
}

FROutcome FRRecognizeMirrorPattern(FRMirrorPatternData* data, FRMirrorPattern*& pattern) {
  pattern = nullptr;
  const int failure = FRErrorModule.MessageCode(FRErrorModuleRows::FR_FAILED);
  // Tested before the sides are read through the pointer; null data is a failure, while an empty
  // side counts as success.
  if (!data) return FROutcome(failure);
  if (data->GetFirstSide().num_entry() == 0 || data->GetSecondSide().num_entry() == 0) {
    return FROutcome();
  }
  return RunBasic<FRMirrorPatternAlgo>(data, pattern, failure);
}

FROutcome FRRecognizeLinearPatternOptimal(FRLinearPatternDataOptimal* data,
                                          AFRList<FRLinearPattern*>& patterns) {
  return RunOptimal<FRLinearPatternAlgoOptimal>(
      data, patterns, ErrorCode(FRPatternErrorRows::LINEAR_PATTERN_RECOGNITION_OPTIMAL_FAILED));
}

FROutcome FRRecognizeRectPatternOptimal(FRRectPatternDataOptimal* data,
                                        AFRList<FRRectPattern*>& patterns) {
  return RunOptimal<FRRectPatternAlgoOptimal>(
      data, patterns, ErrorCode(FRPatternErrorRows::RECT_PATTERN_RECOGNITION_OPTIMAL_FAILED));
}

FROutcome FRRecognizeCircPatternOptimal(FRCircPatternDataOptimal* data,
                                        AFRList<FRCircPattern*>& patterns) {
  return RunOptimal<FRCircPatternAlgoOptimal>(
      data, patterns, ErrorCode(FRPatternErrorRows::CIRC_PATTERN_RECOGNITION_OPTIMAL_FAILED));
}
