/*
 * Gives the sheet metal tests their fixtures, face lookups and a way to run or bypass the
 * recognition. Faces are found by their bounding boxes and handled as integer tags, with 0 for no
 * single match. A test either runs the whole recognition through Recognise, or calls
 * SeedTopFaceRecognizer to install a global recogniser with a known classification and then calls
 * a single step. That recogniser, the results and the attribute definitions are shared by the
 * whole process, so the base fixture's TearDown has to remove them after each test.
 */
#include "SheetMetalTestSupport.h"

#include "core/control/AfrSession.h"
#include "fixtures/SheetMetalFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/detail/TagLists.h"
#include "sheetmetal/infrastructure/SMFRAttributes.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRRecogManagerData.h"
#include "sheetmetal/infrastructure/SMFRResultMap.h"
#include "sheetmetal/recognisers/SMFRAttribute.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

// Gives a recogniser the classification a test knows from how its part was built.
struct SMFRTopFaceRecognizerAccess {
  // Replaces whatever the recogniser worked out when it was created, so a test depends only on the
  // sides and pairs it passes in.
  static void Seed(SMFRTopFaceRecognizer& r, const std::vector<int>& top,
                   const std::vector<int>& bottom, const std::vector<std::pair<int, int>>& opposite,
                   double thickness, const std::vector<int>& nullRadius) {
    r.m_topFaces.clear();
    r.m_bottomFaces.clear();
    for (int f : top) r.m_topFaces.add(f);
    for (int f : bottom) r.m_bottomFaces.add(f);
    // The maps hold owned lists. They have to be emptied with their lists, because the loop below
    // takes any pointer still there for a usable list.
    fr::sheetmetal::detail::DeleteListsOf(r.m_oppositeFaces);
    fr::sheetmetal::detail::DeleteListsOf(r.m_offsetFaces);
    for (const auto& [a, b] : opposite) {
      // Opposite and offset faces get the same pairs but separate lists, as each map frees its
      // own.
      for (auto* map : {&r.m_oppositeFaces, &r.m_offsetFaces}) {
        // Each pair is entered both ways: (5, 9) puts 9 in the list of 5 and 5 in the list of 9,
        // so a lookup works from either side.
        for (const auto& [from, to] : {std::pair<int, int>{a, b}, std::pair<int, int>{b, a}}) {
          AFRList<int>*& list = (*map)[from];
          // Indexing the map makes a null entry for a new face, and its list is created at the
          // first pair. Later pairs of the same face add to it.
          if (!list) list = new AFRList<int>();
          list->add(to);
        }
      }
    }
    r.m_nullRadiusBendFaces.clear();
    for (int f : nullRadius) r.m_nullRadiusBendFaces.add(f);
    r.m_thickness = thickness;
    r.m_status = 0;
  }
  // Runs the walk that decides the sides again, from the seed and with the pending faces.
  static AFRList<int> Propagate(SMFRTopFaceRecognizer& r, int seed, AFRList<int>& pending) {
    return r.PropagateTopFaces(seed, pending);
  }
};

namespace fr::sheetmetal_test {

AFRList<int> PropagateTopFacesAgain(SMFRTopFaceRecognizer& recogniser, int seed,
                                    AFRList<int>& pending) {
  return SMFRTopFaceRecognizerAccess::Propagate(recogniser, seed, pending);
}

}  // namespace fr::sheetmetal_test

