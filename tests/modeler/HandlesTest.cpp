// Handles, status results, entity lists, the modeler switches and the host callbacks.

#include "ModelerTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/handles/MILControls.h"
#include "modeler/handles/MILSimplification.h"
#include "modeler/operations/mil_plane.h"
#include "modeler/topology/MDLAssemblyInstance.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLVertex.h"

#include <cstdarg>

namespace fr::modeler_test {
namespace {

// Checks the layer between callers and the kernel: handles that carry an integer tag, the status
// results, the lists of tags, the modeler switches and the functions a host supplies. Several
// tests use made-up tags, since storing, comparing and converting a handle need no real entity.
// The switches are shared state, so their order within a test matters, and a host function or
// simplification is installed through a scope object for the rest of the test.
class Handles : public ModelerTest {};

// Tag 0 marks an empty handle. Depending on the call, the answer is 0, a null handle, a default
// value or MIL_STATUS_EMPTY_HANDLE, and a failed result can still be asked for its value, which is
// then the default one.
TEST_F(Handles, EmptyHandlesAnswerWithoutTheKernel) {
  EXPECT_EQ(MDLFace()(), 0);
  EXPECT_EQ(MILEdge()(), 0);
  EXPECT_EQ(MOD_VERTEX().isNULL(), 1);
  const MILReturn<FRPosition> p = MDLVertex().GetPoint();
  EXPECT_EQ(p.GetStatus(), MIL_STATUS_EMPTY_HANDLE);
  EXPECT_EQ(p.GetValue(), FRPosition());
  EXPECT_EQ(MDLFace().GetEntity().GetStatus(), MIL_STATUS_EMPTY_HANDLE);
  EXPECT_EQ(MOD_VERTEX().get_point(), FRPosition());
  MODENT_LIST list;
  EXPECT_EQ(MOD_BODY().all_faces(list), 0);
  EXPECT_EQ(MOD_FACE().get_box(), FRBox());
  EXPECT_TRUE(MOD_FACE().next().isNULL());
}

// The tags 42, 7 and 9 name nothing in the kernel. Conversion between handle kinds passes the
// integer on, and self-assignment must keep it.
TEST_F(Handles, KindsMeetOnlyThroughTheirTags) {
  MDLFace face(42);
  const MILFace mil(42);
  EXPECT_EQ(static_cast<int>(face), static_cast<int>(mil));
  EXPECT_EQ(face == 42, 1);
  EXPECT_EQ(face != MDLFace(7), 1);
  face = face;
  EXPECT_EQ(static_cast<int>(face), 42);
  EXPECT_EQ(MOD_FACE(mil).data(), 42);
  EXPECT_EQ(mil.GetKernelData() == face, 1);
  const MOD_ASSEMBLY_INSTANCE instance(MILAssemblyInstance(9));
  EXPECT_EQ(instance.data(), 9);
  EXPECT_EQ(MOD_ASSEMBLY_INSTANCE().isNULL(), 1);
}

TEST_F(Handles, EntityClassesMapToTheirIdentities) {
  const PK_BODY_t body = fixtures::makeBlock(0.01, 0.02, 0.03);
  int face = 0, edge = 0, vertex = 0, fin = 0, shell = 0;
  ASSERT_EQ(PK_BODY_ask_first_face(body, &face), 0);
  ASSERT_EQ(PK_BODY_ask_first_edge(body, &edge), 0);
  // A fin and the vertices are reached from the edge, so these calls depend on the edge found
  // above.
  ASSERT_EQ(PK_EDGE_ask_first_fin(edge, &fin), 0);
  PK_VERTEX_t ends[2] = {};
  ASSERT_EQ(PK_EDGE_ask_vertices(edge, ends), 0);
  vertex = ends[0];
  ASSERT_EQ(PK_FACE_ask_shell(face, &shell), 0);
  // A shell is a real entity without an identity of its own in this mapping, so it gets the same
  // answer as tag 0.
  const struct {
    int tag;
    mod_ent_identity identity;
  } cases[] = {{body, mod_ent_body},     {face, mod_ent_face}, {edge, mod_ent_edge},
               {vertex, mod_ent_vertex}, {fin, mod_ent_fin},   {shell, mod_ent_other},
               {0, mod_ent_other}};
  for (const auto& c : cases) EXPECT_EQ(MOD_ENT(c.tag).GetType(), c.identity) << c.tag;
}

TEST_F(Handles, ListsKeepInsertionOrderAndDuplicatesUntilAsked) {
  MDLEntList list;
  list.Push(5);
  list.Push(7);
  // Add looks for the tag first and returns 0 if it is there, while Push appends without looking.
  // The list now goes from 5 7 to 5 7 9, then to 5 7 9 5.
  EXPECT_EQ(list.Add(5), 0);
  EXPECT_EQ(list.Add(9), 1);
  list.Push(5);  // a second copy
  EXPECT_EQ(list.GetNumEnts(), 4);
  // Leaves 7 9 5. The lookup behind Find has to account for copies, or removing one would hide the
  // other.
  EXPECT_EQ(list.Remove(5), 1);  // the first copy only
  EXPECT_EQ(list[0], 7);
  EXPECT_EQ(list.Find(5), 1) << "the index still knows the second copy";
  // The second argument is both input and output: the index to search from, then the index of the
  // tag found.
  int at = 2;
  EXPECT_EQ(list.Find(7, &at), 0) << "a search from 2 does not see index 0";
  at = 0;
  EXPECT_EQ(list.Find(5, &at), 1);
  EXPECT_EQ(at, 2);
  list.Push(7);  // 7 9 5 7
  // Index 3 holds the second 7, but the 7 at index 0 goes, leaving 9 5 7.
  EXPECT_EQ(list.RemoveAt(3), 1) << "the tag at 3 is taken out where it first occurs";
  EXPECT_EQ(list[0], 9);
  // The tag comes first and the index second, giving 1 9 5 7. The Pop below takes the last 7, so
  // three tags remain for the final count.
  list.InsertAt(1, 0);
  list.InsertAt(3, 99);  // outside: nothing
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(list.Pop(), 7);
  EXPECT_EQ(list.GetAt(99), 0);
  MDLEntList empty;
  EXPECT_EQ(empty.Pop(), 0);
  list.Add(list);  // adding a list to itself adds nothing
  EXPECT_EQ(list.GetNumEnts(), 3);
}

// The fill functions return how many entities they found, not the length of the list, and keep
// what was there: 3 tags + 1 body + 6 faces + 6 faces = 16. Asking twice therefore stores each
// face twice. The count of one body relies on the session holding no other.
TEST_F(Handles, FillingAppendsAndClearingLeavesTheKernelAlone) {
  const PK_BODY_t body = fixtures::makeBlock(1, 1, 1);
  MODENT_LIST list;
  list.push(1);
  list.push(2);
  list.push(3);
  EXPECT_EQ(getBodiesInSession(list), 1);
  EXPECT_EQ(list.num_ents(), 4);
  EXPECT_EQ(list.get(3), body);
  EXPECT_EQ(getNumBodiesInSession(), 1);
  EXPECT_EQ(MOD_BODY(body).all_faces(list), 6);
  EXPECT_EQ(MOD_BODY(body).all_faces(list), 6);
  EXPECT_EQ(list.num_ents(), 16);
  list.clear();
  EXPECT_EQ(MOD_BODY(body).num_faces(), 6);
}

TEST_F(Handles, SwitchesTakeOnlyZeroOrOneAndNumbersUpToThree) {
  // -5 is not a switch value, so it tells a written answer from an untouched one. The refused 2
  // must leave the switch at 0, and a switch number out of range must leave the output alone.
  int value = -5;
  EXPECT_EQ(mil_set_control_state(MIL_CONTROL_RELAX_RESNOR, 2), 0);
  EXPECT_EQ(mil_get_control_state(MIL_CONTROL_RELAX_RESNOR, value), 1);
  EXPECT_EQ(value, 0);
  value = -5;
  EXPECT_EQ(mil_get_control_state(static_cast<MIL_CONTROL_TYPE>(4), value), 0);
  EXPECT_EQ(value, -5);
  EXPECT_EQ(mil_set_control_state(static_cast<MIL_CONTROL_TYPE>(4), 1), 0);
  EXPECT_EQ(mil_set_control_state(MIL_CONTROL_RELAX_BODY_CHECK, 0), 1);
  EXPECT_EQ(MILControls::getRelaxBodyCheck(), 0);
  EXPECT_EQ(mil_set_control_state(MIL_CONTROL_RELAX_BODY_CHECK, 1), 1);
  // The setter returns the value it replaces: 0 on the first call, then the 1 just set.
  EXPECT_EQ(MILControls::setPartnerAcrossAirFlag(1), 0);
  EXPECT_EQ(MILControls::setPartnerAcrossAirFlag(0), 1);
}

// Records what the modeler passes to the simplification's switches.
struct SwitchRecorder : modeler::MILSimplification {
  // -1 is neither setting, so a switch that was not passed on can be told from one passed as 0.
  int toleranceMode = -1, allowSim = -1;
  void simSetToleranceMode(int on) override { toleranceMode = on; }
  void srSetAllowSimGeometry(int on) override { allowSim = on; }
};

TEST_F(Handles, SimplifiedGeometrySwitchReachesTheSimplification) {
  SwitchRecorder recorder;
  // Declared after the recorder so that it is destroyed first, and the recorder outlives its
  // installation.
  const modeler::MILSimplificationScope scope(recorder);
  EXPECT_EQ(mil_set_control_state(MIL_CONTROL_ALLOW_SIM_GEOMETRY, 0), 1);
  EXPECT_EQ(recorder.toleranceMode, 0);
  EXPECT_EQ(recorder.allowSim, 0);
  // A refused value must not get through to the simplification, so the recorder still holds the 0
  // from before.
  EXPECT_EQ(mil_set_control_state(MIL_CONTROL_ALLOW_SIM_GEOMETRY, 2), 0);
  EXPECT_EQ(recorder.allowSim, 0);
  EXPECT_EQ(mil_set_control_state(MIL_CONTROL_ALLOW_SIM_GEOMETRY, 1), 1);
  EXPECT_EQ(recorder.toleranceMode, 1);
  EXPECT_EQ(recorder.allowSim, 1);
}

TEST_F(Handles, BodySenseReversesCurveTangents) {
  const PK_BODY_t body = fixtures::makeBlock(0.02, 0.01, 0.01);
  const MOD_CURVE line = MOD_EDGE(edgeWithBox(body, 0, 0, 0, 0.02, 0, 0)).geometry();
  ASSERT_FALSE(line.isNULL());
  FRUnitVector forward, backward;
  ASSERT_EQ(line.GetTangent(0.0, forward), 1);
  ASSERT_EQ(mil_set_control_state(MIL_CONTROL_BODY_SENSE, 0), 1);
  ASSERT_EQ(line.GetTangent(0.0, backward), 1);
  EXPECT_EQ(backward, -forward);
  // Two derivatives need three entries, because the position takes the first.
  FRVector derivs[3];
  ASSERT_EQ(line.evaluate(0.0, 2, derivs), 1);
  EXPECT_EQ(normalise(derivs[1]), -forward) << "first derivative reversed";
  const FRPosition at = line.eval_position(0.0);
  EXPECT_EQ(derivs[0], FRVector(at.x(), at.y(), at.z())) << "entry 0 is the position";
  // The same handle gives the first direction again, so the sense is applied when the tangent is
  // asked for and the curve itself is not changed.
  ASSERT_EQ(mil_set_control_state(MIL_CONTROL_BODY_SENSE, 1), 1);
  ASSERT_EQ(line.GetTangent(0.0, backward), 1);
  EXPECT_EQ(backward, forward);
}

// The callback receives no context pointer, so what it saw is passed to the test through these
// globals.
int g_hiliteCode = 0;
int g_hiliteTag = 0;
// Reads a single pointer after the code and takes it to be an MDLFace, so it suits only
// notifications that pass one. A null pointer is recorded as -1. The 7 returned differs from the 1
// given without a host, so the test can see whose answer came back.
int hilite(int code, ...) {
  va_list args;
  va_start(args, code);
  const MDLFace* face = static_cast<const MDLFace*>(va_arg(args, void*));
  va_end(args);
  g_hiliteCode = code;
  g_hiliteTag = face ? static_cast<int>(*face) : -1;
  return 7;
}

TEST_F(Handles, HighlightingAsksTheHost) {
  const MOD_FACE face(MOD_BODY(fixtures::makeBlock(1, 1, 1)).face());
  EXPECT_EQ(face.hilite(0), 1) << "no host function: as if it answered 1";
  const MILNotificationScope host(hilite);
  EXPECT_EQ(face.hilite(0), 7);
  EXPECT_EQ(g_hiliteCode, 2);
  EXPECT_EQ(g_hiliteTag, face.data());
  // An empty face answers 0 even while a host function is installed.
  EXPECT_EQ(MOD_FACE().hilite(0), 0);
}

// A kind with no counterpart, such as a surface of revolution, becomes the other kind. Numbers
// outside the enumeration become unknown for surfaces and none for curves.
TEST_F(Handles, ConversionsToTheEntityInterfaceKinds) {
  EXPECT_EQ(ConvertMilSurfType(MIL_SURFACE_CONE), mil_surf_cone);
  EXPECT_EQ(ConvertMilSurfType(MIL_SURFACE_REVOLVE), mil_surf_other);
  EXPECT_EQ(ConvertMilSurfType(MIL_SURFACE_UNKNOWN), mil_surf_unknown);
  EXPECT_EQ(ConvertMilSurfType(static_cast<MILSurfaceType>(42)), mil_surf_unknown);
  EXPECT_EQ(ConvertMilCurveType(MIL_CURVE_TRIMMED), mil_curve_trimmed);
  EXPECT_EQ(ConvertMilCurveType(static_cast<MILCurveType>(-1)), mil_curve_none);
}

// The root points may differ within the plane, as (0, 0, 1) and (3, -2, 1) do, but a shift of
// 0.00001 along the normal or an opposite normal makes the planes unequal. A tilt of 5e-9 passes
// only while the relaxed comparison is on, which is switched off again afterwards.
TEST_F(Handles, PlanesAreEqualOnlyWithTheSameOrientation) {
  const mil_plane p(FRPosition(0, 0, 1), FRZAxis);
  EXPECT_EQ(p == mil_plane(FRPosition(3, -2, 1), FRZAxis), 1);
  EXPECT_EQ(p == -p, 0);
  EXPECT_EQ(p == mil_plane(FRPosition(0, 0, 1.00001), FRZAxis), 0);
  const mil_plane tilted(FRPosition(0, 0, 1), FRUnitVector::FromNormalised(5e-9, 0, 1));
  EXPECT_EQ(p == tilted, 0);
  MILControls::setRelaxRESNOR(1);
  EXPECT_EQ(p == tilted, 1);
  MILControls::setRelaxRESNOR(0);
  // The distance is signed along the normal: from z = 1 to z = -1 is -2, and the offsets in x and
  // y do not count.
  EXPECT_NEAR(p.getShortestDistance(FRPosition(5, 5, -1)), -2.0, 1e-15);
}

}  // namespace
}  // namespace fr::modeler_test
