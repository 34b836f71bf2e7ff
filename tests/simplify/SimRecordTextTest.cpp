// The one-line texts of simplified curve and surface records: written byte for byte in the
// stored format, read back by the readers, and read safely when they are damaged.

#include "simplify/CSimGeomCurve.h"
#include "simplify/CSimGeomSurface.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The text a record writes, released the way its caller must.
template <class Record>
std::string TextOf(const Record& r) {
  // Starts null so that a Dump that fails without setting it yields an empty string here and not a
  // read through a wild pointer. The check is an EXPECT because a function that returns a value
  // cannot use ASSERT.
  char* text = nullptr;
  EXPECT_EQ(r.Dump(text), 1);
  std::string s = text ? text : "";
  // The text belongs to the caller and is released as an array, after the copy into s has been
  // made.
  delete[] text;
  return s;
}

// DumpUnknown is called on the class itself, so no record object is needed; Base is the curve or
// the surface base class.
template <class Base>
std::string UnknownText() {
  char* text = nullptr;
  EXPECT_EQ(Base::DumpUnknown(text), 1);
  std::string s = text ? text : "";
  delete[] text;
  return s;
}

// The expected text from the C library's own "%.16lf" formatting of the values.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The format attribute on the declaration lets the compiler check the arguments against the
// format, so passing an int for a %.16lf is reported at build time.
std::string Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The longest text built here holds 1e300 and the largest double, about 690 characters in all. A
  // longer one would be cut by vsnprintf, which would show up as a mismatch in the comparison.
  char buffer[4096];
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  return buffer;
}

// Filler for the start, end and middle points of a curve. These are not part of the text, so their
// value has no effect on any expected string.
const FRPosition kO(0.0, 0.0, 0.0);

// The seven numbers after the kind 2 are centre, normal and radius. The radius vector (3, 0, 0)
// appears only as its length 3, and the three edge points are not written. The expected text is a
// literal, so this case does not lean on the Printf helper.
TEST(SimRecordText, CircleOfTheDocumentedExample) {
  const CSimGeomCircularCurve circle(FRPosition(1, 2, 3), FRVector(3, 0, 0), FRUnitVector(0, 0, 1),
                                     FRPosition(4, 2, 3), FRPosition(1, 5, 3),
                                     FRPosition(-2, 2, 3));
  EXPECT_EQ(TextOf(circle),
            "2 1.0000000000000000 2.0000000000000000 3.0000000000000000 0.0000000000000000 "
            "0.0000000000000000 1.0000000000000000 3.0000000000000000");
}

