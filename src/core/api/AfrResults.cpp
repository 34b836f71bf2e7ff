#include "core/api/AfrResults.h"

#include "core/features/AfrSolidsHooks.h"
#include "core/recognition/AfrNotify.h"

#include <cstring>

namespace {

using fr::core::AfrShapeView;
using fr::core::GetSolidsHooks;

// The position of the first entry whose feature has the id, with its view; -1 when none.
int FindEntry(const void* list, int id, AfrShapeView& view) {
  const fr::core::SolidsHooks& hooks = GetSolidsHooks();
  for (int i = 0, n = hooks.resultCount(list); i < n; ++i) {
    const AFR_ATOMIC_FEATURE* feature = hooks.resultFeature(list, i);
    if (feature && feature->GetFeatureId() == id && hooks.viewResultEntry(list, i, view)) return i;
  }
  return -1;
}

bool FindView(const void* list, int id, AfrShapeView& view) {
  return FindEntry(list, id, view) >= 0;
}

AFR_ATOMIC_FEATURE* Find(const void* list, int id) {
  AfrShapeView view;
  return FindView(list, id, view) ? view.feature : nullptr;
}

// Runs the reader; a null list gives the failure value without a notification.
template <typename T, typename Read>
T Guard(const void* list, T failure, Read read) {
  if (!list) return failure;
  try {
    return read();
  } catch (...) {
    fr::core::NotifyAfrException();
    return failure;
  }
}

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

const fr::core::AfrProfileView* Profile(const void* list, int id, int b, AfrShapeView& view) {
  if (b != 1 && b != 2) return nullptr;
  if (!FindView(list, id, view) || !view.hasProfile[b - 1]) return nullptr;
  return &view.profiles[b - 1];
}

void CopyName(const char* name, char* buffer, int length) {
  if (buffer && length > 0) std::strncpy(buffer, name ? name : "", static_cast<size_t>(length));
}

}  // namespace

int afr_get_atomic_featureID(const void* list, int index) {
  return Guard(list, 0, [&] {
    const AFR_ATOMIC_FEATURE* feature = GetSolidsHooks().resultFeature(list, index);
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
    otherId = node->GetOther() ? node->GetOther()->GetFeatureId() : 0;
    type = node->GetType();
    return 1;
  });
}

char* afr_get_feature_shape(const void* list, int id) {
  return Guard(list, static_cast<char*>(nullptr), [&]() -> char* {
    AfrShapeView view;
    const int i = FindEntry(list, id, view);
    return i >= 0 ? GetSolidsHooks().resultParameterString(list, i) : nullptr;
  });
}

int afr_del_feature_shape() { return 1; }

int afr_get_feature_validshapecount(const void* list, int id) {
  return Guard(list, 0, [&] {
    AfrShapeView view;
    if (!FindView(list, id, view)) return 0;
    return view.hasProfile[0] + view.hasProfile[1];
  });
}

int afr_get_shape_name(const void* list, int id, int b, char* buffer, int length) {
  return Guard(list, 0, [&] {
    AfrShapeView view;
    const fr::core::AfrProfileView* p = Profile(list, id, b, view);
    if (!p) return 0;
    CopyName(p->name, buffer, length);
    return 1;
  });
}

int afr_get_shape_paramcount(const void* list, int id, int b) {
  return Guard(list, 0, [&] {
    AfrShapeView view;
    const fr::core::AfrProfileView* p = Profile(list, id, b, view);
    return p ? static_cast<int>(p->parameters.size()) : 0;
  });
}

int afr_get_shape_parameter(const void* list, int id, int b, int c, char* buffer, int length,
                            double& value) {
  return Guard(list, 0, [&] {
    AfrShapeView view;
    const fr::core::AfrProfileView* p = Profile(list, id, b, view);
    if (!p || c < 1 || c > static_cast<int>(p->parameters.size())) return 0;
    const auto& parameter = p->parameters[static_cast<size_t>(c - 1)];
    CopyName(parameter.first, buffer, length);
    value = parameter.second;
    return 1;
  });
}

int afr_get_shape_centroid(const void* list, int id, int b, double centroid[3]) {
  return Guard(list, 0, [&] {
    AfrShapeView view;
    const fr::core::AfrProfileView* p = Profile(list, id, b, view);
    if (!p || !centroid) return 0;
    for (int i = 0; i < 3; ++i) centroid[i] = p->position[i];
    return 1;
  });
}

int afr_get_feature_axis(const void* list, int id, double axis[3]) {
  return Guard(list, 0, [&] {
    AfrShapeView view;
    if (!axis || !FindView(list, id, view)) return 0;
    axis[0] = view.axis.x();
    axis[1] = view.axis.y();
    axis[2] = view.axis.z();
    return 1;
  });
}

int afr_get_feature_depth(const void* list, int id, double& depth) {
  return Guard(list, 0, [&] {
    AfrShapeView view;
    if (!FindView(list, id, view)) return 0;
    depth = view.depth;
    return 1;
  });
}

int afr_get_afr_version(char* buffer, int length) {
  CopyName("FabscapeLib/PS17.0.6", buffer, length);
  return 1;
}

int afr_get_lpface_inf(int face, double* values) {
  if (face == 0 || !values) return 0;
  try {
    return GetSolidsHooks().classifyPlanarProfile(face, values);
  } catch (...) {
    fr::core::NotifyAfrException();
    return 0;
  }
}
