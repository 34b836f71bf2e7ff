#include "geomutil/detail/SheetSimplify.h"

#include "modeler/operations/MilRollback.h"

namespace fr::geomutil::detail {

int SimplifySheetBody(MOD_BODY& body) {
  if (body.isNULL()) return 0;
  MilRollback mark;
  const int marked = mark.SetMark(body);
  // Faces on one surface merge across the edges between them, and edges on one curve
  // across the vertices that only they met.
  const int merged = body.removeRedundantTopology() == 1 && body.check() == 1 ? 1 : 0;
  if (!merged && marked) (void)mark.Rollback(body);
  if (marked) (void)mark.DeleteMark(body);
  return merged;
}

}  // namespace fr::geomutil::detail
