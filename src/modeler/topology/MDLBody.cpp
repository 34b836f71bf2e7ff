/*
 * Measures, checks, searches, saves and deletes a body through three layers that share one kernel
 * tag. The MDL methods put the question to the kernel and pair a value with a status; the MIL
 * methods forward to them and add answers built from several calls; the MOD methods that forward
 * drop the status and hand out the plain value. Point containment, the face at a point and the ray
 * test call the kernel straight from the MOD layer. The face search runs its narrow test first and
 * reaches the solid classifier last.
 */
#include "modeler/topology/MDLBody.h"

#include "base/geometry/FRConstants.h"
#include "kernel/ki.h"
#include "kernel/pk_measure.h"
#include "kernel/pk_topology.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <cstring>
#include <string>
#include <vector>

using namespace fr::modeler::detail;

MILReturn<FRBox> MDLBody::GetBox() const { return FindBox(*this); }

MILReturn<FRBox> MDLBody::GetBoxIn(const FRUnitVector& z, const FRUnitVector& x) const {
  return FindBoxIn(*this, z, x);
}

// One kernel call fills local variables, and the caller's pointers are written only after it
// succeeds, so a failure leaves the caller's values as they were.
MILReturn<int> MDLBody::GetMassProperties(FRPosition* cog, double* amount, double* periphery,
                                          double* mass, double* ixx, double* iyy, double* izz,
                                          double* ixy, double* ixz, double* iyz) const {
  const int body = *this;
  if (body == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  // Ask the kernel only for what the caller takes: the surface area and the moments each cost a
  // pass over every face.
  PK_TOPOL_eval_mass_props_o_t options;
  const bool inertiaAsked = ixx || iyy || izz || ixy || ixz || iyz;
  // The richest level asked for wins: with both cog and ixx given the moments are requested, and
  // the centre is read from that same answer. With neither, the plain mass level still yields
  // amount and mass.
  options.mass = inertiaAsked ? PK_mass_m_of_i : cog ? PK_mass_c_of_g : PK_mass_mass;
  options.periphery = periphery ? PK_mass_periphery_yes : PK_mass_periphery_no;
  options.bound = PK_mass_bound_no;
  double a = 0.0, m = 0.0, p = 0.0;
  PK_VECTOR_t c{};
  double inertia[9] = {};
  const PK_BODY_t bodies[1] = {body};
  if (PK_TOPOL_eval_mass_props(1, bodies, 0.999, &options, &a, &m, &c, inertia, &p) !=
      PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  if (cog) *cog = ToPosition(c);
  if (amount) *amount = a;
  if (periphery) *periphery = p;
  if (mass) *mass = m;
  // The nine values form a 3 by 3 matrix, element (row, column) at 3 * row + column: the diagonal
  // is at 0, 4 and 8, and Iyz, row 1 column 2, is at 5. The matrix is symmetric, so the lower half
  // is not read.
  if (ixx) *ixx = inertia[0];
  if (iyy) *iyy = inertia[4];
  if (izz) *izz = inertia[8];
  if (ixy) *ixy = inertia[1];
  if (ixz) *ixz = inertia[2];
  if (iyz) *iyz = inertia[5];
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLBody::GetNumFaces() const {
  // A null array asks the kernel for the count alone, so no list of faces is handed back.
  return AskOne<int>(*this, [](int b, int* n) { return PK_BODY_ask_faces(b, n, nullptr); });
}

MILReturn<MDLFace> MDLBody::GetFirstFace() const {
  return AskOne<MDLFace>(*this, PK_BODY_ask_first_face);
}

MILReturn<MDLEdge> MDLBody::GetFirstEdge() const {
  return AskOne<MDLEdge>(*this, PK_BODY_ask_first_edge);
}

MILReturn<int> MDLBody::GetAllFaces(MDLEntList& faces) const {
  return AppendFromKernel(*this, faces, PK_BODY_ask_faces);
}

MILReturn<int> MDLBody::GetAllEdges(MDLEntList& edges) const {
  return AppendFromKernel(*this, edges, PK_BODY_ask_edges);
}

MILReturn<int> MDLBody::GetAllVertices(MDLEntList& vertices) const {
  return AppendFromKernel(*this, vertices, PK_BODY_ask_vertices);
}

// The value says whether the check ran and valid what it found: a body with two faults gives value
// 1 and valid 0. valid is cleared first, so that it reads 0 on an empty handle or a kernel failure
// too. The faults themselves are not passed on.
MILReturn<int> MDLBody::MILCheck(int& valid) const {
  valid = 0;
  const int body = *this;
  if (body == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  int nFaults = 0;
  KernelArray<PK_check_fault_t> faults;
  if (CheckBody(body, &nFaults, faults.out()) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  if (nFaults == 0) valid = 1;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// Folds both answers of MILCheck into one. An empty handle, a failed check and a faulty body all
// give 0 here; a caller that must tell them apart needs MILCheck.
MILReturn<int> MDLBody::Check() const {
  int valid = 0;
  const MILReturn<int> ran = MILCheck(valid);
  return MILReturn<int>(ran.GetValue() == 1 && valid == 1 ? 1 : 0, MIL_STATUS_OK);
}

// Stops at the first face whose surface is missing or cannot be asked. The surfaces are not
// examined further, so 1 says nothing about faults that MILCheck would find.
MILReturn<int> MDLBody::AFRCheck() const {
  MDLEntList faces;
  if (GetAllFaces(faces).GetStatus() != MIL_STATUS_OK || faces.GetNumEnts() == 0) {
    return MILReturn<int>(0, MIL_STATUS_OK);
  }
  for (int i = 0; i < faces.GetNumEnts(); ++i) {
    const MILReturn<MDLSurface> surface = MDLFace(faces[i]).GetSurface();
    if (surface.GetStatus() != MIL_STATUS_OK || surface.GetValue() == 0) {
      return MILReturn<int>(0, MIL_STATUS_OK);
    }
  }
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLBody::DeleteBody() {
  const int body = *this;
  if (body == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  const PK_BODY_t bodies[1] = {body};
  // The handle is cleared only after the kernel has deleted the body; on failure it still names
  // the body and can be used again.
  if (PK_ENTITY_delete(1, bodies) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  *this = 0;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILFace MILBody::GetFirstFace() const { return MILFace(m_kernel.GetFirstFace().GetValue()); }

MILEdge MILBody::GetFirstEdge() const { return MILEdge(m_kernel.GetFirstEdge().GetValue()); }

// Asks for the amount alone, which keeps the kernel at its plain mass level, without periphery or
// moments. A result of 0 can therefore mean a failed measurement as well as no volume.
MILReturn<double> MILBody::GetVolume() const {
  double amount = 0.0;
  if (GetMassProperties(nullptr, &amount, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr)
          .GetStatus() != MIL_STATUS_OK) {
    amount = 0.0;
  }
  return MILReturn<double>(amount, MIL_STATUS_OK);
}

MILReturn<FRPosition> MILBody::GetClosestPointOn(FRPosition point, MILFace& face) const {
  MDLEntList faces;
  const MILReturn<int> asked = GetAllFaces(faces);
  if (asked.GetStatus() != MIL_STATUS_OK) return FailedAs<FRPosition>(asked);
  bool found = false;
  FRPosition best;
  double bestDistance = 0.0;
  for (int i = 0; i < faces.GetNumEnts(); ++i) {
    const MILFace candidate(faces[i]);
    // A face whose nearest point is unknown offers nothing (not the origin).
    const MILReturn<FRPosition> closest = candidate.GetClosestPointOn(point);
    if (closest.GetStatus() != MIL_STATUS_OK) continue;
    const double d = closest.GetValue().distance(point);
    // The margin keeps the choice stable where faces meet: for a point nearest to a shared edge
    // both faces give the same place, and rounding could otherwise pick either. With the best at
    // 5.0, a second face also at 5.0 does not replace it, so the earlier face in the kernel's
    // order stays.
    if (!found || d < bestDistance - FR_RESABS) {
      found = true;
      best = closest.GetValue();
      bestDistance = d;
      face = candidate;
    }
  }
  // When no face gave a point, face has not been written and best is only a default position, so
  // the status must be looked at before the point is used.
  return MILReturn<FRPosition>(best, found ? MIL_STATUS_OK : MIL_STATUS_KERNEL_FAILED);
}

int MOD_BODY::get_mass_properties(FRPosition* cog, double* amount, double* periphery, double* mass,
                                  double* ixx, double* iyy, double* izz, double* ixy, double* ixz,
                                  double* iyz) const {
  return m_mil.GetMassProperties(cog, amount, periphery, mass, ixx, iyy, izz, ixy, ixz, iyz)
      .GetValue();
}

// value is written in either case: a body that cannot be measured gives 0.0 and the answer 0.
int MOD_BODY::volume(double& value) const {
  value = m_mil.GetVolume().GetValue();
  return value > 0.0 ? 1 : 0;
}

// Adds up the faces one at a time instead of asking for the periphery of the mass properties. An
// empty handle gives 0.0.
double MOD_BODY::surface_area() const {
  if (isNULL()) return 0.0;
  MODENT_LIST faces;
  all_faces(faces);
  double sum = 0.0;
  for (int i = 0; i < faces.num_ents(); ++i) sum += MOD_FACE(faces.get(i)).area(0.1);
  return sum;
}

MOD_FACE MOD_BODY::face() const { return MOD_FACE(m_mil.GetFirstFace()); }

MOD_EDGE MOD_BODY::firstEdge() const { return MOD_EDGE(m_mil.GetFirstEdge()); }

int MOD_BODY::all_faces(MODENT_LIST& faces) const {
  return m_mil.GetAllFaces(faces.GetMDLEntList()).GetValue();
}

int MOD_BODY::all_edges(MODENT_LIST& edges) const {
  return m_mil.GetAllEdges(edges.GetMDLEntList()).GetValue();
}

int MOD_BODY::all_vertices(MODENT_LIST& vertices) const {
  return m_mil.GetAllVertices(vertices.GetMDLEntList()).GetValue();
}

int MOD_BODY::delete_body() { return m_mil.DeleteBody().GetValue(); }

// Agreement is necessary for equal bodies but does not prove it, since different shapes can share
// these values. The arrays hold amount, periphery, mass and the six moments in that order.
int MOD_BODY::compare_mass_properties(const MOD_BODY& other) const {
  FRPosition c1, c2;
  double v1[9] = {}, v2[9] = {};
  if (!get_mass_properties(&c1, &v1[0], &v1[1], &v1[2], &v1[3], &v1[4], &v1[5], &v1[6], &v1[7],
                           &v1[8]) ||
      !other.get_mass_properties(&c2, &v2[0], &v2[1], &v2[2], &v2[3], &v2[4], &v2[5], &v2[6],
                                 &v2[7], &v2[8])) {
    return 0;
  }
  if (c1.distance(c2) > FR_RESABS) return 0;
  for (int i = 0; i < 9; ++i) {
    const double d = v1[i] - v2[i];
    // The tolerance is absolute and the same for areas, volumes and moments; it does not grow with
    // the size of the body.
    if (d > FR_RESABS || d < -FR_RESABS) return 0;
  }
  return 1;
}

FRPosition MOD_BODY::GetClosestPoint(FRPosition point, MOD_FACE& face) const {
  // Starts from the caller's face, so that when no face of the body gives a point the caller gets
  // its own face back.
  MILFace found(face.data());
  const FRPosition closest = m_mil.GetClosestPointOn(point, found).GetValue();
  face = MOD_FACE(found);
  return closest;
}

namespace {

// The point's position against the body; topol, when given, receives the boundary entity it
// lies on. 0 when the kernel fails.
int ContainmentOf(int body, const FRPosition& point, mil_point_containment& containment,
                  PK_TOPOL_t* topol) {
  PK_TOKEN_t enclosure = 0;
  if (PK_BODY_contains_vector(body, ToPK(point), &enclosure, topol) != PK_ERROR_no_errors) {
    return 0;
  }
  switch (enclosure) {
    case PK_enclosure_inside:
      containment = mil_point_inside;
      break;
    case PK_enclosure_outside:
      containment = mil_point_outside;
      break;
    case PK_enclosure_on:
      containment = mil_point_on_boundary;
      break;
    default:
      // An answer outside the three known ones still counts as success, so callers have to be
      // ready for mil_point_unknown.
      containment = mil_point_unknown;
      break;
  }
  return 1;
}

}  // namespace

int MOD_BODY::GetPointContainment(const FRPosition& point, mil_point_containment& containment,
                                  MODENT_LIST& entities) const {
  if (isNULL()) return 0;
  PK_TOPOL_t topol = 0;
  if (!ContainmentOf(data(), point, containment, &topol)) return 0;
  // Only a boundary point lies on an entity; the kernel names none otherwise.
  if (topol != 0) entities.add(topol);
  return 1;
}

int MOD_BODY::GetPointContainment(const FRPosition& point,
                                  mil_point_containment& containment) const {
  return isNULL() ? 0 : ContainmentOf(data(), point, containment, nullptr);
}

namespace {

// The one face of the list within `within` of the point, where the point's nearest place on it
// lies inside it; 0 when there is none, more than one, or the kernel cannot tell.
int SoleFaceNear(const MODENT_LIST& faces, const PK_VECTOR_t& at, double within) {
  // The box test is cheap and spares most distant faces the distance search.
  int sole = 0;
  for (int i = 0; i < faces.num_ents(); ++i) {
    const int face = faces.get(i);
    PK_BOX_t box{};
    // A failure ends the search instead of skipping the face: the unmeasured face might be a
    // second one near the point, and the other could then not be called the only one.
    if (FR_KERNEL_TOPOL_find_cover_box(face, &box) != PK_ERROR_no_errors) return 0;
    bool inBox = true;
    for (int k = 0; k < 3; ++k) {
      // Coordinates 0 to 2 are the box's low corner and 3 to 5 its high one, widened by the
      // distance. With 1e-6 and a box from 0 to 10, 10.0000005 passes and 10.00001 does not.
      inBox =
          inBox && at.coord[k] >= box.coord[k] - within && at.coord[k] <= box.coord[k + 3] + within;
    }
    if (!inBox) continue;
    PK_TOKEN_t result = 0;
    PK_range_1_r_t range{};
    if (PK_TOPOL_range_vector(face, at, nullptr, &result, &range) != PK_ERROR_no_errors ||
        result != PK_range_result_found) {
      return 0;
    }
    if (range.distance > within) continue;
    // Gives up on a second near face, and also when the nearest place belongs to an edge or vertex
    // of the face rather than to its inside.
    if (sole != 0 || range.end.entity != face) return 0;
    sole = face;
  }
  return sole;
}

}  // namespace

int MOD_BODY::GetFaceAtPoint(const FRPosition& point) const {
  if (isNULL()) return 0;
  // A point within the kernel's distance of the boundary is on what lies nearest, however the
  // solid would classify it: asked first, that spares building the classifier of a body just
  // changed.
  constexpr double kOnGeometry = 1.0e-6;
  const auto faceOrNone = [](int entity) {
    return entity != 0 && MOD_ENT(entity).GetType() == mod_ent_face ? entity : 0;
  };
  // Most points asked lie inside one face. Where a single face comes within the distance of
  // the point, and the point's nearest place on it is inside it, that face is where the
  // body's nearest place lies: the search over every face is spared. A point near several
  // faces (an edge), near none, or nearest to a face's edge goes to the body's search.
  MODENT_LIST faces;
  all_faces(faces);
  const PK_VECTOR_t at = ToPK(point);
  // A 0 here means undecided, not that the point is on no face, so the search goes on.
  if (const int face = SoleFaceNear(faces, at, kOnGeometry)) return face;
  PK_TOKEN_t result = 0;
  PK_range_1_r_t range{};
  if (PK_TOPOL_range_vector(data(), at, nullptr, &result, &range) == PK_ERROR_no_errors &&
      result == PK_range_result_found && range.distance <= kOnGeometry) {
    // An edge or vertex as the nearest entity settles the matter with 0; the classifier below is
    // not asked to name a face instead.
    return faceOrNone(range.end.entity);
  }
  // Reached when the distance search failed or the boundary is farther away than kOnGeometry.
  mil_point_containment containment = mil_point_unknown;
  MODENT_LIST entities;
  if (!GetPointContainment(point, containment, entities) || entities.num_ents() != 1) return 0;
  return faceOrNone(entities.get(0));
}

int MOD_BODY::FireRays(const FRUnitVector& direction, const FRPosition* points, int count,
                       const FRPosition& reference, FRPosition& result) const {
  if (isNULL() || !points || count <= 0) return 0;
  const PK_BODY_t bodies[1] = {data()};
  PK_BODY_pick_topols_o_t options;
  // One face per ray and no edges or vertices, so picks[0] below is a hit on a face.
  options.max_faces = 1;
  options.max_edges = 0;
  options.max_vertices = 0;
  std::vector<FRPosition> hits;
  for (int i = 0; i < count; ++i) {
    int nPicks = 0;
    KernelArray<PK_BODY_pick_t> picks;
    if (PK_BODY_pick_topols(1, bodies, nullptr, ToPK(points[i]), ToPK(direction), &options, &nPicks,
                            picks.out()) != PK_ERROR_no_errors ||
        nPicks == 0) {
      // A ray that misses or fails is passed over; the remaining rays can still give a result.
      continue;
    }
    const FRPosition hit = ToPosition(picks[0].position);
    const FRVector ahead = hit - points[i];
    // Keeps a hit ahead of the ray's start or at it. From the origin along +X, a hit at x = 5
    // gives 5 and stays, while one at x = -5 gives -5 and is dropped.
    if (ahead % direction > FR_RESABS || ahead == FRNullVector) hits.push_back(hit);
  }
  if (hits.empty()) return 0;
  FRPosition best;
  double bestDistance = 0.0;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    // Projecting onto one line makes hits of different rays comparable. With the reference at the
    // origin and +X, hits (5, 3, 0) and (2, 9, 0) become (5, 0, 0) and (2, 0, 0); the second wins,
    // and the projected point, not the hit, is the result.
    const FRPosition projected = hits[i].project(reference, direction);
    const double d = reference.distance(projected);
    if (i == 0 || d < bestDistance) {
      best = projected;
      bestDistance = d;
    }
  }
  result = best;
  return 1;
}

int MOD_BODY::isSheet() const {
  int type = 0;
  int ifail = 0;
  ENBYTY(data(), &type, &ifail);
  // A body the kernel cannot type is not reported as a sheet.
  return ifail == 0 && type == PK_BODY_type_sheet ? 1 : 0;
}

int MOD_BODY::save(const char* name) const {
  if (isNULL() || !name) return 0;
  const std::string path(name);
  if (path.empty()) return 0;
  int ifail = 0;
  SESTPA(data(), 5663, &ifail);
  // Cleared so that the answer rests on the write alone, whatever the setting call before it
  // reported.
  ifail = 0;
  SAVMOD(data(), static_cast<int>(path.size()), path.data(), &ifail);
  return ifail == 0 ? 1 : 0;
}

// Stops at the first such edge. A body whose edges cannot be listed also answers 0.
int MOD_BODY::IsNonManifold() const {
  MDLEntList edges;
  if (m_mil.GetAllEdges(edges).GetStatus() != MIL_STATUS_OK) return 0;
  for (int i = 0; i < edges.GetNumEnts(); ++i) {
    if (MILEdge(edges[i]).IsNonManifold()) return 1;
  }
  return 0;
}
