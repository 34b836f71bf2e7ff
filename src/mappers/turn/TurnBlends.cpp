// Coaxial fillets and chamfers: suppressed on the region body before recognition, then
// handed to the elements and grooves whose corners they round.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "blends/CflSession.h"
#include "features/CMfgGrooveFeature.h"
#include "features/CMfgTurnFeature.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "mappers/CMfgMillingFeatureParameterizer.h"
#include "mappers/CMfgTurnFeatureMapper.h"
#include "mappers/turn/TurnMapDetail.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "turn/TfrFeature.h"

#include <cmath>

using fr::mappers::turnmap::DeleteFeatureList;
using fr::mappers::turnmap::PlacementOf;
using fr::mappers::turnmap::PositionOf;

namespace {

// Gives an empty list for a null blend or one without data, so a failed FindSuppressedBlend can be
// passed straight in.
AFRList<int> BlendFaces(CflFeature* blend) {
  AFRList<int> out;
  if (blend && blend->GetFeatureData()) out = blend->GetFeatureData()->GetFaceList();
  return out;
}

// A null blend leaves out untouched; callers test the list for emptiness rather than the blend.
void MakeFillets(CflFeature* blend, CMfgList<CMfgObject*>& out) {
  if (!blend) return;
  AFRList<CflFeature*> one;
  one.push(blend);
  CMfgMillingFeatureParameterizer parameterizer;
  (void)parameterizer.CreateFilletFeatures(one, out);
}

}  // namespace

// Coaxial means that the surface's axis runs along m_Axis in either sense and that its point lies
// on the turning axis. With the axis along z and the reference at the origin, the point (0, 0, 5)
// gives the direction (0, 0, 1) and passes, while (3, 0, 5) gives a slanted direction and fails.
int CMfgTurnFeatureMapper::IsFaceCoaxial(int face) const {
  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  FRPosition p;
  FRUnitVector a;
  double d1 = 0.0, d2 = 0.0;
  if (!MOD_FACE(face).surf_params(type, simplified, p, a, d1, d2)) return 0;
  if (type != mil_surf_cone && type != mil_surf_sphere && type != mil_surf_torus &&
      type != mil_surf_other)
    return 0;
  if (!(a == m_Axis) && !(a == -m_Axis)) return 0;
  const FRVector d = p - m_RefPosition;
  // A point at the reference position is on the axis, but its offset is too short to give a
  // direction, so it is answered before normalising.
  if (d.len() < FR_RESABS) return 1;
  const FRUnitVector u = normalise(d);
  return u == m_Axis || u == -m_Axis ? 1 : 0;
}

// A recognised blend ends either in m_SuppressedBlends, where the later corner lookups find it, or
// in skipped, which is deleted here. The answer is 1 only when the suppression went through.
int CMfgTurnFeatureMapper::SuppressRegionBlends(int body, const AFRList<int>& regionFaces) {
  (void)CflInitializeSession();
  AFRList<CflFeature*> blends;
  (void)CflRecognizeFilletsAndChamfers(body, blends);
  AFRList<CflFeature*> kept, skipped;
  // A chamfer must be at 45 degrees to within 0.001 degrees, about 1.75e-5 radians: a half angle
  // of 45.0005 degrees is kept and 45.002 is not. A chamfer whose cone parameters cannot be read
  // is skipped too.
  const double tolerance = 0.001 * M_PI / 180.0;
  for (int i = 0; i < blends.num_entry(); ++i) {
    CflFeature* blend = blends[i];
    if (!blend) continue;
    const int face = blend->GetFeatureData() ? blend->GetFeatureData()->GetFace() : 0;
    bool keep = face != 0 && regionFaces.find(face) && IsFaceCoaxial(face);
    if (keep && blend->GetType() == CflChamfer) {
      FRPosition point;
      FRUnitVector axis;
      double radius = 0.0, halfAngle = 0.0;
      keep = MOD_FACE(face).get_analytic_cyl_params(point, radius, halfAngle, axis) &&
             halfAngle > M_PI / 4 - tolerance && halfAngle < M_PI / 4 + tolerance;
    }
    (keep ? kept : skipped).push(blend);
  }
  int suppressed = 0;
  if (kept.num_entry() > 0) {
    AFRList<CflChain*> chains;
    (void)CflChainChamfils(kept, chains);
    if (chains.num_entry() > 0) {
      // A body whose blends are still on must not be read as if they were gone.
      suppressed = CflSuppressChamfils(body, chains).IsOk() ? 1 : 0;
    }
    // Only the chains go here; the blends in kept are still needed below.
    CflDeleteChains(chains);
  }
  if (suppressed) {
    m_SuppressedBlends.add(kept);
  } else {
    // If nothing was suppressed, the kept blends are deleted with the rest, so that none is later
    // handed to a feature while its face is still on the body.
    skipped.add(kept);
  }
  CflDeleteFeatures(skipped);
  (void)CflTerminateSession();
  return suppressed;
}

