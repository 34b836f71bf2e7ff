#pragma once

// Small helpers of the modeler's kernel calls: value conversions and arrays the kernel hands
// out, released when they leave scope.

#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "kernel/pk_measure.h"
#include "kernel/pk_session.h"
#include "kernel/pk_topology.h"
#include "kernel/pk_types.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILReturn.h"

#include <algorithm>

namespace fr::modeler::detail {

inline FRPosition ToPosition(const PK_VECTOR_t& v) {
  return FRPosition(v.coord[0], v.coord[1], v.coord[2]);
}
inline FRVector ToVector(const PK_VECTOR_t& v) {
  return FRVector(v.coord[0], v.coord[1], v.coord[2]);
}
// Normalised (threshold FR_RESNOR).
inline FRUnitVector ToUnit(const PK_VECTOR_t& v) {
  return FRUnitVector(v.coord[0], v.coord[1], v.coord[2]);
}
inline PK_VECTOR_t ToPK(const FRPosition& p) { return PK_VECTOR_t{{p.x(), p.y(), p.z()}}; }
inline PK_VECTOR_t ToPK(const FRVector& v) { return PK_VECTOR_t{{v.x(), v.y(), v.z()}}; }

// An array the kernel handed out; freed with PK_MEMORY_free when the owner goes.
template <class T>
class KernelArray {
 public:
  KernelArray() = default;
  KernelArray(const KernelArray&) = delete;
  KernelArray& operator=(const KernelArray&) = delete;
  ~KernelArray() { PK_MEMORY_free(m_p); }

  T** out() { return &m_p; }
  T* get() const { return m_p; }
  T& operator[](int i) const { return m_p[i]; }

