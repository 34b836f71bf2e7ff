/*
 * Keeps scratch state on the edges of blend faces and lets suppression records claim coedges
 * through it. Attaching types every coedge of a feature's face, first from the feature's own lists
 * and then from the face across. Each record's Mark then sets the handled flag in that state, so
 * attributes must be attached before marking, or the claims are dropped without an error.
 * Detaching deletes the attributes, which ends the life of every data pointer obtained from them.
 */
#include "blends/suppress/CflSmartRecords.h"

#include "blends/detail/CflAttribKind.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

namespace {

fr::blends::CflAttribKind& SmartEdgeKind() {
  static fr::blends::CflAttribKind kind("CflSmartEdgeAttrib");
  return kind;
}

// A later claim replaces the info of an earlier one, while a null info sets handled and leaves any
// earlier pointer in place. A coedge whose edge has no attribute is skipped.
void Claim(const MOD_COEDGE& coedge, CflInfoBase* info) {
  if (coedge.isNULL()) return;
  CflSmartCoedgeData* data = CflGetSmartCoedgeData(coedge);
  if (!data) return;
  data->handled = 1;
  if (info) data->info = info;
}

void ClaimWithPartner(int coedge) {
  const MOD_COEDGE c(coedge);
  Claim(c, nullptr);
  Claim(c.partner(), nullptr);
}

}  // namespace

// Cross (6), mitre (7), none (0) and the -1 of a coedge without data all give 0.
int CflIsSupportCoedgeType(int type) { return type >= 1 && type <= 5 ? 1 : 0; }

// ---- The attribute ----

CflSmartEdgeAttrib::CflSmartEdgeAttrib(const MOD_EDGE& edge, const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(edge.entity(), definition), m_firstCoedge(edge.coedge().data()) {
  // The back pointers hold because the attribute cannot be copied, so its two data members keep
  // their address for its lifetime.
  m_first.attrib = this;
  m_partner.attrib = this;
}

CflSmartEdgeAttrib::~CflSmartEdgeAttrib() = default;

// Anything but the coedge noted at construction gets the partner's data, even a coedge of another
// edge, so the caller must pass one of this edge's own.
CflSmartCoedgeData* CflSmartEdgeAttrib::GetCoedgeData(const MOD_COEDGE& coedge) {
  return coedge.data() == m_firstCoedge ? &m_first : &m_partner;
}

void CflDefineSmartEdgeAttrib(const MOD_ENT& entity) { SmartEdgeKind().Define(entity); }

void CflUndefineSmartEdgeAttrib() { SmartEdgeKind().Remove(); }

MOD_ATTRIB_DEF* CflGetSmartEdgeAttribDef() { return SmartEdgeKind().Get(); }

CflSmartEdgeAttrib* CflFindSmartEdgeAttrib(const MOD_EDGE& edge) {
  const MOD_ATTRIB_DEF* definition = SmartEdgeKind().Get();
  if (!definition || edge.isNULL()) return nullptr;
  return dynamic_cast<CflSmartEdgeAttrib*>(MOD_ATTRIB::find_attrib(edge.entity(), *definition));
}

CflSmartEdgeAttrib* CflGetSmartEdgeAttrib(const MOD_EDGE& edge) {
  if (edge.isNULL()) return nullptr;
  MOD_ATTRIB_DEF& definition = SmartEdgeKind().Require();
  if (CflSmartEdgeAttrib* found = CflFindSmartEdgeAttrib(edge)) return found;
  // The kernel keeps the object's address; CflRemoveSmartEdgeAttrib deletes it.
  return new CflSmartEdgeAttrib(edge, definition);
}

CflSmartCoedgeData* CflGetSmartCoedgeData(const MOD_COEDGE& coedge) {
  if (coedge.isNULL()) return nullptr;
  CflSmartEdgeAttrib* attrib = CflFindSmartEdgeAttrib(coedge.edge());
  return attrib ? attrib->GetCoedgeData(coedge) : nullptr;
}

void CflRemoveSmartEdgeAttrib(const MOD_EDGE& edge) {
  const MOD_ATTRIB_DEF* definition = SmartEdgeKind().Get();
  if (edge.isNULL() || !definition) return;
  // The pointer has to be fetched before the cleanup, since the lookup goes through the edge's
  // registration; the object is then deleted here.
  CflSmartEdgeAttrib* attrib = CflFindSmartEdgeAttrib(edge);
  if (!attrib) return;
  (void)MOD_ATTRIB::cleanup_attrib(edge.entity(), *definition);
  delete attrib;
}

// Works in two passes because a coedge may come before the spring that reveals its support. If the
// coedge at index 0 lies against face 40 and the spring at index 3 also has face 40 across, the
// first pass types the former as none and the second gives it the spring's type and side.
void CflAttachSmartEdgeAttrib(CflFeature* feature) {
  if (!feature || !feature->GetFeatureData()) return;
  const CflFeatureData& data = *feature->GetFeatureData();
  const AFRList<int>& springs1 = data.GetSpringCoedges1();
  const AFRList<int>& springs2 = data.GetSpringCoedges2();
  const AFRList<int>& crosses = data.GetCrossCoedges();
  const AFRList<int>& mitres = data.GetMitterCoedges();
  AFRList<int> supports1;
  AFRList<int> supports2;
  MODENT_LIST coedges;
  MODENT_LIST inner;
  MOD_FACE(data.GetFace()).all_coedges(&coedges, &inner);
  coedges.push(inner);
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE c(coedges.get(i));
    // Neighbouring features share the attribute of a common edge; each writes to the data of its
    // own coedge, so neither overwrites the other's type.
    CflSmartEdgeAttrib* attrib = CflGetSmartEdgeAttrib(c.edge());
    if (!attrib) continue;
    CflSmartCoedgeData* d = attrib->GetCoedgeData(c);
    if (springs1.find(c.data())) {
      d->coedgeType = data.GetSupportCoedgeType1();
      d->side = 1;
      supports1.add(c.partner().owner_face().data());
    } else if (springs2.find(c.data())) {
      d->coedgeType = data.GetSupportCoedgeType2();
      d->side = 2;
      supports2.add(c.partner().owner_face().data());
    } else if (crosses.find(c.data())) {
      d->coedgeType = CflCoedgeCross;
    } else if (mitres.find(c.data())) {
      d->coedgeType = CflCoedgeMitre;
    } else {
      d->coedgeType = CflCoedgeNone;
    }
  }
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE c(coedges.get(i));
    CflSmartCoedgeData* d = CflGetSmartCoedgeData(c);
    if (!d || d->coedgeType != CflCoedgeNone) continue;
    const int across = c.partner().owner_face().data();
    // Without a face across there is nothing to match; skipping 0 also keeps it from matching a 0
    // that a spring may have put in the support lists.
    if (across == 0) continue;
    // A face found on both sides counts as side 1.
    if (supports1.find(across)) {
      d->coedgeType = data.GetSupportCoedgeType1();
      d->side = 1;
    } else if (supports2.find(across)) {
      d->coedgeType = data.GetSupportCoedgeType2();
      d->side = 2;
    }
  }
}

