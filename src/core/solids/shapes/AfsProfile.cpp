/*
 * Sorts planar faces into profile shapes by the lines and arcs of their boundary and measures each
 * shape. The recognisers run in a fixed order on one shared value array, whose layout depends on
 * the shape that matched; a table then turns its entries into named parameters of a newly
 * allocated result. The bounds of an irregular profile can be left for later, in which case the
 * result holds the face until MeasureBounds is called. Entry points for one face and for both ends
 * of a feature sit on top of this.
 */
#include "core/solids/shapes/AfsProfile.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "core/features/AfrAtomicFeature.h"
#include "kernel/pk_measure.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLLoop.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives the cosine of the angle, whatever the lengths. The clamp keeps rounding from leaving the
// range acos accepts; a zero vector gives 0, as if perpendicular.
double Dot(const FRVector& a, const FRVector& b) {
  const double la = a.len(), lb = b.len();
  if (la <= 0.0 || lb <= 0.0) return 0.0;
  return std::clamp((a.x() * b.x() + a.y() * b.y() + a.z() * b.z()) / (la * lb), -1.0, 1.0);
}

double Angle(const FRVector& a, const FRVector& b) {
  double result = 0.0;
  return a.angle(b, result) ? result : 0.0;
}

// Distance from the start of a to its foot on the line through the start of b along b.
double LineDistance(const MOD_COEDGE& a, const MOD_COEDGE& b) {
  const FRPosition p = a.start_pos();
  return p.distance(p.project(b.start_pos(), b.start_dir()));
}

// One walk round the profile's first (non-empty) loop, as many steps as the face has edges.
struct Walk {
  int n = 0;
  std::vector<MOD_COEDGE> coedges;
  std::vector<int> types;
  // Filled at every step to keep the indices in line with the walk; radius() is meant for arc
  // positions.
  std::vector<FRPosition> centres;
  std::vector<int> lines;  // walk positions
  std::vector<int> arcs;
  int prev(int i) const { return (i - 1 + n) % n; }
  int next(int i) const { return (i + 1) % n; }
  bool isLine(int i) const { return types[static_cast<size_t>(i)] == 0; }
  bool isArc(int i) const { return types[static_cast<size_t>(i)] == 1; }
  const MOD_COEDGE& at(int i) const { return coedges[static_cast<size_t>(i)]; }
  // The walk position of line k, counted round the lines (k may be negative or past them).
  int linePosition(int k) const {
    const int m = static_cast<int>(lines.size());
    // The second remainder lifts a negative k: with m = 4, k = -1 gives -1 and then 3. There must
    // be at least one line.
    return lines[static_cast<size_t>(((k % m) + m) % m)];
  }
  const MOD_COEDGE& line(int k) const { return at(linePosition(k)); }
  double radius(int i) const { return at(i).start_pos().distance(centres[static_cast<size_t>(i)]); }
};

// Fails on too many edges or on a curve that is neither line (0) nor arc (1), and may then leave
// the walk half filled. The step count covers the whole face but the walk stays in one loop, so a
// face with holes repeats coedges: a square with a one-edge round hole yields 5 lines, and a test
// for 4 rejects it.
bool WalkProfile(const MOD_FACE& face, int limit, Walk& w) {
  w.n = face.num_edges();
  if (w.n > limit || w.n <= 0) return false;
  MOD_LOOP loop = face.loop();
  MOD_COEDGE coedge = loop.start();
  if (coedge.isNULL()) {
    loop = loop.next();
    coedge = loop.start();
    if (coedge.isNULL()) return false;
  }
  for (int i = 0; i < w.n; ++i) {
    if (coedge.isNULL()) return false;
    FRPosition centre;
    const int type = coedge.type(&centre);
    if (type != 0 && type != 1) return false;
    w.coedges.push_back(coedge);
    w.types.push_back(type);
    w.centres.push_back(centre);
    (type == 0 ? w.lines : w.arcs).push_back(i);
    coedge = coedge.next();
  }
  return true;
}

