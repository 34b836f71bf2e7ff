/*
 * Tests for right angles, folds axis angles, hands out class ids, and prints the text records of
 * attributes and relations. One call prints an attribute record whole, while a relation takes a
 * head, its parent lines and then one of the two tails, because the tail closes the element the
 * head opened. Given a null file, the writers do nothing.
 */
#include "userfeature/graph/udf_attrib.h"

#include "userfeature/detail/UdfText.h"

#include <cmath>

namespace {

// pi as the right-angle test takes it.
constexpr double kPi = 3.14159265358979;
constexpr double kRightAngleTolerance = 1e-10;

}  // namespace

int UdfNextId() {
  // The classes of the graph model have the fixed ids of udf_class_id; ids handed out later
  // follow them.
  static int last = udf_id_count;
  return ++last;
}

int udf_is_right_angle(double angle) {
  // An angle a hair under a multiple of pi/2 leaves a remainder near pi/2 rather than near 0, so
  // both ends are tested: 3.1415926535 leaves about 1.5707963267 and still counts.
  const double r = std::fmod(std::fabs(angle), kPi / 2.0);
  return r < kRightAngleTolerance || std::fabs(r - kPi / 2.0) < kRightAngleTolerance;
}

double udf_axis_angle(const FRVector& u, const FRVector& v) {
  double a = 0.0;
  (void)u.angle(v, a);
  a = std::fabs(a);
  // Folds an obtuse angle to the acute one between the same two lines: 3.0 becomes about 0.1416.
  if (a >= kPi / 2.0) a = std::fabs(a - kPi);
  return a;
}

using fr::userfeature::FormatFixed6;

void udf_write_int_record(std::FILE* f, int id, const char* name, int value, int level,
                          double tol) {
  if (!f) return;
  std::fprintf(f, "<attribute id=\"%d\" name=\"%s\">\n", id, name);
  std::fprintf(f, "<Value>%d</Value>\n", value);
  std::fprintf(f, "<Level>%d</Level>\n", level);
  std::fprintf(f, "<Tol>%s</Tol>\n", FormatFixed6(tol).c_str());
  std::fputs("</attribute>\n", f);
}

void udf_write_angle_record(std::FILE* f, int id, const char* name, double high, double low,
                            double value, int level, double tol) {
  if (!f) return;
  std::fprintf(f, "<attribute id=\"%d\" name=\"%s\">\n", id, name);
  std::fprintf(f, "<high>%s</high>\n", FormatFixed6(high).c_str());
  std::fprintf(f, "<low>%s</low>\n", FormatFixed6(low).c_str());
  std::fprintf(f, "<Value>%s</Value>\n", FormatFixed6(value).c_str());
  std::fprintf(f, "<Level>%d</Level>\n", level);
  std::fprintf(f, "<Tol>%s</Tol>\n", FormatFixed6(tol).c_str());
  std::fputs("</attribute>\n", f);
}

void udf_write_relation_head(std::FILE* f, int id, const char* name) {
  if (f) std::fprintf(f, "<relation id=\"%d\" name=\"%s\">\n", id, name);
}

void udf_write_parent_line(std::FILE* f, int which, int id) {
  if (f) std::fprintf(f, "<Parent%d>%d</Parent%d>\n", which, id, which);
}

// The two tails differ only in how the value line is printed; the type of the value passed picks
// the overload, so write_record serves int and angle relations alike.
void udf_write_relation_tail(std::FILE* f, int value, int level, double tol) {
  if (!f) return;
  std::fprintf(f, "<Value>%d</Value>\n", value);
  std::fprintf(f, "<Level>%d</Level>\n", level);
  std::fprintf(f, "<Tol>%s</Tol>\n", FormatFixed6(tol).c_str());
  std::fputs("</relation>\n", f);
}

void udf_write_relation_tail(std::FILE* f, double value, int level, double tol) {
  if (!f) return;
  std::fprintf(f, "<Value>%s</Value>\n", FormatFixed6(value).c_str());
  std::fprintf(f, "<Level>%d</Level>\n", level);
  std::fprintf(f, "<Tol>%s</Tol>\n", FormatFixed6(tol).c_str());
  std::fputs("</relation>\n", f);
}
