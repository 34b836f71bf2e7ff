#pragma once

// The trace log of sheet-metal recognition: an indented, levelled text trace in
// "SMFRLog.log" in the working directory.
//
// The level (0 to 3) is read from "KORFR_SMFR_TRACE_LEVEL" when the library loads: exactly
// "1", "2" or "3" give that level, anything else (unset, "0", " 1", "01", "4") gives 0 and no
// file is ever touched. At a level n above 0 one stream exists for each level 1 to n, all
// writing into the one file; a message of level k goes only to the level-k stream (level 0
// counts as 1) and is dropped when that stream does not exist.
//
// The file is created (or emptied) when the first character reaches it, not at load, so
// loading the library has no effect on the file system; it is opened without following a
// symbolic link and only when it is a regular file, and it stops growing at
// kTraceLimitBytes within one run (a last line says so). A file that cannot be opened loses
// the trace silently; recognition goes on. Lines reach the disk as the file's buffer fills
// and when the log is destroyed, not at every line end. Single caller thread.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRUnitVector.h"
#include "base/geometry/FRVector.h"

#include <cstddef>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

class MOD_FACE;
class SMFRFeatureData;
class SMFRFileMessageLog;

// The size at which the trace file stops growing, in bytes.
constexpr std::size_t kTraceLimitBytes = std::size_t{32} << 20;

// The receiver of the characters of a message log.
class ISMFRMessageLog {
 public:
  ISMFRMessageLog() = default;
  ISMFRMessageLog(const ISMFRMessageLog&) = default;
  ISMFRMessageLog& operator=(const ISMFRMessageLog&) = default;
  virtual ~ISMFRMessageLog() = default;

  // Writes one character: its value, end-of-file when the target refused it, or 0 for a
  // line feed swallowed inside a line prefix.
  virtual int PutChar(int c) = 0;
};

// A stream buffer without a buffer area: every character written to the stream goes to the
// owning log's PutChar, one by one. It cannot be read, and its sync does nothing.
class SMFRLogStreamBuf : public std::streambuf {
 public:
  explicit SMFRLogStreamBuf(SMFRFileMessageLog* owner) : m_owner(owner) {}
  SMFRLogStreamBuf(const SMFRLogStreamBuf&) = delete;
  SMFRLogStreamBuf& operator=(const SMFRLogStreamBuf&) = delete;
  ~SMFRLogStreamBuf() override = default;

 protected:
  int_type overflow(int_type c) override;
  int_type underflow() override { return traits_type::eof(); }

 private:
  SMFRFileMessageLog* m_owner;
};

// One level's stream: text written to it reaches the target stream buffer with a prefix
// before the first character of every line: one tab per unit of depth (when indentation is
// on), then, when the time prefix is on, the 24 characters of the local time and a tab.
class SMFRFileMessageLog : public std::ostream, public ISMFRMessageLog {
 public:
  explicit SMFRFileMessageLog(std::ostream& target);
  // Takes the other's target, depth and switches; starts outside a line and a prefix.
  SMFRFileMessageLog(const SMFRFileMessageLog& other);
  SMFRFileMessageLog& operator=(const SMFRFileMessageLog&) = delete;
  ~SMFRFileMessageLog() override;

  // The stream's buffer becomes the target; returns it.
  std::streambuf* SetTarget(std::ostream& target);

  // Depth changes; the depth never goes below 0. Both answer the new depth.
  int Indent(int n);
  int Unindent(int n);
  int GetDepth() const { return m_depth; }
  void ResetIndent() { m_depth = 0; }
  void DisableIndentation() { m_indentation = 0; }
  void EnableIndentation() { m_indentation = 1; }
  void DisableTimeStamp() { m_timeStamp = 0; }
  void EnableTimeStamp() { m_timeStamp = 1; }

  int PutChar(int c) override;

 private:
  void WriteLinePrefix();
  void WriteIndentation();
  void WriteTimeStamp();
  int PutToTarget(int c);

  int m_depth = 0;
  SMFRLogStreamBuf m_buf;
  std::streambuf* m_target = nullptr;
  int m_indentation = 1;
  int m_timeStamp = 0;
  int m_atLineStart = 1;
  int m_inPrefix = 0;
};

