// The suppression interfaces: tagged chamfils removed from the working body, the sharp edge
// healed back, each removed record moved onto the edge its removal left.
//
// Every operation runs as one transaction: a partition mark of the body is made first and
// the state of every record noted; an exception (a kernel failure thrown, a host answer that
// throws) goes back to the mark and puts the records, and the extractor's list, back as
// they were. Records an operation takes off the model are deleted only when it succeeds.

#include "base/containers/AFR_Lin_List.h"
#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRGuard.h"
#include "base/messages/FRNotificationHub.h"
#include "blends/extractor/AfrChamfil.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "blends/extractor/AfrChamfilEngine.h"
#include "blends/extractor/AfrChamfilParameters.h"
#include "blends/extractor/AfrMessages.h"
#include "blends/extractor/CAfrChamfilExtractor.h"
#include "blends/extractor/detail/ChamfilGeometry.h"
#include "blends/extractor/detail/ChamfilRecords.h"
#include "modeler/attributes/DELFAS_ATTRIBUTE.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/operations/MilRollback.h"
#include "modeler/topology/MDLLoop.h"

#include <algorithm>
#include <cfloat>
#include <unordered_set>
#include <vector>

using fr::Guarded;
using fr::blends::detail::AddOnce;
using fr::blends::detail::Contains;
using fr::blends::detail::FaceAcross;
using fr::blends::detail::RecordAt;
using fr::blends::detail::Records;

namespace {

// Records still tagged after a suppression were tried and stayed.
void markNotSuppressed(const Records& records) {
  for (AfrChamfil* r : records) {
    if (r->state == AFR_CHAMFIL_TAGGED) r->state = AFR_CHAMFIL_NOT_SUPPRESSED;
  }
}

// Frees the chain lists it holds however the scope ends.
struct ChainListsOwner {
  AFR_Lin_List& lists;
  ~ChainListsOwner() { AfrFreeChamfilChainLists(lists); }
};

void notifySuppressed() {
  (void)afr_notify_application(FRAfrCallBack.MessageCode(FRAfrCallBackRows::CHAMFIL_POST_SUPPRESS),
                               nullptr);
}

// ---- The transaction ----

class Transaction {
 public:
  explicit Transaction(CAfrChamfilExtractor& extractor)
      : m_extractor(extractor), m_body(extractor.Body()) {
    m_marked = !m_body.isNULL() && m_rollback.SetMark(m_body) == 1;
    for (AfrChamfil* r : fr::blends::detail::LiveRecords()) m_saved.push_back(Saved(r));
    const AFR_Lin_List& list = extractor.Chamfils();
    for (int i = 0; i < list.num_entry(); ++i) m_list.push_back(RecordAt(list, i)->GetId());
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction() {
    if (!m_done) Abort();
  }

  // A record taken off the model during the operation, deleted when it succeeds.
  void Defer(const AfrChamfil* record) { m_deferred.push_back(record->GetId()); }

  void Commit() {
    m_done = true;
    if (m_marked) (void)m_rollback.DeleteMark(m_body);
    for (int id : m_deferred) fr::blends::detail::DeleteRecord(id);
  }

  void Abort() {
    m_done = true;
    if (!m_marked) {
      // Nothing to go back to: the records follow the model as it is.
      m_extractor.Manager().Update();
      return;
    }
    (void)m_rollback.Rollback(m_body);
    (void)m_rollback.DeleteMark(m_body);
    std::unordered_set<int> before;
    for (const Saved& s : m_saved) before.insert(s.id);
    for (AfrChamfil* r : fr::blends::detail::LiveRecords()) {
      if (!before.count(r->GetId()))
        fr::blends::detail::DeleteRecord(r->GetId());  // made by the failed operation
    }
    for (const Saved& s : m_saved) {
      if (AfrChamfil* r = fr::blends::detail::FindRecord(s.id)) s.Restore(*r);
    }
    AFR_Lin_List& list = m_extractor.Chamfils();
    list.clear();
    for (int id : m_list) {
      if (AfrChamfil* r = fr::blends::detail::FindRecord(id)) list.push(r);
    }
  }

 private:
  // What a suppression may change on a record.
  struct Saved {
    explicit Saved(const AfrChamfil* r)
        : id(r->GetId()),
          face(r->face),
          createdEdge(r->createdEdge),
          spring1(r->springCoedge1),
          spring2(r->springCoedge2),
          state(r->state),
          edgePoint(r->edgePoint) {}
    void Restore(AfrChamfil& record) const {
      record.face = face;
      record.createdEdge = createdEdge;
      record.springCoedge1 = spring1;
      record.springCoedge2 = spring2;
      record.state = state;
      record.edgePoint = edgePoint;
    }
    int id;
    MOD_FACE face;
    MOD_EDGE createdEdge;
    MOD_COEDGE spring1, spring2;
    int state;
    FRPosition edgePoint;
  };

  CAfrChamfilExtractor& m_extractor;
  MOD_BODY m_body;
  MilRollback m_rollback;
  bool m_marked = false;
  bool m_done = false;
  std::vector<Saved> m_saved;
  std::vector<int> m_list;
  std::vector<int> m_deferred;
};

// Runs the operation as a transaction: 0 and everything put back on an exception.
template <class F>
int transaction(CAfrChamfilExtractor& extractor, F operation) {
  Transaction t(extractor);
  try {
    const int result = operation(t);
    t.Commit();
    return result;
  } catch (...) {
    t.Abort();
    return 0;
  }
}

// ---- The steps ----

class Suppression {
 public:
  explicit Suppression(CAfrChamfilExtractor& extractor)
      : m_extractor(extractor), m_body(extractor.Body()) {}

