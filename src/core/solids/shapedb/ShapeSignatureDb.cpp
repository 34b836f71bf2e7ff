/*
 * Parses the signature and tolerance texts into one process-wide database. Each file is loaded
 * whole into a Text, whose cursor moves forward through tokens and line rests. A shape is read
 * into a temporary Block and moves to the slot named by its id only when the whole block was good.
 * After the last shape two indexes are built that point into the shapes vector, so that vector
 * must not be resized or reordered without rebuilding them. Tolerances are checked in degrees and
 * converted to radians as the last step.
 */
#include "core/solids/shapedb/ShapeSignatureDb.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>

namespace {

// Files larger than this are not signature databases.
constexpr size_t kMaxFileBytes = size_t(16) << 20;
// Counts beyond these are damage, not data.
constexpr long kMaxShapes = 100000;
// Limits the linear, circular, group, member and edge name counts, so a damaged number cannot
// drive a huge loop. The sum of two such counts still fits easily in a long.
constexpr long kMaxItems = 10000;

// A file read whole, taken apart by tokens and line rests.
class Text {
 public:
  // Appends the file in pieces of 4096 bytes and gives up before the text would pass the size
  // limit. The file stays open; closing it is left to the callers.
  bool Load(std::FILE* file) {
    if (!file) return false;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
      if (m_text.size() + n > kMaxFileBytes) return false;
      m_text.append(buffer, n);
    }
    return true;
  }

  // The next run of non-blank characters; false at the end or when it is over-long.
  bool Token(std::string& out) {
    while (m_pos < m_text.size() && IsBlank(m_text[m_pos])) ++m_pos;
    const size_t start = m_pos;
    while (m_pos < m_text.size() && !IsBlank(m_text[m_pos])) ++m_pos;
    // The cursor has already moved past an over-long token when false is returned. Newlines count
    // as blanks, so a field missing at the end of one line is taken from the next line.
    if (m_pos == start || m_pos - start > kShapeDbMaxField) return false;
    out.assign(m_text, start, m_pos - start);
    return true;
  }

  bool Integer(long& out) {
    std::string token;
    return Token(token) && ParseInteger(token, out);
  }

  bool Real(double& out) {
    std::string token;
    if (!Token(token)) return false;
    char* end = nullptr;
    // strtod reports overflow through errno but does not clear it on success, so an old error
    // would make a good number fail without this reset.
    errno = 0;
    out = std::strtod(token.c_str(), &end);
    return errno == 0 && end && *end == '\0';
  }

  // The rest of the current line; false when it is longer than the format allows.
  bool Skip() {
    const size_t start = m_pos;
    while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
    const size_t length = m_pos - start;
    // Steps over the newline so that the next read starts on the following line. A last line
    // without a newline is accepted too.
    if (m_pos < m_text.size()) ++m_pos;
    return length <= kShapeDbMaxField;
  }

  static bool ParseInteger(const std::string& token, long& out) {
    if (token.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtol(token.c_str(), &end, 10);
    // The whole token must be a number, so "12x" fails. Holding the value to the range of int,
    // even where long is wider, keeps the later casts to int free of loss.
    return errno == 0 && end && *end == '\0' && out >= std::numeric_limits<int>::min() &&
           out <= std::numeric_limits<int>::max();
  }

 private:
  static bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  }
  std::string m_text;
  size_t m_pos = 0;
};

double Pi() { return std::atan2(0.0, -1.0); }

bool InRange(double v, double low, double high) { return v >= low && v <= high; }  // NaN fails

// A count token: one leading character, then the number.
bool CountToken(Text& text, long& out) {
  std::string token;
  if (!text.Token(token) || token.size() < 2) return false;
  // The leading character is dropped without being looked at: "g3" gives 3, and a plain "10" gives
  // 0. That is also why a token of one character is refused.
  return Text::ParseInteger(token.substr(1), out) && out >= 0 && out <= kMaxItems;
}

// Reads the group count, then for each group its member count and members, with a relation token
// between neighbours. For example "n2 m2 1 2 = m1 3" gives the groups {1, 2} and {3} and the
// relations '=' and '\0'. The closing '\0' keeps both vectors the same length.
bool ReadGroups(Text& text, SHAPE_GRP_SET& set) {
  long groups = 0;
  if (!CountToken(text, groups)) return false;
  for (long j = 0; j < groups; ++j) {
    long n = 0;
    if (!CountToken(text, n)) return false;
    SHAPE_GRP group;
    for (long k = 0; k < n; ++k) {
      long member = 0;
      if (!text.Integer(member)) return false;
      group.members.push_back(static_cast<int>(member));
    }
    set.groups.push_back(std::move(group));
    char relation = '\0';
    if (j < groups - 1) {
      std::string token;
      if (!text.Token(token)) return false;
      relation = token[0];
    }
    set.relations.push_back(relation);
  }
  return text.Skip();
}

