#pragma once

// Caches a recogniser keeps on the model while it runs: on each edge its convexity class and
// dihedral angle at the middle, on each face the coedges of its outer and inner loops. Both
// are program attributes (MOD_ATTRIB) registered under the definitions "FRUtilEdgeAttrib"
// and "FRUtilFaceAttrib", filled at the first query and read by FREdgeUtil::GetMidConvexity
// and FRFaceUtil::GetAllCoedges. Without a cache those compute from the model with the same
// answers.
//
// A bracket is FRUtilAttrib::init on a body, any number of queries, FRUtilAttrib::cleanup
// on the same body. Brackets may nest, on one body or several: init on a body whose bracket
// is open only counts, and the caches and definitions go when the last bracket closes.
//
// A filled cache remembers what its answer was computed from (the edge's coedges, faces'
// surfaces and curve; the face's edges and loops; the body-sense switch) and computes again
// when the model has changed under it, so a recogniser that edits the body inside its
// bracket never reads a stale answer. Cache objects belong to this module: cleanup deletes
// every one, those of entities that left the body included. Single caller thread.

#include "base/FRExport.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <vector>

class FR_API FRUtilEdgeAttrib : public MOD_ATTRIB {
 public:
  // Registers a new empty cache (class 8, angle -1.0) on the edge.
  FRUtilEdgeAttrib(const MOD_EDGE& edge, const MOD_ATTRIB_DEF& definition);
  FRUtilEdgeAttrib(const FRUtilEdgeAttrib&) = delete;
  FRUtilEdgeAttrib& operator=(const FRUtilEdgeAttrib&) = delete;
  ~FRUtilEdgeAttrib() override;

  MOD_EDGE GetEdge() const { return m_edge; }
  // The edge's mil_ed_convexity class at its middle, and through angle (radians, may be
  // null) the dihedral angle there. Computed on first use, again while the class is 8
  // (undetermined) and whenever the edge's neighbourhood has changed.
  mil_ed_convexity GetMidConvexity(double* angle);

 private:
  struct Stamp {
    int coedge = 0, partner = 0, surface = 0, partnerSurface = 0, curve = 0, bodySense = -1;
    bool operator==(const Stamp& o) const {
      return coedge == o.coedge && partner == o.partner && surface == o.surface &&
             partnerSurface == o.partnerSurface && curve == o.curve && bodySense == o.bodySense;
    }
  };
  Stamp CurrentStamp() const;

  MOD_EDGE m_edge;
  int m_midConvexity = MIL_EDGE_UNDETERMINED;
  double m_midAngle = -1.0;
  Stamp m_stamp;
};

class FR_API FRUtilFaceAttrib : public MOD_ATTRIB {
 public:
  // Registers a new empty cache (two empty lists, not filled) on the face.
  FRUtilFaceAttrib(const MOD_FACE& face, const MOD_ATTRIB_DEF& definition);
  FRUtilFaceAttrib(const FRUtilFaceAttrib&) = delete;
  FRUtilFaceAttrib& operator=(const FRUtilFaceAttrib&) = delete;
  ~FRUtilFaceAttrib() override;

  MOD_FACE GetFace() const { return m_face; }
  int IsFilled() const { return m_filled; }
  // Collects the coedges of the face's non-degenerate outer and inner loops on first use
  // (and when the face's edges or loops changed), then assigns them to the outs given;
  // either may be null.
  void GetAllCoedges(MODENT_LIST* outer, MODENT_LIST* inner);

 private:
  std::vector<int> CurrentStamp() const;

  MOD_FACE m_face;
  MODENT_LIST m_outer;
  MODENT_LIST m_inner;
  int m_filled = 0;
  std::vector<int> m_stamp;
};

class FR_API FRUtilAttrib {
 public:
  // Opens a bracket: a cache on every edge (MOD_BODY::all_edges order), then every face, of
  // the body that carries none yet. Nothing is computed.
  static void init(MOD_BODY& body);
  // Closes the body's bracket; when it was the body's last, every cache of the body's edges
  // and faces goes, and when no bracket stays open, every remaining cache object and both
  // definitions.
  static void cleanup(MOD_BODY& body);
};

// Edge caches. The definition exists while any cache does; queries without it return null
// without asking the kernel.
FR_API void DefineFRUtilEdgeAttribType(const MOD_ENT& entity);
FR_API void RemoveFRUtilEdgeAttribType();
// The edge's own cache: null without a definition, without a cache, or when the cache found
// belongs to another edge (the entities of a copied body name the original's objects).
FR_API FRUtilEdgeAttrib* QueryFRUtilEdgeAttrib(const MOD_EDGE& edge);
// A new cache on the edge (null for an empty handle); a foreign cache found there is
// unhooked from this edge first.
FR_API FRUtilEdgeAttrib* AttachFRUtilEdgeAttrib(const MOD_EDGE& edge);
FR_API FRUtilEdgeAttrib* GetFRUtilEdgeAttrib(const MOD_EDGE& edge);
// Removes the edge's cache attributes and deletes its own cache object.
FR_API void DetachFRUtilEdgeAttrib(const MOD_EDGE& edge);
FR_API void DetachFRUtilEdgeAttribsOfFace(const MOD_FACE& face);

// Face caches, in the same manner.
FR_API void DefineFRUtilFaceAttribType(const MOD_ENT& entity);
FR_API void RemoveFRUtilFaceAttribType();
FR_API FRUtilFaceAttrib* QueryFRUtilFaceAttrib(const MOD_FACE& face);
FR_API FRUtilFaceAttrib* AttachFRUtilFaceAttrib(const MOD_FACE& face);
FR_API FRUtilFaceAttrib* GetFRUtilFaceAttrib(const MOD_FACE& face);
FR_API void DetachFRUtilFaceAttrib(const MOD_FACE& face);
