#pragma once

// The caches of simplified geometry: the text record of a spline edge's curve and of a
// spline face's surface (written by the geometry simplification's fits, "0" when nothing
// simpler was found), kept as attributes so that an entity is analysed once. Both
// definitions are made on first use with the prefix current then, and live until the
// library is unloaded; after a session reset they are found or made again under the same
// names.

#include "modeler/attributes/MDLAttrib.h"

class MDLAttribDef;
class MILBody;
class MILEntity;

class MILAttribMan {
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
  static MDLAttribDef* GetCurveAttribDef() { return m_gMILCurveAttribDef; }
  static MDLAttribDef* GetSurfaceAttribDef() { return m_gMILSurfaceAttribDef; }
  // Drops the surface records of every face and the curve records of every edge of the
  // body (its geometry moved).
  static void RemoveSimGeomAttributes(MILBody& body);

  // Makes both definitions when they are not made yet (or no longer exist in the kernel).
  static void DefineAttribDefs(const MILEntity& entity);
  static void DeleteAttribDefs();

 private:
  MILAttribMan() = default;
  ~MILAttribMan();

  static MILAttribMan m_gMILAttribMan;
  static MDLAttribDef* m_gMILCurveAttribDef;
  static MDLAttribDef* m_gMILSurfaceAttribDef;
};
