// Grooves between elements wrapped as groove profiles, runs of alike grooves at one pitch
// gathered into uniform clusters, and the profiles of those compound features.

#include "base/geometry/FRConstants.h"
#include "features/CMfgFeatureFactory.h"
#include "features/CMfgGrooveFeature.h"
#include "features/CMfgGrooveProfileFeature.h"
#include "features/CMfgTurnFeature.h"
#include "features/FRProfileSegment.h"
#include "mappers/CMfgTurnFeatureMapper.h"
#include "mappers/turn/TurnMapDetail.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>
#include <cmath>
#include <vector>

using fr::mappers::turnmap::Coincide;
using fr::mappers::turnmap::EndOf;
using fr::mappers::turnmap::FeatureTypeOf;
using fr::mappers::turnmap::PositionOf;
using fr::mappers::turnmap::StartOf;

namespace {

// Strict on both sides, so two values exactly FR_RESABS apart do not agree, and neither does a
// NaN.
bool GpAgree(double x, double y) { return y - FR_RESABS < x && x < y + FR_RESABS; }

// The constituents of a compound feature whose type is neither groove nor groove profile.
void GpFeatureList(CMfgObject* o, CMfgList<CMfgObject*>& out) {
  if (auto* gp = dynamic_cast<CMfgGrooveProfileFeature*>(o)) gp->GetFeatureList(out);
}

}  // namespace

// Builds the reverse lookup from a face to the turning elements that own it, internal elements
// first. CollectFeaturesOnFaces reads nothing but this index, so it has to be filled before
// support features are asked for. MapGrooveProfiles and MapUniformGrooveClusters each fill it on
// entry and clear it at the end.
void CMfgTurnFeatureMapper::IndexElementFaces() {
  m_ElementsOfFace.clear();
  for (CMfgList<CMfgObject*>* list : {&m_InternalElements, &m_ExternalElements}) {
    auto pos = list->GetHeadPosition();
    while (pos) {
      CMfgObject* element = list->GetNext(pos);
      auto* f = dynamic_cast<CMfgFeature*>(element);
      if (!f) continue;
      AFRList<int> faces;
      f->GetFeatureFaces(faces);
      for (int i = 0; i < faces.num_entry(); ++i) {
        auto& owners = m_ElementsOfFace[faces[i]];
        // A face may be shared by several elements, so each face keeps a list; if face 12 belongs
        // to A and B, its entry is {A, B}. The search keeps an element from being entered twice
        // when its own face list repeats a face.
        if (std::find(owners.begin(), owners.end(), element) == owners.end())
          owners.push_back(element);
      }
    }
  }
}

// Looks the faces up in the index and adds their owners in face order. The duplicate test runs
// against the whole of out, including what the caller had put there, so repeated calls on one list
// gather a union. Faces no element owns are skipped.
void CMfgTurnFeatureMapper::CollectFeaturesOnFaces(const AFRList<int>& faces,
                                                   CMfgList<CMfgObject*>& out) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    auto found = m_ElementsOfFace.find(faces[i]);
    if (found == m_ElementsOfFace.end()) continue;
    for (CMfgObject* o : found->second) {
      if (!out.Find(o)) out.AddTail(o);
    }
  }
}

// Unlike CollectFeaturesOnFaces, this drops duplicates only among the features found here. A
// feature already in out can therefore appear a second time, which BuildCompoundProfile tolerates
// because it takes each segment once.
void CMfgTurnFeatureMapper::AppendFeaturesOnFaces(const AFRList<int>& faces,
                                                  CMfgList<CMfgObject*>& out) const {
  CMfgList<CMfgObject*> found;
  CollectFeaturesOnFaces(faces, found);
  out.AddTail(found);
}

// The support of a groove is whatever elements own its supporting faces. Plain grooves and groove
// profiles keep those faces behind different classes, hence the two casts; anything else, null
// included, leaves the face list empty and adds nothing.
void CMfgTurnFeatureMapper::GetGrooveSupportFeatures(CMfgFeature* groove,
                                                     CMfgList<CMfgObject*>& out) const {
  AFRList<int> faces;
  if (auto* g = dynamic_cast<CMfgGrooveFeature*>(groove))
    g->GetSupportingFaces(faces);
  else if (auto* gp = dynamic_cast<CMfgGrooveProfileFeature*>(groove))
    gp->GetSupportingFaces(faces);
  CollectFeaturesOnFaces(faces, out);
}

void CMfgTurnFeatureMapper::GetProfileSupportFeatures(CMfgObject* profile,
                                                      CMfgList<CMfgObject*>& out) const {
  if (auto* gp = dynamic_cast<CMfgGrooveProfileFeature*>(profile))
    GetGrooveSupportFeatures(gp, out);
}

// Adds the elements that support the grooves in the list, leaving out those already present. It
// relies on the face index being filled.
void CMfgTurnFeatureMapper::AddGrooveSupportFeatures(CMfgList<CMfgObject*>& features) const {
  // The grooves are gathered first so that the list is not extended while it is being walked.
  CMfgList<CMfgObject*> grooves;
  auto pos = features.GetHeadPosition();
  while (pos) {
    CMfgObject* f = features.GetNext(pos);
    if (FeatureTypeOf(f) == MFG_GROOVE_FEATURE) grooves.AddTail(f);
  }
  pos = grooves.GetHeadPosition();
  while (pos) {
    CMfgList<CMfgObject*> support;
    GetGrooveSupportFeatures(dynamic_cast<CMfgFeature*>(grooves.GetNext(pos)), support);
    auto at = support.GetHeadPosition();
    while (at) {
      CMfgObject* s = support.GetNext(at);
      if (!features.Find(s)) features.AddTail(s);
    }
  }
}

