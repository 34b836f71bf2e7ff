#include "features/MfgModelerServices.h"

namespace fr::features {
namespace {

MfgModelerServices*& Registered() {
  static MfgModelerServices* registered = nullptr;
  return registered;
}

}  // namespace

MfgModelerServices& GetModelerServices() {
  static MfgModelerServices defaults;
  MfgModelerServices* registered = Registered();
  return registered ? *registered : defaults;
}

void SetModelerServices(MfgModelerServices* services) { Registered() = services; }

}  // namespace fr::features
