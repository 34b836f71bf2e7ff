#pragma once

// The records interactive recognition describes a feature by: a feature record (its kind, its
// solid record, its faces), a parameter record (the numbers of an extrusion or a revolution)
// and a solid record (the kernel body built from them, and how). Records own the records they
// point to; they never delete a kernel body, whose tag the caller of the interactive function
// takes out through EAFRVolFeature::GetSolid and EAFRSolid::GetBody.
//
// Kind codes (GetType): 1 revolve, 2 extrusion, 3 kernel (solid from faces), 4 DI. Solid
// construction codes: 0 no body, 1 from faces, 2 swept from a loop, 3 swept from a sketch's
// sheet, 4 revolved from a loop.

#include "base/containers/AFRList.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLLoop.h"

#include <string>
#include <vector>

class AFRRevFeature;
class EAFRExtrusionParam;
class EAFRRevParam;
class EAFRSketch;
class EAFRSolid;

class EAFRFeature {
 public:
  EAFRFeature() = default;
  EAFRFeature(const EAFRFeature&) = delete;
  EAFRFeature& operator=(const EAFRFeature&) = delete;
  virtual ~EAFRFeature() = default;
  virtual int GetType() const = 0;
};

// One link of a chain of records a volume feature may carry; owns its element and the rest of
// the chain. What the kind stands for is the caller's; 8 by default.
class EAFRFeatureNode {
 public:
  EAFRFeatureNode() = default;
  EAFRFeatureNode(EAFRFeature* element, int kind, EAFRFeatureNode* next)
      : m_element(element), m_next(next), m_kind(kind) {}
  EAFRFeatureNode(const EAFRFeatureNode&) = delete;
  EAFRFeatureNode& operator=(const EAFRFeatureNode&) = delete;
  ~EAFRFeatureNode();
  EAFRFeature* GetElement() const { return m_element; }
  EAFRFeatureNode* GetNext() const { return m_next; }
  int GetKind() const { return m_kind; }

 private:
  EAFRFeature* m_element = nullptr;
  EAFRFeatureNode* m_next = nullptr;
  int m_kind = 8;
};

class EAFRVolFeature : public EAFRFeature {
 public:
  EAFRVolFeature() = default;
  ~EAFRVolFeature() override;

  EAFRSolid* GetSolid() const { return m_solid; }
  // Takes the solid record over; the one held before is deleted.
  void SetSolid(EAFRSolid* solid);
  EAFRFeatureNode* GetNode() const { return m_node; }
  void SetNode(EAFRFeatureNode* node);
  AFRList<int> GetFaces() const { return m_faces; }
  // Appends every tag in order, repeats kept.
  void AddFaces(AFRList<int> faces) { m_faces.push(faces); }
  // Kept for callers; does nothing.
  void SetLevel(int /*level*/) {}

 private:
  EAFRSolid* m_solid = nullptr;
  EAFRFeatureNode* m_node = nullptr;
  AFRList<int> m_faces;
};

class EAFRParam {
 public:
  virtual ~EAFRParam() = default;
  virtual int GetType() const = 0;
};

class EAFRExtrusionParam : public EAFRParam {
 public:
  EAFRExtrusionParam() = default;
  EAFRExtrusionParam(const EAFRExtrusionParam& other) = default;
  EAFRExtrusionParam& operator=(const EAFRExtrusionParam& other) = default;
  int GetType() const override { return 2; }

  void SetDirection(double x, double y, double z);
  void SetDraftAngle(double angle) { m_draft = angle; }
  void SetDepth(double depth) { m_depth = depth; }
  void SetVolumeType(int type) { m_volumeType = type; }
  void SetSubType(int type) { m_subType = type; }
  bool GetDirection(double& x, double& y, double& z) const;
  bool GetDraftAngle(double& angle) const;
  bool GetDepth(double& depth) const;
  int GetVolumeType() const { return m_volumeType; }
  int GetSubType() const { return m_subType; }

 private:
  double m_direction[3] = {0.0, 0.0, 0.0};
  double m_draft = 0.0;
  double m_depth = 0.0;
  int m_volumeType = 2;  // not set
  int m_subType = 3;
};

class AFRExtrusionParam : public EAFRExtrusionParam {};

class EAFRRevParam : public EAFRParam {
 public:
  EAFRRevParam() = default;
  EAFRRevParam(const EAFRRevParam& other) = default;
  EAFRRevParam& operator=(const EAFRRevParam& other) = default;
  int GetType() const override { return 1; }

