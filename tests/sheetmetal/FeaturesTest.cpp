// Public features over records, their recreation information, and the process-wide map from
// records to public features.

#include "SheetMetalTestSupport.h"
#include "sheetmetal/infrastructure/SMFRBendData.h"
#include "sheetmetal/infrastructure/SMFRFeature.h"
#include "sheetmetal/infrastructure/SMFRFlangeData.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRResultMap.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"

#include <memory>

namespace fr::sheetmetal_test {
namespace {

// The tests share the process-wide result map. MapMakesOneFeaturePerRecordOfAKnownKind expects a
// count of zero at its start, so it needs a map holding nothing from the tests before it.
class Features : public SheetMetalTest {};

// The outputs are loaded with marks first, because a getter without a record either leaves its
// output alone or writes zeros, and only a mark tells the two apart. The one null entry in each
// list shows in the same way that nothing was cleared or added.
TEST_F(Features, WithoutARecordEveryAnswerIsItsDefault) {
  const double sentinel[3] = {7.0, 8.0, 9.0};
  double axis[3] = {7.0, 8.0, 9.0};
  AFRList<SMFREntity*> entities;
  entities.push(nullptr);
  AFRList<SMFRFeature*> supports;
  supports.push(nullptr);

  SMFRCylindricalBend bend(nullptr);
  EXPECT_EQ(bend.GetType(), 0);
  EXPECT_EQ(bend.GetId(), -1);
  EXPECT_EQ(bend.GetBendAngle(), -1.0);
  EXPECT_EQ(bend.GetBendRadius(), -1.0);
  bend.GetBendAxis(axis);
  EXPECT_EQ(axis[0], sentinel[0]);
  bend.GetTopEntities(entities);
  EXPECT_EQ(entities.num_entry(), 1);
  bend.GetSupportedFeatures(supports);
  EXPECT_EQ(supports.num_entry(), 1);
  EXPECT_EQ(SMFRConicalBend(nullptr).GetSmallRadius(), -1.0);
  // The value for a missing record differs even within one class: the edge flange answers -1.0 for
  // its radius and 0.0 for its angle, so callers cannot test for a single number.
  EXPECT_EQ(SMFREdgeFlange(nullptr).GetBendRadius(), -1.0);
  EXPECT_EQ(SMFREdgeFlange(nullptr).GetBendAngle(), 0.0);
  EXPECT_EQ(SMFRRollHemFlange(nullptr).GetBendRadius(), 0.0);
  EXPECT_EQ(SMFRTearDropHemFlange(nullptr).GetBendAngle(), 0.0);
  EXPECT_EQ(SMFRJogFlange(nullptr).GetFlangeType(), 0);
  EXPECT_EQ(SMFRFlangedHole(nullptr).GetParameter3(), 0.0);
  EXPECT_EQ(SMFRFlangedHole(nullptr).GetRecreationInfo(), nullptr);
  EXPECT_EQ(SMFRHole(nullptr).GetRadius(), 0.0);
  // The axis still holds 7, 8, 9 at this point, so the zeros below are written by this call,
  // unlike the bend's axis, which was left as it was.
  SMFRWall(nullptr).GetWallDirection(axis);
  EXPECT_EQ(axis[0], 0.0);
  EXPECT_EQ(axis[2], 0.0);
  // A record of another kind is no record for the class.
  SMFRWallData wall;
  EXPECT_EQ(SMFRCylindricalBend(&wall).GetBendRadius(), -1.0);
  // The type is read from the record whatever its class, so a bend over a wall answers 1, the
  // wall's kind, while the bend radius falls back to its default.
  EXPECT_EQ(SMFRCylindricalBend(&wall).GetType(), 1);
}

TEST_F(Features, CopiesShareOneRecord) {
  // The record outlives both features: its radius is read after the inner scope has ended, and the
  // test deletes it itself, so a feature must not delete its record.
  auto* record = new SMFREdgeFlangeData();
  {
    SMFREdgeFlange first(record);
    SMFREdgeFlange second(first);
    first.SetBendRadius(0.003);
    second.SetBendAngle(1.2);
    EXPECT_EQ(second.GetBendRadius(), 0.003);
    // The feature's bend angle is the record's flange angle: 1.2 set through the second feature is
    // read back under the other name.
    EXPECT_EQ(record->GetFlangeAngle(), 1.2);
    EXPECT_EQ(first.GetFlangeType(), 1);
    EXPECT_EQ(first.GetType(), 6);
    auto* info = new SMFREdgeFlangeRecreationInfo();
    first.SetRecreationInfo(info);
    EXPECT_EQ(second.GetRecreationInfo(), info);
  }
  EXPECT_EQ(record->GetBendRadius(), 0.003);
  delete record;
}

TEST_F(Features, RecreationSketchesAreCopied) {
  FRSketch sketch;
  sketch.AddEntity(new FRSketchLine(FRPosition(0, 0, 0), FRPosition(1, 0, 0), nullptr));
  FRSketch other;
  other.AddEntity(new FRSketchLine(FRPosition(0, 0, 0), FRPosition(0, 2, 0), nullptr));
  other.AddEntity(new FRSketchLine(FRPosition(0, 2, 0), FRPosition(0, 0, 0), nullptr));
  SMFREdgeFlangeRecreationInfo info;
  EXPECT_EQ(info.GetValue(), 0.0);
  info.SetSketch3(sketch);
  // Setting a sketch again replaces it. The first has one line and the second two, so two entries
  // mean replaced, where appending would give three.
  info.SetSketch3(other);
  info.SetSketch2(sketch);
  info.SetValue(4.5);
  EXPECT_EQ(info.GetSketch3().GetSketchEntityList().num_entry(), 2);
  const SMFREdgeFlangeRecreationInfo copy(&info);
  EXPECT_EQ(copy.GetSketch3().GetSketchEntityList().num_entry(), 2);
  // The edge flange's copy takes sketches 1, 3 and 4 only.
  EXPECT_EQ(copy.GetSketch2().GetSketchEntityList().num_entry(), 0);
  EXPECT_EQ(copy.GetValue(), 4.5);
  SMFRWallRecreationInfo wall;
  wall.SetSketch1(sketch);
  wall.SetSketch2(other);
  const SMFRWallRecreationInfo wallCopy(&wall);
  EXPECT_EQ(wallCopy.GetSketch1().GetSketchEntityList().num_entry(), 1);
  EXPECT_EQ(wallCopy.GetSketch2().GetSketchEntityList().num_entry(), 0);
}

TEST_F(Features, MapMakesOneFeaturePerRecordOfAKnownKind) {
  SMFRWallData wall;
  SMFRCylindricalBendData bend;
  AFRList<SMFRFeatureData*> records;
  records.push(&wall);
  records.push(&bend);
  records.push(nullptr);
  EXPECT_EQ(SMFRRecordsToResults(records).num_entry(), 0);
  EXPECT_EQ(SMFRResultMap().GetCount(), 0);
  const AFRList<SMFRFeature*> built = SMFRCreateResults(records);
  ASSERT_EQ(built.num_entry(), 2);
  EXPECT_NE(dynamic_cast<SMFRWall*>(built[0]), nullptr);
  EXPECT_NE(dynamic_cast<SMFRCylindricalBend*>(built[1]), nullptr);
  EXPECT_EQ(SMFRResultMap().GetCount(), 2);
  // Building again keeps the features a host may hold.
  const AFRList<SMFRFeature*> again = SMFRCreateResults(records);
  EXPECT_EQ(again[0], built[0]);
  EXPECT_EQ(SMFRGetRecordOfFeature(built[1]), &bend);
  // Supports come back as the results of their records.
  AFRList<SMFRFeatureData*> walls;
  walls.push(&wall);
  AFRList<int*> positive;
  positive.push(new int(1));
  bend.SetFirstSupport(walls, positive);
  AFRList<SMFRFeature*> supports;
  AFRList<int*> orientations;
  // The bend's record names the wall's record, which is answered with the feature built for it, so
  // the wall's feature has to be in the map before this call.
  static_cast<SMFRBend*>(built[1])->GetFirstSupport(supports, orientations);
  ASSERT_EQ(supports.num_entry(), 1);
  EXPECT_EQ(supports[0], built[0]);
  AFRList<SMFRFeature*> resting;
  built[0]->GetSupportedFeatures(resting);
  EXPECT_EQ(resting.num_entry(), 1);
}

TEST_F(Features, DeletingOneManagersFeaturesKeepsTheOthers) {
  SMFRWallData mine;
  SMFRHoleData theirs;
  AFRList<SMFRFeatureData*> own;
  own.push(&mine);
  AFRList<SMFRFeatureData*> other;
  other.push(&theirs);
  (void)SMFRCreateResults(own);
  const AFRList<SMFRFeature*> kept = SMFRCreateResults(other);
  // Both records are locals of the test, so releasing results may drop features but must not
  // delete the records.
  SMFRReleaseResultsOf(own);
  EXPECT_EQ(SMFRGetFeatureOfRecord(&mine), nullptr);
  EXPECT_EQ(SMFRGetFeatureOfRecord(&theirs), kept[0]);
  EXPECT_EQ(SMFRResultsToRecords(kept).num_entry(), 1);
  SMFRReleaseAllResults();
  EXPECT_EQ(SMFRResultMap().GetCount(), 0);
}

}  // namespace
}  // namespace fr::sheetmetal_test
