// Damaged copies of real parts, STEP and BRep, read one after another: each read ends in
// bodies the kernel can walk, measure and check, or in a clean error that leaves the session
// as it was. Run under the sanitizers, a crash, a hang, a leak or undefined behaviour anywhere
// on the way fails the suite.

#include "KernelTestSupport.h"
#include "PartDamage.h"
#include "fixtures/PartFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <unistd.h>

namespace fr::kernel_test {
namespace {

const std::string kCorpus = FR_CORPUS_DIR;

class DamagedPart : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    folder_ = tempFolder() + "/fr_damaged_XXXXXX";
    ASSERT_NE(::mkdtemp(folder_.data()), nullptr);
  }
  void TearDown() override { ::rmdir(folder_.c_str()); }

  std::string folder_;
};

// What a host does with a body it has read: walks its topology and geometry, measures and
// checks it. Any answer will do; none may crash.
void useBody(PK_BODY_t body) {
  PK_BOX_t box{};
  (void)PK_TOPOL_find_box(body, &box);
  PK_TOPOL_eval_mass_props_o_t options;
  options.periphery = PK_mass_periphery_yes;
  double amount = 0, mass = 0, periphery = 0;
  (void)PK_TOPOL_eval_mass_props(1, &body, 0.99, &options, &amount, &mass, nullptr, nullptr,
                                 &periphery);
  for (PK_FACE_t face : faces(body)) {
    PK_SURF_t surf = 0;
    (void)PK_FACE_ask_surf(face, &surf);
    for (PK_LOOP_t loop : loopsOf(face)) (void)finsOf(loop);
  }
  for (PK_EDGE_t edge : edges(body)) {
    PK_CURVE_t curve = 0;
    (void)PK_EDGE_ask_curve(edge, &curve);
  }
  for (PK_VERTEX_t vertex : vertices(body)) (void)positionOf(vertex);
  int faults = 0;
  (void)PK_BODY_check(body, nullptr, &faults, nullptr);
}

struct Outcome {
  int read = 0, refused = 0;
  std::map<PK_ERROR_code_t, int> errors;
};

using Damager = std::function<Damage(const std::string&, std::mt19937&)>;

// Reads each damaged copy of source; answers what became of them.
Outcome readDamaged(const std::string& folder, const std::string& label, const std::string& source,
                    const char* extension, int copies, std::mt19937& rng,
                    const Damager& damager = damagePart) {
  Outcome outcome;
  for (int i = 0; i < copies; ++i) {
    const Damage damage = damager(source, rng);
    const std::string name = label + "-" + std::to_string(i) + extension;
    const std::string path = folder + "/" + name;
    writeFile(path, damage.text);
    if (const char* keep = std::getenv("FR_DAMAGED_KEEP"))
      writeFile(keep + ("/" + name), damage.text);
    SCOPED_TRACE(path + " (" + damage.how + ")");
    const std::vector<int> before =
        listOf([](int* n, int** a) { return PK_SESSION_ask_parts(n, a); });
    const auto start = std::chrono::steady_clock::now();
    int n = 0;
    PK_PART_t* parts = nullptr;
    const PK_ERROR_code_t err = PK_PART_receive(path.c_str(), nullptr, &n, &parts);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 20.0);
    if (err == PK_ERROR_no_errors) {
      ++outcome.read;
      EXPECT_GT(n, 0);
      for (int k = 0; k < n; ++k) useBody(parts[k]);
      EXPECT_EQ(PK_ENTITY_delete(n, parts), 0);
    } else {
      ++outcome.refused;
      ++outcome.errors[err];
      EXPECT_TRUE(err == PK_ERROR_file_read_failed || err == PK_ERROR_no_body_in_file)
          << "error " << err;
      EXPECT_EQ(parts, nullptr);
      EXPECT_EQ(listOf([](int* m, int** a) { return PK_SESSION_ask_parts(m, a); }), before);
      char* problem = nullptr;
      EXPECT_EQ(FR_KERNEL_ask_receive_problem(&problem), 0);
      const std::string text = problem ? problem : "";
      PK_MEMORY_free(problem);
      // An account, when there is one, names the file and stays on one line.
      if (!text.empty()) {
        EXPECT_EQ(text.rfind(path + ": ", 0), 0u) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
      }
    }
    PK_MEMORY_free(parts);
    std::remove(path.c_str());
  }
  return outcome;
}