  bool GetAxis(double& x, double& y, double& z) const;
  bool GetAxisPosition(double& x, double& y, double& z) const;
  bool GetAxisStart(double& x, double& y, double& z) const;
  bool GetAxisEnd(double& x, double& y, double& z) const;
  bool GetAngle(double& angle) const;
  void SetAxis(const double* x, const double* y, const double* z);
  void SetAxisPosition(const double* x, const double* y, const double* z);
  void SetAxisStart(const double* x, const double* y, const double* z);
  void SetAxisEnd(const double* x, const double* y, const double* z);
  void SetAngle(const double* angle) { m_angle = *angle; }

 private:
  double m_axis[3] = {0.0, 0.0, 0.0};
  double m_position[3] = {0.0, 0.0, 0.0};
  double m_angle = 0.0;
  double m_start[3] = {0.0, 0.0, 0.0};
  double m_end[3] = {0.0, 0.0, 0.0};
};

namespace fr::interactive {
// The profile shape of an atomic feature as a DI record keeps it: a name, an eight-byte
// value and named values.
struct AFSShapeValue {
  std::string name;
  double value = 0.0;
  long long further = 0;
};
struct AFSShape {
  std::string name;
  long long value = 0;
  std::vector<AFSShapeValue> values;
  // The value at i; null outside the array.
  const AFSShapeValue* GetElementAt(int i) const;
};
}  // namespace fr::interactive

class EAFRDIParam : public EAFRParam {
 public:
  EAFRDIParam() = default;
  // Deep copies: the shapes are copied, not shared.
  EAFRDIParam(const EAFRDIParam& other);
  EAFRDIParam& operator=(const EAFRDIParam& other);
  ~EAFRDIParam() override;
  int GetType() const override { return 3; }

  void SetDirection(const double& x, const double& y, const double& z);
  void SetDraftAngle(const double& angle) { m_draft = angle; }
  void SetDepth(const double& depth) { m_depth = depth; }
  void SetSecondVector(const double& x, const double& y, const double& z);
  void SetThirdVector(const double& x, const double& y, const double& z);
  void SetVolumeType(int type) { m_volumeType = type; }
  void SetSubType(int type) { m_subType = type; }
  void SetThirdCode(int code) { m_thirdCode = code; }
  bool GetDirection(double& x, double& y, double& z) const;
  bool GetDraftAngle(double& angle) const;
  bool GetDepth(double& depth) const;
  bool GetSecondVector(double& x, double& y, double& z) const;
  bool GetThirdVector(double& x, double& y, double& z) const;
  int GetVolumeType() const { return m_volumeType; }
  int GetSubType() const { return m_subType; }
  int GetThirdCode() const { return m_thirdCode; }
  // The record owns what is stored; a shape stored before is deleted.
  void SetFirstShape(fr::interactive::AFSShape* shape);
  void SetSecondShape(fr::interactive::AFSShape* shape);
  const fr::interactive::AFSShape* GetFirstShape() const { return m_firstShape; }
  const fr::interactive::AFSShape* GetSecondShape() const { return m_secondShape; }

 private:
  void CopyFrom(const EAFRDIParam& other);
  double m_direction[3] = {0.0, 0.0, 0.0};
  double m_draft = 0.0;
  double m_depth = 0.0;
  double m_second[3] = {0.0, 0.0, 0.0};
  double m_third[3] = {0.0, 0.0, 0.0};
  int m_volumeType = 2;
  int m_subType = 3;
  int m_thirdCode = 9;
  fr::interactive::AFSShape* m_firstShape = nullptr;
  fr::interactive::AFSShape* m_secondShape = nullptr;
};

class AFRDIParam : public EAFRDIParam {};

class EAFRSolid {
 public:
  EAFRSolid() = default;
  EAFRSolid(const EAFRSolid&) = delete;
  EAFRSolid& operator=(const EAFRSolid&) = delete;
  virtual int GetType() const = 0;
  virtual int GetConstruction() const = 0;
  // The kernel body is not deleted.
  virtual ~EAFRSolid() { m_body = 0; }

  int GetBody() const { return m_body; }
  int SetBody(MOD_BODY body) { return m_body = body.data(); }
  // Appends the body's volume, area, mass and centre of gravity to the text file.
  void DumpMassProperties(const char* path) const;

 protected:
  int m_body = 0;
  int m_construction = 0;
};

