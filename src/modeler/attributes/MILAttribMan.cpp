/*
 * Keeps one attribute definition for curve records and one for surface records, and routes
 * attaching, querying and removing through the matching one. These operations call
 * DefineAttribDefs first, which makes the pair or replaces a definition whose tag the kernel no
 * longer knows, so the getter they dereference next is not null. The definitions belong to the
 * single static manager, while their full names sit in function-local strings that outlast a
 * session reset.
 */
#include "modeler/attributes/MILAttribMan.h"

#include "kernel/pk_session.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/topology/MDLBody.h"

#include <memory>
#include <string>

MILAttribMan MILAttribMan::m_gMILAttribMan;

namespace {

// The full names the two definitions got at first use.
std::string& curveName() {
  static std::string name;
  return name;
}
std::string& surfaceName() {
  static std::string name;
  return name;
}

// Tag 0 marks a definition that could not be made; it counts as not alive, so the next call tries
// again.
bool alive(const MDLAttribDef* definition) {
  PK_LOGICAL_t is = PK_LOGICAL_false;
  return definition && definition->GetTag() != 0 &&
         PK_ENTITY_is(definition->GetTag(), &is) == PK_ERROR_no_errors && is;
}

// Finds or makes the definition of a name kept from first use.
class CacheDefinition : public MDLAttribDef {
 public:
  // The base constructor and FullName are protected; deriving opens them to this file without
  // adding state, and the manager can still own the object through the base type.
  explicit CacheDefinition(const std::string& fullName) : MDLAttribDef(fullName.c_str()) {}
  using MDLAttribDef::FullName;
};

MDLEntity asMDL(const MILEntity& entity) { return MDLEntity(static_cast<int>(entity)); }

}  // namespace

MILAttribMan::~MILAttribMan() = default;

void MILAttribMan::DefineAttribDefs(const MILEntity&) {
  std::unique_ptr<MDLAttribDef>& curve = m_gMILAttribMan.m_gMILCurveAttribDef;
  std::unique_ptr<MDLAttribDef>& surface = m_gMILAttribMan.m_gMILSurfaceAttribDef;
  // Both are made and deleted together, so testing the curve one covers the pair. The prefix is
  // applied in this branch alone: later calls reuse the stored names, and after DeleteAttribDefs
  // the prefix current at that time is taken.
  if (!curve) {
    curveName() = CacheDefinition::FullName("KOR_AFR_MIL_CURVE_ATTRIB_DEF");
    surfaceName() = CacheDefinition::FullName("KOR_AFR_MIL_SURFACE_ATTRIB_DEF");
    curve = std::make_unique<CacheDefinition>(curveName());
    surface = std::make_unique<CacheDefinition>(surfaceName());
    return;
  }
  // The kernel session may have been reset under the cached tags.
  if (!alive(curve.get())) curve = std::make_unique<CacheDefinition>(curveName());
  if (!alive(surface.get())) surface = std::make_unique<CacheDefinition>(surfaceName());
}

void MILAttribMan::DeleteAttribDefs() {
  m_gMILAttribMan.m_gMILCurveAttribDef.reset();
  m_gMILAttribMan.m_gMILSurfaceAttribDef.reset();
}

void MILAttribMan::AttachCurveAttrib(const char* text, const MILEntity& entity) {
  DefineAttribDefs(entity);
  // The definition is fetched after DefineAttribDefs because that call may replace the object,
  // leaving an earlier reference dangling.
  MDLAttrib::AttachAttrib(text, asMDL(entity), *GetCurveAttribDef());
}

void MILAttribMan::AttachSurfaceAttrib(const char* text, const MILEntity& entity) {
  DefineAttribDefs(entity);
  MDLAttrib::AttachAttrib(text, asMDL(entity), *GetSurfaceAttribDef());
}

MDLText MILAttribMan::QueryCurveAttrib(const MILEntity& entity) {
  DefineAttribDefs(entity);
  return MDLAttrib::FindAttrib(asMDL(entity), *GetCurveAttribDef());
}

MDLText MILAttribMan::QuerySurfaceAttrib(const MILEntity& entity) {
  DefineAttribDefs(entity);
  return MDLAttrib::FindAttrib(asMDL(entity), *GetSurfaceAttribDef());
}

void MILAttribMan::RemoveCurveAttrib(const MILEntity& entity) {
  DefineAttribDefs(entity);
  (void)MDLAttrib::RemoveAttrib(asMDL(entity), *GetCurveAttribDef());
}

void MILAttribMan::RemoveSurfaceAttrib(const MILEntity& entity) {
  DefineAttribDefs(entity);
  (void)MDLAttrib::RemoveAttrib(asMDL(entity), *GetSurfaceAttribDef());
}

// Faces carry the surface records and edges the curve ones, hence two passes. An entity without a
// record is passed over, so the body need not have been analysed before.
void MILAttribMan::RemoveSimGeomAttributes(MILBody& body) {
  MDLEntList faces;
  (void)body.GetAllFaces(faces);
  for (int i = 0; i < faces.GetNumEnts(); ++i) RemoveSurfaceAttrib(MILEntity(faces[i]));
  MDLEntList edges;
  (void)body.GetAllEdges(edges);
  for (int i = 0; i < edges.GetNumEnts(); ++i) RemoveCurveAttrib(MILEntity(edges[i]));
}
