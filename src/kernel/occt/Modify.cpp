#include "kernel/occt/Modify.h"

#include "kernel/occt/Bridge.h"
#include "kernel/occt/Change.h"
#include "kernel/occt/FaceVolume.h"
#include "kernel/occt/Outward.h"

#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace fr::kernel::occt {
namespace {

int findRoot(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

// Groups the shapes of one type in the result by the sub-shapes of linkType they share, each
// group in the result's order, groups ordered by their first member.
std::vector<std::vector<TopoDS_Shape>> connected(const TopoDS_Shape& result, TopAbs_ShapeEnum type,
                                                 TopAbs_ShapeEnum linkType) {
  TopTools_IndexedMapOfShape items;
  for (TopExp_Explorer ex(result, type); ex.More(); ex.Next()) items.Add(ex.Current());
  std::vector<int> parent(items.Extent());
  std::iota(parent.begin(), parent.end(), 0);
  TopTools_IndexedDataMapOfShapeListOfShape links;
  TopExp::MapShapesAndUniqueAncestors(result, linkType, type, links);
  for (int k = 1; k <= links.Extent(); ++k) {
    int first = -1;
    for (TopTools_ListOfShape::Iterator it(links(k)); it.More(); it.Next()) {
      const int i = items.FindIndex(it.Value()) - 1;
      if (i < 0) continue;
      if (first < 0) {
        first = i;
      } else {
        parent[findRoot(parent, i)] = findRoot(parent, first);
      }
    }
  }
  std::vector<std::vector<TopoDS_Shape>> groups;
  std::vector<int> groupOf(items.Extent(), -1);
  for (int i = 0; i < items.Extent(); ++i) {
    const int root = findRoot(parent, i);
    if (groupOf[root] < 0) {
      groupOf[root] = static_cast<int>(groups.size());
      groups.emplace_back();
    }
    groups[groupOf[root]].push_back(items(i + 1));
  }
  return groups;
}

}  // namespace

Handle(BRepTools_History) historyOf(const TopoDS_Shape& root,
                                    const std::function<TopoDS_Shape(const TopoDS_Shape&)>& image) {
  Handle(BRepTools_History) history = new BRepTools_History();
  for (const TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
    TopTools_IndexedMapOfShape shapes;
    TopExp::MapShapes(root, type, shapes);
    for (int k = 1; k <= shapes.Extent(); ++k) {
      const TopoDS_Shape to = image(shapes(k));
      if (!to.IsNull() && to.ShapeType() == type) history->AddModified(shapes(k), to);
    }
  }
  return history;
}

PK_ERROR_code_t wholeBody(PK_BODY_t body, TopoDS_Shape& root) {
  const PK_ERROR_code_t err = bodyShape(body, root);
  if (err != PK_ERROR_no_errors) return err;
  return lacksGeometry(*session().body(body)->view) ? PK_ERROR_no_geometry : PK_ERROR_no_errors;
}

std::vector<TopoDS_Shape> bodiesOf(const TopoDS_Shape& result) {
  std::vector<TopoDS_Shape> out;
  if (result.IsNull()) return out;
  TopTools_IndexedMapOfShape solids;
  TopExp::MapShapes(result, TopAbs_SOLID, solids);
  for (int i = 1; i <= solids.Extent(); ++i) out.push_back(solids(i));
  if (!out.empty()) return out;
  BRep_Builder builder;
  for (const auto& group : connected(result, TopAbs_FACE, TopAbs_EDGE)) {
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (const TopoDS_Shape& face : group) builder.Add(shell, face);
    // A shell that closes on itself is a sheet only until someone fills it.
    shell.Closed(BRep_Tool::IsClosed(shell));
    out.push_back(shell);
  }
  if (!out.empty()) return out;
  for (const auto& group : connected(result, TopAbs_EDGE, TopAbs_VERTEX)) {
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    for (const TopoDS_Shape& edge : group) builder.Add(wire, edge);
    out.push_back(wire);
  }
  if (!out.empty()) return out;
  TopTools_IndexedMapOfShape vertices;
  TopExp::MapShapes(result, TopAbs_VERTEX, vertices);
  for (int i = 1; i <= vertices.Extent(); ++i) out.push_back(vertices(i));
  return out;
}

// A shell whose every edge its faces use once each way bounds a volume of one sign, positive
// exactly when it faces out; measured in closed form (planes and cylinders bounded by lines
// and circles) it spares the library's ray through every face. A volume too small beside the
// shell's size to trust its sign goes to the ray, unless a plane face where the shell's box
// ends tells the side its material lies on: the library's classifier is set up over every
// face of the shell, dearer than the boxes.
TopoDS_Shape filled(const TopoDS_Shape& piece) {
  if (piece.ShapeType() != TopAbs_SHELL || !BRep_Tool::IsClosed(piece)) return piece;
  BRepBuilderAPI_MakeSolid make(TopoDS::Shell(piece));
  if (!make.IsDone()) return piece;
  TopoDS_Solid solid = make.Solid();
  std::vector<TopoDS_Shape> faces;
  for (TopExp_Explorer ex(solid, TopAbs_FACE); ex.More(); ex.Next()) faces.push_back(ex.Current());
  Bnd_Box box;
  for (TopExp_Explorer ex(solid, TopAbs_VERTEX); ex.More(); ex.Next())
    box.Add(BRep_Tool::Pnt(TopoDS::Vertex(ex.Current())));
  const double size = box.IsVoid() ? 0.0 : std::sqrt(box.SquareExtent());
  double volume = 0.0;
  const bool balanced = edgesBalanced(solid);
  if (size > 0.0 && balanced && volumeBehindWithoutQuadrature(faces, volume) &&
      std::abs(volume) > 1e-9 * size * size * size) {
    if (volume < 0.0) solid.Reverse();
    return solid;
  }
  if (const int facing = balanced ? facingAtItsBox(solid) : 0; facing != 0) {
    if (facing < 0) solid.Reverse();
    return solid;
  }
  return BRepLib::OrientClosedSolid(solid) ? TopoDS_Shape(solid) : piece;
}

namespace {

// The faces, edges and vertices of a new body made from a piece of the old one take copies
// of the attributes of the entities they are, or were made from by the history: as the first
// piece's do, which follow the history in the old body itself.
void carryAttributes(PK_BODY_t from, const Handle(BRepTools_History) & history, PK_BODY_t to) {
  const BodySlot* slot = session().body(from);
  if (!slot || !slot->view) return;
  const BodyView& old = *slot->view;
  auto carry = [&](const TopoDS_Shape& shape, int tag) {
    if (tag == 0) return;
    const int same = tagOf(to, shape);
    if (same != 0) session().copyAttribs(tag, same);
    if (history.IsNull()) return;
    for (const TopoDS_Shape& image : history->Modified(shape)) {
      const int made = tagOf(to, image);
      if (made != 0) session().copyAttribs(tag, made);
    }
  };
  for (const FaceRec& f : old.faces) carry(f.shape, f.tag);
  for (const EdgeRec& e : old.edges) carry(e.shape, e.tag);
  for (const VertexRec& v : old.vertices) carry(v.shape, v.tag);
}

}  // namespace

PK_ERROR_code_t distribute(PK_BODY_t body, const std::vector<TopoDS_Shape>& pieces,
                           const Handle(BRepTools_History) & history,
                           std::vector<PK_BODY_t>& bodies) {
  if (pieces.empty()) {
    session().deleteBody(body);
    return PK_ERROR_no_errors;
  }
  // The other pieces are made first, while the old body's entities still carry their
  // attributes.
  std::vector<PK_BODY_t> extras;
  for (size_t i = 1; i < pieces.size(); ++i) {
    PK_BODY_t extra = 0;
    const PK_ERROR_code_t err = adoptShape(pieces[i], extra);
    if (err != PK_ERROR_no_errors) return err;
    carryAttributes(body, history, extra);
    extras.push_back(extra);
  }
  const PK_ERROR_code_t err = replaceBodyShape(body, pieces.front(), history);
  if (err != PK_ERROR_no_errors) return err;
  bodies.push_back(body);
  bodies.insert(bodies.end(), extras.begin(), extras.end());
  return PK_ERROR_no_errors;
}

std::vector<int> tagsOf(PK_BODY_t body, Kind kind) {
  std::vector<int> tags;
  const BodySlot* slot = session().body(body);
  if (!slot) return tags;
  forEachEntity(*slot->view, [&](int tag, Kind k, size_t) {
    if (k == kind && tag != 0) tags.push_back(tag);
  });
  std::sort(tags.begin(), tags.end());
  return tags;
}

std::vector<int> newTags(PK_BODY_t body, Kind kind, const std::vector<int>& before) {
  std::vector<int> out;
  const BodySlot* slot = session().body(body);
  if (!slot) return out;
  forEachEntity(*slot->view, [&](int tag, Kind k, size_t) {
    if (k == kind && tag != 0 && !std::binary_search(before.begin(), before.end(), tag)) {
      out.push_back(tag);
    }
  });
  return out;
}

}  // namespace fr::kernel::occt
