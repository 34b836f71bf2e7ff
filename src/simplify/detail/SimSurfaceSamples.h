#pragma once

// Where the spline surface tests sample a surface: a 10 x 10 grid over its parameter box,
// and a few points spread unevenly over it so that no two share a grid line.

#include "base/geometry/FRParBox.h"
#include "base/geometry/FRParPosition.h"
#include "simplify/detail/SimSources.h"

namespace fr::simplify {

constexpr int kSplineGridSize = 10;
constexpr int kSplineGridSamples = kSplineGridSize * kSplineGridSize;

// Evaluates the grid, v in the outer loop and u in the inner one, each running from its
// start in nine equal steps; sample (i, j) goes to index j * 10 + i. normals may be null.
// Answers the number of samples evaluated before the first failure (100 when none failed).
int SampleSplineGrid(SimSurfaceSource& surface, const FRParBox& box, FRPosition* points,
                     FRUnitVector* normals);

// The parameter of grid sample (i, j).
FRParPosition GridParameter(const FRParBox& box, int i, int j);

// The first count (at most 6) of six parameters spread over the box: from B0 = L + (H - L) / 7
// and Bk = B0 + (H - B0) / ck with c = sqrt 7, sqrt 5, sqrt 2, sqrt 3, sqrt 6, the points
// (B0.u, B2.v), (B1.u, B3.v), (B2.u, (B0.v + B2.v) / 2), (B3.u, (B1.v + B3.v) / 2), B4, B5.
void SpreadParameters(const FRParBox& box, FRParPosition* out, int count);

}  // namespace fr::simplify