// One shape's block as read, before it takes its slot.
struct Block {
  REF_SHAPE shape;
  SHAPE_SIDE_GRP sides;
  SHAPE_ANGLE_GRP angles;
  SHAPE_EDGE_NAMES names;
};

// Reads the block of shape index into block: SHAPE_DB_OK or an error number.
int afr_read_shape_signature(Text& text, int index, Block& block, std::string& diagnostics) {
  // The leading number only has to be an integer; its value is not used. The slot comes from id,
  // and index serves the diagnostics alone.
  long number = 0, id = 0, open = 0, linear = 0, circular = 0;
  std::string name, boundary, cxcv;
  if (!text.Integer(number) || !text.Skip()) return SHAPE_DB_MALFORMED;
  if (!text.Token(name) || !text.Skip()) return SHAPE_DB_MALFORMED;
  if (!text.Integer(id) || !text.Skip()) return SHAPE_DB_MALFORMED;
  if (!text.Integer(open) || !text.Skip()) return SHAPE_DB_MALFORMED;
  if (!text.Integer(linear) || !text.Skip() || linear < 0 || linear > kMaxItems) {
    return SHAPE_DB_MALFORMED;
  }
  if (!text.Integer(circular) || !text.Skip() || circular < 0 || circular > kMaxItems) {
    return SHAPE_DB_MALFORMED;
  }
  const size_t edges = static_cast<size_t>(linear + circular);
  // Together with the two counts below, the length limit forces exactly one '0' or '1' per edge.
  // With 2 linear and 1 circular edges "010" passes, "0101" is too long, and "011" ends in the
  // linear mismatch. A token has at least one character, so a shape without edges is refused as
  // malformed.
  if (!text.Token(boundary) || boundary.size() > edges || !text.Skip()) return SHAPE_DB_MALFORMED;
  // Unlike the boundary string, this one may be shorter than the number of edges; only a longer
  // one is refused.
  if (!text.Token(cxcv) || cxcv.size() > edges || !text.Skip()) return SHAPE_DB_MALFORMED;
  if (std::count(boundary.begin(), boundary.end(), '0') != linear) {
    diagnostics += "MISMATCH IN NUMBER OF TRUE LINEAR EDGES IN SHAPE #" + std::to_string(index);
    return SHAPE_DB_LINEAR_MISMATCH;
  }
  if (std::count(boundary.begin(), boundary.end(), '1') != circular) {
    diagnostics += "MISMATCH IN NUMBER OF TRUE CIRCULAR EDGES IN SHAPE #" + std::to_string(index);
    return SHAPE_DB_CIRCULAR_MISMATCH;
  }
  if (!ReadGroups(text, block.sides) || !ReadGroups(text, block.angles)) return SHAPE_DB_MALFORMED;
  long names = 0;
  if (!text.Integer(names) || !text.Skip() || names < 0 || names > kMaxItems) {
    return SHAPE_DB_MALFORMED;
  }
  for (long k = 0; k < names; ++k) {
    SHAPE_EDGE_NAME entry;
    long edge = 0;
    if (!text.Token(entry.name) || !text.Integer(edge) || !text.Skip()) return SHAPE_DB_MALFORMED;
    entry.edge = static_cast<int>(edge);
    block.names.entries.push_back(std::move(entry));
  }
  block.shape.id = static_cast<int>(id);
  block.shape.open = static_cast<int>(open);
  block.shape.linear = static_cast<int>(linear);
  block.shape.circular = static_cast<int>(circular);
  block.shape.name = name;
  block.shape.boundaryType = boundary;
  block.shape.cxcv = cxcv;
  return SHAPE_DB_OK;
}

// Must run once on values in degrees: a second run on the same values would scale them again. An
// angtol of 0.05 becomes about 0.00087, and a corner of 90 becomes about 1.5708.
void ConvertAngles(ShapeTolerances& t) {
  const double degree = Pi() / 180.0;
  t.angtol *= degree;
  t.chamfCornerSpec1 *= degree;
  t.chamfCornerSpec2 *= degree;
  t.filletCornerSpec1 *= degree;
  t.filletCornerSpec2 *= degree;
}

