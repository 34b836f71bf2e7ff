/*
 * Saves a template to a tagged text file and loads a face-set template back. Writing goes to a
 * temporary file that replaces the target once all output has succeeded; reading walks the tokens,
 * lets the template read its own body from the same reader, and hands the result over at the very
 * end. Both run inside Guarded, so an exception becomes the entry function's error row.
 */
#include "userfeature/UdfTemplateFile.h"

#include "userfeature/UdfFacesetTemplate.h"
#include "userfeature/UdfMessages.h"
#include "userfeature/UdfSession.h"
#include "userfeature/detail/UdfText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using fr::userfeature::Guarded;
using fr::userfeature::UdfErrorOutcome;

namespace {

FROutcome CannotCreate() {
  return UdfErrorOutcome(FRUdfErrorRows::UDF_ERROR_cannot_create_template);
}

// Closes the input on each way out of the reading function, refusals and exceptions included.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Writes into a new private file beside the target, then renames it over the target.
bool WriteThroughTemp(const std::string& path, const UdfTemplateBase& t) {
  // mkstemp overwrites the six X's in place, so temp holds the real file name afterwards. Staying
  // in the target's directory keeps the rename within one directory.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  // mkstemp makes the file private; give it the permissions a plain create would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  (void)::fchmod(fd, 0666 & ~mask);
  std::FILE* f = ::fdopen(fd, "w");
  // Until fdopen succeeds the descriptor is still ours to close; after that fclose closes it.
  if (!f) {
    ::close(fd);
    std::remove(temp.c_str());
    return false;
  }
  bool ok = true;
  try {
    std::fputs("  <udf_feature>\n", f);
    std::fprintf(f, "     <feature_type> %s </feature_type>\n", t.GetTypeName());
    t.Write(f);
    std::fputs("  </udf_feature>\n", f);
    // ferror also catches a write that failed earlier, which the flush alone might not report.
    ok = std::fflush(f) == 0 && !std::ferror(f);
  } catch (...) {
    // The temporary file must be gone before the exception travels on to Guarded.
    std::fclose(f);
    std::remove(temp.c_str());
    throw;
  }
  // fclose stands first in the test so that the file is closed even when ok is already false; it
  // can also report a late write error.
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace

FROutcome UdfWriteTemplate(UdfTemplateBase* t, const char* path) {
  return Guarded(
      [t, path] {
        if (!t || !path || !*path || !t->GetTypeName()) return CannotCreate();
        return WriteThroughTemp(path, *t) ? FROutcome() : CannotCreate();
      },
      FRUdfErrorRows::UDF_ERROR_exception);
}

FROutcome UdfReadTemplate(const char* path, UdfTemplateBase** out, UdfReadFault* fault) {
  return Guarded(
      [path, out, fault] {
        // Every refusal passes through here, so the fault details and the error row stay together.
        const auto refuse = [fault](int line, const std::string& what) {
          if (fault) {
            fault->line = line;
            fault->what = what;
          }
          return CannotCreate();
        };
        if (!path || !*path || !out) return refuse(0, "no file named");
        const File file(std::fopen(path, "r"));
        if (!file) return refuse(0, std::strerror(errno));
        fr::userfeature::TokenReader in(file.get(), fr::userfeature::kMaxContainerToken);
        std::string t;
        if (!in.Next(t) || t != "<udf_feature>") {
          // An over-long first token has already recorded its own fault; an empty file or another
          // first word has not.
          if (!in.Faulty()) in.Fault("not a template file: it does not begin with <udf_feature>");
          return refuse(in.FaultLine(), in.FaultText());
        }
        std::unique_ptr<UdfTemplateBase> read;
        while (in.Next(t)) {
          if (t != "<feature_type>") continue;
          std::string type;
          if (!in.Next(type)) break;
          // The body of another template type is passed over token by token until the next type
          // tag.
          if (type != "UdfFaceset") continue;
          // A later face-set template replaces an earlier one, which goes.
          read = std::make_unique<UdfFacesetTemplate>();
          if (!read->Read(in)) break;
        }
        if (!in.Faulty() && !read) in.Fault("no face-set template in the file");
        // A fault refuses the file even when a template was read before it; read then deletes that
        // template and *out stays untouched.
        if (in.Faulty()) return refuse(in.FaultLine(), in.FaultText());
        *out = read.release();  // the caller's
        return FROutcome();
      },
      FRUdfErrorRows::UDF_ERROR_exception);
}
