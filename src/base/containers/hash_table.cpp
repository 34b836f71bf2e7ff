#include "base/containers/hash_table.h"

#include "base/values/FRAlloc.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {
// The slot arithmetic reads a key's bits as an unsigned number.
std::uintptr_t key_bits(void* key) { return reinterpret_cast<std::uintptr_t>(key); }
}  // namespace

hash_table::hash_table() { init(); }

hash_table::hash_table(const hash_table&) { init(); }

hash_table& hash_table::operator=(const hash_table& other) {
  if (this != &other) clear();
  return *this;
}

hash_table::~hash_table() { clear(); }

hash_table::hash_table(unsigned n, unsigned reserved) {
  init();
  if (n == 0) return;
  slots_ = static_cast<Slot*>(std::calloc(n, sizeof(Slot)));
  if (!slots_) throw std::bad_alloc();
  size_ = n;
  count_ = reserved;
}

void hash_table::init() {
  size_ = 0;
  count_ = 0;
  slots_ = nullptr;
}

void hash_table::clear() {
  std::free(slots_);
  init();
}

unsigned hash_table::fit_in_size(unsigned n) const { return n % size_; }

unsigned hash_table::hash_function(void* key) const {
  return fit_in_size(static_cast<unsigned>((key_bits(key) / 10) % size_));
}

unsigned hash_table::jump_index(unsigned s) const {
  unsigned step = size_ / 8 - 1;
  if (size_ / 8 == 1) step = size_ - 1;
  return fit_in_size(s + step);
}

unsigned hash_table::get_free_index(void* key) {
  unsigned s = hash_function(key);
  for (unsigned n = size_; n > 0 && slots_[s].value; --n) {
    Slot& slot = slots_[s];
    if (slot.key == key) slot.deleted = 1;
    if (slot.deleted) break;
    s = jump_index(s);
  }
  return s;
}

bool hash_table::rebuild(unsigned n) {
  auto* fresh = static_cast<Slot*>(std::calloc(n, sizeof(Slot)));
  if (!fresh) return false;
  Slot* old = slots_;
  const unsigned old_size = size_;
  slots_ = fresh;
  size_ = n;
  for (unsigned i = 0; i < old_size; ++i) {
    const Slot& from = old[i];
    if (!from.value || from.deleted) continue;
    Slot& to = slots_[get_free_index(from.key)];
    to.value = from.value;
    to.key = from.key;
    to.deleted = 0;
  }
  std::free(old);
  return true;
}

int hash_table::correct_size() {
  if (size_ * 0.5 > count_) return 1;
  // Few live entries: drop the dead ones at the same size rather than grow, so that churn
  // keeps the table bounded by a fixed multiple of its largest live population.
  unsigned live = 0;
  for (unsigned i = 0; i < size_; ++i)
    if (slots_[i].value && !slots_[i].deleted) ++live;
  if (size_ > 0 && live < size_ / 8) {
    if (!rebuild(size_)) return 0;
    count_ = 0;
    for (unsigned i = 0; i < size_; ++i)
      if (slots_[i].value) ++count_;
    return 1;
  }
  if (size_ > UINT_MAX / 8) return 0;
  return rebuild(size_ == 0 ? 8 : size_ * 8) ? 1 : 0;
}

void hash_table::add(void* value, void* key) {
  correct_size();
  if (count_ >= size_) return;
  Slot& slot = slots_[get_free_index(key)];
  slot.value = value;
  slot.key = key;
  slot.deleted = 0;
  ++count_;
}

unsigned hash_table::find_live(void* key) const {
  if (size_ == 0) return size_;
  unsigned s = hash_function(key);
  for (unsigned n = size_; n > 0; --n) {
    const Slot& slot = slots_[s];
    if (!slot.value) return size_;
    if (slot.key == key && !slot.deleted) return s;
    s = jump_index(s);
  }
  return size_;
}

void* hash_table::get(void* key) const {
  const unsigned s = find_live(key);
  return s < size_ ? slots_[s].value : nullptr;
}

int hash_table::remove(void* key) {
  const unsigned s = find_live(key);
  if (s >= size_) return 0;
  slots_[s].deleted = 1;
  return 1;
}

void* hash_table::getnext(unsigned& i) const {
  while (i < size_) {
    const Slot& slot = slots_[i++];
    if (slot.value) return slot.deleted ? nullptr : slot.value;
  }
  return nullptr;
}

void* hash_table::operator new(std::size_t n) {
  void* p = afrAlloc(static_cast<unsigned int>(n));
  if (!p) throw std::bad_alloc();
  return p;
}

void hash_table::operator delete(void* p) noexcept {
  if (p) afrFree(p);
}

UTILHashTable::UTILHashTable(unsigned n) : hash_table(16 * n, n) {}

void* UTILHashTable::operator new(std::size_t n) { return ::operator new(n); }

void UTILHashTable::operator delete(void* p) noexcept { ::operator delete(p); }
