/*
 * Keeps the faces of one recognised feature as three linked lists of nodes (created, shared and
 * blend), each node pairing a part face with a solid face and carrying its kind and hints. The Add
 * methods build the lists through one append routine, and the end-face queries then pick nodes by
 * kind and list position, so the order in which faces are added decides some answers. Feature type
 * and subtype choose which list and kind a query looks at. Hint setup reads the finished created
 * and shared lists, so it has to run after they are filled. The feature owns its nodes, its
 * interactions and its solid, and frees them on destruction.
 */
#include "core/features/AfrAtomicFeature.h"

#include "kernel/pk_session.h"
#include "kernel/pk_topology.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

// ---- AFR_FACE_HINTS ----

void AFR_FACE_HINTS::AddAdjacentFace(const MOD_FACE& face) {
  // The list is made on the first add, so a node without recorded neighbours carries a null
  // pointer, which HasAdjacentFace answers with 0.
  if (!m_adjacentFaces) m_adjacentFaces = std::make_unique<AFRList<int>>();
  (void)m_adjacentFaces->add(face.data());
}

int AFR_FACE_HINTS::HasAdjacentFace(const MOD_FACE& face) const {
  return m_adjacentFaces ? m_adjacentFaces->find(face.data()) : 0;
}

// ---- AFR_FACE_NODE ----

AFR_FACE_NODE::AFR_FACE_NODE(const MOD_FACE& partFace, const MOD_FACE& solidFace,
                             AFR_FACE_TYPE kind)
    : m_partFace(partFace),
      m_solidFace(solidFace),
      m_kind(kind),
      m_hints(std::make_unique<AFR_FACE_HINTS>()) {}

// A null node counts as not created, so callers can pass a lookup result straight in.
int AFR_FACE_NODE::IsCreatedKind(const AFR_FACE_NODE* node) {
  if (!node) return 0;
  const int kind = node->GetKind();
  return kind == CSF || kind == CEF || kind == UNKNOWN_TYPE ? 1 : 0;
}

int AFR_FACE_NODE::IsSharedKind(const AFR_FACE_NODE* node) {
  if (!node) return 0;
  const int kind = node->GetKind();
  // A range test: it relies on the shared kinds standing together in the enumeration from SEF to
  // S_CSF. A kind inserted between them becomes shared here without further change.
  return kind >= SEF && kind <= S_CSF ? 1 : 0;
}

// Two nodes touch when their part faces share an edge or when either one's hints name the other's
// face. Both directions are asked because AddAdjacentFace records the neighbour on one side only.
int AFR_FACE_NODE::TouchesNode(const AFR_FACE_NODE* node, const AFR_FACE_NODE* other) {
  if (!node || !other) return 0;
  if (!node->GetPartFace().find_common_coedge(other->GetPartFace()).isNULL()) return 1;
  if (node->GetHints()->HasAdjacentFace(other->GetPartFace())) return 1;
  return other->GetHints()->HasAdjacentFace(node->GetPartFace());
}

// ---- AFR_INTERACTION ----

AFR_INTERACTION::AFR_INTERACTION(AFR_ATOMIC_FEATURE* other, const AFRList<AFR_FACE_NODE*>& faces,
                                 INTER_TYPE type, AFR_INTERACTION* next)
    : m_other(other), m_next(next), m_type(type) {
  m_faces.add(faces);
}

// ---- AFR_ATOMIC_FEATURE ----

namespace {

// The successor is read before the node is deleted, and the head, taken by reference, ends up
// null.
void DeleteNodes(AFR_FACE_NODE*& head) {
  while (head) {
    AFR_FACE_NODE* next = head->GetNext();
    delete head;
    head = next;
  }
}

// Whichever of the two kinds comes first in the list wins; `kind` has no precedence over
// `otherKind`.
AFR_FACE_NODE* FirstOfKind(AFR_FACE_NODE* node, int kind, int otherKind = -1) {
  for (; node; node = node->GetNext()) {
    if (node->GetKind() == kind || node->GetKind() == otherKind) return node;
  }
  return nullptr;
}

// Counts from 1, and only matching nodes lower n. With n = 2 and kind CEF, the list CEF, CSF, CEF
// takes n to 1 at the first node, leaves it at the second and returns the third.
AFR_FACE_NODE* NthOfKind(AFR_FACE_NODE* node, int kind, int n) {
  for (; node; node = node->GetNext()) {
    if (node->GetKind() == kind && --n == 0) return node;
  }
  return nullptr;
}

// Exactly two shared nodes, both second ends: the through feature's two ends.
bool TwoSecondEnds(AFR_FACE_NODE* shared, int count) {
  return count == 2 && shared && shared->GetKind() == SEF2 && shared->GetNext() &&
         shared->GetNext()->GetKind() == SEF2;
}

bool IsVirtualSlotType(int type) {
  return type == FEA_VIRTUAL_SLOT || type == FEA_VIRTUAL_CORNER_SLOT;
}

}  // namespace

