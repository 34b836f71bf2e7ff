// The cost of user-defined feature graphs: the part graph of each NIST corpus part beside
// the part's reading from STEP in the same run; a six-face template (a square pocket with a
// hole in its floor) matched into a plate of 100 such pockets (606 faces), seed by seed as a
// recogniser does, per instance found; and the whole recognition of a face-set template made
// from such a pocket on that plate beside the plate's reading from STEP. A summary prints the
// figures.

#include "fixtures/CorpusParts.h"
#include "fixtures/Timing.h"
#include "fixtures/UserFeatureFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"
#include "userfeature/GTLMatcher.h"
#include "userfeature/UdfFacesetTemplate.h"
#include "userfeature/UdfFeature.h"
#include "userfeature/UdfPartGraph.h"
#include "userfeature/UdfRecognition.h"
#include "userfeature/UdfSession.h"
#include "userfeature/UdfTemplateData.h"
#include "userfeature/graph/UdfFeatureGraph.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The part's first body, read as a host reads it: into an empty session with the user-feature
// session started afresh, so that the read is timed with what it costs a host.
PK_BODY_t receiveFirstFresh(const std::string& path) {
  (void)PK_SESSION_reset();
  (void)UdfTerminateSession();
  (void)UdfInitializeSession();
  // The three resets before this line drop every body and user-feature record of the previous
  // read, so tags obtained earlier must not be used after a call. A file that yields no bodies
  // gives 0, because front() on an empty vector is undefined.
  const std::vector<int> bodies = fr::fixtures::readBodies(path);
  return bodies.empty() ? 0 : bodies.front();
}

// Figures of one part, kept outside the benchmark state so that main can print them once the runs
// are over.
struct PartFigures {
  int faces = 0;
  double readMs = 0.0, graphMs = 0.0;
};
std::map<std::string, PartFigures>& partFigures() {
  static std::map<std::string, PartFigures> figures;
  return figures;
}

// Both measurements share one session. The body has to come from the last of the three timed
// reads, since each read resets the session and ends the life of the body before it; the graph is
// then built three times on that surviving body. Each timed graph pass includes the destruction of
// the graph as well as its construction.
void PartGraphBesideRead(benchmark::State& state, const std::string& path) {
  PartFigures figures;
  for (auto _ : state) {
    (void)PK_SESSION_reset();
    (void)UdfInitializeSession();
    PK_BODY_t body = 0;
    figures.readMs = fr::fixtures::medianMs(3, [&] { body = receiveFirstFresh(path); });
    figures.faces = MOD_BODY(body).num_faces();
    figures.graphMs = fr::fixtures::medianMs(3, [&] { UdfPartGraph g{MOD_BODY(body)}; });
    (void)UdfTerminateSession();
  }
  state.counters["faces"] = figures.faces;
  state.counters["graph_vs_read"] = figures.graphMs / figures.readMs;
  partFigures()[fr::fixtures::corpusPartName(path)] = figures;
}

// Pairs a template element with a part element when every attribute of the template's
// accepts it; passes over claimed part nodes.
class TemplateMatcher : public GTL::matcher {
 public:
  // Both graphs are held by reference, so they must outlive the matcher. The part is not const
  // because its node and arc records are looked up through it during the search.
  TemplateMatcher(const udf_graph& pattern, UdfPartGraph& part)
      : m_pattern(pattern), m_part(part) {}
  int MatchNode(const GTL::node& p, const GTL::node& t, GTL::match_state*) override {
    // All attributes must accept, so the first refusal settles the pair with 0. A template node
    // without attributes accepts any part node.
    for (const auto& a : m_pattern.node_record(p)->attributes) {
      if (!a->match(m_part.node_record(t), -1)) return 0;
    }
    return 1;
  }
  int MatchArc(const GTL::edge& p, const GTL::edge& t, GTL::match_state*) override {
    for (const auto& a : m_pattern.arc_record(p)->attributes) {
      if (!a->match(m_part.arc_record(t), -1)) return 0;
    }
    return 1;
  }
  // The claim state is read afresh at each call, so nodes claimed after one instance is found are
  // passed over by the searches that follow.
  int skip_candidate(const GTL::node&, const GTL::node& t) override { return m_part.is_claimed(t); }

 private:
  const udf_graph& m_pattern;
  UdfPartGraph& m_part;
};

struct MatchFigures {
  int faces = 0, instances = 0;
  double matchMs = 0.0;
};
MatchFigures& matchFigures() {
  static MatchFigures figures;
  return figures;
}

