// The model queries of the blend records, answered through the modeler and registered with
// the feature model when the library loads.

#include "blends/CflFaceAttrib.h"
#include "blends/detail/CflFacePointMemo.h"
#include "features/CflRecordModel.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <array>
#include <unordered_map>

namespace fr::blends {
namespace {

// The open memos' points by face, and how many memos are open.
std::unordered_map<int, std::array<double, 3>> g_facePoints;
// Above zero, GetPointOnFace reads and fills g_facePoints; at zero the map is neither read nor
// filled.
int g_facePointMemos = 0;

void Store(const FRPosition& p, double out[3]) {
  out[0] = p.x();
  out[1] = p.y();
  out[2] = p.z();
}

// Holds no state of its own. Tags come in as plain integers and are wrapped in a modeler handle
// for the one call; no handle is kept.
class ModelerRecordModel : public fr::features::CflRecordModel {
 public:
  ModelerRecordModel() { fr::features::SetCflRecordModel(this); }
  // Takes the pointer back, so the feature model does not keep one to a destroyed object.
  ~ModelerRecordModel() override { fr::features::SetCflRecordModel(nullptr); }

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
    if (g_facePointMemos > 0) {
      const auto found = g_facePoints.find(face);
      if (found != g_facePoints.end()) {
        for (int i = 0; i < 3; ++i) position[i] = found->second[i];
        return true;
      }
    }
    Store(MOD_FACE(face).getPointOnFace(), position);
    // Without an open memo the entry would stay until a later memo, which could then answer with a
    // point from before a body change.
    if (g_facePointMemos > 0) g_facePoints[face] = {position[0], position[1], position[2]};
    return true;
  }
  double GetEdgeLength(int edge) override { return MOD_EDGE(edge).length(); }
  void GetBodyFaces(int body, AFRList<int>& faces) override {
    MODENT_LIST all;
    MOD_BODY(body).all_faces(all);
    // Appended to whatever the caller's list already holds; it is not emptied first.
    for (int i = 0; i < all.num_ents(); ++i) faces.push(all.get(i));
  }
  bool IsBodyFace(int body, int face) override {
    // The zero tests come first: a face whose body reads as 0 must not match body 0.
    return face != 0 && body != 0 && MOD_FACE(face).body().data() == body;
  }
  void GetOuterLoopCoedges(int face, AFRList<int>& coedges) override {
    MODENT_LIST outer;
    CflGetOuterLoopCoedges(MOD_FACE(face), outer);
    for (int i = 0; i < outer.num_ents(); ++i) coedges.push(outer.get(i));
  }
  int GetFaceAtPoint(int body, const double position[3]) override {
    mil_point_containment containment = mil_point_unknown;
    MODENT_LIST entities;
    const FRPosition point(position[0], position[1], position[2]);
    if (!MOD_BODY(body).GetPointContainment(point, containment, entities)) return 0;
    // A point that reports several entities has no single face, so the answer is 0, as it is for a
    // lone entity of another type.
    if (entities.num_ents() != 1) return 0;
    const int entity = entities.get(0);
    return MOD_ENT(entity).GetType() == mod_ent_face ? entity : 0;
  }
};

// Registered while the library is loaded.
ModelerRecordModel g_recordModel;

}  // namespace

namespace detail {

FacePointMemo::FacePointMemo() { ++g_facePointMemos; }

FacePointMemo::~FacePointMemo() {
  // With two memos nested, closing the inner one takes the count from 2 to 1 and keeps the points;
  // closing the outer one reaches 0 and drops them.
  if (--g_facePointMemos == 0) g_facePoints.clear();
}

int FacePointMemo::Size() { return static_cast<int>(g_facePoints.size()); }

}  // namespace detail
}  // namespace fr::blends
