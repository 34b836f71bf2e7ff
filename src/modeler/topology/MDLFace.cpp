// Face handles: the kernel queries and the entity interface's conveniences built on them.

#include "modeler/topology/MDLFace.h"

#include "kernel/pk_measure.h"
#include "kernel/pk_topology.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

using namespace fr::modeler::detail;

// Answers questions about one face by handing its integer tag to the Parasolid kernel and wrapping
// the result with a status. MDLFace makes the kernel calls, and where it checks the tag itself, 0
// is refused as an empty handle. MILFace forwards to the MDLFace it holds and builds distance and
// normal on top of the closest-point, surface and sense queries. MOD_FACE forwards to its MILFace
// and mostly returns bare values, so a caller that needs to tell a failure from a genuine zero has
// to ask one of the lower layers.
MILReturn<int> MDLFace::GetSense() const {
  const int face = *this;
  if (face == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  PK_SURF_t surf = 0;
  PK_LOGICAL_t orientation = PK_LOGICAL_false;
  if (PK_FACE_ask_oriented_surf(face, &surf, &orientation) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  return MILReturn<int>(orientation ? 1 : 0, MIL_STATUS_OK);
}

MILReturn<FRBox> MDLFace::GetBox() const { return FindBox(*this); }

MILReturn<FRBox> MDLFace::GetBoxIn(const FRUnitVector& z, const FRUnitVector& x) const {
  return FindBoxIn(*this, z, x);
}

MILReturn<FRBox> MDLFace::GetUnionBox(const std::vector<int>& faces) {
  // An empty list is answered before the kernel is called, so the enquiry is made with at least
  // one face.
  if (faces.empty()) return MILReturn<FRBox>(FRBox(), MIL_STATUS_EMPTY_HANDLE);
  PK_BOX_t box{};
  if (FR_KERNEL_FACE_find_union_box(static_cast<int>(faces.size()), faces.data(), &box) !=
      PK_ERROR_no_errors) {
    return MILReturn<FRBox>(FRBox(), MIL_STATUS_KERNEL_FAILED);
  }
  // The kernel's six coordinates are the low corner in 0 to 2 and the high corner in 3 to 5.
  return MILReturn<FRBox>(FRBox(FRPosition(box.coord[0], box.coord[1], box.coord[2]),
                                FRPosition(box.coord[3], box.coord[4], box.coord[5])),
                          MIL_STATUS_OK);
}

// True is conclusive, while false only means the box cannot rule the point out, so a caller still
// needs an exact test then.
bool MDLFace::IsClearOfCoverBox(const FRPosition& point, double margin) const {
  PK_BOX_t box{};
  if (FR_KERNEL_TOPOL_find_cover_box(static_cast<int>(*this), &box) != PK_ERROR_no_errors)
    return false;
  const double p[3] = {point.x(), point.y(), point.z()};
  for (int k = 0; k < 3; ++k) {
    // One axis beyond the widened box is enough. With x from 0 to 0.1 and margin 0.001, x = 0.102
    // exceeds 0.101 and returns true; x = 0.1005 does not, and the next axis is tried.
    if (p[k] < box.coord[k] - margin || p[k] > box.coord[k + 3] + margin) return true;
  }
  return false;
}

MILReturn<int> MDLFace::GetUVBounds(double uv[4]) const {
  const int face = *this;
  if (face == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  PK_UVBOX_t box{};
  // A null array is reported as a kernel failure without the kernel being asked. On either failure
  // uv is left unwritten.
  if (!uv || PK_FACE_find_uvbox(face, &box) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  // The kernel orders its box u low, v low, u high, v high, whereas callers expect the two u
  // values first: {0, 1, 2, 5} becomes {0, 2, 1, 5}.
  uv[0] = box.param[0];
  uv[1] = box.param[2];
  uv[2] = box.param[1];
  uv[3] = box.param[3];
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<FRPosition> MDLFace::GetClosestPointOn(const FRPosition& point) const {
  PK_range_end_t end{};
  const MILReturn<int> found = RangeTo(*this, false, point, end);
  // A range the kernel did not find is a failure, not a point at the origin.
  if (found.GetValue() != 1) {
    // The search can end with an OK status and still find nothing. That status is replaced because
    // GetShortestDistance and GetNormal test only the status and would otherwise go on with the
    // origin.
    return MILReturn<FRPosition>(FRPosition(), found.GetStatus() == MIL_STATUS_OK
                                                   ? MIL_STATUS_KERNEL_FAILED
                                                   : found.GetStatus());
  }
  return MILReturn<FRPosition>(ToPosition(end.vector), MIL_STATUS_OK);
}

MILReturn<double> MDLFace::GetArea() const {
  const int face = *this;
  if (face == 0) return MILReturn<double>(0.0, MIL_STATUS_EMPTY_HANDLE);
  PK_TOPOL_eval_mass_props_o_t options;
  options.mass = PK_mass_mass;
  options.periphery = PK_mass_periphery_no;
  double amount = 0.0, mass = 0.0;
  const PK_FACE_t faces[1] = {face};
  // For a face the kernel's amount is its area, so that is returned and the mass is ignored. The
  // null pointers decline the centre of gravity, inertia and periphery.
  if (PK_TOPOL_eval_mass_props(1, faces, 0.9, &options, &amount, &mass, nullptr, nullptr,
                               nullptr) != PK_ERROR_no_errors) {
    return MILReturn<double>(0.0, MIL_STATUS_KERNEL_FAILED);
  }
  return MILReturn<double>(amount, MIL_STATUS_OK);
}

MILReturn<int> MDLFace::Hilite(int) const {
  if (static_cast<int>(*this) == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  // The host receives the address of this handle, a one-word record holding the tag.
  return MILReturn<int>(mil_call_notification(2, const_cast<MDLFace*>(this)), MIL_STATUS_OK);
}

MILReturn<MDLSurface> MDLFace::GetSurface() const {
  return AskOne<MDLSurface>(*this, PK_FACE_ask_surf);
}

MILReturn<MDLFace> MDLFace::GetNext() const {
  return AskOne<MDLFace>(*this, PK_FACE_ask_next_in_body);
}

MILReturn<MDLBody> MDLFace::GetBody() const { return AskOne<MDLBody>(*this, PK_FACE_ask_body); }

MILReturn<MDLLoop> MDLFace::GetFirstLoop() const {
  return AskOne<MDLLoop>(*this, PK_FACE_ask_first_loop);
}

MILReturn<int> MDLFace::GetAllLoops(MDLEntList& loops) const {
  return AppendFromKernel(*this, loops, PK_FACE_ask_loops);
}

MILReturn<int> MDLFace::GetNumEdges() const {
  // With a null array the kernel only counts the edges, so there is no returned array to free.
  return AskOne<int>(*this, [](int f, int* n) { return PK_FACE_ask_edges(f, n, nullptr); });
}

MILReturn<int> MDLFace::GetAllEdges(MDLEntList& edges) const {
  return AppendFromKernel(*this, edges, PK_FACE_ask_edges);
}

// The method is const for the handle only: the kernel changes the model, so edge and vertex tags
// collected earlier may no longer exist afterwards.
MILReturn<int> MDLFace::RemoveRedundantTopology() const {
  const int face = *this;
  if (face == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  if (PK_TOPOL_delete_redundant(face) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLFace::GetExtremePos(const FRVector& d1, const FRVector& d2, const FRVector& d3,
                                      FRPosition& out) const {
  const int face = *this;
  if (face == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  PK_VECTOR_t position{};
  PK_TOPOL_t topol = 0;
  // Directions are normalised here, so callers may pass any non-zero length. The extreme entity's
  // tag is received but not passed on.
  if (PK_FACE_find_extreme(face, ToPK(normalise(d1)), ToPK(normalise(d2)), ToPK(normalise(d3)),
                           &position, &topol) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  out = ToPosition(position);
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLFace::GetTessTriangles(FRPosition**) const {
  return MILReturn<int>(0, MIL_STATUS_OK);
}

// The caller must give out room for n entries and keep n within the list's length. An n of 0 or
// less copies nothing.
void MDLFace::ListToArray(const MDLEntList& list, int n, int out[]) {
  if (!out) return;
  for (int i = 0; i < n; ++i) out[i] = list.GetAt(i);
}

MILEntity MILFace::GetEntity() const { return MILEntity(m_kernel.GetEntity().GetValue()); }

MILReturn<int> MILFace::GetExtremePos(const FRVector& d1, const FRVector& d2, const FRVector& d3,
                                      FRPosition& out) const {
  const MILReturn<int> r = m_kernel.GetExtremePos(d1, d2, d3, out);
  return MILReturn<int>(r.GetStatus() == MIL_STATUS_OK ? 1 : 0, r.GetStatus());
}

// Only the value is kept here and in the similar getters below, so callers have just the returned
// handle to judge by.
MILSurface MILFace::GetSurface() const { return MILSurface(m_kernel.GetSurface().GetValue()); }

MILFace MILFace::GetNext() const { return MILFace(m_kernel.GetNext().GetValue()); }

MILBody MILFace::GetBody() const { return MILBody(m_kernel.GetBody().GetValue()); }

MILLoop MILFace::GetFirstLoop() const { return MILLoop(m_kernel.GetFirstLoop().GetValue()); }

int MILFace::GetTessTriangles(FRPosition** triangles) const {
  return m_kernel.GetTessTriangles(triangles).GetValue();
}

MILReturn<double> MILFace::GetShortestDistance(const FRPosition& point) const {
  const MILReturn<FRPosition> closest = GetClosestPointOn(point);
  if (closest.GetStatus() != MIL_STATUS_OK) return FailedAs<double>(closest);
  return MILReturn<double>(point.distance(closest.GetValue()), MIL_STATUS_OK);
}

MILReturn<FRUnitVector> MILFace::GetNormal(const FRPosition& point) const {
  const MILSurface surface = GetSurface();
  double uv[2] = {0.0, 0.0};
  // A value of 0 means no parameters were found for the point as given. It is then moved to the
  // face's closest point and the parameters are asked for again; a second failure is returned to
  // the caller.
  if (surface.GetParam(point, uv).GetValue() == 0) {
    const MILReturn<FRPosition> closest = GetClosestPointOn(point);
    if (closest.GetStatus() != MIL_STATUS_OK) return FailedAs<FRUnitVector>(closest);
    const MILReturn<int> param = surface.GetParam(closest.GetValue(), uv);
    if (param.GetStatus() != MIL_STATUS_OK) return FailedAs<FRUnitVector>(param);
  }
  FRPosition position;
  FRVector normal;
  // Derivative orders 0 and 0 with a null derivative array ask for position and normal only.
  const MILReturn<int> evaluated = surface.Evaluate(uv[0], uv[1], 0, 0, position, nullptr, &normal);
  if (evaluated.GetStatus() != MIL_STATUS_OK) return FailedAs<FRUnitVector>(evaluated);
  FRUnitVector unit = FRUnitVector::FromNormalised(normal.x(), normal.y(), normal.z());
  // The evaluated normal belongs to the surface. A face of sense 0 runs against it, so (0, 0, 1)
  // becomes (0, 0, -1).
  if (GetSense().GetValue() == 0) unit = -unit;
  return MILReturn<FRUnitVector>(unit, MIL_STATUS_OK);
}

MOD_SURFACE MOD_FACE::geometry() const { return MOD_SURFACE(m_mil.GetSurface()); }

MOD_BODY MOD_FACE::body() const { return MOD_BODY(m_mil.GetBody()); }

MOD_FACE MOD_FACE::next() const { return MOD_FACE(m_mil.GetNext()); }

int MOD_FACE::all_edges(MODENT_LIST& edges) const {
  return m_mil.GetAllEdges(edges.GetMDLEntList()).GetValue();
}

// A failed query writes the origin to out; MILFace::GetClosestPointOn gives the status to callers
// that must tell the two apart.
void MOD_FACE::getclosestPointOnSurf(const FRPosition& point, FRPosition* out) const {
  const FRPosition closest = m_mil.GetClosestPointOn(point).GetValue();
  if (out) *out = closest;
}

double MOD_FACE::area(double) const { return m_mil.GetArea().GetValue(); }

int MOD_FACE::EvalparametricMidPos(double& u, double& v, FRPosition& position,
                                   FRUnitVector& normal) const {
  double uv[4] = {};
  // Without the face's box there is no middle to evaluate at.
  if (m_mil.GetUVBounds(uv).GetStatus() != MIL_STATUS_OK) return 0;
  // Bounds {0, 2, 1, 5} give u = 1 and v = 3. This is the middle of the parameter box, which on a
  // trimmed face can fall in a hole or outside the boundary.
  const double um = (uv[0] + uv[1]) * 0.5;
  const double vm = (uv[2] + uv[3]) * 0.5;
  FRPosition p;
  FRUnitVector n;
  // Results go to locals first, so the caller's outputs stay untouched if evaluation fails. The
  // normal is the surface's, as the face's sense is not applied here.
  if (!geometry().eval_UVparam(um, vm, &p, &n)) return 0;
  u = um;
  v = vm;
  position = p;
  normal = n;
  return 1;
}

int MOD_FACE::getBSurfParams(int& uOrder, int& vOrder, int& uCount, int& vCount, int& uPeriodic,
                             int& vPeriodic, int& dimension, int& uKnotCount, double*& uKnots,
                             int& vKnotCount, double*& vKnots, int& pointCount, FRPosition*& points,
                             double*& weights) const {
  return geometry().getBSurfParams(uOrder, vOrder, uCount, vCount, uPeriodic, vPeriodic, dimension,
                                   uKnotCount, uKnots, vKnotCount, vKnots, pointCount, points,
                                   weights);
}

// The identifier differs from the tag: a tag holds only for the session, while an identifier is
// kept with the part and is unique only within it.
long MOD_FACE::GetPersistentTag() const {
  int identifier = 0;
  if (PK_ENTITY_ask_identifier(data(), &identifier) != PK_ERROR_no_errors) return 0;
  return identifier;
}
