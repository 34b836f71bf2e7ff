/*
 * Turns a feature's face nodes into one sheet body each, cuts neighbouring sheets against each
 * other and trims them back to the pieces that bound the solid. fsc_make_sheets fills the list
 * first and fsc_cut_and_trim then works on it in place. The cuts leave graph-edge records that
 * pair an edge of one sheet with its counterpart on a neighbour, and the trims decide by these
 * records which pieces stay. The whole flag marks a sheet that needs no more trimming. A result of
 * 0 means that the set of sheets cannot be used.
 */
#include "core/solids/construction/FscSheets.h"

#include "core/AfrTypes.h"
#include "core/control/AfrSession.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/solids/construction/FscExtend.h"
#include "core/solids/construction/FscMethod.h"
#include "kernel/ki.h"
#include "kernel/ki_model.h"
#include "kernel/pk_modify.h"
#include "kernel/pk_session.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/topology/MDLCoEdge.h"

#include <algorithm>
#include <vector>

namespace {

// The imprint option the cutting asks for.
constexpr int kImprintOption = 14902;

// An edge is inner when a second coedge uses it, so faces lie on both sides; a sheet's outer
// border has no such partner. An edge without a coedge counts as not inner.
bool IsInner(const MOD_EDGE& edge) {
  const MOD_COEDGE c = edge.coedge();
  if (c.isNULL()) return false;
  const MOD_COEDGE p = c.partner();
  return !p.isNULL() && p.data() != c.data();
}

// Created faces come before shared ones. A node without hints is used; only an explicit exclude
// hint drops it.
std::vector<AFR_FACE_NODE*> UsedNodes(const AFR_ATOMIC_FEATURE& feature) {
  std::vector<AFR_FACE_NODE*> nodes;
  for (AFR_FACE_NODE* list : {feature.GetCreatedFaces(), feature.GetSharedFaces()}) {
    for (AFR_FACE_NODE* n = list; n; n = n->GetNext()) {
      if (!n->GetHints() || !n->GetHints()->GetExclude()) nodes.push_back(n);
    }
  }
  return nodes;
}

// Excluded nodes still count towards this box, since only a missing part face skips a node.
FRBox FeatureBox(const AFR_ATOMIC_FEATURE& feature) {
  FRBox box;
  bool any = false;
  for (AFR_FACE_NODE* list : {feature.GetCreatedFaces(), feature.GetSharedFaces()}) {
    for (AFR_FACE_NODE* n = list; n; n = n->GetNext()) {
      if (n->GetPartFace().isNULL()) continue;
      const FRBox b = n->GetPartFace().get_box();
      box = any ? (box | b) : b;
      any = true;
    }
  }
  if (!any) return box;
  // The box is moved to the origin so that the scaling keeps its centre. An extent of 10 to 30 has
  // its middle at 20, becomes -10 to 10, then -20 to 20, and ends as 0 to 40.
  const FRVector centre = box.mid() - FRPosition(0, 0, 0);
  box -= centre;
  box *= 2.0;
  box += centre;
  return box;
}

// Unlike FeatureBox, this takes the created faces alone and is not enlarged, because it decides
// which pieces are kept and not how far surfaces are extended.
FRBox TrimmingBox(const AFR_ATOMIC_FEATURE& feature) {
  FRBox box;
  bool any = false;
  for (AFR_FACE_NODE* n = feature.GetCreatedFaces(); n; n = n->GetNext()) {
    if (n->GetPartFace().isNULL()) continue;
    const FRBox b = n->GetPartFace().get_box();
    box = any ? (box | b) : b;
    any = true;
  }
  return box;
}

void DeleteList(int list) {
  if (list != 0) (void)PK_ENTITY_delete(1, &list);
}

// The same stretch of one curve: each edge's ends and middle lie on the other.
bool SameStretch(const MOD_EDGE& e, const MOD_EDGE& f) {
  const MOD_COEDGE ce = e.coedge(), cf = f.coedge();
  if (ce.isNULL() || cf.isNULL()) return false;
  for (const FRPosition& p : {ce.start_pos(), ce.end_pos(), ce.mid_pos()}) {
    if (f.is_on_edge(p) != 1) return false;
  }
  // The second direction is needed because a short edge can lie inside a longer one. With e from 0
  // to 4 and f from 0 to 10 on one line, all points of e lie on f, but the end of f at 10 is not
  // on e.
  for (const FRPosition& p : {cf.start_pos(), cf.end_pos(), cf.mid_pos()}) {
    if (e.is_on_edge(p) != 1) return false;
  }
  return true;
}

// Pairs of edges, one of each sheet, along the same stretch, in the target's edge order.
void MeetingPairs(const MOD_BODY& target, const MOD_BODY& tool, std::vector<int>& onTarget,
                  std::vector<int>& onTool) {
  MODENT_LIST te, oe;
  fsc_get_body_edges(target, te);
  fsc_get_body_edges(tool, oe);
  // Each tool edge is paired at most once. The two output lists run in parallel: entry k of one
  // belongs to entry k of the other.
  std::vector<char> used(static_cast<std::size_t>(oe.num_ents()), 0);
  for (int i = 0; i < te.num_ents(); ++i) {
    const MOD_EDGE e(te.get(i));
    for (int j = 0; j < oe.num_ents(); ++j) {
      const MOD_EDGE f(oe.get(j));
      if (used[static_cast<std::size_t>(j)] || !SameStretch(e, f)) continue;
      used[static_cast<std::size_t>(j)] = 1;
      onTarget.push_back(e.data());
      onTool.push_back(f.data());
      break;
    }
  }
}

// Merges away the edges that split the sheet's one face (its own boundary stays).
void MergeAway(const MOD_BODY& sheet, const std::vector<int>& edges) {
  if (edges.empty() || sheet.isNULL()) return;
  MODENT_LIST list;
  for (int e : edges) {
    if (IsInner(MOD_EDGE(e))) list.add(e);
  }
  if (list.num_ents() == 0) return;
  (void)sheet.merge_edgelist(list);
  (void)sheet.merge_vertexlist(list, 0);
}

// Cuts two neighbouring sheets against each other, or pairs the copies of their common edge.
int Cut(FSC_GRAPH_SHEET& a, FSC_GRAPH_SHEET& b) {
  // Two whole sheets are not imprinted. Their borders are already final, so it is enough to find
  // the copies of the common edge and record them on both sides.
  if (a.GetWhole() && b.GetWhole()) {
    // The copies of the edge the two faces share: by the edge they were copied from, else
    // (a copy that kept no link) by lying along the same stretch.
    MODENT_LIST onA, onB;
    fsc_get_body_edges(a.GetSheet(), onA);
    fsc_get_body_edges(b.GetSheet(), onB);
    for (int i = 0; i < onB.num_ents(); ++i) {
      const MOD_EDGE e1(onB.get(i));
      const MOD_EDGE part = afr_get_partlink_edge(e1);
      for (int j = 0; j < onA.num_ents(); ++j) {
        const MOD_EDGE e2(onA.get(j));
        const MOD_EDGE other = afr_get_partlink_edge(e2);
        // The links decide only when both edges have one; a single missing link sends the pair to
        // the geometric test.
        const bool same =
            !part.isNULL() && !other.isNULL() ? part.data() == other.data() : SameStretch(e1, e2);
        if (!same) continue;
        (void)fsc_attach_graphedge(e1, &b, &a);
        (void)fsc_attach_graphedge(e2, &a, &b);
        break;
      }
    }
  } else {
    if (a.GetSheet().isNULL() || b.GetSheet().isNULL()) return 0;
    int targetList = 0, toolList = 0, ifail = 0;
    IMPRNT(a.GetSheet().data(), b.GetSheet().data(), 1, &kImprintOption, &targetList, &toolList,
           &ifail);
    DeleteList(targetList);
    DeleteList(toolList);
    // The imprint reports only the edges it made; where a sheet's own edge lies along the
    // other sheet, that edge is the meeting line too, so the pairs are read off both sheets.
    std::vector<int> onTarget, onTool;
    // A failed imprint leaves both lists empty: no edge is paired, yet the sheets still become
    // neighbours and Cut returns 1.
    if (ifail == 0) MeetingPairs(a.GetSheet(), b.GetSheet(), onTarget, onTool);
    for (int e : onTarget) (void)fsc_attach_graphedge(MOD_EDGE(e), &a, &b);
    for (int e : onTool) (void)fsc_attach_graphedge(MOD_EDGE(e), &b, &a);
    // A whole sheet has to stay one face, so the lines the imprint drew across it are merged out
    // again. This comes after the records are attached, because the merged edges no longer exist
    // afterwards.
    if (b.GetWhole()) MergeAway(b.GetSheet(), onTool);
    if (a.GetWhole()) MergeAway(a.GetSheet(), onTarget);
  }
  a.AddNeighbour(&b);
  b.AddNeighbour(&a);
  return 1;
}

// Only ever sets the flag; a sheet with several faces keeps the value it had.
void SetWholeWhenSingle(FSC_GRAPH_SHEET& sheet) {
  if (fsc_count_body_faces(sheet.GetSheet()) == 1) sheet.SetWhole(1);
}

// The edge of another sheet that pairs with this one, through the sheets across it.
bool HasTwin(const MOD_EDGE& edge) {
  std::vector<FSC_GRAPH_SHEET*> across;
  fsc_adjacent_sheets(edge, across);
  for (FSC_GRAPH_SHEET* s : across) {
    if (s && !fsc_find_twin_edge(*s, edge).isNULL()) return true;
  }
  return false;
}

// Deletes the faces of the sheet that have an edge no neighbour paired.
int FirstTrim(FSC_GRAPH_SHEET& sheet) {
  const std::vector<MOD_FACE> faces = fsc_get_body_faces(sheet.GetSheet());
  // A sheet still in one piece is kept even if some of its edges are unpaired. If neighbours cut a
  // sheet into a grid of nine with every cut edge paired, the eight outer pieces each have an
  // unpaired border edge and go, and the middle one stays and becomes whole.
  if (faces.size() > 1) {
    MODENT_LIST doomed;
    for (const MOD_FACE& f : faces) {
      MODENT_LIST edges;
      fsc_get_face_edges(f, edges);
      for (int i = 0; i < edges.num_ents(); ++i) {
        if (!fsc_any_graphedge(MOD_EDGE(edges.get(i)))) {
          doomed.add(f.data());
          break;
        }
      }
    }
    // Nothing would be left of the sheet, so the trim fails before it deletes anything.
    if (doomed.num_ents() == static_cast<int>(faces.size())) return 0;
    if (!fsc_delete_sheet_faces(doomed)) return 0;
  }
  fsc_merge_sheet_vertices(sheet);
  SetWholeWhenSingle(sheet);
  return 1;
}

// Works on whole pieces: a face goes when its box fails the test against the trimming box, and no
// face is cut at the box.
int BoxTrim(FSC_GRAPH_SHEET& sheet, const FRBox& trimming) {
  if (!sheet.GetWhole()) {
    MODENT_LIST doomed;
    for (const MOD_FACE& f : fsc_get_body_faces(sheet.GetSheet())) {
      if (!(trimming >> f.get_box())) doomed.add(f.data());
    }
    if (doomed.num_ents() > 0) {
      if (!fsc_delete_sheet_faces(doomed)) return 0;
      fsc_merge_sheet_vertices(sheet);
    }
  }
  SetWholeWhenSingle(sheet);
  return 1;
}

// Earlier trims may have removed the neighbour's piece that an inner edge was paired with. Such an
// edge no longer separates anything and is merged, while one that still has a twin must stay as a
// possible border for BoundaryTrim.
void InnerEdgeMerge(FSC_GRAPH_SHEET& sheet) {
  MODENT_LIST edges, lone;
  fsc_get_body_edges(sheet.GetSheet(), edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE e(edges.get(i));
    if (IsInner(e) && !HasTwin(e)) lone.add(e.data());
  }
  if (lone.num_ents() > 0) (void)sheet.GetSheet().merge_edgevertexlist(lone);
  SetWholeWhenSingle(sheet);
}

int BoundaryTrim(FSC_GRAPH_SHEET& sheet) {
  const int n = fsc_count_body_faces(sheet.GetSheet());
  MODENT_LIST edges, doomed;
  std::vector<MOD_EDGE> paired;
  fsc_get_body_edges(sheet.GetSheet(), edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE e(edges.get(i));
    if (IsInner(e)) continue;
    // A border edge with a twin closes against a neighbour. One without a twin is open, so the
    // face that owns it is listed for deletion.
    if (HasTwin(e)) {
      paired.push_back(e);
    } else if (!e.coedge().isNULL()) {
      doomed.add(e.coedge().owner_face().data());
    }
  }
  if (doomed.num_ents() == 0) return 1;
  if (doomed.num_ents() == n) return 0;
  // A listed face takes its paired edges with it, so their twins would split the other sheet for
  // no reason. Twins that are inner there are merged away now, while the records on this sheet's
  // edges can still be read.
  for (const MOD_EDGE& e : paired) {
    if (!doomed.find(e.coedge().owner_face().data())) continue;
    std::vector<FSC_GRAPH_SHEET*> across;
    fsc_adjacent_sheets(e, across);
    for (FSC_GRAPH_SHEET* other : across) {
      ATTRIB_GRAPHEDGE* g = fsc_find_graphedge(e, other);
      std::vector<int> inner;
      // The twin slots are filled from the front, and a 0 ends them before the capacity is
      // reached.
      for (int k = 0; k < fsc_twin_capacity(g) && fsc_twin_get(g, k) != 0; ++k) {
        if (IsInner(MOD_EDGE(fsc_twin_get(g, k)))) inner.push_back(fsc_twin_get(g, k));
      }
      if (!other || inner.empty()) continue;
      MergeAway(other->GetSheet(), inner);
      SetWholeWhenSingle(*other);
    }
  }
  // The count is saved because fsc_delete_sheet_faces empties the list it is given. With 5 faces
  // and 4 listed, one remains and the sheet becomes whole.
  const int listed = doomed.num_ents();
  if (!fsc_delete_sheet_faces(doomed)) return 0;
  if (n - listed == 1) sheet.SetWhole(1);
  fsc_merge_sheet_vertices(sheet);
  return 1;
}

}  // namespace

