/*
 * Walks a BRep text once, front to back, and stops at the first thing that would break a limit or
 * point outside a table. Scanner holds the text and the read position, and the free functions
 * follow the grammar on top of it, one per kind of record. Sizes learned in the location and
 * geometry sections go into Tables, which the shape section then checks its indices against, so
 * the sections must be read in file order. Any failure is thrown as a Fault and turned into the
 * returned message in brepTextFault.
 */
#include "kernel/occt/BrepCheck.h"

#include "kernel/occt/DataLimits.h"

#include <Geom2d_Curve.hxx>
#include <GeomTools_Curve2dSet.hxx>
#include <GeomTools_CurveSet.hxx>
#include <GeomTools_SurfaceSet.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

namespace fr::kernel {
namespace {

// Nested curves and surfaces (trimmed, offset, swept) go no deeper in any writer's output.
constexpr int kDeepest = 8;
// A location raised to a power is built by repeated products.
constexpr long long kLargestPower = 1000;

// Thrown by Scanner::fail from any depth of the recursive reading and caught in brepTextFault, so
// the functions between need no error returns. The text already carries its line number.
struct Fault {
  std::string what;
};

// Reads the text the way the modelling library's stream extraction does: white space before
// each field is skipped, an integer ends at its first non-digit.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // The line is found by counting newlines before the read position, which costs a pass over the
  // text but happens once, as the throw ends the check. It names the line where reading stopped,
  // so a fault found after a whole record points to that record's end.
  [[noreturn]] void fail(const std::string& what) const {
    const size_t line =
        1 + static_cast<size_t>(std::count(text_.begin(), text_.begin() + at_, '\n'));
    throw Fault{"line " + std::to_string(line) + ": " + what};
  }

  // The result is a view into the checked text, not a copy, so it lives no longer than that text.
  // An empty word is impossible: running out of text fails here, which also ends loops that wait
  // for a terminator such as "*".
  std::string_view word() {
    skipSpace();
    const size_t start = at_;
    while (at_ < text_.size() && !space(text_[at_])) ++at_;
    if (at_ == start) fail("the file ends early");
    return text_.substr(start, at_ - start);
  }

  // The next word, left unread.
  std::string_view peek() {
    // Unlike word(), this answers an empty view at the end of the text instead of failing, and
    // puts the position back past the skipped white space as well.
    const size_t saved = at_;
    skipSpace();
    const size_t start = at_;
    while (at_ < text_.size() && !space(text_[at_])) ++at_;
    const std::string_view w = text_.substr(start, at_ - start);
    at_ = saved;
    return w;
  }

  long long integer(const char* what) {
    skipSpace();
    // The scan finds the end of the digits first, so "12CN" gives 12 and leaves "CN" for the next
    // word. The position moves on only once the value has been accepted.
    size_t i = at_;
    if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) ++i;
    const size_t digits = i;
    while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9') ++i;
    if (i == digits) fail(std::string("expected a number for ") + what);
    long long value = 0;
    // from_chars takes a minus sign but no plus sign, so a plus is stepped over.
    const char* first = text_.data() + at_ + (text_[at_] == '+' ? 1 : 0);
    const std::from_chars_result r = std::from_chars(first, text_.data() + i, value);
    // Parsing in 64 bits and then holding the value to 32 keeps each accepted number within a
    // 32-bit int. Digits too long even for 64 bits come back as an error code and end in the same
    // fault.
    if (r.ec != std::errc() || value < INT32_MIN || value > INT32_MAX) {
      fail(std::string("number out of range for ") + what);
    }
    at_ = i;
    return value;
  }

  // Both ends are included. Callers pass a table size as high with low 1, so an index into an
  // empty table has the range 1 to 0 and is refused whatever its value.
  long long integer(const char* what, long long low, long long high) {
    const long long value = integer(what);
    if (value < low || value > high) fail(std::string(what) + " out of range");
    return value;
  }

