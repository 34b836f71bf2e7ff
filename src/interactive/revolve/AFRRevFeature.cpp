// The revolve feature record: the profile road (the half-profile from the faces' axial
// extents) and the section road (the faces cut by a half-plane through the axis).

#include "interactive/revolve/AFRRevFeature.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "geomutil/FRRegion.h"
#include "interactive/detail/IfrTopology.h"
#include "interactive/revolve/AFRRevFaceChain.h"
#include "interactive/revolve/AFRRevProfile.h"
#include "interactive/revolve/IfrRevolveAngle.h"
#include "interactive/revolve/IfrRevolveUtil.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/mil_utilities.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLLoop.h"

#include <cmath>
#include <vector>

using namespace fr::interactive;

namespace {

// The body the kernel imprinted an edge on (the copy intersection_edges made).
int BodyOfEdge(int edge) {
  // The edge reaches its body through coedge, face and owner. An edge without a coedge gives 0,
  // which BuildProfileSheet takes as nothing to delete.
  const MOD_COEDGE coedge = MOD_EDGE(edge).coedge();
  return coedge.isNULL() ? 0 : coedge.owner_face().body().data();
}

}  // namespace

AFRRevFeature::AFRRevFeature() : m_param(new EAFRRevParam) {}

// The record owns the sketch and the parameter block. The solids built below are handed the same
// m_param pointer, so the block has to outlive its use by them.
AFRRevFeature::~AFRRevFeature() {
  delete m_sketch;
  m_sketch = nullptr;
  delete m_param;
  m_param = nullptr;
}

EAFRRevParam AFRRevFeature::GetRevParam() const { return m_param ? *m_param : EAFRRevParam(); }

AFRRevFeature* EAFRFeatureManager::CreateRevFeature() { return new AFRRevFeature; }

// A set of spheres and planes alone gives 0, because a sphere is round about every line through
// its centre and so fixes no axis. Recognize uses this as its first gate.
int IfrHasRevolvedFace(const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    const int kind = IfrSurfaceKind(faces[i]);
    if (kind == MIL_SURFACE_CONE || kind == MIL_SURFACE_TORUS || kind == MIL_SURFACE_REVOLVE)
      return 1;
  }
  return 0;
}

// Works in two passes: a plane, an "other" or an unknown surface refuses the whole set, while a
// sphere or an extruded form gets through but clears allRevolved. A return of 1 therefore does not
// mean that the axis was written: a cylinder with a sphere returns 1, allRevolved false, and
// leaves the axis untouched.
int IfrGetFacesAxis(const AFRList<int>& faces, FRUnitVector* axis, bool* allRevolved) {
  if (faces.num_entry() == 0) return 0;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const int kind = IfrSurfaceKind(faces[i]);
    if (kind == MIL_SURFACE_PLANE || kind == MIL_SURFACE_OTHER || kind == MIL_SURFACE_UNKNOWN)
      return 0;
  }
  bool all = true;
  for (int i = 0; i < faces.num_entry() && all; ++i) {
    const int kind = IfrSurfaceKind(faces[i]);
    all = kind == MIL_SURFACE_REVOLVE || kind == MIL_SURFACE_CONE || kind == MIL_SURFACE_TORUS;
  }
  if (allRevolved) *allRevolved = all;
  // The last face alone supplies the axis, and its point is not asked for.
  if (all) (void)IfrGetRevolveAxis(faces[faces.num_entry() - 1], axis, nullptr);
  return 1;
}

