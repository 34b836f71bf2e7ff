#pragma once

// One face (or surface) of a face chain with the two limits a profile segment cut from it
// runs between: each limit is a curve (a copy of a shared edge's curve, or of an
// intersection curve) or a fixed position. A face information list is an AFR_Lin_List of
// pointers to such records in chain order; FRParamUtils builds, reads and deletes them.
//
// The record owns its two limit curves and deletes them from the model; the face, surface
// and edges are the model's. Records are not copied (each owns kernel curves).

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

class FR_API FRFaceWithLimits {
 public:
  // Face records. A first limit from an edge is a copy of the edge's curve turned to run the
  // way the face's coedge on it runs; a second limit from an edge is a plain copy. The flip
  // direction flag is set when the face is reversed, except that with two edges meeting
  // round a concave corner of the face the rule is inverted.
  FRFaceWithLimits(MOD_FACE& face, FRPosition& first, FRPosition& second);
  FRFaceWithLimits(MOD_FACE& face, FRPosition& first, MOD_EDGE& second);
  FRFaceWithLimits(MOD_FACE& face, MOD_EDGE& first, FRPosition& second);
  FRFaceWithLimits(MOD_FACE& face, MOD_EDGE& first, MOD_EDGE& second);
  // Surface records: face 0 until SetFace; curves are plain copies; option is the flip
  // direction flag.
  FRFaceWithLimits(MOD_SURFACE& surface, FRPosition& first, FRPosition& second, int option);
  FRFaceWithLimits(MOD_SURFACE& surface, FRPosition& first, MOD_CURVE& second, int option);
  FRFaceWithLimits(MOD_SURFACE& surface, MOD_CURVE& first, FRPosition& second, int option);
  FRFaceWithLimits(MOD_SURFACE& surface, MOD_CURVE& first, MOD_CURVE& second, int option);
  FRFaceWithLimits(const FRFaceWithLimits&) = delete;
  FRFaceWithLimits& operator=(const FRFaceWithLimits&) = delete;
  // Deletes the two limit curves.
  virtual ~FRFaceWithLimits();

  int GetFace() const { return m_face; }
  void SetFace(int face) { m_face = face; }
  int GetSurface() const { return m_surface; }
  // 1 and the edge when the limit came from an edge, else 0 with the argument untouched.
  int GetEdge1(int& edge) const;
  int GetEdge2(int& edge) const;
  // 1 and the curve when the limit is a curve, else 0 with the argument set to 0.
  int GetCurve1(int& curve) const;
  int GetCurve2(int& curve) const;
  // 1 and the position when the limit is a position, else 0.
  int GetPoint1(FRPosition& point) const;
  int GetPoint2(FRPosition& point) const;
  int GetFlipDirectionFlag() const { return m_flip; }
  int GetCurveDirectionClueFlag() const { return m_clue; }
  void SetCurveDirectionClueFlag(int flag) { m_clue = flag; }
  FRUnitVector GetCurveStartDirection() const { return m_startDirection; }
  void SetCurveStartDirection(FRUnitVector direction) { m_startDirection = direction; }

 private:
  void SetFaceAndSurface(const MOD_FACE& face);

  int m_face = 0;
  int m_surface = 0;
  int m_edge1 = 0;
  int m_edge2 = 0;
  int m_curve1 = 0;  // owned
  int m_curve2 = 0;  // owned
  FRPosition m_point1;
  FRPosition m_point2;
  int m_hasEdge1 = 0;
  int m_hasEdge2 = 0;
  int m_limit1IsCurve = 0;
  int m_limit2IsCurve = 0;
  int m_flip = 0;
  int m_clue = 0;
  FRUnitVector m_startDirection;
};
