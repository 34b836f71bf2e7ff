// Construction, accessors and ownership of the turning mapper.

#include "features/CflFeature.h"
#include "features/FRProfileSegment.h"
#include "mappers/CMfgTurnFeatureMapper.h"

// Owns the profile segments a mapping run produces and hands out pointers to them. The destructor
// deletes what the lists and the face map hold, while the getters copy pointers only, so a caller
// must neither delete a segment nor use it after the mapper is gone. Path profiles are stored by
// region-body face and translated to original faces when read.
CMfgTurnFeatureMapper::CMfgTurnFeatureMapper() = default;

CMfgTurnFeatureMapper::~CMfgTurnFeatureMapper() {
  for (int i = 0; i < m_SuppressedBlends.num_entry(); ++i) delete m_SuppressedBlends[i];
  m_SuppressedBlends.clear();
  // A segment may sit in only one of these lists or in m_PathProfiles, since each holder deletes
  // its own.
  for (AFRList<FRProfileSegment*>* list :
       {&m_Profile1, &m_Profile2, &m_Profile8, &m_Profile7, &m_Profile3, &m_Profile4}) {
    while (list->num_entry() > 0) delete list->pop();
  }
  auto pos = m_PathProfiles.GetStartPosition();
  while (pos) {
    int face = 0;
    FRProfileSegment* segment = nullptr;
    m_PathProfiles.GetNextAssoc(pos, face, segment);
    delete segment;
  }
  m_PathProfiles.RemoveAll();
}

void CMfgTurnFeatureMapper::SetRegions(const CMfgList<CMfgMillTurnRegion*>& regions) {
  m_Regions.RemoveAll();
  m_Regions.AddTail(regions);
}

void CMfgTurnFeatureMapper::GetLocationProfile(int location,
                                               AFRList<FRProfileSegment*>& out) const {
  switch (location) {
    case 1:
      out = m_Profile1;
      break;
    case 2:
      out = m_Profile2;
      break;
    case 3:
      out = m_Profile3;
      break;
    case 4:
      out = m_Profile4;
      break;
    case 7:
      out = m_Profile7;
      break;
    case 8:
      out = m_Profile8;
      break;
    // Any other number leaves the caller's list untouched.
    default:
      break;
  }
}

void CMfgTurnFeatureMapper::GetPathProfiles(FRMap<int, FRProfileSegment*>& out) const {
  auto pos = m_PathProfiles.GetStartPosition();
  while (pos) {
    int face = 0;
    FRProfileSegment* segment = nullptr;
    m_PathProfiles.GetNextAssoc(pos, face, segment);
    if (!segment) continue;
    int working = 0;
    int original = 0;
    // A segment whose face fails either lookup is left out; with 12 to 40 and 40 to 7, it is filed
    // under 7.
    if (m_RegionFaceMap.Lookup(face, working) && m_ContextFaceMap.Lookup(working, original))
      out.SetAt(original, segment);
  }
}
