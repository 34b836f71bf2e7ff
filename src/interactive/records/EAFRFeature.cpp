/*
 * Implements the record classes that carry a recognised feature's numbers, its faces and the
 * kernel body built from them. The parameter records store plain vectors and scalars. The solid
 * constructors read those back through the getters, ask the kernel for a body and keep its tag
 * when the kernel returns one. Feature, node and parameter records own raw pointers, so setters
 * and destructors delete what was held before. A solid whose construction failed still exists as
 * an object with body tag 0, so callers have to test GetBody.
 */
#include "interactive/records/EAFRFeature.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRVector.h"
#include "interactive/records/AFRSketch.h"
#include "modeler/topology/MDLFace.h"

#include <cstdio>

namespace {
void Set3(double* to, double x, double y, double z) {
  to[0] = x;
  to[1] = y;
  to[2] = z;
}
// The result is true whatever the values are, so the getters built on it cannot tell a caller that
// a vector was never set.
bool Get3(const double* from, double& x, double& y, double& z) {
  x = from[0];
  y = from[1];
  z = from[2];
  return true;
}
}  // namespace

// Deleting the next link runs its destructor in turn, so the whole chain goes, one level of
// recursion per link.
EAFRFeatureNode::~EAFRFeatureNode() {
  delete m_element;
  delete m_next;
  m_element = nullptr;
  m_next = nullptr;
  m_kind = 8;
}

EAFRVolFeature::~EAFRVolFeature() {
  delete m_solid;
  delete m_node;
  m_faces.clear();
}

// Without the equality test, setting the record already held would delete it and keep a dangling
// pointer. Passing null just releases the old record.
void EAFRVolFeature::SetSolid(EAFRSolid* solid) {
  if (solid == m_solid) return;
  delete m_solid;
  m_solid = solid;
}

// The old chain is deleted as a whole, so the new node must not be a later link of the chain held
// now.
void EAFRVolFeature::SetNode(EAFRFeatureNode* node) {
  if (node == m_node) return;
  delete m_node;
  m_node = node;
}

void EAFRExtrusionParam::SetDirection(double x, double y, double z) { Set3(m_direction, x, y, z); }
bool EAFRExtrusionParam::GetDirection(double& x, double& y, double& z) const {
  return Get3(m_direction, x, y, z);
}
bool EAFRExtrusionParam::GetDraftAngle(double& angle) const {
  angle = m_draft;
  return true;
}
bool EAFRExtrusionParam::GetDepth(double& depth) const {
  depth = m_depth;
  return true;
}

bool EAFRRevParam::GetAxis(double& x, double& y, double& z) const { return Get3(m_axis, x, y, z); }
bool EAFRRevParam::GetAxisPosition(double& x, double& y, double& z) const {
  return Get3(m_position, x, y, z);
}
bool EAFRRevParam::GetAxisStart(double& x, double& y, double& z) const {
  return Get3(m_start, x, y, z);
}
bool EAFRRevParam::GetAxisEnd(double& x, double& y, double& z) const {
  return Get3(m_end, x, y, z);
}
bool EAFRRevParam::GetAngle(double& angle) const {
  angle = m_angle;
  return true;
}
// The three pointers are read without a test, here and in the other axis setters, so none may be
// null.
void EAFRRevParam::SetAxis(const double* x, const double* y, const double* z) {
  Set3(m_axis, *x, *y, *z);
}
void EAFRRevParam::SetAxisPosition(const double* x, const double* y, const double* z) {
  Set3(m_position, *x, *y, *z);
}
void EAFRRevParam::SetAxisStart(const double* x, const double* y, const double* z) {
  Set3(m_start, *x, *y, *z);
}
void EAFRRevParam::SetAxisEnd(const double* x, const double* y, const double* z) {
  Set3(m_end, *x, *y, *z);
}

namespace fr::interactive {
// The pointer refers into the vector and is good only until the vector is changed or destroyed.
const AFSShapeValue* AFSShape::GetElementAt(int i) const {
  return i >= 0 && i < static_cast<int>(values.size()) ? &values[static_cast<size_t>(i)] : nullptr;
}
}  // namespace fr::interactive

