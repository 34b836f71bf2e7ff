/*
 * Supports the user-feature tests with three kinds of helper: a fixture that opens and closes the
 * sessions around a case, in-memory streams that stand in for files, and queries over faces and
 * graphs. The face queries build on one list of integer face tags taken from the body. Those same
 * tags are what the graph lookup compares, so a face picked by position or surface code can be
 * traced to its node and then to the arcs between nodes.
 */
#include "UserFeatureTestSupport.h"

#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLFace.h"
#include "userfeature/UdfSession.h"
#include "userfeature/graph/udf_graph.h"

#include <cmath>
#include <sstream>

namespace fr::userfeature_test {

// The kernel is reset before the UDF session opens on it. A failed ASSERT leaves SetUp at once, so
// the later steps don't run on a broken session.
void UdfSessionTest::SetUp() {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  MILControls::setBodySenseFlag(1);
  ASSERT_TRUE(UdfInitializeSession().IsOk());
}

void UdfSessionTest::TearDown() { EXPECT_TRUE(UdfTerminateSession().IsOk()); }

std::string Written(const std::function<void(std::FILE*)>& write) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* f = ::open_memstream(&buffer, &size);
  write(f);
  std::fclose(f);
  // The stream must be closed first: open_memstream settles buffer and size on flush or close. The
  // buffer then belongs to the caller, hence the free.
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

std::FILE* Reading(const std::string& text) {
  // fmemopen reads from the caller's buffer: keep a copy alive as long as the process.
  static std::vector<std::string>* kept = new std::vector<std::string>();
  // An empty text becomes one space, so that fmemopen gets a buffer of non-zero size.
  kept->push_back(text.empty() ? std::string(" ") : text);
  return ::fmemopen(kept->back().data(), kept->back().size(), "r");
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<int> Faces(const MOD_BODY& body) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  std::vector<int> out;
  for (int i = 0; i < faces.num_ents(); ++i) out.push_back(faces.get(i));
  return out;
}

int FaceFlatAt(const MOD_BODY& body, int axis, double value) {
  int found = 0, count = 0;
  for (const int f : Faces(body)) {
    const FRBox box = MOD_FACE(f).get_box();
    // Both ends of the box must lie at value: on a cube from 0 to 10, a side face spans 0 to 10 in
    // z and matches neither 0 nor 10.
    if (std::fabs(box.low()[axis] - value) < 1e-6 && std::fabs(box.high()[axis] - value) < 1e-6) {
      found = f;
      ++count;
    }
  }
  return count == 1 ? found : 0;
}

std::vector<int> FacesOfCode(const MOD_BODY& body, int code) {
  std::vector<int> out;
  for (const int f : Faces(body)) {
    udf_node n{MOD_FACE(f)};
    n.compute_info();
    if (n.surface_type() == code) out.push_back(f);
    delete n.info();
  }
  return out;
}

int NodeIdOfFace(const udf_graph& graph, int face) {
  for (const udf_node_record* r : graph.node_records()) {
    if (r->element.face().data() == face) return r->node.id();
  }
  return -1;
}

int ArcsBetween(const udf_graph& graph, int node1, int node2) {
  int n = 0;
  for (const GTL::edge& e : graph.all_edges()) {
    const int s = e.source().id(), t = e.target().id();
    if ((s == node1 && t == node2) || (s == node2 && t == node1)) ++n;
  }
  return n;
}

}  // namespace fr::userfeature_test