// Walks from neighbour to neighbour, starting at a face that has exactly one neighbour. The list
// comes by value because the walk uses it up. Where the chain branches, the first neighbour in
// list order is taken. A return of 1 does not promise that every face was reached, since a walk
// that runs out of neighbours just stops; Recognize later drops the faces left out of the chain.
int IfrOrderFacesByAdjacency(AFRList<int> faces, AFRList<int>* chain) {
  const int n = faces.num_entry();
  if (n == 0 || !chain) return 0;
  const auto adjacent = [](int a, int b) {
    return !MOD_FACE(a).find_common_coedge(MOD_FACE(b)).isNULL();
  };
  int start = -1;
  for (int i = 0; i < n && start < 0; ++i) {
    int neighbours = 0;
    // Counting stops at two, since the choice of a start needs to tell apart only none, one and
    // more.
    for (int j = 0; j < n && neighbours < 2; ++j) {
      if (j != i && adjacent(faces[i], faces[j])) ++neighbours;
    }
    // An isolated face among several cannot be chained, and the chain is still empty at this
    // return. A single face is let through and becomes its own start below.
    if (neighbours == 0 && n > 1) return 0;
    if (neighbours == 1) start = i;
  }
  if (start < 0) start = n - 1;  // a ring
  int current = faces[start];
  chain->append(current);
  (void)faces.remove(current);
  for (bool found = true; found;) {
    found = false;
    for (int i = 0; i < faces.num_entry(); ++i) {
      if (!adjacent(current, faces[i])) continue;
      current = faces[i];
      chain->append(current);
      (void)faces.remove(current);
      found = true;
      break;
    }
    // Each step must move exactly one face from the list to the chain, so the two counts always
    // add up to n. A removal that took out more or fewer entries ends the walk with 0.
    if (chain->num_entry() + faces.num_entry() != n) return 0;
  }
  return 1;
}

// The midpoint is tested as well as the ends because a half circle from a sphere's section can
// start and end on the axis while its middle lies a radius away.
int IfrIsEdgeOnAxis(const MOD_EDGE* edge, const FRUnitVector* axis,
                    const FRPosition* axisPosition) {
  return edge->start_pos().is_on_line(*axis, *axisPosition) &&
                 edge->end_pos().is_on_line(*axis, *axisPosition) &&
                 edge->mid_pos().is_on_line(*axis, *axisPosition)
             ? 1
             : 0;
}

// An entry of -1 counts as an empty slot and never matches, not even a key of -1. A null array
// gives false.
bool IfrContainsValue(const int* values, int count, int key) {
  for (int i = 0; values && i < count; ++i) {
    if (values[i] != -1 && values[i] == key) return true;
  }
  return false;
}

// The index is a position in the given list and is written only on success.
bool IfrFindAdjacentFaceIndex(const MOD_FACE* face, const MODENT_LIST* faces, int* index) {
  for (int i = 0; i < faces->num_ents(); ++i) {
    if (face->find_common_coedge_location(MOD_FACE(faces->get(i))) != -1) {
      *index = i;
      return true;
    }
  }
  return false;
}

// Grows a reached set from the first face, moving one adjacent face at a time out of the remaining
// ones. A round that moves nothing means a separate piece is left. An empty list or a single face
// counts as connected.
bool IfrAreFacesConnected(const MODENT_LIST* faces) {
  if (faces->num_ents() <= 1) return true;
  MODENT_LIST reached, remaining = *faces;
  reached.push(remaining.get(0));
  (void)remaining.remove(remaining.get(0));
  while (remaining.num_ents() > 0) {
    bool moved = false;
    // The scan ends after one move, because the removal shifts the positions in the remaining list
    // and the index just found no longer holds.
    for (int i = 0; i < reached.num_ents() && !moved; ++i) {
      const MOD_FACE face(reached.get(i));
      int index = -1;
      if (IfrFindAdjacentFaceIndex(&face, &remaining, &index)) {
        reached.push(remaining.get(index));
        (void)remaining.remove(remaining.get(index));
        moved = true;
      }
    }
    if (!moved) return false;
  }
  return true;
}

// Every side is a straight line, so the radii and centres are mere placeholders of matching
// length. BuildProfilePlane passes n as 4 with five points, the fifth repeating the first to close
// the outline.
bool IfrRevolveUtil::MakePolygonSheet(int n, const FRPosition* points, FRUnitVector normal,
                                      MOD_BODY* sheet) const {
  std::vector<mil_curve_type> kinds(static_cast<size_t>(n), mil_curve_line);
  std::vector<double> radii(static_cast<size_t>(n), 0.0);
  std::vector<FRPosition> centres(static_cast<size_t>(n));
  *sheet = MIL_MODELER::mil_modeler.CreateSheetBody(n, points, normal, kinds.data(), radii.data(),
                                                    centres.data());
  return !sheet->isNULL();
}

