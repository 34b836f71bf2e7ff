#pragma once

// Boundary classifiers of a body's faces, kept while the body stays as it is. Building a
// face's classifier walks and samples every edge of its boundary, which costs far more than
// asking it about a point; nearest-point queries ask the same faces again and again.

#include "kernel/occt/BodyView.h"

#include <BRepTopAdaptor_FClass2d.hxx>

namespace fr::kernel::occt {

// The classifier of face index of the body's present view (as BRepTopAdaptor_FClass2d built
// on the face's shape with the confusion tolerance). When the body has changed since, the
// classifiers of the faces its new view holds exactly as they were are kept and the others
// dropped; a view that is not a body's present one gets a classifier of its own each time.
// The reference stays valid until the next call.
[[nodiscard]] const BRepTopAdaptor_FClass2d& faceClassifier(int bodyTag, const BodyView& view,
                                                            int face);

// The classifier faceClassifier would answer when it is kept already, null when it would have
// to be built: for quick answers that are not worth building one.
[[nodiscard]] const BRepTopAdaptor_FClass2d* keptFaceClassifier(int bodyTag, const BodyView& view,
                                                                int face);

// Whether (u, v) lies in the classifier's face or on its boundary. The polygon classifier is
// the one to ask: the exact one takes points some micrometres inside a straight boundary for
// outside.
[[nodiscard]] bool insideFace(const BRepTopAdaptor_FClass2d& classifier, double u, double v);

}  // namespace fr::kernel::occt