// Moves the block into the slot its id names; false for an id outside the database (damage).
bool afr_store_shape_signature(Block& block, size_t count) {
  if (block.shape.id < 0 || static_cast<size_t>(block.shape.id) >= count) return false;
  ShapeDatabase& db = afr_shape_database();
  const size_t slot = static_cast<size_t>(block.shape.id);
  // A repeated id replaces what an earlier block stored in the slot. The slot of an id that never
  // occurs keeps its default values.
  db.shapes[slot] = std::move(block.shape);
  db.sideGroups[slot] = std::move(block.sides);
  db.angleGroups[slot] = std::move(block.angles);
  db.edgeNames[slot] = std::move(block.names);
  return true;
}

// The member pointer picks the count to index by. Keys appear in order of first use: counts 4, 0,
// 4 give key 4 with slots 0 and 2, then key 0 with slot 1. The holders are addresses inside
// db.shapes and are valid only while that vector keeps its storage.
int BuildIndex(std::vector<SHAPE_INDEX_ENTRY>& index, int REF_SHAPE::*count) {
  ShapeDatabase& db = afr_shape_database();
  index.clear();
  for (const REF_SHAPE& s : db.shapes) {
    const int key = s.*count;
    if (std::none_of(index.begin(), index.end(),
                     [key](const SHAPE_INDEX_ENTRY& e) { return e.key == key; })) {
      index.push_back({key, {}});
    }
  }
  for (SHAPE_INDEX_ENTRY& entry : index) {
    for (const REF_SHAPE& s : db.shapes) {
      if (s.*count == entry.key) entry.holders.push_back(&s);
    }
  }
  return 1;
}

}  // namespace

ShapeDatabase& afr_shape_database() {
  static ShapeDatabase db;
  return db;
}

void afr_set_default_shape_tolerances() {
  ShapeTolerances& t = afr_shape_database().tolerances;
  t = ShapeTolerances();
  ConvertAngles(t);
}

int afr_read_shape_tolerances(std::FILE* file) {
  ShapeDatabase& db = afr_shape_database();
  // NaN marks a value that was not read. It fails every range test, so the default stays in place
  // and its message is added.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double v[9] = {nan, nan, nan, nan, nan, nan, nan, nan, nan};
  Text text;
  if (text.Load(file)) {
    bool ok = true;
    for (int line = 0; line < 3 && ok; ++line) {
      // The first failure ends both loops, so the values after it stay NaN and take their
      // defaults.
      for (int k = 0; k < 3 && ok; ++k) ok = text.Real(v[line * 3 + k]);
      ok = ok && text.Skip();
    }
  }
  ShapeTolerances& t = db.tolerances;
  t = ShapeTolerances();
  auto take = [&](double value, double low, double high, double& slot, const char* message) {
    if (InRange(value, low, high)) {
      slot = value;
    } else {
      db.diagnostics += message;
    }
  };
  take(v[0], 1e-6, 0.1, t.dimtol, "\nDIMTOL value out of range; default value (0.001) taken");
  take(v[1], 0.01, 2, t.angtol, "\nANGTOL value out of range; default value (0.05) taken");
  take(v[2], 1e-6, 0.01, t.divtol, "\nDIVTOL value out of range; default value (0.001) taken");
  take(v[3], 1e-6, 0.8, t.chamferTol,
       "\nCHAMFER_TOL value out of range; default value (0.4) taken");
  take(v[6], 1e-6, 0.8, t.filletTol, "\nFILLET_TOL value out of range; default value (0.2) taken");
  take(v[4], 5, 165, t.chamfCornerSpec1,
       "\nCHAMF_CORNER_ANG_SPEC1 value out of range; default\t\tvalue (90) taken");
  take(v[5], 5, 165, t.chamfCornerSpec2,
       "\nCHAMF_CORNER_ANG_SPEC2 value out of range; default\t\tvalue (90) taken");
  // A pair in the wrong order is dropped as a whole and without a message: 120 and 60 become 90
  // and 90. The same happens when 120 is good but its partner fell back to 90.
  if (t.chamfCornerSpec1 > t.chamfCornerSpec2) t.chamfCornerSpec1 = t.chamfCornerSpec2 = 90.0;
  take(v[7], 5, 165, t.filletCornerSpec1,
       "\nFILLET_CORNER_ANG_SPEC1 value out of range; default\t\tvalue (90) taken");
  take(v[8], 5, 165, t.filletCornerSpec2,
       "\nFILLET_CORNER_ANG_SPEC2 value out of range; default\t\tvalue (90) taken");
  if (t.filletCornerSpec1 > t.filletCornerSpec2) t.filletCornerSpec1 = t.filletCornerSpec2 = 90.0;
  ConvertAngles(t);
  return 1;
}

