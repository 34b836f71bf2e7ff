// Turned parents of the holes and milling features cut into a turned body.

#include "base/geometry/FRBox.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "features/CMfgMillTurnRegion.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgTurnFeature.h"
#include "features/FRHoleFeature.h"
#include "frontend/detail/FeatureLists.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "frontend/millturn/TurnMapperBridge.h"
#include "mappers/CMfgProcess.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <vector>

namespace {

using fr::frontend::detail::Features;

// MFG_MODULE_UNUSED counts as a milling module here, whatever its name says. The callers still
// confirm the class with dynamic_cast before they use a feature as a CMfgMillingFeature.
bool IsMillingModule(int module) {
  return module == MFG_MODULE_CORE || module == MFG_MODULE_POCKET || module == MFG_MODULE_UNUSED;
}

bool IsElementOrGroove(const CMfgFeature* f) {
  const int t = f->GetType();
  return t == MFG_INTERNAL_ELEMENT || t == MFG_EXTERNAL_ELEMENT || t == MFG_GROOVE_FEATURE;
}

// Distance from p to its foot on the line through origin along axis. With the z axis as the line,
// the point (3, 4, 7) has its foot at (0, 0, 7) and gives 5.
double RadialDistance(const FRPosition& p, const FRPosition& origin, const FRVector& axis) {
  return p.distance(p.project(origin, axis));
}

// The chain's record and its first hole record, or nulls.
const FRHoleFeature* FirstHoleRecord(const CMfgFeature* f, const FRHoleChain** chain) {
  const auto* c = dynamic_cast<const CMfgHoleChain*>(f);
  const FRHoleChain* data = c ? c->GetData() : nullptr;
  // Set before the test for an empty record, so chain can be non-null although the result is null.
  // A non-null result does imply a non-null chain, and the callers rely on that when they go on to
  // use it.
  if (chain) *chain = data;
  if (!data || data->GetHoleFeatures().num_entry() == 0) return nullptr;
  return data->GetHoleFeatures()[0];
}

// The edges between a milling feature's shared end faces and its created shell faces.
std::vector<int> OpeningEdges(const CMfgMillingFeature& m) {
  AFRList<int> ends, shells;
  m.GetSharedEndFaces(ends);
  m.GetCreatedShellFaces(shells);
  AFRList<int> edges;
  for (int i = 0; i < ends.num_entry(); ++i) {
    for (int k = 0; k < shells.num_entry(); ++k) {
      // One coedge is asked for per pair of faces, so a pair adds at most one edge; pairs that do
      // not meet are skipped.
      const MOD_COEDGE coedge = MOD_FACE(ends[i]).find_common_coedge(MOD_FACE(shells[k]));
      if (!coedge.data()) continue;
      const int edge = coedge.edge().data();
      if (edge) edges.add(edge);
    }
  }
  std::vector<int> out;
  for (int i = 0; i < edges.num_entry(); ++i) out.push_back(edges[i]);
  return out;
}

// The feature's radial extent (largest, smallest) about the line; false for a hole chain
// without segments.
bool RadialExtent(const CMfgFeature* f, const FRPosition& origin, const FRVector& axis,
                  double& rmax, double& rmin) {
  // Cleared first because a feature that is neither a hole chain nor a milling feature still
  // returns true, with an extent of 0 to 0.
  rmax = rmin = 0.0;
  if (f->GetModuleName() == MFG_MODULE_HOLE) {
    const auto* chain = dynamic_cast<const CMfgHoleChain*>(f);
    if (!chain) return false;
    CMfgList<CMfgObject*> holes;
    chain->GetMfgHoleFeatureList(holes);
    // Only the first hole of the chain is measured, at its first end; the deeper segments have no
    // say in where the chain opens.
    const auto* hole = holes.IsEmpty() ? nullptr : dynamic_cast<CMfgHoleFeature*>(holes.GetHead());
    if (!hole) return false;
    double hi[3], lo[3];
    hole->GetFirstEndMaxExtent(hi);
    hole->GetFirstEndMinExtent(lo);
    rmax = RadialDistance(FRPosition(hi), origin, axis);
    rmin = RadialDistance(FRPosition(lo), origin, axis);
    return true;
  }
  const auto* m = dynamic_cast<const CMfgMillingFeature*>(f);
  if (!m || !IsMillingModule(f->GetModuleName())) return true;
  // Only the end points of the edges are measured. If the first edge has radii 10 and 8, the
  // extent starts as 10 and 8; a second edge with 12 and 9 then raises rmax to 12 and leaves rmin
  // at 8.
  bool first = true;
  for (int edge : OpeningEdges(*m)) {
    const MOD_EDGE e(edge);
    const double d1 = RadialDistance(e.start_pos(), origin, axis);
    const double d2 = RadialDistance(e.end_pos(), origin, axis);
    if (first) {
      if (d1 > d2 + FR_RESABS)
        rmax = d1, rmin = d2;
      else if (d2 > d1 + FR_RESABS)
        rmax = d2, rmin = d1;
      first = false;
    }
    if (d1 > d2 + FR_RESABS || d2 > d1 + FR_RESABS) {
      const double big = d1 > d2 ? d1 : d2;
      const double small = d1 > d2 ? d2 : d1;
      if (big > rmax + FR_RESABS) rmax = big;
      if (small < rmin - FR_RESABS) rmin = small;
    }
  }
  return true;
}

// A feature that is not a CMfgTurnFeature yields a zero origin and a zero axis without any signal,
// so pass a turned feature when the distances measured in this frame matter.
void TurnFrame(const CMfgFeature* f, FRPosition& origin, FRVector& axis) {
  const auto* t = dynamic_cast<const CMfgTurnFeature*>(f);
  double a[3] = {0.0, 0.0, 0.0}, r[3] = {0.0, 0.0, 0.0};
  if (t) {
    t->GetTurnAxis(a);
    t->GetTurnAxisRefPosition(r);
  }
  origin = FRPosition(r);
  axis = FRVector(a[0], a[1], a[2]);
}

// Gives 0 for a feature that is not turned, as BottomRadius does, so the comparisons that use it
// need no null check of their own.
double TopRadius(const CMfgFeature* f) {
  const auto* t = dynamic_cast<const CMfgTurnFeature*>(f);
  return t ? t->GetTopCircleRadius() : 0.0;
}

double BottomRadius(const CMfgFeature* f) {
  const auto* t = dynamic_cast<const CMfgTurnFeature*>(f);
  return t ? t->GetBottomCircleRadius() : 0.0;
}

void AddOwners(const CMfgFaceAttribute* owners, const CMfgFeature* f,
               CMfgList<CMfgObject*>& candidates) {
  if (!owners) return;
  CMfgList<CMfgObject*> list;
  owners->GetFeatures(list);
  for (CMfgFeature* x : Features(list)) {
    // Owners from the feature's own module are left out, so a hole gains no other hole as
    // candidate and a pocket no feature of its own module. The Find keeps a feature that owns
    // several of the faces, or is already a parent, from being entered twice.
    if (x && !candidates.Find(x) && x->GetModuleName() != f->GetModuleName()) {
      candidates.AddTail(x);
    }
  }
}

// The owners of the face the turned-profile walk reaches from one of from's neighbours.
const CMfgFaceAttribute* WalkToOwner(int from, const AFRList<int>& own,
                                     const CMfgModuleMapper* mapper) {
  // Without a mapper or the bridge's function there is no walk, and faces without an owner simply
  // contribute no candidate.
  const auto bridge = fr::frontend::GetTurnMapperBridge();
  if (!mapper || !bridge.collectEndProfileFaces) return nullptr;
  // One list serves the walks from all neighbours, so what one walk records as visited is also
  // seen by the next.
  AFRList<int> visited;
  MODENT_LIST around;
  (void)MOD_FACE(from).get_adjacent_faces(around);
  for (int i = 0; i < around.num_ents(); ++i) {
    int face = around.get(i);
    // Starting on one of the feature's own faces would lead the walk back into the feature instead
    // of along the turned profile.
    if (own.find(face)) continue;
    int previous = from;
    (void)bridge.collectEndProfileFaces(*mapper, face, previous, visited, 0);
    // The owners are looked up on face after the call, since the walk hands back the face it
    // reached through that variable. The first neighbour whose walk ends on an owned face decides.
    if (const CMfgFaceAttribute* owners = CMfgFaceAttribute::Find(MOD_FACE(face))) return owners;
  }
  return nullptr;
}

}  // namespace

