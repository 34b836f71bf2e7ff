// libFuzzer target: the graph text of user-defined features, read into a graph that is then
// written again and given attributes.

#include "UdfTextFuzz.h"
#include "userfeature/graph/udf_graph.h"
#include "userfeature/graph/udf_prototypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (UdfRegisterPrototypes(), true);
  (void)registered;
  std::FILE* in = FuzzStream(data, size);
  if (!in) return 0;
  udf_graph g;
  (void)g.read(in);
  std::fclose(in);
  g.attach_attributes();
  g.attach_relations();
  std::FILE* out = std::fopen("/dev/null", "w");
  g.write(out);
  g.write_listing(out);
  if (out) std::fclose(out);
  return 0;
}
