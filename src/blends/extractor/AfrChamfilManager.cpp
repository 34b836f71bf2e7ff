// The chamfil manager on entity handles.

#include "base/containers/AFR_Lin_List.h"
#include "base/messages/FRGuard.h"
#include "blends/extractor/AfrChamfil.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "blends/extractor/AfrChamfilDriver.h"
#include "blends/extractor/AfrChamfilParameters.h"
#include "blends/extractor/CAfrChamfilExtractor.h"
#include "blends/extractor/detail/ChamfilGeometry.h"
#include "blends/extractor/detail/ChamfilRecords.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

using fr::Guarded;
using fr::blends::detail::FaceAcross;
using fr::blends::detail::IsUnsuppressed;
using fr::blends::detail::RecordAt;

namespace {

// Looked up on the model at each call and not in the manager's list, so a query also works for a
// face or edge that the last update did not list.
AfrChamfil* recordOf(const MOD_FACE& face) { return afr_get_chamfil(face); }
AfrChamfil* recordOf(const MOD_EDGE& edge) { return afr_get_edge_chamfil(edge); }

// Records on the body's faces of the type that are neither suppressed nor to be restored.
int countOnFaces(IAfrChamfilManager& manager, int type) {
  AFR_Lin_List records;
  manager.GetListOfChamfilsOnFaces(records);
  int n = 0;
  for (int i = 0; i < records.num_entry(); ++i) {
    const AfrChamfil* r = RecordAt(records, i);
    if (r->GetType() == type && r->state != AFR_CHAMFIL_SUPPRESSED &&
        r->state != AFR_CHAMFIL_TO_RESTORE) {
      ++n;
    }
  }
  return n;
}

int query(const AfrChamfil* r, int& type, double& p1, double& p2) {
  if (!r) return 0;
  type = r->GetType();
  p1 = r->GetParameterValue(0);
  p2 = r->GetParameterValue(1);
  return 1;
}

// An entity without a record gives 1, the same as a record without neighbours.
int isolated(const AfrChamfil* r) { return r && !r->AdjacentRecords().empty() ? 0 : 1; }

bool Lists(const std::vector<AfrChamfil*>& records, const AfrChamfil* record) {
  return std::find(records.begin(), records.end(), record) != records.end();
}

// The outputs are zeroed first, so a refused call leaves 0, 0, 0 and no old values. The type test
// has to come before the cast to AfrChamfer.
int refVector(const AfrChamfil* r, bool normal, double& x, double& y, double& z) {
  x = y = z = 0.0;
  if (!r || r->GetType() != 2) return 0;
  const auto* chamfer = static_cast<const AfrChamfer*>(r);
  if (normal) {
    x = chamfer->referenceNormal.x();
    y = chamfer->referenceNormal.y();
    z = chamfer->referenceNormal.z();
  } else {
    x = chamfer->referencePosition.x();
    y = chamfer->referencePosition.y();
    z = chamfer->referencePosition.z();
  }
  return 1;
}

int setClient(AfrChamfil* r, void* data) {
  if (!r) return 0;
  r->clientData = data;
  return 1;
}

// On a failed call data is null; only the return value tells that from a record whose client data
// is itself null.
int getClient(const AfrChamfil* r, void*& data) {
  data = nullptr;
  if (!r) return 0;
  data = r->clientData;
  return 1;
}

}  // namespace

void XAfrChamfilManager::SetBody(MOD_BODY body) {
  (void)fr::GuardedRun([&] {
    // DoUpdate reads the body from m_outer, so the new one has to be in place before the call.
    m_outer.Body() = body;
    DoUpdate();
  });
}