// Builds a rectangle with one side on the axis, reaching out to one side only, so it cuts a
// revolved face as a half-plane would. Its direction goes through a reference point p, which is
// chosen at the middle of an end arc so that the sheet meets a partial revolution inside its sweep
// and not at its border; q is the foot of p on the axis.
bool IfrRevolveUtil::BuildProfilePlane(AFRList<int>* faces, FRUnitVector axis,
                                       FRPosition axisPosition, MOD_BODY* plane) const {
  if (!faces || faces->num_entry() == 0) return false;
  const auto foot = [&](const FRPosition& p) { return p.project(axisPosition, axis); };
  FRBox box;
  for (int i = 0; i < faces->num_entry(); ++i) {
    const FRBox faceBox = MOD_FACE((*faces)[i]).get_box();
    // The first box is assigned and not merged, so that a default box adds nothing to the union.
    box = i == 0 ? faceBox : (box | faceBox);
  }
  FRPosition p, q;
  double best = 0.0;
  bool firstEntry = true;
  for (int i = 0; i < faces->num_entry(); ++i) {
    const MOD_FACE face((*faces)[i]);
    MILSurfaceType type = MIL_SURFACE_UNKNOWN;
    int simplified = 0;
    (void)MILFace(face.data()).GetSimplifiedSurfaceType2(type, simplified);
    // A lone sphere or torus takes its reference from a vertex of its outer loop, or from the face
    // point nearest the origin when it has no such loop.
    if (faces->num_entry() == 1 && (type == MIL_SURFACE_SPHERE || type == MIL_SURFACE_TORUS)) {
      const MOD_LOOP outer = face.external_loop();
      p = !outer.isNULL() && !outer.start().isNULL() ? outer.start().start_pos()
                                                     : face.get_closest_point(FRPosition());
      q = foot(p);
      // A reference on the axis gives no direction outwards, so a second point is tried from
      // another place.
      if (p == q) {
        p = face.get_closest_point(FRPosition(1.0, 1.0, 1.0));
        q = foot(p);
      }
      continue;
    }
    MODENT_LIST ends;
    (void)IfrGetEndCoedgesOfFace(face, ends, axisPosition, axis);
    const bool planar = IfrSurfaceKind(face.data()) == MIL_SURFACE_PLANE;
    bool any = false;
    for (int k = 0; k < ends.num_ents(); ++k) {
      const MOD_COEDGE coedge(ends.get(k));
      FRPosition centre;
      // On a planar face the straight sides have no sweep about the axis, so only its circular
      // arcs along the axis are considered.
      if (planar && !OnCircleAlong(coedge, axis, centre)) continue;
      any = true;
      const double d = IfrArcSweepAngle(coedge.start_pos(), coedge.end_pos(), coedge.mid_pos(),
                                        axisPosition, axis);
      // The smallest sweep wins, but a best of zero is replaced by whatever comes next. Sweeps of
      // 0, 1.57 and 3.14 in that order leave 1.57, with p at the middle of that arc.
      if (firstEntry || best == 0.0 || d < best) {
        best = d;
        p = coedge.mid_pos();
      }
      firstEntry = false;
    }
    // A face that yields no end coedges falls back to a point on the first face of the list.
    if (!any && ends.num_ents() == 0) p = MOD_FACE((*faces)[0]).getPointOnFace();
    q = foot(p);
  }
  double angle = 0.0;
  // When the angle cannot be measured directly, the coaxial circles may give a better reference.
  // Their middle point is used only for a true partial turn, strictly between zero and a full
  // circle.
  if (!MeasureRevolveAngle(faces, &axisPosition, &axis, &angle)) {
    FRPosition start, end, middle;
    if (AngleFromCoaxialCircles(faces, &axisPosition, &axis, &angle, &start, &end, &middle) &&
        FR_RESABS < angle && angle < kTwoPi - FR_RESABS) {
      p = middle;
      q = foot(p);
    }
  }
  // The diagonal of the joint box sets the size: with 0.1 m the sheet runs 0.4 m along the axis,
  // centred on q, and 0.2 m outwards.
  const double d = box.low().distance(box.high());
  FRUnitVector r = normalise(p - q);
  if (r == FRNullVector) {
    // The reference lies on the axis: any direction across it serves.
    r = normalise(FRVector(axis) * FRVector(1.0, 0.0, 0.0));
    // The first product vanishes for an axis along X. An axis of (1, 0, 0) then gets (0, 0, 1)
    // from the product with Y.
    if (r == FRNullVector) r = normalise(FRVector(axis) * FRVector(0.0, 1.0, 0.0));
  }
  const FRVector along = 2.0 * d * FRVector(axis);
  const FRVector out = 2.0 * d * FRVector(r);
  const FRPosition h1 = q + along, h2 = q - along, h3 = h2 + out, h4 = h1 + out;
  const FRPosition corners[5] = {h1, h2, h3, h4, h1};
  return MakePolygonSheet(4, corners, normalise(FRVector(axis) * FRVector(r)), plane);
}

