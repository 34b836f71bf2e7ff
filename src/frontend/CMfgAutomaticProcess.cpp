#include "frontend/CMfgAutomaticProcess.h"

#include "base/geometry/FRVector.h"
#include "core/control/AfrSession.h"
#include "features/CMfgFeature.h"
#include "features/CMfgMillingFeature.h"
#include "frontend/CMfgDirectionClueFilter.h"
#include "frontend/CMfgInterpretationBuilder.h"
#include "frontend/detail/FeatureLists.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgHoleMapper.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgMcPocketMapper.h"
#include "mappers/CMfgPatternFeatureMapper.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLFace.h"

#include <memory>
#include <vector>

namespace {

using fr::frontend::detail::AsFeature;
using fr::frontend::detail::Features;

void DeleteAll(CMfgList<CMfgObject*>& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

// Faces of g include every face of f.
bool Covers(CMfgFeature* g, const AFRList<int>& facesOfF) {
  AFRList<int> own;
  g->GetFeatureFaces(own);
  if (own.num_entry() < facesOfF.num_entry()) return false;
  for (int i = 0; i < facesOfF.num_entry(); ++i) {
    if (!own.find(facesOfF[i])) return false;
  }
  return true;
}

void CollectIslands(CMfgFeature* f, CMfgList<CMfgObject*>& out) {
  const int t = f->GetType();
  if (t != MFG_POCKET_FEATURE && t != MFG_SLOT_FEATURE && t != MFG_BOSS_FEATURE) return;
  (void)static_cast<CMfgMillingFeature*>(f)->GetIslandFeatures(out);
}

// The recognition core stays open for the mappers and is closed on every way out, an
// exception included, so that the next run finds no prefix and no definitions left over.
class CoreScope {
 public:
  explicit CoreScope(int original) : m_original(original) {
    (void)afr_initialize(m_original, "KORL-AFR");
  }
  CoreScope(const CoreScope&) = delete;
  CoreScope& operator=(const CoreScope&) = delete;
  ~CoreScope() { Close(); }
  void Close() {
    if (m_open) (void)afr_terminate(m_original);
    m_open = false;
  }

 private:
  int m_original;
  bool m_open = true;
};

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

CMfgAutomaticProcess::~CMfgAutomaticProcess() { DeleteAll(m_accepted); }

void CMfgAutomaticProcess::SetUdfRecognitionModeOn() {
  m_milling = m_hole = m_compoundHole = m_filletedPocket = m_pattern = 0;
  m_udf = 1;
}

void CMfgAutomaticProcess::BuildMapperQueue(CMfgList<CMfgModuleMapper*>& queue) {
  const CMfgControls controls = GetControls();
  CMfgBodySenseControls sense;
  controls.GetBodySenseControls(sense);
  if (m_hole == 1 || m_compoundHole == 1) {
    auto* holes = new CMfgHoleMapper();
    // No later mapper needs a body without holes then.
    if (m_milling == 0 && m_filletedPocket == 0) holes->SetSuppressHoleLayers(0);
    holes->SetCompHoleFlag(m_compoundHole);
    holes->SetHoleFlag(m_hole);
    holes->SetBodySenseFlag(sense.GetBodySenseFlag());
    queue.AddTail(holes);
  }
  // Milled features come from pocket recognition; it also stands in for the core's pocket
  // mapper, which this library does not have yet.
  if (m_milling == 1 || m_filletedPocket == 1) {
    auto* pockets = new CMfgMcPocketMapper();
    pockets->SetFilletedPocketFlag(m_filletedPocket);
    pockets->SetBodySenseFlag(sense.GetBodySenseFlag());
    queue.AddTail(pockets);
  }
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
        DeleteAll(found);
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
    DeleteAll(m_accepted);
    working = current;
    throw;
  }
  deleteQueue();
  out.AddTail(m_accepted);
  m_accepted.RemoveAll();
  working = current;

  CMfgFeatureInteraction interaction;
  interaction.Generate(out);
  CMfgInterpretationBuilder().LinkInterpretations(out);

  CMfgPocketControls pocket;
  controls.GetPocketControls(pocket);
  if (pocket.GetNumClues() > 0) {
    double clues[3 * CMfgPocketControls::kMaxClues] = {};
    const int count = pocket.GetDirectionClue(clues);
    CMfgDirectionClueFilter filter;
    filter.SetDirections(count, clues);
    filter.SetPruneFlag(pocket.GetIgnoreOtherClueDirns());
    filter.Filter(out);
  }
  double setup[3] = {0.0, 0.0, 0.0};
  controls.GetSetup(setup);
  if (FRUnitVector(setup[0], setup[1], setup[2]) != FRNullUnitVector &&
      controls.GetUseSetupAsFilterFlag()) {
    CMfgDirectionClueFilter filter;
    filter.SetDirections(1, setup);
    filter.SetPruneFlag(1);
    filter.Filter(out);
  }
  core.Close();
  return out.GetCount();
}

void CMfgAutomaticProcess::ValidateRecognizedFeatures(CMfgList<CMfgObject*>& found) {
  if (m_accepted.IsEmpty()) return;
  AttachFeatureFaceAttributes(m_accepted);
  auto pos = found.GetHeadPosition();
  while (pos) {
    const auto here = pos;
    CMfgFeature* f = AsFeature(found.GetNext(pos));
    if (!f) continue;
    AFRList<int> faces;
    f->GetFeatureFaces(faces);
    CMfgList<CMfgObject*> sharing;
    for (int i = 0; i < faces.num_entry(); ++i) {
      CMfgFaceAttribute* a = CMfgFaceAttribute::Find(MOD_FACE(faces[i]));
      if (!a) continue;
      CMfgList<CMfgObject*> owners;
      a->GetFeatures(owners);
      for (CMfgFeature* g : Features(owners)) {
        if (g && g->GetType() != MFG_MCVOL_FEATURE && !sharing.Find(g)) sharing.AddTail(g);
      }
    }
    bool covered = false;
    for (CMfgFeature* g : Features(sharing)) covered = covered || (g && Covers(g, faces));
    if (covered) {
      CMfgList<CMfgObject*> islands;
      CollectIslands(f, islands);
      CMfgFeatureInteraction::RemoveFeatureLinks(f);
      for (CMfgFeature* i : Features(islands)) {
        if (i && !found.Find(i)) found.AddTail(i);
      }
      found.RemoveAt(here);
      delete f;
      continue;
    }
    if (CheckFeatureConsolidation(f, sharing) == 1) {
      for (CMfgFeature* g : Features(sharing)) {
        CMfgFeatureInteraction::RemoveFeatureLinks(g);
        if (auto at = m_accepted.Find(g)) m_accepted.RemoveAt(at);
        AFRList<int> gFaces;
        g->GetFeatureFaces(gFaces);
        for (int i = 0; i < gFaces.num_entry(); ++i) {
          if (CMfgFaceAttribute* a = CMfgFaceAttribute::Find(MOD_FACE(gFaces[i]))) {
            a->RemoveFeature(g);
          }
        }
      }
      f->SetModuleInterpretationList(sharing);
    }
  }
  RemoveFeatureFaceAttributes();
}
