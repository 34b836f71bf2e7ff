#include "base/geometry/FRConstants.h"

double FR_RESABS = 0.0001;
double FR_RESNOR = 1e-9;
double FR_KERN_RESABS = 1e-8;
double FR_KERN_RESNOR = 1e-11;
// Equal to FR_RESABS; written as a literal so that it is set by constant initialisation.
double FR_SPLINE_POS_TOL = 0.0001;

namespace {
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kHalfPi = 1.5707963267949;
}  // namespace

const double PI = kPi;
const double FR_PI = kPi;
const double PI_2 = kTwoPi;
const double FR_PI_2 = kTwoPi;
const double PI_by_2 = kHalfPi;
const double FR_PI_by_2 = kHalfPi;

double DEGREE_TO_RADIAN = kPi / 180.0;
double FR_DEGREE_TO_RADIAN = kPi / 180.0;
double RADIAN_TO_DEGREE = 180.0 / kPi;
double FR_RADIAN_TO_DEGREE = 180.0 / kPi;
