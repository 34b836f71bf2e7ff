#include "core/solids/construction/FscMethod.h"

#include "base/geometry/FRConstants.h"
#include "core/control/AfrControls.h"
#include "core/control/AfrSession.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/recognition/AfrRejectionMemo.h"
#include "core/solids/construction/FscGeneric.h"
#include "kernel/fr_face_tell.h"
#include "kernel/fr_kernel_budget.h"
#include "kernel/fr_kernel_facedelete.h"
#include "kernel/fr_kernel_prismfill.h"
#include "kernel/pk_boolean.h"
#include "kernel/pk_build.h"
#include "kernel/pk_geometry.h"
#include "kernel/pk_session.h"
#include "kernel/pk_topology.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLVertex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// The shared nodes in list order, then the created ones, each once.
std::vector<AFR_FACE_NODE*> NodesOf(const AFR_ATOMIC_FEATURE* feature) {
  std::vector<AFR_FACE_NODE*> nodes;
  for (AFR_FACE_NODE* n = feature->GetSharedFaces(); n; n = n->GetNext()) nodes.push_back(n);
  for (AFR_FACE_NODE* n = feature->GetCreatedFaces(); n; n = n->GetNext()) {
    if (std::find(nodes.begin(), nodes.end(), n) == nodes.end()) nodes.push_back(n);
  }
  return nodes;
}

// The part face holds the point, by the modeler's on-face test; a planar or cylindrical face
// tells most points (those clear of the tolerance) from its surface and edges, without the
// general nearest-point search. A point clear of the face's box is off it; the on-face test
// would search the whole surface for its nearest point to find that.
bool OnPartFace(const MOD_FACE& part, const FRPosition& p) {
  constexpr double kOnFace = 1.0e-6;  // the modeler's on-face distance
  int answer = -1;
  if (FR_KERNEL_FACE_tells_vector(part.data(), PK_VECTOR_t{{p.x(), p.y(), p.z()}}, kOnFace,
                                  &answer) == PK_ERROR_no_errors &&
      answer >= 0)
    return answer == 1;
  if (MDLFace(part.data()).IsClearOfCoverBox(p, 10.0 * kOnFace)) return false;
  return part.isOnFace(p, 0) != 0;
}

bool HasLoopStart(const MOD_FACE& f) {
  const MOD_LOOP loop = f.loop();
  return !loop.isNULL() && !loop.start().isNULL();
}

// What the pairing of one solid's faces reads of a face more than once, read once: its
// surface as the geometry comparison reads it, and a point inside it.
class FaceReadings {
 public:
  // False when the two faces cannot have the same geometry: a surface that cannot be read, or
  // two of different kinds where neither is a general surface (which is compared by points).
  // Read in the comparison's own order (the second face only when the first could be read),
  // as reading a general surface the first time leaves its simplified form on the face.
  bool MaySame(const MOD_FACE& a, const MOD_FACE& b) {
    const Kind& ka = KindOf(a);
    if (!ka.read) return false;
    const Kind& kb = KindOf(b);
    if (!kb.read) return false;
    return ka.surface.type == mil_surf_other || kb.surface.type == mil_surf_other ||
           ka.surface.type == kb.surface.type;
  }

  // MaySame, then the geometry comparison on the readings it took.
  bool Same(const MOD_FACE& a, const MOD_FACE& b) {
    return MaySame(a, b) && a.geometry_is_same(b, KindOf(a).surface, KindOf(b).surface);
  }

  FRPosition PointOn(const MOD_FACE& f) {
    auto it = points_.find(f.data());
    if (it == points_.end()) it = points_.emplace(f.data(), f.getPointOnFace()).first;
    return it->second;
  }

  // Each node keeps the inner point read of the solid face it ended with.
  void HandOver(AFR_ATOMIC_FEATURE* feature) const {
    for (AFR_FACE_NODE* list : {feature->GetSharedFaces(), feature->GetCreatedFaces()}) {
      for (AFR_FACE_NODE* n = list; n; n = n->GetNext()) {
        auto it = points_.find(n->GetSolidFace().data());
        if (!n->GetSolidFace().isNULL() && it != points_.end()) n->KeepSolidFacePoint(it->second);
      }
    }
  }

 private:
  struct Kind {
    bool read = false;
    MOD_FACE::SurfReading surface;
  };

  const Kind& KindOf(const MOD_FACE& f) {
    auto it = kinds_.find(f.data());
    if (it != kinds_.end()) return it->second;
    Kind k;
    int simplified = 0;
    MOD_FACE::SurfReading& r = k.surface;
    k.read = f.surf_params(r.type, simplified, r.point, r.axis, r.d1, r.d2) != 0;
    return kinds_.emplace(f.data(), k).first->second;
  }

  std::unordered_map<int, Kind> kinds_;
  std::unordered_map<int, FRPosition> points_;
};

// A solid face stands for a node's part face: the same surface and, for a created wall or end,
// a point of the solid face (an inner point, or the start of its first loop) on the part face.
bool GeometryMatch(const MOD_FACE& solidFace, const AFR_FACE_NODE* node, bool innerPoint,
                   FaceReadings& read) {
  const MOD_FACE part = node->GetPartFace();
  if (part.isNULL() || !read.Same(solidFace, part)) return false;
  const int kind = node->GetKind();
  if ((kind != CSF && kind != CEF) || !HasLoopStart(solidFace)) return true;
  const FRPosition p = innerPoint ? read.PointOn(solidFace) : solidFace.loop().start().start_pos();
  return OnPartFace(part, p);
}

// The first solid face that stands for the node by geometry becomes its solid face.
bool AssignByGeometry(AFR_FACE_NODE* n, const std::vector<MOD_FACE>& faces, bool innerPoint,
                      FaceReadings& read) {
  for (const MOD_FACE& f : faces) {
    if (GeometryMatch(f, n, innerPoint, read)) {
      n->SetSolidFace(f);
      return true;
    }
  }
  return false;
}

bool SameLink(const MOD_FACE& link, const AFR_FACE_NODE* node) {
  const MOD_FACE other = afr_get_partlink_face(node->GetPartFace());
  return !link.isNULL() && !other.isNULL() && link.data() == other.data();
}

