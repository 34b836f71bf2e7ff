// The texts: the graph text and the feature-graph text written and read back, the template
// file, and tables of damaged texts each reader must refuse cleanly.

#include "RecognitionTestSupport.h"
#include "UserFeatureTestSupport.h"
#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "userfeature/UdfFacesetTemplate.h"
#include "userfeature/UdfFeature.h"
#include "userfeature/UdfMessages.h"
#include "userfeature/UdfPartGraph.h"
#include "userfeature/UdfRecognition.h"
#include "userfeature/UdfRecognizer.h"
#include "userfeature/UdfSession.h"
#include "userfeature/UdfTemplateData.h"
#include "userfeature/UdfTemplateFile.h"
#include "userfeature/graph/UdfFeatureGraph.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace fr::userfeature_test {
namespace {

using TextTest = UdfSessionTest;

// Collects which attribute and relation classes sit on which element, so that two graphs can be
// compared without regard to the order of attachment. The fourth arc, at place 3, is filed under
// 1003; this keeps arcs apart from nodes as long as node ids stay below 1000.
std::set<std::pair<int, int>> KindsOf(const udf_graph& g) {
  // (element, class id): nodes by id, arcs by 1000 + their place (a read arc gets a fresh id).
  std::set<std::pair<int, int>> kinds;
  for (const udf_node_record* r : g.node_records()) {
    for (const auto& a : r->attributes) kinds.insert({r->node.id(), a->id()});
    for (const auto& a : r->relations) kinds.insert({r->node.id(), a->id()});
  }
  for (std::size_t i = 0; i < g.arc_records().size(); ++i) {
    const udf_arc_record* r = g.arc_records()[i];
    for (const auto& a : r->attributes) kinds.insert({1000 + static_cast<int>(i), a->id()});
    for (const auto& a : r->relations) kinds.insert({1000 + static_cast<int>(i), a->id()});
  }
  return kinds;
}

TEST_F(TextTest, GraphTextRoundTripKeepsEveryValueWritten) {
  UdfPartGraph g(MOD_BODY(fixtures::makeBlock(0.1, 0.06, 0.03)));
  const std::string text = Written([&](std::FILE* f) { g.write(f); });
  const std::vector<std::string> lines = Lines(text);
  // The opening and closing graph tags, 23 lines for each of the 6 nodes and 17 for each of the 12
  // arcs: 2 + 138 + 204 = 344.
  ASSERT_EQ(lines.size(), 2u + 6 * 23 + 12 * 17);
  EXPECT_EQ(lines.front(), "    <graph>");
  EXPECT_EQ(lines[1], "       <node>");
  EXPECT_EQ(lines[2], "          <id> 0 </id>");
  EXPECT_EQ(lines[4], "            <dts1> 4 </dts1>");
  EXPECT_EQ(lines.back(), "    </graph>");

  udf_graph back;
  std::FILE* in = Reading(text);
  std::string fault;
  // Read returns 1 on success. The fault text is streamed so that a failure shows why the reader
  // stopped.
  EXPECT_EQ(back.read(in, &fault), 1) << fault;
  std::fclose(in);
  ASSERT_EQ(back.node_records().size(), g.node_records().size());
  ASSERT_EQ(back.arc_records().size(), g.arc_records().size());
  for (std::size_t i = 0; i < g.node_records().size(); ++i) {
    const udf_node& a = g.node_records()[i]->element;
    const udf_node& b = back.node_records()[i]->element;
    EXPECT_EQ(back.node_records()[i]->node.id(), g.node_records()[i]->node.id());
    EXPECT_EQ(std::vector<int>(
                  {b.dts1(), b.dts2(), b.dts3(), b.dts4(), b.dts5(), b.dts6(), b.surface_type()}),
              std::vector<int>(
                  {a.dts1(), a.dts2(), a.dts3(), a.dts4(), a.dts5(), a.dts6(), a.surface_type()}));
    // The distance must be exactly 0, with no tolerance, so a coordinate that lost digits in the
    // text would fail here.
    EXPECT_EQ((b.axis_direction() - a.axis_direction()).len(), 0.0);
    EXPECT_EQ((b.axis_point() - a.axis_point()).len(), 0.0);
    // The text holds values and no links to the model, so a node read back has no face and its
    // volume sense is 0.
    EXPECT_EQ(b.face().data(), 0);
    EXPECT_EQ(b.volume_sense(), 0);
  }
  for (std::size_t i = 0; i < g.arc_records().size(); ++i) {
    const udf_arc_record* a = g.arc_records()[i];
    const udf_arc_record* b = back.arc_records()[i];
    EXPECT_EQ(b->edge.source().id(), a->edge.source().id());
    EXPECT_EQ(b->edge.target().id(), a->edge.target().id());
    EXPECT_EQ(b->element.convexity(), a->element.convexity());
    EXPECT_EQ(b->element.curve_type(), a->element.curve_type());
    EXPECT_EQ(b->element.angle(), a->element.angle());
    EXPECT_EQ(b->element.analytic_angle(), a->element.analytic_angle());
    EXPECT_EQ(b->element.is_analytic(), a->element.is_analytic());
    EXPECT_EQ(b->element.is_angle_constant(), a->element.is_angle_constant());
    EXPECT_EQ((b->element.direction() - a->element.direction()).len(), 0.0);
    // As with the faces, an arc read back has no coedge behind it.
    EXPECT_EQ(b->element.coarc0().coedge().data(), 0);
  }
  // Right angles stay right angles, so the same attribute kinds come back.
  g.attach_attributes();
  // Both graphs derive their attributes and relations from their own values, so a value that
  // changed on the way through the text would show up as a different set of kinds.
  g.attach_relations();
  back.attach_attributes();
  back.attach_relations();
  EXPECT_EQ(KindsOf(back), KindsOf(g));
}

TEST_F(TextTest, NumbersAreWrittenTheSameWhateverTheLocale) {
  udf_graph g;
  auto* info = new udf_arc_info();
  info->angle = 2.5;
  g.add_node_record(g.new_node(), udf_node(new udf_node_info()));
  // One node is enough: the arc runs from it to itself, and its angle is the number under test.
  g.add_arc_record(g.new_edge(g.node_of(0), g.node_of(0)), udf_arc(info));
  const char* was = std::setlocale(LC_NUMERIC, nullptr);
  // The returned pointer refers to storage that a later setlocale call may overwrite, so the name
  // is copied before the locale is changed.
  const std::string saved = was ? was : "C";
  // A failed setlocale changes nothing, so the skip needs no restoring.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    GTEST_SKIP() << "no locale with a decimal comma";
  }
  const std::string text = Written([&](std::FILE* f) { g.write(f); });
  // Restored before the check, so that a failed expectation cannot leave the decimal comma in
  // force for later tests.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_NE(text.find("<angle> 2.500000 </angle>"), std::string::npos);
}

