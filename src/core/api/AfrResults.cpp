/*
 * Answers flat queries about an opaque recognition result by casting the handle back to a feature
 * list, finding one entry by feature id, and reading from its shape or the feature behind it. A
 * caller first turns an index into an id, then passes that id to the other list readers. They run
 * inside Guard, which rejects a null list and turns an exception into the failure value. Nothing
 * is remembered between calls, so each call looks its feature up again.
 */
#include "core/api/AfrResults.h"

#include "base/messages/FRGuard.h"
#include "core/solids/shapes/AfrFeatureList.h"
#include "core/solids/shapes/AfsProfile.h"
#include "core/solids/shapes/AfsShape.h"
#include "modeler/handles/MDLEntity.h"

#include <cstring>

namespace {

// Dereferences without a check, so call it only from inside Guard, which has already turned a null
// list away.
const AFR_FEATURE_LIST& ListOf(const void* list) {
  return *static_cast<const AFR_FEATURE_LIST*>(list);
}

// The shape of the first entry whose feature has the id; null when none.
const AFS* ShapeOf(const void* list, int id) { return ListOf(list).FindFeature(id); }

// Null can mean an unknown id or an entry whose shape carries no feature, so callers test the
// result even when the id is known to exist.
AFR_ATOMIC_FEATURE* Find(const void* list, int id) {
  const AFS* shape = ShapeOf(list, id);
  return shape ? shape->GetFeature() : nullptr;
}

// Runs the reader; a null list gives the failure value without a notification.
template <typename T, typename Read>
T Guard(const void* list, T failure, Read read) {
  // T is deduced from the failure argument alone, which is why callers cast it: a bare nullptr
  // would make the return type nullptr_t instead of char*.
  if (!list) return failure;
  return fr::Guarded(failure, read, fr::NotifyException);
}

// Positions count from 1: j = 1 takes no step and gives the head, j = 3 takes two. The walk also
// stops at the end of the chain, so a count larger than the real length gives null instead of a
// bad pointer. Each call starts at the head, so reading four faces one by one costs 0 + 1 + 2 + 3
// = 6 steps.
AFR_FACE_NODE* Node(AFR_FACE_NODE* head, int count, int j) {
  if (j < 1 || j > count) return nullptr;
  AFR_FACE_NODE* node = head;
  for (int k = 1; k < j && node; ++k) node = node->GetNext();
  return node;
}

AFR_FACE_NODE* CreatedNode(const void* list, int id, int j) {
  AFR_ATOMIC_FEATURE* f = Find(list, id);
  return f ? Node(f->GetCreatedFaces(), f->GetCreatedCount(), j) : nullptr;
}
AFR_FACE_NODE* SharedNode(const void* list, int id, int j) {
  AFR_ATOMIC_FEATURE* f = Find(list, id);
  return f ? Node(f->GetSharedFaces(), f->GetSharedCount(), j) : nullptr;
}

// End profile b (1 or 2) of the feature; null when it has none.
const AFSShapeResult* Profile(const void* list, int id, int b) {
  if (b != 1 && b != 2) return nullptr;
  const AFS* shape = ShapeOf(list, id);
  if (!shape) return nullptr;
  return b == 1 ? shape->GetFirstShape() : shape->GetSecondShape();
}

// A null buffer or a length below 1 skips the copy, so callers need no check of their own. A null
// name copies as an empty one, and strncpy fills what is left with zeros: "abc" into length 8
// writes three characters and five zeros.
void CopyName(const char* name, char* buffer, int length) {
  if (buffer && length > 0) std::strncpy(buffer, name ? name : "", static_cast<size_t>(length));
}

}  // namespace

// Supplies the id that the other list readers expect. An entry without a feature also gives 0, so
// 0 alone does not prove that the list has ended.
int afr_get_atomic_featureID(const void* list, int index) {
  return Guard(list, 0, [&] {
    const AFS* shape = ListOf(list).At(index);
    const AFR_ATOMIC_FEATURE* feature = shape ? shape->GetFeature() : nullptr;
    return feature ? feature->GetFeatureId() : 0;
  });
}

