#pragma once

// A glued unite or subtraction whose tool is made of the target's own faces and of caps over
// holes of the target's plane faces: a feature's fill put back into the part (a hole, a blind
// pocket opening on one face, a boss standing on one face taken off). The tool's faces that
// lie on faces of the target take those faces away; each cap closes an inner loop of a plane
// face, which loses that loop. The region boolean and the merge after it come to the same
// answer by intersecting, classifying and unifying; here it is a topological edit.

#include "kernel/occt/ShapeIndex.h"

#include <BRepTools_History.hxx>
#include <TopoDS_Shape.hxx>

#include <utility>
#include <vector>

namespace fr::kernel::occt {

// target: a solid of one shell; tool: a solid. True when the tool's faces split as above:
// each either lies on one face of the target (same surface, same edges, its material on the
// side the boolean removes both) or is a plane cap bounded exactly by an inner loop of a
// target face on its plane, every edge of the faces taken away lying between two of them or
// on a capped loop, and nothing else of the target meeting their vertices. result is then
// the target without those faces, each holder of a cap rebuilt without the loop (in its
// place, on its surface, with its other loops), and history maps the holders to their new
// faces and removes the faces, edges and vertices that went. False, nothing set, otherwise.
[[nodiscard]] bool loopFill(bool unite, const TopoDS_Shape& target, const TopoDS_Shape& tool,
                            TopoDS_Shape& result, Handle(BRepTools_History) & history);

// What a loopFill made, besides its history: the target's faces that went, and each holder
// with its image and which of the holder's loops (in the order an iterator of the holder gives
// them) the image keeps. The result's shell holds the target's faces in their order without
// those that went, each holder's image in its place, so the body's view after the fill is the
// one before less what went (BodyView::afterFill).
struct FillRecord {
  TopoDS_Shape target, result;
  std::vector<TopoDS_Shape> removed;
  std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>> images;  // holder, image
  std::vector<std::vector<char>> keptLoops;                   // by image
};

// The record of the last loopFill when its result is root (the same shape), else null.
[[nodiscard]] const FillRecord* fillMaking(const TopoDS_Shape& root);

// The face a recent loopFill left some loops out of to make face (orientation ignored), else
// null: the other loops are that face's own, so what was worked out for them holds.
[[nodiscard]] TopoDS_Shape filledFrom(const TopoDS_Shape& face);

// The loops of a face a recent fill made or looked through, as an iterator of the face gives
// them, else null: the loops of a plate's top face, made anew round thousands of them after
// each fill, are then read without touching each one. Good until the next fill.
[[nodiscard]] const LentShapes* knownLoops(const TopoDS_Shape& face);

// A glued unite whose tool's faces each either lie on one face of the target (both go, as
// above) or are plane faces the tool adds beside target faces on their planes, across edges
// they share: a fill reaching the target's outline (a notch, a slot open at its ends, a
// step). Every vertex of the tool lies on one of the target's, every edge on one of its
// edges or between two faces the tool adds. result is then what the glued boolean gives
// before the merge: the target's faces in order without those that go, each vertex the two
// share made anew, every edge and face at one made anew in place, and the faces the tool
// adds last; history says where the target's faces, edges and vertices went. False,
// nothing set, otherwise.
[[nodiscard]] bool outlinePiece(bool unite, const TopoDS_Shape& target, const TopoDS_Shape& tool,
                                TopoDS_Shape& result, Handle(BRepTools_History) & history);

}  // namespace fr::kernel::occt
