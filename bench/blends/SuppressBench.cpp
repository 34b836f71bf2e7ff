// The cost and reach of chamfer and fillet suppression on the corpus's NIST parts: for each
// part, the time to read it from STEP beside the time to suppress its recognised chains
// (local surgery, then face deletion and new surfaces for what it leaves), measured in the
// same run, with the share of chains suppressed and whether the result passes the check.
// Recognition is timed apart: it is not part of the suppression.

#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "features/CflFeature.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/Timing.h"
#include "kernel/pk.h"
#include "features/CflFeatureData.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/handles/MILControls.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

PK_BODY_t readFirst(const std::string& path) {
  int n = 0;
  PK_PART_t* parts = nullptr;
  PK_BODY_t body = 0;
  if (PK_PART_receive(path.c_str(), nullptr, &n, &parts) == PK_ERROR_no_errors && n > 0) {
    body = parts[0];
  }
  PK_MEMORY_free(parts);
  return body;
}

bool passesCheck(PK_BODY_t body) {
  PK_BODY_check_o_t options;
  int n = -1;
  PK_check_fault_t* faults = nullptr;
  const bool ok = PK_BODY_check(body, &options, &n, &faults) == PK_ERROR_no_errors && n == 0;
  PK_MEMORY_free(faults);
  return ok;
}

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

struct Run {
  double recogniseMs = 0.0;
  double suppressMs = 0.0;
  int chains = 0;
  int suppressed = 0;
  bool valid = false;
};

Run suppressOnce(const std::string& path) {
  Run run;
  const PK_BODY_t body = readFirst(path);
  if (!body) return run;
  AFRList<CflFeature*> features;
  AFRList<CflChain*> chains;
  auto start = std::chrono::steady_clock::now();
  (void)CflRecognizeFilletsAndChamfers(body, features);
  (void)CflChainChamfils(features, chains);
  run.recogniseMs = msSince(start);
  start = std::chrono::steady_clock::now();
  CflSmartSuppressor smart;
  (void)CflSuppressAllChains(body, chains, &smart);
  run.suppressMs = msSince(start);
  if (std::getenv("FR_BENCH_VERBOSE")) {
    for (int i = 0; i < chains.num_entry(); ++i) {
      std::printf("  chain %d: %d faces, %s, row %d\n", i, chains[i]->GetFeatureFaces().num_entry(),
                  chains[i]->IsSuppressed() ? "suppressed" : "kept",
                  smart.GetFailureRow(chains[i]));
      if (!chains[i]->IsSuppressed()) {
        const AFRList<int> ff = chains[i]->GetFeatureFaces();
        std::vector<int> fv; for (int k = 0; k < ff.num_entry(); ++k) fv.push_back(ff[k]);
        std::printf("    intruding %d; probe face delete:", chains[i]->IsIntruding());
        int nb = 0; PK_BODY_t* bs = nullptr; PK_TOKEN_t* cs = nullptr;
        PK_PMARK_t mk = 0; PK_PARTITION_t part = 0; PK_ENTITY_ask_partition(body, &part); PK_PARTITION_make_pmark(part, &mk);
        const int rc = PK_FACE_delete((int)fv.size(), fv.data(), PK_FACE_heal_grow, PK_LOGICAL_false, PK_LOGICAL_true, &nb, &bs, &cs);
        std::printf(" rc %d nb %d check %d valid %d\n", rc, nb, (cs && nb) ? (int)cs[0] : -1, rc == 0 ? (int)passesCheck(body) : -1);
        PK_MEMORY_free(bs); PK_MEMORY_free(cs);
        int a = 0, b = 0, c = 0; PK_ENTITY_t *x = nullptr, *y = nullptr, *z = nullptr;
        PK_PMARK_goto(mk, &a, &x, &b, &y, &c, &z); PK_MEMORY_free(x); PK_MEMORY_free(y); PK_MEMORY_free(z);
      }
      const AFRList<CflFeature*> fs = chains[i]->GetFeatures();
      for (int k = 0; k < fs.num_entry() && !chains[i]->IsSuppressed(); ++k) {
        CflFeatureData* d = fs[k]->GetFeatureData();
        std::printf("    feature type %d interacting %d dangling %d children %d face %d loops %d\n",
                    (int)fs[k]->GetType(), d ? d->IsInteracting() : -1, d ? d->IsDangling() : -1,
                    fs[k]->GetChildFeatures().num_entry(), d ? d->GetFace() : 0,
                    d ? MOD_FACE(d->GetFace()).num_loops() : -1);
        if (d && d->GetFace()) {
          int nl = 0; PK_LOOP_t* ls = nullptr;
          PK_FACE_ask_loops(d->GetFace(), &nl, &ls);
          PK_SURF_t sf = 0; PK_FACE_ask_surf(d->GetFace(), &sf);
          PK_CLASS_t c = 0; PK_ENTITY_ask_class(sf, &c);
          std::printf("     surf class %d loops:", (int)c);
          for (int l = 0; l < nl; ++l) { PK_TOKEN_t t = 0; PK_LOOP_ask_type(ls[l], &t);
            int ne = 0; PK_EDGE_t* es = nullptr; PK_LOOP_ask_edges(ls[l], &ne, &es); std::printf(" type %d edges %d [", (int)t, ne);
            for (int q = 0; q < ne; ++q) { PK_CURVE_t cv = 0; PK_EDGE_ask_curve(es[q], &cv); PK_CLASS_t cc = 0; PK_ENTITY_ask_class(cv, &cc);
              PK_VERTEX_t vs[2] = {0, 0}; PK_EDGE_ask_vertices(es[q], vs); int nf = 0; PK_EDGE_ask_faces(es[q], &nf, nullptr);
              std::printf(" e%d c%d v%d,%d f%d", es[q], (int)cc, vs[0], vs[1], nf); }
            std::printf("];"); PK_MEMORY_free(es); }
          std::printf("\n");
          PK_MEMORY_free(ls);
        }
      }
    }
  }
  run.chains = chains.num_entry();
  for (int i = 0; i < chains.num_entry(); ++i) run.suppressed += chains[i]->IsSuppressed() ? 1 : 0;
  run.valid = passesCheck(body);
  CflDeleteChains(chains);
  CflDeleteFeatures(features);
  (void)PK_ENTITY_delete(1, &body);
  return run;
}

}  // namespace

