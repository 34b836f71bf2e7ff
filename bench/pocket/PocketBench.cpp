// The cost of pocket recognition. First, plates of 10, 100 and 1000 rectangular blind pockets:
// the whole first pipeline on each, with the time per pocket, which must stay flat as the
// pockets grow. Then each NIST part: reading it from STEP beside recognising its pockets in
// the same run, the recognition to take no more than the read; the second pipeline (the part
// seen from above) is timed beside them. Arguments, both optional: a part name filter and the
// number of runs per measure (3 by default, the median is reported); the plates are measured
// when no filter is given. FR_BENCH_PLATES=0 skips them, FR_BENCH_PLATES=<n>[,<n>...] measures
// plates of those sizes instead (with a filter too); FR_BENCH_ABOVE=0 skips the second
// pipeline.

#include "blends/CflSession.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/ParamFixtures.h"
#include "fixtures/Timing.h"
#include "kernel/pk.h"
#include "modeler/handles/MILControls.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketEntry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The part's first body; the others it holds are deleted.
PK_BODY_t readFirst(const std::string& path) {
  std::vector<int> bodies = fr::fixtures::readBodies(path);
  if (bodies.empty()) return 0;
  if (bodies.size() > 1) {
    (void)PK_ENTITY_delete(static_cast<int>(bodies.size()) - 1, bodies.data() + 1);
  }
  return bodies[0];
}

// An empty kernel session with the chamfer-and-fillet and pocket sessions open, as a mapper
// opens them.
bool freshSession() {
  (void)McPocketTerminateSession(0);
  (void)CflTerminateSession();
  (void)PK_SESSION_reset();
  MILControls::setBodySenseFlag(1);
  return CflInitializeSession().ok() && McPocketInitializeSession().ok();
}

int faceCount(PK_BODY_t body) {
  int n = 0;
  (void)PK_BODY_ask_faces(body, &n, nullptr);
  return n;
}

struct Found {
  int pockets = 0;
  int blind = 0;
  bool ok = true;
};

// One run of the first pipeline (or the second, seen along -z, when setup is set); the
// clusters are deleted before it returns.
Found recognise(PK_BODY_t body, bool setup) {
  Found found;
  AFRList<FRMcPocketCluster*> clusters;
  if (setup) {
    FRMcPocketControls controls;
    controls.SetSetupDirection(FRVector(0, 0, -1));
    found.ok = McPocketRecognizePockets2(body, clusters, &controls).ok();
  } else {
    found.ok = McPocketRecognizePockets(body, clusters, nullptr).ok();
  }
  for (int i = 0; i < clusters.num_entry(); ++i) {
    const AFRList<FRMcPocketFeature*>& pockets = clusters[i]->GetFeatures();
    found.pockets += pockets.num_entry();
    for (int k = 0; k < pockets.num_entry(); ++k)
      found.blind += pockets[k]->GetKind() == McPocketKindBlind ? 1 : 0;
  }
  (void)McPocketDeleteClusters(clusters);
  return found;
}

void plates(int repeats) {
  std::vector<int> sizes = {10, 100, 1000};
  if (const char* only = std::getenv("FR_BENCH_PLATES"); only && *only) {
    sizes.clear();
    for (const char* p = only; *p;) {
      char* end = nullptr;
      const long n = std::strtol(p, &end, 10);
      if (end == p) break;
      if (n > 0) sizes.push_back(static_cast<int>(n));
      p = *end == ',' ? end + 1 : end;
    }
  }
  std::printf("Plates of rectangular blind pockets (first pipeline):\n");
  for (const int n : sizes) {
    if (!freshSession()) return;
    const PK_BODY_t plate = fr::fixtures::makePocketPlate(n);
    if (!plate) {
      std::printf("  %4d pockets: the plate cannot be built\n", n);
      continue;
    }
    Found found;
    const double ms = fr::fixtures::medianMs(repeats, [&] { found = recognise(plate, false); });
    std::printf(
        "  %4d pockets, %5d faces: %9.1f ms, %7.3f ms per pocket; %d pockets found "
        "(%d blind)%s\n",
        n, faceCount(plate), ms, ms / n, found.pockets, found.blind,
        found.ok ? "" : ", the run FAILED");
  }
}

void nist(const std::string& filter, int repeats) {
  const std::vector<std::string> parts = fr::fixtures::corpusSteps("nist");
  if (parts.empty()) std::printf("no NIST parts in %s\n", FR_CORPUS_DIR);
  std::printf("\nNIST parts: the read, then the first and second pipelines:\n");
  double readTotal = 0.0;
  double firstTotal = 0.0;
  double secondTotal = 0.0;
  int over = 0;
  for (const std::string& path : parts) {
    if (path.find(filter) == std::string::npos) continue;
    if (!freshSession()) return;
    const double readMs = fr::fixtures::medianMs(repeats, [&] {
      const PK_BODY_t body = readFirst(path);
      if (body) (void)PK_ENTITY_delete(1, &body);
    });
    const PK_BODY_t body = readFirst(path);
    if (!body) {
      std::printf("%s: cannot be read\n", path.c_str());
      continue;
    }
    Found first;
    Found second;
    const double firstMs = fr::fixtures::medianMs(repeats, [&] { first = recognise(body, false); });
    const char* above = std::getenv("FR_BENCH_ABOVE");
    const double secondMs = above && *above == '0' ? 0.0 : fr::fixtures::medianMs(repeats, [&] {
      second = recognise(body, true);
    });
    over += firstMs > readMs ? 1 : 0;
    std::printf(
        "%s: %d faces; read %.0f ms; pockets %.0f ms (%s the read, %d pockets%s); "
        "seen from above %.0f ms (%d pockets%s)\n",
        path.c_str(), faceCount(body), readMs, firstMs, firstMs <= readMs ? "within" : "OVER",
        first.pockets, first.ok ? "" : ", FAILED", secondMs, second.pockets,
        second.ok ? "" : ", FAILED");
    (void)PK_ENTITY_delete(1, &body);
    readTotal += readMs;
    firstTotal += firstMs;
    secondTotal += secondMs;
  }
  std::printf(
      "\nSummary: reading %.0f ms, pockets %.0f ms (%.2f times the read; %d parts over), "
      "seen from above %.0f ms\n",
      readTotal, firstTotal, readTotal > 0 ? firstTotal / readTotal : 0.0, over, secondTotal);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string filter = argc > 1 ? argv[1] : "";
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  if (!freshSession()) return 1;
  if (filter.empty() || std::getenv("FR_BENCH_PLATES")) plates(repeats);
  nist(filter, repeats);
  (void)McPocketTerminateSession(0);
  (void)CflTerminateSession();
  return 0;
}