// Takes the features one at a time: hole chains first lose unsupported parents, then candidates
// are gathered from the existing parents and the faces around the opening, and one of them at most
// is linked. A feature for which no choice can be made keeps the links it has.
void CMfgFeatureInteraction::GenerateMillTurnInteractions(CMfgList<CMfgObject*>& features,
                                                          const CMfgModuleMapper* mapper, int body,
                                                          CMfgMillTurnRegion* region) {
  for (CMfgFeature* f : Features(features)) {
    if (!f) continue;
    // Must come before the parents are read below, or a parent that is about to be demoted would
    // still be offered as a candidate.
    if (f->GetModuleName() == MFG_MODULE_HOLE) DemoteUnsupportedHoleParents(f);
    CMfgList<CMfgObject*> candidates;
    (void)f->GetParentFeatures(candidates);
    CollectTurnParentCandidates(f, candidates, mapper, body, region);
    CMfgFeature* parent = nullptr;
    SelectTurnParent(f, candidates, parent);
    if (!parent) continue;
    // The link is entered on both features, since parent and child lists are kept separately.
    f->AddParentFeature(parent, MFG_INTERACTION_0);
    parent->AddChildFeature(f);
  }
}

void CMfgFeatureInteraction::DemoteUnsupportedHoleParents(CMfgFeature* feature) {
  const FRHoleChain* chain = nullptr;
  const FRHoleFeature* h = feature ? FirstHoleRecord(feature, &chain) : nullptr;
  if (!h) return;
  // A lone hole with end type 2 at both ends has no single supporting end to judge by, so its
  // parents stay as they are. With two or more holes in the chain the check goes on, whatever the
  // end types.
  if (h->GetEndType1() == 2 && h->GetEndType2() == 2 && chain->GetHoleFeatures().num_entry() == 1) {
    return;
  }
  const AFRList<int>& support = h->GetSupportEndFaces2();
  CMfgList<CMfgObject*> parents;
  (void)feature->GetParentFeatures(parents);
  // The loop runs over a local list of the parents, so unlinking them from the feature inside it
  // does not disturb the iteration.
  for (CMfgFeature* g : Features(parents)) {
    if (!g || g->GetModuleName() == MFG_MODULE_HOLE) continue;
    AFRList<int> faces;
    const int t = g->GetType();
    // Only these three types supply faces to compare. For a parent of another type the list stays
    // empty, so it counts as unsupported; the same happens to all parents outside the hole module
    // when the hole has no support faces.
    if (t == MFG_POCKET_FEATURE || t == MFG_SLOT_FEATURE || t == MFG_BOSS_FEATURE) {
      const auto* m = dynamic_cast<const CMfgMillingFeature*>(g);
      if (m) {
        m->GetCreatedEndFaces(faces);
        m->GetCreatedShellFaces(faces);
      }
    }
    bool supported = false;
    for (int i = 0; i < support.num_entry() && !supported; ++i) supported = faces.find(support[i]);
    if (supported) continue;
    // All four calls belong together: the parent link goes from both sides and the interacting
    // link comes in on both sides. Leaving one out would make the two features disagree about
    // their relation.
    feature->RemoveParentFeature(g);
    g->RemoveChildFeature(feature);
    feature->AddInteractingFeature(g);
    g->AddInteractingFeature(feature);
  }
}

