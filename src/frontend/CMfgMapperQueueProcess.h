#pragma once

// What the automatic and local processes share: the flags that choose the hole and pocket
// mappers, the features a run has accepted so far (owned until the run hands them out, never
// copied), and the frame of a run around the mappers: the recognition core open (closed also
// when an exception passes), the mapper queue, the face map of the working body to the host's,
// and at the end the features handed out, linked and filtered.

#include "base/FRExport.h"
#include "base/containers/CMfgList.h"
#include "mappers/CMfgProcess.h"

#include <functional>

class CMfgMapperContext;
class CMfgModuleMapper;

class FR_API CMfgMapperQueueProcess : public CMfgProcess {
 public:
  CMfgMapperQueueProcess() = default;
  CMfgMapperQueueProcess(const CMfgMapperQueueProcess& other);
  CMfgMapperQueueProcess& operator=(const CMfgMapperQueueProcess& other);
  ~CMfgMapperQueueProcess() override = default;

  void SetHoleFlag(int v) { m_hole = v; }
  int GetHoleFlag() const { return m_hole; }
  void SetCompHoleFlag(int v) { m_compoundHole = v; }
  int GetCompHoleFlag() const { return m_compoundHole; }
  void SetMillingFeatFlag(int v) { m_milling = v; }
  int GetMillingFeatFlag() const { return m_milling; }
  void SetFilletedPocketFlag(int v) { m_filletedPocket = v; }
  int GetFilletedPocketFlag() const { return m_filletedPocket; }

 protected:
  // Appends the hole mapper and the pocket mapper the flags ask for, set from the controls.
  void QueueHoleAndPocketMappers(CMfgList<CMfgModuleMapper*>& queue) const;

  using BuildQueue = std::function<void(CMfgList<CMfgModuleMapper*>& queue)>;
  // Runs the queue on body (the working body at first), appending to m_accepted.
  using MapQueue = std::function<void(const CMfgList<CMfgModuleMapper*>& queue,
                                      CMfgMapperContext& context, int& body)>;
  // Opens the core on original, builds the queue, lets map run it, deletes the mappers, sets
  // working to the body map ended with and hands the accepted features to out, linked and
  // filtered; answers their count. An exception ends the run with nothing kept: the host gets
  // an FR_FAILED notification whose outcome holds FR_EXCEPTION, and the answer is 0.
  int RunQueue(int& working, CMfgList<CMfgObject*>& out, int& original, const BuildQueue& build,
               const MapQueue& map);

  // Features kept from the mappers run so far; empty between runs.
  CMfgOwningList<CMfgObject> m_accepted;

 private:
  int m_hole = 1;
  int m_compoundHole = 1;
  int m_milling = 1;
  int m_filletedPocket = 1;
};
