#pragma once

// What the chamfer and fillet recognisers remember per face ("CflFaceAttrib"): whether each
// recogniser tested and accepted it, the kind of blend, the blend angle, and a summary of the
// face's principal curvatures along its outer boundary. CflFace is the face with its
// attribute; it lists the face's coedges as CflCoedge handles.

#include "base/FRExport.h"
#include "blends/CflEdgeAttrib.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"

#include <vector>

// How the face's curvature runs along its outer boundary, per parameter direction.
class FR_API CflFaceCurvature {
 public:
  // Direction 1 is u, any other v.
  double GetMeanCurvature(int direction) const { return direction == 1 ? m_meanU : m_meanV; }
  int IsConstant(int direction) const { return direction == 1 ? m_constantU : m_constantV; }
  // The parameter direction in which the curvature is constant: the flagged one when exactly
  // one is; otherwise u when its mean is larger in magnitude, else v.
  int GetCrossDirection() const;
  int IsValid() const { return m_valid; }

 private:
  friend class CflFaceAttrib;
  double m_meanU = 0.0;
  double m_meanV = 0.0;
  int m_constantU = 0;
  int m_constantV = 0;
  int m_valid = 0;
};

class FR_API CflFaceAttrib : public MOD_ATTRIB {
 public:
  CflFaceAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition, const MOD_FACE& face);
  CflFaceAttrib(const CflFaceAttrib&) = delete;
  CflFaceAttrib& operator=(const CflFaceAttrib&) = delete;
  ~CflFaceAttrib() override;

  // Computed on the first call, with that call's relative tolerance and samples per coedge
  // (below 1 read as 1).
  const CflFaceCurvature* GetCurvature(double tolerance, int samples);

  const MOD_FACE& GetFace() const { return m_face; }
  // The face's coedges (CflGetOuterLoopCoedges, CflGetAllLoopCoedges), listed on first use:
  // the recognisers do not change the model.
  const std::vector<int>& GetOuterLoopCoedgeTags();
  const std::vector<int>& GetAllCoedgeTags();
  // -1 not tested, 0 rejected, 1 accepted.
  int filletState = -1;
  int chamferState = -1;
  // CflTopolType.
  int topolType = 0;
  // 1 for a chamfer accepted by the relaxed attempt.
  int chamferVariant = -1;
  // Radians.
  double blendAngle = 0.0;

 private:
  MOD_FACE m_face;
  CflFaceCurvature m_curvature;
  std::vector<int> m_outer;
  std::vector<int> m_all;
  bool m_outerListed = false;
  bool m_allListed = false;
};

FR_API void DefineCflFaceAttribType(const MOD_ENT& entity);
FR_API void RemoveCflFaceAttribType();
FR_API CflFaceAttrib* QueryCflFaceAttrib(const MOD_FACE& face);
FR_API CflFaceAttrib* CreateCflFaceAttrib(const MOD_FACE& face);
FR_API CflFaceAttrib* GetCflFaceAttrib(const MOD_FACE& face);
FR_API void RemoveCflFaceAttrib(const MOD_FACE& face);

// Appends every coedge of a face with a single loop, else those of its outer loops.
FR_API void CflGetOuterLoopCoedges(const MOD_FACE& face, MODENT_LIST& coedges);
// Appends the coedges of every loop.
FR_API void CflGetAllLoopCoedges(const MOD_FACE& face, MODENT_LIST& coedges);

class CflFace;
// Ordered, searched by face; a face is never added twice by the recognisers.
using CflFaceList = std::vector<CflFace>;

// A face with its attribute. A handle without attribute answers 0, 0.0 or null and ignores
// setters.
class FR_API CflFace {
 public:
  CflFace() = default;
  CflFace(CflFaceAttrib* attrib, const MOD_FACE& face) : m_face(face), m_attrib(attrib) {}

  // Attaches the attribute when missing.
  static CflFace FromFace(const MOD_FACE& face);

  const MOD_FACE& GetFace() const { return m_face; }
  int Tag() const { return m_face.data(); }
  CflFaceAttrib* GetAttrib() const { return m_attrib; }

  int IsFillet() const { return m_attrib && m_attrib->filletState > 0; }
  int IsChamfer() const { return m_attrib && m_attrib->chamferState > 0; }
  int IsFilletTested() const { return m_attrib && m_attrib->filletState >= 0; }
  int IsChamferTested() const { return m_attrib && m_attrib->chamferState >= 0; }
  void SetFilletState(int state) const;
  void SetChamferState(int state) const;
  int GetTopolType() const { return m_attrib ? m_attrib->topolType : 0; }
  void SetTopolType(int type) const;
  void SetChamferVariant(int variant) const;
  int IsRelaxedChamfer() const { return m_attrib && m_attrib->chamferVariant == 1; }
  double GetBlendAngle() const { return m_attrib ? m_attrib->blendAngle : 0.0; }
  void SetBlendAngle(double angle) const;
  const CflFaceCurvature* GetCurvature(double tolerance, int samples) const;
  int IsIn(const CflFaceList& list) const;

  void GetOuterLoopCoedges(CflCoedgeList& out) const;
  void GetAllCoedges(CflCoedgeList& out) const;
  void GetOuterLoopCoedgesOfType(int type, CflCoedgeList& out) const;
  // Classes 1, 4, 2, 3, 5 in that order, each in loop order.
  void GetSupportCoedges(CflCoedgeList& out) const;

  // 1 when a face across a cross coedge differs from this one in being a chamfer or a
  // fillet.
  int IsDangling() const;
  // The support whose spring runs on past a cross edge, else the spring whose far face has
  // the simplest surface; an empty handle when there is none.
  CflCoedge GetPrimarySupportCoedge() const;

 private:
  MOD_FACE m_face;
  CflFaceAttrib* m_attrib = nullptr;
};

// Members of the list whose own class equals the type, in order.
FR_API void CflGetCoedgesOfType(const CflCoedgeList& in, int type, CflCoedgeList& out);
// Members whose edge is smooth.
FR_API void CflGetTangentCoedges(const CflCoedgeList& in, CflCoedgeList& out);