// Leaves out untouched when the profile holds no plain groove, so the caller must set it to null
// beforehand. The external elements of the profile are added to elements along the way.
void CMfgTurnFeatureMapper::GetFirstGrooveOfProfile(CMfgObject* profile,
                                                    CMfgList<CMfgObject*>& elements,
                                                    CMfgObject*& out) {
  CMfgList<CMfgObject*> parts, grooves;
  GpFeatureList(profile, parts);
  SplitElementsAndGrooves(parts, elements, grooves);
  if (!grooves.IsEmpty()) out = grooves.GetHead();
}

// Keeps external elements and plain grooves in their given order. Every other type, such as a
// nested groove profile, goes into neither list.
void CMfgTurnFeatureMapper::SplitElementsAndGrooves(const CMfgList<CMfgObject*>& features,
                                                    CMfgList<CMfgObject*>& elements,
                                                    CMfgList<CMfgObject*>& grooves) {
  auto pos = features.GetHeadPosition();
  while (pos) {
    CMfgObject* f = features.GetNext(pos);
    const int t = FeatureTypeOf(f);
    if (t == MFG_EXTERNAL_ELEMENT) elements.AddTail(f);
    if (t == MFG_GROOVE_FEATURE) grooves.AddTail(f);
  }
}

// Wraps each groove that has supporting elements in a new groove profile. On return, grooves holds
// those that stay plain, while a wrapped groove is reached through the feature list of its
// profile. The input is moved to a work list first because grooves is refilled during the walk.
void CMfgTurnFeatureMapper::MapGrooveProfiles(CMfgList<CMfgObject*>& grooves,
                                              CMfgList<CMfgObject*>& profiles) {
  IndexElementFaces();
  CMfgList<CMfgObject*> work;
  work.AddTail(grooves);
  grooves.RemoveAll();
  CMfgFeatureFactory factory;
  auto pos = work.GetHeadPosition();
  while (pos) {
    auto* g = dynamic_cast<CMfgGrooveFeature*>(work.GetNext(pos));
    if (!g) continue;
    if (g->GetGrooveType() == MFG_GROOVE_TYPE_2) {
      grooves.AddTail(g);
      continue;
    }
    CMfgList<CMfgObject*> k;
    GetGrooveSupportFeatures(g, k);
    // When no element owns the supporting faces of such a groove, a neighbour is looked for by
    // geometry: the first element whose first profile segment shares an end point with the first
    // path segment. Internal elements are tried before external ones, and the search stops at the
    // first hit, so k gets at most one element.
    if (g->GetTurnFeatureType() == MFG_TURN_FEATURE_TYPE_4 && k.IsEmpty()) {
      AFRList<FRProfileSegment*> path;
      g->GetPathProfile(path);
      // A contour groove without a first path segment stays a plain groove.
      if (path.num_entry() > 0 && path[0]) {
        const FRPosition s0 = StartOf(path[0]), s1 = EndOf(path[0]);
        auto touches = [](const FRPosition& a, const FRPosition& b) {
          return a.distance(b) < 1e-8;
        };
        for (CMfgList<CMfgObject*>* list : {&m_InternalElements, &m_ExternalElements}) {
          auto at = list->GetHeadPosition();
          bool found = false;
          while (at && !found) {
            auto* h = dynamic_cast<CMfgTurnFeature*>(list->GetNext(at));
            AFRList<FRProfileSegment*> hp;
            if (h) h->GetProfile(hp);
            if (hp.num_entry() == 0 || !hp[0]) continue;
            const FRPosition t0 = StartOf(hp[0]), t1 = EndOf(hp[0]);
            // All four pairings are tested because the two segments may run in opposite
            // directions.
            if (touches(s0, t0) || touches(s0, t1) || touches(s1, t0) || touches(s1, t1)) {
              k.AddTail(h);
              found = true;
            }
          }
          if (found) break;
        }
      }
    }
    if (k.IsEmpty()) {
      grooves.AddTail(g);
      continue;
    }
    AFRList<int> shell, ends, fillets, supporting, split;
    g->GetShellFaces(shell);
    g->GetEndFaces(ends);
    g->GetFilletFaces(fillets);
    g->GetSupportingFaces(supporting);
    g->GetRadiallySplitEndFaces(split);
    // The faces of the supporting elements join the groove's own end faces, so the profile covers
    // the groove together with its neighbours. This counts on GetFeatureFaces adding to the list
    // it is given.
    auto at = k.GetHeadPosition();
    while (at) {
      auto* f = dynamic_cast<CMfgFeature*>(k.GetNext(at));
      if (f) f->GetFeatureFaces(ends);
    }
    CMfgFeature* created = factory.CreateFeature(MFG_GROOVE_PROFILE_FEATURE, nullptr);
    auto* gp = dynamic_cast<CMfgGrooveProfileFeature*>(created);
    if (!gp) {
      // The groove is nobody's if it is not kept as it is.
      delete created;
      grooves.AddTail(g);
      continue;
    }
    // From here the order matters. BuildCompoundProfile reads the location type, and through
    // CloseProfileGaps the boundary features and the path profile, so all three must be set on gp
    // before it is called.
    SortTurnFeatures(k);
    gp->SetBoundaryElementaryFeatures(k);
    gp->SetModuleName(MFG_MODULE_TURN);
    gp->SetEndFaces(ends);
    gp->SetShellFaces(shell);
    gp->SetFilletFaces(fillets);
    gp->SetSupportingFaces(supporting);
    gp->SetRadiallySplitEndFaces(split);
    double top[3], bottom[3];
    g->GetTopRefPosition(top);
    g->GetBottomRefPosition(bottom);
    // The axis points from the top to the bottom reference position: top at z 10 and bottom at z 4
    // give (0, 0, -6), normalised to (0, 0, -1). When the two coincide, the chord from the start
    // of the first profile segment to the end of the last one gives the direction instead.
    FRVector d = PositionOf(bottom) - PositionOf(top);
    AFRList<FRProfileSegment*> profile;
    g->GetProfile(profile);
    if (d.len() < FR_RESABS && profile.num_entry() > 1 && profile[0] &&
        profile[profile.num_entry() - 1])
      d = EndOf(profile[profile.num_entry() - 1]) - StartOf(profile[0]);
    const FRUnitVector axis = normalise(d);
    const double a[3] = {axis.x(), axis.y(), axis.z()};
    gp->SetAxis(a);
    gp->SetBottomCircleRadius(g->GetBottomCircleRadius());
    gp->SetBottomRefPosition(bottom);
    gp->SetTopCircleRadius(g->GetTopCircleRadius());
    gp->SetTopRefPosition(top);
    double v[3];
    g->GetTurnAxis(v);
    gp->SetTurnAxis(v);
    g->GetTurnAxisRefPosition(v);
    gp->SetTurnAxisRefPosition(v);
    gp->SetPathProfile(profile);
    // The profile takes its location from the first supporting element in sorted order. The list
    // cannot be empty here, since grooves without support were passed on above.
    gp->SetFeatureLocationType(
        dynamic_cast<CMfgTurnFeature*>(k.GetHead())
            ? static_cast<CMfgTurnFeature*>(k.GetHead())->GetFeatureLocationType()
            : MFG_TURN_LOCATION_NOT_SET);
    // The outline is built from the supporting elements and also from any element that owns one of
    // the groove's shell faces. The groove itself is left out; its contour is already held as the
    // path profile.
    CMfgList<CMfgObject*> c;
    c.AddTail(k);
    AppendFeaturesOnFaces(shell, c);
    BuildCompoundProfile(gp, c);
    profiles.AddTail(gp);
    SortTurnFeatures(k);
    // The groove goes in right after the first element, so [A, B] becomes [A, g, B] and [A]
    // becomes [A, g]. This comes after the boundary features were set, as those must name the
    // supporting elements without the groove.
    k.InsertAfter(k.GetHeadPosition(), g);
    gp->SetFeatureList(k);
  }
  m_ElementsOfFace.clear();
}