// The result counts list entries, including null features that were passed over.
int CflAttachSmartEdgeAttribs(const AFRList<CflFeature*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) CflAttachSmartEdgeAttrib(features[i]);
  return features.num_entry();
}

// Removes the state of both coedges of each edge, so a neighbouring feature loses its data on
// shared edges too.
void CflDetachSmartEdgeAttrib(CflFeature* feature) {
  if (!feature || !feature->GetFeatureData()) return;
  MODENT_LIST edges;
  MOD_FACE(feature->GetFeatureData()->GetFace()).all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) CflRemoveSmartEdgeAttrib(MOD_EDGE(edges.get(i)));
}

int CflDetachSmartEdgeAttribs(const AFRList<CflFeature*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) CflDetachSmartEdgeAttrib(features[i]);
  return features.num_entry();
}

void CflOrderLoopCoedges(AFRList<int>& coedges) {
  if (coedges.num_entry() < 2) return;
  // Stays the first entry when every previous coedge is listed, as for a complete loop. For a loop
  // 1-2-3-4-5 and the list 1, 5, 2, entry 1 follows the listed 5, but 5 follows the unlisted 4, so
  // the walk starts at 5 and yields 5, 1, 2.
  int start = coedges[0];
  for (int i = 0; i < coedges.num_entry(); ++i) {
    if (!coedges.find(MOD_COEDGE(coedges[i]).previous().data())) {
      start = coedges[i];
      break;
    }
  }
  const AFRList<int> copy = coedges;
  coedges.clear();
  MOD_COEDGE c(start);
  // A loop never holds more coedges than the kernel can list; the bound guards a broken
  // chain of next links.
  for (int guard = 0; guard < 100000; ++guard) {
    if (copy.find(c.data())) coedges.push(c.data());
    c = c.next();
    if (c.isNULL() || c.data() == start) break;
  }
}

