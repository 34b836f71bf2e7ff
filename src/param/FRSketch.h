#pragma once

// A planar sketch: a list of simple entities (points, lines, circular and elliptical arcs,
// splines and sampled curves) lying in a plane of model space, with a root point, a normal
// and a transform. The sheet-metal recognisers keep one as the recreation record of a
// feature. A sketch owns its entities: copying or assigning it copies every entity, and an
// entity is deleted with the sketch or when removed from it. Positions in metres.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRTransf.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"

#include <vector>

class CSimGeomCurve;
class FRSketch;

enum FRSketchEntityType {
  FR_SKETCH_UNKNOWN = 0,  // sampled points
  FR_SKETCH_POINT = 1,
  FR_SKETCH_LINE = 2,
  FR_SKETCH_CIRCLE = 3,   // a circular arc
  FR_SKETCH_ELLIPSE = 4,  // an elliptical arc
  FR_SKETCH_SPLINE = 5,
};

class FR_API FRSketchEntity {
 public:
  FRSketchEntity() = default;
  explicit FRSketchEntity(FRSketch* parent) : m_parent(parent) {}
  // A copy belongs to no sketch until one adopts it; an assigned entity stays in its own.
  FRSketchEntity(const FRSketchEntity&) {}
  FRSketchEntity& operator=(const FRSketchEntity&) { return *this; }
  virtual ~FRSketchEntity() { m_parent = nullptr; }
  virtual FRSketchEntityType GetType() const { return FR_SKETCH_UNKNOWN; }
  // A new copy of the same kind, without parent.
  virtual FRSketchEntity* Clone() const = 0;
  FRSketch* GetParent() const { return m_parent; }
  void SetParent(FRSketch* parent) { m_parent = parent; }

 private:
  FRSketch* m_parent = nullptr;  // not owned: the sketch owns the entity
};

class FR_API FRSketchPoint : public FRSketchEntity {
 public:
  FRSketchPoint() = default;
  FRSketchPoint(const FRPosition& position, FRSketch* parent)
      : FRSketchEntity(parent), m_position(position) {}
  FRSketchPoint(const FRSketchPoint& other) = default;
  FRSketchPoint& operator=(const FRSketchPoint& other) = default;
  FRSketchEntityType GetType() const override { return FR_SKETCH_POINT; }
  FRSketchEntity* Clone() const override { return new FRSketchPoint(*this); }
  void GetData(FRPosition& position) const { position = m_position; }

 private:
  FRPosition m_position;
};

class FR_API FRSketchLine : public FRSketchEntity {
 public:
  FRSketchLine() = default;
  FRSketchLine(const FRPosition& start, const FRPosition& end, FRSketch* parent)
      : FRSketchEntity(parent), m_start(start), m_end(end) {}
  FRSketchLine(const FRSketchLine& other) = default;
  FRSketchLine& operator=(const FRSketchLine& other) = default;
  FRSketchEntityType GetType() const override { return FR_SKETCH_LINE; }
  FRSketchEntity* Clone() const override { return new FRSketchLine(*this); }
  void GetData(FRPosition& start, FRPosition& end) const {
    start = m_start;
    end = m_end;
  }
  void SetData(const FRPosition& start, const FRPosition& end) {
    m_start = start;
    m_end = end;
  }

 private:
  FRPosition m_start;
  FRPosition m_end;
};

// The middle is a point of the arc between start and end: it says which of the two arcs is
// meant.
class FR_API FRSketchCircle : public FRSketchEntity {
 public:
  FRSketchCircle() = default;
  FRSketchCircle(const FRPosition& centre, const FRPosition& start, const FRPosition& end,
                 const FRPosition& middle, FRSketch* parent)
      : FRSketchEntity(parent), m_centre(centre), m_start(start), m_middle(middle), m_end(end) {}
  FRSketchCircle(const FRSketchCircle& other) = default;
  FRSketchCircle& operator=(const FRSketchCircle& other) = default;
  FRSketchEntityType GetType() const override { return FR_SKETCH_CIRCLE; }
  FRSketchEntity* Clone() const override { return new FRSketchCircle(*this); }
  void GetData(FRPosition& centre, FRPosition& start, FRPosition& end, FRPosition& middle) const;
  void SetData(const FRPosition& centre, const FRPosition& start, const FRPosition& end,
               const FRPosition& middle);

 private:
  FRPosition m_centre;
  FRPosition m_start;
  FRPosition m_middle;
  FRPosition m_end;
};

// The major- and minor-axis points are the centre moved along each axis by its radius. The
// short constructor is the whole ellipse: start and end at the major-axis point, the middle
// at the minor-axis point.
class FR_API FRSketchEllipse : public FRSketchEntity {
 public:
  FRSketchEllipse() = default;
  FRSketchEllipse(const FRPosition& centre, const FRPosition& major, const FRPosition& minor,
                  const FRPosition& start, const FRPosition& end, const FRPosition& middle,
                  FRSketch* parent)
      : FRSketchEntity(parent),
        m_centre(centre),
        m_major(major),
        m_minor(minor),
        m_start(start),
        m_end(end),
        m_middle(middle) {}
  FRSketchEllipse(const FRPosition& centre, const FRPosition& major, const FRPosition& minor,
                  FRSketch* parent)
      : FRSketchEllipse(centre, major, minor, major, major, minor, parent) {}
  FRSketchEllipse(const FRSketchEllipse& other) = default;
  FRSketchEllipse& operator=(const FRSketchEllipse& other) = default;
  FRSketchEntityType GetType() const override { return FR_SKETCH_ELLIPSE; }
  FRSketchEntity* Clone() const override { return new FRSketchEllipse(*this); }
  void GetData(FRPosition& centre, FRPosition& major, FRPosition& minor, FRPosition& start,
               FRPosition& end, FRPosition& middle) const;
  void SetData(const FRPosition& centre, const FRPosition& major, const FRPosition& minor,
               const FRPosition& start, const FRPosition& end, const FRPosition& middle);

