/*
 * Builds a feature's solid from one sheet body per face, then matches two faces of that solid to
 * the feature's end faces. Build cuts and trims the sheets, twins each sheet edge with the
 * coincident edge of another sheet, and spreads keep and remove verdicts across twins and around
 * faces. Faces with a removed boundary edge are deleted and the rest stitched together. The order
 * matters: twins are found through attributes on the kernel edges, which are stripped once the
 * verdicts stand, and Check reads the solid that Build stored.
 */
#include "core/solids/construction/FscGeneric.h"

#include "core/AfrTypes.h"
#include "core/control/AfrSession.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/solids/construction/FscSheets.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLLoop.h"

#include <algorithm>
#include <vector>

namespace {

// The loop of the edge's first coedge is the degenerate one at a cone apex.
bool AtApex(const MOD_EDGE& edge) {
  const MOD_COEDGE c = edge.coedge();
  return !c.isNULL() && !c.loop().isNULL() && c.loop().at_apex() == 1;
}

struct Specials {
  FSC_GRAPH_SHEET* k6 = nullptr;
  FSC_GRAPH_SHEET* k7 = nullptr;
  FSC_GRAPH_SHEET* k8 = nullptr;
  bool none() const { return !k6 && !k7 && !k8; }
  bool holds(const FSC_GRAPH_SHEET* s) const { return s && (s == k6 || s == k7 || s == k8); }
};

Specials FindSpecials(const FSC_SHEET_LIST& sheets) {
  Specials k;
  for (const auto& s : sheets) {
    switch (s->GetNode()->GetKind()) {
      case PREFERRED_SEF1:
        k.k6 = s.get();
        break;
      case PREFERRED_SEF2:
        k.k7 = s.get();
        break;
      case PREFERRED_SSF:
        k.k8 = s.get();
        break;
      default:
        break;
    }
  }
  return k;
}

// Only boundary edges carry the verdict, because those are the ones face removal reads. Edges of
// this sheet are overwritten even when already decided, while a twin takes the value only if still
// undecided.
void Propagate(FSC_GRAPH_SHEET& sheet, const MOD_FACE& face, FSC_EDGE_STATE v) {
  for (const auto& q : sheet.GetEdges()) {
    if (!q->IsBoundary() || q->GetFirstFace().data() != face.data()) continue;
    q->SetState(v);
    FSC_GRAPH_EDGE* t = q->GetTwin();
    if (t && t->IsBoundary() && t->GetState() == FSC_EDGE_UNDECIDED) t->SetState(v);
  }
}

// Whether the edge-graph edge p lies along the feature's own edge between the two part faces.
void Decide(FSC_GRAPH_EDGE& p, const Specials& k) {
  FSC_GRAPH_EDGE* t = p.GetTwin();
  if (!t || !p.GetOwner() || !t->GetOwner()) return;
  FSC_GRAPH_SHEET& a = *p.GetOwner();
  FSC_GRAPH_SHEET& b = *t->GetOwner();
  const MOD_FACE fa = a.GetNode()->GetPartFace();
  const MOD_FACE fb = b.GetNode()->GetPartFace();
  MODENT_LIST common;
  fsc_get_common_edges(fa, fb, common);
  if (common.num_ents() == 0) return;
  bool onEdgeTest = true;
  if (!k.none()) {
    // With special sheets present, a created face across the edge keeps the on-edge test unless a
    // special sheet's part face shares an edge with either side. Any other face gets the test only
    // if its sheet is itself special.
    if (AFR_FACE_NODE::IsCreatedKind(b.GetNode())) {
      for (const FSC_GRAPH_SHEET* s : {k.k6, k.k7, k.k8}) {
        if (!s) continue;
        const MOD_FACE f = s->GetNode()->GetPartFace();
        if (!f.find_common_coedge(fa).isNULL() || !f.find_common_coedge(fb).isNULL()) {
          onEdgeTest = false;
          break;
        }
      }
    } else {
      onEdgeTest = k.holds(&b);
    }
  }
  const MOD_COEDGE c = p.GetEdge().coedge();
  if (c.isNULL()) return;
  const FRPosition s = c.start_pos();
  FSC_EDGE_STATE r = FSC_EDGE_UNDECIDED;
  for (int i = 0; i < common.num_ents(); ++i) {
    const MOD_EDGE e(common.get(i));
    if (onEdgeTest) {
      // A miss sets remove only provisionally, since a later common edge may still match: if p
      // lies along the second of two, r goes from remove to keep.
      if (e.test_point(s) != 1 || e.is_on_edge(s) != 1 || e.is_on_edge(c.end_pos()) != 1) {
        r = FSC_EDGE_REMOVE;
        continue;
      }
      // Two points on a closed edge do not prove that p follows it: a chord of a circle has both
      // ends on the circle but its middle off it. Such a candidate leaves r as it was.
      if (e.periodic() == 1 && e.is_on_edge(c.mid_pos()) != 1) continue;
      r = FSC_EDGE_KEEP;
      break;
    }
    // Without the on-edge test the outcome is never keep. A start point on one common edge is
    // enough to leave p undecided; missing them all removes it.
    if (e.test_point(s) == 1) {
      r = FSC_EDGE_UNDECIDED;
      break;
    }
    r = FSC_EDGE_REMOVE;
  }
  if (r == FSC_EDGE_UNDECIDED) return;
  p.SetState(r);
  t->SetState(r);
  if (p.IsBoundary()) Propagate(a, p.GetFirstFace(), r);
  if (t->IsBoundary()) Propagate(b, t->GetFirstFace(), r);
}

// A coedge with no partner that is not the degenerate one at a cone apex leaves the body open.
bool Closed(const MOD_BODY& body) {
  for (const MOD_FACE& f : fsc_get_body_faces(body)) {
    int count = 0;
    MOD_LOOP* loops = f.all_loops(&count);
    bool open = false;
    for (int i = 0; i < count && !open; ++i) {
      if (loops[i].at_apex() == 1) continue;
      MODENT_LIST coedges;
      (void)loops[i].all_coedges(coedges);
      for (int j = 0; j < coedges.num_ents() && !open; ++j) {
        const MOD_COEDGE c(coedges.get(j));
        const MOD_COEDGE p = c.partner();
        // A coedge that is its own partner counts as unpaired, as it does in the graph edge's
        // constructor.
        open = p.isNULL() || p.data() == c.data();
      }
    }
    delete[] loops;
    if (open) return false;
  }
  return true;
}

AFR_FACE_NODE* LastOfKind(AFR_FACE_NODE* list, int kind, const AFR_FACE_NODE* other = nullptr) {
  AFR_FACE_NODE* found = nullptr;
  for (AFR_FACE_NODE* n = list; n; n = n->GetNext()) {
    if (n->GetKind() == kind && n != other) found = n;
  }
  return found;
}

}  // namespace

