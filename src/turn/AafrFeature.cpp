/*
 * Holds a groove's run of profile entities, vertices at even places and edges at odd ones,
 * together with its names and the objects attached to it. The vertex and edge counts are kept
 * beside the list, and each editing method updates them in its own way. Wall, bottom and reference
 * indices are shifted here only by TrimOpenEnd. The feature deletes its names, profile segments,
 * trim vertices and body, while the entities stay the profile's.
 */
#include "turn/AafrFeature.h"

#include "base/values/DuplicateString.h"
#include "features/FRProfileSegment.h"
#include "modeler/topology/MDLEdge.h"
#include "turn/AafrProfile.h"
#include "turn/AafrSignature.h"
#include "turn/TfrFeature.h"
#include "turn/detail/TurnLists.h"

#include <cstring>

using fr::turn::EdgeOf;
using fr::turn::VertexOf;

TfrEdgeElement::~TfrEdgeElement() {
  if (curve.data() != 0) (void)curve.delete_curve();
}

void TfrEdgeElement::SetCurve(const MOD_CURVE& c) {
  if (curve.data() != 0) (void)curve.delete_curve();
  curve = c.data() != 0 ? c.copy() : MOD_CURVE();
}

AafrFeature::AafrFeature() : name("DUMMY") {}

AafrFeature::AafrFeature(const char* groove) : name(groove ? groove : "") {}

AafrFeature::~AafrFeature() {
  FreeNames();
  for (int i = 0; i < profileSegments.num_entry(); ++i) delete profileSegments[i];
  profileSegments.clear();
  for (int i = 0; i < trimVertices.num_entry(); ++i) delete trimVertices[i];
  trimVertices.clear();
  // The groove's own body was made for it alone; left in the model it would stay there.
  if (body.data() != 0) (void)body.delete_body();
}

// Emptying the handle keeps the destructor from deleting a body that now belongs to the caller.
MOD_BODY AafrFeature::ReleaseBody() {
  const MOD_BODY out = body;
  body = MOD_BODY();
  return out;
}

void AafrFeature::FreeNames() {
  // heldNames is the number really allocated; nameCount may have been set to something else since.
  for (int i = 0; i < heldNames; ++i) delete[] alternativeNames[i];
  delete[] alternativeNames;
  alternativeNames = nullptr;
  heldNames = 0;
}

void AafrFeature::SetAlternativeNames(const char* const* names) {
  // SetNameCount must come first. On this return the names already held stay.
  if (!names || nameCount <= 0) return;
  FreeNames();
  alternativeNames = new char*[nameCount];
  for (int i = 0; i < nameCount; ++i) {
    alternativeNames[i] = fr::values::DuplicateString(names[i] ? names[i] : "");
  }
  heldNames = nameCount;
}

// ---------------------------------------------------------------------------------------
// The run

void AafrFeature::AddEntity(AafrEntity* entity, int atStart) {
  if (entities.num_entry() % 2 == 0) {
    ++vertexCount;
  } else {
    ++edgeCount;
  }
  if (atStart == 1) {
    // Entities are pushed at the end, so putting one first takes two reversals: a b becomes b a,
    // then b a x, then x a b.
    entities.reverse();
    entities.push(entity);
    entities.reverse();
  } else {
    entities.push(entity);
  }
}

void AafrFeature::InsertEntity(AafrEntity* entity, AafrEntity* reference) {
  const int at = fr::turn::IndexIn(entities, reference);
  if (at < 0) return;
  entities.ins(entity, at);
  // Assumes a run with a vertex at both ends. When a pair goes into a run of 3, the first
  // insertion already gives 2 edges and 3 vertices, and the second brings the length to the
  // matching 5.
  edgeCount = entities.num_entry() / 2;
  vertexCount = edgeCount + 1;
}

int AafrFeature::RemoveEntity(AafrEntity* entity) {
  const int at = fr::turn::IndexIn(entities, entity);
  if (at < 0) return 0;
  // Counted by what the entity is, not by its place: once the first vertex is removed, the edge
  // behind it sits at the even place 0.
  if (EdgeOf(entity)) {
    --edgeCount;
  } else {
    --vertexCount;
  }
  return entities.remove(at);
}

void AafrFeature::ReplaceEntity(AafrEntity* entity, int index) {
  fr::turn::ReplaceAt(entities, index, entity);
}

int AafrFeature::FindEntity(AafrEntity* entity, int* index) const {
  const int at = fr::turn::IndexIn(entities, entity);
  if (at < 0) return 0;
  if (index) *index = at;
  return 1;
}

AafrEntity* AafrFeature::GetEntity(int index) const {
  if (index < 0 || index >= entities.num_entry()) return nullptr;
  return static_cast<AafrEntity*>(entities[index]);
}

