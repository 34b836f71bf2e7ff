#pragma once

// The chain of faces that continue one revolved face (cylinder, cone, sphere, torus,
// surface of revolution) about the same axis: the revolved faces meeting it edge to edge or
// across a flat step, the planar faces normal to the axis between them, the faces where the
// chain stops and those of them that close it (capping faces), and the planar faces whose
// free vertices all lie on the axis (revolved end faces); with the common axis and a point
// on it. With a volume type set the chain is clipped to the faces bounding one revolved
// depression (0) or protrusion (1) and checked.
//
// Every question about a face is asked of its split group: the faces on the same surface
// that hang together through vertices (a hole's cylinder in two halves), or for a planar
// face its coplanar group through edges.
//
// One object serves one seed: nothing clears the lists, the axis or the reference position
// before a build. Lengths in metres; tolerances FR_RESABS unless stated (KT is
// FR_KERN_RESABS).

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

// The volume sense of a feature: 0 a depression, 1 a protrusion, 2 not set (a chain built
// without clipping) or undecided (a face whose sense cannot be told).
using VOLUME_TYPE = int;
constexpr VOLUME_TYPE FR_VOLUME_TYPE_DEPRESSION = 0;
constexpr VOLUME_TYPE FR_VOLUME_TYPE_PROTRUSION = 1;
constexpr VOLUME_TYPE FR_VOLUME_TYPE_NOT_SET = 2;

class FR_API FRRevFaceUtil {
 public:
  FRRevFaceUtil() = default;
  FRRevFaceUtil(const FRRevFaceUtil& other) = default;
  FRRevFaceUtil& operator=(const FRRevFaceUtil& other) = default;
  ~FRRevFaceUtil() = default;

  // Copies of the lists.
  AFRList<int> GetRevFaceList() const { return m_revFaces; }
  AFRList<int> GetIntmPlanarFaceList() const { return m_intmPlanarFaces; }
  AFRList<int> GetCappingFaceList() const { return m_cappingFaces; }
  AFRList<int> GetRevEndFaceList() const { return m_revEndFaces; }
  FRUnitVector GetAxis() const { return m_axis; }
  FRPosition GetRefPos() const { return m_refPos; }
  VOLUME_TYPE GetVolType() const { return m_volType; }
  void SetVolType(VOLUME_TYPE type) { m_volType = type; }
  // Written by the clipping path (FindAxialRadialExtents): the chain's end points on the
  // axis, lower against the axis direction, and the largest radius at the revolved faces'
  // axial ends.
  FRPosition GetLowerAxialExtent() const { return m_lowerExtent; }
  FRPosition GetUpperAxialExtent() const { return m_upperExtent; }
  double GetMaxRadius() const { return m_maxRadius; }

  // 1 when the face is a cone or cylinder, sphere, torus or surface of revolution; axis
  // receives its axis in any case (zero for a sphere), position (when given) a point on it
  // for a revolved face.
  int IsFaceRevolved(int face, FRUnitVector& axis, FRPosition* position);

  // Building. FRBuildRevChain appends the chain (revolved and intermediate planar faces,
  // ordered by adjacency from the last revolved face) to out and answers 1, or 0 when the
  // seed is planar, no chain was found or its faces do not all hang together.
  int FRBuildRevChain(int seed, AFRList<int>& out);
  // Without clipping.
  int FRBuildChain(const MOD_FACE& seed);
  // With clipping for the volume type; 0 also when the clipped chain is not valid (then the
  // revolved, intermediate planar, capping and revolved end face lists are emptied).
  int FRBuildChain2(const MOD_FACE& seed);

  // Split groups. Lists passed in count as collected already.
  // The face's split group added to list; 0 for an empty handle.
  int CollectSplitHolesFaces(MOD_FACE& face, AFRList<int>& list);
  int CollectSplitHolesFacesRecursive(MOD_FACE& face, AFRList<int>& list, AFRList<int>& rejected);
  // 1 when both faces lie on the same simplified surface (extrusions and revolutions too).
  int CompareSplitHoles(MOD_FACE& face, MOD_FACE& other);
  int IsFacePresentInList(MOD_FACE& face, AFRList<int>& list);
  // Adds the faces sharing an outer-loop edge with the face and those touching only one of
  // its vertices; never the face itself.
  void GetExternalVertexAdjacentFaces(const MOD_FACE& face, AFRList<int>& faces) const;
  // The face's coplanar group through outer-loop edges, added to list: 1 when the face has
  // exactly one outer loop, else 0 (the face itself is added in both cases).
  int CollectSplitPlanarFaces(MOD_FACE& face, AFRList<int>& list);
  // The two axial end points of the face's split group farthest apart, with the radius at
  // each: 1, or 0 (outs unchanged) for a plane, another kernel surface or an extrusion.
  int GetAxialExtentsOfSplitHoleFaces(MOD_FACE& face, FRUnitVector& axis, FRPosition& first,
                                      FRPosition& second, double& firstRadius,
                                      double& secondRadius);

