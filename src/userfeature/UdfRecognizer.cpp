/*
 * Turns nodes of a part graph into features and keeps that graph in step with the body when
 * features are cut away. The seed loops hand each seed to RecognizeFromSeed, and a hit goes
 * through TakeFeature to the caller's list. The derived recognisers run Recognize and then Verify
 * on their grammar before they build a feature from what it matched. For removal,
 * SuppressAndUpdate leads through SuppressVolume to UpdatePartGraph, which compares the old graph
 * with the body as already changed. SuppressFeature works on a body alone and touches no graph.
 */
#include "userfeature/UdfRecognizer.h"

#include "geomutil/FRVolumeFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "suppress/FRSmartSuppressor.h"
#include "userfeature/UdfFacesetGrammar.h"
#include "userfeature/UdfFeature.h"
#include "userfeature/UdfPartGraph.h"
#include "userfeature/UdfSession.h"
#include "userfeature/UdfTemplateBase.h"
#include "userfeature/detail/UdfText.h"
#include "userfeature/graph/UdfFeatureGraph.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

using fr::userfeature::TokenReader;

namespace {

// The suppression a recogniser runs: no check of the removed volume against the material
// (the faces come from a matched template, not from a closed feature volume).
FRSmartSuppressorControls RecognizerControls() {
  FRSmartSuppressorControls controls;
  controls.separateLoopHoles = 1;
  controls.volumeCheck = 0;
  return controls;
}

bool Holds(const std::vector<GTL::node>& list, const GTL::node& n) {
  return std::find(list.begin(), list.end(), n) != list.end();
}

// Deletes a part node with its arcs and their records.
void DeletePartNode(UdfPartGraph& graph, const GTL::node& n) {
  // Records are looked up through edge and node handles, so they must go before del_node, which
  // ends the node and its edges.
  for (const GTL::edge& e : graph.adj_edges(n)) {
    if (udf_arc_record* r = graph.arc_record(e)) graph.delete_arc_record(r);
  }
  if (udf_node_record* r = graph.node_record(n)) graph.delete_node_record(r);
  graph.del_node(n);
}

}  // namespace

MOD_BODY UdfRecognizerBase::GetPartBody(const UdfPart* part) const {
  return part ? part->body : MOD_BODY();
}

// The feature goes into out first, so if claiming nodes or telling the host throws, the caller
// already holds it and can release it. The part must not be null; both seed loops test that
// beforehand.
void UdfRecognizerBase::TakeFeature(UdfPart* part, UdfMatchResult& result,
                                    AFRList<UdfFeatureBase*>& out) {
  out.append(result.feature);
  if (part->graph) part->graph->claim_nodes(result.featureNodes);
  (void)UdfNotifyFeatureRecognized(result.feature);
}

void UdfRecognizerBase::WriteGrammarSection(std::FILE* f, UdfGrammar* grammar) {
  if (!f) return;
  std::fputs("<feature_grammar>\n", f);
  if (grammar) grammar->Write(f);
  std::fputs("</feature_grammar>\n", f);
}

// The result is returned as it came in on every path, so a null part, a missing graph, a stop by
// the host and a full run look alike to the caller; only out shows what was found.
FROutcome UdfRecognizerBase::Recognize(FROutcome result, UdfPart* part,
                                       AFRList<UdfFeatureBase*>& out) {
  if (!part || !part->graph) return result;
  // The list is a copy taken before the loop, so the set and order of seeds stay fixed while
  // matches are claimed.
  const std::vector<GTL::node> seeds = part->graph->all_nodes();
  for (const GTL::node& seed : seeds) {
    if (UdfCheckContinue() == 0) return result;
    // A fresh result for each seed keeps nodes of an earlier match from being claimed again with a
    // later one.
    UdfMatchResult found;
    if (RecognizeFromSeed(part, &seed, found) && found.feature) TakeFeature(part, found, out);
  }
  return result;
}

