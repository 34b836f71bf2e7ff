#pragma once

// A clue face set: the faces of the part that make up the feature a clue face suggests,
// sorted by role into four lists of face records (first-end faces: the floor of a blind
// feature or the face a through feature opens from; second-end faces: those at the other
// end; side faces: the walls; shared side faces: faces of the surrounding material at the
// sides), the feature's description, and a creation mode. The recognition loop types its
// faces, makes the atomic feature from it, and, once a solid exists, applies it to the
// part; it is deleted after each attempt. The face set refers to the face records without
// owning them.

#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRPosition.h"
#include "modeler/topology/MDLBody.h"

class AFR_BODY;
class AFR_FACE;
class feature_clue;

// A feature's description as a face-set algorithm builds it.
struct AFR_FEATURE_DESC {
  AFR_FEATURE_DESC() = default;
  // The last three fields are 0.
  AFR_FEATURE_DESC(int type, int subType, int volume, int loopOption, int ringOption)
      : feaType(type),
        feaSubType(subType),
        volumeType(volume),
        sideLoopOption(loopOption),
        sideRingOption(ringOption) {}

  int feaType = 9;     // FEA_NO_TYPE
  int feaSubType = 3;  // FEA_NO_SUB_TYPE
  int volumeType = 2;  // not set
  // 1: side faces carrying a third loop of a single edge give that loop up when the feature
  // is applied. The blind and through growers set it when the first wall is a closed face
  // with inner loops.
  int sideLoopOption = 0;
  // 1: faces across the first two loops of every side face become shared faces when the
  // feature is applied.
  int sideRingOption = 0;
  // Handed to a hole feature when both options are 0; not owned.
  AFR_Lin_List* auxFaces = nullptr;
  int alternativeSolid = 0;
  int fscMethod = 0;
};

// How the face model follows the body when a feature is filled in: a mode 0 feature whose
// change took exactly its created faces away is followed in place (their records dropped,
// and the inner loops that bordered them), any other change by reading the faces round it
// again from the body. General forces the second way; both give the same records, numbers
// and types.
enum { AFR_RESYNC_ANY = 0, AFR_RESYNC_GENERAL = 1 };

class AFR_CLUE_FACESET {
 public:
  // Copies the four lists and the description; mode 5 (undecided).
  AFR_CLUE_FACESET(const AFR_Lin_List& firstEndFaces, const AFR_Lin_List& secondEndFaces,
                   const AFR_Lin_List& sideFaces, const AFR_Lin_List& sharedSideFaces,
                   const AFR_FEATURE_DESC& desc, int reclassifyNeighbours);
  AFR_CLUE_FACESET(const AFR_CLUE_FACESET&) = delete;
  AFR_CLUE_FACESET& operator=(const AFR_CLUE_FACESET&) = delete;

  int GetMode() const { return m_mode; }
  void SetMode(int mode) { m_mode = mode; }
  AFR_FEATURE_DESC& GetDesc() { return m_desc; }
  const AFR_FEATURE_DESC& GetDesc() const { return m_desc; }
  void SetFscMethod(int method) { m_desc.fscMethod = method; }
  int GetReclassifyNeighbours() const { return m_reclassifyNeighbours; }

  // Decides the mode when it is 5, sorts the faces into shared and created faces and sets
  // the face records' types; mode 2 and 3 choose preferred end faces. A null face in an
  // input list ends the typing there.
  void TypeFaces();
  // Pushes the kernel face of every created face.
  void CollectCreatedPartFaces(AFRList<int>& tags) const;
  // Before a mode 2 feature is applied: each side face with concave vertex chains (dts6
  // above 0), or not bordering a preferred end face that is set, is no wall the feature
  // fills; it moves from the created to the shared faces. A null side face ends the walk.
  void MoveLooseSideFaces();
  // A face that applying the feature made the set refer to (added once), and a face record
  // about to be deleted, taken out of every list, preferred end and map.
  void AddSharedFace(AFR_FACE* face);
  void ForgetFace(AFR_FACE* face);
  // A face record the body replaced with a fresh one (its face's kind changed): the fresh one
  // takes its place in every list, preferred end and map. The old one is not read.
  void ReplaceFace(AFR_FACE* old, AFR_FACE* fresh);
  // The second-end face that the preferred-end rule picks against the reference face (the
  // nearest parallel plane beyond it); with one second-end face that face; null with none.
  AFR_FACE* ChoosePreferredSecondEnd(AFR_FACE* reference) const;