TEST(SimRecordText, EveryKindMatchesItsFormat) {
  // 0.125 and -2.5 are exact in binary while 1e-3 is not, so the sixteenth decimal has to be
  // rounded as the C library does it.
  const FRPosition p(0.125, -2.5, 1e-3);
  const FRUnitVector u(0.0, 0.6, 0.8);
  // Length 5, from 9 + 16 = 25, which is the radius expected for the cylinder and the cone below.
  const FRVector axis(3.0, -4.0, 0.0);
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // The cone's half-angle, 30 degrees in radians, computed at full precision because the
  // comparison covers sixteen decimals. The cone is built with sine -0.5, yet this positive angle
  // is expected.
  const double half = std::atan2(0.5, 0.8660254037844386);
  // The texts are made while the table is initialised, so a failing Dump is reported before the
  // loop and without a case name. Unknown kinds and the parabola write their code alone, with no
  // geometry after it.
  const Case cases[] = {
      {"unknown curve", UnknownText<CSimGeomCurve>(), "0"},
      {"unknown surface", UnknownText<CSimGeomSurface>(), "0"},
      {"parabola", TextOf(CSimGeomParabolicCurve(p, p, u, p, p)), "4"},
      {"line", TextOf(CSimGeomLinearCurve(p, u, kO, kO, kO)),
       Printf("%d %.16lf %.16lf %.16lf %.16lf %.16lf %.16lf", 1, p.x(), p.y(), p.z(), u.x(), u.y(),
              u.z())},
      {"ellipse: normal before the axis vector",
       TextOf(CSimGeomEllipticalCurve(p, axis, u, 0.25, kO, kO, kO)),
       Printf("%d %.16lf %.16lf %.16lf %.16lf %.16lf %.16lf %.16lf %.16lf %.16lf %.16lf", 3, p.x(),
              p.y(), p.z(), u.x(), u.y(), u.z(), 3.0, -4.0, 0.0, 0.25)},
      {"plane", TextOf(CSimGeomPlanarSurface(p, u)),
       Printf("%d %.16lf %.16lf %.16lf %.16lf %.16lf %.16lf", 1, p.x(), p.y(), p.z(), u.x(), u.y(),
              u.z())},
      {"cylinder: radius from the radius vector, half-angle zero",
       TextOf(CSimGeomCylindricalSurface(p, axis, u, 1)),
       Printf("%d %.16lf %.16lf %.16lf %.16lf %.16lf %.16lf %.16lf %.16lf %d", 2, p.x(), p.y(),
              p.z(), u.x(), u.y(), u.z(), 5.0, 0.0, 1)},
      {"cone: sign of the stored sine dropped",
       TextOf(CSimGeomConicalSurface(p, axis, u, -0.5, 0.8660254037844386, 0)),
       Printf("%d %.16lf %.16lf %.16lf %.16lf %.16lf %.16lf %.16lf %.16lf %d", 3, p.x(), p.y(),
              p.z(), u.x(), u.y(), u.z(), 5.0, half, 0)},
      {"torus with a negative major radius", TextOf(CSimGeomToroidalSurface(p, u, -5.0, 10.0, 1)),
       Printf("%d %.16lf %.16lf %.16lf %.16lf %.16lf %.16lf %.16lf %.16lf %d", 4, p.x(), p.y(),
              p.z(), u.x(), u.y(), u.z(), -5.0, 10.0, 1)},
      {"sphere: a sense of 2 is written 0", TextOf(CSimGeomSphericalSurface(p, 7.5, 2)),
       Printf("%d %.16lf %.16lf %.16lf %.16lf %d", 5, p.x(), p.y(), p.z(), 7.5, 0)},
      {"extrusion", TextOf(CSimGeomExtrudeSurface(u, 0.0873)),
       Printf("%d %.16lf %.16lf %.16lf %.16lf", 6, u.x(), u.y(), u.z(), 0.0873)},
      {"revolution: axis point before the direction", TextOf(CSimGeomRevolvedSurface(u, p)),
       Printf("%d %.16lf %.16lf %.16lf %.16lf %.16lf %.16lf", 7, p.x(), p.y(), p.z(), u.x(), u.y(),
              u.z())},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;
  // Guards the expected value itself: pi / 6 is about 0.5236.
  EXPECT_NEAR(half, 0.5236, 1e-4);
}

// In fixed notation 1e300 takes 301 digits before the point and the largest double 309, so a
// writer with a small fixed buffer per number would fail here. At the other end, -1e-300 keeps
// only its sign and is written as a negative zero.
TEST(SimRecordText, HugeValuesAreWrittenInFull) {
  const CSimGeomSphericalSurface big(FRPosition(1e300, -1e-300, 0.0), 1.7976931348623157e308, 1);
  EXPECT_EQ(TextOf(big), Printf("%d %.16lf %.16lf %.16lf %.16lf %d", 5, 1e300, -1e-300, 0.0,
                                1.7976931348623157e308, 1));
  FRPosition c;
  double r = 0.0;
  int sense = 0;
  const std::string text = TextOf(big);
  EXPECT_EQ(CSimGeomSphericalSurface::GetDataFromDump(text.c_str(), c, r, sense), 1);
  // Exact equality is right here because every digit before the point is written, and correct
  // rounding leads back to the same double. The y coordinate is not compared, since sixteen
  // decimals cannot hold -1e-300.
  EXPECT_EQ(c.x(), 1e300);
  EXPECT_EQ(r, 1.7976931348623157e308);
  EXPECT_EQ(sense, 1);
}

TEST(SimRecordText, WritingAndReadingIgnoreTheHostLocale) {
  // A host may switch the C locale to one with a decimal comma; records stay in C form.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because the string setlocale returns may be overwritten by the next call to
  // it.
  const std::string saved = old ? old : "C";
  // The second locale is tried only when the first is not installed; either one uses a decimal
  // comma.
  const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
  // Both the writing here and the reading below must happen before the locale is restored,
  // otherwise the test would prove nothing.
  const std::string text = TextOf(CSimGeomSphericalSurface(FRPosition(0.5, 0, 0), 2.25, 1));
  FRPosition c;
  double r = 0.0;
  int sense = 0;
  CSimGeomSphericalSurface::GetDataFromDump("5 0.5 0 0 2.25 1", c, r, sense);
  // Restored before anything is checked, so neither the messages nor later tests run under the
  // foreign locale.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text,
            "5 0.5000000000000000 0.0000000000000000 0.0000000000000000 2.2500000000000000 1");
  EXPECT_EQ(c.x(), 0.5);
  EXPECT_EQ(r, 2.25);
  // The skip comes last because it returns from the test: without a comma locale the checks above
  // have still run, but only against the locale already in place.
  if (!switched) GTEST_SKIP() << "no locale with a decimal comma installed";
}

