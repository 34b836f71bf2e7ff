// Committing a filled groove: a fresh quarter solid cut from the filled working copy, the
// groove's own body (what the filled quarter has beyond the old one), its faces linked to the
// part faces the groove's edges lie on, the quarter merged into the profile's solid, and the
// groove's stretch of the profile replaced by the edges across its closed mouth.

#include "turn/AafrGrooveRecogniser.h"

#include "base/geometry/FRConstants.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "turn/AafrFeature.h"
#include "turn/AafrLinkAttribs.h"
#include "turn/AafrProfile.h"
#include "turn/detail/TurnLists.h"

#include <algorithm>
#include <utility>
#include <vector>

using fr::turn::EdgeOf;
using fr::turn::VertexOf;

void AafrGrooveRecogniser::ResetFaceLinks(MOD_BODY b) {
  MODENT_LIST faces;
  (void)b.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE f(faces.get(i));
    const MOD_FACE linked = GetHcsLink(f);
    if (linked.data() == f.data()) continue;
    if (linked.data() != 0) DeleteHcsLink(f);
    SetHcsLink(f, f);
  }
}

int AafrGrooveRecogniser::CommitGroove(AafrFeature* region, int start, AafrFeature* groove,
                                       AFR_Lin_List& regions) {
  if (!region || !groove) return 0;
  int ok = 1;
  AafrEntity* firstVertex = region->GetEntity(0);
  AafrEntity* lastVertex = region->GetEntity(region->GetRunLength() - 1);
  AafrFeature* following = nullptr;
  AafrFeature* preceding = nullptr;
  for (int i = 0; i < regions.num_entry(); ++i) {
    auto* q = static_cast<AafrFeature*>(regions[i]);
    if (q == region || q->GetNumEdges() == 0) continue;
    if (q->GetEntity(0) == lastVertex) following = q;
    if (q->GetEntity(q->GetRunLength() - 1) == firstVertex) preceding = q;
  }
  ResetFaceLinks(workBody);
  bool turned = fillQuarter.data() != 0;
  MOD_BODY grooveBody = GrooveQuarter(turned);
  if (grooveBody.data() == 0) ok = 0;
  if (ok) {
    if (groove->GetBody().data() != 0) {
      MOD_BODY old = groove->ReleaseBody();
      (void)old.delete_body();
    }
    groove->SetBody(grooveBody);
    // The groove's edges still lead to the faces of the old quarter here. A turned quarter
    // whose faces the groove's edges do not find there gives way to the cut one.
    bool linked = TransferFaceLinks(groove, grooveBody) != 0;
    if (!linked && turned) {
      grooveBody = GrooveQuarter(false);
      if (grooveBody.data() == 0) return 0;
      MOD_BODY old = groove->ReleaseBody();
      (void)old.delete_body();
      groove->SetBody(grooveBody);
      linked = TransferFaceLinks(groove, grooveBody) != 0;
    }
    if (!linked) return 0;
    // The filled body's quarter takes the place of the old one; the profile's entities move
    // over to its coedges, which run as the old ones did where the groove was not.
    MOD_BODY filled = CutQuarter(workBody);
    if (filled.data() == 0) return 0;
    const MOD_FACE face = FindProfileFace(filled);
    if (face.data() == 0 || !MoveProfileToFace(face)) {
      (void)filled.delete_body();
      return 0;
    }
    (void)profileBody.delete_body();
    profileBody = filled;
    if (!SpliceProfile(region, start, groove->GetNumEntities())) return 0;
  }
  // The splice may have replaced the ends the neighbouring regions share with this one.
  if (following && following->GetRunLength() > 2) {
    AafrEntity* v = following->GetEntity(2);
    following->ReplaceEntity(v->Prev(), 1);
    following->ReplaceEntity(v->PrevPrev(), 0);
  }
  if (preceding && preceding->GetRunLength() > 2) {
    const int m = preceding->GetRunLength();
    AafrEntity* v = preceding->GetEntity(m - 3);
    preceding->ReplaceEntity(v->Next(), m - 2);
    preceding->ReplaceEntity(v->NextNext(), m - 1);
  }
  return ok;
}

int AafrGrooveRecogniser::MoveProfileToFace(const MOD_FACE& face) {
  if (!profile) return 0;
  const MOD_LOOP outer = face.external_loop();
  if (outer.data() == 0) return 0;
  MODENT_LIST loop;
  (void)outer.all_coedges(loop);
  // The new loop's coedges by their start's axial place, for a search within FR_RESABS.
  struct End {
    double x;
    MOD_COEDGE coedge;
    FRPosition start, end;
  };
  std::vector<End> ends;
  for (int i = 0; i < loop.num_ents(); ++i) {
    const MOD_COEDGE c(loop.get(i));
    ends.push_back({c.start_pos().x(), c, c.start_pos(), c.end_pos()});
  }
  std::sort(ends.begin(), ends.end(), [](const End& a, const End& b) { return a.x < b.x; });
  std::vector<std::pair<AafrEdge*, MOD_COEDGE>> moves;
  for (int i = 1; i < profile->GetNumEntities(); i += 2) {
    AafrEdge* e = EdgeOf(profile->GetEntity(i));
    if (!e) continue;
    const FRPosition s = e->GetCoedge().start_pos(), t = e->GetCoedge().end_pos();
    auto it = std::lower_bound(ends.begin(), ends.end(), s.x() - FR_RESABS,
                               [](const End& a, double x) { return a.x < x; });
    MOD_COEDGE found;
    for (; it != ends.end() && it->x <= s.x() + FR_RESABS && found.data() == 0; ++it) {
      if (it->start == s && it->end == t) found = it->coedge;
    }
    // Only the groove's stretch may be missing: the splice replaces it.
    if (found.data() != 0) moves.emplace_back(e, found);
  }
  for (auto& [e, c] : moves) e->SetCoedge(c);
  return 1;
}

