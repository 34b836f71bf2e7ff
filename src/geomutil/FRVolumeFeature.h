#pragma once

// Plain records that carry a recognised feature's faces between subsystems: the volume
// feature handed to face-deletion suppression (its faces, the faces it sits on, depression
// or protrusion) and the six role lists of a pocket-like feature; and the outline of a
// volume feature's faces.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/values/FRObject.h"

// The sense of a volume feature. Callers holding a VOLUME_TYPE (0 depression, 1
// protrusion) map 0 to 1 and 1 to 2.
enum FRVolumeType {
  FR_VOLUME_NOT_STATED = 0,
  FR_VOLUME_DEPRESSION = 1,
  FR_VOLUME_PROTRUSION = 2,
};

class FR_API FRVolumeFeature : public FRObject {
 public:
  // Both lists keep each face once.
  FRVolumeFeature(const AFRList<int>& featureFaces, const AFRList<int>& baseFaces,
                  FRVolumeType type);
  FRVolumeFeature(const FRVolumeFeature& other) = default;
  FRVolumeFeature& operator=(const FRVolumeFeature& other) = default;
  ~FRVolumeFeature() = default;

  const AFRList<int>& GetFeatureFaces() const { return m_featureFaces; }
  const AFRList<int>& GetBaseFaces() const { return m_baseFaces; }
  FRVolumeType GetVolumeType() const { return m_volumeType; }
  // Replace the list, each face once.
  void SetFeatureFaces(const AFRList<int>& faces);
  void SetBaseFaces(const AFRList<int>& faces);

 private:
  AFRList<int> m_featureFaces;
  AFRList<int> m_baseFaces;
  FRVolumeType m_volumeType;
};

// The setters replace a list by a copy of the argument, repeats kept.
class FR_API FRUtilPocketFeature : public FRFeature {
 public:
  FRUtilPocketFeature() = default;
  FRUtilPocketFeature(const AFRList<int>& createdShell, const AFRList<int>& sharedShell,
                      const AFRList<int>& createdEnd, const AFRList<int>& sharedEnd,
                      const AFRList<int>& shellFillet, const AFRList<int>& endFillet);
  FRUtilPocketFeature(const FRUtilPocketFeature& other) = default;
  FRUtilPocketFeature& operator=(const FRUtilPocketFeature& other) = default;
  virtual ~FRUtilPocketFeature() = default;

  const AFRList<int>& GetCreatedShellFaces() const { return m_createdShell; }
  const AFRList<int>& GetSharedShellFaces() const { return m_sharedShell; }
  const AFRList<int>& GetCreatedEndFaces() const { return m_createdEnd; }
  const AFRList<int>& GetSharedEndFaces() const { return m_sharedEnd; }
  const AFRList<int>& GetShellFilletFaces() const { return m_shellFillet; }
  const AFRList<int>& GetEndFilletFaces() const { return m_endFillet; }
  void SetCreatedShellFaces(const AFRList<int>& faces) { m_createdShell = faces; }
  void SetSharedShellFaces(const AFRList<int>& faces) { m_sharedShell = faces; }
  void SetCreatedEndFaces(const AFRList<int>& faces) { m_createdEnd = faces; }
  void SetSharedEndFaces(const AFRList<int>& faces) { m_sharedEnd = faces; }
  void SetShellFilletFaces(const AFRList<int>& faces) { m_shellFillet = faces; }
  void SetEndFilletFaces(const AFRList<int>& faces) { m_endFillet = faces; }

 private:
  AFRList<int> m_createdShell;
  AFRList<int> m_sharedShell;
  AFRList<int> m_createdEnd;
  AFRList<int> m_sharedEnd;
  AFRList<int> m_shellFillet;
  AFRList<int> m_endFillet;
};

// A feature of a sheet body: its faces, its level (what a level stands for is the caller's
// business; -1 when none) and whether it has been suppressed.
class FR_API FRUtilSheetFeature : public FRFeature {
 public:
  FRUtilSheetFeature() = default;
  FRUtilSheetFeature(const AFRList<int>& faces, int level) : m_faces(faces), m_level(level) {}
  FRUtilSheetFeature(const FRUtilSheetFeature& other) = default;
  FRUtilSheetFeature& operator=(const FRUtilSheetFeature& other) = default;
  virtual ~FRUtilSheetFeature() = default;

  const AFRList<int>& GetFeatureFaces() const { return m_faces; }
  // Replaces the faces with a copy of the list.
  void SetFeatureFaces(const AFRList<int>& faces) { m_faces = faces; }
  void AddFeatureFace(int face) { m_faces.push(face); }
  int GetFeatureLevel() const { return m_level; }
  void SetFeatureLevel(int level) { m_level = level; }
  void SetSuppressed(int suppressed) { m_suppressed = suppressed; }
  int IsSuppressed() const { return m_suppressed; }

 private:
  AFRList<int> m_faces;
  int m_level = -1;
  int m_suppressed = 0;
};

class FR_API FRFeatureUtil {
 public:
  FRFeatureUtil() = default;

  // The coedges of every boundary loop of the feature's faces, loop by loop in chain order,
  // each once, as a new list the caller deletes; empty for a null feature.
  AFRList<int>* GetBoundaryCoedges(FRVolumeFeature* feature);
};