// One node block with face count 3 and surface type 2. Extra goes in ahead of the surface type,
// which lets a case add tags in the middle of the block.
std::string Node(int id, const std::string& extra = "") {
  return "<node> <id> " + std::to_string(id) + " </id> <dts_numbers> <dts1> 3 </dts1> " +
         "</dts_numbers> " + extra + "<surface_type> 2 </surface_type> </node>\n";
}

// One arc block with id 0 every time, as arcs are told apart by place and not by the id in the
// text. Extra follows the angle, so an angle given there is read after the 1.5.
std::string Arc(int from, int to, const std::string& extra = "") {
  return "<arc> <id> 0 </id> <from_node> " + std::to_string(from) + " </from_node> <to_node> " +
         std::to_string(to) + " </to_node> <angle> 1.5 </angle> " + extra + "</arc>\n";
}

TEST_F(TextTest, DamagedGraphTexts) {
  struct Case {
    const char* name;
    std::string text;
    int result, nodes, arcs;
  };
  // Each case gives the result, then the nodes and arcs left in the graph afterwards. A refusal
  // does not empty the graph: an arc before its nodes gives 0 with both nodes kept and the arc
  // dropped, while a decimal comma inside an arc gives 0 with that arc still recorded. Unknown
  // tags and tokens are skipped without failing the read.
  const Case cases[] = {
      {"a whole text", "<graph>\n" + Node(0) + Node(1) + Arc(0, 1) + "</graph>\n", 1, 2, 1},
      {"unknown tags and tokens between blocks",
       "<graph> junk <node> <colour> red </colour> <id> 0 </id> </node> more <wobble> </graph>", 1,
       1, 0},
      {"extreme and negative ids",
       "<graph>\n" + Node(2147483647) + Node(-5) + Arc(-5, 2147483647) + "</graph>", 1, 2, 1},
      {"cut inside the face counts", "<graph> <node> <id> 0 </id> <dts_numbers> <dts1> 3", 0, 1, 0},
      {"cut inside a number's tag pair", "<graph> <node> <id>", 0, 1, 0},
      {"an empty text", "", 0, 0, 0},
      {"an arc naming a node not read", "<graph>\n" + Node(0) + Arc(0, 7) + "</graph>\n", 0, 1, 0},
      {"an arc before its nodes", "<graph>\n" + Arc(0, 1) + Node(0) + Node(1) + "</graph>\n", 0, 2,
       0},
      {"an id beyond an int",
       "<graph>\n" + Node(0) + "<node> <id> 99999999999 </id> </node>" + "</graph>", 0, 2, 0},
      {"a value that is no number", "<graph> <node> <id> zero </id> </node> </graph>", 0, 1, 0},
      {"a value not finite",
       "<graph>\n" + Node(0) + Arc(0, 0, "<analytic_angle> nan </analytic_angle>") + "</graph>", 0,
       1, 1},
      {"a decimal comma", "<graph>\n" + Node(0) + Arc(0, 0, "<angle> 1,5 </angle>") + "</graph>\n",
       0, 1, 1},
      {"two nodes of one id", "<graph>\n" + Node(0) + Node(0) + Arc(0, 0) + "</graph>\n", 0, 2, 1},
      {"a 40-character token", "<graph> " + std::string(40, 'x') + " " + Node(0) + "</graph>\n", 1,
       1, 0},
      {"an 80-character token", "<graph> " + std::string(80, 'x') + " " + Node(0) + "</graph>\n", 0,
       0, 0},
  };
  for (const Case& c : cases) {
    udf_graph g;
    std::FILE* in = Reading(c.text);
    std::string fault;
    EXPECT_EQ(g.read(in, &fault), c.result) << c.name;
    std::fclose(in);
    // The fault text is filled exactly when the read fails, so an empty one goes with result 1 and
    // no other.
    EXPECT_EQ(c.result == 1, fault.empty()) << c.name << ": " << fault;
    EXPECT_EQ(static_cast<int>(g.node_records().size()), c.nodes) << c.name;
    EXPECT_EQ(static_cast<int>(g.arc_records().size()), c.arcs) << c.name;
  }
}

