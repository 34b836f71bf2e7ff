// Face-set templates made from a pocket's faces on one part, found on others: counts, faces,
// the private body copy, look-alikes left alone, suppression of every instance, the host's
// progress codes and stop, the result report, and errors inside a recogniser.

#include "RecognitionTestSupport.h"
#include "UserFeatureTestSupport.h"
#include "base/messages/FRBaseMessages.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/UserFeatureFixtures.h"
#include "kernel/pk.h"
#include "userfeature/UdfAttribs.h"
#include "userfeature/UdfFacesetTemplate.h"
#include "userfeature/UdfFeature.h"
#include "userfeature/UdfMessages.h"
#include "userfeature/UdfRecognition.h"
#include "userfeature/UdfRecognizer.h"
#include "userfeature/UdfTemplateData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace fr::userfeature_test {
namespace {

using FacesetTest = UdfSessionTest;

// The tests use the difference between two calls: making a template must add exactly one part to
// the session, its own copy of the body.
int PartCount() {
  int n = 0;
  // The kernel allocates this array even though only the count is wanted, so it has to be given
  // back with PK_MEMORY_free.
  PK_PART_t* parts = nullptr;
  (void)PK_SESSION_ask_parts(&n, &parts);
  PK_MEMORY_free(parts);
  return n;
}

// HostRecorder counts by message code, so a row of the progress table is turned into its code
// before asking it.
int ProgressCode(int row) { return FRUdfProgress.MessageCode(row); }

// A file that cannot be opened gives an empty string, so a missing report shows up as a failed
// text comparison.
std::string ReportText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Recognises the templates on the body and keeps the features until the end of the scope.
struct Found {
  // The recognition runs here, so a HostRecorder meant to see its callbacks must be constructed
  // before the Found. The list holds plain pointers: the templates stay the caller's, and null
  // entries are passed on as they are.
  Found(int body, const std::vector<UdfTemplateBase*>& templates) {
    AFRList<UdfTemplateBase*> list;
    for (UdfTemplateBase* t : templates) list.append(t);
    outcome = UdfRecognizeTemplates(body, list, features);
  }
  // Each test declares its Found after the templates, so the features are deleted before the
  // templates they were found with.
  ~Found() { (void)UdfDeleteFeatures(features); }
  FROutcome outcome;
  AFRList<UdfFeatureBase*> features;
};

TEST_F(FacesetTest, APocketTemplateFindsEveryPocketOfAnotherPart) {
  const MOD_BODY source(MakePocketBlock({kPocketA, kPocketB}));
  const std::vector<int> picked = PocketFaces(source, kPocketA);
  ASSERT_EQ(picked.size(), 5u);
  // Counted once the source block exists, so the source itself does not enter the difference
  // checked below.
  const int partsBefore = PartCount();
  const std::unique_ptr<UdfFacesetTemplate> t = MakeTemplate(source.data(), picked, "POCKET");
  ASSERT_TRUE(t);
  EXPECT_STREQ(t->GetName(), "POCKET");
  // The template keeps a copy of its own: the source's faces carry no mark afterwards.
  EXPECT_EQ(PartCount(), partsBefore + 1);
  const auto* data = dynamic_cast<const UdfFacesetTemplateData*>(t->GetData());
  ASSERT_NE(data, nullptr);
  EXPECT_NE(data->GetBody(), source.data());
  EXPECT_EQ(data->GetFeatureFaces().num_entry(), 5);
  // The single base face is the one the pocket opens into; on the searched parts it must turn out
  // to be the block's top face.
  EXPECT_EQ(data->GetBaseFaces().num_entry(), 1);
  for (const int f : Faces(source)) EXPECT_EQ(UdfFindFeatureAttrib(MOD_FACE(f).entity()), nullptr);

  struct Case {
    const char* name;
    std::vector<Pocket> pockets;
  };
  // The first case leaves out the pocket the template was drawn on, so a match cannot depend on
  // the original position.
  const Case kCases[] = {
      {"one pocket", {kPocketB}},
      {"the template's own part", {kPocketA, kPocketB}},
      {"three pockets", {kPocketA, kPocketB, {0.010, 0.040, 0.040, 0.050, 0.006}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const MOD_BODY part(MakePocketBlock(c.pockets));
    // A new recorder for each case starts the counts afresh; with one recorder for the whole loop,
    // the second case would also see the first one's callback.
    const HostRecorder host;
    const Found found(part.data(), {t.get()});
    EXPECT_TRUE(found.outcome.IsOk());
    ASSERT_EQ(found.features.num_entry(), static_cast<int>(c.pockets.size()));
    // The host hears once per feature found, so three pockets give three callbacks.
    EXPECT_EQ(host.Count(ProgressCode(FRUdfProgressRows::UDF_POST_ONE_RECOGNITION)),
              static_cast<int>(c.pockets.size()));
    for (int i = 0; i < found.features.num_entry(); ++i) {
      const UdfFeatureBase* f = found.features[i];
      AFRList<int> faces, base;
      f->GetFeatureFaces(faces);
      f->GetBaseFaces(base);
      EXPECT_STREQ(f->GetTemplateName(), "POCKET");
      EXPECT_EQ(base.num_entry(), 1);
      EXPECT_EQ(base[0], TopFace(part));
      // The order of the features is left open, so each one is compared with every pocket of the
      // case instead of the pocket at the same index.
      bool matchesAPocket = false;
      for (const Pocket& p : c.pockets) {
        std::vector<int> expected = PocketFaces(part, p);
        // Vectors compare element by element, so both sides are sorted first; only the set of
        // faces matters.
        std::sort(expected.begin(), expected.end());
        matchesAPocket = matchesAPocket || Sorted(faces) == expected;
      }
      EXPECT_TRUE(matchesAPocket) << "feature " << i;
    }
  }
}

TEST_F(FacesetTest, LookAlikesAreNotFound) {
  const MOD_BODY source(MakePocketBlock({kPocketA}));
  const std::unique_ptr<UdfFacesetTemplate> t =
      MakeTemplate(source.data(), PocketFaces(source, kPocketA), "POCKET");
  ASSERT_TRUE(t);
  struct Case {
    const char* name;
    int body;
  };
  // A boss has the pocket's faces with every edge convex; a pocket with a hole in its floor
  // has a floor with an inner loop.
  const Case kCases[] = {
      {"boss",
       fixtures::makeCutBlock(kBlockX, kBlockY, kBlockZ, {},
                              {{0.01, 0.01, kBlockZ - 0.001, 0.03, 0.02, kBlockZ + 0.005}})},
      {"holed floor", fixtures::makePocketHoleGrid(1)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Stops here if the fixture could not build the body, so that a missing part does not pass for
    // a look-alike rightly left alone.
    ASSERT_NE(c.body, 0);
    const Found found(c.body, {t.get()});
    EXPECT_TRUE(found.outcome.IsOk());
    EXPECT_EQ(found.features.num_entry(), 0);
  }
}

TEST_F(FacesetTest, FacesThatAreNotOneRegionMakeNoTemplate) {
  const MOD_BODY source(MakePocketBlock({kPocketA, kPocketB}));
  const int floorA = FaceFlatAt(source, 2, kBlockZ - kPocketA.depth);
  const int floorB = FaceFlatAt(source, 2, kBlockZ - kPocketB.depth);
  // Two pocket floors share no edge and so form no single region; the empty list is the other
  // limit. Both are refused with the same code.
  for (const std::vector<int>& faces : {std::vector<int>{floorA, floorB}, std::vector<int>{}}) {
    const UdfEntityMap map;
    const UdfFacesetTemplateData data(source.data(), ToList(faces), "TWO", nullptr, &map);
    // Starts null and must still be null after the refusal, so there is nothing to delete on this
    // path.
    UdfFacesetTemplate* made = nullptr;
    EXPECT_EQ(UdfCreateTemplate(&data, &made).GetErrorCode(),
              FRUdfError.MessageCode(FRUdfErrorRows::UDF_ERROR_invalid_part));
    EXPECT_EQ(made, nullptr);
  }
}

// Checks the combined entry point by its effect on the solid: with both pockets healed, the part
// is the plain block again.
TEST_F(FacesetTest, RecognizeAndSuppressTakesEveryPocketOutOfTheBody) {
  const MOD_BODY source(MakePocketBlock({kPocketA}));
  const std::unique_ptr<UdfFacesetTemplate> t =
      MakeTemplate(source.data(), PocketFaces(source, kPocketA), "POCKET");
  ASSERT_TRUE(t);
  const MOD_BODY part(MakePocketBlock({kPocketA, kPocketB}));
  AFRList<UdfTemplateBase*> templates;
  templates.append(t.get());
  AFRList<UdfFeatureBase*> features;
  const HostRecorder host;
  EXPECT_TRUE(UdfRecognizeAndSuppressFeatures(part.data(), templates, features).IsOk());
  ASSERT_EQ(features.num_entry(), 2);
  EXPECT_EQ(host.Count(ProgressCode(FRUdfProgressRows::UDF_POST_ONE_SUPPRESSION)), 2);
  // Suppression reports once per feature, here twice, but the end of recognition is reported once
  // for the whole run.
  EXPECT_EQ(host.Count(ProgressCode(FRUdfProgressRows::UDF_POST_RECOGNITION)), 1);
  EXPECT_NEAR(fixtures::measuredVolume(part.data()), kBlockX * kBlockY * kBlockZ, 1e-9);
  // The two pockets add five faces each to the block's six, 16 in all; healing both must leave
  // just the six.
  EXPECT_EQ(MOD_BODY(part).num_faces(), 6);

  const std::string report = ::testing::TempDir() + "udf_report.txt";
  // WriteReport appends to the file, so a report left by an earlier run would spoil the exact
  // comparison below.
  std::remove(report.c_str());
  for (int i = 0; i < features.num_entry(); ++i) {
    EXPECT_EQ(features[i]->GetSuppressionStatus(), 1);
    EXPECT_NE(features[i]->GetFeatureSolid(), 0);
    EXPECT_EQ(features[i]->WriteReport(report.c_str()), 0);
  }
  // Compared character for character with the file, once per feature, so a change to the report's
  // wording or line breaks must be made here too.
  const std::string block = "\nFeature : POCKET\nFeature Solid : Success\nSuppresion : Success\n";
  EXPECT_EQ(ReportText(report), block + block);
  (void)UdfDeleteFeatures(features);
  // Deleting the features also empties the caller's list, so no dangling pointers stay in it.
  EXPECT_EQ(features.num_entry(), 0);

  // Found but not suppressed.
  const MOD_BODY other(MakePocketBlock({kPocketB}));
  const Found found(other.data(), {t.get()});
  ASSERT_EQ(found.features.num_entry(), 1);
  // Clears the two blocks written above; the next comparison expects a single one.
  std::remove(report.c_str());
  EXPECT_EQ(found.features[0]->WriteReport(report.c_str()), 0);
  EXPECT_EQ(ReportText(report),
            "\nFeature : POCKET\nFeature Solid : Failed\nSuppression : Failed\n");
  std::remove(report.c_str());
  // A path that cannot be opened is reported through a nonzero return value.
  EXPECT_NE(found.features[0]->WriteReport("/nonexistent/dir/report.txt"), 0);
}

TEST_F(FacesetTest, AFailedSuppressionIsNotReportedAsSuccess) {
  const MOD_BODY source(MakePocketBlock({kPocketA}));
  const std::unique_ptr<UdfFacesetTemplate> t =
      MakeTemplate(source.data(), PocketFaces(source, kPocketA), "POCKET");
  ASSERT_TRUE(t);
  // Every face of a block in one feature: nothing would be left to heal the hole with.
  const MOD_BODY block(fixtures::makeBlock(0.02, 0.02, 0.02));
  // Built by hand, since the pocket template would not find a whole block; the template is passed
  // only to supply its name and recogniser.
  UdfFacesetFeature whole(t.get(), ToList(Faces(block)), AFRList<int>(), nullptr);
  // Zero means failure here, and the feature has to agree: its status stays 0 and it holds no
  // solid.
  EXPECT_EQ(t->GetRecognizer()->SuppressFeature(block, &whole), 0);
  EXPECT_EQ(whole.GetSuppressionStatus(), 0);
  EXPECT_EQ(whole.GetFeatureSolid(), 0);
}

TEST_F(FacesetTest, TheHostStopsARunAtTheFirstCallback) {
  const MOD_BODY part(MakePocketBlock({kPocketA, kPocketB}));
  const std::unique_ptr<UdfFacesetTemplate> t =
      MakeTemplate(part.data(), PocketFaces(part, kPocketA), "POCKET");
  ASSERT_TRUE(t);
  // The argument makes the recorder ask for a stop. Without it this template finds both pockets of
  // such a part, so the empty result comes from the stop. A stopped run still counts as OK.
  const HostRecorder host(true);
  const Found found(part.data(), {t.get(), nullptr});
  EXPECT_TRUE(found.outcome.IsOk());
  EXPECT_EQ(found.features.num_entry(), 0);
  EXPECT_EQ(host.Count(ProgressCode(FRUdfProgressRows::UDF_CALLBACK)), 1);
}

// A template whose recogniser fails with an exception.
class BrokenRecognizer : public UdfRecognizerBase {
 public:
  // Throws on the first seed tried, whatever the part looks like, so no match result is ever
  // filled in.
  int RecognizeFromSeed(UdfPart*, const GTL::node*, UdfMatchResult&) override {
    throw std::runtime_error("broken recogniser");
  }
};

class BrokenTemplate : public UdfTemplateBase {
 public:
  // The base class owns the recogniser, so putting one in its member is all a template needs to
  // take part in a run.
  BrokenTemplate() { m_recognizer = std::make_unique<BrokenRecognizer>(); }
  const char* GetTypeName() const override { return "UdfThrowing"; }
};

TEST_F(FacesetTest, AnExceptionInARecogniserIsReportedToTheHostAndTheCaller) {
  const MOD_BODY part(MakePocketBlock({kPocketA}));
  BrokenTemplate broken;
  const HostRecorder host;
  const Found found(part.data(), {&broken});
  // The exception must not leave the recognition call, or the constructor of Found would throw. It
  // comes back as an error code instead, and the host is told once.
  EXPECT_EQ(found.outcome.GetErrorCode(),
            FRUdfError.MessageCode(FRUdfErrorRows::UDF_ERROR_exception));
  EXPECT_EQ(host.Count(FRCommonCallBack.MessageCode(FRCommonCallBackRows::AFR_EXCEPTION)), 1);
  // With no body the same broken template gives the invalid part code, not the exception one.
  const Found none(0, {&broken});
  EXPECT_EQ(none.outcome.GetErrorCode(),
            FRUdfError.MessageCode(FRUdfErrorRows::UDF_ERROR_invalid_part));
}

TEST_F(FacesetTest, DefaultOptionsRelaxOnlyTheShape) {
  const MOD_BODY part(MakePocketBlock({kPocketA}));
  const std::unique_ptr<UdfFacesetTemplate> t =
      MakeTemplate(part.data(), PocketFaces(part, kPocketA), "POCKET");
  ASSERT_TRUE(t);
  // Only fragments of the summary are looked up, so the clue face's number, which depends on the
  // template's choice, is not fixed by the test.
  const std::string summary = Written([&t](std::FILE* f) { t->WriteSummary(f); });
  EXPECT_NE(summary.find("\nFeature : POCKET\n"), std::string::npos);
  EXPECT_NE(summary.find("\nOptions : Shape 1 : Geom 0 : Topol 0 : Base 0\n"), std::string::npos);
  EXPECT_NE(summary.find("Clue Face Number : "), std::string::npos);
}

TEST_F(FacesetTest, LargerTemplatesSortFirst) {
  const MOD_BODY part(MakePocketBlock({kPocketA}));
  const std::vector<int> pocket = PocketFaces(part, kPocketA);
  const std::unique_ptr<UdfFacesetTemplate> small = MakeTemplate(part.data(), {pocket[0]}, "ONE");
  const std::unique_ptr<UdfFacesetTemplate> large = MakeTemplate(part.data(), pocket, "FIVE");
  ASSERT_TRUE(small && large);
  AFRList<UdfTemplateBase*> list;
  // Appended smallest first, so the sort has to swap the two to pass. It reorders pointers only;
  // the unique_ptrs above keep ownership.
  list.append(small.get());
  list.append(large.get());
  EXPECT_TRUE(UdfSortTemplates(list).IsOk());
  ASSERT_EQ(list.num_entry(), 2);
  EXPECT_EQ(list[0], large.get());
  EXPECT_EQ(list[1], small.get());
}

}  // namespace
}  // namespace fr::userfeature_test