void XAfrChamfilManager::CleanBody() {
  (void)fr::GuardedRun([&] {
    AFR_Lin_List& list = m_outer.Chamfils();
    while (list.num_entry() > 0) {
      AfrChamfil* r = RecordAt(list, 0);
      // Read while the record is still in hand, so that the deletion at the end works by id and
      // does not touch the record once its attribute has gone.
      const int id = r->GetId();
      list.remove(0);
      // Through the attribute that carries it where the record says it is; a record found
      // there no more is carried by nothing this list knows, and goes too.
      if (!r->face.isNULL() && recordOf(r->face) == r) {
        (void)afr_remove_chamfil_attrib(r->face);
      } else if (!r->createdEdge.isNULL() && recordOf(r->createdEdge) == r) {
        (void)afr_remove_edge_chamfil_attrib(r->createdEdge);
      }
      fr::blends::detail::DeleteRecord(id);
    }
  });
}

void XAfrChamfilManager::Update() {
  (void)fr::GuardedRun([&] { DoUpdate(); });
}

// Rebuilds the list from the attributes on the model, faces first and then edges, and corrects
// records whose face or created edge is out of date. It has no guard of its own: SetBody and
// Update call it inside theirs.
void XAfrChamfilManager::DoUpdate() {
  AFR_Lin_List& list = m_outer.Chamfils();
  // Emptied before the null test, so that a null body leaves no records of the former body listed.
  list.clear();
  const MOD_BODY& body = m_outer.Body();
  if (body.isNULL()) return;
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    if (AfrChamfil* r = recordOf(face)) {
      list.add(r);
      r->SetFace(face);
    }
  }
  MODENT_LIST edges;
  (void)body.all_edges(edges);
  // All tags are collected before the second pass, because a record found on one edge may name an
  // edge that comes later in the list.
  std::unordered_set<int> edgeTags;
  for (int i = 0; i < edges.num_ents(); ++i) edgeTags.insert(edges.get(i));
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE edge(edges.get(i));
    AfrChamfil* r = recordOf(edge);
    if (!r) continue;
    list.add(r);
    if (r->createdEdge.data() == edge.data()) continue;
    // If a record names edge 12 but is found on edge 31 while 12 is still in the body, it goes
    // back to 12. If 12 is gone, or no edge was named, 31 becomes its created edge.
    if (!r->createdEdge.isNULL() && edgeTags.count(r->createdEdge.data())) {
      // A piece of the created edge (a split): the record belongs on the edge it names.
      (void)afr_detach_edge_chamfil_attrib(edge);
      (void)r->MigrateToEdge(r->createdEdge);
    } else {
      r->SetCreatedEdge(edge);
    }
  }
}

int XAfrChamfilManager::Recognise(MODENT_LIST* faces, double referenceArea) {
  AFR_Lin_List& list = m_outer.Chamfils();
  try {
    // A null pointer becomes an empty list, which the driver takes as all faces of the body;
    // referenceArea is then ignored.
    const MODENT_LIST local = faces ? *faces : MODENT_LIST();
    list.clear();
    afr_recognize_chamfils(m_outer.Body(), local, referenceArea, list);
    // Neighbours are worked out in a second pass, once the records of the run have been collected;
    // before that, a neighbour could still be without its record.
    for (int i = 0; i < list.num_entry(); ++i) {
      AfrChamfil* r = RecordAt(list, i);
      AFR_Lin_List neighbours;
      r->GetAdjacentChamfils(neighbours);
      r->SetAdjacentChamfils(neighbours);
    }
    afr_release_chamfil_faces();
    return list.num_entry();
  } catch (...) {
    // The ranked faces are process-wide, so they are released on the failing path too. The
    // exception ends here and the caller sees 0.
    afr_release_chamfil_faces();
    return 0;
  }
}

// Still valid after Recognise, which releases the ranked faces but not the area. It belongs to the
// last run in the process, whichever manager started it.
double XAfrChamfilManager::GetReferenceArea() { return afr_chamfil_reference_area(); }

int XAfrChamfilManager::GetFilletFacesCount() {
  return Guarded(0, [&] { return countOnFaces(*this, 1); });
}

int XAfrChamfilManager::GetChamferFacesCount() {
  return Guarded(0, [&] { return countOnFaces(*this, 2); });
}