// The first of the faces whose part link is the given one; empty for an empty link.
MOD_FACE FaceLinkedTo(const std::vector<MOD_FACE>& faces, const MOD_FACE& link) {
  if (link.isNULL()) return MOD_FACE();
  for (const MOD_FACE& f : faces) {
    const MOD_FACE other = afr_get_partlink_face(f);
    if (!other.isNULL() && other.data() == link.data()) return f;
  }
  return MOD_FACE();
}

// Every node gets the solid face that stands for it, by part link first, then by geometry.
// missingFails: a node left without one fails the pairing.
int PairFaces(AFR_ATOMIC_FEATURE* feature, const MOD_BODY& solid, bool innerPoint,
              bool missingFails) {
  const std::vector<AFR_FACE_NODE*> nodes = NodesOf(feature);
  const std::vector<MOD_FACE> faces = fsc_get_body_faces(solid);
  FaceReadings read;
  for (const MOD_FACE& f : faces) {
    const MOD_FACE link = afr_get_partlink_face(f);
    if (!link.isNULL()) {
      auto it = std::find_if(nodes.begin(), nodes.end(),
                             [&](const AFR_FACE_NODE* n) { return SameLink(link, n); });
      if (it != nodes.end()) {
        (*it)->SetSolidFace(f);
        continue;
      }
      afr_remove_partlink_face(f);
    }
    for (AFR_FACE_NODE* n : nodes) {
      if (GeometryMatch(f, n, innerPoint, read)) {
        n->SetSolidFace(f);
        break;
      }
    }
  }
  for (AFR_FACE_NODE* n : nodes) {
    if (!n->GetSolidFace().isNULL()) continue;
    const MOD_FACE linked = FaceLinkedTo(faces, afr_get_partlink_face(n->GetPartFace()));
    if (!linked.isNULL()) n->SetSolidFace(linked);
    if (n->GetSolidFace().isNULL()) (void)AssignByGeometry(n, faces, innerPoint, read);
    if (n->GetSolidFace().isNULL() && missingFails) return 0;
  }
  read.HandOver(feature);
  return 1;
}

}  // namespace

// ---- Kernel method ----

int FSC_KERNL::Build() {
  if (!m_feature) return 0;
  MODENT_LIST faces;
  int walked = 0;
  for (const AFR_FACE_NODE* n = m_feature->GetCreatedFaces();
       n && walked < m_feature->GetCreatedCount(); n = n->GetNext(), ++walked) {
    if (!n->GetPartFace().isNULL()) faces.push(n->GetPartFace().data());
  }
  if (faces.num_ents() == 0) return 0;
  // The kernel hands back only a solid that passed its local check, which is the body
  // check's own analysis, and oriented outwards, which is the rest of it: checking the body
  // again could not fail.
  m_solid = MOD_BODY::create_solid(faces, 1);
  return m_solid.isNULL() ? 0 : 1;
}

int FSC_KERNL::Check() {
  return PairFaces(m_feature, m_solid, true, afr_controls::getSolidFaceNotFoundCheck() != 0);
}

// ---- Face-deletion method ----

namespace {

// The faces of the body that stand for the feature's created faces by part link, each once.
void LinkedCreatedFaces(const AFR_ATOMIC_FEATURE* feature, const MOD_BODY& body,
                        MODENT_LIST& faces) {
  const std::vector<MOD_FACE> bodyFaces = fsc_get_body_faces(body);
  int walked = 0;
  for (const AFR_FACE_NODE* n = feature->GetCreatedFaces();
       n && walked < feature->GetCreatedCount(); n = n->GetNext(), ++walked) {
    const MOD_FACE linked = FaceLinkedTo(bodyFaces, afr_get_partlink_face(n->GetPartFace()));
    if (!linked.isNULL()) faces.add(linked.data());
  }
}

// Deletes the bodies still in the session (a failed boolean may have taken its tool) and
// empties the handles.
void DeleteAll(std::initializer_list<MOD_BODY*> bodies) {
  for (MOD_BODY* b : bodies) {
    PK_LOGICAL_t live = PK_LOGICAL_false;
    if (!b->isNULL() && PK_ENTITY_is(b->data(), &live) == PK_ERROR_no_errors &&
        live == PK_LOGICAL_true)
      (void)b->delete_body();
    *b = MOD_BODY();
  }
}

// The feature's faces deleted from `healed` and the opening healed, then the difference of it
// and `plain` taken by the feature's sense. Both bodies are used up: the result is the solid,
// or empty with nothing left in the session.
// refused (may be null) tells whether the kernel refused the deletion itself.
MOD_BODY HealedDifference(const AFR_ATOMIC_FEATURE* feature, MOD_BODY healed, MOD_BODY plain,
                          bool* refused = nullptr) {
  if (refused) *refused = false;
  MODENT_LIST doomed;
  LinkedCreatedFaces(feature, healed, doomed);
  if (doomed.num_ents() == 0 || healed.delete_faces_heal(doomed) != 1) {
    if (refused && doomed.num_ents() > 0) *refused = FR_KERNEL_ask_face_delete_refused() != 0;
    DeleteAll({&healed, &plain});
    return MOD_BODY();
  }
  const bool protrusion = feature->GetVolumeType() == VOLUME_PROTRUSION;
  MOD_BODY target = protrusion ? plain : healed;
  MOD_BODY tool = protrusion ? healed : plain;
  // The two bodies coincide but where the faces were healed over.
  if (target.subtract(tool, MDL_BOOLEAN_MEETING::coincident) == 1) return target;
  DeleteAll({&target, &tool});
  return MOD_BODY();
}

// The body the feature's first created face lies in, when that face has a part link.
MOD_BODY LinkedBody(const AFR_ATOMIC_FEATURE* feature) {
  if (!feature || !feature->GetCreatedFaces()) return MOD_BODY();
  const MOD_FACE first = feature->GetCreatedFaces()->GetPartFace();
  if (first.isNULL() || afr_get_partlink_face(first).isNULL()) return MOD_BODY();
  return first.body();
}

// The directions a piece round a feature is boxed in (y is z crossed with x): the part's own
// axes, where boxes are the kernel's plain boxes, or, turned, directions square to the feature.
struct PieceAxes {
  bool turned = false;
  FRVector x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};

  // The part's point in these axes' coordinates.
  FRPosition in(const FRVector& p) const { return FRPosition(p % x, p % y, p % z); }
  // The point given in these axes' coordinates, in the part's.
  FRVector out(double a, double b, double c) const { return a * x + b * y + c * z; }
  PK_AXIS2_sf_t kernel() const {
    return {{{0.0, 0.0, 0.0}}, {{z.x(), z.y(), z.z()}}, {{x.x(), x.y(), x.z()}}};
  }
};

