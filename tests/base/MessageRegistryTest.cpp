/*
 * Checks how a message code is turned into a table row and the module that owns it. A module
 * receives an index when it is constructed, and its codes are row + stride * (index + 1), with a
 * stride of 100 until a larger table is registered. The registry is shared by the whole process,
 * so modules built inside a test must be gone at its end for the next test to find the usual
 * codes. The base modules are registered without any test creating them.
 */
#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRMessageModule.h"
#include "base/messages/FRMessageRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Building a std::string from null is undefined, and the marker also keeps a missing text apart
// from an empty one, which some rows have.
std::string Str(const char* s) { return s ? s : "<null>"; }

int Stride() { return FRMessageRegistry::Instance().Stride(); }

TEST(MessageRegistry, CodesOfTheBaseModules) {
  struct Case {
    int code;
    const char* module;
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {600, "FR_BASE", "FR_FAILED", "The given function failed due to unknown reason"},
      {601, "FR_BASE", "FR_EXCEPTION", "An unknown exception occured during execution"},
      {700, "MIL", "MIL_ERROR_exception", "An unknown exception occured in MIL"},
      {701, "MIL", "MIL_ERROR_DELETE_FACES_FAILED", "Suppression using Delete Faces failed"},
      {702, "MIL", "MIL_ERROR_BOOLEAN_FAILED", "Suppression using Boolean operation failed"},
      {800, "Common", "DEBUG_SOLID", ""},
      {806, "Common", "AFR_EXCEPTION", ""},
      {808, "Common", "PRE_GENAFR_GET_MODELER", ""},
      {811, "Common", "TEST_GENAFR_UPDATE_DOC_SOLID", ""},
      {815, "Common", "ABORT_STATUS", ""},
  };
  // Code 815 at stride 100: 815 / 100 = 8, so the index is 7 and the row is 15, the last of the 16
  // in Common.
  for (const Case& c : cases) {
    const FRMessage row = FRGetMessage(c.code);
    EXPECT_EQ(Str(row.name), c.name) << c.code;
    EXPECT_EQ(Str(row.text), c.text) << c.code;
    const FRMessageModule* module = FRGetModule(c.code);
    ASSERT_NE(module, nullptr) << c.code;
    EXPECT_EQ(Str(module->GetModuleName()), c.module) << c.code;
  }
  EXPECT_EQ(FRGetModule(601), &FRErrorModule);
  EXPECT_EQ(FRErrorModule.MessageCode(FRErrorModuleRows::FR_EXCEPTION), 601);
  EXPECT_EQ(FRMilError.MessageCode(FRMilErrorRows::MIL_ERROR_BOOLEAN_FAILED), 702);
  EXPECT_EQ(FRCommonCallBack.MessageCode(FRCommonCallBackRows::ABORT_STATUS), 815);
  EXPECT_EQ(FRCommonCallBack.GetMessageCnt(), 16);
  EXPECT_EQ(Stride(), 100);
}

TEST(MessageRegistry, CodesOfNoModuleOrRow) {
  const FRMessage success = FRGetMessage(0);
  EXPECT_EQ(Str(success.name), "SUCCESS");
  EXPECT_EQ(success.text, nullptr);
  EXPECT_EQ(FRGetModule(0), nullptr);
  // These codes fall below the first module (99), past the load order (2400), past a module's last
  // row (603, 750, 816), below zero, or at positions 0 and 22, where no module is registered at
  // this point (100, 2300).
  for (int code : {99, 2400, 603, 816, 750, -5, -650, 100, 2300}) {
    const FRMessage row = FRGetMessage(code);
    EXPECT_EQ(row.name, nullptr) << code;
    EXPECT_EQ(row.text, nullptr) << code;
  }
  EXPECT_EQ(FRGetModule(99), nullptr);
  EXPECT_EQ(FRGetModule(2400), nullptr);
  EXPECT_EQ(FRErrorModule.GetMsg(2).name, nullptr);
  EXPECT_EQ(FRErrorModule.GetMsg(-1).name, nullptr);
}

// A table of n rows named "R0", "R1", ...
class Table {
 public:
  explicit Table(int n) {
    // The names are complete before their c_str pointers are taken: growing the vector moves the
    // strings, and short ones keep their characters inside the object.
    for (int i = 0; i < n; ++i) names_.push_back("R" + std::to_string(i));
    for (const std::string& name : names_) rows_.push_back({name.c_str(), "text"});
    // A module is given just a pointer to the rows, so this null row marks the end of the table.
    rows_.push_back({nullptr, nullptr});
  }
  const FRMessage* rows() const { return rows_.data(); }

 private:
  // rows_ points into these strings. A Table must therefore outlive the module built on it, which
  // is why the tests declare it first.
  std::vector<std::string> names_;
  std::vector<FRMessage> rows_;
};

