#pragma once

// Recogniser results kept on the model: an SrCurveAttrib on an edge and an SrSurfaceAttrib
// on a face. Creating one recognises the entity's geometry at once and hangs the object on
// the entity as a kernel attribute ("KORL_SR_CURVE_ATTRIBUTE", "KORL_SR_SURFACE_ATTRIBUTE");
// finding it later gives the kept result without sampling again.
//
// An object lives from its creation until it is removed with srRemoveCurveAttrib or
// srRemoveSurfaceAttrib, which delete it. Every operation takes a pointer to the entity's tag
// (an edge for the curve operations, a face for the surface operations); a null pointer or
// tag 0 does nothing and finds nothing. Single caller thread.

#include "base/FRExport.h"
#include "modeler/attributes/MDLAttrib.h"
#include "simplify/sr/SrAppSurface.h"
#include "simplify/sr/SrCurve.h"
#include "simplify/sr/SrSurface.h"

class MOD_ATTRIB_DEF;
class MOD_ENT;

// The attribute, the curve adaptor over the edge's coedge and the curve recogniser at once:
// the recogniser reads the curve through the object's own adaptor.
class FR_API SrCurveAttrib : public MOD_ATTRIB, public SrAppCurve, public SrCurve {
 public:
  // Registers on the entity and samples the coedge's curve.
  SrCurveAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition, int coedgeTag);
  SrCurveAttrib(const SrCurveAttrib&) = delete;
  SrCurveAttrib& operator=(const SrCurveAttrib&) = delete;
  ~SrCurveAttrib() override;
};

// Likewise over the face's surface.
class FR_API SrSurfaceAttrib : public MOD_ATTRIB, public SrAppSurface, public SrSurface {
 public:
  SrSurfaceAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition, int surfaceTag);
  SrSurfaceAttrib(const SrSurfaceAttrib&) = delete;
  SrSurfaceAttrib& operator=(const SrSurfaceAttrib&) = delete;
  ~SrSurfaceAttrib() override;
};

// Makes the attribute definition on the first call (the prefix "KORL_" is used for it; the
// process-wide prefix other definitions follow is left as it was).
FR_API void srDefineCurveAttrib(int* edge);
FR_API void srDefineSurfaceAttrib(int* face);
// The object on the entity; null when there is none or the definition was never made.
FR_API SrCurveAttrib* srFindCurveAttrib(int* edge);
FR_API SrSurfaceAttrib* srFindSurfaceAttrib(int* face);
// A new object on the entity, defining first when needed; null for no entity.
FR_API SrCurveAttrib* srCreateCurveAttrib(int* edge);
FR_API SrSurfaceAttrib* srCreateSurfaceAttrib(int* face);
// Takes the attribute off the entity and deletes its object: 1 when there was one.
FR_API int srRemoveCurveAttrib(int* edge);
FR_API int srRemoveSurfaceAttrib(int* face);
// The object found, else a new one.
FR_API SrCurveAttrib* srFindOrCreateCurveAttrib(int* edge);
FR_API SrSurfaceAttrib* srFindOrCreateSurfaceAttrib(int* face);
