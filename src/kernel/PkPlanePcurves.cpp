#include "kernel/fr_pcurves.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/PlanePcurves.h"
#include "kernel/occt/Session.h"

#include <TopTools_MapOfShape.hxx>

using namespace fr::kernel;

namespace {

// Faces whose edges all hold their plane curves. A body filled feature after feature keeps
// most of its faces as they were, and a face never loses its edges' curves (shapes do not
// change in place), so only the faces a change made need the walk. The map holds the faces,
// so no address in it is taken by another face.
class StoredFaces {
 public:
  [[nodiscard]] bool has(const TopoDS_Shape& face) const { return faces_.Contains(face); }
  void add(const TopoDS_Shape& face) { (void)faces_.Add(face); }

  // Keeps only the body's faces once the map has grown well past them, so that it does not
  // hold the shapes of bodies long gone.
  void trim(const BodyView& view) {
    if (faces_.Extent() <= 2 * static_cast<int>(view.faces.size()) + 64) return;
    TopTools_MapOfShape kept(static_cast<int>(view.faces.size()) + 1);
    for (const FaceRec& face : view.faces)
      if (faces_.Contains(face.shape)) (void)kept.Add(face.shape);
    faces_.Exchange(kept);
  }

 private:
  TopTools_MapOfShape faces_;
};

StoredFaces& storedFaces() {
  static StoredFaces faces;
  return faces;
}

}  // namespace

PK_ERROR_code_t FR_KERNEL_BODY_store_plane_pcurves(PK_BODY_t body) {
  return guarded([&] {
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(body, Kind::body, ref);
    if (err != PK_ERROR_no_errors) return err;
    const BodyView& view = *session().body(body)->view;
    StoredFaces& stored = storedFaces();
    for (const FaceRec& face : view.faces) {
      if (stored.has(face.shape)) continue;
      (void)occt::storeFacePlanePcurves(face.shape);
      stored.add(face.shape);
    }
    stored.trim(view);
    return PK_ERROR_no_errors;
  });
}
