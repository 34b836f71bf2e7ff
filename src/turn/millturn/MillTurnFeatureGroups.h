#pragma once

// Features of a mill-turn part sorted and filtered by where they lie against the turning
// axis: external, internal and third groups by the location of turned features, coaxial
// hole chains moved into the group they belong to, milling features without profile sheets
// removed, and the mill-turn filter that keeps a milling feature's interpretation that fits
// the region. Lists hold CMfgFeature objects as CMfgObject pointers; null entries are
// skipped. Features removed from a list are unlinked from the others and deleted.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"

class CMfgFeature;
class CMfgHoleChain;
class CMfgObject;

// Adds the faces of every feature of the list (each once).
FR_API void GetFeatureListFaces(const CMfgList<CMfgObject*>& features, AFRList<int>& faces);
// Which of the two face sets a coaxial hole chain meets first walking out from its first
// hole's support faces at its second end: 1 with location 1 (first set) or 0 (second); 0
// for a null chain, two empty sets or a chain without that data.
FR_API int GetCoaxialHoleLocation(CMfgHoleChain* chain, AFRList<int> firstFaces,
                                  AFRList<int> secondFaces, int& location);
// Appends to the four lists the features of all grouped by the turned features' location
// (external 1, 5, 6; internal 2, 3, 7; third 4, 8), each with its related features; the
// rest to rest. Hole chains on the main axis move to the group they lie in. all is not
// changed.
FR_API void GroupFeaturesBasedOnExternalInternalLocation(const CMfgList<CMfgObject*>& all,
                                                         CMfgList<CMfgObject*>& external,
                                                         CMfgList<CMfgObject*>& internal,
                                                         CMfgList<CMfgObject*>& third,
                                                         CMfgList<CMfgObject*>& rest);
// Removes and deletes the pockets, slots and bosses without both profile sheets (or with a
// sheet without a face), and their islands without sheets; islands with both sheets of a
// removed feature take its place in the list.
FR_API void RemoveMillFeaturesWithoutProfiles(CMfgList<CMfgObject*>& features);

// Keeps or deletes milling features by their mill-turn information, by mode: 1 fails every
// feature, 3 passes a base sweep, a perpendicular intersecting feature among turned
// features, and a parallel hole; 4 also passes any feature not in another direction; any
// other mode passes everything. Turned features always pass.
class MillTurnFeatureFilter {
 public:
  MillTurnFeatureFilter() = default;
  MillTurnFeatureFilter(const MillTurnFeatureFilter&) = delete;
  MillTurnFeatureFilter& operator=(const MillTurnFeatureFilter&) = delete;
  ~MillTurnFeatureFilter() = default;

  void SetMode(int mode) { m_mode = mode; }
  int GetMode() const { return m_mode; }
  void SetDeleteStepFlag(int flag) { m_deleteStep = flag; }

  // Puts the first interpretation of each pocket, slot or boss that passes under this
  // filter's mode first (deleting the others and the features none of whose
  // interpretations passes, while the delete step is on), then appends to out what passes
  // under settingsMode; a feature that does not is deleted. Returns 1.
  int Filter(CMfgList<CMfgObject*>& input, int settingsMode, CMfgList<CMfgObject*>& out);

  static int PassesLocation(const CMfgFeature* feature, int mode);
  static int PassesMillTurnInfo(const CMfgFeature* feature);
  // Walks the interpretation chain from feature; feature ends on the first that passes, or
  // null (result 0).
  static int AnyInterpretationPasses(CMfgFeature*& feature, int mode);

 private:
  int m_mode = 5;
  int m_deleteStep = 1;
  CMfgList<CMfgObject*> m_unplaceable;
  CMfgList<CMfgObject*> m_rejected;
};
