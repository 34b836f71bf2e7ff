#pragma once

// The library's solid classifier keeps one face intersector per face of the solid, and loses
// the first one of a face that comes twice. Its booleans and splitters classify faces against
// solids made of each argument's face pieces, which hold a piece twice when the argument
// overlaps itself (damaged parts do): every such run would keep memory for good. The builders
// here refuse such a run before it classifies; callers of the classifier itself ask
// holdsAFaceTwice first.

#include <BOPAlgo_Alerts.hxx>
#include <BOPAlgo_Builder.hxx>
#include <BOPAlgo_Operation.hxx>
#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <TopTools_DataMapOfShapeListOfShape.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopoDS_Shape.hxx>

#include <memory>

class BOPDS_DS;

namespace fr::kernel::occt {

// True when one face (either way round) comes twice in the shells of a solid of shape.
[[nodiscard]] bool holdsAFaceTwice(const TopoDS_Shape& shape);

// True when a solid among the builder's arguments, made again of its faces' pieces after the
// intersections (a piece lying on another stands for both), holds a piece twice.
[[nodiscard]] bool piecesHoldAFaceTwice(const BOPDS_DS& data,
                                        const TopTools_DataMapOfShapeListOfShape& images,
                                        const TopTools_DataMapOfShapeShape& sameDomain);

// A builder of the library that fails, with the library's own alert, where its solids of
// pieces hold a face twice.
template <class Builder>
class PiecesChecked : public Builder {
 public:
  using Builder::Builder;

 protected:
  void FillIn3DParts(TopTools_DataMapOfShapeShape& drafts,
                     const Message_ProgressRange& range) override {
    if (piecesHoldAFaceTwice(*this->myDS, this->myImages, this->myShapesSD)) {
      this->AddError(new BOPAlgo_AlertBuilderFailed);
      return;
    }
    Builder::FillIn3DParts(drafts, range);
  }
};

// A Boolean of the given kind, set up and run as the library's own, on the checked builder.
[[nodiscard]] std::unique_ptr<BRepAlgoAPI_BooleanOperation> checkedBoolean(
    BOPAlgo_Operation operation);

// The library's splitter on the checked builder.
class CheckedSplitter : public BRepAlgoAPI_Splitter {
 public:
  void Build(const Message_ProgressRange& range = Message_ProgressRange()) override;
};

}  // namespace fr::kernel::occt
