#pragma once

// The status-and-value result of the binding and geometry-reasoning layers.
//
// Status 0: success. 1: a kernel routine failed, or a result the operation needed was
// missing. 2: the handle was empty (no kernel call was made). 3: the entity is not of the
// analytic kind asked for. 4: a subtraction left no body. The value keeps its default when
// the operation failed, which is what the entity interface hands on.

template <class T>
class MILReturn {
 public:
  MILReturn() : m_status(0), m_value() {}
  MILReturn(T value, int status) : m_status(status), m_value(value) {}

  int GetStatus() const { return m_status; }
  void SetStatus(int status) { m_status = status; }
  T GetValue() const { return m_value; }
  void SetValue(const T& value) { m_value = value; }

 private:
  int m_status;
  T m_value;
};

// Status codes.
constexpr int MIL_STATUS_OK = 0;
constexpr int MIL_STATUS_KERNEL_FAILED = 1;
constexpr int MIL_STATUS_EMPTY_HANDLE = 2;
constexpr int MIL_STATUS_WRONG_KIND = 3;
constexpr int MIL_STATUS_NO_BODY_LEFT = 4;