TEST_F(TextTest, FieldsABlockLeavesOutKeepThePreviousBlocksValues) {
  udf_graph g;
  // The second block holds nothing but its id, so it must show the 3 and the 2 that Node(0) wrote
  // into the first.
  std::FILE* in = Reading("<graph>\n" + Node(0) + "<node> <id> 1 </id> </node> </graph>");
  EXPECT_EQ(g.read(in), 1);
  std::fclose(in);
  ASSERT_EQ(g.node_records().size(), 2u);
  EXPECT_EQ(g.node_records()[1]->element.dts1(), 3);
  EXPECT_EQ(g.node_records()[1]->element.surface_type(), 2);
}

// The plate of U4: a blind circular pocket, radius 10 mm and 5 mm deep, in the top of a
// 100 x 60 x 10 mm plate. The pocket's wall and floor are the feature, the top and the four
// sides the base.
struct PocketPlate {
  MOD_BODY body;
  std::vector<udf_node> feature, base;
  // The hole is centred at x 0.05, y 0.03 with radius 0.01 and depth 0.005, so its faces span x
  // 0.04 to 0.06 and start at z 0.005.
  PocketPlate() : body(fixtures::makeBlindHoleBlock(0.1, 0.06, 0.01, 0.05, 0.03, 0.01, 0.005)) {
    for (const int f : Faces(body)) {
      const FRBox box = MOD_FACE(f).get_box();
      // The limits lie just outside the pocket: 0.04 and 0.06 pass against 0.039 and 0.061, and
      // 0.005 passes against 0.0049. The side at x 0.1 fails on its high x; the top and the other
      // sides fail on their low x of 0.
      const bool inPocket =
          box.low().x() > 0.039 && box.high().x() < 0.061 && box.low().z() > 0.0049;
      if (inPocket) {
        feature.emplace_back(MOD_FACE(f));
      } else if (box.low().z() > 1e-6 || box.high().z() > 1e-6) {
        // The top lies at z 0.01 and the sides reach up to it, so they pass. The bottom has z 0 at
        // both ends of its box and fails both tests.
        base.emplace_back(MOD_FACE(f));  // not the bottom
      }
    }
  }
};

