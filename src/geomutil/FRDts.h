#pragma once

// Integer descriptors of one face: edges, outer-loop coedges, inner loops, coedges of a
// convexity class, adjacent edge pairs bordering one neighbour, convexity changes round the
// outer boundary and runs of concave corners. The user-defined feature recogniser builds
// its per-face values from them. FRDtsAttrib holds six such values on an entity under the
// definition "FR_DTS_ATTRIB"; only the host creates it (CreateFRDtsAttrib).

#include "base/FRExport.h"
#include "geomutil/FREdgeUtil.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLFace.h"

#include <cstdint>

class FR_API FRDts {
 public:
  FRDts() = default;

  int GetNumEdges(const MOD_FACE& face);
  int GetNumEdgesOnOuterLoops(const MOD_FACE& face);
  int GetNumInnerLoops(const MOD_FACE& face);
  // Coedges (outer loops, then inner loops) whose edge has the class at its middle; each is
  // appended to the matching list when given. The number found.
  int GetCoedgesOfConvexityType(const MOD_FACE& face, FRConvexity type,
                                MODENT_LIST* outer = nullptr, MODENT_LIST* inner = nullptr);
  int GetCoedgesOfConvexityType(const MOD_FACE& face, mil_ed_convexity type,
                                MODENT_LIST* outer = nullptr, MODENT_LIST* inner = nullptr);
  // Listed coedges whose edge borders the same neighbour as the next coedge's in the loop.
  int GetNumRedundantEdges(const MODENT_LIST& coedges);
  // Outer-loop coedges whose edge's coarse convexity differs from the next coedge's.
  int GetNumConvexityTransitions(const MOD_FACE& face);
  // Runs of concave corners met walking the outer loops in list order (not cyclically).
  int GetNumChainsOfConcaveVertices(const MOD_FACE& face);
};

class FR_API FRDtsAttrib : public MOD_ATTRIB {
 public:
  // Registers the attribute on the entity; every slot starts at -1 (not set).
  FRDtsAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition);
  FRDtsAttrib(const FRDtsAttrib& other);
  FRDtsAttrib& operator=(const FRDtsAttrib& other);
  ~FRDtsAttrib() override;

  int GetDts1() const { return m_dts[0]; }
  int GetDts2() const { return m_dts[1]; }
  int GetDts3() const { return m_dts[2]; }
  int GetDts4() const { return m_dts[3]; }
  int GetDts5() const { return m_dts[4]; }
  int GetDts6() const { return m_dts[5]; }
  void SetDts1(int v) { m_dts[0] = v; }
  void SetDts2(int v) { m_dts[1] = v; }
  void SetDts3(int v) { m_dts[2] = v; }
  void SetDts4(int v) { m_dts[3] = v; }
  void SetDts5(int v) { m_dts[4] = v; }
  void SetDts6(int v) { m_dts[5] = v; }

 private:
  std::int32_t m_dts[6] = {-1, -1, -1, -1, -1, -1};
};

// The entity's attribute, made (with the definition, on first need) when it has none; null
// for an empty handle. The attribute stays registered on the entity; this module deletes
// it (DeleteFRDtsAttrib, or RemoveFRDtsAttribType for those still left).
FR_API FRDtsAttrib* CreateFRDtsAttrib(MOD_ENT entity);
FR_API void DefineFRDtsAttribType(const MOD_ENT& entity);
// Null when the definition does not exist yet or the entity carries none.
FR_API FRDtsAttrib* FindFRDtsAttrib(const MOD_ENT& entity);
// Deletes the definition, and every attribute object still alive, which nothing could find
// afterwards.
FR_API void RemoveFRDtsAttribType();
// Deletes the entity's attribute and removes it from the entity.
FR_API void DeleteFRDtsAttrib(const MOD_ENT& entity);
