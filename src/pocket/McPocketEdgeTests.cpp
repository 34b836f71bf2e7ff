// Edge classification and blend crossing of McPocketSetup.

#include "base/geometry/FRConstants.h"
#include "blends/CflControls.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "modeler/topology/MDLEdge.h"
#include "pocket/McPocketAttribs.h"
#include "pocket/McPocketSetup.h"
#include "pocket/detail/PocketSwitches.h"
#include "pocket/detail/SharedHelpers.h"

#include <cmath>
#include <memory>
#include <vector>

using fr::pocket::detail::AngleTypeOf;

namespace {

// Reversed deep copies of blend records, for body-sense 0 runs in Cfl-attribute mode, keyed
// by the record they were copied from. Owned here.
FRMap<CflFeature*, CflFeature*>& ReversedCopies() {
  // Allocated once and left alive, so no destructor runs over the map at process exit.
  // McPocketClearReversedBlendCache empties it, but the map itself stays.
  static auto* copies = new FRMap<CflFeature*, CflFeature*>();
  return *copies;
}

// The class is read at mid-edge. The tests below compare it with the setup's m_convexityClasses,
// while the blend-crossing code compares it with bare numbers, so a change of numbering must reach
// both.
int EdgeClass(const MOD_COEDGE& coedge, double* angle = nullptr) {
  FREdgeUtil util;
  return util.GetMidConvexity(coedge.edge(), angle);
}

}  // namespace

// Deletes the copies only; the keys belong to others and are not dereferenced, so they may already
// be gone. Pointers that GetCflFeatureOfFace handed out from this cache are dead after the call.
void McPocketClearReversedBlendCache() {
  FRMap<CflFeature*, CflFeature*>& copies = ReversedCopies();
  auto pos = copies.GetStartPosition();
  while (pos) {
    CflFeature* key = nullptr;
    CflFeature* copy = nullptr;
    copies.GetNextAssoc(pos, key, copy);
    delete copy;
  }
  copies.RemoveAll();
}

// The sign of the angle is ignored and both ends are widened by FR_RESABS. With a tolerance of
// 0.1, sizes from 0.1 to about 6.183 pass: 0.05 is too flat and 6.25 too near a full turn.
bool McPocketSetup::InAngleBand(double angle) const {
  const double t = m_controls.m_angleTolerance;
  const double a = std::fabs(angle);
  return a >= t - FR_RESABS && a <= 2.0 * PI - t + FR_RESABS;
}

// Two ways to a yes. If the neighbour is a blend of negative angle type and the crossing leaves
// blend set, the answer is 1 without any angle test, and beyond is the coedge the crossing gave.
// Otherwise the edge's own class decides, and its angle must lie in the band. The crossing writes
// cliff only in some cases, so callers set it to 0 first.
int McPocketSetup::IsConcaveCoedge(const MOD_COEDGE& coedge, MOD_COEDGE& beyond, CflFeature*& blend,
                                   int& cliff) {
  blend = nullptr;
  beyond = coedge.partner();
  if (m_controls.m_bBlends != 0) {
    CflFeature* across = nullptr;
    const MOD_FACE face = coedge.owner_face_partner();
    if (face.notNULL() && GetCflFeatureOfFace(face.data(), across) && across &&
        AngleTypeOf(across) == CflAngleNegative) {
      beyond = GetCoedgeAcrossBlend(coedge, blend, cliff);
      if (blend) return 1;
    }
  }
  double angle = 0.0;
  const int cls = EdgeClass(coedge, &angle);
  if (cls == m_convexityClasses.m_concaveType || cls == m_convexityClasses.m_smoothConcaveType) {
    beyond = coedge.partner();
    return InAngleBand(angle) ? 1 : 0;
  }
  return 0;
}

// Looks at the edge alone, even when the neighbour is a blend. The angle band applies to the
// concave class only: a smooth concave edge of angle 0.02 under a tolerance of 0.1 gives 1 here,
// but fails the edge test in IsConcaveCoedge.
int McPocketSetup::IsConcaveCoedgeNoBlend(const MOD_COEDGE& coedge, MOD_COEDGE& beyond) {
  beyond = coedge.partner();
  double angle = 0.0;
  const int cls = EdgeClass(coedge, &angle);
  if (cls == m_convexityClasses.m_concaveType) return InAngleBand(angle) ? 1 : 0;
  return cls == m_convexityClasses.m_smoothConcaveType ? 1 : 0;
}

