#include "sheetmetal/infrastructure/SMFROptions.h"

int SMFROptions::GetTypeOn(int type) const {
  switch (type) {
    case 1: return m_wallsOn;
    case 3: return m_bendsOn;
    case 6: return m_flangesOn;
    case 7: return m_stampsOn;
    default: return 0;
  }
}

int SMFROptions::GetRecogAll(int type) const {
  switch (type) {
    case 1: return m_recogAllWalls;
    case 3: return m_recogAllBends;
    case 6: return m_recogAllFlanges;
    case 7: return m_recogAllStamps;
    default: return 0;
  }
}

void SMFROptions::GetTypeFaces(int type, AFRList<int>& faces) const {
  switch (type) {
    case 1: faces = m_wallFaces; break;
    case 3: faces = m_bendFaces; break;
    case 6: faces = m_flangeFaces; break;
    case 7: faces = m_stampFaces; break;
    default: break;
  }
}

AFRList<int>* SMFROptions::IncludeFaces(int type) {
  switch (type) {
    case 1: return &m_wallIncludeFaces;
    case 3: return &m_bendIncludeFaces;
    case 6: return &m_flangeIncludeFaces;
    case 7: return &m_stampIncludeFaces;
    default: return nullptr;
  }
}

AFRList<int>* SMFROptions::ExcludeFaces(int type) {
  switch (type) {
    case 1: return &m_wallExcludeFaces;
    case 3: return &m_bendExcludeFaces;
    case 6: return &m_flangeExcludeFaces;
    case 7: return &m_stampExcludeFaces;
    default: return nullptr;
  }
}

void SMFROptions::GetFaceListsForType(int type, AFRList<int>& include,
                                      AFRList<int>& exclude) const {
  auto* self = const_cast<SMFROptions*>(this);
  const AFRList<int>* in = self->IncludeFaces(type);
  const AFRList<int>* out = self->ExcludeFaces(type);
  if (!in || !out) return;
  include = *in;
  exclude = *out;
}

void SMFROptions::SetFaceListsForType(int type, const AFRList<int>& include,
                                      const AFRList<int>& exclude) {
  AFRList<int>* in = IncludeFaces(type);
  AFRList<int>* out = ExcludeFaces(type);
  if (!in || !out) return;
  *in = include;
  *out = exclude;
}

void SMFROptions::GetFlagForType(int type, int& mode) const {
  switch (type) {
    case 1: mode = m_wallMode; break;
    case 3: mode = m_bendMode; break;
    case 6: mode = m_flangeMode; break;
    case 7: mode = m_stampMode; break;
    default: break;
  }
}

void SMFROptions::SetFlagForType(int type, int mode) {
  switch (type) {
    case 1: m_wallMode = mode; break;
    case 3: m_bendMode = mode; break;
    case 6: m_flangeMode = mode; break;
    case 7: m_stampMode = mode; break;
    default: break;
  }
}
