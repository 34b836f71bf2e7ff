#include "features/CflRecordModel.h"

namespace fr::features {
namespace {

CflRecordModel*& RegisteredModel() {
  static CflRecordModel* registered = nullptr;
  return registered;
}

}  // namespace

CflRecordModel& GetCflRecordModel() {
  static CflRecordModel defaults;
  CflRecordModel* registered = RegisteredModel();
  return registered ? *registered : defaults;
}

void SetCflRecordModel(CflRecordModel* model) { RegisteredModel() = model; }

}  // namespace fr::features