  // ---- Filling the feature into the part (AfrApplyFeature.cpp) ----
  // The solid is united with the body (a depression) or subtracted from it (a protrusion),
  // with face deletion as the fallback for a blind feature whose union fails; then the face
  // model is brought back in line with the changed body.
  //
  // 1 when the body was changed and the face model follows it; 0 when the feature was refused
  // (a protrusion other than a hole larger than half the part's box; the host's answer 0 to
  // the volume check) or the change failed: the body is then as it was, and the created
  // faces keep their part links. The solid is consumed. In mode 2 the side faces that are no
  // walls of the feature move to the shared faces first and keep their part links; modes 1
  // and 3 apply the description's side loop and ring options. The lists no longer name the
  // records the change deleted.
  int ApplyFeature(MOD_BODY solid, AFR_BODY* body, int resync = AFR_RESYNC_ANY);
  // After a successful application: the faces round the change get their numbers and types
  // again; those the clue or one before it accepts go onto the run's queue.
  void RefreshNeighbourhood(AFR_BODY* body, feature_clue* clue, AFR_FACE* seed);
  // The volume check: 1 when the volumes could be computed, consistent 1 when the body after
  // the change has the volume the solid's sense predicts (control 410 the tolerance factor).
  int CheckVolumes(const MOD_BODY& part, const MOD_BODY& solid, int& consistent) const;

  // Lists and their elements (null for an index outside the list).
  const AFR_Lin_List& GetFirstEndFaces() const { return m_firstEndFaces; }
  const AFR_Lin_List& GetSecondEndFaces() const { return m_secondEndFaces; }
  const AFR_Lin_List& GetSharedSideFaces() const { return m_sharedSideFaces; }
  const AFR_Lin_List& GetSideFaces() const { return m_sideFaces; }
  const AFR_Lin_List& GetSharedFaces() const { return m_sharedFaces; }
  const AFR_Lin_List& GetCreatedFaces() const { return m_createdFaces; }
  AFR_Lin_List& GetNeighbourFaces() { return m_neighbourFaces; }
  AFR_FACE* GetFirstEndFace(int i) const { return At(m_firstEndFaces, i); }
  AFR_FACE* GetSecondEndFace(int i) const { return At(m_secondEndFaces, i); }
  AFR_FACE* GetSharedSideFace(int i) const { return At(m_sharedSideFaces, i); }
  AFR_FACE* GetSideFace(int i) const { return At(m_sideFaces, i); }
  AFR_FACE* GetSharedFace(int i) const { return At(m_sharedFaces, i); }
  AFR_FACE* GetCreatedFace(int i) const { return At(m_createdFaces, i); }
  int GetFirstEndCount() const { return m_firstEndFaces.num_entry(); }
  int GetSecondEndCount() const { return m_secondEndFaces.num_entry(); }
  int GetSharedSideCount() const { return m_sharedSideFaces.num_entry(); }
  int GetSideCount() const { return m_sideFaces.num_entry(); }
  int GetSharedCount() const { return m_sharedFaces.num_entry(); }
  int GetCreatedCount() const { return m_createdFaces.num_entry(); }
  AFR_FACE* GetPreferredEnd1() const { return m_preferredEnd1; }
  AFR_FACE* GetPreferredEnd2() const { return m_preferredEnd2; }
  // Points on the shared faces and replacements of vanished ones, kept while the feature is
  // applied.
  FRMap<AFR_FACE*, FRPosition>& GetFacePositions() { return m_facePositions; }
  FRMap<AFR_FACE*, AFR_FACE*>& GetFaceReplacements() { return m_faceReplacements; }

 private:
  static AFR_FACE* At(const AFR_Lin_List& list, int i);
  void DecideMode();
  void ChoosePreferredSecondEndByDirection();
  void ChoosePreferredEnds();

  // The faces whose replacement is the face given.
  AFR_Lin_List ReplacedBy(const AFR_FACE* face) const;

  AFR_Lin_List m_firstEndFaces;
  AFR_Lin_List m_secondEndFaces;
  AFR_Lin_List m_sharedSideFaces;
  AFR_Lin_List m_sideFaces;
  AFR_Lin_List m_sharedFaces;
  AFR_Lin_List m_createdFaces;
  AFR_Lin_List m_neighbourFaces;
  AFR_FACE* m_preferredEnd1 = nullptr;
  AFR_FACE* m_preferredEnd2 = nullptr;
  FRMap<AFR_FACE*, FRPosition> m_facePositions;
  FRMap<AFR_FACE*, AFR_FACE*> m_faceReplacements;
  int m_reclassifyNeighbours;
  AFR_FEATURE_DESC m_desc;
  int m_mode = 5;
};
