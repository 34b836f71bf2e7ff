#pragma once

// The clues of the recognition loop: each says which classified faces may seed a feature
// of its family and grows that feature from such a face. The recogniser holds them as a
// chain built anew for every run from the numbered controls, in a fixed order; a clue that
// cannot make a feature of a face hands it to the clues before it (all but the first).
// Candidates are collected into lists the loop pops from the end, so a clue with an
// ordering sorts and reverses them. Single caller thread; afr_current_clue is process-wide.

#include "base/containers/AFR_Lin_List.h"

class AFR_ATOMIC_FEATURE;
class AFR_BODY;
class AFR_CLUE_FACESET;
class AFR_FACE;
class AFR_LBODY;
class AFR_LOOP;

namespace fr::core {
struct RecognitionRun;
}

// Bits of the status word of one attempt to grow a feature.
enum AfrFindStatus : int {
  AFR_FOUND_ACCEPTED = 0xF,
  AFR_FOUND_NO_FACESET = 0xF0,
  AFR_FOUND_NO_FEATURE = 0xF00,
  AFR_FOUND_NO_SOLID = 0xF000,
  AFR_FOUND_REJECTED = 0xF00000,
  AFR_FOUND_STOP = 0x0F000000,
};
// Accepted, rejected or stop: the clues before this one are not asked.
inline bool AfrStatusHasResult(int status) {
  return (status & (AFR_FOUND_ACCEPTED | AFR_FOUND_REJECTED | AFR_FOUND_STOP)) != 0;
}

class feature_clue {
 public:
  explicit feature_clue(feature_clue* previous);
  feature_clue(const feature_clue&) = delete;
  feature_clue& operator=(const feature_clue&) = delete;
  virtual ~feature_clue() = default;

  // The clue type of the faces the clue seeds from (a value of AFR_CLUE_TYPE): the clues of
  // through features share THROUGH_FEATURE.
  virtual int clue_kind() const = 0;
  // 1 when the face may seed a feature of this clue; the clue type it is taken as is
  // written through clueType when given.
  virtual int accepts(AFR_FACE* face, int* clueType) = 0;
  // The status word; on the accepted bit *feature holds the new feature (the caller's).
  virtual int find_feature(AFR_FACE* face, AFR_BODY* body, AFR_ATOMIC_FEATURE** feature) = 0;
  // Empties out, then adds every accepted face of in (out) each once, then orders them.
  virtual void collect_from_list(AFR_Lin_List* in, AFR_Lin_List* out);
  virtual void collect_from_body(AFR_BODY* body, AFR_Lin_List* out);
  virtual void order_candidates(AFR_Lin_List* list);

  void collect_from_local_body(AFR_LBODY* body, AFR_Lin_List* out);
  void collect_from_list_local(AFR_LBODY* body, AFR_Lin_List* in, AFR_Lin_List* out);
  // This clue or one before it accepts the face.
  int accepted_by_chain(AFR_FACE* face);

  feature_clue* next() const { return m_next; }
  feature_clue* previous() const { return m_previous; }
  // The run whose features the clue completes; null outside a run.
  fr::core::RecognitionRun* run() const { return m_run; }
  void set_run(fr::core::RecognitionRun* run) { m_run = run; }

 protected:
  // find_feature of the previous clue, 0 without one.
  int hand_on(AFR_FACE* face, AFR_BODY* body, AFR_ATOMIC_FEATURE** feature);

 private:
  feature_clue* m_next = nullptr;
  feature_clue* m_previous;
  fr::core::RecognitionRun* m_run = nullptr;
};

// The clue classes; kinds in brackets.
class blind_fea_clue;                                // 0
class through_hole_clue;                             // 3
class tsl_tcsl_clue;                                 // 6
class generic_thru_clue;                             // 6
class vbh_clue;                                      // 5
class vb_slot_cslot_clue;                            // 7
class gbh_clue;                                      // 8
class vth_clue;                                      // 6
class depression_corner_slot_clue;                   // 9
class open_blind_slot_multiple_opening_groove_clue;  // 6

// The chain for the controls as they are now, head first; null when every clue is off. Its
// clues complete their features in the run (null: nothing remembered, nothing counted).
feature_clue* afr_build_clue_chain(fr::core::RecognitionRun* run = nullptr);
// Deletes the chain from the head along next.
void afr_delete_clue_chain(feature_clue* head);
// The clue kinds of the chain in order, for callers that report or test it.
int afr_clue_chain_kinds(const feature_clue* head, int* kinds, int max);

// The clue the recognition loop works; null outside a run's first clue.
extern feature_clue* afr_current_clue;
// afr_current_clue is set and it or a clue before it accepts the face.
int afr_clue_chain_accepts(AFR_FACE* face);

// 0 depression, 1 protrusion, 2 undecided.
int afr_face_volume_sense(AFR_FACE* face);
// The loop is a hole's rim: one coedge, or its first two coedges border one face that is
// closed, or not planar and the owner's only neighbour.
int afr_loop_is_hole_rim(AFR_LOOP* loop);
// Sorts with the comparison (the blind clue's when null); fewer than two entries: nothing.
void afr_sort_candidates(AFR_Lin_List& list, int (*compare)(const void*, const void*));
// The blind clue's comparison of two face-record slots (AFR_FACE**).
int afr_compare_candidates(const void* a, const void* b);
