// Turning results do not hang on the order the kernel lists a part's faces and loops in: the
// turning driver on a part and on copies of it listed in other orders finds the same
// features, with the same dimensions, edges and faces, in the same order.

#include "GrooveTestSupport.h"
#include "base/geometry/FRBox.h"
#include "fixtures/ReorderFixtures.h"
#include "turn/AafrFeature.h"
#include "turn/AafrGrooveSignatures.h"
#include "turn/AafrProfile.h"
#include "turn/TfrCallBack.h"
#include "turn/TfrFeature.h"
#include "turn/TfrTurnRecogniser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace fr::turn_test {
namespace {

using fixtures::Reorder;

std::string OrderNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", std::fabs(v) < 5e-7 ? 0.0 : v);
  return text;
}

std::string OrderPoint(const FRPosition& p) {
  return "(" + OrderNumber(p.x()) + "," + OrderNumber(p.y()) + "," + OrderNumber(p.z()) + ")";
}

// A face told by where it lies, the same for a face and its twin in a reordered copy.
std::string OrderFaceKey(int tag) {
  if (tag == 0) return "-";
  const FRBox box = MOD_FACE(tag).get_box();
  return OrderPoint(box.low()) + OrderPoint(box.high());
}

std::string OrderFaceKeys(const AFRList<int>& faces) {
  std::vector<std::string> keys;
  for (int i = 0; i < faces.num_entry(); ++i) keys.push_back(OrderFaceKey(faces[i]));
  std::sort(keys.begin(), keys.end());
  std::string out;
  for (const std::string& k : keys) out += k + ";";
  return out;
}

