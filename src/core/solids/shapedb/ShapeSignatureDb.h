#pragma once

// The shape signature database: reference profile shapes described by the kinds of their
// edges (straight '0', circular '1'), per-edge codes, groups of sides and of angles with the
// relations between them, and edge names; read from "shape.sig" and tuned by the tolerance
// file "SHAPE.INI". Both files come from outside: every count, index, token and line is
// checked, and a damaged file gives an error number, never a read past what was read.

#include <cstdio>
#include <iosfwd>
#include <string>
#include <vector>

struct REF_SHAPE {
  int id = 0;
  int open = 0;
  int linear = 0;
  int circular = 0;
  std::string name;
  std::string boundaryType;
  std::string cxcv;
};

struct SHAPE_GRP {
  std::vector<int> members;
};

// relations[j] stands between group j and group j + 1; the last is unused.
struct SHAPE_GRP_SET {
  std::vector<SHAPE_GRP> groups;
  std::vector<char> relations;
};
// A shape's groups of sides, and of angles.
using SHAPE_SIDE_GRP = SHAPE_GRP_SET;
using SHAPE_ANGLE_GRP = SHAPE_GRP_SET;

struct SHAPE_EDGE_NAME {
  int edge = 0;
  std::string name;
};

struct SHAPE_EDGE_NAMES {
  std::vector<SHAPE_EDGE_NAME> entries;
};

struct SHAPE_INDEX_ENTRY {
  int key = 0;
  std::vector<const REF_SHAPE*> holders;  // slots whose count equals the key, in slot order
};

struct ShapeTolerances {
  double dimtol = 0.001;
  double angtol = 0.05;  // radians once read
  double divtol = 0.001;
  double chamferTol = 0.4;
  double chamfCornerSpec1 = 90.0;  // radians once read
  double chamfCornerSpec2 = 90.0;
  double filletTol = 0.2;
  double filletCornerSpec1 = 90.0;
  double filletCornerSpec2 = 90.0;
};

// Result numbers of the reader.
enum : int {
  SHAPE_DB_OK = 1,
  SHAPE_DB_LINEAR_MISMATCH = 21,
  SHAPE_DB_CIRCULAR_MISMATCH = 22,
  SHAPE_DB_NO_FILE = 55,
  // A truncated file, a token that is not the number it should be, a negative or
  // unreasonably large count, an id outside the database, or an over-long line or field.
  SHAPE_DB_MALFORMED = 66,
};

// The longest line rest and token the format allows.
constexpr size_t kShapeDbMaxField = 79;

struct ShapeDatabase {
  ShapeTolerances tolerances;
  std::vector<REF_SHAPE> shapes;
  std::vector<SHAPE_SIDE_GRP> sideGroups;
  std::vector<SHAPE_ANGLE_GRP> angleGroups;
  std::vector<SHAPE_EDGE_NAMES> edgeNames;
  std::vector<SHAPE_INDEX_ENTRY> byLinear;
  std::vector<SHAPE_INDEX_ENTRY> byCircular;
  // What the reader had to say (the library writes nothing to standard output).
  std::string diagnostics;
};

// The process-wide database the reader fills.
ShapeDatabase& afr_shape_database();

// Opens "shape.sig" in the working directory and reads it (no tolerance file); closes it.
int afr_open_shape_database();
// Reads the tolerance file when given (else the defaults), then the signatures.
int afr_read_shape_database(std::FILE* signatures, std::FILE* tolerances);
// Always 1: values out of range (or unreadable) take their defaults.
int afr_read_shape_tolerances(std::FILE* tolerances);
void afr_set_default_shape_tolerances();
int afr_build_shape_index_by_linear();
int afr_build_shape_index_by_circular();

void afr_dump_ref_shape(std::ostream& out, const REF_SHAPE& shape);
void afr_dump_shape_groups(std::ostream& out, const SHAPE_GRP_SET& set);
void afr_dump_edge_names(std::ostream& out, const SHAPE_EDGE_NAMES& names);