AFR_ATOMIC_FEATURE::AFR_ATOMIC_FEATURE(int featureId) : m_featureId(featureId) {}

AFR_ATOMIC_FEATURE::~AFR_ATOMIC_FEATURE() {
  // The feature owns its solid, so a body still held here is deleted from the modeler along with
  // it.
  if (!m_solid.isNULL()) (void)m_solid.delete_body();
  while (m_interactions) {
    AFR_INTERACTION* next = m_interactions->GetNext();
    delete m_interactions;
    m_interactions = next;
  }
  DeleteNodes(m_createdFaces);
  DeleteNodes(m_sharedFaces);
  DeleteNodes(m_blendFaces);
}

// Takes ownership: the destructor deletes the node. It goes to the front, so the latest
// interaction is met first, and any successor it already had is overwritten.
int AFR_ATOMIC_FEATURE::AddInteraction(AFR_INTERACTION* node) {
  if (!node) return 0;
  node->SetNext(m_interactions);
  m_interactions = node;
  return 1;
}

// Adds at the tail, because FirstOfKind, NthOfKind and TwoSecondEnds depend on insertion order.
// The head is a reference so that the first node lands in the member itself. The count rises by
// one per call, so a node must arrive without a successor.
AFR_FACE_NODE* AFR_ATOMIC_FEATURE::Append(AFR_FACE_NODE*& head, int& count, AFR_FACE_NODE* node) {
  if (!head) {
    head = node;
  } else {
    AFR_FACE_NODE* last = head;
    while (last->GetNext()) last = last->GetNext();
    last->SetNext(node);
  }
  ++count;
  return node;
}

AFR_FACE_NODE* AFR_ATOMIC_FEATURE::AddCreatedFace(const MOD_FACE& partFace, AFR_FACE_TYPE kind) {
  return AddCreatedFace(partFace, MOD_FACE(), kind);
}
AFR_FACE_NODE* AFR_ATOMIC_FEATURE::AddCreatedFace(const MOD_FACE& partFace,
                                                  const MOD_FACE& solidFace, AFR_FACE_TYPE kind) {
  return Append(m_createdFaces, m_createdCount, new AFR_FACE_NODE(partFace, solidFace, kind));
}
AFR_FACE_NODE* AFR_ATOMIC_FEATURE::AddSharedFace(const MOD_FACE& partFace, AFR_FACE_TYPE kind) {
  return AddSharedFace(partFace, MOD_FACE(), kind);
}
AFR_FACE_NODE* AFR_ATOMIC_FEATURE::AddSharedFace(const MOD_FACE& partFace,
                                                 const MOD_FACE& solidFace, AFR_FACE_TYPE kind) {
  return Append(m_sharedFaces, m_sharedCount, new AFR_FACE_NODE(partFace, solidFace, kind));
}
AFR_FACE_NODE* AFR_ATOMIC_FEATURE::AddBlendFace(const MOD_FACE& partFace, AFR_FACE_TYPE kind) {
  return AddBlendFace(partFace, MOD_FACE(), kind);
}
AFR_FACE_NODE* AFR_ATOMIC_FEATURE::AddBlendFace(const MOD_FACE& partFace, const MOD_FACE& solidFace,
                                                AFR_FACE_TYPE kind) {
  return Append(m_blendFaces, m_blendCount, new AFR_FACE_NODE(partFace, solidFace, kind));
}

// `which` selects the lists: 0 both, 1 created only, 2 shared only; other values find nothing.
// With 0, a face present in both lists yields its created node. Blend faces are not searched.
AFR_FACE_NODE* AFR_ATOMIC_FEATURE::FindFaceNode(const MOD_FACE& face, int which) const {
  if (which < 0 || which > 2) return nullptr;
  if (which != 2) {
    for (AFR_FACE_NODE* n = m_createdFaces; n; n = n->GetNext()) {
      if (n->GetPartFace().data() == face.data()) return n;
    }
  }
  if (which != 1) {
    for (AFR_FACE_NODE* n = m_sharedFaces; n; n = n->GetNext()) {
      if (n->GetPartFace().data() == face.data()) return n;
    }
  }
  return nullptr;
}

// On failure `node` is null but `kind` keeps the caller's value, so the return value has to be
// tested before `kind` is used.
int AFR_ATOMIC_FEATURE::FindFaceKind(const AFR_ATOMIC_FEATURE* feature, const MOD_FACE& face,
                                     AFR_FACE_TYPE& kind, AFR_FACE_NODE*& node) {
  node = nullptr;
  if (!feature) return 0;
  node = feature->FindFaceNode(face, 0);
  if (!node) return 0;
  kind = node->GetKind();
  return 1;
}

