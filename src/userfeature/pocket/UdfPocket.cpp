/*
 * Finds pockets and through pockets in a part's face graph and removes them from the body. A
 * template holds its data and a recognizer; the recognizer runs a grammar from a seed node, turns
 * the marked nodes and arcs into face and edge lists, and builds a feature from them. The feature
 * sorts its faces into those that go, those that bound it and those that stay, and suppression
 * works from these lists. The graph must only be updated after the body has been changed. The rest
 * reads and writes template files and creates templates for callers.
 */
#include "userfeature/pocket/UdfPocket.h"

#include "base/geometry/FRConstants.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "suppress/FRSmartSuppressor.h"
#include "userfeature/UdfMessages.h"
#include "userfeature/UdfPartGraph.h"
#include "userfeature/UdfSession.h"
#include "userfeature/detail/UdfText.h"

#include <algorithm>
#include <cstdio>
#include <string>

using fr::userfeature::Guarded;
using fr::userfeature::TokenReader;
using fr::userfeature::UdfErrorOutcome;

namespace {

// Both recognizers start from these settings; each call returns a fresh object, so the through
// pocket can change its own without touching the other.
FRSmartSuppressorControls PocketControls() {
  FRSmartSuppressorControls controls;
  controls.volumeCheck = 0;
  return controls;
}

// The faces of the suppressed chamfers and fillets handed to the feature join its faces:
// they go with it.
void AddSuppressedBlendFaces(const UdfFeatureBase& feature, AFRList<int>& faces) {
  const AFRList<CflFeature*>& blends = feature.GetCflFeatures();
  for (int i = 0; i < blends.num_entry(); ++i) {
    const CflFeature* x = blends[i];
    if (!x || !x->IsSuppressed() || !x->GetFeatureData()) continue;
    const AFRList<int> own = x->GetFeatureData()->GetFaceList();
    for (int k = 0; k < own.num_entry(); ++k) (void)faces.add(own[k]);
  }
}

// Counts every boundary loop of the region the faces form, outer and inner alike. The suppression
// steps compare it with the number of openings their kind of pocket may have.
int BoundaryLoopCount(const AFRList<int>& faces) {
  const FRRegion region(faces);
  return region.GetOuterLoops().num_entry() + region.GetInnerLoops().num_entry();
}

// Without grammar data the list is empty, so callers treat that case like a marker that was never
// set.
std::vector<GTL::node> Marked(UdfGrammar& g, int marker) {
  UdfGrammarData* data = g.GetData();
  return data ? data->GetMarkedNodes(marker) : std::vector<GTL::node>();
}

std::vector<GTL::edge> MarkedArcs(UdfGrammar& g, int marker) {
  UdfGrammarData* data = g.GetData();
  return data ? data->GetMarkedArcs(marker) : std::vector<GTL::edge>();
}

AFRList<int> FaceTags(const UdfPart& part, const std::vector<GTL::node>& nodes) {
  AFRList<int> faces;
  part.faces_of_nodes(nodes, faces);
  return faces;
}

AFRList<int> EdgeTags(const UdfPart& part, const std::vector<GTL::edge>& arcs) {
  AFRList<int> edges;
  part.edges_of_arcs(arcs, edges);
  return edges;
}

// Takes the list by value and returns it without the dropped nodes, in the same order: a, b, c
// without b gives a, c. Dropped nodes that are not in the list do no harm.
std::vector<GTL::node> Without(std::vector<GTL::node> list, const std::vector<GTL::node>& drop) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&drop](const GTL::node& n) {
                              return std::find(drop.begin(), drop.end(), n) != drop.end();
                            }),
             list.end());
  return list;
}

