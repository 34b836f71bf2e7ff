#include "userfeature/UdfFacesetTemplate.h"

#include "userfeature/detail/UdfText.h"

#include <string>

namespace {

// A feature's name may take 99 characters; tags and numbers fewer.
constexpr std::size_t kMaxBodyToken = 99;

}  // namespace

int UdfFacesetTemplate::Read(std::FILE* f) {
  fr::userfeature::TokenReader in(f, kMaxBodyToken);
  std::string t;
  if (!in.Next(t)) return 0;  // the "</feature_type>" before the body
  while (in.Next(t)) {
    if (t == "</faceset_feature>") return 1;
  }
  return 0;
}

void UdfFacesetTemplate::Write(std::FILE* f) const {
  if (!f) return;
  std::fputs("<faceset_feature>\n</faceset_feature>\n", f);
}
