// Real parts from the shared corpus: every simple through hole that the kernel's own face
// deletion can remove is removed by face-deletion suppression too, and each result passes
// the body check. A separate binary, labelled "corpus".

#include "SuppressTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "fixtures/CorpusParts.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRVolumeFeature.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "suppress/FRSmartSuppressor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace fr::suppress_test {
namespace {

struct Cylinder {
  FRPosition point;
  FRUnitVector axis;
  double radius = 0.0;
};

// A cylindrical face whose material lies outside it: the wall of a hole.
bool HoleWall(const MOD_FACE& face, Cylinder& c) {
  double halfAngle = 0.0;
  if (face.analytic_type() != mil_surf_cone ||
      !face.get_analytic_cyl_params(c.point, c.radius, halfAngle, c.axis) ||
      std::fabs(halfAngle) > 1e-9) {
    return false;
  }
  const FRPosition p = face.getPointOnFace();
  const FRPosition foot = p.project(c.point, c.axis);
  // The normal points away from the material: towards the axis in a hole.
  return face.normal(p) % (foot - p) > 0.0;
}

bool SameCylinder(const Cylinder& a, const Cylinder& b) {
  return std::fabs(a.radius - b.radius) < 1e-7 && parallel(a.axis, b.axis) != 0 &&
         b.point.project(a.point, a.axis).distance(b.point) < 1e-7;
}

// The faces of the body's simple through holes: hole walls of one cylinder, edge-connected,
// with two boundary loops, each lying in an inner loop of the face round that end (a blind
// hole's wall ends in its floor's outer loop).
std::vector<std::vector<int>> ThroughHoles(PK_BODY_t body) {
  MODENT_LIST all;
  (void)MOD_BODY(body).all_faces(all);
  std::vector<int> used;
  std::vector<std::vector<int>> holes;
  for (int i = 0; i < all.num_ents(); ++i) {
    Cylinder seed;
    if (std::find(used.begin(), used.end(), all.get(i)) != used.end() ||
        !HoleWall(MOD_FACE(all.get(i)), seed)) {
      continue;
    }
    std::vector<int> hole{all.get(i)};
    for (std::size_t k = 0; k < hole.size(); ++k) {
      MODENT_LIST adjacent;
      (void)MOD_FACE(hole[k]).get_adjacent_faces(adjacent);
      for (int j = 0; j < adjacent.num_ents(); ++j) {
        const int f = adjacent.get(j);
        Cylinder c;
        if (std::find(hole.begin(), hole.end(), f) == hole.end() && HoleWall(MOD_FACE(f), c) &&
            SameCylinder(seed, c)) {
          hole.push_back(f);
        }
      }
    }
    used.insert(used.end(), hole.begin(), hole.end());
    const FRRegion region(ListOf(hole));
    const AFRList<FRBoundary*>& ends = region.GetOuterLoops();
    bool through = ends.num_entry() == 2;
    for (int e = 0; e < ends.num_entry() && through; ++e) {
      AFRList<int> coedges;
      ends[e]->GetBoundaryCoedges(coedges);
      const MOD_COEDGE c(coedges.num_entry() > 0 ? coedges[0] : 0);
      through =
          !c.partner().isNULL() && MILLoop(c.partner().loop().data()).IsExternal().GetValue() == 0;
    }
    if (through) holes.push_back(hole);
  }
  return holes;
}

PK_PMARK_t Mark(PK_BODY_t body) {
  PK_PARTITION_t partition = 0;
  PK_PMARK_t mark = 0;
  EXPECT_EQ(PK_ENTITY_ask_partition(body, &partition), 0);
  EXPECT_EQ(PK_PARTITION_make_pmark(partition, &mark), 0);
  return mark;
}

void GoBack(PK_PMARK_t mark) {
  EXPECT_EQ(PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

// Each part is read once for the binary; every test brings it back to how it was read.
const std::vector<int>& BodiesOf(const std::string& file) {
  static std::map<std::string, std::vector<int>> loaded;
  const auto found = loaded.find(file);
  if (found != loaded.end()) return found->second;
  int n = 0;
  PK_PART_t* parts = nullptr;
  EXPECT_EQ(PK_PART_receive(file.c_str(), nullptr, &n, &parts), 0) << file;
  std::vector<int>& bodies = loaded[file];
  bodies.assign(parts, parts + n);
  PK_MEMORY_free(parts);
  return bodies;
}

// The holes of a part are shared out among this many tests, to keep each short.
constexpr int kShares = 6;

class ThroughHoleCorpus : public testing::TestWithParam<std::tuple<std::string, int>> {};

// Suppression is tried first; only where it fails is the kernel's deletion asked, which must
// then fail too. That is the same claim, and the kernel's deletion is the slower of the two.
TEST_P(ThroughHoleCorpus, RemovedWhereverTheKernelCanRemoveThem) {
  const std::string& file = std::get<0>(GetParam());
  const int share = std::get<1>(GetParam());
  int index = 0;
  for (const int body : BodiesOf(file)) {
    for (const std::vector<int>& hole : ThroughHoles(body)) {
      if (index++ % kShares != share) continue;
      const PK_PMARK_t mark = Mark(body);
      // The feature solid and its volume check are left to the fixture suite: on parts of
      // hundreds of faces their booleans cost more than the rest together.
      FRSmartSuppressorControls controls;
      controls.createFeatureSolid = 0;
      controls.volumeCheck = 0;
      FRVolumeFeature feature(ListOf(hole), ListOf(NeighboursOf(body, hole)), FR_VOLUME_DEPRESSION);
      FRSmartSuppressor suppressor;
      MOD_BODY solid;
      const int suppressed = suppressor.SuppressFeature(MOD_BODY(body), &feature, controls, solid);
      if (suppressed) {
        EXPECT_EQ(MOD_BODY(body).check(), 1) << "hole of face " << hole[0];
      } else {
        MODENT_LIST faces;
        for (int f : hole) faces.push(f);
        EXPECT_EQ(MOD_BODY(body).delete_faces_heal(faces), 0)
            << "the kernel removes the hole of face " << hole[0] << ", suppression does not";
      }
      GoBack(mark);
      int deleted = 0;
      EXPECT_EQ(PK_PMARK_delete(1, &mark, &deleted, nullptr), 0);
    }
  }
}

std::vector<std::tuple<std::string, int>> Shares() {
  std::vector<std::tuple<std::string, int>> out;
  for (const std::string& part : fixtures::corpusSteps("nist")) {
    for (int share = 0; share < kShares; ++share) out.emplace_back(part, share);
  }
  return out;
}

std::string ShareName(const testing::TestParamInfo<std::tuple<std::string, int>>& info) {
  const std::string& path = std::get<0>(info.param);
  std::string name = path.substr(path.rfind('/') + 1);
  name = name.substr(0, name.rfind('.'));
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name + "_" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Nist, ThroughHoleCorpus, testing::ValuesIn(Shares()), ShareName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ThroughHoleCorpus);

}  // namespace
}  // namespace fr::suppress_test
