/*
 * Hangs a cache object on model edges and faces as a kernel attribute and takes it off again.
 * Query, Attach, Detach and Close are written once as templates; Kind supplies what differs, and
 * the public functions pass straight through to them. FRUtilAttrib::init opens a bracket in Depth
 * and attaches the caches, a query on a cache compares a fresh stamp with the stored one before it
 * answers, and cleanup detaches when the body's count reaches zero. The LiveAttribs registry of
 * each kind is shared by all these steps, and its definition must exist before a cache can be
 * constructed.
 */
#include "geomutil/FRUtilAttrib.h"

#include "modeler/attributes/LiveAttribs.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

#include <map>

namespace {

// Open brackets per body tag.
std::map<int, int>& Depth() {
  // Allocated once and never deleted, so the counts stay usable while other static objects are
  // being destroyed.
  static auto* depth = new std::map<int, int>();
  return *depth;
}

// Removes every attribute of the definition from the entity, stale texts included.
void RemoveTexts(int tag, const MOD_ATTRIB_DEF& definition) {
  (void)MDLAttrib::RemoveAttrib(MDLEntity(tag), definition);
}

// What differs between the two kinds of cache: the definition's name, and the entity a
// cache belongs to.
template <class Cache>
struct Kind;

template <>
struct Kind<FRUtilEdgeAttrib> {
  static constexpr const char* kName = "FRUtilEdgeAttrib";
  static int Owner(const FRUtilEdgeAttrib& cache) { return cache.GetEdge().data(); }
};

template <>
struct Kind<FRUtilFaceAttrib> {
  static constexpr const char* kName = "FRUtilFaceAttrib";
  static int Owner(const FRUtilFaceAttrib& cache) { return cache.GetFace().data(); }
};

template <class Cache>
LiveAttribs<Cache>& Live() {
  return LiveAttribs<Cache>::instance();
}

// The owner check matters because the attribute on a copied edge or face can lead to the object of
// the original; such an object counts as no cache here, so its answers are not given for the copy.
template <class Cache>
Cache* Query(int tag) {
  Cache* cache = Live<Cache>().on(tag);
  return cache && Kind<Cache>::Owner(*cache) == tag ? cache : nullptr;
}

// The definition comes first, since attaching needs it. Whatever attribute the entity already
// carries is then removed, so that it ends up with one. The object behind the old attribute is not
// deleted here, because it may still serve the entity it belongs to.
template <class Cache, class Handle>
Cache* Attach(const Handle& entity) {
  if (entity.isNULL()) return nullptr;
  const int tag = entity.data();
  Live<Cache>().define(Kind<Cache>::kName, entity.entity());
  if (Live<Cache>().on(tag)) RemoveTexts(tag, *Live<Cache>().definition());
  return Live<Cache>().attach(entity);
}

// The cache is looked up before the attributes are removed, because afterwards the entity no
// longer leads to it. Only an object owned by this very entity is deleted; one reached through a
// copy is merely unhooked and stays valid for its owner.
template <class Cache>
void Detach(int tag) {
  MOD_ATTRIB_DEF* def = Live<Cache>().definition();
  if (tag == 0 || !def) return;
  Cache* cache = Live<Cache>().on(tag);
  RemoveTexts(tag, *def);
  if (cache && Kind<Cache>::Owner(*cache) == tag) delete cache;
}

// Takes the caches off the listed entities; with last, also deletes every cache object left
// (those of entities that left the body, or attached outside any bracket) and the definition.
template <class Cache>
void Close(const MODENT_LIST& entities, bool last) {
  for (int i = 0; i < entities.num_ents(); ++i) Detach<Cache>(entities.get(i));
  if (last) Live<Cache>().deleteAll();
}

}  // namespace

// ---- Edge caches ----