TEST_F(TextTest, FeatureGraphPrunesFarBaseArcsAndWalksFeatureFirst) {
  PocketPlate plate;
  ASSERT_EQ(plate.feature.size(), 2u);
  ASSERT_EQ(plate.base.size(), 5u);
  UdfFeatureGraph g(plate.feature, plate.base);
  std::vector<udf_node_record*> feature, base;
  g.GetFeatureNodes(feature);
  g.GetBaseNodes(base);
  ASSERT_EQ(feature.size(), 2u);
  ASSERT_EQ(base.size(), 5u);
  // Wall-floor and wall-top: the top's and sides' arcs touch no feature face.
  EXPECT_EQ(g.number_of_edges(), 2);
  // Attributes are attached to feature nodes alone; base nodes go without, although they may have
  // relations, as the top does below.
  for (const udf_node_record* r : base) EXPECT_TRUE(r->attributes.empty());
  for (const udf_node_record* r : feature) EXPECT_FALSE(r->attributes.empty());
  // The top keeps its relation to the floor (parallel planes).
  const int top = NodeIdOfFace(g, FaceFlatAt(plate.body, 2, 0.01));
  EXPECT_FALSE(g.node_record(g.node_of(top))->relations.empty());

  std::vector<GTL::node> order;
  // The wall is picked by its cylindrical surface, so the test does not depend on the order in
  // which the body lists the pocket's two faces.
  const GTL::node wall = feature[0]->element.surface_type() == udf_surface_cylinder
                             ? feature[0]->node
                             : feature[1]->node;
  // From a feature node the walk returns 1 and lists all seven nodes, including the four sides
  // that no arc reaches.
  EXPECT_EQ(g.BreadthFirstOrder(wall, order), 1);
  ASSERT_EQ(order.size(), 7u);
  EXPECT_EQ(order[0], wall);
  // Positions 2 to 6 hold the five base nodes, whose mark is 0. That leaves position 1 to the
  // floor, so both feature faces come before any base face.
  for (std::size_t i = 2; i < 7; ++i) EXPECT_EQ(g.Mark(order[i]), 0);
  // The walk must leave the graph as it found it, with its seven nodes and two arcs.
  EXPECT_EQ(g.number_of_nodes(), 7);
  EXPECT_EQ(g.number_of_edges(), 2);
  // From the top the search covers its component only: top, wall, floor.
  EXPECT_EQ(g.BreadthFirstOrder(g.node_of(top), order), 2);
  // The same vector is passed again and ends with 3 entries, so the walk replaces the earlier
  // seven and does not append to them.
  EXPECT_EQ(order.size(), 3u);

  const std::string printed = Written([&](std::FILE* f) { g.Print(f); });
  EXPECT_NE(printed.find("Feature faces : 2\nBase faces : 5\nOverall Size : 7\n"),
            std::string::npos);
}

