#pragma once

// Keeps pockets, slots and bosses along the directions a host expects them to be machined:
// for each such feature, the first interpretation of its chain whose axis is one of the
// directions becomes primary (the old primary its first alternative). With pruning on,
// features none of whose interpretations matches are removed and deleted with their chains,
// and the others lose every alternative. Interactions are linked anew over the list at the
// end. Other features, null entries and lone interpretations are passed over.
//
// An axis matches a direction only when each component lies strictly within FR_RESABS of
// the direction's: the opposite direction, or one not of unit length, does not match.
// Directions are stored as given; at most 20 are kept.

#include "base/FRExport.h"
#include "base/containers/CMfgList.h"

class CMfgFeature;
class CMfgMillingFeature;
class CMfgObject;

class FR_API CMfgDirectionClueFilter {
 public:
  static constexpr int kMaxDirections = 20;

  CMfgDirectionClueFilter() = default;
  CMfgDirectionClueFilter(const CMfgDirectionClueFilter&) = delete;
  CMfgDirectionClueFilter& operator=(const CMfgDirectionClueFilter&) = delete;
  // The two lists hold features of the caller's list; none is deleted here.
  ~CMfgDirectionClueFilter() = default;

  // Copies count (0 to 20; beyond, 20) directions of three doubles; a null array or a
  // negative count gives none.
  void SetDirections(int count, const double* directions);
  void SetPruneFlag(int flag) { m_prune = flag; }

  void Filter(CMfgList<CMfgObject*>& features);
  int MatchesDirection(const CMfgMillingFeature* feature) const;
  void Prune(CMfgList<CMfgObject*>& features);

 private:
  int m_prune = 0;
  int m_count = 0;
  double m_directions[3 * kMaxDirections] = {};
  CMfgList<CMfgObject*> m_rejected;
  CMfgList<CMfgObject*> m_unmatched;
};
