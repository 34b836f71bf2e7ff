/*
 * Asks the chamfil extractor which neighbours of a face carry a blend record, keeps those that
 * meet it smoothly along a single coedge, and then adds the corner blends between them. A scoped
 * manager object holds the extractor's interface for the length of the call. If it cannot be had,
 * the result is an empty list, not an error.
 */
#include "core/api/AfrAdjacentChamfils.h"

#include "blends/extractor/AfrInterfaces.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

namespace {

// The extractor's chamfil manager, released with the scope.
class Manager {
 public:
  Manager() {
    IAfrUnknown* unknown = nullptr;
    if (!AfrGetClassObject(CLSID_CAfrChamfilExtractor, IID_IAfrClassFactory, &unknown) || !unknown)
      return;
    auto* factory = static_cast<IAfrClassFactory*>(unknown);
    IAfrUnknown* instance = nullptr;
    if (factory->CreateInstance(IID_IAfrUnknown, &instance) && instance) {
      IAfrUnknown* manager = nullptr;
      // The manager holds a reference of its own, given back in the destructor, so instance and
      // factory can be released at once.
      if (instance->QueryInterface(IID_IAfrChamfilManager, &manager) && manager)
        m_manager = static_cast<IAfrChamfilManager*>(manager);
      instance->Release();
    }
    factory->Release();
  }
  // A copy would release the same manager twice.
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;
  ~Manager() {
    if (m_manager) m_manager->Release();
  }

  // The face carries a chamfer or fillet record.
  bool GetChamfilInfo(const MOD_FACE& face) const {
    int type = 0;
    double p1 = 0.0, p2 = 0.0;
    return m_manager && m_manager->QueryChamfilFace(face, type, p1, p2) == 1;
  }
  // The face carries a record of a corner (vertex) blend.
  bool HasChamfilKind2(const MOD_FACE& face) const {
    return m_manager && m_manager->Is_VertexType(face) == 1;
  }
  explicit operator bool() const { return m_manager != nullptr; }

 private:
  IAfrChamfilManager* m_manager = nullptr;
};

}  // namespace

int afr_get_adjacent_chamfils(int faceTag, int*& faces) {
  const MOD_FACE face(faceTag);
  MODENT_LIST found;    // C
  MODENT_LIST corners;  // X
  Manager manager;
  if (manager) {
    MODENT_LIST adjacent;
    face.get_adjacent_faces(adjacent);
    for (int i = 0; i < adjacent.num_ents(); ++i) {
      const MOD_FACE g(adjacent.get(i));
      if (!manager.GetChamfilInfo(g)) continue;
      MODENT_LIST common = face.find_common_coedge_list(g);
      // A neighbour that shares several coedges with the face, or none, is left out, as one mid
      // point could not speak for the whole contact.
      if (common.num_ents() != 1) continue;
      const FRPosition p = MOD_COEDGE(common.get(0)).mid_pos();
      const FRUnitVector a = face.normal(p);
      const FRUnitVector b = g.normal(p);
      // Equal normals give 1 and perpendicular ones 0, so a sharp right-angled edge is rejected.
      if (a.x() * b.x() + a.y() * b.y() + a.z() * b.z() > 0.0) found.add(g.data());
    }
    for (int i = 0; i < found.num_ents(); ++i) {
      const MOD_FACE f(found.get(i));
      if (manager.HasChamfilKind2(f)) continue;
      MODENT_LIST around;
      f.get_adjacent_faces(around);
      for (int k = 0; k < around.num_ents(); ++k) {
        const MOD_FACE h(around.get(k));
        if (!manager.HasChamfilKind2(h) || found.find(h.data())) continue;
        MODENT_LIST beside;
        h.get_adjacent_faces(beside);
        int count = 0;
        for (int m = 0; m < beside.num_ents(); ++m)
          if (found.find(beside.get(m)) && manager.GetChamfilInfo(MOD_FACE(beside.get(m)))) ++count;
        // Exactly two recorded neighbours must be in found; a corner blend touching three of them
        // is not added.
        if (count == 2) corners.add(h.data());
      }
    }
    // Corners join only now, so that found does not grow while it is walked and the counts see
    // edge blends alone.
    for (int i = 0; i < corners.num_ents(); ++i) found.add(corners.get(i));
  }
  faces = new int[static_cast<size_t>(found.num_ents() > 0 ? found.num_ents() : 1)];
  for (int i = 0; i < found.num_ents(); ++i) faces[i] = found.get(i);
  return found.num_ents();
}