class EAFRExtrusionSolid : public EAFRSolid {
 public:
  EAFRExtrusionSolid() = default;
  // The sketch's profile sheet swept by the parameters' direction times depth with their
  // draft; the sheet stays in the kernel.
  EAFRExtrusionSolid(EAFRSketch* sketch, EAFRExtrusionParam* param, MODENT_LIST* entities);
  EAFRExtrusionSolid(int loop, EAFRExtrusionParam* param);
  int GetType() const override { return 2; }
  int GetConstruction() const override { return m_construction; }
  int GetProfileLoop() const { return m_loop; }

 private:
  void Sweep(EAFRExtrusionParam* param);
  int m_loop = 0;
};

class EAFRKernalSolid : public EAFRSolid {
 public:
  // The kernel closes the faces into one solid.
  explicit EAFRKernalSolid(const AFRList<int>& faces);
  int GetType() const override { return 3; }
  int GetConstruction() const override { return m_construction; }
  AFRList<int> GetFaces() const { return m_faces; }

 private:
  AFRList<int> m_faces;
};

class EAFRRevSolid : public EAFRSolid {
 public:
  EAFRRevSolid() = default;
  // The first loop of the sheet's first face revolved about the parameters' axis.
  EAFRRevSolid(MOD_BODY sheet, EAFRRevParam* param);
  int GetType() const override { return 1; }
  int GetConstruction() const override { return m_construction; }
  MOD_LOOP GetProfileLoop() const { return m_loop; }

 private:
  MOD_LOOP m_loop;
};

// Two tags, a value and marks of one face set of a DI solid.
class EAFRDIFaceSet {
 public:
  EAFRDIFaceSet(const int& first, int value) : m_first(first), m_value(value) {}
  EAFRDIFaceSet(const int& first, const int& second, int value)
      : m_first(first), m_second(second), m_value(value) {}
  int GetFirst() const { return m_first; }
  int GetSecond() const { return m_second; }
  int GetValue() const { return m_value; }
  int GetFourth() const { return m_fourth; }
  EAFRDIFaceSet& SetFourth(int value) {
    m_fourth = value;
    return *this;
  }
  int GetFlag(int i) const { return i >= 0 && i < 4 ? m_flags[i] : 0; }
  // Flags 1 to 3 from an int; flag 4 marks.
  void SetFlag(int i, int value) {
    if (i >= 0 && i < 3) m_flags[i] = static_cast<unsigned char>(value);
  }
  void Mark() { m_flags[3] = 1; }
  AFRList<int>& GetFirstFaces() { return m_firstFaces; }
  AFRList<int>& GetSecondFaces() { return m_secondFaces; }

 private:
  int m_first = 0;
  int m_second = 0;
  int m_value = 0;
  int m_fourth = 0;
  unsigned char m_flags[4] = {0, 0, 0, 0};
  AFRList<int> m_firstFaces;
  AFRList<int> m_secondFaces;
};

class EAFRDISolid : public EAFRSolid {
 public:
  EAFRDISolid() = default;
  // Takes both face-set records over.
  EAFRDISolid(EAFRDIFaceSet* first, int firstValue, EAFRDIFaceSet* second, int secondValue,
              const int& body, int construction);
  ~EAFRDISolid() override;
  int GetType() const override { return 4; }
  int GetConstruction() const override { return m_construction; }
  EAFRDIFaceSet* GetFirstSet() const { return m_firstSet; }
  EAFRDIFaceSet* GetSecondSet() const { return m_secondSet; }
  int GetFirstValue() const { return m_firstValue; }
  int GetSecondValue() const { return m_secondValue; }

 private:
  EAFRDIFaceSet* m_firstSet = nullptr;
  int m_firstValue = 0;
  EAFRDIFaceSet* m_secondSet = nullptr;
  int m_secondValue = 0;
};

class AFRDIFeature : public EAFRVolFeature {
 public:
  AFRDIFeature();
  // Takes the parameters and the solid over.
  AFRDIFeature(int type, AFRDIParam* param, EAFRSolid* solid, int further);
  ~AFRDIFeature() override;
  int GetType() const override { return m_type; }
  // A copy of the parameters (defaults when there are none).
  EAFRDIParam GetDIParam() const;
  int GetFurther() const { return m_further; }

 private:
  AFRDIParam* m_param = nullptr;
  int m_type = 4;
  int m_further = -1;
};

class EAFRFeatureManager {
 public:
  virtual ~EAFRFeatureManager() = default;
  // A new revolve feature record the caller owns.
  AFRRevFeature* CreateRevFeature();
};
