/*
 * Cuts a volume feature's faces along the enlarged surfaces of its base faces. ScribeFeature picks
 * base faces from the feature's boundary, ScribeLocal imprints each one's sheet onto the feature
 * faces, and RecreateFeature drops the faces that still reach outside. The tags of the imprinted
 * edges, gathered in one list, tie these steps together: an edge in that list counts as a proper
 * border of the feature. The feature's own face list carries the split pieces from step to step.
 */
#include "suppress/FRScriber.h"

#include "base/geometry/FRBox.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRParBox.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRVertexUtil.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"
#include "suppress/detail/ListIndex.h"

#include <algorithm>
#include <memory>

using fr::suppress::detail::EntitiesOf;

namespace {

// A surface reported as unbounded in a direction: the kernel gives such ranges as +-1e6.
constexpr double kUnboundedParameter = 1e5;

void DeleteSets(AFRList<FRScribeSet*>& sets) {
  for (int i = 0; i < sets.num_entry(); ++i) delete sets[i];
  sets.clear();
}

AFRList<int> TagsOf(const MODENT_LIST& list) {
  AFRList<int> tags;
  for (int i = 0; i < list.num_ents(); ++i) tags.push(list.get(i));
  return tags;
}

// The body's box grown on every side by its own diagonal: room enough round the part
// whatever its unit.
FRBox GrownBox(const MOD_BODY& body) {
  FRBox box = body.get_box();
  box.expand(box.low().distance(box.high()));
  return box;
}

// The surface's parameter range, its unbounded directions cut to what the box's corners
// reach on the surface.
FRParBox BoundedRange(const MOD_SURFACE& surface, const FRBox& box) {
  FRParBox range;
  (void)surface.getUVRange(range);
  // Starting inverted lets the first projected corner set both limits. If no corner projects, low
  // stays above high, and cut then keeps the range unchanged.
  double lo[2] = {1e300, 1e300};
  double hi[2] = {-1e300, -1e300};
  const FRPosition a = box.low();
  const FRPosition b = box.high();
  for (int i = 0; i < 8; ++i) {
    const FRPosition corner(i & 1 ? b.x() : a.x(), i & 2 ? b.y() : a.y(), i & 4 ? b.z() : a.z());
    FRPosition on;
    double uv[2] = {0.0, 0.0};
    if (!surface.GetClosestPoint(corner, on) || !surface.param(on, uv)) continue;
    for (int k = 0; k < 2; ++k) {
      lo[k] = std::min(lo[k], uv[k]);
      hi[k] = std::max(hi[k], uv[k]);
    }
  }
  const FRInterval u = range.u_range();
  const FRInterval v = range.v_range();
  // Each end is judged on its own. A range of -1e6 to 1e6 with corners reaching -20 to 30 becomes
  // -20 to 30, while 0 to 6.28 passes through as it is.
  auto cut = [](const FRInterval& r, double low, double high) {
    if (low > high) return r;
    const double l = r.low() < -kUnboundedParameter ? low : r.low();
    const double h = r.high() > kUnboundedParameter ? high : r.high();
    return FRInterval(l, h);
  };
  return FRParBox(cut(u, lo[0], hi[0]), cut(v, lo[1], hi[1]));
}

}  // namespace

// Works in two rounds: the secondary base faces are imprinted only when the primary ones did not
// give a face list that RecreateFeature accepts.
int FRScriber::ScribeFeature(FRVolumeFeature* feature, const FRScribeControls& controls) {
  m_controls = controls;
  AFRList<FRScribeSet*> primary, secondary;
  (void)GetScribeSets(feature, primary, secondary);
  if (primary.num_entry() == 0) {
    DeleteSets(secondary);
    return 1;
  }
  AFRList<int> created;
  for (int i = 0; i < primary.num_entry(); ++i) (void)ScribeLocal(feature, primary[i], created);
  int ok = RecreateFeature(feature, created);
  if (!ok) {
    for (int i = 0; i < secondary.num_entry(); ++i) {
      AFRList<int> more;
      (void)ScribeLocal(feature, secondary[i], more);
      created.add(more);
    }
    // RecreateFeature writes to the feature only on success, so this second try still starts from
    // all the split pieces that ScribeLocal added.
    ok = RecreateFeature(feature, created);
  }
  DeleteSets(primary);
  DeleteSets(secondary);
  return ok;
}