// A block body filling the box, which is given in the axes' coordinates; empty when the kernel
// cannot make it.
MOD_BODY BlockOver(const FRBox& box, const PieceAxes& axes) {
  const FRPosition lo = box.low(), hi = box.high();
  const FRVector where = axes.out(0.5 * (lo.x() + hi.x()), 0.5 * (lo.y() + hi.y()), lo.z());
  PK_AXIS2_sf_t frame = axes.kernel();
  frame.location = {{where.x(), where.y(), where.z()}};
  PK_BODY_t block = 0;
  if (PK_BODY_create_solid_block(hi.x() - lo.x(), hi.y() - lo.y(), hi.z() - lo.z(), &frame,
                                 &block) != PK_ERROR_no_errors)
    return MOD_BODY();
  return MOD_BODY(block);
}

// The face's or body's tight box in the axes' coordinates; empty when it has none.
template <typename Entity>
FRBox BoxIn(const Entity& entity, const PieceAxes& axes) {
  if (!axes.turned) return entity.get_box();
  return entity.get_box_in(FRUnitVector::FromNormalised(axes.z.x(), axes.z.y(), axes.z.z()),
                           FRUnitVector::FromNormalised(axes.x.x(), axes.x.y(), axes.x.z()));
}

// A box in the axes' coordinates that holds the box given in the part's: the box of its corners
// there. Looser than the entity's own box in those axes, and found without a search of each of
// its faces (a whole body's, on a turned part, would search every face again).
FRBox HeldIn(const FRBox& box, const PieceAxes& axes) {
  if (!axes.turned || box.empty()) return box;
  const FRPosition lo = box.low(), hi = box.high();
  FRBox held(axes.in(FRVector(lo.x(), lo.y(), lo.z())));
  for (int corner = 1; corner < 8; ++corner) {
    held |= FRBox(axes.in(FRVector(corner & 1 ? hi.x() : lo.x(), corner & 2 ? hi.y() : lo.y(),
                                   corner & 4 ? hi.z() : lo.z())));
  }
  return held;
}

// Axes square to the feature's created faces, where they run aslant of the part's: along the
// axis of a round face, or the line two planes meet along, and across the first plane's normal
// square to that. The part's axes where the faces run along them, or no such axes are found.
PieceAxes FeatureAxes(const AFR_ATOMIC_FEATURE* feature) {
  std::vector<FRVector> normals;
  FRVector axis;
  bool found = false;
  int walked = 0;
  for (const AFR_FACE_NODE* n = feature->GetCreatedFaces();
       n && walked < feature->GetCreatedCount(); n = n->GetNext(), ++walked) {
    PK_SURF_t surface = PK_ENTITY_null;
    PK_CLASS_t kind = 0;
    if (n->GetPartFace().isNULL() ||
        PK_FACE_ask_surf(n->GetPartFace().data(), &surface) != PK_ERROR_no_errors ||
        PK_ENTITY_ask_class(surface, &kind) != PK_ERROR_no_errors)
      continue;
    PK_PLANE_sf_t plane;
    PK_CYL_sf_t cylinder;
    PK_CONE_sf_t cone;
    const PK_VECTOR1_t* along = nullptr;
    if (kind == PK_CLASS_plane && PK_PLANE_ask(surface, &plane) == PK_ERROR_no_errors) {
      const double* c = plane.basis_set.axis.coord;
      normals.emplace_back(c[0], c[1], c[2]);
    } else if (kind == PK_CLASS_cyl && PK_CYL_ask(surface, &cylinder) == PK_ERROR_no_errors) {
      along = &cylinder.basis_set.axis;
    } else if (kind == PK_CLASS_cone && PK_CONE_ask(surface, &cone) == PK_ERROR_no_errors) {
      along = &cone.basis_set.axis;
    }
    if (along && !found) {
      axis = FRVector(along->coord[0], along->coord[1], along->coord[2]);
      found = true;
    }
  }
  for (size_t i = 1; i < normals.size() && !found; ++i) {
    const FRVector line = normals[0] * normals[i];
    if (line.len() > 1e-3) {
      axis = line;
      found = true;
    }
  }
  if (!found || axis.len() < FR_RESNOR) return PieceAxes();
  axis = axis.normalize();
  FRVector across;
  for (const FRVector& n : normals) {
    const FRVector square = n - (n % axis) * axis;
    if (square.len() > 1e-3) {
      across = square.normalize();
      break;
    }
  }
  // Only round faces: any direction square to the axis.
  if (across.len() < 0.5) across = squareTo(axis);
  if (alongCoordinateAxis(axis) && alongCoordinateAxis(across)) return PieceAxes();
  return PieceAxes{true, across, axis * across, axis};
}

// The piece of a copy of the body inside the box that holds the first of the feature's
// created faces; empty when there is none.
MOD_BODY PieceInside(const AFR_ATOMIC_FEATURE* feature, const MOD_BODY& body, const FRBox& box,
                     const PieceAxes& axes) {
  MOD_BODY piece = body.copy();
  MOD_BODY block = BlockOver(box, axes);
  if (piece.isNULL() || block.isNULL()) {
    DeleteAll({&piece, &block});
    return MOD_BODY();
  }
  // The plain intersection, not the merging one: merging would join the body's coplanar
  // neighbours into one face, losing the links of the feature's faces among them.
  PK_BODY_boolean_o_t options;
  options.function = PK_boolean_intersect;
  const PK_BODY_t tools[1] = {block.data()};
  PK_boolean_r_t result;
  if (PK_BODY_boolean_2(piece.data(), 1, tools, &options, nullptr, &result) != PK_ERROR_no_errors) {
    DeleteAll({&piece, &block});
    return MOD_BODY();
  }
  MODENT_LIST pieces;
  for (int i = 0; i < result.n_bodies; ++i) pieces.add(result.bodies[i]);
  (void)PK_boolean_r_f(&result);
  const MOD_FACE link = afr_get_partlink_face(feature->GetCreatedFaces()->GetPartFace());
  MOD_BODY kept;
  for (int i = 0; i < pieces.num_ents(); ++i) {
    MOD_BODY p(pieces.get(i));
    if (kept.isNULL() && !FaceLinkedTo(fsc_get_body_faces(p), link).isNULL()) {
      kept = p;
    } else {
      (void)p.delete_body();
    }
  }
  return kept;
}

