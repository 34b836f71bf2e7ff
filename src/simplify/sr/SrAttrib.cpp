/*
 * Keeps curve and surface recognisers attached to edges and faces by way of two attribute
 * definitions, one for each class. Find, create and remove all read the same definition slot, so
 * before a definition exists a find answers null and a remove answers 0. Creation fills the slot
 * first, then builds an object whose constructor already runs the recognition. The caller gets a
 * plain pointer but does not own it: removal through the definition ends the object's life, and
 * pointers kept from earlier finds then dangle.
 */
#include "simplify/sr/SrAttrib.h"

#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <memory>
#include <string>

namespace {

constexpr const char* kPrefix = "KORL_";

// One definition per class, made on first use and kept for the process.
std::unique_ptr<MOD_ATTRIB_DEF>& CurveDefinition() {
  static std::unique_ptr<MOD_ATTRIB_DEF> definition;
  return definition;
}

std::unique_ptr<MOD_ATTRIB_DEF>& SurfaceDefinition() {
  static std::unique_ptr<MOD_ATTRIB_DEF> definition;
  return definition;
}

// Defines name under "KORL_" and puts back the prefix other subsystems name their
// definitions by: leaving "KORL_" in force would rename every later definition of theirs.
void Define(std::unique_ptr<MOD_ATTRIB_DEF>& definition, const char* name, int tag) {
  // A filled slot ends the call before the prefix is touched, so the tag matters just for the call
  // that makes the definition.
  if (definition) return;
  const char* current = MOD_ATTRIB_DEF::get_attrib_prefix();
  const bool hadPrefix = current != nullptr;
  // The text itself is copied, because the pointer need not stay good once another prefix is set.
  const std::string saved = hadPrefix ? current : "";
  MOD_ATTRIB_DEF::define_attrib_prefix(kPrefix);
  definition.reset(MOD_ATTRIB_DEF::define_attrib_type(name, MOD_ENT(tag)));
  if (hadPrefix) {
    MOD_ATTRIB_DEF::define_attrib_prefix(saved.c_str());
  } else {
    MOD_ATTRIB_DEF::remove_attrib_prefix();
  }
}

int TagOf(const int* entity) { return entity ? *entity : 0; }

template <class Attrib>
Attrib* Find(const std::unique_ptr<MOD_ATTRIB_DEF>& definition, const int* entity) {
  // The definition is tested first because it is dereferenced on the next line. The dynamic_cast
  // turns an attribute of another class into null.
  if (!definition || TagOf(entity) == 0) return nullptr;
  return dynamic_cast<Attrib*>(MOD_ATTRIB::find_attrib(MOD_ENT(*entity), *definition));
}

int Remove(const std::unique_ptr<MOD_ATTRIB_DEF>& definition, const int* entity) {
  if (!definition || TagOf(entity) == 0) return 0;
  int removed = 0;
  // The object goes with its attribute: nothing else holds it.
  (void)MILAttrib::RemoveAttrib(MILEntity(*entity), *definition, 1, &removed);
  // The kernel's status is dropped; the count it writes is the answer, and it stays 0 if nothing
  // is written.
  return removed;
}

}  // namespace

SrCurveAttrib::SrCurveAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition, int coedgeTag)
    : MOD_ATTRIB(entity, definition),
      SrAppCurve(coedgeTag),
      SrCurve(static_cast<SrAppCurve*>(this)) {
  // Run reads the curve through the SrAppCurve base, so it has to wait until that base is built.
  // Bases are built in the order the class lists them, with the adaptor ahead of the recogniser,
  // and destroyed in reverse, so the trait pointer outlives its user.
  Run();
}

SrCurveAttrib::~SrCurveAttrib() = default;

SrSurfaceAttrib::SrSurfaceAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition,
                                 int surfaceTag)
    : MOD_ATTRIB(entity, definition),
      SrAppSurface(surfaceTag),
      SrSurface(static_cast<SrAppSurface*>(this)) {
  Run();
}

SrSurfaceAttrib::~SrSurfaceAttrib() = default;

void srDefineCurveAttrib(int* edge) {
  Define(CurveDefinition(), "SR_CURVE_ATTRIBUTE", TagOf(edge));
}

void srDefineSurfaceAttrib(int* face) {
  Define(SurfaceDefinition(), "SR_SURFACE_ATTRIBUTE", TagOf(face));
}

SrCurveAttrib* srFindCurveAttrib(int* edge) { return Find<SrCurveAttrib>(CurveDefinition(), edge); }

SrSurfaceAttrib* srFindSurfaceAttrib(int* face) {
  return Find<SrSurfaceAttrib>(SurfaceDefinition(), face);
}

// Does not look for an attribute already on the edge; callers that want one object per edge go
// through srFindOrCreateCurveAttrib.
SrCurveAttrib* srCreateCurveAttrib(int* edge) {
  if (TagOf(edge) == 0) return nullptr;
  srDefineCurveAttrib(edge);
  // Defining can leave the slot empty when the kernel hands back no definition, and the
  // constructor needs a reference to a real one.
  if (!CurveDefinition()) return nullptr;
  const MOD_COEDGE coedge = MOD_EDGE(*edge).coedge();
  return new SrCurveAttrib(MOD_ENT(*edge), *CurveDefinition(), coedge.data());
}

SrSurfaceAttrib* srCreateSurfaceAttrib(int* face) {
  if (TagOf(face) == 0) return nullptr;
  srDefineSurfaceAttrib(face);
  if (!SurfaceDefinition()) return nullptr;
  const MOD_SURFACE surface = MOD_FACE(*face).geometry();
  return new SrSurfaceAttrib(MOD_ENT(*face), *SurfaceDefinition(), surface.data());
}

int srRemoveCurveAttrib(int* edge) { return Remove(CurveDefinition(), edge); }

int srRemoveSurfaceAttrib(int* face) { return Remove(SurfaceDefinition(), face); }

// A null pointer or tag 0 falls through both steps and comes back as null, so null here does not
// by itself mean that recognition failed.
SrCurveAttrib* srFindOrCreateCurveAttrib(int* edge) {
  SrCurveAttrib* found = srFindCurveAttrib(edge);
  return found ? found : srCreateCurveAttrib(edge);
}

SrSurfaceAttrib* srFindOrCreateSurfaceAttrib(int* face) {
  SrSurfaceAttrib* found = srFindSurfaceAttrib(face);
  return found ? found : srCreateSurfaceAttrib(face);
}