int XAfrChamfilManager::GetCreatedEdgesCount() {
  return Guarded(0, [&] {
    AFR_Lin_List records;
    GetListOfChamfilsOnCreatedEdges(records);
    return records.num_entry();
  });
}

int XAfrChamfilManager::QueryChamfilFace(MOD_FACE face, int& type, double& p1, double& p2) {
  return Guarded(0, [&] { return query(recordOf(face), type, p1, p2); });
}

int XAfrChamfilManager::QueryCreatedEdge(MOD_EDGE edge, int& type, double& p1, double& p2) {
  return Guarded(0, [&] { return query(recordOf(edge), type, p1, p2); });
}

int XAfrChamfilManager::GetOriginalChamFilFaceData(MOD_EDGE edge, int& faceTag) {
  return Guarded(0, [&] {
    const AfrChamfil* r = recordOf(edge);
    if (!r) return 0;
    faceTag = r->initialFaceTag;
    return 1;
  });
}

int XAfrChamfilManager::GetPointOnCreatedEdge(MOD_EDGE edge, double& x, double& y, double& z) {
  return Guarded(0, [&] {
    const AfrChamfil* r = recordOf(edge);
    if (!r) return 0;
    x = r->edgePoint.x();
    y = r->edgePoint.y();
    z = r->edgePoint.z();
    return 1;
  });
}

void XAfrChamfilManager::TagChamfilForSuppression(int flag, MOD_FACE face) {
  (void)fr::GuardedRun([&] {
    // Only records in the present state that are not cliff-edge blends qualify, for a single face
    // and for the whole list alike.
    const auto taggable = [](const AfrChamfil* r) {
      return r->state == AFR_CHAMFIL_PRESENT && r->cliffEdge == 0;
    };
    // A null face stands for the manager's own list, as left by the last update or recognition; a
    // given face is looked up on the model instead.
    if (face.isNULL()) {
      const AFR_Lin_List& list = m_outer.Chamfils();
      for (int i = 0; i < list.num_entry(); ++i) {
        AfrChamfil* r = RecordAt(list, i);
        if (taggable(r)) r->state = AFR_CHAMFIL_TAGGED;
      }
      return;
    }
    AfrChamfil* r = recordOf(face);
    if (r && taggable(r)) r->SetSuppressionTag(flag);
  });
}

void XAfrChamfilManager::TagChamfilForRestoration(int flag, MOD_EDGE edge) {
  (void)fr::GuardedRun([&] {
    if (AfrChamfil* r = recordOf(edge)) r->SetRestorationTag(flag);
  });
}

int XAfrChamfilManager::Is_Isolated(MOD_EDGE edge) {
  return Guarded(0, [&] { return isolated(recordOf(edge)); });
}
int XAfrChamfilManager::Is_Isolated(MOD_FACE face) {
  return Guarded(0, [&] { return isolated(recordOf(face)); });
}
// Like the concave and cliff-edge queries, this gives 0 both for a record that is not of the kind
// and for an entity without a record.
int XAfrChamfilManager::Is_VertexType(MOD_EDGE edge) {
  return Guarded(0, [&] { return recordOf(edge) ? recordOf(edge)->IsVertexType() : 0; });
}
int XAfrChamfilManager::Is_VertexType(MOD_FACE face) {
  return Guarded(0, [&] { return recordOf(face) ? recordOf(face)->IsVertexType() : 0; });
}
int XAfrChamfilManager::Is_ConcaveType(MOD_EDGE edge) {
  return Guarded(0, [&] { return recordOf(edge) ? recordOf(edge)->concave : 0; });
}
int XAfrChamfilManager::Is_ConcaveType(MOD_FACE face) {
  return Guarded(0, [&] { return recordOf(face) ? recordOf(face)->concave : 0; });
}
int XAfrChamfilManager::Is_CliffEdgeType(MOD_EDGE edge) {
  return Guarded(0, [&] { return recordOf(edge) ? recordOf(edge)->cliffEdge : 0; });
}
int XAfrChamfilManager::Is_CliffEdgeType(MOD_FACE face) {
  return Guarded(0, [&] { return recordOf(face) ? recordOf(face)->cliffEdge : 0; });
}

