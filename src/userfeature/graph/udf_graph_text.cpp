// The graph text: one block per node (face counts, axis, degree, surface type) and per arc
// (direction, end nodes, arc values) between <graph> and </graph>, read token by token, the
// fields of a block in any order.

#include "userfeature/detail/UdfText.h"
#include "userfeature/graph/udf_graph.h"

#include <map>
#include <string>

using fr::userfeature::FormatExact;
using fr::userfeature::TokenReader;

namespace {

// Coordinates go out as text from FormatExact; each temporary string lives until the end of its
// fprintf call, so c_str() stays valid for it. Tag and number are set apart by blanks, as the
// reader compares whole tokens such as <x>.
void WriteCoordinates(std::FILE* f, const FRVector& v, const char* indent) {
  std::fprintf(f, "%s<x> %s </x>\n", indent, FormatExact(v.x()).c_str());
  std::fprintf(f, "%s<y> %s </y>\n", indent, FormatExact(v.y()).c_str());
  std::fprintf(f, "%s<z> %s </z>\n", indent, FormatExact(v.z()).c_str());
}

// x, y and z until the closing tag; the end of the text ends it too.
void ReadCoordinates(TokenReader& in, double xyz[3], const char* closing) {
  std::string t;
  // The closing tag is consumed here, so the caller goes on with the token after it. The end tags
  // </x>, </y> and </z> match no test and are passed over. A coordinate that is left out leaves
  // its entry of xyz as the caller passed it.
  while (in.Next(t) && t != closing) {
    if (t == "<x>") in.ReadDouble(xyz[0], "x");
    if (t == "<y>") in.ReadDouble(xyz[1], "y");
    if (t == "<z>") in.ReadDouble(xyz[2], "z");
  }
}

}  // namespace

// Nodes are written before arcs because read joins an arc only to nodes it has already met. A null
// file writes nothing.
void udf_graph::write(std::FILE* f) const {
  if (!f) return;
  std::fputs("    <graph>\n", f);
  for (const udf_node_record* r : m_nodeRecords) {
    const udf_node& n = r->element;
    std::fputs("       <node>\n", f);
    std::fprintf(f, "          <id> %d </id>\n", r->node.id());
    std::fputs("          <dts_numbers>\n", f);
    // The six counts are gathered in an array so that entry i goes out under tag i + 1: dts[0] as
    // <dts1>, dts[5] as <dts6>.
    const int dts[6] = {n.dts1(), n.dts2(), n.dts3(), n.dts4(), n.dts5(), n.dts6()};
    for (int i = 0; i < 6; ++i) {
      std::fprintf(f, "            <dts%d> %d </dts%d>\n", i + 1, dts[i], i + 1);
    }
    std::fputs("          </dts_numbers>\n", f);
    std::fputs("          <axis_direction>\n", f);
    WriteCoordinates(f, n.axis_direction(), "            ");
    std::fputs("          </axis_direction>\n", f);
    std::fputs("          <axis_point>\n", f);
    const FRPosition p = n.axis_point();
    WriteCoordinates(f, FRVector(p.x(), p.y(), p.z()), "            ");
    std::fputs("          </axis_point>\n", f);
    // The degree comes from the graph itself, not from the node's element, so it reflects the arcs
    // joined at the time of writing.
    std::fprintf(f, "          <degree> %d </degree>\n", degree(r->node));
    std::fprintf(f, "          <surface_type> %d </surface_type>\n", n.surface_type());
    std::fputs("       </node>\n", f);
  }
  for (const udf_arc_record* r : m_arcRecords) {
    const udf_arc& a = r->element;
    std::fputs("       <arc>\n", f);
    std::fprintf(f, "          <id> %d </id>\n", r->edge.id());
    std::fputs("          <direction>\n", f);
    WriteCoordinates(f, a.direction(), "             ");
    std::fputs("          </direction>\n", f);
    // These are the same graph ids that the node blocks carry in <id>; the reader matches the two
    // to find an arc's ends.
    std::fprintf(f, "          <from_node> %d </from_node>\n", r->edge.source().id());
    std::fprintf(f, "          <to_node> %d </to_node>\n", r->edge.target().id());
    std::fprintf(f, "          <convexity> %d </convexity>\n", a.convexity());
    std::fprintf(f, "          <shape> %d </shape>\n", a.convexity_sign());
    std::fprintf(f, "          <curve_type> %d </curve_type>\n", a.curve_type());
    std::fprintf(f, "          <angle> %s </angle>\n", FormatExact(a.angle()).c_str());
    std::fprintf(f, "          <analytic_angle> %s </analytic_angle>\n",
                 FormatExact(a.analytic_angle()).c_str());
    std::fprintf(f, "          <is_analytic> %d </is_analytic>\n", a.is_analytic());
    std::fprintf(f, "          <is_angle_constant> %d </is_angle_constant>\n",
                 a.is_angle_constant());
    std::fputs("       </arc>\n", f);
  }
  std::fputs("    </graph>\n", f);
}

