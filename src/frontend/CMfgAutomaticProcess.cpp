/*
 * Turns the flags and controls of the process into a queue of mappers and runs that queue over one
 * body. Run passes RunQueue two callbacks: BuildMapperQueue fills the queue, and MapBody works
 * through it, gathering what each mapper finds in m_accepted, the list that later finds are
 * checked against. The two stages share m_cornerSwitchMapper, set while queueing and compared
 * while mapping, so the queue has to be built first. The corner-protrusion passes come last, and
 * only when something was found.
 */
#include "frontend/CMfgAutomaticProcess.h"

#include "features/CMfgFeature.h"
#include "frontend/detail/FeatureLists.h"
#include "frontend/detail/RunSteps.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgHoleMapper.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgMcVolMapper.h"
#include "mappers/CMfgPatternFeatureMapper.h"
#include "mappers/CMfgUserFeatureMapper.h"

#include <memory>

// Out of line, so that the exported class's constructors and destructor are in the library.
CMfgAutomaticProcess::CMfgAutomaticProcess() = default;
CMfgAutomaticProcess::CMfgAutomaticProcess(const CMfgAutomaticProcess& other) = default;
CMfgAutomaticProcess::~CMfgAutomaticProcess() = default;

// With m_pattern at 0 MapBody makes no pattern mapper, and with m_udf at 1 BuildMapperQueue adds
// the user feature mapper.
void CMfgAutomaticProcess::SetUdfRecognitionModeOn() {
  SetMillingFeatFlag(0);
  SetHoleFlag(0);
  SetCompHoleFlag(0);
  SetFilletedPocketFlag(0);
  m_pattern = 0;
  m_udf = 1;
}

// Adds 1 when slots bar corner protrusions and 2 when pockets do: slots allowed and pockets barred
// gives 0 + 2 = 2, the mode that needs two core-pocket runs.
int CMfgAutomaticProcess::CornerProtrusionMode() const {
  CMfgPocketControls pocket;
  GetControls().GetPocketControls(pocket);
  return (pocket.IsAllowCornerProtnInSlots() == 0 ? 1 : 0) +
         (pocket.IsAllowCornerProtnInPockets() == 0 ? 2 : 0);
}

// Works on copies: nothing changes for the process until SetControls stores them back.
void CMfgAutomaticProcess::SetCornerProtrusionFlag(int flag) {
  CMfgControls controls = GetControls();
  CMfgPocketControls pocket;
  controls.GetPocketControls(pocket);
  pocket.SetCornerProtrusionFlag(flag);
  controls.SetPocketControls(pocket);
  SetControls(controls);
}

void CMfgAutomaticProcess::BuildMapperQueue(CMfgList<CMfgModuleMapper*>& queue) {
  using namespace fr::frontend::detail;
  const int mode = CornerProtrusionMode();
  // Corner protrusions in pockets come from the second core-pocket run only.
  if (mode >= 2) SetCornerProtrusionFlag(0);
  // Copied after the flag is cleared, so that in modes 2 and 3 the mappers are queued from
  // controls with corner protrusions off.
  const CMfgControls controls = GetControls();
  CMfgPocketControls pocket;
  controls.GetPocketControls(pocket);
  const int moduleSelection = mode == 3 ? 1 : pocket.GetModuleSelection();
  m_cornerSwitchMapper = nullptr;
  QueueHoleMapper(controls, GetHoleFlag(), GetCompHoleFlag(), GetMillingFeatFlag(),
                  GetFilletedPocketFlag(), queue);
  // Cavity volumes come straight after the holes, ahead of every milling mapper.
  if (m_mcVolume != 0 || m_mcVolumeSlabs != 0) {
    auto* volumes = new CMfgMcVolMapper();
    volumes->SetSlabsFlag(m_mcVolumeSlabs);
    CMfgBodySenseControls sense;
    controls.GetBodySenseControls(sense);
    volumes->SetBodySenseFlag(sense.GetBodySenseFlag());
    queue.AddTail(volumes);
  }
  (void)QueueCorePocketMappers(controls, GetMillingFeatFlag(), GetFilletedPocketFlag(),
                               mode == 2 ? 2 : 1, GetHoleFlag() == 0 ? 1 : 0, queue);
  if (mode == 2 && !queue.IsEmpty()) m_cornerSwitchMapper = queue.GetTail();
  QueuePocketMapper(controls, GetMillingFeatFlag(), GetFilletedPocketFlag(), moduleSelection,
                    queue);
  if (m_udf == 1) queue.AddTail(new CMfgUserFeatureMapper());
  // Removing the hole layers only serves the mappers after the hole mapper, and it costs more
  // than the recognition itself; with none queued after it the holes stay in the body.
  if (!queue.IsEmpty()) {
    if (auto* last = dynamic_cast<CMfgHoleMapper*>(queue.GetTail())) last->SetSuppressHoleLayers(0);
  }
}

int CMfgAutomaticProcess::Run(int& working, CMfgList<CMfgObject*>& out, int& original) {
  const auto build = [this](CMfgList<CMfgModuleMapper*>& queue) { BuildMapperQueue(queue); };
  int start = working;
  const int found =
      RunQueue(working, out, original, build,
               [this](const CMfgList<CMfgModuleMapper*>& queue, CMfgMapperContext& context,
                      int& body) { MapBody(queue, context, body); });
  // Cleared even when nothing was found, so that a later run cannot match a mapper address left
  // from this one.
  m_cornerSwitchMapper = nullptr;
  if (found == 0) return 0;
  RunCornerProtrusionPasses(start, out, original);
  // Counted only now, because the passes above may delete features and append others.
  return out.GetCount();
}

void CMfgAutomaticProcess::MapBody(const CMfgList<CMfgModuleMapper*>& queue,
                                   CMfgMapperContext& context, int& body) {
  std::unique_ptr<CMfgPatternFeatureMapper> patterns;
  if (m_pattern == 1) patterns = std::make_unique<CMfgPatternFeatureMapper>();
  const int start = body;
  auto pos = queue.GetHeadPosition();
  while (pos) {
    CMfgModuleMapper* mapper = queue.GetNext(pos);
    mapper->SetProcess(this);
    if (mapper == m_cornerSwitchMapper) SetCornerProtrusionFlag(1);
    // A failed mapper contributes nothing; what it appended goes with the list.
    CMfgOwningList<CMfgObject> found;
    int newBody = 0;
    if (mapper->Map(body, found, newBody, &context)) {
      if (newBody) body = newBody;
      ValidateRecognizedFeatures(found);
      m_accepted.AddTail(found);
      // m_accepted holds these pointers now; if the owning list kept them too, it would delete
      // them at the end of this turn.
      found.RemoveAll();
    }
    if (CMfgCallBackRegistry::CheckAbort()) break;
  }
  // Also after a stop: what was found is still grouped.
  if (patterns) {
    patterns->SetProcess(this);
    // Patterns are mapped on the body the run began with, not on one that a mapper handed back.
    int whole = start;
    int unused = 0;
    (void)patterns->Map(whole, m_accepted, unused, &context);
  }
}

// The first finds pass unchecked, since there is nothing yet for them to repeat.
void CMfgAutomaticProcess::ValidateRecognizedFeatures(CMfgList<CMfgObject*>& found) {
  if (m_accepted.IsEmpty()) return;
  fr::frontend::detail::ValidateAgainstAccepted(*this, m_accepted, found,
                                                [](CMfgFeature*) { return true; });
}