TEST(MessageRegistry, ModulesOfLaterSubsystemsTakeTheirLoadOrderPosition) {
  // Registered here in another order than the library's: the positions do not change.
  const Table ifr(8), udf(10), ghl(6), cfl(15);
  FRMessageModule ifr_module("Ifr", ifr.rows());
  FRMessageModule udf_module("UDF", udf.rows());
  FRMessageModule ghl_module("GHL", ghl.rows());
  FRMessageModule cfl_module("CFL", cfl.rows());
  EXPECT_EQ(ifr_module.GetIndex(), 22);
  EXPECT_EQ(udf_module.GetIndex(), 17);
  EXPECT_EQ(ghl_module.GetIndex(), 1);
  EXPECT_EQ(cfl_module.GetIndex(), 3);
  // 7 + 100 * (22 + 1) = 2307. The other way, 1805 gives index 18 - 1 = 17 and row 5, which is in
  // UDF.
  EXPECT_EQ(ifr_module.MessageCode(7), 2307);
  EXPECT_EQ(cfl_module.MessageCode(0), 400);
  EXPECT_EQ(FRGetModule(2307), &ifr_module);
  EXPECT_EQ(Str(FRGetMessage(1805).name), "R5");
  EXPECT_EQ(FRGetModule(2400), nullptr);
  EXPECT_EQ(FRErrorModule.MessageCode(0), 600);
}

TEST(MessageRegistry, ModulesOutsideTheLoadOrderComeAfterIt) {
  const Table two(2), four(4);
  FRMessageModule again("FR_BASE", two.rows());  // FR_BASE's place is taken
  FRMessageModule host("HOST", four.rows());
  // Positions 0 to 22 belong to the load order, so 23 is the first index after it. A repeated name
  // is accepted and takes the next index.
  EXPECT_EQ(again.GetIndex(), 23);
  EXPECT_EQ(host.GetIndex(), 24);
  EXPECT_EQ(host.MessageCode(3), 2503);
  EXPECT_EQ(FRGetModule(601), &FRErrorModule);
  EXPECT_EQ(FRGetModule(2401), &again);
  {
    FRMessageModule third("HOST", two.rows());
    EXPECT_EQ(third.GetIndex(), 25);
  }
  // A destroyed module frees its index: its codes no longer resolve.
  EXPECT_EQ(FRGetModule(2601), nullptr);
}

TEST(MessageRegistry, ALargeTableRaisesTheStrideForEveryCode) {
  {
    const Table large(150);
    FRMessageModule module("LARGE", large.rows());
    // 150 rows do not fit in a stride of 100. At 1000, FR_EXCEPTION becomes 1 + 1000 * 6 = 6001,
    // and 601 now lies below the first module's codes.
    EXPECT_EQ(Stride(), 1000);
    EXPECT_EQ(FRErrorModule.MessageCode(FRErrorModuleRows::FR_EXCEPTION), 6001);
    EXPECT_EQ(Str(FRGetMessage(6001).name), "FR_EXCEPTION");
    EXPECT_EQ(FRGetModule(601), nullptr);
    EXPECT_EQ(module.MessageCode(149), 149 + 1000 * (module.GetIndex() + 1));
  }
  // The stride follows the modules registered.
  EXPECT_EQ(Stride(), 100);
  EXPECT_EQ(FRErrorModule.MessageCode(1), 601);
}

TEST(MessageRegistry, CopiesOfAModuleRegisterNothing) {
  {
    FRMessageModule copy(FRErrorModule);
    EXPECT_EQ(copy.GetIndex(), FRErrorModule.GetIndex());
    EXPECT_EQ(copy.MessageCode(1), 601);
    const Table three(3);
    FRMessageModule other("OTHER", three.rows());
    // Assignment gives other the index and rows of FRMilError, hence 2 + 100 * 7 = 702. Its
    // destructor must not free that index, which still belongs to the original.
    other = FRMilError;
    EXPECT_EQ(other.MessageCode(2), 702);
  }
  // Destroying the copies left the originals registered.
  EXPECT_EQ(FRGetModule(601), &FRErrorModule);
  EXPECT_EQ(FRGetModule(702), &FRMilError);
}

TEST(MessageRegistry, LoadOrderPositions) {
  // Name and row count together select the position: CFL has different places for 13 and 14 rows,
  // and 12 rows match none.
  EXPECT_EQ(FRMessageRegistry::LoadOrderPosition("FABSCAPE", 1), 0);
  EXPECT_EQ(FRMessageRegistry::LoadOrderPosition("CFL", 13), 4);
  EXPECT_EQ(FRMessageRegistry::LoadOrderPosition("CFL", 14), 9);
  EXPECT_EQ(FRMessageRegistry::LoadOrderPosition("Common", 16), 7);
  EXPECT_EQ(FRMessageRegistry::LoadOrderPosition("MCPOCKET", 22), 12);
  EXPECT_EQ(FRMessageRegistry::LoadOrderPosition("CFL", 12), -1);
  EXPECT_EQ(FRMessageRegistry::LoadOrderPosition(nullptr, 1), -1);
}

}  // namespace