MOD_BODY AafrGrooveRecogniser::GrooveQuarter(bool turned) {
  // The filled quarter is the old one and the fill ring's quarter together, so the groove's
  // quarter is the ring's: turned from the profile by the fill when asked, else cut from the
  // ring alone, whatever the size of the part.
  MOD_BODY quarter;
  if (turned && fillQuarter.data() != 0) quarter = fillQuarter.copy();
  if (quarter.data() == 0 && fillRing.data() != 0) quarter = CutQuarter(fillRing);
  if (quarter.data() == 0) {
    MOD_BODY filled = CutQuarter(workBody);
    if (filled.data() == 0) return MOD_BODY();
    MOD_BODY tool = profileBody.copy();
    if (!filled.subtract(tool, MDL_BOOLEAN_MEETING::coincident)) {
      (void)filled.delete_body();
      return MOD_BODY();
    }
    quarter = filled;
  }
  return quarter;
}

int AafrGrooveRecogniser::TransferFaceLinks(AafrFeature* groove, MOD_BODY grooveBody) {
  if (!groove) return 0;
  const MOD_FACE p = FindProfileFace(grooveBody);
  if (p.data() == 0) return 0;
  // The part faces lie in the model: the groove body is compared with them there.
  (void)grooveBody.transform(fromProfile);
  MODENT_LIST loop;
  const MOD_LOOP outer = p.loop();
  if (outer.data() != 0) (void)outer.all_coedges(loop);
  const int n = groove->GetNumEdges();
  const bool isVirtual = groove->IsVirtualGroove() == 1;
  int referenceIndex = n - 1;
  if (n == 1) {
    referenceIndex = 0;
  } else if (isVirtual && n == groove->GetReferenceEdgeIndex() + 2) {
    referenceIndex = n - 2;
  }
  const AafrEdge* reference = groove->GetEdge(referenceIndex);
  const MOD_FACE referenceFace = reference ? reference->GetPartnerFace() : MOD_FACE();
  int k = -1;
  if (referenceFace.data() != 0) {
    for (int i = 0; i < loop.num_ents(); ++i) {
      const MOD_FACE across = MOD_COEDGE(loop.get(i)).owner_face_partner();
      if (across.data() != 0 && across.geometry_is_same(referenceFace)) k = i;
    }
  }
  (void)grooveBody.transform(toProfile);
  if (referenceFace.data() == 0 || k < 0) return 0;
  for (int j = n - 1; j >= 0; --j) {
    if (j == n - 1 && groove->GetTrimAtEnd()) continue;
    AafrEdge* e = groove->GetEdge(j);
    if (!e || !e->StartVertex() || !e->EndVertex()) continue;
    const MOD_FACE pf = e->GetPartnerFace();
    const FRPosition a = e->StartVertex()->GetPosition();
    const FRPosition b = e->EndVertex()->GetPosition();
    const MOD_EDGE model = e->GetCoedge().edge();
    auto onCurve = [&model](const FRPosition& x) {
      FRPosition closest;
      double t = 0.0;
      return model.getClosestPointOn(x, closest, t) && closest == x;
    };
    for (int i = 0; i < loop.num_ents(); ++i) {
      const MOD_COEDGE c(loop.get(i));
      const FRPosition s = c.start_pos(), t = c.end_pos();
      bool take = false;
      if (!isVirtual) {
        take = t == a && s == b;
      } else {
        take = (s == a && onCurve(t)) || (t == a && onCurve(s)) || (s == b && onCurve(t)) ||
               (t == b && onCurve(s));
      }
      if (take) {
        e->SetCoedge(c);
        break;
      }
    }
    const MOD_FACE f = MOD_COEDGE(loop.get(k)).owner_face_partner();
    if (f.data() != 0) {
      DetachHcsLink(f);
      SetHcsLink(f, pf);
      DetachPartLink(f);
      SetPartLink(f, pf);
    }
    k = (k + 1) % loop.num_ents();
  }
  return 1;
}

