// The forecast that spares a chain's surgery the attaching of its geometry: it may refuse
// only where the check of the created vertices after attaching fails too. Reached directly
// on a block's corner vertex, each case forecast on one block and attached and checked on
// another.

#include "BlendsTestSupport.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflSmartRecords.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace fr::blends_test {
namespace {

class ForecastProbe : public CflSmartSuppressor {
 public:
  using CflSmartSuppressor::AttachChainGeometry;
  using CflSmartSuppressor::CheckCreatedVertices;
  using CflSmartSuppressor::ForecastCreatedVertices;
  using CflSmartSuppressor::RemoveZeroLengthEdges;
};

class VertexForecast : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

// The corner (a, a, a) of the block [0, a]^3 raised by rise along z; the edges along x and
// y running to it kept, or given new straight curves from their far ends rising by bend.
struct CornerCase {
  const char* id;
  double rise;
  bool bent;
  double bend;
  int forecast;
  int checked;  // attached and checked
};

// The records of one case on a fresh block: the vertex and, when bent, the two edges.
struct CornerRecords {
  CflChainInfo info;
  CflCreatedVertexGeom vertex;
  std::vector<std::unique_ptr<CflCreatedEdgeGeom>> edges;
};

bool Fill(PK_BODY_t body, double a, const CornerCase& c, CornerRecords& records) {
  records.vertex.vertex = fixtures::vertexAt(body, a, a, a);
  if (records.vertex.vertex == 0) return false;
  records.vertex.newPosition = FRPosition(a, a, a + c.rise);
  records.info.createdVertexGeoms.push_back(&records.vertex);
  if (!c.bent) return true;
  const double length = std::hypot(a, c.bend);
  const struct {
    double mx, my, x, y, dx, dy;
  } bends[] = {{0.5 * a, a, 0, a, a, 0}, {a, 0.5 * a, a, 0, 0, a}};
  for (const auto& b : bends) {
    auto edge = std::make_unique<CflCreatedEdgeGeom>();
    edge->edge = fixtures::edgeAt(body, b.mx, b.my, a);
    if (edge->edge == 0) return false;
    edge->curve = fixtures::makeLine(b.x, b.y, a, b.dx / length, b.dy / length, c.bend / length);
    edge->sense = 1;
    records.info.createdEdgeGeoms.push_back(edge.get());
    records.edges.push_back(std::move(edge));
  }
  return true;
}

TEST_F(VertexForecast, RefusesOnlyWhatTheCheckAfterAttachingRefuses) {
  constexpr double a = 0.01;
  const CornerCase kCases[] = {
      {"Kept", 0.0, false, 0.0, 1, 1},
      // Risen off the kept edges along x and y (still on the one along z).
      {"RisenOffKeptEdges", 0.2 * a, false, 0.0, 0, 0},
      // Risen past the new curves of the edges along x and y.
      {"RisenPastBentEdges", 0.2 * a, true, 0.1 * a, 0, 0},
      // Risen with those edges bent up to it: the forecast lets it by, the attaching itself
      // refuses the edges leaving the block's planes.
      {"RisenWithBentEdges", 0.2 * a, true, 0.2 * a, 1, 0},
  };
  for (const CornerCase& c : kCases) {
    SCOPED_TRACE(c.id);
    ForecastProbe probe;
    const PK_BODY_t forecastBody = fixtures::makeBox(0, 0, 0, a, a, a);
    ASSERT_NE(forecastBody, 0);
    CornerRecords forecastRecords;
    ASSERT_TRUE(Fill(forecastBody, a, c, forecastRecords));
    EXPECT_EQ(probe.ForecastCreatedVertices(&forecastRecords.info), c.forecast);

    const PK_BODY_t attachedBody = fixtures::makeBox(0, 0, 0, a, a, a);
    ASSERT_NE(attachedBody, 0);
    CornerRecords attachedRecords;
    ASSERT_TRUE(Fill(attachedBody, a, c, attachedRecords));
    const int checked = probe.AttachChainGeometry(&attachedRecords.info) &&
                        probe.RemoveZeroLengthEdges(&attachedRecords.info) &&
                        probe.CheckCreatedVertices(&attachedRecords.info);
    EXPECT_EQ(checked, c.checked);
    (void)PK_ENTITY_delete(1, &forecastBody);
    (void)PK_ENTITY_delete(1, &attachedBody);
  }
}

}  // namespace
}  // namespace fr::blends_test
