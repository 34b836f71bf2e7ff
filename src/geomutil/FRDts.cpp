/*
 * Counts features of one face's boundary and keeps a six-integer attribute on entities. The
 * counters read coedges from the face or a given list, ask FREdgeUtil or FRVertexUtil for
 * convexity, and keep nothing between calls. The attribute half works through a single LiveAttribs
 * registry: constructors add the object and the destructor removes it, so finding, creating and
 * deleting share one table. The definition has to exist before an attribute is attached, and
 * CreateFRDtsAttrib sees to that order.
 */
#include "geomutil/FRDts.h"

#include "geomutil/FRVertexUtil.h"
#include "modeler/attributes/LiveAttribs.h"
#include "modeler/topology/MDLCoEdge.h"

namespace {

LiveAttribs<FRDtsAttrib>& DtsAttribs() { return LiveAttribs<FRDtsAttrib>::instance(); }

template <class Classify>
int CountOfType(const MOD_FACE& face, MODENT_LIST* outer, MODENT_LIST* inner, Classify matches) {
  // Gathered into local lists first, so the caller's lists receive matches only and keep whatever
  // they already held.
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
    // In a loop of one coedge the next is the coedge itself, which would count as its own
    // neighbour.
    if (n.data() == c.data()) continue;
    if (c.partner().isNULL() || n.partner().isNULL()) continue;
    // The successor comes from the loop, not the list, so the closing pair counts too: neighbours
    // A, A, B round a fully listed loop give 1, and A, A, A give 3.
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
  // Starting from a class other than concave lets a concave first corner open a chain.
  FRConvexity previous = FR_CONVEXITY_CONVEX;
  int chains = 0;
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE c(outer.get(i));
    const FRConvexity v = vertices.GetVertexConvexity(c, c.next());
    // Concave, convex, concave gives 2, even where the last corner meets the first round the loop.
    if (v == FR_CONVEXITY_CONCAVE && previous != FR_CONVEXITY_CONCAVE) ++chains;
    previous = v;
  }
  return chains;
}

FRDtsAttrib::FRDtsAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(entity, definition) {
  DtsAttribs().add(this);
}

FRDtsAttrib::FRDtsAttrib(const FRDtsAttrib& other) : MOD_ATTRIB(other) {
  for (int i = 0; i < 6; ++i) m_dts[i] = other.m_dts[i];
  DtsAttribs().add(this);
}

// Both objects are already registered, so only the values are copied.
FRDtsAttrib& FRDtsAttrib::operator=(const FRDtsAttrib& other) {
  MOD_ATTRIB::operator=(other);
  for (int i = 0; i < 6; ++i) m_dts[i] = other.m_dts[i];
  return *this;
}

FRDtsAttrib::~FRDtsAttrib() { DtsAttribs().remove(this); }

void DefineFRDtsAttribType(const MOD_ENT& entity) { DtsAttribs().define("FR_DTS_ATTRIB", entity); }

FRDtsAttrib* FindFRDtsAttrib(const MOD_ENT& entity) { return DtsAttribs().on(entity.data()); }

FRDtsAttrib* CreateFRDtsAttrib(MOD_ENT entity) {
  if (FRDtsAttrib* found = FindFRDtsAttrib(entity)) return found;
  if (entity.isNULL()) return nullptr;
  DefineFRDtsAttribType(entity);
  return DtsAttribs().attach(entity);
}

void RemoveFRDtsAttribType() { DtsAttribs().deleteAll(); }

void DeleteFRDtsAttrib(const MOD_ENT& entity) {
  MOD_ATTRIB_DEF* def = DtsAttribs().definition();
  if (entity.isNULL() || !def) return;
  FRDtsAttrib* found = FindFRDtsAttrib(entity);
  // Deleting the object also unregisters it through its destructor; the entity's own record is
  // then removed separately.
  delete found;
  (void)MDLAttrib::RemoveAttrib(MDLEntity(entity.data()), *def);
}
