#include "kernel/occt/SolidClassifiers.h"

#include "kernel/occt/Api.h"
#include "kernel/occt/Session.h"

#include <memory>

namespace fr::kernel::occt {
namespace {

// One body at a time: the points asked about in a row are on the working body.
struct KeptSolid {
  int body = 0;
  std::weak_ptr<const BodyView> view;
  std::unique_ptr<BRepClass3d_SolidClassifier> classifier;
};

KeptSolid& kept() {
  static KeptSolid k;
  return k;
}

}  // namespace

BRepClass3d_SolidClassifier& solidClassifier(int bodyTag, const BodyView& view) {
  KeptSolid& k = kept();
  const BodySlot* slot = session().body(bodyTag);
  const bool present = slot && slot->view.get() == &view;
  if (present && k.classifier && k.body == bodyTag && k.view.lock() == slot->view) {
    return *k.classifier;
  }
  k.classifier = std::make_unique<BRepClass3d_SolidClassifier>(view.root);
  k.body = present ? bodyTag : 0;
  k.view = present ? slot->view : std::weak_ptr<const BodyView>();
  return *k.classifier;
}

}  // namespace fr::kernel::occt
