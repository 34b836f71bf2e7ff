/*
 * Holds what template kinds share: teardown, the name taken from the data, and the tagged
 * sections; the stream form of Read wraps the file in a token reader and hands over to the virtual
 * Read a template kind can override.
 */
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

void UdfTemplateBase::WriteSections(std::FILE* f, const char* tag) const {
  if (!f) return;
  std::fprintf(f, "<%s>\n", tag);
  std::fputs("<feature_data>\n", f);
  if (m_data) m_data->Write(f);
  std::fputs("</feature_data>\n", f);
  std::fputs("<feature_recognizer>\n", f);
  if (m_recognizer) m_recognizer->WriteBody(f);
  std::fputs("</feature_recognizer>\n", f);
  std::fprintf(f, "</%s>\n", tag);
}
