/*
 * Takes two face lists through box clash, surface match, loop filter, interaction test and edge
 * matching, and registers the surviving pairs on their faces. Ownership moves with the pairs: the
 * clash fills m_candidates, the surface match moves the good ones to m_matching, and later stages
 * work on m_matching alone, so the order in Compare is fixed. The sticky m_stopped flag is shared
 * by the stages that report progress through Continue. The edge stage relies on edge attributes as
 * its memory of what is already matched.
 */
#include "compare/BdfFaceMatcher.h"

#include "base/geometry/FRBox.h"
#include "compare/BDiffSurfParams.h"
#include "compare/BdfAttributes.h"
#include "compare/BdfControls.h"
#include "compare/BdfFacePair.h"
#include "compare/BdfMessages.h"
#include "compare/FaceDiff.h"
#include "compare/FaceDiffTol.h"
#include "compare/detail/Tolerances.h"
#include "modeler/topology/MDLCoEdge.h"

#include <algorithm>

namespace detail = fr::compare::detail;

namespace {

constexpr int kKinds = 5;  // plane, cone or cylinder, sphere, torus, other

// The faces of one body filed by comparison kind, with their records (kinds 0 to 3) and,
// for the second body, their grown boxes.
struct Filed {
  // The three arrays of a kind are index-aligned, so faces[k][i], records[k][i] and boxes[k][i]
  // describe one face; boxes stay empty for the first body.
  std::vector<int> faces[kKinds];
  std::vector<const BDiffSurfParams*> records[kKinds];
  std::vector<FRBox> boxes[kKinds];
};

FRBox grown(const FRBox& box, double by) {
  FRBox out = box;
  out.offset(by);
  return out;
}

// The unit tangent of the edge at one of its ends (0 start, 1 end).
FRUnitVector tangentAt(const MOD_EDGE& edge, int end) {
  // The coedge may run against its edge, and then its directions swap ends: for end 0 on a
  // reversed coedge the edge starts where the coedge ends, so end_dir is taken.
  const MOD_COEDGE coedge = edge.coedge();
  const bool along = coedge.sense() != 0;
  return (end == 0) == along ? coedge.start_dir() : coedge.end_dir();
}

// Whether two edges that meet at an end lie on one carrier curve: lines, circles and
// ellipses by their parameters, other curves by parallel tangents where they meet.
bool sameCarrier(const MOD_EDGE& e, int endE, const MOD_EDGE& f, int endF) {
  const int kind = FaceDiff::EdgeKind(e);
  if (kind != FaceDiff::EdgeKind(f)) return false;
  if (kind == mil_curve_line) return FaceDiff::SameLine(e, f) != 0;
  if (kind == mil_curve_circle) return FaceDiff::SameCircle(e, f) != 0;
  if (kind == mil_curve_ellipse) return FaceDiff::SameEllipse(e, f) != 0;
  // The tangents mean something only where the edges touch, so the caller must pass the two ends
  // that coincide.
  return parallel(tangentAt(e, endE), tangentAt(f, endF)) != 0;
}

}  // namespace

BdfFaceMatcher::BdfFaceMatcher(const int* faces1, int count1, const int* faces2, int count2) {
  // A null array gives an empty list whatever the count says.
  for (int i = 0; faces1 && i < count1; ++i) m_firstFaces.push(faces1[i]);
  for (int i = 0; faces2 && i < count2; ++i) m_secondFaces.push(faces2[i]);
}

BdfFaceMatcher::~BdfFaceMatcher() {
  // Only records that CollectFacePairs has not handed on are still here, since it clears the list.
  for (BdfFacePair* pair : m_facePairs) delete pair;
}

bool BdfFaceMatcher::Continue(int row, int value) {
  // Once stopped, BdfNotify is not called again, so a later nonzero answer cannot revive the run.
  if (m_stopped) return false;
  if (BdfNotify(FRBDiffCallBack.MessageCode(row), value) == 0) m_stopped = true;
  return !m_stopped;
}

std::unique_ptr<FaceDiff> BdfFaceMatcher::NewFaceDiff(const MOD_FACE& face1,
                                                      const MOD_FACE& face2) {
  if (BdfGetControls()->tolerantFaceDiff) return std::make_unique<FaceDiffTol>(face1, face2);
  return std::make_unique<FaceDiff>(face1, face2);
}

int BdfFaceMatcher::BoxesOverlap(const FRBox& box1, const FRBox& box2) {
  return box1 && box2 ? 1 : 0;
}

// Null for an index out of range. The pair stays owned by the matcher, and the pointer dies when a
// later step drops the pair.
const FaceDiff* BdfFaceMatcher::GetMatchingPair(int index) const {
  if (index < 0 || index >= GetMatchingPairCount()) return nullptr;
  return m_matching[index].get();
}

// The answer is that of the last stage run: ClassifyInteractions, or PairEdges when edges are
// compared. Unresolved pairs are dropped last, before Match registers pairs, so no face attribute
// gets to list them.
int BdfFaceMatcher::Compare() {
  (void)ClashBoxes();
  CompareGeometry();
  FilterByLoops();
  int r = ClassifyInteractions();
  if (BdfGetControls()->compareEdges) r = PairEdges();
  DropUnkeptPairs();
  return r;
}