int McPocketSetup::IsConvexCoedge(const MOD_COEDGE& coedge, MOD_COEDGE& beyond, CflFeature*& blend,
                                  int& cliff) {
  blend = nullptr;
  beyond = coedge.partner();
  // An edge with no face on its other side counts as convex, so a result of 1 can come with a null
  // beyond. Callers must test it before asking for its face.
  if (beyond.isNULL()) return 1;
  if (m_controls.m_bBlends != 0) {
    CflFeature* across = nullptr;
    const MOD_FACE face = coedge.owner_face_partner();
    if (face.notNULL() && GetCflFeatureOfFace(face.data(), across) && across &&
        AngleTypeOf(across) == CflAngleNonNegative) {
      beyond = GetCoedgeAcrossBlend(coedge, blend, cliff);
      if (blend) return 1;
    }
  }
  const int cls = EdgeClass(coedge);
  return cls == m_convexityClasses.m_convexType || cls == m_convexityClasses.m_smoothConvexType ? 1
                                                                                                : 0;
}

// An empty list gives 0. The search stops at the first concave coedge, and the blend crossed on
// the way is not reported.
int McPocketSetup::HasConcaveCoedge(const MODENT_LIST& coedges) {
  for (int i = 0; i < coedges.num_ents(); ++i) {
    MOD_COEDGE beyond;
    CflFeature* blend = nullptr;
    int cliff = 0;
    if (IsConcaveCoedge(MOD_COEDGE(coedges.get(i)), beyond, blend, cliff)) return 1;
  }
  return 0;
}

// Goes by edge class alone, without crossing blends, and also takes the knife convex class, which
// IsConvexCoedge does not accept. Results are added to whatever out already holds.
void McPocketSetup::GetConvexCoedges(const MOD_FACE& face, MODENT_LIST& out) {
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  for (const MODENT_LIST* list : {&outer, &inner}) {
    for (int i = 0; i < list->num_ents(); ++i) {
      const int cls = EdgeClass(MOD_COEDGE(list->get(i)));
      if (cls == m_convexityClasses.m_convexType || cls == m_convexityClasses.m_smoothConvexType ||
          cls == m_convexityClasses.m_knifeConvexType) {
        out.add(list->get(i));
      }
    }
  }
}

// A face without coedges gives 0, not 1. Each test resets blend, so after the outer loop it
// belongs to the last outer coedge tested; the inner loops use their own variables to leave that
// result alone.
int McPocketSetup::AreAllCoedgesConvex(const MOD_FACE& face, CflFeature*& blend, int& cliff) {
  MODENT_LIST outer, inner;
  FRFaceUtil().GetAllCoedges(face, &outer, &inner);
  if (outer.num_ents() + inner.num_ents() == 0) return 0;
  for (int i = 0; i < outer.num_ents(); ++i) {
    MOD_COEDGE beyond;
    if (!IsConvexCoedge(MOD_COEDGE(outer.get(i)), beyond, blend, cliff)) return 0;
  }
  for (int i = 0; i < inner.num_ents(); ++i) {
    MOD_COEDGE beyond;
    CflFeature* own = nullptr;
    int ownCliff = 0;
    if (!IsConvexCoedge(MOD_COEDGE(inner.get(i)), beyond, own, ownCliff)) return 0;
  }
  return 1;
}

// Finds the blend record of a face from one of two sources, by mode. In Cfl-attribute mode a 1
// means only that the attribute exists and blend may still be null, which is why callers test the
// pointer as well. In the other mode 1 comes with a record.
int McPocketSetup::GetCflFeatureOfFace(int face, CflFeature*& blend) {
  if (face == 0) return 0;
  if (m_controls.m_bCflAttributeMode == 1) {
    CflFeatureFaceAttrib* attribute = QueryCflFeatureFaceAttrib(MOD_FACE(face));
    if (!attribute) return 0;
    CflFeature* record = QueryCflFeatureFaceAttrib(face);
    if (record && m_controls.m_bBodySense == 0) {
      CflFeature* reversed = nullptr;
      // The record itself must keep its signs, so a reversed copy is made on first use and reused.
      // Two faces sharing one record therefore get the same copy, and comparing pointers still
      // works.
      if (!ReversedCopies().Lookup(record, reversed)) {
        reversed = record->Copy();
        ReverseCflFeatures(AFRList<CflFeature*>().push(reversed));
        ReversedCopies()[record] = reversed;
      }
      record = reversed;
    }
    blend = record;
    return 1;
  }
  McPocketCflFaceAttribute* attribute = FindCflFaceAttribute(face);
  // Only the value 1 asks for recognition on demand, while the edge tests accept any non-zero
  // m_bBlends. The lookup is repeated because recognition may just have put the attribute on the
  // face.
  if (!attribute && m_controls.m_bBlends == 1) {
    RecogniseBlendOnDemand(face);
    attribute = FindCflFaceAttribute(face);
  }
  if (!attribute) return 0;
  blend = attribute->GetCflFeature();
  return blend ? 1 : 0;
}

