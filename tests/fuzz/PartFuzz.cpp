/*
 * Passes bytes to the kernel through a temporary file, asks each received part for its box, mass
 * properties and faults, then deletes the parts. The mutator is a separate entry that shapes the
 * next input: on an even draw it damages the text slightly, otherwise it leaves the work to
 * libFuzzer's own mutation.
 */
#include "PartFuzz.h"

#include "PartDamage.h"
#include "TempFile.h"

#include <cstring>
#include <random>
#include <string>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max);

namespace fr::fuzz {
namespace {

// A body read is measured and checked the way a host does; any answer will do.
void useBody(PK_BODY_t body) {
  PK_BOX_t box{};
  (void)PK_TOPOL_find_box(body, &box);
  PK_TOPOL_eval_mass_props_o_t options;
  double amount = 0, mass = 0;
  (void)PK_TOPOL_eval_mass_props(1, &body, 0.9, &options, &amount, &mass, nullptr, nullptr,
                                 nullptr);
  int faults = 0;
  (void)PK_BODY_check(body, nullptr, &faults, nullptr);
}

}  // namespace

void readPart(const uint8_t* data, size_t size, PK_TOKEN_t format, const char* extension) {
  const TempFile file(data, size, extension);
  if (file.path().empty()) return;
  PK_PART_receive_o_t options;
  options.format = format;
  int n = 0;
  PK_PART_t* parts = nullptr;
  if (PK_PART_receive(file.path().c_str(), &options, &n, &parts) == PK_ERROR_no_errors) {
    for (int i = 0; i < n; ++i) useBody(parts[i]);
    (void)PK_ENTITY_delete(n, parts);
  }
  // Runs after a failed receive too; the array is freed apart from the parts, which the delete
  // above handles.
  PK_MEMORY_free(parts);
}

size_t mutatePart(uint8_t* data, size_t size, size_t max, unsigned seed) {
  std::mt19937 rng(seed);
  using fr::kernel_test::SlightDamage;
  constexpr SlightDamage kKinds[] = {SlightDamage::nudgeNumber, SlightDamage::flipSense,
                                     SlightDamage::repeatEntityLine, SlightDamage::dropEntityLine};
  if (rng() % 2 == 0) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fr::kernel_test::Damage damage =
        fr::kernel_test::damageSlightly(text, kKinds[rng() % 4], rng);
    // Unchanged text would make no new input and longer text would overrun the buffer of max
    // bytes, so both fall through to the byte mutation.
    if (damage.text != text && damage.text.size() <= max) {
      std::memcpy(data, damage.text.data(), damage.text.size());
      return damage.text.size();
    }
  }
  return LLVMFuzzerMutate(data, size, max);
}

}  // namespace fr::fuzz
