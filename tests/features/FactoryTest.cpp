/*
 * Checks two factories: one makes a feature from its type number, the other makes the information
 * object that fits a feature's type and producing module. Created features go into unique_ptr, as
 * the caller owns them. Information is not deleted by the tests, because the feature it was made
 * for holds it. Refusal is signalled by a null result in both factories, and the tables and loops
 * cover refused input as well as accepted input.
 */
#include "features/CMfgCompoundHoleFeature.h"
#include "features/CMfgDrillingFeatureInfo.h"
#include "features/CMfgFeatureFactory.h"
#include "features/CMfgHoleFeature.h"
#include "features/CMfgMillTurnFeatureInfo.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgMillingFeatureInfo.h"
#include "features/CMfgTurnFeature.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

// The type numbers the factory makes; every other number gives null.
const std::set<int> kMade = {1,  2,  4,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 18,
                             19, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31, 32, 33};

// The range runs past both ends of the known numbers and through the gaps between them, such as 0,
// 3 and 9, so a refused number inside the range is tested as well as one outside it.
TEST(FeatureFactory, CreatesEachTypeByItsNumberAndRefusesTheOthers) {
  const CMfgFeatureFactory factory;
  for (int type = -2; type <= 40; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    // A name goes with each request because the user-defined compound hole is refused without one;
    // with it, a single loop can cover all the types.
    std::unique_ptr<CMfgFeature> feature(
        factory.CreateFeature(static_cast<MfgFeatureType>(type), "TEMPLATE"));
    if (!kMade.count(type)) {
      EXPECT_EQ(feature, nullptr);
      continue;
    }
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(feature->GetType(), type);
    EXPECT_EQ(feature->GetModuleName(), MFG_MODULE_NOT_SET);
    // A new feature starts without links, and the next check shows it starts without information
    // too.
    EXPECT_EQ(feature->NumParentFeatures() + feature->NumChildFeatures(), 0);
    EXPECT_EQ(feature->GetFeatureInfo(), nullptr);
  }
  // A number far beyond the table must be refused as well, here together with a null name.
  EXPECT_EQ(factory.CreateFeature(static_cast<MfgFeatureType>(1 << 30), nullptr), nullptr);
}

TEST(FeatureFactory, UserDefinedCompoundHoleKeepsItsOwnNameAndNeedsOne) {
  const CMfgFeatureFactory factory;
  char name[] = "MY_HOLE";
  std::unique_ptr<CMfgFeature> feature(factory.CreateFeature(MFG_USER_DEFINED_COMPOUND_HOLE, name));
  auto* hole = dynamic_cast<CMfgUserDefinedCompoundHole*>(feature.get());
  ASSERT_NE(hole, nullptr);
  // Overwrites the caller's buffer to show that the hole kept a copy. Both words have seven
  // letters, so with the terminator the new one fills the eight bytes exactly; a longer word would
  // overrun the array.
  std::strcpy(name, "CHANGED");
  EXPECT_STREQ(hole->GetFeatureName(), "MY_HOLE");
  EXPECT_NE(hole->GetFeatureName(), name);

  EXPECT_EQ(factory.CreateFeature(MFG_USER_DEFINED_COMPOUND_HOLE, nullptr), nullptr);
  // The refusal of a null name belongs to the factory. Constructing the class directly with null
  // works and leaves the name null.
  CMfgUserDefinedCompoundHole unnamed(nullptr);
  EXPECT_EQ(unnamed.GetFeatureName(), nullptr);
}

// One row pairs a type with a module; expected selects which class the result is cast to, with
// kNone standing for a null result.
struct InfoCase {
  const char* name;
  MfgFeatureType type;
  MfgModuleName module;
  enum { kNone, kDrilling, kMilling } expected;
};

