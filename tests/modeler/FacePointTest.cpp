// A point inside a face and whether a point of the face's surface lies on the face, asked
// with the point's surface parameters known: the answers must be those the point alone gets,
// on faces of every kind (seams, poles, inner loops, splines, faces cut to part of their
// surface).

#include "ModelerTestSupport.h"
#include "fixtures/ExtremeFixtures.h"
#include "fixtures/PartFixtures.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <string>
#include <vector>

namespace fr::modeler_test {
namespace {

class FacePoint : public ModelerTest {};

struct Face {
  std::string name;
  int face = 0;
};

// The extreme faces, and plane faces whose first candidate points fall off them: the top of
// an L-shaped block, whose first two edges' middles lie either side of the notch, and the top
// of a plate with a hole over its middle.
std::vector<Face> Faces() {
  std::vector<Face> faces;
  for (const fixtures::NamedFace& f : fixtures::makeExtremeFaces())
    faces.push_back({f.name, f.face});
  const PK_BODY_t l = fixtures::makeBlock(0.04, 0.04, 0.01);
  EXPECT_EQ(fixtures::cutBox(l, 0.01, 0.01, -0.01, 0.05, 0.05, 0.02), 0);
  faces.push_back({"L-shaped top", faceWithBox(l, 0, 0, 0.01, 0.04, 0.04, 0.01)});
  const PK_BODY_t holed = fixtures::makeBlock(0.04, 0.04, 0.01);
  EXPECT_EQ(fixtures::cutCylinder(holed, 0.02, 0.02, 0.015, -0.01, 0.02), 0);
  faces.push_back({"holed top", faceWithBox(holed, 0, 0, 0.01, 0.04, 0.04, 0.01)});
  return faces;
}

TEST_F(FacePoint, APointInsideEachFaceComesWithItsParametersAndNormal) {
  for (const Face& f : Faces()) {
    SCOPED_TRACE(f.name);
    ASSERT_NE(f.face, 0);
    const MILFace face(f.face);
    double uv[2] = {-1e9, -1e9};
    const MILReturn<FRPosition> point = face.GetPointOnFace(uv);
    ASSERT_EQ(point.GetStatus(), MIL_STATUS_OK);
    EXPECT_EQ(face.IsOnFace(point.GetValue(), 1).GetValue(), 1);
    FRPosition at;
    FRUnitVector unused;
    ASSERT_EQ(face.GetSurface().EvalAtUVParam(uv[0], uv[1], at, unused).GetStatus(), MIL_STATUS_OK);
    EXPECT_LT(at.distance(point.GetValue()), 1e-9);
    // The same point as before the parameters were asked for.
    EXPECT_LT(face.GetPointOnFace().GetValue().distance(point.GetValue()), 1e-12);
    const MILReturn<FRUnitVector> normal = face.GetNormalAt(uv[0], uv[1]);
    ASSERT_EQ(normal.GetStatus(), MIL_STATUS_OK);
    EXPECT_GT(normal.GetValue() % face.GetNormal(point.GetValue()).GetValue(), 1.0 - 1e-9);
  }
}

// Over a grid across each face's parameter box, on and off the face, with and without its
// boundary.
TEST_F(FacePoint, TheParametersTellThePointAsThePointAloneDoes) {
  for (const Face& f : Faces()) {
    SCOPED_TRACE(f.name);
    ASSERT_NE(f.face, 0);
    const MILFace face(f.face);
    double box[4] = {};
    ASSERT_EQ(face.GetUVBounds(box).GetStatus(), MIL_STATUS_OK);
    const int n = 7;
    int on = 0;
    int asked = 0;
    for (int i = 1; i < n; ++i) {
      for (int j = 1; j < n; ++j) {
        const double u = box[0] + (box[1] - box[0]) * i / n;
        const double v = box[2] + (box[3] - box[2]) * j / n;
        FRPosition p;
        FRUnitVector unused;
        if (face.GetSurface().EvalAtUVParam(u, v, p, unused).GetStatus() != MIL_STATUS_OK) continue;
        ++asked;
        for (int exclude : {0, 1}) {
          SCOPED_TRACE(testing::Message() << "at " << u << ", " << v << " exclude " << exclude);
          const int expected = face.IsOnFace(p, exclude).GetValue();
          EXPECT_EQ(face.IsOnFaceAt(u, v, p, exclude).GetValue(), expected);
          on += exclude == 0 ? expected : 0;
        }
      }
    }
    EXPECT_GT(asked, 0);
    EXPECT_GT(on, 0);
  }
}

}  // namespace
}  // namespace fr::modeler_test
