/*
 * Tags faces and edges with marker attributes through four definitions held in static pointers,
 * one for each pairing of marker kind and layer. The public functions and constructors pick a
 * definition and pass the entity's tag to a few shared helpers. A definition must be made by its
 * define function before its markers can be attached or found; only MDL_DELFAS_ATTRIBUTE makes its
 * own. Removing a definition puts its functions back into the state before define.
 */
#include "modeler/attributes/DELFAS_ATTRIBUTE.h"

#include "modeler/attributes/MDLAttrib.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

namespace {

// The text is only written with a marker; looking up and removing go by the definition, so both
// layers can share one text.
constexpr char kDelfasText[] = "KOR_AFR_DELFAS_ATTRIB";
constexpr char kDebugText[] = "KOR_AFR_DEBUG_ATTRIB";

// The four marker definitions, null until made.
MDLAttribDef* afrDelfas = nullptr;
MDLAttribDef* afrDebug = nullptr;
MDLAttribDef* mdlDelfas = nullptr;
MDLAttribDef* mdlDebug = nullptr;

// A definition made in an earlier kernel session is gone: it is found or made again.
void define(MDLAttribDef*& definition, const char* name, const MDLEntity& entity) {
  // Relies on RemoveAttribType setting the pointer to null, so that the next line makes the
  // definition anew. A current definition passes both lines unchanged, so define can be called
  // repeatedly.
  if (definition && !definition->IsCurrent()) MDLAttribDef::RemoveAttribType(definition);
  if (!definition) definition = MDLAttribDef::DefineAttribType(name, entity);
}

// Does not look for an existing marker; attachOnce is the variant that does.
void attach(const MDLAttribDef* definition, const char* text, int entity) {
  if (definition) MDLAttrib::AttachAttrib(text, MDLEntity(entity), *definition);
}

// A missing definition and a missing marker both answer 0, so the result cannot tell them apart.
int query(const MDLAttribDef* definition, int entity) {
  return definition && MDLAttrib::FindAttrib(MDLEntity(entity), *definition) ? 1 : 0;
}

void remove(const MDLAttribDef* definition, int entity) {
  if (definition) (void)MDLAttrib::RemoveAttrib(MDLEntity(entity), *definition);
}

void attachOnce(const MDLAttribDef* definition, const char* text, int entity) {
  // Without a definition the query answers 0 and attach then does nothing, so no further test is
  // needed.
  if (!query(definition, entity)) attach(definition, text, entity);
}

// Every face of the body, and with edges every edge of each face after it.
template <class Each>
void forFacesOf(int body, bool withEdges, Each each) {
  // An edge shared by two faces is visited once from each, so the callback must accept repeats. A
  // cube gives 6 face calls and 6 x 4 = 24 edge calls for its 12 edges.
  MDLEntList faces;
  (void)MDLBody(body).GetAllFaces(faces);
  for (int i = 0; i < faces.GetNumEnts(); ++i) {
    each(faces[i]);
    if (!withEdges) continue;
    MDLEntList edges;
    (void)MDLFace(faces[i]).GetAllEdges(edges);
    for (int j = 0; j < edges.GetNumEnts(); ++j) each(edges[j]);
  }
}

}  // namespace

DELFAS_ATTRIBUTE::DELFAS_ATTRIBUTE(const MILEntity& entity) {
  attach(afrDelfas, kDelfasText, entity);
}

DEBUG_ATTRIBUTE::DEBUG_ATTRIBUTE(const MILEntity& entity) { attach(afrDebug, kDebugText, entity); }

MDL_DELFAS_ATTRIBUTE::MDL_DELFAS_ATTRIBUTE(const MDLEntity& entity) {
  // Also replaces a definition left from an earlier kernel session, which the other three
  // constructors do not do.
  define(mdlDelfas, "KOR_MDL_DELFAS_ATTRIB_DEF", entity);
  attach(mdlDelfas, kDelfasText, entity);
}

MDL_DEBUG_ATTRIBUTE::MDL_DEBUG_ATTRIBUTE(const MDLEntity& entity) {
  attach(mdlDebug, kDebugText, entity);
}

