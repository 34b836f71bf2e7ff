#pragma once

#include <cstdint>
#include <type_traits>

// Key functors of the containers: they turn an element into the pointer-sized key the hash
// index stores. Polymorphic so that callers can key their own value types (a face handle by
// its tag, for instance) by deriving from basekey.
template <class T>
class basekey {
 public:
  virtual void* key(T x) = 0;
};

// Bits of an integer, enumerator or pointer as an untyped key.
template <class T>
void* fr_key_bits(T x) {
  if constexpr (std::is_pointer_v<T>) {
    return const_cast<void*>(static_cast<const volatile void*>(x));
  } else {
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>,
                  "voidkey needs an integer, enumeration or pointer element");
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(x));
  }
}

// The element itself is its key: identity of tags and pointers.
template <class T>
class voidkey : public basekey<T> {
 public:
  void* key(T x) override { return fr_key_bits(x); }
};

// Every element has the key 0: for lists of values (positions) whose index never serves
// identity, so that membership tests must not be asked of them.
template <class T>
class constkey : public basekey<T> {
 public:
  void* key(T) override { return nullptr; }
};