MOD_BODY fsc_plain_sheet(const MOD_FACE& face) {
  if (face.isNULL()) return MOD_BODY();
  MODENT_LIST edges;
  fsc_get_face_edges(face, edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    // Each part edge is linked to itself just before the copy, so that the copied edges carry a
    // link back to their source. Cut compares these links to find the common edge of two whole
    // sheets.
    afr_attach_partlink_edge(MOD_EDGE(edges.get(i)), MOD_EDGE(edges.get(i)));
  }
  const MOD_BODY sheet = face.make_sheet();
  // The links were needed only for the copying; without this step they would stay on the part's
  // own edges.
  if (MOD_ATTRIB_DEF* link = afr_get_attrib_def(AfrAttribDef::LNK_PARTLINK_ATTRIB)) {
    for (int i = 0; i < edges.num_ents(); ++i) {
      (void)MOD_ATTRIB::cleanup_attrib(MOD_ENT(edges.get(i)), *link);
    }
  }
  return sheet;
}

// Returns an empty handle when the face cannot be extended, which makes fsc_make_sheets fail as a
// whole.
MOD_BODY fsc_extended_sheet(const MOD_FACE& face, const FRBox& box) {
  const surf_extender_fearec extender(face);
  const MOD_FACE extended = extender.Extend(box);
  if (extended.isNULL()) return MOD_BODY();
  const MOD_BODY sheet = extended.make_sheet();
  // The extended face's own body served only as the source of the copy.
  MOD_BODY holder = extended.body();
  if (!holder.isNULL()) (void)holder.delete_body();
  return sheet;
}

