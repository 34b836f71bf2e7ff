/*
 * Builds an ordered chain of segments and turns it into a planar sheet. A sketch starts from a
 * clone of one segment and grows at its tail: the add step clones the candidate, turns it round if
 * needed, links it both ways and closes the ring when its end reaches the head's start. Links live
 * in the end points rather than in the segments, so walking, copying and releasing the chain all
 * go through those points. Since a closed chain is a ring, each walk is bounded by the count or by
 * meeting the head again.
 */
#include "interactive/records/AFRSketch.h"

#include "base/geometry/FRConstants.h"
#include "modeler/operations/MIL_MODELER.h"

#include <cmath>
#include <vector>

namespace {

bool SamePoint(const EAFRVertex& a, const EAFRVertex& b) {
  return a.GetPosition() == b.GetPosition();
}

}  // namespace

EAFRVertex::EAFRVertex(const AFRVertex& other)
    : m_x(other.GetX()), m_y(other.GetY()), m_z(other.GetZ()) {}

double EAFRVertex::GetCoordinate(int index) const {
  switch (index) {
    case 0:
      return m_x;
    case 1:
      return m_y;
    case 2:
      return m_z;
    default:
      return 0.0;
  }
}

AFRVertex::AFRVertex(const double& x, const double& y, const double& z) {
  m_x = x;
  m_y = y;
  m_z = z;
}

AFRVertex AFRVertex::operator=(const FRPosition& p) {
  m_x = p.x();
  m_y = p.y();
  m_z = p.z();
  return *this;
}

int AFRVertex::IsEqual(const EAFRVertex& other) const { return SamePoint(*this, other) ? 1 : 0; }

// Returns a copy, not a reference, and the copy constructor carries over the point alone.
AFRSketchVertex AFRSketchVertex::operator=(const EAFRVertex& other) {
  m_x = other.GetX();
  m_y = other.GetY();
  m_z = other.GetZ();
  m_previous = nullptr;
  m_next = nullptr;
  return *this;
}

EAFRSegment::~EAFRSegment() {
  delete m_start;
  delete m_end;
}

EAFRVertex EAFRSegment::GetStartVertex() const { return m_start ? *m_start : EAFRVertex(); }
EAFRVertex EAFRSegment::GetEndVertex() const { return m_end ? *m_end : EAFRVertex(); }

// The forward link sits in the end point, so it is found only when that point is a sketch vertex;
// a plain point or none gives null.
AFRSegment* EAFRSegment::GetNext() const {
  const auto* end = dynamic_cast<const AFRSketchVertex*>(m_end);
  return end ? end->GetNext() : nullptr;
}

AFRSegment* EAFRSegment::GetPrevious() const {
  const auto* start = dynamic_cast<const AFRSketchVertex*>(m_start);
  return start ? start->GetPrevious() : nullptr;
}

EAFRArc::~EAFRArc() { delete m_mid; }
EAFRVertex EAFRArc::GetMidVertex() const { return m_mid ? *m_mid : EAFRVertex(); }

EAFRCircle::~EAFRCircle() { delete m_centre; }
EAFRVertex EAFRCircle::GetCentre() const { return m_centre ? *m_centre : EAFRVertex(); }

AFRSegment::AFRSegment(const EAFRVertex& start, const EAFRVertex& end) {
  m_start = new AFRSketchVertex(start);
  m_end = new AFRSketchVertex(end);
}

// The cast needs no check because the constructor makes both ends sketch vertices and reversing
// merely exchanges them.
AFRSketchVertex* AFRSegment::StartEnd() const { return static_cast<AFRSketchVertex*>(m_start); }
AFRSketchVertex* AFRSegment::EndEnd() const { return static_cast<AFRSketchVertex*>(m_end); }

bool AFRSegment::LinkNext(AFRSegment* segment) { return EndEnd()->SetNext(segment); }
bool AFRSegment::LinkPrevious(AFRSegment* segment) { return StartEnd()->SetPrevious(segment); }

// Sets only this segment's forward link; the caller must set the other's backward link. Null
// unlinks and still returns 0. The other's start is tried first, so a segment with both ends here
// is not turned round. When neither end meets, nothing is changed.
int AFRSegment::ConnectNext(AFRSegment* other) {
  if (!other) {
    (void)LinkNext(nullptr);
    return 0;
  }
  if (SamePoint(*other->m_start, *m_end)) {
    (void)LinkNext(other);
    return 1;
  }
  if (SamePoint(*other->m_end, *m_end)) {
    (void)other->Reverse();
    (void)LinkNext(other);
    return 1;
  }
  return 0;
}

// Mirror of the forward join, setting only this segment's backward link. Unlike there, null counts
// as success.
bool AFRSegment::ConnectPrevious(AFRSegment* other) {
  if (!other) return LinkPrevious(nullptr);
  if (SamePoint(*other->m_end, *m_start)) return LinkPrevious(other);
  if (SamePoint(*other->m_start, *m_start)) {
    (void)other->Reverse();
    return LinkPrevious(other);
  }
  return false;
}

