#include "features/CflRecordModel.h"

namespace fr::features {
namespace {

CflRecordModel*& Registered() {
  static CflRecordModel* registered = nullptr;
  return registered;
}

}  // namespace

CflRecordModel& GetCflRecordModel() {
  static CflRecordModel defaults;
  CflRecordModel* registered = Registered();
  return registered ? *registered : defaults;
}

void SetCflRecordModel(CflRecordModel* model) { Registered() = model; }

}  // namespace fr::features