FRUtilEdgeAttrib::FRUtilEdgeAttrib(const MOD_EDGE& edge, const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(edge.entity(), definition), m_edge(edge) {
  // The registry entry lets the final deleteAll reach the object even when its edge has left the
  // body; the destructor takes the entry out again, so no deleted pointer stays behind.
  Live<FRUtilEdgeAttrib>().add(this);
}

FRUtilEdgeAttrib::~FRUtilEdgeAttrib() { Live<FRUtilEdgeAttrib>().remove(this); }

// A missing coedge or partner gives surface 0, so an edge that gains or loses its second face gets
// a different stamp and its cached class is computed again.
FRUtilEdgeAttrib::Stamp FRUtilEdgeAttrib::CurrentStamp() const {
  Stamp s;
  const MOD_COEDGE coedge = m_edge.coedge();
  const MOD_COEDGE partner = coedge.partner();
  s.coedge = coedge.data();
  s.partner = partner.data();
  s.surface = coedge.isNULL() ? 0 : coedge.owner_face().geometry().data();
  s.partnerSurface = partner.isNULL() ? 0 : partner.owner_face().geometry().data();
  s.curve = m_edge.geometry().data();
  s.bodySense = MILControls::getBodySenseFlag();
  return s;
}

mil_ed_convexity FRUtilEdgeAttrib::GetMidConvexity(double* angle) {
  const Stamp now = CurrentStamp();
  // An undetermined class is never taken as a final answer: it is computed again at each query,
  // even when the stamp still matches.
  if (m_midConvexity == MIL_EDGE_UNDETERMINED || !(now == m_stamp)) {
    double computed = 0.0;
    m_midConvexity = m_edge.coedge().edge_mid_convexity(&computed);
    m_midAngle = computed;
    m_stamp = now;
  }
  if (angle) *angle = m_midAngle;
  return static_cast<mil_ed_convexity>(m_midConvexity);
}

void DefineFRUtilEdgeAttribType(const MOD_ENT& entity) {
  Live<FRUtilEdgeAttrib>().define(Kind<FRUtilEdgeAttrib>::kName, entity);
}

void RemoveFRUtilEdgeAttribType() { Live<FRUtilEdgeAttrib>().removeDefinition(); }

FRUtilEdgeAttrib* QueryFRUtilEdgeAttrib(const MOD_EDGE& edge) {
  return Query<FRUtilEdgeAttrib>(edge.data());
}

FRUtilEdgeAttrib* AttachFRUtilEdgeAttrib(const MOD_EDGE& edge) {
  return Attach<FRUtilEdgeAttrib>(edge);
}

FRUtilEdgeAttrib* GetFRUtilEdgeAttrib(const MOD_EDGE& edge) {
  FRUtilEdgeAttrib* cache = QueryFRUtilEdgeAttrib(edge);
  return cache ? cache : AttachFRUtilEdgeAttrib(edge);
}

void DetachFRUtilEdgeAttrib(const MOD_EDGE& edge) { Detach<FRUtilEdgeAttrib>(edge.data()); }

// Edges are shared, so the neighbouring faces' edges along this face lose their caches as well.
void DetachFRUtilEdgeAttribsOfFace(const MOD_FACE& face) {
  MODENT_LIST edges;
  (void)face.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) DetachFRUtilEdgeAttrib(MOD_EDGE(edges.get(i)));
}

// ---- Face caches ----

