/*
 * Works out which features lie on which others by marking faces of the body. Features first mark
 * the faces they create, with a role of 1 for side faces and 2 for end faces; linking then looks
 * up the marks on the faces each feature shares, and the owners found there become its parents.
 * Mutual parents are resolved afterwards, the helper links to hole segments are cleared, and the
 * marks are removed through the faces kept in m_faces. RemoveFeatureLinks needs no marks and can
 * detach a feature at any time, as has to happen before one is deleted.
 */
#include "frontend/interactions/CMfgFeatureInteraction.h"

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "features/CMfgFeature.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgPatternFeature.h"
#include "frontend/detail/FeatureLists.h"
#include "mappers/CMfgCallBack.h"
#include "modeler/attributes/LiveAttribs.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <set>
#include <vector>

namespace {

using fr::frontend::detail::CollectAncestors;
using fr::frontend::detail::Features;
using fr::frontend::detail::ParentStep;

// All attribute functions go through this one registry, which the attribute's constructor and
// destructor keep up to date.
LiveAttribs<CMfgInteractionAttribute>& InteractionAttributes() {
  return LiveAttribs<CMfgInteractionAttribute>::instance();
}

bool IsHoleSegment(const CMfgFeature* f) { return f->GetType() == MFG_HOLE_FEATURE; }

bool IsHoleChain(const CMfgFeature* f) {
  const int t = f->GetType();
  // The range test depends on the order of the type codes: a code placed between these two counts
  // as a hole chain as well.
  return t == MFG_HOLE_CHAIN || (t >= MFG_COMPOUND_HOLE_FEATURE && t <= MFG_TAPER_HOLE);
}

bool IsPocketSlotBoss(const CMfgFeature* f) {
  const int t = f->GetType();
  return t == MFG_POCKET_FEATURE || t == MFG_SLOT_FEATURE || t == MFG_BOSS_FEATURE;
}

bool IsPattern(const CMfgFeature* f) {
  const int t = f->GetType();
  return t == MFG_LINEAR_PATTERN_FEATURE || t == MFG_RECTANGULAR_PATTERN_FEATURE ||
         t == MFG_CIRCULAR_PATTERN_FEATURE;
}

// Gives the segments in chain order, which LinkOne relies on to find the two ends of the chain.
// Anything that is not a chain gives an empty result.
std::vector<CMfgHoleFeature*> Segments(CMfgFeature* chain) {
  std::vector<CMfgHoleFeature*> out;
  auto* c = dynamic_cast<CMfgHoleChain*>(chain);
  if (!c) return out;
  CMfgList<CMfgObject*> members;
  c->GetMfgHoleFeatureList(members);
  for (CMfgFeature* m : Features(members)) {
    if (auto* s = dynamic_cast<CMfgHoleFeature*>(m)) out.push_back(s);
  }
  return out;
}

void LinkParent(CMfgFeature* child, CMfgFeature* parent, MfgInteractionType type) {
  // A feature can turn up as an owner of a face it shares itself, so a link to itself is dropped
  // here.
  if (!child || !parent || child == parent) return;
  // The interaction type is handed over on the child's side only, and IsParentOf reads it back
  // from there.
  child->AddParentFeature(parent, type);
  parent->AddChildFeature(child);
}

// Removes one direction only. If the two features are also linked the other way round, that link
// stays and needs a second call with the arguments swapped.
void Unlink(CMfgFeature* child, CMfgFeature* parent) {
  parent->RemoveChildFeature(child);
  child->RemoveParentFeature(parent);
}

void MakeInteracting(CMfgFeature* a, CMfgFeature* b) {
  a->AddInteractingFeature(b);
  b->AddInteractingFeature(a);
}

bool IsParentOf(CMfgFeature* parent, CMfgFeature* child, MfgInteractionType& type) {
  return child->GetParentFeatureInteractionType(parent, type) != 0;
}

int Notify(int code) { return fr::mappers::NotifyHost(code); }

}  // namespace

// --- The interaction attribute ---------------------------------------------------------

void CMfgInteractionAttribute::DefineAttribute(const MOD_ENT& entity) {
  InteractionAttributes().define("KOR_AFR_CVINTERACTION_ATTRIBUTE", entity);
}