  int TaggedSet(int withCompanions);
  int TaggedOneByOne();
  int Adjacent(const MOD_FACE& face);

 private:
  int WithCompanions(AfrChamfil* target);
  int OneChamfil(const Records& group, bool blendDeletion);
  int ChamfilSet(const Records& records, bool blendDeletion);

  bool UseBlendDeletion() const { return afr_chamfil_parameters().UseBlendDeletion != 0; }
  bool Delete(const MODENT_LIST& faces, bool blendDeletion) const {
    return (blendDeletion ? m_body.delete_blends(faces)
                          : m_body.delete_faces_heal(const_cast<MODENT_LIST&>(faces))) != 0;
  }
  std::unordered_set<int> BodyFaces() const {
    MODENT_LIST faces;
    (void)m_body.all_faces(faces);
    std::unordered_set<int> out;
    for (int i = 0; i < faces.num_ents(); ++i) out.insert(faces.get(i));
    return out;
  }
  Records Tagged() const {
    Records out;
    const AFR_Lin_List& list = m_extractor.Chamfils();
    for (int i = 0; i < list.num_entry(); ++i) {
      if (RecordAt(list, i)->state == AFR_CHAMFIL_TAGGED) AddOnce(out, RecordAt(list, i));
    }
    return out;
  }
  void Update() { m_extractor.Manager().Update(); }

