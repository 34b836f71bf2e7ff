#pragma once

// How a part file numbers its faces and edges: their order in TopExp::MapShapes of the shape
// as read, whatever bodies the reader then makes of it (a face two solids share is one face of
// the file; a sheet left beside solids still takes its numbers). Kept by tag, like face names.

#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

namespace fr::kernel {

struct FileOrder {
  TopTools_IndexedMapOfShape faces, edges;  // the shape read, as MapShapes lists it
  TopTools_DataMapOfShapeShape sewnFrom;    // a face sewing made -> the file's face
};

// The faces and edges of the shape read.
void mapFileOrder(const TopoDS_Shape& shape, FileOrder& order);

// Gives the faces and edges of new bodies their numbers in the file, and notes the file's
// faces that no body holds.
void recordFileOrder(const std::vector<int>& bodies, const FileOrder& order);

// The 1-based number of a face or edge in the file it was read from; 0 for one made since, or
// of a body not read from a file.
[[nodiscard]] int fileIndex(int tag);

// The file's faces the last read left out of its bodies, by number.
[[nodiscard]] std::vector<int>& leftOutFaces();

}  // namespace fr::kernel
