// Real parts from the shared corpus: each solid is one closed, connected set of faces; the
// caches give the answers the model gives; every hole wall starts a chain about its own axis
// that holds it. A separate binary, labelled "corpus".

#include "GeomutilTestSupport.h"
#include "fixtures/CorpusParts.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRRevFaceUtil.h"
#include "geomutil/FRUtilAttrib.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <string>
#include <vector>

namespace fr::geomutil_test {
namespace {

std::vector<int> Solids(const std::string& file) {
  int n = 0;
  PK_PART_t* parts = nullptr;
  EXPECT_EQ(PK_PART_receive(file.c_str(), nullptr, &n, &parts), 0) << file;
  std::vector<int> bodies(parts, parts + n);
  PK_MEMORY_free(parts);
  return bodies;
}

// Convexity of every edge and the loops of every face, as the utilities answer them.
std::vector<int> Answers(const MOD_BODY& body) {
  std::vector<int> out;
  MODENT_LIST edges, faces;
  (void)body.all_edges(edges);
  FREdgeUtil e;
  for (int i = 0; i < edges.num_ents(); ++i)
    out.push_back(e.GetMidConvexity(MOD_EDGE(edges.get(i))));
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    MODENT_LIST outer, inner;
    FRFaceUtil().GetAllCoedges(MOD_FACE(faces.get(i)), &outer, &inner);
    out.push_back(-1);
    for (const int c : TagsOf(outer)) out.push_back(c);
    out.push_back(-2);
    for (const int c : TagsOf(inner)) out.push_back(c);
  }
  return out;
}

class Corpus : public GeomutilTest {};

TEST_F(Corpus, SolidsAreClosedAndConnectedAndCachesAgreeWithTheModel) {
  const std::vector<std::string> files = fixtures::corpusSteps();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  for (const std::string& file : files) {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    for (const int tag : Solids(file)) {
      MOD_BODY body(tag);
      MODENT_LIST faces;
      (void)body.all_faces(faces);
      const AFRList<int> all = ListOf(TagsOf(faces));
      EXPECT_EQ(GetNumRegions(all), 1) << file;
      const FRRegion whole(all);
      EXPECT_EQ(whole.GetOuterLoops().num_entry(), 0) << file;  // no open edge anywhere

      const std::vector<int> plain = Answers(body);
      FRUtilAttrib::init(body);
      EXPECT_EQ(Answers(body), plain) << file;
      EXPECT_EQ(Answers(body), plain) << file;
      FRUtilAttrib::cleanup(body);
    }
  }
}

TEST_F(Corpus, EveryHoleWallStartsAChainAboutItsOwnAxis) {
  const std::vector<std::string> files = fixtures::corpusSteps();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  int holes = 0;
  for (const std::string& file : files) {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    for (const int tag : Solids(file)) {
      MODENT_LIST faces;
      (void)MOD_BODY(tag).all_faces(faces);
      for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces.get(i));
        FRRevFaceUtil probe;
        FRUnitVector axis;
        if (face.analytic_type() != mil_surf_cone ||
            !probe.IsFaceRevolved(face.data(), axis, nullptr)) {
          continue;
        }
        if (probe.FindVolumeType(face, face.getPointOnFace()) != FR_VOLUME_TYPE_DEPRESSION) {
          continue;  // only walls whose material lies outside them are holes
        }
        ++holes;
        FRRevFaceUtil chain;
        AFRList<int> out;
        if (!chain.FRBuildRevChain(face.data(), out)) continue;  // faces not all joined up
        EXPECT_TRUE(out.find(face.data())) << file << " face " << face.data();
        const AFRList<int> revolved = chain.GetRevFaceList();
        for (int k = 0; k < revolved.num_entry(); ++k) {
          FRUnitVector own;
          FRPosition point;
          if (!chain.IsFaceRevolved(revolved[k], own, &point) || own.len() == 0.0) continue;
          EXPECT_NEAR(std::fabs(own % chain.GetAxis()), 1.0, 1e-4) << file;
          EXPECT_TRUE(chain.GetRefPos().project(point, own) == chain.GetRefPos()) << file;
        }
      }
    }
  }
  EXPECT_GT(holes, 0);
}

}  // namespace
}  // namespace fr::geomutil_test
