#pragma once

// The construction of a feature's solid: the volume its faces enclose, made by one of several
// methods (sweep 1, kernel 2, face deletion 3; 4 marks chain pieces, 5 the edge-graph method),
// tried in an order fixed by the feature's type and sense. A method object lives for one
// attempt; the solid it makes belongs to the caller of the dispatch.

#include "base/containers/AFR_Lin_List.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <vector>

class AFR_ATOMIC_FEATURE;

namespace fr::core {
class RejectionMemo;
}

enum FSC_METHOD_ID : int {
  FSC_ID_SWEEP = 1,
  FSC_ID_KERNEL = 2,
  FSC_ID_DELETE_FACES = 3,
  FSC_ID_CHAIN_PIECE = 4,
  FSC_ID_GENERIC = 5,
};

class FSC_METHOD {
 public:
  explicit FSC_METHOD(AFR_ATOMIC_FEATURE* feature) : m_feature(feature) {}
  FSC_METHOD(const FSC_METHOD&) = delete;
  FSC_METHOD& operator=(const FSC_METHOD&) = delete;
  // Releases the handle only: the body is the caller's once taken.
  virtual ~FSC_METHOD() = default;
  // 1 when a solid was made.
  virtual int Build() = 0;
  // Pairs the feature's face nodes with the solid's faces; 1 when the solid is acceptable.
  virtual int Check() = 0;
  MOD_BODY GetSolid() const { return m_solid; }

 protected:
  AFR_ATOMIC_FEATURE* m_feature;
  MOD_BODY m_solid;
};

// Copies of the created faces closed into a solid by the kernel.
class FSC_KERNL : public FSC_METHOD {
 public:
  using FSC_METHOD::FSC_METHOD;
  int Build() override;
  int Check() override;
};

// The first end face's loop swept to the second end face, tapered by the wall angle.
class FSC_SWEEP : public FSC_METHOD {
 public:
  using FSC_METHOD::FSC_METHOD;
  int Build() override;
  int Check() override;
  // The taper of the sweep from a wall angle (radians) and the volume sense.
  static double TaperAngle(double wallAngle, int volumeType);

 private:
  MOD_FACE m_sweptFace;
  MOD_FACE m_baseFace;
};

// The feature's faces deleted from a copy of the body and healed; the difference of the two
// bodies is the solid. Build fills a notch through the body straight from its faces, works
// on the piece of the body round the feature's faces otherwise, and falls back to whole
// copies of the body when that piece does not hold the solid.
class FSC_DELFS : public FSC_METHOD {
 public:
  using FSC_METHOD::FSC_METHOD;
  // Where the failures of a run are remembered; none by default.
  void SetMemo(fr::core::RejectionMemo* memo) { m_memo = memo; }
  int Build() override;
  int Check() override;
  // The ways on their own, each 1 when a solid was made.
  int BuildNotch();
  int BuildLocal();
  int BuildWhole();

 private:
  int BuildAnyWay();
  // refused (may be null) tells whether the kernel refused the faces' deletion.
  int BuildWhole(bool* refused);

  fr::core::RejectionMemo* m_memo = nullptr;
  // Whether the kernel refused the faces' deletion on the piece round them in BuildLocal.
  bool m_refusedOnPiece = false;
  // Whether that piece was the whole body, so that the whole copies would only repeat it.
  bool m_pieceWasWhole = false;
  // Whether BuildNotch found walls through a plate whose side faces, grown, never meet: no
  // deletion can close the opening.
  bool m_neverCloses = false;
};

// The piece round the feature's faces is their box widened by this share of its diagonal
// and this length (m); the solid must keep kDelfsWallGap (m) from the piece's cut walls.
constexpr double kDelfsMarginRatio = 0.05;
constexpr double kDelfsMargin = 1.0e-3;
constexpr double kDelfsWallGap = 1.0e-5;

// A run's memo of failed face deletions spares the deletion a feature with the same faces
// already failed on the part as it is, and the kernel's solid one with the same faces and
// nodes had turned down.
MOD_BODY fsc_build_feature_solid(AFR_ATOMIC_FEATURE* feature,
                                 fr::core::RejectionMemo* deletions = nullptr);
MOD_BODY fsc_build_alternative_solid(AFR_ATOMIC_FEATURE* feature);

// The body's faces in the kernel's order; none for an empty handle.
std::vector<MOD_FACE> fsc_get_body_faces(const MOD_BODY& body);
void fsc_get_body_edges(const MOD_BODY& body, MODENT_LIST& edges);
void fsc_get_face_edges(const MOD_FACE& face, MODENT_LIST& edges);
int fsc_count_body_faces(const MOD_BODY& body);
void fsc_get_common_edges(const MOD_FACE& face, const MOD_FACE& other, MODENT_LIST& edges);
