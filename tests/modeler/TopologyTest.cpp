// Walks over bodies, faces, loops, coedges, edges and vertices, and the questions that need
// only their kernel topology and plain geometry.

#include "ModelerTestSupport.h"
#include "fixtures/ModelerFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLVertex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace fr::modeler_test {
namespace {

// Builds small blocks, sheets and cylinders with the fixtures, wraps the kernel tags in the
// modeler's handle classes and checks what those handles answer. Faces and edges are mostly picked
// by their bounding box rather than by their place in a list, so the checks do not hang on the
// kernel's numbering. Expected values follow from the sizes given to the fixtures. Output
// arguments often start at a value that no correct answer has, which shows whether a call wrote
// them or left them alone. The body sense control is session state: two tests switch it, and
// handles made before the switch answer differently after it.
class Topology : public ModelerTest {};

TEST_F(Topology, UnitCubeCountsVolumeAndCentre) {
  const MOD_BODY cube(fixtures::makeBlock(1, 1, 1));
  MODENT_LIST faces, edges, vertices;
  EXPECT_EQ(cube.num_faces(), 6);
  EXPECT_EQ(cube.all_faces(faces), 6);
  EXPECT_EQ(cube.all_edges(edges), 12);
  EXPECT_EQ(cube.all_vertices(vertices), 8);
  // Volume comes back through the argument and the return value is the success flag. The empty
  // handle further down returns 0 and still overwrites its -1.0 with 0.0, so a caller has to look
  // at the flag to tell failure from a zero volume.
  double volume = 0.0;
  EXPECT_EQ(cube.volume(volume), 1);
  EXPECT_NEAR(volume, 1.0, 1e-9);
  EXPECT_NEAR(cube.surface_area(), 6.0, 1e-9);
  FRPosition centre;
  // Null may be passed for each result that is not wanted; here the centre alone is asked for.
  EXPECT_EQ(cube.get_mass_properties(&centre, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr),
            1);
  EXPECT_EQ(centre, FRPosition(0.5, 0.5, 0.5));
  EXPECT_EQ(cube.get_box(), FRBox(FRPosition(0, 0, 0), FRPosition(1, 1, 1)));
  EXPECT_EQ(cube.check(), 1);
  // Neither 0 nor 1, so the check below passes only if mil_check really wrote its verdict.
  int valid = -1;
  EXPECT_EQ(cube.mil_check(valid), 1);
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(cube.afr_check(), 1);
  EXPECT_EQ(cube.isSheet(), 0);
  EXPECT_EQ(cube.IsNonManifold(), 0);
  double none = -1.0;
  EXPECT_EQ(MOD_BODY().volume(none), 0);
  EXPECT_EQ(none, 0.0);
  EXPECT_EQ(MOD_BODY().isSheet(), 0) << "an empty handle is no sheet";
}

TEST_F(Topology, SavingWritesTheBodyAtExactlyTheGivenPath) {
  const MOD_BODY block(fixtures::makeBlock(0.02, 0.01, 0.03));
  const std::string path = testing::TempDir() + "modeler saved block.brep";
  // A file left by an earlier run would let the receive below succeed even if save had written
  // nothing.
  std::remove(path.c_str());
  EXPECT_EQ(block.save(path.c_str()), 1);
  int n = 0;
  PK_PART_t* parts = nullptr;
  // Reading back through the kernel with the very same string shows that the path, blanks
  // included, was used unchanged, with no extension added.
  ASSERT_EQ(PK_PART_receive(path.c_str(), nullptr, &n, &parts), 0);
  // Has to hold before parts[0] is read.
  ASSERT_EQ(n, 1);
  EXPECT_EQ(MOD_BODY(parts[0]).num_faces(), 6);
  // The array belongs to the caller once the kernel has returned it; the part itself stays in the
  // session.
  PK_MEMORY_free(parts);
  std::remove(path.c_str());
  // A null path, an empty path, an empty body and a missing folder are each reported as 0 rather
  // than by a crash or an exception.
  EXPECT_EQ(block.save(nullptr), 0);
  EXPECT_EQ(block.save(""), 0);
  EXPECT_EQ(MOD_BODY().save(path.c_str()), 0);
  EXPECT_EQ(block.save((testing::TempDir() + "no such folder/block.brep").c_str()), 0);
}

TEST_F(Topology, MassPropertiesCompareCopiesNotMovedTwins) {
  const PK_BODY_t block = fixtures::makeBlock(0.02, 0.01, 0.03);
  PK_BODY_t copy = 0;
  ASSERT_EQ(PK_ENTITY_copy(block, &copy), 0);
  // The same block cut down from a larger one sits elsewhere.
  const PK_BODY_t elsewhere = fixtures::makeBlock(0.03, 0.01, 0.03);
  // Removes x from 0 to 0.01 and leaves x from 0.01 to 0.03: again 0.02 x 0.01 x 0.03, but with
  // its centre at x = 0.02 instead of 0.01. The tool reaches 0.001 past the block on the other
  // sides so that no tool face coincides with a block face there.
  ASSERT_EQ(fixtures::cutBox(elsewhere, -0.001, -0.001, -0.001, 0.01, 0.011, 0.031), 0);
  EXPECT_EQ(MOD_BODY(block).compare_mass_properties(MOD_BODY(copy)), 1);
  EXPECT_EQ(MOD_BODY(block).compare_mass_properties(MOD_BODY(elsewhere)), 0);
  EXPECT_EQ(MOD_BODY(block).compare_mass_properties(MOD_BODY()), 0);
  MDLBody handle(copy);
  // Handles hold a plain tag. DeleteBody clears the tag of the handle it is called on, while a
  // copy taken earlier keeps the old number, which then names a deleted body.
  const MDLBody stale = handle;
  EXPECT_EQ(handle.DeleteBody().GetValue(), 1);
  EXPECT_EQ(static_cast<int>(handle), 0);
  EXPECT_EQ(static_cast<int>(stale), copy);
}

TEST_F(Topology, ClosestPointContainmentAndRays) {
  const MOD_BODY cube(fixtures::makeBlock(1, 1, 1));
  MOD_FACE face;
  // The point is 2 above the top, so the foot of the perpendicular is at z = 1, and the face it
  // lies on comes back through the second argument.
  const FRPosition closest = cube.GetClosestPoint(FRPosition(0.5, 0.5, 3.0), face);
  EXPECT_EQ(closest, FRPosition(0.5, 0.5, 1.0));
  EXPECT_EQ(face.data(), faceWithBox(cube.data(), 0, 0, 1, 1, 1, 1));
  mil_point_containment where = mil_point_unknown;
  // The same list goes into all three calls. It is empty for the inside point and holds exactly
  // the top face for the boundary point.
  MODENT_LIST on;
  EXPECT_EQ(cube.GetPointContainment(FRPosition(0.5, 0.5, 0.5), where, on), 1);
  EXPECT_EQ(where, mil_point_inside);
  EXPECT_EQ(on.num_ents(), 0);
  EXPECT_EQ(cube.GetPointContainment(FRPosition(0.5, 0.5, 1.0), where, on), 1);
  EXPECT_EQ(where, mil_point_on_boundary);
  EXPECT_EQ(tagsOf(on), std::vector<int>{face.data()});
  EXPECT_EQ(cube.GetPointContainment(FRPosition(2, 2, 2), where, on), 1);
  EXPECT_EQ(where, mil_point_outside);

  const FRPosition starts[] = {FRPosition(0.2, 0.2, 5.0), FRPosition(0.7, 0.6, 3.0)};
  // Stays as it is when no ray hits: the start points lie at z = 5 and z = 3, above the cube, and
  // the first call fires upwards.
  FRPosition hit(-9, -9, -9);
  EXPECT_EQ(cube.FireRays(FRZAxis, starts, 2, FRPosition(0, 0, 0), hit), 0) << "rays fly away";
  EXPECT_EQ(hit, FRPosition(-9, -9, -9));
  // The rays meet the top at (0.2, 0.2, 1) and (0.7, 0.6, 1). The answer is not either of these
  // points but their height carried over to the vertical through (0.5, 0.5, 0).
  EXPECT_EQ(cube.FireRays(-FRZAxis, starts, 2, FRPosition(0.5, 0.5, 0), hit), 1);
  // Both hit the top; projected on the vertical through the reference they coincide.
  EXPECT_EQ(hit, FRPosition(0.5, 0.5, 1.0));
  const FRPosition onTop[] = {FRPosition(0.3, 0.3, 1.0)};
  EXPECT_EQ(cube.FireRays(-FRZAxis, onTop, 1, FRPosition(0, 0, 0), hit), 1)
      << "a ray starting on the surface keeps that hit";
}

// The face a point lies on: within the kernel's distance of a face's inside, the face; on an
// edge or a vertex, inside or outside, none. Each answer is also what the containment
// names.
TEST_F(Topology, TheFaceAtAPointIsTheOneItLiesOn) {
  const MOD_BODY cube(fixtures::makeBlock(1, 1, 1));
  const int top = faceWithBox(cube.data(), 0, 0, 1, 1, 1, 1);
  const int side = faceWithBox(cube.data(), 1, 0, 0, 1, 1, 1);
  // A zero tag would turn the cases that expect a face into cases that expect none, so both must
  // be found first.
  ASSERT_NE(top, 0);
  ASSERT_NE(side, 0);
  struct Case {
    const char* name;
    FRPosition point;
    int face;
  };
  // A point 5e-7 off the plane still counts as on the face, while 0.01 off does not. The band
  // around an edge is narrower: 5e-7 in from the side is still the top, and the answer turns to 0
  // on the edge itself.
  const Case cases[] = {
      {"on the top", FRPosition(0.3, 0.6, 1.0), top},
      {"a hair above the top", FRPosition(0.3, 0.6, 1.0 + 5e-7), top},
      {"a hair below the top", FRPosition(0.3, 0.6, 1.0 - 5e-7), top},
      {"on a side", FRPosition(1.0, 0.2, 0.7), side},
      {"on the top, a hair from the side", FRPosition(1.0 - 5e-7, 0.5, 1.0), top},
      {"on the edge between them", FRPosition(1.0, 0.5, 1.0), 0},
      {"at a corner", FRPosition(1.0, 1.0, 1.0), 0},
      {"inside", FRPosition(0.5, 0.5, 0.5), 0},
      {"outside, off the top", FRPosition(0.5, 0.5, 1.01), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cube.GetFaceAtPoint(c.point), c.face);
    mil_point_containment where = mil_point_unknown;
    MODENT_LIST on;
    ASSERT_EQ(cube.GetPointContainment(c.point, where, on), 1);
    // The containment list may be empty or name something other than a face. Both are mapped to 0
    // so that the result can be compared with GetFaceAtPoint; the count is tested first, so get(0)
    // is not reached on an empty list.
    const int named = on.num_ents() == 1 && MOD_ENT(on.get(0)).GetType() == mod_ent_face
                          ? on.get(0)
                          : 0;
    EXPECT_EQ(named, c.face);
    mil_point_containment alone = mil_point_unknown;
    // The overload without a list has to reach the same verdict as the one with it.
    ASSERT_EQ(cube.GetPointContainment(c.point, alone), 1);
    EXPECT_EQ(alone, where);
  }
  EXPECT_EQ(MOD_BODY().GetFaceAtPoint(FRPosition(0, 0, 0)), 0);
}

TEST_F(Topology, VerticesListTheirEdgesAndFaces) {
  const PK_BODY_t cube = fixtures::makeBlock(1, 1, 1);
  MODENT_LIST vertices;
  ASSERT_EQ(MOD_BODY(cube).all_vertices(vertices), 8);
  const MOD_VERTEX v(vertices.get(0));
  MODENT_LIST edges, faces;
  // Two unrelated tags go in first to show that all_faces appends to the list and returns its
  // whole length, 2 + 3 = 5, not the number of faces added.
  faces.push(cube);
  faces.push(vertices.get(1));
  EXPECT_EQ(v.all_edges(edges), 3);
  EXPECT_EQ(v.all_faces(faces), 5) << "three faces after the two tags already there";
  EXPECT_EQ(v.all_faces(faces), 5) << "no face twice";
  // The sheet's corner has one face: its other side is the empty tag, listed once.
  const PK_BODY_t sheet = fixtures::makeHoledSheet(0.04, 0.03, 0.005);
  MODENT_LIST sheetVertices, corner;
  ASSERT_GT(MOD_BODY(sheet).all_vertices(sheetVertices), 0);
  // The count of 2 is the sheet's one face plus the zero tag, so callers that walk such a list
  // must expect an entry that is no face.
  EXPECT_EQ(MOD_VERTEX(sheetVertices.get(0)).all_faces(corner), 2);
  const std::vector<int> around = tagsOf(corner);
  EXPECT_EQ(std::count(around.begin(), around.end(), 0), 1);
  EXPECT_EQ(MOD_BODY(sheet).isSheet(), 1);
}

TEST_F(Topology, CoedgesWalkTheirLoopAndFollowBodySense) {
  const PK_BODY_t cube = fixtures::makeBlock(1, 1, 1);
  const MOD_FACE top(faceWithBox(cube, 0, 0, 1, 1, 1, 1));
  const MOD_COEDGE start = top.loop().start();
  ASSERT_FALSE(start.isNULL());
  // The top is a square, so four steps come back to the start.
  EXPECT_EQ(start.next().next().next().next().data(), start.data());
  // The partner is the coedge of the same edge in the neighbouring face. It runs the other way, so
  // it starts where this one ends.
  EXPECT_EQ(start.partner().partner().data(), start.data());
  EXPECT_EQ(start.partner().start_pos(), start.end_pos());
  EXPECT_EQ(start.is_opposite(start.partner()), 1);
  EXPECT_EQ(start.is_opposite(start.next()), 0);
  MOD_COEDGE corner = start.next();
  EXPECT_EQ(start.is_coedge_tangential(corner), 0) << "a right-angled corner";
  // The material is on the left seen from outside: the top's outer loop runs anticlockwise.
  const FRVector turn = FRVector(start.start_dir()) * FRVector(start.next().start_dir());
  // The directions are unit vectors at a right angle, so their cross product is +Z or -Z with
  // length 1. The dot product with Z is then 1 for an anticlockwise turn and -1 for a clockwise
  // one, and 0.5 separates the two.
  EXPECT_GT(turn % FRZAxis, 0.5);
  EXPECT_EQ(start.mid_norm(), FRZAxis);

  // These have to be read before the control changes, because the same handle gives other answers
  // afterwards.
  const int next = start.next().data(), previous = start.previous().data();
  const FRPosition s = start.start_pos(), e = start.end_pos();
  const FRUnitVector endDir = start.end_dir();
  const int startVertex = MILCoEdge(start.data()).GetStartVertex();
  // With the state at 0 the loop is walked backwards: next and previous trade places, so do start
  // and end, and directions and normals change sign. The existing handle follows at once, so the
  // control is consulted at each call and not when the handle is made.
  ASSERT_EQ(mil_set_control_state(MIL_CONTROL_BODY_SENSE, 0), 1);
  EXPECT_EQ(start.next().data(), previous);
  EXPECT_EQ(start.previous().data(), next);
  EXPECT_EQ(start.start_pos(), e);
  EXPECT_EQ(start.end_pos(), s);
  EXPECT_EQ(start.start_dir(), -endDir);
  EXPECT_EQ(start.mid_norm(), -FRZAxis);
  // MILCoEdge does not follow the control here: its start vertex is the same as before the switch,
  // unlike start_pos of MOD_COEDGE above.
  EXPECT_EQ(static_cast<int>(MILCoEdge(start.data()).GetStartVertex()), startVertex);
}

// A coedge's normal and surface parameters, read at its face's own curve of the edge, are the
// face's at the coedge's point: on the spline faces of a cylinder's and a block's twins,
// either body sense.
TEST_F(Topology, CoedgeNormalsAndParametersAreTheFacesAtThePoint) {
  std::vector<PK_FIN_t> all;
  for (PK_BODY_t body :
       {fixtures::makeSplineCylinder(0.01, 0.02), fixtures::makeSplineBlock(0.03, 0.02, 0.01)}) {
    ASSERT_NE(body, 0);
    int n = 0;
    PK_FIN_t* fins = nullptr;
    ASSERT_EQ(PK_BODY_ask_fins(body, &n, &fins), 0);
    // The tags are copied out before the kernel's array is freed.
    all.insert(all.end(), fins, fins + n);
    PK_MEMORY_free(fins);
  }
  // Keeps the loops below from passing merely because there was little or nothing to walk.
  ASSERT_GE(all.size(), 28u);
  // State 1 is tried first and 0 last, which is why 1 has to be set again after the loop.
  for (int sense : {1, 0}) {
    ASSERT_EQ(mil_set_control_state(MIL_CONTROL_BODY_SENSE, sense), 1);
    for (PK_FIN_t fin : all) {
      const MILCoEdge coedge(fin);
      double t0 = 0.0, t1 = 0.0;
      ASSERT_EQ(coedge.GetStartEndParamsPos(&t0, &t1, nullptr, nullptr).GetStatus(), MIL_STATUS_OK);
      // The start of the coedge and a point 70 percent of the way along it; for a range of 0 to 1
      // these are 0 and 0.7.
      for (double t : {t0, 0.3 * t0 + 0.7 * t1}) {
        FRPosition p;
        FRUnitVector normal;
        ASSERT_EQ(coedge.GetParamInfo(t, &p, nullptr, &normal).GetStatus(), MIL_STATUS_OK);
        const MILReturn<FRUnitVector> faceNormal = coedge.GetFace().GetNormal(p);
        ASSERT_EQ(faceNormal.GetStatus(), MIL_STATUS_OK);
        // Both are unit vectors, so the dot product is the cosine of the angle between them. The
        // bound allows about 4.5e-5 radians and also rules out a normal of opposite sign, which
        // would give -1.
        EXPECT_GT(FRVector(normal) % FRVector(faceNormal.GetValue()), 1.0 - 1e-9) << "fin " << fin;
        double uv[2] = {0.0, 0.0};
        ASSERT_EQ(coedge.GetSurfaceParams(t, uv).GetStatus(), MIL_STATUS_OK);
        FRPosition at;
        FRUnitVector atNormal;
        // A round trip: the parameters found through the coedge are evaluated on the face's
        // surface and must lead back to the point p the coedge gave for t.
        ASSERT_EQ(
            coedge.GetFace().GetSurface().EvalAtUVParam(uv[0], uv[1], at, atNormal).GetStatus(),
            MIL_STATUS_OK);
        EXPECT_LT((at - p).len(), 1e-7) << "fin " << fin;
      }
    }
  }
  ASSERT_EQ(mil_set_control_state(MIL_CONTROL_BODY_SENSE, 1), 1);
}

TEST_F(Topology, EdgesReportTheirEndsInTheirOwnDirection) {
  const PK_BODY_t cube = fixtures::makeBlock(0.02, 0.01, 0.01);
  const MOD_EDGE edge(edgeWithBox(cube, 0, 0, 0, 0.02, 0, 0));
  ASSERT_FALSE(edge.isNULL());
  FRPosition a, b;
  EXPECT_EQ(edge.end_points(&a, &b), 2);
  EXPECT_EQ(a, edge.start_pos());
  EXPECT_EQ(b, edge.end_pos());
  EXPECT_NEAR(edge.length(), 0.02, 1e-12);
  // The parameter may run either way along the edge, hence the absolute value. On this line it
  // advances by length, so the span equals 0.02.
  EXPECT_NEAR(std::fabs(edge.end_param() - edge.start_param()), 0.02, 1e-12);
  EXPECT_EQ(edge.mid_pos(), FRPosition(0.01, 0, 0));
  EXPECT_EQ(edge.is_on_edge(FRPosition(0.005, 0, 0)), 1);
  EXPECT_EQ(edge.is_on_edge(FRPosition(0.005, 0.001, 0)), 0);
  MODENT_LIST faces;
  EXPECT_EQ(edge.GetAdjacentFaces(faces), 1);
  EXPECT_EQ(faces.num_ents(), 2);
  MOD_FACE first, second;
  edge.adjacent_faces(first, second);
  const std::vector<int> listed = tagsOf(faces);
  // Compared as sets because the order of the two faces is not part of what is checked.
  EXPECT_EQ(std::set<int>({first.data(), second.data()}),
            std::set<int>(listed.begin(), listed.end()));
  EXPECT_EQ(edge.periodic(), 0);
  EXPECT_EQ(edge.geometry().isLine(), 1);
  EXPECT_EQ(edge.geometry().isCircle(), 0);
  EXPECT_EQ(edge.analytic_type(), mil_curve_line);
  // An edge's copy comes back as an empty handle, so callers cannot count on getting a duplicate.
  EXPECT_EQ(edge.copy().isNULL(), 1);
  // The point is tested against the unbounded line: x = 0.5 lies far past the edge's end at 0.02
  // and still passes.
  EXPECT_EQ(edge.test_point(FRPosition(0.5, 0, 0)), 1) << "on the line beyond the edge";
  EXPECT_EQ(edge.test_point(FRPosition(0.5, 0.1, 0)), 0);
  EXPECT_EQ(MOD_EDGE().test_point(FRPosition()), 0);
  FRPosition closest;
  double t = 0.0;
  // The point is 5 mm away, 3 in y and 4 in z; dropping both gives the foot at x = 0.005.
  EXPECT_EQ(edge.getClosestPointOn(FRPosition(0.005, 0.003, 0.004), closest, t), 1);
  EXPECT_EQ(closest, FRPosition(0.005, 0, 0));
  EXPECT_EQ(edge.equals(edge), 1);
  // Equal length and direction are not enough: this edge is the parallel one 0.01 away in y.
  EXPECT_EQ(edge.equals(MOD_EDGE(edgeWithBox(cube, 0, 0.01, 0, 0.02, 0.01, 0))), 0);
}

// Each neighbour once, however many coedges face it: a notch in the front edge of a block's
// top splits the front face's top edge in two, and holes give the top inner loops.
TEST_F(Topology, AdjacentFacesListEachNeighbourOnceOuterThenInner) {
  const PK_BODY_t body = fixtures::makeBlock(0.1, 0.06, 0.03);
  // The tool sticks out of the front and the top, so the notch is open to both. It is 0.02 wide,
  // 0.01 deep and 0.01 high.
  ASSERT_EQ(fixtures::cutBox(body, 0.04, -0.01, 0.02, 0.06, 0.01, 0.04), PK_ERROR_no_errors);
  // The holes span y from 0.035 to 0.045, clear of the notch, which ends at y = 0.01, and go right
  // through the block.
  for (const double x : {0.02, 0.05, 0.08})
    ASSERT_EQ(fixtures::cutCylinder(body, x, 0.04, 0.005, -0.01, 0.04), PK_ERROR_no_errors);
  const int top = faceWithBox(body, 0, 0, 0.03, 0.1, 0.06, 0.03);
  const int bottom = faceWithBox(body, 0, 0, 0, 0.1, 0.06, 0);
  ASSERT_NE(top, 0);
  ASSERT_NE(bottom, 0);
  auto tagsOf = [](const MODENT_LIST& list) {
    std::vector<int> tags;
    for (int i = 0; i < list.num_ents(); ++i) tags.push_back(list.get(i));
    return tags;
  };
  // Takes its argument by value because it sorts it; equal tags then stand side by side, where
  // adjacent_find sees them.
  auto distinct = [](std::vector<int> tags) {
    std::sort(tags.begin(), tags.end());
    return std::adjacent_find(tags.begin(), tags.end()) == tags.end();
  };

  // Front: bottom, two sides, the notch's floor and walls, and the top across two edges.
  const MOD_FACE front(faceWithBox(body, 0, 0, 0, 0.1, 0, 0.03));
  MODENT_LIST around;
  // The front's loop has eight coedges, one at the bottom, two at the sides, three at the notch
  // and two at the top, but the two top ones lead to the same face.
  EXPECT_EQ(front.get_adjacent_faces(around), 7);
  const std::vector<int> frontTags = tagsOf(around);
  EXPECT_TRUE(distinct(frontTags));
  EXPECT_EQ(std::count(frontTags.begin(), frontTags.end(), top), 1);
  EXPECT_EQ(std::count(frontTags.begin(), frontTags.end(), bottom), 1);

  // Top: four sides and the notch's three faces outside, the three holes inside.
  MODENT_LIST all, outer, inner;
  // The outer loop also has eight coedges for seven faces, since the front is met on both sides of
  // the notch. The three holes add one wall apiece.
  EXPECT_EQ(MOD_FACE(top).get_adjacent_faces(all, &outer, &inner), 10);
  EXPECT_EQ(outer.num_ents(), 7);
  EXPECT_EQ(inner.num_ents(), 3);
  std::vector<int> joined = tagsOf(outer);
  const std::vector<int> innerTags = tagsOf(inner);
  joined.insert(joined.end(), innerTags.begin(), innerTags.end());
  // Order matters here: the full list is the outer neighbours followed by the inner ones.
  EXPECT_EQ(tagsOf(all), joined);
  EXPECT_TRUE(distinct(joined));
  for (const int tag : innerTags) {
    // A hole's wall meets itself across its seam: only the top and bottom are across.
    MODENT_LIST across;
    EXPECT_EQ(MOD_FACE(tag).get_adjacent_faces(across), 2);
    const std::vector<int> acrossTags = tagsOf(across);
    EXPECT_EQ(std::set<int>(acrossTags.begin(), acrossTags.end()), (std::set<int>{top, bottom}));
  }
}

TEST_F(Topology, FacesFindTheirLoopsNeighboursAndSharedCoedges) {
  const PK_BODY_t cube = fixtures::makeBlock(1, 1, 1);
  const MOD_FACE top(faceWithBox(cube, 0, 0, 1, 1, 1, 1));
  const MOD_FACE bottom(faceWithBox(cube, 0, 0, 0, 1, 1, 0));
  MODENT_LIST all, outer, inner;
  EXPECT_EQ(top.get_adjacent_faces(all, &outer, &inner), 4);
  EXPECT_EQ(inner.num_ents(), 0);
  EXPECT_EQ(all.find(bottom.data()), 0);
  // The neighbour across the third coedge of the outer loop.
  const MOD_COEDGE third = top.loop().start().next().next();
  // The location is counted from zero along the loop, so the third coedge gives 2. Faces that
  // share no edge, such as top and bottom, give -1.
  EXPECT_EQ(top.find_common_coedge_location(third.owner_face_partner()), 2);
  EXPECT_EQ(top.find_common_coedge_location(bottom), -1);
  EXPECT_EQ(top.find_common_coedge(third.owner_face_partner()).data(), third.data());
  EXPECT_EQ(top.find_common_coedge_list(third.owner_face_partner()).num_ents(), 1);
  EXPECT_EQ(top.IsConvex(), 1);
  EXPECT_EQ(top.AreConnected(bottom, 1), 0);
  MODENT_LIST vertices;
  EXPECT_EQ(top.all_vertices(vertices), 4);
  const FRPosition inside = top.get_point_on_face();
  EXPECT_NEAR(inside.z(), 1.0, 1e-12);
  // The second argument decides about the boundary: with 1 a point on an edge is refused, with 0
  // it is accepted.
  EXPECT_EQ(top.isOnFace(inside, 1), 1);
  EXPECT_EQ(top.isOnFace(FRPosition(0.5, 0, 1), 0), 1) << "on an edge of the face";
  EXPECT_EQ(top.isOnFace(FRPosition(0.5, 0, 1), 1), 0) << "the boundary excluded";
  // 1.1e-6 above the plane is off the face and 0.9e-6 is on it, which places the limit between the
  // two.
  EXPECT_EQ(top.isOnFace(FRPosition(0.5, 0.5, 1.0000011), 0), 0);
  EXPECT_EQ(top.isOnFace(FRPosition(0.5, 0.5, 1.0000009), 0), 1);
  EXPECT_NEAR(top.get_shortest_distance(FRPosition(0.5, 0.5, 3)), 2.0, 1e-12);
  EXPECT_NEAR(top.area(0.5), 1.0, 1e-9);
  EXPECT_EQ(top.normal(FRPosition(0.3, 0.3, 1)), FRZAxis);
  // The point lies outside the face, 0.2 in front of its edge at y = 0, so that edge is the
  // nearest.
  EXPECT_EQ(top.getClosestCoedge(FRPosition(0.5, -0.2, 1)).edge().data(),
            edgeWithBox(cube, 0, 0, 1, 1, 0, 1));
  int walked = 0;
  for (MOD_FACE f = MOD_BODY(cube).face(); !f.isNULL(); f = f.next()) ++walked;
  EXPECT_EQ(walked, 6) << "next is empty after the last face";
}

TEST_F(Topology, ThePlateWithAHoleHasAnInnerLoop) {
  const PK_BODY_t body =
      fixtures::makeCounterboredBlock(0.04, 0.03, 0.01, 0.02, 0.015, 0.005, 0.008, 0.004);
  const MOD_FACE bottom(faceWithBox(body, 0, 0, 0, 0.04, 0.03, 0));
  ASSERT_FALSE(bottom.isNULL());
  EXPECT_EQ(bottom.num_loops(), 2);
  EXPECT_EQ(bottom.num_external_loops(), 1);
  EXPECT_EQ(bottom.num_internal_loops(), 1);
  MODENT_LIST outer, inner, coedges, loops;
  // Placeholder numbers, not real loops: all_loops leaves them in place, appends its two and
  // returns the length of the list, 3 + 2 = 5.
  loops.push(1);
  loops.push(2);
  loops.push(3);
  EXPECT_EQ(bottom.all_loops(loops), 5);
  bottom.all_coedges(&outer, &inner);
  // The rectangle gives four coedges, and the hole's full circle is a single closed edge and so
  // gives one.
  EXPECT_EQ(outer.num_ents(), 4);
  EXPECT_EQ(inner.num_ents(), 1);
  EXPECT_EQ(bottom.GetAllCoedges(&coedges), 5);
  EXPECT_EQ(tagsOf(coedges).back(), inner.get(0)) << "outer coedges first";
  EXPECT_EQ(bottom.external_loop().external(), 1);
}

}  // namespace
}  // namespace fr::modeler_test