  CAfrChamfilExtractor& m_extractor;
  MOD_BODY m_body;
};

// The record's springs still run on its face (its support edges were not lost).
bool springCheck(const AfrChamfil* r) {
  if (r->face.isNULL() || r->springCoedge1.isNULL() || r->springCoedge2.isNULL()) return false;
  MODENT_LIST coedges;
  (void)r->face.GetAllCoedges(&coedges);
  return coedges.find(r->springCoedge1.data()) && coedges.find(r->springCoedge2.data());
}

// The records on the faces next to the record's face now.
Records currentNeighbours(const AfrChamfil* r) {
  AFR_Lin_List found;
  r->GetAdjacentChamfils(found);
  Records out;
  for (int i = 0; i < found.num_entry(); ++i) out.push_back(RecordAt(found, i));
  return out;
}

// Neither a vertex blend nor a companion: a record whose face is handed to the kernel.
bool isMain(const AfrChamfil* r) { return !r->IsVertexType() && r->companion == 0; }

// A record whose face the deletion took away but that found no edge to move to is still
// suppressed (on no edge); one whose face is still there keeps its state.
void markGone(AfrChamfil* r, const std::unordered_set<int>& bodyFaces) {
  if (r->face.isNULL() || !bodyFaces.count(r->face.data())) (void)r->MigrateToEdge(MOD_EDGE());
}

int Suppression::WithCompanions(AfrChamfil* target) {
  Records group{target};
  const bool debug = !target->face.isNULL() && query_debug_attrib(MILFace(target->face.data()));
  for (AfrChamfil* n : currentNeighbours(target)) {
    if (debug) {
      (void)afr_notify_application(
          FRCommonCallBack.MessageCode(FRCommonCallBackRows::DEBUG_APPLICATION), nullptr);
    }
    if ((n->IsVertexType() || n->companion) && n->state != AFR_CHAMFIL_SUPPRESSED) {
      n->state = AFR_CHAMFIL_TAGGED;
      AddOnce(group, n);
    }
  }
  return OneChamfil(group, UseBlendDeletion());
}

int Suppression::OneChamfil(const Records& group, bool blendDeletion) {
  for (const AfrChamfil* r : group) {
    if (isMain(r) && !springCheck(r)) return 0;
  }
  AfrChamfil* target = group.front();
  if (!springCheck(target)) return 0;
  MOD_FACE s1 = FaceAcross(target->springCoedge1);
  MOD_FACE s2 = FaceAcross(target->springCoedge2);
  // The neighbours on the supports' surfaces: one of them carries the support on if the
  // support itself is merged away.
  MODENT_LIST t1, t2;
  MODENT_LIST adjacent;
  (void)target->face.get_adjacent_faces(adjacent);
  for (int i = 0; i < adjacent.num_ents(); ++i) {
    const MOD_FACE a(adjacent.get(i));
    if (!s1.isNULL() && a.geometry_is_same(s1))
      (void)t1.add(a.data());
    else if (!s2.isNULL() && a.geometry_is_same(s2))
      (void)t2.add(a.data());
  }
  MODENT_LIST deletion;
  for (const AfrChamfil* r : group) {
    if (isMain(r)) (void)deletion.add(r->face.data());
  }
  if (!Delete(deletion, blendDeletion)) return 0;

  const std::unordered_set<int> faces = BodyFaces();
  const auto survivor = [&faces](const MODENT_LIST& t, MOD_FACE& s) {
    if (t.num_ents() == 0) return;
    s = MOD_FACE();
    for (int i = 0; i < t.num_ents(); ++i) {
      if (faces.count(t.get(i))) {
        s = MOD_FACE(t.get(i));
        return;
      }
    }
  };
  survivor(t1, s1);
  survivor(t2, s2);
  const MOD_COEDGE common =
      (!s1.isNULL() && !s2.isNULL()) ? s1.find_common_coedge(s2) : MOD_COEDGE();
  if (!common.isNULL())
    (void)target->MigrateToEdge(common.edge());
  else
    markGone(target, faces);
  notifySuppressed();
  for (AfrChamfil* r : group) {
    if (r == target) continue;
    // Only a companion whose face went with the deletion is suppressed.
    markGone(r, faces);
    notifySuppressed();
  }
  return 1;
}

int Suppression::ChamfilSet(const Records& records, bool blendDeletion) {
  for (const AfrChamfil* r : records) {
    if (isMain(r) && !springCheck(r)) return 0;
  }
  struct Supports {
    MOD_FACE s1, s2;
  };
  std::vector<Supports> supports(records.size());
  MODENT_LIST deletion;
  for (size_t i = 0; i < records.size(); ++i) {
    const AfrChamfil* r = records[i];
    if (!(r->IsVertexType() && r->companion)) {
      supports[i] = {FaceAcross(r->springCoedge1), FaceAcross(r->springCoedge2)};
    }
    if (!r->face.isNULL()) (void)deletion.add(r->face.data());
  }
  if (!Delete(deletion, blendDeletion)) return 0;

  const std::unordered_set<int> faces = BodyFaces();
  for (size_t i = 0; i < records.size(); ++i) {
    AfrChamfil* r = records[i];
    Supports s = supports[i];
    if (!faces.count(s.s1.data())) s.s1 = MOD_FACE();
    if (!faces.count(s.s2.data())) s.s2 = MOD_FACE();
    MOD_EDGE created;
    if (!r->IsVertexType() && !s.s1.isNULL() && !s.s2.isNULL() && !r->faceSheet.isNULL()) {
      const MODENT_LIST common = s.s1.find_common_coedge_list(s.s2);
      if (common.num_ents() == 1) {
        created = MOD_COEDGE(common.get(0)).edge();
      } else if (common.num_ents() > 1) {
        // The shared edge nearest to where the blend was.
        const MOD_FACE sheetFace = r->faceSheet.face();
        double best = FLT_MAX;
        for (int j = 0; j < common.num_ents(); ++j) {
          const MOD_COEDGE c(common.get(j));
          const double d = sheetFace.get_shortest_distance(c.mid_pos());
          if (d < best) {
            best = d;
            created = c.edge();
          }
        }
      }
    }
    if (!created.isNULL())
      (void)r->MigrateToEdge(created);
    else
      markGone(r, faces);
    notifySuppressed();
  }
  return 1;
}

int Suppression::TaggedSet(int withCompanions) {
  Records set = Tagged();
  if (withCompanions) {
    const Records tagged = set;
    for (const AfrChamfil* r : tagged) {
      for (AfrChamfil* n : currentNeighbours(r)) {
        if ((n->IsVertexType() || n->companion) && !Contains(set, n)) {
          n->state = AFR_CHAMFIL_TAGGED;
          set.push_back(n);
        }
      }
    }
  }
  if (set.empty()) return 1;
  const bool done = ChamfilSet(set, UseBlendDeletion());
  // A failure with companions is left tagged for the one-by-one fallback.
  if (done || !withCompanions) markNotSuppressed(set);
  if (!done) return 0;
  Update();
  return 1;
}

int Suppression::TaggedOneByOne() {
  const Records tagged = Tagged();
  for (AfrChamfil* r : tagged) {
    if (r->kind == AFR_CHAMFIL_EDGE_BLEND && r->state == AFR_CHAMFIL_TAGGED) {
      (void)WithCompanions(r);  // a failure leaves it for the others
    }
  }
  markNotSuppressed(tagged);
  Update();
  return 1;
}

int Suppression::Adjacent(const MOD_FACE& face) {
  if (face.isNULL()) return 1;
  Records collected;
  const auto take = [&collected](AfrChamfil* r) {
    (void)r->face.hilite(1);
    r->state = AFR_CHAMFIL_TAGGED;
    AddOnce(collected, r);
  };
  MODENT_LIST loops;
  (void)face.all_loops(loops);
  for (int i = 0; i < loops.num_ents(); ++i) {
    MODENT_LIST coedges;
    (void)MOD_LOOP(loops.get(i)).all_coedges(coedges);
    for (int j = 0; j < coedges.num_ents(); ++j) {
      AfrChamfil* r = afr_get_chamfil(FaceAcross(MOD_COEDGE(coedges.get(j))));
      if (!r || r->cliffEdge != 0) continue;
      take(r);
      for (AfrChamfil* n : currentNeighbours(r)) {
        if (n->IsVertexType() || (n->companion && n->state != AFR_CHAMFIL_SUPPRESSED)) take(n);
      }
    }
  }
  if (collected.empty()) return 1;
  std::reverse(collected.begin(), collected.end());
  if (!ChamfilSet(collected, false)) return 0;
  markNotSuppressed(collected);
  Update();
  return 1;
}

// Chains ordered by ascending number of faces.
void orderBySize(AFR_Lin_List& chains) {
  std::vector<MODENT_LIST*> v;
  for (int i = 0; i < chains.num_entry(); ++i) v.push_back(static_cast<MODENT_LIST*>(chains[i]));
  std::stable_sort(v.begin(), v.end(), [](const MODENT_LIST* a, const MODENT_LIST* b) {
    return a->num_ents() < b->num_ents();
  });
  chains.clear();
  for (MODENT_LIST* c : v) chains.push(c);
}

// A reference to one of the extractor's interfaces for the length of a scope.
class InterfaceRef {
 public:
  InterfaceRef(CAfrChamfilExtractor& extractor, int iid) {
    (void)extractor.ExternalQueryInterface(iid, &m_unknown);
  }
  InterfaceRef(const InterfaceRef&) = delete;
  InterfaceRef& operator=(const InterfaceRef&) = delete;
  ~InterfaceRef() {
    if (m_unknown) (void)m_unknown->Release();
  }
  template <class T>
  T& As() const {
    return *static_cast<T*>(m_unknown);
  }

