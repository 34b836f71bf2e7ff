#pragma once

// One face pair of a comparison result: the face or faces of the first body, those of the
// second, what kind of match it is and the changes found between them.

#include "base/containers/AFRList.h"
#include "base/messages/FROutcome.h"

// One change found between the two faces of a pair; value is the change's code.
class BdfFacepairChangeInfo {
 public:
  virtual ~BdfFacepairChangeInfo() = default;
  int value = 0;

 protected:
  explicit BdfFacepairChangeInfo(int code) : value(code) {}
};
// The surface kinds differ (code 0).
class BdfFacepairGeometryChange : public BdfFacepairChangeInfo {
 public:
  explicit BdfFacepairGeometryChange(int code = 0) : BdfFacepairChangeInfo(code) {}
};
// A radius differs (code 1).
class BdfFacepairRadiusChange : public BdfFacepairChangeInfo {
 public:
  explicit BdfFacepairRadiusChange(int code = 1) : BdfFacepairChangeInfo(code) {}
};
// The orientation differs (code 2).
class BdfFacepairRotationalChange : public BdfFacepairChangeInfo {
 public:
  explicit BdfFacepairRotationalChange(int code = 2) : BdfFacepairChangeInfo(code) {}
};
// The position differs (code 3).
class BdfFacepairTranslationalChange : public BdfFacepairChangeInfo {
 public:
  explicit BdfFacepairTranslationalChange(int code = 3) : BdfFacepairChangeInfo(code) {}
};

class BdfFacePair {
 public:
  // Status: 0 split pair (one face against two), 1 identical, 2 modified, 3 found by
  // topology.
  explicit BdfFacePair(int status) : status(status) {}
  BdfFacePair(const BdfFacePair&) = delete;
  BdfFacePair& operator=(const BdfFacePair&) = delete;
  // Deletes the change records the pair holds.
  virtual ~BdfFacePair();

  // Every operation answers success or BDF_ERROR_general_error.
  virtual FROutcome GetStatus(int* status, int unused = 0) const;
  // The single face of a side; an error, nothing written, when the side has none or several.
  virtual FROutcome GetFace1(int* face) const;
  virtual FROutcome GetFace2(int* face) const;
  // Pushes every face of a side onto out; an error when the side is empty.
  virtual FROutcome GetFaces1(AFRList<int>* out) const;
  virtual FROutcome GetFaces2(AFRList<int>* out) const;
  virtual FROutcome AddFace1(int face);
  virtual FROutcome AddFace2(int face);
  virtual FROutcome SetStatus(int status);
  virtual FROutcome SetSource(int source);

  // Checks of the optimiser on the pair's single face of each side, read through the faces'
  // BDF_FACEDIFF_ATTRIBUTE:
  // 1 when every face across the coedges of both faces lists pairs, all of status 1 or 2.
  int IsSurroundedByPairs() const;
  // 1 when the first face's attribute, or else the second's, lists more than one pair.
  int HasSeveralPairs() const;
  // 1 when the two faces have different numbers of edges.
  int EdgeCountsDiffer() const;

  // Appends a change record, which the pair then owns.
  void AddChange(BdfFacepairChangeInfo* change) { changes.push(change); }

  AFRList<void*> changes;
  int status;
  AFRList<int> faces1;
  AFRList<int> faces2;
  // 0 not set, 1 a modified pair of the box-clash comparison, 2 accepted by the topology diff.
  int source = 0;
};
