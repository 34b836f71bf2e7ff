/*
 * Answers questions about integer entity tags by wrapping them in modeler handles, and lets a
 * caller put another CflRecordModel in the modeler's place for a while. GetCflRecordModel returns
 * the installed model, or the modeler's when none is installed. While a FacePointMemo is open, the
 * modeler's face points are remembered by tag and shared by all open memos. The installed pointer
 * and the memo table are process-wide and have no lock, so their use must stay on one thread at a
 * time.
 */
#include "features/CflRecordModel.h"

#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <array>
#include <unordered_map>

namespace fr::features {
namespace {

// The open memos' points by face, and how many memos are open.
struct FacePoints {
  std::unordered_map<int, std::array<double, 3>> points;
  int memos = 0;
};

FacePoints& OpenMemos() {
  static FacePoints memos;
  return memos;
}

void Store(const FRPosition& p, double out[3]) {
  out[0] = p.x();
  out[1] = p.y();
  out[2] = p.z();
}

class ModelerRecordModel : public CflRecordModel {
 public:
  int GetFaceBody(int face) override { return MOD_FACE(face).body().data(); }
  int GetFaceAcrossCoedge(int coedge) override {
    return MOD_COEDGE(coedge).owner_face_partner().data();
  }
  int GetCoedgeFace(int coedge) override { return MOD_COEDGE(coedge).owner_face().data(); }
  int GetEdgeFirstCoedge(int edge) override { return MOD_EDGE(edge).coedge().data(); }
  bool GetCoedgeMidPosition(int coedge, double position[3]) override {
    Store(MOD_COEDGE(coedge).mid_pos(), position);
    return true;
  }
  bool GetEdgeMidPosition(int edge, double position[3]) override {
    Store(MOD_EDGE(edge).mid_pos(), position);
    return true;
  }
  bool GetPointOnFace(int face, double position[3]) override {
    FacePoints& memos = OpenMemos();
    // Outside a memo each call asks the modeler afresh. A remembered point is not checked against
    // the face again, so a memo should not span a change to the model.
    if (memos.memos > 0) {
      const auto found = memos.points.find(face);
      if (found != memos.points.end()) {
        for (int i = 0; i < 3; ++i) position[i] = found->second[i];
        return true;
      }
    }
    Store(MOD_FACE(face).getPointOnFace(), position);
    if (memos.memos > 0) memos.points[face] = {position[0], position[1], position[2]};
    return true;
  }
  double GetEdgeLength(int edge) override { return MOD_EDGE(edge).length(); }
  void GetBodyFaces(int body, AFRList<int>& faces) override {
    MODENT_LIST all;
    MOD_BODY(body).all_faces(all);
    for (int i = 0; i < all.num_ents(); ++i) faces.push(all.get(i));
  }
  bool IsBodyFace(int body, int face) override {
    // The zero tests come first, so no handle is built from tag 0 and body 0 matches no face.
    return face != 0 && body != 0 && MOD_FACE(face).body().data() == body;
  }
  void GetOuterLoopCoedges(int face, AFRList<int>& coedges) override {
    MODENT_LIST loops;
    MOD_FACE(face).all_loops(loops);
    // A lone loop counts as the outer one without being asked; among several, only those that
    // report themselves external are taken.
    const bool single = loops.num_ents() == 1;
    MODENT_LIST outer;
    for (int i = 0; i < loops.num_ents(); ++i) {
      const MOD_LOOP loop(loops.get(i));
      if (single || loop.external()) loop.all_coedges(outer);
    }
    for (int i = 0; i < outer.num_ents(); ++i) coedges.push(outer.get(i));
  }
  int GetFaceAtPoint(int body, const double position[3]) override {
    return MOD_BODY(body).GetFaceAtPoint(FRPosition(position[0], position[1], position[2]));
  }
};

CflRecordModel*& InstalledRecordModel() {
  static CflRecordModel* installed = nullptr;
  return installed;
}

}  // namespace

CflRecordModel& GetCflRecordModel() {
  static ModelerRecordModel modeler;
  CflRecordModel* installed = InstalledRecordModel();
  return installed ? *installed : modeler;
}

CflRecordModelScope::CflRecordModelScope(CflRecordModel& model)
    : m_previous(InstalledRecordModel()) {
  // Only the address is kept, so the model must outlive the scope. Nested scopes must end in
  // reverse order, because each puts back the model it found.
  InstalledRecordModel() = &model;
}

CflRecordModelScope::~CflRecordModelScope() { InstalledRecordModel() = m_previous; }

FacePointMemo::FacePointMemo() { ++OpenMemos().memos; }

FacePointMemo::~FacePointMemo() {
  FacePoints& memos = OpenMemos();
  // Points go when the last memo closes. With two open, closing one leaves the count at 1 and the
  // points in place.
  if (--memos.memos == 0) memos.points.clear();
}

int FacePointMemo::Size() { return static_cast<int>(OpenMemos().points.size()); }

}  // namespace fr::features
