/*
 * Answers queries on recognised chains and networks, and offers the flat functions that need no
 * manager. The manager's queries on single holes pass its own chain list to the matching flat
 * function, so both ways share one lookup and one numbering from 1. Flat recognition fills two
 * process-wide lists and hands out the address of the main one as an untyped pointer. That pointer
 * then goes to the flat queries and at last to the delete call, which recognises it by its
 * address.
 */
#include "base/geometry/FRConstants.h"
#include "holes/generic/FGHoleEntry.h"
#include "holes/generic/FGHoleManager.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

namespace {

// Built on first use and kept until the process ends, so each flat recognition hands out the same
// address. A new recognition thus changes what an earlier pointer shows.
FGHoleChainList& MainChains() {
  static FGHoleChainList chains;
  return chains;
}

// The recogniser's second output list. The host is not given its address, so its chains are
// deleted along with the main ones.
FGHoleChainList& PartialChains() {
  static FGHoleChainList chains;
  return chains;
}

const FGHoleChainList* AsChains(void* list) { return static_cast<const FGHoleChainList*>(list); }

// Hole h of chain n (both from 1); null when either is not there.
const FAtomicHoleFeature* HoleOf(void* list, int n, int h) {
  // Both numbers drop by one: chain 2, hole 1 is feature 0 of the chain at position 1.
  return GetChainFeature(h - 1, GetChainAtPosition(n - 1, AsChains(list)));
}

void Write(double* out, const FRVector& v) {
  if (!out) return;
  out[0] = v.x();
  out[1] = v.y();
  out[2] = v.z();
}

void Write(double* out, const FRPosition& p) { Write(out, FRVector(p.x(), p.y(), p.z())); }

// The faces across the loop's edges that close a hole (concave edges) or carry a boss
// (convex edges).
void AddClosingFaces(const MOD_LOOP& loop, FVolumeType volume, MODENT_LIST& faces) {
  MOD_COEDGE coedge = loop.start();
  // The coedges of a loop form a ring, so the count ends the walk after one round; a null handle
  // ends it sooner.
  for (int i = loop.num_coedges(); i > 0 && !coedge.isNULL(); --i, coedge = coedge.next()) {
    const int cls = coedge.edge_mid_convexity();
    // For a volume that is neither protrusion nor depression no edge qualifies, and the loop adds
    // nothing.
    const bool closes = volume == FVOLUME_PROTRUSION
                            ? MILIsConvexEdgeClass(cls)
                            : volume == FVOLUME_DEPRESSION && MILIsConcaveEdgeClass(cls);
    if (!closes) continue;
    const MOD_FACE across = coedge.owner_face_partner();
    // A face that meets the loop along several edges is pushed once for each; HoleFaces thins
    // these out.
    if (!across.isNULL()) faces.push(across.data());
  }
}

// Declared ahead because the flat functions call them before their bodies appear. The later
// unnamed namespace in this file is the same one, so the declarations match.
void HoleFaces(void* list, int n, int h, int& count, int*& faces);
void HoleParams(void* list, int n, int h, double* p1, double* p2, double* p3, double* p4,
                double* p5, double* p6, double* p7, double* p8, double& d1, double& d2, double& d3,
                FAtomicFeatureType& type, FVolumeType& volume);

}  // namespace

int FGHoleManager::GetNumOfChains() const { return m_chains ? m_chains->num_entry() : 0; }

int FGHoleManager::GetNumberOfHolesInChain(int& n) {
  try {
    return afr_gh_get_holecount_in_chain(m_chains, n);
  } catch (...) {
    return 0;
  }
}

int FGHoleManager::GetChainID(int& n) {
  try {
    return afr_gh_get_chain_id(m_chains, n);
  } catch (...) {
    return -1;
  }
}

int FGHoleManager::GetFacesOfHole(int n, int h, int& count, int*& faces) {
  try {
    // The flat function returns no status, and 1 is also the answer when there is no such hole.
    // Setting count and faces beforehand lets a caller tell that case.
    afr_gh_get_holefaces(m_chains, n, h, count, faces);
    return 1;
  } catch (...) {
    return 0;
  }
}

int FGHoleManager::DeleteHoleFaces(int count, int*& faces) {
  try {
    afr_gh_del_holefaces(count, faces);
    return 1;
  } catch (...) {
    return 0;
  }
}

