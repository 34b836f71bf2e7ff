#pragma once

// How the modeler's changes are guarded: a partition mark when the session's rollback is on,
// going back to it when the change fails; and, for the trials that stand in when rollback
// is off, a copy of a body with the faces of the copy that correspond to given faces.

#include "modeler/operations/MilRollback.h"

#include <vector>

class MDLEntList;
class MODENT_LIST;

namespace fr::modeler::detail {

// The tags a list holds, in order.
std::vector<int> TagsOf(const MDLEntList& list);
std::vector<int> TagsOf(const MODENT_LIST& list);

// True when the kernel session keeps marks.
bool RollbackIsOn();

// True when the tag names a live entity.
bool IsLive(int tag);
// Deletes the entity when it is live; the kernel's refusal (geometry still in use) is
// accepted silently.
void DeleteIfLive(int tag);
void DeleteIfLive(const std::vector<int>& tags);

// A mark on the body's partition for the length of one change. Without rollback (or
// without a body) nothing is marked. Unless Commit was called, the destructor goes back to
// the mark; either way the mark is deleted.
class ChangeGuard {
 public:
  explicit ChangeGuard(int body);
  ChangeGuard(const ChangeGuard&) = delete;
  ChangeGuard& operator=(const ChangeGuard&) = delete;
  ~ChangeGuard();

  bool Marked() const { return m_rollback.GetMark() != 0; }
  // Keeps the change.
  void Commit();
  // Goes back to the mark now: true when the model was restored.
  bool Undo();

 private:
  MilRollback m_rollback;
  bool m_done = false;
};

// A copy of the body and, for each given face of the body, the face of the copy made from
// it. A copy is laid out as its original, so the faces correspond by their position in the
// body; each pair is checked (same box, same kind of surface) and a copy that does not match
// is deleted. False, and nothing left in the session, when the copy cannot be made or
// matched or a face is not the body's.
struct MatchedCopy {
  int body = 0;
  std::vector<int> faces;
};
bool CopyMatchingFaces(int body, const std::vector<int>& faces, MatchedCopy& out);

// A point in the making of parts, the parts made since it that still live, and the deletion
// of those. The kernel answers from the point on: a recognition run holds a solid per
// feature, and listing them all at each guarded change cost more than the change on a plate
// of thousands of holes.
[[nodiscard]] int PartsMark();
std::vector<int> PartsMadeSince(int mark);
void DeletePartsMadeSince(int mark);

// A point the kernel goes back to, with rollback on or off, unless Keep was called; either
// way it is let go.
class ChangePoint {
 public:
  ChangePoint();
  ChangePoint(const ChangePoint&) = delete;
  ChangePoint& operator=(const ChangePoint&) = delete;
  ~ChangePoint();

  bool Open() const { return m_point != 0; }
  void Keep();

 private:
  int m_point = 0;
};

// Runs change(trial, body, faces), which answers true on success, as a guarded change of the
// body: with rollback on, under a mark that is gone back to when it fails; with rollback
// off, under a point of the kernel's that is gone back to likewise, so the change runs once
// (a trial on a copy first doubled a face deletion and left the real run only the work the
// trial had not spent). Only when no such point can be opened, first on a copy of the body
// made by makeCopy(body, faces, copy) (trial true, the copy and its faces; whatever the trial
// makes is deleted afterwards) and for real only when the trial succeeded. A trial must not
// attach the caller's free geometry to the copy (it would die with it).
template <class Change, class MakeCopy>
bool GuardedChangeOnFaces(int body, const std::vector<int>& faces, Change change,
                          MakeCopy makeCopy) {
  if (RollbackIsOn()) {
    ChangeGuard guard(body);
    if (!change(false, body, faces)) return false;
    guard.Commit();
    return true;
  }
  {
    ChangePoint point;
    if (point.Open()) {
      if (!change(false, body, faces)) return false;
      point.Keep();
      return true;
    }
  }
  const int before = PartsMark();
  MatchedCopy copy;
  bool trial = makeCopy(body, faces, copy) && change(true, copy.body, copy.faces);
  DeletePartsMadeSince(before);
  return trial && change(false, body, faces);
}

// The same with a matched copy.
template <class Change>
bool GuardedChangeOnFaces(int body, const std::vector<int>& faces, Change change) {
  return GuardedChangeOnFaces(body, faces, change, CopyMatchingFaces);
}

}  // namespace fr::modeler::detail
