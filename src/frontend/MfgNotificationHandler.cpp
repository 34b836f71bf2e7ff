// The manager's translation of the recognisers' message codes into the host's codes.

#include "base/messages/FRBaseMessages.h"
#include "base/messages/FROutcome.h"
#include "blends/extractor/AfrMessages.h"
#include "frontend/CFabscapeManager.h"
#include "holes/FRHoleMessages.h"
#include "mappers/CMfgCorePocketMapper.h"
#include "pattern/FRPatternMessages.h"
#include "userfeature/UdfMessages.h"

#include <cmath>
#include <cstdarg>

namespace {

using Progress = CFabscapeManager::ProgressCount;

// The progress of the manager's run; without a manager, none is kept.
Progress* Counters() {
  CFabscapeManager* manager = CMfgCallBackRegistry::GetManager();
  return manager ? &manager->GetProgressCount() : nullptr;
}

int Send(int hostCode, double percentage) { return fr::mappers::NotifyHost(hostCode, percentage); }

void Announce(void* data) {
  Progress* progress = Counters();
  if (!progress) return;
  progress->total = data ? *static_cast<const int*>(data) : 0;
  progress->count = 0;
}

// floor(count / total * K + B + 0.5), kept within 0..100; with no total announced the stage
// reports its start, B.
double Counted(double k, double b) {
  Progress none;
  Progress& p = Counters() ? *Counters() : none;
  ++p.count;
  double percentage = b;
  if (p.total > 0) percentage = std::floor(static_cast<double>(p.count) / p.total * k + b + 0.5);
  if (percentage > 100.0) percentage = 100.0;
  if (percentage < 0.0) percentage = 0.0;
  return percentage;
}

// Copies the code only: the sender owns its error details and may free them at any time.
void StoreOutcome(void* data) {
  CFabscapeManager* manager = CMfgCallBackRegistry::GetManager();
  if (!manager || !data) return;
  const auto* sent = static_cast<const FROutcome*>(data);
  manager->AddToMfgOutcomeList(new FROutcome(sent->GetErrorCode(), nullptr));
}

}  // namespace

int MfgNotificationHandler(int code, ...) {
  va_list args;
  va_start(args, code);
  void* data = va_arg(args, void*);
  va_end(args);

  const auto hole = [](int row) { return FRHoleCallBack.MessageCode(row); };
  const auto common = [](int row) { return FRCommonCallBack.MessageCode(row); };
  using namespace FRHoleCallBackRows;

  if (code == hole(FRHOLE_POST_FEATURE_RECOG)) return Send(3, -1.0);
  if (code == hole(FRHOLE_CHAINS_TO_PROCESS)) return Announce(data), 1;
  if (code == hole(FRHOLE_FACE_PROCESSED)) return Send(13, Counted(10, 0));
  if (code == hole(FRHOLE_LAYER_CREATED)) return Announce(data), 1;
  if (code == hole(FRHOLE_CHAIN_FEATURE_PROCESSED)) return Send(13, Counted(10, 10));
  if (code == hole(FRHOLE_FEATURES_TO_PROCESS)) return Announce(data), 1;
  if (code == hole(FRHOLE_POST_SUPPRESS_LAYER)) return Send(9, Counted(75, 25));
  if (code == FRAfrCallBack.MessageCode(FRAfrCallBackRows::PRE_FEATURE_EXTRACT)) {
    return Send(12, -1.0);
  }
  if (code == FRAfrCallBack.MessageCode(FRAfrCallBackRows::AFF_POTENTIAL_FEAT_COUNT)) {
    return Announce(data), 1;
  }
  if (code == common(FRCommonCallBackRows::POST_ONE_FEATURE_EXTRACT)) {
    return Send(14, Counted(100, 0));
  }
  // The core's result body, while its part links last: the core-pocket mapper's face map.
  if (code == common(FRCommonCallBackRows::POST_RECOGNITION)) {
    (void)UpdateCoreResultFaceMap(static_cast<const MOD_BODY*>(data));
    return 1;
  }
  if (code == common(FRCommonCallBackRows::PRE_GENAFR_GET_PARTDOC)) return Send(22, -1.0);
  if (code == FRPatternProgress.MessageCode(FRPatternProgressRows::PATTERN_CALLBACK)) {
    return Send(48, -1.0);
  }
  if (code == FRUdfProgress.MessageCode(FRUdfProgressRows::UDF_POST_ONE_RECOGNITION)) {
    return Send(45, -1.0);
  }
  if (code == FRErrorModule.MessageCode(FRErrorModuleRows::FR_FAILED)) {
    StoreOutcome(data);
    return 1;
  }
  if (code == common(FRCommonCallBackRows::ABORT_STATUS) ||
      code == hole(FRHOLE_POST_CHAIN_CREATE) || code == hole(FRHOLE_LAYERS_TO_PROCESS) ||
      code == hole(FRHOLE_LAYERS_TO_PROCESS_FOR_COAXIALITY)) {
    return 1;
  }
  return Send(13, -1.0);
}