std::vector<GTL::node> Joined(std::vector<GTL::node> a, const std::vector<GTL::node>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The walls grouped with each virtual wall: from it along the ring, away from the arc that
// reached it, as long as the faces are walls.
void GroupVirtualWalls(const AFRList<int>& walls, const AFRList<int>& ring,
                       const AFRList<int>& ringEdges, const AFRList<int>& virtualEdges,
                       AFRList<int>& virtualWalls) {
  const int n = ring.num_entry();
  AFRList<int> grouped;
  const AFRList<int> given(virtualWalls);
  for (int v = 0; v < given.num_entry(); ++v) {
    const int f = given[v];
    int k = -1;
    // A virtual wall already reached from an earlier one is not walked again, and one that is not
    // on the ring has no neighbours to follow. The position k is set by the find.
    if (grouped.find(f) || !ring.find(f, &k) || k < 0) continue;
    (void)grouped.add(f);
    if (virtualEdges.find(ringEdges[k])) {
      for (int m = k + n; m > k; --m) {
        if (virtualEdges.find(ringEdges[(m - 1) % n])) break;
        if (!walls.find(ring[m % n])) break;
        (void)grouped.add(ring[m % n]);
      }
    } else {
      // The index runs past n and is folded back by the modulo, so the walk goes round the ring
      // once at most. With n = 5 and k = 3, i runs from 3 to 7 and visits positions 4, 0, 1, 2, 3.
      for (int i = k; i < k + n; ++i) {
        // Here ringEdges[i] stands between ring[i] and ring[i + 1], so a virtual arc ends the
        // group before the next face is taken.
        if (virtualEdges.find(ringEdges[i % n])) break;
        if (!walls.find(ring[(i + 1) % n])) break;
        (void)grouped.add(ring[(i + 1) % n]);
      }
    }
  }
  for (int i = 0; i < grouped.num_entry(); ++i) (void)virtualWalls.add(grouped[i]);
}

// Closes the file whatever ok says. fclose writes out what is still buffered, so a failed write
// may show only here; 0 is returned only when both the work and the close succeeded.
int CloseResult(std::FILE* f, bool ok) {
  const bool closed = std::fclose(f) == 0;
  return closed && ok ? 0 : -1;
}

}  // namespace

// Null options leave the defaults in place.
UdfPocketTemplateData::UdfPocketTemplateData(const char* name, const UdfPocketOptions* options) {
  SetName(name);
  if (options) m_options = *options;
}

UdfThroughPocketTemplateData::UdfThroughPocketTemplateData(const char* name,
                                                           const UdfThroughPocketOptions* options) {
  SetName(name);
  if (options) m_options = *options;
}

// The face lists are named by role, not by grammar marker: the recognizer passes the marked floor
// as end faces for a pocket and as rim faces for a protrusion.
UdfPocketFeature::UdfPocketFeature(UdfTemplateBase* t, const AFRList<int>& endFaces,
                                   const AFRList<int>& wallFaces, const AFRList<int>& rimFaces,
                                   int openingCount, const AFRList<int>& openingFaces,
                                   const AFRList<int>& virtualShellFaces,
                                   const AFRList<int>& virtualEdges,
                                   const AFRList<int>& virtualOpenFaces,
                                   const AFRList<int>& ringFaces, const AFRList<int>& ringEdges,
                                   int protrusion)
    : m_wallFaces(wallFaces),
      m_openingFaces(openingFaces),
      m_endFaces(endFaces),
      m_rimFaces(rimFaces),
      m_virtualShellFaces(virtualShellFaces),
      m_virtualEdges(virtualEdges),
      m_virtualOpenFaces(virtualOpenFaces),
      m_ringFaces(ringFaces),
      m_ringEdges(ringEdges),
      m_openingCount(openingCount),
      m_protrusion(protrusion) {
  m_template = t;
}

// Walls and end faces are the ones that suppression takes away. Virtual walls are not among them,
// since the recognizer has already subtracted them from the walls.
void UdfPocketFeature::GetFeatureFaces(AFRList<int>& out) const {
  out.push(m_wallFaces);
  out.push(m_endFaces);
}

void UdfPocketFeature::GetBaseFaces(AFRList<int>& out) const {
  out.push(m_rimFaces);
  out.push(m_openingFaces);
}

void UdfPocketFeature::GetRetainedFaces(AFRList<int>& out) const {
  out.push(m_virtualShellFaces);
  out.push(m_virtualOpenFaces);
}

