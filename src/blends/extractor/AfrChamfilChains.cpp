// Chains of equal blends for suppression chain by chain: fillets of one constant radius,
// continued across vertex blends, and chamfers of one angle and offset that follow each
// other along a loop of a common support face. Only the records of the extractor's list
// take part; a record that joins a chain is marked (chainMark 1). Building chamfer chains
// measures each chamfer again against the chain's reference support.

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRConstants.h"
#include "blends/extractor/AfrChamfil.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "blends/extractor/AfrChamfilEngine.h"
#include "blends/extractor/CAfrChamfilExtractor.h"
#include "blends/extractor/detail/ChamfilRecords.h"
#include "modeler/topology/MDLLoop.h"

#include <cmath>
#include <vector>

using fr::blends::detail::AddOnce;
using fr::blends::detail::Contains;
using fr::blends::detail::IsUnsuppressed;
using fr::blends::detail::RecordAt;
using fr::blends::detail::Records;

namespace {

bool isFillet(const AfrChamfil* r) { return r->GetType() == 1; }
bool isChamfer(const AfrChamfil* r) { return r->GetType() == 2; }
bool marked(const AfrChamfil* r) { return r->GetChainMark() != 0; }

// The radius of a fillet whose two radii agree, else -1.0.
double constantRadius(const AfrChamfil* r) {
  const double lo = r->GetParameterValue(0);
  const double hi = r->GetParameterValue(1);
  return lo - FR_RESABS < hi && hi < lo + FR_RESABS ? lo : -1.0;
}
bool radiiMatch(double a, double b) { return std::fabs(a - b) < FR_RESABS; }
bool chamferValuesMatch(double a, double b) { return std::fabs(a - b) <= FR_RESABS; }

void join(Records& chain, AfrChamfil* r) {
  AddOnce(chain, r);
  r->SetChainMark(1);
}

// ---- Fillets ----

void growConstRadiusChain(Records& chain, AfrChamfil* p, double radius);

// Every live fillet reachable from p through vertex fillets, and their live fillet
// neighbours.
void collectVertexCluster(Records& cluster, const AfrChamfil* p) {
  AfrNotifyIfDebugFace(p->face);
  for (AfrChamfil* q : p->AdjacentRecords()) {
    if (!IsUnsuppressed(*q) || !isFillet(q)) continue;
    if (!q->IsVertexType()) {
      AddOnce(cluster, q);
    } else if (!Contains(cluster, q)) {
      cluster.push_back(q);
      collectVertexCluster(cluster, q);
    }
  }
}

// Takes the cluster's most common radius into the chain (with a reference record, only when
// that radius is the reference's) and grows on from the members that have it.
void growFromCluster(const Records& cluster, Records& chain, AfrChamfil* seed,
                     const AfrChamfil* reference) {
  AfrNotifyIfDebugFace(seed->face);
  if (cluster.empty()) return;
  const size_t n = cluster.size();
  std::vector<double> r(n);
  std::vector<size_t> g(n);
  bool grouped = false;
  for (size_t i = 0; i < n; ++i) {
    r[i] = constantRadius(cluster[i]);
    g[i] = i;
  }
  for (size_t i = 0; i < n; ++i) {
    if (r[i] < 0.0) continue;
    for (size_t j = 0; j < i; ++j) {
      if (r[j] >= 0.0 && radiiMatch(r[j], r[i])) {
        g[i] = j;
        grouped = true;
        break;
      }
    }
  }
  if (!grouped) {
    if (reference) return;
    for (AfrChamfil* m : cluster) {
      if (!marked(m)) {
        join(chain, m);
        growConstRadiusChain(chain, m, constantRadius(m));
        break;
      }
    }
    return;
  }
  std::vector<int> count(n, 0);
  for (size_t i = 0; i < n; ++i) ++count[g[i]];
  size_t winner = 0;
  for (size_t v = 1; v < n; ++v) {
    if (count[v] > count[winner]) winner = v;
  }
  const double radius = r[winner];
  if (reference && !radiiMatch(reference->GetParameterValue(0), radius)) return;
  join(chain, seed);
  for (size_t i = 0; i < n; ++i) {
    AfrChamfil* m = cluster[i];
    if (g[i] == winner) {
      if (marked(m)) continue;
      join(chain, m);
      growConstRadiusChain(chain, m, r[i]);
    }
    if (m->IsVertexType()) join(chain, m);
  }
}

// Follows p's live, unmarked fillet neighbours of the radius (the first one's when -1.0) that
// run on from p rather than beside it.
void growConstRadiusChain(Records& chain, AfrChamfil* p, double radius) {
  for (AfrChamfil* q : p->AdjacentRecords()) {
    if (marked(q) || !isFillet(q) || !IsUnsuppressed(*q)) continue;
    if (q->IsVertexType()) {
      Records cluster;
      collectVertexCluster(cluster, q);
      growFromCluster(cluster, chain, q, p);
      continue;
    }
    // A neighbour across one of p's springs runs beside p.
    const MODENT_LIST common = p->face.find_common_coedge_list(q->face);
    bool beside = false;
    for (int j = 0; j < common.num_ents() && !beside; ++j) {
      beside = common.get(j) == p->springCoedge1.data() || common.get(j) == p->springCoedge2.data();
    }
    if (beside) continue;
    const double qRadius = constantRadius(q);
    if (qRadius < 0.0 || !(radius < 0.0 || radiiMatch(qRadius, radius))) continue;
    if (radius < 0.0) radius = qRadius;
    join(chain, q);
    growConstRadiusChain(chain, q, radius);
  }
}

// ---- Chamfers ----

// 1 when the partner of the record's second spring is not on the loop.
int flagFor(const AfrChamfil* r, const MOD_LOOP& loop) {
  return r->springCoedge2.partner().loop().data() != loop.data() ? 1 : 0;
}

AfrChamfer* asChamfer(AfrChamfil* r) {
  return r && isChamfer(r) ? static_cast<AfrChamfer*>(r) : nullptr;
}

// The chamfers of c's angle and offset met walking the loop both ways from c's edge, c
// first.
Records collectAlongLoop(AfrChamfer* c, const MOD_LOOP& loop) {
  Records result;
  c->ComputeChamfer(flagFor(c, loop));
  const double a0 = c->Angle;
  const double o0 = c->Offset;
  const MOD_COEDGE p1 = c->springCoedge1.partner();
  const MOD_COEDGE u = p1.loop().data() == loop.data() ? p1 : c->springCoedge2.partner();
  if (u.isNULL()) return result;

  // Whether the walk goes on past m.
  const auto step = [&](const MOD_COEDGE& m) {
    const MOD_COEDGE across = m.partner();
    AfrChamfil* r = across.isNULL() ? nullptr : afr_get_chamfil(across.owner_face());
    AfrChamfer* chamfer = asChamfer(r);
    if (!chamfer) return false;
    if (chamfer->IsVertexType()) return true;
    if (!IsUnsuppressed(*chamfer) || marked(chamfer)) return false;
    if (chamfer->springCoedge1.data() != across.data() &&
        chamfer->springCoedge2.data() != across.data()) {
      return false;
    }
    chamfer->ComputeChamfer(flagFor(chamfer, loop));
    if (!chamferValuesMatch(chamfer->Angle, a0) || !chamferValuesMatch(chamfer->Offset, o0)) {
      return false;
    }
    AddOnce(result, chamfer);
    return true;
  };
  for (MOD_COEDGE m = u; !m.isNULL();) {
    if (!step(m)) break;
    m = m.next();
    if (m.data() == u.data()) break;
  }
  for (MOD_COEDGE m = u.previous(); !m.isNULL() && m.data() != u.data(); m = m.previous()) {
    if (!step(m)) break;
  }
  return result;
}

void buildChamferChain(Records& chain, AfrChamfer* c) {
  const MOD_LOOP l1 = c->springCoedge1.partner().loop();
  const MOD_LOOP l2 = c->springCoedge2.partner().loop();
  const Records k1 = collectAlongLoop(c, l1);
  const Records k2 = collectAlongLoop(c, l2);
  const bool second = k1.size() < k2.size();
  const MOD_LOOP& reference = second ? l2 : l1;
  chain = second ? k2 : k1;
  for (AfrChamfil* r : chain) {
    static_cast<AfrChamfer*>(r)->ComputeChamfer(flagFor(r, reference));
    r->SetChainMark(1);
  }
}

// Each chain as a new list of its face tags, each once.
void toTagLists(const std::vector<Records>& chains, AFR_Lin_List& out) {
  for (const Records& chain : chains) {
    auto* tags = new MODENT_LIST();
    for (const AfrChamfil* r : chain) (void)tags->add(r->face.data());
    out.push(tags);
  }
}

void clearMarks(const AFR_Lin_List& list) {
  for (int i = 0; i < list.num_entry(); ++i) RecordAt(list, i)->SetChainMark(0);
}

}  // namespace

