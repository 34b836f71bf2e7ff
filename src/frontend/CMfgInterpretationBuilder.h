#pragma once

// Ranks the alternative interpretations of slots and bosses, and of their islands, once the
// features of a run are linked: the preferred interpretation becomes primary and takes its
// feature's place in the list, the chain is relinked in order of preference, the others
// lose their links, and islands whose new primary no longer stands on its former host are
// linked into the list anew (as entries when they have no parent). Features are relinked,
// never created or deleted.
//
// Preference, first rule that separates two interpretations: no missing volume; more islands
// against its own axis; a planar first created end face; sweep type 1; an extrusion; side
// fillets; fewer cross faces of side fillets; uniform draft; a draft angle of exactly 0;
// end type 3; the smaller maximum depth; nearer the head of the chain.

#include "base/FRExport.h"
#include "base/containers/CMfgList.h"

class CMfgFeature;
class CMfgObject;

class FR_API CMfgInterpretationBuilder {
 public:
  void LinkInterpretations(CMfgList<CMfgObject*>& features);
  // 1 when feature itself was replaced (it then names the new primary); islands whose new
  // primary left their host are appended to displaced.
  int PromoteIslandTree(CMfgFeature*& feature, CMfgList<CMfgObject*>& displaced);
  // 1 when another member of the chain became primary (feature then names it).
  int ChooseInterpretation(CMfgFeature*& feature);
  // 1 when a is preferred, -1 when b is, 0 when either is null.
  static int CompareInterpretations(CMfgFeature* a, CMfgFeature* b);
};