UdfThroughPocketFeature::UdfThroughPocketFeature(
    UdfTemplateBase* t, const AFRList<int>& firstRimFaces, const AFRList<int>& wallFaces,
    const AFRList<int>& secondRimFaces, const AFRList<int>& virtualShellFaces,
    const AFRList<int>& openingFaces, const AFRList<int>& endFaces, const AFRList<int>& ringEdges)
    : m_wallFaces(wallFaces),
      m_openingFaces(openingFaces),
      m_endFaces(endFaces),
      m_firstRimFaces(firstRimFaces),
      m_secondRimFaces(secondRimFaces),
      m_ringEdges(ringEdges),
      m_virtualShellFaces(virtualShellFaces) {
  m_template = t;
}

void UdfThroughPocketFeature::GetFeatureFaces(AFRList<int>& out) const { out.push(m_wallFaces); }

// The opening and end lists count as base too, though this document's recognizer passes both
// empty, which leaves the two rims.
void UdfThroughPocketFeature::GetBaseFaces(AFRList<int>& out) const {
  out.push(m_firstRimFaces);
  out.push(m_secondRimFaces);
  out.push(m_openingFaces);
  out.push(m_endFaces);
}

void UdfThroughPocketFeature::GetRetainedFaces(AFRList<int>& out) const {
  out.push(m_virtualShellFaces);
}

// The grammar is made only from template data of the pocket kind. With a null template or other
// data it stays null, and RecognizeFromSeed then finds nothing.
UdfPocketRecognizer::UdfPocketRecognizer(UdfTemplateBase* t) : UdfRecognizerBase(t) {
  if (const auto* data = t ? dynamic_cast<const UdfPocketTemplateData*>(t->GetData()) : nullptr) {
    m_grammar = std::make_unique<UdfPocketGrammar>(*data);
  }
}

// Tries each node as a seed, those with most neighbours first, and collects features in out. The
// outcome passed in is returned unchanged. Without a part or graph nothing is done.
FROutcome UdfPocketRecognizer::Recognize(FROutcome result, UdfPart* part,
                                         AFRList<UdfFeatureBase*>& out) {
  if (!part || !part->graph) return result;
  const UdfPartGraph& graph = *part->graph;
  std::vector<GTL::node> seeds = graph.all_nodes();
  // The sort is stable, so nodes of equal degree keep their order and runs are repeatable: degrees
  // 3, 5, 3, 4 are tried as 5, 4, 3, 3, with the two 3s in their first order.
  std::stable_sort(seeds.begin(), seeds.end(), [&graph](const GTL::node& a, const GTL::node& b) {
    return graph.degree(a) > graph.degree(b);
  });
  // A seed yields features until it yields none; each takes part faces, so a seed cannot
  // yield more features than the part has faces.
  const int maxPerSeed = static_cast<int>(seeds.size());
  for (const GTL::node& seed : seeds) {
    for (int found = 0; found <= maxPerSeed; ++found) {
      // Asked before every attempt, so a stop takes effect between features; those already taken
      // stay in out.
      if (UdfCheckContinue() == 0) return result;
      UdfMatchResult match;
      if (!RecognizeFromSeed(part, &seed, match) || !match.feature) break;
      TakeFeature(part, match, out);
    }
  }
  return result;
}