// Finds the blend that rounds the corner between two faces, whichever order they come in. A face
// of 0 gives null, which callers rely on for a missing wall. The lookup can also change the blend:
// faces of its twins are added to its data, so a later BlendFaces returns both parts of a split
// ring.
CflFeature* CMfgTurnFeatureMapper::FindSuppressedBlend(int a, int b) {
  if (m_SuppressedBlends.num_entry() == 0 || a == 0 || b == 0) return nullptr;
  for (int i = 0; i < m_SuppressedBlends.num_entry(); ++i) {
    CflFeature* blend = m_SuppressedBlends[i];
    CflFeatureData* data = blend ? blend->GetFeatureData() : nullptr;
    if (!data) continue;
    // This is a local list, so joining the two sides does not alter the blend's own data.
    AFRList<int> springs = data->GetSpringFaces1();
    springs.add(data->GetSpringFaces2());
    if (!springs.find(a) || !springs.find(b)) continue;
    // A ring split in two has its twin suppressed as well; the twin rounds the same corner.
    if (MOD_FACE(a).num_external_loops() == 1 || MOD_FACE(b).num_external_loops() == 1) {
      AFRList<int> twins;
      CollectConcentricBlendFaces(blend, twins);
      for (int k = 0; k < twins.num_entry(); ++k) data->AddFace(twins[k]);
    }
    return blend;
  }
  return nullptr;
}

// Only the first edge of the blend's tree data is examined, and it must be a circle. The centre
// and radius may be read only when the answer is 1.
int CMfgTurnFeatureMapper::GetBlendCircle(CflFeature* blend, FRPosition& centre, double& radius) {
  CflTreeData* tree = blend ? blend->GetTreeData() : nullptr;
  if (!tree) return 0;
  const AFRList<int> edges = tree->GetEdgeList();
  if (edges.num_entry() == 0 || edges[0] == 0) return 0;
  const MOD_EDGE edge(edges[0]);
  if (edge.analytic_type() != mil_curve_circle) return 0;
  FRVector axis;
  return edge.getAnalyticCircleParams(centre, axis, radius) ? 1 : 0;
}

void CMfgTurnFeatureMapper::CollectConcentricBlendFaces(CflFeature* blend,
                                                        AFRList<int>& faces) const {
  FRPosition centre;
  double radius = 0.0;
  if (!GetBlendCircle(blend, centre, radius)) return;
  for (int i = 0; i < m_SuppressedBlends.num_entry(); ++i) {
    CflFeature* other = m_SuppressedBlends[i];
    if (!other || other == blend || !other->GetFeatureData()) continue;
    FRPosition c;
    double r = 0.0;
    if (!GetBlendCircle(other, c, r) || !(c == centre)) continue;
    // Twins share a centre and have radii that differ by less than FR_RESABS, in either direction.
    if (r - FR_RESABS < radius && radius < r + FR_RESABS) faces.add(BlendFaces(other));
  }
}

void CMfgTurnFeatureMapper::AttachBlend(CMfgTurnFeature* feature, CflFeature* blend,
                                        const FRPosition& position) {
  if (!feature || !blend) return;
  // The present faces are read and extended before being set again, so faces from an earlier blend
  // are kept.
  AFRList<int> fillets;
  feature->GetFilletFaces(fillets);
  fillets.add(BlendFaces(blend));
  feature->SetFilletFaces(fillets);
  double top[3];
  feature->GetTopRefPosition(top);
  CMfgList<CMfgObject*> made;
  MakeFillets(blend, made);
  // When no fillet feature comes out, the faces stay recorded above and the fillet features
  // already held remain in place.
  if (made.IsEmpty()) return;
  // The blend goes to the top side only if position coincides with the feature's top reference
  // position; anything else means the bottom.
  ReplaceElementFillets(feature, made, position == PositionOf(top) ? 1 : 0);
}