AafrEdge* AafrFeature::GetEdge(int i) const {
  // Edge i needs a vertex on both sides. A run of 5 has edges 0 and 1 at places 1 and 3; a run of
  // 4 gives just edge 0, as place 3 is its last.
  const int at = 2 * i + 1;
  if (at < 1 || at >= entities.num_entry() - 1) return nullptr;
  return EdgeOf(GetEntity(at));
}

AafrVertex* AafrFeature::GetVertex(int i) const {
  const int at = 2 * i;
  if (at < 0 || at >= entities.num_entry()) return nullptr;
  return VertexOf(GetEntity(at));
}

void AafrFeature::ClearRun() {
  entities.clear();
  vertexCount = edgeCount = 0;
}

void AafrFeature::TrimOpenEnd() {
  if (trimmed) return;
  const int n = entities.num_entry();
  // The end wins when both flags are set. Edges before the removed one keep their numbers, so just
  // the second wall moves, one edge inwards.
  if (trimAtEnd && n >= 2) {
    AafrEntity* v = GetEntity(n - 1);
    AafrEntity* e = GetEntity(n - 2);
    (void)RemoveEntity(v);
    (void)RemoveEntity(e);
    trimmed = 1;
    --secondWallIndex;
  } else if (trimAtStart && n >= 2) {
    // Both are fetched before either is removed, because the first removal shifts the places.
    AafrEntity* v = GetEntity(0);
    AafrEntity* e = GetEntity(1);
    (void)RemoveEntity(v);
    (void)RemoveEntity(e);
    trimmed = 1;
    // With the first edge gone, each later edge moves down by one, and the stored indices must
    // follow.
    --referenceEdgeIndex;
    --firstWallIndex;
    --secondWallIndex;
    --bottomIndex;
  }
}

// ---------------------------------------------------------------------------------------
// Names and lists

namespace {

// The comparison is exact, including case and spaces, so the groove kinds below depend wholly on
// the text given to SetName or the constructor.
bool NameIs(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (name == n) return true;
  }
  return false;
}

}  // namespace

int AafrFeature::IsVGroove() const { return NameIs(name, {"ID V Groove", "OD V Groove"}); }

int AafrFeature::IsRadiusGroove() const {
  return NameIs(name, {"RF Radius Groove", "OD Radius Groove", "LF Radius Groove",
                       "ID Radius Groove", "OD Tangent Radius Groove", "ID Tangent Radius Groove"});
}

int AafrFeature::IsDoveTailGroove() const {
  return NameIs(name, {"OD DoveTail Groove", "OD Chamfer DoveTail Groove"});
}

int AafrFeature::IsContourGroove() const {
  return NameIs(name,
                {"OD Contour Groove", "ID Contour Groove", "RF Contour Groove", "LF Contour Groove"});
}

int AafrFeature::GetDimensions(FRUnitVector& dir, double dims[6]) const {
  dir = direction;
  // The stored order starts with the top width: stored 5, 3, 4 comes out as 3, 4, 5. The last
  // three keep their places.
  dims[0] = dimensions[1];
  dims[1] = dimensions[2];
  dims[2] = dimensions[0];
  dims[3] = dimensions[3];
  dims[4] = dimensions[4];
  dims[5] = dimensions[5];
  return 1;
}

void AafrFeature::SetEdgeElements(const AFRList<TfrEdgeElement*>& elements) {
  edgeElements = elements;
  edgeElementCount = edgeElements.num_entry();
}

void AafrFeature::SetProfileSegments(const AFRList<FRProfileSegment*>& segments) {
  if (&segments == &profileSegments) return;
  for (int i = 0; i < profileSegments.num_entry(); ++i) {
    // Segments that are also in the new list must survive, so that a caller can fetch the list,
    // change it and hand it back. Those left out are deleted.
    if (!segments.find(profileSegments[i])) delete profileSegments[i];
  }
  profileSegments = segments;
}

void AafrFeature::SetTrimVertices(const AFRList<TfrVertex*>& vertices) {
  if (&vertices == &trimVertices) return;
  for (int i = 0; i < trimVertices.num_entry(); ++i) {
    // The same ownership rule as for the profile segments: a vertex kept in the new list lives on.
    if (!vertices.find(trimVertices[i])) delete trimVertices[i];
  }
  trimVertices = vertices;
}

AafrEdge* AafrFeature::EdgeBefore() const {
  const AafrEdge* first = GetEdge(0);
  return first ? first->PrevEdge() : nullptr;
}

AafrEdge* AafrFeature::EdgeAfter() const {
  // Relies on edgeCount matching the run. With no edges the index is -1, GetEdge gives null and so
  // does this method.
  const AafrEdge* last = GetEdge(edgeCount - 1);
  return last ? last->NextEdge() : nullptr;
}