// Base faces picked by the base or concavity test become primary, the others on the boundary
// secondary. Without a candidate both lists stay as they were and the result is 0. The caller owns
// the sets.
int FRScriber::GetScribeSets(FRVolumeFeature* feature, AFRList<FRScribeSet*>& primary,
                             AFRList<FRScribeSet*>& secondary) {
  if (!feature) return 0;
  const std::unique_ptr<AFRList<int>> boundary(FRFeatureUtil().GetBoundaryCoedges(feature));
  if (!boundary) return 0;
  const AFRList<int>& b = *boundary;
  const int n = b.num_entry();
  // This copy is a worklist: a base face is removed once it has a set, so that a later candidate
  // or the secondary pass does not take it again.
  AFRList<int> bases = feature->GetBaseFaces();
  AFRList<int> candidates;
  if (m_controls.GetScribeBase() != 0) {
    for (int i = 0; i < n; ++i) {
      const MOD_COEDGE g(b[i]);
      // The boundary is read as a cycle: with n = 4 the coedge at 3 is paired with the one at 0.
      // The partner coedge is stored because it is the one lying on the base face.
      const MOD_COEDGE h(b[(i + 1) % n]);
      const bool gBase = bases.find(g.owner_face_partner().data()) != 0;
      const bool hBase = bases.find(h.owner_face_partner().data()) != 0;
      if (gBase && !hBase) candidates.add(g.partner().data());
      if (hBase && !gBase) candidates.add(h.partner().data());
    }
  }
  if (m_controls.GetScribeConcavity() != 0) {
    FRVertexUtil vertexUtil;
    for (int i = 0; i < n; ++i) {
      const MOD_COEDGE w(b[i]);
      const MOD_COEDGE u(b[(i + 1) % n]);
      if (w.owner_face().data() == u.owner_face().data()) continue;
      // The end of w is tested first and the start of u only if that is not concave, so one corner
      // yields at most one candidate.
      if (vertexUtil.GetVertexConvexity(w, w.next()) == FR_CONVEXITY_CONCAVE) {
        candidates.add(w.partner().data());
      } else if (vertexUtil.GetVertexConvexity(u.previous(), u) == FR_CONVEXITY_CONCAVE) {
        candidates.add(u.partner().data());
      }
    }
  }
  if (candidates.num_entry() == 0) return 0;
  for (int i = 0; i < candidates.num_entry(); ++i) {
    const MOD_COEDGE c(candidates[i]);
    const int face = c.owner_face().data();
    // The concavity test accepts whatever face lies outside the corner, so those that are not base
    // faces are filtered out here.
    if (bases.find(face)) {
      primary.push(new FRScribeSet(face, c.data()));
      (void)bases.remove(face);
    }
  }
  for (int i = 0; i < n; ++i) {
    const MOD_COEDGE c(b[i]);
    const int face = c.owner_face_partner().data();
    if (bases.find(face)) {
      secondary.push(new FRScribeSet(face, c.partner().data()));
      (void)bases.remove(face);
    }
  }
  return 1;
}

// On failure sheet is left untouched. On success the new body is the caller's to delete.
int FRScriber::ExtendFaceToSurface(const MOD_FACE& face, MOD_BODY& sheet) {
  const MOD_SURFACE surface = face.geometry();
  if (surface.isNULL()) return 0;
  // A plane or cylinder is unbounded: a sheet over the whole of it cannot be made, so it
  // reaches as far round the part as the tools do.
  const FRParBox range = BoundedRange(surface, GrownBox(face.body()));
  MOD_BODY made;
  if (!MIL_MODELER::mil_modeler.CreateSheetFromSurface(surface, range, made) || made.isNULL()) {
    return 0;
  }
  if (made.num_faces() != 1) {
    (void)made.delete_body();
    return 0;
  }
  sheet = made;
  return 1;
}