TEST(SimRecordText, RecordsRoundTripThroughTheirReaders) {
  // 1/3 and 1e-9 do not survive sixteen decimals unchanged, which is why most comparisons below
  // allow a small difference.
  const FRPosition p(1.0 / 3.0, -7.25, 1e-9);
  const FRUnitVector u(1.0, 2.0, 2.0);
  FRPosition gotP;
  FRVector gotV, gotW;
  double a = 0.0, b = 0.0;
  // Records hold a sense of 0 or 1, so -1 shows whether a reader has written it. The senses
  // expected below alternate 1, 0, 1 for the same reason.
  int sense = -1;

  std::string t = TextOf(CSimGeomLinearCurve(p, u, kO, kO, kO));
  EXPECT_EQ(CSimGeomCurve::GetCurveTypeFromDump(t.c_str()), 1);
  EXPECT_EQ(CSimGeomLinearCurve::GetDataFromDump(t.c_str(), gotP, gotV), 1);
  // Rounding to sixteen decimals moves a value by at most 5e-17, half of this tolerance.
  EXPECT_NEAR(gotP.x(), p.x(), 1e-16);
  EXPECT_NEAR(gotV.z(), u.z(), 1e-16);

  t = TextOf(CSimGeomCircularCurve(p, FRVector(0, 4, 0), u, p + FRVector(0, 4, 0), kO, kO));
  EXPECT_EQ(CSimGeomCircularCurve::GetDataFromDump(t.c_str(), gotP, gotV, a), 1);
  EXPECT_NEAR(a, 4.0, 1e-15);
  EXPECT_NEAR(gotV.y(), u.y(), 1e-16);

  // The ellipse's reader hands the axis vector out first although the text holds it last.
  t = TextOf(CSimGeomEllipticalCurve(p, FRVector(5, 0, 0), u, 0.5, kO, kO, kO));
  // gotV receives the axis vector (5, 0, 0) and gotW the normal.
  EXPECT_EQ(CSimGeomEllipticalCurve::GetDataFromDump(t.c_str(), gotP, gotV, gotW, a), 1);
  EXPECT_EQ(gotV.x(), 5.0);
  EXPECT_NEAR(gotW.y(), u.y(), 1e-16);
  EXPECT_EQ(a, 0.5);

  // A cylinder reads as a cone of half-angle 0 with its radius.
  t = TextOf(CSimGeomCylindricalSurface(p, FRVector(0, 0, 5), u, 1));
  EXPECT_EQ(CSimGeomSurface::GetSurfaceTypeFromDump(t.c_str()), 2);
  // The reader does not insist on its own kind code 3: it takes the text of kind 2, with a as the
  // radius and b as the half-angle.
  EXPECT_EQ(CSimGeomConicalSurface::GetDataFromDump(t.c_str(), gotP, gotV, a, b, sense), 1);
  EXPECT_EQ(a, 5.0);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(sense, 1);

  t = TextOf(CSimGeomToroidalSurface(p, u, 50.0, 10.0, 0));
  EXPECT_EQ(CSimGeomToroidalSurface::GetDataFromDump(t.c_str(), gotP, gotV, a, b, sense), 1);
  // The major radius comes first and the minor one second, as in the text.
  EXPECT_EQ(a, 50.0);
  EXPECT_EQ(b, 10.0);
  EXPECT_EQ(sense, 0);

  t = TextOf(CSimGeomRevolvedSurface(u, p));
  // The constructor takes the direction first, but text and reader both put the axis point first.
  EXPECT_EQ(CSimGeomRevolvedSurface::GetDataFromDump(t.c_str(), gotP, gotV), 1);
  EXPECT_NEAR(gotP.y(), p.y(), 1e-15);
  EXPECT_NEAR(gotV.x(), u.x(), 1e-16);

  t = TextOf(CSimGeomExtrudeSurface(u, 0.25));
  EXPECT_EQ(CSimGeomExtrudeSurface::GetDataFromDump(t.c_str(), gotV, a), 1);
  EXPECT_EQ(a, 0.25);

  t = TextOf(CSimGeomPlanarSurface(p, u));
  EXPECT_EQ(CSimGeomPlanarSurface::GetDataFromDump(t.c_str(), gotP, gotV), 1);
  EXPECT_NEAR(gotV.x(), u.x(), 1e-16);

  // Read back and written again, a text is byte for byte the same.
  FRPosition c;
  double r = 0.0;
  t = TextOf(CSimGeomSphericalSurface(p, 0.1, 1));
  EXPECT_EQ(CSimGeomSphericalSurface::GetDataFromDump(t.c_str(), c, r, sense), 1);
  // Compares texts and not values: 1/3 loses digits in the first writing, but the rounded value
  // must then print the same again.
  EXPECT_EQ(TextOf(CSimGeomSphericalSurface(c, r, sense)), t);
}