// Grows the chain at both ends until all edges are placed, and returns 0 when a gap remains; the
// ordered list may then be partly filled. Edges join by equal end points whichever way they run.
int IfrRevolveUtil::ChainEdgesByEndPoints(MODENT_LIST* edges, MODENT_LIST* ordered) const {
  const int n = edges ? edges->num_ents() : 0;
  if (n < 1) return 0;
  MODENT_LIST left;
  for (int i = 0; i < n; ++i) left.add(edges->get(i));
  // This check relies on add refusing an entry already held: a shorter list means the input
  // repeated an edge.
  if (left.num_ents() < n) return 0;
  ordered->push(left.get(0));
  (void)left.remove(left.get(0));
  const auto meets = [](const MOD_EDGE& a, const MOD_EDGE& b) {
    return a.start_pos() == b.start_pos() || a.start_pos() == b.end_pos() ||
           a.end_pos() == b.start_pos() || a.end_pos() == b.end_pos();
  };
  bool placed = true;
  while (ordered->num_ents() < n && placed) {
    placed = false;
    const MOD_EDGE first(ordered->get(0));
    const MOD_EDGE last(ordered->get(ordered->num_ents() - 1));
    // Read before the inner loop, so a chain of one edge takes just one neighbour in its first
    // round. From then on the first and last edges differ, and each round adds at most one edge at
    // either end before both are read again.
    const bool several = ordered->num_ents() > 1;
    bool front = false, back = false;
    for (int i = 0; i < left.num_ents() && !(front && back); ++i) {
      const MOD_EDGE edge(left.get(i));
      if (!front && meets(edge, first)) {
        (void)left.remove(edge.data());
        if (ordered->num_ents() == 1) {
          ordered->push(edge.data());
        } else {
          ordered->insert(edge.data(), 0);
        }
        front = placed = true;
      } else if (several && !back && meets(edge, last)) {
        (void)left.remove(edge.data());
        ordered->push(edge.data());
        back = placed = true;
      }
    }
  }
  return ordered->num_ents() == n ? 1 : 0;
}

// The faces and edges must run in parallel, entry i of one belonging to entry i of the other. Each
// ordered edge is looked up in the edge list, and the face at that position is taken.
int IfrRevolveUtil::OrderFacesByEdges(const AFRList<int>& faces, const MODENT_LIST& edges,
                                      const MODENT_LIST& ordered, AFRList<int>& out) const {
  if (edges.num_ents() != ordered.num_ents() || faces.num_entry() != edges.num_ents()) return 0;
  for (int i = 0; i < ordered.num_ents(); ++i) {
    int at = 0;
    // An edge that is not found leaves the output short, which the final count turns into 0.
    if (!edges.find(ordered.get(i), &at)) break;
    out.add(faces[at]);
  }
  return out.num_entry() == faces.num_entry() ? 1 : 0;
}

