#pragma once

// The kernel operations the feature model needs: releasing and copying the bodies and curves
// features own, and the queries behind profile centroids, edge maps and sweep curves.
//
// They are answered over the modeler. A test may put other services in their place for a
// scope (ModelerServicesScope), to follow the feature model's bodies and curves without a
// kernel. The interface's own answers are "none": copies give 0, queries find nothing.
// Single caller thread, like the rest of the model.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

class CMfgMillingFeature;
class FRProfileSegment;

namespace fr::features {

class FR_API MfgModelerServices {
 public:
  MfgModelerServices() = default;
  MfgModelerServices(const MfgModelerServices&) = delete;
  MfgModelerServices& operator=(const MfgModelerServices&) = delete;
  virtual ~MfgModelerServices() = default;

  // Owned entities. Tag 0 is never passed.
  virtual void DeleteBody(int /*body*/) {}
  // A new body equal to the given one, or 0. When edgeMap is given, it receives each edge of
  // the source body as key and the corresponding edge of the copy as value.
  virtual int CopyBody(int /*body*/, FRMap<int, int>* /*edgeMap*/) { return 0; }
  virtual void DeleteCurve(int /*curve*/) {}
  virtual int CopyCurve(int /*curve*/) { return 0; }

  // Centre of gravity of a body (the area centroid of a sheet).
  virtual bool GetBodyCentroid(int /*body*/, FRPosition& /*centroid*/) { return false; }

  // Topology. List queries append to the caller's list in the kernel's order.
  virtual void GetBodyEdges(int /*body*/, AFRList<int>& /*edges*/) {}
  // Every coedge of every loop of the face.
  virtual void GetFaceCoedges(int /*face*/, AFRList<int>& /*coedges*/) {}
  virtual void GetAdjacentFaces(int /*face*/, AFRList<int>& /*faces*/) {}
  virtual int GetCoedgeEdge(int /*coedge*/) { return 0; }
  virtual int GetCoedgeFace(int /*coedge*/) { return 0; }
  // The face on the other side of the coedge's edge (its partner's face).
  virtual int GetFaceAcrossCoedge(int /*coedge*/) { return 0; }
  // The coedge of face on the edge it shares with otherFace, or 0.
  virtual int FindCommonCoedge(int /*face*/, int /*otherFace*/) { return 0; }

  // Geometry.
  virtual bool GetCoedgeMidTangent(int /*coedge*/, FRVector& /*tangent*/) { return false; }
  virtual bool GetCoedgeStartPosition(int /*coedge*/, FRPosition& /*position*/) { return false; }
  virtual bool GetEdgeMidPosition(int /*edge*/, FRPosition& /*position*/) { return false; }
  virtual bool GetEdgeEndPositions(int /*edge*/, FRPosition& /*start*/, FRPosition& /*end*/) {
    return false;
  }
  virtual bool GetClosestPointOnEdge(int /*edge*/, const FRPosition& /*position*/,
                                     FRPosition& /*closest*/) {
    return false;
  }
  virtual bool IsOnEdge(int /*edge*/, const FRPosition& /*position*/) { return false; }
  virtual bool FacesHaveSameGeometry(int /*face*/, int /*otherFace*/) { return false; }
  // Union of the boxes of the faces.
  virtual bool GetUnionBox(const AFRList<int>& /*faces*/, FRBox& /*box*/) { return false; }

  // Curves and bodies for sweep curves. Every created entity belongs to the caller.
  virtual int CreateLineSegment(const FRPosition& /*start*/, const FRPosition& /*end*/) {
    return 0;
  }
  // A planar sheet bounded by four curves whose ends are the four corners (x, y, z each).
  // The curves are consumed: they become the sheet's geometry or are deleted.
  virtual int CreatePlanarSheetBody(const int /*curves*/[4], const double /*corners*/[12],
                                    const FRUnitVector& /*normal*/) {
    return 0;
  }
  // True when the edge's own curve is not analytic but simplifies to a circle, with that
  // circle's centre, axis and radius.
  virtual bool GetSimplifiedCircle(int /*edge*/, FRPosition& /*centre*/, FRUnitVector& /*axis*/,
                                   double& /*radius*/) {
    return false;
  }
  // A full circle; its start point is left to the kernel.
  virtual int CreateCircle(const FRPosition& /*centre*/, const FRUnitVector& /*axis*/,
                           double /*radius*/) {
    return 0;
  }
  virtual bool GetCurveParameter(int /*curve*/, const FRPosition& /*position*/, double& /*t*/) {
    return false;
  }
  virtual bool EvaluateCurve(int /*curve*/, double /*t*/, FRPosition& /*position*/) {
    return false;
  }
  // The curve's kind as the modeler numbers it (mil_curve_type); -1 when it cannot be read.
  virtual int GetCurveKind(int /*curve*/) { return -1; }
  // The curve's whole parameter interval.
  virtual bool GetCurveInterval(int /*curve*/, double& /*t0*/, double& /*t1*/) { return false; }
  // A new curve running the other way, or 0; the given curve is left alone.
  virtual int ReverseCurve(int /*curve*/) { return 0; }
  virtual int GetEdgeCurve(int /*edge*/) { return 0; }
  virtual int GetFaceSurface(int /*face*/) { return 0; }
  // Intersects the face of the surface, limited by the two curves, with the planar sheet;
  // startDirection tells the sketch which way the first curve starts. New segments are
  // appended to the list and belong to the caller.
  virtual bool IntersectFaceWithSheet(int /*surface*/, int /*curve1*/, int /*curve2*/,
                                      const FRUnitVector& /*startDirection*/, int /*sheet*/,
                                      AFRList<FRProfileSegment*>& /*segments*/) {
    return false;
  }
  // A wire body of one edge along the curve from start to end, or 0. The curve stays the
  // caller's.
  virtual int CreateWireBody(int /*curve*/, const FRPosition& /*start*/,
                             const FRPosition& /*end*/) {
    return 0;
  }
  virtual int GetBodyFirstEdge(int /*body*/) { return 0; }
  // 1 when the edge runs along its curve, 0 when against it.
  virtual int GetEdgeSense(int /*edge*/) { return 1; }
  // Reverses the body in place.
  virtual bool ReverseBody(int /*body*/) { return false; }

  // The milling parameteriser's contour edges of a feature: replaces the list's contents for
  // a blind feature and leaves it untouched otherwise.
  virtual void GetContourEdges(const CMfgMillingFeature& /*feature*/, AFRList<int>& /*edges*/) {}
};

// The services of the innermost scope, else those over the modeler.
FR_API MfgModelerServices& GetModelerServices();

// Puts services (not owned; they must outlive the scope and every feature made in it) in
// place of the modeler's for the scope, then gives back those in place before.
class FR_API ModelerServicesScope {
 public:
  explicit ModelerServicesScope(MfgModelerServices& services);
  ModelerServicesScope(const ModelerServicesScope&) = delete;
  ModelerServicesScope& operator=(const ModelerServicesScope&) = delete;
  ~ModelerServicesScope();

 private:
  MfgModelerServices* m_previous;
};

}  // namespace fr::features
