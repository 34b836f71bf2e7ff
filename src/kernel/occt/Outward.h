#pragma once

// Solids known to face outwards. The modelling library's booleans test each argument solid
// for being inside out with a ray to infinity through every face, which on a large body costs
// as much as a good part of the boolean. A body a boolean made from outward solids, or merged
// from such a body, faces outwards too; remembering its shape spares that test next time. A
// body and its copy face the same way: the solid a feature is made of is copied before the
// copy is united with the part, and the part is copied before it is worked on.

#include <TopoDS_Shape.hxx>

namespace fr::kernel::occt {

// True when every solid of shape faces outwards; the answer for a shape seen recently as
// outward is remembered, an inside-out solid is tested again each time.
[[nodiscard]] bool facesOutwards(const TopoDS_Shape& shape);

// Records shape (as it is, orientation and location included) as outward.
void rememberOutward(const TopoDS_Shape& shape);

// True when shape was recorded as outward and is still among those remembered.
[[nodiscard]] bool knownOutward(const TopoDS_Shape& shape);

// How a solid of one shell whose every edge its faces use once each way faces, told by a
// plane face lying wholly where the solid's box ends along an axis: nothing of the solid lies
// beyond its plane, so the material is behind it, and all the solid's faces agree with that
// one. 1 when the face looks out of the box, -1 when it looks into it, 0 when no plane face
// lies on a side of the box along its normal.
[[nodiscard]] int facingAtItsBox(const TopoDS_Shape& shape);

// Notes that copy is an exact copy of source (orientation and location kept): the two face
// the same way, so an answer found for either holds for the other.
void rememberCopy(const TopoDS_Shape& source, const TopoDS_Shape& copy);

}  // namespace fr::kernel::occt
