// Measurement, ranges, containment, picking, checks and clean-up: declared for the work
// that follows; each answers PK_ERROR_not_implemented until backed.

#include "kernel/ki.h"
#include "kernel/pk_measure.h"

PK_ERROR_code_t PK_TOPOL_find_box(PK_TOPOL_t, PK_BOX_t*) { return PK_ERROR_not_implemented; }
PK_ERROR_code_t PK_FACE_find_uvbox(PK_FACE_t, PK_UVBOX_t*) { return PK_ERROR_not_implemented; }
PK_ERROR_code_t PK_FACE_find_extreme(PK_FACE_t, PK_VECTOR1_t, PK_VECTOR1_t, PK_VECTOR1_t,
                                     PK_VECTOR_t*, PK_TOPOL_t*) {
  return PK_ERROR_not_implemented;
}
PK_ERROR_code_t PK_TOPOL_range_vector(PK_TOPOL_t, PK_VECTOR_t, const PK_TOPOL_range_vector_o_t*,
                                      PK_TOKEN_t*, PK_range_1_r_t*) {
  return PK_ERROR_not_implemented;
}
PK_ERROR_code_t PK_GEOM_range_vector(PK_GEOM_t, PK_VECTOR_t, const PK_GEOM_range_vector_o_t*,
                                     PK_TOKEN_t*, PK_range_1_r_t*) {
  return PK_ERROR_not_implemented;
}
PK_ERROR_code_t PK_TOPOL_eval_mass_props(int, const PK_TOPOL_t*, double,
                                         const PK_TOPOL_eval_mass_props_o_t*, double*, double*,
                                         PK_VECTOR_t*, double*, double*) {
  return PK_ERROR_not_implemented;
}
PK_ERROR_code_t PK_BODY_contains_vector(PK_BODY_t, PK_VECTOR_t, PK_TOKEN_t*, PK_TOPOL_t*) {
  return PK_ERROR_not_implemented;
}
PK_ERROR_code_t PK_EDGE_contains_vector(PK_EDGE_t, PK_VECTOR_t, PK_TOPOL_t*) {
  return PK_ERROR_not_implemented;
}
PK_ERROR_code_t PK_BODY_pick_topols(int, const PK_BODY_t*, const PK_TRANSF_t*, PK_VECTOR_t,
                                    PK_VECTOR1_t, const PK_BODY_pick_topols_o_t*, int*,
                                    PK_BODY_pick_t**) {
  return PK_ERROR_not_implemented;
}
PK_ERROR_code_t PK_BODY_check(PK_BODY_t, const PK_BODY_check_o_t*, int*, PK_check_fault_t**) {
  return PK_ERROR_not_implemented;
}
PK_ERROR_code_t PK_EDGE_repair(int, const PK_EDGE_t*, const PK_EDGE_repair_o_t*,
                               PK_TOPOL_track_r_t*) {
  return PK_ERROR_not_implemented;
}
PK_ERROR_code_t PK_EDGE_set_precision(PK_EDGE_t, double) { return PK_ERROR_not_implemented; }
PK_ERROR_code_t PK_TOPOL_delete_redundant(PK_TOPOL_t) { return PK_ERROR_not_implemented; }

void ENBXEN(KI_tag_t, double*, int* ifail) {
  if (ifail) *ifail = PK_ERROR_not_implemented;
}
void MASSPR(KI_tag_t, int, double, KI_tag_t* reals, int* ifail) {
  if (reals) *reals = 0;
  if (ifail) *ifail = PK_ERROR_not_implemented;
}
void MERGEN(KI_tag_t, int* ifail) {
  if (ifail) *ifail = PK_ERROR_not_implemented;
}
void DLORPH(int, int, int*, int* ifail) {
  if (ifail) *ifail = PK_ERROR_not_implemented;
}
