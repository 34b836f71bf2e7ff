#pragma once

// The edge-graph construction: every face of the feature made a sheet, the sheets cut and
// trimmed against each other, the sheet faces that do not bound the feature dropped by the
// edge graph, and the rest knitted into one closed body. The last resort of the alternative
// construction, for features whose faces the kernel cannot close directly.

#include "core/solids/construction/FscGraph.h"
#include "core/solids/construction/FscMethod.h"

class FSC_GENERIC : public FSC_METHOD {
 public:
  using FSC_METHOD::FSC_METHOD;
  // 0 when the sheets cannot be made, cut, trimmed or paired; 1 otherwise, the solid then
  // being the knitted body or empty when knitting failed or left it open.
  int Build() override;
  // Records the solid's faces on the two end-face nodes: 1 when both found one.
  int Check() override;
};

// The steps of the build, each over the sheet list in order.
int fsc_build_edge_graph(FSC_SHEET_LIST& sheets);
void fsc_classify_edges(FSC_SHEET_LIST& sheets);
// Deletes the faces the graph marked redundant; whole sheets only merge their vertices.
void fsc_remove_redundant_faces(FSC_GRAPH_SHEET& sheet);
// The sheets knitted into one closed body; empty when a sheet cannot join or the result is
// open. Knitted sheets are emptied (their bodies are the result's now).
MOD_BODY fsc_knit_sheets(FSC_SHEET_LIST& sheets);
