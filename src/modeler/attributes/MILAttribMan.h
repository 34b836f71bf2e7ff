#pragma once

// The caches of simplified geometry: the text record of a spline edge's curve and of a
// spline face's surface (written by the geometry simplification's fits, "0" when nothing
// simpler was found), kept as attributes so that an entity is analysed once. Both
// definitions are made on first use with the prefix current then, and live until the
// library is unloaded; after a session reset they are found or made again under the same
// names.

#include "base/FRExport.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/attributes/MDLAttribDef.h"

#include <memory>

class MILBody;
class MILEntity;

class FR_API MILAttribMan {
 public:
  // Add a record (an existing one is kept).
  static void AttachCurveAttrib(const char* text, const MILEntity& entity);
  static void AttachSurfaceAttrib(const char* text, const MILEntity& entity);
  // A copy of the entity's first record, or null.
  static MDLText QueryCurveAttrib(const MILEntity& entity);
  static MDLText QuerySurfaceAttrib(const MILEntity& entity);
  // Remove every record of that cache from the entity.
  static void RemoveCurveAttrib(const MILEntity& entity);
  static void RemoveSurfaceAttrib(const MILEntity& entity);
  // Null before first use.
  static MDLAttribDef* GetCurveAttribDef() { return m_gMILAttribMan.m_gMILCurveAttribDef.get(); }
  static MDLAttribDef* GetSurfaceAttribDef() {
    return m_gMILAttribMan.m_gMILSurfaceAttribDef.get();
  }
  // Drops the surface records of every face and the curve records of every edge of the
  // body (its geometry moved).
  static void RemoveSimGeomAttributes(MILBody& body);

  // Makes both definitions when they are not made yet (or no longer exist in the kernel).
  static void DefineAttribDefs(const MILEntity& entity);
  static void DeleteAttribDefs();

 private:
  MILAttribMan() = default;
  ~MILAttribMan();

  // The one instance: it owns both definitions and deletes them when the library unloads.
  // Constant-initialised, so it is ready before any other static initialiser runs.
  static MILAttribMan m_gMILAttribMan;
  std::unique_ptr<MDLAttribDef> m_gMILCurveAttribDef;
  std::unique_ptr<MDLAttribDef> m_gMILSurfaceAttribDef;
};
