#pragma once

// What the turning tests share: a fixture starting each test from an empty kernel session
// and ending with the turning module's process-wide state as it found it, and measures of
// what an operation leaves behind.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "fixtures/TurnFixtures.h"
#include "modeler/topology/MDLBody.h"

#include <gtest/gtest.h>

#include <vector>

namespace fr::turn_test {

inline constexpr double kPi = 3.14159265358979;

class TurnTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The body's faces in the kernel's order.
std::vector<int> FacesOf(const MOD_BODY& body);
AFRList<int> ListOf(const std::vector<int>& tags);
std::vector<int> TagsOf(const AFRList<int>& list);
bool SameSet(std::vector<int> a, std::vector<int> b);

// The area of a sheet body; -1 when it cannot be measured.
double SheetArea(const MOD_BODY& sheet);
int EdgeCount(const MOD_BODY& body);

// A placement of the turned fixtures with its axis as the library takes it.
struct Placement {
  const char* name;
  fixtures::TurnPlacement at;
  FRPosition point() const { return FRPosition(at.point); }
  FRUnitVector axis() const { return normalise(FRVector(at.axis)); }
  // The foot of a position on the axis line, its radius and its axial coordinate.
  FRPosition Foot(const FRPosition& p) const;
  double Radius(const FRPosition& p) const;
  double Axial(const FRPosition& p) const;
};
// The z axis through the origin, and the axis along x through an off-origin point.
const std::vector<Placement>& Placements();

// The number of bodies in the session.
int SessionBodies();
// Free curves and surfaces made inside a library scope and still alive when it is checked:
// the scope opens on construction; Leaked() deletes and counts them.
class OrphanScope {
 public:
  OrphanScope();
  OrphanScope(const OrphanScope&) = delete;
  OrphanScope& operator=(const OrphanScope&) = delete;
  ~OrphanScope();
  int Leaked();
};

}  // namespace fr::turn_test
