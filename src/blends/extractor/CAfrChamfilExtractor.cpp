/*
 * Handles lifetime and interface lookup for the extractor and its factory. AfrGetClassObject
 * queries the static factory, whose CreateInstance makes an extractor on the heap and queries that
 * in turn for the interface wanted. The interface members pass query, add and release to the
 * object holding them, so one count covers all of an object's interfaces. The two functions at the
 * end free the chain lists and arrays handed to callers.
 */
#include "blends/extractor/CAfrChamfilExtractor.h"

#include "base/values/FRAlloc.h"
#include "blends/extractor/detail/ChamfilRecords.h"
#include "base/messages/FRGuard.h"

using fr::Guarded;

// ---- Reference counting ----

int CSimulatedCmdTarget::ExternalAddRef() { return ++m_dwRef; }

int CSimulatedCmdTarget::ExternalRelease() {
  // The factory outlives its final release, so it can be released again at 0; without this test
  // its count would turn negative.
  if (m_dwRef == 0) return 0;
  if (--m_dwRef == 0) {
    OnFinalRelease();
    // A constant, because m_dwRef must not be read here: OnFinalRelease has deleted an extractor
    // by now.
    return 0;
  }
  return m_dwRef;
}

// ---- The factory ----

CAfrChamfilFactory& CAfrChamfilFactory::Instance() {
  static CAfrChamfilFactory factory;
  return factory;
}

int CAfrChamfilFactory::ExternalQueryInterface(int iid, IAfrUnknown** out) {
  if (!out) return 0;
  if (iid == IID_IAfrUnknown || iid == IID_IAfrClassFactory) {
    *out = &m_classFactory;
    ExternalAddRef();
    return 1;
  }
  *out = nullptr;
  return 0;
}

int XAfrClassFactory::QueryInterface(int iid, IAfrUnknown** out) {
  return m_outer.ExternalQueryInterface(iid, out);
}
int XAfrClassFactory::Release() { return m_outer.ExternalRelease(); }
int XAfrClassFactory::AddRef() { return m_outer.ExternalAddRef(); }

int XAfrClassFactory::CreateInstance(int iid, IAfrUnknown** out) {
  auto* extractor = new CAfrChamfilExtractor();
  // On success the count goes 1, 2 and, after the release below, 1; for a refused id or a null out
  // it goes from 1 to 0 and the result is 0.
  const int result = extractor->ExternalQueryInterface(iid, out);
  // Drops the creation reference: the caller holds the only one, or, when the id named no
  // interface, the extractor goes at once.
  (void)extractor->ExternalRelease();
  return result;
}

int AfrGetClassObject(int /*clsid*/, int iid, IAfrUnknown** out) {
  return CAfrChamfilFactory::Instance().ExternalQueryInterface(iid, out);
}

// ---- The extractor ----

CAfrChamfilExtractor::CAfrChamfilExtractor() { fr::blends::detail::WatchRecordList(&m_chamfils); }

CAfrChamfilExtractor::~CAfrChamfilExtractor() {
  // The list is still alive here, as members are destroyed after this body; left watched, its
  // address would dangle and a later DeleteRecord would reach into it.
  fr::blends::detail::UnwatchRecordList(&m_chamfils);
}

int CAfrChamfilExtractor::ExternalQueryInterface(int iid, IAfrUnknown** out) {
  if (!out) return 0;
  IAfrUnknown* found = nullptr;
  switch (iid) {
    // The plain id gives the manager whichever member is asked, so callers can compare these
    // pointers to tell whether two interfaces belong to one extractor.
    case IID_IAfrUnknown:
    case IID_IAfrChamfilManager:
      found = &m_manager;
      break;
    case IID_IAfrSuppressChamfil:
      found = &m_suppress;
      break;
    case IID_IAfrExpoChamfilManager:
      found = &m_expoManager;
      break;
    case IID_IAfrExpoSuppressChamfil:
      found = &m_expoSuppress;
      break;
    default:
      break;  // 4 names no interface and is refused like any other
  }
  *out = found;
  if (!found) return 0;
  ExternalAddRef();
  return 1;
}

// The first three operations of every extractor interface share the extractor's count.
#define AFR_FORWARD_UNKNOWN(X)                           \
  int X::QueryInterface(int iid, IAfrUnknown** out) {    \
    return m_outer.ExternalQueryInterface(iid, out);     \
  }                                                      \
  int X::Release() { return m_outer.ExternalRelease(); } \
  int X::AddRef() { return m_outer.ExternalAddRef(); }

AFR_FORWARD_UNKNOWN(XAfrChamfilManager)
AFR_FORWARD_UNKNOWN(XAfrSuppressChamfil)

#undef AFR_FORWARD_UNKNOWN

// The tag forms catch in their query (and the suppression's in its release) too.
int XAfrExpoChamfilManager::QueryInterface(int iid, IAfrUnknown** out) {
  return Guarded(0, [&] { return m_outer.ExternalQueryInterface(iid, out); });
}
int XAfrExpoChamfilManager::Release() { return m_outer.ExternalRelease(); }
int XAfrExpoChamfilManager::AddRef() { return m_outer.ExternalAddRef(); }

int XAfrExpoSuppressChamfil::QueryInterface(int iid, IAfrUnknown** out) {
  return Guarded(0, [&] { return m_outer.ExternalQueryInterface(iid, out); });
}
int XAfrExpoSuppressChamfil::Release() {
  return Guarded(0, [&] { return m_outer.ExternalRelease(); });
}
int XAfrExpoSuppressChamfil::AddRef() { return m_outer.ExternalAddRef(); }

// ---- Freeing what the managers hand out ----

void AfrFreeChamfilChainLists(AFR_Lin_List& chains) {
  for (int i = 0; i < chains.num_entry(); ++i) delete static_cast<MODENT_LIST*>(chains[i]);
  chains.clear();
}

void afr_free_chamfil_chains(int** chains, int count, int* sizes) {
  if (chains) {
    // Rows go before the table that holds their addresses: with a count of 2 that is chains[0],
    // chains[1], then chains.
    for (int i = 0; i < count; ++i) afrFree(chains[i]);
    afrFree(chains);
  }
  if (sizes) afrFree(sizes);
}