// Returns 1 with a new feature and its nodes in result. Each early return of 0 comes before result
// is touched.
int UdfPocketRecognizer::RecognizeFromSeed(UdfPart* part, const GTL::node* seed,
                                           UdfMatchResult& result) {
  if (!m_grammar || !part || !part->graph) return 0;
  if (!m_grammar->Recognize(part, seed) || !m_grammar->Verify()) return 0;
  const udf_graph& graph = *part->graph;
  UdfGrammar& g = *m_grammar;
  const std::vector<GTL::node> n0 = Marked(g, kPocketFloor), n1 = Marked(g, kPocketWalls),
                               n2 = Marked(g, kPocketRims), n3 = Marked(g, kPocketOpenings),
                               n4 = Marked(g, kPocketVirtualWalls), n5 = Marked(g, kPocketRing),
                               n8 = Marked(g, kPocketVirtualOpenings);
  // A pocket needs a floor; the call to n0.front() below relies on this test.
  if (n0.empty()) return 0;
  const AFRList<int> f0 = FaceTags(*part, n0), f2 = FaceTags(*part, n2), f3 = FaceTags(*part, n3),
                     f5 = FaceTags(*part, n5), f8 = FaceTags(*part, n8);
  AFRList<int> f1 = FaceTags(*part, n1), f4 = FaceTags(*part, n4);
  const AFRList<int> e6 = EdgeTags(*part, MarkedArcs(g, kPocketRingArcs));
  const AFRList<int> e7 = EdgeTags(*part, MarkedArcs(g, kPocketVirtualArcs));
  const udf_node_record* floor = graph.node_record(n0.front());
  // Two of the floor's dts4 count make one opening, with integer division: 4 gives 2, 5 also gives
  // 2. A floor without a record gives 0.
  const int openingCount = floor ? floor->element.dts4() / 2 : 0;

  // A closed ring has as many arcs as faces, 4 and 4 for instance, while an open chain of 4 faces
  // has 3. GroupVirtualWalls also uses one position to index both lists, so they must be equally
  // long.
  if (f4.num_entry() > 0) {
    // Without a closed ring the walls cannot be grouped.
    if (f5.num_entry() != e6.num_entry() || f5.num_entry() == 0) return 0;
    GroupVirtualWalls(f1, f5, e6, e7, f4);
  }
  // Must come after the grouping: walls that were added to f4 there would otherwise stay among the
  // faces to be removed.
  f1 -= f4;
  f1 -= f8;

  const int p = m_grammar->GetOptions().m_protrusion;
  // The option decides which marked faces play which role. At 0 the floor closes the pocket and
  // the rims and openings are its base; otherwise the faces marked as rims go with the walls, and
  // the marked floor is the base that remains.
  if (p == 0) {
    result.feature =
        new UdfPocketFeature(m_template, f0, f1, f2, openingCount, f3, f4, e7, f8, f5, e6, 0);
    result.featureNodes = Without(Without(Joined(n0, n1), n4), n8);
    result.baseNodes = Joined(n2, n3);
  } else {
    result.feature =
        new UdfPocketFeature(m_template, f2, f1, f0, openingCount, f3, f4, e7, f8, f5, e6, p);
    result.featureNodes = Joined(n2, n1);
    result.baseNodes = n0;
  }
  return 1;
}

// Removes the pocket from the body and returns 0 when that is refused or fails. The cast also
// turns away a null feature or one of another kind.
int UdfPocketRecognizer::SuppressFeature(const MOD_BODY& body, UdfFeatureBase* f) {
  auto* feature = dynamic_cast<UdfPocketFeature*>(f);
  if (!feature) return 0;
  AFRList<int> faces, base;
  feature->GetFeatureFaces(faces);
  feature->GetBaseFaces(base);
  // The blend faces must join before the loops are counted, since a fillet left out would change
  // the boundary of the region.
  AddSuppressedBlendFaces(*feature, faces);
  // The faces of a pocket may have a single boundary loop; with more the feature is refused before
  // the body is touched.
  if (BoundaryLoopCount(faces) > 1) return 0;
  const AFRList<int>& rims = feature->GetRimFaces();
  const AFRList<int>& walls = feature->GetWallFaces();
  const AFRList<int>& ends = feature->GetEndFaces();
  if (feature->GetOpeningCount() > 1 && rims.num_entry() == 2 && walls.num_entry() == 2 &&
      ends.num_entry() > 0) {
    // Of two walls between two rim faces of different height, the one by the lower rim
    // stays: the floor ends there.
    MODENT_LIST coedges;
    (void)MOD_FACE(ends[0]).loop().all_coedges(coedges);
    if (coedges.num_ents() > 0) {
      // One point on the floor's boundary serves as the probe for measuring how far the floor is
      // from each rim.
      const FRPosition p = MOD_COEDGE(coedges.get(0)).start_pos();
      FRPosition q0, q1;
      // Both distances are needed for the comparison; if either closest point is not found, both
      // walls stay in the list.
      if (MOD_FACE(rims[0]).geometry().GetClosestPoint(p, q0) == 1 &&
          MOD_FACE(rims[1]).geometry().GetClosestPoint(p, q1) == 1) {
        const double d0 = p.distance(q0), d1 = p.distance(q1);
        // The margin of FR_RESABS keeps rounding from deciding: with d0 = 2 and d1 = 5 walls[1]
        // leaves the list, while distances that agree within the margin leave both walls in it.
        if (d0 + FR_RESABS < d1) {
          (void)faces.remove(walls[1]);
        } else if (d1 + FR_RESABS < d0) {
          (void)faces.remove(walls[0]);
        }
      }
    }
  }
  FRVolumeFeature volume(faces, base, FR_VOLUME_NOT_STATED);
  FRSmartSuppressor suppressor;
  MOD_BODY solid;
  const int done = suppressor.SuppressFeature(body, &volume, PocketControls(), solid);
  // The solid's tag is kept on the feature and the created faces are merged only after a
  // suppression that worked.
  if (done) {
    feature->SetFeatureSolid(solid.data());
    (void)suppressor.MergeCreatedFaces(body);
  }
  return done;
}

