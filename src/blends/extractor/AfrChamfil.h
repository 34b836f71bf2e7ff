#pragma once

// Chamfil records: one per chamfer or fillet face the extractor recognised ("chamfil" is a
// chamfer or a fillet). A record hangs on its face through the chamfil attribute
// (AfrChamfilAttrib.h) and, once the face has been suppressed, on the edge left in its
// place. It keeps the face, its two spring coedges (its coedges along the two faces it
// rests on), its variant, two measured parameters and the suppression state the
// suppression interface drives.
//
// Ownership: a record belongs to the chamfil attribute that carries it (the attribute's
// remove operations delete it). Destroying a record, by whatever path, makes every chamfil
// attribute that names it forget it, so no attribute is left pointing at freed memory.
// Angles in radians, lengths in metres; a parameter that cannot be measured is -1.0.
// Single caller thread.

#include "base/FRExport.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cstdio>
#include <memory>

// Suppression states.
enum AfrChamfilState : int {
  AFR_CHAMFIL_PRESENT = 0,
  AFR_CHAMFIL_TAGGED = 1,          // tagged for suppression
  AFR_CHAMFIL_SUPPRESSED = 2,      // the record is on its created edge
  AFR_CHAMFIL_NOT_SUPPRESSED = 3,  // tagged, a suppression was tried and did not remove it
  AFR_CHAMFIL_TO_RESTORE = 4,      // tagged for restoration (recorded only)
};

// Variants.
enum AfrChamfilKind : int {
  AFR_CHAMFIL_EDGE_BLEND = 0,
  AFR_CHAMFIL_CLIFF_EDGE_BLEND = 1,  // one support meets the blend at a sharp edge
  AFR_CHAMFIL_VERTEX_BLEND = 2,
};

class FR_API AfrChamfil {
 public:
  // Records a face with its spring coedges (either may be null for a vertex blend) and its
  // kind; a sheet body is made from a copy of the face when the face is not null. The
  // subclass constructors evaluate the parameters.
  AfrChamfil(const MOD_FACE& face, const MOD_COEDGE& spring1, const MOD_COEDGE& spring2, int kind);
  // Copies every member, the lists and handles included, but makes a sheet body of its own
  // (a copy of the other's), so that each record deletes only its own sheet.
  AfrChamfil(const AfrChamfil& other);
  AfrChamfil& operator=(const AfrChamfil&) = delete;
  // Deletes the face sheet from the kernel (a failed deletion changes nothing). The records
  // in adjacentChamfils are not destroyed.
  virtual ~AfrChamfil();

  // Measures the parameters again from the current model.
  virtual void Evaluate() = 0;
  // 1 fillet, 2 chamfer.
  virtual int GetType() const = 0;
  virtual int GetParameterCount() const = 0;
  // A new buffer of 10 characters holding the name, or null for an index out of range.
  virtual std::unique_ptr<char[]> GetParameterName(int index) const = 0;
  // 0.0 for an index out of range.
  virtual double GetParameterValue(int index) const = 0;
  // "Parameter <i>, Name <name>, Val <value>" lines, numbered from 1, then an empty line;
  // flushed after each. Nothing for a null stream.
  virtual void DumpParameters(std::FILE* stream) const;

  // concave becomes 0 when the support faces turn convexly about spring coedge 1, else 1;
  // nothing when a spring coedge is null.
  void ComputeConcave();
  int IsVertexType() const { return kind == AFR_CHAMFIL_VERTEX_BLEND ? 1 : 0; }

  void SetFace(const MOD_FACE& f) { face = f; }
  void SetCreatedEdge(const MOD_EDGE& edge) { createdEdge = edge; }
  int GetChainMark() const { return chainMark; }
  void SetChainMark(int mark) { chainMark = mark; }
  void SetCompanion(int value) { companion = value; }
  // state 1 with a non-zero flag, else 0.
  void SetSuppressionTag(int flag) { state = flag != 0 ? AFR_CHAMFIL_TAGGED : AFR_CHAMFIL_PRESENT; }
  // state 4 with a non-zero flag, else 2.
  void SetRestorationTag(int flag) {
    state = flag != 0 ? AFR_CHAMFIL_TO_RESTORE : AFR_CHAMFIL_SUPPRESSED;
  }

