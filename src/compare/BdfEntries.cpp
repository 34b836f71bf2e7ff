/*
 * Runs body and face-set comparisons and returns the results either as tag arrays or in a
 * BdfDiffResult. The tag-array entries check and clear their outputs, gather the results in a
 * Findings and hand out arrays that the caller frees with BdfReleaseTags. The result entries
 * install the caller's controls and let the engine fill the record. Engine runs take place inside
 * a RunScope, and exceptions end at the entries, where they become a return code.
 */
#include "compare/BdfEntries.h"

#include "compare/BdfAttributes.h"
#include "compare/BdfEdgeMatch.h"
#include "compare/BdfFaceMatcher.h"
#include "compare/BdfRun.h"
#include "compare/FaceDiff.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

#include <new>
#include <vector>

namespace {

// An array of tags as the entries hand them out (global operator new, even for none),
// released unless handed out.
class TagArray {
 public:
  // For an empty list operator new still returns a non-null pointer, so a count of 0 also comes
  // with an array to release.
  explicit TagArray(const MODENT_LIST& tags)
      : m_tags(static_cast<int*>(::operator new(sizeof(int) * tags.num_ents()))),
        m_count(tags.num_ents()) {
    for (int i = 0; i < m_count; ++i) m_tags[i] = tags.get(i);
  }
  TagArray(const TagArray&) = delete;
  TagArray& operator=(const TagArray&) = delete;
  ~TagArray() { ::operator delete(m_tags); }

  void HandOut(int* count, int** out) {
    *count = m_count;
    *out = m_tags;
    // The caller owns the array from here on; the null turns the destructor's delete into a no-op.
    m_tags = nullptr;
  }