int FGHoleManager::GetHoleParameters(int n, int h, double* p1, double* p2, double* p3, double* p4,
                                     double* p5, double* p6, double* p7, double* p8, double& d1,
                                     double& d2, double& d3, FAtomicFeatureType& type,
                                     FVolumeType& volume) {
  try {
    afr_gh_get_holeparams(m_chains, n, h, p1, p2, p3, p4, p5, p6, p7, p8, d1, d2, d3, type, volume);
    return 1;
  } catch (...) {
    return 0;
  }
}

int FGHoleManager::GetChainParameters(int n, double* r, double* axis, double* points,
                                      double& largest, double& smallest,
                                      FFeatureCoaxChainType& type) {
  (void)r;
  try {
    const FFeatureCoaxChain* chain = GetChainAtPosition(n - 1, m_chains);
    if (!chain) return 0;
    Write(axis, chain->GetAxis());
    Write(points, chain->GetStartPoint());
    // The null test inside Write cannot help here, since a null pointer moved on by 3 is no longer
    // a usable null; hence the test before the sum. A given points array needs room for six
    // doubles.
    if (points) Write(points + 3, chain->GetEndPoint());
    largest = chain->GetLargestRadius();
    smallest = chain->GetSmallestRadius();
    type = chain->GetChainType();
    return 1;
  } catch (...) {
    return 0;
  }
}

int FGHoleManager::GetNumberOfNetworks() const { return m_networks ? m_networks->num_entry() : 0; }

int FGHoleManager::GetChainIdsInNetwork(int n, AFRList<int*>& ids) {
  try {
    if (!m_networks || n < 1 || n > m_networks->num_entry()) return 0;
    const auto* network = static_cast<const AFRList<int*>*>((*m_networks)[n - 1]);
    if (!network) return 0;
    // Cleared only once the network is known to exist, so a wrong n leaves the host's list
    // untouched.
    ids.clear();
    for (int i = 0; i < network->num_entry(); ++i) ids.push((*network)[i]);
    return ids.num_entry();
  } catch (...) {
    return 0;
  }
}

FGHoleManager* afr_gh_initialize_manager(int body) {
  try {
    // Tested before the constructor runs, because the constructor defines attribute types.
    if (!MOD_ATTRIB_DEF::get_attrib_prefix()) return nullptr;
    auto* manager = new FGHoleManager(body);
    FGHoleOptions& defaults = FGHoleDefaultOptions();
    // These defaults belong to the process, so making another manager also changes what existing
    // managers use when they are passed null options.
    defaults = FGHoleOptions();
    defaults.linearTolerance = FR_RESABS;
    defaults.angularTolerance = FR_RESABS;
    return manager;
  } catch (...) {
    return nullptr;
  }
}

int afr_gh_uninitialize_manager(FGHoleManager*& manager) {
  if (!manager) return 0;
  try {
    delete manager;
  } catch (...) {
    return 0;
  }
  // With the pointer nulled, a second call answers 0 instead of deleting twice.
  manager = nullptr;
  return 1;
}

int afr_gh_recog_holes(int body, void*& list) {
  try {
    FGHoleChainList& chains = MainChains();
    FGHoleChainList& partial = PartialChains();
    // After this the lists no longer know the chains of the last call. A host that wants those
    // freed passes its list to afr_gh_delete_holechains before recognising again.
    chains.clear();
    partial.clear();
    AFRList<int> faces;
    const int count = afr_ghole_feat_coax_chains(chains, body, 0, partial, faces, 0);
    // Set only after recognition has come through, so an exception leaves the host's pointer as it
    // was.
    list = &chains;
    return count;
  } catch (...) {
    return 0;
  }
}

int afr_gh_get_holecount_in_chain(void* list, int n) {
  if (!list) return -1;
  try {
    const FFeatureCoaxChain* chain = GetChainAtPosition(n - 1, AsChains(list));
    return chain ? chain->GetFeatureCount() : 0;
  } catch (...) {
    return 0;
  }
}

int afr_gh_get_chain_id(void* list, int n) {
  try {
    const FFeatureCoaxChain* chain = GetChainAtPosition(n - 1, AsChains(list));
    return chain ? chain->GetId() : -1;
  } catch (...) {
    return -1;
  }
}

void afr_gh_get_holefaces(void* list, int n, int h, int& count, int*& faces) {
  try {
    HoleFaces(list, n, h, count, faces);
  } catch (...) {
    // Outputs as they were.
  }
}

