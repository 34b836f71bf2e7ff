// libFuzzer target: the feature-graph text of user-defined feature templates, read, walked
// and written again.

#include "UdfTextFuzz.h"
#include "userfeature/graph/UdfFeatureGraph.h"
#include "userfeature/graph/udf_prototypes.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (UdfRegisterPrototypes(), true);
  (void)registered;
  std::FILE* in = FuzzStream(data, size);
  if (!in) return 0;
  UdfFeatureGraph g;
  (void)g.Read(in);
  std::fclose(in);
  std::vector<GTL::node> order;
  for (const GTL::node& n : g.all_nodes()) (void)g.BreadthFirstOrder(n, order);
  std::FILE* out = std::fopen("/dev/null", "w");
  g.Write(out);
  g.WriteListing(out);
  g.Print(out);
  if (out) std::fclose(out);
  return 0;
}
