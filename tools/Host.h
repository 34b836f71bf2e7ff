#pragma once

// What every verb of the host program shares: kernel calls that throw on failure, arrays the
// kernel hands out, JSON text, reading a part (or building the sample part), and the face
// index a person finds in a viewer.

#include "kernel/pk.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace fabscape {

// Exit codes.
constexpr int kFailed = 1;   // the part could not be read, measured or recognised
constexpr int kBadArgs = 2;  // the command line is wrong

class KernelError {
 public:
  KernelError(const char* what, PK_ERROR_code_t code) : what_(what), code_(code) {}
  [[nodiscard]] const char* what() const { return what_; }
  [[nodiscard]] PK_ERROR_code_t code() const { return code_; }

 private:
  const char* what_;
  PK_ERROR_code_t code_;
};

void check(PK_ERROR_code_t code, const char* what);

// An array the kernel handed out, released on leaving the scope.
template <typename T>
class Owned {
 public:
  Owned() = default;
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { PK_MEMORY_free(data_); }
  T** out() { return &data_; }
  [[nodiscard]] std::vector<T> take(int n) const {
    return data_ ? std::vector<T>(data_, data_ + n) : std::vector<T>();
  }

 private:
  T* data_ = nullptr;
};

template <typename Ask>
std::vector<int> tags(Ask&& ask, const char* what) {
  int n = 0;
  Owned<int> array;
  check(ask(&n, array.out()), what);
  return array.take(n);
}

// JSON pieces: a number (null when not finite), a quoted and escaped string, an array of
// integers.
std::string number(double value);
std::string quoted(const std::string& text);
std::string intArray(const std::vector<int>& values);

// A part as read: its bodies, and each face's 1-based index in the file's face order.
struct Part {
  std::string name;  // the file as given; empty for the sample part
  std::vector<PK_BODY_t> bodies;
  std::map<PK_FACE_t, int> faceIndex;

  // The file's faces the reader left out of the bodies (sheets beside solids), by index.
  std::vector<int> leftOut;

  // The index of a face, or 0 for a face the file did not have (one a change made).
  [[nodiscard]] int indexOf(PK_FACE_t face) const;
  [[nodiscard]] std::vector<int> indicesOf(const std::vector<PK_FACE_t>& faces) const;
  // The file as named in messages.
  [[nodiscard]] std::string label() const { return name.empty() ? "sample part" : name; }
};

// The document's first fields: "part" (the file, null for the sample part), when the
// reader left faces of the file out of the bodies, "left_out" with them and why, and when
// the part is below the size the library's tolerances serve, "below_size" (sizeNote).
std::string partFields(const Part& part);

// The comparison and recognition tolerances are lengths (FR_RESABS, a tenth of a millimetre):
// on a part not much larger they cannot tell its faces and features apart. For such a part,
// {"size": its box diagonal, "served": the smallest size served, "why": ...}; else empty.
std::string sizeNote(const Part& part);

// Reads PART, or builds the sample part when PART is empty. On failure prints why on stderr
// and returns false.
bool loadPart(const std::string& name, Part& part);

// Prints "fabscape: PROBLEM (fabscape --help shows the usage)" and returns kBadArgs.
int badArguments(const std::string& problem);

// Takes an argument that is none of the verb's own options as the PART: 0, or kBadArgs
// (with the problem printed) for an unknown option, a second part or an empty name.
int takePart(const std::string& arg, std::string& part);

// Whether writing output would replace the part file: the same path, the same file, or the
// same path once links, "." and ".." are resolved.
bool samePartFile(const std::string& part, const std::string& output);

// Checks -o OUT before any work: kBadArgs (with the problem printed) when OUT is the part read
// (the same file, or the same path once resolved) or has an extension the host does not
// write, kFailed when OUT exists and cannot be replaced; 0 when it may be written.
int checkOutput(const std::string& part, const std::string& output);

// Writes the part's bodies to path, as STEP (".stp", ".step") or BRep (".brep", ".brp"), by
// the extension (any case), through the kernel's safe save. On failure prints why on stderr
// and returns false; an existing file is then left as it was.
bool writePart(const Part& part, const std::string& path);
// Writes a finished JSON document to stdout; kFailed when stdout fails.
int printDocument(const std::string& json);

// The verbs. Each takes the arguments after its own name.
int runInspect(const std::vector<std::string>& args);
int runBlends(const std::vector<std::string>& args);
int runCompare(const std::vector<std::string>& args);
int runRecognize(const std::vector<std::string>& args);
int runAtomic(const std::vector<std::string>& args);
int runSheetMetal(const std::vector<std::string>& args);

int runUdf(const std::vector<std::string>& args);

// The user-defined feature templates of one run: the process-wide template sets are open for
// the scope; Load reads template files into them and loads them, or prints what is wrong
// with a file (its name and line) and answers false.
class UdfTemplates {
 public:
  UdfTemplates();
  UdfTemplates(const UdfTemplates&) = delete;
  UdfTemplates& operator=(const UdfTemplates&) = delete;
  ~UdfTemplates();
  bool Load(const std::vector<std::string>& paths) const;
};
int runExtrude(const std::vector<std::string>& args);
int runRevolve(const std::vector<std::string>& args);

}  // namespace fabscape