int fsc_build_edge_graph(FSC_SHEET_LIST& sheets) {
  for (auto& s : sheets) {
    MODENT_LIST edges;
    fsc_get_body_edges(s->GetSheet(), edges);
    const bool single = fsc_count_body_faces(s->GetSheet()) == 1;
    for (int i = 0; i < edges.num_ents(); ++i) {
      auto e = std::make_unique<FSC_GRAPH_EDGE>(MOD_EDGE(edges.get(i)));
      // The edges of a one-face sheet start as keep and serve as the first verdicts, from which
      // the sheets with several faces are classified.
      if (single) e->SetState(FSC_EDGE_KEEP);
      s->AddEdge(std::move(e));
    }
  }
  // Twins are sought in a second pass because the record across may belong to a sheet later in the
  // list, which must already have its records.
  for (auto& s : sheets) {
    for (const auto& q : s->GetEdges()) {
      if (q->GetTwin()) continue;
      std::vector<FSC_GRAPH_SHEET*> across;
      fsc_adjacent_sheets(q->GetEdge(), across);
      for (FSC_GRAPH_SHEET* other : across) {
        if (!other) continue;
        const MOD_EDGE e = fsc_find_twin_edge(*other, q->GetEdge());
        FSC_GRAPH_EDGE* twin = e.isNULL() ? nullptr : FSC_GRAPH_EDGE::Find(other, e);
        if (!twin) continue;
        // The link is made both ways, so the twin is skipped when its own turn comes. If several
        // sheets lie across, q ends up with the last one that has a matching edge.
        q->SetTwin(twin);
        twin->SetTwin(q.get());
      }
      if (q->GetTwin()) continue;
      // An unpaired edge fails the build unless it is the degenerate one at a cone apex, which
      // becomes its own twin.
      if (!AtApex(q->GetEdge())) return 0;
      q->SetTwin(q.get());
    }
  }
  return 1;
}

