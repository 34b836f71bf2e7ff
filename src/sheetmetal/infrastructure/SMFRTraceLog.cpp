/*
 * Writes leveled trace text to one shared log file, or nowhere when the environment variable asks
 * for no trace. The dump functions and trace scopes fetch a stream by level and skip their output
 * when it is null. A character put into a stream passes its stream buffer, then PutChar, which
 * adds indentation and time at line starts, then the shared file buffer, which opens the file only
 * when it first drains. The single log object sits in a static slot, is made on first need and is
 * deleted at unload. Indentation is changed on every stream together, so nested scopes line up at
 * all levels.
 */
#include "sheetmetal/infrastructure/SMFRTraceLog.h"

#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kTraceLevelVariable = "KORFR_SMFR_TRACE_LEVEL";
constexpr const char* kTraceFileName = "SMFRLog.log";
constexpr const char* kLimitLine = "\n*** SMFRLog.log stopped here: size limit reached ***\n";

// The trace file: a buffer that opens its file when text first has to leave it. It creates
// or empties a regular file of that name and refuses anything else (a symbolic link, a
// device, a directory), so the trace can never be redirected into another file. Past the
// limit it writes one closing line and drops the rest.
class TraceFileBuf : public std::streambuf {
 public:
  TraceFileBuf(const char* path, std::size_t limit) : m_path(path), m_limit(limit) {
    setp(m_buffer, m_buffer + sizeof m_buffer);
  }
  TraceFileBuf(const TraceFileBuf&) = delete;
  TraceFileBuf& operator=(const TraceFileBuf&) = delete;
  ~TraceFileBuf() override {
    Drain();
    if (m_fd >= 0) ::close(m_fd);
  }

 protected:
  // Draining resets the put pointers even when nothing could be written, so there is room for c
  // afterwards. It reports success after a failed or stopped write too: tracing loses text rather
  // than putting the stream above into an error state.
  int_type overflow(int_type c) override {
    Drain();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    Drain();
    return 0;
  }

 private:
  // Empties the buffer into the file, cut at the limit. With a limit of 5000, a first drain of
  // 4096 bytes goes out whole and leaves room for 904; a second of 4096 writes 904 bytes, then the
  // closing line, and sets m_stopped. Text that ends exactly on the limit also brings the closing
  // line, which itself comes on top of the limit.
  void Drain() {
    const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
    setp(m_buffer, m_buffer + sizeof m_buffer);
    if (n == 0 || m_stopped) return;
    if (!Open()) return;
    std::size_t room = m_limit > m_written ? m_limit - m_written : 0;
    WriteAll(m_buffer, n < room ? n : room);
    if (n >= room) {
      WriteAll(kLimitLine, std::strlen(kLimitLine));
      m_stopped = true;
    }
  }
  // Opens the file once. A failure is remembered in m_failed, so later drains drop their text
  // without trying again.
  bool Open() {
    if (m_fd >= 0) return true;
    if (m_failed) return false;
    const int fd = ::open(m_path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    struct stat st {};
    // The file is emptied here and not by an O_TRUNC flag on open, because its type must be
    // checked before its content is touched.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
      if (fd >= 0) ::close(fd);
      m_failed = true;
      return false;
    }
    m_fd = fd;
    return true;
  }
  // Repeats until all n bytes are out, since write may take only part of them. A signal
  // interruption is retried; another error, or a write of nothing, stops the trace for good.
  void WriteAll(const char* data, std::size_t n) {
    while (n > 0) {
      const ssize_t done = ::write(m_fd, data, n);
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) {
        m_stopped = true;
        return;
      }
      data += done;
      n -= static_cast<std::size_t>(done);
      m_written += static_cast<std::size_t>(done);
    }
  }

  // Only the pointer is kept, so the path text must outlive this buffer.
  const char* m_path;
  std::size_t m_limit;
  int m_fd = -1;
  bool m_failed = false;
  bool m_stopped = false;
  std::size_t m_written = 0;
  char m_buffer[4096];
};

// A function-local static is ready even when another file's static initialiser asks for the log
// before this file's own statics are built.
SMFRTraceLog*& TraceLogSlot() {
  static SMFRTraceLog* log = nullptr;
  return log;
}

// Built while the library loads, so the level is read then; destroyed once at unload.
struct TraceLogLifetime {
  TraceLogLifetime() {
    // The slot may already be filled by an earlier SMFRGetTraceLog call; that log is then kept.
    if (!TraceLogSlot()) TraceLogSlot() = new SMFRTraceLog();
  }
  ~TraceLogLifetime() {
    delete TraceLogSlot();
    TraceLogSlot() = nullptr;
  }
};
TraceLogLifetime traceLogLifetime;

