#pragma once

// From a face or an edge of the model back to the blend objects: the feature a face (or
// edge) belongs to (CflFeatureFaceAttrib), the leaf chain a face belongs to (CflChainAttrib),
// and the spring side and cross flag of an edge made by suppression (CflCreatedEdgeAttrib).
// The attach operations define their kind on demand; finds answer null while it is
// undefined.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

class CflChain;
class CflFeature;
class CflLeafChain;

class FR_API CflFeatureFaceAttrib : public MOD_ATTRIB {
 public:
  // Registers the object on the entity (a face, or an edge of a feature's tree data).
  CflFeatureFaceAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition,
                       CflFeature* feature);
  CflFeatureFaceAttrib(const CflFeatureFaceAttrib&) = default;
  CflFeatureFaceAttrib& operator=(const CflFeatureFaceAttrib&) = default;
  ~CflFeatureFaceAttrib() override;

  CflFeature* GetFeature() const { return m_feature; }
  CflChain* GetChain() const { return m_chain; }
  void SetChain(CflChain* chain) { m_chain = chain; }

 private:
  CflFeature* m_feature;
  CflChain* m_chain = nullptr;
};

class FR_API CflCreatedEdgeAttrib : public MOD_ATTRIB {
 public:
  CflCreatedEdgeAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition);

  // Side 1 for the edge's first coedge, 2 for the other.
  void SetSpringCoedge(const MOD_COEDGE& coedge);
  int IsSpringCoedge(const MOD_COEDGE& coedge) const;
  void SetCrossCoedge(const MOD_COEDGE& coedge);
  int IsCrossCoedge(const MOD_COEDGE& coedge) const;

 private:
  int m_springSide = 0;
  int m_cross = 0;
};

class FR_API CflChainAttrib : public MOD_ATTRIB {
 public:
  CflChainAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition, CflLeafChain* chain);

  CflLeafChain* GetChain() const { return m_chain; }
  void SetChain(CflLeafChain* chain) { m_chain = chain; }

 private:
  CflLeafChain* m_chain;
};

// ---- Feature-face attributes (exported) ----

FR_API CflFeatureFaceAttrib* QueryCflFeatureFaceAttrib(const MOD_FACE& face);
// The feature named on the face, or null.
FR_API CflFeature* QueryCflFeatureFaceAttrib(int face);
// feature becomes null, then the face's feature when the face carries an attribute (1).
FR_API int QueryCflFeatureFaceAttrib2(int face, CflFeature*& feature);
// Each feature's main face names its feature; a face that names one already keeps it.
FR_API void CflAddFeatureFaceAttribs(AFRList<CflFeature*>& features);
// As above, and every other listed face gets an attribute naming no feature.
FR_API void CflAddFeatureFaceAttribs2(AFRList<int> faces, const AFRList<CflFeature*>& features);
// Removes the attribute from every face of each feature; the attributes the add operations
// made are deleted.
FR_API void CflRemoveFeatureFaceAttribs(AFRList<CflFeature*>& features);
FR_API void CflRemoveFeatureFaceAttribs2(AFRList<int>& faces);
// Removes the kernel attribute only; the object stays alive (the caller's).
FR_API void CflDetachFeatureFaceAttrib(const MOD_FACE& face);

// ---- Feature-edge attributes (internal) ----

FR_API CflFeatureFaceAttrib* QueryCflFeatureEdgeAttrib(const MOD_EDGE& edge);
// The edges of each feature's tree data name the feature (an edge keeps an earlier one).
FR_API void CflAttachFeatureEdgeAttribs(const AFRList<CflFeature*>& features);
FR_API void CflRemoveFeatureEdgeAttribs(const AFRList<CflFeature*>& features);

// ---- Chain attributes (internal) ----

FR_API CflChainAttrib* CflAttachChainAttrib(const MOD_FACE& face, CflLeafChain* chain);
FR_API CflChainAttrib* CflFindChainAttrib(const MOD_FACE& face);
FR_API void CflDetachChainAttrib(const MOD_FACE& face);
// The main face of each of the leaf's features names the leaf (or no longer does).
FR_API void CflAttachChainAttribs(CflLeafChain& leaf);
FR_API void CflDetachChainAttribs(CflLeafChain& leaf);

// ---- Created-edge attributes ----

FR_API CflCreatedEdgeAttrib* CflAttachCreatedEdgeAttrib(const MOD_EDGE& edge);
FR_API CflCreatedEdgeAttrib* CflFindCreatedEdgeAttrib(const MOD_EDGE& edge);
FR_API void CflDetachCreatedEdgeAttrib(const MOD_EDGE& edge);
FR_API CflCreatedEdgeAttrib* CflFindOrAttachCreatedEdgeAttrib(const MOD_EDGE& edge);

// The number of feature-face attributes made by the add operations and not yet removed.
FR_API int CflOwnedFeatureFaceAttribCount();
