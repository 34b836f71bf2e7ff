#pragma once

// The record of one recognised chamfer or fillet: its kind, topology and geometry (which the
// public fillet feature reads), its topology on the model (CflFeatureData, CflTreeData), the
// leaf chain that holds it and its links to neighbouring blends. The chamfer and fillet
// recognition builds and links these records.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/values/FRObject.h"

class CflFeatureData;
class CflGeom;
class CflLeafChain;
class CflTreeData;

enum CflFeatureType : int { CflFillet = 1, CflChamfer = 2 };

enum CflTopolType : int { CflTopolNotSet = 0, CflEdgeBlend = 1, CflVertexBlend = 2 };

class FR_API CflFeature : public FRFeature {
 public:
  // Takes ownership of the three records (each may be null); a null tree data is replaced by
  // an empty one.
  CflFeature(CflFeatureType type, CflTopolType topolType, CflFeatureData* data, CflGeom* geom,
             CflTreeData* treeData);
  // A record without topology: no data, an empty tree data.
  CflFeature(CflFeatureType type, CflTopolType topolType, CflGeom* geom);
  // Two records would own one geometry and data; Copy duplicates a record.
  CflFeature(const CflFeature&) = delete;
  CflFeature& operator=(const CflFeature&) = delete;
  ~CflFeature();

  CflFeatureType GetType() const { return m_type; }
  CflTopolType GetTopolType() const { return m_topolType; }
  CflGeom* GetGeom() const { return m_geom; }
  CflFeatureData* GetFeatureData() const { return m_data; }
  CflTreeData* GetTreeData() const { return m_treeData; }
  // The leaf chain that holds the record (not owned), null until chained.
  CflLeafChain* GetChain() const { return m_chain; }
  void SetChain(CflLeafChain* chain) { m_chain = chain; }
  // Suppressed only for exactly 1.
  int IsSuppressed() const { return m_suppressed == 1; }
  void SetSuppressed(int suppressed) { m_suppressed = suppressed; }
  int IsOriented() const { return m_orientation; }
  void SetOrientation(int orientation) { m_orientation = orientation; }

  // Links to neighbouring blends (not owned); each appends unless present.
  void AddChildFeature(CflFeature* feature) { m_children.add(feature); }
  void AddParentFeature(CflFeature* feature) { m_parents.add(feature); }
  void AddCrossFeature(CflFeature* feature) { m_crosses.add(feature); }
  void AddMitterFeature(CflFeature* feature) { m_mitres.add(feature); }
  AFRList<CflFeature*> GetChildFeatures() const { return m_children; }
  AFRList<CflFeature*> GetParentFeatures() const { return m_parents; }
  AFRList<CflFeature*> GetCrossFeatures() const { return m_crosses; }
  AFRList<CflFeature*> GetMitterFeatures() const { return m_mitres; }

  // An independent record with its own copies of the geometry, data and tree data, no chain
  // and no links; the caller owns it.
  [[nodiscard]] CflFeature* Copy() const;

 private:
  CflFeatureType m_type;
  CflTopolType m_topolType;
  CflGeom* m_geom;
  CflFeatureData* m_data;
  CflTreeData* m_treeData;
  CflLeafChain* m_chain = nullptr;
  AFRList<CflFeature*> m_children;
  AFRList<CflFeature*> m_parents;
  AFRList<CflFeature*> m_crosses;
  AFRList<CflFeature*> m_mitres;
  int m_suppressed = 0;
  int m_orientation = 0;
};

// Adds, without duplicates, the faces of every non-null feature's data, in order.
FR_API void GetCflFeatureFaces(const AFRList<CflFeature*>& features, AFRList<int>& faces);

// Deletes every record of the list (a record listed twice once) and empties it.
FR_API void CflDeleteFeatures(AFRList<CflFeature*>& features);
