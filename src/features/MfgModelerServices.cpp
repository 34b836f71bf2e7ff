/*
 * Answers the feature model's kernel queries by wrapping each integer tag in a modeler handle,
 * running an operation on it and handing the result back as a tag, a bool or an output argument.
 * Callers get here through GetModelerServices, which returns the services installed by the
 * innermost ModelerServicesScope, or one shared modeler-backed object when none are installed.
 * Scope and getter share a single static pointer with no lock, so scopes must end in the reverse
 * order of their creation.
 */
#include "features/MfgModelerServices.h"

#include "base/geometry/FRInterval.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

namespace fr::features {
namespace {

// Adds to what the caller's list already holds; nothing is cleared first, so a list reused between
// queries accumulates results.
void Append(const MODENT_LIST& from, AFRList<int>& to) {
  for (int i = 0; i < from.num_ents(); ++i) to.push(from.get(i));
}

// The services over the modeler. What the feature model does not ask yet (copying bodies,
// sheets and wires for sweep curves, simplified circles, contour edges) keeps the interface's
// "none" answers.
class ModelerServices : public MfgModelerServices {
 public:
  void DeleteBody(int body) override { (void)MOD_BODY(body).delete_body(); }
  void DeleteCurve(int curve) override { (void)MOD_CURVE(curve).delete_curve(); }
  int CopyCurve(int curve) override { return MOD_CURVE(curve).copy().data(); }
  int ReverseCurve(int curve) override { return MOD_CURVE(curve).reverse().data(); }

  bool GetBodyCentroid(int body, FRPosition& centroid) override {
    // Only the centroid is requested; the other outputs are passed as null. Any status except 1
    // counts as no centroid.
    return MOD_BODY(body).get_mass_properties(&centroid, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr, nullptr) == 1;
  }

  void GetBodyEdges(int body, AFRList<int>& edges) override {
    MODENT_LIST found;
    (void)MOD_BODY(body).all_edges(found);
    Append(found, edges);
  }
  void GetFaceCoedges(int face, AFRList<int>& coedges) override {
    MODENT_LIST found;
    (void)MOD_FACE(face).GetAllCoedges(&found);
    Append(found, coedges);
  }
  void GetAdjacentFaces(int face, AFRList<int>& faces) override {
    MODENT_LIST found;
    (void)MOD_FACE(face).get_adjacent_faces(found);
    Append(found, faces);
  }
  int GetCoedgeEdge(int coedge) override { return MOD_COEDGE(coedge).edge().data(); }
  int GetCoedgeFace(int coedge) override { return MOD_COEDGE(coedge).owner_face().data(); }
  int GetFaceAcrossCoedge(int coedge) override {
    return MOD_COEDGE(coedge).owner_face_partner().data();
  }
  int FindCommonCoedge(int face, int otherFace) override {
    return MOD_FACE(face).find_common_coedge(MOD_FACE(otherFace)).data();
  }

  bool GetCoedgeMidTangent(int coedge, FRVector& tangent) override {
    const MOD_COEDGE c(coedge);
    // mid_tangent returns its value directly, with no status, so the null check is what lets a
    // caller learn of failure. On false the output keeps its old value.
    if (c.isNULL()) return false;
    tangent = c.mid_tangent();
    return true;
  }
  bool GetCoedgeStartPosition(int coedge, FRPosition& position) override {
    const MOD_COEDGE c(coedge);
    if (c.isNULL()) return false;
    position = c.start_pos();
    return true;
  }
  bool GetEdgeMidPosition(int edge, FRPosition& position) override {
    const MOD_EDGE e(edge);
    if (e.isNULL()) return false;
    position = e.mid_pos();
    return true;
  }
  bool GetEdgeEndPositions(int edge, FRPosition& start, FRPosition& end) override {
    // The call must report both ends: a result of 0 or 1 gives false.
    return MOD_EDGE(edge).end_points(&start, &end) == 2;
  }
  bool GetClosestPointOnEdge(int edge, const FRPosition& position, FRPosition& closest) override {
    // The kernel call also yields the curve parameter, which this interface does not pass on.
    double t = 0.0;
    return MOD_EDGE(edge).getClosestPointOn(position, closest, t) == 1;
  }
  bool IsOnEdge(int edge, const FRPosition& position) override {
    return MOD_EDGE(edge).is_on_edge(position) == 1;
  }
  bool FacesHaveSameGeometry(int face, int otherFace) override {
    return MOD_FACE(face).geometry_is_same(MOD_FACE(otherFace)) == 1;
  }
  bool GetUnionBox(const AFRList<int>& faces, FRBox& box) override {
    if (faces.num_entry() == 0) return false;
    // The first face's box seeds the union, so whatever the caller's box held before does not
    // enlarge the result. Faces A, B, C give (A | B) | C.
    box = MOD_FACE(faces[0]).get_box();
    for (int i = 1; i < faces.num_entry(); ++i) box = box | MOD_FACE(faces[i]).get_box();
    return true;
  }