// Cuts the base face's enlarged sheet with the grown box and the enlarged neighbouring base faces,
// then picks the piece next to the feature. extended is part of sheet and is usable only while
// sheet lives. A 0 return can leave sheet set, and the caller must then delete it.
int FRScriber::ExtendBaseFace(const MOD_FACE& base, const AFRList<int>& bases,
                              const AFRList<int>& features, MOD_BODY& sheet, MOD_FACE& extended) {
  if (!ExtendFaceToSurface(base, sheet)) return 0;
  FRPosition p = base.getPointOnFace();
  MODENT_LIST tools;
  const MOD_BODY block =
      MIL_MODELER::mil_modeler.create_body_from_box(FRUnitVector(0, 0, -1), GrownBox(base.body()));
  if (!block.isNULL()) tools.push(block.data());
  MODENT_LIST coedges;
  (void)base.GetAllCoedges(&coedges);
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE c(coedges.get(i));
    const MOD_COEDGE d = c.next();
    const bool cFeature = features.find(c.owner_face_partner().data()) != 0;
    const bool dFeature = features.find(d.owner_face_partner().data()) != 0;
    // Past this test exactly one of two consecutive coedges borders the feature: k is that one, m
    // the other.
    if (cFeature == dFeature) continue;
    const MOD_COEDGE k = cFeature ? c : d;
    const MOD_COEDGE m = cFeature ? d : c;
    const MOD_FACE g = m.owner_face_partner();
    if (!bases.find(g.data())) continue;
    // The middle of an edge shared with the feature marks the wanted piece, replacing the
    // arbitrary point taken at the start. With several such corners the last one decides.
    p = k.mid_pos();
    MOD_BODY other;
    if (ExtendFaceToSurface(g, other)) tools.push(other.data());
  }
  MODENT_LIST sheetFaces;
  (void)sheet.all_faces(sheetFaces);
  for (int i = 0; i < tools.num_ents(); ++i) {
    MODENT_LIST toolFaces, out1, out2, out3, out4;
    (void)MOD_BODY(tools.get(i)).all_faces(toolFaces);
    // Each imprint can split the sheet further, so its faces are read again before the next tool;
    // otherwise later tools would miss the new pieces.
    sheetFaces.clear();
    (void)sheet.all_faces(sheetFaces);
    (void)MIL_MODELER::mil_modeler.ImprintFaces(sheetFaces, toolFaces, out1, out2, out3, out4);
  }
  for (int i = 0; i < tools.num_ents(); ++i) (void)MOD_BODY(tools.get(i)).delete_body();
  sheetFaces.clear();
  (void)sheet.all_faces(sheetFaces);
  for (int i = 0; i < sheetFaces.num_ents(); ++i) {
    const MOD_FACE f(sheetFaces.get(i));
    if (f.isOnFace(p, 1) == 1) {
      extended = f;
      return 1;
    }
  }
  return 0;
}

// Imprints one base face's sheet and adds the split pieces to the feature's face list. created may
// have grown even when a failed imprint makes the result 0.
int FRScriber::ScribeLocal(FRVolumeFeature* feature, const FRScribeSet* set,
                           AFRList<int>& created) {
  if (!feature || !set) return 0;
  const AFRList<int> bases = feature->GetBaseFaces();
  AFRList<int> features = feature->GetFeatureFaces();
  if (features.num_entry() == 0) return 0;
  const MOD_BODY body = MOD_FACE(features[0]).body();
  // The pieces of split feature faces are the faces the imprint adds to the body: a split
  // face's new piece gets new tags for its coedges too, so it cannot be found from them.
  MODENT_LIST before;
  (void)body.all_faces(before);
  MOD_BODY sheet;
  MOD_FACE extended;
  if (!ExtendBaseFace(set->GetBaseFace(), bases, features, sheet, extended)) {
    if (!sheet.isNULL()) (void)sheet.delete_body();
    return 0;
  }
  MODENT_LIST target, out1, out2, out3, out4;
  target.push(extended.data());
  const int imprinted =
      MIL_MODELER::mil_modeler.ImprintFaces(target, EntitiesOf(features), out1, out2, out3, out4);
  (void)sheet.delete_body();
  AFRList<int> vertices;
  for (int i = 0; i < out2.num_ents(); ++i) {
    const MOD_EDGE e(out2.get(i));
    vertices.add(e.start_vertex().data());
    vertices.add(e.end_vertex().data());
    created.add(out2.get(i));
  }
  for (int i = 0; i < out4.num_ents(); ++i) vertices.add(out4.get(i));
  for (int i = 0; i < vertices.num_entry(); ++i) {
    MODENT_LIST edges;
    // Where four edges meet and three are already created, the fourth is taken as created too, so
    // GetVirtualFaces accepts it as a border. Edges added for earlier vertices count, so one
    // addition can lead to another.
    if (MOD_VERTEX(vertices[i]).all_edges(edges) != 4) continue;
    int count = 0;
    for (int j = 0; j < 4; ++j) count += created.find(edges.get(j)) ? 1 : 0;
    if (count == 3) created.add(TagsOf(edges));
  }
  if (!imprinted) return 0;
  MODENT_LIST after;
  (void)body.all_faces(after);
  for (int i = 0; i < after.num_ents(); ++i) {
    if (!before.find(after.get(i))) features.add(after.get(i));
  }
  feature->SetFeatureFaces(features);
  return 1;
}

