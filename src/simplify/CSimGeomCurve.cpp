/*
 * Turns fitted curve records into their stored text and reads line, circle and ellipse parameters
 * back from it. A record's Dump writes the kind code and then its fields; a reader first asks for
 * the kind, then calls the matching static GetDataFromDump, which skips the code and takes the
 * fields in the same order. Writer and reader of a kind must therefore change together. End points
 * and mid points are never written, so they are available only from a live record through GetData.
 */
#include "simplify/CSimGeomCurve.h"

#include "simplify/detail/SimText.h"
#include "simplify/detail/SimTextFields.h"

using fr::simplify::ReadKind;
using fr::simplify::ReadTriple;
using fr::simplify::SimTextReader;
using fr::simplify::SimTextWriter;
using fr::simplify::SkipCode;
using fr::simplify::StoreUnknownText;
using fr::simplify::ThroughPointer;
using fr::simplify::WriteTriple;

int CSimGeomCurve::Dump(char** text) const {
  // Since t is a reference to a pointer, the inner call picks the virtual overload, and the
  // derived record's own writer runs.
  return ThroughPointer(text, [this](char*& t) { return Dump(t); });
}

int CSimGeomCurve::DumpUnknown(char*& text) { return StoreUnknownText(text); }

int CSimGeomCurve::DumpUnknown(char** text) { return ThroughPointer(text, StoreUnknownText); }

// A null text and the text of an unrecognised curve both give 0, so the result alone does not tell
// them apart.
int CSimGeomCurve::GetCurveTypeFromDump(const char* text) { return ReadKind(text); }

CSimGeomLinearCurve::CSimGeomLinearCurve(const FRPosition& root, const FRUnitVector& direction,
                                         const FRPosition& start, const FRPosition& end,
                                         const FRPosition& mid)
    : m_root(root), m_direction(direction), m_start(start), m_end(end), m_mid(mid) {}

// A line with root (1,2,0) and direction (0,0,1) becomes the code 1 followed by six reals in that
// order. The extent of the edge is lost, leaving an unbounded line.
int CSimGeomLinearCurve::Dump(char*& text) const {
  SimTextWriter w(sgCurveLinear);
  WriteTriple(w, m_root);
  WriteTriple(w, m_direction);
  // The old pointer in text is overwritten, not released, so a caller reusing the variable must
  // free the earlier text first.
  text = w.Release();
  return 1;
}

int CSimGeomLinearCurve::GetData(FRPosition& root, FRUnitVector& direction, FRPosition& start,
                                 FRPosition& end, FRPosition& mid) const {
  root = m_root;
  direction = m_direction;
  start = m_start;
  end = m_end;
  mid = m_mid;
  return 1;
}

// The kind code is passed over without being compared. Given the text of a circle, this would
// return its centre and normal as point and direction, so check the kind first.
int CSimGeomLinearCurve::GetDataFromDump(const char* text, FRPosition& point, FRVector& direction) {
  if (!text) return 0;
  SimTextReader r(text);
  SkipCode(r);
  ReadTriple(r, point);
  ReadTriple(r, direction);
  return 1;
}

CSimGeomCircularCurve::CSimGeomCircularCurve(const FRPosition& centre, const FRVector& radial,
                                             const FRUnitVector& normal, const FRPosition& start,
                                             const FRPosition& end, const FRPosition& mid)
    : m_centre(centre),
      m_radial(radial),
      m_normal(normal),
      m_start(start),
      m_end(end),
      m_mid(mid) {}

int CSimGeomCircularCurve::Dump(char*& text) const {
  SimTextWriter w(sgCurveCircular);
  WriteTriple(w, m_centre);
  WriteTriple(w, m_normal);
  // The radial vector is neither written nor used for the radius. With the centre at the origin
  // and the start at (3,4,0), the value written is 5.
  w.Real(m_centre.distance(m_start));
  text = w.Release();
  return 1;
}

int CSimGeomCircularCurve::GetData(FRPosition& centre, FRVector& radial, FRUnitVector& normal,
                                   FRPosition& start, FRPosition& end, FRPosition& mid) const {
  centre = m_centre;
  radial = m_radial;
  normal = m_normal;
  start = m_start;
  end = m_end;
  mid = m_mid;
  return 1;
}

// A text that ends early still returns 1, so set radius to a recognisable value beforehand if a
// missing field must be noticed.
int CSimGeomCircularCurve::GetDataFromDump(const char* text, FRPosition& centre, FRVector& normal,
                                           double& radius) {
  if (!text) return 0;
  SimTextReader r(text);
  SkipCode(r);
  ReadTriple(r, centre);
  ReadTriple(r, normal);
  (void)r.Real(radius);
  return 1;
}

CSimGeomEllipticalCurve::CSimGeomEllipticalCurve(const FRPosition& centre, const FRVector& axis,
                                                 const FRUnitVector& normal, const double& ratio,
                                                 const FRPosition& start, const FRPosition& end,
                                                 const FRPosition& mid)
    : m_centre(centre),
      m_axis(axis),
      m_normal(normal),
      m_ratio(ratio),
      m_start(start),
      m_end(end),
      m_mid(mid) {}

int CSimGeomEllipticalCurve::Dump(char*& text) const {
  SimTextWriter w(sgCurveElliptical);
  WriteTriple(w, m_centre);
  WriteTriple(w, m_normal);
  WriteTriple(w, m_axis);
  // The ratio has meaning only together with the length of the axis vector: a length of 4 and a
  // ratio of 0.5 give a second semi-axis of 2. A default-constructed record writes -1.
  w.Real(m_ratio);
  text = w.Release();
  return 1;
}

int CSimGeomEllipticalCurve::GetData(FRPosition& centre, FRVector& axis, FRUnitVector& normal,
                                     double& ratio, FRPosition& start, FRPosition& end,
                                     FRPosition& mid) const {
  centre = m_centre;
  axis = m_axis;
  normal = m_normal;
  ratio = m_ratio;
  start = m_start;
  end = m_end;
  mid = m_mid;
  return 1;
}

int CSimGeomEllipticalCurve::GetDataFromDump(const char* text, FRPosition& centre, FRVector& axis,
                                             FRVector& normal, double& ratio) {
  if (!text) return 0;
  SimTextReader r(text);
  SkipCode(r);
  ReadTriple(r, centre);
  // Follows the order of the text, not of the arguments; swapping these two reads would exchange
  // normal and axis without any error.
  ReadTriple(r, normal);
  ReadTriple(r, axis);
  (void)r.Real(ratio);
  return 1;
}

CSimGeomParabolicCurve::CSimGeomParabolicCurve(const FRPosition& focus, const FRPosition& vertex,
                                               const FRUnitVector& normal, const FRPosition& start,
                                               const FRPosition& end)
    : m_focus(focus), m_vertex(vertex), m_normal(normal), m_start(start), m_end(end) {}

// Focus, vertex and normal are left out, so the text tells a reader only that the curve is a
// parabola.
int CSimGeomParabolicCurve::Dump(char*& text) const {
  text = SimTextWriter(sgCurveParabolic).Release();
  return 1;
}

// The only way to get a parabola's parameters, and only while the record exists. A
// default-constructed record also returns 1, with its members' default values.
int CSimGeomParabolicCurve::GetData(FRPosition& focus, FRPosition& vertex, FRUnitVector& normal,
                                    FRPosition& start, FRPosition& end) const {
  focus = m_focus;
  vertex = m_vertex;
  normal = m_normal;
  start = m_start;
  end = m_end;
  return 1;
}
