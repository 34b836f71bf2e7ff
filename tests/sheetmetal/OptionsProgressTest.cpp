// The option record, the tolerance set and the progress of a run.

#include "sheetmetal/infrastructure/SMFROffsetTolerance.h"
#include "sheetmetal/infrastructure/SMFROptions.h"
#include "sheetmetal/infrastructure/SMFRProgress.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the option record, the tolerance set and the progress percentages without building a
// body. A table of getters and setters covers the plain integer options; the lists, per-type
// selectors and tolerances have tests of their own. The progress tests run through a registered
// plain function that collects each percentage in a file-level vector, which the fixture empties
// before each test. What the reporter returns and what the host receives are checked separately,
// because they can differ.
struct IntField {
  const char* name;
  // Pointers to member functions let one loop check all the options; a new option needs only a new
  // row.
  int (SMFROptions::*get)() const;
  void (SMFROptions::*set)(int);
  int initial;
};

// Fifteen options start at 1 and ten at 0. A changed default alters what a caller gets who sets
// nothing, so each one is listed by name.
const IntField kIntFields[] = {
    {"hemSwitchA", &SMFROptions::GetHemSwitchA, &SMFROptions::SetHemSwitchA, 1},
    {"hemSwitchB", &SMFROptions::GetHemSwitchB, &SMFROptions::SetHemSwitchB, 1},
    {"beadStamps", &SMFROptions::GetBeadStamps, &SMFROptions::SetBeadStamps, 1},
    {"bridgeStamps", &SMFROptions::GetBridgeStamps, &SMFROptions::SetBridgeStamps, 1},
    {"curveStamps", &SMFROptions::GetCurveStamps, &SMFROptions::SetCurveStamps, 1},
    {"louvers", &SMFROptions::GetLouvers, &SMFROptions::SetLouvers, 1},
    {"pointStamps", &SMFROptions::GetPointStamps, &SMFROptions::SetPointStamps, 1},
    {"surfaceStamps", &SMFROptions::GetSurfaceStamps, &SMFROptions::SetSurfaceStamps, 1},
    {"flangedCutouts", &SMFROptions::GetFlangedCutouts, &SMFROptions::SetFlangedCutouts, 1},
    {"flangedHoles", &SMFROptions::GetFlangedHoles, &SMFROptions::SetFlangedHoles, 1},
    {"wallsOn", &SMFROptions::GetWallsOn, &SMFROptions::SetWallsOn, 1},
    {"stampsOn", &SMFROptions::GetStampsOn, &SMFROptions::SetStampsOn, 1},
    {"recogAllStamps", &SMFROptions::GetRecogAllStamps, &SMFROptions::SetRecogAllStamps, 1},
    {"wallMode", &SMFROptions::GetWallMode, &SMFROptions::SetWallMode, 1},
    {"stampMode", &SMFROptions::GetStampMode, &SMFROptions::SetStampMode, 1},
    {"tearDropHems", &SMFROptions::GetTearDropHems, &SMFROptions::SetTearDropHems, 0},
    {"rolledHems", &SMFROptions::GetRolledHems, &SMFROptions::SetRolledHems, 0},
    {"holes", &SMFROptions::GetHoles, &SMFROptions::SetHoles, 0},
    {"jogFlanges", &SMFROptions::GetJogFlanges, &SMFROptions::SetJogFlanges, 0},
    {"contourFlanges", &SMFROptions::GetContourFlanges, &SMFROptions::SetContourFlanges, 0},
    {"edgeFlanges", &SMFROptions::GetEdgeFlanges, &SMFROptions::SetEdgeFlanges, 0},
    {"chainedContourFlanges", &SMFROptions::GetChainedContourFlanges,
     &SMFROptions::SetChainedContourFlanges, 0},
    {"cutouts", &SMFROptions::GetCutouts, &SMFROptions::SetCutouts, 0},
    {"materialType", &SMFROptions::GetMaterialType, &SMFROptions::SetMaterialType, 0},
    {"storedValue", &SMFROptions::GetStoredValue, &SMFROptions::SetStoredValue, 0},
};

