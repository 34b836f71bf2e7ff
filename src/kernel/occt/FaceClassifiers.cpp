#include "kernel/occt/FaceClassifiers.h"

#include "kernel/occt/Api.h"
#include "kernel/occt/Session.h"

#include <Precision.hxx>
#include <gp_Pnt2d.hxx>

#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace fr::kernel::occt {

namespace {

// A classifier with the face it was built on, so that it can follow the face to the body's
// next view when the change left the face as it was.
struct Kept {
  TopoDS_Face face;
  std::unique_ptr<BRepTopAdaptor_FClass2d> classifier;
};

// The classifiers of one body's view, by face index. The view is watched, not held.
struct BodyClassifiers {
  int body = 0;
  std::weak_ptr<const BodyView> view;
  std::vector<Kept> faces;
};

// A few bodies are enough: a run asks about its working body and a tool or two at a time.
struct Store {
  std::array<BodyClassifiers, 4> bodies;
  std::size_t next = 0;
  std::unique_ptr<BRepTopAdaptor_FClass2d> loose;  // for a view that is no body's present one
};

Store& store() {
  static Store s;
  return s;
}

std::unique_ptr<BRepTopAdaptor_FClass2d> classifierOf(const TopoDS_Face& face) {
  return std::make_unique<BRepTopAdaptor_FClass2d>(face, Precision::Confusion());
}

// Moves entry to view, keeping the classifiers of the faces the view holds exactly as they
// were (same shape, location and orientation): shapes never change in place.
void follow(BodyClassifiers& entry, const std::shared_ptr<const BodyView>& view) {
  std::vector<Kept> faces(view->faces.size());
  for (Kept& k : entry.faces) {
    if (!k.classifier) continue;
    const int i = view->faceIndex(k.face);
    if (i >= 0 && view->faces[i].shape.IsEqual(k.face)) faces[i] = std::move(k);
  }
  entry.faces = std::move(faces);
  entry.view = view;
}

}  // namespace

const BRepTopAdaptor_FClass2d* keptFaceClassifier(int bodyTag, const BodyView& view, int face) {
  const BodySlot* slot = session().body(bodyTag);
  if (!slot || slot->view.get() != &view) return nullptr;
  for (BodyClassifiers& b : store().bodies) {
    if (b.body != bodyTag) continue;
    if (b.view.lock() != slot->view) follow(b, slot->view);
    return b.faces[face].classifier.get();
  }
  return nullptr;
}

const BRepTopAdaptor_FClass2d& faceClassifier(int bodyTag, const BodyView& view, int face) {
  Store& s = store();
  const BodySlot* slot = session().body(bodyTag);
  if (!slot || slot->view.get() != &view) {
    s.loose = classifierOf(view.faces[face].shape);
    return *s.loose;
  }
  BodyClassifiers* entry = nullptr;
  for (BodyClassifiers& b : s.bodies) {
    if (b.body == bodyTag) entry = &b;
  }
  if (!entry) {
    entry = &s.bodies[s.next];
    s.next = (s.next + 1) % s.bodies.size();
    *entry = BodyClassifiers();
    entry->body = bodyTag;
  }
  if (entry->view.lock() != slot->view) follow(*entry, slot->view);
  Kept& k = entry->faces[face];
  if (!k.classifier) {
    k.face = view.faces[face].shape;
    k.classifier = classifierOf(k.face);
  }
  return *k.classifier;
}

bool insideFace(const BRepTopAdaptor_FClass2d& classifier, double u, double v) {
  const TopAbs_State state = classifier.Perform(gp_Pnt2d(u, v));
  return state == TopAbs_IN || state == TopAbs_ON;
}

}  // namespace fr::kernel::occt
