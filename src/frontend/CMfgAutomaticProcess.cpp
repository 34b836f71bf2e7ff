#include "frontend/CMfgAutomaticProcess.h"

#include "base/geometry/FRVector.h"
#include "core/control/AfrSession.h"
#include "features/CMfgFeature.h"
#include "features/CMfgMillingFeature.h"
#include "frontend/CMfgDirectionClueFilter.h"
#include "frontend/CMfgInterpretationBuilder.h"
#include "frontend/detail/CoreScope.h"
#include "frontend/detail/FeatureLists.h"
#include "frontend/detail/RunSteps.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgHoleMapper.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgMcPocketMapper.h"
#include "mappers/CMfgPatternFeatureMapper.h"
#include "mappers/CMfgUserFeatureMapper.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLFace.h"

#include <memory>
#include <vector>

namespace {

using fr::frontend::detail::CoreScope;

}  // namespace

CMfgAutomaticProcess::CMfgAutomaticProcess(const CMfgAutomaticProcess& other) : CMfgProcess(other) {
  *this = other;
}

CMfgAutomaticProcess& CMfgAutomaticProcess::operator=(const CMfgAutomaticProcess& other) {
  if (this == &other) return *this;
  CMfgProcess::operator=(other);
  m_hole = other.m_hole;
  m_compoundHole = other.m_compoundHole;
  m_milling = other.m_milling;
  m_filletedPocket = other.m_filletedPocket;
  m_udf = other.m_udf;
  m_pattern = other.m_pattern;
  m_mcVolume = other.m_mcVolume;
  m_mcVolumeSlabs = other.m_mcVolumeSlabs;
  return *this;
}

CMfgAutomaticProcess::~CMfgAutomaticProcess() { fr::frontend::detail::DeleteObjects(m_accepted); }

void CMfgAutomaticProcess::SetUdfRecognitionModeOn() {
  m_milling = m_hole = m_compoundHole = m_filletedPocket = m_pattern = 0;
  m_udf = 1;
}

void CMfgAutomaticProcess::BuildMapperQueue(CMfgList<CMfgModuleMapper*>& queue) {
  fr::frontend::detail::QueueHoleAndPocketMappers(GetControls(), m_hole, m_compoundHole, m_milling,
                                                  m_filletedPocket, queue);
  if (m_udf == 1) queue.AddTail(new CMfgUserFeatureMapper());
  // Removing the hole layers only serves the mappers after the hole mapper, and it costs more
  // than the recognition itself; with none queued after it the holes stay in the body.
  if (!queue.IsEmpty()) {
    if (auto* last = dynamic_cast<CMfgHoleMapper*>(queue.GetTail())) last->SetSuppressHoleLayers(0);
  }
}

int CMfgAutomaticProcess::Run(int& working, CMfgList<CMfgObject*>& out, int& original) {
  CoreScope core(original);
  const CMfgControls controls = GetControls();
  (void)mil_set_control_state(MIL_CONTROL_ALLOW_SIM_GEOMETRY,
                              controls.GetSimplifiedGeometryFlag() ? 1 : 0);

  CMfgList<CMfgModuleMapper*> queue;
  BuildMapperQueue(queue);
  const auto deleteQueue = [&queue] {
    while (!queue.IsEmpty()) delete queue.RemoveHead();
  };

  std::unique_ptr<CMfgPatternFeatureMapper> patterns;
  if (m_pattern == 1) patterns = std::make_unique<CMfgPatternFeatureMapper>();

  CMfgMapperContext context(original);
  context.SetFaceMap(CMfgMapperContext::BuildFaceMap(working, original));
  const int start = working;
  int current = working;
  try {
    auto pos = queue.GetHeadPosition();
    while (pos) {
      CMfgModuleMapper* mapper = queue.GetNext(pos);
      mapper->SetProcess(this);
      CMfgList<CMfgObject*> found;
      int newBody = 0;
      const int ok = mapper->Map(current, found, newBody, &context);
      if (ok) {
        if (newBody) current = newBody;
        ValidateRecognizedFeatures(found);
        m_accepted.AddTail(found);
        found.RemoveAll();
      } else {
        // A failed mapper contributes nothing; what it appended is not kept anywhere else.
        fr::frontend::detail::DeleteObjects(found);
      }
      if (CMfgCallBackRegistry::CheckAbort()) break;
    }
    // Also after a stop: what was found is still grouped.
    if (patterns) {
      patterns->SetProcess(this);
      int body = start;
      int unused = 0;
      (void)patterns->Map(body, m_accepted, unused, &context);
    }
  } catch (...) {
    deleteQueue();
    fr::frontend::detail::DeleteObjects(m_accepted);
    working = current;
    throw;
  }
  deleteQueue();
  out.AddTail(m_accepted);
  m_accepted.RemoveAll();
  working = current;

  fr::frontend::detail::LinkAndFilter(controls, out);
  core.Close();
  return out.GetCount();
}

void CMfgAutomaticProcess::ValidateRecognizedFeatures(CMfgList<CMfgObject*>& found) {
  if (m_accepted.IsEmpty()) return;
  fr::frontend::detail::ValidateAgainstAccepted(*this, m_accepted, found,
                                                [](CMfgFeature*) { return true; });
}