  double real(const char* what) {
    const std::string_view w = word();
    double value = 0;
    const char* first = w.data() + (w.size() > 1 && w[0] == '+' ? 1 : 0);
    const std::from_chars_result r = std::from_chars(first, w.data() + w.size(), value);
    // The whole word must be used up: "1.5x" parses as 1.5 but leaves the x, so it fails. This
    // differs from integer(), which leaves trailing characters for the next read.
    if (r.ec != std::errc() || r.ptr != w.data() + w.size()) {
      fail(std::string("expected a real for ") + what);
    }
    // from_chars accepts words such as "inf" and "nan", so finiteness is tested apart from the
    // size limit; a comparison alone would let a NaN through.
    if (!std::isfinite(value) || std::fabs(value) > kLargestValue) {
      fail(std::string(what) + " out of range");
    }
    return value;
  }

  void reals(long long n, const char* what) {
    for (long long i = 0; i < n; ++i) (void)real(what);
  }

  // A parameter that may also be unbounded, written as plus or minus Precision::Infinite().
  void boundOrInfinite(const char* what) {
    const size_t start = at_;
    const std::string_view w = word();
    double value = 0;
    const char* first = w.data() + (w.size() > 1 && w[0] == '+' ? 1 : 0);
    const std::from_chars_result r = std::from_chars(first, w.data() + w.size(), value);
    // The comparison is exact, so a value merely close to the infinite bound does not count as
    // unbounded.
    if (r.ec == std::errc() && r.ptr == w.data() + w.size() &&
        std::fabs(value) == Precision::Infinite()) {
      return;
    }
    // Any other word is read again from its start by real(), so bounded parameters meet the same
    // limit and give the same messages as elsewhere.
    at_ = start;
    (void)real(what);
  }

  // Counts of records or values: never more than the text left could hold.
  long long count(const char* what, long long least = 0) {
    // Each record or value takes at least one character, so with 40 characters left a count of 41
    // cannot be true. Refusing it here keeps later loops and allocations, such as the depth table
    // in shapes(), in proportion to the text.
    const long long n = integer(what);
    if (n < least || n > static_cast<long long>(text_.size() - at_)) {
      fail(std::string(what) + " out of range");
    }
    return n;
  }

  void keyword(std::string_view expected) {
    if (word() != expected) fail("expected \"" + std::string(expected) + "\"");
  }

  // The rest of the current line.
  std::string_view line() {
    // The newline is consumed but not returned; a carriage return before it stays in the result.
    const size_t start = at_;
    while (at_ < text_.size() && text_[at_] != '\n') ++at_;
    const std::string_view l = text_.substr(start, at_ - start);
    if (at_ < text_.size()) ++at_;
    return l;
  }

  bool atEnd() {
    skipSpace();
    return at_ >= text_.size();
  }

  // Together with since(), this lets curve() and surface() mark where a record starts and later
  // take its exact text, nested records included.
  size_t position() const { return at_; }
  std::string_view since(size_t start) const { return text_.substr(start, at_ - start); }

 private:
  static bool space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  void skipSpace() {
    while (at_ < text_.size() && space(text_[at_])) ++at_;
  }

  std::string_view text_;
  size_t at_ = 0;
};

// A direction read as its components: it needs a length.
void direction(Scanner& s, int dimension, const char* what) {
  // All components are read before the length is judged, so (0, 0, 1) passes although two of them
  // are zero.
  double square = 0;
  for (int i = 0; i < dimension; ++i) {
    const double v = s.real(what);
    square += v * v;
  }
  if (std::sqrt(square) < kShortestDirection) s.fail(std::string(what) + " of zero length");
}

// Point, main direction, x and y directions of a placement.
void placement(Scanner& s, int dimension) {
  // In space this takes 12 numbers, four groups of three. In the plane there is no main axis, so
  // it takes 6.
  s.reals(dimension, "a position");
  if (dimension == 3) direction(s, 3, "an axis");
  direction(s, dimension, "an x direction");
  direction(s, dimension, "a y direction");
}

// Zero is accepted; only values below it are refused.
void positive(Scanner& s, const char* what) {
  if (s.real(what) < 0) s.fail(std::string(what) + " negative");
}

