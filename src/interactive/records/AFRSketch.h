#pragma once

// Planar sketches of interactive features: an ordered chain of segments (lines, three-point
// arcs and circular arcs) between points, joined end to start as they are added, reversed
// when given the other way, and closed when the last end meets the first start. A closed
// sketch of lines and circular arcs becomes a planar sheet body.
//
// Two layers: the EAFR classes hold the data (points, centre, radius, the chain's head, its
// closed flag and count), the AFR classes add the links between segments, construction from
// points, cloning and the joining. Points are equal when each coordinate differs by less than
// FR_RESABS. A sketch owns its segments; a segment owns its points.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

class AFRVertex;
class AFRSegment;

class EAFRVertex {
 public:
  EAFRVertex() = default;
  EAFRVertex(const AFRVertex& other);
  EAFRVertex(const EAFRVertex& other) = default;
  EAFRVertex& operator=(const EAFRVertex& other) = default;
  virtual ~EAFRVertex() = default;

  // Index 0, 1 or 2; any other index gives 0.
  double GetCoordinate(int index) const;
  double GetX() const { return m_x; }
  double GetY() const { return m_y; }
  double GetZ() const { return m_z; }
  FRPosition GetPosition() const { return FRPosition(m_x, m_y, m_z); }

 protected:
  double m_x = 0.0;
  double m_y = 0.0;
  double m_z = 0.0;
};

class AFRVertex : public EAFRVertex {
 public:
  AFRVertex() = default;
  AFRVertex(const double& x, const double& y, const double& z);
  AFRVertex(const AFRVertex& other) = default;
  explicit AFRVertex(const EAFRVertex& other) : EAFRVertex(other) {}
  explicit AFRVertex(const FRPosition& p) : AFRVertex(p.x(), p.y(), p.z()) {}
  AFRVertex& operator=(const AFRVertex& other) = default;
  AFRVertex operator=(const FRPosition& p);
  int IsEqual(const EAFRVertex& other) const;
};

// A segment end: the link to the segment before (at a start) or after (at an end). Links are
// not owned.
class AFRSketchVertex : public AFRVertex {
 public:
  AFRSketchVertex(const double& x, const double& y, const double& z) : AFRVertex(x, y, z) {}
  explicit AFRSketchVertex(const EAFRVertex& other) : AFRVertex(other) {}
  AFRSketchVertex(const AFRSketchVertex& other) : AFRVertex(other) {}
  // Copies the point and clears both links.
  AFRSketchVertex operator=(const EAFRVertex& other);

  bool SetNext(AFRSegment* segment) {
    m_next = segment;
    return true;
  }
  bool SetPrevious(AFRSegment* segment) {
    m_previous = segment;
    return true;
  }
  AFRSegment* GetNext() const { return m_next; }
  AFRSegment* GetPrevious() const { return m_previous; }

 private:
  AFRSegment* m_previous = nullptr;
  AFRSegment* m_next = nullptr;
};

// Segment kinds: 0 line, 1 arc through a middle point, 2 circular arc with centre and radius.
class EAFRSegment {
 public:
  EAFRSegment() = default;
  EAFRSegment(const EAFRSegment&) = delete;
  EAFRSegment& operator=(const EAFRSegment&) = delete;
  virtual int GetType() const = 0;
  virtual ~EAFRSegment();

  // Copies; the origin when the segment has none.
  EAFRVertex GetStartVertex() const;
  EAFRVertex GetEndVertex() const;
  // The segment linked after the end, before the start; null without one.
  AFRSegment* GetNext() const;
  AFRSegment* GetPrevious() const;

 protected:
  EAFRVertex* m_start = nullptr;
  EAFRVertex* m_end = nullptr;
};

class EAFRLine : public virtual EAFRSegment {
 public:
  int GetType() const override { return 0; }
};

class EAFRArc : public virtual EAFRSegment {
 public:
  ~EAFRArc() override;
  int GetType() const override { return 1; }
  EAFRVertex GetMidVertex() const;

 protected:
  EAFRVertex* m_mid = nullptr;
};

class EAFRCircle : public virtual EAFRSegment {
 public:
  ~EAFRCircle() override;
  int GetType() const override { return 2; }
  EAFRVertex GetCentre() const;
  double GetRadius() const { return m_radius; }