void CMfgFeatureInteraction::CollectTurnParentCandidates(CMfgFeature* feature,
                                                         CMfgList<CMfgObject*>& candidates,
                                                         const CMfgModuleMapper* mapper, int body,
                                                         CMfgMillTurnRegion* region) {
  if (!region || !feature || feature->GetModuleName() == MFG_MODULE_TURN) return;
  // support holds the faces around the opening, which are searched for owners; own holds the
  // feature's own faces, which are passed over in that search.
  AFRList<int> support, own;
  const int module = feature->GetModuleName();
  if (module == MFG_MODULE_HOLE) {
    const FRHoleChain* chain = nullptr;
    const FRHoleFeature* h = FirstHoleRecord(feature, &chain);
    if (!h) return;
    support.push(h->GetSupportEndFaces2());
    // A single hole of end type 2 at both ends opens on two sides, so the faces at its first end
    // are searched as well.
    if (h->GetEndType1() == 2 && h->GetEndType2() == 2 &&
        chain->GetHoleFeatures().num_entry() == 1) {
      support.push(h->GetSupportEndFaces1());
    }
    (void)chain->GetFeatureFaces(own, 0);
  } else if (IsMillingModule(module)) {
    const auto* m = dynamic_cast<const CMfgMillingFeature*>(feature);
    if (!m) return;
    m->GetSharedEndFaces(support);
    feature->GetFeatureFaces(own);
  } else {
    return;
  }
  // The mapper is only needed for faces no feature owns.
  double a[3] = {0.0, 0.0, 0.0}, r[3] = {0.0, 0.0, 0.0};
  region->GetAxis(a);
  region->GetReferencePosition(r);
  const FRVector axis(a[0], a[1], a[2]);
  const FRPosition origin(r);
  const FRBox box = MOD_BODY(body).get_box();
  // The two ends of the part along the turning axis. With the z axis through the origin and a box
  // from (-50, -50, 0) to (50, 50, 100), e1 is (0, 0, 0) and e2 is (0, 0, 100).
  const FRPosition e1 = box.low().project(origin, axis);
  const FRPosition e2 = box.high().project(origin, axis);
  const FRUnitVector unit = normalise(axis);

  for (int i = 0; i < support.num_entry(); ++i) {
    const int face = support[i];
    if (own.find(face)) continue;
    const MOD_FACE f(face);
    mil_surf_type type = mil_surf_unknown;
    int simplified = 0;
    // A face whose surface type cannot be read is handled like a curved one: its own owners are
    // asked.
    if (!f.surf_type(type, simplified)) type = mil_surf_unknown;
    if (type == mil_surf_plane) {
      const FRUnitVector n = MILFace(face).GetPlanarNormal().GetValue();
      if (n == unit || n == -unit) {
        const FRBox faceBox = MILFace(face).GetBox().GetValue();
        const FRPosition p1 = faceBox.low().project(origin, axis);
        const FRPosition p2 = faceBox.high().project(origin, axis);
        // A plane square to the axis at either end of the part is passed over with its neighbours.
        // In a part reaching from z = 0 to z = 100, a face at z = 100 is dropped here, while a
        // shoulder at z = 40 goes on to the search below.
        if (p1 == e1 || p1 == e2 || p2 == e1 || p2 == e2) continue;
      }
      MODENT_LIST around;
      (void)f.get_adjacent_faces(around);
      // For a planar support face the owners of its neighbours are collected, not those of the
      // plane itself. The walk is only a fallback for a neighbour without an attribute.
      for (int k = 0; k < around.num_ents(); ++k) {
        const int g = around.get(k);
        if (own.find(g)) continue;
        const CMfgFaceAttribute* owners = CMfgFaceAttribute::Find(MOD_FACE(g));
        if (!owners) owners = WalkToOwner(g, own, mapper);
        AddOwners(owners, feature, candidates);
      }
      continue;
    }
    const CMfgFaceAttribute* owners = CMfgFaceAttribute::Find(f);
    if (!owners) owners = WalkToOwner(face, own, mapper);
    AddOwners(owners, feature, candidates);
  }
}

