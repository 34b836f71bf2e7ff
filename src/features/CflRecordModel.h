#pragma once

// The model queries behind the topology of a blend record (CflFeatureData, CflEdgeFeature):
// the faces across its coedges, the body of its faces, mid points, a face's outer loop.
//
// The records live beside the public feature model, below the modeler, so they cannot ask
// the model themselves; the chamfer and fillet recognition registers an implementation when
// the library loads. Until one is registered the defaults answer "no kernel": no face, no
// body, no position, empty lists. Single caller thread.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"

namespace fr::features {

class FR_API CflRecordModel {
 public:
  CflRecordModel() = default;
  CflRecordModel(const CflRecordModel&) = delete;
  CflRecordModel& operator=(const CflRecordModel&) = delete;
  virtual ~CflRecordModel() = default;

  // Tag 0 is never passed; an answer of 0 means none.
  virtual int GetFaceBody(int /*face*/) { return 0; }
  // The owner face of the coedge's partner.
  virtual int GetFaceAcrossCoedge(int /*coedge*/) { return 0; }
  virtual int GetCoedgeFace(int /*coedge*/) { return 0; }
  virtual int GetEdgeFirstCoedge(int /*edge*/) { return 0; }
  // Positions are three doubles (x, y, z) in metres.
  virtual bool GetCoedgeMidPosition(int /*coedge*/, double /*position*/[3]) { return false; }
  virtual bool GetEdgeMidPosition(int /*edge*/, double /*position*/[3]) { return false; }
  // A point inside the face.
  virtual bool GetPointOnFace(int /*face*/, double /*position*/[3]) { return false; }
  virtual double GetEdgeLength(int /*edge*/) { return 0.0; }
  // Appends in the kernel's order.
  virtual void GetBodyFaces(int /*body*/, AFRList<int>& /*faces*/) {}
  // Whether GetBodyFaces lists the face; a model may answer without listing them all.
  virtual bool IsBodyFace(int body, int face) {
    AFRList<int> faces;
    GetBodyFaces(body, faces);
    return faces.find(face) != 0;
  }
  // Every coedge of a face with a single loop, else those of its outer loops.
  virtual void GetOuterLoopCoedges(int /*face*/, AFRList<int>& /*coedges*/) {}
  // The face of the body the point lies on, when the body reports exactly one entity there
  // and it is a face; else 0.
  virtual int GetFaceAtPoint(int /*body*/, const double /*position*/[3]) { return 0; }
};

// The registered implementation, or the "no kernel" defaults.
FR_API CflRecordModel& GetCflRecordModel();
// Registers an implementation (not owned; it must outlive every record). Null restores the
// defaults.
FR_API void SetCflRecordModel(CflRecordModel* model);

}  // namespace fr::features
