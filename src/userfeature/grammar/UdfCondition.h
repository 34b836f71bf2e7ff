#pragma once

// A small expression language over a grammar's state: operands (values) and condition trees
// whose codes combine them. No grammar of the library builds conditions; they complete the
// grammar's acceptance interface.
//
// Every operand holds one value word: an int, a pointer, a marker id, or a part node or arc
// (by its id). A comparison reads the other operand's word, whatever its class; a list
// operand has no word and never compares equal nor unequal. Results are new operands owned
// by the caller.

#include "userfeature/graph/GTLGraph.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

class UdfGrammar;

class UdfOperand {
 public:
  UdfOperand() = default;
  UdfOperand(const UdfOperand&) = delete;
  UdfOperand& operator=(const UdfOperand&) = delete;
  virtual ~UdfOperand() = default;

  // New operands; null for a null other.
  virtual std::unique_ptr<UdfOperand> Equals(const UdfOperand* other) const;
  virtual std::unique_ptr<UdfOperand> NotEquals(const UdfOperand* other) const;

  // The value word; a value-less operand presents 0.
  virtual std::intptr_t Word() const { return 0; }
  // A list operand's nodes; null for every other class.
  virtual const std::vector<GTL::node>* Nodes() const { return nullptr; }
};

class UdfIntOperand : public UdfOperand {
 public:
  explicit UdfIntOperand(int value) : m_value(value) {}
  std::unique_ptr<UdfOperand> Equals(const UdfOperand* other) const override;
  std::unique_ptr<UdfOperand> NotEquals(const UdfOperand* other) const override;
  std::intptr_t Word() const override { return m_value; }

 private:
  int m_value;
};

class UdfPtrOperand : public UdfIntOperand {
 public:
  explicit UdfPtrOperand(const void* value) : UdfIntOperand(0), m_value(value) {}
  std::intptr_t Word() const override { return reinterpret_cast<std::intptr_t>(m_value); }
  const void* Pointer() const { return m_value; }

 private:
  const void* m_value;
};

class UdfMarkOperand : public UdfIntOperand {
 public:
  explicit UdfMarkOperand(int marker) : UdfIntOperand(marker) {}
};

class UdfNodeOperand : public UdfIntOperand {
 public:
  explicit UdfNodeOperand(const GTL::node& n) : UdfIntOperand(n.id()), m_node(n) {}
  GTL::node Node() const { return m_node; }

 private:
  GTL::node m_node;
};

class UdfArcOperand : public UdfIntOperand {
 public:
  explicit UdfArcOperand(const GTL::edge& e) : UdfIntOperand(e.id()), m_arc(e) {}
  GTL::edge Arc() const { return m_arc; }

 private:
  GTL::edge m_arc;
};

class UdfListOperand : public UdfOperand {
 public:
  explicit UdfListOperand(std::vector<GTL::node> nodes) : m_nodes(std::move(nodes)) {}
  // Both answer an int operand holding 0.
  std::unique_ptr<UdfOperand> Equals(const UdfOperand* other) const override;
  std::unique_ptr<UdfOperand> NotEquals(const UdfOperand* other) const override;
  const std::vector<GTL::node>* Nodes() const override { return &m_nodes; }

 private:
  std::vector<GTL::node> m_nodes;
};

// A node of a condition expression. Codes: -2/-1 the second/first leaf operand of
// leafSource; 0 or, 1 and (both exactly 1), 2 not, 3 equals, 4 not equals, 5 the current
// symbol, 6 the symbol at a position, 7 the marker at a position, 8 the nodes of a marker,
// 9 the size of a list, 10 the part node of a pattern node id, 11 the part arc of a pattern
// arc id, 12 the list element at a position, 13 the node of an id in a symbol's graph, 14
// plus, 15 minus.
class UdfCondition {
 public:
  UdfCondition() = default;
  UdfCondition(const UdfCondition&) = delete;
  UdfCondition& operator=(const UdfCondition&) = delete;
  ~UdfCondition() = default;

  // A new operand, or null when a needed part is missing or an operand is null.
  std::unique_ptr<UdfOperand> Evaluate(UdfGrammar* g) const;
  // Truth of the logical codes, each leaf value's truth looked up in values (a missing key
  // enters with 0).
  int EvaluateTruth(std::map<int, int> values) const;
  void Write(std::FILE* f) const;

  int op = -1;
  std::unique_ptr<UdfOperand> first, second;
  int firstIsLeaf = 0;
  int secondIsLeaf = 0;
  std::unique_ptr<UdfCondition> left, right;
  const UdfCondition* leafSource = nullptr;  // not owned
};

// A grammar's acceptance condition.
class UdfAcceptCondition {
 public:
  virtual ~UdfAcceptCondition() = default;
  // Nonzero: accepted.
  virtual int Evaluate() = 0;
  virtual void Write(std::FILE* f) const = 0;
};