// True when the solid keeps clear of the block's walls, so no face of it was cut by them.
bool ClearOfTheWalls(const MOD_BODY& solid, const FRBox& box, const PieceAxes& axes) {
  FRBox inner = box;
  inner.expand(-kDelfsWallGap);
  const FRBox held = BoxIn(solid, axes);
  return !held.empty() && inner >> held;
}

}  // namespace

int FSC_DELFS::Build() {
  const MOD_BODY body = LinkedBody(m_feature);
  if (!m_memo || body.isNULL()) return BuildAnyWay();
  // Every way depends only on the part, the feature's sense and its created faces.
  fr::core::RejectionMemo::Key key{m_feature->GetVolumeType()};
  int walked = 0;
  for (const AFR_FACE_NODE* n = m_feature->GetCreatedFaces();
       n && walked < m_feature->GetCreatedCount(); n = n->GetNext(), ++walked)
    key.push_back(n->GetPartFace().data());
  std::sort(key.begin() + 1, key.end());
  const fr::core::RejectionMemo::State state = fr::core::RejectionMemo::StateOf(body);
  if (m_memo->Known(key, state) == fr::core::Rejection::noSolid) {
    m_solid = MOD_BODY();
    return 0;
  }
  const int built = BuildAnyWay();
  if (!built && fr::core::RejectionMemo::StateOf(body) == state)
    m_memo->Remember(key, fr::core::Rejection::noSolid, state);
  return built;
}

int FSC_DELFS::BuildAnyWay() {
  if (BuildNotch()) return 1;
  if (m_neverCloses) return 0;
  // Deleting the faces from the whole body is far dearer than from the piece round them: it
  // runs only on the work the piece's deletion left, and not when that ran out.
  const MOD_BODY body = LinkedBody(m_feature);
  const bool pooled = !body.isNULL() && FR_KERNEL_open_budget(body.data()) == PK_ERROR_no_errors;
  // Growing the neighbours over the faces is decided round them: what the modelling library
  // refused on the piece, which holds the faces and the neighbours' surfaces about them, it
  // refuses on the whole body too, only dearer.
  const int built = BuildLocal() || (!m_refusedOnPiece && !m_pieceWasWhole && BuildWhole()) ? 1 : 0;
  if (pooled) (void)FR_KERNEL_close_budget();
  return built;
}

// A depression through the body between two caps, opening in one plane or on two planes that
// meet across it (a step along an edge of the body), or on two faces square to the caps that
// meet when grown (a corner cut off a plate's outline), is filled by the caps' and those faces'
// surfaces: the kernel makes the solid from the part's faces without deleting them. Where the
// walls run through a plate and its side faces, grown, pass each other, nothing is deleted. Its
// faces are linked as the difference would link them: the caps and the faces over the opening to
// the part faces whose surfaces they lie on, the walls (and faces turned round as they are) to
// none.
int FSC_DELFS::BuildNotch() {
  m_solid = MOD_BODY();
  m_neverCloses = false;
  if (m_feature->GetVolumeType() != VOLUME_DEPRESSION) return 0;
  const MOD_BODY body = LinkedBody(m_feature);
  if (body.isNULL()) return 0;
  std::vector<PK_FACE_t> walls;
  int walked = 0;
  for (const AFR_FACE_NODE* n = m_feature->GetCreatedFaces();
       n && walked < m_feature->GetCreatedCount(); n = n->GetNext(), ++walked) {
    const MOD_FACE f = n->GetPartFace();
    if (f.isNULL() || f.body().data() != body.data()) return 0;
    if (std::find(walls.begin(), walls.end(), f.data()) == walls.end()) walls.push_back(f.data());
  }
  PK_BODY_t solid = 0;
  int n = 0;
  PK_FACE_t* faceArray = nullptr;
  PK_FACE_t* sourceArray = nullptr;
  const int nWalls = static_cast<int>(walls.size());
  if (FR_KERNEL_FACE_make_notch_fill(nWalls, walls.data(), &solid, &n, &faceArray, &sourceArray) !=
          PK_ERROR_no_errors &&
      FR_KERNEL_FACE_make_corner_fill(nWalls, walls.data(), &solid, &n, &faceArray, &sourceArray) !=
          PK_ERROR_no_errors &&
      FR_KERNEL_FACE_make_planar_fill(nWalls, walls.data(), &solid, &n, &faceArray, &sourceArray) !=
          PK_ERROR_no_errors &&
      FR_KERNEL_FACE_make_prism_fill(nWalls, walls.data(), &solid, &n, &faceArray, &sourceArray) !=
          PK_ERROR_no_errors) {
    PK_LOGICAL_t never = PK_LOGICAL_false;
    m_neverCloses =
        FR_KERNEL_FACE_ask_prism_never_closes(nWalls, walls.data(), &never) == PK_ERROR_no_errors &&
        never == PK_LOGICAL_true;
    return 0;
  }
  const std::vector<PK_FACE_t> faces(faceArray, faceArray + n),
      sources(sourceArray, sourceArray + n);
  (void)PK_MEMORY_free(faceArray);
  (void)PK_MEMORY_free(sourceArray);
  for (int i = 0; i < n; ++i) {
    if (sources[i] == 0 || std::find(walls.begin(), walls.end(), sources[i]) != walls.end())
      continue;
    const MOD_FACE link = afr_get_partlink_face(MOD_FACE(sources[i]));
    if (!link.isNULL()) afr_attach_partlink_face(MOD_FACE(faces[i]), link);
  }
  m_solid = MOD_BODY(solid);
  return 1;
}

int FSC_DELFS::BuildWhole() { return BuildWhole(nullptr); }

int FSC_DELFS::BuildWhole(bool* refused) {
  m_solid = MOD_BODY();
  const MOD_BODY body = LinkedBody(m_feature);
  if (body.isNULL()) return 0;
  MOD_BODY healed = body.copy();
  if (healed.isNULL()) return 0;
  m_solid = HealedDifference(m_feature, healed, body.copy(), refused);
  return m_solid.isNULL() ? 0 : 1;
}

