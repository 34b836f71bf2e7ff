#pragma once

// A template's recogniser: finds the template's instances in a part. The base runs the
// search seed by seed over the part graph, removes a found feature from a body by
// face-deletion suppression and brings the part graph in line with the body afterwards; a
// derived recogniser says what one seed gives. The face-set recogniser (templates made from
// faces a user selected) learns its grammar from its template's data or reads it from the
// template text; the generic one runs a grammar it is given.
//
// Features found belong to the caller. Progress goes to the host: the continue check before
// each seed, a notice after each feature (UdfSession.h). Exceptions pass through to the
// entry functions (UdfRecognition.h).

#include "base/containers/AFRList.h"
#include "base/messages/FROutcome.h"
#include "modeler/topology/MDLBody.h"
#include "userfeature/grammar/UdfGrammar.h"
#include "userfeature/graph/GTLGraph.h"

#include <cstdio>
#include <memory>
#include <vector>

class FRSmartSuppressorControls;
class UdfFacesetGrammar;
class UdfFeatureBase;
class UdfPart;
class UdfTemplateBase;
namespace fr::userfeature {
class TokenReader;
}

// What one seed gave: the feature (the caller's once found) and the part nodes its feature
// faces and base faces matched.
struct UdfMatchResult {
  UdfFeatureBase* feature = nullptr;
  std::vector<GTL::node> featureNodes;
  std::vector<GTL::node> baseNodes;
};

// How a suppression changed the part graph: nodes refreshed, and the ids of the nodes
// deleted (their handles died with them).
struct UdfGraphChange {
  std::vector<GTL::node> updatedNodes;
  std::vector<int> removedNodes;
};

class UdfRecognizerBase {
 public:
  UdfRecognizerBase() = default;
  explicit UdfRecognizerBase(UdfTemplateBase* t) : m_template(t) {}
  UdfRecognizerBase(const UdfRecognizerBase&) = delete;
  UdfRecognizerBase& operator=(const UdfRecognizerBase&) = delete;
  virtual ~UdfRecognizerBase() = default;

  // 1 with the feature in result when the template is found from the seed node.
  virtual int RecognizeFromSeed(UdfPart* part, const GTL::node* seed, UdfMatchResult& result) = 0;
  // Removes the feature's faces (less its retained faces) from the body; 1 when removed,
  // with the cut-out solid recorded on the feature.
  virtual int SuppressFeature(const MOD_BODY& body, UdfFeatureBase* feature);
  // Removes a feature just found from the part's body (feature and base faces) and
  // brings the part graph in line; 1 when removed.
  virtual int SuppressAndUpdate(UdfPart* part, UdfMatchResult& result, UdfGraphChange& change);
  // After the result's feature faces left the body: their nodes go when their faces did,
  // and the nodes around them get fresh descriptions and arcs.
  virtual void UpdatePartGraph(UdfPart* part, UdfMatchResult& result, UdfGraphChange& change);
  // Every node of the part graph as a seed, in node order; found features are appended to
  // out and their feature nodes marked used. Success also after the host asked to stop.
  virtual FROutcome Recognize(FROutcome result, UdfPart* part, AFRList<UdfFeatureBase*>& out);
  // The first node of each given face as a seed.
  virtual FROutcome RecognizeLocal(FROutcome result, UdfPart* part, const AFRList<int>& faces,
                                   AFRList<UdfFeatureBase*>& out);
  virtual void WriteReport(std::FILE* /*f*/) {}
  virtual void WriteBody(std::FILE* /*f*/) {}
  virtual int ReadBody(std::FILE* /*f*/) { return 1; }
  virtual int ReadBody(fr::userfeature::TokenReader& /*in*/) { return 1; }

  UdfTemplateBase* GetTemplate() const { return m_template; }
  void SetTemplate(UdfTemplateBase* t) { m_template = t; }
  MOD_BODY GetPartBody(const UdfPart* part) const;

 protected:
  // The found feature appended, its feature nodes marked used, the host told.
  void TakeFeature(UdfPart* part, UdfMatchResult& result, AFRList<UdfFeatureBase*>& out);
  // Removes the volume the faces bound against the base faces from the part's body,
  // records the cut-out solid on the feature and brings the part graph in line; 1 when
  // removed.
  int SuppressVolume(UdfPart* part, UdfMatchResult& result, UdfGraphChange& change,
                     const AFRList<int>& faces, const AFRList<int>& base,
                     const FRSmartSuppressorControls& controls);
  // "<feature_grammar>", the grammar's text (none without a grammar), "</feature_grammar>".
  static void WriteGrammarSection(std::FILE* f, UdfGrammar* grammar);

  UdfTemplateBase* m_template = nullptr;  // not owned
};

class UdfFacesetRecognizer : public UdfRecognizerBase {
 public:
  UdfFacesetRecognizer();
  explicit UdfFacesetRecognizer(UdfTemplateBase* t);
  ~UdfFacesetRecognizer() override;

  int RecognizeFromSeed(UdfPart* part, const GTL::node* seed, UdfMatchResult& result) override;
  void WriteReport(std::FILE* f) override;
  // Removes the volume the faces bound against the base faces from the part's body,
  // records the cut-out solid on the feature and brings the part graph in line; 1 when
  // removed.
  int SuppressVolume(UdfPart* part, UdfMatchResult& result, UdfGraphChange& change,
                     const AFRList<int>& faces, const AFRList<int>& base,
                     const FRSmartSuppressorControls& controls);
  // "<feature_grammar>", the grammar's text, "</feature_grammar>".
  void WriteBody(std::FILE* f) override;
  // Up to and with "</feature_recognizer>"; 1 when a usable grammar was read.
  int ReadBody(std::FILE* f) override;
  int ReadBody(fr::userfeature::TokenReader& in) override;

  // The grammar, built from the template's data the first time it is needed; null without
  // either.
  UdfFacesetGrammar* GetGrammar();
  const UdfGraphMapping& GetLastMatch() const { return m_lastMatch; }

 private:
  std::unique_ptr<UdfFacesetGrammar> m_grammar;
  UdfGraphMapping m_lastMatch;
};

class UdfGrammarRecognizer : public UdfRecognizerBase {
 public:
  // Takes the grammar.
  UdfGrammarRecognizer(UdfTemplateBase* t, std::unique_ptr<UdfGrammar> grammar);
  ~UdfGrammarRecognizer() override;

  int RecognizeFromSeed(UdfPart* part, const GTL::node* seed, UdfMatchResult& result) override;
  void WriteReport(std::FILE* f) override;
  void WriteBody(std::FILE* f) override;
  UdfGrammar* GetGrammar() const { return m_grammar.get(); }

 private:
  std::unique_ptr<UdfGrammar> m_grammar;
};
