#pragma once

// What the extractor's tests share: a fixture starting each test from an empty kernel
// session with the chamfil attribute defined (as the recognition core's opening defines it)
// and cleaning every record and attribute away afterwards, a recorder of host
// notifications, and readers of a body's faces by where they lie.

#include "BlendsTestSupport.h"
#include "base/geometry/FRBox.h"
#include "blends/extractor/AfrInterfaces.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace fr::extractor_test {

class ExtractorTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The host's callback object of the chamfer and fillet tests, recording every event.
using fr::blends_test::RecordingCallback;
// The number of events it recorded of a row of the "AFR" module.
int CountOf(const RecordingCallback& callback, int row);

// A new extractor's chamfil manager, through the factory as the core obtains it; the caller
// releases it.
IAfrChamfilManager* NewManager();

// Code of a row of the "AFR" module.
int AfrCode(int row);

// The body's faces whose box passes the test, in the body's order.
std::vector<int> FacesWhere(const MOD_BODY& body, const std::function<bool(const FRBox&)>& test);
// The single face whose box is [x0, x1] x [y0, y1] x [z0, z1] within 1e-6; 0 when there is not
// exactly one.
int FaceWithBox(const MOD_BODY& body, double x0, double y0, double z0, double x1, double y1,
                double z1);
std::vector<int> TagsOf(const MODENT_LIST& list);
// Equal as sets.
bool SameSet(std::vector<int> a, std::vector<int> b);

// Volume of a solid (0 when it cannot be measured).
double VolumeOf(const MOD_BODY& body);
// The body's face tags in its order.
std::vector<int> FaceTags(const MOD_BODY& body);

}  // namespace fr::extractor_test
