/*
 * Keeps the bookkeeping of the edge graph: which faces lie beside a sheet edge and whether they
 * stay, and which sheet lies across each kernel edge. The pairing is stored as kernel attributes
 * whose text names an object, so a lookup goes from the edge to its attributes and then to a name
 * checked against the registry of live objects. Coincident edges, once found by comparison, are
 * remembered in twin lists on both sides. Taking attributes off an edge does not delete their
 * objects, which live on until the bulk deletion.
 */
#include "core/solids/construction/FscGraph.h"

#include "core/control/AfrSession.h"
#include "core/solids/construction/FscMethod.h"
#include "kernel/pk_attrib.h"
#include "kernel/pk_session.h"
#include "modeler/attributes/LiveAttribs.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"

#include <algorithm>
#include <cstdio>

namespace {

// Constructors add to this registry and destructors take themselves out, so membership shows that
// a pointer still names a pairing object.
LiveAttribs<ATTRIB_GRAPHEDGE>& Live() { return LiveAttribs<ATTRIB_GRAPHEDGE>::instance(); }

MOD_ATTRIB_DEF* Definition() { return afr_get_attrib_def(AfrAttribDef::ATTRIB_GRAPHEDGE); }

// Every live pairing object the edge's attributes name, in the kernel's order. The texts are
// addresses with serials: one is used only when it names a live object of this kind, so a
// stale or foreign text reads as no attribute.
std::vector<ATTRIB_GRAPHEDGE*> OnEdge(const MOD_EDGE& edge) {
  std::vector<ATTRIB_GRAPHEDGE*> found;
  const MOD_ATTRIB_DEF* definition = Definition();
  if (!definition || edge.isNULL()) return found;
  int n = 0;
  PK_ATTRIB_t* attribs = nullptr;
  if (PK_ENTITY_ask_attribs(edge.data(), definition->tag(), &n, &attribs) != PK_ERROR_no_errors) {
    return found;
  }
  for (int i = 0; i < n; ++i) {
    char* text = nullptr;
    if (PK_ATTRIB_ask_string(attribs[i], 0, &text) != PK_ERROR_no_errors || !text) continue;
    MILAttrib* object = MILAttrib::LiveObjectNamed(text);
    PK_MEMORY_free(text);
    if (auto* g = dynamic_cast<ATTRIB_GRAPHEDGE*>(object); g && Live().find(g)) {
      found.push_back(g);
    }
  }
  PK_MEMORY_free(attribs);
  return found;
}

}  // namespace

// ---- Graph edges and sheets ----

FSC_GRAPH_EDGE::FSC_GRAPH_EDGE(const MOD_EDGE& edge) : m_edge(edge) {
  const MOD_COEDGE first = edge.coedge();
  if (first.isNULL()) return;
  m_firstFace = first.owner_face();
  const MOD_COEDGE partner = first.partner();
  // A coedge partnered with itself has no face across it, so the edge stays a boundary.
  if (!partner.isNULL() && partner.data() != first.data()) m_secondFace = partner.owner_face();
}

// A boundary edge copies any value to its one side, undecided included. An inner edge passes on
// only remove, which means that neither face beside it stays.
void FSC_GRAPH_EDGE::SetState(FSC_EDGE_STATE v) {
  m_state = v;
  if (IsBoundary()) {
    m_firstState = v;
  } else if (v == FSC_EDGE_REMOVE) {
    m_firstState = m_secondState = FSC_EDGE_REMOVE;
  }
}

// One kept side keeps the edge, while an inner edge needs both sides removed to be removed itself.
// With the first side removed and the second undecided, the edge's state stays what it was.
void FSC_GRAPH_EDGE::SetFirstState(FSC_EDGE_STATE v) {
  m_firstState = v;
  if (m_firstState == FSC_EDGE_KEEP || m_secondState == FSC_EDGE_KEEP) {
    m_state = FSC_EDGE_KEEP;
  } else if (m_firstState == FSC_EDGE_REMOVE &&
             (IsBoundary() || m_secondState == FSC_EDGE_REMOVE)) {
    m_state = FSC_EDGE_REMOVE;
  }
}

void FSC_GRAPH_EDGE::SetSecondState(FSC_EDGE_STATE v) {
  m_secondState = v;
  if (m_firstState == FSC_EDGE_KEEP || m_secondState == FSC_EDGE_KEEP) {
    m_state = FSC_EDGE_KEEP;
  } else if (m_firstState == FSC_EDGE_REMOVE && m_secondState == FSC_EDGE_REMOVE) {
    m_state = FSC_EDGE_REMOVE;
  }
}

// Records are matched by kernel tag, not by geometry, so a coincident edge of another sheet must
// first be translated by fsc_find_twin_edge.
FSC_GRAPH_EDGE* FSC_GRAPH_EDGE::Find(const FSC_GRAPH_SHEET* sheet, const MOD_EDGE& edge) {
  if (!sheet) return nullptr;
  for (const auto& e : sheet->GetEdges()) {
    if (e->GetEdge().data() == edge.data()) return e.get();
  }
  return nullptr;
}