int afr_get_nof_created_faces(const void* list, int id) {
  return Guard(list, 0, [&] {
    AFR_ATOMIC_FEATURE* f = Find(list, id);
    return f ? f->GetCreatedCount() : 0;
  });
}

int afr_get_nof_shared_faces(const void* list, int id) {
  return Guard(list, 0, [&] {
    AFR_ATOMIC_FEATURE* f = Find(list, id);
    return f ? f->GetSharedCount() : 0;
  });
}

int afr_get_created_face_on_part(const void* list, int id, int j) {
  return Guard(list, 0, [&] {
    AFR_FACE_NODE* n = CreatedNode(list, id, j);
    return n ? n->GetPartFace().data() : 0;
  });
}

int afr_get_shared_face_on_part(const void* list, int id, int j) {
  return Guard(list, 0, [&] {
    AFR_FACE_NODE* n = SharedNode(list, id, j);
    return n ? n->GetPartFace().data() : 0;
  });
}

int afr_get_created_face_on_solid(const void* list, int id, int j) {
  return Guard(list, 0, [&] {
    AFR_FACE_NODE* n = CreatedNode(list, id, j);
    return n ? n->GetSolidFace().data() : 0;
  });
}

int afr_get_shared_face_on_solid(const void* list, int id, int j) {
  return Guard(list, 0, [&] {
    AFR_FACE_NODE* n = SharedNode(list, id, j);
    return n ? n->GetSolidFace().data() : 0;
  });
}

// Failure is AFR_NO_FACE_TYPE, not the 0 of the neighbouring readers, so callers must compare with
// that value.
int afr_get_created_facetype(const void* list, int id, int j) {
  return Guard(list, static_cast<int>(AFR_NO_FACE_TYPE), [&] {
    AFR_FACE_NODE* n = CreatedNode(list, id, j);
    return n ? static_cast<int>(n->GetKind()) : static_cast<int>(AFR_NO_FACE_TYPE);
  });
}

int afr_get_shared_facetype(const void* list, int id, int j) {
  return Guard(list, static_cast<int>(AFR_NO_FACE_TYPE), [&] {
    AFR_FACE_NODE* n = SharedNode(list, id, j);
    return n ? static_cast<int>(n->GetKind()) : static_cast<int>(AFR_NO_FACE_TYPE);
  });
}

int afr_get_atomic_feattype(const void* list, int id, FEA_TYPE& type, FEA_SUB_TYPE& subType,
                            VOLUME_TYPE& volumeType) {
  return Guard(list, 0, [&] {
    AFR_ATOMIC_FEATURE* f = Find(list, id);
    if (!f) return 0;
    // The three outputs are written only once the feature is found; after a 0 they still hold what
    // the caller put there.
    type = static_cast<FEA_TYPE>(f->GetFeaType());
    subType = static_cast<FEA_SUB_TYPE>(f->GetFeaSubType());
    volumeType = static_cast<VOLUME_TYPE>(f->GetVolumeType());
    return 1;
  });
}

int afr_get_atomic_featsolid(const void* list, int id) {
  return Guard(list, 0, [&] {
    AFR_ATOMIC_FEATURE* f = Find(list, id);
    return f ? f->GetSolid().data() : 0;
  });
}

int afr_get_interacting_featcount(const void* list, int id) {
  return Guard(list, 0, [&] {
    AFR_ATOMIC_FEATURE* f = Find(list, id);
    int n = 0;
    // The number is counted by walking the chain. An unknown id starts the loop at null and so
    // gives 0, the same answer as a feature without interactions.
    for (AFR_INTERACTION* i = f ? f->GetInteractions() : nullptr; i; i = i->GetNext()) ++n;
    return n;
  });
}

int afr_get_interacting_featinfo(const void* list, int id, int k, int& otherId,
                                 INTER_TYPE& type) {
  return Guard(list, 0, [&] {
    AFR_ATOMIC_FEATURE* f = Find(list, id);
    if (!f || !f->GetInteractions() || k > afr_get_interacting_featcount(list, id)) return 0;
    AFR_INTERACTION* node = f->GetInteractions();
    for (int i = 1; i < k && node; ++i) node = node->GetNext();
    if (!node) return 1;
    // An interaction without a partner feature reports id 0, while its type is still filled in and
    // the call succeeds.
    otherId = node->GetOther() ? node->GetOther()->GetFeatureId() : 0;
    type = node->GetType();
    return 1;
  });
}

