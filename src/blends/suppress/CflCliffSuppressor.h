#pragma once

// Suppresses the chains that face deletion does not take by giving each blend face a new
// surface and keeping the face:
// - a cliff chain: each edge blend takes a surface continuing its side-2 support (a curved
//   side's own surface, the plane through the side-2 spring, else the spring curve swept along
//   a direction); its corner blends are deleted first. The edge against side 1 becomes the restored
//   sharp edge. Where a sharp side-2 spring's square plane gives no valid body, the blends continue
//   the faces across their side-2 springs instead. Where neither gives a valid body (the corner
//   lies across other cut-outs, or the blend's end folds back along its side 2) and corner prisms
//   are on, a blend across a plate's thickness is taken by its corner prism instead: the region
//   between the blend face, its side-1 face run on and the plane through its side-2 spring, swept
//   between the two cliff faces, added to the body or cut from it. A blend whose face has left the
//   body (another chain's suppression took it) needs nothing; a chain refused is not tried again
//   while the faces round it stay as they were.
// - a tri-tangent fillet chain: each fillet takes the surface it replaced, the tangent plane
//   at its crest (straight springs), else its crest curve swept across it. The edges against
//   both supports become restored edges.
// All faces of a chain get their surfaces in one kernel call; every restored edge is then
// recorded as a CflEdgeFeature and the features and the chain flagged suppressed.
//
// A chain is suppressed whole or not at all: its changes run under a rollback mark and are
// undone (corner deletions and flags included) when any step fails; surfaces made for a
// failed attempt are deleted. A failure is reported to the host as FR_FAILED with an
// outcome coded CFL_SUPPRESSION_CLIFF_EDGE_FILLET_FAILED. Lengths in metres, angles in
// radians.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

#include <vector>

class CflChain;
class CflFeature;
class MOD_BODY;
class MOD_COEDGE;
class MOD_CURVE;
class MOD_FACE;
class MOD_SURFACE;

class FR_API CflCliffSuppressor {
 public:
  CflCliffSuppressor() = default;
  CflCliffSuppressor(const CflCliffSuppressor&) = delete;
  CflCliffSuppressor& operator=(const CflCliffSuppressor&) = delete;
  virtual ~CflCliffSuppressor() = default;

  // 1 when the chain was suppressed.
  virtual int SuppressCliffChain(int body, CflChain* chain);
  // Corner prisms taken when new surfaces fail (off by default): each costs a boolean over
  // the whole body, about a read of a large sheet, and a chain they take lets others be
  // tried again.
  void SetCornerPrisms(int on) { m_cornerPrisms = on; }
  int SuppressTriTangentChain(int body, CflChain* chain);

 protected:
  // One replacement step's lists, one entry per treated feature in the same order.
  struct Work {
    AFRList<int> faces;
    AFRList<int> surfaces;
    AFRList<int> senses;
    AFRList<int> supports1;
    AFRList<int> supports2;
    AFRList<CflFeature*> features;
    std::vector<FRPosition> crests;
    // Blends given a copy of their curved side 2's surface.
    int copies = 0;
  };