// Profile road: the faces go to AFRRevProfile, its sketch fills the parameters, and the solid is
// made from a sheet of that sketch. Late failures can leave a sheet or a solid behind, which
// Recognize clears before it tries the section road.
bool AFRRevFeature::RecognizeFromProfile(const AFRList<int>& faces, const FRVector* axis) {
  FRUnitVector working;
  bool all = false;
  // Without a given axis every face must be of a revolved kind, because the working axis is then
  // the one read from the faces. A given direction replaces it below.
  if (!IfrGetFacesAxis(faces, &working, &all) || (!all && !axis)) return false;
  std::vector<MOD_FACE> array;
  for (int i = 0; i < faces.num_entry(); ++i) array.emplace_back(faces[i]);
  if (axis) working = normalise(*axis);
  const AFRRevProfile profile(array.data(), static_cast<int>(array.size()), working);
  if (!profile.IsValid()) return false;
  AFRRevProfileSketch sketch = profile.GetSketch();
  // The old sketch is freed and nulled before MakeSketch receives the pointer, so a failure there
  // cannot leave the destructor a freed sketch to delete again.
  delete m_sketch;
  m_sketch = nullptr;
  if (!sketch.MakeSketch(m_sketch)) return false;
  if (m_param && sketch.GetAxisLine()) {
    const double angle = sketch.GetAngle();
    const FRUnitVector direction = sketch.GetAxisDirection();
    // The qualified call picks EAFRSegment's own version, bypassing an override if the call is
    // virtual.
    const EAFRVertex start = sketch.GetAxisLine()->EAFRSegment::GetStartVertex();
    const EAFRVertex end = sketch.GetAxisLine()->EAFRSegment::GetEndVertex();
    double c[3] = {direction.x(), direction.y(), direction.z()};
    m_param->SetAngle(&angle);
    m_param->SetAxis(&c[0], &c[1], &c[2]);
    double s[3] = {start.GetCoordinate(0), start.GetCoordinate(1), start.GetCoordinate(2)};
    double e[3] = {end.GetCoordinate(0), end.GetCoordinate(1), end.GetCoordinate(2)};
    m_param->SetAxisStart(&s[0], &s[1], &s[2]);
    m_param->SetAxisEnd(&e[0], &e[1], &e[2]);
    // The axis position is set to the end point of the axis line, not its start.
    m_param->SetAxisPosition(&e[0], &e[1], &e[2]);
  }
  if (!m_sketch) return false;
  m_sheet = m_sketch->CreateProfileSheetBody(nullptr, FRNullVector);
  if (m_sheet.isNULL()) return false;
  // A second sheet is made for the solid, so that deleting it afterwards leaves m_sheet in place.
  MOD_BODY second = m_sketch->CreateProfileSheetBody(nullptr, FRNullVector);
  SetSolid(new EAFRRevSolid(second, m_param));
  DeleteBody(second);
  return GetSolid()->GetBody() != 0;
}

// Tries the profile road first, except for a groove, then the section road. The face list is
// edited in place once the section road has run, even when the result is a failure, whereas
// AddFaces has already taken the full list.
bool AFRRevFeature::Recognize(AFRList<int>& faces, const FRVector* axis,
                              const FRPosition* axisPosition, const AFRList<int>* picked,
                              const AFRList<int>* /*capping*/, int groove) {
  if (!IfrHasRevolvedFace(faces)) return false;
  AddFaces(faces);
  AFRList<int> chain;
  (void)IfrOrderFacesByAdjacency(faces, &chain);
  FRUnitVector workingAxis;
  FRPosition workingPosition;
  // The section road needs direction and point together. With a direction alone the working axis
  // stays null, and BuildProfileSheet reads both from the faces.
  if (axis && axisPosition) {
    workingAxis = normalise(*axis);
    workingPosition = *axisPosition;
  }
  AFRList<int> revolved;
  for (int i = 0; i < faces.num_entry(); ++i) {
    FRUnitVector unused;
    // Planar faces drop out here, because they have no axis of revolution.
    if (IfrGetRevolveAxis(faces[i], &unused, nullptr)) revolved.append(faces[i]);
  }
  if (!groove && RecognizeFromProfile(revolved, axis)) return true;
  // What a failed profile road made belongs to nobody.
  DeleteBody(m_sheet);
  // The body has to be deleted while the solid can still name it; clearing the solid first would
  // lose the handle.
  if (GetSolid() && GetSolid()->GetBody() != 0) {
    MOD_BODY made(GetSolid()->GetBody());
    DeleteBody(made);
  }
  SetSolid(nullptr);
  double angle = 0.0;
  m_sheet = BuildProfileSheet(&chain, &angle, &workingAxis, &workingPosition, picked, groove);
  AFRList<int> kept;
  // By now the chain also holds the split partners that BuildProfileSheet added, so pieces of a
  // split surface survive this filter. The input order is kept, and partners that were not in the
  // input are not added.
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (chain.find(faces[i])) kept.append(faces[i]);
  }
  faces = kept;
  if (m_sheet.isNULL() || m_sheet.check() != 1) {
    DeleteBody(m_sheet);
    return false;
  }
  if (m_param) {
    double a[3] = {workingAxis.x(), workingAxis.y(), workingAxis.z()};
    double p[3] = {workingPosition.x(), workingPosition.y(), workingPosition.z()};
    m_param->SetAngle(&angle);
    m_param->SetAxis(&a[0], &a[1], &a[2]);
    m_param->SetAxisPosition(&p[0], &p[1], &p[2]);
  }
  // The solid is built from a copy, which is then deleted, while m_sheet stays with the record.
  MOD_BODY copy = m_sheet.copy();
  SetSolid(new EAFRRevSolid(copy, m_param));
  DeleteBody(copy);
  return GetSolid()->GetBody() != 0;
}

