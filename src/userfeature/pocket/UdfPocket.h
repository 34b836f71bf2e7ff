#pragma once

// Pocket and through-pocket templates: templates whose recogniser runs one of the two fixed
// grammars (UdfPocketGrammar.h) instead of learning one from selected faces. Each kind has
// its template data (a name and the grammar's options), its template, its recogniser (which
// turns an accepted derivation into a feature and, for pockets, orders the seeds and
// suppresses a pocket) and its feature. They are made only through the two creation
// functions below, and a through-pocket template through its own file reader.

#include "base/FRExport.h"
#include "base/messages/FROutcome.h"
#include "userfeature/UdfFeature.h"
#include "userfeature/UdfRecognizer.h"
#include "userfeature/UdfTemplateBase.h"
#include "userfeature/UdfTemplateData.h"
#include "userfeature/pocket/UdfPocketGrammar.h"

#include <memory>

class FR_API UdfPocketTemplateData : public UdfTemplateDataBase {
 public:
  UdfPocketTemplateData() = default;
  // Default options when options is null.
  UdfPocketTemplateData(const char* name, const UdfPocketOptions* options);
  const UdfPocketOptions& GetOptions() const { return m_options; }

 private:
  UdfPocketOptions m_options;
};

class FR_API UdfThroughPocketTemplateData : public UdfTemplateDataBase {
 public:
  UdfThroughPocketTemplateData() = default;
  UdfThroughPocketTemplateData(const char* name, const UdfThroughPocketOptions* options);
  const UdfThroughPocketOptions& GetOptions() const { return m_options; }

 private:
  UdfThroughPocketOptions m_options;
};

// Faces of a pocket: walls (without virtual walls), openings, the end (the floor; a
// protrusion's top), the rim (a pocket's rim faces; a protrusion's base face), virtual walls
// with the walls grouped with them, the ring of faces and the edges between them.
class UdfPocketFeature : public UdfFeatureBase {
 public:
  UdfPocketFeature() = default;
  UdfPocketFeature(UdfTemplateBase* t, const AFRList<int>& endFaces, const AFRList<int>& wallFaces,
                   const AFRList<int>& rimFaces, int openingCount, const AFRList<int>& openingFaces,
                   const AFRList<int>& virtualShellFaces, const AFRList<int>& virtualEdges,
                   const AFRList<int>& virtualOpenFaces, const AFRList<int>& ringFaces,
                   const AFRList<int>& ringEdges, int protrusion);

  // These append: walls then end; rim then openings; virtual walls then virtual openings.
  void GetFeatureFaces(AFRList<int>& out) const override;
  void GetBaseFaces(AFRList<int>& out) const override;
  void GetRetainedFaces(AFRList<int>& out) const override;

  int IsProtrusion() const { return m_protrusion; }
  const AFRList<int>& GetRimFaces() const { return m_rimFaces; }
  int GetOpeningCount() const { return m_openingCount; }
  const AFRList<int>& GetWallFaces() const { return m_wallFaces; }
  const AFRList<int>& GetEndFaces() const { return m_endFaces; }
  const AFRList<int>& GetOpeningFaces() const { return m_openingFaces; }
  const AFRList<int>& GetRingFaces() const { return m_ringFaces; }
  const AFRList<int>& GetRingEdges() const { return m_ringEdges; }

 private:
  AFRList<int> m_wallFaces, m_openingFaces, m_endFaces, m_rimFaces, m_virtualShellFaces,
      m_virtualEdges, m_virtualOpenFaces, m_ringFaces, m_ringEdges;
  int m_openingCount = 0;
  int m_protrusion = 0;
};

class UdfThroughPocketFeature : public UdfFeatureBase {
 public:
  UdfThroughPocketFeature() = default;
  UdfThroughPocketFeature(UdfTemplateBase* t, const AFRList<int>& firstRimFaces,
                          const AFRList<int>& wallFaces, const AFRList<int>& secondRimFaces,
                          const AFRList<int>& virtualShellFaces, const AFRList<int>& openingFaces,
                          const AFRList<int>& endFaces, const AFRList<int>& ringEdges);