void fsc_classify_edges(FSC_SHEET_LIST& sheets) {
  for (auto& s : sheets) {
    if (fsc_count_body_faces(s->GetSheet()) <= 1) continue;
    for (const auto& p : s->GetEdges()) {
      if (p->GetState() != FSC_EDGE_UNDECIDED) continue;
      const FSC_GRAPH_EDGE* t = p->GetTwin();
      if (!t) continue;
      if (t->GetState() == FSC_EDGE_REMOVE) {
        p->SetState(FSC_EDGE_REMOVE);
        continue;
      }
      if (t->GetState() != FSC_EDGE_KEEP || !t->IsBoundary()) continue;
      if (p->IsBoundary()) {
        p->SetState(FSC_EDGE_KEEP);
        continue;
      }
      // The wall's kept edge keeps the face of this sheet on the wall's side only.
      const bool opposite = t->GetEdge().coedge().is_opposite(p->GetEdge().coedge()) == 1;
      // With opposite coedges the first face goes and the second stays, otherwise the reverse.
      // Either way the edge itself ends as keep, because one kept side is enough.
      const FSC_EDGE_STATE first = opposite ? FSC_EDGE_REMOVE : FSC_EDGE_KEEP;
      const FSC_EDGE_STATE second = opposite ? FSC_EDGE_KEEP : FSC_EDGE_REMOVE;
      p->SetFirstState(first);
      p->SetSecondState(second);
      Propagate(*s, p->GetFirstFace(), first);
      Propagate(*s, p->GetSecondFace(), second);
    }
  }
  const Specials k = FindSpecials(sheets);
  std::vector<FSC_GRAPH_EDGE*> queue;
  for (auto& s : sheets) {
    if (AFR_FACE_NODE::IsSharedKind(s->GetNode())) continue;
    for (const auto& e : s->GetEdges()) {
      if (e->GetState() == FSC_EDGE_UNDECIDED) queue.push_back(e.get());
    }
  }
  for (FSC_GRAPH_EDGE* p : queue) {
    // Decide spreads its verdict to other edges, so one queued as undecided may be settled by the
    // time its turn comes.
    if (p->GetState() == FSC_EDGE_UNDECIDED) Decide(*p, k);
  }
}

void fsc_remove_redundant_faces(FSC_GRAPH_SHEET& sheet) {
  if (sheet.GetWhole()) {
    fsc_merge_sheet_vertices(sheet);
    return;
  }
  MODENT_LIST doomed;
  for (const auto& e : sheet.GetEdges()) {
    // One removed boundary edge dooms the face beside it. A removed inner edge does not, so
    // verdicts must first have been propagated to boundary edges.
    if (e->IsBoundary() && e->GetState() == FSC_EDGE_REMOVE) doomed.add(e->GetFirstFace().data());
  }
  if (doomed.num_ents() == 0) return;
  if (fsc_delete_sheet_faces(doomed)) {
    (void)sheet.GetSheet().clean();
  }
  // A refusal leaves the faces; the closure check of the knitting decides.
}

