#include "features/MfgModelerServices.h"

namespace fr::features {
namespace {

MfgModelerServices*& RegisteredServices() {
  static MfgModelerServices* registered = nullptr;
  return registered;
}

}  // namespace

MfgModelerServices& GetModelerServices() {
  static MfgModelerServices defaults;
  MfgModelerServices* registered = RegisteredServices();
  return registered ? *registered : defaults;
}

void SetModelerServices(MfgModelerServices* services) { RegisteredServices() = services; }

}  // namespace fr::features