void CMfgFeatureInteraction::SelectTurnParent(CMfgFeature* feature,
                                              const CMfgList<CMfgObject*>& candidates,
                                              CMfgFeature*& parent) {
  if (!feature) return;
  // A sole candidate is taken without looking at its type; the sorting into elements and grooves
  // below applies only when there is a choice to make.
  if (candidates.GetCount() == 1) {
    if (auto* only = dynamic_cast<CMfgFeature*>(candidates.GetHead())) parent = only;
    return;
  }
  CMfgList<CMfgObject*> internal, external, grooves;
  int count = 0;
  for (CMfgFeature* c : Features(candidates)) {
    if (!c || !IsElementOrGroove(c)) continue;
    ++count;
    (c->GetType() == MFG_INTERNAL_ELEMENT   ? internal
     : c->GetType() == MFG_EXTERNAL_ELEMENT ? external
                                            : grooves)
        .AddTail(c);
  }
  if (count == 0) return;
  if (count == 1) {
    for (auto* list : {&internal, &external, &grooves}) {
      if (!list->IsEmpty()) parent = static_cast<CMfgFeature*>(list->GetHead());
    }
    return;
  }
  // j stands for internal elements, i for external elements and k for grooves; the three flags
  // select the final comparison below.
  const int j = internal.GetCount() ? 1 : 0;
  const int i = external.GetCount() ? 1 : 0;
  const int k = grooves.GetCount() ? 1 : 0;
  CMfgList<CMfgObject*> chosen;
  // Reduces one kind to a single representative, so that the final comparison meets at most one
  // internal element, one external element and one groove. Grooves are told apart by their radii,
  // elements by SelectElement.
  const auto pick = [&feature, &chosen](const CMfgList<CMfgObject*>& list, bool radii) {
    if (list.IsEmpty()) return;
    CMfgFeature* one = nullptr;
    if (list.GetCount() == 1) {
      one = static_cast<CMfgFeature*>(list.GetHead());
    } else if (radii) {
      SelectByRadii(feature, list, one);
    } else {
      SelectElement(feature, list, one);
    }
    if (one) chosen.AddTail(one);
  };
  // The order of these calls fixes the order within chosen: internal, external, groove.
  // SelectGrooveOrElement takes its axis from the first entry, so there it is the element's.
  pick(internal, false);
  pick(external, false);
  pick(grooves, true);
  if (chosen.GetCount() == 1) {
    parent = static_cast<CMfgFeature*>(chosen.GetHead());
    return;
  }
  if (i && j && !k) {
    SelectInternalOrExternalElement(feature, chosen, parent);
  } else if (k && (i || j) && !(i && j)) {
    SelectGrooveOrElement(feature, chosen, parent);
  } else if (i && j && k) {
    CMfgList<CMfgObject*> elements;
    auto pos = chosen.GetHeadPosition();
    CMfgObject* groove = nullptr;
    while (pos) {
      CMfgObject* o = chosen.GetNext(pos);
      if (static_cast<CMfgFeature*>(o)->GetType() == MFG_GROOVE_FEATURE) {
        groove = o;
      } else {
        elements.AddTail(o);
      }
    }
    // With all three kinds present the choice takes two rounds: internal against external first,
    // then the winner against the groove. If the first round leaves parent null, the groove is not
    // considered either.
    SelectInternalOrExternalElement(feature, elements, parent);
    if (parent && groove) {
      CMfgList<CMfgObject*> pair;
      pair.AddTail(groove);
      pair.AddTail(parent);
      SelectGrooveOrElement(feature, pair, parent);
    }
  }
}

