// What a mill-turn region record, which sits below this folder, asks of its region data:
// registered with the record's services when the library loads.

#include "features/CMfgMillTurnRegion.h"
#include "turn/TfrFeature.h"

namespace {

class TurnRegionDataServices : public fr::features::MillTurnRegionDataServices {
 public:
  void Delete(TfrRegion* data) override { delete data; }
  void GetFaces(const TfrRegion& data, AFRList<int>& faces) override { faces.push(data.faces); }
  void GetAxis(const TfrRegion& data, double axis[3]) override { data.GetAxis(axis); }
  void GetReferencePosition(const TfrRegion& data, double position[3]) override {
    data.GetReferencePosition(position);
  }
};

[[maybe_unused]] const bool kRegionDataRegistered = [] {
  static TurnRegionDataServices services;
  fr::features::SetMillTurnRegionDataServices(&services);
  return true;
}();

}  // namespace
