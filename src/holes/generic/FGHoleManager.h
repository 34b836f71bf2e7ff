#pragma once

// The host's road to generic hole recognition: a manager on one body that recognises its
// holes as coaxial chains, the interactions among them and their networks, suppresses chains,
// networks or bosses on a copy of the body, and answers queries; and flat functions on a
// chain list passed as an untyped pointer. Exported: every method and function catches all
// exceptions and answers 0 (or null, or -1 where -1 means "no such list or chain").
//
// Host numbering: chains, holes and networks count from 1, and chain n is always the chain
// at position n - 1 of the list, for every query. Chain identifiers (from 0, the chain's
// creation number; copies keep their source's) are what GetChainID answers, what networks
// hold and what the suppression calls take.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "holes/generic/FFeatureCoaxChain.h"
#include "holes/generic/FGHoleOptions.h"
#include "holes/generic/FGHoleTypes.h"

#include <memory>
#include <vector>

class IIG_GenHole;
class MODENT_LIST;

class FR_API FGHoleManager {
 public:
  // Defines the attribute types the recogniser needs (each only when undefined), with the
  // body's first face as context.
  explicit FGHoleManager(int& body);
  FGHoleManager(const FGHoleManager&) = delete;
  FGHoleManager& operator=(const FGHoleManager&) = delete;
  // Releases the generated information and every chain; removes the attribute types.
  ~FGHoleManager();

  // Replaces the chains by those of the faces (all faces for an empty list); null options:
  // the process-wide defaults. The number of chains.
  int RecognizeGenericHoles(AFRList<int>& faces, FGHoleOptions* options);
  int RecognizeGenericHoles(FGHoleOptions* options);

  // Interactions and networks of the chains; with the copy switch on a copy of the body and
  // of the chains, leaving the recognition body as it was. 1, or 0 on failure.
  int RecognizeInteractionsAmongHoleChains(FGHoleOptions* options);
  // Clean-up, interactions, then suppression of every network (allNetworks) or of the
  // networks without bosses. 1 when a hole-suppressed body exists afterwards.
  int RecognizeInteractionsAndSuppress(int allNetworks, AFRList<int*>& failed,
                                       FGHoleOptions* options);
  // Suppresses every network that holds no boss chain. 1 when a suppressed body results.
  int SuppressHoleChains(AFRList<int*>& failed);
  // Suppresses the chains of the ids (with their whole networks when withNetworks), less
  // those of exclude (matched by pointer). 1 when a suppressed body results; on a failed
  // deletion 0, and the ids of chains go to failed.
  int SuppressHoleChains(AFRList<int*>& chains, AFRList<int*>& exclude, int withNetworks,
                         AFRList<int*>& failed);
  // Suppresses the chains of the ids, or every boss chain for an empty list (the list is left
  // empty again). 1 on success; on failure 0 and the ids go to failed (ids the manager made
  // stay valid until CleanUpAllGeneratedInfo or the manager's end).
  int SuppressBosses(AFRList<int*>& chains, AFRList<int*>& failed);

  // 0 when none.
  int GetHoleSuppressedBody() const { return m_suppressedBody; }
  int GetRecognitionBody() const { return m_body; }

  int GetNumOfChains() const;
  // The manager's chain list (owned by it).
  FGHoleChainList* GetListOfRecognizedHoles() const { return m_chains; }
  // The number of holes of chain n; 0 when there is no chain n.
  int GetNumberOfHolesInChain(int& n);
  // The id of chain n; -1 when there is none.
  int GetChainID(int& n);
  // The faces of hole h of chain n as a new array (DeleteHoleFaces). 1, or 0 on failure.
  int GetFacesOfHole(int n, int h, int& count, int*& faces);
  int DeleteHoleFaces(int count, int*& faces);
  // See afr_gh_get_holeparams. 1, or 0 on failure.
  int GetHoleParameters(int n, int h, double* p1, double* p2, double* p3, double* p4, double* p5,
                        double* p6, double* p7, double* p8, double& d1, double& d2, double& d3,
                        FAtomicFeatureType& type, FVolumeType& volume);
  // Axis into axis[0..2], start point into points[0..2] and end point into points[3..5],
  // radii and type; r is not written. 1, or 0 when there is no chain n.
  int GetChainParameters(int n, double* r, double* axis, double* points, double& largest,
                         double& smallest, FFeatureCoaxChainType& type);