TEST(Options, DefaultsAndIndependentCopies) {
  SMFROptions options;
  for (const IntField& f : kIntFields) EXPECT_EQ((options.*f.get)(), f.initial) << f.name;
  EXPECT_EQ(options.GetIntOption(), 0);
  EXPECT_EQ(options.GetWallFaces().num_entry(), 0);

  AFRList<int> faces;
  faces.push(7);
  options.SetStampFaces(faces);
  options.SetHoles(1);
  SMFROffsetTolerance tolerance;
  tolerance.SetDistanceTolerance1(2e-6);
  options.SetOffsetTolerance(tolerance);
  // Both ways of copying are checked, and both copies are taken before the source changes.
  const SMFROptions copy(options);
  SMFROptions assigned;
  assigned = options;
  // The source now loses its hole switch and its stamp face. If a copy shared storage with it, the
  // checks below would see 0 and an empty list.
  options.SetHoles(0);
  options.SetStampFaces(AFRList<int>());
  // The cast gives both pointers the same type; without it the element type of the braced list
  // could not be deduced.
  for (const SMFROptions* o : {&copy, static_cast<const SMFROptions*>(&assigned)}) {
    EXPECT_EQ(o->GetHoles(), 1);
    EXPECT_EQ(o->GetStampFaces().num_entry(), 1);
    double d = 0.0;
    o->GetOffsetTolerance().GetDistanceTolerance1(d);
    EXPECT_EQ(d, 2e-6);
  }
}

TEST(Options, PerTypeSelectors) {
  SMFROptions options;
  // Each of the two switches must reach one selector only: this one turns off type 3, the next
  // clears the "all" answer of type 7.
  options.SetBendsOn(0);
  options.SetRecogAllStamps(0);
  struct Case {
    int type;
    int on, all;
  };
  // Types 2 and 0 have no selector and answer 0 to both questions, without failing.
  for (const Case& c :
       {Case{1, 1, 1}, Case{3, 0, 1}, Case{6, 1, 1}, Case{7, 1, 0}, Case{2, 0, 0}, Case{0, 0, 0}}) {
    EXPECT_EQ(options.GetTypeOn(c.type), c.on) << c.type;
    EXPECT_EQ(options.GetRecogAll(c.type), c.all) << c.type;
  }
  AFRList<int> include;
  include.push(11);
  AFRList<int> exclude;
  exclude.push(12);
  options.SetFaceListsForType(6, include, exclude);
  // Type 5 gets the lists swapped, so if they landed in another type's place, 11 and 12 would come
  // out the wrong way round for type 6.
  options.SetFaceListsForType(5, exclude, include);
  AFRList<int> in;
  AFRList<int> out;
  options.GetFaceListsForType(6, in, out);
  EXPECT_EQ(in[0], 11);
  EXPECT_EQ(out[0], 12);
  // The two lists still hold 11 and 12 from the call before. The sum of 0 shows that the getter
  // replaces their content and does not add to it.
  options.GetFaceListsForType(1, in, out);
  EXPECT_EQ(in.num_entry() + out.num_entry(), 0);
  options.SetFlagForType(7, 3);
  int mode = 42;
  options.GetFlagForType(4, mode);
  // A type without a mode leaves the caller's variable alone, so callers have to initialise it.
  EXPECT_EQ(mode, 42);
  options.GetFlagForType(7, mode);
  EXPECT_EQ(mode, 3);
}

TEST(OffsetTolerance, InitialValuesSettersAndScaling) {
  SMFROffsetTolerance t;
  double v = 0.0;
  t.GetDistanceTolerance3(v);
  EXPECT_EQ(v, 1e-6);
  t.GetAngleTolerance2(v);
  EXPECT_EQ(v, 4.5e-5);
  t.GetScaledAngleTolerance1(v);
  // The scale factor starts at 10, so the scaled angle is 4.5e-5 times 10.
  EXPECT_EQ(v, 4.5e-5 * 10.0);
  // A negative tolerance is ignored and the old 1e-6 stays. Zero is accepted further down, so the
  // limit lies just below zero.
  t.SetDistanceTolerance1(-0.5);
  t.GetDistanceTolerance1(v);
  EXPECT_EQ(v, 1e-6);
  t.SetScaleFactor(2.0);
  t.GetScaledDistanceTolerance1(v);
  // Scaling happens on reading: the stored 1e-6 is unchanged and comes out doubled under the new
  // factor.
  EXPECT_EQ(v, 2e-6);
  t.SetDistanceTolerance1(0.0);
  t.GetDistanceTolerance1(v);
  EXPECT_EQ(v, 0.0);
}

