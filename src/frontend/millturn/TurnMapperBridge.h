#pragma once

// What the mill-turn process needs of the turn feature mapper: a mapper for one region, and
// after its run the segments that generate its faces, its profile of a location, its axis and
// its walk along the turned profile. The entries are the turn feature mapper's own; a test may
// put others in place for a scope. While an entry is null the process goes on without it (no
// mapper: no turning features, no blocks, no path profiles). Single caller thread.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"

class CMfgMillTurnRegion;
class CMfgModuleMapper;
class CMfgProcess;
class FRProfileSegment;

namespace fr::frontend {

struct TurnMapperBridge {
  // A new mapper (the caller's) that reads its controls through process and maps region only.
  CMfgModuleMapper* (*create)(CMfgProcess& process, CMfgMillTurnRegion& region) = nullptr;
  // The segment of each face the mapper's features were made from, keyed by original-body
  // face; the segments stay the mapper's.
  void (*pathProfiles)(const CMfgModuleMapper& mapper,
                       FRMap<int, FRProfileSegment*>& out) = nullptr;
  // The mapper's profile of a location type (1, 2, 3, 4, 7 or 8); segments stay the mapper's.
  void (*locationProfile)(const CMfgModuleMapper& mapper, int location,
                          AFRList<FRProfileSegment*>& out) = nullptr;
  // The turning axis and reference position the mapper used.
  void (*axis)(const CMfgModuleMapper& mapper, double axis[3], double reference[3]) = nullptr;
  // Walks from face away from previous along the turned profile; face ends on the face the
  // walk stopped at. visited collects the faces passed.
  int (*collectEndProfileFaces)(const CMfgModuleMapper& mapper, int& face, int& previous,
                                AFRList<int>& visited, int type) = nullptr;
};

// The entries of the innermost scope, else those registered at load.
TurnMapperBridge& GetTurnMapperBridge();

// Puts bridge (copied) in place of the current entries for the scope, then gives back those
// in place before.
class TurnMapperBridgeScope {
 public:
  explicit TurnMapperBridgeScope(const TurnMapperBridge& bridge);
  TurnMapperBridgeScope(const TurnMapperBridgeScope&) = delete;
  TurnMapperBridgeScope& operator=(const TurnMapperBridgeScope&) = delete;
  ~TurnMapperBridgeScope();

 private:
  TurnMapperBridge m_previous;
};

}  // namespace fr::frontend