// Knots: value and multiplicity pairs.
void knots(Scanner& s, long long n) {
  // The multiplicity is held to the highest degree allowed at all, plus one, not to this curve's
  // own degree. Whether knots, multiplicities, degree and pole count agree is left to the build
  // that follows in buildable().
  for (long long i = 0; i < n; ++i) {
    (void)s.real("a knot");
    (void)s.integer("a multiplicity", 1, kHighestDegree + 1);
  }
}

// Poles with their weights.
void poles(Scanner& s, long long n, int dimension, bool rational) {
  // A weight follows its own pole directly, so a rational pole in space is four numbers: x, y, z,
  // weight. Zero weights are refused along with negative ones.
  for (long long i = 0; i < n; ++i) {
    s.reals(dimension, "a pole");
    if (rational && s.real("a weight") <= 0) s.fail("a weight not positive");
  }
}

// Declared ahead because the calls form a circle: curve() reads its fields through curveFields(),
// which calls curve() again for a basis curve. Surfaces do the same.
void curveFields(Scanner& s, int dimension, int depth);
void surfaceFields(Scanner& s, int depth);

// The reader builds each curve and surface as it reads it and, where that fails, goes on
// with none: a trimmed, offset or swept one then dereferences its missing basis. So each
// record, nested ones first, is built here alone, where a failure only answers null.
template <typename Read>
void buildable(Scanner& s, size_t start, const char* what, Read read) {
  // The stream gets a copy of just this record, so the library's reading cannot move the Scanner
  // or run on into the next record.
  std::istringstream in{std::string(s.since(start))};
  bool built = false;
  try {
    // A null handle and a thrown Standard_Failure mean the same here: nothing was built.
    built = !read(in).IsNull();
  } catch (const Standard_Failure&) {
    built = false;
  }
  if (!built) s.fail(std::string(what) + " the modelling library cannot build");
}

// The fields are checked before the library sees them, so it only builds from numbers already
// within range. A nested curve has gone through this same function by then, so its basis is known
// to build before the outer one is tried.
void curve(Scanner& s, int dimension, int depth) {
  const size_t start = s.position();
  curveFields(s, dimension, depth);
  if (dimension == 3) {
    buildable(s, start, "a curve",
              [](std::istream& in) { return GeomTools_CurveSet::ReadCurve(in); });
  } else {
    buildable(s, start, "a curve",
              [](std::istream& in) { return GeomTools_Curve2dSet::ReadCurve2d(in); });
  }
}

void surface(Scanner& s, int depth) {
  const size_t start = s.position();
  surfaceFields(s, depth);
  buildable(s, start, "a surface",
            [](std::istream& in) { return GeomTools_SurfaceSet::ReadSurface(in); });
}

void curveFields(Scanner& s, int dimension, int depth) {
  // Top-level records start at depth 0 and each basis adds one, so nine records in a chain pass
  // and a tenth fails. This bounds the recursion here and in the library's own reading.
  if (depth > kDeepest) s.fail("curves nested too deep");
  const long long type = s.integer("a curve type");
  switch (type) {
    case 1:  // line
      s.reals(dimension, "a position");
      direction(s, dimension, "a direction");
      return;
    case 2:  // circle
    case 4:  // parabola
      placement(s, dimension);
      positive(s, "a radius");
      return;
    case 3:  // ellipse
    case 5:  // hyperbola
      placement(s, dimension);
      positive(s, "a radius");
      positive(s, "a radius");
      return;
    case 6: {  // Bezier
      const bool rational = s.integer("a rational flag", 0, 1) == 1;
      const long long degree = s.integer("a degree", 1, kHighestDegree);
      poles(s, degree + 1, dimension, rational);
      return;
    }
    case 7: {  // B-spline
      const bool rational = s.integer("a rational flag", 0, 1) == 1;
      (void)s.integer("a periodic flag", 0, 1);
      (void)s.integer("a degree", 1, kHighestDegree);
      // Both counts come before the poles and knots they describe, and at least two of each are
      // required.
      const long long nPoles = s.count("a pole count", 2);
      const long long nKnots = s.count("a knot count", 2);
      poles(s, nPoles, dimension, rational);
      knots(s, nKnots);
      return;
    }
    case 8:  // trimmed
      s.reals(2, "a trimming parameter");
      curve(s, dimension, depth + 1);
      return;
    case 9:  // offset
      (void)s.real("an offset");
      if (dimension == 3) direction(s, 3, "an offset direction");
      curve(s, dimension, depth + 1);
      return;
    default:
      s.fail("unknown curve type " + std::to_string(type));
  }
}

