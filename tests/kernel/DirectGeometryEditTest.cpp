// New points and curves given in place: the kernel's own rebuild of what holds them against
// the modelling library's modifier over the faces round them, which it stands for.

#include "KernelTestSupport.h"
#include "fixtures/ModelerFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel_euler.h"
#include "kernel/fr_kernel_geomedit.h"
#include "kernel/fr_kernel_regeometry.h"
#include "kernel/pk_euler.h"
#include "kernel/pk_modify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

// The drilled plate of 3 x 3 holes (its fixture's sizes).
constexpr double kW = 0.056, kD = 0.048, kDirectGeometryEditH = 0.020, kDirectGeometryEditR = 0.003,
                 kDepth = 0.010;
const double kPlate = kW * kD * kDirectGeometryEditH -
                      9 * M_PI * kDirectGeometryEditR * kDirectGeometryEditR * kDepth;

// The default, all zeros, means the plate stays where its fixture builds it.
struct Moved {
  double x = 0, y = 0, z = 0;  // where the part sits
};

PK_BODY_t plateAt(const Moved& at) {
  const PK_BODY_t body = makeDrilledPlate(3, 3);
  // With no offset no transform is made or applied, so those cases run on the geometry just as
  // built.
  if (at.x != 0 || at.y != 0 || at.z != 0) {
    PK_TRANSF_t move = 0;
    EXPECT_EQ(PK_TRANSF_create_translation(PK_VECTOR_t{{at.x, at.y, at.z}}, &move), 0);
    EXPECT_EQ(PK_BODY_transform(body, move, 1e-7), 0);
  }
  return body;
}

// The plate's front top edge split: the piece towards x = kW and the vertex between.
struct Split {
  PK_BODY_t body = 0;
  PK_EDGE_t piece = 0;
  PK_VERTEX_t middle = 0;
};

Split splitFront(const Moved& at) {
  Split s;
  s.body = plateAt(at);
  const PK_EDGE_t front = edgeAt(s.body, at.x + kW / 2, at.y, at.z + kDirectGeometryEditH);
  // The function returns a value, so googletest's ASSERT forms cannot be used in it; a failure
  // here is recorded and the steps below still run.
  EXPECT_NE(front, 0);
  EXPECT_EQ(PK_EDGE_euler_split(front, PK_LOGICAL_false, &s.middle, &s.piece), 0);
  return s;
}

void movePoint(PK_VERTEX_t vertex, double x, double y, double z) {
  PK_POINT_t point = makePoint(x, y, z);
  EXPECT_EQ(FR_KERNEL_VERTEX_replace_points(1, &vertex, &point), 0);
}

// The body's shape text and every entity with its tags and geometry tags, counted from base;
// then whether it passes the check and its volume.
std::string directGeometryEditDescribed(PK_BODY_t body, int base) {
  // Tags above zero are counted from base: with base 100, tag 107 prints as 7. Zero stays 0, so
  // "no entity" reads the same whatever the base.
  auto rel = [base](int tag) { return tag > 0 ? tag - base : tag; };
  std::ostringstream out;
  out << brepText(body);
  // The result is compared as text, so the order in which faces, loops and fins are listed has to
  // agree too, not just the sets.
  for (PK_FACE_t face : faces(body)) {
    PK_SURF_t surf = 0;
    (void)PK_FACE_ask_surf(face, &surf);
    out << "face " << rel(face) << " surf " << rel(surf);
    for (PK_LOOP_t loop : loopsOf(face)) {
      out << " loop " << rel(loop) << ":";
      for (PK_FIN_t fin : finsOf(loop)) out << ' ' << rel(fin);
    }
    out << '\n';
  }
  for (PK_EDGE_t edge : edges(body)) {
    PK_CURVE_t curve = 0;
    (void)PK_EDGE_ask_curve(edge, &curve);
    PK_VERTEX_t ends[2] = {0, 0};
    (void)PK_EDGE_ask_vertices(edge, ends);
    out << "edge " << rel(edge) << " curve " << rel(curve) << ' ' << rel(ends[0]) << '-'
        << rel(ends[1]) << '\n';
  }
  for (PK_VERTEX_t vertex : vertices(body)) {
    PK_POINT_t point = 0;
    (void)PK_VERTEX_ask_point(vertex, &point);
    out << "vertex " << rel(vertex) << " point " << rel(point) << '\n';
  }
  // The stream prints six significant digits, so the volume is compared only that far here
  // (5.12153e-05 for the plate); edited() holds it to a much tighter tolerance.
  out << (isValid(body) ? "valid" : "INVALID") << ", volume " << measuredVolume(body) << '\n';
  return out.str();
}