FROutcome UdfRecognizerBase::RecognizeLocal(FROutcome result, UdfPart* part,
                                            const AFRList<int>& faces,
                                            AFRList<UdfFeatureBase*>& out) {
  if (!part) return result;
  if (UdfCheckContinue() == 0) return result;
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (!part->graph) continue;
    GTL::node seed;
    // The graph is scanned anew for each given face, and the first node with that face wins. Seeds
    // follow the order of the given list, and a face listed twice is tried twice.
    for (const GTL::node& n : part->graph->all_nodes()) {
      if (node_element(*part->graph, n).face().data() == faces[i]) {
        seed = n;
        break;
      }
    }
    UdfMatchResult found;
    if (RecognizeFromSeed(part, &seed, found) && found.feature) TakeFeature(part, found, out);
  }
  return result;
}

int UdfRecognizerBase::SuppressFeature(const MOD_BODY& body, UdfFeatureBase* feature) {
  if (!feature) return 0;
  AFRList<int> faces, retained;
  feature->GetFeatureFaces(faces);
  feature->GetRetainedFaces(retained);
  // Retained faces stay on the body: with feature faces 4, 5, 6 and retained face 6, only 4 and 5
  // are handed to the suppressor.
  faces -= retained;
  FRVolumeFeature volume(faces, AFRList<int>(), FR_VOLUME_PROTRUSION);
  FRSmartSuppressor suppressor;
  MOD_BODY solid;
  const int done = suppressor.SuppressFeature(body, &volume, RecognizerControls(), solid);
  if (done) (void)suppressor.MergeCreatedFaces(body);
  // Written whether or not the suppression took place, so the solid alone does not tell a removal
  // from a failed try; the return value and the status do.
  feature->SetFeatureSolid(solid.data());
  // The flag says the feature is gone from the body, so only a suppression that took place
  // sets it.
  if (done) feature->SetSuppressionStatus(1);
  return done;
}

// Unlike SuppressFeature, this passes all feature faces, with the base faces as the second list,
// and leaves the retained faces out of account.
int UdfRecognizerBase::SuppressAndUpdate(UdfPart* part, UdfMatchResult& result,
                                         UdfGraphChange& change) {
  if (!part || !result.feature) return 0;
  AFRList<int> faces, base;
  result.feature->GetFeatureFaces(faces);
  result.feature->GetBaseFaces(base);
  return SuppressVolume(part, result, change, faces, base, RecognizerControls());
}

// A failed suppression returns before the feature or the graph is touched. After a successful one
// the order matters: created faces are merged before UpdatePartGraph reads the body, or nodes
// would be kept for faces that the merge then takes away.
int UdfRecognizerBase::SuppressVolume(UdfPart* part, UdfMatchResult& result, UdfGraphChange& change,
                                      const AFRList<int>& faces, const AFRList<int>& base,
                                      const FRSmartSuppressorControls& controls) {
  FRVolumeFeature volume(faces, base, FR_VOLUME_NOT_STATED);
  FRSmartSuppressor suppressor;
  MOD_BODY solid;
  if (!suppressor.SuppressFeature(part->body, &volume, controls, solid)) return 0;
  result.feature->SetFeatureSolid(solid.data());
  (void)suppressor.MergeCreatedFaces(part->body);
  UpdatePartGraph(part, result, change);
  return 1;
}

