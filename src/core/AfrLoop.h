#pragma once

// A loop record of the recognition core's face model: one per non-degenerate loop of a
// face, holding a closed ring of coedge records (AfrCoedge.h), one per kernel coedge. The
// classification, clue tests and face-set growers walk these rings instead of asking the
// kernel again. A face chains its loops through their next pointers, outer loops first.

#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLLoop.h"

#include <memory>

class AFR_COEDGE;
class AFR_FACE;
class AFR_Lin_List;

// An entity-set record: a list of kernel entities and a status that becomes 4 once the
// last entity is removed.
struct AFR_ENTITY_SET {
  MODENT_LIST entities;
  int status = 0;
};

// Base of the face and loop records: an optional owned entity set, null at construction.
class AFR_ENT {
 public:
  AFR_ENT() = default;
  AFR_ENT(const AFR_ENT&) = delete;
  AFR_ENT& operator=(const AFR_ENT&) = delete;

  AFR_ENTITY_SET* GetEntitySet() const { return m_entitySet.get(); }
  // Takes ownership; the record held before is deleted.
  void SetEntitySet(AFR_ENTITY_SET* set) { m_entitySet.reset(set); }

 protected:
  ~AFR_ENT() = default;

 private:
  std::unique_ptr<AFR_ENTITY_SET> m_entitySet;
};

// A filter asked before a neighbour is added: nonzero accepts; a refusal that also clears
// *goOn (preset to 1) ends the collection with 0.
using AFR_FACE_FILTER = int (*)(AFR_FACE* face, int* goOn);

// Adds the face unless the list holds it, as AFR_Lin_List::add. Neighbour lists hold a
// handful of faces: while a list is short and has no index yet, a scan answers without
// building one.
void AddFaceOnce(AFR_Lin_List& faces, AFR_FACE* face);

class AFR_LOOP : public AFR_ENT {
 public:
  AFR_LOOP(const MOD_LOOP& loop, AFR_LOOP* next);
  AFR_LOOP(const AFR_LOOP&) = delete;
  AFR_LOOP& operator=(const AFR_LOOP&) = delete;
  // Deletes every record of the ring, clearing their partners' links.
  ~AFR_LOOP();

  const MOD_LOOP& GetLoop() const { return m_loop; }
  AFR_COEDGE* GetFirst() const { return m_first; }
  AFR_LOOP* GetNext() const { return m_next; }
  void SetNext(AFR_LOOP* next) { m_next = next; }
  AFR_FACE* GetFace() const { return m_face; }
  void SetFace(AFR_FACE* face) { m_face = face; }
  int IsExternal() const { return m_external; }

  // Sets the external flag (1 for the only loop of a face, else the kernel's answer) and
  // builds the ring unless it exists. faceLoops: the number of non-degenerate loops of the
  // loop's face, which the caller has listed.
  void BuildRing(int faceLoops);
  // Records in the ring; 0 without one.
  int CoedgeCount() const { return m_coedges; }
  // Makes the record the ring's first and this loop the owner of every record.
  void SetFirst(AFR_COEDGE* record);
  // Takes a record out of the ring and deletes it; the vertex convexities on either side
  // of the gap are forgotten and the partner loses its link.
  void RemoveCoedge(AFR_COEDGE* record);
  // Adds the faces across the ring's records (plain, or seen through marked blend faces)
  // to the list, each once, and with vertexNeighbours the faces meeting the loop's face at
  // a record's end vertex. 1 when every record had a face across; 0 otherwise or when the
  // filter stopped the collection.
  int CollectFacesAcross(AFR_Lin_List& faces, int vertexNeighbours, AFR_FACE_FILTER filter) const;
  int CollectEffectiveFacesAcross(AFR_Lin_List& faces, int vertexNeighbours,
                                  AFR_FACE_FILTER filter) const;
  // The first record, or when it is skipped the first following record that is not; null
  // on a broken ring; the first record when every record is skipped.
  AFR_COEDGE* FirstEffectiveCoedge() const;

 private:
  int Collect(AFR_Lin_List& faces, int vertexNeighbours, AFR_FACE_FILTER filter,
              bool effective) const;

  MOD_LOOP m_loop;
  AFR_COEDGE* m_first = nullptr;
  // The ring's records, counted as it is set: a face with hundreds of holes is counted after
  // every fill, and walking each ring for it meets records spread over the whole part.
  int m_coedges = 0;
  AFR_LOOP* m_next;
  AFR_FACE* m_face = nullptr;
  int m_external = 0;
};