const char* OrientationName(const int* orientation) {
  if (*orientation == 1) return "SMFR_ORIENTATION_POSITIVE";
  if (*orientation == -1) return "SMFR_ORIENTATION_NEGATIVE";
  return "SMFR_ORIENTATION_UNKNOWN";
}

// Handle is the topology class wrapped round each integer tag to get its persistent tag. The
// separator also follows the last one.
template <class Handle>
void WriteTags(std::ostream& out, const AFRList<int>& tags) {
  for (int i = 0; i < tags.num_entry(); ++i) out << Handle(tags[i]).GetPersistentTag() << " , ";
}

}  // namespace

// ---- Stream buffer and message log ----

SMFRLogStreamBuf::int_type SMFRLogStreamBuf::overflow(int_type c) {
  // A null result from PutChar, as for a dropped line end, counts as success; only EOF is passed
  // on as failure.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const int put = m_owner->PutChar(traits_type::to_char_type(c));
  return put == EOF ? traits_type::eof() : traits_type::not_eof(c);
}

SMFRFileMessageLog::SMFRFileMessageLog(std::ostream& target) : std::ostream(nullptr), m_buf(this) {
  // The base stream is built before m_buf exists, so it starts with no buffer and in a bad state.
  // Setting the buffer here also clears that state; without it nothing would be written.
  rdbuf(&m_buf);
  SetTarget(target);
}

// The copy writes to the same target with the same depth and settings, but through its own m_buf,
// which calls back to the copy. It starts as if in mid-line, so its first line gets no prefix.
SMFRFileMessageLog::SMFRFileMessageLog(const SMFRFileMessageLog& other)
    : std::basic_ios<char>(),
      std::ostream(nullptr),
      ISMFRMessageLog(other),
      m_depth(other.m_depth),
      m_buf(this),
      m_target(other.m_target),
      m_indentation(other.m_indentation),
      m_timeStamp(other.m_timeStamp),
      m_atLineStart(0),
      m_inPrefix(0) {
  rdbuf(&m_buf);
}

SMFRFileMessageLog::~SMFRFileMessageLog() { m_target = nullptr; }

std::streambuf* SMFRFileMessageLog::SetTarget(std::ostream& target) {
  // Only the target's buffer is kept, not owned; it must stay alive while this log writes.
  m_target = target.rdbuf();
  return m_target;
}

// The depth stops at 0, so surplus unindenting is forgotten: from depth 1, Unindent(3) gives 0 and
// a following Indent(3) gives 3, not 1.
int SMFRFileMessageLog::Indent(int n) {
  m_depth += n;
  if (m_depth < 0) m_depth = 0;
  return m_depth;
}

int SMFRFileMessageLog::Unindent(int n) { return Indent(-n); }

// The prefix waits for the first character of the next line, so a depth change made between two
// lines already applies to the second.
int SMFRFileMessageLog::PutChar(int c) {
  if (m_atLineStart) {
    // Cleared before the prefix is written, because the time text comes back through PutChar and
    // would otherwise start another prefix.
    m_atLineStart = 0;
    WriteLinePrefix();
  }
  int result = 0;
  // The time text's own line end arrives inside the prefix and is dropped.
  if (!(c == '\n' && m_inPrefix)) result = PutToTarget(c);
  if (c == '\n' && !m_inPrefix) m_atLineStart = 1;
  return result;
}

void SMFRFileMessageLog::WriteLinePrefix() {
  m_inPrefix = 1;
  if (m_indentation) WriteIndentation();
  if (m_timeStamp) WriteTimeStamp();
  m_inPrefix = 0;
}

void SMFRFileMessageLog::WriteIndentation() {
  for (int i = 0; i < m_depth; ++i) PutToTarget('\t');
}

void SMFRFileMessageLog::WriteTimeStamp() {
  const std::time_t now = std::time(nullptr);
  char text[32] = {};
  if (ctime_r(&now, text)) *this << text;
  PutToTarget('\t');
}

int SMFRFileMessageLog::PutToTarget(int c) {
  if (!m_target) return EOF;
  const auto put = m_target->sputc(static_cast<char>(c));
  return std::char_traits<char>::eq_int_type(put, std::char_traits<char>::eof()) ? EOF : c;
}

// ---- The trace log ----