void CMfgFeatureInteraction::SelectElement(CMfgFeature* feature,
                                           const CMfgList<CMfgObject*>& elements,
                                           CMfgFeature*& element) {
  const std::vector<CMfgFeature*> list = Features(elements);
  if (list.empty() || !list.front()) return;
  CMfgFeature* best = list.front();
  AFRList<int> all;
  for (CMfgFeature* c : list) {
    if (c) c->GetFeatureFaces(all);
  }
  // Keeps a running best and compares it with the elements in list order. Elements of different
  // type leave the best as it is; those of the same type are compared by position along the
  // turning axis.
  for (size_t n = 1; n < list.size(); ++n) {
    CMfgFeature* c = list[n];
    if (!c) continue;
    AFRList<int> bestFaces;
    best->GetFeatureFaces(bestFaces);
    bool touches = false;
    // An element without faces touches nothing.
    if (bestFaces.num_entry() > 0) {
      MODENT_LIST around;
      (void)MOD_FACE(bestFaces[0]).get_adjacent_faces(around);
      for (int k = 0; k < around.num_ents() && !touches; ++k) touches = all.find(around.get(k));
    }
    // When the best does not touch, the radii decide between it and the current element at once,
    // and the rest of the list is not visited.
    if (!touches) {
      CMfgList<CMfgObject*> pair;
      pair.AddTail(best);
      pair.AddTail(c);
      SelectByRadii(feature, pair, element);
      return;
    }
    if (best->GetType() != c->GetType()) continue;
    const auto* tb = dynamic_cast<const CMfgTurnFeature*>(best);
    const auto* tc = dynamic_cast<const CMfgTurnFeature*>(c);
    if (!tb || !tc) continue;
    double pb[3], pc[3], ac[3];
    tb->GetTopRefPosition(pb);
    tc->GetTopRefPosition(pc);
    tc->GetTurnAxis(ac);
    const FRVector along(ac[0], ac[1], ac[2]);
    // Looks for the coordinate axis the turning axis runs along, in either direction, and prefers
    // the element with the lower top reference there. With turning along z, a best at z = 30 gives
    // way to an element at z = 12. An oblique axis changes nothing, and a difference within
    // FR_RESABS keeps the earlier element.
    for (int axisIndex = 0; axisIndex < 3; ++axisIndex) {
      const FRVector unit(axisIndex == 0, axisIndex == 1, axisIndex == 2);
      if (parallel(along, unit) == 0) continue;
      if (pc[axisIndex] < pb[axisIndex] - FR_RESABS) best = c;
      break;
    }
  }
  element = best;
}