// Files the faces of each body by kind first, so that stage 3 tests boxes only within one kind. A
// stop in the first two stages gives 0; a stop in the third gives the candidates found so far.
int BdfFaceMatcher::ClashBoxes() {
  using namespace FRBDiffCallBackRows;
  const double t = detail::LengthTol();
  Filed first, second;
  const auto file = [this, t](const MODENT_LIST& faces, int each, Filed& into, bool withBoxes) {
    for (int i = 0; i < faces.num_ents(); ++i) {
      if (!Continue(each, i)) return false;
      const MOD_FACE face(faces.get(i));
      int simplified = 0;
      const int kind = fr::compare::ComparisonKind(face, &simplified);
      // A face of no known kind enters no pair, so it later counts as a face without partner.
      if (kind < 0 || kind >= kKinds) continue;
      into.faces[kind].push_back(face.data());
      BDiffSurfParams* record = fr::compare::MakeSurfParams(face, kind, simplified);
      if (record) m_surfParams.emplace_back(record);
      // Pushed even when null, to keep the index in step with faces. m_surfParams owns the record;
      // the pairs get the plain pointer.
      into.records[kind].push_back(record);
      // Grown once here because stage 3 reads the box again for each first face of the kind.
      if (withBoxes) into.boxes[kind].push_back(grown(face.get_box(), t));
    }
    return true;
  };
  if (!Continue(NUM_BOX_CLASHING_STAGE1_CALLBACKS, m_firstFaces.num_ents()) ||
      !file(m_firstFaces, BOX_CLASHING_STAGE1_CALLBACK, first, false) ||
      !Continue(BOX_CLASHING_STAGE1_OVER, 0)) {
    return 0;
  }
  if (!Continue(NUM_BOX_CLASHING_STAGE2_CALLBACKS, m_secondFaces.num_ents()) ||
      !file(m_secondFaces, BOX_CLASHING_STAGE2_CALLBACK, second, true) ||
      !Continue(BOX_CLASHING_STAGE2_OVER, 0)) {
    return 0;
  }
  if (!Continue(NUM_BOX_CLASHING_STAGE3_CALLBACKS, m_firstFaces.num_ents())) return 0;
  int handled = 0;
  for (int kind = 0; kind < kKinds; ++kind) {
    for (size_t a = 0; a < first.faces[kind].size(); ++a) {
      // Counts from 1, while the first two stages send the index from 0. Faces without a kind are
      // not counted: with 10 faces announced and one of them unfiled, the last value is 9.
      if (!Continue(BOX_CLASHING_STAGE3_CALLBACK, ++handled)) {
        return static_cast<int>(m_candidates.size());
      }
      const MOD_FACE face1(first.faces[kind][a]);
      const FRBox box1 = face1.get_box();
      const FRBox grown1 = grown(box1, t);
      for (size_t b = 0; b < second.faces[kind].size(); ++b) {
        if (!BoxesOverlap(grown1, second.boxes[kind][b])) continue;
        std::unique_ptr<FaceDiff> pair = NewFaceDiff(face1, MOD_FACE(second.faces[kind][b]));
        pair->SetSurfaceClass(kind);
        // The pair gets the first face's box as it is, but the second face's box already grown by
        // t.
        pair->SetBoxes(box1, second.boxes[kind][b]);
        pair->SetSurfRecords(first.records[kind][a], second.records[kind][b]);
        m_candidates.push_back(std::move(pair));
      }
    }
  }
  const int n = static_cast<int>(m_candidates.size());
  if (!Continue(BOX_CLASHING_STAGE3_OVER, 0)) return n;
  // The answer to this last code of the clash is not a stop request.
  (void)BdfNotify(FRBDiffCallBack.MessageCode(NUM_BOX_CLASHING_FACE_PAIRS), n);
  return n;
}

int BdfFaceMatcher::CompareGeometry() {
  const int checkSense = BdfGetControls()->checkSense;
  for (size_t i = 0; i < m_candidates.size() && !m_stopped; ++i) {
    // Moving leaves a null entry behind, so the indices of the remaining candidates hold; the
    // clear below frees those that did not match, and after a stop also those not yet tried.
    if (m_candidates[i]->MatchSurfaces(checkSense))
      m_matching.push_back(std::move(m_candidates[i]));
    Continue(FRBDiffCallBackRows::NUM_FACE_PAIR_PROCESSED_FOR_GEOMETRY_COMPARISON,
             static_cast<int>(i) + 1);
  }
  m_candidates.clear();
  return static_cast<int>(m_matching.size());
}

int BdfFaceMatcher::FilterByLoops() {
  const bool sameLoopsOnly = BdfGetControls()->sameLoopsOnly == 1;
  for (auto& pair : m_matching) {
    pair->ClassifyLoops();
    // Only emptied here and erased in one sweep after the loop, so the vector does not change
    // while it is walked. The loops are classified for each pair, also when nothing is filtered.
    if (sameLoopsOnly && pair->GetLoopClass() != 0) pair.reset();
  }
  m_matching.erase(std::remove(m_matching.begin(), m_matching.end(), nullptr), m_matching.end());
  return 1;
}

