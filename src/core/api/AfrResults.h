#pragma once

// The flat readers of a recognition result (the opaque list afr_recog_atomic_features hands
// out). Features are addressed by feature id, found by index from 0 with
// afr_get_atomic_featureID; faces, interactions, shapes and parameters within a feature
// count from 1. Each answers its failure value (0, 12 for face types, null for the
// parameter string) for a null list, an unknown id or an index outside its range, and
// writes nothing then; an exception is reported as "AFR_EXCEPTION" and gives the failure
// value. Names are copied as strncpy copies them.

#include "base/FRExport.h"
#include "core/features/AfrAtomicFeature.h"

FR_API int afr_get_atomic_featureID(const void* list, int index);
FR_API int afr_get_nof_created_faces(const void* list, int id);
FR_API int afr_get_nof_shared_faces(const void* list, int id);
FR_API int afr_get_created_face_on_part(const void* list, int id, int j);
FR_API int afr_get_shared_face_on_part(const void* list, int id, int j);
FR_API int afr_get_created_face_on_solid(const void* list, int id, int j);
FR_API int afr_get_shared_face_on_solid(const void* list, int id, int j);
FR_API int afr_get_created_facetype(const void* list, int id, int j);
FR_API int afr_get_shared_facetype(const void* list, int id, int j);
FR_API int afr_get_atomic_feattype(const void* list, int id, FEA_TYPE& type, FEA_SUB_TYPE& subType,
                                   VOLUME_TYPE& volumeType);
FR_API int afr_get_atomic_featsolid(const void* list, int id);
FR_API int afr_get_interacting_featcount(const void* list, int id);
// k from 1, newest first.
FR_API int afr_get_interacting_featinfo(const void* list, int id, int k, int& otherId,
                                        INTER_TYPE& type);
// A new buffer the caller frees with delete[].
FR_API char* afr_get_feature_shape(const void* list, int id);
FR_API int afr_del_feature_shape();
FR_API int afr_get_feature_validshapecount(const void* list, int id);
FR_API int afr_get_shape_name(const void* list, int id, int b, char* buffer, int length);
FR_API int afr_get_shape_paramcount(const void* list, int id, int b);
FR_API int afr_get_shape_parameter(const void* list, int id, int b, int c, char* buffer, int length,
                                   double& value);
FR_API int afr_get_shape_centroid(const void* list, int id, int b, double centroid[3]);
FR_API int afr_get_feature_axis(const void* list, int id, double axis[3]);
FR_API int afr_get_feature_depth(const void* list, int id, double& depth);
FR_API int afr_get_afr_version(char* buffer, int length);
// The planar profile type of the face (0 none), its 20 values into values.
FR_API int afr_get_lpface_inf(int face, double* values);
