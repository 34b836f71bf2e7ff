#include "kernel/occt/Outward.h"

#include "kernel/occt/FaceBoxes.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/RecentShapes.h"

#include <BOPTools_AlgoTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_Plane.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace fr::kernel::occt {

namespace {

// The part a recognition works on is copied again for each piece cut round a feature, and
// between two such copies every boolean of the features in between records its result: with a
// few places the part is forgotten, and the next copy's boolean measures the whole part again
// (a tenth of a second on a part of a few hundred faces, each time). The search is a compare of
// addresses per place, and a body held here is mostly shared with the bodies still in use.
RecentShapesOf<32>& remembered() {
  static RecentShapesOf<32> r;
  return r;
}

// The last copies made whose source was not known outward, each beside its source.
struct Twin {
  TopoDS_Shape source, copy;
};
constexpr std::size_t kTwins = 8;
std::array<Twin, kTwins>& twins() {
  static std::array<Twin, kTwins> t;
  return t;
}
std::size_t& nextTwin() {
  static std::size_t next = 0;
  return next;
}

// The other of a recorded pair holding shape; null when shape is in none.
TopoDS_Shape twinOf(const TopoDS_Shape& shape) {
  for (const Twin& t : twins()) {
    if (t.copy.IsNull()) continue;
    if (t.copy.IsEqual(shape)) return t.source;
    if (t.source.IsEqual(shape)) return t.copy;
  }
  return TopoDS_Shape();
}

// The library's search for a box may leave a side this far short of the face (its precision,
// 1e-7, with room); no valid solid is as thin as this beyond a face.
constexpr double kBoxSlack = 1.0e-6;

// A face's box without its gap: the sides as they were found.
struct Sides {
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
};

bool sidesOf(Bnd_Box box, Sides& sides) {
  if (box.IsVoid() || box.IsOpen()) return false;
  box.SetGap(0.0);
  box.Get(sides.lo[0], sides.lo[1], sides.lo[2], sides.hi[0], sides.hi[1], sides.hi[2]);
  return true;
}

// What a face of the solid offers the test: its cover box (which holds the face and costs no
// search) when it is not a plane; a plane's box is found from its edges.
struct FaceInfo {
  TopoDS_Face face;
  bool cover = false;
  Sides coverSides;
  int planeAxis = -1;  // a plane face whose normal runs along this axis
  bool up = false;     // that normal, as the face is oriented, points along the axis
};

// Whether no face of the solid but skip reaches past height along the axis (sense +1) or
// below it (sense -1): by cover boxes where they tell it, else by the kept boxes.
bool nothingBeyond(const std::vector<FaceInfo>& faces, size_t skip, int axis, double sense,
                   double height) {
  const double limit = sense * height + kBoxSlack;
  for (size_t i = 0; i < faces.size(); ++i) {
    if (i == skip) continue;
    const FaceInfo& f = faces[i];
    const auto reach = [&](const Sides& s) { return sense > 0 ? s.hi[axis] : -s.lo[axis]; };
    if (f.cover && reach(f.coverSides) <= limit) continue;
    Sides s;
    if (!sidesOf(optimalFaceBox(f.face), s) || reach(s) > limit) return false;
  }
  return true;
}

}  // namespace

int facingAtItsBox(const TopoDS_Shape& shape) {
  std::vector<FaceInfo> faces;
  bool anyPlane = false;
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
    FaceInfo info;
    info.face = TopoDS::Face(ex.Current());
    const TopAbs_Orientation o = info.face.Orientation();
    TopLoc_Location location;
    const Handle(Geom_Surface) surface = untrimmed(BRep_Tool::Surface(info.face, location));
    if (surface.IsNull()) return 0;
    if (const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(surface);
        plane && (o == TopAbs_FORWARD || o == TopAbs_REVERSED)) {
      gp_Pln pln = plane->Pln();
      if (!location.IsIdentity()) pln.Transform(location.Transformation());
      // The surface's normal is its first parameter direction crossed with its second.
      gp_Dir normal = pln.Position().XDirection().Crossed(pln.Position().YDirection());
      if (o == TopAbs_REVERSED) normal.Reverse();
      for (int axis = 0; axis < 3; ++axis) {
        const double along = normal.Coord(axis + 1);
        if (std::fabs(along) > 1.0 - 1.0e-9) {
          info.planeAxis = axis;
          info.up = along > 0.0;
          anyPlane = true;
        }
      }
    } else if (!plane) {
      Bnd_Box box;
      addCoverBox(info.face, box);
      info.cover = sidesOf(box, info.coverSides);
    }
    faces.push_back(info);
  }
  if (!anyPlane) return 0;
  // Along each axis, the highest and the lowest plane face across it.
  for (int axis = 0; axis < 3; ++axis) {
    size_t top = faces.size(), bottom = faces.size();
    Sides topSides, bottomSides;
    for (size_t i = 0; i < faces.size(); ++i) {
      if (faces[i].planeAxis != axis) continue;
      Sides s;
      if (!sidesOf(optimalFaceBox(faces[i].face), s)) continue;
      if (top == faces.size() || s.lo[axis] > topSides.lo[axis]) {
        top = i;
        topSides = s;
      }
      if (bottom == faces.size() || s.hi[axis] < bottomSides.hi[axis]) {
        bottom = i;
        bottomSides = s;
      }
    }
    if (top == faces.size()) continue;
    if (nothingBeyond(faces, top, axis, 1.0, topSides.lo[axis])) return faces[top].up ? 1 : -1;
    if (nothingBeyond(faces, bottom, axis, -1.0, bottomSides.hi[axis]))
      return faces[bottom].up ? -1 : 1;
  }
  return 0;
}

bool knownOutward(const TopoDS_Shape& shape) { return remembered().contains(shape); }

void rememberOutward(const TopoDS_Shape& shape) { remembered().add(shape); }

void rememberCopy(const TopoDS_Shape& source, const TopoDS_Shape& copy) {
  if (source.IsNull() || copy.IsNull()) return;
  if (knownOutward(source)) {
    rememberOutward(copy);
    return;
  }
  twins()[nextTwin()] = Twin{source, copy};
  nextTwin() = (nextTwin() + 1) % kTwins;
}

bool facesOutwards(const TopoDS_Shape& shape) {
  if (knownOutward(shape)) return true;
  const TopoDS_Shape twin = twinOf(shape);
  if (!twin.IsNull() && knownOutward(twin)) {
    rememberOutward(shape);
    return true;
  }
  for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next()) {
    if (BOPTools_AlgoTools::IsInvertedSolid(TopoDS::Solid(ex.Current()))) return false;
  }
  rememberOutward(shape);
  if (!twin.IsNull()) rememberOutward(twin);
  return true;
}

}  // namespace fr::kernel::occt
