#pragma once

// The model queries behind the topology of a blend record (CflFeatureData, CflEdgeFeature):
// the faces across its coedges, the body of its faces, mid points, a face's outer loop.
//
// They are answered over the modeler. A test may put another model in its place for a scope
// (CflRecordModelScope), to follow records through changes of a model it writes down. The
// interface's own answers are "none": no face, no body, no position, empty lists. Single
// caller thread.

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

// The model of the innermost scope, else the modeler's.
FR_API CflRecordModel& GetCflRecordModel();

// Puts a model (not owned; it must outlive the scope) in place of the modeler's for the
// scope, then gives back the one in place before.
class FR_API CflRecordModelScope {
 public:
  explicit CflRecordModelScope(CflRecordModel& model);
  CflRecordModelScope(const CflRecordModelScope&) = delete;
  CflRecordModelScope& operator=(const CflRecordModelScope&) = delete;
  ~CflRecordModelScope();

 private:
  CflRecordModel* m_previous;
};

// While a memo is open, the modeler's record model answers a face's inner point (the costly
// one: a search over the face's edges and a grid of its surface) from the first time that
// face was asked. Open it only over a stretch in which no body changes: the records of one
// suppressed chain often stand on the same large face. Memos nest; the points go when the
// outermost closes.
class FacePointMemo {
 public:
  FacePointMemo();
  FacePointMemo(const FacePointMemo&) = delete;
  FacePointMemo& operator=(const FacePointMemo&) = delete;
  ~FacePointMemo();

  // The number of faces remembered by the open memos.
  static int Size();
};

}  // namespace fr::features