void CMfgTurnFeatureMapper::ReplaceElementFillets(CMfgTurnFeature* feature,
                                                  CMfgList<CMfgObject*>& fillets, int which) {
  if (!feature) return;
  // The fillets this feature held on that side are replaced, so they go.
  CMfgList<CMfgObject*> old;
  // The old list is fetched before the setter runs and deleted after it, so the feature does not
  // go on holding deleted fillets.
  if (which != 0) {
    feature->GetTopFillets(old);
    feature->SetTopFillets(fillets);
  } else {
    feature->GetBottomFillets(old);
    feature->SetBottomFillets(fillets);
  }
  DeleteFeatureList(old);
}

// Relies on the map that MapGrooveFillets has filled before its loop and clears after it. When
// several elements share the face, the last one listed is returned.
CMfgTurnFeature* CMfgTurnFeatureMapper::GetFaceOwnerFeature(int face) const {
  auto found = m_ElementsOfFace.find(face);
  if (found == m_ElementsOfFace.end() || found->second.empty()) return nullptr;
  return dynamic_cast<CMfgTurnFeature*>(found->second.back());
}

int CMfgTurnFeatureMapper::GetSharedVertexPosition(const TfrEdge& a, const TfrEdge& b,
                                                   FRPosition& out) {
  TfrVertex as, ae, bs, be;
  a.FillStartVertex(as);
  a.FillEndVertex(ae);
  b.FillStartVertex(bs);
  b.FillEndVertex(be);
  double v[4][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  as.GetPosition(v[0]);
  ae.GetPosition(v[1]);
  bs.GetPosition(v[2]);
  be.GetPosition(v[3]);
  const FRPosition pas = PositionOf(v[0]), pae = PositionOf(v[1]), pbs = PositionOf(v[2]),
                   pbe = PositionOf(v[3]);
  // The end of a is tried before its start, so if both of them meet b, the end wins.
  if (pae == pbe || pae == pbs)
    out = pae;
  else if (pas == pbe || pas == pbs)
    out = pas;
  return 1;
}

void CMfgTurnFeatureMapper::MapGrooveFillets(AFRList<TfrFeature*>& recognised,
                                             CMfgList<CMfgObject*>& grooves) {
  // The face index must exist before the loop, since AssignGrooveFillets looks up the neighbouring
  // elements in it.
  IndexElementFaces();
  int i = 0;
  auto pos = grooves.GetHeadPosition();
  while (pos) {
    CMfgObject* g = grooves.GetNext(pos);
    if (g && i < recognised.num_entry() && recognised[i])
      AssignGrooveFillets(recognised[i], dynamic_cast<CMfgFeature*>(g));
    // The index advances for null entries too, which keeps the two lists in step: groove 2 is
    // paired with recognised feature 2 even if groove 1 is null.
    ++i;
  }
  m_ElementsOfFace.clear();
}

void CMfgTurnFeatureMapper::AssignGrooveFillets(TfrFeature* recognised, CMfgFeature* feature) {
  auto* groove = dynamic_cast<CMfgGrooveFeature*>(feature);
  if (!recognised || !groove) return;
  auto edgeOf = [&](int index, TfrEdge& edge, int& face) {
    // A missing edge leaves face 0, for which FindSuppressedBlend finds nothing, so that side
    // simply gets no fillets.
    face = 0;
    if (index < 0) return false;
    recognised->FillEdge(edge, index);
    edge.GetFace(face);
    return true;
  };
  TfrEdge eb, el, er;
  int b = 0, wl = 0, wr = 0;
  (void)edgeOf(recognised->GetBottomIndex(), eb, b);
  const bool hasLeft = edgeOf(recognised->GetFirstWallIndex(), el, wl);
  const bool hasRight = edgeOf(recognised->GetSecondWallIndex(), er, wr);
  if (b == 0) return;
  const FRTransf placement = PlacementOf(recognised);
  FRPosition p1, p2;
  if (hasLeft) (void)GetSharedVertexPosition(eb, el, p1);
  if (hasRight) (void)GetSharedVertexPosition(eb, er, p2);
  // The corners are moved by the feature's placement before they are compared with the mapper's
  // axis and reference position.
  p1 = p1 * placement;
  p2 = p2 * placement;
  // Measures from p to its foot on the turning axis. With the axis along z through the origin, (3,
  // 4, 7) has its foot at (0, 0, 7) and radius 5.
  auto radius = [this](const FRPosition& p) {
    return p.distance(m_RefPosition + m_Axis * AxialPosition(p));
  };
  const bool faceGroove = groove->GetGrooveType() == MFG_GROOVE_TYPE_2;
  // Decides which wall is the top one: 1 puts the first wall's fillets on top, 0 the second's. For
  // a face groove with corner radii 20 at p1 and 15 at p2 the flag is 1; equal radii give 0. Other
  // grooves are ordered along the axis instead.
  const int flag =
      faceGroove ? (radius(p2) + 1e-8 < radius(p1) ? 1 : 0) : IsAxiallyBeyond(p1, p2, 1);

  // Bottom corners.
  CflFeature* fl = FindSuppressedBlend(b, wl);
  CflFeature* fr = FindSuppressedBlend(b, wr);
  CMfgList<CMfgObject*> tl, tr;
  MakeFillets(fl, tl);
  MakeFillets(fr, tr);
  AFRList<int> all = BlendFaces(fl);
  all.add(BlendFaces(fr));
  groove->SetFilletFaces(all);
  CMfgList<CMfgObject*>& top = flag ? tl : tr;
  CMfgList<CMfgObject*>& bottom = flag ? tr : tl;
  if (!top.IsEmpty()) groove->SetTopFillets(top);
  if (!bottom.IsEmpty()) groove->SetBottomFillets(bottom);

  // Outer corners: one set of fillet features for the element beside the wall and a
  // separate one for the groove's wall, so that each has a single owner.
  TfrEdgeElem first, second;
  recognised->GetFirstEdgeElem(first);
  recognised->GetSecondEdgeElem(second);
  int s1 = 0, s2 = 0;
  first.GetPartFace(s1);
  second.GetPartFace(s2);
  // The pairing is crosswise: the first wall meets the face of the second edge element, and the
  // second wall that of the first.
  CflFeature* fl2 = FindSuppressedBlend(s2, wl);
  CflFeature* fr2 = FindSuppressedBlend(s1, wr);
  CMfgTurnFeature* w = GetFaceOwnerFeature(s2);
  CMfgTurnFeature* y = GetFaceOwnerFeature(s1);
  const AFRList<int> al = BlendFaces(fl2), ar = BlendFaces(fr2);
  // From here on the list also holds the outer-corner faces, but only a face groove is given it
  // again below; other grooves keep the bottom-corner faces set earlier.
  all.add(al);
  all.add(ar);
  auto handTo = [&](CMfgTurnFeature* element, CflFeature* blend, const AFRList<int>& faces,
                    int atTop) {
    AFRList<int> fillets;
    element->GetFilletFaces(fillets);
    fillets.add(faces);
    element->SetFilletFaces(fillets);
    CMfgList<CMfgObject*> made;
    MakeFillets(blend, made);
    ReplaceElementFillets(element, made, atTop);
  };
  auto wallFillets = [&](CflFeature* blend, int atTop) {
    CMfgList<CMfgObject*> made, old;
    MakeFillets(blend, made);
    // With no new fillets the groove keeps its old ones, which also makes a null blend harmless
    // here.
    if (made.IsEmpty()) return;
    if (atTop) {
      groove->GetTopWallFillets(old);
      groove->SetTopWallFillets(made);
    } else {
      groove->GetBottomWallFillets(old);
      groove->SetBottomWallFillets(made);
    }
    DeleteFeatureList(old);
  };
  // An element takes the blend on the side opposite to the groove's. With flag 1 the first wall is
  // the groove's top, so w receives the fillets at its bottom and y at its top.
  if (fl2 && w) handTo(w, fl2, al, flag ? 0 : 1);
  if (fr2 && y) handTo(y, fr2, ar, flag ? 1 : 0);
  // A face groove gets its wall fillets even without a neighbouring element; other grooves need
  // one on that side.
  if (faceGroove) {
    wallFillets(fl2, flag ? 1 : 0);
    wallFillets(fr2, flag ? 0 : 1);
    groove->SetFilletFaces(all);
  } else {
    if (fl2 && w) wallFillets(fl2, flag ? 1 : 0);
    if (fr2 && y) wallFillets(fr2, flag ? 0 : 1);
  }
}
