#pragma once

// The records of the edge-graph construction: one graph sheet per feature face made into a
// sheet body, one graph edge per edge of a sheet, deciding whether the sheet faces beside it
// stay in the solid. While sheets are cut against each other the pairing lives on the kernel
// edges as ATTRIB_GRAPHEDGE attributes, one per sheet lying across the edge, so that it
// follows the edges through imprints and merges. Everything here lives for one build.

#include "modeler/attributes/MDLAttrib.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <memory>
#include <string>
#include <vector>

class AFR_FACE_NODE;
class FSC_GRAPH_SHEET;

enum FSC_EDGE_STATE : int {
  FSC_EDGE_KEEP = 0,
  FSC_EDGE_REMOVE = 1,
  FSC_EDGE_UNDECIDED = 2,
};

class FSC_GRAPH_EDGE {
 public:
  explicit FSC_GRAPH_EDGE(const MOD_EDGE& edge);
  FSC_GRAPH_EDGE(const FSC_GRAPH_EDGE&) = delete;
  FSC_GRAPH_EDGE& operator=(const FSC_GRAPH_EDGE&) = delete;

  // Keep on an inner edge leaves the sides alone: only one of them may be kept.
  void SetState(FSC_EDGE_STATE v);
  void SetFirstState(FSC_EDGE_STATE v);
  void SetSecondState(FSC_EDGE_STATE v);
  FSC_EDGE_STATE GetState() const { return m_state; }
  FSC_EDGE_STATE GetFirstState() const { return m_firstState; }
  FSC_EDGE_STATE GetSecondState() const { return m_secondState; }

  const MOD_EDGE& GetEdge() const { return m_edge; }
  const MOD_FACE& GetFirstFace() const { return m_firstFace; }
  const MOD_FACE& GetSecondFace() const { return m_secondFace; }
  // On the sheet's boundary: no face across it.
  bool IsBoundary() const { return m_secondFace.isNULL(); }

  FSC_GRAPH_EDGE* GetTwin() const { return m_twin; }
  void SetTwin(FSC_GRAPH_EDGE* twin) { m_twin = twin; }
  FSC_GRAPH_SHEET* GetOwner() const { return m_owner; }
  void SetOwner(FSC_GRAPH_SHEET* owner) { m_owner = owner; }

  // The sheet's first record on the edge, or null.
  static FSC_GRAPH_EDGE* Find(const FSC_GRAPH_SHEET* sheet, const MOD_EDGE& edge);

 private:
  MOD_EDGE m_edge;
  FSC_GRAPH_EDGE* m_twin = nullptr;
  FSC_GRAPH_SHEET* m_owner = nullptr;
  FSC_EDGE_STATE m_state = FSC_EDGE_UNDECIDED;
  MOD_FACE m_firstFace;
  MOD_FACE m_secondFace;
  FSC_EDGE_STATE m_firstState = FSC_EDGE_UNDECIDED;
  FSC_EDGE_STATE m_secondState = FSC_EDGE_UNDECIDED;
};

class FSC_GRAPH_SHEET {
 public:
  FSC_GRAPH_SHEET(AFR_FACE_NODE* node, const MOD_BODY& sheet) : m_sheet(sheet), m_node(node) {}
  FSC_GRAPH_SHEET(const FSC_GRAPH_SHEET&) = delete;
  FSC_GRAPH_SHEET& operator=(const FSC_GRAPH_SHEET&) = delete;
  // Deletes its graph edges and, unless it was emptied (knitted into a result), its sheet.
  ~FSC_GRAPH_SHEET();

  void AddEdge(std::unique_ptr<FSC_GRAPH_EDGE> edge);
  const std::vector<std::unique_ptr<FSC_GRAPH_EDGE>>& GetEdges() const { return m_edges; }
  void AddNeighbour(FSC_GRAPH_SHEET* sheet) { m_neighbours.push_back(sheet); }
  int IsNeighbour(const FSC_GRAPH_SHEET* sheet) const;
  int IsNeighbourOfAny(const std::vector<FSC_GRAPH_SHEET*>& sheets) const;

  void SetWhole(int whole) { m_whole = whole; }
  int GetWhole() const { return m_whole; }
  MOD_BODY GetSheet() const { return m_sheet; }
  void EmptySheet() { m_sheet = MOD_BODY(); }
  AFR_FACE_NODE* GetNode() const { return m_node; }