FRUtilFaceAttrib::FRUtilFaceAttrib(const MOD_FACE& face, const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(face.entity(), definition), m_face(face) {
  Live<FRUtilFaceAttrib>().add(this);
}

FRUtilFaceAttrib::~FRUtilFaceAttrib() { Live<FRUtilFaceAttrib>().remove(this); }

std::vector<int> FRUtilFaceAttrib::CurrentStamp() const {
  // The face's edges, its loops with their first coedges, and the switch that orders them.
  std::vector<int> stamp;
  MODENT_LIST edges;
  (void)m_face.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) stamp.push_back(edges.get(i));
  // Separates the edge tags, whose number varies, from the loop pairs. Edges 11 and 12 with one
  // loop 20 starting at coedge 31 and a switch of 1 give 11, 12, -1, 20, 31, 1.
  stamp.push_back(-1);
  MDLEntList loops;
  (void)MILFace(m_face.data()).GetAllLoops(loops);
  for (int i = 0; i < loops.GetNumEnts(); ++i) {
    stamp.push_back(loops[i]);
    stamp.push_back(static_cast<int>(MILLoop(loops[i]).GetFirstCoEdge()));
  }
  stamp.push_back(MILControls::getBodySenseFlag());
  return stamp;
}

void FRUtilFaceAttrib::GetAllCoedges(MODENT_LIST* outer, MODENT_LIST* inner) {
  std::vector<int> now = CurrentStamp();
  // The stamp is rebuilt at each call, so even a cached answer costs a walk over the face's edges
  // and loops; only the sorting of coedges into outer and inner is saved.
  if (!m_filled || now != m_stamp) {
    m_outer.clear();
    m_inner.clear();
    m_face.all_coedges(&m_outer, &m_inner);
    m_filled = 1;
    m_stamp = std::move(now);
  }
  if (outer) *outer = m_outer;
  if (inner) *inner = m_inner;
}

void DefineFRUtilFaceAttribType(const MOD_ENT& entity) {
  Live<FRUtilFaceAttrib>().define(Kind<FRUtilFaceAttrib>::kName, entity);
}

void RemoveFRUtilFaceAttribType() { Live<FRUtilFaceAttrib>().removeDefinition(); }

FRUtilFaceAttrib* QueryFRUtilFaceAttrib(const MOD_FACE& face) {
  return Query<FRUtilFaceAttrib>(face.data());
}

FRUtilFaceAttrib* AttachFRUtilFaceAttrib(const MOD_FACE& face) {
  return Attach<FRUtilFaceAttrib>(face);
}

FRUtilFaceAttrib* GetFRUtilFaceAttrib(const MOD_FACE& face) {
  FRUtilFaceAttrib* cache = QueryFRUtilFaceAttrib(face);
  return cache ? cache : AttachFRUtilFaceAttrib(face);
}

void DetachFRUtilFaceAttrib(const MOD_FACE& face) { Detach<FRUtilFaceAttrib>(face.data()); }

// ---- Brackets ----

void FRUtilAttrib::init(MOD_BODY& body) {
  if (body.isNULL()) return;
  // A nested init returns here, so edges and faces created since the first init get no cache from
  // it.
  if (++Depth()[body.data()] > 1) return;
  MODENT_LIST edges;
  (void)body.all_edges(edges);
  // Get rather than Attach: an edge that already has its own cache keeps it, together with the
  // answer stored in it.
  for (int i = 0; i < edges.num_ents(); ++i) (void)GetFRUtilEdgeAttrib(MOD_EDGE(edges.get(i)));
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) (void)GetFRUtilFaceAttrib(MOD_FACE(faces.get(i)));
}

void FRUtilAttrib::cleanup(MOD_BODY& body) {
  std::map<int, int>& depth = Depth();
  const auto open = depth.find(body.data());
  // With two inits on body 7, the first cleanup lowers its count from 2 to 1 and returns; the
  // second reaches 0, erases the entry and goes on. A body without an entry skips the count and
  // has its caches removed at once.
  if (open != depth.end()) {
    if (--open->second > 0) return;
    depth.erase(open);
  }
  // Read after the erase, so the body being closed no longer counts. While another body's bracket
  // is open this is false, and the definitions and that body's caches stay.
  const bool last = depth.empty();

  MODENT_LIST edges;
  (void)body.all_edges(edges);
  Close<FRUtilEdgeAttrib>(edges, last);
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  Close<FRUtilFaceAttrib>(faces, last);
}
