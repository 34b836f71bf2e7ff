#include "core/AfrLoop.h"

#include "base/containers/AFR_Lin_List.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

namespace {
// Beyond this many entries a list is better served by its index.
constexpr int kScanLimit = 16;
}  // namespace

void AddFaceOnce(AFR_Lin_List& faces, AFR_FACE* face) {
  const int n = faces.num_entry();
  if (faces.GetHashTable() || n > kScanLimit) {
    (void)faces.add(face);
    return;
  }
  for (int i = 0; i < n; ++i)
    if (faces[i] == face) return;
  (void)faces.push(face);
}

AFR_LOOP::AFR_LOOP(const MOD_LOOP& loop, AFR_LOOP* next) : m_loop(loop), m_next(next) {}

AFR_LOOP::~AFR_LOOP() {
  if (m_first) {
    AFR_COEDGE* r = m_first->GetNext();
    while (r && r != m_first) {
      AFR_COEDGE* next = r->GetNext();
      if (r->GetPartner()) r->GetPartner()->SetPartner(nullptr);
      delete r;
      r = next;
    }
    if (m_first->GetPartner()) m_first->GetPartner()->SetPartner(nullptr);
    delete m_first;
  }
  m_first = nullptr;
  m_next = nullptr;
  m_face = nullptr;
}

void AFR_LOOP::BuildRing(int faceLoops) {
  // Counting the face's loops again for each of them would cost a face with hundreds of
  // holes a square.
  m_external = faceLoops == 1 ? 1 : m_loop.external();
  if (m_first) return;
  MOD_COEDGE coedge = m_loop.start();
  if (coedge.isNULL()) return;
  const int count = m_loop.num_coedges();
  AFR_COEDGE* first = new AFR_COEDGE(coedge, nullptr, nullptr, UNKNOWN_ANGLE);
  AFR_COEDGE* last = first;
  for (int i = 1; i < count; ++i) {
    coedge = coedge.next();
    last = new AFR_COEDGE(coedge, last, nullptr, UNKNOWN_ANGLE);
  }
  first->SetPrevious(last);
  last->SetNext(first);
  SetFirst(first);
}

void AFR_LOOP::SetFirst(AFR_COEDGE* record) {
  m_first = record;
  m_coedges = 0;
  AFR_COEDGE* r = record;
  while (r) {
    ++m_coedges;
    r->SetLoop(this);
    r = r->GetNext();
    if (r == record) break;
  }
}

void AFR_LOOP::RemoveCoedge(AFR_COEDGE* record) {
  if (!record || !record->GetPrevious() || !record->GetNext()) return;
  if (record->GetNext() == record) {
    m_first = nullptr;
    m_coedges = 0;
  } else {
    AFR_COEDGE* previous = record->GetPrevious();
    AFR_COEDGE* next = record->GetNext();
    next->SetStartVertexConvexity(UNKNOWN_ANGLE);
    previous->SetEndVertexConvexity(UNKNOWN_ANGLE);
    previous->SetNext(next);
    next->SetPrevious(previous);
    if (record == m_first) {
      SetFirst(next);
    } else {
      --m_coedges;
    }
  }
  if (record->GetPartner()) record->GetPartner()->SetPartner(nullptr);
  delete record;
}

int AFR_LOOP::CollectFacesAcross(AFR_Lin_List& faces, int vertexNeighbours,
                                 AFR_FACE_FILTER filter) const {
  return Collect(faces, vertexNeighbours, filter, false);
}

int AFR_LOOP::CollectEffectiveFacesAcross(AFR_Lin_List& faces, int vertexNeighbours,
                                          AFR_FACE_FILTER filter) const {
  return Collect(faces, vertexNeighbours, filter, true);
}

int AFR_LOOP::Collect(AFR_Lin_List& faces, int vertexNeighbours, AFR_FACE_FILTER filter,
                      bool effective) const {
  int result = 1;
  AFR_COEDGE* r = m_first;
  while (r) {
    AFR_FACE* across = effective ? r->GetEffectiveFaceAcross() : r->GetFaceAcross();
    if (!across) {
      result = 0;
    } else {
      int goOn = 1;
      const bool accepted = !filter || filter(across, &goOn);
      if (accepted) {
        AddFaceOnce(faces, across);
      } else if (!goOn) {
        return 0;
      }
      AFR_COEDGE* partner = r->GetPartner();
      if (accepted && vertexNeighbours && r->GetNext() && partner && partner->GetPrevious()) {
        // The face meeting this loop's face at the record's end vertex.
        AFR_FACE* atVertex = partner->GetPrevious()->GetFaceAcross();
        if (atVertex && atVertex != r->GetNext()->GetFaceAcross() && atVertex != m_face &&
            (!effective || !atVertex->IsCflMarked())) {
          goOn = 1;
          if (!filter || filter(across, &goOn)) {
            AddFaceOnce(faces, atVertex);
          } else if (!goOn) {
            return 0;
          }
        }
      }
    }
    r = r->GetNext();
    if (r == m_first) break;
  }
  return result;
}

AFR_COEDGE* AFR_LOOP::FirstEffectiveCoedge() const {
  AFR_COEDGE* r = m_first;
  while (r) {
    if (!r->IsSkipped()) return r;
    r = r->GetNext();
    if (r == m_first) return m_first;
  }
  return nullptr;
}
