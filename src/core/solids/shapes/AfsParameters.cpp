/*
 * Copies typed values in and out through untyped pointers and keeps them in a list searched by
 * name. The type code is the only guard on the buffer, which must hold an int for 2 and a double
 * for 1. Setting, getting and updating by name start from the same search, where the first match
 * wins.
 */
#include "core/solids/shapes/AfsParameters.h"

#include <cstring>

int IntParameter::GetValue(int type, void* out) const {
  if (type != 2 || out == nullptr) return 0;
  std::memcpy(out, &m_value, sizeof m_value);
  return 1;
}

int IntParameter::SetValue(int type, const void* in) {
  if (type != 2 || in == nullptr) return 0;
  std::memcpy(&m_value, in, sizeof m_value);
  return 1;
}

int DoubleParameter::GetValue(int type, void* out) const {
  if (type != 1 || out == nullptr) return 0;
  std::memcpy(out, &m_value, sizeof m_value);
  return 1;
}

int DoubleParameter::SetValue(int type, const void* in) {
  if (type != 1 || in == nullptr) return 0;
  std::memcpy(&m_value, in, sizeof m_value);
  return 1;
}

std::unique_ptr<BaseParameter> ShapeParameterList::CreateParameter(const char* name, int type) {
  if (type == 1) return std::make_unique<DoubleParameter>(name);
  if (type == 2) return std::make_unique<IntParameter>(name);
  return nullptr;
}

int ShapeParameterList::IndexOfParameter(const char* name) const {
  if (name == nullptr) return -1;
  for (size_t i = 0; i < m_parameters.size(); ++i) {
    const BaseParameter* p = m_parameters[i].get();
    // Nameless parameters are passed over, so no name finds them.
    if (p && p->GetName() && std::strcmp(p->GetName(), name) == 0) return static_cast<int>(i);
  }
  return -1;
}

BaseParameter* ShapeParameterList::FindParameter(const char* name) const {
  const int i = IndexOfParameter(name);
  return i < 0 ? nullptr : m_parameters[static_cast<size_t>(i)].get();
}

int ShapeParameterList::RemoveParameterAt(int index) {
  if (index < 0 || index >= Count() || !m_parameters[static_cast<size_t>(index)]) return 0;
  // Destroys the parameter: pointers to it dangle and later indices drop by one.
  m_parameters.erase(m_parameters.begin() + index);
  return 1;
}

int ShapeParameterList::RemoveParameter(const char* name) {
  const int i = IndexOfParameter(name);
  return i < 0 ? 0 : RemoveParameterAt(i);
}

int ShapeParameterList::SetParameter(const char* name, int type, const void* value) {
  if (BaseParameter* p = FindParameter(name)) {
    // An existing parameter keeps its type; setting a double on an int returns 0 and leaves it
    // unchanged.
    return p->GetType() == type ? p->SetValue(type, value) : 0;
  }
  std::unique_ptr<BaseParameter> created = CreateParameter(name, type);
  // The value is stored before the list grows, so a null value or unknown type adds nothing.
  if (!created || !created->SetValue(type, value)) return 0;
  m_parameters.push_back(std::move(created));
  return 1;
}

int ShapeParameterList::GetParameter(const char* name, int type, void* out) const {
  const BaseParameter* p = FindParameter(name);
  return p ? p->GetValue(type, out) : 0;
}

int ShapeParameterList::UpdateParameter(const char* name, int type, const void* value) {
  BaseParameter* p = FindParameter(name);
  return p ? p->SetValue(type, value) : 0;
}
