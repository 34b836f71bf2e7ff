/*
 * Hangs comparison records on faces and edges and strips them again body by body. Each Attach
 * makes the attribute through Create and adds the first record to it, while the RemoveFromBody
 * methods collect a body's entities and run Remove on each.
 */
#include "compare/BdfAttributes.h"

#include "modeler/handles/MDLEntList.h"

namespace {

// The list holds bare tags, so each is wrapped in the handle type that the attribute's Remove
// takes.
template <class Attribute, class Handle, class List>
void removeFromAll(const List& entities, int deleteFlag) {
  for (int i = 0; i < entities.num_ents(); ++i)
    Attribute::Remove(Handle(entities.get(i)), deleteFlag);
}

}  // namespace

FACEDIFF_ATTRIBUTE* FACEDIFF_ATTRIBUTE::Attach(const MOD_FACE& face, FaceDiff* entry) {
  FACEDIFF_ATTRIBUTE* attribute = Create(face);
  if (attribute && entry) attribute->Add(entry);
  return attribute;
}

void FACEDIFF_ATTRIBUTE::RemoveFromBody(const MOD_BODY& body, int deleteFlag) {
  MODENT_LIST faces;
  body.all_faces(faces);
  removeFromAll<FACEDIFF_ATTRIBUTE, MOD_FACE>(faces, deleteFlag);
}

BDF_FACEDIFF_ATTRIBUTE* BDF_FACEDIFF_ATTRIBUTE::Attach(const MOD_FACE& face, BdfFacePair* pair) {
  BDF_FACEDIFF_ATTRIBUTE* attribute = Create(face);
  if (!attribute) return nullptr;
  if (pair) attribute->Add(pair);
  attribute->SetVisited(0);
  return attribute;
}

EDGEDIFF_ATTRIBUTE* EDGEDIFF_ATTRIBUTE::Attach(const MOD_EDGE& edge, BdfEdgeMatch* entry) {
  EDGEDIFF_ATTRIBUTE* attribute = Create(edge);
  // Unlike the two face versions, this lists a null entry too, so readers of GetEntry must test
  // for null.
  if (attribute) attribute->Add(entry);
  return attribute;
}

void EDGEDIFF_ATTRIBUTE::RemoveFromBody(const MOD_BODY& body, int deleteFlag) {
  MODENT_LIST edges;
  body.all_edges(edges);
  removeFromAll<EDGEDIFF_ATTRIBUTE, MOD_EDGE>(edges, deleteFlag);
}

void EDGE_RESOLVED_ATTRIBUTE::Mark(const MOD_FACE& face) {
  if (!Find(face)) (void)Create(face);
}

void EDGE_RESOLVED_ATTRIBUTE::RemoveFromBody(const MOD_BODY& body, int deleteFlag) {
  MODENT_LIST faces;
  body.all_faces(faces);
  removeFromAll<EDGE_RESOLVED_ATTRIBUTE, MOD_FACE>(faces, deleteFlag);
}