// Every arc sits between two lines and meets both tangentially, in the same sense.
bool ArcsTangent(const Walk& w) {
  for (int i : w.arcs) {
    if (!w.isLine(w.prev(i)) || !w.isLine(w.next(i))) return false;
    if (parallel(w.at(i).start_dir(), w.at(w.prev(i)).end_dir()) != 1) return false;
    if (parallel(w.at(i).end_dir(), w.at(w.next(i)).start_dir()) != 1) return false;
  }
  return true;
}

}  // namespace

// Reads the sign of the cross product along the normal: 1 is a left turn, 2 a right turn, 3
// parallel in either sense, 0 none of these. With the normal on z, going from x to y gives 1 and
// from y to x gives 2.
int ClassifyTurn(const FRVector& a, const FRVector& b, const FRVector& normal) {
  const double s = (a * b) % normal;
  if (s > FR_RESABS) return 1;
  if (s < -FR_RESABS) return 2;
  return parallel(a, b) != 0 ? 3 : 0;
}

// The arc itself must not turn right, which also rejects a left-hand arc of 270 degrees, as its
// end directions then compare as a right turn. A half circle passes as parallel. The joins to both
// neighbours may be smooth or turn right, but not left.
int IsConvexCornerArc(const MOD_COEDGE& c, const FRUnitVector& normal) {
  if (c.isNULL() || c.type() != 1) return 0;
  const FRUnitVector s = c.start_dir(), e = c.end_dir();
  if (ClassifyTurn(s, e, normal) == 2) return 0;
  if (ClassifyTurn(c.previous().end_dir(), s, normal) == 1) return 0;
  if (ClassifyTurn(e, c.next().start_dir(), normal) == 1) return 0;
  return 1;
}

// Needs four lines, each perpendicular to the next with arcs skipped, so a sharp rectangle passes
// too, with all radii 0. The outputs are written only on success.
int IsFilletedRectangleProfile(const MOD_FACE& face, double* length, double* width, double* corner,
                               double* radius1, double* radius2, double* radius3, double* radius4) {
  Walk w;
  if (!WalkProfile(face, 8, w) || w.lines.size() != 4) return 0;
  const double tol = FR_RESABS;
  for (int k = 0; k < 4; ++k) {
    const double d = Dot(w.line(k).start_dir(), w.line(k + 1).start_dir());
    if (!(d > -tol && d < tol)) return 0;
  }
  double slots[4] = {0.0, 0.0, 0.0, 0.0};
  int slot = 0, previous = -1;
  for (int i : w.arcs) {
    if (!w.isLine(w.prev(i)) || !w.isLine(w.next(i))) return 0;
    const MOD_COEDGE& arc = w.at(i);
    const FRUnitVector s = arc.start_dir(), e = arc.end_dir();
    const FRUnitVector p = w.at(w.prev(i)).end_dir(), q = w.at(w.next(i)).start_dir();
    const double r = w.radius(i);
    const double len = arc.length();
    // This is the full circumference, compared with four times the arc length: a quarter arc with
    // r = 2 has length pi, and 4 pi is 2 pi times 2. Such an arc may meet its lines at up to 45
    // degrees; any other must be tangent at both ends.
    const double quarter = 2.0 * FR_PI * r;
    const bool firstBranch = 4.0 * len > quarter - tol && 4.0 * len < quarter + tol &&
                             std::acos(Dot(s, p)) < FR_PI_by_2 / 2.0 - tol &&
                             std::acos(Dot(e, q)) < FR_PI_by_2 / 2.0 - tol;
    const bool secondBranch = parallel(s, p) == 1 && parallel(e, q) == 1;
    if (!firstBranch && !secondBranch) return 0;
    // Moves on by the lines passed since the last arc, so sharp corners keep radius 0. Arcs at
    // walk positions 1 and 4 with lines at 2 and 3 land in slots 0 and 2. Slot 0 is the first arc
    // met, not a fixed corner.
    if (previous >= 0) slot += i - previous - 1;
    previous = i;
    if (slot < 0 || slot > 3) return 0;
    slots[slot] = r;
  }
  double sides[2] = {0.0, 0.0};
  for (int k = 0; k < 2; ++k) {
    const int pos = w.linePosition(k);
    const MOD_COEDGE& l = w.at(pos);
    sides[k] = l.start_pos().distance(l.end_pos());
    // Adding the fillet radii restores the side up to its sharp corners: a line of 8 between two
    // arcs of radius 1 measures 10.
    if (w.isArc(w.prev(pos))) sides[k] += w.radius(w.prev(pos));
    if (w.isArc(w.next(pos))) sides[k] += w.radius(w.next(pos));
  }
  *length = std::max(sides[0], sides[1]);
  *width = sides[0] > sides[1] ? sides[1] : sides[0];
  *corner = std::min(std::min(slots[0], slots[1]), std::min(slots[2], slots[3]));
  *radius1 = slots[0];
  *radius2 = slots[1];
  *radius3 = slots[2];
  *radius4 = slots[3];
  return 1;
}

