#pragma once

// One topological change of a body, made of requests on its shapes and committed at once:
// vertices, edges and faces replaced (by a shape or a compound of pieces) or removed, faces
// rebuilt from the kernel's loops. Faces are rebuilt by hand because a replacement shape is
// taken as it is; everything else that holds a changed shape is rebuilt by the reshaping.
// Edges that end up in a face without a curve on its surface get a copy with one, so no shape
// of the old root is ever changed.

#include "kernel/occt/FaceBuild.h"
#include "kernel/occt/Session.h"
#include "kernel/occt/ShapeIndex.h"

#include <BRepTools_History.hxx>
#include <BRepTools_ReShape.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Vertex.hxx>

#include <utility>
#include <vector>

namespace fr::kernel::occt {

class EulerEdit {
 public:
  EulerEdit(int bodyTag, const BodyView& view);

  [[nodiscard]] const BodyView& view() const { return v_; }

  // The kernel's loop as edge uses, from its fin k on (the whole loop when k is its first).
  [[nodiscard]] LoopUses usesFrom(int fin) const;

  // `with` stands for `old` as `old` is given (an edge as it runs, a face as it lies in its
  // shell); a compound's members are placed as they are oriented in it. primary, when not
  // null, is the piece that keeps old's tag (else the reshaping's image does).
  void replace(const TopoDS_Shape& old, const TopoDS_Shape& with,
               const TopoDS_Shape& primary = TopoDS_Shape());
  void remove(const TopoDS_Shape& old);
  // old dies though the reshaping puts another existing shape in its place (a merge).
  void dies(const TopoDS_Shape& old) { removed_.Add(old); }

  // A face like view face fi (surface, location, tolerance, orientation in its shell) whose
  // loops listed in dropped are gone, with the loops added; edges are substituted as subs
  // says (old edge -> new edge running the same way) in every wire kept. With keepOthers
  // false the face holds only the added loops.
  [[nodiscard]] TopoDS_Face faceLike(int fi, const std::vector<int>& dropped,
                                     const std::vector<LoopUses>& added,
                                     const TopTools_DataMapOfShapeShape& subs,
                                     bool keepOthers = true) const;

  // A new edge from v0 to v1 without geometry of its own: a line between their points (of
  // no length when they coincide) with curves on the faces' surfaces.
  [[nodiscard]] TopoDS_Edge provisionalEdge(const TopoDS_Vertex& v0, const TopoDS_Vertex& v1,
                                            const std::vector<int>& faces) const;

  // A copy of an edge (curves on faces included) with its start and end vertices replaced
  // where not null.
  [[nodiscard]] static TopoDS_Edge copyEdge(const TopoDS_Edge& edge, const TopoDS_Vertex& start,
                                            const TopoDS_Vertex& end);

  // A curve of edge on the surface, as placed, that commit takes instead of projecting the
  // edge onto it: for an edge taken into a face whose surface it does not lie on.
  void givePcurve(const TopoDS_Edge& edge, const Handle(Geom_Surface) & surface,
                  const TopLoc_Location& location, const Handle(Geom2d_Curve) & pcurve);

  ChangeNotes notes;

  // Builds the new root and hands it to the session; the body is unchanged on failure.
  [[nodiscard]] PK_ERROR_code_t commit();

  // The new root, how the old root's faces, edges and vertices came into it, and the notes
  // with their shapes as in it: what commit hands over.
  struct Built {
    TopoDS_Shape root;
    Handle(BRepTools_History) history;
    ChangeNotes notes;
    // What the history says, as lists: old shapes with their images, old shapes gone.
    std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>> modified;
    std::vector<TopoDS_Shape> removed;
  };
  // Builds without handing over, so that a further edit can go into the same change.
  [[nodiscard]] PK_ERROR_code_t build(Built& out);
  // The tag of a shape given to the requests, after the commit.
  [[nodiscard]] int tagOf(const TopoDS_Shape& shape) const;

 private:
  // The root with the requests applied. Where the root is a plain solid of shells only the
  // faces holding a requested shape go through the reshaping, touched gets their shapes and
  // made the faces they became, as the root holds them (else both stay empty).
  [[nodiscard]] TopoDS_Shape reshaped(ShapeIndex& touched, std::vector<TopoDS_Shape>& made) const;

  int bodyTag_;
  const BodyView& v_;
  Handle(BRepTools_ReShape) reshape_;
  Handle(BRepTools_ReShape) pcurves_;  // the second pass: copies with the curves faces need
  TopTools_DataMapOfShapeShape primary_;
  TopTools_MapOfShape removed_;
  TopTools_MapOfShape requested_;  // every shape replaced or removed
  struct GivenPcurve {
    TopoDS_Edge edge;
    Handle(Geom_Surface) surface;
    TopLoc_Location location;
    Handle(Geom2d_Curve) pcurve;
  };
  std::vector<GivenPcurve> given_;
};

// reshape.Apply(shape), the same shapes and the same records in the reshaping, where every
// shape the reshaping was asked to replace or remove is in requested: the faces and edges
// below that hold none of them are passed by instead of being copied and compared.
[[nodiscard]] TopoDS_Shape applyReshaping(BRepTools_ReShape& reshape, const TopoDS_Shape& shape,
                                          const TopTools_MapOfShape& requested);

}  // namespace fr::kernel::occt