void CMfgInteractionAttribute::RemoveDefinition() {
  InteractionAttributes().detachAll(
      [](const CMfgInteractionAttribute* attribute) { return attribute->m_face; });
}

int CMfgInteractionAttribute::IsDefined() { return InteractionAttributes().definition() ? 1 : 0; }

CMfgInteractionAttribute* CMfgInteractionAttribute::Find(const MOD_FACE& face) {
  return InteractionAttributes().on(face.data());
}

void CMfgInteractionAttribute::Attach(const MOD_FACE& face, CMfgFeature* feature,
                                      MfgInteractionType role) {
  CMfgInteractionAttribute* attribute = Find(face);
  // A face carries one attribute that lists all its features, so an existing one is reused.
  if (!attribute) attribute = InteractionAttributes().attach(face);
  if (attribute) attribute->AddFeature(feature, role);
}

void CMfgInteractionAttribute::Remove(const MOD_FACE& face) {
  InteractionAttributes().detach(
      face.data(), [](const CMfgInteractionAttribute* attribute) { return attribute->m_face; });
}

void CMfgInteractionAttribute::AddFeature(CMfgFeature* feature, MfgInteractionType role) {
  // The first role given to a feature on a face stays. A feature recorded with role 2 and then
  // with role 1 keeps role 2, so the order of the Record calls matters.
  if (m_features.find(feature)) return;
  m_features.append(feature);
  // Both lists grow together, because GetFeature reads the feature and its role at the same index.
  m_roles.append(role);
}

void CMfgInteractionAttribute::GetFeature(CMfgFeature*& feature, MfgInteractionType& role,
                                          int index) const {
  // An index out of range leaves a null feature and MFG_INTERACTION_0, which callers detect by the
  // null.
  feature = nullptr;
  role = MFG_INTERACTION_0;
  if (index < 0 || index >= m_features.num_entry()) return;
  feature = m_features[index];
  role = static_cast<MfgInteractionType>(m_roles[index]);
}