// A null file is put down as a fault before the walk, so the result is 0. The fault string is
// optional and is overwritten on success too.
int udf_graph::read(std::FILE* f, std::string* fault) {
  TokenReader in(f, fr::userfeature::kMaxTextToken);
  if (!f) in.Fault("no text to read");
  const int result = read(in);
  if (fault) *fault = in.FaultText();
  return result;
}

// Adds the nodes and arcs of the text to whatever the graph already holds, without emptying it
// first. Returns 1 only when </graph> was met and no fault was noted; after a 0 the records added
// up to then are still in the graph. The opening <graph> tag is not demanded: like other unknown
// tokens it matches no branch and is passed over.
int udf_graph::read(TokenReader& in) {
  using fr::userfeature::kMaxGraphArcs;
  using fr::userfeature::kMaxGraphNodes;

  // One set of fields for every node block and one for every arc block, kept from block to
  // block: a field a block leaves out keeps the value of the block before.
  int textId = 0;
  int dts[6] = {0, 0, 0, 0, 0, 0};
  double axis[3] = {0.0, 0.0, 0.0};
  double point[3] = {0.0, 0.0, 0.0};
  int surfaceType = 0, degreeRead = 0;
  double direction[3] = {0.0, 0.0, 0.0};
  int from = 0, to = 0, convexity = 0, curveType = 0, shape = 0, isAnalytic = 0, isConstant = 0;
  double angle = 0.0, analyticAngle = 0.0;

  // Ids in the text are only names within the text: new_node gives each node its own identity, so
  // arcs find their ends through this map and not by graph id.
  std::map<int, udf_node_record*> byTextId;
  int nodesRead = 0, arcsRead = 0;
  bool closed = false;
  std::string t;
  while (in.Next(t)) {
    if (t == "</graph>") {
      closed = true;
      break;
    }
    if (t == "<node>") {
      // The count is raised before the test, so exactly kMaxGraphNodes blocks are accepted and the
      // next one faults. The break leaves closed false.
      if (++nodesRead > kMaxGraphNodes) {
        in.Fault("more than " + std::to_string(kMaxGraphNodes) + " nodes");
        break;
      }
      // If the text ends inside a block, this loop ends as well and the node is still added from
      // the fields known so far; the outer loop then stops without </graph> and the result is 0.
      while (in.Next(t) && t != "</node>") {
        if (t == "<id>") {
          in.ReadInt(textId, "a node's id");
        } else if (t == "<dts_numbers>") {
          while (in.Next(t) && t != "</dts_numbers>") {
            for (int i = 0; i < 6; ++i) {
              // For i = 0 the tag compared is <dts1>, and its number goes to dts[0].
              if (t == "<dts" + std::to_string(i + 1) + ">") in.ReadInt(dts[i], "a face count");
            }
          }
        } else if (t == "<axis_direction>") {
          ReadCoordinates(in, axis, "</axis_direction>");
        } else if (t == "<axis_point>") {
          ReadCoordinates(in, point, "</axis_point>");
        } else if (t == "<degree>") {
          in.ReadInt(degreeRead, "a node's degree");
        } else if (t == "<surface_type>") {
          in.ReadInt(surfaceType, "a surface type");
        }
      }
      auto* info = new udf_node_info();
      info->dts1 = dts[0];
      info->dts2 = dts[1];
      info->dts3 = dts[2];
      info->dts4 = dts[3];
      info->dts5 = dts[4];
      info->dts6 = dts[5];
      info->surface_type = surfaceType;
      // As read, not normalised.
      info->axis_direction.set_x(axis[0]);
      info->axis_direction.set_y(axis[1]);
      info->axis_direction.set_z(axis[2]);
      info->axis_point = FRPosition(point[0], point[1], point[2]);
      // The text has no field for the volume sense, so a node read from it starts at 0.
      info->volume_sense = 0;
      udf_node_record* record = add_node_record(new_node(), udf_node(info));
      // A repeated id is a fault but does not stop the reading. The later node takes over the id,
      // and arcs that follow are joined to it. A block without <id> keeps the id before it and so
      // ends up here too.
      if (byTextId.count(textId)) in.Fault("two nodes of id " + std::to_string(textId));
      byTextId[textId] = record;
    } else if (t == "<arc>") {
      if (++arcsRead > kMaxGraphArcs) {
        in.Fault("more than " + std::to_string(kMaxGraphArcs) + " arcs");
        break;
      }
      while (in.Next(t) && t != "</arc>") {
        if (t == "<id>") {
          in.ReadInt(textId, "an arc's id");
        } else if (t == "<direction>") {
          ReadCoordinates(in, direction, "</direction>");
        } else if (t == "<from_node>") {
          in.ReadInt(from, "an arc's first node");
        } else if (t == "<to_node>") {
          in.ReadInt(to, "an arc's second node");
        } else if (t == "<convexity>") {
          in.ReadInt(convexity, "a convexity");
        } else if (t == "<curve_type>") {
          in.ReadInt(curveType, "a curve type");
        } else if (t == "<is_analytic>") {
          in.ReadInt(isAnalytic, "an analytic flag");
        } else if (t == "<is_angle_constant>") {
          in.ReadInt(isConstant, "a constant-angle flag");
        } else if (t == "<angle>") {
          in.ReadDouble(angle, "an angle");
        } else if (t == "<analytic_angle>") {
          in.ReadDouble(analyticAngle, "an analytic angle");
        } else if (t == "<shape>") {
          in.ReadInt(shape, "a shape");
        }
      }
      const auto source = byTextId.find(from);
      const auto target = byTextId.find(to);
      // The message names the first end that is missing: with nodes 1 and 2 read, an arc from 1 to
      // 5 reports 5, and one from 4 to 5 reports 4. Using find keeps the lookup from adding an
      // empty record, as operator[] would.
      if (source == byTextId.end() || target == byTextId.end()) {
        // An arc must name nodes read before it: one that cannot be joined is left out.
        in.Fault("an arc names node " + std::to_string(source == byTextId.end() ? from : to) +
                 ", not read before it");
        // Only this arc is dropped; later blocks are still read, though the noted fault makes the
        // final result 0.
        continue;
      }
      auto* info = new udf_arc_info();
      info->convexity = convexity;
      info->curve_type = curveType;
      info->angle = angle;
      info->analytic_angle = analyticAngle;
      info->is_angle_constant = isConstant;
      info->is_analytic = isAnalytic;
      info->direction.set_x(direction[0]);
      info->direction.set_y(direction[1]);
      info->direction.set_z(direction[2]);
      add_arc_record(new_edge(source->second->node, target->second->node), udf_arc(info));
    }
  }
  // Runs after every way out of the loop, also when a limit or the end of the text cut it short.
  make_undirected();
  if (!closed) in.Fault("the text ends before </graph>");
  return in.Faulty() ? 0 : 1;
}