FSC_GRAPH_SHEET::~FSC_GRAPH_SHEET() {
  m_edges.clear();
  // A sheet not knitted into a result is nobody's: take it out of the session.
  if (!m_sheet.isNULL()) (void)m_sheet.delete_body();
}

void FSC_GRAPH_SHEET::AddEdge(std::unique_ptr<FSC_GRAPH_EDGE> edge) {
  edge->SetOwner(this);
  m_edges.push_back(std::move(edge));
}

// Only this sheet's own list is consulted, so the relation holds both ways only if each sheet was
// told of the other.
int FSC_GRAPH_SHEET::IsNeighbour(const FSC_GRAPH_SHEET* sheet) const {
  return std::find(m_neighbours.begin(), m_neighbours.end(), sheet) != m_neighbours.end() ? 1 : 0;
}

int FSC_GRAPH_SHEET::IsNeighbourOfAny(const std::vector<FSC_GRAPH_SHEET*>& sheets) const {
  for (const FSC_GRAPH_SHEET* s : sheets) {
    if (IsNeighbour(s)) return 1;
  }
  return 0;
}

// ---- Pairing attributes ----

ATTRIB_GRAPHEDGE::ATTRIB_GRAPHEDGE(const MOD_ENT& edge, const MOD_ATTRIB_DEF& definition,
                                   FSC_GRAPH_SHEET* own, FSC_GRAPH_SHEET* other)
    : MOD_ATTRIB(edge, definition), m_own(own), m_other(other) {
  Live().add(this);
}

ATTRIB_GRAPHEDGE::~ATTRIB_GRAPHEDGE() { Live().remove(this); }

// The bound is the capacity, not the count, so an unused slot and an index out of range both read
// as 0.
int fsc_twin_get(const ATTRIB_GRAPHEDGE* attrib, int i) {
  if (!attrib || i < 0 || i >= fsc_twin_capacity(attrib)) return 0;
  return attrib->Twins()[static_cast<std::size_t>(i)];
}

int fsc_twin_capacity(const ATTRIB_GRAPHEDGE* attrib) {
  return attrib ? static_cast<int>(attrib->Twins().size()) : 0;
}

// Used slots are packed at the front, so dropping zeros from the end gives the count: 5, 7, 0, 0
// counts as 2.
int fsc_twin_count(const ATTRIB_GRAPHEDGE* attrib) {
  int n = fsc_twin_capacity(attrib);
  while (n > 0 && attrib->Twins()[static_cast<std::size_t>(n - 1)] == 0) --n;
  return n;
}

int fsc_twin_index(const ATTRIB_GRAPHEDGE* attrib, int tag) {
  // 0 marks a free slot, so searching for it would return an unused place as if it were a twin.
  if (!attrib || tag == 0) return -1;
  const auto& t = attrib->Twins();
  const auto at = std::find(t.begin(), t.end(), tag);
  return at == t.end() ? -1 : static_cast<int>(at - t.begin());
}

void fsc_twin_add(ATTRIB_GRAPHEDGE* attrib, int tag) {
  if (!attrib || tag == 0 || fsc_twin_index(attrib, tag) >= 0) return;
  std::vector<int>& t = attrib->Twins();
  const std::size_t used = static_cast<std::size_t>(fsc_twin_count(attrib));
  if (t.empty()) t.assign(4, 0);
  // With four of four slots used, the size becomes 8 and the new tag goes to index 4.
  if (used == t.size()) t.resize(t.size() + 4, 0);
  t[used] = tag;
}

void fsc_twin_remove(ATTRIB_GRAPHEDGE* attrib, int tag) {
  const int at = fsc_twin_index(attrib, tag);
  if (at < 0) return;
  std::vector<int>& t = attrib->Twins();
  std::size_t i = static_cast<std::size_t>(at);
  // Later tags shift down to close the gap, because the count relies on packing. Removing 5 from
  // 5, 7, 9, 0 gives 7, 9, 0, 0.
  for (; i + 1 < t.size() && t[i + 1] != 0; ++i) t[i] = t[i + 1];
  t[i] = 0;
  // An emptied list gives up its memory; otherwise it shrinks once four slots are free. Of eight
  // slots with five used, one removal leaves four used and cuts the size to 4.
  const int used = fsc_twin_count(attrib);
  if (used == 0) {
    fsc_twin_release(attrib);
  } else if (static_cast<int>(t.size()) - used >= 4) {
    t.resize(static_cast<std::size_t>(used));
    t.shrink_to_fit();
  }
}

void fsc_twin_release(ATTRIB_GRAPHEDGE* attrib) {
  if (!attrib) return;
  // Swapping with an empty vector gives the memory back, which clear would not do.
  std::vector<int>().swap(attrib->Twins());
}