void McPocketSetup::RecogniseBlendOnDemand(int face) {
  // The blend recogniser reads directions as the kernel gives them.
  fr::pocket::BodySenseSwitch sense(1);
  AFRList<int> faces;
  faces.push(face);
  AFRList<CflFeature*> found;
  const CflInteractiveControls interactive(CflPropagateChainsAndCorners);
  (void)CflRecognizeFilletsAndChamfersLocal(faces, found, nullptr, nullptr, &interactive);
  AFRList<CflFeature*> known;
  GetCflFeaturesOnPocketFaces(found, known);
  // The known blends, which touch a face that already carries an attribute, must leave found
  // before they are deleted; otherwise deleted records would be reversed and attached below.
  found.remove(known);
  CflDeleteFeatures(known);
  if (m_controls.m_bBodySense == 0) ReverseCflFeatures(found);
  PutCflFaceAttributes(faces, found);
}

void McPocketSetup::ReverseCflFeatures(const AFRList<CflFeature*>& blends) {
  for (int i = 0; i < blends.num_entry(); ++i) {
    CflFeature* blend = blends[i];
    if (!blend || !blend->GetGeom()) continue;
    CflGeom* geom = blend->GetGeom();
    switch (geom->GetType()) {
      case CflConstEdgeFilletType: {
        auto* fillet = static_cast<CflConstEdgeFillet*>(geom);
        fillet->SetRadius(-fillet->GetRadius());
        break;
      }
      case CflVertexFilletType: {
        auto* fillet = static_cast<CflVertexFillet*>(geom);
        fillet->SetRadius(-fillet->GetRadius());
        break;
      }
      case CflVariableEdgeFilletType: {
        auto* fillet = static_cast<CflVariableEdgeFillet*>(geom);
        const int n = fillet->GetNumSamples();
        if (n <= 0 || !fillet->GetRadiusSamples()) break;
        std::vector<double> negated(fillet->GetRadiusSamples(), fillet->GetRadiusSamples() + n);
        for (double& r : negated) r = -r;
        fillet->SetRadiusSamples(negated.data());
        break;
      }
      case CflEdgeChamferType: {
        auto* chamfer = static_cast<CflEdgeChamfer*>(geom);
        chamfer->SetAngle1(-chamfer->GetAngle1());
        chamfer->SetAngle2(-chamfer->GetAngle2());
        break;
      }
      default:
        break;
    }
  }
}

void McPocketSetup::GetCflFeaturesOnPocketFaces(const AFRList<CflFeature*>& blends,
                                                AFRList<CflFeature*>& found) {
  for (int i = 0; i < blends.num_entry(); ++i) {
    CflFeature* blend = blends[i];
    if (!blend || !blend->GetFeatureData()) continue;
    const AFRList<int> faces = blend->GetFeatureData()->GetFaceList();
    for (int j = 0; j < faces.num_entry(); ++j) {
      // One face with an attribute is enough. The break keeps a blend with several such faces from
      // being pushed repeatedly, which matters because RecogniseBlendOnDemand deletes what it gets
      // here.
      if (FindCflFaceAttribute(faces[j])) {
        found.push(blend);
        break;
      }
    }
  }
}

// The partner p lies on the blend face. If p is among the spring coedges of one side, the answers
// are the partners of the other side's coedges: with sides {a} and {b, c}, p = a gives the
// partners of b and c. With p on neither side of a plain blend whose sides are both filled, out
// stays empty.
void McPocketSetup::CollectCoedgesAcrossBlend(const MOD_COEDGE& coedge, MODENT_LIST& out,
                                              CflFeature*& blend, int& cliff) {
  blend = nullptr;
  const MOD_COEDGE p = coedge.partner();
  const MOD_FACE b = p.isNULL() ? MOD_FACE() : p.owner_face();
  CflFeature* f = nullptr;
  const int cls = EdgeClass(coedge);
  // A fillet is crossed only where the edge class is neither 0 nor 1; a chamfer is let through
  // with any class.
  if (b.notNULL() && GetCflFeatureOfFace(b.data(), f) && f && f->GetFeatureData() &&
      ((cls != 0 && cls != 1) || f->GetType() == CflChamfer)) {
    const CflFeatureData* data = f->GetFeatureData();
    const AFRList<int> s1f = data->GetSpringFaces1(), s2f = data->GetSpringFaces2();
    const AFRList<int> s1c = data->GetSpringCoedges1(), s2c = data->GetSpringCoedges2();
    const int own = coedge.owner_face().data();
    // The coedge's own face is not one of the chamfer's spring faces, so there is no opposite side
    // to reach. Blend stays null and callers treat this as an ordinary edge.
    if (f->GetType() == CflChamfer && !s1f.find(own) && !s2f.find(own)) {
      out.add(p.data());
      return;
    }
    // From here blend is set even when only p is returned, and the concave and convex tests then
    // answer 1.
    blend = f;
    if (data->IsCliff() == 1) {
      MOD_COEDGE h;
      if (CrossCliffFillet(coedge, blend, h, cliff)) {
        out.add(h.partner().data());
      } else {
        if (s1c.num_entry() > 0 && s2c.num_entry() > 0) {
          const MOD_COEDGE first1(s1c[0]);
          const int first2 = s2c[0];
          // The flag is raised when the first coedges of the two sides are not direct neighbours
          // in their loop; otherwise cliff keeps its value.
          if (first2 != first1.next().data() && first2 != first1.previous().data()) cliff = 1;
        }
        out.add(p.data());
      }
      return;
    }
    if (s1c.num_entry() == 0 || s2c.num_entry() == 0) out.add(p.data());
    if (s1c.find(p.data())) {
      for (int i = 0; i < s2c.num_entry(); ++i) out.add(MOD_COEDGE(s2c[i]).partner().data());
    } else if (s2c.find(p.data())) {
      for (int i = 0; i < s1c.num_entry(); ++i) out.add(MOD_COEDGE(s1c[i]).partner().data());
    }
    return;
  }
  out.add(p.data());
}

