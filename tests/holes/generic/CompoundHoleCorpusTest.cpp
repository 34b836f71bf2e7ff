// Compound holes on the real parts of the corpus: every bore of a part (concave full-round
// cylinder faces on one axis line, found from the geometry alone) is a straight member of
// exactly one compound hole of the bore's diameter when the default templates and a host's
// one-cylinder template are offered. The counts per template are printed for the record.
// Part of the "corpus" binary.

#include "../CorpusBores.h"
#include "../HoleTestSupport.h"
#include "core/api/AfrCompHoles.h"
#include "features/FRHoleParam.h"
#include "fixtures/CorpusParts.h"
#include "holes/FRHoleLibrary.h"
#include "holes/generic/FRCompHole.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace fr::holes_test {
namespace {

// One bore: radius, a point of its axis and the axis.
struct Bore {
  double radius;
  FRPosition point;
  FRUnitVector axis;
  int owners = 0;
};

bool SameLine(const Bore& b, const FRPosition& p, const FRVector& axis) {
  const FRVector d = p - b.point;
  const FRVector off = d - (d % b.axis) * b.axis;
  return off.len() < 1e-6 && std::fabs(std::fabs(axis % b.axis) - 1.0) < 1e-9;
}

// Concave cylinders of the body merged by radius and axis line; only those wrapping the
// whole way round (together) count. The diameters of the others go to partial.
std::vector<Bore> BoresOf(int body, std::string& partial) {
  struct Group {
    Bore bore;
    double span;
  };
  std::vector<Group> groups;
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    double radius = 0.0;
    FRPosition point;
    FRUnitVector axis;
    if (!IsConcaveCylinder(face, radius, point, axis)) continue;
    const double span = Span(face);
    bool merged = false;
    for (Group& g : groups) {
      if (std::fabs(g.bore.radius - radius) < 1e-7 && SameLine(g.bore, point, axis)) {
        g.span += span;
        merged = true;
      }
    }
    if (!merged) groups.push_back({{radius, point, axis}, span});
  }
  std::vector<Bore> out;
  for (const Group& g : groups) {
    if (g.span > kFullTurn - 1e-6) {
      out.push_back(g.bore);
    } else {
      partial += " " + std::to_string(2 * g.bore.radius);
    }
  }
  return out;
}

int SimpleHoleParams(void* record) {
  void* hole = nullptr;
  double r1 = 0, r2 = 0, a = 0, d = 0;
  (void)afr_get_comphole_feature(record, 0, hole);
  if (afr_get_hole_params(hole, r1, r2, a, d)) (void)afr_set_comphole_params(record, "HD", 2 * r1);
  return 1;
}

class CompoundHoleCorpus : public HoleTest, public testing::WithParamInterface<std::string> {};

TEST_P(CompoundHoleCorpus, EveryBoreIsInOneCompoundHole) {
  int n = 0;
  PK_PART_t* parts = nullptr;
  ASSERT_EQ(PK_PART_receive(GetParam().c_str(), nullptr, &n, &parts), 0);
  const std::vector<int> bodies(parts, parts + n);
  PK_MEMORY_free(parts);
  for (int body : bodies) {
    std::string partial;
    std::vector<Bore> bores = BoresOf(body, partial);
    Results r;
    ASSERT_TRUE(FRHoleRecognizeHoles(body, r.features, nullptr).ok());
    ASSERT_TRUE(FRHoleCreateChains(r.features, r.chains, nullptr).ok());
    void* templates = nullptr;
    ASSERT_EQ(afr_make_default_comphole_templates(templates), 1);
    const char* cyl[] = {"CYL"};
    ASSERT_EQ(
        afr_make_user_comphole_templates(templates, "SIMPLE", cyl, 1, nullptr, SimpleHoleParams, 0),
        1);
    void* found = nullptr;
    const int count = afr_extract_compholes(r.chains, nullptr, found, templates);

    std::map<std::string, int> kinds;
    for (int i = 0; i < count; ++i) {
      char name[32] = {};
      (void)afr_get_comphole_name(found, i, name, sizeof name);
      char hd[32] = {};
      double value = 0.0;
      for (int j = 1; j <= afr_get_comphole_param_count(found, i); ++j) {
        char pname[8] = {};
        (void)afr_get_comphole_parameter(found, i, j, pname, sizeof pname, value);
        if (std::string(pname) == "HD") std::snprintf(hd, sizeof hd, " HD %.4f", value);
      }
      ++kinds[std::string(name) + hd];
      const FRCompHole& record = *(*static_cast<const FRCompHoleList*>(found))[i];
      for (int j = 0; j < record.GetMemberCount(); ++j) {
        const auto* segment = static_cast<const FRHoleFeature*>(record.Member(j));
        const FRHoleParam* p = segment ? segment->GetHoleParam() : nullptr;
        if (!p || segment->GetSurfaceType() > 2) continue;
        for (Bore& b : bores) {
          if (std::fabs(b.radius - p->GetRadius()) < 1e-6 &&
              SameLine(b, p->GetAxisPosition(), p->GetAxis())) {
            ++b.owners;
          }
        }
      }
    }
    (void)afr_delete_compholes(found);
    (void)afr_delete_comphole_templates(templates);
    std::string summary;
    for (const auto& [k, v] : kinds) summary += std::to_string(v) + " x " + k + "; ";
    std::printf("%s: %zu bores; %s(partial round walls:%s)\n",
                fixtures::corpusPartName(GetParam()).c_str(), bores.size(), summary.c_str(),
                partial.c_str());
    EXPECT_FALSE(bores.empty());
    for (const Bore& b : bores) {
      EXPECT_EQ(b.owners, 1) << "bore of diameter " << 2 * b.radius << " at (" << b.point.x()
                             << ", " << b.point.y() << ", " << b.point.z() << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Nist, CompoundHoleCorpus, testing::ValuesIn(fixtures::corpusSteps("nist")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CompoundHoleCorpus);

}  // namespace
}  // namespace fr::holes_test
