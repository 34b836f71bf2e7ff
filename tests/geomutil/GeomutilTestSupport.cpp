/*
 * Resets the kernel session and the body-sense flag around a test, and turns descriptions of where
 * geometry lies into entity tags. A box predicate goes through one shared template that walks a
 * body's faces or edges, and the single-match lookups reduce the result to one tag or 0.
 * Coordinate comparisons share one absolute tolerance, and the list converters keep order and
 * repeats.
 */
#include "GeomutilTestSupport.h"

#include "kernel/pk.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>
#include <cmath>

namespace fr::geomutil_test {
namespace {

constexpr double kTol = 1.0e-6;

bool Near(double a, double b) { return std::fabs(a - b) <= kTol; }

double Low(const FRBox& b, int axis) { return b.low()[axis]; }
double High(const FRBox& b, int axis) { return b.high()[axis]; }

}  // namespace

void GeomutilTest::SetUp() {
  // A failed reset returns from here at once, before the flag is set.
  ASSERT_EQ(PK_SESSION_reset(), 0);
  MILControls::setBodySenseFlag(1);
}

void GeomutilTest::TearDown() { MILControls::setBodySenseFlag(1); }

namespace {

// The body's entities listed by all, whose boxes (MOD_FACE or MOD_EDGE) pass the test.
template <class Entity, class All>
std::vector<int> Where(const MOD_BODY& body, All all, const BoxTest& test) {
  MODENT_LIST tags;
  (void)(body.*all)(tags);
  std::vector<int> out;
  for (int i = 0; i < tags.num_ents(); ++i) {
    if (test(Entity(tags.get(i)).get_box())) out.push_back(tags.get(i));
  }
  return out;
}

}  // namespace

std::vector<int> FacesWhere(const MOD_BODY& body, const BoxTest& test) {
  return Where<MOD_FACE>(body, &MOD_BODY::all_faces, test);
}

std::vector<int> EdgesWhere(const MOD_BODY& body, const BoxTest& test) {
  return Where<MOD_EDGE>(body, &MOD_BODY::all_edges, test);
}

namespace {

// The bounds are captured by value because the returned predicate outlives this call.
BoxTest BoxIs(double x0, double y0, double z0, double x1, double y1, double z1) {
  return [=](const FRBox& b) {
    return Near(b.low().x(), x0) && Near(b.low().y(), y0) && Near(b.low().z(), z0) &&
           Near(b.high().x(), x1) && Near(b.high().y(), y1) && Near(b.high().z(), z1);
  };
}

}  // namespace

int FaceWithBox(const MOD_BODY& body, double x0, double y0, double z0, double x1, double y1,
                double z1) {
  const std::vector<int> found = FacesWhere(body, BoxIs(x0, y0, z0, x1, y1, z1));
  // Two faces sharing a box give 0 just as no match does, so an ambiguous pick cannot pass for a
  // real one.
  return found.size() == 1 ? found[0] : 0;
}

int EdgeWithBox(const MOD_BODY& body, double x0, double y0, double z0, double x1, double y1,
                double z1) {
  const std::vector<int> found = EdgesWhere(body, BoxIs(x0, y0, z0, x1, y1, z1));
  return found.size() == 1 ? found[0] : 0;
}

BoxTest Within(int axis, double lo, double hi) {
  // Only the given axis is tested: Within(0, 0.03, 0.07) accepts x from 0.03 to 0.05 whatever the
  // box's y and z.
  return [=](const FRBox& b) { return Low(b, axis) >= lo - kTol && High(b, axis) <= hi + kTol; };
}

BoxTest FlatAt(int axis, double value) {
  // Both ends must match, so a box spanning 0 to 1 is not flat at 1.
  return [=](const FRBox& b) { return Near(Low(b, axis), value) && Near(High(b, axis), value); };
}

std::vector<int> TagsOf(const AFRList<int>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_entry(); ++i) out.push_back(list[i]);
  return out;
}

std::vector<int> TagsOf(const MODENT_LIST& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_ents(); ++i) out.push_back(list.get(i));
  return out;
}

AFRList<int> ListOf(const std::vector<int>& tags) {
  AFRList<int> list;
  for (const int t : tags) list.push(t);
  return list;
}

// Taken by value so that sorting leaves the caller's order alone. Repeats count: {5, 5, 7} differs
// from {5, 7}.
bool SameSet(std::vector<int> a, std::vector<int> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

int SessionParts() {
  int n = 0;
  PK_PART_t* parts = nullptr;
  // EXPECT rather than ASSERT, which cannot be used in a function returning a value.
  EXPECT_EQ(PK_SESSION_ask_parts(&n, &parts), 0);
  PK_MEMORY_free(parts);
  return n;
}

}  // namespace fr::geomutil_test
