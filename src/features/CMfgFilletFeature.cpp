/*
 * Turns the blend recogniser's record into the host's fillet numbers, reading it afresh on each
 * call and caching nothing. The geometry, angle and parameter queries go through the record's
 * geometry object and give their "not set" value, 0 or no output when it is absent, while kind and
 * topology need only the record. A caller asks GetParamSize first, allocates that many doubles and
 * then calls GetParameters, so the two switches must stay in step. The record is owned here, which
 * is why Copy duplicates it.
 */
#include "features/CMfgFilletFeature.h"

#include "features/CflFeature.h"
#include "features/CflGeom.h"

#include <new>

CMfgFilletFeature::~CMfgFilletFeature() {
  if (m_data) {
    // CflDeleteFeatures takes a list, so the single record is wrapped in one.
    AFRList<CflFeature*> records;
    records.push(m_data);
    CflDeleteFeatures(records);
    m_data = nullptr;
  }
}

MfgFilletFeatureType CMfgFilletFeature::GetCflType() const {
  if (!m_data) return MFG_FILLET_NOT_SET;
  switch (m_data->GetType()) {
    case CflFillet:
      return MFG_FILLET;
    case CflChamfer:
      return MFG_CHAMFER;
  }
  return MFG_FILLET_NOT_SET;
}

MfgFilletGeomType CMfgFilletFeature::GetGeomType() const {
  const CflGeom* geom = m_data ? m_data->GetGeom() : nullptr;
  if (!geom) return MFG_FILLET_GEOM_NOT_SET;
  // The recogniser's number is cast unchanged once it lies in the public range, so both
  // enumerations must number the geometry kinds alike.
  const int type = geom->GetType();
  return (type >= MFG_CONST_EDGE_FILLET && type <= MFG_VERTEX_CHAMFER)
             ? static_cast<MfgFilletGeomType>(type)
             : MFG_FILLET_GEOM_NOT_SET;
}

MfgFilletAngleType CMfgFilletFeature::GetAngleType() const {
  const CflGeom* geom = m_data ? m_data->GetGeom() : nullptr;
  if (!geom) return MFG_FILLET_ANGLE_NOT_SET;
  switch (geom->GetAngleType()) {
    case CflAngleNegative:
      return MFG_FILLET_ANGLE_NEGATIVE;
    case CflAngleNonNegative:
      return MFG_FILLET_ANGLE_NON_NEGATIVE;
    default:
      return MFG_FILLET_ANGLE_NOT_SET;
  }
}

MfgFilletTopolType CMfgFilletFeature::GetTopolType() const {
  // Topology comes from the record itself, so it is answered even when the record has no geometry.
  if (!m_data) return MFG_FILLET_TOPOL_NOT_SET;
  switch (m_data->GetTopolType()) {
    case CflEdgeBlend:
      return MFG_FILLET_TOPOL_EDGE;
    case CflVertexBlend:
      return MFG_FILLET_TOPOL_VERTEX;
    default:
      return MFG_FILLET_TOPOL_NOT_SET;
  }
}

int CMfgFilletFeature::GetParamSize() const {
  const CflGeom* geom = m_data ? m_data->GetGeom() : nullptr;
  if (!geom) return 0;
  switch (geom->GetType()) {
    case CflConstEdgeFilletType:
      return 2;
    case CflVariableEdgeFilletType:
      // One leading count plus x, y, z and radius for each sample: 3 samples need 4 * 3 + 1 = 13
      // doubles.
      return 4 * static_cast<const CflVariableEdgeFillet*>(geom)->GetNumSamples() + 1;
    case CflVertexFilletType:
      return 1;
    case CflEdgeChamferType:
      return 3;
    default:
      return 0;
  }
}

void CMfgFilletFeature::GetParameters(double*& params) const {
  const CflGeom* geom = m_data ? m_data->GetGeom() : nullptr;
  // The array's length cannot be checked here; it must hold at least GetParamSize() doubles.
  if (!geom || !params) return;
  switch (geom->GetType()) {
    case CflConstEdgeFilletType: {
      auto* fillet = static_cast<const CflConstEdgeFillet*>(geom);
      params[0] = fillet->GetRadius();
      params[1] = fillet->GetAngle();
      break;
    }
    case CflVariableEdgeFilletType: {
      auto* fillet = static_cast<const CflVariableEdgeFillet*>(geom);
      const int n = fillet->GetNumSamples();
      const double* radii = fillet->GetRadiusSamples();
      double** positions = fillet->GetPositionSamples();
      params[0] = n;
      for (int i = 0; i < n; ++i) {
        // Sample i starts after the count: with two samples, sample 0 fills params[1] to params[4]
        // and sample 1 fills params[5] to params[8]. Without position data the coordinates are
        // written as 0, so the layout stays the same.
        double* sample = params + 1 + 4 * i;
        for (int k = 0; k < 3; ++k) sample[k] = positions ? positions[i][k] : 0.0;
        sample[3] = radii[i];
      }
      break;
    }
    case CflVertexFilletType:
      params[0] = static_cast<const CflVertexFillet*>(geom)->GetRadius();
      break;
    case CflEdgeChamferType: {
      auto* chamfer = static_cast<const CflEdgeChamfer*>(geom);
      params[0] = chamfer->GetWidth();
      params[1] = chamfer->GetAngle1();
      params[2] = chamfer->GetAngle2();
      break;
    }
    default:
      break;
  }
}

CMfgFilletFeature* CMfgFilletFeature::Copy() const {
  if (!m_data) return nullptr;
  auto* copy = new (std::nothrow) CMfgFilletFeature();
  if (!copy) return nullptr;
  // The destructor deletes the record, so sharing the pointer would delete it twice.
  copy->m_data = m_data->Copy();
  copy->m_cliff = m_cliff;
  copy->m_faces = m_faces;
  copy->m_springFaces1 = m_springFaces1;
  copy->m_springFaces2 = m_springFaces2;
  copy->m_crossFaces = m_crossFaces;
  return copy;
}