// For a through feature the shared list decides: SEF2, SEF2 gives the first node, a lone SEF2
// gives itself, and anything else gives the first SEF1. In the lone case GetSecondEndFace returns
// the same node, so the two ends need not be distinct.
AFR_FACE_NODE* AFR_ATOMIC_FEATURE::GetFirstEndFace() const {
  switch (m_feaSubType) {
    case FEA_BLIND:
    case FEA_DOUBLE_BLIND:
      if (IsVirtualSlotType(m_feaType)) return FirstOfKind(m_sharedFaces, S_CEF);
      return FirstOfKind(m_createdFaces, CEF);
    case FEA_THROUGH:
      if (TwoSecondEnds(m_sharedFaces, m_sharedCount)) return m_sharedFaces;
      // A hole across a shaft goes in and out through the same face, typed as its far end.
      if (m_sharedCount == 1 && m_sharedFaces && m_sharedFaces->GetKind() == SEF2) {
        return m_sharedFaces;
      }
      return FirstOfKind(m_sharedFaces, SEF1);
    default:
      return nullptr;
  }
}

// A blind feature takes its second end from the shared faces, as a through one does; a double
// blind one takes the second CEF among its created faces. Null when no such node exists.
AFR_FACE_NODE* AFR_ATOMIC_FEATURE::GetSecondEndFace() const {
  switch (m_feaSubType) {
    case FEA_BLIND:
    case FEA_THROUGH:
      if (TwoSecondEnds(m_sharedFaces, m_sharedCount)) return m_sharedFaces->GetNext();
      return FirstOfKind(m_sharedFaces, SEF2, PREFERRED_SEF2);
    case FEA_DOUBLE_BLIND:
      return NthOfKind(m_createdFaces, CEF, 2);
    default:
      return nullptr;
  }
}

// Narrower than GetFirstEndFace: it does not look for S_CEF on virtual slots nor accept a lone
// SEF2, and gives a null face in those cases unless a CEF or SEF1 is found.
MOD_FACE AFR_ATOMIC_FEATURE::GetFirstEndPartFace() const {
  AFR_FACE_NODE* node = nullptr;
  switch (m_feaSubType) {
    case FEA_BLIND:
    case FEA_DOUBLE_BLIND:
      node = FirstOfKind(m_createdFaces, CEF);
      break;
    case FEA_THROUGH:
      node = TwoSecondEnds(m_sharedFaces, m_sharedCount) ? m_sharedFaces
                                                         : FirstOfKind(m_sharedFaces, SEF1);
      break;
    default:
      break;
  }
  return node ? node->GetPartFace() : MOD_FACE();
}

MOD_FACE AFR_ATOMIC_FEATURE::GetSecondEndPartFace() const {
  AFR_FACE_NODE* node = nullptr;
  const bool virtualFamily = m_feaType == FEA_VIRTUAL_HOLE || IsVirtualSlotType(m_feaType);
  switch (m_feaSubType) {
    case FEA_BLIND:
    case FEA_THROUGH:
      if (TwoSecondEnds(m_sharedFaces, m_sharedCount)) {
        node = m_sharedFaces->GetNext();
      } else {
        // One kind is searched here, depending on the feature type, whereas GetSecondEndFace
        // accepts either.
        node = FirstOfKind(m_sharedFaces, virtualFamily ? PREFERRED_SEF2 : SEF2);
      }
      break;
    case FEA_DOUBLE_BLIND:
      node = NthOfKind(m_createdFaces, CEF, 2);
      break;
    default:
      break;
  }
  return node ? node->GetPartFace() : MOD_FACE();
}

// Gives 0 as soon as a preferred kind is still in the list, or when there are more than three
// first or more than three second ends. Three SEF1 and three SEF2 pass, a fourth of either fails,
// and an empty list passes.
int AFR_ATOMIC_FEATURE::CheckSharedFaceKinds() const {
  int firstEnds = 0, secondEnds = 0;
  for (AFR_FACE_NODE* n = m_sharedFaces; n; n = n->GetNext()) {
    const int kind = n->GetKind();
    if (kind == PREFERRED_SEF1 || kind == PREFERRED_SEF2 || kind == PREFERRED_SSF) return 0;
    if (kind == SEF1) ++firstEnds;
    if (kind == SEF2) ++secondEnds;
  }
  return firstEnds > 3 || secondEnds > 3 ? 0 : 1;
}

// Adds to the caller's list without clearing it first.
void AFR_ATOMIC_FEATURE::GetSharedSideNodes(AFRList<AFR_FACE_NODE*>& nodes) const {
  for (AFR_FACE_NODE* n = m_sharedFaces; n; n = n->GetNext()) {
    if (n->GetKind() == SSF || n->GetKind() == PREFERRED_SSF) (void)nodes.add(n);
  }
}

