/*
 * Joins a template's data to the recognizer that finds it, and moves both to and from text. A
 * face-set template is either built from given data, which it clones, or filled by Read, which
 * needs one section of each kind. A grammar template takes over ready-made parts instead. Each
 * recognizer is given a pointer to its template.
 */
#include "userfeature/UdfFacesetTemplate.h"

#include "userfeature/UdfFacesetGrammar.h"
#include "userfeature/UdfParameter.h"
#include "userfeature/detail/UdfText.h"
#include "userfeature/graph/UdfFeatureGraph.h"

#include <string>

using fr::userfeature::TokenReader;

UdfFacesetTemplate::UdfFacesetTemplate() = default;

UdfFacesetTemplate::UdfFacesetTemplate(const UdfFacesetTemplateData& data) {
  // Cloning with the body gives this template a body it can delete without touching the caller's.
  m_data = data.CloneWithBody();
  m_recognizer = std::make_unique<UdfFacesetRecognizer>(this);
}

UdfFacesetTemplate::~UdfFacesetTemplate() {
  // The body is deleted here because the data that names it is still alive; members are destroyed
  // only after this function has run.
  if (const auto* data = dynamic_cast<const UdfFacesetTemplateData*>(m_data.get())) {
    // The body is the template's own copy.
    if (data->GetBody() != 0) (void)MOD_BODY(data->GetBody()).delete_body();
  }
  m_parameters.clear();
}

int UdfFacesetTemplate::Read(std::FILE* f) {
  TokenReader in(f, fr::userfeature::kMaxTagToken);
  return Read(in);
}

int UdfFacesetTemplate::Read(TokenReader& in) {
  std::string t;
  // The first token is passed over whatever it is, and an empty text fails here.
  if (!in.Next(t)) {
    in.Fault("the text ends before the template's body");
    return 0;
  }
  while (in.Next(t)) {
    if (t == "</faceset_feature>") {
      // Sections may come in either order, so completeness is checked only at the closing tag. A
      // fault the reader already holds also gives 0.
      if (!m_data) in.Fault("a template without <feature_data>");
      if (!m_recognizer) in.Fault("a template without <feature_recognizer>");
      return in.Faulty() ? 0 : 1;
    }
    if (t == "<feature_data>") {
      if (m_data) {
        in.Fault("a second <feature_data> in one template");
        return 0;
      }
      m_data = std::make_unique<UdfFacesetTemplateData>();
      if (!m_data->Read(in)) return 0;
    } else if (t == "<feature_recognizer>") {
      if (m_recognizer) {
        in.Fault("a second <feature_recognizer> in one template");
        return 0;
      }
      m_recognizer = std::make_unique<UdfFacesetRecognizer>(this);
      if (!m_recognizer->ReadBody(in)) return 0;
    }
  }
  in.Fault("the text ends before </faceset_feature>");
  return 0;
}

void UdfFacesetTemplate::Write(std::FILE* f) const {
  // Half a template is not written, since Read would refuse it.
  if (m_data && m_recognizer) WriteSections(f, "faceset_feature");
}

void UdfFacesetTemplate::WriteSummary(std::FILE* f) const {
  const auto* data = dynamic_cast<const UdfFacesetTemplateData*>(m_data.get());
  if (!f || !data) return;
  const char* name = GetName();
  std::fprintf(f, "\nFeature : %s\n", name ? name : "");
  const UdfTemplateOptions& o = data->GetOptions();
  std::fprintf(f, "\nOptions : Shape %d : Geom %d : Topol %d : Base %d\n", o.m_relaxShape,
               o.m_relaxGeometry, o.m_relaxTopology, o.m_relaxBase);
  if (m_recognizer) m_recognizer->WriteReport(f);
}

UdfGrammarTemplate::UdfGrammarTemplate(std::unique_ptr<UdfTemplateDataBase> data,
                                       std::unique_ptr<UdfRecognizerBase> recognizer) {
  m_data = std::move(data);
  m_recognizer = std::move(recognizer);
  // The recognizer was made before this template existed, so the link back is set here.
  if (m_recognizer) m_recognizer->SetTemplate(this);
}

void UdfGrammarTemplate::Write(std::FILE* f) const {
  if (m_data && m_recognizer) WriteSections(f, "grammar_feature");
}

// A null template, one of another kind or one without a graph gives the size as default-made.
UdfTemplateSize UdfAskTemplateSize(UdfTemplateBase* t) {
  UdfTemplateSize size;
  auto* recognizer = t ? dynamic_cast<UdfFacesetRecognizer*>(t->GetRecognizer()) : nullptr;
  UdfFacesetGrammar* grammar = recognizer ? recognizer->GetGrammar() : nullptr;
  const UdfFeatureGraph* graph = grammar ? grammar->GetTemplateGraph() : nullptr;
  if (!graph) return size;
  std::vector<udf_node_record*> feature, base;
  graph->GetFeatureNodes(feature);
  graph->GetBaseNodes(base);
  size.featureNodes = static_cast<int>(feature.size());
  size.baseNodes = static_cast<int>(base.size());
  // Counts the arcs of the whole graph, those that touch base nodes included.
  size.arcs = graph->number_of_edges();
  return size;
}