// Both the top and the bottom radius must agree within FR_RESABS. A missing feature counts as
// different, and SelectUniformRun uses that to end a run at a profile with fewer than two
// supports.
int CMfgTurnFeatureMapper::HaveSameRadii(const CMfgTurnFeature* a, const CMfgTurnFeature* b) {
  if (!a || !b) return 0;
  return GpAgree(a->GetTopCircleRadius(), b->GetTopCircleRadius()) &&
                 GpAgree(a->GetBottomCircleRadius(), b->GetBottomCircleRadius())
             ? 1
             : 0;
}

// The pitch is the distance between the bottom reference positions measured along the turning
// axis, without sign: axial positions 12 and 17 give 5. If either object is not a turning feature,
// the result is 0 and pitch is left as it was.
int CMfgTurnFeatureMapper::GetAxialPitch(CMfgObject* a, CMfgObject* b, double& pitch) const {
  auto* fa = dynamic_cast<CMfgTurnFeature*>(a);
  auto* fb = dynamic_cast<CMfgTurnFeature*>(b);
  if (!fa || !fb) return 0;
  double pa[3], pb[3];
  fa->GetBottomRefPosition(pa);
  fb->GetBottomRefPosition(pb);
  pitch = std::fabs(AxialPosition(PositionOf(pa)) - AxialPosition(PositionOf(pb)));
  return 1;
}

// Two supporting elements fill both outputs and one fills just the first. With none, or with more
// than two, both stay null and the profile cannot take part in a uniform run.
void CMfgTurnFeatureMapper::GetProfileSupportPair(CMfgObject* profile, CMfgTurnFeature*& first,
                                                  CMfgTurnFeature*& second) const {
  first = second = nullptr;
  CMfgList<CMfgObject*> k;
  GetProfileSupportFeatures(profile, k);
  if (k.GetCount() == 2) {
    first = dynamic_cast<CMfgTurnFeature*>(k.GetHead());
    second = dynamic_cast<CMfgTurnFeature*>(k.GetTail());
  } else if (k.GetCount() == 1) {
    first = dynamic_cast<CMfgTurnFeature*>(k.GetHead());
  }
}