// ---- Records ----

CflCreatedEdgeGeom::~CflCreatedEdgeGeom() {
  // A nonzero curve is deleted here, so code that hands the curve to an edge must zero this field
  // first.
  if (curve) (void)MOD_CURVE(curve).delete_curve();
}

void CflSpringInfo::Mark() {
  for (int i = 0; i < springCoedges1.num_entry(); ++i) Claim(MOD_COEDGE(springCoedges1[i]), this);
  for (int i = 0; i < springCoedges2.num_entry(); ++i) Claim(MOD_COEDGE(springCoedges2[i]), this);
  // Ordering comes after claiming because it may drop coedges of other loops, which are claimed
  // all the same, and before the midpoint, which uses the first entry of each list.
  CflOrderLoopCoedges(springCoedges1);
  CflOrderLoopCoedges(springCoedges2);
  if (!feature || !feature->GetFeatureData() || !midPoint) return;
  const MOD_FACE face(feature->GetFeatureData()->GetFace());
  const FRPosition p0 = face.loop().start().mid_pos();
  const FRPosition p1 =
      springCoedges1.num_entry() > 0 ? MOD_COEDGE(springCoedges1[0]).mid_pos() : p0;
  const FRPosition p2 =
      springCoedges2.num_entry() > 0 ? MOD_COEDGE(springCoedges2[0]).mid_pos() : p0;
  // Middles at (0,0,0) and (4,2,0) give (2,1,0). A side without springs contributes the middle of
  // the face's first loop coedge instead.
  midPoint->position = p1 + (p2 - p1) / 2.0;
  midPoint->angleType = feature->GetGeom() ? feature->GetGeom()->GetAngleType() : 0;
}

void CflCrossInfo::Mark() {
  for (int i = 0; i < crossEdges.num_entry(); ++i) {
    const MOD_COEDGE first = MOD_EDGE(crossEdges[i]).coedge();
    Claim(first, this);
    Claim(first.partner(), this);
  }
  if (collapseEdge != 0) {
    const MOD_COEDGE first = MOD_EDGE(collapseEdge).coedge();
    Claim(first, this);
    Claim(first.partner(), this);
  }
  // With no cross edges the midpoint keeps its earlier value.
  if (crossEdges.num_entry() > 0) midPoint = MOD_EDGE(crossEdges[0]).mid_pos();
}

// Claims the bite's coedges without their partners, but both coedges of the cross edge, which lies
// between the two blend faces.
void CflBiteInfo::Mark() {
  for (int i = 0; i < coedges.num_entry(); ++i) Claim(MOD_COEDGE(coedges[i]), this);
  if (crossEdge != 0) {
    const MOD_COEDGE first = MOD_EDGE(crossEdge).coedge();
    Claim(first, this);
    Claim(first.partner(), this);
  }
}

void CflRunOutInfo::Mark() {
  for (int i = 0; i < run.num_entry(); ++i) Claim(MOD_COEDGE(run[i]), this);
  if (end != 0) Claim(MOD_COEDGE(end), this);
}

// Claims both sides of each edge without naming this record, so an info pointer set by a spring or
// cross survives.
void CflVblInfo::Mark() {
  for (int i = 0; i < coedges.num_entry(); ++i) ClaimWithPartner(coedges[i]);
  for (int i = 0; i < mitreEdges.num_entry(); ++i)
    ClaimWithPartner(MOD_EDGE(mitreEdges[i]).coedge().data());
}

void CflChainCut::Mark() {
  for (const auto& cut : edgeCuts) {
    if (cut) ClaimWithPartner(cut->coedge);
  }
}

void CflFaceCut::Mark() {
  for (const auto& cut : edgeCuts) {
    if (cut) ClaimWithPartner(cut->coedge);
  }
}

void CflCutInfo::Mark() {
  for (const auto& cut : chainCuts) {
    if (cut) cut->Mark();
  }
  for (const auto& cut : faceCuts) {
    if (cut) cut->Mark();
  }
}

// Ownership moves but the records stay at their addresses, so raw pointers to them remain valid.
// Clearing the emptied entries makes a second call add nothing.
void CflEndSplitInfo::AddCrossInfos(CflChainInfo& info) {
  for (auto& cross : crossInfos) info.crossInfos.push_back(std::move(cross));
  crossInfos.clear();
}
