// A sweep along a chain of path edges, and the profile sheets at its ends.

#include "param/sweep/GFCSweepRecognizer.h"

#include "geomutil/FRCoedgeUtil.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLVertex.h"
#include "param/FRSweepParameterizer.h"
#include "param/detail/FaceLists.h"
#include "param/detail/MadeEntities.h"
#include "param/detail/ProfileGeometry.h"
#include "param/sweep/detail/CommonDraft.h"

using fr::param::detail::AdjacentFaces;
using fr::param::detail::IsPlanar;
using fr::param::detail::PlanarNormal;
using fr::param::detail::MadeEntities;

namespace {

// The number of path edges meeting at the vertex.
int PathEdgesAt(const MOD_VERTEX& vertex, const AFRList<int>& path) {
  if (vertex.isNULL()) return 0;
  MODENT_LIST edges;
  (void)vertex.all_edges(edges);
  // Only path edges count, each once. A count of 1 marks a free end of the path, 2 an inner joint
  // or any vertex of a closed path.
  AFRList<int> distinct;
  for (int i = 0; i < edges.num_ents(); ++i) {
    if (path.find(edges.get(i))) distinct.add(edges.get(i));
  }
  return distinct.num_entry();
}

FRPosition PointOf(const MOD_VERTEX& vertex, const FRPosition& fallback) {
  // An edge without a vertex at that end, such as a ring edge, still has a position to fall back
  // on.
  return vertex.isNULL() ? fallback : vertex.get_point();
}

// The profile normal at an end of the path: the planar cap face's normal beyond the edge of
// the path edge's face that ends there, else the path's tangent.
FRUnitVector CapNormal(const MOD_EDGE& pathEdge, const FRPosition& at) {
  const MOD_FACE face = pathEdge.coedge().owner_face();
  MODENT_LIST edges;
  (void)face.all_edges(edges);
  MOD_EDGE cap;
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE edge(edges.get(i));
    // The path edge passes through the point too, so it has to be excluded; what remains is an
    // edge of the same face that bounds it at this end.
    if (edge.data() != pathEdge.data() && edge.is_on_edge(at) == 1) cap = edge;
  }
  if (!cap.isNULL()) {
    MOD_FACE first, second;
    cap.adjacent_faces(first, second);
    // One of the two faces at the cap edge is the path edge's own face, and the other is the cap.
    const MOD_FACE capFace = first.data() == face.data() ? second : first;
    if (!capFace.isNULL() && IsPlanar(capFace)) return PlanarNormal(capFace);
  }
  FRUnitVector tangent;
  (void)fr::param::detail::TangentAt(pathEdge.geometry(), at, tangent);
  return tangent;
}

}  // namespace

int GFCSweepRecognizer::BuildFromPathEdges(const AFRList<int>& path,
                                           const AFRList<FRRegion*>& regions,
                                           GFCSweepFeature*& feature) {
  const int n = path.num_entry();
  // Regions and path edges are matched by index, so the counts must agree: regions[0] supplies the
  // start profile and the last region the end profile.
  if (n == 0 || n != regions.num_entry()) return 0;
  const MOD_EDGE first(path[0]), last(path[n - 1]);
  MOD_VERTEX startVertex = first.start_vertex();
  for (const MOD_VERTEX& v : {first.start_vertex(), first.end_vertex()}) {
    // The free vertex starts the path, whichever way the first edge runs. For edges a-b and c-b
    // the start is a and the end is c. On a closed path no vertex is free, and the first edge's
    // own start vertex stays.
    if (PathEdgesAt(v, path) == 1) {
      startVertex = v;
      break;
    }
  }
  MOD_VERTEX endVertex = last.end_vertex();
  for (const MOD_VERTEX& v : {last.start_vertex(), last.end_vertex()}) {
    // With a single open edge both vertices are free, so the one already taken as the start must
    // be ruled out here.
    if (PathEdgesAt(v, path) == 1 && v.data() != startVertex.data()) {
      endVertex = v;
      break;
    }
  }
  const FRPosition start = PointOf(startVertex, first.start_pos());
  const FRPosition end = PointOf(endVertex, last.end_pos());
  const FRRegion* f0 = regions[0];
  const FRRegion* fl = regions[n - 1];

  FRUnitVector ns, ne;
  // A drafted sweep takes its profile normals from the extrusion directions of the grooves.
  // Without draft, the planar caps or the path tangents give them.
  if (!fr::param::sweep::IsDraftFree(m_commonDraft)) {
    (void)IsGroove(f0->GetFaces(), nullptr, &ns, nullptr);
    // When one region serves both ends its direction is reused, which saves a second groove test.
    if (f0 == fl) {
      ne = ns;
    } else {
      (void)IsGroove(fl->GetFaces(), nullptr, &ne, nullptr);
    }
  } else {
    ns = CapNormal(first, start);
    ne = CapNormal(last, end);
  }

  MadeEntities made;
  MOD_BODY startProfile, endProfile;
  (void)CreateProfileSheet(f0->GetFaces(), start, ns, startProfile);
  made.bodies.push_back(startProfile);
  (void)CreateProfileSheet(fl->GetFaces(), end, ne, endProfile);
  made.bodies.push_back(endProfile);

  AFRList<GFCSweepSketch*> sketches;
  for (int i = 0; i < n; ++i) {
    const MOD_EDGE edge(path[i]);
    // The feature's curves are deleted along with it on clean-up, so it gets copies; the curve of
    // the model's own edge must not be handed out.
    MOD_CURVE curve = edge.geometry().copy();
    // Sense 0 means the edge runs against its curve. The copy is reversed so that it runs from the
    // edge's start to its end, as the two points stored with it do, and the unreversed copy is
    // deleted.
    if (edge.sense() == 0 && !curve.isNULL()) {
      const MOD_CURVE reversed = curve.reverse();
      (void)curve.delete_curve();
      curve = reversed;
    }
    made.curves.push_back(curve);
    const FRPosition s = edge.start_pos(), e = edge.end_pos();
    sketches.push(new GFCSweepSketch(curve.data(), s.get_coords(), e.get_coords()));
  }
  feature = new GFCSweepFeature();
  feature->SetStartProfile(startProfile.data());
  feature->SetEndProfile(endProfile.data());
  feature->SetSketches(sketches);
  feature->SetStartPosition(start.get_coords());
  feature->SetEndPosition(end.get_coords());
  // Called last: until the feature holds every tag, made stays responsible for the bodies and
  // curves.
  made.Commit();
  return 1;
}

