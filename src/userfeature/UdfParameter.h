#pragma once

// Named measures of a recognised instance of a template: an edge angle, an edge length, the
// angle or distance between two planar faces, and two sketches (sheet bodies) made from
// faces of the instance. A parameter names entities by the host's entity ids, which an
// entity map (UdfEntityMap.h) turns into the instance's kernel tags; an id the map does not
// hold is a null entity. Double parameters answer -1.0 when the map or an entity is
// missing; sketches answer the tag of a new sheet body (0 when none could be made), which
// the caller owns. Lengths in metres, angles in radians.

#include "base/containers/AFRList.h"

#include <memory>
#include <string>

class UdfEntityMap;

class UdfParameterBase {
 public:
  UdfParameterBase() = default;
  UdfParameterBase(const UdfParameterBase&) = delete;
  UdfParameterBase& operator=(const UdfParameterBase&) = delete;
  virtual ~UdfParameterBase() = default;

  virtual void SetName(const char* name);
  // Null until set.
  virtual const char* GetName() const { return m_hasName ? m_name.c_str() : nullptr; }
  // 0 here, 1 for measures, 2 for sketches.
  virtual int GetType() const { return 0; }
  // The same kind with the same ids, without the name.
  virtual std::unique_ptr<UdfParameterBase> Clone() const = 0;

 private:
  std::string m_name;
  bool m_hasName = false;
};

class UdfDoubleParameter : public UdfParameterBase {
 public:
  int GetType() const override { return 1; }
  virtual double Evaluate(const UdfEntityMap* map) const = 0;
};

// The dihedral angle across the edge at its middle.
class UdfEdgeAngleParameter : public UdfDoubleParameter {
 public:
  explicit UdfEdgeAngleParameter(int edge) : edgeId(edge) {}
  std::unique_ptr<UdfParameterBase> Clone() const override;
  double Evaluate(const UdfEntityMap* map) const override;
  int edgeId;
};

class UdfEdgeLengthParameter : public UdfDoubleParameter {
 public:
  explicit UdfEdgeLengthParameter(int edge) : edgeId(edge) {}
  std::unique_ptr<UdfParameterBase> Clone() const override;
  double Evaluate(const UdfEntityMap* map) const override;
  int edgeId;
};

// The angle between the two planes' normals, 0 to pi.
class UdfPlanePlaneAngleParameter : public UdfDoubleParameter {
 public:
  UdfPlanePlaneAngleParameter(int first, int second) : firstFaceId(first), secondFaceId(second) {}
  std::unique_ptr<UdfParameterBase> Clone() const override;
  double Evaluate(const UdfEntityMap* map) const override;
  int firstFaceId, secondFaceId;
};

// The distance of a point of the first plane from the second, along the second's normal.
class UdfPlanePlaneDistanceParameter : public UdfDoubleParameter {
 public:
  UdfPlanePlaneDistanceParameter(int first, int second)
      : firstFaceId(first), secondFaceId(second) {}
  std::unique_ptr<UdfParameterBase> Clone() const override;
  double Evaluate(const UdfEntityMap* map) const override;
  int firstFaceId, secondFaceId;
};

class UdfSketchParameter : public UdfParameterBase {
 public:
  int GetType() const override { return 2; }
  virtual int Evaluate(const UdfEntityMap* map) const = 0;
};

// A sheet of the face, moved onto the reference face's surface when there is one.
class UdfEndFaceSketch : public UdfSketchParameter {
 public:
  UdfEndFaceSketch(int face, int reference) : faceId(face), referenceFaceId(reference) {}
  std::unique_ptr<UdfParameterBase> Clone() const override;
  int Evaluate(const UdfEntityMap* map) const override;
  int faceId, referenceFaceId;
};

// The profile the shell's side faces (in their order round the shell) cut on the surface
// of the base face, as a sheet body.
class UdfShellSketch : public UdfSketchParameter {
 public:
  UdfShellSketch(const AFRList<long>& shell, int base) : shellFaceIds(shell), baseFaceId(base) {}
  std::unique_ptr<UdfParameterBase> Clone() const override;
  int Evaluate(const UdfEntityMap* map) const override;
  AFRList<long> shellFaceIds;
  int baseFaceId;
};
