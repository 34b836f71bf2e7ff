#include "simplify/SimSplineEdge.h"

#include "simplify/detail/SimModelerSources.h"
#include "simplify/detail/SimSources.h"

int simSplineEdgeGeometry(const MILEdge& edge, int create, CSimGeomCurve*& fitted) {
  fitted = nullptr;
  try {
    fr::simplify::EdgeCurveSource source(edge);
    return fr::simplify::ClassifySplineCurve(source, create, fitted);
  } catch (...) {
    delete fitted;
    fitted = nullptr;
    return sgCurveNone;
  }
}