// The graph follows the body: when the suppression returns 0, the update is not run and the graph
// still describes the part as it was.
int UdfPocketRecognizer::SuppressAndUpdate(UdfPart* part, UdfMatchResult& result,
                                           UdfGraphChange& change) {
  if (!part || !SuppressFeature(part->body, result.feature)) return 0;
  UpdatePartGraph(part, result, change);
  return 1;
}

void UdfPocketRecognizer::WriteReport(std::FILE* f) {
  if (m_grammar) m_grammar->WriteReport(f);
}

void UdfPocketRecognizer::WriteBody(std::FILE* f) { WriteGrammarSection(f, m_grammar.get()); }

UdfThroughPocketRecognizer::UdfThroughPocketRecognizer(UdfTemplateBase* t) : UdfRecognizerBase(t) {
  if (const auto* data =
          t ? dynamic_cast<const UdfThroughPocketTemplateData*>(t->GetData()) : nullptr) {
    m_grammar = std::make_unique<UdfThroughPocketGrammar>(*data);
  }
}

// Builds the feature from the wall ring and the rims on both sides. The opening and end lists are
// passed empty, as this grammar's markers used here supply no such faces.
int UdfThroughPocketRecognizer::RecognizeFromSeed(UdfPart* part, const GTL::node* seed,
                                                  UdfMatchResult& result) {
  if (!m_grammar || !part || !part->graph) return 0;
  if (!m_grammar->Recognize(part, seed) || !m_grammar->Verify()) return 0;
  UdfGrammar& g = *m_grammar;
  const std::vector<GTL::node> n0 = Marked(g, kThroughWalls), n1 = Marked(g, kThroughFirstSide),
                               n2 = Marked(g, kThroughSecondSide),
                               n3 = Marked(g, kThroughVirtualWalls);
  const AFRList<int> e4 = EdgeTags(*part, MarkedArcs(g, kThroughRingArcs));
  result.feature = new UdfThroughPocketFeature(m_template, FaceTags(*part, n1), FaceTags(*part, n0),
                                               FaceTags(*part, n2), FaceTags(*part, n3),
                                               AFRList<int>(), AFRList<int>(), e4);
  // Virtual walls are taken out of the nodes here but not out of the wall faces; SuppressAndUpdate
  // subtracts those as retained faces.
  result.featureNodes = Without(n0, n3);
  result.baseNodes = Joined(n1, n2);
  return 1;
}

int UdfThroughPocketRecognizer::SuppressAndUpdate(UdfPart* part, UdfMatchResult& result,
                                                  UdfGraphChange& change) {
  if (!part || !result.feature) return 0;
  AFRList<int> faces, retained, base;
  result.feature->GetFeatureFaces(faces);
  result.feature->GetRetainedFaces(retained);
  result.feature->GetBaseFaces(base);
  // Has to happen before the loops are counted, so that the count describes the faces that will
  // really go.
  faces -= retained;
  AddSuppressedBlendFaces(*result.feature, faces);
  // A ring of walls through the part leaves two boundary loops.
  if (BoundaryLoopCount(faces) > 2) return 0;
  FRSmartSuppressorControls controls = PocketControls();
  // Set on the local copy and only for through pockets, whose walls may leave two loops where a
  // pocket leaves one.
  controls.separateLoopHoles = 1;
  return SuppressVolume(part, result, change, faces, base, controls);
}

