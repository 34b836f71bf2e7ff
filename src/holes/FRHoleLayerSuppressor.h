#pragma once

// Removes recognised holes from the body: a layer's chains together when possible, else
// chain by chain, a chain only once every chain ending on it is gone. Faces are deleted and
// the body healed by the modeler; a refused deletion leaves the body as it was for that step,
// a failed one may have taken out the groups of faces that needed no healing, and the
// operation goes on with the next.
//
// Changes: the body; chains' suppressible and suppressed flags (and their features'); the
// caller's list, from which layers or chains the volume-type filters drop are removed (the
// objects are not deleted), and in chain suppression the chains suppressed. Progress goes to
// the host through the "GHL" progress module; a zero answer ends the operation.

#include "base/containers/AFRList.h"
#include "holes/FRHoleControls.h"
#include "holes/FRHoleMessages.h"

class FRHoleChain;
class FRHoleLayer;

class FRHoleLayerSuppressor {
 public:
  FRHoleLayerSuppressor() = default;
  FRHoleLayerSuppressor(int body, const FRHoleLayerControls& controls)
      : m_body(body), m_controls(controls) {}

  FRHoleLayerControls& GetControls() { return m_controls; }
  void SetControls(const FRHoleLayerControls& controls) { m_controls = controls; }
  int WasStopped() const { return m_progress.Stopped(); }

  // 1 when every suppressible chain left in the list ended suppressed (or the host stopped
  // the run), else 0.
  int SuppressLayers(AFRList<FRHoleLayer*>& layers);
  int SuppressChains(AFRList<FRHoleChain*>& chains);
  // 1 only when every layer could contribute its faces and they were deleted.
  int SuppressAllLayers(const AFRList<FRHoleLayer*>& layers);
  // 1 on success or when nothing is left to do, else 0.
  int SuppressLayer(FRHoleLayer* layer);
  int SuppressChain(FRHoleChain* chain);
  // Adds the faces of the chain's features that are never deleted: features with more than
  // 50 support faces at an end, or wrapping less than 30 degrees round a cylinder or cone.
  int GetExcludedFaces(FRHoleChain* chain, AFRList<int>& faces);
  // 1 on success, 0 on refusal (the body would fall apart) or failure. Faces no longer in the
  // body count as deleted.
  int DeleteHoleFaces(AFRList<int> faces);
  // Appends each layer whose faces form a region no outer boundary of which has coedges
  // just outside it; the number of layers given.
  int CollectEnclosedLayers(const AFRList<FRHoleLayer*>& layers, AFRList<FRHoleLayer*>& out);

 private:
  // Passes over the chains until one suppresses none; suppressed ones leave the list. 0 when
  // the host stopped.
  int SuppressChainPasses(AFRList<FRHoleChain*>& chains);
  template <class T>
  void FilterByVolumeType(AFRList<T*>& items);

  int m_body = 0;
  FRHoleLayerControls m_controls;
  fr::holes::HostProgress m_progress;
};
