#include "GenericHoleTestSupport.h"

#include "core/control/AfrMarkers.h"
#include "core/control/AfrStamps.h"
#include "holes/generic/FGHoleRecognizer.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"

namespace fr::generic_hole_test {

void GenericHoleTest::SetUp() {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  MILControls::setBodySenseFlag(1);
  afr_define_ghlface_attrib(MOD_ENT());
  (void)afr_define_ghlmof_attrib(MOD_ENT());
  afr_define_stamp_attrib_type(MOD_ENT());
}

void GenericHoleTest::TearDown() {
  afr_reset_stamps();
  (void)afr_delete_ghlface_attrib_objects();
  (void)afr_delete_ghlmof_attrib_objects();
  afr_release_ghlface_attrib();
  afr_release_ghlmof_attrib();
  afr_remove_stamp_attrib_type();
}

std::vector<MOD_FACE> FacesOfType(const MOD_BODY& body, mil_surf_type type) {
  MODENT_LIST faces;
  body.all_faces(faces);
  std::vector<MOD_FACE> out;
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE f(faces.get(i));
    if (f.analytic_type() == type) out.push_back(f);
  }
  return out;
}

MOD_FACE FaceOfType(const MOD_BODY& body, mil_surf_type type) {
  std::vector<MOD_FACE> faces = FacesOfType(body, type);
  return faces.empty() ? MOD_FACE() : faces.front();
}

Chains::~Chains() {
  while (list.num_entry() > 0) delete list.pop();
}

void Recognise(const MOD_BODY& body, const FGHoleOptions& options, Chains& chains) {
  MODENT_LIST candidates;
  body.all_faces(candidates);
  FGHoleRecognizer recogniser(MOD_BODY(), &options);
  AFR_Lin_List partials, merged;
  recogniser.PrefilterPartialFaces(candidates);
  int id = 0;
  while (candidates.num_ents() > 0) {
    const MOD_FACE seed(candidates.get(0));
    candidates.remove(seed.data());
    AFRList<FAtomicHoleFeature*> features;
    if (recogniser.GrowChainFromSeed(seed, features, partials) == 0 && features.num_entry() > 0) {
      auto* chain = new FFeatureCoaxChain(features, id++);
      chains.list.push(chain);
      MODENT_LIST used;
      FGHoleGetFaces(features, used);
      for (int i = 0; i < used.num_ents(); ++i) candidates.remove(used.get(i));
    }
    for (int i = 0; i < partials.num_entry(); ++i) {
      MODENT_LIST used;
      static_cast<FAtomicHoleFeature*>(partials[i])->GetFaces(used);
      for (int k = 0; k < used.num_ents(); ++k) candidates.remove(used.get(k));
    }
  }
  recogniser.MergePartialFeatures(partials, merged);
  recogniser.AddMergedFeaturesToChains(chains.list, merged);
  afr_detach_body_ghlmof_attribs(body);
  afr_detach_body_ghlface_attribs(body);
}

std::vector<int> ChainFaces(const FFeatureCoaxChain& chain) {
  MODENT_LIST faces;
  for (int i = 0; i < chain.num_entry(); ++i)
    if (chain[i]) chain[i]->GetFaces(faces);
  std::vector<int> out;
  for (int i = 0; i < faces.num_ents(); ++i) out.push_back(faces.get(i));
  return out;
}

}  // namespace fr::generic_hole_test
