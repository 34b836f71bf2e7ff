#pragma once

// A coedge record of the recognition core's face model: one per kernel coedge of a face's
// loop, in a closed ring (AfrLoop.h). It caches the convexity of its edge (shared with its
// partner record, computed once) and of the vertices at its two ends, and two curvature
// flags set while those are computed. With chamfers and fillets looked through (control 403),
// a marked blend face between two faces is seen through: the effective face across, partner,
// next record and convexity are those beyond the blend. Records are made by their loop and
// deleted with it; deleting one clears its partner's partner link.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "core/AfrTypes.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

#include <memory>

class AFR_FACE;
class AFR_LOOP;
class FRVector;

class AFR_COEDGE {
 public:
  // Links itself after previous and before next when they are given.
  AFR_COEDGE(const MOD_COEDGE& coedge, AFR_COEDGE* previous, AFR_COEDGE* next,
             AFR_CONVEXITY edgeConvexity);
  AFR_COEDGE(const AFR_COEDGE&) = delete;
  AFR_COEDGE& operator=(const AFR_COEDGE&) = delete;
  ~AFR_COEDGE();

  const MOD_COEDGE& GetCoedge() const { return m_coedge; }
  AFR_COEDGE* GetPrevious() const { return m_previous; }
  AFR_COEDGE* GetNext() const { return m_next; }
  AFR_COEDGE* GetPartner() const { return m_partner; }
  AFR_LOOP* GetLoop() const { return m_loop; }
  void SetPrevious(AFR_COEDGE* record) { m_previous = record; }
  void SetNext(AFR_COEDGE* record) { m_next = record; }
  void SetPartner(AFR_COEDGE* record) { m_partner = record; }
  void SetLoop(AFR_LOOP* loop) { m_loop = loop; }
  void SetStartVertexConvexity(AFR_CONVEXITY value) { m_startConvexity = value; }
  void SetEndVertexConvexity(AFR_CONVEXITY value) { m_endConvexity = value; }
  // Forgets the vertex convexities and curvature marks, which read the faces across.
  void ForgetVertexReadings();
  // Forgets everything read of the kernel and the faces across, as a new record would.
  void ForgetReadings();
  int GetConcaveCurvature() const { return m_concaveCurvature; }
  int GetConvexCurvature() const { return m_convexCurvature; }

  // The face owning the record's loop; the face of the partner record (null without one).
  AFR_FACE* GetFace() const;
  AFR_FACE* GetFaceAcross() const;

  // The edge's convexity: the partner's when it has one, else the modeler's class mapped
  // (convex classes CONCAVE, any other CONVEX) and stored in both records. Never
  // UNKNOWN_ANGLE. angle receives the dihedral angle stored with it.
  AFR_CONVEXITY GetEdgeConvexity(double* angle = nullptr);

  // Views through marked blend faces. The effective face across is the face beyond a marked
  // blend face as seen from this record's face (null when none, or when it is marked too).
  AFR_FACE* GetEffectiveFaceAcross() const;
  // The blend face's convexity when the face across or this record's face is a marked blend
  // face, else the edge's.
  AFR_CONVEXITY GetEffectiveConvexity(double* angle = nullptr);
  // The record of the face beyond the blend that borders the blend face; the partner when
  // the face across is not a blend face.
  AFR_COEDGE* GetEffectivePartner() const;
  // 1 when control 403 is on and the record has no effective face across.
  int IsSkipped() const;
  // The next (previous) record that is not skipped; null on a broken ring; the record
  // itself when every other record is skipped.
  AFR_COEDGE* GetEffectiveNext() const;
  AFR_COEDGE* GetEffectivePrevious() const;