void surfaceFields(Scanner& s, int depth) {
  if (depth > kDeepest) s.fail("surfaces nested too deep");
  const long long type = s.integer("a surface type");
  switch (type) {
    case 1:  // plane
      placement(s, 3);
      return;
    case 2:  // cylinder
    case 4:  // sphere
      placement(s, 3);
      positive(s, "a radius");
      return;
    case 3:  // cone
      placement(s, 3);
      positive(s, "a radius");
      (void)s.real("an angle");
      return;
    case 5:  // torus
      // The two radii are treated differently: the first may have either sign, the second may not
      // be negative.
      placement(s, 3);
      (void)s.real("a radius");
      positive(s, "a radius");
      return;
    case 6:  // extrusion
      direction(s, 3, "a direction");
      // A swept surface continues the depth count into its curve, so surfaces and curves share one
      // limit along a chain.
      curve(s, 3, depth + 1);
      return;
    case 7:  // revolution
      s.reals(3, "a position");
      direction(s, 3, "an axis");
      curve(s, 3, depth + 1);
      return;
    case 8: {  // Bezier
      const bool uRational = s.integer("a rational flag", 0, 1) == 1;
      const bool vRational = s.integer("a rational flag", 0, 1) == 1;
      const long long uDegree = s.integer("a degree", 1, kHighestDegree);
      const long long vDegree = s.integer("a degree", 1, kHighestDegree);
      // There is one pole more than the degree in each direction: degrees 3 and 2 give 4 times 3,
      // or 12 poles. Weights are present as soon as either direction is rational.
      poles(s, (uDegree + 1) * (vDegree + 1), 3, uRational || vRational);
      return;
    }
    case 9: {  // B-spline
      const bool uRational = s.integer("a rational flag", 0, 1) == 1;
      const bool vRational = s.integer("a rational flag", 0, 1) == 1;
      (void)s.integer("a periodic flag", 0, 1);
      (void)s.integer("a periodic flag", 0, 1);
      (void)s.integer("a degree", 1, kHighestDegree);
      (void)s.integer("a degree", 1, kHighestDegree);
      const long long nU = s.count("a pole count", 2);
      const long long nV = s.count("a pole count", 2);
      const long long nUKnots = s.count("a knot count", 2);
      const long long nVKnots = s.count("a knot count", 2);
      // Each count fits in 32 bits, so the product fits in 64. It may still exceed what the text
      // holds; poles() then fails on the first missing word instead of running to the end.
      poles(s, nU * nV, 3, uRational || vRational);
      knots(s, nUKnots);
      knots(s, nVKnots);
      return;
    }
    case 10:  // rectangular trimmed: one direction may be left unbounded
      for (int i = 0; i < 4; ++i) s.boundOrInfinite("a trimming parameter");
      surface(s, depth + 1);
      return;
    case 11:  // offset
      (void)s.real("an offset");
      surface(s, depth + 1);
      return;
    default:
      s.fail("unknown surface type " + std::to_string(type));
  }
}

// What the shapes may refer to.
struct Tables {
  int version = 1;
  // Sizes of the tables, which are numbered from 1. A size of zero makes each reference to that
  // table fail.
  long long locations = 0, curves2d = 0, curves = 0, polygons3d = 0, surfaces = 0;
  std::vector<long long> polygonReach;  // largest node index of each polygon on triangulation
  std::vector<long long> triangulationNodes;
};