 private:
  FRPosition m_centre;
  FRPosition m_major;
  FRPosition m_minor;
  FRPosition m_start;
  FRPosition m_end;
  FRPosition m_middle;
};

// Header: vertex dimension, order (degree + 1), number of control points, periodic flag.
// Knots: order + count values, each distinct knot repeated by its multiplicity. Control
// points: dimension x count values. The spline owns copies of all three.
class FR_API FRSketchSpline : public FRSketchEntity {
 public:
  FRSketchSpline() = default;
  FRSketchSpline(const int* header, const double* knots, const double* controlPoints,
                 FRSketch* parent);
  FRSketchSpline(const FRSketchSpline& other) = default;
  FRSketchSpline& operator=(const FRSketchSpline& other) = default;
  ~FRSketchSpline() override = default;
  FRSketchEntityType GetType() const override { return FR_SKETCH_SPLINE; }
  FRSketchEntity* Clone() const override { return new FRSketchSpline(*this); }
  // Callers allocate arrays of these sizes (4 for the header) before GetData.
  int GetKnotValueArraySize() const { return m_header.empty() ? 0 : m_header[1] + m_header[2]; }
  int GetControlPointArraySize() const { return m_header.empty() ? 0 : m_header[0] * m_header[2]; }
  void GetData(int* header, double* knots, double* controlPoints) const;

 private:
  void CopyFrom(const int* header, const double* knots, const double* controlPoints);

  std::vector<int> m_header;  // empty, or the four values
  std::vector<double> m_knots;
  std::vector<double> m_controlPoints;
};

// Points sampled along a curve of no other kind; owns its point array (x, y, z each).
class FR_API FRSketchUnknown : public FRSketchEntity {
 public:
  FRSketchUnknown() = default;
  FRSketchUnknown(const int& count, const FRPosition* points, FRSketch* parent);
  FRSketchUnknown(const int& count, const double* xyz, FRSketch* parent);
  FRSketchUnknown(const FRSketchUnknown& other) = default;
  FRSketchUnknown& operator=(const FRSketchUnknown& other) = default;
  ~FRSketchUnknown() override = default;
  FRSketchEntityType GetType() const override { return FR_SKETCH_UNKNOWN; }
  FRSketchEntity* Clone() const override { return new FRSketchUnknown(*this); }
  void GetData(double* xyz) const;
  int GetPointCount() const { return static_cast<int>(m_points.size() / 3); }

 private:
  void CopyFrom(int count, const double* xyz);

  std::vector<double> m_points;
};

class FR_API FRSketch {
 public:
  FRSketch() = default;
  // Clones every entity of the other, then copies plane and transform.
  FRSketch(const FRSketch& other);
  FRSketch& operator=(const FRSketch& other);
  virtual ~FRSketch() { cleanSketch(); }

  void SetPlane(const FRPosition& root, const FRUnitVector& normal) {
    m_root = root;
    m_normal = normal;
  }
  // Root p0, normal of (p1 - p0) x (p2 - p0); the null normal for collinear points.
  void SetPlane(const FRPosition& p0, const FRPosition& p1, const FRPosition& p2);
  FRPosition GetRootPoint() const { return m_root; }
  FRUnitVector GetNormal() const { return m_normal; }
  void SetXform(const FRTransf& transform) { m_transform = transform; }
  FRTransf GetXform() const { return m_transform; }
  // A copy of the pointer list; the entities stay the sketch's.
  AFRList<FRSketchEntity*> GetSketchEntityList() const { return m_entities; }

  // Adopts the entity (listed once): 1; 0 for null, and for an entity another sketch owns
  // (it would be deleted twice; add a Clone instead).
  int AddEntity(FRSketchEntity* entity);
  // Removes and deletes the entity when listed; always 1.
  int RemoveEntity(FRSketchEntity* entity);
  // Deletes every entity and resets plane and transform.
  void cleanSketch();

  // Entities from model geometry: every coedge of the face's non-degenerate loops; a
  // coedge; a curve between two parameters; a curve between positions (the kind of entity
  // follows the curve's kind; curves of other kinds are sampled on the coedge's edge when one
  // is given); a simplified analytic curve. 1 when an entity was added.
  int AddEntity(const MOD_FACE& face);
  int AddEntity(const MOD_COEDGE& coedge);
  int AddEntity(MOD_CURVE& curve, double& t0, double& t1);
  int AddEntity(const MOD_CURVE& curve, const FRPosition& start, const FRPosition& end,
                const FRPosition& middle, const MOD_COEDGE* coedge);
  int AddEntity(CSimGeomCurve* curve);

 private:
  void CopyEntitiesOf(const FRSketch& other);

  AFRList<FRSketchEntity*> m_entities;
  FRPosition m_root;
  FRUnitVector m_normal;
  FRTransf m_transform;
};

// The target's plane becomes the source's moved by the transform (its normal turned by the
// transform's rotation), and a moved copy of each of the source's entities is added to it.
// The target's transform and earlier entities stay. Rational spline control points (x w,
// y w, z w, w) are moved as the points they weigh, their weights kept.
FR_API void TransformSketch(const FRTransf& transform, const FRSketch& source, FRSketch& target);
