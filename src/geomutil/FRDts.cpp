#include "geomutil/FRDts.h"

#include "geomutil/FRVertexUtil.h"
#include "modeler/topology/MDLCoEdge.h"

#include <set>

namespace {

struct DtsState {
  MOD_ATTRIB_DEF* definition = nullptr;
  std::set<FRDtsAttrib*> alive;
};

// Heap-held and never destroyed: attributes left at exit stay reachable.
DtsState& State() {
  static DtsState* state = new DtsState();
  return *state;
}

template <class Classify>
int CountOfType(const MOD_FACE& face, MODENT_LIST* outer, MODENT_LIST* inner, Classify matches) {
  MODENT_LIST o, i;
  face.all_coedges(&o, &i);
  int count = 0;
  auto pass = [&](const MODENT_LIST& coedges, MODENT_LIST* out) {
    for (int k = 0; k < coedges.num_ents(); ++k) {
      if (!matches(MOD_COEDGE(coedges.get(k)).edge())) continue;
      if (out) out->push(coedges.get(k));
      ++count;
    }
  };
  pass(o, outer);
  pass(i, inner);
  return count;
}

}  // namespace

int FRDts::GetNumEdges(const MOD_FACE& face) {
  MODENT_LIST edges;
  return face.all_edges(edges);
}

int FRDts::GetNumEdgesOnOuterLoops(const MOD_FACE& face) {
  MODENT_LIST outer;
  face.all_coedges(&outer, nullptr);
  return outer.num_ents();
}

int FRDts::GetNumInnerLoops(const MOD_FACE& face) { return face.num_internal_loops(); }

int FRDts::GetCoedgesOfConvexityType(const MOD_FACE& face, FRConvexity type, MODENT_LIST* outer,
                                     MODENT_LIST* inner) {
  FREdgeUtil edges;
  return CountOfType(face, outer, inner,
                     [&](const MOD_EDGE& e) { return edges.GetMidConvexityType(e) == type; });
}

int FRDts::GetCoedgesOfConvexityType(const MOD_FACE& face, mil_ed_convexity type,
                                     MODENT_LIST* outer, MODENT_LIST* inner) {
  FREdgeUtil edges;
  return CountOfType(face, outer, inner,
                     [&](const MOD_EDGE& e) { return edges.GetMidConvexity(e) == type; });
}

int FRDts::GetNumRedundantEdges(const MODENT_LIST& coedges) {
  int count = 0;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE c(coedges.get(i));
    const MOD_COEDGE n = c.next();
    if (n.data() == c.data()) continue;
    if (c.partner().isNULL() || n.partner().isNULL()) continue;
    if (c.owner_face_partner().data() == n.owner_face_partner().data()) ++count;
  }
  return count;
}

int FRDts::GetNumConvexityTransitions(const MOD_FACE& face) {
  MODENT_LIST outer;
  face.all_coedges(&outer, nullptr);
  FREdgeUtil edges;
  int count = 0;
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE c(outer.get(i));
    if (edges.GetMidConvexityType(c.edge()) != edges.GetMidConvexityType(c.next().edge())) ++count;
  }
  return count;
}

int FRDts::GetNumChainsOfConcaveVertices(const MOD_FACE& face) {
  MODENT_LIST outer;
  face.all_coedges(&outer, nullptr);
  FRVertexUtil vertices;
  FRConvexity previous = FR_CONVEXITY_CONVEX;
  int chains = 0;
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE c(outer.get(i));
    const FRConvexity v = vertices.GetVertexConvexity(c, c.next());
    if (v == FR_CONVEXITY_CONCAVE && previous != FR_CONVEXITY_CONCAVE) ++chains;
    previous = v;
  }
  return chains;
}

FRDtsAttrib::FRDtsAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(entity, definition) {
  State().alive.insert(this);
}

FRDtsAttrib::FRDtsAttrib(const FRDtsAttrib& other) : MOD_ATTRIB(other) {
  for (int i = 0; i < 6; ++i) m_dts[i] = other.m_dts[i];
  State().alive.insert(this);
}

FRDtsAttrib& FRDtsAttrib::operator=(const FRDtsAttrib& other) {
  MOD_ATTRIB::operator=(other);
  for (int i = 0; i < 6; ++i) m_dts[i] = other.m_dts[i];
  return *this;
}

FRDtsAttrib::~FRDtsAttrib() { State().alive.erase(this); }

void DefineFRDtsAttribType(const MOD_ENT& entity) {
  DtsState& state = State();
  if (!state.definition)
    state.definition = MOD_ATTRIB_DEF::define_attrib_type("FR_DTS_ATTRIB", entity);
}

FRDtsAttrib* FindFRDtsAttrib(const MOD_ENT& entity) {
  MOD_ATTRIB_DEF* def = State().definition;
  if (!def || entity.isNULL()) return nullptr;
  return dynamic_cast<FRDtsAttrib*>(MOD_ATTRIB::find_attrib(entity, *def));
}

FRDtsAttrib* CreateFRDtsAttrib(MOD_ENT entity) {
  if (FRDtsAttrib* found = FindFRDtsAttrib(entity)) return found;
  if (entity.isNULL()) return nullptr;
  DefineFRDtsAttribType(entity);
  auto* made = new FRDtsAttrib(entity, *State().definition);
  if (FindFRDtsAttrib(entity) != made) {
    // The kernel refused the attribute: nothing could ever find or delete the object.
    delete made;
    return nullptr;
  }
  return made;
}

void RemoveFRDtsAttribType() {
  DtsState& state = State();
  while (!state.alive.empty()) delete *state.alive.begin();
  MOD_ATTRIB_DEF::remove_attrib_type(state.definition);
}

void DeleteFRDtsAttrib(const MOD_ENT& entity) {
  MOD_ATTRIB_DEF* def = State().definition;
  if (entity.isNULL() || !def) return;
  FRDtsAttrib* found = FindFRDtsAttrib(entity);
  delete found;
  (void)MDLAttrib::RemoveAttrib(MDLEntity(entity.data()), *def);
}
