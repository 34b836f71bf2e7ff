#pragma once

// Reading STEP and OpenCASCADE BRep files into shapes, one per body, and writing them.

#include "kernel/occt/FaceNames.h"
#include "kernel/pk_types.h"

#include <TopoDS_Shape.hxx>

#include <functional>
#include <string>
#include <vector>

namespace fr::kernel {

struct FileOrder;

// The shapes of the bodies a file holds, in metres: every solid; where there is none, sheets
// (shells, with loose faces sewn; a STEP file's faces are all sewn). names, when not null,
// receives the names a STEP file gives its faces; order, when not null, the file's faces and
// edges as it numbers them.
[[nodiscard]] PK_ERROR_code_t readPart(const std::string& path, PK_TOKEN_t format,
                                       std::vector<TopoDS_Shape>& bodies,
                                       FaceNames* names = nullptr, FileOrder* order = nullptr);

// Readies the STEP translator once, before its first reader or writer.
void initialiseStep();

// Why the last readPart failed where the error code alone does not say (the damaged entity of
// a STEP file, named with the file); empty otherwise.
std::string& lastReadProblem();

// Writes the shape as STEP (in millimetres) at exactly path, through a temporary file
// as below.
[[nodiscard]] PK_ERROR_code_t writeStep(const TopoDS_Shape& shape, const std::string& path);

// Writes the shape as BRep text at exactly path, through a temporary file in the same
// folder that is renamed over the target once complete.
[[nodiscard]] PK_ERROR_code_t writeBrep(const TopoDS_Shape& shape, const std::string& path);

// Writes exactly path, or nothing: write fills a new temporary file beside it (with the
// target's mode when it exists, else the permissions a plain create would give), which is
// flushed to disk and renamed over the target once write says it is complete. A false answer,
// an exception or a signal that ends the process removes the temporary file. A target that is
// not a plain file, or that the caller may not (or nobody may) write, is left as it is.
[[nodiscard]] PK_ERROR_code_t writeThroughTemp(
    const std::string& path, const std::function<bool(const std::string&)>& write);

// The shape to write for the given parts: the body's own shape for one, a compound of them
// for several. Fails on a tag that names no body.
[[nodiscard]] PK_ERROR_code_t partsShape(int n_parts, const PK_PART_t* parts, TopoDS_Shape& shape);

// A file name the caller gives: not empty, no NUL byte, at most a path's length.
[[nodiscard]] bool acceptableFileName(const std::string& path);

}  // namespace fr::kernel