TEST(SimRecordText, KindReaders) {
  struct Case {
    const char* text;
    int kind;
  };
  // A kind is an optional sign directly followed by digits, after any blanks. So "- 2" has no
  // number, "2.5" stops at the point and gives 2, and a value beyond an int gives -1. The -1 in
  // "\t-1 x" looks the same to the caller as an unreadable text.
  const Case cases[] = {{"", -1},  {"abc", -1}, {"3 1.0 2.0", 3},    {"  7", 7}, {"\t-1 x", -1},
                        {"+2", 2}, {"- 2", -1}, {"99999999999", -1}, {"0", 0},   {"2.5 1.0", 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(CSimGeomCurve::GetCurveTypeFromDump(c.text), c.kind) << '"' << c.text << '"';
    EXPECT_EQ(CSimGeomSurface::GetSurfaceTypeFromDump(c.text), c.kind) << '"' << c.text << '"';
  }
  // Null gives 0, the code of an unknown kind, whereas an empty text gives -1.
  EXPECT_EQ(CSimGeomCurve::GetCurveTypeFromDump(nullptr), 0);
  EXPECT_EQ(CSimGeomSurface::GetSurfaceTypeFromDump(nullptr), 0);
}

TEST(SimRecordText, DamagedTextsKeepTheFieldsTheyCannotGive) {
  // Each start value differs from the others and from the numbers in the texts, so an untouched
  // field can be told from a written one.
  FRPosition c(9, 9, 9);
  FRVector axis(8, 8, 8);
  double radius = 7.0, half = 6.0;
  int sense = 5;
  // A null text touches nothing.
  EXPECT_EQ(CSimGeomConicalSurface::GetDataFromDump(nullptr, c, axis, radius, half, sense), 0);
  EXPECT_EQ(c.x(), 9.0);
  EXPECT_EQ(sense, 5);

  // Cut short after the first axis coordinate: later fields keep the caller's values, the
  // unread sense comes back 0.
  EXPECT_EQ(CSimGeomConicalSurface::GetDataFromDump("3 1 2 3 0.5", c, axis, radius, half, sense),
            1);
  EXPECT_EQ(c.z(), 3.0);
  EXPECT_EQ(axis.x(), 0.5);
  EXPECT_EQ(axis.y(), 8.0);
  EXPECT_EQ(radius, 7.0);
  EXPECT_EQ(sense, 0);

  // Garbage in the middle stops the reading there.
  FRPosition p(1, 1, 1);
  FRVector d(2, 2, 2);
  // The result is 1 although the text is damaged: it tells a caller only that a text was given,
  // not that all fields were read.
  EXPECT_EQ(CSimGeomLinearCurve::GetDataFromDump("1 4 5 x 6 7 8", p, d), 1);
  EXPECT_EQ(p.y(), 5.0);
  EXPECT_EQ(p.z(), 1.0);
  // The numbers 6 7 8 after the x are valid but must not slide into the wrong fields.
  EXPECT_EQ(d.x(), 2.0);

  // An over-long text with trailing noise and a sense other than 1.
  std::string longText = "5 1 2 3 4 7";
  // The nines join the 7 into one sense of 100001 digits, far beyond an int, so it must come back
  // as 0 while the radius 4 before it is kept.
  longText.append(100000, '9');
  double r = 0.0;
  EXPECT_EQ(CSimGeomSphericalSurface::GetDataFromDump(longText.c_str(), c, r, sense), 1);
  EXPECT_EQ(r, 4.0);
  EXPECT_EQ(sense, 0);
  EXPECT_EQ(CSimGeomSphericalSurface::GetDataFromDump("5 1 2 3 4 1", c, r, sense), 1);
  EXPECT_EQ(sense, 1);

  // A number out of range of a double is not read, nor anything after it.
  axis = FRVector(8, 8, 8);
  r = 7.0;
  // 1e999 exceeds the largest double, about 1.8e308. The final 1 would be a good angle, but r
  // keeps its 7.
  EXPECT_EQ(CSimGeomExtrudeSurface::GetDataFromDump("6 1e999 0 0 1", axis, r), 1);
  EXPECT_EQ(axis.x(), 8.0);
  EXPECT_EQ(r, 7.0);
}

// Damaged texts given to every reader: each reads the fields before the damage and keeps the
// caller's values for the rest, and none reads past the text or fails.
TEST(SimRecordText, DamagedTextsTable) {
  struct Case {
    const char* name;
    std::string text;
    int read;  // sphere fields read: x, y, z, radius; the sense is 1 only when read as 1
    int sense;
  };
  // In "5 1 2 3 4." the radius still reads as 4 and only the sense is missing. In "5 1,5 2 3 4 1"
  // x reads as 1 and the comma then blocks y. The zero byte needs the explicit length, as the
  // string would otherwise be cut there on construction.
  const Case cases[] = {
      {"empty", "", 0, 0},
      {"blanks only", " \t\n", 0, 0},
      {"code only", "5", 0, 0},
      {"cut inside the centre", "5 1 2", 2, 0},
      {"cut inside a number", "5 1 2 3 4.", 4, 0},
      {"every kind of white space", "5\t1\n2\r3\v4\f1", 4, 1},
      {"a value beyond a double", "5 1e400 2 3 4 1", 0, 0},
      {"a decimal comma", "5 1,5 2 3 4 1", 1, 0},
      {"two signs", "5 --1 2 3 4 1", 0, 0},
      {"a sign alone", "5 + 2 3 4 1", 0, 0},
      {"a byte beyond ASCII", "5 1 \xff 3 4 1", 1, 0},
      {"a sense beyond an int", "5 1 2 3 4 99999999999", 4, 0},
      {"a negative sense", "5 1 2 3 4 -1", 4, 0},
      {"a number of five thousand digits", "5 1" + std::string(5000, '0') + " 2 3 4 1", 0, 0},
      {"a zero byte inside", std::string("5 1 2\0 3 4 1", 13), 2, 0},
      {"trailing fields", "5 1 2 3 4 1 7 8 9", 4, 1},
  };
  // Occurs in none of the texts, so a field holding it was not written.
  const double kept = -7.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Readers see the text only up to its first zero byte, so that case reads like "5 1 2".
    const char* text = c.text.c_str();
    FRPosition centre(kept, kept, kept);
    double radius = kept;
    // Neither 0 nor 1, so the expected sense has to come from the reader even for an empty text.
    int sense = 3;
    EXPECT_EQ(CSimGeomSphericalSurface::GetDataFromDump(text, centre, radius, sense), 1);
    const double fields[] = {centre.x(), centre.y(), centre.z(), radius};
    // With read = 2, x and y must be 1 and 2, while z and the radius must still be -7.
    for (int i = 0; i < 4; ++i) {
      if (i < c.read) {
        EXPECT_EQ(fields[i], i < 3 ? i + 1.0 : 4.0) << "field " << i;
      } else {
        EXPECT_EQ(fields[i], kept) << "field " << i;
      }
    }
    EXPECT_EQ(sense, c.sense);

    // Every other reader on the same text.
    FRPosition p;
    FRVector u, v;
    double a = 0.0, b = 0.0;
    int s = 0;
    // Only the result is checked from here on: any text that is not null gives 1, even an empty
    // one or one with the code of another kind.
    EXPECT_EQ(CSimGeomLinearCurve::GetDataFromDump(text, p, u), 1);
    EXPECT_EQ(CSimGeomCircularCurve::GetDataFromDump(text, p, u, a), 1);
    EXPECT_EQ(CSimGeomEllipticalCurve::GetDataFromDump(text, p, u, v, a), 1);
    EXPECT_EQ(CSimGeomPlanarSurface::GetDataFromDump(text, p, u), 1);
    EXPECT_EQ(CSimGeomConicalSurface::GetDataFromDump(text, p, u, a, b, s), 1);
    EXPECT_EQ(CSimGeomToroidalSurface::GetDataFromDump(text, p, u, a, b, s), 1);
    EXPECT_EQ(CSimGeomExtrudeSurface::GetDataFromDump(text, u, a), 1);
    EXPECT_EQ(CSimGeomRevolvedSurface::GetDataFromDump(text, p, u), 1);
    const int kind = CSimGeomSurface::GetSurfaceTypeFromDump(text);
    // Each text is either blank, which gives -1, or begins with the code 5; damage further on must
    // not change the kind.
    EXPECT_EQ(kind, c.text.find_first_not_of(" \t\n") == std::string::npos ? -1 : 5);
    EXPECT_EQ(CSimGeomCurve::GetCurveTypeFromDump(text), kind);
  }
}