// CI damages the same copies every run; FR_DAMAGED_SEED and FR_DAMAGED_COPIES (per source
// part) explore others by hand, and FR_DAMAGED_KEEP names a folder that keeps every copy.
unsigned seed(unsigned fixed) {
  const char* text = std::getenv("FR_DAMAGED_SEED");
  return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : fixed;
}

int copies() {
  const char* text = std::getenv("FR_DAMAGED_COPIES");
  return text ? std::atoi(text) : 60;
}

// The smaller parts of the corpus keep the suite fast; damage reaches the same entities in
// any part.
std::vector<std::string> smallStepParts() {
  if (kCorpus.empty()) return {};
  return {kCorpus + "/nist/nist_ftc_11_asme1_rb.stp", kCorpus + "/mfcad/0-0-19.step",
          kCorpus + "/mfcad/6-6-19.step", kCorpus + "/mfcad/13-13-19.step"};
}

TEST_F(DamagedPart, StepCopiesReadOrFailCleanly) {
  const std::vector<std::string> sources = smallStepParts();
  if (sources.empty()) GTEST_SKIP() << "no corpus";
  std::mt19937 rng(seed(27));
  Outcome total;
  for (size_t k = 0; k < sources.size(); ++k) {
    const Outcome o = readDamaged(folder_, "step" + std::to_string(k), fileText(sources[k]),
                                  ".step", copies(), rng);
    total.read += o.read;
    total.refused += o.refused;
  }
  // Most damage is refused; some leaves a file that still reads (a repeated line, a cut in
  // the trailer).
  EXPECT_GT(total.read, 0);
  EXPECT_GT(total.refused, total.read);
}

TEST_F(DamagedPart, BrepCopiesReadOrFailCleanly) {
  // The sample part and, when the corpus is there, a real part written as BRep.
  std::vector<PK_BODY_t> bodies = {fixtures::makeSamplePart()};
  if (!kCorpus.empty()) {
    int n = 0;
    PK_PART_t* parts = nullptr;
    ASSERT_EQ(PK_PART_receive((kCorpus + "/mfcad/6-6-19.step").c_str(), nullptr, &n, &parts), 0);
    bodies.push_back(parts[0]);
    PK_MEMORY_free(parts);
  }
  std::vector<std::string> texts;
  for (PK_BODY_t body : bodies) {
    const std::string path = folder_ + "/source.brep";
    ASSERT_EQ(PK_PART_transmit(1, &body, path.c_str()), 0);
    texts.push_back(fileText(path));
    std::remove(path.c_str());
  }
  ASSERT_EQ(PK_ENTITY_delete(static_cast<int>(bodies.size()), bodies.data()), 0);
  std::mt19937 rng(seed(2027));
  Outcome total;
  for (size_t k = 0; k < texts.size(); ++k) {
    const Outcome o =
        readDamaged(folder_, "brep" + std::to_string(k), texts[k], ".brep", copies(), rng);
    total.read += o.read;
    total.refused += o.refused;
  }
  EXPECT_GT(total.refused, 0);
}

// Slight damage mostly reads, so what it breaks reaches the checks behind the reader; a line
// of a multi-line entity repeated or dropped is read or refused as cleanly.
TEST_F(DamagedPart, SlightDamageReadsOrFailsCleanly) {
  const std::vector<std::string> sources = smallStepParts();
  if (sources.empty()) GTEST_SKIP() << "no corpus";
  struct Case {
    SlightDamage kind;
    bool mostlyReads;
  };
  const Case cases[] = {{SlightDamage::nudgeNumber, true},
                        {SlightDamage::flipSense, true},
                        {SlightDamage::repeatEntityLine, false},
                        {SlightDamage::dropEntityLine, false}};
  std::mt19937 rng(seed(4242));
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Outcome total;
    int changed = 0;
    const Damager once = [&c, &changed](const std::string& source, std::mt19937& r) {
      Damage d = damageSlightly(source, c.kind, r);
      changed += d.text != source ? 1 : 0;
      return d;
    };
    for (size_t k = 0; k < sources.size(); ++k) {
      const Outcome o = readDamaged(
          folder_, "slight" + std::to_string(static_cast<int>(c.kind)) + "-" + std::to_string(k),
          fileText(sources[k]), ".step", copies() / 12, rng, once);
      total.read += o.read;
      total.refused += o.refused;
    }
    EXPECT_GT(changed, 0);
    if (c.mostlyReads) {
      EXPECT_GT(total.read, total.refused);
    }
  }
}

}  // namespace
}  // namespace fr::kernel_test