int fsc_make_sheets(AFR_ATOMIC_FEATURE* feature, FSC_SHEET_LIST& sheets) {
  if (!feature) return 0;
  const FRBox box = FeatureBox(*feature);
  for (AFR_FACE_NODE* node : UsedNodes(*feature)) {
    const AFR_FACE_HINTS* hints = node->GetHints();
    const MOD_BODY sheet = hints && hints->GetExtend()
                               ? fsc_extended_sheet(node->GetPartFace(), box)
                               : fsc_plain_sheet(node->GetPartFace());
    if (sheet.isNULL()) {
      // One missing sheet spoils the set, so the caller gets an empty list and not a partial one.
      sheets.clear();
      return 0;
    }
    auto graph = std::make_unique<FSC_GRAPH_SHEET>(node, sheet);
    // A sheet with the created-side hint starts out whole: cuts still record its meeting edges,
    // but the trims pass it by.
    if (hints && hints->GetCreatedSide()) graph->SetWhole(1);
    if (hints && hints->GetReverse()) sheet.reverse();
    sheets.push_back(std::move(graph));
  }
  return 1;
}

int fsc_cut_and_trim(FSC_SHEET_LIST& sheets, AFR_ATOMIC_FEATURE* feature) {
  if (!feature) return 0;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    // Starting at i + 1 visits each pair once, as Cut records both directions. Three sheets give
    // (0,1), (0,2) and (1,2).
    for (std::size_t j = i + 1; j < sheets.size(); ++j) {
      FSC_GRAPH_SHEET& a = *sheets[i];
      FSC_GRAPH_SHEET& b = *sheets[j];
      if (!AFR_FACE_NODE::TouchesNode(a.GetNode(), b.GetNode())) continue;
      if (!Cut(a, b)) return 0;
    }
  }
  // Trimming waits until all pairs are cut, because an edge counts as unpaired until its neighbour
  // has had its turn.
  for (auto& s : sheets) {
    if (!s->GetWhole() && !FirstTrim(*s)) return 0;
  }
  bool preferred = false;
  for (AFR_FACE_NODE* n = feature->GetSharedFaces(); n; n = n->GetNext()) {
    const int k = n->GetKind();
    preferred = preferred || k == PREFERRED_SEF1 || k == PREFERRED_SEF2 || k == PREFERRED_SSF;
  }
  const bool throughCorner =
      feature->GetFeaType() == FEA_CORNER_SLOT && feature->GetFeaSubType() == FEA_THROUGH;
  // Through corner slots and features with a preferred shared face skip the box trim. Otherwise it
  // applies only to sheets of created faces whose surface type is known and not mil_surf_other.
  if (!throughCorner && !preferred) {
    const FRBox trimming = TrimmingBox(*feature);
    for (auto& s : sheets) {
      if (AFR_FACE_NODE::IsSharedKind(s->GetNode())) continue;
      mil_surf_type type = mil_surf_unknown;
      int simplified = 0;
      if (!s->GetNode()->GetPartFace().surf_type(type, simplified) || type == mil_surf_other) {
        continue;
      }
      if (!BoxTrim(*s, trimming)) return 0;
    }
  }
  for (auto& s : sheets) {
    if (!s->GetWhole()) InnerEdgeMerge(*s);
  }
  // One pass in list order. Trimming one sheet can merge edges of another and make it whole, and a
  // later sheet made whole this way is then skipped.
  for (auto& s : sheets) {
    if (!s->GetWhole() && !BoundaryTrim(*s)) return 0;
  }
  return 1;
}