// Shared by the callback and the tests, since a plain function pointer cannot carry a target of
// its own.
std::vector<int> received;
int Record(SMFRCallBack* event) {
  received.push_back(event->GetPercentage());
  return 1;
}

class Progress : public testing::Test {
 protected:
  void SetUp() override { received.clear(); }

 private:
  // Registered when the fixture is constructed and released when it is destroyed, so it covers the
  // whole test body.
  const SMFRProgressCallbackScope m_recording{&Record};
};

TEST_F(Progress, StageWeightsByRunKind) {
  struct Case {
    const char* name;
    int sheet, stampMode;
    const char* stage;
    int total, done;
    int expected;
  };
  // The kind of run decides how much a stage counts. On the solid the main recogniser ends at 72
  // and leaves 28 for the stamps; on a sheet with stamp mode 3 it ends the run at 100. An unlisted
  // stage has no weight, so 1 of 3 items gives 33, rounded down. The blank in front of the last
  // stage's name is part of the name.
  const Case cases[] = {
      {"solid, first stage at half", 0, 1, "TopFaceRecognizer", 10, 5, 13},
      {"solid, main recogniser done", 0, 1, "MainRecognizer", 4, 4, 72},
      {"solid, stamps done", 0, 1, "StampRecognition", 1, 1, 100},
      {"sheet without stamps, top faces weigh nothing", 1, 3, "TopFaceRecognizer", 4, 2, 0},
      {"sheet without stamps, walls at half", 1, 3, "WallRecognizer", 2, 1, 7},
      {"sheet without stamps, main recogniser done", 1, 3, "MainRecognizer", 3, 3, 100},
      {"an unlisted stage counts its items alone", 0, 1, "Elsewhere", 3, 1, 33},
      {"the run's end is 100", 0, 1, " MainRecognizerOver", 1, 1, 100},
  };
  for (const Case& c : cases) {
    // A new reporter for each row: within one reporter the percentage cannot fall, so a row that
    // expects 100 would spoil the rows after it.
    SMFRProgressReporter reporter;
    reporter.Reset(c.sheet, c.stampMode);
    EXPECT_EQ(reporter.ReportProgress(c.total, c.done, c.stage), c.expected) << c.name;
    EXPECT_EQ(reporter.IsSheetBodyRun(), c.sheet) << c.name;
  }
}

TEST_F(Progress, NeverGoesDown) {
  SMFRProgressReporter first;
  first.Reset(0, 1);
  EXPECT_EQ(first.ReportProgress(1, 1, "MainRecognizer"), 72);
  // Half of the first stage is worth 13, but this reporter has already reached 72 and holds it.
  EXPECT_EQ(first.ReportProgress(10, 5, "TopFaceRecognizer"), 72);
  // A later reporter starts from 0, but the host never sees a lower percentage.
  SMFRProgressReporter later;
  // The reporter itself answers 13, while the host gets 72 a third time. The highest value sent is
  // therefore kept outside the single reporter.
  EXPECT_EQ(later.ReportProgress(10, 5, "TopFaceRecognizer"), 13);
  EXPECT_EQ(received, (std::vector<int>{72, 72, 72}));
  SMFRProgressState state;
  state.Report(40);
  state.Report(30);
  EXPECT_EQ(received.back(), 72);
  // Starting a run resets the highest value, which is why the same 30 that was held back above now
  // reaches the host.
  state.Start(0, 1);
  state.Report(30);
  EXPECT_EQ(received.back(), 30);
  EXPECT_EQ(state.GetHighestPercentage(), 30);
}

TEST(ProgressFunction, NoneRegisteredAnswersGoOn) {
  const SMFRProgressCallbackScope none(nullptr);
  SMFRCallBack event(0, new SMFRCallBackInfo());
  EXPECT_EQ(SMFRNotifyProgress(&event), 1);
  SMFRProgressState().Report(5);
  // Two separate temporary objects are used, so the 5 is seen only because they share the highest
  // value. The check is "at least" because an earlier test may have left a higher one.
  EXPECT_GE(SMFRProgressState().GetHighestPercentage(), 5);
}

}  // namespace