namespace fr::sheetmetal_test {

void SheetMetalTest::SetUp() {
  // The reset drops all parts of the test before, so tags and part counts start afresh.
  ASSERT_EQ(PK_SESSION_reset(), 0);
  MILControls::setBodySenseFlag(1);
}

// The recogniser and the results go first, while the attribute definitions they may use still
// exist. The body sense flag is set back to 1 in case the test changed it.
void SheetMetalTest::TearDown() {
  SMFRTopFaceRecognizer::DeleteGlobal();
  SMFRReleaseAllResults();
  SMFRAttribute::RemoveAttributeDefinition();
  SMFRFeatureListAttribute::RemoveAttributeDefinition();
  SMFRFlangeFaceAttribute::RemoveAttributeDefinition();
  SMFRPartLinkAttribute::RemoveAttributeDefinition();
  SMFRPrePropagAttrib::RemoveAttributeDefinition();
  (void)FRUnInitialize();
  MILControls::setBodySenseFlag(1);
}

std::vector<int> FacesWhere(const MOD_BODY& body, const BoxTest& test) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  std::vector<int> found;
  for (int i = 0; i < faces.num_ents(); ++i) {
    if (test(MOD_FACE(faces.get(i)).get_box())) found.push_back(faces.get(i));
  }
  return found;
}

// Several matches give 0 just as none does, so an ambiguous test never picks a face by its order
// in the body.
int FaceWhere(const MOD_BODY& body, const BoxTest& test) {
  const std::vector<int> found = FacesWhere(body, test);
  return found.size() == 1 ? found[0] : 0;
}

namespace {

double Low(const FRBox& box, int axis) { return box.low().coordinate(axis); }
double High(const FRBox& box, int axis) { return box.high().coordinate(axis); }

}  // namespace

// Both ends of the box must lie at the value, so only faces flat across that axis pass. At height
// 0.002 the top's box runs from 0.002 to 0.002 and passes, while a side's runs from 0 to 0.002 and
// fails.
BoxTest FlatAt(int axis, double value) {
  return [=](const FRBox& box) {
    return std::fabs(Low(box, axis) - value) < 1e-6 && std::fabs(High(box, axis) - value) < 1e-6;
  };
}

// The whole box must lie in the range, which is widened by 1e-6 at both ends so that faces
// touching a limit still count.
BoxTest Within(int axis, double lo, double hi) {
  return
      [=](const FRBox& box) { return Low(box, axis) > lo - 1e-6 && High(box, axis) < hi + 1e-6; };
}

// Both tests are captured by value, so the result can outlive the arguments.
BoxTest Both(const BoxTest& a, const BoxTest& b) {
  return [=](const FRBox& box) { return a(box) && b(box); };
}

std::vector<int> CylindricalFaces(const MOD_BODY& body) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  std::vector<int> found;
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    if (face.analytic_type() == 1) found.push_back(faces.get(i));
  }
  return found;
}

AFRList<int> ListOf(const std::vector<int>& tags) {
  AFRList<int> list;
  for (int t : tags) list.push(t);
  return list;
}

std::vector<int> TagsOf(const AFRList<int>& list) {
  std::vector<int> tags;
  for (int i = 0; i < list.num_entry(); ++i) tags.push_back(list[i]);
  return tags;
}

// Sorts its own copies and leaves the caller's order alone. Repeated tags count: 1, 1, 2 does not
// equal 1, 2, 2.
bool SameSet(std::vector<int> a, std::vector<int> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

void SheetPlateTest::SetUp() {
  SheetMetalTest::SetUp();
  using P = fixtures::SheetPlate;
  body = MOD_BODY(fixtures::makeSheetPlate());
  ASSERT_FALSE(body.isNULL());
  top = FaceWhere(body, FlatAt(2, P::t));
  bottom = FaceWhere(body, FlatAt(2, 0.0));
  side = FaceWhere(body, FlatAt(0, 0.0));
  const std::vector<int> cylinders = CylindricalFaces(body);
  ASSERT_EQ(cylinders.size(), 1u);
  hole = cylinders[0];
}

// Kept apart from SetUp, so that a test can also use the plate without a recogniser.
void SheetPlateTest::Seed() {
  ASSERT_NE(SeedTopFaceRecognizer(AllFaces(body), {top}, {bottom}, {{top, bottom}},
                                  fixtures::SheetPlate::t),
            nullptr);
}

std::vector<int> AllFaces(const MOD_BODY& body) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  std::vector<int> tags;
  for (int i = 0; i < faces.num_ents(); ++i) tags.push_back(faces.get(i));
  return tags;
}