int fsc_delete_sheet_faces(MODENT_LIST& faces) {
  const int n = faces.num_ents();
  if (n == 0) return 1;
  // A face refused now may go once others are gone, so the refused ones are tried again. The bound
  // ends the loop if some never go: 3 faces allow 3 * 4 / 2 + 10 = 16 passes.
  const int walks = n * (n + 1) / 2 + 10;
  for (int walk = 0; walk < walks && faces.num_ents() > 0; ++walk) {
    MODENT_LIST refused;
    for (int i = 0; i < faces.num_ents(); ++i) {
      if (PK_FACE_delete_from_sheet_body(faces.get(i)) != PK_ERROR_no_errors) {
        refused.push(faces.get(i));
      }
    }
    faces = refused;
  }
  // On success the caller's list is empty. On failure it holds the faces still refused, while the
  // others are already deleted from the sheet.
  return faces.num_ents() == 0 ? 1 : 0;
}

// Reads the edges afresh from the sheet, so it can follow a deletion that removed some of them.
void fsc_merge_sheet_vertices(const FSC_GRAPH_SHEET& sheet) {
  if (sheet.GetSheet().isNULL()) return;
  MODENT_LIST edges;
  fsc_get_body_edges(sheet.GetSheet(), edges);
  (void)sheet.GetSheet().merge_vertexlist(edges, 0);
}