// Accepts four lines with just one parallel pair, joined sharply or by tangent arcs. The outputs
// are zeroed first, so a failed test clears them.
int IsUProfile(const MOD_FACE& face, double* width, double* height, double* angle1, double* angle2,
               double* radius1, double* radius2, double* radius3, double* radius4) {
  *width = *height = *angle1 = *angle2 = 0.0;
  *radius1 = *radius2 = *radius3 = *radius4 = 0.0;
  Walk w;
  if (!WalkProfile(face, 8, w) || w.lines.size() != 4 || w.arcs.size() > 4) return 0;
  const double tol = FR_RESABS;
  auto parallelLines = [&](int a, int b) {
    const double t = Angle(w.line(a).start_dir(), w.line(b).start_dir());
    return t < tol || (t > FR_PI - tol && t < FR_PI + tol);
  };
  const bool p02 = parallelLines(0, 2), p13 = parallelLines(1, 3);
  // Rejects both pairs parallel, as in a rectangle or parallelogram, as well as neither.
  if (p02 == p13) return 0;
  const int h = p02 ? 0 : 1;
  if (!ArcsTangent(w)) return 0;
  int q = h;
  const double a = Angle(w.line(h).start_dir(), w.line(h + 1).start_dir());
  if (a < FR_PI_by_2 - tol) {
    q = h;
  } else if (a >= FR_PI_by_2 + tol) {
    q = h + 2;
  } else {
    const double b = Angle(w.line(h).start_dir(), w.line(h + 3).start_dir());
    q = b < FR_PI_by_2 - tol ? h : h + 2;
  }
  const MOD_COEDGE& base = w.line(q);
  const MOD_COEDGE& s1 = w.line(q + 1);
  const MOD_COEDGE& top = w.line(q + 2);
  const MOD_COEDGE& s2 = w.line(q + 3);
  *width = base.length();
  const FRPosition b0 = base.start_pos();
  *height = b0.distance(b0.project(top.start_pos(), w.line(h).start_dir()));
  *angle1 = Angle(s1.start_dir(), base.start_dir());
  *angle2 = Angle(s2.start_dir(), base.start_dir());
  const int pb = w.linePosition(q), p1 = w.linePosition(q + 1), pt = w.linePosition(q + 2),
            p2 = w.linePosition(q + 3);
  // The numbers do not follow the walk: radii 1 and 2 lie at the two ends of the base, 4 and 3 at
  // the ends of the top line.
  for (int i : w.arcs) {
    const double r = w.radius(i);
    if (i == w.next(pb)) {
      *radius1 = r;
    } else if (i == w.next(p1)) {
      *radius4 = r;
    } else if (i == w.next(pt)) {
      *radius3 = r;
    } else if (i == w.next(p2)) {
      *radius2 = r;
    }
  }
  return 1;
}

