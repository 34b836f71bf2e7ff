#pragma once

// What the user-feature tests share: a fixture that starts each case from an empty kernel
// session with the UDF session open (and closes it), texts written to and read from memory,
// and the faces of a body picked by where they lie.

#include "modeler/topology/MDLBody.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class udf_graph;

namespace fr::userfeature_test {

constexpr double kPi = 3.14159265358979323846;

class UdfSessionTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// What write(f) puts in a file.
std::string Written(const std::function<void(std::FILE*)>& write);
// A stream reading the text (closed by the caller).
std::FILE* Reading(const std::string& text);
// The lines of a text.
std::vector<std::string> Lines(const std::string& text);

// The body's faces, in its order.
std::vector<int> Faces(const MOD_BODY& body);
// The single face whose box is flat at value on the axis (0 x, 1 y, 2 z) within 1e-6; 0
// when there is not exactly one.
int FaceFlatAt(const MOD_BODY& body, int axis, double value);
// The body's faces of surface-type code (udf_surface_code), in its order.
std::vector<int> FacesOfCode(const MOD_BODY& body, int code);

// The id of the node of a face in a graph built from faces; -1 when none.
int NodeIdOfFace(const udf_graph& graph, int face);
// The number of arcs joining the two nodes, either way round.
int ArcsBetween(const udf_graph& graph, int node1, int node2);

}  // namespace fr::userfeature_test