  // The convexity at the vertex shared with the previous (next) record; the first call
  // computes both. Both stay UNKNOWN_ANGLE for a record without partner.
  AFR_CONVEXITY GetStartVertexConvexity();
  AFR_CONVEXITY GetEndVertexConvexity();
  // 1 when a vertex convexity is CONCAVE or the concave-curvature flag is set; 0 for null.
  static int IsConcaveMarked(AFR_COEDGE* record);
  // Whether the record's concave curvature comes from a blend face beside it.
  int IsBlendExplained() const;
  // 3.14159265358979 minus the angle between this coedge's end direction and the next
  // record's start direction.
  double GetTurnAngle() const;

  // The coedge's mid position, and its position at tenth i (1 to 9) of its parameter range;
  // each asked of the kernel once, as the analysers round every clue face sample the same
  // coedges again.
  const FRPosition& GetMidPos();
  const FRPosition& GetTenthPos(int i);

 private:
  void ComputeVertexConvexities();
  AFR_CONVEXITY ComputeVertexConvexity(AFR_COEDGE* neighbour);

  // The kernel's answers about this coedge's own geometry, asked at most once per record:
  // each vertex is judged from both records meeting there, and each record's two vertices
  // read its own ends and bend again. A record lives only as long as its kernel coedge is
  // unchanged (a changed loop gets new records), as do the convexities cached from them.
  const FRUnitVector& StartDir();
  const FRUnitVector& EndDir();
  const FRUnitVector& StartNorm();
  const FRUnitVector& EndNorm();
  mil_curve_type CurveType();
  // The owning kernel face's surface type.
  int OwnSurfaceType();
  // How the curved edge bends about its own face: for a planar face 1 when it turns right
  // about the mid normal, else -1; for a curved face -1, 0 or 1 by the sign of the turn in
  // the face's parameter plane (0 also when the parameters cannot be had).
  int OwnBend(bool planar);

  MOD_COEDGE m_coedge;
  AFR_COEDGE* m_previous;
  AFR_COEDGE* m_next;
  AFR_COEDGE* m_partner = nullptr;
  AFR_LOOP* m_loop = nullptr;
  AFR_CONVEXITY m_edgeConvexity;
  double m_edgeAngle = 0.0;
  AFR_CONVEXITY m_startConvexity = UNKNOWN_ANGLE;
  AFR_CONVEXITY m_endConvexity = UNKNOWN_ANGLE;
  int m_concaveCurvature = 0;
  int m_convexCurvature = 0;

  enum Reading : unsigned {
    kStartDir = 1u,
    kEndDir = 2u,
    kStartNorm = 4u,
    kEndNorm = 8u,
    kCurve = 16u,
    kSurface = 32u,
    kBend = 64u,
  };
  struct Samples;
  Samples& SamplesOf();

  unsigned m_read = 0;
  std::unique_ptr<Samples> m_samples;
  FRUnitVector m_startDir, m_endDir, m_startNorm, m_endNorm;
  mil_curve_type m_curveType = mil_curve_none;
  int m_ownSurfaceType = 0;
  int m_bend = 0;
};

// The modeler's mid-edge class of the coedge mapped to the core's values: convex classes
// (MILIsConvexEdgeClass) give CONCAVE, any other CONVEX.
AFR_CONVEXITY ComputeEdgeConvexity(const MOD_COEDGE& coedge, double* angle = nullptr);
// 0 when d1 and d2 are parallel either way; else 1 when the unit d1 x d2 is at most
// FR_RESABS along n (the boundary turns right about n), else 0.
int ComputeTurn(const FRVector& d1, const FRVector& d2, const FRVector& n);

// The first record of a, over its loops in order and each ring from its first record,
// whose face across is b; loop receives its loop. Null (and null loop) when none.
AFR_COEDGE* FindCommonCoedge(AFR_FACE* a, AFR_FACE* b, AFR_LOOP** loop = nullptr);
// The edge convexity of that record; UNKNOWN_ANGLE when the faces share no edge.
AFR_CONVEXITY GetFacePairConvexity(AFR_FACE* a, AFR_FACE* b);
// The same on kernel faces, from their kernel common coedge.
AFR_CONVEXITY GetKernelFacePairConvexity(const MOD_FACE& a, const MOD_FACE& b);