void afr_define_delfas_attrib_type(const MILEntity& entity) {
  define(afrDelfas, "KOR_AFR_DELFAS_ATTRIB_DEF", MDLEntity(static_cast<int>(entity)));
}
void afr_remove_delfas_attrib_def() { MDLAttribDef::RemoveAttribType(afrDelfas); }
// The local is there for its constructor alone; the marker stays on the face after it goes out of
// scope.
void attach_delfas_attrib(MILFace face) { DELFAS_ATTRIBUTE marker(face.GetEntity()); }
int query_delfas_attrib(const MILFace& face) { return query(afrDelfas, face); }
void remove_delfas_attrib(MILFace face) { remove(afrDelfas, face); }
void remove_delfas_attrib(MILBody body) {
  // Edges are skipped because the attach functions for this marker take faces only.
  forFacesOf(body, false, [](int face) { remove(afrDelfas, face); });
}

void afr_define_debug_attrib_type(const MILEntity& entity) {
  define(afrDebug, "KOR_AFR_DEBUG_ATTRIB_DEF", MDLEntity(static_cast<int>(entity)));
}
void afr_remove_debug_attrib_def() { MDLAttribDef::RemoveAttribType(afrDebug); }
int query_debug_attrib(const MILFace& face) { return query(afrDebug, face); }
int query_debug_attrib(const MILEdge& edge) { return query(afrDebug, edge); }
void attach_debug_attrib(MILFace face) { attachOnce(afrDebug, kDebugText, face); }
void attach_debug_attrib(MILEdge edge) { attachOnce(afrDebug, kDebugText, edge); }
void remove_debug_attrib(MILFace face) { remove(afrDebug, face); }
void remove_debug_attrib(MILEdge edge) { remove(afrDebug, edge); }
void remove_debug_attrib(MILBody body) {
  // Debug markers can sit on edges too, so the edges are walked as well.
  forFacesOf(body, true, [](int entity) { remove(afrDebug, entity); });
}

void mdl_define_delfas_attrib_type(const MDLEntity& entity) {
  define(mdlDelfas, "KOR_MDL_DELFAS_ATTRIB_DEF", entity);
}
void mdl_remove_delfas_attrib_def() { MDLAttribDef::RemoveAttribType(mdlDelfas); }
void mdl_attach_delfas_attrib(MDLFace face) {
  MDL_DELFAS_ATTRIBUTE marker(face.GetEntity().GetValue());
}
int mdl_query_delfas_attrib(const MDLFace& face) { return query(mdlDelfas, face); }
void mdl_remove_delfas_attrib(MDLFace face) { remove(mdlDelfas, face); }
void mdl_remove_delfas_attrib(MDLBody body) {
  forFacesOf(body, false, [](int face) { remove(mdlDelfas, face); });
}

void mdl_define_debug_attrib_type(const MDLEntity& entity) {
  // The name is the same as for afrDebug, but the two pointers are made and dropped independently:
  // defining one leaves the other null.
  define(mdlDebug, "KOR_AFR_DEBUG_ATTRIB_DEF", entity);
}
void mdl_remove_debug_attrib_def() { MDLAttribDef::RemoveAttribType(mdlDebug); }
int mdl_query_debug_attrib(const MDLFace& face) { return query(mdlDebug, face); }
int mdl_query_debug_attrib(const MDLEdge& edge) { return query(mdlDebug, edge); }
void mdl_attach_debug_attrib(MDLFace face) { attachOnce(mdlDebug, kDebugText, face); }
void mdl_attach_debug_attrib(MDLEdge edge) { attachOnce(mdlDebug, kDebugText, edge); }
void mdl_remove_debug_attrib(MDLFace face) { remove(mdlDebug, face); }
void mdl_remove_debug_attrib(MDLEdge edge) { remove(mdlDebug, edge); }
void mdl_remove_debug_attrib(MDLBody body) {
  forFacesOf(body, true, [](int entity) { remove(mdlDebug, entity); });
}