CMfgInteractionAttribute::CMfgInteractionAttribute(const MOD_FACE& face,
                                                   const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(face.entity(), definition), m_face(face.data()) {
  InteractionAttributes().add(this);
}

CMfgInteractionAttribute::~CMfgInteractionAttribute() { InteractionAttributes().remove(this); }

// --- The run ---------------------------------------------------------------------------

void CMfgFeatureInteraction::Generate(CMfgList<CMfgObject*>& features) {
  if (features.IsEmpty()) return;
  // A 0 from the host ends the run here, before any face is marked, so there is nothing to remove.
  if (Notify(18) == 0) return;
  AttachInteractionAttributes(features);
  LinkParentsAndChildren(features);
  ResolveMutualParents(features);
  PropagateIslands(features);
  // Has to come after linking, which uses the segments as stepping stones to their chains.
  UnlinkHoleSegments(features);
  RemoveAttributes();
  (void)Notify(20);
}

// Links features that join a set already related. Marks are made for the full list, so that an
// added feature can find an older one as its parent, but only the added features look for parents.
void CMfgFeatureInteraction::GenerateForAddedFeatures(CMfgList<CMfgObject*>& added,
                                                      CMfgList<CMfgObject*>& full) {
  if (added.IsEmpty()) return;
  auto pos = added.GetHeadPosition();
  while (pos) {
    CMfgObject* o = added.GetNext(pos);
    if (!full.Find(o)) full.AddTail(o);
  }
  AttachInteractionAttributes(full);
  LinkParentsAndChildren(added);
  ResolveMutualParents(added);
  PropagateIslands(full);
  UnlinkHoleSegments(full);
  RemoveAttributes();
}

void CMfgFeatureInteraction::Record(int face, CMfgFeature* feature, MfgInteractionType role) {
  CMfgInteractionAttribute::Attach(MOD_FACE(face), feature, role);
  // Only a face that really carries an attribute is noted, since RemoveAttributes goes by m_faces
  // alone. Marks should therefore be made through Record and not by calling Attach directly.
  if (CMfgInteractionAttribute::Find(MOD_FACE(face))) (void)m_faces.add(face);
}

void CMfgFeatureInteraction::AttachHoleFeatureAttributes(CMfgFeature* segment) {
  auto* s = dynamic_cast<CMfgHoleFeature*>(segment);
  if (!s) return;
  AFRList<int> faces;
  s->GetShellFaces(faces);
  for (int i = 0; i < faces.num_entry(); ++i) Record(faces[i], s, MFG_INTERACTION_1);
  faces.clear();
  s->GetEndFaces1(faces);
  for (int i = 0; i < faces.num_entry(); ++i) Record(faces[i], s, MFG_INTERACTION_2);
  faces.clear();
  s->GetEndFaces2(faces);
  for (int i = 0; i < faces.num_entry(); ++i) Record(faces[i], s, MFG_INTERACTION_2);
}

void CMfgFeatureInteraction::AttachMillingFeatureAttributes(CMfgFeature* feature) {
  auto* m = dynamic_cast<CMfgMillingFeature*>(feature);
  if (!m) return;
  AFRList<int> ends;
  m->GetCreatedEndFaces(ends);
  // End faces are recorded before side and fillet faces, so a face that appears in both groups
  // keeps the end role.
  for (int i = 0; i < ends.num_entry(); ++i) Record(ends[i], m, MFG_INTERACTION_2);
  AFRList<int> sides;
  m->GetCreatedShellFaces(sides);
  m->GetSideFilletFaces(sides);
  m->GetTopFilletFaces(sides);
  m->GetBottomFilletFaces(sides);
  for (int i = 0; i < sides.num_entry(); ++i) Record(sides[i], m, MFG_INTERACTION_1);
}

void CMfgFeatureInteraction::AttachInteractionAttributes(CMfgList<CMfgObject*>& features) {
  for (CMfgFeature* f : Features(features)) {
    if (!f) continue;
    if (IsHoleChain(f)) {
      for (CMfgHoleFeature* s : Segments(f)) AttachHoleFeatureAttributes(s);
    } else if (IsPocketSlotBoss(f) || f->GetType() == MFG_MCVOL_FEATURE) {
      AttachMillingFeatureAttributes(f);
      auto* m = dynamic_cast<CMfgMillingFeature*>(f);
      if (m && m->AreIslandsPresent()) {
        CMfgList<CMfgObject*> islands;
        (void)m->GetIslandFeatures(islands);
        // Islands are marked together with their host, so they are found as owners even when they
        // are not entries of the list themselves.
        for (CMfgFeature* i : Features(islands)) AttachMillingFeatureAttributes(i);
      }
    } else if (IsPattern(f)) {
      CMfgList<CMfgObject*> members;
      static_cast<CMfgPatternFeature*>(f)->GetFeatures(members);
      // A pattern makes no marks of its own. Its members do, by the same rules, and this also
      // reaches a pattern inside a pattern.
      AttachInteractionAttributes(members);
    }
  }
}

void CMfgFeatureInteraction::LinkParentsAndChildren(CMfgList<CMfgObject*>& features) {
  CMfgList<CMfgObject*> islands;
  for (CMfgFeature* f : Features(features)) {
    if (!f) continue;
    // When the host stops the run, only the linking ends early. The callers still go on to resolve
    // what was linked and to remove the marks.
    if (!LinkOne(f, islands)) break;
  }
  auto pos = islands.GetHeadPosition();
  while (pos) {
    CMfgObject* island = islands.GetNext(pos);
    // An island now belongs to its host's island list, so it leaves the top-level list. This waits
    // until the loop is over because islands are gathered from all features, pattern members
    // included.
    if (auto found = features.Find(island)) features.RemoveAt(found);
  }
}

// Links one feature to the owners of the faces it shares and collects bosses that became islands.
// The result is false when the host asks to stop, which it can do after each feature.
bool CMfgFeatureInteraction::LinkOne(CMfgFeature* f, CMfgList<CMfgObject*>& islands) {
  const auto owners = [](int face) {
    std::vector<std::pair<CMfgFeature*, MfgInteractionType>> out;
    CMfgInteractionAttribute* a = CMfgInteractionAttribute::Find(MOD_FACE(face));
    for (int i = 0; a && i < a->GetCount(); ++i) {
      CMfgFeature* x = nullptr;
      MfgInteractionType t = MFG_INTERACTION_0;
      a->GetFeature(x, t, i);
      if (x) out.emplace_back(x, t);
    }
    return out;
  };
  // A segment owner links itself and hands on its chain; null when it has none.
  const auto throughSegment = [f](CMfgFeature* x, MfgInteractionType t) -> CMfgFeature* {
    if (!IsHoleSegment(x)) return x;
    // This link to the segment is temporary and is cleared by UnlinkHoleSegments, while the link
    // to the chain made by the caller stays.
    LinkParent(f, x, t);
    return static_cast<CMfgHoleFeature*>(x)->GetMfgHoleChain();
  };

  if (IsHoleChain(f)) {
    const std::vector<CMfgHoleFeature*> segments = Segments(f);
    if (!segments.empty()) {
      AFRList<int> shared;
      // The outer ends of a chain are the second end of its first segment and the first end of its
      // last one. Faces between segments are not looked up; with a single segment both ends come
      // from it.
      segments.front()->GetSupportEndFaces2(shared);
      AFRList<int> last;
      segments.back()->GetSupportEndFaces1(last);
      shared.add(last);
      for (int i = 0; i < shared.num_entry(); ++i) {
        for (auto [x, t] : owners(shared[i])) {
          // Segments are passed over as owners, so a chain does not become the child of a hole
          // segment through these faces.
          if (!IsHoleSegment(x)) LinkParent(f, x, t);
        }
      }
    }
  } else if (IsPocketSlotBoss(f)) {
    auto* m = static_cast<CMfgMillingFeature*>(f);
    const bool boss = f->GetType() == MFG_BOSS_FEATURE;
    AFRList<int> ends;
    m->GetSharedEndFaces(ends);
    for (int i = 0; i < ends.num_entry(); ++i) {
      for (auto [x, t] : owners(ends[i])) {
        const bool wasSegment = IsHoleSegment(x);
        CMfgFeature* parent = throughSegment(x, t);
        if (!parent) continue;
        // A boss on a hole is linked like any other child. On a milling feature it is offered as
        // an island instead.
        if (wasSegment || !boss) {
          LinkParent(f, parent, t);
        } else if (auto* host = dynamic_cast<CMfgMillingFeature*>(parent)) {
          if (host->AddIslandFeature(f) == 1) {
            if (!islands.Find(f)) islands.AddTail(f);
            // Only the boss's side gets a parent link here, as the host keeps it in its island
            // list and not among its children. RemoveFeatureLinks treats islands separately for
            // this reason.
            f->AddParentFeature(parent, t);
          }
        }
      }
    }
    AFRList<int> created;
    m->GetCreatedShellFaces(created);
    // Side faces are considered only for pockets and slots that create a side face of their own.
    if (!boss && created.num_entry() > 0) {
      AFRList<int> sides;
      m->GetSharedShellFaces(sides);
      m->GetVirtualShellFaces(sides);
      for (int i = 0; i < sides.num_entry(); ++i) {
        for (auto [x, t] : owners(sides[i])) {
          CMfgFeature* parent = throughSegment(x, t);
          if (!parent) continue;
          // Two features of the pocket module may share side faces merely because they are stacked
          // along one axis. CheckStackedParent then refuses the link in one direction.
          if (f->GetModuleName() == MFG_MODULE_POCKET &&
              parent->GetModuleName() == MFG_MODULE_POCKET && CheckStackedParent(f, parent) == 0) {
            continue;
          }
          LinkParent(f, parent, t);
        }
      }
    }
  } else if (IsPattern(f)) {
    CMfgList<CMfgObject*> members;
    static_cast<CMfgPatternFeature*>(f)->GetFeatures(members);
    bool go = true;
    for (CMfgFeature* m : Features(members)) {
      if (!m) continue;
      // Members are linked one by one as if they stood alone, and the links are then lifted to the
      // pattern below.
      if (!LinkOne(m, islands)) {
        go = false;
        break;
      }
    }
    std::set<CMfgFeature*> handledChildren, handledParents;
    for (CMfgFeature* m : Features(members)) {
      if (!m) continue;
      CMfgList<CMfgObject*> children;
      (void)m->GetChildFeatures(children);
      for (CMfgFeature* c : Features(children)) {
        if (!c) continue;
        Unlink(c, m);
        // The set keeps the pattern from linking the same child twice. If four members each have
        // pocket P as a child, the four links are replaced by one from P to the pattern.
        if (handledChildren.insert(c).second) LinkParent(c, f, MFG_INTERACTION_0);
      }
      CMfgList<CMfgObject*> parents;
      (void)m->GetParentFeatures(parents);
      for (CMfgFeature* g : Features(parents)) {
        if (!g) continue;
        Unlink(m, g);
        if (handledParents.count(g)) continue;
        // The link to g is already gone, so the count covers the parents of m not yet visited. A
        // boss is passed over while others remain, and since it is not entered as handled, another
        // member may still bring it in.
        if (g->GetType() == MFG_BOSS_FEATURE && m->NumParentFeatures() > 0) continue;
        handledParents.insert(g);
        LinkParent(f, g, MFG_INTERACTION_0);
      }
    }
    // The stop is acted on only now, after the lifting, so that members linked before it do not
    // keep links that belong to the pattern.
    if (!go) {
      (void)Notify(19);
      return false;
    }
  }
  return Notify(19) != 0;
}

void CMfgFeatureInteraction::ResolveMutualParents(CMfgList<CMfgObject*>& features) {
  for (CMfgFeature* f : Features(features)) {
    if (!f) continue;
    CMfgList<CMfgObject*> parents;
    (void)f->GetParentFeatures(parents);
    std::vector<CMfgFeature*> snapshot = Features(parents);
    for (size_t k = 0; k < snapshot.size(); ++k) {
      CMfgFeature* g = snapshot[k];
      MfgInteractionType t1 = MFG_INTERACTION_0, t2 = MFG_INTERACTION_0;
      // The snapshot can be out of date, so both directions are tested on the current links. Once
      // a pair is settled, meeting it again from g's side changes nothing.
      if (!g || !IsParentOf(g, f, t1) || !IsParentOf(f, g, t2)) continue;
      // The link over an end face wins over the one over a side face. If f lies on a side of g (1)
      // and g on an end of f (2), f stops being a child of g and stays its parent.
      if (t1 == MFG_INTERACTION_1 && t2 == MFG_INTERACTION_2) {
        Unlink(f, g);
      } else if (t1 == MFG_INTERACTION_2 && t2 == MFG_INTERACTION_1) {
        Unlink(g, f);
      } else {
        // Neither direction has precedence, for instance with 2 and 2, so both links give way to a
        // symmetric relation without parent or child.
        Unlink(f, g);
        Unlink(g, f);
        MakeInteracting(f, g);
      }
    }
  }
}

void CMfgFeatureInteraction::UnlinkHoleSegments(CMfgList<CMfgObject*>& features) {
  for (CMfgFeature* f : Features(features)) {
    if (!f || !IsHoleChain(f)) continue;
    // The chain itself keeps its links. This takes out only the segments, together with the links
    // other features made to them in throughSegment.
    for (CMfgHoleFeature* s : Segments(f)) RemoveFeatureLinks(s);
  }
}

void CMfgFeatureInteraction::RemoveAttributes() {
  for (int i = 0; i < m_faces.num_entry(); ++i) {
    CMfgInteractionAttribute::Remove(MOD_FACE(m_faces[i]));
  }
}

void CMfgFeatureInteraction::RemoveFeatureLinks(CMfgFeature* f) {
  if (!f) return;
  // The relations are read into local lists first, because the calls below change the feature's
  // own lists while these are being walked.
  CMfgList<CMfgObject*> parents, children, interacting;
  (void)f->GetParentFeatures(parents);
  (void)f->GetChildFeatures(children);
  (void)f->GetInteractingFeatures(interacting);
  const bool boss = f->GetType() == MFG_BOSS_FEATURE;
  for (CMfgFeature* g : Features(parents)) {
    if (!g) continue;
    // An island leaves the island list of any milling host, cavity volumes included, so
    // that no host keeps a feature that is about to be deleted.
    auto* host = dynamic_cast<CMfgMillingFeature*>(g);
    if (boss && host) host->RemoveIslandFeature(f);
    g->RemoveChildFeature(f);
    f->RemoveParentFeature(g);
  }
  for (CMfgFeature* c : Features(children)) {
    if (!c) continue;
    c->RemoveParentFeature(f);
    f->RemoveChildFeature(c);
  }
  if (IsPocketSlotBoss(f) || f->GetType() == MFG_MCVOL_FEATURE) {
    auto* m = static_cast<CMfgMillingFeature*>(f);
    CMfgList<CMfgObject*> islands;
    (void)m->GetIslands(islands);
    // Islands hold a parent link to f but may be missing from its children, so the loop over
    // children alone would leave them pointing at f.
    for (CMfgFeature* i : Features(islands)) {
      if (!i) continue;
      m->RemoveIslandFeature(i);
      i->RemoveParentFeature(f);
    }
  }
  for (CMfgFeature* x : Features(interacting)) {
    if (!x) continue;
    x->RemoveInteractingFeature(f);
    f->RemoveInteractingFeature(x);
  }
}

int CMfgFeatureInteraction::CollectPocketAncestors(CMfgFeature* f, CMfgList<CMfgObject*>& out) {
  const auto isPocketDepression = [](CMfgFeature* g) {
    auto* m = dynamic_cast<CMfgMillingFeature*>(g);
    return m && g->GetModuleName() == MFG_MODULE_POCKET && m->GetVolumeType() == 1;
  };
  if (!f || !isPocketDepression(f)) return 0;
  return CollectAncestors(f, out, [&isPocketDepression](CMfgFeature*, CMfgFeature* p) {
    // Skipping also ends the walk along that link: a pocket reachable only through some other kind
    // of feature is not collected.
    return isPocketDepression(p) ? ParentStep::follow : ParentStep::skip;
  });
}

// Decides whether b may be the parent of a across a shared side face. For two features given, 0
// comes only when both are milling features with the same axis direction and a lies behind b along
// it; whenever a comparison is impossible, the answer is 1 and the link is allowed.
int CMfgFeatureInteraction::CheckStackedParent(CMfgFeature* a, CMfgFeature* b) {
  if (!a || !b) return 0;
  const auto milling = [](const CMfgFeature* f) {
    const int t = f->GetType();
    return t == MFG_MILLING_FEATURE || IsPocketSlotBoss(f);
  };
  if (!milling(a) || !milling(b)) return 1;
  auto* ma = static_cast<CMfgMillingFeature*>(a);
  auto* mb = static_cast<CMfgMillingFeature*>(b);
  double axisA[3] = {0, 0, 0}, axisB[3] = {0, 0, 0};
  ma->GetAxis(axisA);
  mb->GetAxis(axisB);
  const FRUnitVector ua(axisA[0], axisA[1], axisA[2]);
  const FRUnitVector ub(axisB[0], axisB[1], axisB[2]);
  const double d = ua % ub;
  // The dot product of the unit axes must be within 0.0001 of 1, an angle of about 0.8 degrees.
  // Opposite axes give -1 and therefore do not count as stacked.
  if (!(d > 1.0 - 0.0001 && d < 1.0 + 0.0001)) return 1;
  AFRList<int> endsA, endsB;
  ma->GetSecondEndFaces(endsA);
  mb->GetSecondEndFaces(endsB);
  if (endsA.num_entry() == 0 || endsB.num_entry() == 0) return 1;
  const auto startMid = [](int face, FRPosition& p) {
    MODENT_LIST coedges;
    (void)MOD_FACE(face).GetAllCoedges(&coedges);
    if (coedges.num_ents() == 0) return false;
    // The middle of the first edge stands in for the position of the whole face. A face without
    // edges has no such point, and the caller then answers 1.
    const MOD_EDGE edge = MOD_COEDGE(coedges.get(0)).edge();
    if (edge.isNULL()) return false;
    p = edge.mid_pos();
    return true;
  };
  FRPosition pa, pb;
  if (!startMid(endsA[0], pa) || !startMid(endsB[0], pb)) return 1;
  const FRUnitVector v(pa.x() - pb.x(), pa.y() - pb.y(), pa.z() - pb.z());
  // With the axis (0, 0, 1) and points above each other, a at z 5 and b at z 20 give -1 and the
  // link is refused; swapped, they give 1 and it is allowed. Points at equal height give 0, which
  // also allows it.
  return v % ub <= -0.0001 ? 0 : 1;
}
