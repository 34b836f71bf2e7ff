#pragma once

// A body's solid classifier, kept while the body stays as it is. Setting one up explores and
// boxes every face of the body, which costs far more than asking it about a point; callers
// that place many points on one body state (the blend records after each change) pay it once.

#include "kernel/occt/BodyView.h"

#include <BRepClass3d_SolidClassifier.hxx>

namespace fr::kernel::occt {

// The classifier of the root of the body's present view. A view that is not a body's
// present one gets a classifier of its own each time. The reference stays valid until the
// next call.
[[nodiscard]] BRepClass3d_SolidClassifier& solidClassifier(int bodyTag, const BodyView& view);

}  // namespace fr::kernel::occt
