#pragma once

// The working record of one split-face test: whether a face of one body was split into two
// adjacent faces of the other. The box-clash pairing makes one per face still matched to
// several faces, fills it, runs Test and deletes it.

#include "base/containers/AFR_Lin_List.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"

class BdfFacePair;

class BdfSplitFace {
 public:
  BdfSplitFace() = default;
  BdfSplitFace(const BdfSplitFace&) = delete;
  BdfSplitFace& operator=(const BdfSplitFace&) = delete;
  // The pair a test made is not deleted: the caller took it from Test.
  ~BdfSplitFace() = default;

  // Adds a face of the other body unless it is there; the number of candidates.
  int AddCandidate(int face);

  // The test: with exactly two candidates that share an edge, makes a new pair of status 0
  // (the caller owns it, *pair receives it): the two candidates on one side and the face on
  // the other, as side says. ClassifySplit then sets its status to 1 when the face's
  // vertices are those of the two pieces less the vertices on their shared edges, else 2.
  // Returns the adjacency flag (1 when a pair was made).
  int Test(BdfFacePair** pair);
  // The start and end vertex of each shared edge, each once.
  void CollectSharedVertices();
  void ClassifySplit();
  // 1 when both lists have as many vertices and each of v has its own vertex of w at an
  // equal position (FRPosition::operator==).
  static int SameVertexPositions(const MODENT_LIST& v, const MODENT_LIST& w);

  MOD_FACE face;
  MODENT_LIST candidates;
  AFR_Lin_List unused;
  int adjacent = 0;
  // 1: the face belongs to the second body and the candidates to the first; 2: the reverse.
  int side = 0;
  BdfFacePair* pair = nullptr;
  MODENT_LIST sharedEdges;
  MODENT_LIST sharedVertices;
};