// Compares two features face by face after sorting both lists along the axis, so that the k-th
// faces correspond. Counts and surface types must be equal, and the axial extents must agree
// within FR_RESABS. Where the faces lie is not compared, since alike grooves sit at different
// places.
int CMfgTurnFeatureMapper::HaveMatchingTurnedFaces(CMfgObject* p, CMfgObject* q) const {
  auto* fp = dynamic_cast<CMfgFeature*>(p);
  auto* fq = dynamic_cast<CMfgFeature*>(q);
  if (!fp || !fq) return 0;
  AFRList<int> f1, f2;
  fp->GetFeatureFaces(f1);
  fq->GetFeatureFaces(f2);
  SortFacesAlongAxis(f1);
  SortFacesAlongAxis(f2);
  if (f1.num_entry() != f2.num_entry()) return 0;
  // Measures a face by the distance between its two axial end positions. A sphere has no axis of
  // its own, so the turning axis is passed in for it.
  auto extent = [this](const MOD_FACE& face, mil_surf_type type) {
    FRPosition a, b;
    double r1 = 0.0, r2 = 0.0;
    if (type == mil_surf_cone) (void)face.getConeParamsAxialExtents(a, b, r1, r2);
    if (type == mil_surf_torus) (void)face.getTorusParamsAxialExtents(a, b, r1, r2);
    if (type == mil_surf_sphere) (void)face.getSphereParamsAxialExtents(m_Axis, a, b, r1, r2);
    return a.distance(b);
  };
  for (int k = 0; k < f1.num_entry(); ++k) {
    // A zero entry matches only another zero entry at the same place; it is never turned into a
    // MOD_FACE.
    if (f1[k] == 0 && f2[k] == 0) continue;
    if (f1[k] == 0 || f2[k] == 0) return 0;
    const MOD_FACE a(f1[k]), b(f2[k]);
    mil_surf_type ta = mil_surf_unknown, tb = mil_surf_unknown;
    int s = 0;
    if (!a.surf_type(ta, s)) ta = mil_surf_unknown;
    if (!b.surf_type(tb, s)) tb = mil_surf_unknown;
    if (ta != tb) return 0;
    // For planes the matching type is enough, as they have no axial extent to compare.
    if (ta == mil_surf_plane) continue;
    const double d1 = extent(a, ta), d2 = extent(b, tb);
    if (d1 < d2 - FR_RESABS || d1 > d2 + FR_RESABS) return 0;
  }
  return 1;
}

// Two grooves are alike when their sizes, location, groove type, virtual flag and face counts
// agree. The face comparison queries the modeler and stands last, so it runs only when all the
// cheaper tests have passed. The spacing of the grooves is left to SelectUniformRun.
int CMfgTurnFeatureMapper::AreGroovesAlike(CMfgObject* p, CMfgObject* q) const {
  auto* a = dynamic_cast<CMfgGrooveFeature*>(p);
  auto* b = dynamic_cast<CMfgGrooveFeature*>(q);
  if (!a || !b) return 0;
  AFRList<int> sa, sb, fa, fb, ea, eb;
  a->GetShellFaces(sa);
  b->GetShellFaces(sb);
  a->GetFilletFaces(fa);
  b->GetFilletFaces(fb);
  a->GetEndFaces(ea);
  b->GetEndFaces(eb);
  return GpAgree(a->GetTopWidth(), b->GetTopWidth()) &&
                 GpAgree(a->GetBottomWidth(), b->GetBottomWidth()) &&
                 GpAgree(a->GetHeight(), b->GetHeight()) &&
                 GpAgree(a->GetBottomCircleRadius(), b->GetBottomCircleRadius()) &&
                 GpAgree(a->GetTopCircleRadius(), b->GetTopCircleRadius()) &&
                 a->GetFeatureLocationType() == b->GetFeatureLocationType() &&
                 a->GetGrooveType() == b->GetGrooveType() &&
                 a->IsVirtualGroove() == b->IsVirtualGroove() && sa.num_entry() == sb.num_entry() &&
                 fa.num_entry() == fb.num_entry() && ea.num_entry() == eb.num_entry() &&
                 HaveMatchingTurnedFaces(p, q)
             ? 1
             : 0;
}

