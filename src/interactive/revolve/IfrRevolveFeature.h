#pragma once

// What the host exchanges with interactive revolve recognition: the revolved feature (axis,
// a position on it, the revolve angle, with the profile sheet, solid and face lists of every
// interactive result) and a revolved face chain (revolved faces, the planar faces joining
// them, the faces capping the chain and those closing a partial revolution); and the
// exported functions that recognise, chain and suppress revolved features. Each returns code
// 0 or a code of FRIfrError and catches every exception. Lengths in metres, angles in
// radians.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/messages/FROutcome.h"
#include "interactive/extrude/IfrFeature.h"

#include <memory>

class FR_API IfrRevolveFeature : public IfrFeature {
 public:
  IfrRevolveFeature();
  IfrRevolveFeature(const IfrRevolveFeature& other);
  IfrRevolveFeature& operator=(const IfrRevolveFeature& other);
  ~IfrRevolveFeature();

  // The feature's own three doubles, valid and writable while the feature lives.
  double* GetRevolveAxis() const { return m_axis.get(); }
  double* GetRefPosOnAxis() const { return m_position.get(); }
  void SetRevolveAxis(const double* axis);
  void SetRefPosOnAxis(const double* position);
  double GetRevolveAngle() const { return m_angle; }
  void SetRevolveAngle(double angle) { m_angle = angle; }

 private:
  std::unique_ptr<double[]> m_axis;
  double m_angle = 0.0;
  std::unique_ptr<double[]> m_position;
};

class FR_API IfrRevFaceChain {
 public:
  IfrRevFaceChain() = default;
  IfrRevFaceChain(const IfrRevFaceChain& other) = default;
  IfrRevFaceChain& operator=(const IfrRevFaceChain& other) = default;
  virtual ~IfrRevFaceChain() = default;

  // Getters return copies; setters append every element, repeats kept.
  AFRList<int> GetRevFaceList() const { return m_revFaces; }
  AFRList<int> GetIntmPlanarFaceList() const { return m_intmPlanarFaces; }
  AFRList<int> GetCappingFaceList() const { return m_cappingFaces; }
  AFRList<int> GetRevEndFaceList() const { return m_revEndFaces; }
  void SetRevFaceList(const AFRList<int>& faces) { m_revFaces.push(faces); }
  void SetIntmPlanarFaceList(const AFRList<int>& faces) { m_intmPlanarFaces.push(faces); }
  void SetCappingFaceList(const AFRList<int>& faces) { m_cappingFaces.push(faces); }
  void SetRevEndFaceList(const AFRList<int>& faces) { m_revEndFaces.push(faces); }

 private:
  AFRList<int> m_revFaces;
  AFRList<int> m_intmPlanarFaces;
  AFRList<int> m_cappingFaces;
  AFRList<int> m_revEndFaces;
};

// The revolved feature the faces belong to; with chaining, the faces chained from the picked
// ones go to the chain as well.
FR_API FROutcome RevolveFromFaces(AFRList<int> faces, VOLUME_TYPE volumeType,
                                  IfrRevolveFeature& feature);
FR_API FROutcome RevolveFromFacesWithChaining(AFRList<int> faces, VOLUME_TYPE volumeType,
                                              IfrRevolveFeature& feature, IfrRevFaceChain& chain);
// The groove a face and its neighbours make (solid, sheet, angle and axis).
FR_API FROutcome RecognizeGroove(int face, VOLUME_TYPE volumeType, IfrRevolveFeature& feature);
// The faces of the revolved chain through the seed, in walk order, appended to faces.
FR_API FROutcome IfrBuildRevChain(int seed, VOLUME_TYPE volumeType, AFRList<int>& faces);
// The groove of the picked faces with their split partners.
FR_API FROutcome IfrRecognizeGrooveFromFaces(const AFRList<int>& faces,
                                             IfrRevolveFeature& feature);
// Removes the feature from the body in place.
FR_API FROutcome SuppressIfrRevolveFeature(int body, IfrRevolveFeature& feature,
                                           VOLUME_TYPE volumeType);