int BdfFaceMatcher::ClassifyInteractions() {
  using namespace FRBDiffCallBackRows;
  if (!Continue(NUM_GEOMETRY_MATCHING_FACE_PAIRS, GetMatchingPairCount())) return 0;
  const bool edges = BdfGetControls()->compareEdges != 0;
  for (size_t i = 0; i < m_matching.size(); ++i) {
    m_matching[i]->Compare();
    // The edge matches recorded here make PairEdges skip those edges, so this must come first.
    if (edges) m_matching[i]->DiffEdges();
    if (!Continue(NUM_FACE_PAIR_PROCESSED_FOR_INTERACTION_TYPE, static_cast<int>(i) + 1)) return 0;
  }
  return 1;
}

int BdfFaceMatcher::PairEdges() {
  if (BdfGetControls()->sameLoopsOnly == 1 || m_stopped) return 0;
  const double t = detail::LengthTol();
  const auto edgesOf = [](const MODENT_LIST& faces) {
    // One list per face, so an edge shared by two faces turns up twice; the attribute tests below
    // skip it the second time.
    std::vector<MODENT_LIST> out(faces.num_ents());
    for (int i = 0; i < faces.num_ents(); ++i) MOD_FACE(faces.get(i)).all_edges(out[i]);
    return out;
  };
  const std::vector<MODENT_LIST> edges1 = edgesOf(m_firstFaces), edges2 = edgesOf(m_secondFaces);
  for (const MODENT_LIST& list1 : edges1) {
    for (int i = 0; i < list1.num_ents(); ++i) {
      const MOD_EDGE e(list1.get(i));
      if (EDGEDIFF_ATTRIBUTE::Find(e)) continue;
      const FRPosition ends1[2] = {e.start_pos(), e.end_pos()};
      bool matched = false;
      for (const MODENT_LIST& list2 : edges2) {
        for (int j = 0; j < list2.num_ents(); ++j) {
          const MOD_EDGE f(list2.get(j));
          // A second-body edge goes to the first edge that claims it. The search does not end at a
          // match, though, so one edge e can collect several partners, as when it was cut into
          // pieces.
          if (EDGEDIFF_ATTRIBUTE::Find(f)) continue;
          const FRPosition ends2[2] = {f.start_pos(), f.end_pos()};
          // Start with start, end with end, start with end, end with start: the first that
          // coincides decides. Edges merely meeting at a vertex are not versions of each
          // other: they must also lie on one carrier curve.
          const int order[4][2] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};
          for (const auto& ends : order) {
            // Example: e runs from (0,0,0) to (1,0,0). If f runs from (0,0,0) to (0.5,0,0), the
            // starts coincide and both lie on one line, so they are recorded as modified, kind 1.
            // If f runs to (0,1,0), the starts coincide too, but the lines differ, and the other
            // end combinations are not tried.
            if (!detail::Coincide(ends1[ends[0]], ends2[ends[1]], t)) continue;
            if (sameCarrier(e, ends[0], f, ends[1])) {
              FaceDiff::RecordMatch(e, f, 1);
              matched = true;
            }
            break;
          }
        }
      }
      // Kind 2 with an empty partner marks an edge found in one body only.
      if (!matched) FaceDiff::RecordMatch(e, MOD_EDGE(), 2);
    }
  }
  // Must follow the whole first loop: only then is it known which second-body edges stayed
  // unclaimed.
  for (const MODENT_LIST& list2 : edges2) {
    for (int j = 0; j < list2.num_ents(); ++j) {
      const MOD_EDGE f(list2.get(j));
      if (!EDGEDIFF_ATTRIBUTE::Find(f)) FaceDiff::RecordMatch(MOD_EDGE(), f, 2);
    }
  }
  return 1;
}

int BdfFaceMatcher::DropUnkeptPairs() {
  m_matching.erase(
      std::remove_if(m_matching.begin(), m_matching.end(),
                     [](const std::unique_ptr<FaceDiff>& p) { return !p->IsResolved(); }),
      m_matching.end());
  return GetMatchingPairCount();
}

int BdfFaceMatcher::RegisterPairs() {
  // From here on the face attributes hold plain pointers to these pairs, so a pair must leave its
  // attributes before it is destroyed.
  for (auto& pair : m_matching) pair->AttachToFaces();
  return 1;
}

int BdfFaceMatcher::PromoteSurroundedPairs() {
  for (auto& pair : m_matching) {
    if (pair->GetResultKind() != FACEDIFF_MODIFIED || !pair->NeighboursResolved()) continue;
    // The class records why the pair was not identical by itself, and being split or merged wins
    // over differing edge counts. A pair that is neither gets 3.
    pair->SetChangeClass(pair->IsSplitOrMerged() ? 1 : pair->EdgeCountsDiffer() ? 2 : 3);
    pair->SetResultKind(FACEDIFF_IDENTICAL);
  }
  return 1;
}