// Clears and fills entries 0 to 12, so the array needs room for 13 values. The eight lines must
// turn by right angles in the order of a T, with any arcs tangent between them.
int IsTeeProfile(const MOD_FACE& face, double* values) {
  for (int i = 0; i <= 12; ++i) values[i] = 0.0;
  Walk w;
  if (!WalkProfile(face, 16, w) || w.lines.size() != 8 || w.arcs.size() > 8) return 0;
  const double tol = FR_RESABS;
  const FRUnitVector normal = face.planar_normal();
  std::string word;
  for (int k = 0; k < 8; ++k) {
    const FRUnitVector a = w.line(k).start_dir(), b = w.line(k + 1).start_dir();
    const double t = Angle(a, b);
    if (!(t > FR_PI_by_2 - tol && t < FR_PI_by_2 + tol)) return 0;
    const int side = parallel(normal, normalise(a * b));
    if (side == 1) word += 'L';
    if (side == -1) word += 'R';
  }
  // The text is the turn pattern RLLLLRLL written twice, so a walk that begins at any of the eight
  // lines still matches.
  if (std::string("RLLLLRLLRLLLLRLL").find(word) == std::string::npos) return 0;
  if (!ArcsTangent(w)) return 0;
  const size_t found = (word + word).find("LLLL");
  // Finds the four left turns round the cross bar, searching the doubled word because the run may
  // wrap. LLRLLLLR gives i = 3 and c = 5. A run starting at 7 becomes -1, which leads to the same
  // c = 1.
  const int i = found != std::string::npos && found < 7 ? static_cast<int>(found) : -1;
  const int c = ((i + 2) % 8 + 8) % 8;
  // Counts lines from the outer edge of the cross bar: 0 is that edge, 1 and 7 the bar ends, 2 and
  // 6 its undersides, 3 and 5 the stem sides, 4 the stem end.
  auto t = [&](int k) -> const MOD_COEDGE& { return w.line(c + k); };
  const FRPosition under = t(2).start_pos();
  // Both undersides must lie on one line, or a single bar depth would not describe the shape.
  if (!(under == under.project(t(6).start_pos(), t(6).start_dir()))) return 0;
  // A bar 10 wide and 2 deep with a centred stem 4 wide and 5 long gives 4, 10, 5, 2 and an offset
  // of 3.
  values[0] = LineDistance(t(3), t(5));
  values[1] = LineDistance(t(1), t(7));
  values[2] = LineDistance(t(2), t(4));
  values[3] = LineDistance(t(0), t(2));
  values[4] = LineDistance(t(5), t(7));
  for (int k = 0; k < 8; ++k) {
    const int after = w.next(w.linePosition(c + k));
    if (w.isArc(after)) values[5 + k] = w.radius(after);
  }
  return 1;
}

// Needs one loop of four edges, lines and arcs in turn, each join tangent. The lines must be
// equally long and each arc must reverse direction, which makes it a half circle.
int IsObroundProfile(const MOD_FACE& face, double* length, double* width, double* radius) {
  if (face.num_loops() != 1) return 0;
  const MOD_LOOP loop = face.loop();
  if (loop.isNULL() || loop.num_edges() != 4) return 0;
  const double tol = FR_RESABS;
  std::vector<MOD_COEDGE> lines, arcs;
  std::vector<double> arcRadii;
  MOD_COEDGE c = loop.start();
  for (int i = 0; i < 4; ++i) {
    if (c.isNULL()) return 0;
    const MOD_COEDGE d = c.next();
    FRPosition centre;
    const int tc = c.type(&centre);
    const int td = d.type();
    if (!((tc == 0 && td == 1) || (tc == 1 && td == 0))) return 0;
    if (parallel(c.end_dir(), d.start_dir()) != 1) return 0;
    if (tc == 0) {
      lines.push_back(c);
    } else {
      arcs.push_back(c);
      arcRadii.push_back(c.start_pos().distance(centre));
    }
    c = d;
  }
  if (lines.size() != 2 || arcs.size() != 2) return 0;
  const double l1 = lines[0].start_pos().distance(lines[0].end_pos());
  const double l2 = lines[1].start_pos().distance(lines[1].end_pos());
  if (!(l2 + tol >= l1 && l2 - tol <= l1)) return 0;
  for (const MOD_COEDGE& arc : arcs) {
    const double d = Dot(arc.start_dir(), arc.end_dir());
    if (!(d <= -1.0 + tol && d >= -1.0 - tol)) return 0;
  }
  // One radius serves for both ends, since the two half circles span the same pair of parallel
  // lines.
  const double r = arcRadii[0];
  const double s = l1;
  // Lines of 6 with r = 2 give length 10 and width 4.
  if (s + 2.0 * r > 2.0 * r) {
    *length = s + 2.0 * r;
    *width = 2.0 * r;
  } else {
    *length = 2.0 * r;
    *width = s + 2.0 * r;
  }
  *radius = r;
  return 1;
}