ATTRIB_GRAPHEDGE* fsc_attach_graphedge(const MOD_EDGE& edge, FSC_GRAPH_SHEET* own,
                                       FSC_GRAPH_SHEET* other) {
  MOD_ATTRIB_DEF* definition = Definition();
  if (!definition || edge.isNULL()) return nullptr;
  auto* made = new ATTRIB_GRAPHEDGE(MOD_ENT(edge.data()), *definition, own, other);
  const std::vector<ATTRIB_GRAPHEDGE*> on = OnEdge(edge);
  if (std::find(on.begin(), on.end(), made) == on.end()) {
    // The kernel refused the attribute: nothing could ever find the object.
    delete made;
    return nullptr;
  }
  return made;
}

ATTRIB_GRAPHEDGE* fsc_find_graphedge(const MOD_EDGE& edge, const FSC_GRAPH_SHEET* sheet) {
  for (ATTRIB_GRAPHEDGE* g : OnEdge(edge)) {
    if (g->GetOtherSheet() == sheet) return g;
  }
  return nullptr;
}

void fsc_adjacent_sheets(const MOD_EDGE& edge, std::vector<FSC_GRAPH_SHEET*>& sheets) {
  for (ATTRIB_GRAPHEDGE* g : OnEdge(edge)) {
    if (std::find(sheets.begin(), sheets.end(), g->GetOtherSheet()) == sheets.end()) {
      sheets.push_back(g->GetOtherSheet());
    }
  }
}

ATTRIB_GRAPHEDGE* fsc_any_graphedge(const MOD_EDGE& edge) {
  const std::vector<ATTRIB_GRAPHEDGE*> on = OnEdge(edge);
  return on.empty() ? nullptr : on.front();
}

void fsc_remove_graphedges(const FSC_GRAPH_SHEET& sheet) {
  const MOD_ATTRIB_DEF* definition = Definition();
  if (!definition || sheet.GetSheet().isNULL()) return;
  MODENT_LIST edges;
  fsc_get_body_edges(sheet.GetSheet(), edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE e(edges.get(i));
    // The list must be released first: once the attributes are off the edge, their objects can no
    // longer be found from it.
    fsc_twin_release(fsc_any_graphedge(e));
    (void)PK_ENTITY_delete_attribs(e.data(), definition->tag(), nullptr);
  }
}

MOD_EDGE fsc_find_twin_edge(const FSC_GRAPH_SHEET& sheet, const MOD_EDGE& edge) {
  ATTRIB_GRAPHEDGE* q = fsc_find_graphedge(edge, &sheet);
  if (!q) return MOD_EDGE();
  // A pairing found before is answered from the list, without searching the sheet again.
  if (fsc_twin_count(q) > 0) return MOD_EDGE(fsc_twin_get(q, 0));
  MODENT_LIST edges;
  fsc_get_body_edges(sheet.GetSheet(), edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE f(edges.get(i));
    ATTRIB_GRAPHEDGE* r = fsc_find_graphedge(f, q->GetOwnSheet());
    // Only an edge whose attribute points back to q's own sheet can match. Both sides then record
    // the pair, so the same question asked from f is answered at once.
    if (r && edge.equals(f) == 1) {
      fsc_twin_add(q, f.data());
      fsc_twin_add(r, edge.data());
      return f;
    }
  }
  return MOD_EDGE();
}

ATTRIB_MARKER::ATTRIB_MARKER(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition,
                             const char* name)
    : MOD_ATTRIB(entity, definition), m_name(name ? name : ""), m_named(name != nullptr) {
  LiveAttribs<ATTRIB_MARKER>::instance().add(this);
}

ATTRIB_MARKER::~ATTRIB_MARKER() { LiveAttribs<ATTRIB_MARKER>::instance().remove(this); }

ATTRIB_MARKER* ATTRIB_MARKER::FindOrCreate(const MOD_ENT& entity, const char* name) {
  MOD_ATTRIB_DEF* definition = afr_get_attrib_def(AfrAttribDef::ATTRIB_MARKER);
  if (!definition || entity.data() == 0) return nullptr;
  // A marker already present is returned as it is, and the name passed in is then ignored.
  if (auto* found = dynamic_cast<ATTRIB_MARKER*>(MOD_ATTRIB::find_attrib(entity, *definition))) {
    return found;
  }
  auto* made = new ATTRIB_MARKER(entity, *definition, name);
  if (MOD_ATTRIB::find_attrib(entity, *definition) != made) {
    delete made;  // the kernel refused it: nothing could find it
    return nullptr;
  }
  return made;
}

void fsc_delete_marker_objects() {
  // Texts left on entities name no live object afterwards, so they read as no marker.
  LiveAttribs<ATTRIB_MARKER>::instance().deleteObjects([](ATTRIB_MARKER*) {});
}

// The sheets may already be gone, as at the end of Build, because the destructor here does not
// touch the sheet pointers.
void fsc_delete_graphedge_objects() {
  Live().deleteObjects([](ATTRIB_GRAPHEDGE*) {});
}