// Cuts a run of groove profiles down to its leading part with equal support radii and equal pitch.
// On success owners holds that part and grooves receives the first groove of each profile; on
// failure both lists stay unchanged.
int CMfgTurnFeatureMapper::SelectUniformRun(CMfgList<CMfgObject*>& owners,
                                            CMfgList<CMfgObject*>& grooves) const {
  if (owners.GetCount() < 2) return 0;
  CMfgTurnFeature *s1 = nullptr, *s2 = nullptr;
  GetProfileSupportPair(owners.GetHead(), s1, s2);
  if (!s1 && !s2) return 0;
  // The first profile may have a single supporting element, as at the end of a shaft. Its first
  // support then gives the reference radii for the rest of the run.
  if (s1 && s2 && !HaveSameRadii(s1, s2)) return 0;
  if (!s1) return 0;
  CMfgTurnFeature* ref = s1;
  CMfgObject* prev = owners.GetHead();
  double pitch = 0.0;
  CMfgList<CMfgObject*> kept;
  kept.AddTail(prev);
  auto pos = owners.GetHeadPosition();
  (void)owners.GetNext(pos);
  while (pos) {
    CMfgObject* p = owners.GetNext(pos);
    CMfgTurnFeature *t1 = nullptr, *t2 = nullptr;
    GetProfileSupportPair(p, t1, t2);
    if (!t1 && !t2) break;
    // Every later profile needs two supports, both with the reference radii, because a null
    // support never matches. The run ends at the first misfit and does not resume behind it.
    if (!HaveSameRadii(t1, ref) || !HaveSameRadii(t2, ref)) break;
    double d = 0.0;
    (void)GetAxialPitch(prev, p, d);
    // Zero means that no pitch is known yet, so the second profile sets it and later ones are held
    // to it. Bottom positions 0, 5, 10 and 16 give the steps 5, 5 and 6: the first three profiles
    // are kept and the fourth ends the run.
    if (pitch == 0.0)
      pitch = d;
    else if (!(d - FR_RESABS <= pitch && pitch <= d + FR_RESABS))
      break;
    kept.AddTail(p);
    prev = p;
  }
  if (kept.GetCount() < 2) return 0;
  // The list is rewritten only now, once at least two profiles are known to fit, so a failed
  // selection leaves the caller's run intact.
  owners.RemoveAll();
  pos = kept.GetHeadPosition();
  while (pos) {
    CMfgObject* p = kept.GetNext(pos);
    CMfgList<CMfgObject*> elements;
    CMfgObject* groove = nullptr;
    GetFirstGrooveOfProfile(p, elements, groove);
    if (groove) grooves.AddTail(groove);
    owners.AddTail(p);
  }
  return 1;
}

// Rebuilds the list as the grooves plus the elements that support them, in sorted order. An
// element between two grooves supports both but is added once, so three grooves in a row between
// four elements give seven entries. The face index must still be filled.
void CMfgTurnFeatureMapper::CompleteClusterFeatureList(CMfgList<CMfgObject*>& features) const {
  CMfgList<CMfgObject*> q;
  auto pos = features.GetHeadPosition();
  while (pos) {
    CMfgObject* f = features.GetNext(pos);
    const int t = FeatureTypeOf(f);
    if (f && (t == MFG_GROOVE_FEATURE || t == MFG_GROOVE_PROFILE_FEATURE)) q.AddTail(f);
  }
  features.RemoveAll();
  features.AddTail(q);
  CMfgList<CMfgObject*> support;
  pos = q.GetHeadPosition();
  while (pos) GetGrooveSupportFeatures(dynamic_cast<CMfgFeature*>(q.GetNext(pos)), support);
  SortTurnFeatures(support);
  features.AddTail(support);
  SortTurnFeatures(features);
}

// Derives the cluster's data from its constituents, so SetFeatureList must have been called
// before. Face lists are gathered over all constituents, while radii, positions and location come
// from a single source feature.
void CMfgTurnFeatureMapper::FillUniformGrooveCluster(CMfgFeature* feature) {
  auto* cluster = dynamic_cast<CMfgGrooveProfileFeature*>(feature);
  if (!cluster) return;
  CMfgList<CMfgObject*> list;
  GpFeatureList(cluster, list);
  // These lists grow across the loop, which counts on the getters adding to a list and not
  // replacing it.
  AFRList<int> shell, fillets, ends, split;
  auto pos = list.GetHeadPosition();
  while (pos) {
    auto* f = dynamic_cast<CMfgTurnFeature*>(list.GetNext(pos));
    if (!f) continue;
    f->GetShellFaces(shell);
    f->GetFilletFaces(fillets);
    f->GetEndFaces(ends);
    f->GetRadiallySplitEndFaces(split);
  }
  CMfgList<CMfgObject*> elements, grooves;
  SplitElementsAndGrooves(list, elements, grooves);
  auto* element = elements.IsEmpty() ? nullptr : dynamic_cast<CMfgTurnFeature*>(elements.GetTail());
  auto* groove = grooves.IsEmpty() ? nullptr : dynamic_cast<CMfgTurnFeature*>(grooves.GetTail());
  // Without an external element the last groove gives what the cluster carries.
  CMfgTurnFeature* source = element ? element : groove;
  if (!source) return;
  // Drops a point onto the turning axis, so that the difference between two such points has no
  // radial part.
  auto foot = [this](const double p[3]) {
    const FRPosition x = PositionOf(p);
    return m_RefPosition + m_Axis * AxialPosition(x);
  };
  double v[3], w[3];
  // The last groove gives the axis direction, from its top to its bottom as seen along the turning
  // axis. Without this projection, a radial offset between the two reference positions would tilt
  // the axis.
  if (groove) {
    groove->GetTopRefPosition(v);
    groove->GetBottomRefPosition(w);
    const FRUnitVector axis = normalise(foot(w) - foot(v));
    const double a[3] = {axis.x(), axis.y(), axis.z()};
    cluster->SetAxis(a);
  } else {
    source->GetAxis(v);
    cluster->SetAxis(v);
  }
  source->GetTurnAxis(v);
  cluster->SetTurnAxis(v);
  cluster->SetTopCircleRadius(source->GetTopCircleRadius());
  cluster->SetBottomCircleRadius(source->GetBottomCircleRadius());
  source->GetTopRefPosition(v);
  cluster->SetTopRefPosition(v);
  source->GetBottomRefPosition(v);
  cluster->SetBottomRefPosition(v);
  source->GetTurnAxisRefPosition(v);
  cluster->SetTurnAxisRefPosition(v);
  cluster->SetTurnFeatureType(source->GetTurnFeatureType());
  cluster->SetFeatureLocationType(source->GetFeatureLocationType());
  cluster->SetEndFaces(ends);
  cluster->SetFilletFaces(fillets);
  cluster->SetShellFaces(shell);
  cluster->SetRadiallySplitEndFaces(split);
  cluster->SetModuleName(MFG_MODULE_TURN);
  // The location type has to be set by now, because the outline is closed with the segments of
  // that location.
  BuildClusterProfile(cluster);
  BuildClusterPathProfile(cluster);
}

