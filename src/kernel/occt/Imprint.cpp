/*
 * Runs the library's section and split operations and carries the split back into the model. An
 * imprint takes the body's whole shape, splits it by the tools and accepts only a single piece of
 * the same kind. That piece then replaces the body's shape, and what is new is found by comparing
 * edges and vertex tags with those held before.
 */
#include "kernel/occt/Imprint.h"

#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/CheckedBuild.h"
#include "kernel/occt/Modify.h"

#include <BRepAlgoAPI_Section.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>

namespace fr::kernel::occt {

PK_ERROR_code_t sectionEdges(const TopoDS_Shape& a, const TopoDS_Shape& b, TopoDS_Shape& edges) {
  // Standard_False holds the computation back, so that the options below are set before
  // buildOnModel runs it.
  BRepAlgoAPI_Section section(a, b, Standard_False);
  section.Approximation(Standard_True);
  section.ComputePCurveOn1(Standard_True);
  section.ComputePCurveOn2(Standard_True);
  if (!buildOnModel(section)) return PK_ERROR_modeller_failure;
  edges = section.Shape();
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t imprintOn(PK_BODY_t body, const TopoDS_Shape& tools, Imprinted& made) {
  TopoDS_Shape root;
  PK_ERROR_code_t err = wholeBody(body, root);
  if (err != PK_ERROR_no_errors) return err;
  // Tools without a single vertex count as success: the body stays as it is and nothing is
  // appended.
  if (tools.IsNull() || !TopExp_Explorer(tools, TopAbs_VERTEX).More()) return PK_ERROR_no_errors;
  CheckedSplitter splitter;
  TopTools_ListOfShape objects, toolList;
  objects.Append(root);
  toolList.Append(tools);
  splitter.SetArguments(objects);
  splitter.SetTools(toolList);
  if (!buildOnModel(splitter)) return PK_ERROR_modeller_failure;
  const std::vector<TopoDS_Shape> pieces = bodiesOf(splitter.Shape());
  // Imprinting never cuts a body apart: one piece, of the same kind.
  if (pieces.size() != 1 || pieces.front().ShapeType() != root.ShapeType()) {
    return PK_ERROR_modeller_failure;
  }
  // Edges of the result that are the body's old edges or pieces of them.
  TopTools_MapOfShape fromBody;
  const Handle(BRepTools_History) history = splitter.History();
  TopTools_IndexedMapOfShape oldEdges;
  TopExp::MapShapes(root, TopAbs_EDGE, oldEdges);
  // Each old edge goes in beside its images, since Modified lists nothing for an edge left alone.
  // An edge split in two gives three entries: itself and both halves.
  for (int i = 1; i <= oldEdges.Extent(); ++i) {
    fromBody.Add(oldEdges(i));
    for (TopTools_ListOfShape::Iterator it(history->Modified(oldEdges(i))); it.More(); it.Next()) {
      fromBody.Add(it.Value());
    }
  }
  // Taken before the replacement, as newTags needs the earlier tags to tell which vertices were
  // added.
  const std::vector<int> verticesBefore = tagsOf(body, Kind::vertex);
  err = replaceBodyShape(body, pieces.front(), history);
  if (err != PK_ERROR_no_errors) return err;
  const BodySlot* slot = session().body(body);
  for (const EdgeRec& edge : slot->view->edges) {
    if (!fromBody.Contains(edge.shape)) made.edges.push_back(edge.tag);
  }
  const std::vector<int> vertices = newTags(body, Kind::vertex, verticesBefore);
  made.vertices.insert(made.vertices.end(), vertices.begin(), vertices.end());
  return PK_ERROR_no_errors;
}

}  // namespace fr::kernel::occt