SMFRTraceLog::SMFRTraceLog(std::size_t limit) {
  // The name must be in place before the file buffer is made, which keeps a pointer to it.
  std::memcpy(m_fileName, kTraceFileName, std::strlen(kTraceFileName) + 1);
  m_level = ReadTraceLevel();
  if (m_level == 0) return;
  m_fileBuf = std::make_unique<TraceFileBuf>(m_fileName, limit);
  m_file = std::make_unique<std::ostream>(m_fileBuf.get());
  // Level 2 makes streams 1 and 2 and leaves the third null. All write through the same m_file, so
  // their lines appear in the order written.
  for (int k = 0; k < m_level; ++k) m_streams[k] = std::make_unique<SMFRFileMessageLog>(*m_file);
}

SMFRTraceLog::~SMFRTraceLog() {
  // The streams go first because they point into the file buffer, and m_file goes before the
  // buffer it uses.
  for (auto& stream : m_streams) stream.reset();
  Flush();
  m_file.reset();
  m_fileBuf.reset();
}

int SMFRTraceLog::ReadTraceLevel() {
  const char* text = std::getenv(kTraceLevelVariable);
  // The whole text must be one of the three digits: " 1", "01" and "1 " are level 0.
  if (!text || text[0] < '1' || text[0] > '3' || text[1] != '\0') return 0;
  return text[0] - '0';
}

SMFRFileMessageLog* SMFRTraceLog::GetStream(int level) const {
  if (level < 1 || level > 3) return nullptr;
  return m_streams[level - 1].get();
}

void SMFRTraceLog::Flush() {
  if (m_fileBuf) m_fileBuf->pubsync();
}

SMFRTraceLog& SMFRGetTraceLog() {
  if (!TraceLogSlot()) TraceLogSlot() = new SMFRTraceLog();
  return *TraceLogSlot();
}

void SMFRRestartTraceLog(std::size_t limit) {
  // The old log must be gone before the new one writes: its destructor drains into the same file,
  // which the new log empties on opening. Stream pointers fetched earlier are invalid after this
  // call. The new log reads the trace level again.
  delete TraceLogSlot();
  TraceLogSlot() = nullptr;
  TraceLogSlot() = new SMFRTraceLog(limit);
}

SMFRFileMessageLog* SMFRGetTraceStream(const int& level) {
  // Level 0 is served by stream 1; other levels outside 1 to 3 give null.
  if (level == 0) return SMFRGetTraceLog().GetStream(1);
  return SMFRGetTraceLog().GetStream(level);
}

void SMFRIndentTrace(int n) {
  SMFRGetTraceLog().ForEachStream([n](SMFRFileMessageLog& s) { s.Indent(n); });
}

void SMFRUnindentTrace(int n) {
  SMFRGetTraceLog().ForEachStream([n](SMFRFileMessageLog& s) { s.Unindent(n); });
}

// ---- Trace scope ----

SMFRTraceScope::SMFRTraceScope(const char* name, int step)
    : m_name(name ? name : ""), m_step(step) {}

SMFRTraceScope::~SMFRTraceScope() {
  // A scope that was never entered leaves the indentation alone and writes nothing.
  if (!m_entered) return;
  // Unindents before writing, so the exit line stands at the same depth as the entry line, which
  // was written before indenting.
  SMFRUnindentTrace(m_step);
  if (SMFRFileMessageLog* out = SMFRGetTraceLog().GetStream(1)) {
    *out << "Exited   " << m_name << std::endl;
  }
}

void SMFRTraceScope::Enter() {
  if (SMFRFileMessageLog* out = SMFRGetTraceLog().GetStream(1)) {
    *out << "Entered  " << m_name << std::endl;
  }
  SMFRIndentTrace(m_step);
  m_entered = 1;
}

// ---- Dump functions ----

void SMFRLogFaceTags(const AFRList<int>& faces, int level, int viewer) {
  SMFRFileMessageLog* out = SMFRGetTraceStream(level);
  // An empty list writes nothing, not even a line end; the labelled functions end the line
  // themselves in that case.
  if (!out || faces.num_entry() == 0) return;
  if (viewer) *out << "VIZ_SHOW_FACE ";
  WriteTags<MOD_FACE>(*out, faces);
  *out << std::endl;
}

void SMFRLogEdgeTags(const AFRList<int>& edges, int level, int viewer) {
  SMFRFileMessageLog* out = SMFRGetTraceStream(level);
  if (!out || edges.num_entry() == 0) return;
  if (viewer) *out << "VIZ_SHOW_EDGE ";
  WriteTags<MOD_EDGE>(*out, edges);
  *out << std::endl;
}

void SMFRLogFaceList(const char* label, const AFRList<int>& faces, int level, int viewer) {
  SMFRFileMessageLog* out = SMFRGetTraceStream(level);
  if (!out) return;
  if (viewer) *out << "VIZ_SHOW_FACE ";
  *out << (label ? label : "") << " : ";
  // Viewer 1 below: the viewer's command must stand right before the identifiers.
  if (faces.num_entry() > 0) {
    SMFRLogFaceTags(faces, level, 1);
  } else {
    *out << std::endl;
  }
}

