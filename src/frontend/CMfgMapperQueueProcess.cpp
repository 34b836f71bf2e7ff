/*
 * Frames the run of a mapper queue for derived processes. RunQueue lets the build callback fill
 * the queue and the map callback run it. The map callback reports through two things: body, which
 * must name the body in use when it ends, and m_accepted, which takes the features to keep.
 * Linking and filtering come last, over the features already moved to out.
 */
#include "frontend/CMfgMapperQueueProcess.h"

#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRGuard.h"
#include "base/messages/FRNotificationHub.h"
#include "base/messages/FROutcome.h"
#include "frontend/detail/CoreScope.h"
#include "frontend/detail/RunSteps.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgModuleMapper.h"
#include "modeler/handles/MILControls.h"

// The copy starts with an empty m_accepted: that list owns its features, and a second owner would
// delete them again.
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

void CMfgMapperQueueProcess::QueueHoleAndPocketMappers(CMfgList<CMfgModuleMapper*>& queue) const {
  fr::frontend::detail::QueueHoleAndPocketMappers(GetControls(), m_hole, m_compoundHole, m_milling,
                                                  m_filletedPocket, queue);
}

int CMfgMapperQueueProcess::RunQueue(int& working, CMfgList<CMfgObject*>& out, int& original,
                                     const BuildQueue& build, const MapQueue& map) {
  fr::frontend::detail::CoreScope core(original);
  CMfgOwningList<CMfgModuleMapper> queue;
  int body = working;
  // A run that fails part-way keeps nothing it found and tells the host why.
  const auto failed = [&] {
    queue.DeleteAll();
    m_accepted.DeleteAll();
    // The map callback may have exchanged the body before the exception, so the caller is given
    // the one in use then.
    working = body;
    FROutcome outcome(FRErrorModule.MessageCode(FRErrorModuleRows::FR_EXCEPTION));
    (void)afr_notify_application(FRErrorModule.MessageCode(FRErrorModuleRows::FR_FAILED), &outcome);
  };
  return fr::Guarded(
      0,
      [&] {
        const CMfgControls controls = GetControls();
        (void)mil_set_control_state(MIL_CONTROL_ALLOW_SIM_GEOMETRY,
                                    controls.GetSimplifiedGeometryFlag() ? 1 : 0);
        build(queue);
        CMfgMapperContext context(original);
        context.SetFaceMap(CMfgMapperContext::BuildFaceMap(working, original));
        map(queue, context, body);
        queue.DeleteAll();
        working = body;
        out.AddTail(m_accepted);
        // Empties the list without deleting, since the features now belong to whoever holds out.
        m_accepted.RemoveAll();

        fr::frontend::detail::LinkAndFilter(controls, out);
        core.Close();
        return out.GetCount();
      },
      failed);
}