void AFR_ATOMIC_FEATURE::GetFeatureBox(FRBox& box, int withShared) const {
  // Shared by both passes of the lambda, so the first face met replaces whatever the caller's box
  // held and later ones enlarge it. Without any face the box is left untouched.
  bool first = true;
  const auto take = [&](AFR_FACE_NODE* head) {
    for (AFR_FACE_NODE* n = head; n; n = n->GetNext()) {
      const FRBox faceBox = n->GetPartFace().get_box();
      if (first) {
        box = faceBox;
        first = false;
      } else {
        box |= faceBox;
      }
    }
  };
  take(m_createdFaces);
  if (withShared == 1) take(m_sharedFaces);
}

int AFR_ATOMIC_FEATURE::Dump(std::FILE* stream) const { return stream ? std::fflush(stream) : 0; }

namespace {

// The coedge of `face` the walk of find_common_coedge would meet first across from `other`,
// found from the other side: a created face has a few edges where a shared face may carry
// hundreds of loops. `known` is false when only the walk of `face` can tell: two or more
// common edges (which comes first is the walk's order), an edge of `other` not plainly
// shared by two coedges, or one common edge on a face that is not a plane or cylinder (a
// cone's walk stops at its apex loop).
MOD_COEDGE CommonCoedgeFromOther(const MOD_FACE& face, const MOD_FACE& other, bool& known) {
  // Every early return leaves this false, meaning undecided. A null coedge with `known` true is a
  // real answer: the faces have no common edge.
  known = false;
  if (face.isNULL() || other.isNULL()) return MOD_COEDGE();
  MOD_COEDGE found;
  int count = 0;
  MODENT_LIST loops;
  (void)other.all_loops(loops);
  for (int i = 0; i < loops.num_ents(); ++i) {
    MODENT_LIST coedges;
    (void)MOD_LOOP(loops.get(i)).all_coedges(coedges);
    for (int j = 0; j < coedges.num_ents(); ++j) {
      const MOD_COEDGE c(coedges.get(j));
      const MOD_COEDGE p = c.partner();
      // The partner link must lead straight back. Were three coedges linked in a ring a, b, c, the
      // partner of a's partner would be c, not a, and the edge is left to the full walk.
      if (p.isNULL() || p.partner().data() != c.data()) return MOD_COEDGE();
      if (p.owner_face().data() != face.data()) continue;
      if (++count > 1) return MOD_COEDGE();
      // Keeps the partner, which lies on `face`, not the coedge of `other` being walked.
      found = p;
    }
  }
  // Asked of the kernel: the simplified type would leave a record on a spline face.
  PK_SURF_t surf = 0;
  PK_CLASS_t cls = 0;
  // The surface is asked only when an edge was found; with none, no walk order is in question.
  if (!found.isNULL() && (PK_FACE_ask_surf(face.data(), &surf) != PK_ERROR_no_errors ||
                          PK_ENTITY_ask_class(surf, &cls) != PK_ERROR_no_errors ||
                          (cls != PK_CLASS_plane && cls != PK_CLASS_cyl)))
    return MOD_COEDGE();
  known = true;
  return found;
}

}  // namespace

// Needs the volume type and both lists to be final. Reverse is only ever set to 1 here, never
// cleared, so a second run keeps an earlier 1.
void AFR_ATOMIC_FEATURE::InitFaceHints() {
  for (AFR_FACE_NODE* n = m_createdFaces; n; n = n->GetNext()) {
    n->GetHints()->SetExtend(0);
    if (m_volumeType == VOLUME_DEPRESSION) n->GetHints()->SetReverse(1);
    n->GetHints()->SetCreatedSide(1);
  }
  for (AFR_FACE_NODE* s = m_sharedFaces; s; s = s->GetNext()) {
    // A shared face with no adjacent created face counts as meeting it convexly.
    bool convex = true;
    for (AFR_FACE_NODE* c = m_createdFaces; c; c = c->GetNext()) {
      bool known = false;
      MOD_COEDGE common = CommonCoedgeFromOther(s->GetPartFace(), c->GetPartFace(), known);
      // The quick search could not decide, so the full walk over the shared face's coedges does.
      if (!known) common = s->GetPartFace().find_common_coedge(c->GetPartFace());
      if (common.isNULL()) continue;
      // The first created face in list order that has a common edge settles it. If that edge is
      // concave and a later created face meets the shared one convexly, reverse is still set.
      convex = MILIsConvexEdgeClass(common.edge_mid_convexity());
      break;
    }
    if (!convex) s->GetHints()->SetReverse(1);
    s->GetHints()->SetExtend(1);
    s->GetHints()->SetCreatedSide(0);
  }
}