// Works in three steps: collect the feature nodes and their direct neighbours, delete those whose
// face has left the body, then rebuild the arcs of the rest. Nodes further away are not visited as
// survivors. The body must already be in its final state, since its present faces and edges decide
// what stays.
void UdfRecognizerBase::UpdatePartGraph(UdfPart* part, UdfMatchResult& result,
                                        UdfGraphChange& change) {
  if (!part || !part->graph) return;
  UdfPartGraph& graph = *part->graph;
  std::vector<GTL::node> affected;
  for (const GTL::node& n : result.featureNodes) {
    if (!n.is_null() && !Holds(affected, n)) affected.push_back(n);
  }
  // Marks where the feature nodes end, so that neighbours appended below are not expanded in turn.
  // With feature nodes A and B and arcs A-C, B-C, B-D, C-E, own is 2 and the list ends as A, B, C,
  // D without E. Indices are used because push_back may move the elements.
  const std::size_t own = affected.size();
  for (std::size_t i = 0; i < own; ++i) {
    for (const GTL::edge& e : graph.adj_edges(affected[i])) {
      const GTL::node other = e.opposite(affected[i]);
      if (!Holds(affected, other)) affected.push_back(other);
    }
  }

  MODENT_LIST faces, edges;
  (void)part->body.all_faces(faces);
  (void)part->body.all_edges(edges);
  std::unordered_set<int> liveFaces, liveCoedges;
  for (int i = 0; i < faces.num_ents(); ++i) liveFaces.insert(faces.get(i));
  for (int i = 0; i < edges.num_ents(); ++i) {
    // Both coedges of an edge are entered, because the arc test below looks up the coedge on the
    // side of whichever node is being refreshed.
    const MOD_COEDGE c = MOD_EDGE(edges.get(i)).coedge();
    liveCoedges.insert(c.data());
    liveCoedges.insert(c.partner().data());
  }

  std::vector<GTL::node> survivors;
  for (const GTL::node& n : affected) {
    // The face alone decides, not the role of the node: a feature node whose face outlived the
    // suppression is refreshed, and a neighbour whose face is gone is deleted.
    const int face = node_element(graph, n).face().data();
    if (liveFaces.count(face)) {
      survivors.push_back(n);
      continue;
    }
    // The id is saved before the deletion, as the handle cannot be asked for it afterwards.
    change.removedNodes.push_back(n.id());
    DeletePartNode(graph, n);
  }

  // Built after the deletions, so it never leads to a dead node. If several nodes have the same
  // face, emplace keeps the first.
  std::unordered_map<int, GTL::node> nodeOfFace;
  for (const GTL::node& n : graph.all_nodes()) {
    nodeOfFace.emplace(node_element(graph, n).face().data(), n);
  }
  for (const GTL::node& e : survivors) {
    udf_node_record* er = graph.node_record(e);
    if (!er) continue;
    const MOD_FACE face = er->element.face();
    MODENT_LIST outer, inner;
    face.all_coedges(&outer, &inner);
    std::vector<int> loopCoedges;
    for (int i = 0; i < outer.num_ents(); ++i) loopCoedges.push_back(outer.get(i));
    for (int i = 0; i < inner.num_ents(); ++i) loopCoedges.push_back(inner.get(i));

    // Sorts the arcs by whether their coedge on this node's side still exists; an arc without a
    // record counts as vanished. Deletion waits until the loop is over, so that the adjacency is
    // not changed while it is walked.
    std::unordered_set<int> represented;
    std::vector<GTL::edge> vanished, kept;
    for (const GTL::edge& a : graph.adj_edges(e)) {
      udf_arc_record* ar = graph.arc_record(a);
      const int coedge = ar ? ar->element.coarc_at(er->element).coedge().data() : 0;
      if (coedge != 0 && liveCoedges.count(coedge)) {
        represented.insert(coedge);
        kept.push_back(a);
      } else {
        vanished.push_back(a);
      }
    }
    er->element.compute_info();
    for (const GTL::edge& a : vanished) {
      if (udf_arc_record* ar = graph.arc_record(a)) graph.delete_arc_record(ar);
      graph.del_edge(a);
    }
    for (const GTL::edge& a : kept) {
      if (udf_arc_record* ar = graph.arc_record(a)) ar->element.compute_info();
    }
    // Coedges that no kept arc stands for may need a new one, for instance where the suppression
    // brought two faces together.
    for (const int tag : loopCoedges) {
      if (represented.count(tag)) continue;
      // If the faces across four successive coedges are P, P, Q, R, the first, third and fourth
      // make arcs and the second is skipped as part of the run along P. A loop of one coedge is
      // its own predecessor and would look like such a continuation, hence the test of next.
      const MOD_COEDGE c(tag);
      const MOD_FACE across = c.owner_face_partner();
      // One arc stands for a run of edges two faces share: only the run's first coedge
      // makes it.
      if (c.next().data() != c.data() &&
          c.previous().owner_face_partner().data() == across.data()) {
        continue;
      }
      // A face across that has no node gets no arc, and neither does a face that meets itself
      // along a seam.
      const auto found = nodeOfFace.find(across.data());
      if (found == nodeOfFace.end() || found->second == e) continue;
      udf_node_record* mr = graph.node_record(found->second);
      if (!mr) continue;
      udf_arc arc(c, er->element, mr->element);
      arc.compute_info();
      graph.add_arc_record(graph.new_edge(e, found->second), arc);
    }
    change.updatedNodes.push_back(e);
  }
}