// The same deletion and difference on the piece of the body round the feature's faces: the
// copies coincide everywhere else, and the material between them lies over the opening the
// deletion heals. Refused (nothing left) when the solid reaches the piece's cut walls.
int FSC_DELFS::BuildLocal() {
  m_solid = MOD_BODY();
  m_refusedOnPiece = false;
  m_pieceWasWhole = false;
  const MOD_BODY body = LinkedBody(m_feature);
  if (body.isNULL()) return 0;
  // The box square to the feature: one square to the part's axes holds far more of a part
  // turned off them, and its walls cut the part's faces aslant.
  const PieceAxes axes = FeatureAxes(m_feature);
  FRBox box;
  bool any = false;
  int walked = 0;
  for (const AFR_FACE_NODE* n = m_feature->GetCreatedFaces();
       n && walked < m_feature->GetCreatedCount(); n = n->GetNext(), ++walked) {
    const MOD_FACE f = n->GetPartFace();
    if (f.isNULL()) continue;
    const FRBox held = BoxIn(f, axes);
    if (held.empty()) return 0;
    if (any) {
      box |= held;
    } else {
      box = held;
      any = true;
    }
  }
  if (!any) return 0;
  const FRVector diagonal = box.high() - box.low();
  box.expand(kDelfsMarginRatio * diagonal.len() + kDelfsMargin);
  // A box round the whole body cuts nothing off: the piece is the body, which the boolean
  // (the dearest step here on a large body) would only give back, and the whole copies'
  // solid, with no cut walls to keep clear of, is the answer.
  const FRBox whole = HeldIn(body.get_box(), axes);
  if (!whole.empty() && box >> whole) {
    m_pieceWasWhole = true;
    return BuildWhole(&m_refusedOnPiece);
  }
  MOD_BODY piece = PieceInside(m_feature, body, box, axes);
  if (piece.isNULL()) return 0;
  MOD_BODY healed = piece.copy();
  if (healed.isNULL()) {
    (void)piece.delete_body();
    return 0;
  }
  MOD_BODY solid = HealedDifference(m_feature, healed, piece, &m_refusedOnPiece);
  if (solid.isNULL()) return 0;
  if (!ClearOfTheWalls(solid, box, axes)) {
    (void)solid.delete_body();
    return 0;
  }
  m_solid = solid;
  return 1;
}

int FSC_DELFS::Check() { return PairFaces(m_feature, m_solid, false, true); }

// ---- Sweep method ----

double FSC_SWEEP::TaperAngle(double wallAngle, int volumeType) {
  constexpr double kPi = 3.1415926535898;
  constexpr double kHalfPi = 1.5707963267949;
  double w = wallAngle;
  if (w > kPi + FR_RESABS) w -= kPi;
  w -= kHalfPi;
  if (w > -FR_RESABS && w < FR_RESABS) w = 0.0;
  if (volumeType == VOLUME_PROTRUSION) w = -w;
  return w;
}

int FSC_SWEEP::Build() {
  m_solid = MOD_BODY();
  if (!m_feature) return 0;
  const MOD_FACE bottom = m_feature->GetFirstEndPartFace();
  const MOD_FACE top = m_feature->GetSecondEndPartFace();
  if (bottom.isNULL() || top.isNULL()) return 0;
  MOD_LOOP loop;
  MOD_COEDGE coedge;
  if (m_feature->GetFeaSubType() == FEA_THROUGH) {
    if (m_feature->GetFeaType() == FEA_VIRTUAL_HOLE) {
      if (!m_feature->GetSharedFaces()) return 0;
      for (const AFR_FACE_NODE* n = m_feature->GetSharedFaces(); n; n = n->GetNext()) {
        if (n->GetKind() == SSF) {
          coedge = bottom.find_common_coedge(n->GetPartFace(), &loop);
          break;
        }
      }
    }
    if (coedge.isNULL() && m_feature->GetCreatedFaces()) {
      coedge = bottom.find_common_coedge(m_feature->GetCreatedFaces()->GetPartFace(), &loop);
    }
    if (coedge.isNULL()) return 0;  // no wall meets the end face: nothing to sweep from
  } else {
    loop = bottom.loop();
    coedge = loop.start();
  }
  if (loop.isNULL() || coedge.isNULL()) return 0;
  const FRPosition p0 = coedge.start_pos();
  const MOD_COEDGE topStart = top.loop().start();
  if (topStart.isNULL()) return 0;
  const FRPosition p1 = topStart.start_pos();
  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  FRPosition point;
  FRUnitVector axis;
  double d1 = 0.0, d2 = 0.0;
  if (!bottom.surf_params(type, simplified, point, axis, d1, d2)) return 0;
  const FRVector d = p1 - p0;
  // Coincident ends, or ends level across the axis, give no volume to sweep.
  if (d.len() < FR_RESABS) return 0;
  const double m = std::clamp(axis % normalise(d), -1.0, 1.0);
  const double length = (d * m).len();
  if (length < FR_RESABS) return 0;
  FRVector path = axis * length;
  if (m < -FR_RESABS) path = -path;
  const double taper = TaperAngle(m_feature->GetWallAngle(), m_feature->GetVolumeType());
  MOD_FACE caps[2];
  // Straight walls: the sweep's own angle for no taper spares a draft of the sides by zero.
  constexpr double kNoTaper = 1.5707963267949;
  m_solid = loop.sweep(path, taper == 0.0 ? kNoTaper : taper, caps);
  if (m_solid.isNULL()) return 0;
  m_sweptFace = caps[0];
  m_baseFace = caps[1];
  return 1;
}