TEST_F(TextTest, FeatureGraphTextRoundTrip) {
  PocketPlate plate;
  UdfFeatureGraph g(plate.feature, plate.base);
  const std::string text = Written([&](std::FILE* f) { g.Write(f); });
  EXPECT_NE(text.find("  <node_id> 0   </node_id>\n"), std::string::npos);
  UdfFeatureGraph back;
  std::FILE* in = Reading(text);
  std::string fault;
  EXPECT_EQ(back.Read(in, &fault), 1) << fault;
  std::fclose(in);
  EXPECT_EQ(back.number_of_nodes(), g.number_of_nodes());
  EXPECT_EQ(back.number_of_edges(), g.number_of_edges());
  // Nodes are matched by id, which the text preserves, so the marks can be compared whatever order
  // the nodes are stored in.
  for (const GTL::node& n : g.all_nodes()) EXPECT_EQ(back.Mark(back.node_of(n.id())), g.Mark(n));
  // No attach calls are needed, unlike with the plain graph text: a feature graph has its kinds
  // once it is constructed, and again once it is read.
  EXPECT_EQ(KindsOf(back), KindsOf(g));
}

TEST_F(TextTest, DamagedFeatureGraphTexts) {
  const std::string graph = "<graph>\n" + Node(0) + Node(1) + Arc(0, 1) + "</graph>\n";
  struct Case {
    const char* name;
    std::string text;
    int result, features;
  };
  // The last number is how many feature nodes remain after the read, failed or not. Marks for ids
  // 2147483647 and -5 make the result 0, yet the mark for node 0 that follows them still counts,
  // giving 1. In the cut text the mark for node 1 is taken before the end is noticed.
  const Case cases[] = {
      {"a whole text",
       "<feature_graph>\n" + graph + "<feature_nodes> <node_id> 1 </node_id> </feature_nodes> " +
           "<base_nodes> <node_id> 0 </node_id> </base_nodes> </feature_graph>",
       1, 1},
      {"marks of nodes the graph has not",
       "<feature_graph>\n" + graph +
           "<feature_nodes> <node_id> 2147483647 </node_id> <node_id> -5 </node_id> " +
           "<node_id> 0 </node_id> </feature_nodes> </feature_graph>",
       0, 1},
      {"cut inside the marks", "<feature_graph>\n" + graph + "<feature_nodes> <node_id> 1", 0, 1},
      {"no graph", "<feature_graph> </feature_graph>", 0, 0},
  };
  for (const Case& c : cases) {
    UdfFeatureGraph g;
    std::FILE* in = Reading(c.text);
    EXPECT_EQ(g.Read(in), c.result) << c.name;
    std::fclose(in);
    std::vector<udf_node_record*> feature;
    g.GetFeatureNodes(feature);
    EXPECT_EQ(static_cast<int>(feature.size()), c.features) << c.name;
  }
}

// A file that cannot be opened gives an empty string, so checks on its content fail instead of
// crashing.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  // The temporary stream closes at the end of this statement, so the whole text is on disk before
  // a reader opens the file.
  std::ofstream(path, std::ios::trunc) << text;
}

std::string TempPath(const char* name) { return testing::TempDir() + "udf_" + name; }

// Writes a well-formed body under a type name that the file reader does not accept, for the case
// of a kind not read back.
class OtherTemplate : public UdfTemplateBase {
 public:
  const char* GetTypeName() const override { return "UdfGeneric"; }
  void Write(std::FILE* f) const override {
    std::fputs("<grammar_feature>\n</grammar_feature>\n", f);
  }
};

// Throws an int, which is no std::exception, so a handler for standard exceptions alone would let
// it through.
class ThrowingTemplate : public UdfFacesetTemplate {
 public:
  void Write(std::FILE*) const override { throw 1; }
};