int FRScriber::GetVirtualFaces(const AFRList<int>& features, const AFRList<int>& bases,
                               const AFRList<int>& created, AFRList<int>* out) {
  int result = 1;
  for (int i = 0; i < features.num_entry(); ++i) {
    MODENT_LIST coedges;
    (void)MOD_FACE(features[i]).GetAllCoedges(&coedges);
    for (int j = 0; j < coedges.num_ents(); ++j) {
      const MOD_COEDGE c(coedges.get(j));
      const int across = c.owner_face_partner().data();
      if (features.find(across) || bases.find(across) || created.find(c.edge().data())) continue;
      result = 0;
      if (!out) return 0;
      out->add(features[i]);
      break;
    }
  }
  return result;
}

// Removes the virtual faces once and tests the rest again, because a removed face is an outside
// face to its former neighbours. If A is removed and B meets A across an edge not in created, the
// second test gives 0; across a created edge B passes.
int FRScriber::RecreateFeature(FRVolumeFeature* feature, const AFRList<int>& created) {
  if (!feature) return 0;
  AFRList<int> faces = feature->GetFeatureFaces();
  const AFRList<int>& bases = feature->GetBaseFaces();
  AFRList<int> virtualFaces;
  int r = GetVirtualFaces(faces, bases, created, &virtualFaces);
  faces.remove(virtualFaces);
  // With no faces left the first result stands, so a feature whose faces were all virtual yields
  // 0.
  if (faces.num_entry() > 0) r = GetVirtualFaces(faces, bases, created, nullptr);
  if (r == 1) {
    feature->SetFeatureFaces(faces);
    (void)RemoveDanglingFaces(feature);
  }
  return r;
}

// The created list passed is empty, so imprinted edges excuse nothing here. The shortened face
// list is stored whatever the result.
int FRScriber::RemoveVirtualFaces(FRVolumeFeature* feature) {
  if (!feature) return 0;
  AFRList<int> faces = feature->GetFeatureFaces();
  AFRList<int> virtualFaces;
  const int r = GetVirtualFaces(faces, feature->GetBaseFaces(), AFRList<int>(), &virtualFaces);
  faces.remove(virtualFaces);
  feature->SetFeatureFaces(faces);
  return r;
}

// Only boundary coedges next to a base face are examined, with convexity taken at the edge's
// midpoint. Other volume types give no dangling faces.
int FRScriber::GetDanglingFaces(FRVolumeFeature* feature, AFRList<int>& out) {
  if (!feature) return 0;
  const std::unique_ptr<AFRList<int>> boundary(FRFeatureUtil().GetBoundaryCoedges(feature));
  if (!boundary) return 0;
  const AFRList<int>& bases = feature->GetBaseFaces();
  const int type = feature->GetVolumeType();
  for (int i = 0; i < boundary->num_entry(); ++i) {
    const MOD_COEDGE c((*boundary)[i]);
    if (!bases.find(c.owner_face_partner().data())) continue;
    const mil_ed_convexity cls = c.edge_mid_convexity();
    if ((type == FR_VOLUME_PROTRUSION && cls == MIL_EDGE_CONVEX) ||
        (type == FR_VOLUME_DEPRESSION && cls == MIL_EDGE_CONCAVE)) {
      out.add(c.owner_face().data());
    }
  }
  return out.num_entry() > 0 ? 1 : 0;
}

// Here 1 means that faces were found to remove, the reverse of RemoveVirtualFaces, where 1 means
// there were none.
int FRScriber::RemoveDanglingFaces(FRVolumeFeature* feature) {
  if (!feature) return 0;
  AFRList<int> dangling;
  const int r = GetDanglingFaces(feature, dangling);
  AFRList<int> faces = feature->GetFeatureFaces();
  faces.remove(dangling);
  feature->SetFeatureFaces(faces);
  return r;
}
