#pragma once

// Curves lying on a spline surface followed over it point by point, for their curves on the
// surface: the nearest point of each from the one before, the whole surface searched only for
// the first.

#include <Geom2d_Curve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TColStd_HArray2OfReal.hxx>
#include <TColgp_HArray2OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fr::kernel::occt {

// The nearest point of a non-periodic spline surface to a point, found from a place near it (a
// local search: the nearest of the points where the distance stops falling). The surface is one
// polynomial on each patch between knot lines, and bends anew across a line where it is only
// C0: the search runs within one patch and moves on to the next where it stops at a side it
// would leave by; where two patches each send it to the other the point lies nearest on the
// line between, and is found along it. A point off the surface beside a crease that folds
// towards it is searched for on both sides.
class SplineFoot {
 public:
  explicit SplineFoot(const Handle(Geom_BSplineSurface) & spline);

  // The (u, v) nearest point, searched for from uv; gap: how far the surface's point there lies
  // from point. False when the search did not settle.
  [[nodiscard]] bool find(const gp_Pnt& point, gp_Pnt2d& uv, double& gap) const;
  // The surface's point at uv, from the polynomial of the patch holding it (an end patch's
  // beyond the bounds, as the surface's own evaluation takes it).
  [[nodiscard]] gp_Pnt value(const gp_Pnt2d& uv) const;

 private:
  struct Patch {
    int span[2];  // index of the first knot of the patch in u and in v
  };
  [[nodiscard]] Patch patchOf(const gp_Pnt2d& uv) const;
  // The search from uv on the patch, moving from patch to patch; false when it did not settle.
  bool descend(const gp_Pnt& point, gp_Pnt2d& uv, Patch patch) const;
  // Newton's search within the patch with the directions in fixed held still; out: the way
  // the descent would go on past a side it stopped at, in each direction (-1, 0, 1). False
  // when it did not settle.
  bool settle(const Patch& patch, const gp_Pnt& point, const bool fixed[2], gp_Pnt2d& uv,
              int out[2]) const;
  // The patch's polynomial in the library's Taylor form about the patch's low corner, built the
  // first time the patch is searched (the foot is used by one thread at a time).
  struct Polynomial {
    Handle(TColgp_HArray2OfPnt) poles;
    Handle(TColStd_HArray2OfReal) weights;
    double start[2] = {0, 0}, length[2] = {0, 0};
  };
  const Polynomial& polynomialOf(const Patch& patch) const;
  // The surface's point at uv from the polynomial of a patch (beyond it, as it runs on).
  gp_Pnt valueOn(const Polynomial& poly, const gp_Pnt2d& uv) const;

  Handle(Geom_BSplineSurface) spline_;
  std::vector<double> knots_[2];
  int first_[2] = {1, 1};                        // index of the surface's first knot in u and in v
  double low_[2] = {0, 0}, high_[2] = {0, 0};    // how far the search may run in u and in v
  mutable std::vector<Polynomial> polynomials_;  // by patch, u major
};

// The follower's view of each surface, kept for the length of one edit: several edges are
// followed over one new surface, and the search grid the first point of each is found on is
// costly to lay out on a spline surface, and the same every time. The surface is held with
// its view, so no other surface can come at its address while it is kept.
struct SurfaceView {
  Handle(Geom_Surface) surface;
  Handle(ShapeAnalysis_Surface) view;
  std::shared_ptr<SplineFoot> foot;
  // Where curves followed over the surface start and end, in space and on the surface: the
  // next curve mostly starts at one of them.
  std::vector<std::pair<gp_Pnt, gp_Pnt2d>> ends;
};
using SurfaceViews = std::unordered_map<const Geom_Surface*, SurfaceView>;

// A curve lying on a non-periodic spline surface (an edge where new faces meet, or an edge of
// a face given a grown spline) followed over the surface from its start, its points
// interpolated. Null unless the curve on the surface stays within ten times the tolerance of
// the curve in space at every sample; reached: how far it strays, which the edge's tolerance
// must cover. Null also for any other surface: the general projection decides then.
[[nodiscard]] Handle(Geom2d_Curve)
    followedOn(const Handle(Geom_Curve) & curve, double first, double last,
               const Handle(Geom_Surface) & surface, double tolerance, SurfaceViews& views,
               double& reached);

// The same for a curve lying on a cylinder, cone, sphere or torus, its points' (u, v) found in
// closed form and kept on one period from the start on. Null where the curve passes through
// the cone's apex or a pole of the sphere (where (u, v) jumps), and for any other surface.
[[nodiscard]] Handle(Geom2d_Curve)
    followedOnElementary(const Handle(Geom_Curve) & curve, double first, double last,
                         const Handle(Geom_Surface) & surface, double tolerance, double& reached);

}  // namespace fr::kernel::occt