MOD_BODY fsc_knit_sheets(FSC_SHEET_LIST& sheets) {
  if (sheets.empty()) return MOD_BODY();
  std::vector<FSC_GRAPH_SHEET*> rest;
  for (auto& s : sheets) rest.push_back(s.get());
  FSC_GRAPH_SHEET* seed = rest.back();
  rest.pop_back();
  std::vector<FSC_GRAPH_SHEET*> knitted{seed};
  MOD_BODY result = seed->GetSheet();
  // The seed's body now belongs to the result. Without emptying, the sheet's destructor would
  // delete the body being returned.
  seed->EmptySheet();
  std::size_t k = 0;
  while (!rest.empty()) {
    if (k >= rest.size()) {
      // No sheet left touches the knitted ones: they cannot close.
      (void)result.delete_body();
      return MOD_BODY();
    }
    FSC_GRAPH_SHEET* g = rest[k];
    if (!g->IsNeighbourOfAny(knitted)) {
      ++k;
      continue;
    }
    // If the stitch fails, g has not been emptied and still deletes its own body, so only the
    // partial result is deleted here.
    if (!result.stitch(g->GetSheet(), 1)) {
      (void)result.delete_body();
      return MOD_BODY();
    }
    g->EmptySheet();
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(k));
    knitted.push_back(g);
    // Start over, because a sheet passed over earlier may touch the one just added. If rest holds
    // A and B, and A touches only B, then A is skipped, B is stitched, and A joins on the next
    // round.
    k = 0;
  }
  if (!Closed(result)) {
    (void)result.delete_body();
    return MOD_BODY();
  }
  MODENT_LIST edges;
  fsc_get_body_edges(result, edges);
  (void)result.merge_vertexlist(edges, 0);
  return result;
}

int FSC_GENERIC::Build() {
  if (!m_feature) return 0;
  FSC_SHEET_LIST sheets;
  struct Cleanup {
    FSC_SHEET_LIST& sheets;
    // Sheets go first (their bodies with them), then the pairing objects that named them.
    ~Cleanup() {
      sheets.clear();
      fsc_delete_graphedge_objects();
    }
  } cleanup{sheets};
  if (!fsc_make_sheets(m_feature, sheets)) return 0;
  if (!fsc_cut_and_trim(sheets, m_feature)) return 0;
  if (!fsc_build_edge_graph(sheets)) return 0;
  fsc_classify_edges(sheets);
  for (auto& s : sheets) {
    fsc_remove_graphedges(*s);
    afr_remove_body_partlinks(s->GetSheet());
    fsc_remove_redundant_faces(*s);
  }
  // An empty solid still counts as built here; Check is what refuses it.
  m_solid = fsc_knit_sheets(sheets);
  return 1;
}

int FSC_GENERIC::Check() {
  if (!m_feature || m_solid.isNULL() || !m_feature->CheckSharedFaceKinds()) return 0;
  AFR_FACE_NODE* created = m_feature->GetCreatedFaces();
  AFR_FACE_NODE* shared = m_feature->GetSharedFaces();
  AFR_FACE_NODE* first = nullptr;
  AFR_FACE_NODE* second = nullptr;
  switch (m_feature->GetFeaSubType()) {
    case 0:
      first = LastOfKind(created, CEF);
      second = LastOfKind(shared, SEF2);
      break;
    case 1: {
      first = LastOfKind(created, CEF);
      // Another node of that kind, the last one before the first candidate.
      for (AFR_FACE_NODE* n = created; n; n = n->GetNext()) {
        // With three CEF nodes x, y, z in list order, first is z and second ends as y. A single
        // CEF node leaves second null, and the check fails below.
        if (n->GetKind() == CEF && n != first) second = n;
      }
      break;
    }
    case 2:
      first = LastOfKind(shared, SEF1);
      second = LastOfKind(shared, SEF2);
      break;
    default:
      break;
  }
  if (!first || !second) return 0;
  const MOD_FACE f1 = afr_find_partlinked_face(m_solid, first->GetPartFace());
  const MOD_FACE f2 = afr_find_partlinked_face(m_solid, second->GetPartFace());
  if (f1.isNULL() || f2.isNULL()) return 0;
  if (AFR_FACE_NODE* n = m_feature->GetFirstEndFace()) n->SetSolidFace(f1);
  if (AFR_FACE_NODE* n = m_feature->GetSecondEndFace()) n->SetSolidFace(f2);
  return 1;
}