namespace {

void HoleFaces(void* list, int n, int h, int& count, int*& faces) {
  const FAtomicHoleFeature* hole = HoleOf(list, n, h);
  if (!hole || !hole->GetWall()) return;
  MODENT_LIST wall, found;
  hole->GetWall()->CollectFaces(wall);
  const FVolumeType volume = hole->GetVolumeType();
  for (int i = 0; i < wall.num_ents(); ++i) {
    const MOD_FACE face(wall.get(i));
    found.push(face.data());
    MODENT_LIST outer, inner;
    face.all_loops(outer, inner);
    // With two outer loops the second is walked first, which puts its closing faces ahead of the
    // first one's in the result. Inner loops are fetched but not walked, and any other number of
    // outer loops adds just the wall face.
    if (outer.num_ents() == 2) {
      AddClosingFaces(MOD_LOOP(outer.get(1)), volume, found);
      AddClosingFaces(MOD_LOOP(outer.get(0)), volume, found);
    } else if (outer.num_ents() == 1) {
      AddClosingFaces(MOD_LOOP(outer.get(0)), volume, found);
    }
  }
  // Keeps the first appearance of each face and so the order of discovery: 12, 30, 30, 12, 41
  // becomes 12, 30, 41.
  MODENT_LIST unique;
  for (int i = 0; i < found.num_ents(); ++i)
    if (!unique.find(found.get(i))) unique.push(found.get(i));
  int* array = new int[unique.num_ents() > 0 ? unique.num_ents() : 1];
  for (int i = 0; i < unique.num_ents(); ++i) array[i] = unique.get(i);
  // The outputs are written last, so an exception while gathering faces leaves them as the host
  // had them.
  faces = array;
  count = unique.num_ents();
}

void HoleParams(void* list, int n, int h, double* p1, double* p2, double* p3, double* p4,
                double* p5, double* p6, double* p7, double* p8, double& d1, double& d2, double& d3,
                FAtomicFeatureType& type, FVolumeType& volume) {
  // Zeroed before the lookup, so both are 0 even when the hole is not there; the other outputs
  // then keep the host's values. A hole without parameters still gets its type, but not its
  // volume.
  d2 = 0.0;
  d3 = 0.0;
  const FAtomicHoleFeature* hole = HoleOf(list, n, h);
  if (!hole) return;
  type = hole->GetType();
  const FHoleParam* param = hole->GetParam();
  if (!param) return;
  volume = hole->GetVolumeType();
  Write(p1, param->GetE());
  Write(p2, param->GetAxis());
  Write(p3, hole->GetStartPoint());
  Write(p4, hole->GetEndPoint());
  Write(p5, param->GetC());
  Write(p6, param->GetD());
  Write(p7, param->GetA());
  Write(p8, param->GetB());
  d1 = param->GetRadius();
  // The class of the parameter decides which extra value is filled: a cone sets d3, a torus d2,
  // and a shape that is neither leaves both at 0.
  if (const auto* cone = dynamic_cast<const FConeParam*>(param)) d3 = cone->GetHalfAngle();
  if (const auto* torus = dynamic_cast<const FTorusParam*>(param)) d2 = torus->GetMinorRadius();
}

}  // namespace

void afr_gh_del_holefaces(int& count, int*& faces) {
  (void)count;
  // Matches the new[] in HoleFaces. Deleting null does nothing, so a repeated call with the same
  // pointer does no harm.
  delete[] faces;
  faces = nullptr;
}

void afr_gh_get_holeparams(void* list, int n, int h, double* p1, double* p2, double* p3, double* p4,
                           double* p5, double* p6, double* p7, double* p8, double& d1, double& d2,
                           double& d3, FAtomicFeatureType& type, FVolumeType& volume) {
  // Returns before HoleParams, so for a null list even d2 and d3 keep their old values.
  if (!list) return;
  try {
    HoleParams(list, n, h, p1, p2, p3, p4, p5, p6, p7, p8, d1, d2, d3, type, volume);
  } catch (...) {
  }
}

int afr_gh_delete_holechains(void*& list) {
  // Compared before list is nulled. Only the address counts: a manager's chain list gives 0 here,
  // and its chains stay with the manager.
  const bool main = list == &MainChains();
  list = nullptr;
  if (!main) return 0;
  try {
    afr_delete_ghole_feat_coax_chains(MainChains(), PartialChains());
  } catch (...) {
  }
  return 1;
}