// A circle split into several arcs passes as long as each has the centre and radius of the first,
// within the tolerance. The outputs stay untouched on failure.
int IsCircleProfile(const MOD_FACE& face, double* x, double* y, double* z, double* radius) {
  if (face.num_loops() != 1) return 0;
  const int n = face.num_edges();
  if (n <= 0) return 0;
  MOD_COEDGE c = face.loop().start();
  const double tol = FR_RESABS;
  FRPosition centre;
  double r = 0.0;
  for (int i = 0; i < n; ++i) {
    if (c.isNULL()) return 0;
    FRPosition here;
    if (c.type(&here) != 1) return 0;
    const double rr = c.start_pos().distance(here);
    if (i == 0) {
      centre = here;
      r = rr;
    } else {
      for (int k = 0; k < 3; ++k) {
        if (!(here[k] > centre[k] - tol && here[k] < centre[k] + tol)) return 0;
      }
      if (!(rr > r - tol && rr < r + tol)) return 0;
    }
    c = c.next();
  }
  *x = centre.x();
  *y = centre.y();
  *z = centre.z();
  *radius = r;
  return 1;
}

// Accepts any face with a single loop, so it must be tried after the specific shapes. The corner
// value is the smallest radius among the convex corner arcs, or 0 when there is none.
int IsIrregularProfile(const MOD_FACE& face, double* corner) {
  if (face.num_loops() != 1) return 0;
  const int n = face.num_edges();
  const FRUnitVector normal = face.planar_normal();
  double best = 0.0;
  MOD_COEDGE c = face.loop().start();
  for (int i = 0; i < n && !c.isNULL(); ++i) {
    FRPosition centre;
    if (c.type(&centre) == 1 && IsConvexCornerArc(c, normal)) {
      const double r = c.start_pos().distance(centre);
      if (best == 0.0 || r < best) best = r;
    }
    c = c.next();
  }
  *corner = best;
  return 1;
}

// With neighbouring sides perpendicular, measuring two adjacent ones is enough.
int IsSharpRectangleProfile(const MOD_FACE& face, double* length, double* width) {
  if (face.num_edges() != 4 || face.num_loops() != 1) return 0;
  MOD_COEDGE c = face.loop().start();
  std::vector<MOD_COEDGE> sides;
  for (int i = 0; i < 4; ++i) {
    if (c.isNULL() || c.type() != 0) return 0;
    sides.push_back(c);
    c = c.next();
  }
  for (int i = 0; i < 4; ++i) {
    const double d = Dot(sides[static_cast<size_t>(i)].start_dir(),
                         sides[static_cast<size_t>((i + 1) % 4)].start_dir());
    if (!(d > -FR_RESABS && d < FR_RESABS)) return 0;
  }
  const double a = sides[0].start_pos().distance(sides[0].end_pos());
  const double b = sides[1].start_pos().distance(sides[1].end_pos());
  *length = std::max(a, b);
  *width = std::min(a, b);
  return 1;
}

