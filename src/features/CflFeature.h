#pragma once

// The blend recogniser's record of one chamfer or fillet, as far as the public fillet feature
// reads it: its kind, its topology and its geometry. The blend recogniser adds its topological
// data and links to this record.

#include "base/containers/AFRList.h"

class CflGeom;

enum CflFeatureType : int { CflFillet = 1, CflChamfer = 2 };

enum CflTopolType : int { CflTopolNotSet = 0, CflEdgeBlend = 1, CflVertexBlend = 2 };

class CflFeature {
 public:
  // Takes ownership of the geometry (null allowed).
  CflFeature(CflFeatureType type, CflTopolType topolType, CflGeom* geom);
  // Two records would own one geometry; Copy duplicates a record.
  CflFeature(const CflFeature&) = delete;
  CflFeature& operator=(const CflFeature&) = delete;
  ~CflFeature();

  CflFeatureType GetType() const { return m_type; }
  CflTopolType GetTopolType() const { return m_topolType; }
  CflGeom* GetGeom() const { return m_geom; }
  int IsSuppressed() const { return m_suppressed == 1; }
  void SetSuppressed(int suppressed) { m_suppressed = suppressed; }
  int IsOriented() const { return m_orientation; }
  void SetOrientation(int orientation) { m_orientation = orientation; }

  // An independent record with its own copy of the geometry; the caller owns it.
  [[nodiscard]] CflFeature* Copy() const;

 private:
  CflFeatureType m_type;
  CflTopolType m_topolType;
  CflGeom* m_geom;
  int m_suppressed = 0;
  int m_orientation = 0;
};

// Deletes every record of the list and empties it.
void CflDeleteFeatures(AFRList<CflFeature*>& features);
