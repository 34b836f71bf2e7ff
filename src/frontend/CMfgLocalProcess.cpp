/*
 * Runs the hole and pocket mappers on a selection made on the original body. RunQueue supplies the
 * frame, and MapSelection does the work: it carries the selection over to the working body, runs
 * the mappers in turn, validates what each one found and collects the rest in m_accepted. A mapper
 * may put a new body in place of the old one, so the faces for the next mapper are worked out
 * afresh through the face map. Two numberings are in play: m_selected holds faces of the original
 * body, current those of the working body.
 */
#include "frontend/CMfgLocalProcess.h"

#include "base/geometry/FRVector.h"
#include "features/CMfgFeature.h"
#include "features/CMfgHoleChain.h"
#include "features/FRHoleFeature.h"
#include "frontend/detail/FeatureLists.h"
#include "frontend/detail/RunSteps.h"
#include "geomutil/FRFaceUtil.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgModuleMapper.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

namespace {

using fr::frontend::detail::Features;

}  // namespace

// Faces of the hole chains the hole mapper could take out of the body.
void CMfgLocalProcess::RemoveRecognizedHoleChainFaces(const CMfgList<CMfgObject*>& features,
                                                      AFRList<int>& out) {
  for (CMfgFeature* f : Features(features)) {
    // Only chains made by the hole mapper, with data and the suppressible flag set, give up their
    // faces; the faces of other holes stay available to the next mapper.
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

void CMfgLocalProcess::SetRecognitionLevel(int level) {
  if (level >= 0 && level <= 2) m_level = level;
}

void CMfgLocalProcess::BuildMapperQueue(CMfgList<CMfgModuleMapper*>& queue) {
  QueueHoleAndPocketMappers(queue);
}

int CMfgLocalProcess::Run(int& working, CMfgList<CMfgObject*>& out, int& original) {
  const auto build = [this](CMfgList<CMfgModuleMapper*>& queue) { BuildMapperQueue(queue); };
  return RunQueue(
      working, out, original, build,
      [this, original](const CMfgList<CMfgModuleMapper*>& queue, CMfgMapperContext& context,
                       int& body) { MapSelection(queue, context, original, body); });
}

void CMfgLocalProcess::MapSelection(const CMfgList<CMfgModuleMapper*>& queue,
                                    CMfgMapperContext& context, int original, int& body) {
  const CMfgControls controls = GetControls();
  CMfgBodySenseControls sense;
  controls.GetBodySenseControls(sense);
  double setupValues[3] = {0.0, 0.0, 0.0};
  controls.GetSetup(setupValues);
  const FRUnitVector setup(setupValues[0], setupValues[1], setupValues[2]);
  // Setup mode needs a setup vector that is not null and the filter flag at 0; otherwise the
  // selection alone chooses the faces.
  const bool setupMode = setup != FRNullUnitVector && controls.GetUseSetupAsFilterFlag() == 0;

  if (m_level == 2) {
    // The loop runs over a copy because m_selected grows inside it. Selecting face 5 with
    // neighbours 6 and 7 gives 5, 6 and 7, but not the neighbours of 6.
    const AFRList<int> selected = m_selected;
    for (int i = 0; i < selected.num_entry(); ++i) {
      MODENT_LIST adjacent;
      (void)MOD_FACE(selected[i]).get_adjacent_faces(adjacent);
      for (int k = 0; k < adjacent.num_ents(); ++k) m_selected.add(adjacent.get(k));
    }
  }
  AFRList<int> current;
  CMfgMapperContext::TransferFacesByPosition(original, body, m_selected, current);
  AFRList<int> setupFaces;
  (void)mil_set_control_state(MIL_CONTROL_BODY_SENSE, sense.GetBodySenseFlag());
  if (setupMode) {
    AFRList<int> around;
    MOD_BODY handle(body);
    FRUnitVector direction = setup;
    FRFaceUtil().CollectSetupFaces(handle, current, around, direction);
    current = around;
    // Kept as faces of the original body, so that they can be found again after a mapper has
    // changed the working body.
    CMfgMapperContext::MapFaceList(context.GetFaceMap(), current, setupFaces);
    (void)mil_set_control_state(MIL_CONTROL_BODY_SENSE, 1);
  }
  auto pos = queue.GetHeadPosition();
  while (pos) {
    CMfgModuleMapper* mapper = queue.GetNext(pos);
    mapper->SetLocalProcess(this);
    mapper->SetRecognitionLevel(m_level);
    if (current.num_entry() == 0) break;
    // A failed mapper contributes nothing; what it appended goes with the list.
    CMfgOwningList<CMfgObject> found;
    int newBody = 0;
    // After a failure body and current stay as they were, and the next mapper starts from the same
    // faces.
    if (!mapper->MapLocal(current, body, found, newBody, &context)) continue;
    if (newBody) body = newBody;
    ValidateRecognizedFeatures(found);
    AFRList<int> holeFaces;
    RemoveRecognizedHoleChainFaces(found, holeFaces);
    m_accepted.AddTail(found);
    // Empties the list without deleting: m_accepted owns the features now, and found would
    // otherwise delete them at the end of this pass.
    found.RemoveAll();
    const FRMap<int, int> map = context.GetFaceMap();
    current.clear();
    MODENT_LIST faces;
    (void)MOD_BODY(body).all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
      int partner = 0;
      // A face without a partner on the original body cannot be matched to the selection and is
      // left out.
      if (!map.Lookup(faces.get(i), partner)) continue;
      // A selected face that belongs to a removable hole chain just found is dropped, so the next
      // mapper does not get it. In setup mode only membership of setupFaces counts.
      const bool keep = setupMode ? setupFaces.find(partner) != 0
                                  : m_selected.find(partner) && !holeFaces.find(partner);
      if (keep) current.push(faces.get(i));
    }
  }
}

void CMfgLocalProcess::ValidateRecognizedFeatures(CMfgList<CMfgObject*>& found) {
  const int level = m_level;
  const AFRList<int>& selected = m_selected;
  fr::frontend::detail::ValidateAgainstAccepted(*this, m_accepted, found,
                                                [level, &selected](CMfgFeature* f) {
                                                  AFRList<int> faces;
                                                  f->GetFeatureFaces(faces);
                                                  // With faces 4 and 5 on a feature and only 4
                                                  // selected, level 0 rejects it and levels 1 and 2
                                                  // keep it. A feature without faces is rejected at
                                                  // every level.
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
