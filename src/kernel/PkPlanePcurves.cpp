#include "kernel/fr_pcurves.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/FaceStore.h"
#include "kernel/occt/LoopFill.h"
#include "kernel/occt/PlanePcurves.h"
#include "kernel/occt/Session.h"

#include <BRep_Tool.hxx>
#include <Geom_Surface.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <vector>

using namespace fr::kernel;

namespace {

// Faces whose edges all hold their plane curves. A body filled feature after feature keeps
// most of its faces as they were, and a face never loses its edges' curves (shapes do not
// change in place), so only the faces a change made need the walk. The store holds the faces,
// so no address in it is taken by another face.
//
// A face a fill made from another by leaving out a loop keeps the other loops, and their
// edges hold their curves on the same plane: loops are kept too, each with the surface and
// place its curves were stored for.
class StoredFaces {
 public:
  [[nodiscard]] bool has(const TopoDS_Shape& face) const { return faces_.seek(face) != nullptr; }
  void add(const TopoDS_Shape& face) { faces_.bind(face, true); }

  [[nodiscard]] bool hasLoop(const TopoDS_Shape& loop, const Handle(Geom_Surface) & surface,
                             const TopLoc_Location& location) const {
    const Plane* on = loops_.seek(loop);
    return on && on->surface == surface && on->location.IsEqual(location);
  }
  void addLoop(const TopoDS_Shape& loop, const Handle(Geom_Surface) & surface,
               const TopLoc_Location& location) {
    loops_.bind(loop, Plane{surface, location});
  }

  // The number of the view whose every face the store holds, 0 when none is known.
  [[nodiscard]] long lastView() const { return lastView_; }
  void setLastView(long number) { lastView_ = number; }

  // Keeps only the body's faces and loops once the stores have grown well past them, so that
  // they do not hold the shapes of bodies long gone.
  void trim(const BodyView& view) {
    const int faces = static_cast<int>(view.faces.size());
    const int loops = static_cast<int>(view.loops.size());
    if (faces_.size() > 2 * faces + 64) {
      std::vector<TopoDS_Shape> current;
      for (const FaceRec& face : view.faces) current.push_back(face.shape);
      faces_.keepOnly(current, faces + 64);
    }
    if (loops_.size() > 2 * loops + 64) {
      std::vector<TopoDS_Shape> current;
      for (const FaceRec& face : view.faces)
        for (TopoDS_Iterator loop(face.shape); loop.More(); loop.Next())
          current.push_back(loop.Value());
      loops_.keepOnly(current, loops + 64);
    }
  }

 private:
  struct Plane {
    Handle(Geom_Surface) surface;
    TopLoc_Location location;
  };

  occt::FaceStore<bool> faces_;
  occt::FaceStore<Plane> loops_;
  long lastView_ = 0;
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
    // After the view this one was built after, only the faces it did not hold can be new.
    const bool freshOnly = view.builtAfter != 0 && stored.lastView() == view.builtAfter;
    stored.setLastView(0);
    auto store = [&stored](const FaceRec& face) {
      if (stored.has(face.shape)) return;
      // A fill's image of a face whose loops are stored holds only those loops, on its plane.
      const TopoDS_Shape holder = occt::filledFrom(face.shape);
      if (!holder.IsNull() && stored.has(holder)) {
        stored.add(face.shape);
        return;
      }
      const TopoDS_Face& asFace = TopoDS::Face(face.shape);
      TopLoc_Location location;
      const Handle(Geom_Surface)& surface = BRep_Tool::Surface(asFace, location);
      for (TopoDS_Iterator loop(asFace); loop.More(); loop.Next()) {
        if (stored.hasLoop(loop.Value(), surface, location)) continue;
        (void)occt::storeLoopPlanePcurves(asFace, loop.Value());
        stored.addLoop(loop.Value(), surface, location);
      }
      stored.add(face.shape);
    };
    if (freshOnly) {
      for (const int fi : view.freshFaces) store(view.faces[fi]);
    } else {
      for (const FaceRec& face : view.faces) store(face);
    }
    stored.trim(view);
    stored.setLastView(view.number);
    return PK_ERROR_no_errors;
  });
}