 private:
  T* m_p = nullptr;
};

// Runs ask(tag, &n, &array) and appends the tags to the list in the kernel's order: status
// 2 for tag 0 (no call), 1 when the kernel fails; the value is the kernel's count.
template <class Ask>
MILReturn<int> AppendFromKernel(int tag, MDLEntList& list, Ask ask) {
  if (tag == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  int n = 0;
  KernelArray<int> tags;
  if (ask(tag, &n, tags.out()) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  for (int i = 0; i < n; ++i) list.Push(tags[i]);
  return MILReturn<int>(n, MIL_STATUS_OK);
}

// Runs ask(tag, &out) for one answer: status 2 for tag 0, 1 when the kernel fails.
template <class R, class Ask>
MILReturn<R> AskOne(int tag, Ask ask) {
  if (tag == 0) return MILReturn<R>(R(), MIL_STATUS_EMPTY_HANDLE);
  int out = 0;
  if (ask(tag, &out) != PK_ERROR_no_errors) return MILReturn<R>(R(), MIL_STATUS_KERNEL_FAILED);
  return MILReturn<R>(R(out), MIL_STATUS_OK);
}

// A B-spline's knot vector of exactly count entries, from its distinct knots and their
// multiplicities, as a new array the caller deletes with delete[]. A kernel vector of
// another length is cut or padded with its last knot, so that a caller reading count
// entries never reads past the array.
inline double* ExpandKnots(int nDistinct, const double* knots, const int* multiplicities,
                           int count) {
  double* out = new double[count > 0 ? count : 1]();
  int k = 0;
  for (int i = 0; i < nDistinct && k < count; ++i) {
    for (int m = 0; m < multiplicities[i] && k < count; ++m) out[k++] = knots[i];
  }
  for (; k < count && k > 0; ++k) out[k] = out[k - 1];
  return out;
}

// The kernel's box of a body, face or edge: status 2 for tag 0, 1 when the kernel fails.
inline MILReturn<FRBox> FindBox(int topol) {
  if (topol == 0) return MILReturn<FRBox>(FRBox(), MIL_STATUS_EMPTY_HANDLE);
  PK_BOX_t box{};
  if (PK_TOPOL_find_box(topol, &box) != PK_ERROR_no_errors) {
    return MILReturn<FRBox>(FRBox(), MIL_STATUS_KERNEL_FAILED);
  }
  return MILReturn<FRBox>(FRBox(FRPosition(box.coord[0], box.coord[1], box.coord[2]),
                                FRPosition(box.coord[3], box.coord[4], box.coord[5])),
                          MIL_STATUS_OK);
}

// The kernel's tight box of a body, face or edge in the axes x, z crossed with x, and z (unit
// and square to each other), in their coordinates.
inline MILReturn<FRBox> FindBoxIn(int topol, const FRUnitVector& z, const FRUnitVector& x) {
  if (topol == 0) return MILReturn<FRBox>(FRBox(), MIL_STATUS_EMPTY_HANDLE);
  const PK_AXIS2_sf_t frame{{{0.0, 0.0, 0.0}}, {{z.x(), z.y(), z.z()}}, {{x.x(), x.y(), x.z()}}};
  PK_BOX_t box{};
  if (FR_KERNEL_TOPOL_find_box_in(topol, &frame, &box) != PK_ERROR_no_errors) {
    return MILReturn<FRBox>(FRBox(), MIL_STATUS_KERNEL_FAILED);
  }
  return MILReturn<FRBox>(FRBox(FRPosition(box.coord[0], box.coord[1], box.coord[2]),
                                FRPosition(box.coord[3], box.coord[4], box.coord[5])),
                          MIL_STATUS_OK);
}

// The point of an entity (topology, or free geometry when geometry is true) nearest to a
// point: value 1 with the range's end, value 0 (status 0) when the kernel finds none; status
// 2 for tag 0, 1 when the kernel fails.
inline MILReturn<int> RangeTo(int entity, bool geometry, const FRPosition& point,
                              PK_range_end_t& end) {
  if (entity == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  PK_TOKEN_t result = 0;
  PK_range_1_r_t range{};
  const PK_ERROR_code_t err =
      geometry ? PK_GEOM_range_vector(entity, ToPK(point), nullptr, &result, &range)
               : PK_TOPOL_range_vector(entity, ToPK(point), nullptr, &result, &range);
  if (err != PK_ERROR_no_errors) return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  if (result != PK_range_result_found) return MILReturn<int>(0, MIL_STATUS_OK);
  end = range.end;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// The body check the modeler runs everywhere: up to ten faults of the selected kinds.
inline PK_ERROR_code_t CheckBody(int body, int* nFaults, PK_check_fault_t** faults) {
  PK_BODY_check_o_t options;
  options.max_faults = 10;
  const PK_TOKEN_t selectors[] = {18284, 18291, 18303, 18311, 18321, 18331, 18341, 18351, 18361};
  options.n_selectors = static_cast<int>(sizeof selectors / sizeof selectors[0]);
  for (int i = 0; i < options.n_selectors; ++i) options.selectors[i] = selectors[i];
  return PK_BODY_check(body, &options, nFaults, faults);
}

// The largest precision of the edge and of its vertices; 0 when the kernel gives none.
inline double EdgeAndVerticesPrecision(int edge) {
  double largest = 0.0, precision = 0.0;
  PK_VERTEX_t vertices[2] = {0, 0};
  if (PK_EDGE_ask_vertices(edge, vertices) == PK_ERROR_no_errors) {
    for (PK_VERTEX_t v : vertices) {
      if (v != 0 && PK_VERTEX_ask_precision(v, &precision) == PK_ERROR_no_errors) {
        largest = std::max(largest, precision);
      }
    }
  }
  if (PK_EDGE_ask_precision(edge, &precision) == PK_ERROR_no_errors) {
    largest = std::max(largest, precision);
  }
  return largest;
}

// A failure result carrying the status of another result.
template <class R, class S>
MILReturn<R> FailedAs(const MILReturn<S>& failed) {
  return MILReturn<R>(R(), failed.GetStatus());
}

}  // namespace fr::modeler::detail