  // Appends the walls.
  void GetFeatureFaces(AFRList<int>& out) const override;
  // Appends the first side, the second side, openings and ends.
  void GetBaseFaces(AFRList<int>& out) const override;
  void GetRetainedFaces(AFRList<int>& out) const override;

  const AFRList<int>& GetFirstRimFaces() const { return m_firstRimFaces; }
  const AFRList<int>& GetSecondRimFaces() const { return m_secondRimFaces; }
  const AFRList<int>& GetRingEdges() const { return m_ringEdges; }

 private:
  AFRList<int> m_wallFaces, m_openingFaces, m_endFaces, m_firstRimFaces, m_secondRimFaces,
      m_ringEdges, m_virtualShellFaces;
};

class UdfPocketRecognizer : public UdfRecognizerBase {
 public:
  UdfPocketRecognizer() = default;
  // Builds the grammar from the template's data.
  explicit UdfPocketRecognizer(UdfTemplateBase* t);

  int RecognizeFromSeed(UdfPart* part, const GTL::node* seed, UdfMatchResult& result) override;
  // The walls, less one of two walls that stand between two rim faces when the floor has
  // more than one opening, removed from the body with the floor; refused for faces whose
  // region has more than one boundary loop.
  int SuppressFeature(const MOD_BODY& body, UdfFeatureBase* feature) override;
  int SuppressAndUpdate(UdfPart* part, UdfMatchResult& result, UdfGraphChange& change) override;
  // Seeds by decreasing degree; a seed that gives a feature is tried again.
  FROutcome Recognize(FROutcome result, UdfPart* part, AFRList<UdfFeatureBase*>& out) override;
  void WriteReport(std::FILE* f) override;
  void WriteBody(std::FILE* f) override;
  UdfPocketGrammar* GetGrammar() const { return m_grammar.get(); }

 private:
  std::unique_ptr<UdfPocketGrammar> m_grammar;
};

class UdfThroughPocketRecognizer : public UdfRecognizerBase {
 public:
  UdfThroughPocketRecognizer() = default;
  explicit UdfThroughPocketRecognizer(UdfTemplateBase* t);

  // 0 for a recogniser without a grammar (as a template read from a file has).
  int RecognizeFromSeed(UdfPart* part, const GTL::node* seed, UdfMatchResult& result) override;
  int SuppressAndUpdate(UdfPart* part, UdfMatchResult& result, UdfGraphChange& change) override;
  void WriteReport(std::FILE* f) override;
  void WriteBody(std::FILE* f) override;
  UdfThroughPocketGrammar* GetGrammar() const { return m_grammar.get(); }

 private:
  std::unique_ptr<UdfThroughPocketGrammar> m_grammar;
};

class FR_API UdfPocketTemplate : public UdfTemplateBase {
 public:
  UdfPocketTemplate() = default;
  // A copy of the data and a recogniser with its grammar.
  explicit UdfPocketTemplate(const UdfPocketTemplateData& data);
  const char* GetTypeName() const override { return "UdfPocket"; }
};

class FR_API UdfThroughPocketTemplate : public UdfTemplateBase {
 public:
  UdfThroughPocketTemplate() = default;
  explicit UdfThroughPocketTemplate(const UdfThroughPocketTemplateData& data);
  const char* GetTypeName() const override { return "UdfThroughPocket"; }

  // The whole template in a file of its own: 0 when written (nonzero when the file could
  // not be opened or written).
  int WriteFile(const char* path) const;
  // 0 when read; nonzero when the file could not be opened or is cut short or damaged.
  // What the file gives replaces the data and the recogniser. The file holds no grammar
  // and no options: the recogniser read back has no grammar and finds nothing.
  int ReadFile(const char* path);
};

// A new template (the caller's, through out) from the data; UDF_ERROR_invalid_part when
// none could be made.
FR_API FROutcome UdfCreatePocketTemplate(const UdfPocketTemplateData* data,
                                         UdfPocketTemplate** out);
FR_API FROutcome UdfCreateThroughPocketTemplate(const UdfThroughPocketTemplateData* data,
                                                UdfThroughPocketTemplate** out);