// Grooves are filtered out so that the outline comes from the end faces of the elements alone.
// Their contours enter through BuildClusterPathProfile.
void CMfgTurnFeatureMapper::BuildClusterProfile(CMfgFeature* feature) {
  auto* cluster = dynamic_cast<CMfgGrooveProfileFeature*>(feature);
  if (!cluster) return;
  CMfgList<CMfgObject*> list, profileParts;
  GpFeatureList(cluster, list);
  auto pos = list.GetHeadPosition();
  while (pos) {
    CMfgObject* f = list.GetNext(pos);
    const int t = FeatureTypeOf(f);
    if (t != MFG_GROOVE_FEATURE && t != MFG_GROOVE_PROFILE_FEATURE) profileParts.AddTail(f);
  }
  BuildCompoundProfile(cluster, profileParts);
}

// The path runs through elements and grooves alike, so their profiles are joined in sorted order.
// The supporting elements are added first in case the feature list lacks them; after
// CompleteClusterFeatureList they are already there and nothing changes.
void CMfgTurnFeatureMapper::BuildClusterPathProfile(CMfgFeature* feature) const {
  auto* cluster = dynamic_cast<CMfgGrooveProfileFeature*>(feature);
  if (!cluster) return;
  CMfgList<CMfgObject*> pathParts;
  GpFeatureList(cluster, pathParts);
  AddGrooveSupportFeatures(pathParts);
  SortTurnFeatures(pathParts);
  AFRList<FRProfileSegment*> path;
  auto pos = pathParts.GetHeadPosition();
  while (pos) {
    auto* f = dynamic_cast<CMfgTurnFeature*>(pathParts.GetNext(pos));
    if (f) f->GetProfile(path);
  }
  cluster->SetPathProfile(path);
}

// Gathers alike, evenly spaced grooves into clusters. Each cluster replaces the groove profiles of
// its run, which are taken out of profiles and deleted once the scan is over.
void CMfgTurnFeatureMapper::MapUniformGrooveClusters(CMfgList<CMfgObject*>& profiles,
                                                     CMfgList<CMfgObject*>& clusters) {
  IndexElementFaces();
  // Two parallel lists: owners[i] is the profile that holds grooves[i]. ownerOf depends on both
  // being extended together.
  std::vector<CMfgObject*> grooves, owners;
  auto pos = profiles.GetHeadPosition();
  while (pos) {
    CMfgObject* p = profiles.GetNext(pos);
    if (!p) continue;
    CMfgList<CMfgObject*> parts;
    GpFeatureList(p, parts);
    auto at = parts.GetHeadPosition();
    while (at) {
      CMfgObject* f = parts.GetNext(at);
      if (FeatureTypeOf(f) != MFG_GROOVE_FEATURE) continue;
      grooves.push_back(f);
      owners.push_back(p);
    }
  }
  auto ownerOf = [&](CMfgObject* g) {
    auto it = std::find(grooves.begin(), grooves.end(), g);
    return it == grooves.end() ? nullptr : owners[it - grooves.begin()];
  };
  CMfgList<CMfgObject*> sortedList;
  for (CMfgObject* g : grooves) sortedList.AddTail(g);
  SortTurnFeatures(sortedList);
  std::vector<CMfgObject*> sorted;
  pos = sortedList.GetHeadPosition();
  while (pos) sorted.push_back(sortedList.GetNext(pos));
  std::vector<CMfgObject*> consumed;
  CMfgFeatureFactory factory;
  size_t i = 0;
  while (i < sorted.size()) {
    CMfgObject* g1 = sorted[i];
    CMfgList<CMfgObject*> run, runOwners;
    run.AddTail(g1);
    runOwners.AddTail(ownerOf(g1));
    // Grooves that are not external are passed over without ending the run, while the first
    // external one that differs from g1 does end it. An internal g1 finds no partner, because
    // AreGroovesAlike also compares locations.
    for (size_t j = i + 1; j < sorted.size(); ++j) {
      auto* g2 = dynamic_cast<CMfgTurnFeature*>(sorted[j]);
      if (!g2 || g2->GetFeatureLocationType() != MFG_TURN_LOCATION_EXTERNAL) continue;
      if (!AreGroovesAlike(g1, g2)) break;
      run.AddTail(g2);
      runOwners.AddTail(ownerOf(g2));
    }
    CMfgList<CMfgObject*> fl;
    // SelectUniformRun shortens runOwners to the profiles that really fit, so only those are
    // consumed below. Grooves cut off the run stay in sorted and can start a run of their own.
    if (run.GetCount() > 1 && SelectUniformRun(runOwners, fl)) {
      CMfgFeature* cluster = factory.CreateFeature(MFG_UNIFORM_GROOVE_CLUSTER, nullptr);
      auto* c = dynamic_cast<CMfgGrooveProfileFeature*>(cluster);
      if (c) {
        CompleteClusterFeatureList(fl);
        c->SetFeatureList(fl);
        FillUniformGrooveCluster(c);
        clusters.AddTail(c);
        // The list also names the supporting elements by now, but those are not in sorted, so
        // erasing them has no effect.
        auto at = fl.GetHeadPosition();
        while (at) {
          CMfgObject* f = fl.GetNext(at);
          sorted.erase(std::remove(sorted.begin(), sorted.end(), f), sorted.end());
        }
        at = runOwners.GetHeadPosition();
        while (at) consumed.push_back(runOwners.GetNext(at));
        // The index stays put because the erased grooves let the rest move up: with [a, b, c, d]
        // and a run of a, b and c, [d] remains and is next at the same index.
        continue;
      }
      // Without a cluster the run stays as it is and the scan moves on.
      delete cluster;
    }
    ++i;
  }
  // Deletion waits until the scan has ended, since the profiles are still read while runs are
  // being selected. Each one leaves the list before it is deleted, so profiles keeps no dangling
  // entry.
  for (CMfgObject* p : consumed) {
    auto at = profiles.Find(p);
    if (at) profiles.RemoveAt(at);
    delete p;
  }
  m_ElementsOfFace.clear();
}