// Cuts each face with the half-plane, chains the section edges into a profile, measures the angle
// and turns the profile to the start of the sweep. A null body means failure. The caller gets the
// sheet to delete, and the face list is replaced by the section faces with their split partners.
MOD_BODY AFRRevFeature::BuildProfileSheet(AFRList<int>* faces, double* angle, FRUnitVector* axis,
                                          FRPosition* axisPosition, const AFRList<int>* picked,
                                          int groove) {
  // The first face with a real axis decides. Spheres are passed over because theirs is null, so a
  // set of spheres alone ends here.
  if (*axis == FRNullVector) {
    for (int i = 0; i < faces->num_entry(); ++i) {
      FRUnitVector a;
      FRPosition p;
      if (IfrGetRevolveAxis((*faces)[i], &a, &p) && !(a == FRNullVector)) {
        *axis = a;
        *axisPosition = p;
        break;
      }
    }
    if (*axis == FRNullVector) return MOD_BODY();
  }
  const IfrRevolveUtil util;
  MOD_BODY plane;
  if (!util.BuildProfilePlane(faces, *axis, *axisPosition, &plane)) return MOD_BODY();
  const FRUnitVector normal = plane.face().planar_normal();
  MODENT_LIST sheets, imprinted;
  // Every return from here on must run this. It also has to wait until the profile is built, since
  // the section edges live on the bodies it deletes.
  const auto cleanUp = [&] {
    for (int i = 0; i < sheets.num_ents(); ++i) {
      MOD_BODY sheet(sheets.get(i));
      DeleteBody(sheet);
    }
    for (int i = 0; i < imprinted.num_ents(); ++i) {
      MOD_BODY copy(imprinted.get(i));
      DeleteBody(copy);
    }
    DeleteBody(plane);
  };
  // Section edges and the face each came from, entry by entry.
  MODENT_LIST edges;
  AFRList<int> edgeFaces, cut;
  for (int i = 0; i < faces->num_entry(); ++i) {
    const MOD_BODY sheet = MOD_FACE((*faces)[i]).make_sheet();
    if (sheet.isNULL()) continue;
    sheets.push(sheet.data());
    MODENT_LIST found;
    (void)plane.intersection_edges(sheet, found);
    for (int k = 0; k < found.num_ents(); ++k) {
      edges.push(found.get(k));
      edgeFaces.push((*faces)[i]);
      const int copy = BodyOfEdge(found.get(k));
      // Several edges can lie on one copy, which must be deleted only once, so it goes in with add
      // and not push. The plane is left out because cleanUp deletes it separately.
      if (copy != 0 && copy != plane.data()) imprinted.add(copy);
    }
    if (found.num_ents() > 0) cut.add((*faces)[i]);
  }
  // The section must give as many edges as there are faces: five faces with four edges are
  // refused. Edges on the axis still count at this point.
  if (edges.num_ents() != faces->num_entry()) {
    cleanUp();
    return MOD_BODY();
  }
  // An edge on the axis sweeps out no surface, so it goes, together with its face entry to keep
  // both lists parallel. Running backwards keeps the positions still to be visited valid.
  for (int i = edges.num_ents() - 1; i >= 0; --i) {
    const MOD_EDGE edge(edges.get(i));
    if (IfrIsEdgeOnAxis(&edge, axis, axisPosition)) {
      (void)edges.remove(edges.get(i));
      edgeFaces.remove_index(i);
    }
  }
  MODENT_LIST ordered;
  if (!util.ChainEdgesByEndPoints(&edges, &ordered)) {
    cleanUp();
    return MOD_BODY();
  }
  AFRList<int> sectionFaces;
  const int byEdges = util.OrderFacesByEdges(edgeFaces, edges, ordered, sectionFaces);
  int closed = 0;
  (void)CheckConnectivity(ordered, closed);
  // If the faces cannot be put in chain order, they stay in the order of the cuts; the count below
  // still demands one face for each edge.
  if (!byEdges) sectionFaces = edgeFaces;
  if (ordered.num_ents() != sectionFaces.num_entry()) {
    cleanUp();
    return MOD_BODY();
  }
  MOD_BODY profile = IfrBuildProfileSheetFromSection(ordered, sectionFaces, normal, closed, *axis,
                                                     *axisPosition, picked, groove);
  // The half-plane may cut only one piece of a split surface. Adding the partners lets the angle
  // be measured over all of them.
  AFRList<int> extended;
  for (int i = 0; i < faces->num_entry(); ++i) {
    if (!sectionFaces.find((*faces)[i])) continue;
    AFRList<int> set;
    if (IfrSurfaceKind((*faces)[i]) == MIL_SURFACE_PLANE) {
      (void)CollectCoplanarFaces(MOD_FACE((*faces)[i]), set);
    } else {
      (void)CollectSameSurfaceFaces(MOD_FACE((*faces)[i]), set);
    }
    AddAll(extended, set);
  }
  *faces = extended;
  if (profile.isNULL() || profile.check() != 1) {
    DeleteBody(profile);
    cleanUp();
    return MOD_BODY();
  }
  FRPosition start, end, middle;
  MOD_COEDGE arc;
  (void)IfrAngleFromFaceArcs(*faces, *axis, *axisPosition, &arc, angle);
  double working = 0.0;
  (void)util.AngleFromBoundaries(faces, &working, axisPosition, axis, &start, &end, &middle);
  // The angle from the boundaries is discarded; that call serves for its start, end and middle
  // points.
  working = 0.0;
  if (util.MeasureRevolveAngle(faces, axisPosition, axis, &working)) {
    // A measured angle near zero is still accepted here, while the circles tried next must give a
    // clearly positive one. Failing both, the angle from the face arcs stands.
    if (working > -FR_RESABS) *angle = working;
  } else if (util.AngleFromCoaxialCircles(faces, axisPosition, axis, &working, &start, &end,
                                          &middle) &&
             working > FR_RESABS) {
    *angle = working;
  }
  // The profile is turned only for a partial revolution; at zero or a full turn it stays where it
  // was cut.
  if (std::fabs(*angle) > FR_KERN_RESNOR && *angle < 2.0 * FR_PI - FR_RESABS) {
    const auto onPlane = [&](const FRPosition& p) {
      return p.project_on_plane(*axisPosition, *axis);
    };
    FRPosition ps = onPlane(start), pm = onPlane(middle), pe = onPlane(end);
    const FRUnitVector ds = normalise(ps - *axisPosition), dm = normalise(pm - *axisPosition);
    const FRUnitVector de = normalise(pe - *axisPosition);
    // Start and end are put in order so that the sweep runs right-handed about the axis. At half a
    // turn their product vanishes, so the middle point decides instead. Above half a turn the
    // product must point against the axis: with a sweep of 270 degrees, directions at 0 and 90 are
    // swapped, to run from 90 on to 360.
    if (std::fabs(*angle - FR_PI) < FR_RESABS) {
      if (parallel(normalise(ds * dm), *axis) == -1) std::swap(ps, pe);
    } else if (*angle > FR_PI + FR_RESABS) {
      if (parallel(normalise(ds * de), *axis) == 1) std::swap(ps, pe);
    } else if (*angle < FR_PI - FR_RESABS) {
      if (parallel(normalise(ds * de), *axis) == -1) std::swap(ps, pe);
    }
    const FRPosition point = onPlane(profile.face().getPointOnFace());
    const FRPosition f = ps.project(*axisPosition, *axis);
    const FRUnitVector a = normalise(ps - f), b = normalise(point - f);
    double t = 0.0;
    (void)b.angle(a, t);
    // At zero the profile is already in place, and at half a turn either sense leads to the same
    // spot.
    if (std::fabs(t) > FR_KERN_RESNOR && std::fabs(t - FR_PI) >= FR_RESABS) {
      const int sense = parallel(normalise(b * a), *axis);
      // The angle between two directions has no sign, so a start lying behind the profile is
      // reached the long way round: from 135 to 90 degrees, t goes from 45 to 315, and 135 plus
      // 315 is 90 again.
      if (sense == -1) t = kTwoPi - t;
      if (sense == 0) t = 0.0;
    }
    (void)profile.transform(GetRotateTransf(t, *axisPosition, *axis));
  }
  cleanUp();
  return profile;
}