namespace {

// The largest spread of the points along the direction.
double Extent(const std::vector<FRPosition>& points, const FRVector& u) {
  double best = 0.0;
  for (size_t i = 0; i < points.size(); ++i) {
    for (size_t j = i + 1; j < points.size(); ++j) {
      best = std::max(best, std::fabs((points[j] - points[i]) % u));
    }
  }
  return best;
}

// Measures along fixed axes rather than seeking the tightest rectangle. A triangle (0,0), (6,0),
// (0,4) with its normal on z gives 6 and 4, the larger first. A face without a normal gets 0 for
// both bounds and for the corner in entry 0.
void IrregularBounds(const MOD_FACE& face, double* values) {
  values[1] = values[2] = 0.0;
  const FRUnitVector normal = face.planar_normal();
  if (normal == FRVector(0.0, 0.0, 0.0)) {
    values[0] = 0.0;
    return;
  }
  FRVector u(0.0, 0.0, 0.0), v(0.0, 0.0, 0.0);
  MOD_FACE measured = face;
  MOD_BODY sheet;
  if (parallel(normal, FRVector(1.0, 0.0, 0.0)) != 0) {
    u = FRVector(0.0, 1.0, 0.0);
    v = FRVector(0.0, 0.0, 1.0);
  } else if (parallel(normal, FRVector(0.0, 1.0, 0.0)) != 0) {
    u = FRVector(1.0, 0.0, 0.0);
    v = FRVector(0.0, 0.0, 1.0);
  } else if (parallel(normal, FRVector(0.0, 0.0, 1.0)) != 0) {
    u = FRVector(0.0, 1.0, 0.0);
    v = FRVector(1.0, 0.0, 0.0);
  } else {
    // A slanted face is measured on a sheet copy turned to the axes, which leaves the part as it
    // is. If the copy or the turn fails, u and v stay zero and so do the bounds.
    sheet = face.make_sheet();
    if (!sheet.isNULL()) {
      FRTransf forward, back;
      if (sheet.alignToAxis(face.getPointOnFace(), normal, forward, back) == 1) {
        measured = sheet.face();
        u = FRVector(0.0, 1.0, 0.0);
        v = FRVector(0.0, 0.0, 1.0);
      }
    }
  }
  std::vector<FRPosition> alongU, alongV;
  if (u.len() > 0.0) {
    MODENT_LIST coedges;
    (void)measured.GetAllCoedges(&coedges);
    for (int i = 0; i < coedges.num_ents(); ++i) {
      const MOD_COEDGE c(coedges.get(i));
      FRPosition hi, lo;
      // Extreme points are used instead of end points because an arc can bulge beyond its ends.
      c.get_maxmin_points(normalise(u), hi, lo);
      alongU.push_back(hi);
      alongU.push_back(lo);
      c.get_maxmin_points(normalise(v), hi, lo);
      alongV.push_back(hi);
      alongV.push_back(lo);
    }
  }
  const double eu = Extent(alongU, u), ev = Extent(alongV, v);
  values[1] = std::max(eu, ev);
  values[2] = std::min(eu, ev);
  // The sheet can go only now, as the coedges measured above may belong to it.
  if (!sheet.isNULL()) (void)sheet.delete_body();
}

}  // namespace

namespace {

// The profile; with deferBounds an irregular one of a face with a normal leaves its bounds
// (entries 1 and 2) unmeasured, set to 0, and says so in deferred.
int ClassifyProfile(const MOD_FACE& face, double* values, bool deferBounds, bool& deferred) {
  deferred = false;
  if (face.isNULL() || values == nullptr) return SHAPE_NONE;
  double* e = values;
  // The order matters: the irregular test takes any single loop and would hide the others if it
  // came earlier. A failed test may leave zeros in the array, but the one that matches writes its
  // own entries afterwards.
  if (IsFilletedRectangleProfile(face, &e[0], &e[1], &e[2], &e[3], &e[4], &e[5], &e[6])) {
    return SHAPE_FILLETED_RECTANGLE;
  }
  if (IsObroundProfile(face, &e[0], &e[1], &e[2])) return SHAPE_OBROUND;
  if (IsCircleProfile(face, &e[0], &e[1], &e[2], &e[3])) return SHAPE_CIRCLE;
  if (IsUProfile(face, &e[0], &e[1], &e[2], &e[3], &e[4], &e[5], &e[6], &e[7])) return SHAPE_U;
  if (IsTeeProfile(face, e)) return SHAPE_TEE;
  if (IsIrregularProfile(face, &e[0])) {
    // Without a normal there is nothing to put off: IrregularBounds returns at once and also
    // clears the corner.
    deferred = deferBounds && !(face.planar_normal() == FRVector(0.0, 0.0, 0.0));
    if (deferred) {
      e[1] = e[2] = 0.0;
    } else {
      IrregularBounds(face, e);
    }
    return SHAPE_IRREGULAR;
  }
  return SHAPE_NONE;
}

}  // namespace