// Everything the driver says of each feature, in its order: names, codes, dimensions, the
// parent's place, each edge's ends and face, each edge element's faces.
std::string OrderPrint(const AFRList<TfrFeature*>& features) {
  std::string out;
  for (int k = 0; k < features.num_entry(); ++k) {
    const TfrFeature* f = features[k];
    AafrFeature* groove = nullptr;
    f->GetGroove(groove);
    if (!groove) continue;
    out += std::string(f->GetName()) + " c" + std::to_string(f->GetCategory()) + " t" +
           std::to_string(f->GetGrooveType());
    double direction[3] = {0.0, 0.0, 0.0}, dims[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    if (f->GetDimensions(direction, dims) == 1) {
      for (double d : dims) out += " " + OrderNumber(d);
    }
    TfrFeature* parent = nullptr;
    f->GetParent(parent);
    int at = -1;
    for (int i = 0; i < features.num_entry(); ++i) {
      if (features[i] == parent) at = i;
    }
    out += " parent " + std::to_string(at) + "\n";
    for (int i = 0; i < groove->GetNumEdges(); ++i) {
      const AafrEdge* edge = groove->GetEdge(i);
      if (!edge) continue;
      out += "  " + std::string(1, edge->GetLetter()) + " " +
             OrderPoint(edge->GetCoedge().start_pos()) + OrderPoint(edge->GetCoedge().end_pos()) +
             " " + OrderFaceKey(edge->GetFace().data()) + "\n";
      for (int e = 0; e < edge->EdgeElements().num_entry(); ++e) {
        const TfrEdgeElement* element = edge->EdgeElements()[e];
        AFRList<int> group;
        element->GetPartFaces(group);
        out += "    " + OrderFaceKey(element->GetPartFace().data()) + " " + OrderFaceKeys(group) +
               "\n";
      }
    }
  }
  return out;
}

// One region of all the body's faces about the X axis.
TfrRegion WholeRegion(const MOD_BODY& body) {
  TfrRegion region(ListOf(FacesOf(body)), 1);
  const double axis[3] = {1.0, 0.0, 0.0}, origin[3] = {0.0, 0.0, 0.0};
  region.SetAxis(axis);
  region.SetReferencePosition(origin);
  region.SetRegionIndex(0);
  region.SetRegionCount(1);
  return region;
}

// The driver on a part of one region: on the part itself (building its turn body), or, with
// shared set, on the turn body built from it once, as the turn feature mapper runs it; the
// print of what it found, "no run" when it did not run.
std::string DriverPrint(const MOD_BODY& body, bool shared) {
  TfrRegion region = WholeRegion(body);
  TfrTurnRecogniser driver;
  AFRList<TfrFeature*> features;
  TfrCallBackScope scope;
  scope.Install(&AafrGrooveSignatureCallback);
  int ran = 0;
  MOD_BODY turned;
  if (shared) {
    MOD_BODY sheet;
    FRMap<int, int> map;
    FRMap<int, AFRList<int>> groups;
    if (driver.BuildTurnBodiesFromRegion(body.data(), &region, turned, sheet, map, groups, nullptr,
                                         1, 0, 0, 0.002, 0.001) == 1) {
      TfrRegion turnRegion = WholeRegion(turned);
      ran = driver.RunOnTurnBody(turned, sheet, {}, &turnRegion, features, nullptr);
    }
  } else {
    ran = driver.Run(body.data(), &region, features, nullptr);
  }
  scope.Restore();
  const std::string print = ran == 1 ? OrderPrint(features) : "no run";
  for (int i = 0; i < features.num_entry(); ++i) delete features[i];
  MOD_BODY made;
  driver.GetTurnBody(made);
  if (!made.isNULL()) (void)made.delete_body();
  if (!turned.isNULL() && turned.data() != made.data()) (void)turned.delete_body();
  driver.GetTurnSheetBody(made);
  if (!made.isNULL()) (void)made.delete_body();
  return print;
}

struct OrderCase {
  const char* name;
  TurnSection section;
};

// A stepped shaft with a 1 mm chamfer at each end of the outer diameter and a 0.5 mm one on
// the shoulder: end profiles with chamfers.
TurnSection ChamferedEndsShaft() {
  return {{kL, 0.0},     {kL, 0.015 - 0.001}, {kL - 0.001, 0.015},
          {0.06, 0.015}, {0.06, kR - 0.0005}, {0.0595, kR},
          {0.001, kR},   {0.0, kR - 0.001},   {0.0, 0.0}};
}

// A countersunk head: the cone down to radius 0.0025 at x = 0.000126, a step of 0.04 mm down
// to the shank and a shank 0.126 mm long, both within the length tolerance of each other.
TurnSection SmallStepHead() {
  return {{0.003, 0.0},        {0.003, 0.005}, {0.000126, 0.0025},
          {0.000126, 0.00246}, {0.0, 0.00246}, {0.0, 0.0}};
}

std::vector<OrderCase> OrderCases() {
  return {
      {"equal grooves", fixtures::groovedShaftSection(kR, kL,
                                                      {{0.02, 0.024, 0.002},
                                                       {0.03, 0.034, 0.002},
                                                       {0.04, 0.044, 0.002},
                                                       {0.05, 0.054, 0.002}})},
      {"nested groove", NestedGrooveShaft()},
      {"stepped groove", StepGrooveShaft()},
      {"face groove", FaceGrooveShaft()},
      {"chamfer and fillet", ChamferFilletShaft()},
      {"chamfered ends", ChamferedEndsShaft()},
      {"small step", SmallStepHead()},
  };
}

class Order : public TurnTest {};

TEST_F(Order, DriverResultsDoNotDependOnFaceOrder) {
  for (const OrderCase& c : OrderCases()) {
    const MOD_BODY part(fixtures::makeTurnedPart(c.section));
    ASSERT_FALSE(part.isNULL()) << c.name;
    const std::string expected = DriverPrint(part, false);
    EXPECT_NE(expected, "no run") << c.name;
    EXPECT_EQ(DriverPrint(part, true), expected) << c.name << ", shared";
    // The shared turn body is the one whose faces reach the recognisers as the kernel lists
    // them; a built one is listed afresh by its build.
    const struct {
      Reorder order;
      bool shared;
    } runs[] = {{Reorder::reversed, true}, {Reorder::shuffled, true}, {Reorder::rotated, false}};
    for (const auto& run : runs) {
      const MOD_BODY copy(fixtures::reorderedCopy(part.data(), run.order));
      ASSERT_FALSE(copy.isNULL()) << c.name;
      EXPECT_EQ(DriverPrint(copy, run.shared), expected)
          << c.name << ", order " << static_cast<int>(run.order) << (run.shared ? ", shared" : "");
      (void)MOD_BODY(copy).delete_body();
    }
    (void)MOD_BODY(part).delete_body();
  }
}

}  // namespace
}  // namespace fr::turn_test