// For any other location, or a null feature, out stays as it was. BuildCompoundProfile then passes
// an empty list on, and gaps between segments are closed with straight lines.
void CMfgTurnFeatureMapper::GetFeatureLocationProfile(const CMfgTurnFeature* feature,
                                                      AFRList<FRProfileSegment*>& out) const {
  if (!feature) return;
  const int location = feature->GetFeatureLocationType();
  // The face locations have their own lists, which a compound feature does not close with.
  if (location == 1 || location == 2 || location == 7 || location == 8)
    GetLocationProfile(location, out);
}

// Builds the outline of a compound feature from the segments registered for the end faces of its
// parts. They are sorted and chained, gaps are closed from the location's segments, and the result
// is sorted and chained again because closing inserts segments. BridgeProfileGaps comes last, just
// before the profile is set.
void CMfgTurnFeatureMapper::BuildCompoundProfile(CMfgTurnFeature* feature,
                                                 const CMfgList<CMfgObject*>& parts) {
  if (!feature) return;
  AFRList<FRProfileSegment*> profile, seen;
  auto pos = parts.GetHeadPosition();
  while (pos) {
    auto* c = dynamic_cast<CMfgTurnFeature*>(parts.GetNext(pos));
    if (!c) continue;
    AFRList<int> ends;
    c->GetEndFaces(ends);
    for (int i = 0; i < ends.num_entry(); ++i) {
      FRProfileSegment* s = nullptr;
      // Seen holds the registered segments while profile holds their copies, so duplicates are
      // found by the original pointer. If two parts share face 7, its segment is copied once.
      if (!m_FaceSegments.Lookup(ends[i], s) || !s || !seen.add(s)) continue;
      profile.push(new FRProfileSegment(*s));
    }
  }
  AFRList<FRProfileSegment*> location;
  GetFeatureLocationProfile(feature, location);
  SortSegmentsAlongAxis(profile);
  ChainProfileSegments(profile);
  CloseProfileGaps(feature, profile, location);
  SortSegmentsAlongAxis(profile);
  ChainProfileSegments(profile);
  BridgeProfileGaps(profile);
  feature->SetProfile(profile);
}

void CMfgTurnFeatureMapper::GetSegmentEnds(const FRProfileSegment* segment, FRPosition& start,
                                           FRPosition& end) {
  if (!segment) return;
  start = StartOf(segment);
  end = EndOf(segment);
}

// A copy is a new object that the caller must take over; a null segment gives null.
void CMfgTurnFeatureMapper::CopySegment(const FRProfileSegment* segment, FRProfileSegment*& out) {
  out = segment ? new FRProfileSegment(*segment) : nullptr;
}

// Null entries are skipped, so destination may gain fewer segments than source has.
void CMfgTurnFeatureMapper::CopySegments(const AFRList<FRProfileSegment*>& source,
                                         AFRList<FRProfileSegment*>& destination) {
  for (int i = 0; i < source.num_entry(); ++i) {
    FRProfileSegment* copy = nullptr;
    CopySegment(source[i], copy);
    if (copy) destination.push(copy);
  }
}

// Hands out the segments of the list themselves, not copies, so a caller that wants to keep one
// has to copy it first.
void CMfgTurnFeatureMapper::CollectSegmentsAtPosition(const FRPosition& position,
                                                      const AFRList<FRProfileSegment*>& list,
                                                      AFRList<FRProfileSegment*>& out) {
  for (int i = 0; i < list.num_entry(); ++i) {
    FRProfileSegment* r = list[i];
    if (r && (StartOf(r) == position || EndOf(r) == position)) out.push(r);
  }
}

