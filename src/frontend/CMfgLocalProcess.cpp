#include "frontend/CMfgLocalProcess.h"

#include "base/geometry/FRVector.h"
#include "features/CMfgFeature.h"
#include "features/CMfgHoleChain.h"
#include "features/FRHoleFeature.h"
#include "frontend/CMfgDirectionClueFilter.h"
#include "frontend/CMfgInterpretationBuilder.h"
#include "frontend/detail/CoreScope.h"
#include "frontend/detail/FeatureLists.h"
#include "frontend/detail/RunSteps.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "geomutil/FRFaceUtil.h"
#include "mappers/CMfgHoleMapper.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgMcPocketMapper.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

namespace {

using fr::frontend::detail::AsFeature;
using fr::frontend::detail::Features;

// Faces of the hole chains the hole mapper could take out of the body.
void RemovedHoleChainFaces(const CMfgList<CMfgObject*>& features, AFRList<int>& out) {
  for (CMfgFeature* f : Features(features)) {
    const auto* chain = dynamic_cast<const CMfgHoleChain*>(f);
    if (!chain || f->GetModuleName() != MFG_MODULE_HOLE || !chain->GetData() ||
        !chain->GetData()->GetSuppressibleFlag()) {
      continue;
    }
    AFRList<int> faces;
    f->GetFeatureFaces(faces);
    out.add(faces);
  }
}

}  // namespace

CMfgLocalProcess::CMfgLocalProcess(const CMfgLocalProcess& other) : CMfgProcess(other) {
  *this = other;
}

CMfgLocalProcess& CMfgLocalProcess::operator=(const CMfgLocalProcess& other) {
  if (this == &other) return *this;
  CMfgProcess::operator=(other);
  m_hole = other.m_hole;
  m_compoundHole = other.m_compoundHole;
  m_milling = other.m_milling;
  m_filletedPocket = other.m_filletedPocket;
  m_level = other.m_level;
  m_selected = other.m_selected;
  return *this;
}

CMfgLocalProcess::~CMfgLocalProcess() { fr::frontend::detail::DeleteObjects(m_run); }

void CMfgLocalProcess::SetRecognitionLevel(int level) {
  if (level >= 0 && level <= 2) m_level = level;
}

void CMfgLocalProcess::BuildMapperQueue(CMfgList<CMfgModuleMapper*>& queue) {
  fr::frontend::detail::QueueHoleAndPocketMappers(GetControls(), m_hole, m_compoundHole, m_milling,
                                                  m_filletedPocket, queue);
}

int CMfgLocalProcess::Run(int& working, CMfgList<CMfgObject*>& out, int& original) {
  fr::frontend::detail::CoreScope core(original);
  const CMfgControls controls = GetControls();
  CMfgBodySenseControls sense;
  controls.GetBodySenseControls(sense);
  (void)mil_set_control_state(MIL_CONTROL_ALLOW_SIM_GEOMETRY,
                              controls.GetSimplifiedGeometryFlag() ? 1 : 0);
  double setupValues[3] = {0.0, 0.0, 0.0};
  controls.GetSetup(setupValues);
  const FRUnitVector setup(setupValues[0], setupValues[1], setupValues[2]);
  const bool setupMode = setup != FRNullUnitVector && controls.GetUseSetupAsFilterFlag() == 0;

  if (m_level == 2) {
    const AFRList<int> selected = m_selected;
    for (int i = 0; i < selected.num_entry(); ++i) {
      MODENT_LIST adjacent;
      (void)MOD_FACE(selected[i]).get_adjacent_faces(adjacent);
      for (int k = 0; k < adjacent.num_ents(); ++k) m_selected.add(adjacent.get(k));
    }
  }
  CMfgList<CMfgModuleMapper*> queue;
  BuildMapperQueue(queue);
  const auto deleteQueue = [&queue] {
    while (!queue.IsEmpty()) delete queue.RemoveHead();
  };

  CMfgMapperContext context(original);
  context.SetFaceMap(CMfgMapperContext::BuildFaceMap(working, original));
  AFRList<int> current;
  CMfgMapperContext::TransferFacesByPosition(original, working, m_selected, current);
  int body = working;
  AFRList<int> setupFaces;
  (void)mil_set_control_state(MIL_CONTROL_BODY_SENSE, sense.GetBodySenseFlag());
  if (setupMode) {
    AFRList<int> around;
    MOD_BODY handle(body);
    FRUnitVector direction = setup;
    FRFaceUtil().CollectSetupFaces(handle, current, around, direction);
    current = around;
    CMfgMapperContext::MapFaceList(context.GetFaceMap(), current, setupFaces);
    (void)mil_set_control_state(MIL_CONTROL_BODY_SENSE, 1);
  }
  try {
    auto pos = queue.GetHeadPosition();
    while (pos) {
      CMfgModuleMapper* mapper = queue.GetNext(pos);
      mapper->SetLocalProcess(this);
      mapper->SetRecognitionLevel(m_level);
      if (current.num_entry() == 0) break;
      CMfgList<CMfgObject*> found;
      int newBody = 0;
      if (!mapper->MapLocal(current, body, found, newBody, &context)) {
        fr::frontend::detail::DeleteObjects(found);
        continue;
      }
      if (newBody) body = newBody;
      ValidateRecognizedFeatures(found);
      m_run.AddTail(found);
      const FRMap<int, int> map = context.GetFaceMap();
      AFRList<int> holeFaces;
      RemovedHoleChainFaces(found, holeFaces);
      found.RemoveAll();
      current.clear();
      MODENT_LIST faces;
      (void)MOD_BODY(body).all_faces(faces);
      for (int i = 0; i < faces.num_ents(); ++i) {
        int partner = 0;
        if (!map.Lookup(faces.get(i), partner)) continue;
        const bool keep = setupMode ? setupFaces.find(partner) != 0
                                    : m_selected.find(partner) && !holeFaces.find(partner);
        if (keep) current.push(faces.get(i));
      }
    }
  } catch (...) {
    deleteQueue();
    fr::frontend::detail::DeleteObjects(m_run);
    working = body;
    throw;
  }
  deleteQueue();
  working = body;
  out.AddTail(m_run);
  m_run.RemoveAll();

  fr::frontend::detail::LinkAndFilter(controls, out);
  core.Close();
  return out.GetCount();
}

void CMfgLocalProcess::ValidateRecognizedFeatures(CMfgList<CMfgObject*>& found) {
  const int level = m_level;
  const AFRList<int>& selected = m_selected;
  fr::frontend::detail::ValidateAgainstAccepted(*this, m_run, found,
                                                [level, &selected](CMfgFeature* f) {
                                                  AFRList<int> faces;
                                                  f->GetFeatureFaces(faces);
                                                  if (level == 0) {
                                                    if (faces.num_entry() == 0) return false;
                                                    for (int i = 0; i < faces.num_entry(); ++i) {
                                                      if (!selected.find(faces[i])) return false;
                                                    }
                                                    return true;
                                                  }
                                                  for (int i = 0; i < faces.num_entry(); ++i) {
                                                    if (selected.find(faces[i])) return true;
                                                  }
                                                  return false;
                                                });
}
