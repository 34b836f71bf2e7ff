#pragma once

// What the modelling operations of face deletion, surface replacement, geometry attachment
// and the Euler operators share: finding their entities in one body and the local check of
// the faces they changed. A change is committed with replaceBodyShape (Bridge.h).

#include "kernel/occt/Session.h"
#include "kernel/pk_types.h"

#include <BRepTools_History.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <map>
#include <vector>

namespace fr::kernel::occt {

// Entities of one kind in one body, each once, in the order given.
struct BodyEntities {
  int bodyTag = 0;
  const BodyView* view = nullptr;
  std::vector<int> indices;  // into the view's records of that kind
};

// Resolves n tags of one kind (faces, edges or vertices); they must all be in one body
// (PK_ERROR_not_in_body otherwise). Repeated tags are taken once.
[[nodiscard]] PK_ERROR_code_t resolveInOneBody(int n, const int* tags, Kind kind,
                                               BodyEntities& out);

// A curve, surface or point as an operation attaches it: the object a shape is to hold (the
// one another entity holds, with its location, so they share it), the geometry in place
// (location applied), and the tag when it is free geometry.
struct GivenGeometry {
  Handle(Standard_Transient) key;
  TopLoc_Location location;
  Handle(Standard_Transient) geom;
  int freeTag = 0;
};

// Resolves a curve, surface or point tag (kind Kind::curve, surface or point).
[[nodiscard]] PK_ERROR_code_t givenGeometry(int tag, Kind kind, GivenGeometry& out);

// True when a face, edge or vertex of the body has no geometry: whole-body algorithms refuse
// such bodies.
[[nodiscard]] bool lacksGeometry(const BodyView& view);

// Faces of root that are not in before (new or rebuilt shapes).
[[nodiscard]] std::vector<TopoDS_Face> changedFaces(const TopoDS_Shape& before,
                                                    const TopoDS_Shape& root);

// Local check: the faces (with their edges and vertices) pass OpenCASCADE's analyser, and a
// solid root is closed with positive volume. Answers PK_local_check_ok, _failed or _open.
// Given the tag of the body the root is now, its volume is measured as solidVolume does.
[[nodiscard]] PK_TOKEN_t localCheck(const TopoDS_Shape& root, const std::vector<TopoDS_Face>& faces,
                                    int bodyTag = 0);

// A face a change rebuilt in place, as it was and as it is.
struct RebuiltFace {
  TopoDS_Face was;
  TopoDS_Face now;
};

// Local check of a change that kept the topology of the body (before) and gave new geometry only to
// some vertices and what holds them: rebuilt lists every face holding such a vertex, moved those
// vertices in root and wasMoved the same in before. It costs what the change touched, not the body:
// a face that kept its surface is checked on its loops that hold a moved vertex, with its outer
// loop and every loop with an edge a piece of whose parameter box meets the box of a moved edge
// where it was and is (no other loop can cross them or be passed over); on a plane, the unmoved
// loops kept are checked against the moved ones two by two, and its change of volume is measured on
// the moved loops alone, added to the volume remembered for the body as it was (measured whole when
// none is). The shells close as they did. Answers as localCheck.
[[nodiscard]] PK_TOKEN_t localCheckInPlace(const TopoDS_Shape& before, const TopoDS_Shape& root,
                                           const std::vector<RebuiltFace>& rebuilt,
                                           const TopTools_MapOfShape& moved,
                                           const TopTools_MapOfShape& wasMoved, int bodyTag);

// The volume a closed solid bounds. With a body's tag, the volume last measured for that body
// is remembered (for a few bodies) and the next is measured from it on the faces that differ,
// when they are fewer than the solid's faces and both solids' faces agree along every edge
// (otherwise what they bound hangs on the point it is measured from): it then costs in
// proportion to the change, not the body. With a tag, faces are measured in closed form where
// they have one (FaceVolume.h): only the sign is read, and it is the library's. Tag 0: measured
// whole by the library, nothing remembered.
[[nodiscard]] double solidVolume(const TopoDS_Shape& solid, int bodyTag);

// How the faces, edges and vertices of a body came out of a change, from its view before and
// after: tags gone (PK_TOPOL_track_delete), kept on another shape (_modify) and new (_create).
// Handed out as the kernel's tracking record, released with PK_TOPOL_track_r_f; nothing is
// written when out is null.
void trackChange(const BodyView& before, const BodyView& after, PK_TOPOL_track_r_t* out);

// The geometry moved by the location (itself when there is none).
template <typename Geometry>
Handle(Geometry) located(const Handle(Geometry) & geometry, const TopLoc_Location& location) {
  if (geometry.IsNull() || location.IsIdentity()) return geometry;
  return Handle(Geometry)::DownCast(geometry->Transformed(location.Transformation()));
}

// The body's solid with some faces gone and others swapped for their images (view indices),
// put together from the old shells' own children so each face keeps its place and sense; a
// shell nothing touched is kept whole. Null when a touched shell comes out empty or open.
[[nodiscard]] TopoDS_Shape solidWithFaces(const BodyView& v, const std::vector<char>& gone,
                                          const std::map<int, TopoDS_Shape>& images);

// The solids of a shape (a solid, or those a compound holds).
[[nodiscard]] std::vector<TopoDS_Shape> solidsOf(const TopoDS_Shape& shape);

}  // namespace fr::kernel::occt