  // The face was suppressed and the edge took its place: the face and springs are cleared,
  // state becomes 2, and with a non-null edge the record moves onto it (chamfil attribute)
  // with edgePoint placed on the edge. Always sends "CHAMFIL_POST_MIGRATE_TO_EDGE" and
  // answers the host's reply.
  int MigrateToEdge(const MOD_EDGE& edge);

  // Emptied first, then the record of every face across the first loop of the face (once per
  // coedge, so a neighbour met twice is listed twice). Empty for a null face; a failure
  // while walking keeps what was collected.
  void GetAdjacentChamfils(AFR_Lin_List& out) const;

  // 1 when the pointer names a record that has not been destroyed.
  static int IsLive(const AfrChamfil* record);

  MOD_FACE face;         // null once the record moved to an edge
  MOD_EDGE createdEdge;  // the edge left where the face was suppressed
  MOD_BODY faceSheet;    // a sheet of a copy of the face; owned, deleted with the record
  MOD_COEDGE springCoedge1;
  MOD_COEDGE springCoedge2;
  int concave = 0;
  int cliffEdge = 0;  // 1 exactly when kind is 1
  int state = AFR_CHAMFIL_PRESENT;
  int kind = AFR_CHAMFIL_EDGE_BLEND;
  AFR_Lin_List adjacentChamfils;  // records of the neighbouring chamfil faces, not owned
  void* clientData = nullptr;     // the host's, never dereferenced
  int initialFaceTag = 0;
  FRPosition edgePoint;  // on the spring coedges, later on the created edge
  int chainMark = 0;
  int companion = 0;  // 1: remove together with the neighbouring blends of its corner
};

class FR_API AfrFillet : public AfrChamfil {
 public:
  AfrFillet(const MOD_FACE& face, const MOD_COEDGE& spring1, const MOD_COEDGE& spring2, int kind);
  AfrFillet(const AfrFillet& other) = default;
  // A fillet copy of a record of this kind.
  explicit AfrFillet(const AfrChamfil& other);

  // The radius (1 / the larger principal curvature) at the middle of two measuring coedges:
  // the two cross edges of a face of one loop of four edges, else the spring coedges.
  // MinRadius is taken at the first, MaxRadius at the second: they are not ordered.
  void Evaluate() override;
  int GetType() const override { return 1; }
  int GetParameterCount() const override { return 2; }
  std::unique_ptr<char[]> GetParameterName(int index) const override;
  double GetParameterValue(int index) const override;

  double MinRadius = -1.0;
  double MaxRadius = -1.0;
};

class FR_API AfrChamfer : public AfrChamfil {
 public:
  AfrChamfer(const MOD_FACE& face, const MOD_COEDGE& spring1, const MOD_COEDGE& spring2, int kind);
  AfrChamfer(const AfrChamfer& other) = default;
  explicit AfrChamfer(const AfrChamfil& other);

  void Evaluate() override { ComputeChamfer(0); }
  int GetType() const override { return 2; }
  int GetParameterCount() const override { return 2; }
  std::unique_ptr<char[]> GetParameterName(int index) const override;
  double GetParameterValue(int index) const override;

  // Angle between the chamfer and its reference support face and the chamfer's leg on that
  // face (the distance from the chamfer's edge there to the virtual sharp edge). The
  // reference is the support across spring coedge 2 when it is planar, else across spring
  // coedge 1; a non-zero flag takes the other support when that one is planar.
  void ComputeChamfer(int flag);

  double Angle = -1.0;
  double Offset = -1.0;
  FRUnitVector referenceNormal;  // of the reference support face
  FRPosition referencePosition;  // a point inside the reference support face
};