// Picks the end of each segment where the two come closest along the turning axis; radial distance
// is ignored. If a runs axially from 0 to 5 and b from 8 to 12, the four pairings give 8, 12, 3
// and 7, so p is the end of a and q the start of b.
void CMfgTurnFeatureMapper::FindNearestEnds(FRProfileSegment* a, FRProfileSegment* b, FRPosition& p,
                                            FRPosition& q) const {
  if (!a || !b) return;
  FRPosition a0, a1, b0, b1;
  GetSegmentEnds(a, a0, a1);
  GetSegmentEnds(b, b0, b1);
  auto foot = [this](const FRPosition& x) { return m_RefPosition + m_Axis * AxialPosition(x); };
  p = a0;
  q = b0;
  double best = foot(a0).distance(foot(b0));
  for (auto [x, y] : {std::pair{a0, b1}, std::pair{a1, b0}, std::pair{a1, b1}}) {
    const double d = foot(x).distance(foot(y));
    // A later pairing must be better by more than FR_RESABS, so near ties keep the earlier one and
    // the choice does not hang on rounding.
    if (best - FR_RESABS > d) {
      best = d;
      p = x;
      q = y;
    }
  }
}

// Looks among the location's segments for one that starts or ends where a comes closest to b. If
// several qualify, the last one wins. The segment returned still belongs to the location list, and
// out is untouched when the result is 0.
int CMfgTurnFeatureMapper::FindBridgeSegment(FRProfileSegment* a, FRProfileSegment* b,
                                             const AFRList<FRProfileSegment*>& location,
                                             FRProfileSegment*& out) const {
  if (!a || !b) return 0;
  FRPosition a0, a1, p, q;
  GetSegmentEnds(a, a0, a1);
  FindNearestEnds(a, b, p, q);
  AFRList<FRProfileSegment*> touching;
  CollectSegmentsAtPosition(p, location, touching);
  int found = 0;
  for (int i = 0; i < touching.num_entry(); ++i) {
    FRProfileSegment* r = touching[i];
    FRPosition r0, r1;
    GetSegmentEnds(r, r0, r1);
    // The location list may contain a itself, which would bridge nothing. It is ruled out here in
    // the same direction and by the next test when reversed: for a from 0 to 5, both 0 to 5 and 5
    // to 0 are passed over, while 5 to 9 is taken.
    if (r0 == a0 && r1 == a1) continue;
    if (!(r0 == a1) || !(r1 == a0)) {
      out = r;
      found = 1;
    }
  }
  return found;
}

// Fills the gaps between neighbouring segments, preferring a copy of a location segment and
// falling back to a straight line. The list must be sorted and chained beforehand, since only
// direct neighbours are compared. A single segment has no neighbour and is handled apart.
void CMfgTurnFeatureMapper::CloseProfileGaps(CMfgTurnFeature* feature,
                                             AFRList<FRProfileSegment*>& profile,
                                             const AFRList<FRProfileSegment*>& location) const {
  const int n = profile.num_entry();
  if (n == 0) return;
  // With one segment, a groove profile resting on one element takes the location's segments at the
  // point where its path meets that segment. In any other case the single segment stays.
  if (n == 1) {
    auto* gp = dynamic_cast<CMfgGrooveProfileFeature*>(feature);
    if (!gp) return;
    CMfgList<CMfgObject*> boundary;
    gp->GetBoundaryElementaryFeatures(boundary);
    if (boundary.GetCount() != 1) return;
    FRProfileSegment* s0 = profile[0];
    if (!s0) return;
    AFRList<FRProfileSegment*> path;
    gp->GetPathProfile(path);
    if (path.num_entry() == 0 || !path[0] || !path[path.num_entry() - 1]) return;
    const FRPosition a = StartOf(path[0]), z = EndOf(path[path.num_entry() - 1]);
    FRPosition x;
    if (a == EndOf(s0))
      x = EndOf(s0);
    else if (z == StartOf(s0))
      x = StartOf(s0);
    else
      return;
    AFRList<FRProfileSegment*> touching, copies;
    CollectSegmentsAtPosition(x, location, touching);
    CopySegments(touching, copies);
    // The segment is a copy made by BuildCompoundProfile and leaves the profile here, so it is
    // freed. The location's segments go in as copies because the profile must not share them.
    delete s0;
    profile = copies;
    return;
  }
  AFRList<FRProfileSegment*> v;
  MIL_MODELER modeler;
  // Each pass adds its first segment and, if needed, a filler, so [A, B, C] with a gap after A
  // becomes [A, X, B, C].
  for (int i = 0; i + 1 < n; ++i) {
    FRProfileSegment* a = profile[i];
    FRProfileSegment* b = profile[i + 1];
    if (!a || !b) continue;
    v.push(a);
    const FRPosition e = EndOf(a), t = StartOf(b);
    if (!Coincide(e, t)) {
      FRProfileSegment* r = nullptr;
      if (FindBridgeSegment(a, b, location, r)) {
        FRProfileSegment* copy = nullptr;
        CopySegment(r, copy);
        if (copy) v.push(copy);
      } else {
        // The line runs from the end of a to the start of b, which keeps the direction of the
        // chain. If the modeler returns no curve, the gap stays open for BridgeProfileGaps.
        MOD_CURVE line = modeler.CreateLineSegment(e, t);
        if (!line.isNULL()) {
          const double s[3] = {e.x(), e.y(), e.z()}, f[3] = {t.x(), t.y(), t.z()};
          v.push(new FRProfileSegment(line.data(), s, f));
          (void)line.delete_curve();
        }
      }
    }
    // The last segment is never the first of a pair, so the final pass has to add it.
    if (i == n - 2) v.push(b);
  }
  profile = v;
}