char* afr_get_feature_shape(const void* list, int id) {
  return Guard(list, static_cast<char*>(nullptr), [&]() -> char* {
    const AFS* shape = ShapeOf(list, id);
    return shape ? shape->GetParameterString() : nullptr;
  });
}

int afr_del_feature_shape() { return 1; }

// Gives 0, 1 or 2 but not which end was counted: a result of 1 may stand for end 2 alone, so
// callers should still try both values of b.
int afr_get_feature_validshapecount(const void* list, int id) {
  return Guard(list, 0, [&] {
    const AFS* shape = ShapeOf(list, id);
    if (!shape) return 0;
    return (shape->GetFirstShape() ? 1 : 0) + (shape->GetSecondShape() ? 1 : 0);
  });
}

int afr_get_shape_name(const void* list, int id, int b, char* buffer, int length) {
  return Guard(list, 0, [&] {
    const AFSShapeResult* p = Profile(list, id, b);
    if (!p) return 0;
    CopyName(p->GetName(), buffer, length);
    return 1;
  });
}

int afr_get_shape_paramcount(const void* list, int id, int b) {
  return Guard(list, 0, [&] {
    const AFSShapeResult* p = Profile(list, id, b);
    return p ? p->GetCount() : 0;
  });
}

int afr_get_shape_parameter(const void* list, int id, int b, int c, char* buffer, int length,
                            double& value) {
  return Guard(list, 0, [&] {
    const AFSShapeResult* p = Profile(list, id, b);
    if (!p || c < 1 || c > p->GetCount()) return 0;
    // The interface counts parameters from 1 and the profile from 0: with three parameters, c = 1
    // reads index 0 and c = 3 reads index 2. The range check above must stay first, because the
    // pointer is used without a null test.
    const AFR_PROFILE_SHAPE_PARAMETER* parameter = p->GetParameter(c - 1);
    CopyName(parameter->name.c_str(), buffer, length);
    value = parameter->value;
    return 1;
  });
}

int afr_get_shape_centroid(const void* list, int id, int b, double centroid[3]) {
  return Guard(list, 0, [&] {
    const AFSShapeResult* p = Profile(list, id, b);
    if (!p || !centroid) return 0;
    const FRPosition position = p->GetPosition();
    for (int i = 0; i < 3; ++i) centroid[i] = position[i];
    return 1;
  });
}

int afr_get_feature_axis(const void* list, int id, double axis[3]) {
  return Guard(list, 0, [&] {
    const AFS* shape = ShapeOf(list, id);
    if (!axis || !shape) return 0;
    const FRUnitVector direction = shape->GetFeatureAxis();
    axis[0] = direction.x();
    axis[1] = direction.y();
    axis[2] = direction.z();
    return 1;
  });
}

// Success is told by the return value, not by the depth, which is left untouched when the id is
// unknown.
int afr_get_feature_depth(const void* list, int id, double& depth) {
  return Guard(list, 0, [&] {
    const AFS* shape = ShapeOf(list, id);
    if (!shape) return 0;
    depth = shape->GetFeatureDepth();
    return 1;
  });
}

int afr_get_afr_version(char* buffer, int length) {
  CopyName("FabscapeLib/PS17.0.6", buffer, length);
  return 1;
}

// Takes a face tag and no result list, so it calls fr::Guarded directly and tests its own
// arguments first. The type check comes before MOD_FACE is built, because the tag may belong to
// another kind of entity.
int afr_get_lpface_inf(int face, double* values) {
  if (face == 0 || !values) return 0;
  return fr::Guarded(
      0,
      [&] {
        // The host hands a bare tag: only a face is measured.
        if (MOD_ENT(face).GetType() != mod_ent_face) return 0;
        return ClassifyPlanarProfile(MOD_FACE(face), values);
      },
      fr::NotifyException);
}
