/*
 * Wraps the edge as a curve source and classifies it inside GuardedFit, which is given sgCurveNone
 * as the kind for no result.
 */
#include "simplify/SimSplineEdge.h"

#include "simplify/detail/Guarded.h"
#include "simplify/detail/SimModelerSources.h"
#include "simplify/detail/SimSources.h"

int simSplineEdgeGeometry(const MILEdge& edge, int create, CSimGeomCurve*& fitted) {
  return fr::simplify::GuardedFit(fitted, sgCurveNone, [&](auto& made) {
    fr::simplify::EdgeCurveSource source(edge);
    return fr::simplify::ClassifySplineCurve(source, create, made);
  });
}