// Type and module have to agree. The same pocket type gives milling information under the pocket
// module, and nothing under the hole module or with no module set.
TEST(FeatureInfoFactory, MakesTheInformationOfTheProducingModule) {
  const InfoCase cases[] = {
      {"pocket of the pocket recogniser", MFG_POCKET_FEATURE, MFG_MODULE_POCKET,
       InfoCase::kMilling},
      {"slot of the core", MFG_SLOT_FEATURE, MFG_MODULE_CORE, InfoCase::kMilling},
      {"hole chain", MFG_HOLE_CHAIN, MFG_MODULE_HOLE, InfoCase::kDrilling},
      {"counterbore", MFG_COUNTER_BORE_HOLE, MFG_MODULE_HOLE, InfoCase::kDrilling},
      {"single hole segment", MFG_HOLE_FEATURE, MFG_MODULE_HOLE, InfoCase::kDrilling},
      {"turning feature", MFG_EXTERNAL_ELEMENT, MFG_MODULE_TURN, InfoCase::kNone},
      {"module not set", MFG_POCKET_FEATURE, MFG_MODULE_NOT_SET, InfoCase::kNone},
      {"pocket claiming the hole module", MFG_POCKET_FEATURE, MFG_MODULE_HOLE, InfoCase::kNone},
      {"groove claiming the core module", MFG_GROOVE_FEATURE, MFG_MODULE_CORE, InfoCase::kNone},
  };
  const CMfgFeatureFactory factory;
  const CMfgFeatureInfoFactory infoFactory;
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CMfgFeature> feature(factory.CreateFeature(c.type, nullptr));
    ASSERT_NE(feature, nullptr);
    feature->SetModuleName(c.module);
    // Information held before is replaced (and released: the sanitizer sees a leak).
    feature->SetFeatureInfo(new CMfgMillTurnFeatureInfo());
    CMfgFeatureInfo* info = infoFactory.CreateFeatureInfo(feature.get());
    // Also matters for the kNone rows: the information set just before must be gone from the
    // feature, not left behind when nothing new is made.
    EXPECT_EQ(feature->GetFeatureInfo(), info);
    switch (c.expected) {
      case InfoCase::kNone:
        EXPECT_EQ(info, nullptr);
        break;
      case InfoCase::kDrilling:
        EXPECT_NE(dynamic_cast<CMfgDrillingFeatureInfo*>(info), nullptr);
        break;
      case InfoCase::kMilling: {
        auto* milling = dynamic_cast<CMfgMillingFeatureInfo*>(info);
        ASSERT_NE(milling, nullptr);
        // Bound to its feature: the axial points read the feature.
        double a[3] = {9, 9, 9};
        double b[3] = {9, 9, 9};
        EXPECT_EQ(milling->GetAxialPoints(a, b), 1);
        // The array was filled with 9, so a zero proves the call wrote to it.
        EXPECT_EQ(a[0], 0.0);
        break;
      }
    }
  }
  EXPECT_EQ(infoFactory.CreateFeatureInfo(nullptr), nullptr);
}

// Information made for a single segment answers for the whole chain, by an index that starts at 1.
TEST(FeatureInfoFactory, SegmentInformationDescribesItsChain) {
  const CMfgFeatureFactory factory;
  std::unique_ptr<CMfgFeature> chain(factory.CreateFeature(MFG_HOLE_CHAIN, nullptr));
  auto* segment = new CMfgHoleFeature();
  segment->SetModuleName(MFG_MODULE_HOLE);
  // The link is set from both sides: the segment is told its chain here, and the chain receives
  // the segment in its list below.
  segment->SetMfgHoleChain(static_cast<CMfgHoleChain*>(chain.get()));
  CMfgList<CMfgObject*> segments;
  segments.AddTail(segment);
  static_cast<CMfgHoleChain*>(chain.get())->SetMfgHoleFeatureList(segments);

  auto* info =
      dynamic_cast<CMfgDrillingFeatureInfo*>(CMfgFeatureInfoFactory().CreateFeatureInfo(segment));
  ASSERT_NE(info, nullptr);
  // Index 1 is the segment itself; it has no record, so its points stay at the origin.
  double p1[3] = {7, 7, 7};
  double p2[3];
  double p3[3];
  EXPECT_EQ(info->GetHoleTopProfileInfo(1, p1, p2, p3), 1);
  // The chain holds one segment, so index 2 is past its end and the call reports 0.
  EXPECT_EQ(info->GetHoleTopProfileInfo(2, p1, p2, p3), 0);
}

}  // namespace