  int CreateLineSegment(const FRPosition& start, const FRPosition& end) override {
    return MIL_MODELER::mil_modeler.CreateLineSegment(start, end).data();
  }
  int CreateCircle(const FRPosition& centre, const FRUnitVector& axis, double radius) override {
    // The centre is passed again as the last argument. The interface promises no particular start
    // point, so callers must not rely on where the circle begins.
    return MIL_MODELER::mil_modeler.CreateCircle(centre, axis, radius, centre).data();
  }
  bool GetCurveParameter(int curve, const FRPosition& position, double& t) override {
    return MOD_CURVE(curve).GetParam(position, t) == 1;
  }
  bool EvaluateCurve(int curve, double t, FRPosition& position) override {
    const MOD_CURVE c(curve);
    if (c.isNULL()) return false;
    // With derivative order 0 the result is the point alone, so one slot is enough; a higher order
    // would need a larger array.
    FRVector values[1];
    if (c.evaluate(t, 0, values) != 1) return false;
    position = FRPosition(values[0].x(), values[0].y(), values[0].z());
    return true;
  }
  int GetCurveKind(int curve) override {
    const MOD_CURVE c(curve);
    return c.isNULL() ? -1 : static_cast<int>(c.type());
  }
  bool GetCurveInterval(int curve, double& t0, double& t1) override {
    const MOD_CURVE c(curve);
    FRInterval interval;
    // Both tests come before the outputs are written, so t0 and t1 change together or not at all.
    if (c.isNULL() || c.getInterval(interval) != 1) return false;
    t0 = interval.low();
    t1 = interval.high();
    return true;
  }
  int GetEdgeCurve(int edge) override { return MOD_EDGE(edge).geometry().data(); }
  int GetFaceSurface(int face) override { return MOD_FACE(face).geometry().data(); }
  int GetBodyFirstEdge(int body) override { return MOD_BODY(body).firstEdge().data(); }
  int GetEdgeSense(int edge) override { return MOD_EDGE(edge).sense(); }
};

// Returns a reference to the pointer itself, so that the scope can overwrite the same slot the
// getter reads. Null means no scope is active.
MfgModelerServices*& InstalledServices() {
  static MfgModelerServices* installed = nullptr;
  return installed;
}

}  // namespace

// The modeler-backed object is built on the first call and lives until the program ends. A
// reference obtained inside a scope names that scope's services, so ask again after the scope
// closes instead of keeping it.
MfgModelerServices& GetModelerServices() {
  static ModelerServices modeler;
  MfgModelerServices* installed = InstalledServices();
  return installed ? *installed : modeler;
}

// The old pointer is saved before the slot is overwritten, which makes nesting work: with A
// installed and then B, ending B brings back A, and ending A brings back null.
ModelerServicesScope::ModelerServicesScope(MfgModelerServices& services)
    : m_previous(InstalledServices()) {
  InstalledServices() = &services;
}

ModelerServicesScope::~ModelerServicesScope() { InstalledServices() = m_previous; }

}  // namespace fr::features