int FSC_SWEEP::Check() {
  if (AFR_FACE_NODE* e1 = m_feature->GetFirstEndFace()) e1->SetSolidFace(m_baseFace);
  if (AFR_FACE_NODE* e2 = m_feature->GetSecondEndFace()) e2->SetSolidFace(m_sweptFace);
  const std::vector<MOD_FACE> faces = fsc_get_body_faces(m_solid);
  struct Extra {
    AFR_FACE_NODE* node;
    MOD_FACE face;
  };
  // Every node is compared with every solid face: each face's surface kind and inner point
  // are read once.
  FaceReadings read;
  auto match = [&](AFR_FACE_NODE* q, bool shared, std::vector<Extra>& extras) {
    std::vector<MOD_FACE> candidates;
    for (const MOD_FACE& f : faces) {
      if (!q->GetPartFace().isNULL() && read.Same(f, q->GetPartFace())) {
        candidates.push_back(f);
      }
    }
    if (candidates.empty()) return;
    q->SetSolidFace(candidates.front());
    int hits = 0;
    auto hit = [&](const MOD_FACE& f) {
      if (hits == 0) {
        q->SetSolidFace(f);
      } else {
        extras.push_back({q, f});
      }
      ++hits;
    };
    for (const MOD_FACE& f : candidates) {
      if (OnPartFace(q->GetPartFace(), read.PointOn(f))) {
        if (shared && (q->GetKind() == SSF || q->GetKind() == PREFERRED_SSF)) q->SetKind(S_CSF);
        hit(f);
      }
    }
    if (hits > 0) return;
    for (const MOD_FACE& f : candidates) {
      MODENT_LIST edges;
      (void)f.all_edges(edges);
      bool on = false;
      for (int i = 0; i < edges.num_ents() && !on; ++i) {
        on = OnPartFace(q->GetPartFace(), MOD_EDGE(edges.get(i)).mid_pos());
      }
      if (!on) continue;
      if (!shared) {
        q->SetSolidFace(f);
        return;
      }
      hit(f);
    }
  };
  std::vector<AFR_FACE_NODE*> shared, created;
  for (AFR_FACE_NODE* n = m_feature->GetSharedFaces(); n; n = n->GetNext()) shared.push_back(n);
  for (AFR_FACE_NODE* n = m_feature->GetCreatedFaces(); n; n = n->GetNext()) created.push_back(n);
  std::vector<Extra> extras;
  for (AFR_FACE_NODE* q : shared) match(q, true, extras);
  for (const Extra& e : extras)
    (void)m_feature->AddSharedFace(e.node->GetPartFace(), e.face, e.node->GetKind());
  extras.clear();
  for (AFR_FACE_NODE* q : created) match(q, false, extras);
  for (const Extra& e : extras)
    (void)m_feature->AddCreatedFace(e.node->GetPartFace(), e.face, e.node->GetKind());
  const bool strict = afr_controls::getSolidFaceNotFoundCheck() != 0;
  for (AFR_FACE_NODE* list : {m_feature->GetSharedFaces(), m_feature->GetCreatedFaces()}) {
    for (AFR_FACE_NODE* n = list; n; n = n->GetNext()) {
      if (n->GetSolidFace().isNULL() && !AssignByGeometry(n, faces, false, read) && strict)
        return 0;
    }
  }
  read.HandOver(m_feature);
  return 1;
}

// ---- Dispatch ----

namespace {

std::unique_ptr<FSC_METHOD> Make(int id, AFR_ATOMIC_FEATURE* feature,
                                 fr::core::RejectionMemo* deletions = nullptr) {
  feature->SetFscMethod(id);
  switch (id) {
    case FSC_ID_SWEEP:
      return std::make_unique<FSC_SWEEP>(feature);
    case FSC_ID_KERNEL:
      return std::make_unique<FSC_KERNL>(feature);
    case FSC_ID_DELETE_FACES: {
      auto method = std::make_unique<FSC_DELFS>(feature);
      method->SetMemo(deletions);
      return method;
    }
    case FSC_ID_GENERIC:
      return std::make_unique<FSC_GENERIC>(feature);
    default:
      return nullptr;
  }
}

MOD_BODY Run(FSC_METHOD& method) {
  (void)method.Build();
  return method.GetSolid();
}

// Edges this far off a plane at their ends or middle do not lie on it (metres): a fill over an
// opening so far off a plane is no face of that plane to the pairing.
constexpr double kOffPlane = 1.0e-5;

// Whether the kernel's solid of the feature's created faces is sure to fail the pairing that
// must find a face for every node: some shared face is a plane that no created face lies on
// and that no face of the solid can lie on. The kernel closes each opening of the faces with
// a face bounded by that opening (a fill, or the surface of the face the opening is a whole
// loop of), which lies on a plane only when the opening does: some free edges of the created
// faces on the plane then close a cycle. Only the walls of a through notch, all planes and
// cylinders, may be closed otherwise, across their openings on the planes round them, and are
// left to the kernel.
bool KernelSolidUnpaired(const AFR_ATOMIC_FEATURE* feature) {
  std::vector<MOD_FACE> created;
  int walked = 0;
  for (const AFR_FACE_NODE* n = feature->GetCreatedFaces();
       n && walked < feature->GetCreatedCount(); n = n->GetNext(), ++walked) {
    if (!n->GetPartFace().isNULL()) created.push_back(n->GetPartFace());
  }
  if (created.empty()) return false;
  bool prismatic = true;
  for (const MOD_FACE& f : created) {
    FRPosition root;
    FRUnitVector normal, axis;
    double radius = 0.0, halfAngle = 0.0;
    if (f.get_analytic_plane_params(root, normal)) continue;
    mil_surf_type type = mil_surf_unknown;
    int simplified = 0;
    if (f.surf_type(type, simplified) && type == mil_surf_cone &&
        f.get_analytic_cyl_params(root, radius, halfAngle, axis) && std::abs(halfAngle) <= 1.0e-9)
      continue;
    prismatic = false;
    break;
  }
  if (prismatic) {
    // Each face once, as the kernel takes them.
    std::vector<PK_FACE_t> tags;
    for (const MOD_FACE& f : created)
      if (std::find(tags.begin(), tags.end(), f.data()) == tags.end()) tags.push_back(f.data());
    PK_LOGICAL_t notch = PK_LOGICAL_true;
    if (FR_KERNEL_FACE_ask_notch_shape(static_cast<int>(tags.size()), tags.data(), &notch) !=
            PK_ERROR_no_errors ||
        notch == PK_LOGICAL_true)
      return false;
  }
  auto isCreated = [&](const MOD_FACE& f) {
    return std::any_of(created.begin(), created.end(),
                       [&](const MOD_FACE& c) { return c.data() == f.data(); });
  };
  // The created faces' edges that bound them: those with a face across that is not one.
  std::vector<MOD_EDGE> free;
  for (const MOD_FACE& f : created) {
    MODENT_LIST edges;
    (void)f.all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
      const MOD_EDGE e(edges.get(i));
      MOD_FACE a, b;
      e.adjacent_faces(a, b);
      if (isCreated(a) && isCreated(b)) continue;
      if (std::none_of(free.begin(), free.end(),
                       [&](const MOD_EDGE& g) { return g.data() == e.data(); }))
        free.push_back(e);
    }
  }
  for (const AFR_FACE_NODE* n = feature->GetSharedFaces(); n; n = n->GetNext()) {
    FRPosition root;
    FRUnitVector normal;
    if (n->GetPartFace().isNULL() || !n->GetPartFace().get_analytic_plane_params(root, normal))
      continue;
    auto off = [&](const FRPosition& p) { return std::abs((p - root) % normal) > kOffPlane; };
    bool onCreated = false;
    for (const MOD_FACE& f : created) {
      FRPosition r;
      FRUnitVector d;
      onCreated = onCreated || (f.get_analytic_plane_params(r, d) &&
                                std::abs(std::abs(d % normal) - 1.0) <= kOffPlane && !off(r));
    }
    if (onCreated) continue;
    // The free edges on the plane, joined at their vertices: a cycle is an opening on it.
    std::map<int, int> joined;
    auto rootOf = [&](int v) {
      while (joined.count(v) && joined[v] != v) v = joined[v];
      return v;
    };
    bool cycle = false;
    for (const MOD_EDGE& e : free) {
      if (off(e.start_pos()) || off(e.mid_pos()) || off(e.end_pos())) continue;
      const int a = rootOf(e.start_vertex().data()), b = rootOf(e.end_vertex().data());
      if (a == b) {
        cycle = true;
        break;
      }
      joined[a] = b;
    }
    if (!cycle) return true;
  }
  return false;
}