// The host is a plain function and has nowhere else to keep a count. Tests set this to 0 before
// registering it.
int gExceptions = 0;
int CountExceptions(int code, ...) {
  // The comparison adds 1 for the exception code and 0 for any other message, which the host still
  // answers with 1.
  gExceptions += code == FRCommonCallBack.MessageCode(FRCommonCallBackRows::AFR_EXCEPTION);
  return 1;
}

// A face-set template made from pocket A of the two-pocket block.
std::unique_ptr<UdfFacesetTemplate> PocketATemplate() {
  const MOD_BODY part(MakePocketBlock({kPocketA, kPocketB}));
  return MakeTemplate(part.data(), PocketFaces(part, kPocketA), "POCKET_A");
}

// Takes the one report line that names the clue face, so that two templates can be compared by it.
// The result is empty if the report has no such line; a line without a newline runs to the end of
// the text.
std::string ClueLine(UdfTemplateBase* t) {
  const std::string report = Written([t](std::FILE* f) { t->GetRecognizer()->WriteReport(f); });
  const std::size_t at = report.find("Clue Face Number : ");
  return at == std::string::npos ? std::string() : report.substr(at, report.find('\n', at) - at);
}

TEST_F(TextTest, TemplateFileRoundTripAndRefusals) {
  const int cannot = FRUdfError.MessageCode(FRUdfErrorRows::UDF_ERROR_cannot_create_template);
  const std::string path = TempPath("faceset.txt");
  const std::unique_ptr<UdfFacesetTemplate> faceset = PocketATemplate();
  ASSERT_TRUE(faceset);
  ASSERT_TRUE(UdfWriteTemplate(faceset.get(), path.c_str()).IsOk());
  const std::vector<std::string> lines = Lines(FileText(path));
  ASSERT_GT(lines.size(), 10u);
  // The first eight and last four lines pin down the nesting. The grammar between them is covered
  // by reading the file back.
  const std::vector<std::string> head(lines.begin(), lines.begin() + 8);
  const std::vector<std::string> expectedHead = {"  <udf_feature>",
                                                 "     <feature_type> UdfFaceset </feature_type>",
                                                 "<faceset_feature>",
                                                 "<feature_data>",
                                                 "     <feature_name> POCKET_A </feature_name>",
                                                 "</feature_data>",
                                                 "<feature_recognizer>",
                                                 "<feature_grammar>"};
  EXPECT_EQ(head, expectedHead);
  const std::vector<std::string> tail(lines.end() - 4, lines.end());
  const std::vector<std::string> expectedTail = {"</feature_grammar>", "</feature_recognizer>",
                                                 "</faceset_feature>", "  </udf_feature>"};
  EXPECT_EQ(tail, expectedTail);

  // A part without pocket A: it has pocket B and another of 30 x 10 mm, 6 mm deep. Both are
  // expected to be found with the 20 x 10 mm template, so matching goes by the shape and not by
  // the size.
  const MOD_BODY other(MakePocketBlock({kPocketB, {0.010, 0.040, 0.040, 0.050, 0.006}}));
  // Counts the parts once the test's own bodies exist and before the file is read, so that a body
  // left behind by reading or recognition shows up in the second count. Parasolid allocates the
  // array of parts, and the caller has to free it.
  const int partsBefore = [] {
    int n = 0;
    PK_PART_t* parts = nullptr;
    (void)PK_SESSION_ask_parts(&n, &parts);
    PK_MEMORY_free(parts);
    return n;
  }();
  UdfTemplateBase* read = nullptr;
  ASSERT_TRUE(UdfReadTemplate(path.c_str(), &read).IsOk());
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->GetTypeName(), "UdfFaceset");
  EXPECT_STREQ(read->GetName(), "POCKET_A");
  // The clue face is compared through the report, and the next check makes sure that two empty
  // lines did not pass for a match.
  EXPECT_EQ(ClueLine(read), ClueLine(faceset.get()));
  EXPECT_FALSE(ClueLine(read).empty());
  // A template read back carries its name and its grammar only.
  const auto* data = dynamic_cast<const UdfFacesetTemplateData*>(read->GetData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetBody(), 0);
  EXPECT_EQ(data->GetFeatureFaces().num_entry(), 0);
  // And it finds what the original finds.
  AFRList<UdfTemplateBase*> templates;
  templates.append(read);
  AFRList<UdfFeatureBase*> found;
  EXPECT_TRUE(UdfRecognizeTemplates(other.data(), templates, found).IsOk());
  EXPECT_EQ(found.num_entry(), 2);
  (void)UdfDeleteFeatures(found);
  // The list handed to the recognition did not take the template over, so the test still deletes
  // it itself.
  EXPECT_TRUE(UdfDeleteTemplate(read).IsOk());
  int partsAfter = 0;
  PK_PART_t* parts = nullptr;
  (void)PK_SESSION_ask_parts(&partsAfter, &parts);
  PK_MEMORY_free(parts);
  EXPECT_EQ(partsAfter, partsBefore);

  // A null template, or one that throws while written, leaves the file as it was.
  EXPECT_EQ(UdfWriteTemplate(nullptr, path.c_str()).GetErrorCode(), cannot);
  {
    // The thrown int must come back as the exception error code and reach the host as exactly one
    // exception message.
    gExceptions = 0;
    const FRNotificationScope host(&CountExceptions);
    ThrowingTemplate throwing;
    EXPECT_EQ(UdfWriteTemplate(&throwing, path.c_str()).GetErrorCode(),
              FRUdfError.MessageCode(FRUdfErrorRows::UDF_ERROR_exception));
  }
  EXPECT_EQ(gExceptions, 1);
  EXPECT_NE(FileText(path).find("UdfFaceset"), std::string::npos);
  // A folder that does not exist and an empty path both fail to open, with the same code as a null
  // template.
  EXPECT_EQ(UdfWriteTemplate(faceset.get(), "/no/such/folder/t.txt").GetErrorCode(), cannot);
  EXPECT_EQ(UdfWriteTemplate(faceset.get(), "").GetErrorCode(), cannot);

  // Spread over any whitespace, it reads the same.
  const std::string body = Written([&faceset](std::FILE* f) { faceset->Write(f); });
  const std::string spread = TempPath("spread.txt");
  WriteFile(spread, "<udf_feature>\n\n<feature_type>\tUdfFaceset\n</feature_type> " + body +
                        " </udf_feature>");
  // The template this pointed to has been deleted, so it is cleared before the check for null can
  // mean anything.
  read = nullptr;
  EXPECT_TRUE(UdfReadTemplate(spread.c_str(), &read).IsOk());
  EXPECT_NE(read, nullptr);
  delete read;
  std::remove(spread.c_str());
  std::remove(path.c_str());
}

