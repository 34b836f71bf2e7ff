#include "frontend/millturn/TurnMapperBridge.h"

namespace fr::frontend {

TurnMapperBridge& GetTurnMapperBridge() {
  static TurnMapperBridge bridge;
  return bridge;
}

TurnMapperBridgeScope::TurnMapperBridgeScope(const TurnMapperBridge& bridge)
    : m_previous(GetTurnMapperBridge()) {
  GetTurnMapperBridge() = bridge;
}

TurnMapperBridgeScope::~TurnMapperBridgeScope() { GetTurnMapperBridge() = m_previous; }

}  // namespace fr::frontend