void SMFRLogEdgeList(const char* label, const AFRList<int>& edges, int level, int viewer) {
  SMFRFileMessageLog* out = SMFRGetTraceStream(level);
  if (!out) return;
  if (viewer) *out << "VIZ_SHOW_EDGE ";
  *out << (label ? label : "") << " : ";
  if (edges.num_entry() > 0) {
    // Unlike the face version, this passes viewer on, so with viewer 0 no viewer command appears
    // in the line.
    SMFRLogEdgeTags(edges, level, viewer);
  } else {
    *out << std::endl;
  }
}

void SMFRLogPosition(const char* label, const FRPosition& position, int level) {
  SMFRFileMessageLog* out = SMFRGetTraceStream(level);
  if (!out) return;
  *out << (label ? label : "") << " : " << position.x() << " , " << position.y() << " , "
       << position.z() << std::endl;
}

void SMFRLogPosition(const char* label, const FRVector& vector, int level) {
  SMFRLogPosition(label, FRPosition(vector.x(), vector.y(), vector.z()), level);
}

void SMFRLogClueSupportFaces(const FRMap<int, AFRList<int>*>& supports, const MOD_FACE& clueFace,
                             const int& tabs, int level) {
  SMFRFileMessageLog* out = SMFRGetTraceStream(level);
  AFRList<int>* faces = nullptr;
  // Nothing is written when the map has no entry for the clue face or holds a null list for it.
  if (!out || !supports.Lookup(clueFace.data(), faces) || !faces) return;
  for (int i = 0; i < tabs; ++i) *out << "\t";
  *out << "Support Faces for feature clue face " << clueFace.GetPersistentTag() << " : ";
  for (int i = 0; i < faces->num_entry(); ++i) {
    *out << MOD_FACE((*faces)[i]).GetPersistentTag() << " ,  ";
  }
  *out << std::endl;
}

void SMFRLogFaceMap(const FRMap<int, AFRList<int>*>& map, const int& tabs, int level) {
  SMFRFileMessageLog* out = SMFRGetTraceStream(level);
  if (!out) return;
  for (int i = 0; i < tabs; ++i) *out << "\t";
  auto pos = map.GetStartPosition();
  while (pos) {
    int face = 0;
    AFRList<int>* faces = nullptr;
    map.GetNextAssoc(pos, face, faces);
    *out << "VIZ_SHOW_FACE "
         << "Key Face: " << MOD_FACE(face).GetPersistentTag() << std::endl;
    // The value lists go to the level 3 stream whatever level was passed; the key lines go to the
    // requested one. A null list is logged as an empty one.
    SMFRLogFaceList("Value FaceList: ", faces ? *faces : AFRList<int>(), 3, 1);
  }
}

void SMFRLogSupportFeatures(const char* label, const AFRList<SMFRFeatureData*>& features,
                            const AFRList<int*>& orientations, int level) {
  SMFRFileMessageLog* out = SMFRGetTraceStream(level);
  // The two lists are read in parallel, orientation i belonging to feature i, so differing counts
  // write nothing at all.
  if (!out || features.num_entry() != orientations.num_entry()) return;
  *out << (label ? label : "") << std::endl;
  *out << "Number of support features : " << features.num_entry() << std::endl;
  for (int i = 0; i < features.num_entry(); ++i) {
    SMFRFeatureData* feature = features[i];
    const int* orientation = orientations[i];
    // Skipped entries still use up their number: with the second of three null, the output shows 1
    // and 3.
    if (!feature || !orientation) continue;
    *out << "Support Feature : " << i + 1 << std::endl;
    // This shifts the streams of all levels, so it must be undone before the next feature.
    SMFRIndentTrace(1);
    *out << "Feature Id : " << feature->GetFeatureId() << std::endl;
    *out << OrientationName(orientation) << std::endl;
    SMFRUnindentTrace(1);
  }
}

void SMFRLogFeatures(const char* label, const AFRList<SMFRFeatureData*>& features, int level,
                     int dumpArgument) {
  SMFRFileMessageLog* out = SMFRGetTraceStream(level);
  if (!out) return;
  *out << (label ? label : "") << std::endl;
  for (int i = 0; i < features.num_entry(); ++i) {
    SMFRFeatureData* feature = features[i];
    if (!feature) continue;
    *out << "Feature Number : " << i + 1 << std::endl;
    *out << std::string(47, '-') << std::endl;
    feature->Dump(level, dumpArgument);
  }
}