// The edit in a fresh session, with the kernel's rebuild on or off.
std::string edited(bool direct, const std::function<PK_BODY_t()>& edit) {
  EXPECT_EQ(PK_SESSION_reset(), 0);
  // The point is made only for its tag, which becomes the base, and is deleted at once. What the
  // edit creates is then numbered relative to it, so two runs can be compared even if their
  // sessions hand out different tags.
  PK_POINT_t probe = makePoint(0, 0, 0);
  const int base = probe;
  EXPECT_EQ(PK_ENTITY_delete(1, &probe), 0);
  // The switch belongs to the session or process, not to a body. It is set before edit() because
  // that call both builds the plate and changes it, and it is put back on straight after, so the
  // checks below and later tests run with it on.
  FR_KERNEL_set_direct_geometry_edit(direct ? PK_LOGICAL_true : PK_LOGICAL_false);
  const PK_BODY_t body = edit();
  FR_KERNEL_set_direct_geometry_edit(PK_LOGICAL_true);
  EXPECT_EQ(brokenInvariant(body), "");
  EXPECT_TRUE(isValid(body));
  // Every edit in the table only moves vertices along edges the plate already has, so the volume
  // must stay kPlate in both modes. A case that changes the volume would need its own expected
  // value.
  EXPECT_NEAR(measuredVolume(body), kPlate, 1e-9 * kPlate);
  return directGeometryEditDescribed(body, base);
}

