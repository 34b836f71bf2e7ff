#pragma once

// What the compound-hole tests share: owning the template and result lists of the flat
// interface, and reading a found compound hole through it, as a host reads it.

#include "core/api/AfrCompHoles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace fr::comphole_test {

// Owns a template list and a result list of the flat interface.
struct Lists {
  void* templates = nullptr;
  void* found = nullptr;
  Lists() = default;
  Lists(const Lists&) = delete;
  Lists& operator=(const Lists&) = delete;
  ~Lists() {
    (void)afr_delete_comphole_templates(templates);
    (void)afr_delete_compholes(found);
  }
  // Matches the source's holes with the default templates into found; the count found.
  int MatchDefaults(void* holes, FR_HOLE_PREPROCESSOR preprocessor) {
    EXPECT_EQ(afr_make_default_comphole_templates(templates), 1);
    return afr_extract_compholes(holes, nullptr, found, templates, preprocessor);
  }
};

// The named parameters of compound hole i.
inline std::map<std::string, double> ParametersOf(void* list, int i) {
  std::map<std::string, double> out;
  for (int j = 1; j <= afr_get_comphole_param_count(list, i); ++j) {
    char name[32] = {};
    double value = 0.0;
    EXPECT_EQ(afr_get_comphole_parameter(list, i, j, name, sizeof name, value), 1);
    out[name] = value;
  }
  return out;
}

inline std::string NameOf(void* list, int i) {
  char name[32] = {};
  EXPECT_EQ(afr_get_comphole_name(list, i, name, sizeof name), 1);
  return name;
}

// Compound hole i has exactly these parameters, each within 1e-6.
inline void ExpectParameters(void* list, int i, const std::map<std::string, double>& expected) {
  const std::map<std::string, double> got = ParametersOf(list, i);
  ASSERT_EQ(got.size(), expected.size());
  for (const auto& [name, value] : expected) {
    ASSERT_TRUE(got.count(name)) << name;
    EXPECT_NEAR(got.at(name), value, 1e-6) << name;
  }
}

}  // namespace fr::comphole_test
