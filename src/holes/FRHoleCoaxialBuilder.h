#pragma once

// Collects hole chains lying on one axis line into coaxial chain records, fires rays from the
// chains' open ends to find material blocking them (re-typing blocked chains 7 to 10), and
// computes the points a machining tool travels between for one segment.
//
// Inputs: layers or a feature with its chain, all owned by the caller; records made are
// appended to the caller's list and owned by it. Chain types and orientations changed here
// stay on the chains. Progress goes to the host through the "GHL" progress module; a zero
// answer ends the pass. Lengths in metres. Single-threaded.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "holes/FRHoleControls.h"
#include "holes/FRHoleMessages.h"

#include <vector>

class FRCoaxialChainInfo;
class FRHoleChain;
class FRHoleFeature;
class FRHoleLayer;
class FRHoleNCMcInfo;

class FRHoleCoaxialBuilder {
 public:
  FRHoleCoaxialBuilder() = default;
  explicit FRHoleCoaxialBuilder(const FRHoleCoaxialControls& controls) : m_controls(controls) {}
  // For the machining extents: the number of rays fired from an end loop.
  explicit FRHoleCoaxialBuilder(int machiningSamples) : m_machiningSamples(machiningSamples) {}
  int WasStopped() const { return m_progress.Stopped(); }

  // 1, or 0 when the host stopped the pass.
  int CreateCoaxialChains(const AFRList<FRHoleLayer*>& layers, AFRList<FRCoaxialChainInfo*>& out);
  // 1 with the record's points written; 0 for a null feature, one without chain or block, or a
  // chain without first or last feature.
  int ComputeMachiningExtents(FRHoleFeature* feature, FRHoleNCMcInfo& info);

  // n points for firing from an end loop: c, then points spread over the coedges, brought
  // onto the plane through c across u and moved 0.001 towards c.
  static std::vector<FRPosition> SampleEndLoop(const AFRList<int>& coedges, const FRPosition& c,
                                               const FRVector& u, int n);

 private:
  void Pass(AFRList<FRHoleChain*> working, AFRList<FRCoaxialChainInfo*>& out);
  static int ConnectedPrefix(const AFRList<FRHoleChain*>& group);
  void MakeCoaxialChain(const AFRList<FRHoleChain*>& chains, AFRList<FRCoaxialChainInfo*>& out);
  FRCoaxialChainInfo* NewRecord(const AFRList<FRHoleChain*>& chains);
  void CheckObstructions(FRCoaxialChainInfo* record);
  static bool IsBlocked(const AFRList<int>& coedges, const FRPosition& c, const FRVector& u,
                        const FRVector& direction, int n, int body, FRPosition* hit);
  void SplitAtObstructions(AFRList<FRCoaxialChainInfo*>& out);
  // 1 with the two records made from record at point, 0 when it cannot be split there.
  int SplitRecord(FRCoaxialChainInfo* record, const FRPosition& point,
                  AFRList<FRCoaxialChainInfo*>& parts);
  // Ascending midpoints along direction.
  static void SortAlong(AFRList<FRHoleChain*>& chains, const FRVector& direction);

  FRHoleCoaxialControls m_controls;
  int m_machiningSamples = 20;
  fr::holes::HostProgress m_progress;
};
