#pragma once

#include "base/FRExport.h"

// A named value of an FRAttribSet. The kinds (GetType): 0 FRValue itself, 1 FRBoolVal
// (set through the int overloads), 2 FRLongVal, 3 FRDoubleVal, 4 FRStringVal. Names and
// texts are heap copies owned by the value; a value is deleted through FRValue*.
class FR_API FRValue {
 public:
  FRValue() = default;
  FRValue& operator=(const FRValue&) = delete;
  virtual ~FRValue();

  virtual int GetType() const { return 0; }
  // A heap copy of the given name, replacing the old one (null clears it).
  void SetName(const char* name);
  const char* GetName() const { return name_; }

  // A new value of the same kind, name and content.
  [[nodiscard]] virtual FRValue* Clone() const;

 protected:
  // Copies are made by Clone only: the name is copied too.
  FRValue(const FRValue& other);

 private:
  char* name_ = nullptr;
};

// A value of kind Kind holding a T; Derived is the concrete class (for Clone).
template <class Derived, class T, int Kind>
class FRScalarVal : public FRValue {
 public:
  static constexpr int kType = Kind;
  int GetType() const override { return kType; }
  T GetValue() const { return value_; }
  void SetValue(T v) { value_ = v; }
  [[nodiscard]] FRValue* Clone() const override {
    return new Derived(static_cast<const Derived&>(*this));
  }

 private:
  T value_ = T();
};

class FRBoolVal : public FRScalarVal<FRBoolVal, int, 1> {};
class FRLongVal : public FRScalarVal<FRLongVal, long, 2> {};
class FRDoubleVal : public FRScalarVal<FRDoubleVal, double, 3> {};

class FR_API FRStringVal : public FRValue {
 public:
  FRStringVal() = default;
  ~FRStringVal() override;
  static constexpr int kType = 4;
  int GetType() const override { return kType; }
  // The value's own copy (null when none was set).
  const char* GetValue() const { return value_; }
  // A heap copy of text, replacing the previous copy.
  void SetValue(const char* text);
  [[nodiscard]] FRValue* Clone() const override;

 protected:
  FRStringVal(const FRStringVal& other);

 private:
  char* value_ = nullptr;
};
