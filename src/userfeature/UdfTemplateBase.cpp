#include "userfeature/UdfTemplateBase.h"

#include "userfeature/detail/UdfText.h"

UdfTemplateBase::~UdfTemplateBase() {
  m_recognizer.reset();
  m_data.reset();
}

const char* UdfTemplateBase::GetName() const { return m_data ? m_data->GetName() : nullptr; }

int UdfTemplateBase::Read(std::FILE* f) {
  fr::userfeature::TokenReader in(f, fr::userfeature::kMaxTagToken);
  return Read(in);
}
