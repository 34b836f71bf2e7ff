#pragma once

// A transform entity and its application to geometry and shapes.

#include "kernel/pk_types.h"

#include <Geom_Geometry.hxx>
#include <Standard_Transient.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>

namespace fr::kernel::occt {

// The matrix of PK_TRANSF_sf_t, kept as given; immutable once registered.
class TransfObject : public Standard_Transient {
 public:
  double matrix[4][4] = {};

  // False unless row 3 is (0 0 0 s) with s > 0, every entry is finite and the 3 x 3 part is
  // invertible.
  [[nodiscard]] bool valid() const;
  // The transform as a general affine map.
  [[nodiscard]] gp_GTrsf general() const;
  // True and the transform when it keeps angles (a rotation, reflection or uniform scale with
  // a translation): analytic geometry then stays analytic.
  [[nodiscard]] bool similarity(gp_Trsf& out) const;

  DEFINE_STANDARD_RTTI_INLINE(TransfObject, Standard_Transient)
};

// The transform of a tag, or the error for any other entity.
[[nodiscard]] PK_ERROR_code_t transfOf(int tag, Handle(TransfObject) & out);

// A transformed copy of a curve, surface or point; null when it cannot be made (an unbounded
// curved surface under a shear). Bounded geometry under a shear becomes an exact B-spline.
[[nodiscard]] Handle(Geom_Geometry)
    transformed(const Handle(Geom_Geometry) & geom, const TransfObject& transf);

}  // namespace fr::kernel::occt