// Arguments, both optional: a part name filter (substring of the path) and the number of
// suppression runs per part (3 by default, the median is reported).
int main(int argc, char** argv) {
  const std::string filter = argc > 1 ? argv[1] : "";
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  MILControls::setBodySenseFlag(1);
  if (!CflInitializeSession().ok()) return 1;
  const std::vector<std::string> parts = fr::fixtures::corpusSteps("nist");
  if (parts.empty()) std::printf("no NIST parts in %s\n", FR_CORPUS_DIR);
  int chains = 0;
  int suppressed = 0;
  bool allValid = true;
  double readTotal = 0.0;
  double suppressTotal = 0.0;
  for (const std::string& path : parts) {
    if (path.find(filter) == std::string::npos) continue;
    const double readMs = fr::fixtures::medianMs(3, [&] {
      const PK_BODY_t body = readFirst(path);
      if (body) (void)PK_ENTITY_delete(1, &body);
    });
    std::vector<Run> runs;
    for (int i = 0; i < repeats; ++i) runs.push_back(suppressOnce(path));
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.suppressMs < b.suppressMs; });
    const Run& run = runs[runs.size() / 2];
    std::printf(
        "%s: read %.0f ms, recognition %.0f ms, suppression %.0f ms (%s the read); "
        "%d of %d chains suppressed (%.0f%%); result %s\n",
        path.c_str(), readMs, run.recogniseMs, run.suppressMs,
        run.suppressMs < readMs ? "under" : "OVER", run.suppressed, run.chains,
        run.chains ? 100.0 * run.suppressed / run.chains : 100.0,
        run.valid ? "passes the check" : "FAILS the check");
    chains += run.chains;
    suppressed += run.suppressed;
    allValid = allValid && run.valid;
    readTotal += readMs;
    suppressTotal += run.suppressMs;
  }
  std::printf(
      "\nSummary: %d of %d chains suppressed (%.0f%%, aim 90%%); every result %s; "
      "suppression %.0f ms against reading %.0f ms\n",
      suppressed, chains, chains ? 100.0 * suppressed / chains : 100.0,
      allValid ? "passes the check" : "does NOT pass the check", suppressTotal, readTotal);
  (void)CflTerminateSession();
  return 0;
}
