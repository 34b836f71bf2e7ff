#pragma once

// Marks a host puts on faces and edges as belonging to chamfer and fillet work, under the
// definition "KOR_CFLFEATURE_ATTRIBUTE". A mark carries no data. Deleting a mark object does
// not remove its kernel attribute, and removing the attribute does not delete the object.

#include "base/FRExport.h"
#include "modeler/attributes/MDLAttrib.h"

class MOD_BODY;

class FR_API CflAttribute : public MOD_ATTRIB {
 public:
  // Registers the object on the entity under the marker definition (defined on demand).
  explicit CflAttribute(const MOD_ENT& entity);
};

class FR_API CflFaceAttribute : public CflAttribute {
 public:
  using CflAttribute::CflAttribute;
};

class FR_API CflEdgeAttribute : public CflAttribute {
 public:
  using CflAttribute::CflAttribute;
};

// Null while the definition is undefined or the entity carries no mark.
FR_API CflAttribute* QueryCflAttribOnEntity(MOD_ENT& entity);
// A new mark on the face (edge), owned by the entity's mark: null for tag 0. An existing
// mark is not looked for.
FR_API CflFaceAttribute* AttachCflFaceAttrib(const int& face);
FR_API CflEdgeAttribute* AttachCflEdgeAttrib(const int& edge);
// Removes the kernel attribute; the object is not deleted.
FR_API void RemoveCflAttribOnEntity(MOD_ENT& entity);
// Deletes the mark of every face, then every edge, of the body and removes its attribute.
FR_API void RemoveCflAttribsOnBody(MOD_BODY body);