EAFRDIParam::EAFRDIParam(const EAFRDIParam& other) : EAFRParam(other) { CopyFrom(other); }

EAFRDIParam& EAFRDIParam::operator=(const EAFRDIParam& other) {
  if (this != &other) {
    delete m_firstShape;
    delete m_secondShape;
    // Cleared before copying, so that the destructor does not delete the old shapes again if an
    // allocation in CopyFrom throws.
    m_firstShape = m_secondShape = nullptr;
    CopyFrom(other);
  }
  return *this;
}

EAFRDIParam::~EAFRDIParam() {
  delete m_firstShape;
  delete m_secondShape;
}

// Overwrites the shape pointers without deleting them, so the caller must have released them
// first, as the assignment operator does.
void EAFRDIParam::CopyFrom(const EAFRDIParam& other) {
  for (int i = 0; i < 3; ++i) {
    m_direction[i] = other.m_direction[i];
    m_second[i] = other.m_second[i];
    m_third[i] = other.m_third[i];
  }
  m_draft = other.m_draft;
  m_depth = other.m_depth;
  m_volumeType = other.m_volumeType;
  m_subType = other.m_subType;
  m_thirdCode = other.m_thirdCode;
  m_firstShape = other.m_firstShape ? new fr::interactive::AFSShape(*other.m_firstShape) : nullptr;
  m_secondShape =
      other.m_secondShape ? new fr::interactive::AFSShape(*other.m_secondShape) : nullptr;
}

void EAFRDIParam::SetDirection(const double& x, const double& y, const double& z) {
  Set3(m_direction, x, y, z);
}
void EAFRDIParam::SetSecondVector(const double& x, const double& y, const double& z) {
  Set3(m_second, x, y, z);
}
void EAFRDIParam::SetThirdVector(const double& x, const double& y, const double& z) {
  Set3(m_third, x, y, z);
}
bool EAFRDIParam::GetDirection(double& x, double& y, double& z) const {
  return Get3(m_direction, x, y, z);
}
bool EAFRDIParam::GetDraftAngle(double& angle) const {
  angle = m_draft;
  return true;
}
bool EAFRDIParam::GetDepth(double& depth) const {
  depth = m_depth;
  return true;
}
bool EAFRDIParam::GetSecondVector(double& x, double& y, double& z) const {
  return Get3(m_second, x, y, z);
}
bool EAFRDIParam::GetThirdVector(double& x, double& y, double& z) const {
  return Get3(m_third, x, y, z);
}
// The two shape slots must hold different objects, because the destructor deletes both.
void EAFRDIParam::SetFirstShape(fr::interactive::AFSShape* shape) {
  if (shape == m_firstShape) return;
  delete m_firstShape;
  m_firstShape = shape;
}
void EAFRDIParam::SetSecondShape(fr::interactive::AFSShape* shape) {
  if (shape == m_secondShape) return;
  delete m_secondShape;
  m_secondShape = shape;
}

void EAFRSolid::DumpMassProperties(const char* path) const {
  if (!path) return;
  // Append mode keeps earlier output. The file is opened before the body is tested, so a solid
  // without a body can still create an empty file.
  std::FILE* file = std::fopen(path, "a");
  if (!file) return;
  if (m_body != 0) {
    FRPosition centre;
    double volume = 0.0, area = 0.0, mass = 0.0;
    if (MOD_BODY(m_body).get_mass_properties(&centre, &volume, &area, &mass, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, nullptr)) {
      std::fprintf(file,
                   "\nVolume: \n%g \n\nSurface Area: \n%g \n\nMass: \n%g\n\nCenter of Mass: "
                   "\n%g \n%g \n%g",
                   volume, area, mass, centre.x(), centre.y(), centre.z());
    }
  }
  std::fclose(file);
}

EAFRExtrusionSolid::EAFRExtrusionSolid(EAFRSketch* sketch, EAFRExtrusionParam* param,
                                       MODENT_LIST* entities) {
  if (!sketch || !param) return;
  double x = 0.0, y = 0.0, z = 0.0;
  (void)param->GetDirection(x, y, z);
  const MOD_BODY sheet = sketch->CreateProfileSheetBody(entities, FRVector(x, y, z));
  if (sheet.isNULL()) return;
  // Code and loop are stored before the sweep because Sweep starts from m_loop. If the sweep then
  // fails, code 3 stays beside body tag 0.
  m_construction = 3;
  m_loop = sheet.face().loop().data();
  Sweep(param);
}