void UdfThroughPocketRecognizer::WriteReport(std::FILE* f) {
  if (m_grammar) m_grammar->WriteReport(f);
}

void UdfThroughPocketRecognizer::WriteBody(std::FILE* f) {
  WriteGrammarSection(f, m_grammar.get());
}

UdfPocketTemplate::UdfPocketTemplate(const UdfPocketTemplateData& data) {
  // The data must be in place before the recognizer is made, because its constructor asks the
  // template for the data to build the grammar.
  m_data = std::make_unique<UdfPocketTemplateData>(data);
  m_recognizer = std::make_unique<UdfPocketRecognizer>(this);
}

UdfThroughPocketTemplate::UdfThroughPocketTemplate(const UdfThroughPocketTemplateData& data) {
  m_data = std::make_unique<UdfThroughPocketTemplateData>(data);
  m_recognizer = std::make_unique<UdfThroughPocketRecognizer>(this);
}

int UdfThroughPocketTemplate::WriteFile(const char* path) const {
  if (!path) return -1;
  std::FILE* f = std::fopen(path, "w");
  if (!f) return -1;
  WriteSections(f, "through_pocket_feature");
  // The stream's error flag stays set once a write has failed, so one look at the end covers all
  // sections. It is read before CloseResult closes the file, after which f may no longer be used.
  return CloseResult(f, std::ferror(f) == 0);
}

// Returns 0 only when the closing tag was found, no fault was noted and the file closed properly;
// otherwise -1. The sections take effect as they are read, so after a -1 the template may already
// hold new data.
int UdfThroughPocketTemplate::ReadFile(const char* path) {
  if (!path) return -1;
  std::FILE* f = std::fopen(path, "r");
  if (!f) return -1;
  // The recogniser's grammar text is passed over token by token; numbers in it run longer
  // than tags.
  TokenReader in(f, fr::userfeature::kMaxTextToken);
  std::string t;
  (void)in.Next(t);
  bool closed = false;
  while (in.Next(t)) {
    if (t == "</through_pocket_feature>") {
      closed = true;
      break;
    }
    if (t == "<feature_data>") {
      auto data = std::make_unique<UdfThroughPocketTemplateData>();
      // The new data is read into a separate object, so a failed read leaves the present m_data
      // alone; the break keeps closed false and the result is -1.
      if (!data->Read(in)) break;
      m_data = std::move(data);
    } else if (t == "<feature_recognizer>") {
      m_recognizer = std::make_unique<UdfThroughPocketRecognizer>();
      // The recognizer was made without a template, so the link back to this one is set
      // separately.
      m_recognizer->SetTemplate(this);
    }
  }
  return CloseResult(f, closed && !in.Faulty());
}

// A null argument gives the invalid_part error. The pointer in out is set only once the template
// is complete, so a failure while building it leaves the caller's pointer as it was.
FROutcome UdfCreatePocketTemplate(const UdfPocketTemplateData* data, UdfPocketTemplate** out) {
  return Guarded(
      [data, out] {
        if (!data || !out) return UdfErrorOutcome(FRUdfErrorRows::UDF_ERROR_invalid_part);
        *out = new UdfPocketTemplate(*data);  // the caller's
        return FROutcome();
      },
      FRUdfErrorRows::UDF_ERROR_exception);
}

// Keeps the same rules as UdfCreatePocketTemplate for null arguments, ownership and an untouched
// out pointer on failure.
FROutcome UdfCreateThroughPocketTemplate(const UdfThroughPocketTemplateData* data,
                                         UdfThroughPocketTemplate** out) {
  return Guarded(
      [data, out] {
        if (!data || !out) return UdfErrorOutcome(FRUdfErrorRows::UDF_ERROR_invalid_part);
        *out = new UdfThroughPocketTemplate(*data);  // the caller's
        return FROutcome();
      },
      FRUdfErrorRows::UDF_ERROR_exception);
}
