#pragma once

// Carries shapes made in a child process back to its parent. The child is a fork: the input's
// shapes, geometry and placements sit at the same addresses in both, so those are named by
// index and come back as the parent's very own objects (a face's surface stays the handle its
// edges' curves on it name); only what the child made is written out in full.

#include <Standard_Transient.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <string>
#include <unordered_map>
#include <vector>

namespace fr::kernel::occt {

// Gives original (a vertex, edge or face) copy's geometry, ranges, tolerance and flags, as an
// operation that changed copy in place would have changed original. False for other shapes.
bool giveGeometry(const TopoDS_Shape& original, const TopoDS_Shape& copy);

// What the parent holds before the child starts: the input's sub-shapes, and every geometry,
// mesh and placement datum they use.
class PriorShapes {
 public:
  explicit PriorShapes(const TopoDS_Shape& input);

  [[nodiscard]] const TopTools_IndexedMapOfShape& shapes() const { return shapes_; }
  // 1-based index of an object the input uses; 0 for any other.
  [[nodiscard]] int objectIndex(const Standard_Transient* object) const;
  [[nodiscard]] const Handle(Standard_Transient) & object(int index) const {
    return objects_[index - 1];
  }
  void add(const Handle(Standard_Transient) & object);

 private:
  TopTools_IndexedMapOfShape shapes_;
  std::vector<Handle(Standard_Transient)> objects_;
  std::unordered_map<const Standard_Transient*, int> index_;
};

// Writes, in the child, shapes over a copy of the input: twins maps the copy's sub-shapes to
// the input's indices (the copy's shapes(i) is the input's shapes(i)), and kept says which
// copy shapes stand for their input's own (unchanged by the work).
class TransferWriter {
 public:
  TransferWriter(const PriorShapes& prior, const TopTools_IndexedMapOfShape& twins,
                 const std::vector<char>& kept);

  // A shape of the result, to be read back in the same order.
  void shape(const TopoDS_Shape& shape);
  // The vertex's, edge's or face's geometry, tolerance and flags, for a shape changed in place.
  void content(const TopoDS_Shape& shape);
  void integer(int value);
  // False when the shapes hold something that cannot be carried (a mesh made in the child).
  [[nodiscard]] bool ok() const { return ok_; }
  [[nodiscard]] const std::string& bytes() const { return out_; }

 private:
  int written(const TopoDS_Shape& shape);
  void occurrence(const TopoDS_Shape& shape);
  void location(const TopLoc_Location& location);
  void object(const Handle(Standard_Transient) & object, int kind);
  void raw(const void* data, size_t size) { out_.append(static_cast<const char*>(data), size); }
  template <class T>
  void put(const T& value) {
    raw(&value, sizeof value);
  }

  const PriorShapes& prior_;
  const std::vector<char>& kept_;
  std::unordered_map<const Standard_Transient*, int> twinOf_, shapeIds_, objectIds_;
  std::string out_;
  bool ok_ = true;
};

// Reads in the parent what a TransferWriter wrote, in the same order.
class TransferReader {
 public:
  TransferReader(const PriorShapes& prior, const std::string& bytes);

  [[nodiscard]] bool shape(TopoDS_Shape& shape);
  // Reads a content into made, a new shape of the type.
  [[nodiscard]] bool content(TopAbs_ShapeEnum type, TopoDS_Shape& made);
  [[nodiscard]] bool integer(int& value);
  [[nodiscard]] bool atEnd() const { return at_ == bytes_.size(); }

 private:
  bool record(TopoDS_Shape& made);
  bool occurrence(TopoDS_Shape& shape);
  bool location(TopLoc_Location& location);
  bool object(Handle(Standard_Transient) & object, int kind);
  bool fill(const TopoDS_Shape& shape);
  bool raw(void* data, size_t size);
  template <class T>
  bool get(T& value) {
    return raw(&value, sizeof value);
  }

  const PriorShapes& prior_;
  const std::string& bytes_;
  size_t at_ = 0;
  std::vector<TopoDS_Shape> shapes_;
  std::vector<Handle(Standard_Transient)> objects_;
};

}  // namespace fr::kernel::occt