 private:
  IAfrUnknown* m_unknown = nullptr;
};

}  // namespace

int XAfrSuppressChamfil::SuppressTaggedChamfils() {
  return transaction(m_outer, [&](Transaction&) {
    Suppression s(m_outer);
    if (s.TaggedSet(1)) return 1;
    return s.TaggedOneByOne();
  });
}

int XAfrSuppressChamfil::SuppressTaggedChamfils2(int withCompanions) {
  return transaction(m_outer,
                     [&](Transaction&) { return Suppression(m_outer).TaggedSet(withCompanions); });
}

int XAfrSuppressChamfil::SuppressAdjacentChamfils(MOD_FACE face) {
  return transaction(m_outer, [&](Transaction&) { return Suppression(m_outer).Adjacent(face); });
}

int XAfrSuppressChamfil::SuppressTaggedChamfils3() {
  return transaction(m_outer, [&](Transaction&) { return Suppression(m_outer).TaggedOneByOne(); });
}

int XAfrSuppressChamfil::SuppressAllEqualParamChamfilChains(AFR_Lin_List& chains,
                                                            MODENT_LIST& remaining, int passes,
                                                            AfrChainOrderFunction order) {
  return transaction(m_outer, [&](Transaction& t) {
    const InterfaceRef managerRef(m_outer, IID_IAfrChamfilManager);
    const InterfaceRef suppressRef(m_outer, IID_IAfrSuppressChamfil);
    IAfrChamfilManager& manager = managerRef.As<IAfrChamfilManager>();

    // Copies, so that the caller's chains stay as they were; freed however this ends.
    AFR_Lin_List copies;
    const ChainListsOwner owner{copies};
    for (int i = 0; i < chains.num_entry(); ++i) {
      copies.push(new MODENT_LIST(*static_cast<const MODENT_LIST*>(chains[i])));
    }

    Suppression suppression(m_outer);
    int previous = m_outer.Chamfils().num_entry();
    bool stop = false;
    for (int pass = 1; pass <= passes; ++pass) {
      if (order)
        order(copies);
      else
        orderBySize(copies);
      for (int i = 0; i < copies.num_entry() && !stop; ++i) {
        const auto* chain = static_cast<const MODENT_LIST*>(copies[i]);
        for (int j = 0; j < chain->num_ents(); ++j) {
          // A chain never names the null face, which would tag every record.
          if (chain->get(j) != 0) manager.TagChamfilForSuppression(1, MOD_FACE(chain->get(j)));
        }
        if (!suppression.TaggedSet(1)) (void)suppression.TaggedOneByOne();
        const int answer = afr_notify_application(
            FRAfrCallBack.MessageCode(FRAfrCallBackRows::CHAMFIL_POST_SUPPRESS_CHAIN), nullptr);
        if (answer == 0) stop = true;
      }
      if (passes <= 1) continue;
      // A fresh extraction on what is left. The records taken off go at the end, so that a
      // failure can still put them back.
      MODENT_LIST faces;
      (void)m_outer.Body().all_faces(faces);
      for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces.get(i));
        if (AfrChamfil* r = afr_get_chamfil(face)) {
          (void)afr_detach_chamfil_attrib(face);
          t.Defer(r);
        }
      }
      m_outer.Chamfils().clear();
      (void)manager.Recognise(nullptr, 0.0);
      const int count = manager.GetFilletFacesCount() + manager.GetChamferFacesCount();
      if (count == 0 || count == previous || stop) break;
      previous = count;
      std::unordered_set<int> present;
      for (int i = 0; i < faces.num_ents(); ++i) present.insert(faces.get(i));
      for (int i = 0; i < copies.num_entry(); ++i) {
        auto* chain = static_cast<MODENT_LIST*>(copies[i]);
        MODENT_LIST kept;
        for (int j = 0; j < chain->num_ents(); ++j) {
          if (present.count(chain->get(j))) kept.push(chain->get(j));
        }
        *chain = kept;
      }
    }
    manager.Update();
    const AFR_Lin_List& list = m_outer.Chamfils();
    for (int i = 0; i < list.num_entry(); ++i) {
      const AfrChamfil* r = RecordAt(list, i);
      if (!r->face.isNULL()) (void)remaining.add(r->face.data());
    }
    return 1;
  });
}