 protected:
  EAFRVertex* m_centre = nullptr;
  double m_radius = 0.0;
};

class AFRSegment : public virtual EAFRSegment {
 public:
  // Copies of both points as segment ends, unlinked.
  AFRSegment(const EAFRVertex& start, const EAFRVertex& end);
  ~AFRSegment() override = default;
  // A new segment of the same kind on copies of the points; unlinked, mark 0.
  virtual AFRSegment* Clone() const = 0;

  AFRVertex GetStartVertex() const { return AFRVertex(EAFRSegment::GetStartVertex()); }
  AFRVertex GetEndVertex() const { return AFRVertex(EAFRSegment::GetEndVertex()); }
  AFRSegment* GetNext() const { return EAFRSegment::GetNext(); }
  AFRSegment* GetPrevious() const { return EAFRSegment::GetPrevious(); }
  void SetMark(int mark) { m_mark = mark; }
  int GetMark() const { return m_mark; }

  bool LinkNext(AFRSegment* segment);
  bool LinkPrevious(AFRSegment* segment);
  // Links other after this segment when its start (or, reversed, its end) meets this end.
  int ConnectNext(AFRSegment* other);
  // Links other before this segment when its end (or, reversed, its start) meets this start.
  bool ConnectPrevious(AFRSegment* other);
  // Which end of this segment (0 start, 1 end) other's start (otherEnd 0) or end (1) meets;
  // both 2 and false when none.
  bool Touches(const AFRSegment& other, int& thisEnd, int& otherEnd) const;
  bool EndIndexOf(const EAFRVertex& point, int& index) const;
  // Same kind and the same ends, in the same order or exchanged; middle point, centre and
  // radius are not compared.
  bool IsSame(const AFRSegment& other) const;
  bool IsSameReversed(const AFRSegment& other) const;
  // Exchanges the ends, links with them.
  bool Reverse();

 protected:
  AFRSketchVertex* StartEnd() const;
  AFRSketchVertex* EndEnd() const;

 private:
  int m_mark = 0;
};

class AFRLine : public AFRSegment, public EAFRLine {
 public:
  AFRLine(const EAFRVertex& start, const EAFRVertex& end);
  int GetType() const override { return 0; }
  AFRSegment* Clone() const override;
};

class AFRArc : public AFRSegment, public EAFRArc {
 public:
  AFRArc(const EAFRVertex& start, const EAFRVertex& mid, const EAFRVertex& end);
  int GetType() const override { return 1; }
  AFRSegment* Clone() const override;
  AFRVertex GetMidVertex() const { return AFRVertex(EAFRArc::GetMidVertex()); }
};

class AFRCircle : public AFRSegment, public EAFRCircle {
 public:
  AFRCircle(const EAFRVertex& start, const EAFRVertex& centre, const EAFRVertex& end,
            double radius);
  int GetType() const override { return 2; }
  AFRSegment* Clone() const override;
  AFRVertex GetCentre() const { return AFRVertex(EAFRCircle::GetCentre()); }
};

class EAFRSketch {
 public:
  EAFRSketch() = default;
  EAFRSketch(const EAFRSketch& other);
  EAFRSketch& operator=(const EAFRSketch& other);
  virtual ~EAFRSketch();

  AFRSegment* GetFirstSegment() const { return m_first; }
  bool IsClosed() const { return m_closed; }
  int GetCount() const { return m_count; }
  // The planar sheet of a closed chain of three or more lines and circular arcs; the plane's
  // normal comes from the first two segments, else the fall-back. Tried first from the
  // entities when given. Empty on failure.
  MOD_BODY CreateProfileSheetBody(MODENT_LIST* entities, FRVector fallback) const;

 protected:
  void CopyFrom(const EAFRSketch& other);
  void Release();

  AFRSegment* m_first = nullptr;
  bool m_closed = false;
  int m_count = 0;
};

class AFRSketch : public EAFRSketch {
 public:
  // A clone of the segment starts the sketch; a full circle closes it at once.
  explicit AFRSketch(const AFRSegment& first);
  AFRSketch(const AFRSketch& other) = default;
  AFRSketch& operator=(const AFRSketch& other) = default;
  // Appends a clone joined to the chain's end: true when it was added.
  bool AddSegment(AFRSegment& segment);
};
