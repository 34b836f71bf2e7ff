#include "core/features/AfrInteractions.h"

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRConstants.h"
#include "core/AfrTypes.h"
#include "core/features/AfrAtomicFeature.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

bool IsEnd(int kind) {
  return kind == SEF1 || kind == SEF2 || kind == PREFERRED_SEF1 || kind == PREFERRED_SEF2;
}

// The values for A's and B's node kinds; false when the pair means nothing.
bool KindPair(int a, int b, int& x, int& y) {
  const bool bEnd = b == SEF1 || b == SEF2;
  if (a == CSF && bEnd) return x = 4, y = 0, true;
  if (a == CSF && b == SSF) return x = 6, y = 2, true;
  if (a == CEF && bEnd) return x = 5, y = 1, true;
  if (a == CEF && b == SSF) return x = 7, y = 3, true;
  if (a == SSF && b == CEF) return x = 3, y = 7, true;
  if (a == SSF && b == CSF) return x = 2, y = 6, true;
  if (IsEnd(a) && b == CEF) return x = 1, y = 5, true;
  if (IsEnd(a) && b == CSF) return x = 0, y = 4, true;
  return false;
}

bool StartOfFirstCoedge(const MOD_FACE& face, FRPosition& point) {
  MOD_LOOP loop = face.loop();
  if (loop.isNULL()) return false;
  MOD_COEDGE coedge = loop.start();
  if (coedge.isNULL()) return false;
  point = coedge.start_pos();
  return true;
}

bool Coincide(const FRPosition& a, const FRPosition& b) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a[i] - b[i]) > FR_RESABS) return false;
  return true;
}

bool PointOn(const MOD_FACE& from, const MOD_FACE& onto) {
  FRPosition p;
  if (!StartOfFirstCoedge(from, p)) return false;
  return Coincide(p, onto.get_closest_point(p));
}

// The solid faces touch; nodes without solid faces stand for the one part face they share.
bool Touch(const AFR_FACE_NODE* n, const AFR_FACE_NODE* m) {
  const MOD_FACE& a = n->GetSolidFace();
  const MOD_FACE& b = m->GetSolidFace();
  if (a.isNULL() || b.isNULL()) return true;
  return PointOn(a, b) || PointOn(b, a);
}

// Calls visit on each of the feature's created face nodes, then each of its shared ones.
template <class Visit>
void ForEachNode(const AFR_ATOMIC_FEATURE* feature, Visit visit) {
  for (AFR_FACE_NODE* n = feature->GetCreatedFaces(); n; n = n->GetNext()) visit(n);
  for (AFR_FACE_NODE* n = feature->GetSharedFaces(); n; n = n->GetNext()) visit(n);
}

bool PairTest(AFR_ATOMIC_FEATURE* A, AFR_ATOMIC_FEATURE* B, AFRList<AFR_FACE_NODE*>& nodes,
              int& resultA, int& resultB) {
  const bool pieces = A->GetParentId() > 0 || B->GetParentId() > 0;
  ForEachNode(A, [&](AFR_FACE_NODE* n) {
    AFR_FACE_TYPE kind = AFR_NO_FACE_TYPE;
    AFR_FACE_NODE* m = nullptr;
    if (n->GetPartFace().isNULL() ||
        !AFR_ATOMIC_FEATURE::FindFaceKind(B, n->GetPartFace(), kind, m))
      return;
    int x = INTER_NONE, y = INTER_NONE;
    if (!KindPair(n->GetKind(), kind, x, y)) return;
    if (!Touch(n, m)) return;
    nodes.add(n);
    if (pieces) {
      resultA = x;
      resultB = y;
      return;
    }
    if (afr_interaction_priority(x) >= afr_interaction_priority(resultA)) resultA = x;
    if (afr_interaction_priority(y) >= afr_interaction_priority(resultB)) resultB = y;
  });
  return nodes.num_entry() > 0;
}

}  // namespace

int afr_interaction_priority(int type) {
  switch (type) {
    case INTER_NONE:
      return 0;
    case INTER_SIDE_ON_WALL:
    case INTER_WALL_UNDER_SIDE:
      return 1;
    case INTER_END_ON_WALL:
    case INTER_SIDE_ON_FLOOR:
    case INTER_WALL_UNDER_END:
    case INTER_FLOOR_UNDER_SIDE:
      return 2;
    case INTER_END_ON_FLOOR:
    case INTER_FLOOR_UNDER_END:
      return 3;
    default:
      return -1;
  }
}

// Two features interact only through a part face both hold, one of them as a wall or floor it
// made (every pair of kinds that means something has one): the pairs are found through the
// faces, not tried all against all, since a plate's holes all share its top and bottom. They
// are taken in the order the full search takes them.
void afr_find_interactions(AFR_Lin_List& features) {
  const int n = features.num_entry();
  std::unordered_map<int, std::vector<int>> holding, making;  // part face -> features, rising
  auto note = [](std::vector<int>& list, int i) {
    if (list.empty() || list.back() != i) list.push_back(i);
  };
  auto made = [](const AFR_FACE_NODE* node) {
    return node->GetKind() == CSF || node->GetKind() == CEF;
  };
  for (int i = 0; i < n; ++i) {
    auto* a = static_cast<AFR_ATOMIC_FEATURE*>(features[i]);
    if (!a) continue;
    ForEachNode(a, [&](const AFR_FACE_NODE* node) {
      if (node->GetPartFace().isNULL()) return;
      const int face = node->GetPartFace().data();
      note(holding[face], i);
      if (made(node)) note(making[face], i);
    });
  }
  std::vector<int> partners;
  for (int i = 0; i < n; ++i) {
    auto* a = static_cast<AFR_ATOMIC_FEATURE*>(features[i]);
    if (!a) continue;
    partners.clear();
    auto later = [&partners, i](const std::vector<int>& list) {
      for (auto it = std::upper_bound(list.begin(), list.end(), i); it != list.end(); ++it)
        partners.push_back(*it);
    };
    ForEachNode(a, [&](const AFR_FACE_NODE* node) {
      if (node->GetPartFace().isNULL()) return;
      const int face = node->GetPartFace().data();
      if (made(node)) {
        later(holding[face]);
      } else if (const auto found = making.find(face); found != making.end()) {
        later(found->second);
      }
    });
    std::sort(partners.begin(), partners.end());
    partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
    for (int j : partners) {
      auto* b = static_cast<AFR_ATOMIC_FEATURE*>(features[j]);
      if (!b) continue;
      AFRList<AFR_FACE_NODE*> nodes;
      int ra = INTER_NONE, rb = INTER_NONE;
      if (!PairTest(a, b, nodes, ra, rb)) continue;
      (void)a->AddInteraction(
          new AFR_INTERACTION(b, nodes, static_cast<INTER_TYPE>(ra), a->GetInteractions()));
      (void)b->AddInteraction(
          new AFR_INTERACTION(a, nodes, static_cast<INTER_TYPE>(rb), b->GetInteractions()));
    }
  }
}