  // One attempt at the chain; SuppressCliffChain skips an attempt that was refused before
  // with the faces round the chain as they are now.
  int SuppressCliffChainOnce(int body, CflChain* chain);
  // The corner faces of the chain deleted with healing; 1 when there were none.
  int DeleteVertexBlendFaces(int body, CflChain* chain);
  int ReplaceCliffFaces(int body, CflChain* chain);
  // Every edge blend of the chain taken by its corner prism, all on square planes or all on
  // the faces continued (alongFace, see SpringPlane), the way whose corners lie nearer
  // first; 1 when all went, the restored edges recorded and the features flagged. Otherwise
  // the body is as it was.
  int FillCliffCorners(int body, CflChain* chain);
  // The corner prism of a blend across a plate's thickness: a face of one loop of four edges
  // whose side springs are parallel lines between two planar cliff faces square to them, its
  // cross edges and side-1 faces' cross edges lines or arcs. fill is set when the prism lies
  // outside the body (a convex blend), corner to the middle of the restored edge, reach to
  // the corner's distance from the two springs. Without a prism only those are worked out.
  // 0 when the blend is no such band or the corner cannot be found.
  int MakeCornerPrism(const CflFeature& feature, int alongFace, MOD_BODY* prism, int& fill,
                      FRPosition& corner, double& reach);
  // The chain's blend faces with their new surfaces (alongFace: see MakeSpringPlane; ownCurved
  // set: a blend with a curved side 2 takes that side's surface, see MakeSideTwoCopy, whose
  // spline is ownCurved == 2); gone takes the blends whose faces have left the body, sharp is
  // set when a side-2 spring is not smooth, curved to 1 when a side 2 is curved and 2 when such
  // a side's spring is sharp. 0 when a blend has no springs or no surface can be made.
  int CollectCliffWork(CflChain* chain, int alongFace, int ownCurved, Work& work,
                       AFRList<CflFeature*>& gone, int& sharp, int& curved);
  int ReplaceTriTangentFaces(int body, CflChain* chain);
  // The plane through the side-2 spring coedge c (on the blend face): tangent to the face
  // across where the spring is smooth or alongFace is set, else square to it. 0 when the
  // spring leaves every plane it tries.
  int MakeSpringPlane(const MOD_COEDGE& c, MOD_SURFACE& surface, int alongFace = 0);
  // The point and unit normal of MakeSpringPlane's plane.
  int SpringPlane(const MOD_COEDGE& c, int alongFace, FRPosition& point, FRUnitVector& normal);
  int MakeSpringSweep(const MOD_COEDGE& c, MOD_SURFACE& surface);
  // 1 when the face across spring coedge c is not planar.
  static int IsCurvedSupport(const MOD_COEDGE& c);
  // The curved surface across spring coedge c, reaching past the blend: continuing it is how
  // the side-2 face runs on to the restored edge. A copy of an analytic surface; with spline
  // set, a spline grown round the blend. 0 when that face is planar, a spline without spline
  // set, or no surface is made.
  static int MakeSideTwoCopy(const MOD_COEDGE& c, MOD_SURFACE& surface, int spline);
  int ReplaceFaceSurfaces(Work& work);
  // 1 when the normal at the point agrees with the surface's normal there.
  int GetSurfaceSense(const MOD_SURFACE& surface, const FRPosition& point, const FRVector& normal);
  // cliffMode: the record takes the feature data's primary support; otherwise the side of
  // the support face. With a point, the edge is sought through it; where the blend face has
  // gone, first among the support face's edges.
  int RecordRestoredEdge(CflFeature* feature, int face, int support, int body, int cliffMode,
                         const FRPosition* point);
  int MakeTriTangentSurface(CflFeature* feature, MOD_SURFACE& surface, int& support1, int& support2,
                            int& sense, FRPosition& crest);
  // Radius, crest point, crest normal and along-direction (1 along u, 2 along v) of the
  // fillet across spring coedge c: 1 when three points across it lie on a circle.
  int FitCrossSection(const MOD_COEDGE& c, double& radius, FRPosition& crest, FRUnitVector& normal,
                      int& along);
  int MakeCrestCurve(CflFeature* feature, const FRPosition& crest, double radius, int along,
                     MOD_CURVE& curve, FRUnitVector& direction);

 private:
  // The spring coedges of a side, else the face's coedge on its first spring face; on side 2
  // without spring faces, OppositeSpring.
  static void SideSprings(const CflFeature& feature, int side, AFRList<int>& springs);
  // A blend whose side 2 was typed a curved support has neither springs nor spring faces
  // recorded there (on sheet cut-outs, often a flat wall): on a four-sided face, the side-2
  // edge is the one across from the single side-1 spring.
  static void OppositeSpring(const CflFeature& feature, AFRList<int>& springs);
  static void ReportFailure();
  int m_cornerPrisms = 0;
  static void DeleteSurfaces(const AFRList<int>& surfaces);
};
