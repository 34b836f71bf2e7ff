#pragma once

// What the sheet-metal tests share: a fixture starting each test from an empty kernel session
// and ending it with no process-wide recogniser, public feature or attribute definition left;
// ways of picking a part's faces by where they lie; and a way of giving the process-wide
// top-face recogniser a classification worked out from how a part was built, so that the
// utilities can be tried on it.

#include "base/containers/AFRList.h"
#include "base/geometry/FRBox.h"
#include "modeler/topology/MDLBody.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class SMFRFeatureData;
class SMFRRecogManagerData;
class SMFRTopFaceRecognizer;

namespace fr::sheetmetal_test {

class SheetMetalTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// P1 with its top, bottom, x = 0 side and hole faces; Seed gives the process-wide top-face
// recogniser the plate's classification.
class SheetPlateTest : public SheetMetalTest {
 protected:
  void SetUp() override;
  void Seed();

  MOD_BODY body;
  int top = 0;
  int bottom = 0;
  int side = 0;
  int hole = 0;
};

using BoxTest = std::function<bool(const FRBox&)>;

// The body's faces whose box passes the test, in the body's order.
std::vector<int> FacesWhere(const MOD_BODY& body, const BoxTest& test);
// The one face whose box passes the test; 0 when there is not exactly one.
int FaceWhere(const MOD_BODY& body, const BoxTest& test);
// The box is flat at the value on the axis (0 x, 1 y, 2 z), within 1e-6.
BoxTest FlatAt(int axis, double value);
// The box lies within [lo, hi] on the axis, within 1e-6.
BoxTest Within(int axis, double lo, double hi);
BoxTest Both(const BoxTest& a, const BoxTest& b);
// The body's faces whose surface is a cylinder.
std::vector<int> CylindricalFaces(const MOD_BODY& body);

AFRList<int> ListOf(const std::vector<int>& tags);
std::vector<int> TagsOf(const AFRList<int>& list);
bool SameSet(std::vector<int> a, std::vector<int> b);
std::vector<int> AllFaces(const MOD_BODY& body);
// The number of parts in the session, to see that an operation leaves nothing behind.
int SessionParts();

// Makes the process-wide top-face recogniser for the faces and gives it the top and bottom
// faces and the opposite pairs (both ways), the thickness and the null-radius bend faces.
SMFRTopFaceRecognizer* SeedTopFaceRecognizer(const std::vector<int>& faces,
                                             const std::vector<int>& top,
                                             const std::vector<int>& bottom,
                                             const std::vector<std::pair<int, int>>& opposite,
                                             double thickness,
                                             const std::vector<int>& nullRadius = {});

// The recogniser's walk deciding the sides, run again: the null-radius bend faces it made
// top faces.
AFRList<int> PropagateTopFacesAgain(SMFRTopFaceRecognizer& recogniser, int seed,
                                    AFRList<int>& pending);

// A full recognition of the body from the reference face: the records and the faces left.
// An environment variable set (null: unset) for a scope, then given back the value it had.
class EnvironmentScope {
 public:
  EnvironmentScope(const char* name, const char* value);
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;
  ~EnvironmentScope();
  void Set(const char* value) const;

 private:
  std::string m_name;
  bool m_had;
  std::string m_previous;
};

struct Recognised {
  std::vector<SMFRFeatureData*> records;
  std::vector<int> unrecognised;
};
Recognised Recognise(SMFRRecogManagerData& data, int reference, double thickness);
std::vector<SMFRFeatureData*> OfType(const Recognised& r, int type);
// Every face is taken by a record or left unrecognised, never both; no top or bottom face
// belongs to two records.
void ExpectFacesAccountedFor(const MOD_BODY& body, const Recognised& r, const char* name);

}  // namespace fr::sheetmetal_test
