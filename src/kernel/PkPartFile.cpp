// What part files say beyond their bodies: the names and numbers they give faces and edges,
// what a read left out, and why one could not be read.

#include "kernel/fr_kernel.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/FaceNames.h"
#include "kernel/occt/FileOrder.h"
#include "kernel/occt/PartIO.h"

using namespace fr::kernel;

PK_ERROR_code_t FR_KERNEL_ask_face_name(PK_FACE_t face, char** name) {
  return guarded([&] {
    if (!name) return PK_ERROR_null_arg;
    BodyRef ref;
    const PK_ERROR_code_t err = session().resolve(face, Kind::face, ref);
    if (err != PK_ERROR_no_errors) return err;
    *name = handOut(faceName(face));
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_ask_receive_problem(char** message) {
  return guarded([&] {
    if (!message) return PK_ERROR_null_arg;
    *message = handOut(lastReadProblem());
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_ENTITY_ask_file_index(PK_ENTITY_t entity, int* index) {
  return guarded([&] {
    if (!index) return PK_ERROR_null_arg;
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(entity, ref);
    if (err != PK_ERROR_no_errors) return err;
    *index = fileIndex(entity);
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_ask_receive_left_out(int* n_faces, int** faces) {
  return guarded([&] {
    if (!n_faces) return PK_ERROR_null_arg;
    return answerList(leftOutFaces(), n_faces, faces);
  });
}