int XAfrChamfilManager::GetConstRadiusChamfilChains(AFR_Lin_List& out) {
  const AFR_Lin_List& list = m_outer.Chamfils();
  clearMarks(list);
  std::vector<Records> chains;
  for (int i = 0; i < list.num_entry(); ++i) {
    AfrChamfil* r = RecordAt(list, i);
    if (!isFillet(r) || !r->IsVertexType() || !IsUnsuppressed(*r) || marked(r)) continue;
    Records chain;
    join(chain, r);
    Records cluster;
    collectVertexCluster(cluster, r);
    growFromCluster(cluster, chain, r, nullptr);
    chains.push_back(chain);
  }
  for (int i = 0; i < list.num_entry(); ++i) {
    AfrChamfil* r = RecordAt(list, i);
    if (r->IsVertexType() || !IsUnsuppressed(*r) || marked(r) || !isFillet(r)) continue;
    const double radius = constantRadius(r);
    if (radius < 0.0) continue;
    Records chain;
    join(chain, r);
    growConstRadiusChain(chain, r, radius);
    chains.push_back(chain);
  }
  // What no chain took: fillets that still have their face, one chain each. A suppressed
  // fillet has none, and a chain naming no face would tag every record for suppression.
  for (int i = 0; i < list.num_entry(); ++i) {
    AfrChamfil* r = RecordAt(list, i);
    if (!isFillet(r) || marked(r) || r->face.isNULL()) continue;
    Records chain;
    join(chain, r);
    chains.push_back(chain);
  }
  toTagLists(chains, out);
  return 1;
}

int XAfrChamfilManager::GetSameParamChamferChains(AFR_Lin_List& out) {
  const AFR_Lin_List& list = m_outer.Chamfils();
  clearMarks(list);
  std::vector<Records> chains;
  for (int i = 0; i < list.num_entry(); ++i) {
    AfrChamfer* c = asChamfer(RecordAt(list, i));
    if (!c || c->IsVertexType() || !IsUnsuppressed(*c) || marked(c)) continue;
    Records chain;
    buildChamferChain(chain, c);
    chains.push_back(chain);
  }
  toTagLists(chains, out);
  return 1;
}
