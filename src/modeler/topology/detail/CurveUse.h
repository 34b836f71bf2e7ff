#pragma once

// How an edge or a fin lies on its curve, as the kernel's geometry query of either gives it.

#include "kernel/pk_topology.h"
#include "modeler/handles/MILReturn.h"

namespace fr::modeler::detail {

struct CurveUse {
  PK_CURVE_t curve = 0;
  PK_VECTOR_t ends[2] = {};              // in the curve's order
  PK_INTERVAL_t interval{};              // in the curve's order
  PK_LOGICAL_t sense = PK_LOGICAL_true;  // runs along the curve
};

// PK_EDGE_ask_geometry or PK_FIN_ask_geometry with the interval: status 2 for tag 0, 1 when
// the kernel fails.
template <class Ask>
MILReturn<int> AskCurveUse(int tag, Ask ask, CurveUse& use) {
  if (tag == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  PK_CLASS_t cls = 0;
  if (ask(tag, PK_LOGICAL_true, &use.curve, &cls, use.ends, &use.interval, &use.sense) !=
      PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  return MILReturn<int>(1, MIL_STATUS_OK);
}

}  // namespace fr::modeler::detail