void locations(Scanner& s, Tables& t) {
  s.keyword("Locations");
  t.locations = s.count("a location count");
  for (long long i = 1; i <= t.locations; ++i) {
    const long long type = s.integer("a location type");
    if (type == 1) {
      s.reals(12, "a matrix entry");
    } else if (type == 2) {
      // A compound location is a list of index and power pairs ended by a lone 0. The third
      // location may use 1 or 2 but not 3, so no location can depend on itself or on a later one.
      // A power of 0 or below is allowed within the limit.
      for (long long item = s.integer("a location"); item != 0; item = s.integer("a location")) {
        if (item < 1 || item >= i) s.fail("a location refers to none before it");
        const long long power = s.integer("a power");
        if (power < -kLargestPower || power > kLargestPower) s.fail("a power out of range");
      }
    } else {
      s.fail("unknown location type " + std::to_string(type));
    }
  }
}

// The sections must come in this order, each behind its keyword, and t.version must be set already
// because the triangulation layout depends on it.
void geometry(Scanner& s, Tables& t) {
  s.keyword("Curve2ds");
  t.curves2d = s.count("a curve count");
  for (long long i = 0; i < t.curves2d; ++i) curve(s, 2, 0);
  s.keyword("Curves");
  t.curves = s.count("a curve count");
  for (long long i = 0; i < t.curves; ++i) curve(s, 3, 0);

  s.keyword("Polygon3D");
  t.polygons3d = s.count("a polygon count");
  for (long long i = 0; i < t.polygons3d; ++i) {
    const long long nodes = s.count("a node count", 1);
    const bool parameters = s.integer("a parameter flag", 0, 1) == 1;
    (void)s.real("a deflection");
    s.reals(3 * nodes, "a node");
    if (parameters) s.reals(nodes, "a parameter");
  }

  s.keyword("PolygonOnTriangulations");
  const long long nOnTriangulations = s.count("a polygon count");
  for (long long i = 0; i < nOnTriangulations; ++i) {
    const long long nodes = s.count("a node count", 2);
    // Only the largest node index is kept, since the triangulation a polygon belongs to is not
    // known until an edge pairs them. Nodes 4, 12, 7 give a reach of 12.
    long long reach = 0;
    for (long long k = 0; k < nodes; ++k)
      reach = std::max(reach, s.integer("a node", 1, INT32_MAX));
    t.polygonReach.push_back(reach);
    s.keyword("p");
    (void)s.real("a deflection");
    if (s.integer("a parameter flag", 0, 1) == 1) s.reals(nodes, "a parameter");
  }

  s.keyword("Surfaces");
  t.surfaces = s.count("a surface count");
  for (long long i = 0; i < t.surfaces; ++i) surface(s, 0);

  s.keyword("Triangulations");
  const long long nTriangulations = s.count("a triangulation count");
  for (long long i = 0; i < nTriangulations; ++i) {
    const long long nodes = s.count("a node count");
    const long long triangles = s.count("a triangle count");
    const bool uv = s.integer("a flag", 0, 1) == 1;
    // The version is tested first so that before version 3 no flag is read at all. Reading one
    // there would take the deflection for a flag and shift all that follows.
    const bool normals = t.version >= 3 && s.integer("a flag", 0, 1) == 1;
    (void)s.real("a deflection");
    s.reals(3 * nodes, "a node");
    if (uv) s.reals(2 * nodes, "a node");
    // With no nodes the range is empty, so a triangulation without nodes passes only if it has no
    // triangles either.
    for (long long k = 0; k < 3 * triangles; ++k) (void)s.integer("a triangle", 1, nodes);
    if (normals) s.reals(3 * nodes, "a normal");
    t.triangulationNodes.push_back(nodes);
  }
}

const char* const kContinuities[] = {"C0", "G1", "C1", "G2", "C2", "C3", "CN"};

bool continuity(std::string_view w) {
  return std::find(std::begin(kContinuities), std::end(kContinuities), w) !=
         std::end(kContinuities);
}

