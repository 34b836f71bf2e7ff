#pragma once

// The names a part file gave its faces, kept by face tag. Tags are never reused, so a name
// stays with its face for as long as the face keeps its tag (through changes that keep it,
// and back from a mark); a copy of a body has new tags and no names.

#include <NCollection_DataMap.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>

#include <string>

namespace fr::kernel {

// Face names found while reading, keyed by the face with its location cleared (a face keeps
// its name wherever the part places it).
using FaceNames = NCollection_DataMap<TopoDS_Shape, std::string, TopTools_ShapeMapHasher>;

[[nodiscard]] TopoDS_Shape faceNameKey(const TopoDS_Shape& face);

// Gives the faces of a new body the names found for them.
void recordFaceNames(int body, const FaceNames& names);

// The name the file gave the face; empty when it gave none.
[[nodiscard]] std::string faceName(int face);

}  // namespace fr::kernel