// Whether the face-deletion solid is sure to fail its pairing, which must find a face for
// every node: the created faces are the walls of a through notch one of whose ends, grown
// over the opening, closes it against the walls before it reaches the other end, and that
// other end is a node's part face. No face of the solid then lies on it (the kernel's solid
// of the same faces closes the opening with faces of its own, not on that end either).
bool DeletionSolidUnpaired(const AFR_ATOMIC_FEATURE* feature) {
  std::vector<PK_FACE_t> walls;
  int walked = 0;
  for (const AFR_FACE_NODE* n = feature->GetCreatedFaces();
       n && walked < feature->GetCreatedCount(); n = n->GetNext(), ++walked) {
    if (n->GetPartFace().isNULL()) return false;
    const PK_FACE_t f = n->GetPartFace().data();
    if (std::find(walls.begin(), walls.end(), f) == walls.end()) walls.push_back(f);
  }
  if (walls.size() < 2) return false;
  PK_FACE_t leftOut = 0;
  if (FR_KERNEL_FACE_ask_notch_end_left_out(static_cast<int>(walls.size()), walls.data(),
                                            &leftOut) != PK_ERROR_no_errors ||
      leftOut == 0)
    return false;
  const std::vector<AFR_FACE_NODE*> nodes = NodesOf(feature);
  return std::any_of(nodes.begin(), nodes.end(),
                     [&](const AFR_FACE_NODE* n) { return n->GetPartFace().data() == leftOut; });
}

// Marks a memo key as the kernel method's, apart from the face deletions' keys (which start
// with the feature's volume sense).
constexpr std::int64_t kKernelSolidKey = -2;

// What the kernel method's answer depends on: the created faces it closes into a solid, in
// the order it hands them over, and what the pairing of the solid's faces asks of each node
// (its part face, kind and part link: whether some face of the solid stands for it does not
// depend on the order of the nodes), and whether a node left without one fails.
fr::core::RejectionMemo::Key KernelKey(const AFR_ATOMIC_FEATURE* feature, bool strict) {
  fr::core::RejectionMemo::Key key{kKernelSolidKey, strict ? 1 : 0};
  int walked = 0;
  for (const AFR_FACE_NODE* n = feature->GetCreatedFaces();
       n && walked < feature->GetCreatedCount(); n = n->GetNext(), ++walked)
    key.push_back(n->GetPartFace().data());
  key.push_back(-1);
  std::vector<std::array<std::int64_t, 3>> nodes;
  for (const AFR_FACE_NODE* n : NodesOf(feature)) {
    nodes.push_back({n->GetPartFace().data(), static_cast<std::int64_t>(n->GetKind()),
                     afr_get_partlink_face(n->GetPartFace()).data()});
  }
  std::sort(nodes.begin(), nodes.end());
  for (const auto& node : nodes) key.insert(key.end(), node.begin(), node.end());
  return key;
}

}  // namespace