void MatchPocketTemplate(benchmark::State& state) {
  using Grid = fr::fixtures::PocketHoleGrid;
  (void)PK_SESSION_reset();
  (void)UdfInitializeSession();
  const MOD_BODY plate(fr::fixtures::makePocketHoleGrid(10));
  const MOD_BODY one(fr::fixtures::makePocketHoleGrid(1));
  // The template: the pocket's six faces, with the plate's top as base.
  std::vector<udf_node> feature, base;
  MODENT_LIST faces;
  (void)one.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE f(faces.get(i));
    const FRBox b = f.get_box();
    // Selects by bounding box: the walls and floor lie between the floor height dz - depth and the
    // top dz. The x limits leave out the outer sides, which touch x = 0 or x = pitch, and the top,
    // which spans the whole width. The small tolerances keep faces lying exactly on a limit from
    // being lost to rounding.
    const bool inPocket = b.low().z() > Grid::dz - Grid::depth - 1e-9 &&
                          b.high().z() < Grid::dz + 1e-9 && b.low().x() > 1e-6 &&
                          b.high().x() < Grid::pitch - 1e-6;
    // The hole runs from the pocket floor down to z = 0, so its wall fails the depth test above
    // and is picked by its low end instead. The x limits keep out the underside and the outer
    // sides, which also reach z = 0.
    const bool holeWall =
        b.low().z() < 1e-9 && b.high().x() < Grid::pitch - 1e-6 && b.low().x() > 1e-6;
    if (inPocket || holeWall) {
      feature.emplace_back(f);
    } else if (b.low().z() > Grid::dz - 1e-9) {
      base.emplace_back(f);
    }
  }
  UdfFeatureGraph pattern(feature, base);
  std::vector<udf_node_record*> featureNodes;
  pattern.GetFeatureNodes(featureNodes);
  // The floor, the face with an inner loop, anchors the search.
  GTL::node anchor = featureNodes.front()->node;
  for (const udf_node_record* r : featureNodes) {
    // If no node qualifies, the anchor stays the first feature node, so the search still has a
    // valid starting point.
    if (r->element.dts3() == 1) anchor = r->node;
  }
  std::vector<GTL::node> order;
  (void)pattern.BreadthFirstOrder(anchor, order);
  // Cuts the order to the feature faces. The walk from the floor visits the floor, then its four
  // walls and the hole wall, which makes six; the plate's top touches the walls but not the floor,
  // so it can only come seventh and is dropped. The top is shared by all the pockets and must not
  // be claimed for one of them.
  order.resize(featureNodes.size());

  MatchFigures figures;
  figures.faces = plate.num_faces();
  for (auto _ : state) {
    // A new graph for each iteration starts without claims. It is built before the clock starts,
    // so the match time leaves out its construction.
    UdfPartGraph part(plate);
    figures.instances = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const GTL::node& seed : part.all_nodes()) {
      // A face claimed by an earlier instance cannot seed another one, which keeps a pocket from
      // being counted twice.
      if (part.is_claimed(seed)) continue;
      GTL::node_map<GTL::node> initial;
      initial[anchor] = seed;
      // The state starts with one pair already fixed, the anchor on the seed, and the search has
      // to extend it along the order. Every seed gets its own state and matcher, so a failed
      // attempt leaves nothing behind for the next.
      GTL::match_state s(&pattern, &part, order, initial, pattern.all_edges(),
                         GTL::edge_map<GTL::edge>(), {seed}, {}, GTL::node_map<int>(),
                         GTL::edge_map<int>());
      TemplateMatcher m(pattern, part);
      m.set_state(&s);
      // The seed pair is given and not searched for, so its attributes are checked here first.
      // This also rejects most unsuitable seeds, such as a pocket wall tried as the floor, before
      // the costlier run.
      if (!m.MatchNode(anchor, seed, &s) || !m.run(part)) continue;
      std::vector<GTL::node> found;
      for (const GTL::node& p : order) found.push_back(s.node_match_of(p));
      // Claiming happens only after a complete match; a partial one leaves its faces free for
      // later seeds.
      part.claim_nodes(found);
      ++figures.instances;
    }
    figures.matchMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  (void)UdfTerminateSession();
  state.counters["instances"] = figures.instances;
  // The time covers every seed, including those that fail, so the figure is the cost of the whole
  // sweep shared among the instances found. With no instance it is reported as 0 to avoid a
  // division by zero.
  state.counters["ms_per_instance"] = figures.instances ? figures.matchMs / figures.instances : 0.0;
  matchFigures() = figures;
}

struct TemplateFigures {
  int faces = 0, instances = 0;
  double readMs = 0.0, recognizeMs = 0.0;
};
TemplateFigures& templateFigures() {
  static TemplateFigures figures;
  return figures;
}