int GFCSweepRecognizer::CreateProfileSheet(const AFRList<int>& faces, const FRPosition& position,
                                           const FRUnitVector& normal, MOD_BODY& body) {
  if (faces.num_entry() == 0) return 0;
  FRUtilPocketFeature pocket;
  pocket.SetCreatedShellFaces(faces);
  // A closed ring of faces bounds the profile by itself. An open one needs the base face as the
  // shared face that closes it, and without one there is no profile.
  const int closed = IsClosedProfile(faces);
  AFRList<int> base;
  if (!closed) {
    if (!FindProfileBaseFace(faces, base)) return 0;
    pocket.SetSharedShellFaces(base);
  }
  FRSweepParameterizer parameterizer;
  const int option = closed;
  (void)parameterizer.CreateProfileSheetBody(&pocket, position, normal, body, option);
  // A profile that could not be made is not reported as made.
  return body.isNULL() ? 0 : 1;
}

int GFCSweepRecognizer::IsClosedProfile(const AFRList<int>& faces) {
  const int n = faces.num_entry();
  if (n == 2) {
    // Two faces forming a ring, such as two half cylinders, meet along two edges. Counting
    // neighbours as below would find only one for each, hence the separate test.
    return MOD_FACE(faces[0]).find_common_coedge_list(MOD_FACE(faces[1])).num_ents() == 2 ? 1 : 0;
  }
  // A single face that closes on itself, such as a full cylinder, has two outer loops, one at each
  // end.
  if (n == 1) return MOD_FACE(faces[0]).num_external_loops() == 2 ? 1 : 0;
  for (int i = 0; i < n; ++i) {
    const AFRList<int> adjacent = AdjacentFaces(MOD_FACE(faces[i]));
    int count = 0;
    for (int j = 0; j < adjacent.num_entry(); ++j) count += faces.find(adjacent[j]) ? 1 : 0;
    // In a ring each face has exactly two neighbours within the set. The four walls of a
    // rectangular pocket pass; with a wall, a floor and a wall, the outer two have one each and
    // the profile is open.
    if (count != 2) return 0;
  }
  return n > 0 ? 1 : 0;
}

int GFCSweepRecognizer::FindProfileBaseFace(const AFRList<int>& faces, AFRList<int>& base) {
  FRCoedgeUtil coedgeUtil;
  AFRList<int> candidates;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    const AFRList<int> adjacent = AdjacentFaces(face);
    int count = 0, neighbour = 0;
    for (int j = 0; j < adjacent.num_entry(); ++j) {
      if (faces.find(adjacent[j])) {
        ++count;
        neighbour = adjacent[j];
      }
    }
    // Only the two end faces of an open chain have a single neighbour in the set. In wall, floor,
    // wall, the floor has two and is skipped; a lone face has none, so it yields no base.
    if (count != 1) continue;
    // The open end of the chain: the face across from its edge with the neighbour.
    const MOD_COEDGE shared = face.find_common_coedge(MOD_FACE(neighbour));
    MODENT_LIST facing;
    coedgeUtil.GetOppositeFacingCoedges(shared, &facing, 0);
    // The edge across must be unique, or it would not be clear which edge is the open side.
    if (facing.num_ents() != 1) continue;
    const MOD_COEDGE opposite(facing.get(0));
    int candidate = opposite.owner_face().data();
    // The facing coedge may belong to the end face itself. The face wanted lies outside the set,
    // so its partner is taken then.
    if (faces.find(candidate)) candidate = opposite.owner_face_partner().data();
    // Pushed once per end, so that both ends reaching the same face still make the two entries
    // tested below.
    candidates.push(candidate);
  }
  if (candidates.num_entry() != 2) return 0;
  // The two ends may meet different faces, as when a slot splits the top in two, but these must
  // share the same geometry. The first then stands for both.
  if (MOD_FACE(candidates[0]).geometry_is_same(MOD_FACE(candidates[1])) != 1) return 0;
  base.add(candidates[0]);
  return 1;
}