MOD_BODY fsc_build_feature_solid(AFR_ATOMIC_FEATURE* feature, fr::core::RejectionMemo* deletions) {
  if (!feature) return MOD_BODY();
  const int t = feature->GetFeaType(), s = feature->GetFeaSubType(), v = feature->GetVolumeType();
  bool sweepable = false;
  if (t != FEA_GENERIC_HOLE) {
    if (const AFR_FACE_NODE* first = feature->GetFirstEndFace()) {
      const MOD_FACE part = first->GetPartFace();
      if (part.isNULL()) return MOD_BODY();
      mil_surf_type type = mil_surf_unknown;
      int simplified = 0;
      const bool planar = part.surf_type(type, simplified) && type == mil_surf_plane;
      sweepable = planar && feature->GetAuxFaces() == nullptr && feature->GetExtruded() != 0 &&
                  ((t != FEA_SLOT && t != FEA_CORNER_SLOT) || s != FEA_THROUGH);
    } else if (t != FEA_VIRTUAL_SLOT && t != FEA_VIRTUAL_CORNER_SLOT) {
      return MOD_BODY();
    }
  }
  bool triedSweep = false, triedKernel = false, triedDelete = false;
  int id = 0;
  if (t == FEA_VIRTUAL_HOLE) {
    if (!sweepable) return MOD_BODY();
    id = FSC_ID_SWEEP;
    triedSweep = triedKernel = triedDelete = true;
  } else if ((t == FEA_VIRTUAL_SLOT || t == FEA_VIRTUAL_CORNER_SLOT) && sweepable) {
    id = FSC_ID_SWEEP;
    triedSweep = true;
  } else if (t != FEA_GENERIC_HOLE && (t != FEA_CORNER_SLOT || v != VOLUME_DEPRESSION)) {
    id = FSC_ID_KERNEL;
    triedKernel = true;
  } else {
    id = FSC_ID_DELETE_FACES;
    triedDelete = true;
  }
  // The kernel's solid of the same faces, paired with the same nodes, was turned down while
  // the part was as it is: the kernel would make it again (filling an opening it cannot cap
  // is the dearest part of the recognition) and the pairing would turn it down again. Like a
  // solid turned down, it ends the dispatch.
  const bool strict = afr_controls::getSolidFaceNotFoundCheck() != 0;
  const MOD_BODY part = deletions && feature->GetCreatedFaces()
                            ? feature->GetCreatedFaces()->GetPartFace().body()
                            : MOD_BODY();
  fr::core::RejectionMemo::Key kernelKey;
  fr::core::RejectionMemo::State kernelState;
  auto runOrRecall = [&](FSC_METHOD& m, bool& recalled) {
    recalled = false;
    // A kernel solid the pairing is sure to turn down is not made (filling an opening that
    // spans several faces is the dearest part of the recognition): the dispatch ends as when
    // the pairing turns one down, also where the kernel would have failed to close the faces
    // and the other methods been tried.
    if (id == FSC_ID_KERNEL && strict && KernelSolidUnpaired(feature)) {
      recalled = true;
      return MOD_BODY();
    }
    // Likewise a deletion solid sure to be turned down (growing the faces round an opening is
    // dear), where the kernel's solid, should the deletion be refused, would fail the same
    // pairing.
    if (id == FSC_ID_DELETE_FACES && strict && DeletionSolidUnpaired(feature)) {
      recalled = true;
      return MOD_BODY();
    }
    if (id != FSC_ID_KERNEL || part.isNULL()) return Run(m);
    kernelKey = KernelKey(feature, strict);
    kernelState = fr::core::RejectionMemo::StateOf(part);
    if (deletions->Known(kernelKey, kernelState) == fr::core::Rejection::noSolid) {
      recalled = true;
      return MOD_BODY();
    }
    return Run(m);
  };
  bool recalled = false;
  std::unique_ptr<FSC_METHOD> method = Make(id, feature, deletions);
  MOD_BODY solid = runOrRecall(*method, recalled);
  for (int fallback = 0; fallback < 2 && solid.isNULL() && !recalled; ++fallback) {
    method.reset();
    id = 0;
    if (fallback == 0 && sweepable && !triedSweep) {
      id = FSC_ID_SWEEP;
      triedSweep = true;
    } else if (!triedDelete) {
      id = FSC_ID_DELETE_FACES;
      triedDelete = true;
    } else if (!triedKernel) {
      id = FSC_ID_KERNEL;
      triedKernel = true;
    }
    if (id == 0) break;
    method = Make(id, feature, deletions);
    solid = runOrRecall(*method, recalled);
  }
  if (solid.isNULL()) return MOD_BODY();
  int relax = 0;
  const int read = mil_get_control_state(MIL_CONTROL_RELAX_RESNOR, relax);
  (void)mil_set_control_state(MIL_CONTROL_RELAX_RESNOR, 1);
  const int accepted = method->Check();
  (void)mil_set_control_state(MIL_CONTROL_RELAX_RESNOR, read ? relax : 0);
  if (!accepted) {
    // A rejected solid is no one's: take it out of the session.
    (void)solid.delete_body();
    if (id == FSC_ID_KERNEL && !kernelKey.empty() &&
        fr::core::RejectionMemo::StateOf(part) == kernelState)
      deletions->Remember(kernelKey, fr::core::Rejection::noSolid, kernelState);
    return MOD_BODY();
  }
  return solid;
}

MOD_BODY fsc_build_alternative_solid(AFR_ATOMIC_FEATURE* feature) {
  if (!feature) return MOD_BODY();
  const AFR_FACE_NODE* first = feature->GetFirstEndFace();
  if (!first || first->GetPartFace().isNULL()) return MOD_BODY();
  const bool kernel = feature->GetFeaType() != FEA_CORNER_SLOT &&
                      feature->GetSharedFaces() != nullptr && feature->CheckSharedFaceKinds();
  std::unique_ptr<FSC_METHOD> method = Make(kernel ? FSC_ID_KERNEL : FSC_ID_GENERIC, feature);
  MOD_BODY solid = Run(*method);
  if (solid.isNULL() && kernel) {
    method = Make(FSC_ID_GENERIC, feature);
    solid = Run(*method);
  }
  return solid;
}

// ---- Topology utilities ----

namespace {

// Every coedge of every loop of the face, in loop and coedge order.
template <typename Visit>
void ForEachCoedge(const MOD_FACE& face, Visit visit) {
  MODENT_LIST loops;
  (void)face.all_loops(loops);
  for (int i = 0; i < loops.num_ents(); ++i) {
    MODENT_LIST coedges;
    (void)MOD_LOOP(loops.get(i)).all_coedges(coedges);
    for (int j = 0; j < coedges.num_ents(); ++j) visit(MOD_COEDGE(coedges.get(j)));
  }
}

}  // namespace

void fsc_get_body_edges(const MOD_BODY& body, MODENT_LIST& edges) {
  for (const MOD_FACE& f : fsc_get_body_faces(body)) {
    ForEachCoedge(f, [&](const MOD_COEDGE& c) {
      const MOD_EDGE e = c.edge();
      if (e.isNULL()) return;
      // Taken at the coedge the edge names first, so each edge comes once.
      const MOD_COEDGE own = e.coedge();
      if (own.isNULL() || own.data() == c.data()) edges.add(e.data());
    });
  }
}

void fsc_get_face_edges(const MOD_FACE& face, MODENT_LIST& edges) {
  ForEachCoedge(face, [&](const MOD_COEDGE& c) {
    const MOD_EDGE e = c.edge();
    if (!e.isNULL()) edges.add(e.data());
  });
}

std::vector<MOD_FACE> fsc_get_body_faces(const MOD_BODY& body) {
  std::vector<MOD_FACE> faces;
  MODENT_LIST list;
  if (!body.isNULL()) (void)body.all_faces(list);
  for (int i = 0; i < list.num_ents(); ++i) faces.emplace_back(list.get(i));
  return faces;
}

int fsc_count_body_faces(const MOD_BODY& body) {
  return static_cast<int>(fsc_get_body_faces(body).size());
}

void fsc_get_common_edges(const MOD_FACE& face, const MOD_FACE& other, MODENT_LIST& edges) {
  if (face.isNULL() || other.isNULL()) return;
  ForEachCoedge(face, [&](const MOD_COEDGE& c) {
    const MOD_COEDGE p = c.partner();
    if (p.isNULL() || p.data() == c.data()) return;
    if (p.owner_face().data() == other.data() && !c.edge().isNULL()) edges.add(c.edge().data());
  });
}