int SessionParts() {
  int n = 0;
  PK_PART_t* parts = nullptr;
  EXPECT_EQ(PK_SESSION_ask_parts(&n, &parts), 0);
  // Only the count is wanted, but the kernel allocates the array of parts and the caller has to
  // free it.
  PK_MEMORY_free(parts);
  return n;
}

// Any earlier global recogniser is deleted first. The one returned stays global and is removed by
// DeleteGlobal, so callers must not delete it. The first top face serves as the reference, or 0 if
// there is none.
SMFRTopFaceRecognizer* SeedTopFaceRecognizer(const std::vector<int>& faces,
                                             const std::vector<int>& top,
                                             const std::vector<int>& bottom,
                                             const std::vector<std::pair<int, int>>& opposite,
                                             double thickness, const std::vector<int>& nullRadius) {
  SMFRTopFaceRecognizer::DeleteGlobal();
  SMFRTopFaceRecognizer* r =
      SMFRTopFaceRecognizer::CreateGlobal(ListOf(faces), top.empty() ? 0 : top[0], thickness);
  if (r) SMFRTopFaceRecognizerAccess::Seed(*r, top, bottom, opposite, thickness, nullRadius);
  return r;
}

// The face and the thickness must be set before the run. The records are passed on as bare
// pointers, not copies.
Recognised Recognise(SMFRRecogManagerData& data, int reference, double thickness) {
  (void)data.SetFace(reference);
  (void)data.SetRecognitionValue(thickness);
  EXPECT_TRUE(data.RecognizeFeatures().IsOk());
  AFRList<SMFRFeatureData*> records;
  (void)data.GetFeatureDataList(records);
  AFRList<int> left;
  (void)data.GetUnrecognizedFaces(left);
  Recognised r;
  for (int i = 0; i < records.num_entry(); ++i) r.records.push_back(records[i]);
  r.unrecognised = TagsOf(left);
  return r;
}

std::vector<SMFRFeatureData*> OfType(const Recognised& r, int type) {
  std::vector<SMFRFeatureData*> found;
  for (SMFRFeatureData* record : r.records) {
    if (record->IsTypeOf(type)) found.push_back(record);
  }
  return found;
}

// Checks that each face is either in a record or left over, and that no two records share a top or
// bottom face. Lateral faces may be shared.
void ExpectFacesAccountedFor(const MOD_BODY& body, const Recognised& r, const char* name) {
  std::set<int> taken;
  std::map<int, int> sheetOwners;
  for (SMFRFeatureData* record : r.records) {
    for (int face : TagsOf(record->GetAllFaces())) taken.insert(face);
    AFRList<int> sheet = record->GetTopFaces();
    sheet.push(record->GetBottomFaces());
    for (int face : TagsOf(sheet)) ++sheetOwners[face];
  }
  for (int face : AllFaces(body)) {
    const bool left =
        std::find(r.unrecognised.begin(), r.unrecognised.end(), face) != r.unrecognised.end();
    // Unequal means exactly one of the two holds: a face both taken and left fails, and so does a
    // face that is neither.
    EXPECT_NE(taken.count(face) > 0, left) << name << ": face " << face;
  }
  for (const auto& [face, owners] : sheetOwners) {
    EXPECT_EQ(owners, 1) << name << ": face " << face << " on the sheet of several records";
  }
}

EnvironmentScope::EnvironmentScope(const char* name, const char* value) : m_name(name) {
  const char* previous = std::getenv(name);
  m_had = previous != nullptr;
  // Copied before Set runs, because changing the environment may invalidate the pointer from
  // getenv. The separate flag tells a variable that was empty from one that was not set.
  if (m_had) m_previous = previous;
  Set(value);
}

// A variable that did not exist before is removed again, not left empty.
EnvironmentScope::~EnvironmentScope() { Set(m_had ? m_previous.c_str() : nullptr); }

void EnvironmentScope::Set(const char* value) const {
  if (value) {
    ::setenv(m_name.c_str(), value, 1);
  } else {
    ::unsetenv(m_name.c_str());
  }
}

}  // namespace fr::sheetmetal_test
