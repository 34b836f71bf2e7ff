// Throw-away probe.
#include "fixtures/GrooveFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MILControls.h"
#include "turn/AafrFeature.h"
#include "turn/AafrGrooveRecogniser.h"
#include "turn/AafrGrooveSignatures.h"
#include "turn/AafrProfile.h"
#include "turn/AafrSignature.h"
#include "turn/TfrCallBack.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"

namespace {

std::string Letters(const AafrProfile& p) {
  std::string s;
  for (int i = 0; i < p.GetNumEntities(); ++i) {
    AafrEntity* e = p.GetEntity(i);
    // The comma joins both appends into one statement, so the else below still pairs with this if.
    if (auto* ed = fr::turn::EdgeOf(e)) s += ed->GetLetter(), s += ed->IsBlend() ? "*" : "";
    else s += e->GetConvex() ? "+" : "-";
  }
  return s;
}

// Prints each stage of a run on a shaft with two square grooves, one 0.005 wide and 0.003 deep,
// the other 0.002 wide and 0.002 deep. The assertions cover only the set-up and the profile;
// regions, grooves and sides are printed for reading.
TEST(KernelProbe, T3) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  MILControls::setBodySenseFlag(1);
  const PK_BODY_t tag = fr::fixtures::makeTurnedPart(
      fr::fixtures::groovedShaftSection(0.02, 0.1, {{0.04, 0.045, 0.003}, {0.07, 0.072, 0.002}}));
  ASSERT_NE(tag, 0);
  TfrCallBackScope scope;
  scope.Install(&AafrGrooveSignatureCallback);
  {
    // The inner block ends the recogniser's life before the callback scope is restored, so the
    // signature callback stays installed for as long as the recogniser exists.
    AafrGrooveRecogniser r{MOD_BODY(tag)};
    ASSERT_EQ(r.SetTurningAxis(FRPosition(0, 0, 0), FRXAxis, FRZAxis), 1);
    ASSERT_EQ(r.BuildProfile(), 1);
    r.PrepareProfile();
    std::printf("profile %s\n", Letters(*r.GetProfile()).c_str());
    // Vertices and edges alternate from entity 0, so the odd indices are the edges and EdgeOf can
    // be used without a null check.
    for (int i = 1; i < r.GetProfile()->GetNumEntities(); i += 2) {
      auto* e = fr::turn::EdgeOf(r.GetProfile()->GetEntity(i));
      std::printf(" edge %d partner %d part %d\n", i, e->GetCoedge().owner_face_partner().data(), e->GetPartnerFace().data());
    }
    AFR_Lin_List regions, grooves;
    r.FindGrooveRegions(regions);
    std::printf("regions %d\n", regions.num_entry());
    for (int i = 0; i < regions.num_entry(); ++i)
      std::printf(" region %d: %d entities\n", i, static_cast<AafrFeature*>(regions[i])->GetRunLength());
    int m = r.MatchGrooves(regions, grooves);
    std::printf("match %d grooves %d\n", m, grooves.num_entry());
    for (int i = 0; i < grooves.num_entry(); ++i) {
      auto* g = static_cast<AafrFeature*>(grooves[i]);
      FRUnitVector d; double dims[6];
      g->GetDimensions(d, dims);
      std::printf(" groove %s edges %d virtual %d dims %g %g %g %g %g %g\n", g->GetName(), g->GetNumEdges(), g->IsVirtualGroove(), dims[0], dims[1], dims[2], dims[3], dims[4], dims[5]);
    }
    // Matching fills the grooves it accepts, so this ring can be shorter than the one printed
    // before it.
    std::printf("profile after %s\n", Letters(*r.GetProfile()).c_str());
    // This list starts empty, unlike the one in GrooveRun, so it is walked from 0 and can be
    // deleted in full beside the grooves without freeing one twice.
    AFR_Lin_List sides;
    r.FindProfileSides(sides);
    for (int i = 0; i < sides.num_entry(); ++i) {
      auto* g = static_cast<AafrFeature*>(sides[i]);
      std::printf(" side cat %d type %d entities %d\n", g->GetCategory(), g->GetGrooveType(), g->GetRunLength());
    }
    for (int i = 0; i < regions.num_entry(); ++i) delete static_cast<AafrFeature*>(regions[i]);
    for (int i = 0; i < grooves.num_entry(); ++i) delete static_cast<AafrFeature*>(grooves[i]);
    for (int i = 0; i < sides.num_entry(); ++i) delete static_cast<AafrFeature*>(sides[i]);
  }
  scope.Restore();
}

}  // namespace
#include "turn/AafrLinkAttribs.h"
#include "base/geometry/FRTransf.h"
namespace {
// Follows the part link of one face through a copy, a transform and a section, printing the link
// of every face after each step. Only the session reset is asserted.
TEST(KernelProbe, Links) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const PK_BODY_t tag = fr::fixtures::makeTurnedPart(fr::fixtures::shaftSection(0.02, 0.1));
  MOD_BODY b(tag);
  // The attribute has to be defined before a link can be set on a face.
  DefinePartLinkAttribute(b.face().entity());
  // Only this face is given a link, to itself; the copy's other faces show what GetPartLink
  // returns where none was set here.
  SetPartLink(b.face(), b.face());
  std::printf("self link %d -> %d\n", b.face().data(), GetPartLink(b.face()).data());
  MOD_BODY c = CopyBodyWithPartLinks(b);
  MODENT_LIST faces; c.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) std::printf("copy face %d -> %d\n", faces.get(i), GetPartLink(MOD_FACE(faces.get(i))).data());
  // A turn by 0.0 moves nothing, so a link that differs afterwards was changed by the transform
  // call itself.
  c.transform(GetRotateTransf(0.0, FRXAxis));
  MODENT_LIST f2; c.all_faces(f2);
  for (int i = 0; i < f2.num_ents(); ++i) std::printf("moved face %d -> %d\n", f2.get(i), GetPartLink(MOD_FACE(f2.get(i))).data());
  MODENT_LIST fr, bk;
  // Cuts through the axis with the plane z = 0, which gives pieces in two lists; the first entry
  // of the second list is the half examined below.
  c.section(FRPosition(0,0,0), FRZAxis, fr, bk);
  MOD_BODY h(bk.get(0));
  MODENT_LIST f3; h.all_faces(f3);
  for (int i = 0; i < f3.num_ents(); ++i) std::printf("half face %d -> %d\n", f3.get(i), GetPartLink(MOD_FACE(f3.get(i))).data());
  // Takes the attribute away again so that it does not carry over into later tests.
  RemovePartLinkAttribute();
}
}