int XAfrChamfilManager::GetRefNormal(MOD_EDGE edge, double& x, double& y, double& z) {
  return Guarded(0, [&] { return refVector(recordOf(edge), true, x, y, z); });
}
int XAfrChamfilManager::GetRefNormal(MOD_FACE face, double& x, double& y, double& z) {
  return Guarded(0, [&] { return refVector(recordOf(face), true, x, y, z); });
}
int XAfrChamfilManager::GetRefPositionOnFace(MOD_EDGE edge, double& x, double& y, double& z) {
  return Guarded(0, [&] { return refVector(recordOf(edge), false, x, y, z); });
}

// Looks for one vertex blend that the records on the vertex's edges have in common. Edge 0
// supplies the candidates, edge 1 settles on one of them, and further edges with records must list
// it too. If V is a vertex blend and the neighbours are A and V, then B and V, then V, the answer
// is 1; if the third edge lists only C, it is 0.
int XAfrChamfilManager::QueryCreatedVertex(MOD_VERTEX vertex, int /*unused*/) {
  return Guarded(0, [&] {
    MODENT_LIST edges;
    (void)vertex.all_edges(edges);
    std::vector<AfrChamfil*> reference;
    bool haveReference = false;
    const AfrChamfil* vertexBlend = nullptr;
    // The position in the list matters: an edge without a record is passed over but keeps its
    // index, so a result of 1 needs records on both of the first two edges.
    for (int i = 0; i < edges.num_ents(); ++i) {
      const AfrChamfil* r = recordOf(MOD_EDGE(edges.get(i)));
      if (!r) continue;
      const std::vector<AfrChamfil*> adjacent = r->AdjacentRecords();
      if (i == 0) {
        reference = adjacent;
        haveReference = true;
        if (reference.empty()) return 0;
      } else if (i == 1) {
        for (const AfrChamfil* a : adjacent) {
          if (a->IsVertexType() && haveReference && Lists(reference, a)) {
            vertexBlend = a;
            break;
          }
        }
        if (!vertexBlend) return 0;
      } else if (!vertexBlend || !Lists(adjacent, vertexBlend)) {
        return 0;
      }
    }
    // Only a vertex blend shared by the edges' records makes the vertex a created one: a
    // vertex whose edges carry no records was not left by a suppression.
    return vertexBlend ? 1 : 0;
  });
}

// Goes two steps through the neighbour records: from the edge's record to its vertex blends, and
// from each of those to the other blends that meet there. Only suppressed blends with a created
// edge are added. An edge without a record, or with a vertex blend's record, gives an empty list.
MODENT_LIST XAfrChamfilManager::GetCreatedEdgesAcrossVertexBlends(MOD_EDGE edge) {
  MODENT_LIST result;
  const AfrChamfil* start = recordOf(edge);
  if (!start || start->IsVertexType()) return result;
  for (const AfrChamfil* v : start->AdjacentRecords()) {
    if (!v->IsVertexType()) continue;
    for (const AfrChamfil* b : v->AdjacentRecords()) {
      if (b->IsVertexType() || b == start || b->state != AFR_CHAMFIL_SUPPRESSED) continue;
      if (!b->createdEdge.isNULL()) (void)result.add(b->createdEdge.data());
    }
  }
  return result;
}

