#pragma once

// Named, typed values a feature shape can carry: int (type 2) or double (type 1) parameters
// in a list that owns them and finds them by name.

#include "base/FRExport.h"

#include <memory>
#include <string>
#include <vector>

class FR_API BaseParameter {
 public:
  explicit BaseParameter(const char* name) : m_hasName(name != nullptr), m_name(name ? name : "") {}
  virtual ~BaseParameter() = default;
  BaseParameter(const BaseParameter&) = delete;
  BaseParameter& operator=(const BaseParameter&) = delete;

  // Null when made without a name.
  const char* GetName() const { return m_hasName ? m_name.c_str() : nullptr; }
  // 1 when type is the parameter's own and the value was copied; 0 otherwise.
  virtual int GetValue(int /*type*/, void* /*out*/) const { return 0; }
  virtual int SetValue(int /*type*/, const void* /*in*/) { return 0; }
  virtual int GetType() const { return 0; }

 private:
  bool m_hasName;
  std::string m_name;
};

class FR_API IntParameter : public BaseParameter {
 public:
  using BaseParameter::BaseParameter;
  int GetValue(int type, void* out) const override;
  int SetValue(int type, const void* in) override;
  int GetType() const override { return 2; }

 private:
  int m_value = 0;
};

class FR_API DoubleParameter : public BaseParameter {
 public:
  using BaseParameter::BaseParameter;
  int GetValue(int type, void* out) const override;
  int SetValue(int type, const void* in) override;
  int GetType() const override { return 1; }

 private:
  double m_value = 0.0;
};

class FR_API ShapeParameterList {
 public:
  // A new parameter of the type (1 double, 2 int), not added to the list; null for others.
  static std::unique_ptr<BaseParameter> CreateParameter(const char* name, int type);

  BaseParameter* FindParameter(const char* name) const;
  int IndexOfParameter(const char* name) const;
  int RemoveParameterAt(int index);
  int RemoveParameter(const char* name);
  int SetParameter(const char* name, int type, const void* value);
  int GetParameter(const char* name, int type, void* out) const;
  int UpdateParameter(const char* name, int type, const void* value);
  int Count() const { return static_cast<int>(m_parameters.size()); }

 private:
  std::vector<std::unique_ptr<BaseParameter>> m_parameters;
};