TEST(SimRecordText, TypeQueries) {
  const CSimGeomToroidalSurface torus(FRPosition(1, 2, 3), FRUnitVector(0, 0, 1), 5, 1, 1);
  EXPECT_EQ(torus.Identity(), sgSurfaceToroidal);
  EXPECT_EQ(torus.isSurfaceOfType(sgSurfaceToroidal), 1);
  EXPECT_EQ(torus.isSurfaceOfType(sgSurfaceNone), 0);
  FRUnitVector axis;
  FRPosition origin;
  EXPECT_EQ(torus.GetAxis(axis, origin), 1);
  EXPECT_EQ(origin.y(), 2.0);
  // Held by its base class, so GetAxis is reached as a caller without knowledge of the kind would
  // reach it. A sphere has no single axis and answers 0.
  const std::unique_ptr<CSimGeomSurface> sphere =
      std::make_unique<CSimGeomSphericalSurface>(FRPosition(), 1.0, 1);
  EXPECT_EQ(sphere->GetAxis(axis, origin), 0);
  const CSimGeomLinearCurve line;
  EXPECT_EQ(line.isCurveOfType(sgCurveLinear), 1);
  EXPECT_EQ(line.isCurveOfType(sgCurveCircular), 0);
  // Defaults: doubles -1, cone sine and cosine 0, sense 0.
  double ratio = 0.0;
  FRPosition c;
  FRVector v;
  FRUnitVector n;
  FRPosition s, e, m;
  // The output variables start with values other than the defaults, so a GetData that left them
  // alone would be noticed.
  CSimGeomEllipticalCurve().GetData(c, v, n, ratio, s, e, m);
  EXPECT_EQ(ratio, -1.0);
  double sine = 1.0, cosine = 1.0;
  int sense = 3;
  CSimGeomConicalSurface().GetData(c, v, n, sine, cosine, sense);
  EXPECT_EQ(sine, 0.0);
  EXPECT_EQ(cosine, 0.0);
  EXPECT_EQ(sense, 0);
  char* text = nullptr;
  EXPECT_EQ(line.Dump(&text), 1);
  delete[] text;
  // The cast names the pointer overload of Dump. With nowhere to put the text it answers 0 instead
  // of 1.
  EXPECT_EQ(line.Dump(static_cast<char**>(nullptr)), 0);
}

}  // namespace