// ---- The tag form ----

int XAfrExpoSuppressChamfil::SuppressTaggedChamfils() {
  return Guarded(0, [&] { return m_outer.Suppressor().SuppressTaggedChamfils(); });
}

int XAfrExpoSuppressChamfil::SuppressTaggedChamfils2(int withCompanions) {
  return Guarded(0, [&] { return m_outer.Suppressor().SuppressTaggedChamfils2(withCompanions); });
}

int XAfrExpoSuppressChamfil::SuppressAdjacentChamfils(const int* face) {
  return Guarded(0, [&] {
    int tag = face ? *face : 0;
    if (tag != 0 && MOD_ENT(tag).GetType() != mod_ent_face) tag = 0;
    return m_outer.Suppressor().SuppressAdjacentChamfils(MOD_FACE(tag));
  });
}

int XAfrExpoSuppressChamfil::SuppressTaggedChamfils3() {
  return Guarded(0, [&] { return m_outer.Suppressor().SuppressTaggedChamfils3(); });
}

int XAfrExpoSuppressChamfil::SuppressAllEqualParamChamfilChains(int** chains, int chainCount,
                                                                int* remaining, int* remainingCount,
                                                                int passes) {
  return Guarded(0, [&] {
    // A chain lists each face of the body at most once: no chain is read further than that,
    // whether or not its 0 comes.
    const int bound = m_outer.Body().isNULL() ? 0 : m_outer.Body().num_faces();
    AFR_Lin_List lists;
    const ChainListsOwner owner{lists};
    for (int i = 0; chains && i < chainCount; ++i) {
      auto* tags = new MODENT_LIST();
      lists.push(tags);
      for (int j = 0; chains[i] && j < bound && chains[i][j] != 0; ++j) tags->push(chains[i][j]);
    }
    MODENT_LIST left;
    const int result =
        m_outer.Suppressor().SuppressAllEqualParamChamfilChains(lists, left, passes, nullptr);
    if (remainingCount) {
      const int n = std::min(std::max(*remainingCount, 0), left.num_ents());
      for (int i = 0; i < n && remaining; ++i) remaining[i] = left.get(i);
      *remainingCount = left.num_ents();
    }
    return result;
  });
}