EAFRExtrusionSolid::EAFRExtrusionSolid(int loop, EAFRExtrusionParam* param) {
  m_construction = 2;
  m_loop = loop;
  if (param) Sweep(param);
}

void EAFRExtrusionSolid::Sweep(EAFRExtrusionParam* param) {
  double x = 0.0, y = 0.0, z = 0.0, depth = 0.0, draft = 0.0;
  (void)param->GetDirection(x, y, z);
  (void)param->GetDepth(depth);
  (void)param->GetDraftAngle(draft);
  // The direction is not normalised here, so its length scales the depth: (0,0,1) with depth 5
  // sweeps by 5, and (0,0,2) with depth 5 by 10. A negative depth reverses the sweep, and a zero
  // product builds nothing.
  const FRVector sweep = depth * FRVector(x, y, z);
  if (sweep.len() <= FR_RESABS || m_loop == 0) return;
  MOD_FACE ends[2];
  const MOD_BODY body = MOD_LOOP(m_loop).sweep(sweep, draft, ends);
  if (!body.isNULL()) m_body = body.data();
}

EAFRKernalSolid::EAFRKernalSolid(const AFRList<int>& faces) {
  if (faces.num_entry() == 0) return;
  MODENT_LIST tags;
  for (int i = 0; i < faces.num_entry(); ++i) {
    tags.add(faces[i]);
    // The faces are recorded even when the kernel then fails to build a solid; the construction
    // code changes only on success.
    m_faces.add(faces[i]);
  }
  const MOD_BODY body = MOD_BODY::create_solid(tags, 1);
  if (!body.isNULL()) {
    m_body = body.data();
    m_construction = 1;
  }
}

EAFRRevSolid::EAFRRevSolid(MOD_BODY sheet, EAFRRevParam* param) {
  if (sheet.isNULL()) return;
  // Stored before the parameters are tested, so the profile loop can be read even when no body is
  // made.
  m_loop = sheet.face().loop();
  if (!param) return;
  double angle = 0.0, ax = 0.0, ay = 0.0, az = 0.0, px = 0.0, py = 0.0, pz = 0.0;
  (void)param->GetAngle(angle);
  (void)param->GetAxis(ax, ay, az);
  (void)param->GetAxisPosition(px, py, pz);
  FRUnitVector axis(ax, ay, az);
  FRPosition position(px, py, pz);
  const int check = 1;
  const MOD_BODY body = m_loop.revolvePlanarLoop(position, axis, angle, check);
  if (!body.isNULL()) {
    m_body = body.data();
    m_construction = 4;
  }
}

// Body and code are taken as given. They are assigned in the constructor body because C++ does not
// let a derived class initialise inherited members in its initialiser list.
EAFRDISolid::EAFRDISolid(EAFRDIFaceSet* first, int firstValue, EAFRDIFaceSet* second,
                         int secondValue, const int& body, int construction)
    : m_firstSet(first), m_firstValue(firstValue), m_secondSet(second), m_secondValue(secondValue) {
  m_body = body;
  m_construction = construction;
}

// The two sets must be distinct objects, as both are deleted.
EAFRDISolid::~EAFRDISolid() {
  delete m_firstSet;
  delete m_secondSet;
  m_firstSet = m_secondSet = nullptr;
  m_firstValue = m_secondValue = 0;
}

AFRDIFeature::AFRDIFeature() : m_param(new AFRDIParam) {}

AFRDIFeature::AFRDIFeature(int type, AFRDIParam* param, EAFRSolid* solid, int further)
    : m_param(param), m_type(type), m_further(further) {
  SetSolid(solid);
}

// The solid and the node chain are released afterwards by the base class destructor.
AFRDIFeature::~AFRDIFeature() { delete m_param; }

// The copy has its own shapes, so it stays usable after the feature is destroyed.
EAFRDIParam AFRDIFeature::GetDIParam() const { return m_param ? EAFRDIParam(*m_param) : EAFRDIParam(); }
