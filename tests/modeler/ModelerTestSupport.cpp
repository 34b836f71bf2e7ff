/*
 * Resets the kernel session around each modeler test and finds faces and edges by their bounding
 * boxes. A search by corners builds a box test, runs it over the tags the kernel lists for the
 * body, and accepts the result only when a single entity matches. Kernel failures inside a search
 * come back as an empty list or tag 0, so callers should check what they get before using it.
 */
#include "ModelerTestSupport.h"

#include "kernel/pk.h"
#include "modeler/handles/MILControls.h"

#include <cmath>

namespace fr::modeler_test {

void ModelerTest::SetUp() {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  MILControls::setBodySenseFlag(1);
}

void ModelerTest::TearDown() { MILControls::setBodySenseFlag(1); }

std::vector<int> tagsOf(const MODENT_LIST& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_ents(); ++i) out.push_back(list.get(i));
  return out;
}

FRBox boxOf(int topol) {
  PK_BOX_t box{};
  // A failed query is reported without stopping the test, and the box then stays all zero. The
  // corner arrives as the low x, y, z followed by the high x, y, z.
  EXPECT_EQ(PK_TOPOL_find_box(topol, &box), 0);
  return FRBox(FRPosition(box.coord[0], box.coord[1], box.coord[2]),
               FRPosition(box.coord[3], box.coord[4], box.coord[5]));
}

namespace {

std::vector<int> where(PK_ERROR_code_t (*ask)(PK_BODY_t, int*, int**), PK_BODY_t body,
                       const std::function<bool(const FRBox&)>& test) {
  int n = 0;
  int* tags = nullptr;
  std::vector<int> out;
  if (ask(body, &n, &tags) != 0) return out;
  for (int i = 0; i < n; ++i) {
    if (test(boxOf(tags[i]))) out.push_back(tags[i]);
  }
  // The kernel allocates the array, so it is released here once the matching tags have been
  // copied.
  PK_MEMORY_free(tags);
  return out;
}

std::function<bool(const FRBox&)> boxIs(double x0, double y0, double z0, double x1, double y1,
                                        double z1) {
  // Boxes of spline geometry carry its tolerance.
  constexpr double tol = 1.0e-6;
  // Captures by value, because the returned function outlives this call and its parameters.
  return [=](const FRBox& b) {
    return nearly(b.low().x(), x0, tol) && nearly(b.low().y(), y0, tol) &&
           nearly(b.low().z(), z0, tol) && nearly(b.high().x(), x1, tol) &&
           nearly(b.high().y(), y1, tol) && nearly(b.high().z(), z1, tol);
  };
}

}  // namespace

std::vector<int> facesWhere(PK_BODY_t body, const std::function<bool(const FRBox&)>& test) {
  return where(PK_BODY_ask_faces, body, test);
}

std::vector<int> edgesWhere(PK_BODY_t body, const std::function<bool(const FRBox&)>& test) {
  return where(PK_BODY_ask_edges, body, test);
}

int faceWithBox(PK_BODY_t body, double x0, double y0, double z0, double x1, double y1, double z1) {
  const std::vector<int> found = facesWhere(body, boxIs(x0, y0, z0, x1, y1, z1));
  // Two faces sharing one box give 0 as well, so an ambiguous description never picks one by
  // order.
  return found.size() == 1 ? found[0] : 0;
}

int edgeWithBox(PK_BODY_t body, double x0, double y0, double z0, double x1, double y1, double z1) {
  const std::vector<int> found = edgesWhere(body, boxIs(x0, y0, z0, x1, y1, z1));
  return found.size() == 1 ? found[0] : 0;
}

int curveClassOf(int edge) {
  PK_CURVE_t curve = 0;
  PK_CLASS_t cls = 0;
  if (PK_EDGE_ask_curve(edge, &curve) != 0 || curve == 0) return 0;
  return PK_ENTITY_ask_class(curve, &cls) == 0 ? cls : 0;
}

int surfaceClassOf(int face) {
  PK_SURF_t surf = 0;
  PK_CLASS_t cls = 0;
  if (PK_FACE_ask_surf(face, &surf) != 0 || surf == 0) return 0;
  return PK_ENTITY_ask_class(surf, &cls) == 0 ? cls : 0;
}

bool nearly(double a, double b, double tol) { return std::fabs(a - b) <= tol; }

}  // namespace fr::modeler_test