void CMfgFeatureInteraction::SelectByRadii(CMfgFeature* feature,
                                           const CMfgList<CMfgObject*>& turned,
                                           CMfgFeature*& chosen) {
  const std::vector<CMfgFeature*> list = Features(turned);
  if (list.empty() || !list.front() || !feature) return;
  // The first entry is the fallback: it stands when the feature cannot be measured or when no
  // entry passes the test below.
  chosen = list.front();
  FRPosition origin;
  FRVector axis;
  TurnFrame(list.front(), origin, axis);
  double rmax = 0.0, rmin = 0.0;
  if (!RadialExtent(feature, origin, axis, rmax, rmin)) return;
  for (CMfgFeature* c : list) {
    if (!c) continue;
    const double rt = TopRadius(c);
    const double rb = BottomRadius(c);
    bool pass = false;
    // Compares radii with an opening of, say, rmin 22 and rmax 28. A groove with bottom 20 and top
    // 30 passes because it encloses the opening; an external element with bottom 20 and top 25
    // passes as both lie below; an internal one with bottom 25 and top 30 passes as both lie
    // above. The first entry to pass wins.
    switch (c->GetType()) {
      case MFG_GROOVE_FEATURE:
        pass = rb < rmin - FR_RESABS && rt > rmax + FR_RESABS;
        break;
      case MFG_EXTERNAL_ELEMENT:
        pass = rb < rmin - FR_RESABS && rt < rmax - FR_RESABS;
        break;
      case MFG_INTERNAL_ELEMENT:
        pass = rb > rmin + FR_RESABS && rt > rmax + FR_RESABS;
        break;
      default:
        break;
    }
    if (pass) {
      chosen = c;
      return;
    }
  }
}