 private:
  int* m_tags;
  int m_count;
};

// One list of pairs as two index-aligned columns.
struct Pairs {
  // Entry i of first belongs to entry i of second, so nothing may be pushed to or removed from one
  // column alone.
  MODENT_LIST first, second;
  void Add(int a, int b) {
    first.push(a);
    second.push(b);
  }
};

// What a comparison gathers before anything is handed out. In an engine run only1 and only2 start
// with all the faces and lose those that get a partner, while the edge lists start empty and
// receive the edges classed as unmatched.
struct Findings {
  Pairs identical, modified;
  MODENT_LIST only1, only2;
  Pairs identicalEdges, modifiedEdges;
  MODENT_LIST edgesOnly1, edgesOnly2;
};

MODENT_LIST facesOf(int body) {
  MODENT_LIST faces;
  MOD_BODY(body).all_faces(faces);
  return faces;
}

MODENT_LIST edgesOf(int body) {
  MODENT_LIST edges;
  MOD_BODY(body).all_edges(edges);
  return edges;
}

std::vector<int> arrayOf(const MODENT_LIST& list) {
  std::vector<int> out(list.num_ents());
  for (int i = 0; i < list.num_ents(); ++i) out[i] = list.get(i);
  return out;
}

// A count of 0 passes, so callers test the counts themselves.
bool allFaces(int count, const int* faces) {
  for (int i = 0; i < count; ++i) {
    if (MOD_ENT(faces[i]).GetType() != mod_ent_face) return false;
  }
  return true;
}

// Called while another exception is being handled: a second one from ReleasePairs is dropped so
// that the caller can still return its own failure value.
void releaseQuietly(BdfFaceMatcher& engine) {
  try {
    engine.ReleasePairs();
  } catch (...) {
    // The scope's removal of the attributes reclaims what is left.
  }
}

// The face results of the engine's matching pairs: identical pairs first, then the
// modified pairs of faces without an identical partner.
void collectFaces(const BdfFaceMatcher& engine, Findings& out) {
  for (int i = 0; i < engine.GetMatchingPairCount(); ++i) {
    const FaceDiff* pair = engine.GetMatchingPair(i);
    if (pair->GetResultKind() != FACEDIFF_IDENTICAL) continue;
    out.identical.Add(pair->GetFace1().data(), pair->GetFace2().data());
    out.only1.remove(pair->GetFace1().data());
    out.only2.remove(pair->GetFace2().data());
  }
  // This needs the finished identical list, whatever the order of the engine's pairs. With (5, 8)
  // modified and (5, 9) identical, the first pass records 5 with 9; here 5 is found among the
  // identical faces, (5, 8) is skipped, and 8 stays in only2 unless another pair takes it.
  for (int i = 0; i < engine.GetMatchingPairCount(); ++i) {
    const FaceDiff* pair = engine.GetMatchingPair(i);
    const int face1 = pair->GetFace1().data(), face2 = pair->GetFace2().data();
    if (pair->GetResultKind() != FACEDIFF_MODIFIED || out.identical.first.find(face1) ||
        out.identical.second.find(face2)) {
      continue;
    }
    // The test above looks at identical pairs only, so one face may stand in several modified
    // pairs.
    out.modified.Add(face1, face2);
    out.only1.remove(face1);
    out.only2.remove(face2);
  }
}

// The edge results the engine left on the bodies' edges.
void collectEdges(int body1, int body2, Findings& out) {
  const MODENT_LIST edges1 = edgesOf(body1), edges2 = edgesOf(body2);
  // A match with two edges is listed on both of them. Pairs are therefore read from the first
  // body's edges alone; reading them in the second loop as well would report each twice.
  for (int i = 0; i < edges1.num_ents(); ++i) {
    const EDGEDIFF_ATTRIBUTE* attribute = EDGEDIFF_ATTRIBUTE::Find(MOD_EDGE(edges1.get(i)));
    for (int j = 0; attribute && j < attribute->GetCount(); ++j) {
      const BdfEdgeMatch* match = attribute->GetEntry(j);
      // EDGEDIFF_ATTRIBUTE::Attach lists even a null record.
      if (!match) continue;
      const int e1 = match->GetEdge1().data(), e2 = match->GetEdge2().data();
      if (match->GetKind() == 0) out.identicalEdges.Add(e1, e2);
      if (match->GetKind() == 1) out.modifiedEdges.Add(e1, e2);
      if (match->GetKind() == 2) out.edgesOnly1.push(e1);
    }
  }
  for (int i = 0; i < edges2.num_ents(); ++i) {
    const EDGEDIFF_ATTRIBUTE* attribute = EDGEDIFF_ATTRIBUTE::Find(MOD_EDGE(edges2.get(i)));
    for (int j = 0; attribute && j < attribute->GetCount(); ++j) {
      const BdfEdgeMatch* match = attribute->GetEntry(j);
      // Only unmatched edges are taken from this side. A match still at kind 3, not yet
      // classified, goes into no list in either loop.
      if (match && match->GetKind() == 2) out.edgesOnly2.push(match->GetEdge2().data());
    }
  }
}

// One tag-array comparison of two face lists. With edgeBodies, the edge results of those
// two bodies are collected too. False when the run was stopped or failed.
bool compareTagged(const MODENT_LIST& faces1, const MODENT_LIST& faces2, const int* edgeBodies,
                   Findings& out) {
  out.only1 = faces1;
  out.only2 = faces2;
  // Declared before the engine so that they outlive it, since it is given pointers into them.
  const std::vector<int> array1 = arrayOf(faces1), array2 = arrayOf(faces2);
  BdfFaceMatcher engine(array1.data(), faces1.num_ents(), array2.data(), faces2.num_ents());
  try {
    engine.Match();
    // A stopped run yields no partial result: its pairs are released and the caller sees a
    // failure.
    if (engine.WasStopped()) {
      engine.ReleasePairs();
      return false;
    }
    // The results must be read before ReleasePairs, as the face pairs are reached through the
    // engine.
    collectFaces(engine, out);
    if (edgeBodies) collectEdges(edgeBodies[0], edgeBodies[1], out);
    engine.ReleasePairs();
  } catch (...) {
    releaseQuietly(engine);
    return false;
  }
  return true;
}

// A body compared with itself: every face (and edge) is its own identical partner.
void sameBody(int body, bool withEdges, Findings& out) {
  const MODENT_LIST faces = facesOf(body);
  for (int i = 0; i < faces.num_ents(); ++i) out.identical.Add(faces.get(i), faces.get(i));
  if (!withEdges) return;
  const MODENT_LIST edges = edgesOf(body);
  for (int i = 0; i < edges.num_ents(); ++i) out.identicalEdges.Add(edges.get(i), edges.get(i));
}

// The ten outputs of a tag-array entry's faces, or of its edges.
struct TagOutputs {
  int *nIdentical, **identical1, **identical2, *nModified, **modified1, **modified2;
  int *nOnly1, **only1, *nOnly2, **only2;