// The other's start is tested before its end, and this start before this end, so when several ends
// coincide the first match in that order is reported.
bool AFRSegment::Touches(const AFRSegment& other, int& thisEnd, int& otherEnd) const {
  int index = 2;
  if (EndIndexOf(*other.m_start, index)) {
    thisEnd = index;
    otherEnd = 0;
    return true;
  }
  if (EndIndexOf(*other.m_end, index)) {
    thisEnd = index;
    otherEnd = 1;
    return true;
  }
  thisEnd = 2;
  otherEnd = 2;
  return false;
}

bool AFRSegment::EndIndexOf(const EAFRVertex& point, int& index) const {
  if (SamePoint(point, *m_start)) {
    index = 0;
    return true;
  }
  if (SamePoint(point, *m_end)) {
    index = 1;
    return true;
  }
  index = 2;
  return false;
}

bool AFRSegment::IsSame(const AFRSegment& other) const {
  return GetType() == other.GetType() && SamePoint(*m_start, *other.m_start) &&
         SamePoint(*m_end, *other.m_end);
}

bool AFRSegment::IsSameReversed(const AFRSegment& other) const {
  return GetType() == other.GetType() && SamePoint(*other.m_start, *m_end) &&
         SamePoint(*other.m_end, *m_start);
}

// Exchanges pointers, not coordinates, so what was the start's forward link is now the one read as
// next. A middle point or centre stays as it is.
bool AFRSegment::Reverse() {
  EAFRVertex* start = m_start;
  m_start = m_end;
  m_end = start;
  return true;
}

AFRLine::AFRLine(const EAFRVertex& start, const EAFRVertex& end) : AFRSegment(start, end) {}

AFRSegment* AFRLine::Clone() const {
  return new AFRLine(EAFRSegment::GetStartVertex(), EAFRSegment::GetEndVertex());
}

AFRArc::AFRArc(const EAFRVertex& start, const EAFRVertex& mid, const EAFRVertex& end)
    : AFRSegment(start, end) {
  m_mid = new AFRSketchVertex(mid);
}

AFRSegment* AFRArc::Clone() const {
  return new AFRArc(EAFRSegment::GetStartVertex(), EAFRArc::GetMidVertex(),
                    EAFRSegment::GetEndVertex());
}

AFRCircle::AFRCircle(const EAFRVertex& start, const EAFRVertex& centre, const EAFRVertex& end,
                     double radius)
    : AFRSegment(start, end) {
  m_centre = new AFRSketchVertex(centre);
  m_radius = radius;
}

AFRSegment* AFRCircle::Clone() const {
  return new AFRCircle(EAFRSegment::GetStartVertex(), EAFRCircle::GetCentre(),
                       EAFRSegment::GetEndVertex(), m_radius);
}

EAFRSketch::EAFRSketch(const EAFRSketch& other) { CopyFrom(other); }

EAFRSketch& EAFRSketch::operator=(const EAFRSketch& other) {
  // Releasing first would destroy the source on self-assignment.
  if (this != &other) {
    Release();
    CopyFrom(other);
  }
  return *this;
}

EAFRSketch::~EAFRSketch() { Release(); }

void EAFRSketch::CopyFrom(const EAFRSketch& other) {
  m_count = other.m_count;
  m_closed = other.m_closed;
  m_first = nullptr;
  if (!other.m_first) {
    m_count = 0;
    return;
  }
  m_first = other.m_first->Clone();
  AFRSegment* last = m_first;
  int copied = 1;
  // Stops at the count, at a missing link or on coming back to the head, so a closed ring is
  // cloned once round.
  for (AFRSegment* source = other.m_first->GetNext();
       copied < other.m_count && source && source != other.m_first; source = source->GetNext()) {
    AFRSegment* clone = source->Clone();
    (void)last->LinkNext(clone);
    (void)clone->LinkPrevious(last);
    last = clone;
    ++copied;
  }
  // The count of segments really cloned, so it stays true if the source chain ended early.
  m_count = copied;
  // A lone full circle is closed without being linked to itself, so the ring is tied only for two
  // or more.
  if (m_closed && copied > 1) {
    (void)last->LinkNext(m_first);
    (void)m_first->LinkPrevious(last);
  }
}

void EAFRSketch::Release() {
  AFRSegment* segment = m_first;
  for (int i = 0; i < m_count && segment; ++i) {
    // Read before the delete, since the link goes with the segment's end point. In a ring the last
    // link leads to the already deleted head, hence the stop.
    AFRSegment* next = segment->GetNext();
    delete segment;
    segment = next == m_first ? nullptr : next;
  }
  m_first = nullptr;
  m_count = 0;
  m_closed = false;
}

