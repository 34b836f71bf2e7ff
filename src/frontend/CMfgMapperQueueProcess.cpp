#include "frontend/CMfgMapperQueueProcess.h"

#include "frontend/detail/CoreScope.h"
#include "frontend/detail/RunSteps.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgModuleMapper.h"
#include "modeler/handles/MILControls.h"

CMfgMapperQueueProcess::CMfgMapperQueueProcess(const CMfgMapperQueueProcess& other)
    : CMfgProcess(other),
      m_hole(other.m_hole),
      m_compoundHole(other.m_compoundHole),
      m_milling(other.m_milling),
      m_filletedPocket(other.m_filletedPocket) {}

CMfgMapperQueueProcess& CMfgMapperQueueProcess::operator=(const CMfgMapperQueueProcess& other) {
  if (this == &other) return *this;
  CMfgProcess::operator=(other);
  m_hole = other.m_hole;
  m_compoundHole = other.m_compoundHole;
  m_milling = other.m_milling;
  m_filletedPocket = other.m_filletedPocket;
  return *this;
}

CMfgMapperQueueProcess::~CMfgMapperQueueProcess() {
  fr::frontend::detail::DeleteObjects(m_accepted);
}

void CMfgMapperQueueProcess::QueueHoleAndPocketMappers(CMfgList<CMfgModuleMapper*>& queue) const {
  fr::frontend::detail::QueueHoleAndPocketMappers(GetControls(), m_hole, m_compoundHole, m_milling,
                                                  m_filletedPocket, queue);
}

int CMfgMapperQueueProcess::RunQueue(int& working, CMfgList<CMfgObject*>& out, int& original,
                                     const BuildQueue& build, const MapQueue& map) {
  fr::frontend::detail::CoreScope core(original);
  const CMfgControls controls = GetControls();
  (void)mil_set_control_state(MIL_CONTROL_ALLOW_SIM_GEOMETRY,
                              controls.GetSimplifiedGeometryFlag() ? 1 : 0);
  CMfgList<CMfgModuleMapper*> queue;
  build(queue);
  const auto deleteQueue = [&queue] {
    while (!queue.IsEmpty()) delete queue.RemoveHead();
  };

  CMfgMapperContext context(original);
  context.SetFaceMap(CMfgMapperContext::BuildFaceMap(working, original));
  int body = working;
  try {
    map(queue, context, body);
  } catch (...) {
    deleteQueue();
    fr::frontend::detail::DeleteObjects(m_accepted);
    working = body;
    throw;
  }
  deleteQueue();
  working = body;
  out.AddTail(m_accepted);
  m_accepted.RemoveAll();

  fr::frontend::detail::LinkAndFilter(controls, out);
  core.Close();
  return out.GetCount();
}