UdfFacesetRecognizer::UdfFacesetRecognizer() = default;

UdfFacesetRecognizer::UdfFacesetRecognizer(UdfTemplateBase* t) : UdfRecognizerBase(t) {}

UdfFacesetRecognizer::~UdfFacesetRecognizer() = default;

// A grammar read by ReadBody is kept and the template's data is then not consulted. When nothing
// can be built, null is returned and the next call tries again.
UdfFacesetGrammar* UdfFacesetRecognizer::GetGrammar() {
  if (!m_grammar && m_template) {
    const auto* data = dynamic_cast<const UdfFacesetTemplateData*>(m_template->GetData());
    if (data) m_grammar = std::make_unique<UdfFacesetGrammar>(data);
  }
  return m_grammar.get();
}

int UdfFacesetRecognizer::RecognizeFromSeed(UdfPart* part, const GTL::node* seed,
                                            UdfMatchResult& result) {
  UdfFacesetGrammar* grammar = GetGrammar();
  if (!grammar || !part || !part->graph) return 0;
  if (!grammar->Recognize(part, seed)) return 0;
  if (!grammar->Verify()) return 0;
  // Replaced only after Verify has passed, so after an earlier failure GetLastMatch still gives
  // the previous match.
  m_lastMatch = grammar->GetCurrentMapping();
  const auto* pattern = m_lastMatch.symbol
                            ? dynamic_cast<const UdfFeatureGraph*>(m_lastMatch.symbol->graph)
                            : nullptr;
  if (!pattern) return 0;
  const UdfPartGraph& graph = *part->graph;

  AFRList<int> featureFaces, baseFaces;
  std::vector<udf_node_record*> featureRecords, baseRecords;
  pattern->GetFeatureNodes(featureRecords);
  pattern->GetBaseNodes(baseRecords);
  // The pattern's node indexes the mapping, which gives the part's node. Pattern nodes without a
  // partner are skipped, so the lists can be shorter than the pattern, but faces and nodes stay in
  // the same order.
  for (const udf_node_record* r : featureRecords) {
    const GTL::node got = m_lastMatch.nodes[r->node];
    if (got.is_null()) continue;
    featureFaces.append(node_element(graph, got).face().data());
    result.featureNodes.push_back(got);
  }
  for (const udf_node_record* r : baseRecords) {
    const GTL::node got = m_lastMatch.nodes[r->node];
    if (got.is_null()) continue;
    baseFaces.append(node_element(graph, got).face().data());
    result.baseNodes.push_back(got);
  }

  // Carries the template's keys over to the part: if a key stands for template face 120 and that
  // face's node matched part face 45, the new map gives 45 for the key. Without an entity map in
  // the data this stays null and the feature gets none.
  std::unique_ptr<UdfEntityMap> map;
  const auto* data =
      m_template ? dynamic_cast<const UdfFacesetTemplateData*>(m_template->GetData()) : nullptr;
  if (data && data->GetEntityMap()) {
    const UdfEntityMap& d = *data->GetEntityMap();
    map = std::make_unique<UdfEntityMap>();
    for (const udf_node_record* r : pattern->node_records()) {
      const int face = r->element.face().data();
      const GTL::node got = m_lastMatch.nodes[r->node];
      if (face == 0 || got.is_null()) continue;
      map->Set(d.FindKey(face), node_element(graph, got).face().data());
    }
    for (const udf_arc_record* r : pattern->arc_records()) {
      // An arc that stands for a run of edges maps only the one edge its coarc0 names.
      const int edge = r->element.coarc0().coedge().edge().data();
      const GTL::edge got = m_lastMatch.arcs[r->edge];
      if (edge == 0 || got.is_null()) continue;
      map->Set(d.FindKey(edge), arc_element(graph, got).coarc0().coedge().edge().data());
    }
  }
  result.feature = new UdfFacesetFeature(m_template, featureFaces, baseFaces, std::move(map));
  return 1;
}