// Measures everything at once. The array must hold 13 entries, because the tee test clears them
// all.
int ClassifyPlanarProfile(const MOD_FACE& face, double* values) {
  bool deferred = false;
  return ClassifyProfile(face, values, false, deferred);
}

AFSShapeResult::AFSShapeResult(int count) : m_parameters(static_cast<size_t>(std::max(count, 0))) {}

// The first name stays; later calls change nothing.
void AFSShapeResult::SetName(const char* name) {
  if (m_hasName || name == nullptr) return;
  m_name = name;
  m_hasName = true;
}

const AFR_PROFILE_SHAPE_PARAMETER* AFSShapeResult::GetParameter(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &m_parameters[static_cast<size_t>(index)];
}

int AFSShapeResult::SetParameter(int index, const char* name, double value) {
  if (index < 0 || index >= GetCount()) return 0;
  AFR_PROFILE_SHAPE_PARAMETER& p = m_parameters[static_cast<size_t>(index)];
  p.name = name ? name : "";
  p.value = value;
  return 1;
}

// An index out of range reads as 0.0, just like a stored zero.
double AFSShapeResult::Value(int index) const {
  const AFR_PROFILE_SHAPE_PARAMETER* p = GetParameter(index);
  return p ? p->value : 0.0;
}

namespace {

struct NamedSet {
  const char* name;
  std::vector<std::pair<const char*, int>> entries;  // parameter name, value entry (-1: 0)
};

// Type t picks row t - 1, so the rows must stay in the order of the shape numbers. The table is
// static, so the pointer remains valid.
const NamedSet* SetOf(int type) {
  static const NamedSet sets[] = {
      {"RECTANGLE", {{"LENGTH", 0}, {"WIDTH", 1}, {"CORNER", -1}}},
      {"RECTANGLE",
       {{"LENGTH", 0},
        {"WIDTH", 1},
        {"CORNER", 2},
        {"FIRST_RADIUS", 3},
        {"SECOND_RADIUS", 4},
        {"THIRD_RADIUS", 5},
        {"FOURTH_RADIUS", 6}}},
      {"CIRCLE", {{"RADIUS", 3}}},
      {"IRREGULAR", {{"BOUNDLENGTH", 1}, {"BOUNDWIDTH", 2}, {"CORNER", 0}}},
      {"OBROUND", {{"LENGTH", 0}, {"WIDTH", 1}, {"CORNER", 2}}},
      {"U",
       {{"WIDTH", 0},
        {"HEIGHT", 1},
        {"FIRST_ANGLE", 2},
        {"SECOND_ANGLE", 3},
        {"FIRST_RADIUS", 4},
        {"SECOND_RADIUS", 5},
        {"THIRD_RADIUS", 6},
        {"FOURTH_RADIUS", 7}}},
      {"TEE",
       {{"WIDTH", 0},
        {"CROSS_BAR_WIDTH", 1},
        {"DEPTH", 2},
        {"CROSS_BAR_DEPTH", 3},
        {"OFFSET", 4},
        {"FIRST_RADIUS", 5},
        {"SECOND_RADIUS", 6},
        {"THIRD_RADIUS", 7},
        {"FOURTH_RADIUS", 8},
        {"FIFTH_RADIUS", 9},
        {"SIXTH_RADIUS", 10},
        {"SEVENTH_RADIUS", 11},
        {"EIGHTH_RADIUS", 12}}},
  };
  return type >= 1 && type <= 7 ? &sets[type - 1] : nullptr;
}

}  // namespace

