#pragma once

#include "base/FRExport.h"

// Marker attributes: fixed texts that tag faces (and, for the debug marker, edges) so that
// the same entities can be found again in a copy of the body, whose entities carry copies of
// the attributes. The face-deletion marker "KOR_AFR_DELFAS_ATTRIB" and the debug marker
// "KOR_AFR_DEBUG_ATTRIB" each exist at two layers, with definitions of their own:
// "KOR_AFR_DELFAS_ATTRIB_DEF" and "KOR_AFR_DEBUG_ATTRIB_DEF" (geometry-reasoning layer,
// made and removed by the recognisers that use them), "KOR_MDL_DELFAS_ATTRIB_DEF" and
// "KOR_AFR_DEBUG_ATTRIB_DEF" (binding layer). Operations called before their definition is
// made do nothing and answer 0.

class MDLBody;
class MDLEdge;
class MDLEntity;
class MDLFace;
class MILBody;
class MILEdge;
class MILEntity;
class MILFace;

// Constructing one attaches the marker text to the entity; the object carries nothing.
class FR_API DELFAS_ATTRIBUTE {
 public:
  explicit DELFAS_ATTRIBUTE(const MILEntity& entity);
};
class FR_API DEBUG_ATTRIBUTE {
 public:
  explicit DEBUG_ATTRIBUTE(const MILEntity& entity);
};
// Makes its definition first when it is not made yet.
class FR_API MDL_DELFAS_ATTRIBUTE {
 public:
  explicit MDL_DELFAS_ATTRIBUTE(const MDLEntity& entity);
};
class FR_API MDL_DEBUG_ATTRIBUTE {
 public:
  explicit MDL_DEBUG_ATTRIBUTE(const MDLEntity& entity);
};

// Geometry-reasoning layer.
FR_API void afr_define_delfas_attrib_type(const MILEntity& entity);
FR_API void afr_remove_delfas_attrib_def();
// Adds a marker (a second one when there is one already).
FR_API void attach_delfas_attrib(MILFace face);
FR_API int query_delfas_attrib(const MILFace& face);
// Removes every marker from the face, or from every face of the body.
FR_API void remove_delfas_attrib(MILFace face);
FR_API void remove_delfas_attrib(MILBody body);

FR_API void afr_define_debug_attrib_type(const MILEntity& entity);
FR_API void afr_remove_debug_attrib_def();
FR_API int query_debug_attrib(const MILFace& face);
FR_API int query_debug_attrib(const MILEdge& edge);
// Attaches unless the entity has a marker already.
FR_API void attach_debug_attrib(MILFace face);
FR_API void attach_debug_attrib(MILEdge edge);
FR_API void remove_debug_attrib(MILFace face);
FR_API void remove_debug_attrib(MILEdge edge);
// Every face of the body, then every edge of that face.
FR_API void remove_debug_attrib(MILBody body);

// Binding layer.
FR_API void mdl_define_delfas_attrib_type(const MDLEntity& entity);
FR_API void mdl_remove_delfas_attrib_def();
FR_API void mdl_attach_delfas_attrib(MDLFace face);
FR_API int mdl_query_delfas_attrib(const MDLFace& face);
FR_API void mdl_remove_delfas_attrib(MDLFace face);
FR_API void mdl_remove_delfas_attrib(MDLBody body);

FR_API void mdl_define_debug_attrib_type(const MDLEntity& entity);
FR_API void mdl_remove_debug_attrib_def();
FR_API int mdl_query_debug_attrib(const MDLFace& face);
FR_API int mdl_query_debug_attrib(const MDLEdge& edge);
FR_API void mdl_attach_debug_attrib(MDLFace face);
FR_API void mdl_attach_debug_attrib(MDLEdge edge);
FR_API void mdl_remove_debug_attrib(MDLFace face);
FR_API void mdl_remove_debug_attrib(MDLEdge edge);
FR_API void mdl_remove_debug_attrib(MDLBody body);