void UdfFacesetRecognizer::WriteReport(std::FILE* f) {
  if (UdfFacesetGrammar* grammar = GetGrammar()) grammar->WriteReport(f);
}

void UdfFacesetRecognizer::WriteBody(std::FILE* f) { WriteGrammarSection(f, GetGrammar()); }

int UdfFacesetRecognizer::ReadBody(std::FILE* f) {
  TokenReader in(f, fr::userfeature::kMaxTagToken);
  return ReadBody(in);
}

// Tokens outside the known tags are skipped, and after the opening grammar tag the grammar reads
// on from the same reader. At the closing tag, success needs a grammar and a reader without any
// fault so far; text that ends earlier is a fault.
int UdfFacesetRecognizer::ReadBody(TokenReader& in) {
  std::string t;
  while (in.Next(t)) {
    if (t == "</feature_recognizer>") {
      if (!m_grammar) in.Fault("a recognizer without <feature_grammar>");
      return in.Faulty() ? 0 : 1;
    }
    if (t != "<feature_grammar>") continue;
    if (!m_grammar) m_grammar = std::make_unique<UdfFacesetGrammar>();
    if (!m_grammar->Read(in)) return 0;
  }
  in.Fault("the text ends before </feature_recognizer>");
  return 0;
}

UdfGrammarRecognizer::UdfGrammarRecognizer(UdfTemplateBase* t, std::unique_ptr<UdfGrammar> g)
    : UdfRecognizerBase(t), m_grammar(std::move(g)) {}

UdfGrammarRecognizer::~UdfGrammarRecognizer() = default;

int UdfGrammarRecognizer::RecognizeFromSeed(UdfPart* part, const GTL::node* seed,
                                            UdfMatchResult& result) {
  if (!part || !part->graph || !m_grammar) return 0;
  if (!m_grammar->Recognize(part, seed) || !m_grammar->Verify()) return 0;
  const udf_vector<int>& markers = m_grammar->GetMarkers();
  auto* feature = new UdfGrammarFeature(m_template, markers.size());
  if (UdfGrammarData* data = m_grammar->GetData()) {
    // One face list is added per marker, in marker order, so list i belongs to markers[i]: markers
    // 3 and 8 give list 0 from the nodes marked 3 and list 1 from those marked 8.
    for (const int k : markers) {
      AFRList<int> faces;
      part->faces_of_nodes(data->GetMarkedNodes(k), faces);
      feature->AddFaceList(faces);
    }
  }
  result.feature = feature;
  return 1;
}

void UdfGrammarRecognizer::WriteReport(std::FILE* f) {
  if (m_grammar) m_grammar->WriteReport(f);
}

void UdfGrammarRecognizer::WriteBody(std::FILE* f) { WriteGrammarSection(f, m_grammar.get()); }