// The faces of a pocket of the one-pocket plate: its walls, floor and hole wall.
AFRList<int> pocketFaces(const MOD_BODY& one) {
  using Grid = fr::fixtures::PocketHoleGrid;
  AFRList<int> out;
  MODENT_LIST faces;
  (void)one.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const FRBox b = MOD_FACE(faces.get(i)).get_box();
    // The same box test as in the matching benchmark, with walls, floor and hole wall joined in
    // one condition. The last alternative admits the hole wall, whose low end is at z = 0, below
    // the pocket's floor.
    if (b.low().x() > 1e-6 && b.high().x() < Grid::pitch - 1e-6 && b.high().z() < Grid::dz + 1e-9 &&
        (b.low().z() > Grid::dz - Grid::depth - 1e-9 || b.low().z() < 1e-9)) {
      out.append(faces.get(i));
    }
  }
  return out;
}

void RecognizeTemplateBesideRead(benchmark::State& state) {
  TemplateFigures figures;
  // The process id in the name keeps benchmark runs going on at the same time from overwriting
  // each other's plate.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("fr_bench_udf_plate." + std::to_string(::getpid()) + ".stp"))
                               .string();
  for (auto _ : state) {
    (void)PK_SESSION_reset();
    (void)UdfInitializeSession();
    PK_BODY_t plate = fr::fixtures::makePocketHoleGrid(10);
    (void)PK_PART_transmit(1, &plate, path.c_str());
    // The plate is replaced by the body read back from the file, because the resets inside the
    // read invalidate the one that was built and transmitted.
    figures.readMs = fr::fixtures::medianMs(3, [&] { plate = receiveFirstFresh(path); });
    figures.faces = MOD_BODY(plate).num_faces();
    // Built only after the timed reads: their session resets would otherwise delete this body
    // while the template data still needs it.
    const MOD_BODY one(fr::fixtures::makePocketHoleGrid(1));
    const UdfEntityMap map;
    const UdfFacesetTemplateData data(one.data(), pocketFaces(one), "POCKET_HOLE", nullptr, &map);
    UdfFacesetTemplate* made = nullptr;
    (void)UdfCreateTemplate(&data, &made);
    // Takes ownership of the created template; the list below holds only a plain pointer to it, so
    // this must stay alive through all recognition passes.
    const std::unique_ptr<UdfFacesetTemplate> t(made);
    AFRList<UdfTemplateBase*> templates;
    templates.append(t.get());
    // Deleting the found features is part of each timed pass, and it stops results from piling up
    // between passes. The instance count kept is that of the last pass.
    figures.recognizeMs = fr::fixtures::medianMs(3, [&] {
      AFRList<UdfFeatureBase*> found;
      (void)UdfRecognizeTemplates(plate, templates, found);
      figures.instances = found.num_entry();
      (void)UdfDeleteFeatures(found);
    });
    (void)UdfTerminateSession();
  }
  std::remove(path.c_str());
  state.counters["instances"] = figures.instances;
  state.counters["recognize_vs_read"] =
      figures.readMs > 0 ? figures.recognizeMs / figures.readMs : 0.0;
  templateFigures() = figures;
}

}  // namespace

int main(int argc, char** argv) {
  for (const std::string& path : fr::fixtures::corpusSteps("nist")) {
    // The path is captured by value because the benchmark runs after this loop, when the loop's
    // string is gone. One iteration is enough, as the body takes medians of three itself.
    benchmark::RegisterBenchmark(
        ("PartGraphBesideRead/" + fr::fixtures::corpusPartName(path)).c_str(),
        [path](benchmark::State& s) { PartGraphBesideRead(s, path); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("MatchPocketTemplate", MatchPocketTemplate)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RecognizeTemplateBesideRead", RecognizeTemplateBesideRead)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%-32s %6s %10s %10s %8s\n", "part", "faces", "read ms", "graph ms", "ratio");
  // Holds only the parts whose benchmark ran, sorted by name. A filter on the command line can
  // leave the table empty and the figures below at zero, hence the guards on the divisions.
  for (const auto& [name, f] : partFigures()) {
    std::printf("%-32s %6d %10.1f %10.1f %8.2f\n", name.c_str(), f.faces, f.readMs, f.graphMs,
                f.readMs > 0 ? f.graphMs / f.readMs : 0.0);
  }
  const MatchFigures& m = matchFigures();
  std::printf("\n6-face template in a %d-face plate: %d instances, %.1f ms, %.3f ms per instance\n",
              m.faces, m.instances, m.matchMs, m.instances ? m.matchMs / m.instances : 0.0);
  const TemplateFigures& t = templateFigures();
  std::printf(
      "face-set template on the %d-face plate: %d instances, recognition %.1f ms, "
      "STEP read %.1f ms, ratio %.2f\n",
      t.faces, t.instances, t.recognizeMs, t.readMs, t.readMs > 0 ? t.recognizeMs / t.readMs : 0.0);
  return 0;
}
