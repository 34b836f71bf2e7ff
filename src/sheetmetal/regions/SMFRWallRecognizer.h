#pragma once

// Walls: flat pieces of the sheet, a set of coplanar faces on one side with the faces
// opposite them on the other and the thin faces between. Sides and opposite faces come from
// the process-wide top-face recogniser; without one no wall is made. On a sheet body every
// face is a top face and a wall has top faces only.
//
// With the recreation flag of the input set, every wall found gets recreation information:
// the outline of its top faces, and the outline it would have without the fillets joining
// it, on its top side, to neighbouring top faces (its edges on those fillets carried out to
// where its plane meets the planes beyond them). The body is not changed.
//
// Records appended to the caller's list are the caller's.

#include "base/containers/AFRList.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFROptions.h"
#include "sheetmetal/regions/SMFRRecognizer.h"

class FRSketch;
class SMFRFeatureData;
class SMFRWallData;
class SMFRWallInput;

class SMFRWallRecognizer : public SMFRRecognizer {
 public:
  SMFRWallRecognizer() = default;
  explicit SMFRWallRecognizer(const SMFROptions& options) : options(options) {}

  SMFROptions GetOptions() const { return options; }
  int IsPlanarFace(const MOD_FACE& face) const;
  // Appends the walls at a planar face: 1 when the list then holds a record (whoever put it
  // there).
  int Recognize(const MOD_FACE& face, const SMFRWallInput& input,
                AFRList<SMFRFeatureData*>& walls) const;
  // A new wall of the two face sets, the top side first.
  SMFRWallData* CreateWall(const AFRList<int>& faces, const AFRList<int>& otherFaces) const;
  // Adds a wall whose only faces are the set's, as top faces.
  void CreateSheetBodyWall(const AFRList<int>& faces, AFRList<SMFRFeatureData*>& walls) const;

  void CreateRecreationInfos(const AFRList<SMFRFeatureData*>& walls) const;
  // Nothing when the wall's outline is empty.
  void CreateRecreationInfo(SMFRWallData* wall) const;
  // The outline edges of the list's first face (of its merged face when it has one): their
  // number.
  int GetWallOutlineEdges(const AFRList<int>& faces, AFRList<int>& edges) const;
  void BuildExtendedWallSketch(const SMFRWallData* wall, FRSketch& sketch) const;

 private:
  void RecognizeWallsAtFace(const MOD_FACE& face, AFRList<SMFRFeatureData*>& walls) const;
  void MakeWallsFromSheetFaces(const AFRList<int>& faces, const AFRList<int>& opposite,
                               AFRList<SMFRFeatureData*>& walls) const;
  void MakeWallsFromSideFaces(const AFRList<int>& faces, const AFRList<int>& opposite,
                              AFRList<SMFRFeatureData*>& walls) const;
  void AddSideWall(const AFRList<int>& faces, const AFRList<int>& otherFaces,
                   AFRList<SMFRFeatureData*>& walls) const;
  void SetWallDirection(SMFRWallData* wall) const;
  // The outline of the faces turned into a sketch in the plane of the wall direction.
  void AddOutlineToSketch(const SMFRWallData* wall, const AFRList<int>& faces,
                          FRSketch& sketch) const;

  SMFROptions options;
};
