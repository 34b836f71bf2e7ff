#pragma once

// The mapper of the generic sweep recogniser: turns the swept feature the user picked (some
// faces, and optionally the face it ends at) into a public sweep feature with its positions,
// profiles and their shapes, path, path wire and faces named on the host's body. A single
// picked face of a depression is first grown ring by ring while the swept profile grows.
// Only MapLocal recognises; Map answers 0.

#include "base/containers/AFRList.h"
#include "mappers/CMfgModuleMapper.h"

#include <vector>

class CMfgSweepFeature;
class FRProfileSegment;
class MOD_FACE;
class MODENT_LIST;
class GFCSweepFeature;
struct GFCSweepControls;

class CMfgSweepMapper : public CMfgModuleMapper {
 public:
  CMfgSweepMapper() = default;

  // Faces and end face of the working body.
  void SetSelectedFaces(const AFRList<int>& faces) { m_Faces = faces; }
  void SetEndFace(int face) { m_EndFace = face; }

  int Map(int& body, CMfgList<CMfgObject*>& features, int& newBody,
          CMfgMapperContext* context) override;
  // 1 with the sweep appended, or with nothing done for body 0 or a host's stop; 0 when no
  // sweep was found or without a context.
  int MapLocal(AFRList<int>& faces, int& body, CMfgList<CMfgObject*>& features, int& newBody,
               CMfgMapperContext* context) override;

 private:
  int GrowSweepFromFace(const AFRList<int>& faces, GFCSweepFeature*& sweep,
                        const GFCSweepControls& controls);
  int GrowSweep(AFRList<int> set, AFRList<int> sideA, AFRList<int> sideB,
                const AFRList<int>& bounding, GFCSweepFeature*& sweep,
                const GFCSweepControls& controls);
  // The first two faces across the outer coedges that meet the face along a convex edge.
  static std::vector<int> FindConvexNeighbours(const MOD_FACE& f, const MODENT_LIST& outer);
  // Each side takes the faces next to it that are neither in the set nor bounding faces.
  static void ExpandSides(const AFRList<int>& set, const AFRList<int>& bounding,
                          AFRList<int>& sideA, AFRList<int>& sideB);
  // The path's curve tags and its n + 1 joint points; false, both empty, when a segment
  // does not start where the one before ended.
  static bool BuildPathArrays(const AFRList<FRProfileSegment*>& path, std::vector<int>& curves,
                              std::vector<double>& points);
  int Recognize(const AFRList<int>& faces, GFCSweepFeature*& sweep,
                const GFCSweepControls& controls);
  CMfgSweepFeature* CreateSweepFeature(CMfgMapperContext* context, const GFCSweepFeature* sweep,
                                       int volumeType);

  AFRList<int> m_Faces;
  int m_EndFace = 0;
};