// Zero is allowed, unlike in the other tables: it stands for no location.
void location(Scanner& s, const Tables& t) { (void)s.integer("a location", 0, t.locations); }

// A polygon on a triangulation must stay within the triangulation's nodes.
void onTriangulation(Scanner& s, const Tables& t, int polygons) {
  long long reach = 0;
  for (int i = 0; i < polygons; ++i) {
    const long long p = s.integer("a polygon", 1, static_cast<long long>(t.polygonReach.size()));
    reach = std::max(reach, t.polygonReach[static_cast<size_t>(p - 1)]);
  }
  const long long tri =
      s.integer("a triangulation", 1, static_cast<long long>(t.triangulationNodes.size()));
  if (reach > t.triangulationNodes[static_cast<size_t>(tri - 1)]) {
    s.fail("a polygon beyond its triangulation");
  }
  location(s, t);
}

void vertex(Scanner& s, const Tables& t) {
  (void)s.real("a tolerance");
  s.reals(3, "a point");
  // The parameter comes before the type, even for the terminator, so a vertex with no
  // representations ends in two numbers, a parameter and then 0.
  for (;;) {
    (void)s.real("a parameter");
    const long long type = s.integer("a representation");
    if (type == 0) return;
    if (type == 1) {
      (void)s.integer("a curve", 1, t.curves);
    } else if (type == 2) {
      (void)s.integer("a curve", 1, t.curves2d);
      (void)s.integer("a surface", 1, t.surfaces);
    } else if (type == 3) {
      (void)s.real("a parameter");
      (void)s.integer("a surface", 1, t.surfaces);
    } else {
      s.fail("unknown vertex representation " + std::to_string(type));
    }
    location(s, t);
  }
}

void edge(Scanner& s, const Tables& t) {
  (void)s.real("a tolerance");
  (void)s.integer("a flag", 0, 1);
  (void)s.integer("a flag", 0, 1);
  (void)s.integer("a flag", 0, 1);
  // Here the type comes first and a single 0 ends the list, unlike in vertex().
  for (long long type = s.integer("a representation"); type != 0;
       type = s.integer("a representation")) {
    switch (type) {
      case 1:
        (void)s.integer("a curve", 1, t.curves);
        location(s, t);
        s.reals(2, "a parameter");
        break;
      case 2:
      case 3:
        (void)s.integer("a curve", 1, t.curves2d);
        // Type 3 is an edge with two curves on one surface, so it carries a second curve and a
        // continuity before the surface that type 2 goes to directly.
        if (type == 3) {
          (void)s.integer("a curve", 1, t.curves2d);
          if (!continuity(s.word())) s.fail("unknown continuity");
        }
        (void)s.integer("a surface", 1, t.surfaces);
        location(s, t);
        s.reals(2, "a parameter");
        // The four extra numbers belong to version 2 alone; versions 1 and 3 go straight on to the
        // next representation.
        if (t.version == 2) s.reals(4, "a point");
        break;
      case 4:
        if (!continuity(s.word())) s.fail("unknown continuity");
        (void)s.integer("a surface", 1, t.surfaces);
        location(s, t);
        (void)s.integer("a surface", 1, t.surfaces);
        location(s, t);
        break;
      case 5:
        (void)s.integer("a polygon", 1, t.polygons3d);
        location(s, t);
        break;
      case 6:
        onTriangulation(s, t, 1);
        break;
      case 7:
        onTriangulation(s, t, 2);
        break;
      default:
        s.fail("unknown edge representation " + std::to_string(type));
    }
  }
}

void face(Scanner& s, const Tables& t) {
  (void)s.integer("a flag", 0, 1);
  (void)s.real("a tolerance");
  // A face without a surface is a mesh, not a part.
  (void)s.integer("a surface", 1, t.surfaces);
  location(s, t);
  // The marker is optional, so it is looked at before it is taken. The shape flags that come next
  // are seven characters long and cannot be mistaken for "2".
  while (s.peek() == "2") {
    (void)s.integer("a triangulation marker");
    (void)s.integer("a triangulation", 1, static_cast<long long>(t.triangulationNodes.size()));
  }
}