// The text with the first occurrence of from replaced by to.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // If from does not occur the text comes back unchanged, and a case built on it would then be a
  // whole file.
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The text without the section from open to close (both included).
std::string Without(const std::string& text, const std::string& open, const std::string& close) {
  const std::size_t a = text.find(open);
  // The search for the closing tag starts at the opening one, so an earlier closing tag cannot
  // match. If either is absent, the text is returned as it is.
  const std::size_t b = text.find(close, a);
  if (a == std::string::npos || b == std::string::npos) return text;
  return text.substr(0, a) + text.substr(b + close.size());
}

// 1-based line of the first occurrence of what.
int LineOf(const std::string& text, const std::string& what) {
  const std::size_t at = text.find(what);
  return at == std::string::npos
             ? 0
             : 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

TEST_F(TextTest, DamagedTemplateFiles) {
  const int cannot = FRUdfError.MessageCode(FRUdfErrorRows::UDF_ERROR_cannot_create_template);
  const std::unique_ptr<UdfFacesetTemplate> made = PocketATemplate();
  ASSERT_TRUE(made);
  const std::string head = "  <udf_feature>\n     <feature_type> UdfFaceset </feature_type>\n";
  // The body is written once and wrapped in a typed head, so the damaged cases can cut, repeat or
  // edit a text known to read.
  const std::string body = Written([&made](std::FILE* f) { made->Write(f); });
  const std::string whole = head + body + "  </udf_feature>\n";
  const std::string longToken(40, 'x');
  struct Case {
    const char* name;
    std::string text;
    bool reads;
    int line;  // where the reader stops; 0: not checked
  };
  const std::string other = Written([](std::FILE* f) { OtherTemplate().Write(f); });
  // Most cases damage the whole text in one spot. Putting the long token in place of the target
  // graph's tag adds no newline, so the reader must stop on the line where that tag stood in the
  // intact text. With two templates in one file, the read succeeds and gives one template.
  const Case cases[] = {
      {"a whole file", whole, true, 0},
      {"two face-set templates, the last kept", head + body + head + body + "</udf_feature>", true,
       0},
      {"no closing tag after the body", head + body, true, 0},
      {"an empty file", "", false, 1},
      {"not a template file", "<graph> </graph>", false, 1},
      {"a template of a kind not read back",
       "<udf_feature> <feature_type> UdfGeneric </feature_type> " + other + "</udf_feature>", false,
       0},
      {"cut inside the body", head + "<faceset_feature>\n", false, 0},
      {"cut after the type tag", "<udf_feature> <feature_type>", false, 0},
      {"a token past 31 characters", "<udf_feature> " + longToken + " " + head + body, false, 1},
      {"a long token inside the grammar", Replaced(whole, "<target_graph>", longToken), false,
       LineOf(whole, "<target_graph>")},
      {"a grammar without its target graph", Without(whole, "<target_graph>", "</target_graph>"),
       false, 0},
      {"a grammar without its start graph", Without(whole, "<start_graph>", "</start_graph>"),
       false, 0},
      {"a body without its data", Without(whole, "<feature_data>", "</feature_data>"), false, 0},
      {"a body without its recognizer",
       Without(whole, "<feature_recognizer>", "</feature_recognizer>"), false, 0},
      {"a recognizer without its grammar",
       Without(whole, "<feature_grammar>", "</feature_grammar>"), false, 0},
      {"a number that is none", Replaced(whole, "<dts1>", "<dts1> x"), false, 0},
      {"cut in the middle", whole.substr(0, whole.size() / 2), false, 0},
  };
  for (const Case& c : cases) {
    const std::string path = TempPath("damaged.txt");
    WriteFile(path, c.text);
    // Pointer and fault are new for each case, so nothing left by the case before can satisfy the
    // checks.
    UdfTemplateBase* read = nullptr;
    UdfReadFault fault;
    const FROutcome outcome = UdfReadTemplate(path.c_str(), &read, &fault);
    EXPECT_EQ(outcome.IsOk() != 0, c.reads) << c.name << ": " << fault.what;
    EXPECT_EQ(read != nullptr, c.reads) << c.name;
    if (!c.reads) {
      EXPECT_EQ(outcome.GetErrorCode(), cannot) << c.name;
      EXPECT_FALSE(fault.what.empty()) << c.name;
      EXPECT_GT(fault.line, 0) << c.name;
      if (c.line) {
        EXPECT_EQ(fault.line, c.line) << c.name << ": " << fault.what;
      }
    }
    // A refused read leaves the pointer null, and deleting null does nothing, so both outcomes end
    // here.
    delete read;
  }
  std::remove(TempPath("damaged.txt").c_str());
  UdfTemplateBase* read = nullptr;
  UdfReadFault fault;
  // No file was opened, so there is no line to report, but the fault still says what went wrong.
  EXPECT_EQ(UdfReadTemplate(TempPath("missing.txt").c_str(), &read, &fault).GetErrorCode(), cannot);
  EXPECT_EQ(fault.line, 0);
  EXPECT_FALSE(fault.what.empty());
  // A null path is refused with the same code, and the fault argument may be left out.
  EXPECT_EQ(UdfReadTemplate(nullptr, &read).GetErrorCode(), cannot);
  EXPECT_EQ(read, nullptr);
}

}  // namespace
}  // namespace fr::userfeature_test