int afr_read_shape_database(std::FILE* signatures, std::FILE* tolerances) {
  ShapeDatabase& db = afr_shape_database();
  // Clears shapes, indexes, tolerances and diagnostics together, so no index entry is left
  // pointing at shapes from an earlier read.
  db = ShapeDatabase();
  if (!signatures) {
    db.diagnostics += "CANNOT OPEN SIGNATURE DATA-BASE FILE\n";
    afr_set_default_shape_tolerances();
    return SHAPE_DB_NO_FILE;
  }
  if (tolerances) {
    (void)afr_read_shape_tolerances(tolerances);
    std::fclose(tolerances);
  } else {
    db.diagnostics += "\nCANNOT OPEN SHAPE.INI; DEFAULT INITIALIZATION VALUES ASSUMED";
    afr_set_default_shape_tolerances();
  }
  Text text;
  long n = 0;
  if (!text.Load(signatures) || !text.Integer(n) || n < 0 || n > kMaxShapes || !text.Skip()) {
    return SHAPE_DB_MALFORMED;
  }
  db.diagnostics += "\nReading shapes...No of Shapes is " + std::to_string(n) + "\n";
  if (n == 0) {
    db.diagnostics += "\nEMPTY SHAPE SIGNATURE DATABASE.";
    return SHAPE_DB_OK;
  }
  const size_t count = static_cast<size_t>(n);
  // All slots exist before the first block is read, so blocks may come in any id order and the
  // shapes no longer move once the indexes point at them.
  db.shapes.resize(count);
  db.sideGroups.resize(count);
  db.angleGroups.resize(count);
  db.edgeNames.resize(count);
  for (size_t i = 0; i < count; ++i) {
    Block block;
    const int result = afr_read_shape_signature(text, static_cast<int>(i), block, db.diagnostics);
    // On an error the blocks stored so far stay in their slots, while both indexes are still
    // empty.
    if (result != SHAPE_DB_OK) return result;
    if (!afr_store_shape_signature(block, count)) return SHAPE_DB_MALFORMED;
  }
  (void)afr_build_shape_index_by_linear();
  (void)afr_build_shape_index_by_circular();
  return SHAPE_DB_OK;
}

int afr_open_shape_database() {
  // A failed open is passed on as null, which the reader answers with SHAPE_DB_NO_FILE and default
  // tolerances.
  std::FILE* file = std::fopen("shape.sig", "rb");
  const int result = afr_read_shape_database(file, nullptr);
  if (file) std::fclose(file);
  return result;
}

int afr_build_shape_index_by_linear() {
  return BuildIndex(afr_shape_database().byLinear, &REF_SHAPE::linear);
}

int afr_build_shape_index_by_circular() {
  return BuildIndex(afr_shape_database().byCircular, &REF_SHAPE::circular);
}

void afr_dump_ref_shape(std::ostream& out, const REF_SHAPE& s) {
  out << "\n id number:" << s.id << "\n name:" << s.name << "\n open:" << s.open
      << "\n number of linear seg.:" << s.linear << "\n number of circular seg.:" << s.circular
      << "\n boundary type:" << s.boundaryType << "\n cxcv:" << s.cxcv;
}

void afr_dump_shape_groups(std::ostream& out, const SHAPE_GRP_SET& set) {
  for (size_t j = 0; j < set.groups.size(); ++j) {
    for (int m : set.groups[j].members) out << " " << m;
    // Writes the relation between two groups but not the closing '\0': {1, 2} and {3} joined by
    // '=' print as " 1 2= 3".
    if (j + 1 < set.groups.size() && j < set.relations.size()) out << set.relations[j];
  }
  out << "\n";
}

void afr_dump_edge_names(std::ostream& out, const SHAPE_EDGE_NAMES& names) {
  for (const SHAPE_EDGE_NAME& e : names.entries) out << "\n" << e.name << " " << e.edge;
}
