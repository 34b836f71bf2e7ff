#pragma once

// The recognition core's view of a solid: one face record per kernel face (AfrFace.h) in
// running-number order, and a map from kernel face tag to record. The body owns its
// records. Initialise builds every face's loops and coedge records and classifies the faces
// (signature numbers, face and clue types) with the host notifications around it; after a
// feature's solid has been merged into the body, RemoveFace, MakeFace, AddFace and Update
// bring the view back in line. AFR_LBODY (AfrLBody.h) derives from it for recognition on
// selected faces and overrides every virtual operation.

#include "base/containers/AFR_Lin_List.h"
#include "base/containers/FRMap.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

class AFR_ATOMIC_FEATURE;
class AFR_FACE;

class AFR_BODY {
 public:
  // A record for every face of the body that has one (kernel order), numbered from 1; no
  // loops are built and nothing is classified until Initialise.
  explicit AFR_BODY(const MOD_BODY& body);
  // Two bodies would own the same records.
  AFR_BODY(const AFR_BODY&) = delete;
  AFR_BODY& operator=(const AFR_BODY&) = delete;
  // Deletes every record.
  virtual ~AFR_BODY();

  // Re-synchronises the listed records with the changed body: with replace, each record is
  // replaced by a new one; otherwise rebuilt in place, and replaced only when its kind
  // changed (the list entry then holds the new record). The listed records are classified
  // again. 0 when a listed face could not be classified (the others are).
  virtual int Update(AFR_Lin_List& faces, int replace);
  // As Update for records whose loop records the caller has already brought in line with
  // the body (a change that only took whole inner loops away): they are classified again
  // over the loops they hold.
  virtual int UpdateKeepingLoops(AFR_Lin_List& faces);
  // As Update without replace, when only the first `changed` listed records changed and the
  // others are listed for their numbers: those keep their loop records where the kernel's
  // loops came out as they were, their coedges forgetting what they read through a face
  // rebuilt here (all of it across that face, the vertex readings beside it).
  virtual int UpdateAround(AFR_Lin_List& faces, int changed);
  // Builds and classifies every record: 1 when classification ran to the end and the host
  // answered the closing notification with go on; 0 when the host stopped it.
  virtual int Initialise();
  // Takes the record out of the run's candidate lists and the body, and deletes it; 0 for a
  // null record or one the body does not hold.
  virtual int RemoveFace(AFR_FACE* face);
  // Derives every face's types again for the next pass.
  virtual void PreparePass();
  // Hooks through which a local body filters the features found: the whole body accepts.
  virtual int AcceptFaceSet(AFR_ATOMIC_FEATURE* feature, int& status);
  virtual int AcceptProbableFeature(AFR_ATOMIC_FEATURE* feature);
  virtual int IsProbableMode();
  virtual void ConsumeFeatureFaces(AFR_ATOMIC_FEATURE* feature);

  // A new record for the kernel face: a plane gets an AFR_FACE, another analytic surface an
  // AFR_CLOSED_FACE when the face has exactly two outer loops, else an AFR_FACE; null for a
  // face without geometry or of no known surface type. The caller owns it.
  static AFR_FACE* MakeFace(const MOD_FACE& face);
  // Appends and numbers the record (one above the larger of the count and the last
  // record's number); null is ignored.
  void AddFace(AFR_FACE* face);
  // The record of the kernel face, or null.
  AFR_FACE* FindFace(const MOD_FACE& face) const;
  int GetFaceCount() const { return m_faces.num_entry(); }
  AFR_FACE* GetFace(int index) const;
  const AFR_Lin_List& GetFaces() const { return m_faces; }
  const MOD_BODY& GetBody() const { return m_body; }
  // Whether the last Update classified every listed face (1 before any Update).
  int IsUpdated() const { return m_updated; }
  // Faces classification had to leave without types because a number of theirs could not
  // be determined (no outer loop, a ring without a usable record, an unknown convexity).
  int GetUnclassifiedCount() const { return m_unclassified.num_entry(); }
  const AFR_Lin_List& GetUnclassifiedFaces() const { return m_unclassified; }

  // Pairs each record of the face without partner with its partner's record.
  void LinkPartnerCoedges(AFR_FACE* face);
  // With control 403 on, AttachCflData on every record.
  void AttachCflDataAll();

 protected:
  struct NoRecords {};
  // The body part only: no face record is made.
  AFR_BODY(const MOD_BODY& body, NoRecords);

  // Enters the record in the face map.
  void MapFace(AFR_FACE* face);
  // The classification steps after the loops are built, over the listed records:
  // notify: send the per-face notification (a 0 answer stops with 0); withDfs3: run
  // ComputeDfs3. 0 when the host stopped it.
  int ClassifyFaces(const AFR_Lin_List& faces, bool notify, bool withDfs3);
  // With control 403 on, the blend data of the marked faces beside the listed records read
  // again, so that records made since take the place of the ones they replaced.
  void ReattachNeighbourBlends(const AFR_Lin_List& faces);
  // Deletes the loop records of each listed record (Update without replace).
  static void DropLoops(const AFR_Lin_List& faces);
  // The last step of Update: classifies the listed records (no DFS 3, no notifications) and
  // records whether every one of them got its numbers.
  int ClassifyUpdated(const AFR_Lin_List& faces);
  // The base removal, whatever the override does.
  int RemoveRecord(AFR_FACE* face);

  MOD_BODY m_body;
  AFR_Lin_List m_faces;
  FRMap<int, AFR_FACE*> m_faceMap;
  AFR_Lin_List m_unclassified;
  int m_updated = 1;
};
