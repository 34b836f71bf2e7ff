#pragma once

// The process-wide prototypes from which a face-adjacency graph evaluates its attributes and
// relations (udf_graph::attach_attributes, attach_relations): filled when the UDF session
// opens, emptied when it closes, empty outside a session. Single caller thread.

#include "userfeature/graph/udf_attrib.h"

struct udf_prototype_lists {
  udf_attrib_list<udf_node> node_attributes;
  udf_attrib_list<udf_arc> arc_attributes;
  udf_relation_list<udf_node> node_relations;
  udf_relation_list<udf_arc> arc_relations;
};

udf_prototype_lists& UdfPrototypes();
// Node attributes dts1, dts2, dts3, dts4, dts6, surface type, volume sense; arc attributes
// convexity and the four angles; node relations coaxial and codefined; arc relation
// parallel edge. Lists filled before are emptied first.
void UdfRegisterPrototypes();
void UdfDeletePrototypes();
