/*
 * Prepares and clears the kernel state around each test and turns bodies and chains into lists
 * that tests can compare. Recognise fills a Chains, whose destructor deletes the chains in it, so
 * ChainFaces must run while that Chains is alive.
 */
#include "GenericHoleTestSupport.h"

#include "core/control/AfrMarkers.h"
#include "core/control/AfrStamps.h"
#include "holes/generic/FGHoleEntry.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"

namespace fr::generic_hole_test {

void GenericHoleTest::SetUp() {
  // The reset comes before the definitions, so they are made in the session the test then uses.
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
  // Definitions are released only after the attribute objects made from them are deleted.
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
  // A null handle means no face matched; among several, the first wins.
  return faces.empty() ? MOD_FACE() : faces.front();
}

Chains::~Chains() {
  while (list.num_entry() > 0) delete list.pop();
}

void Recognise(const MOD_BODY& body, const FGHoleOptions& options, Chains& chains) {
  AFRList<int> all;
  // The entry point takes a non-const pointer; a copy keeps the caller's options unchanged.
  FGHoleOptions copy = options;
  (void)afr_ghole_feat_coax_chains(body.data(), all, &copy, chains.list);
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