// Mode 0 collects the neighbouring blends and those reached through a shared vertex blend, mode 1
// only the latter, and mode 3 the vertex blends themselves. The start has to be an unsuppressed
// blend other than a vertex blend, otherwise the list is empty.
MODENT_LIST XAfrChamfilManager::GetAdjacentChamfilFaces(MOD_FACE face, int mode) {
  MODENT_LIST result;
  const AfrChamfil* start = recordOf(face);
  if (!start || start->IsVertexType() || !IsUnsuppressed(*start)) return result;
  const auto addFace = [&result](const AfrChamfil* r) {
    if (!r->face.isNULL()) (void)result.add(r->face.data());
  };
  for (const AfrChamfil* a : start->AdjacentRecords()) {
    if (mode == 3 && a->IsVertexType()) {
      addFace(a);
    } else if (a->IsVertexType() && mode != 2) {
      for (const AfrChamfil* b : a->AdjacentRecords()) {
        if (!b->IsVertexType() && b != start && IsUnsuppressed(*b)) addFace(b);
      }
    } else if (mode == 0 && !a->IsVertexType() && IsUnsuppressed(*a)) {
      addFace(a);
    }
  }
  return result;
}

// The two faces are reached through the partners of the record's spring coedges. Both outputs are
// written whenever there is a record, so after a 0 one of them may be set and the other null.
int XAfrChamfilManager::GetChamfilledFaces(MOD_FACE face, MOD_FACE& face1, MOD_FACE& face2) {
  return Guarded(0, [&] {
    const AfrChamfil* r = recordOf(face);
    if (!r) return 0;
    face1 = FaceAcross(r->springCoedge1);
    face2 = FaceAcross(r->springCoedge2);
    return !face1.isNULL() && !face2.isNULL() ? 1 : 0;
  });
}

void XAfrChamfilManager::GetParameter(int index, double& value) {
  (void)afr_chamfil_parameters().Get(index, value);
}

// The driver reads these same parameters when it builds an engine, and the engine copies them, so
// a change takes effect from the next recognition.
void XAfrChamfilManager::SetParameter(int index, double value) {
  afr_chamfil_parameters().Set(index, value);
}

int XAfrChamfilManager::SetClientData(MOD_EDGE edge, void* data) {
  return setClient(recordOf(edge), data);
}
int XAfrChamfilManager::SetClientData(MOD_FACE face, void* data) {
  return setClient(recordOf(face), data);
}
int XAfrChamfilManager::GetClientData(MOD_FACE face, void*& data) {
  return getClient(recordOf(face), data);
}
int XAfrChamfilManager::GetClientData(MOD_EDGE edge, void*& data) {
  return getClient(recordOf(edge), data);
}

int XAfrChamfilManager::RecomputeChamferParameters(MOD_FACE face, int flag) {
  AfrChamfil* r = recordOf(face);
  // The type is tested before the cast, so a fillet is refused in the same way as a face without a
  // record.
  if (!r || r->GetType() != 2) return 0;
  static_cast<AfrChamfer*>(r)->ComputeChamfer(flag);
  return 1;
}

// Walks the body afresh and appends without clearing records. A record carried by several faces is
// added once, at the first of them.
void XAfrChamfilManager::GetListOfChamfilsOnFaces(AFR_Lin_List& records) {
  (void)fr::GuardedRun([&] {
    const MOD_BODY& body = m_outer.Body();
    if (body.isNULL()) return;
    MODENT_LIST faces;
    (void)body.all_faces(faces);
    std::unordered_set<const AfrChamfil*> seen;
    for (int i = 0; i < faces.num_ents(); ++i) {
      AfrChamfil* r = recordOf(MOD_FACE(faces.get(i)));
      if (r && seen.insert(r).second) records.push(r);
    }
  });
}

// Here a record is pushed for each edge that carries it, so GetCreatedEdgesCount counts edges and
// not distinct records.
void XAfrChamfilManager::GetListOfChamfilsOnCreatedEdges(AFR_Lin_List& records) {
  (void)fr::GuardedRun([&] {
    const MOD_BODY& body = m_outer.Body();
    if (body.isNULL()) return;
    MODENT_LIST edges;
    (void)body.all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
      if (AfrChamfil* r = recordOf(MOD_EDGE(edges.get(i)))) records.push(r);
    }
  });
}