// A reference to a shape read earlier, numbered from the end: those after own, up to count.
// Answers the number.
long long shapeReference(Scanner& s, std::string_view w, long long own, long long count) {
  if (w.size() < 2 || (w[0] != '+' && w[0] != '-' && w[0] != 'i' && w[0] != 'e')) {
    s.fail("expected a shape reference");
  }
  long long index = 0;
  const std::from_chars_result r = std::from_chars(w.data() + 1, w.data() + w.size(), index);
  // A second sign after the orientation character, as in "+-3", parses as a negative number and
  // fails the lower bound, since own is never negative.
  if (r.ec != std::errc() || r.ptr != w.data() + w.size() || index <= own || index > count) {
    s.fail("a shape reference out of range");
  }
  return index;
}

void shapes(Scanner& s, const Tables& t) {
  s.keyword("TShapes");
  const long long n = s.count("a shape count");
  // How deep each shape read so far nests, by its number: 1 for one with no sub-shapes.
  std::vector<int> depth(static_cast<size_t>(n) + 1, 0);
  for (long long i = 1; i <= n; ++i) {
    // Shapes are numbered backwards: of three, the first read is number 3 and the last is 1.
    // Number 1 may refer to 2 and 3, number 3 to nothing, so a shape cannot contain itself and its
    // sub-shapes already have their depth.
    const long long own = n - i + 1;
    const std::string_view type = s.word();
    if (type == "Ve") {
      vertex(s, t);
    } else if (type == "Ed") {
      edge(s, t);
    } else if (type == "Fa") {
      // Vertices, edges and faces carry geometry before their flags. The other types have none and
      // go straight to the flags.
      face(s, t);
    } else if (type != "Wi" && type != "Sh" && type != "So" && type != "CS" && type != "Co") {
      s.fail("unknown shape type");
    }
    const std::string_view flags = s.word();
    if (flags.size() != 7 || flags.find_first_not_of("01") != std::string_view::npos) {
      s.fail("bad shape flags");
    }
    int deepest = 0;
    for (std::string_view w = s.word(); w != "*"; w = s.word()) {
      deepest = std::max(deepest, depth[static_cast<size_t>(shapeReference(s, w, own, n))]);
      location(s, t);
    }
    // Tested before the depth is stored, so no stored depth exceeds the limit. Code that later
    // walks the shapes recursively meets at most that many levels.
    if (deepest >= kDeepestNesting) {
      s.fail("shapes nested deeper than " + std::to_string(kDeepestNesting) + " levels");
    }
    depth[static_cast<size_t>(own)] = deepest + 1;
  }
  const std::string_view root = s.word();
  if (root == "*") return;
  // Passing 0 as own opens the whole range, so the root may be any shape from 1 to n. A "*" in its
  // place is a null root and passes.
  shapeReference(s, root, 0, n);
  location(s, t);
}

}  // namespace

std::string brepTextFault(std::string_view text) {
  Scanner s(text);
  try {
    Tables t;
    std::string_view header;
    // Blank lines and a DBRep_DrawableShape line may stand before the header. Each turn consumes a
    // line or fails at the end of the text, so the loop ends.
    do {
      if (s.atEnd()) s.fail("no BRep header");
      header = s.line();
    } while (header.find_first_not_of(" \t\r") == std::string_view::npos ||
             header.rfind("DBRep_DrawableShape", 0) == 0);
    constexpr std::string_view kHeader = "CASCADE Topology V";
    if (header.rfind(kHeader, 0) != 0 || header.size() <= kHeader.size()) s.fail("no BRep header");
    // The character after the V becomes a number, '3' giving 3. One that is not a digit lands
    // outside 1 to 3 and is refused by the next line.
    t.version = header[kHeader.size()] - '0';
    if (t.version < 1 || t.version > 3) s.fail("unknown BRep version");
    locations(s, t);
    geometry(s, t);
    shapes(s, t);
  } catch (const Fault& fault) {
    return fault.what;
  }
  return std::string();
}

}  // namespace fr::kernel