TEST(DirectGeometryEdit, GivesTheShapesTheModifierGives) {
  const struct {
    const char* name;
    Moved at;
    std::function<PK_BODY_t(const Moved&)> edit;
  } cases[] = {
      {"a split edge's middle moved along it, beside a face with nine holes",
       {},
       [](const Moved& at) {
         const Split s = splitFront(at);
         movePoint(s.middle, at.x + 0.02, at.y, at.z + kDirectGeometryEditH);
         return s.body;
       }},
      {"the same far from the origin",
       {2.5, -1.5, 3.25},
       [](const Moved& at) {
         // Coordinates are given relative to the offset, so this is the same edit with larger
         // numbers. Its two modes are compared with each other, not with the case at the origin.
         const Split s = splitFront(at);
         movePoint(s.middle, at.x + 0.02, at.y, at.z + kDirectGeometryEditH);
         return s.body;
       }},
      {"a piece given its line again, both ends moved along it",
       {},
       [](const Moved& at) {
         const Split s = splitFront(at);
         PK_VERTEX_t ends[2] = {0, 0};
         EXPECT_EQ(PK_EDGE_ask_vertices(s.piece, ends), 0);
         PK_POINT_t points[2];
         // The edge may list its ends in either order, so each point is chosen by vertex:
         // points[j] goes to ends[j], the middle to x = 0.035 and the other end to x = 0.056. The
         // wrong pairing would swap the ends.
         for (int j = 0; j < 2; ++j) {
           const double x = ends[j] == s.middle ? at.x + 0.035 : at.x + kW;
           points[j] = makePoint(x, at.y, at.z + kDirectGeometryEditH);
         }
         const PK_CURVE_t line = makeLine(at.x, at.y, at.z + kDirectGeometryEditH, 1, 0, 0);
         EXPECT_EQ(FR_KERNEL_EDGE_replace_curve(s.piece, line, points), 0);
         return s.body;
       }},
      {"a piece merged back into the middle, the survivor at the far end",
       {},
       [](const Moved& at) {
         const Split s = splitFront(at);
         // The surviving vertex takes over the plate's corner, where other edges end, so it is
         // given the corner's position (0.056, 0, 0.020) rather than keeping its own.
         EXPECT_EQ(FR_KERNEL_EDGE_merge_vertices_at(
                       s.piece, s.middle,
                       PK_VECTOR_t{{at.x + kW, at.y, at.z + kDirectGeometryEditH}}, nullptr),
                   0);
         return s.body;
       }},
      {"a hole's rim split twice and merged back next to the wall's seam",
       {},
       [](const Moved& at) {
         const PK_BODY_t body = plateAt(at);
         // A point on the rim itself: the hole's axis is at (0.014, 0.012), so one radius along x
         // gives (0.017, 0.012, 0.020).
         const PK_EDGE_t rim = edgeAt(body, at.x + 0.014 + kDirectGeometryEditR, at.y + 0.012,
                                      at.z + kDirectGeometryEditH);
         EXPECT_NE(rim, 0);
         PK_VERTEX_t first = 0, middle = 0;
         PK_EDGE_t none = 0, piece = 0;
         EXPECT_EQ(PK_EDGE_euler_split(rim, PK_LOGICAL_false, &first, &none), 0);
         // Both splits act on the same edge. Only the vertex and piece of this second one are used
         // below.
         EXPECT_EQ(PK_EDGE_euler_split(rim, PK_LOGICAL_false, &middle, &piece), 0);
         PK_VERTEX_t ends[2] = {0, 0};
         EXPECT_EQ(PK_EDGE_ask_vertices(piece, ends), 0);
         // The end of the piece that is not the middle; its position is where the merged vertex
         // has to stand.
         const PK_VERTEX_t kept = ends[0] == middle ? ends[1] : ends[0];
         EXPECT_EQ(FR_KERNEL_EDGE_merge_vertices_at(piece, middle, positionOf(kept), nullptr), 0);
         return body;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto edit = [&c] { return c.edit(c.at); };
    // The two calls may run in either order. Each resets the session and returns plain text, so
    // neither depends on the other's entities.
    EXPECT_EQ(edited(true, edit), edited(false, edit));
  }
}

// A surface edit in a fresh session, rebuilding only the faces round it or the whole body:
// the entities and tags, validity and volume as directGeometryEditDescribed gives them (but not
// the shape text: the whole-body edit copies every curve), and each face's sense.
std::string resurfaced(bool local, const std::function<PK_BODY_t()>& edit) {
  EXPECT_EQ(PK_SESSION_reset(), 0);
  PK_POINT_t probe = makePoint(0, 0, 0);
  const int base = probe;
  EXPECT_EQ(PK_ENTITY_delete(1, &probe), 0);
  FR_KERNEL_set_local_surface_edit(local ? PK_LOGICAL_true : PK_LOGICAL_false);
  const PK_BODY_t body = edit();
  FR_KERNEL_set_local_surface_edit(PK_LOGICAL_true);
  EXPECT_EQ(brokenInvariant(body), "");
  EXPECT_TRUE(isValid(body));
  std::string text = directGeometryEditDescribed(body, base);
  // Drops the shape text, which comes before the first face line. If there were no face line,
  // substr would throw.
  text = text.substr(text.find("face "));
  // The description above leaves out the sense, so a face turned the wrong way would go unnoticed
  // without these signs, one per face in listing order.
  for (PK_FACE_t face : faces(body)) {
    PK_SURF_t surf = 0;
    PK_LOGICAL_t sense = PK_LOGICAL_false;
    (void)PK_FACE_ask_oriented_surf(face, &surf, &sense);
    text += sense ? '+' : '-';
  }
  return text;
}

// New surfaces rebuild only the faces round them; the body comes out as when the whole body
// goes through the modifier, a face turned over included.
TEST(DirectGeometryEdit, LocalSurfaceEditsGiveTheShapesTheWholeBodyEditGives) {
  const auto replaceOne = [](PK_BODY_t body, PK_FACE_t face, PK_SURF_t surf, bool sense) {
    const PK_LOGICAL_t logical = sense ? PK_LOGICAL_true : PK_LOGICAL_false;
    PK_TOKEN_t check = 0;
    EXPECT_EQ(PK_FACE_replace_surfs_3(1, &face, &surf, &logical, 1e-5, nullptr, nullptr, &check),
              0);
    return body;
  };
  const struct {
    const char* name;
    std::function<PK_BODY_t()> edit;
  } cases[] = {
      {"the plate's top with nine holes raised",
       [&] {
         const PK_BODY_t body = plateAt({});
         // A point near the corner lies on the top itself, clear of the holes' openings.
         const PK_FACE_t top = faceAt(body, 0.001, 0.001, kDirectGeometryEditH);
         return replaceOne(body, top, makePlane(0, 0, 0.022, 0, 0, 1), true);
       }},
      {"the same top given a plane facing down, the face turned over to it",
       [&] {
         const PK_BODY_t body = plateAt({});
         const PK_FACE_t top = faceAt(body, 0.001, 0.001, kDirectGeometryEditH);
         // The plane's normal points down, so the sense is false and the face still looks up, out
         // of the body. The top drops from 0.020 to 0.018.
         return replaceOne(body, top, makePlane(0, 0, 0.018, 0, 0, -1), false);
       }},
      {"a side of the plate moved out: its top goes to the modifier with its outer loop only, "
       "the nine holes' loops kept",
       [&] {
         const PK_BODY_t body = plateAt({});
         const PK_FACE_t side = faceAt(body, 0, kD / 2, kDirectGeometryEditH / 2);
         // The plane's normal is -x, already outward for this side, so the sense is true; the
         // plate grows from 0.056 to 0.058 in x.
         return replaceOne(body, side, makePlane(-0.002, 0, 0, -1, 0, 0), true);
       }},
      {"a cylinder's top raised along its seam",
       [&] {
         const PK_BODY_t body = makeCylinder(0.01, 0.02);
         const PK_FACE_t top = faceAt(body, 0, 0, 0.02);
         // The wall and its seam have to grow from 0.020 to 0.025 to meet the new top.
         return replaceOne(body, top, makePlane(0, 0, 0.025, 0, 0, 1), true);
       }},
      {"a spline block's top raised past its sides' ends",
       [&] {
         const PK_BODY_t body = makeSplineBlock(0.1, 0.06, 0.03);
         const PK_FACE_t top = faceAt(body, 0.05, 0.03, 0.03);
         // The sides end at 0.03, so they must be carried on by 0.01 to reach the new plane.
         return replaceOne(body, top, makePlane(0, 0, 0.04, 0, 0, 1), true);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string local = resurfaced(true, c.edit);
    EXPECT_EQ(local, resurfaced(false, c.edit));
    // Equal texts could both describe a bad body. A failed check prints "INVALID" in capitals,
    // which this search does not match.
    EXPECT_NE(local.find("valid"), std::string::npos);
  }
}

}  // namespace
}  // namespace fr::kernel_test