// Takes the first non-null coedge collected, since a far coedge without a partner is stored as
// null. With none left it falls back to the direct partner, possibly with blend still set.
MOD_COEDGE McPocketSetup::GetCoedgeAcrossBlend(const MOD_COEDGE& coedge, CflFeature*& blend,
                                               int& cliff) {
  MODENT_LIST found;
  CollectCoedgesAcrossBlend(coedge, found, blend, cliff);
  for (int i = 0; i < found.num_ents(); ++i) {
    if (found.get(i) != 0) return MOD_COEDGE(found.get(i));
  }
  return coedge.partner();
}

// Walks over two cliff fillets in a row: from p to the opposite spring coedge e, through its
// partner d onto the second fillet g, then to that fillet's opposite coedge c. The outputs are
// written only at the end, so a 0 leaves blend, beyond and cliff unchanged.
int McPocketSetup::CrossCliffFillet(const MOD_COEDGE& coedge, CflFeature*& blend,
                                    MOD_COEDGE& beyond, int& cliff) {
  if (!blend || blend->GetType() != CflFillet || !blend->GetFeatureData() ||
      blend->GetFeatureData()->IsCliff() != 1) {
    return 0;
  }
  const MOD_COEDGE p = coedge.partner();
  if (p.isNULL()) return 0;
  const MOD_FACE b = p.owner_face();
  const AFRList<int>& s1c = blend->GetFeatureData()->GetSpringCoedges1();
  const AFRList<int>& s2c = blend->GetFeatureData()->GetSpringCoedges2();
  if (s1c.num_entry() == 0 || s2c.num_entry() == 0) return 0;
  MOD_COEDGE e;
  if (s1c.find(p.data())) {
    e = MOD_COEDGE(s2c[0]);
  } else if (s2c.find(p.data())) {
    e = MOD_COEDGE(s1c[0]);
  } else {
    return 0;
  }
  const MOD_COEDGE d = e.partner();
  if (d.isNULL()) return 0;
  const MOD_FACE b2 = d.owner_face();
  // Both fillet faces must lie on the same geometry, or the walk would run on into an unrelated
  // neighbour.
  if (!b.geometry_is_same(b2)) return 0;
  CflFeature* g = nullptr;
  if (!GetCflFeatureOfFace(b2.data(), g) || !g) return 0;
  const int cls = EdgeClass(e);
  if (cls == 0 || cls == 1 || g->GetType() != CflFillet || !g->GetFeatureData() ||
      g->GetFeatureData()->IsCliff() != 1) {
    return 0;
  }
  const AFRList<int>& g1 = g->GetFeatureData()->GetSpringCoedges1();
  const AFRList<int>& g2 = g->GetFeatureData()->GetSpringCoedges2();
  if (g1.num_entry() == 0 || g2.num_entry() == 0) return 0;
  MOD_COEDGE c;
  if (g1.find(d.data())) {
    c = MOD_COEDGE(g2[0]);
  } else if (g2.find(d.data())) {
    c = MOD_COEDGE(g1[0]);
  } else {
    return 0;
  }
  const int ccls = EdgeClass(c);
  if (ccls != 1 && ccls != 3) return 0;
  // This coedge still lies on the second fillet's side; CollectCoedgesAcrossBlend takes its
  // partner to step off. From here blend names the second fillet, not the one the caller passed.
  beyond = c;
  blend = g;
  cliff = 0;
  return 1;
}