// The trace log of the process: built when the library loads, destroyed when it unloads.
class SMFRTraceLog {
 public:
  // Reads the level and, above 0, makes the level streams over the (not yet opened) file
  // "SMFRLog.log" of the working directory, which stops growing at limit bytes.
  explicit SMFRTraceLog(std::size_t limit = kTraceLimitBytes);
  SMFRTraceLog(const SMFRTraceLog&) = delete;
  SMFRTraceLog& operator=(const SMFRTraceLog&) = delete;
  ~SMFRTraceLog();

  // The level of "KORFR_SMFR_TRACE_LEVEL" now: 1, 2 or 3 for exactly that text, else 0.
  static int ReadTraceLevel();

  int GetLevel() const { return m_level; }
  // The stream of level 1, 2 or 3; null when it does not exist.
  SMFRFileMessageLog* GetStream(int level) const;
  // Every existing stream, for indenting them all together.
  template <class Visit>
  void ForEachStream(Visit&& visit) const {
    for (const auto& stream : m_streams) {
      if (stream) visit(*stream);
    }
  }
  // Writes what the file's buffer holds to the file.
  void Flush();

 private:
  std::unique_ptr<SMFRFileMessageLog> m_streams[3];
  int m_level = 0;
  char m_fileName[12] = {};
  std::unique_ptr<std::streambuf> m_fileBuf;
  std::unique_ptr<std::ostream> m_file;
};

// The process's trace log; never null once the library is loaded.
SMFRTraceLog& SMFRGetTraceLog();
// Destroys the trace log (its file written and closed) and builds it again, reading the
// level anew: for hosts and tests that change the variable after loading.
void SMFRRestartTraceLog(std::size_t limit = kTraceLimitBytes);

// The stream of a message of the level: 0 and 1 the level-1 stream, 2 and 3 their own;
// null for any other level and for a stream that does not exist.
SMFRFileMessageLog* SMFRGetTraceStream(const int& level);

// Indents (unindents) every existing level stream by n.
void SMFRIndentTrace(int n);
void SMFRUnindentTrace(int n);

// A traced operation's scope: Enter writes "Entered  " and the name on the level-1 stream
// and indents every stream by the step; the destructor, when entered, undoes the indent and
// writes "Exited   " and the name, also when an exception passes.
class SMFRTraceScope {
 public:
  SMFRTraceScope(const char* name, int step);
  SMFRTraceScope(const SMFRTraceScope&) = delete;
  SMFRTraceScope& operator=(const SMFRTraceScope&) = delete;
  ~SMFRTraceScope();

  void Enter();

 private:
  std::string m_name;
  int m_step;
  int m_entered = 0;
};

// Dump functions. A level selects the stream as SMFRGetTraceStream does and nothing is
// written without it; faces and edges are written by persistent identifier; viewer set puts
// the debug viewer's command before the identifiers.
void SMFRLogFaceTags(const AFRList<int>& faces, int level, int viewer);
void SMFRLogEdgeTags(const AFRList<int>& edges, int level, int viewer);
void SMFRLogFaceList(const char* label, const AFRList<int>& faces, int level, int viewer);
void SMFRLogEdgeList(const char* label, const AFRList<int>& edges, int level, int viewer);
void SMFRLogPosition(const char* label, const FRPosition& position, int level);
void SMFRLogPosition(const char* label, const FRVector& vector, int level);
// The support faces of a clue face, behind tabs tab stops.
void SMFRLogClueSupportFaces(const FRMap<int, AFRList<int>*>& supports, const MOD_FACE& clueFace,
                             const int& tabs, int level);
// Every key face with its face list.
void SMFRLogFaceMap(const FRMap<int, AFRList<int>*>& map, const int& tabs, int level);
// Support features with their orientations; nothing when the two lists differ in length.
void SMFRLogSupportFeatures(const char* label, const AFRList<SMFRFeatureData*>& features,
                            const AFRList<int*>& orientations, int level);
// Every record numbered from 1 (null entries skipped but counted), each followed by its dump.
void SMFRLogFeatures(const char* label, const AFRList<SMFRFeatureData*>& features, int level,
                     int dumpArgument);
