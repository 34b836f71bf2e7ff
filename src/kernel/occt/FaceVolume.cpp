#include "kernel/occt/FaceVolume.h"

#include "kernel/occt/GeomQuery.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Surface.hxx>
#include <NCollection_DataMap.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>

namespace fr::kernel::occt {
namespace {

// Faces of a that b lacks, orientation counted. A face taken for missing though b has it is
// harmless: it is then missing from b too, and the two measures cancel.
std::vector<TopoDS_Shape> facesNotIn(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  TopTools_IndexedMapOfShape in;
  std::vector<TopAbs_Orientation> orientations(1);
  for (TopExp_Explorer ex(b, TopAbs_FACE); ex.More(); ex.Next()) {
    if (in.Add(ex.Current()) == static_cast<int>(orientations.size()))
      orientations.push_back(ex.Current().Orientation());
  }
  std::vector<TopoDS_Shape> missing;
  for (TopExp_Explorer ex(a, TopAbs_FACE); ex.More(); ex.Next()) {
    const int i = in.FindIndex(ex.Current());
    if (i == 0 || orientations[i] != ex.Current().Orientation()) missing.push_back(ex.Current());
  }
  return missing;
}

}  // namespace

double volumeBehind(const std::vector<TopoDS_Shape>& faces) {
  if (faces.empty()) return 0.0;
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (const TopoDS_Shape& face : faces) builder.Add(compound, face);
  return shapeVolume(compound);
}

std::vector<TopoDS_Shape> differingFaces(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  std::vector<TopoDS_Shape> gained = facesNotIn(a, b), lost = facesNotIn(b, a);
  std::vector<TopoDS_Shape> out;
  BRep_Builder builder;
  auto edgesOf = [](const TopoDS_Shape& face) {
    std::vector<TopoDS_Shape> edges;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) edges.push_back(e.Current());
    return edges;
  };
  // Each edge of from that to lacks (orientation counted, a repeated edge matched once).
  auto missing = [](const std::vector<TopoDS_Shape>& from, std::vector<TopoDS_Shape> to) {
    std::vector<TopoDS_Shape> out;
    for (const TopoDS_Shape& edge : from) {
      auto at = std::find_if(to.begin(), to.end(),
                             [&](const TopoDS_Shape& other) { return other.IsEqual(edge); });
      if (at != to.end()) {
        to.erase(at);
      } else {
        out.push_back(edge);
      }
    }
    return out;
  };
  std::vector<bool> paired(lost.size(), false);
  for (const TopoDS_Shape& face : gained) {
    TopLoc_Location lf;
    const Handle(Geom_Surface) sf = BRep_Tool::Surface(TopoDS::Face(face), lf);
    std::size_t match = lost.size();
    for (std::size_t i = 0; i < lost.size() && match == lost.size(); ++i) {
      if (paired[i] || lost[i].Orientation() != face.Orientation()) continue;
      TopLoc_Location ll;
      if (BRep_Tool::Surface(TopoDS::Face(lost[i]), ll) == sf && ll.IsEqual(lf)) match = i;
    }
    if (match == lost.size()) {
      out.push_back(face);
      continue;
    }
    paired[match] = true;
    const std::vector<TopoDS_Shape> mine = edgesOf(face), theirs = edgesOf(lost[match]);
    const std::vector<TopoDS_Shape> added = missing(mine, theirs), gone = missing(theirs, mine);
    if (added.empty() && gone.empty()) continue;
    // A seam turned round takes the surface's other curve, on the far side of the period: a
    // pair whose seams differ is measured as its two whole faces.
    const TopoDS_Face& on = TopoDS::Face(face);
    auto seam = [&on](const TopoDS_Shape& edge) {
      return BRep_Tool::IsClosed(TopoDS::Edge(edge), on);
    };
    if (std::any_of(added.begin(), added.end(), seam) ||
        std::any_of(gone.begin(), gone.end(), seam)) {
      out.push_back(face);
      out.push_back(lost[match].Reversed());
      continue;
    }
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    for (const TopoDS_Shape& edge : added) builder.Add(wire, edge);
    for (const TopoDS_Shape& edge : gone) builder.Add(wire, edge.Reversed());
    TopoDS_Shape part = face.EmptyCopied();
    builder.Add(part, wire);
    out.push_back(part);
  }
  for (std::size_t i = 0; i < lost.size(); ++i) {
    if (!paired[i]) out.push_back(lost[i].Reversed());
  }
  return out;
}

bool edgesBalanced(const TopoDS_Shape& shape) {
  NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> uses;
  bool any = false;
  for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
    for (TopExp_Explorer edges(faces.Current(), TopAbs_EDGE); edges.More(); edges.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
      const TopAbs_Orientation o = edge.Orientation();
      if (BRep_Tool::Degenerated(edge) || (o != TopAbs_FORWARD && o != TopAbs_REVERSED)) continue;
      any = true;
      const int step = o == TopAbs_FORWARD ? 1 : -1;
      if (int* count = uses.ChangeSeek(edge)) {
        *count += step;
      } else {
        uses.Bind(edge, step);
      }
    }
  }
  for (NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher>::Iterator it(uses);
       it.More(); it.Next()) {
    if (it.Value() != 0) return false;
  }
  return any;
}

}  // namespace fr::kernel::occt