  int GetNumberOfNetworks() const;
  // Replaces ids by the network's chain ids (the manager's own ints, valid until
  // CleanUpAllGeneratedInfo, the next interaction run or the manager's end); their count.
  // 0, ids unchanged, when there is no network n.
  int GetChainIdsInNetwork(int n, AFRList<int*>& ids);
  // Releases the generator's information, the chain copies and the networks; the chains and
  // the hole-suppressed body stay. 1, or 0 on failure.
  int CleanUpAllGeneratedInfo();

 protected:
  // Suppresses every network, boss networks included.
  int SuppressChains(AFRList<int*>& failed);

 private:
  int SuppressNetworks(AFRList<int*>& failed, bool dropBosses);
  // Gives the generator's chain list back without deleting the manager's own chains.
  void UnshareChains();
  // The faces the generator collected for the chains of the ids, each once.
  void GatherChainFaces(const AFRList<int*>& ids, MODENT_LIST& faces) const;

  FGHoleChainList* m_chains;
  IIG_GenHole* m_generator;
  AFR_Lin_List* m_networks;
  int m_body;
  int m_suppressedBody = 0;
  // The body copy the last interaction run worked on (0 without one); the manager deletes
  // it unless it became the hole-suppressed body, which the host then owns.
  int m_copyBody = 0;
  // The generator's chain list holds the manager's own chains (copy switch off).
  bool m_sharedChains = false;
  // Ids the manager made and reported in a failed list.
  std::vector<std::unique_ptr<int>> m_reportedIds;
};

// Null when no attribute prefix is set in the modeler; otherwise a new manager, with the
// process-wide default options reset to (0, 1, FR_RESABS, FR_RESABS).
FR_API FGHoleManager* afr_gh_initialize_manager(int body);
// Deletes the manager and nulls the pointer: 1; 0 for a null pointer or a failure.
FR_API int afr_gh_uninitialize_manager(FGHoleManager*& manager);

// Recognises the chains of every face of the body into the process-wide lists (emptied
// first, without deleting their chains) and points list at the main one. The chain count.
FR_API int afr_gh_recog_holes(int body, void*& list);
// The number of holes of chain n; -1 for a null list, 0 when there is no chain n.
FR_API int afr_gh_get_holecount_in_chain(void* list, int n);
// The id of chain n; -1 for a null list or no chain n.
FR_API int afr_gh_get_chain_id(void* list, int n);
// The faces of hole h of chain n: each wall face followed by the faces that close the hole
// at its loops, each once, as a new array (afr_gh_del_holefaces). Outputs unchanged when
// there is no such hole or it has no wall.
FR_API void afr_gh_get_holefaces(void* list, int n, int h, int& count, int*& faces);
FR_API void afr_gh_del_holefaces(int& count, int*& faces);
// Hole h of chain n: p1 the axis point, p2 the axis, p3 the start, p4 the end, p5 C, p6 D,
// p7 A, p8 B (three doubles each; a null pointer is skipped); d1 the radius (a torus's major
// radius), d2 a torus's minor radius, d3 a cone's half-angle (both first set to 0). Model
// units and radians, as the modeler gives them.
FR_API void afr_gh_get_holeparams(void* list, int n, int h, double* p1, double* p2, double* p3,
                                  double* p4, double* p5, double* p6, double* p7, double* p8,
                                  double& d1, double& d2, double& d3, FAtomicFeatureType& type,
                                  FVolumeType& volume);
// Suppresses the chains, less those of keep, on a copy of the body; result receives the
// copy's tag. 1, or 0 for a null list or a failure.
FR_API int afr_gh_suppress_chains(void* list, int body, int& result, AFRList<int*>& keep,
                                  AFRList<int*>& failed);
// For the process-wide main list: deletes the chains of both process-wide lists, 1. For any
// other pointer 0, nothing deleted. list is nulled in both cases.
FR_API int afr_gh_delete_holechains(void*& list);