 private:
  MOD_BODY m_sheet;
  AFR_FACE_NODE* m_node;
  std::vector<std::unique_ptr<FSC_GRAPH_EDGE>> m_edges;
  std::vector<FSC_GRAPH_SHEET*> m_neighbours;
  int m_whole = 0;
};

using FSC_SHEET_LIST = std::vector<std::unique_ptr<FSC_GRAPH_SHEET>>;

// The pairing on a kernel edge: the sheet that holds the edge, the sheet across it, and the
// edges of that sheet found coincident with it (twin tags, packed at the front of a list
// grown and shrunk in steps of four slots).
class ATTRIB_GRAPHEDGE : public MOD_ATTRIB {
 public:
  ATTRIB_GRAPHEDGE(const MOD_ENT& edge, const MOD_ATTRIB_DEF& definition, FSC_GRAPH_SHEET* own,
                   FSC_GRAPH_SHEET* other);
  ~ATTRIB_GRAPHEDGE() override;

  FSC_GRAPH_SHEET* GetOwnSheet() const { return m_own; }
  FSC_GRAPH_SHEET* GetOtherSheet() const { return m_other; }
  std::vector<int>& Twins() { return m_twins; }
  const std::vector<int>& Twins() const { return m_twins; }

 private:
  FSC_GRAPH_SHEET* m_own;
  FSC_GRAPH_SHEET* m_other;
  std::vector<int> m_twins;  // size is the capacity; unused slots are 0
};

// A named int value on an entity, under the core's marker definition. Nothing in the
// construction creates one; the objects stay until fsc_delete_marker_objects.
class ATTRIB_MARKER : public MOD_ATTRIB {
 public:
  ATTRIB_MARKER(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition, const char* name);
  ~ATTRIB_MARKER() override;
  // Null when made without a name.
  const char* GetName() const { return m_named ? m_name.c_str() : nullptr; }
  int GetValue() const { return m_value; }
  void SetValue(int value) { m_value = value; }
  // The marker already on the entity, else a new one with the name and the value -1; null
  // while the definition is missing or the kernel refuses the attribute.
  static ATTRIB_MARKER* FindOrCreate(const MOD_ENT& entity, const char* name);

 private:
  std::string m_name;
  bool m_named;
  int m_value = -1;
};
void fsc_delete_marker_objects();

// Twin-list operations; a null attribute reads as an empty list and changes nothing.
int fsc_twin_get(const ATTRIB_GRAPHEDGE* attrib, int i);
int fsc_twin_count(const ATTRIB_GRAPHEDGE* attrib);
int fsc_twin_capacity(const ATTRIB_GRAPHEDGE* attrib);
int fsc_twin_index(const ATTRIB_GRAPHEDGE* attrib, int tag);
void fsc_twin_add(ATTRIB_GRAPHEDGE* attrib, int tag);
void fsc_twin_remove(ATTRIB_GRAPHEDGE* attrib, int tag);
void fsc_twin_release(ATTRIB_GRAPHEDGE* attrib);

// A new attribute on the edge; null while the core's definition is missing or the kernel
// refuses it.
ATTRIB_GRAPHEDGE* fsc_attach_graphedge(const MOD_EDGE& edge, FSC_GRAPH_SHEET* own,
                                       FSC_GRAPH_SHEET* other);
// The attribute on the edge whose other sheet is the given one; null when none.
ATTRIB_GRAPHEDGE* fsc_find_graphedge(const MOD_EDGE& edge, const FSC_GRAPH_SHEET* sheet);
// Appends the other sheet of every attribute on the edge, without duplicates.
void fsc_adjacent_sheets(const MOD_EDGE& edge, std::vector<FSC_GRAPH_SHEET*>& sheets);
ATTRIB_GRAPHEDGE* fsc_any_graphedge(const MOD_EDGE& edge);
// Takes every pairing attribute off the sheet's edges (the objects stay).
void fsc_remove_graphedges(const FSC_GRAPH_SHEET& sheet);
// The edge of sheet coincident with edge, found through the attributes; empty when none.
MOD_EDGE fsc_find_twin_edge(const FSC_GRAPH_SHEET& sheet, const MOD_EDGE& edge);
// Deletes every pairing attribute object alive (the end of a build).
void fsc_delete_graphedge_objects();