void AafrGrooveRecogniser::BuildSpliceEntities(const MOD_COEDGE& cs, const MOD_COEDGE& ce,
                                               int limit, AafrVertex* prev, AafrVertex* last,
                                               AFR_Lin_List& made) {
  std::vector<MOD_COEDGE> pieces;
  for (MOD_COEDGE c = cs.next(); c.data() != 0 && c.data() != ce.data() &&
                                 static_cast<int>(pieces.size()) < limit;
       c = c.next()) {
    pieces.push_back(c);
  }
  AafrEntity* before = prev;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const MOD_COEDGE& c = pieces[i];
    AafrVertex* end = i + 1 == pieces.size() ? last : new AafrVertex(c.end_pos());
    AafrEdge* edge = AafrProfile::CreateEdge(c);
    TfrEdgeElement* element = MakeEdgeElement(edge);
    if (element) {
      createdElements.push(element);
      edge->AddEdgeElement(element);
    }
    edge->Next() = end;
    end->Prev() = edge;
    before->Next() = edge;
    edge->Prev() = before;
    before = end;
    made.push(edge);
    made.push(end);
  }
}

int AafrGrooveRecogniser::SpliceProfile(AafrFeature* region, int start, int count) {
  if (!region || !profile) return 0;
  AafrEntity* va = region->GetEntity(start);
  AafrEntity* vz = region->GetEntity(start + count - 1);
  if (!va || !vz) return 0;
  auto* prevV = VertexOf(va->PrevPrev());
  auto* nextV = VertexOf(vz->NextNext());
  if (!prevV || !nextV) return 0;
  AafrEntity* eBefore = prevV->Next();
  AafrEntity* eAfter = nextV->Prev();
  const AafrEdge* edgeIntoPrev = prevV->InEdge();
  const AafrEdge* edgeOutOfNext = nextV->OutEdge();
  if (!edgeIntoPrev || !edgeOutOfNext) return 0;
  const MOD_COEDGE cs = edgeIntoPrev->GetCoedge();
  const MOD_COEDGE ce = edgeOutOfNext->GetCoedge();
  int a = start, c = count;
  const bool beforeInside = start > 0;
  const bool afterInside = start + count - 1 < region->GetRunLength() - 1;
  if (beforeInside) {
    a = start - 1;
    ++c;
  }
  if (afterInside) ++c;
  for (int i = c - 1; i >= 0; --i) {
    AafrEntity* e = region->GetEntity(a + i);
    if (!e) continue;
    (void)region->RemoveEntity(e);
    Discard(e);
  }
  if (!beforeInside) Discard(eBefore);
  if (!afterInside) Discard(eAfter);
  AFR_Lin_List made;
  BuildSpliceEntities(cs, ce, c + 1, prevV, nextV, made);
  if (made.num_entry() == 0) {
    // The merged face's loop no longer joins the two kept edges: the ring is closed over
    // the gap so that it stays a ring.
    prevV->Next() = nextV;
    nextV->Prev() = prevV;
    return 0;
  }
  auto* firstNew = static_cast<AafrEdge*>(made[0]);
  auto* lastNew = static_cast<AafrEdge*>(made[made.num_entry() - 2]);
  if (lastGrooveVirtual) {
    firstNew->SetEdgeElements(beforeGrooveElements);
    lastNew->SetEdgeElements(afterGrooveElements);
  } else {
    AFRList<TfrEdgeElement*> both = beforeGrooveElements;
    both.push(afterGrooveElements);
    firstNew->SetEdgeElements(both);
  }
  for (int i = 0; i + 1 < made.num_entry(); ++i) {
    (void)profile->InsertBefore(static_cast<AafrEntity*>(made[i]), nextV);
  }
  for (int i = 0; i < made.num_entry(); i += 2) static_cast<AafrEntity*>(made[i])->Classify();
  for (int i = 1; i < made.num_entry(); i += 2) static_cast<AafrEntity*>(made[i])->Classify();
  AFR_Lin_List blends;
  blends.push(prevV);
  for (int i = 0; i + 1 < made.num_entry(); ++i) blends.push(made[i]);
  profile->RecogniseBlends(blends);
  // The blend pass may have put blends in place of new edges.
  for (int i = 1; i < blends.num_entry(); ++i) fr::turn::ReplaceAt(made, i - 1, blends[i]);
  if (region->GetRunLength() > 0) {
    if (beforeInside && afterInside) {
      for (int i = 0; i + 1 < made.num_entry(); ++i) {
        region->InsertEntity(static_cast<AafrEntity*>(made[i]), nextV);
      }
    } else if (afterInside) {
      for (int i = made.num_entry() - 2; i >= 1; --i) {
        region->AddEntity(static_cast<AafrEntity*>(made[i]), 1);
      }
    } else if (beforeInside) {
      for (int i = 0; i + 2 < made.num_entry(); ++i) {
        region->AddEntity(static_cast<AafrEntity*>(made[i]));
      }
    }
  }
  if (region->GetRunLength() > 0) {
    const int j = profile->IndexOf(region->GetEntity(0));
    const int ring = profile->GetNumEntities();
    if (j >= 0 && ring > 0) {
      for (int k = 0; k < region->GetRunLength(); ++k) {
        region->ReplaceEntity(profile->GetEntity((j + k) % ring), k);
      }
    }
  }
  return 1;
}
