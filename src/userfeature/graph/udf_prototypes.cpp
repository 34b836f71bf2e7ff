/*
 * Keeps one set of prototype lists for the whole process and fills or empties it on request. The
 * register and delete functions both reach the lists through one accessor, which creates them on
 * its first call. Registering empties the lists before filling them, so a repeated call leaves the
 * same entries and no doubles.
 */
#include "userfeature/graph/udf_prototypes.h"

#include "userfeature/graph/udf_attributes.h"
#include "userfeature/graph/udf_relations.h"

udf_prototype_lists& UdfPrototypes() {
  // Never destroyed: graphs destroyed late at exit may still look at it.
  static auto* lists = new udf_prototype_lists();
  return *lists;
}

void UdfRegisterPrototypes() {
  UdfDeletePrototypes();
  udf_prototype_lists& p = UdfPrototypes();
  p.node_attributes.push_back(std::make_unique<udf_dts1>());
  p.node_attributes.push_back(std::make_unique<udf_dts2>());
  p.node_attributes.push_back(std::make_unique<udf_dts3>());
  p.node_attributes.push_back(std::make_unique<udf_dts4>());
  p.node_attributes.push_back(std::make_unique<udf_dts6>());
  p.node_attributes.push_back(std::make_unique<udf_surface_type>());
  p.node_attributes.push_back(std::make_unique<udf_volume_sense>());
  p.arc_attributes.push_back(std::make_unique<udf_convexity>());
  p.arc_attributes.push_back(std::make_unique<udf_angle>());
  p.arc_attributes.push_back(std::make_unique<udf_analytic_angle>());
  p.arc_attributes.push_back(std::make_unique<udf_right_angle>());
  p.arc_attributes.push_back(std::make_unique<udf_right_analytic_angle>());
  p.node_relations.push_back(std::make_unique<udf_coaxial>());
  p.node_relations.push_back(std::make_unique<udf_codefined>());
  p.arc_relations.push_back(std::make_unique<udf_parallel_edge>());
}

// Only the entries go; the lists object itself stays, so a reference obtained from UdfPrototypes
// earlier remains valid and the lists can be filled again.
void UdfDeletePrototypes() {
  udf_prototype_lists& p = UdfPrototypes();
  udf_delete_all(p.node_attributes);
  udf_delete_all(p.arc_attributes);
  udf_delete_all(p.node_relations);
  udf_delete_all(p.arc_relations);
}
