#pragma once

// The state of one hole-mapping call: the recogniser's records, who owns them, and the
// stages of the pipeline that work on them.

#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "base/containers/FRMap.h"
#include "holes/FRHoleControls.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgHoleMapper.h"

#include <functional>
#include <set>

class CMfgFeature;
class CMfgObject;
class CMfgProcess;
class FRCoaxialChainInfo;
class FRHoleChain;
class FRHoleFeature;
class FRHoleLayer;

struct CMfgHoleMapper::Run {
  Run() = default;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  // Frees what Cleanup has not.
  ~Run();

  // Fills the recogniser's control records from the host's controls.
  void Configure(CMfgHoleMapper& mapper, const CMfgControls& controls, bool local);
  // False when the recogniser failed (its records are freed then).
  bool Recognise(int body, AFRList<int>* localFaces, CMfgHoleMapper& mapper);
  void BuildChains();
  void GatherWorkingChains();
  // A through chain whose segments all end on split-off coedges stays in the body when either
  // end's far side is an inner loop: removing it would open the face that surrounds it.
  void CheckThroughChainEnds();
  bool MarksSelection(const CMfgHoleMapper& mapper) const;
  void MarkChainsOutsideSelection(const AFRList<int>& selected);
  void FilterChainsBySetup();
  // Compound holes become their classes; their members get blend data as plain chains' do.
  void MatchCompoundHoles(CMfgProcess& process, fr::mappers::CompoundHoleMatcher& matcher,
                          const std::function<int(int, double)>& send,
                          CMfgList<CMfgObject*>& features);
  // Maps the faces of the records that features own onto the host's body.
  void MapOwnedFaces(const FRMap<int, int>& faceMap);
  // Deletes the layers, coaxial records, and every chain and hole no feature owns.
  void Cleanup();

  FRHoleRecogControls recogControls;
  FRHoleChainControls chainControls;
  FRHoleCoaxialControls coaxialControls;
  FRHoleLayerControls layerControls;
  FRHoleLocalControls localControls;
  bool coaxialGrouping = false;
  bool onlyUserCompoundHoles = false;
  int filletInfo = 0;
  int level = 0;

  AFRList<FRHoleFeature*> holes;
  AFRList<FRHoleLayer*> layers;
  AFRList<FRCoaxialChainInfo*> coaxial;
  AFRList<FRHoleChain*> working;
  AFRList<FRHoleChain*> chainCopy;
  AFRList<FRHoleChain*> deleteList;
  FRMap<FRHoleChain*, CMfgFeature*> chainFeatures;
  // Every chain the recogniser made, and the records features took over.
  std::set<FRHoleChain*> allChains;
  std::set<FRHoleChain*> ownedChains;
  std::set<FRHoleFeature*> ownedHoles;
};