// The kernel integrates a face as it does a sheet of that face alone: measured where it
// lies, with no sheet made and deleted.
bool FaceCentroid(const MOD_FACE& face, FRPosition& centroid) {
  // On failure the centroid keeps the caller's value.
  if (face.isNULL()) return false;
  PK_TOPOL_eval_mass_props_o_t options;
  options.mass = PK_mass_c_of_g;
  double amount = 0.0, mass = 0.0;
  PK_VECTOR_t cog{};
  const PK_TOPOL_t topols[1] = {face.data()};
  if (PK_TOPOL_eval_mass_props(1, topols, 0.999, &options, &amount, &mass, &cog, nullptr,
                               nullptr) != PK_ERROR_no_errors)
    return false;
  centroid = FRPosition(cog.coord[0], cog.coord[1], cog.coord[2]);
  return true;
}

// Does nothing unless bounds are pending. Slots 0 and 1 match the first two names of the irregular
// set, and the corner in slot 2 stays as built. The face must still exist and be unaltered at this
// point, and is let go only after measuring.
void AFSShapeResult::MeasureBounds() {
  if (!BoundsPending()) return;
  double values[kProfileValueCount] = {};
  IrregularBounds(m_boundsFace, values);
  (void)SetParameter(0, "BOUNDLENGTH", values[1]);
  (void)SetParameter(1, "BOUNDWIDTH", values[2]);
  DropPendingBounds();
}

// Hands the caller a new object to delete, or null for a null face or an unrecognised profile.
void BuildProfileShape(const MOD_FACE& face, AFSShapeResult** out, bool deferBounds) {
  if (out == nullptr) return;
  *out = nullptr;
  if (face.isNULL()) return;
  double values[kProfileValueCount] = {};
  bool deferred = false;
  const int type = ClassifyProfile(face, values, deferBounds, deferred);
  const NamedSet* set = SetOf(type);
  if (set == nullptr) return;
  // A circle is placed at its centre; only other profiles need the face's centroid, which
  // costs a sheet body and its mass properties.
  FRPosition centroid(0.0, 0.0, 0.0);
  if (type == SHAPE_CIRCLE) {
    centroid = FRPosition(values[0], values[1], values[2]);
  } else {
    (void)FaceCentroid(face, centroid);
  }
  auto* shape = new AFSShapeResult(static_cast<int>(set->entries.size()));
  shape->SetName(set->name);
  // Slots follow the table, not the value array: irregular values 0.5, 6, 4 become BOUNDLENGTH 6,
  // BOUNDWIDTH 4, CORNER 0.5.
  int index = 0;
  for (const auto& [name, entry] : set->entries) {
    (void)shape->SetParameter(index++, name, entry >= 0 ? values[entry] : 0.0);
  }
  shape->SetPosition(centroid);
  if (deferred) shape->DeferBounds(face);
  *out = shape;
}

// Both outputs are cleared before the feature is looked at, so a missing feature or end reads as
// null. Either pointer may be null when that end is not wanted.
void ClassifyEndProfiles(const AFR_ATOMIC_FEATURE* feature, AFSShapeResult** first,
                         AFSShapeResult** second, bool deferBounds) {
  if (first) *first = nullptr;
  if (second) *second = nullptr;
  if (feature == nullptr) return;
  const AFR_FACE_NODE* e1 = feature->GetFirstEndFace();
  const AFR_FACE_NODE* e2 = feature->GetSecondEndFace();
  if (e1 && first) BuildProfileShape(e1->GetSolidFace(), first, deferBounds);
  if (e2 && second) BuildProfileShape(e2->GetSolidFace(), second, deferBounds);
}