// The chain is walked and checked even when entities are given, so a gap, a missing segment or a
// three-point arc gives an empty body before the modeler is called.
MOD_BODY EAFRSketch::CreateProfileSheetBody(MODENT_LIST* entities, FRVector fallback) const {
  const int n = m_count;
  if (n <= 2 || !m_first) return MOD_BODY();
  // Segment i runs from point i to point i + 1, so n segments need n + 1 points.
  std::vector<FRPosition> points(static_cast<size_t>(n) + 1);
  std::vector<mil_curve_type> kinds(static_cast<size_t>(n), mil_curve_line);
  std::vector<double> radii(static_cast<size_t>(n), 0.0);
  std::vector<FRPosition> centres(static_cast<size_t>(n));
  const AFRSegment* segment = m_first;
  for (int i = 0; i < n; ++i) {
    if (!segment) return MOD_BODY();
    const EAFRVertex start = segment->EAFRSegment::GetStartVertex();
    if (i == 0) {
      points[0] = start.GetPosition();
    } else if (!(start.GetPosition() == points[static_cast<size_t>(i)])) {
      return MOD_BODY();
    }
    points[static_cast<size_t>(i) + 1] = segment->EAFRSegment::GetEndVertex().GetPosition();
    switch (segment->GetType()) {
      case 0:
        break;
      case 2: {
        const auto* circle = dynamic_cast<const EAFRCircle*>(segment);
        if (!circle) return MOD_BODY();
        kinds[static_cast<size_t>(i)] = mil_curve_circle;
        radii[static_cast<size_t>(i)] = circle->GetRadius();
        centres[static_cast<size_t>(i)] = circle->GetCentre().GetPosition();
        break;
      }
      default:
        return MOD_BODY();
    }
    segment = segment->GetNext();
  }
  // The plane from the directions of the first two segments; an arc's direction from its end
  // away from the centre stands in for its tangent's plane.
  const auto direction = [&](int i, const FRPosition& from, const FRPosition& to) {
    if (kinds[static_cast<size_t>(i)] == mil_curve_line) return FRVector(normalise(to - from));
    const FRPosition& c = centres[static_cast<size_t>(i)];
    // With centre (0,0,0) and from (2,0,0), away is (3,0,0) and the direction (1,0,0).
    const FRPosition away = c + 1.5 * (from - c);
    return FRVector(normalise(away - from));
  };
  const FRVector first = direction(0, points[0], points[1]);
  const FRVector second = direction(1, points[1], points[2]);
  // Directions (1,0,0) then (0,1,0) give (0,0,1). Parallel ones, as with two collinear lines, give
  // no normal and the fall-back is used.
  FRUnitVector normal = normalise(first * second);
  if (normal == FRNullVector) normal = normalise(fallback);
  MOD_BODY body;
  if (entities) {
    body = MIL_MODELER::mil_modeler.CreateProfileSheetBody(*entities, nullptr, 0, normal, 0);
  }
  if (body.isNULL()) {
    body = MIL_MODELER::mil_modeler.CreateSheetBody(n, points.data(), normal, kinds.data(),
                                                    radii.data(), centres.data());
  }
  return body;
}

AFRSketch::AFRSketch(const AFRSegment& first) {
  m_count = 1;
  m_first = first.Clone();
  // Full means that start and end coincide and the radius exceeds the tolerance. Being closed,
  // such a sketch refuses further segments.
  if (first.GetType() == 2) {
    const auto* circle = dynamic_cast<const EAFRCircle*>(&first);
    if (circle && circle->GetRadius() > FR_RESABS &&
        SamePoint(first.EAFRSegment::GetStartVertex(), first.EAFRSegment::GetEndVertex())) {
      m_closed = true;
    }
  }
}

// Pass a loose segment: its own links are cleared even when it is refused. Example: after
// (0,0)-(1,0), adding (1,1)-(1,0) stores it reversed as (1,0)-(1,1); adding (1,1)-(0,0) then
// reaches the head's start and closes the sketch with a count of 3.
bool AFRSketch::AddSegment(AFRSegment& segment) {
  (void)segment.LinkNext(nullptr);
  (void)segment.LinkPrevious(nullptr);
  if (!m_first || m_closed) return false;
  AFRSegment* last = m_first;
  // Finds the tail; links that lead back to the head or run on past the count are refused instead
  // of looping for ever.
  for (int guard = 0; last->GetNext(); ++guard) {
    last = last->GetNext();
    if (last == m_first || guard > m_count) return false;
  }
  AFRSegment* clone = segment.Clone();
  // Any reversal happens on the clone, so the caller's segment keeps its direction.
  if (!last->ConnectNext(clone)) {
    delete clone;
    return false;
  }
  (void)clone->LinkPrevious(last);
  int thisEnd = 2, otherEnd = 2;
  // Only the new end meeting the head's start closes the chain; any other contact leaves it open.
  if (clone->Touches(*m_first, thisEnd, otherEnd) && thisEnd == 1 && otherEnd == 0) {
    (void)clone->LinkNext(m_first);
    (void)m_first->LinkPrevious(clone);
    m_closed = true;
  }
  ++m_count;
  return true;
}
