#pragma once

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
class DELFAS_ATTRIBUTE {
 public:
  explicit DELFAS_ATTRIBUTE(const MILEntity& entity);
};
class DEBUG_ATTRIBUTE {
 public:
  explicit DEBUG_ATTRIBUTE(const MILEntity& entity);
};
// Makes its definition first when it is not made yet.
class MDL_DELFAS_ATTRIBUTE {
 public:
  explicit MDL_DELFAS_ATTRIBUTE(const MDLEntity& entity);
};
class MDL_DEBUG_ATTRIBUTE {
 public:
  explicit MDL_DEBUG_ATTRIBUTE(const MDLEntity& entity);
};

// Geometry-reasoning layer.
void afr_define_delfas_attrib_type(const MILEntity& entity);
void afr_remove_delfas_attrib_def();
// Adds a marker (a second one when there is one already).
void attach_delfas_attrib(MILFace face);
int query_delfas_attrib(const MILFace& face);
// Removes every marker from the face, or from every face of the body.
void remove_delfas_attrib(MILFace face);
void remove_delfas_attrib(MILBody body);

void afr_define_debug_attrib_type(const MILEntity& entity);
void afr_remove_debug_attrib_def();
int query_debug_attrib(const MILFace& face);
int query_debug_attrib(const MILEdge& edge);
// Attaches unless the entity has a marker already.
void attach_debug_attrib(MILFace face);
void attach_debug_attrib(MILEdge edge);
void remove_debug_attrib(MILFace face);
void remove_debug_attrib(MILEdge edge);
// Every face of the body, then every edge of that face.
void remove_debug_attrib(MILBody body);

// Binding layer.
void mdl_define_delfas_attrib_type(const MDLEntity& entity);
void mdl_remove_delfas_attrib_def();
void mdl_attach_delfas_attrib(MDLFace face);
int mdl_query_delfas_attrib(const MDLFace& face);
void mdl_remove_delfas_attrib(MDLFace face);
void mdl_remove_delfas_attrib(MDLBody body);

void mdl_define_debug_attrib_type(const MDLEntity& entity);
void mdl_remove_debug_attrib_def();
int mdl_query_debug_attrib(const MDLFace& face);
int mdl_query_debug_attrib(const MDLEdge& edge);
void mdl_attach_debug_attrib(MDLFace face);
void mdl_attach_debug_attrib(MDLEdge edge);
void mdl_remove_debug_attrib(MDLFace face);
void mdl_remove_debug_attrib(MDLEdge edge);
void mdl_remove_debug_attrib(MDLBody body);
