#pragma once

// Sheet-metal regions: the faces of a body split into edge-connected parts, parts that share
// an edge grouped into one region. The region data mapper gives each region its data: clue
// faces, reference face, thickness (metres; -1.0 while not set) and whether it is to be
// recognised, from the user's region inputs (a lump face naming the region, a reference face
// and a thickness) or, failing them, from a planar face of the region at the default
// thickness.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFROptions.h"

#include <vector>

class FRRegion;

class SMFRRegion {
 public:
  // Takes the parts; grouped is 1 when they were joined for sharing edges.
  SMFRRegion(const AFRList<FRRegion*>& parts, int isGrouped) : m_parts(parts), grouped(isGrouped) {}
  SMFRRegion(const SMFRRegion&) = delete;
  SMFRRegion& operator=(const SMFRRegion&) = delete;
  // Deletes the parts.
  ~SMFRRegion();

  int IsGrouped() const { return grouped; }
  AFRList<FRRegion*> GetFRRegions() const { return m_parts; }

 private:
  AFRList<FRRegion*> m_parts;
  int grouped;
};

class SMFRRegionInput {
 public:
  SMFRRegionInput() = default;
  SMFRRegionInput(const MOD_FACE& lump, double thickness, const MOD_FACE& reference)
      : lumpFace(lump), m_referenceFace(reference), m_thickness(thickness) {}

  MOD_FACE GetLumpFace() const { return lumpFace; }
  void SetLumpFace(const MOD_FACE& face) { lumpFace = face; }
  MOD_FACE GetReferenceFace() const { return m_referenceFace; }
  void SetReferenceFace(const MOD_FACE& face) { m_referenceFace = face; }
  double GetThickness() const { return m_thickness; }
  void SetThickness(double thickness) { m_thickness = thickness; }
  void Dump(int level) const;

 private:
  MOD_FACE lumpFace;
  MOD_FACE m_referenceFace;
  double m_thickness = -1.0;
};

class SMFRRegionData {
 public:
  MOD_FACE GetReferenceFace() const { return m_referenceFace; }
  void SetReferenceFace(const MOD_FACE& face) { m_referenceFace = face; }
  double GetThickness() const { return m_thickness; }
  void SetThickness(double thickness) { m_thickness = thickness; }
  AFRList<int> GetWallClueFaces() const { return wallClueFaces; }
  void SetWallClueFaces(const AFRList<int>& faces) { wallClueFaces = faces; }
  AFRList<int> GetBendClueFaces() const { return bendClueFaces; }
  void SetBendClueFaces(const AFRList<int>& faces) { bendClueFaces = faces; }
  AFRList<int> GetFlangeClueFaces() const { return flangeClueFaces; }
  void SetFlangeClueFaces(const AFRList<int>& faces) { flangeClueFaces = faces; }
  int GetRecognize() const { return recognize; }
  void SetRecognize(int value) { recognize = value; }
  void Dump(int level, int viewer) const;

 private:
  MOD_FACE m_referenceFace;
  double m_thickness = -1.0;
  AFRList<int> wallClueFaces;
  AFRList<int> bendClueFaces;
  AFRList<int> flangeClueFaces;
  int recognize = 0;
};

// Appends the regions of the faces: one per group of parts sharing edges (grouped 1), then
// one per lone part. Answers 1 when the faces could be split into parts.
int SMFRBuildRegions(const AFRList<int>& faces, AFRList<SMFRRegion*>& regions);
// Deletes every region of the list and empties it.
void DeleteSMFRRegions(AFRList<SMFRRegion*>& regions);
// The elements of second that first holds, in second's order, each once.
AFRList<int> SMFRGetCommonElements(const AFRList<int>& first, const AFRList<int>& second);

class SMFRRegionRecogDataMapper {
 public:
  explicit SMFRRegionRecogDataMapper(const MOD_BODY& body);
  SMFRRegionRecogDataMapper(const SMFRRegionRecogDataMapper&) = delete;
  SMFRRegionRecogDataMapper& operator=(const SMFRRegionRecogDataMapper&) = delete;
  ~SMFRRegionRecogDataMapper();

  // The default input's lump and reference face.
  void SetDefaultFace(const MOD_FACE& face);
  MOD_FACE GetDefaultReferenceFace() const;
  void SetDefaultThickness(double thickness);
  double GetDefaultThickness() const;
  void UseRegionInputsOnly() { inputsOnly = 1; }
  void AddRegionInput(const MOD_FACE& lumpFace, double thickness, const MOD_FACE& referenceFace);
  void SetOptions(const SMFROptions& options) { m_options = options; }

  // Builds the regions of the body and their data: 1, or 0 when the regions cannot be built.
  int GenerateRegionData();
  // The regions with their data, in the order made.
  FRMap<SMFRRegion*, SMFRRegionData*> GetRegionMap() const { return m_regionMap; }
  // Deletes every region and its data.
  void ClearRegionData();

 private:
  // SMFRBuildRegions of the body's faces into the region list.
  int BuildRegions();
  void MakeRegionData();
  void AssignReferenceFaces();
  SMFRRegionInput* FindRegionInput(const AFRList<int>& regionFaces) const;
  void AssignReferenceByThickness(SMFRRegion* region, const AFRList<int>& candidates,
                                  double target);
  // The candidate faces grouped by their thickness within the region, groups made in order;
  // a face whose thickness cannot be computed is in none.
  struct ThicknessGroup {
    double key;
    AFRList<int> faces;
  };
  std::vector<ThicknessGroup> GroupFacesByThickness(SMFRRegion* region,
                                                    const AFRList<int>& candidates) const;
  void SetRegionReference(SMFRRegion* region, const MOD_FACE& face, double thickness);

  FRMap<SMFRRegion*, SMFRRegionData*> m_regionMap;
  AFRList<SMFRRegion*> m_regions;
  MOD_BODY m_body;
  SMFRRegionInput* m_defaultInput;
  SMFROptions m_options;
  int inputsOnly = 0;
  AFRList<SMFRRegionInput*> m_inputs;
};