void CMfgFeatureInteraction::SelectInternalOrExternalElement(CMfgFeature* feature,
                                                             const CMfgList<CMfgObject*>& pair,
                                                             CMfgFeature*& element) {
  if (!feature || pair.IsEmpty()) return;
  auto* a = dynamic_cast<CMfgFeature*>(pair.GetHead());
  auto* b = dynamic_cast<CMfgFeature*>(pair.GetTail());
  if (!a || !b) return;
  // Prefers whichever of the two is external and leaves element untouched when neither is.
  const auto external = [&] {
    if (a->GetType() == MFG_EXTERNAL_ELEMENT) {
      element = a;
    } else if (b->GetType() == MFG_EXTERNAL_ELEMENT) {
      element = b;
    }
  };
  const int module = feature->GetModuleName();
  // Decided by type before the module is looked at, so a simple hole goes to the external element
  // without any comparison of its ends.
  if (feature->GetType() == MFG_SIMPLE_HOLE) {
    external();
    return;
  }
  if (IsMillingModule(module)) {
    const auto* m = dynamic_cast<const CMfgMillingFeature*>(feature);
    if (!m) return;
    const double draft = m->GetDraftAngle();
    // With a draft, the element whose first face carries the centroid of the top profile is
    // chosen; a itself is tried first, and if neither face carries it element stays unchanged.
    // Without a draft the external element is preferred.
    if (draft >= FR_RESABS || draft <= -FR_RESABS) {
      double c[3];
      m->GetTopProfileCentroid(c);
      const auto onFirstFace = [&c](const CMfgFeature* x) {
        AFRList<int> faces;
        x->GetFeatureFaces(faces);
        return faces.num_entry() > 0 && MOD_FACE(faces[0]).isOnFace(FRPosition(c), 0) != 0;
      };
      if (onFirstFace(a)) {
        element = a;
      } else if (onFirstFace(b)) {
        element = b;
      }
    } else {
      external();
    }
    return;
  }
  if (module != MFG_MODULE_HOLE) return;
  const auto* chain = dynamic_cast<const CMfgHoleChain*>(feature);
  if (!chain) return;
  CMfgList<CMfgObject*> holes;
  chain->GetMfgHoleFeatureList(holes);
  if (holes.IsEmpty()) return;
  // In a chain of one hole, head and tail are the same hole, and both rounds below then give the
  // same faces.
  const auto* h1 = dynamic_cast<const CMfgHoleFeature*>(holes.GetHead());
  const auto* h2 = dynamic_cast<const CMfgHoleFeature*>(holes.GetTail());
  if (!h1 || !h2) return;
  // Returns the larger of the hole's two radii and fills in the support faces at that end. Equal
  // radii are settled by a through end, the first before the second; with neither, the result is 0
  // and the list stays empty.
  const auto wider = [](const CMfgHoleFeature* h, AFRList<int>& faces) {
    const double r1 = h->GetRadiusAtExtent1();
    const double r2 = h->GetRadiusAtExtent2();
    if (r1 > r2 + FR_RESABS) {
      h->GetSupportEndFaces1(faces);
      return r1;
    }
    if (r2 > r1 + FR_RESABS) {
      h->GetSupportEndFaces2(faces);
      return r2;
    }
    if (h->GetEndType1() == MFG_END_THROUGH) {
      h->GetSupportEndFaces1(faces);
      return r1;
    }
    if (h->GetEndType2() == MFG_END_THROUGH) {
      h->GetSupportEndFaces2(faces);
      return r2;
    }
    return 0.0;
  };
  AFRList<int> f1, f2;
  const double w1 = wider(h1, f1);
  const double w2 = wider(h2, f2);
  // The first hole's faces are used only when it is clearly wider: radii 6 and 4 give f1, while 6
  // and 6 give f2. An empty list leaves element unchanged.
  const AFRList<int>& faces = w2 + FR_RESABS < w1 ? f1 : f2;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const CMfgFaceAttribute* owners = CMfgFaceAttribute::Find(MOD_FACE(faces[i]));
    if (!owners) continue;
    CMfgList<CMfgObject*> list;
    owners->GetFeatures(list);
    for (CMfgFeature* x : Features(list)) {
      if (x == a || x == b) {
        element = x;
        return;
      }
    }
  }
}

