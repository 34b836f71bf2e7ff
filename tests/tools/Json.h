#pragma once

// The host program's answers read as the JSON documents they are, so that a test checks a
// value where the document puts it rather than somewhere in the text.

#include <string>
#include <utility>
#include <vector>

namespace fr::kernel_test {

class Json {
 public:
  enum class Kind { missing, null, boolean, number, string, array, object };

  // The document, or a value of kind missing (with the reason in error) when the text is no
  // JSON document.
  static Json Parse(const std::string& text, std::string* error = nullptr);

  Kind kind() const { return m_kind; }
  bool IsMissing() const { return m_kind == Kind::missing; }
  bool IsNull() const { return m_kind == Kind::null; }
  bool Bool() const { return m_boolean; }
  double Number() const { return m_number; }
  const std::string& String() const { return m_string; }

  // An array's items or an object's members, in the document's order; 0 for anything else.
  size_t size() const;
  // An array's item; the missing value outside the array.
  const Json& operator[](size_t index) const;
  const Json& operator[](int index) const {
    return index < 0 ? (*this)[m_items.size()] : (*this)[static_cast<size_t>(index)];
  }
  // An object's member; the missing value when there is none.
  const Json& operator[](const std::string& key) const;
  const Json& operator[](const char* key) const { return (*this)[std::string(key)]; }
  const std::vector<std::pair<std::string, Json>>& Members() const { return m_members; }
  const std::vector<Json>& Items() const { return m_items; }

  // An array of numbers as numbers (NaN for an item that is no number).
  std::vector<double> Numbers() const;
  // Every value under the key in the whole tree, in document order.
  std::vector<const Json*> FindAll(const std::string& key) const;

  // The value written back as compact JSON (numbers as the shortest round trip), to compare
  // parts of two documents.
  std::string Text() const;

 private:
  friend class JsonParser;

  Kind m_kind = Kind::missing;
  bool m_boolean = false;
  double m_number = 0.0;
  std::string m_string;
  std::vector<Json> m_items;
  std::vector<std::pair<std::string, Json>> m_members;
};

}  // namespace fr::kernel_test
