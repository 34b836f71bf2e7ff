#pragma once

// Revolved face chains: from one face, the faces of one revolved feature that share its axis
// (cones, cylinders, spheres, tori and surfaces of revolution), the planar faces that join
// them across the axis (intermediate planar faces), the faces that close the chain at an
// axial end (capping faces) and the planar faces that close a partial revolution (revolved
// end faces); and the face-set operations the revolve recognition shares: surface kinds,
// split partners on one surface or plane, the end coedges of a revolved face.
//
// Surface kinds are MILSurfaceType values: 0 plane, 1 cone or cylinder, 2 sphere, 3 torus,
// 4 other, 5 extruded form, 6 revolved form, 7 none found. Lengths in metres.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

int IfrSurfaceKind(int face);
// The face's split partners on the same surface, then the face; 0 for a null face.
int CollectSameSurfaceFaces(const MOD_FACE& face, AFRList<int>& faces);
// The face and its split partners in its plane; 0 when it has not exactly one outer loop.
int CollectCoplanarFaces(const MOD_FACE& face, AFRList<int>& faces);
// The axis of a revolved face (cone or cylinder, sphere, torus, surface of revolution): 1
// with its point; the axis is written in every case (null for a sphere).
int IfrGetRevolveAxis(int face, FRUnitVector* axis, FRPosition* point);
// The coedges of the face (with its split partners) at its two extreme stations along the
// axis, added to the list; the whole boundary for a planar face. 0 when it cannot tell.
int IfrGetEndCoedgesOfFace(const MOD_FACE& face, MODENT_LIST& coedges, FRPosition axisPoint,
                           const FRUnitVector& axis);

class AFRRevFaceChain {
 public:
  explicit AFRRevFaceChain(bool depression) : m_depression(depression) {}
  virtual ~AFRRevFaceChain() = default;

  AFRList<int> GetRevFaces() const { return m_revFaces; }
  AFRList<int> GetIntmPlanarFaces() const { return m_intmPlanarFaces; }
  AFRList<int> GetCappingFaces() const { return m_cappingFaces; }
  AFRList<int> GetRevEndFaces() const { return m_revEndFaces; }
  FRUnitVector GetAxis() const { return m_axis; }
  FRPosition GetAxisPosition() const { return m_axisPoint; }

  // The coaxial chain through the seed.
  int BuildCoaxialChain(int seed);
  // The coaxial chain kept to the region a depression or protrusion can have.
  int BuildChain(int seed);

 private:
  int GrowFromFace(int face);
  int GetNextChainFace(const MOD_COEDGE& end, int& next);
  int IsCoaxialFace(int face);
  int AddIfAxiallyInline(int face);
  int GetAxialExtents(int face, FRPosition& end1, FRPosition& end2);
  int IsStopPlane(const MOD_FACE& plane, const MOD_COEDGE& end);
  int AreFreeVerticesOnAxis(const MOD_FACE& plane, const MODENT_LIST& vertices);
  int FindCappingFaces();
  int IsCappingFace(int face);
  int FindRevEndFaces();
  void FindChainExtents();
  AFRList<int> GrowRegion(int seed, int mode);
  int CanJoinRegion(int next, int from, const MOD_COEDGE& across, int mode);
  int CanJoinPlanarFace(int next, int from, const MOD_COEDGE& across, int mode);
  int CheckAxialEnds(int next, int from, const MOD_COEDGE& across, int mode);
  int CheckRadialExtents(int next, int from, const MOD_COEDGE& across, int mode);
  int GetRadialExtents(int face, FRPosition& point, double& radius);
  int FindFarthestRadialPoint(int face, FRPosition& point, double& radius, int& found);
  int FindFarthestRadialFaces(const AFRList<int>& faces, AFRList<int>& farthest, FRPosition& point);
  int GetNormalSense(int face, const FRPosition& point);
  void RemoveInnerFarthestFaces(AFRList<int>& region, int mode);
  int ValidateRegion(int seed, const AFRList<int>& region, int mode);
  void ClipToRegion(const AFRList<int>& region);
  // The distance of a point from the axis.
  double Radius(const FRPosition& point) const;
  bool ParallelByDot(const FRVector& a, const FRVector& b) const;

  AFRList<int> m_revFaces;
  AFRList<int> m_intmPlanarFaces;
  AFRList<int> m_cappingCandidates;
  AFRList<int> m_cappingFaces;
  AFRList<int> m_revEndFaces;
  FRUnitVector m_axis;
  FRPosition m_axisPoint;
  FRPosition m_endA;
  FRPosition m_endB;
  double m_largestRadius = 0.0;
  int m_endATaken = 0;
  int m_endBTaken = 0;
  bool m_depression;
};

// The chain of the picked faces: 1 with the four lists, axis and point (three doubles each,
// written when given); the axis null when picked faces lie off the first chain that builds.
int IfrChainRevolvedFaces(const AFRList<int>& picked, AFRList<int>& revolved,
                          AFRList<int>& planar, AFRList<int>& capping, AFRList<int>& revEnd,
                          int volumeType, double* axisOut, double* axisPointOut);
int IfrBuildCoaxialChain(const AFRList<int>& picked, AFRList<int>& revolved,
                         AFRList<int>& planar, AFRList<int>& capping, AFRList<int>& revEnd,
                         double* axisOut, double* axisPointOut);