void CMfgFeatureInteraction::SelectGrooveOrElement(CMfgFeature* feature,
                                                   const CMfgList<CMfgObject*>& pair,
                                                   CMfgFeature*& chosen) {
  if (!feature || pair.GetCount() < 2) return;
  auto* a = dynamic_cast<CMfgFeature*>(pair.GetHead());
  auto* b = dynamic_cast<CMfgFeature*>(pair.GetTail());
  if (!a || !b) return;
  // g becomes b only when b is the groove and a is not; otherwise it is a, also when neither is a
  // groove. e is the other one.
  CMfgFeature* g = a->GetType() == MFG_GROOVE_FEATURE || b->GetType() != MFG_GROOVE_FEATURE ? a : b;
  CMfgFeature* e = g == a ? b : a;
  const double rtE = TopRadius(e);
  const double rbE = BottomRadius(e);
  FRPosition origin;
  FRVector axis;
  TurnFrame(a, origin, axis);
  const int module = feature->GetModuleName();
  if (IsMillingModule(module)) {
    const auto* m = dynamic_cast<const CMfgMillingFeature*>(feature);
    if (!m) return;
    // The element wins only if all opening edges start beyond its top radius and end beyond its
    // bottom radius. With both radii 20, an edge from 22 to 25 keeps outside true, and one
    // starting at 18 gives the groove. With no opening edges the element is chosen.
    bool outside = true;
    for (int edge : OpeningEdges(*m)) {
      const MOD_EDGE ed(edge);
      if (!(RadialDistance(ed.start_pos(), origin, axis) > rtE + FR_RESABS &&
            RadialDistance(ed.end_pos(), origin, axis) > rbE + FR_RESABS)) {
        outside = false;
      }
    }
    chosen = outside ? e : g;
    return;
  }
  if (module != MFG_MODULE_HOLE) return;
  const auto* groove = dynamic_cast<const CMfgTurnFeature*>(g);
  const int location = groove ? groove->GetFeatureLocationType() : 0;
  // For a hole, an internal groove loses to an external element by location alone, before any hole
  // is measured.
  if ((location == MFG_TURN_LOCATION_INTERNAL || location == MFG_TURN_LOCATION_INTERNAL_LEFT ||
       location == MFG_TURN_LOCATION_INTERNAL_RIGHT) &&
      e->GetType() == MFG_EXTERNAL_ELEMENT) {
    chosen = e;
    return;
  }
  const auto* chain = dynamic_cast<const CMfgHoleChain*>(feature);
  if (!chain) return;
  CMfgList<CMfgObject*> holes;
  chain->GetMfgHoleFeatureList(holes);
  const auto* hole = holes.IsEmpty() ? nullptr : dynamic_cast<CMfgHoleFeature*>(holes.GetHead());
  if (!hole) return;
  double hi[3], lo[3];
  hole->GetFirstEndMaxExtent(hi);
  hole->GetFirstEndMinExtent(lo);
  // The same test as for milling features, with the extents of the first hole's first end in place
  // of edge ends: the maximum must exceed the top radius and the minimum the bottom radius, or the
  // groove is taken.
  chosen = RadialDistance(FRPosition(hi), origin, axis) > rtE + FR_RESABS &&
                   RadialDistance(FRPosition(lo), origin, axis) > rbE + FR_RESABS
               ? e
               : g;
}
