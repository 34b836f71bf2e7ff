/*
 * Runs each parameterisation test from a reset kernel session and gives it helpers to pick faces
 * and edges, convert tag lists, draw free curves and measure results. Picking works by composing
 * box predicates and running them over a body's entities, so a selection depends on position and
 * not on the code being tested. The predicates share one tolerance. The measuring helpers report
 * failure through a value or a test expectation, and the orphan scope has to be open before the
 * operation whose leftovers it counts.
 */
#include "ParamTestSupport.h"

#include "kernel/fr_kernel.h"
#include "kernel/ki.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>
#include <cmath>

namespace fr::param_test {
namespace {

constexpr double kTol = 1.0e-6;

// The member pointer chooses which entities are listed and Entity is the handle type that supplies
// each one's box, so the two must match.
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

void ParamTest::SetUp() {
  // A fatal failure here keeps the test body from running on a session in an unknown state.
  ASSERT_EQ(PK_SESSION_reset(), 0);
  MILControls::setBodySenseFlag(1);
}

// The flag is set through a static call and not through the fixture, so it is put back for
// whatever test follows one that changed it.
void ParamTest::TearDown() { MILControls::setBodySenseFlag(1); }

std::vector<int> FacesWhere(const MOD_BODY& body, const BoxTest& test) {
  return Where<MOD_FACE>(body, &MOD_BODY::all_faces, test);
}

std::vector<int> EdgesWhere(const MOD_BODY& body, const BoxTest& test) {
  return Where<MOD_EDGE>(body, &MOD_BODY::all_edges, test);
}

BoxTest Within(int axis, double lo, double hi) {
  // The limits are captured by value, so the predicate can outlive this call.
  return [=](const FRBox& b) {
    return b.low()[axis] >= lo - kTol && b.high()[axis] <= hi + kTol;
  };
}

BoxTest FlatAt(int axis, double value) {
  return [=](const FRBox& b) {
    // Both ends must lie at the value: a floor spanning 0.020 to 0.020 passes for 0.020, a wall
    // spanning 0.020 to 0.030 does not.
    return std::fabs(b.low()[axis] - value) <= kTol && std::fabs(b.high()[axis] - value) <= kTol;
  };
}

BoxTest And(const BoxTest& a, const BoxTest& b) {
  return [=](const FRBox& box) { return a(box) && b(box); };
}

int OneFace(const MOD_BODY& body, const BoxTest& test) {
  const std::vector<int> found = FacesWhere(body, test);
  return found.size() == 1 ? found[0] : 0;
}

AFRList<int> ListOf(const std::vector<int>& tags) {
  AFRList<int> list;
  for (const int t : tags) list.push(t);
  return list;
}

std::vector<int> TagsOf(const AFRList<int>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_entry(); ++i) out.push_back(list[i]);
  return out;
}

// Takes copies, so sorting leaves the caller's lists alone. Repeats count: {1, 1, 2} and {1, 2}
// differ.
bool SameSet(std::vector<int> a, std::vector<int> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

int Line(const FRPosition& a, const FRPosition& b) {
  return MIL_MODELER::mil_modeler.CreateLineSegment(a, b).data();
}

int Circle(const FRPosition& centre, const FRUnitVector& axis, double radius) {
  return MIL_MODELER::mil_modeler.CreateCircle(centre, axis, radius, centre).data();
}

double SheetArea(const MOD_BODY& sheet) {
  // No real area is negative, so -1 cannot be taken for a measurement.
  if (sheet.isNULL()) return -1.0;
  double area = 0.0;
  if (sheet.get_mass_properties(nullptr, &area, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr) != 1) {
    return -1.0;
  }
  return area;
}

int SessionBodies() {
  int parts = 0;
  PK_PART_t* list = nullptr;
  EXPECT_EQ(PK_SESSION_ask_parts(&parts, &list), 0);
  PK_MEMORY_free(list);
  return parts;
}

OrphanScope::OrphanScope() { EXPECT_EQ(FR_KERNEL_begin_library_scope(), 0); }

OrphanScope::~OrphanScope() { (void)FR_KERNEL_end_library_scope(); }

int OrphanScope::Leaked() {
  int deleted = 0, ifail = 0;
  // The orphans are deleted as they are counted, so a second call reports only what was made since
  // the first.
  DLORPH(KI_class_geometry, 0, &deleted, &ifail);
  EXPECT_EQ(ifail, 0);
  return deleted;
}

}  // namespace fr::param_test