  // Extents and sense.
  // The faces reaching farthest from their axes (within KT of the largest radius) into
  // farthest, the farthest point into point. Always 1.
  int FindFarthestRadialFacePoint(const AFRList<int>& faces, AFRList<int>& farthest,
                                  FRPosition& point);
  // 0 where the face's normal at the point looks towards the axis (a hole's wall), 1 where
  // it looks away (a boss's skin), 2 for a planar or empty face or when both the point and
  // the middle of the face's parameter box are undecided.
  VOLUME_TYPE FindVolumeType(const MOD_FACE& face, const FRPosition& point) const;
  // Rewrites the lower and upper axial extents from the faces' split groups and raises the
  // maximum radius to their end radii.
  void FindAxialRadialExtents(const AFRList<int>& revolvedFaces);
  // For a protrusion (1): drops the outermost depression-sense groups that no protrusion
  // group at that radius meets along a convex edge, with the planar faces next to them, and
  // repeats on what remains.
  void RemoveRadiallyFarthestFacesFromBossChain(AFRList<int>& faces, VOLUME_TYPE type);

 private:
  MILSurfaceType FaceType(int face);
  int GetEndCoedgesOfFace(const MOD_FACE& face, MODENT_LIST& out, FRPosition position,
                          const FRUnitVector& axis);
  int FindRadialExtentsOfFace(MOD_FACE& face, FRPosition& point, double& radius);
  int FindRadialExtentsOfSplitFaces(MOD_FACE& face, FRPosition& point, double& radius,
                                    MOD_FACE& farthest);
  // The volume sense of the face at its point farthest from its axis.
  VOLUME_TYPE SenseAtFarthestPoint(MOD_FACE& face);
  // The split group of a revolved face, the coplanar group of a planar one.
  void CollectGroup(MOD_FACE& face, AFRList<int>& group);

  int ClipChainedFaces(const MOD_FACE& seed, AFRList<int>& clipped, VOLUME_TYPE type);
  int IsFacePartOfRevolveChain(const MOD_FACE& candidate, const MOD_FACE& current,
                               const MOD_COEDGE& coedge, VOLUME_TYPE type);
  int IsPlanarFacePartOfRevolveChain(const MOD_FACE& candidate, const MOD_FACE& current,
                                     const MOD_COEDGE& coedge, VOLUME_TYPE type);
  int CheckAxialExtentsOfFace(const MOD_FACE& candidate, const MOD_FACE& current,
                              const MOD_COEDGE& coedge, VOLUME_TYPE type);
  int CheckRadialExtentsOfFace(const MOD_FACE& candidate, const MOD_FACE& current,
                               const MOD_COEDGE& coedge, VOLUME_TYPE type);
  int ValidateChain(const MOD_FACE& seed, const AFRList<int>& clipped, VOLUME_TYPE type);
  void RemoveFileterdFacesFromChain(const AFRList<int>& clipped);

  int GetChainedFaces(const MOD_FACE& face);
  int GetNextRevFace(const MOD_COEDGE& coedge, MOD_FACE& out);
  int CheckRevFaceAndAxis(const MOD_FACE& face);
  int IsTerminatingFace(const MOD_FACE& planarFace, const MOD_COEDGE& coedge);
  int CheckAllVertsOfFace(const MOD_FACE& face, const MODENT_LIST& vertices);
  int FindCappingFaces();
  int FindRevEndFaces();
  int AddNextFace(MOD_FACE& face);
  int GetCentres(MOD_FACE& face, FRUnitVector& axis, FRPosition& first, FRPosition& second);
  int IsCappingFace(const MOD_FACE& face);

  AFRList<int> m_revFaces;
  AFRList<int> m_intmPlanarFaces;
  AFRList<int> m_terminatingFaces;
  AFRList<int> m_cappingFaces;
  AFRList<int> m_revEndFaces;
  FRUnitVector m_axis;
  FRPosition m_refPos;
  VOLUME_TYPE m_volType = FR_VOLUME_TYPE_NOT_SET;
  FRPosition m_lowerExtent;
  FRPosition m_upperExtent;
  double m_maxRadius = 0.0;
  int m_lowerEndTaken = 0;
  int m_upperEndTaken = 0;
};
