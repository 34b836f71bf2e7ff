#pragma once

// The four attributes a body comparison hangs on the faces and edges of both bodies while it
// runs. Each lists records owned elsewhere (never deleted by the attribute):
// - FACEDIFF_ATTRIBUTE, on faces: the face differences (FaceDiff) that concern the face;
// - BDF_FACEDIFF_ATTRIBUTE, on faces: the face pairs (BdfFacePair) of a result the face
//   belongs to, and the visited flag of the topological pairing;
// - EDGEDIFF_ATTRIBUTE, on edges: the edge match records (BdfEdgeMatch) of the edge;
// - EDGE_RESOLVED_ATTRIBUTE, on faces: a marker, the face lies beside a resolved edge match.
//
// Each class has one process-wide definition, named by the attribute-definition prefix of
// the moment followed by the attribute's name, made by Define and forgotten by
// RemoveDefinition (BdfDefineAttributes and BdfRemoveAttributes frame every run). The
// attribute objects are made by Attach (or Mark) and owned by the entity they hang on until
// Remove takes them off; Remove with a nonzero delete flag deletes them. Attach never looks
// for an attribute already there: callers that may meet one use Find and Add.

#include "base/containers/AFR_Lin_List.h"
#include "compare/detail/DiffAttribute.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

class BdfEdgeMatch;
class BdfFacePair;
class FaceDiff;

class FACEDIFF_ATTRIBUTE : public fr::compare::detail::DiffAttribute<FACEDIFF_ATTRIBUTE, MOD_FACE> {
 public:
  static constexpr const char* kName = "KOR_AFR_FACEDIFF_ATTRIBUTE";

  // A new attribute on the face listing entry (when not null); null for an empty face or
  // while the definition is missing.
  static FACEDIFF_ATTRIBUTE* Attach(const MOD_FACE& face, FaceDiff* entry);
  // Remove on every face of the body.
  static void RemoveFromBody(const MOD_BODY& body, int deleteFlag);

  void Add(FaceDiff* entry) { m_entries.push(entry); }
  void RemoveEntry(FaceDiff* entry) { m_entries.remove(static_cast<void*>(entry)); }
  int GetCount() const { return m_entries.num_entry(); }
  FaceDiff* GetEntry(int i) const { return static_cast<FaceDiff*>(m_entries[i]); }

 private:
  friend class fr::compare::detail::DiffAttribute<FACEDIFF_ATTRIBUTE, MOD_FACE>;
  using DiffAttribute::DiffAttribute;

  AFR_Lin_List m_entries;
};

class BDF_FACEDIFF_ATTRIBUTE
    : public fr::compare::detail::DiffAttribute<BDF_FACEDIFF_ATTRIBUTE, MOD_FACE> {
 public:
  static constexpr const char* kName = "KOR_AFR_BDFFACEDIFF_ATTRIBUTE";

  // A new attribute on the face listing pair (when not null), visited flag 0.
  static BDF_FACEDIFF_ATTRIBUTE* Attach(const MOD_FACE& face, BdfFacePair* pair);

  void Add(BdfFacePair* pair) { m_pairs.push(pair); }
  void RemoveEntry(BdfFacePair* pair) { m_pairs.remove(static_cast<void*>(pair)); }
  int GetCount() const { return m_pairs.num_entry(); }
  BdfFacePair* GetEntry(int i) const { return static_cast<BdfFacePair*>(m_pairs[i]); }
  int GetVisited() const { return m_visited; }
  void SetVisited(int visited) { m_visited = visited; }

 private:
  friend class fr::compare::detail::DiffAttribute<BDF_FACEDIFF_ATTRIBUTE, MOD_FACE>;
  using DiffAttribute::DiffAttribute;

  AFR_Lin_List m_pairs;
  int m_visited = 0;
};

class EDGEDIFF_ATTRIBUTE : public fr::compare::detail::DiffAttribute<EDGEDIFF_ATTRIBUTE, MOD_EDGE> {
 public:
  static constexpr const char* kName = "KOR_AFR_EDGEDIFF_ATTRIBUTE";

  // A new attribute on the edge listing entry, even a null one.
  static EDGEDIFF_ATTRIBUTE* Attach(const MOD_EDGE& edge, BdfEdgeMatch* entry);
  // Remove on every edge of the body.
  static void RemoveFromBody(const MOD_BODY& body, int deleteFlag);

  void Add(BdfEdgeMatch* entry) { m_entries.push(entry); }
  void RemoveEntry(BdfEdgeMatch* entry) { m_entries.remove(static_cast<void*>(entry)); }
  int GetCount() const { return m_entries.num_entry(); }
  BdfEdgeMatch* GetEntry(int i) const { return static_cast<BdfEdgeMatch*>(m_entries[i]); }

 private:
  friend class fr::compare::detail::DiffAttribute<EDGEDIFF_ATTRIBUTE, MOD_EDGE>;
  using DiffAttribute::DiffAttribute;

  AFR_Lin_List m_entries;
};

class EDGE_RESOLVED_ATTRIBUTE
    : public fr::compare::detail::DiffAttribute<EDGE_RESOLVED_ATTRIBUTE, MOD_FACE> {
 public:
  static constexpr const char* kName = "KOR_AFR_EDGE_RESOLVED_ATTRIBUTE";

  // Marks the face unless it is empty or marked already (a face is marked at most once).
  static void Mark(const MOD_FACE& face);
  // Remove on every face of the body.
  static void RemoveFromBody(const MOD_BODY& body, int deleteFlag);

 private:
  friend class fr::compare::detail::DiffAttribute<EDGE_RESOLVED_ATTRIBUTE, MOD_FACE>;
  using DiffAttribute::DiffAttribute;
};