  bool Valid() const {
    return nIdentical && identical1 && identical2 && nModified && modified1 && modified2 &&
           nOnly1 && only1 && nOnly2 && only2;
  }
  void Clear() const {
    *nIdentical = *nModified = *nOnly1 = *nOnly2 = 0;
    *identical1 = *identical2 = *modified1 = *modified2 = *only1 = *only2 = nullptr;
  }
};

// Allocates every array, then hands them all out: nothing is handed out when an
// allocation fails.
void handOut(const Pairs& identical, const Pairs& modified, const MODENT_LIST& only1,
             const MODENT_LIST& only2, const TagOutputs& to) {
  // Until the calls below, these objects own their arrays: if the fourth allocation throws, the
  // destructors free the first three and the outputs keep their cleared values.
  TagArray id1(identical.first), id2(identical.second), mod1(modified.first), mod2(modified.second),
      o1(only1), o2(only2);
  // The second column is as long as the first, so its count is dropped.
  int unused = 0;
  id1.HandOut(to.nIdentical, to.identical1);
  id2.HandOut(&unused, to.identical2);
  mod1.HandOut(to.nModified, to.modified1);
  mod2.HandOut(&unused, to.modified2);
  o1.HandOut(to.nOnly1, to.only1);
  o2.HandOut(to.nOnly2, to.only2);
}

// Serves both body entries; a null edgeOut means that no edges are wanted. Once the pointers have
// passed Valid, a return of 0 leaves zero counts and null arrays, so the caller has nothing to
// release.
int bodyDiff(int body1, int body2, const TagOutputs& faceOut, const TagOutputs* edgeOut) {
  if (!faceOut.Valid()) return 0;
  faceOut.Clear();
  if (edgeOut) {
    if (!edgeOut->Valid()) return 0;
    edgeOut->Clear();
  }
  try {
    if (body1 == 0 || body2 == 0) return 0;
    // A first body without a face is refused; otherwise this face opens the scope below.
    const MOD_FACE first = MOD_BODY(body1).face();
    if (first.isNULL()) return 0;
    Findings found;
    if (body1 == body2) {
      sameBody(body1, edgeOut != nullptr, found);
    } else {
      // The scope has to last through compareTagged, because collectEdges reads attributes that
      // are removed when the scope ends.
      const fr::compare::RunScope scope(first.data(), "BodyDiff");
      if (!edgeOut) {
        BdfClearBodyAttributes(body1);
        BdfClearBodyAttributes(body2);
      }
      const int bodies[2] = {body1, body2};
      if (!compareTagged(facesOf(body1), facesOf(body2), edgeOut ? bodies : nullptr, found)) {
        return 0;
      }
    }
    // Edge arrays are handed out only when compareEdges is exactly 1. Otherwise the edge outputs
    // stay at 0 and null, even for a body compared with itself.
    const bool edges = edgeOut && BdfGetControls()->compareEdges == 1;
    // Edge arrays first: the face arrays are handed out last, when nothing can fail.
    if (edges) {
      handOut(found.identicalEdges, found.modifiedEdges, found.edgesOnly1, found.edgesOnly2,
              *edgeOut);
    }
    try {
      handOut(found.identical, found.modified, found.only1, found.only2, faceOut);
    } catch (...) {
      // The edge arrays were already handed out, so a failed face allocation must free them and
      // clear the outputs again before the call returns 0.
      if (edges) {
        for (int** out : {edgeOut->identical1, edgeOut->identical2, edgeOut->modified1,
                          edgeOut->modified2, edgeOut->only1, edgeOut->only2}) {
          BdfReleaseTags(*out);
        }
        edgeOut->Clear();
      }
      throw;
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

// Fills the record from one engine run; the record is left as it was when the run stops.
FROutcome resultDiff(const std::vector<int>& faces1, const std::vector<int>& faces2,
                     BdfDiffResult* result) {
  BdfFaceMatcher engine(faces1.data(), static_cast<int>(faces1.size()), faces2.data(),
                        static_cast<int>(faces2.size()));
  try {
    engine.Run(result);
  } catch (...) {
    releaseQuietly(engine);
    return FROutcome(BdfExceptionCode());
  }
  // A stopped run gives the same general error code as refused arguments.
  return FROutcome(engine.WasStopped() ? BdfGeneralErrorCode() : 0);
}

// The settings are process-wide and are not put back afterwards, so later tag-array calls run with
// them too. tolerantFaceDiff is stored as 0 whatever the caller's record says, and
// resolveSplitFaces keeps its present value.
void installControls(const BdfControls& c) {
  BdfSetControls(c.lengthTolerance, c.angleTolerance, c.checkSense, c.sameLoopsOnly, c.compareEdges,
                 c.promoteSurrounded, 0, c.minOverlapRatio);
}

// Makes face pairs only; the edge lists receive nothing, whatever compareEdges says.
void sameBodyResult(int body, BdfDiffResult* result) {
  const MODENT_LIST faces = facesOf(body);
  for (int i = 0; i < faces.num_ents(); ++i) {
    auto* pair = new BdfFacePair(1);
    // Pushed before it is filled, so the result already owns the pair if adding a face throws.
    result->identicalPairs.push(pair);
    pair->AddFace1(faces.get(i));
    pair->AddFace2(faces.get(i));
  }
}

}  // namespace

// Matches the global operator new in TagArray, so free or delete[] must not be used on these
// arrays. Null is allowed.
void BdfReleaseTags(int* tags) { ::operator delete(tags); }

int BdfBodyDiff(int body1, int body2, int* nIdentical, int** identical1, int** identical2,
                int* nModified, int** modified1, int** modified2, int* nOnly1, int** only1,
                int* nOnly2, int** only2) {
  // Filled by position, so the order must follow the members of TagOutputs; two swapped arrays of
  // the same type would compile unnoticed.
  const TagOutputs out{nIdentical, identical1, identical2, nModified, modified1,
                       modified2,  nOnly1,     only1,      nOnly2,    only2};
  return bodyDiff(body1, body2, out, nullptr);
}

int BdfBodyDiffWithEdges(int body1, int body2, int* nIdentical, int** identical1, int** identical2,
                         int* nModified, int** modified1, int** modified2, int* nOnly1, int** only1,
                         int* nOnly2, int** only2, int* nIdenticalEdges, int** identicalEdges1,
                         int** identicalEdges2, int* nModifiedEdges, int** modifiedEdges1,
                         int** modifiedEdges2, int* nEdgesOnly1, int** edgesOnly1, int* nEdgesOnly2,
                         int** edgesOnly2) {
  const TagOutputs out{nIdentical, identical1, identical2, nModified, modified1,
                       modified2,  nOnly1,     only1,      nOnly2,    only2};
  const TagOutputs edges{nIdenticalEdges, identicalEdges1, identicalEdges2, nModifiedEdges,
                         modifiedEdges1,  modifiedEdges2,  nEdgesOnly1,     edgesOnly1,
                         nEdgesOnly2,     edgesOnly2};
  return bodyDiff(body1, body2, out, &edges);
}

int BdfFaceSetDiff(int faceCount1, const int* faces1, int faceCount2, const int* faces2,
                   int* nIdentical, int** identical1, int** identical2, int* nModified,
                   int** modified1, int** modified2, int* nOnly1, int** only1, int* nOnly2,
                   int** only2) {
  const TagOutputs out{nIdentical, identical1, identical2, nModified, modified1,
                       modified2,  nOnly1,     only1,      nOnly2,    only2};
  if (!out.Valid()) return 0;
  out.Clear();
  try {
    // An empty set is refused with 0 here, whereas BdfFaceSetDiffResults counts it as success. The
    // outputs are already cleared at this point.
    if (faceCount1 <= 0 || faceCount2 <= 0 || !faces1 || !faces2) return 0;
    if (!allFaces(faceCount1, faces1) || !allFaces(faceCount2, faces2)) return 0;
    MODENT_LIST set1, set2;
    for (int i = 0; i < faceCount1; ++i) set1.push(faces1[i]);
    for (int i = 0; i < faceCount2; ++i) set2.push(faces2[i]);
    Findings found;
    {
      // The scope may end before the hand-out, because Findings holds only tags and needs neither
      // the engine nor the attributes.
      const fr::compare::RunScope scope(faces1[0], "BodyDiff");
      if (!compareTagged(set1, set2, nullptr, found)) return 0;
    }
    handOut(found.identical, found.modified, found.only1, found.only2, out);
    return 1;
  } catch (...) {
    return 0;
  }
}

FROutcome BdfBodyDiffResults(int body1, int body2, BdfDiffResult* result, BdfControls controls) {
  try {
    if (body1 == 0 || body2 == 0 || !result) return FROutcome(BdfGeneralErrorCode());
    const MOD_FACE first = MOD_BODY(body1).face();
    if (first.isNULL()) return FROutcome(BdfGeneralErrorCode());
    // Installed after the checks, so a refused call leaves the process-wide settings as they were.
    installControls(controls);
    if (body1 == body2) {
      sameBodyResult(body1, result);
      return FROutcome(0);
    }
    const fr::compare::RunScope scope(first.data(), "BodyDiff");
    return resultDiff(arrayOf(facesOf(body1)), arrayOf(facesOf(body2)), result);
  } catch (...) {
    return FROutcome(BdfExceptionCode());
  }
}

FROutcome BdfFaceSetDiffResults(int faceCount1, const int* faces1, int faceCount2,
                                const int* faces2, BdfDiffResult* result, BdfControls controls) {
  try {
    // Tested before the pointers, so null arrays or a null result pass when either count is 0. The
    // record stays untouched: faces of the other set are not listed as lacking a partner.
    if (faceCount1 == 0 || faceCount2 == 0) return FROutcome(0);
    if (faceCount1 < 0 || faceCount2 < 0 || !faces1 || !faces2 || !result ||
        !allFaces(faceCount1, faces1) || !allFaces(faceCount2, faces2)) {
      return FROutcome(BdfGeneralErrorCode());
    }
    const fr::compare::RunScope scope(faces1[0], "BodyDiff");
    installControls(controls);
    return resultDiff(std::vector<int>(faces1, faces1 + faceCount1),
                      std::vector<int>(faces2, faces2 + faceCount2), result);
  } catch (...) {
    return FROutcome(BdfExceptionCode());
  }
}
