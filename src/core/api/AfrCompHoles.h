#pragma once

// The flat compound-hole interface: template lists, matching the holes of one hole
// recogniser against them, and reading the compound holes found. Every handle is opaque.
// The matching lives in the hole recognisers above the core, which register the work behind
// these functions when the library loads (RegisterCompoundHoleService); without it every
// function answers its failure value. Each function reports an exception as "AFR_EXCEPTION"
// and answers its failure value (0, or null).
//
// Indices: compound hole i and template i from 0, member j from 0, parameter j from 1 (the
// parameter added last).

#include "base/FRExport.h"
#include "base/containers/AFRList.h"

#include <cstdint>
#include <string>

class FRHoleChain;

// Which recogniser's holes a source reads.
enum FR_HOLE_PREPROCESSOR {
  FR_HOLE_PREPROCESSOR_AFR = 0,
  FR_HOLE_PREPROCESSOR_GENHOLE = 1,
  FR_HOLE_PREPROCESSOR_GHL = 2,
};

// A parameter value as the host sees it: kinds 0 and 1 an int, 2 a double, 3 a string.
struct FR_API FRCompHoleParamValue {
  std::int32_t kind = 2;
  std::int32_t reserved = 0;
  union {
    std::int32_t i;
    double d;
    char* s;
  } value{};
};

// Templates. The twelve built-in types (1 to 12) under their own names, or the listed types
// under the given names; the "2" form appends to the list it is given.
FR_API int afr_make_default_comphole_templates(void*& list);
FR_API int afr_make_default_comphole_templates(void*& list, int n, const int* types,
                                               const char** names);
FR_API int afr_make_default_comphole_templates2(void*& list, int n, const int* types,
                                                const char** names);
// A template of symbol names checked and recorded by the host's functions (either may be
// null): check gets the candidate members, params the new compound hole.
FR_API int afr_make_user_comphole_templates(void*& list, const char* name, const char** symbols,
                                            int count, int (*check)(void*), int (*params)(void*),
                                            int prefixFlag);
// The template of the one hole the faces form (an open hole session is needed); 0 when they
// form none.
FR_API int afr_make_user_comphole_templates2(void*& list, const char* name,
                                             const AFRList<int>& faces, int prefixFlag);
FR_API int afr_get_comphole_template(const void* list, int i, void*& templ, const char*& name);
// Both delete the list and every template, and clear the caller's pointer.
FR_API int afr_delete_comphole_templates(void*& list);
FR_API int afr_delete_default_comphole_templates(void*& list);

// Matching. setupDirection: three doubles, the zero vector for none. The count of compound
// holes found, with the new list in results (also when empty); 0 with results untouched when
// the matcher could not run.
FR_API int afr_extract_compholes(void* holes, const double* setupDirection, void*& results,
                                 void* templates, FR_HOLE_PREPROCESSOR kind);
FR_API int afr_extract_compholes(void* holes, const double* setupDirection, void*& results,
                                 void* templates);
FR_API int afr_extract_compholes(const AFRList<FRHoleChain*>& chains, const double* setupDirection,
                                 void*& results, void* templates);
FR_API int afr_delete_compholes(void* list);

// Reading a compound-hole list.
FR_API int afr_get_comphole_memcount(const void* list, int i);
// Copies at most length - 1 characters and always terminates (length > 0).
FR_API int afr_get_comphole_name(const void* list, int i, char* buffer, int length);
FR_API int afr_get_comphole_dir(const void* list, int i, double* xyz);
FR_API int afr_get_comphole_param_count(const void* list, int i);
FR_API int afr_get_comphole_parameter(const void* list, int i, int j, char* name, int length,
                                      double& value);
// A string value is a new copy the caller frees with afr_del_param_string.
FR_API int afr_get_comphole_parameter(const void* list, int i, int j, char* name, int length,
                                      FRCompHoleParamValue& value);
// "%d#Name#%s#Basic Feature Ids#%s%s"; freed with afr_del_param_string.
FR_API char* afr_get_comphole_params(const void* list, int i);
FR_API int afr_del_param_string(char* text);
FR_API int afr_get_comphole_memberID(const void* list, int i, int j, FR_HOLE_PREPROCESSOR kind);

// Reading or changing one compound hole.
FR_API int afr_get_comphole_feature(void* record, int j, void*& member);
FR_API int afr_set_comphole_params(void* record, const char* name, double value);
FR_API int afr_set_comphole_params(void* record, const char* name, FRCompHoleParamValue value);
// Element i of a candidate member list, as a host check receives it.
FR_API int afr_get_hole_in_chain(void* members, int i, void*& hole);
// A hole-library segment (FRHoleFeature): radius at extent 1 and 2, draft angle (cones
// only, else 0), depth.
FR_API int afr_get_hole_params(void* hole, double& radius1, double& radius2, double& angle,
                               double& depth);
// A hole of the core's results (an AFS shape): its end radii (the smaller first), taper
// angle and depth, measured on the model where its end profiles are not both regular; 0 for
// a null hole.
FR_API int afr_vol_get_hole_params(void* hole, double& firstRadius, double& secondRadius,
                                   double& angle, double& depth);

namespace fr::core {

// The work behind the functions above, registered by the hole recognisers.
class FR_API CompoundHoleService {
 public:
  virtual ~CompoundHoleService() = default;
  // A new list holding the listed types (1 to 12, others skipped) under the names (null:
  // every type under its own name), appended to list when given.
  virtual void* MakeDefaultTemplates(void* list, int n, const int* types, const char** names) = 0;
  virtual int AddUserTemplate(void* list, const char* name, const char** symbols, int count,
                              int (*check)(void*), int (*params)(void*), int prefixFlag) = 0;
  virtual int AddFaceTemplate(void* list, const char* name, const AFRList<int>& faces,
                              int prefixFlag) = 0;
  virtual int TemplateCount(const void* list) = 0;
  virtual void* Template(const void* list, int i, const char*& name) = 0;
  virtual void DeleteTemplates(void* list) = 0;
  // A new result list, or null when the matcher did not run.
  virtual void* Extract(void* holes, const double* setupDirection, void* templates, int kind) = 0;
  virtual void DeleteResults(void* list) = 0;
  virtual int ResultCount(const void* list) = 0;
  // The i-th record of a result list, null outside it.
  virtual void* Result(const void* list, int i) = 0;
  virtual int MemberCount(const void* record) = 0;
  virtual void* Member(const void* record, int j) = 0;
  virtual const char* Name(const void* record) = 0;
  virtual void Direction(const void* record, double* xyz) = 0;
  virtual int ParameterCount(const void* record) = 0;
  // Parameter j from 1 at the newest: name, kind and value (a string stays the record's).
  virtual int Parameter(const void* record, int j, const char*& name,
                        FRCompHoleParamValue& value) = 0;
  virtual void AddParameter(void* record, const char* name, const FRCompHoleParamValue& value) = 0;
  virtual std::string ParameterString(const void* record) = 0;
  virtual int MemberId(void* member, int kind, int& id) = 0;
  virtual int MemberListEntry(void* members, int i, void*& hole) = 0;
  virtual int CoreHoleParams(void* hole, double& firstRadius, double& secondRadius, double& angle,
                             double& depth) = 0;
};

FR_API void RegisterCompoundHoleService(CompoundHoleService* service);
FR_API CompoundHoleService* GetCompoundHoleService();

}  // namespace fr::core
