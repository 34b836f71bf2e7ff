/*
 * Builds candidates for the pattern tests, maps pattern members back to indices, and records the
 * notifications of a search. The host callback is a plain static function, so it reaches the
 * current recorder through a static pointer; nested recorders have to end in reverse order.
 */
#include "PatternTestSupport.h"

#include "pattern/FRPatternMessages.h"
#include "base/messages/FRNotificationHub.h"

#include <cstdarg>

namespace pattern_test {

TestTrait::TestTrait(const FRPosition& position, double size, const FRVector* direction) {
  for (int i = 0; i < 3; ++i) m_position[i] = position[i];
  FRParamDoubleList sizes;
  sizes.append(size);
  FRParamVectorList vectors;
  if (direction) vectors.append(PVect{{direction->x(), direction->y(), direction->z()}});
  m_parameter = std::make_unique<FRPatternFeatureParameter>(&sizes, nullptr, &vectors, nullptr);
}

Traits MakeTraits(std::initializer_list<FRPosition> positions, double size) {
  Traits traits;
  for (const FRPosition& p : positions) Add(traits, p, size);
  return traits;
}

void Add(Traits& traits, const FRPosition& position, double size) {
  traits.push_back(std::make_unique<TestTrait>(position, size));
}

FRPatternTraitList ListOf(const Traits& traits) {
  FRPatternTraitList list;
  for (const auto& t : traits) list.append(t.get());
  return list;
}

std::vector<int> MemberIndices(const FRPatternTraitList& members, const Traits& traits) {
  std::vector<int> indices;
  for (int i = 0; i < members.num_entry(); ++i) {
    // Starts at -2 for a real entry, which stays if no trait matches; a null entry skips the
    // search and keeps -1.
    int index = members[i] ? -2 : -1;
    for (std::size_t k = 0; k < traits.size() && members[i]; ++k) {
      if (traits[k].get() == members[i]) index = static_cast<int>(k);
    }
    indices.push_back(index);
  }
  return indices;
}

RecordingHost* RecordingHost::s_active = nullptr;

RecordingHost::RecordingHost(int stopAt)
    : m_stopAt(stopAt), m_previous(s_active), m_registration(&RecordingHost::Function) {
  s_active = this;
}

// Runs before m_registration is destroyed, as members go after the destructor body.
RecordingHost::~RecordingHost() { s_active = m_previous; }

int RecordingHost::Count(int code) const {
  int n = 0;
  for (const Call& c : m_calls) n += c.code == code ? 1 : 0;
  return n;
}

int RecordingHost::Function(int code, ...) {
  va_list args;
  va_start(args, code);
  // Reads exactly one pointer after the code, so each notification must pass one.
  void* data = va_arg(args, void*);
  va_end(args);
  if (!s_active) return 1;
  // Taken before the call is stored, so the first call is number 0.
  const int number = static_cast<int>(s_active->m_calls.size());
  s_active->m_calls.push_back({code, data});
  return number == s_active->m_stopAt ? 0 : 1;
}

int PatternCallbackCode() {
  return FRPatternProgress.MessageCode(FRPatternProgressRows::PATTERN_CALLBACK);
}

}  // namespace pattern_test
