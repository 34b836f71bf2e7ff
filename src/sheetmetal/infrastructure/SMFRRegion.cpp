/*
 * Splits a body's faces into regions and settles, for each one, the clue faces, reference face and
 * thickness that recognition works from. SMFRBuildRegions joins parts that share edges; the mapper
 * then runs BuildRegions, MakeRegionData and AssignReferenceFaces in that order, because the last
 * step only fills in records the second has made. The region list and the region map hold the same
 * region pointers, so ClearRegionData empties both together. Inputs and options have to be set
 * before GenerateRegionData, which is where they are read.
 */
#include "sheetmetal/infrastructure/SMFRRegion.h"

#include "base/geometry/FRConstants.h"
#include "geomutil/FRRegion.h"
#include "sheetmetal/detail/TagLists.h"
#include "sheetmetal/infrastructure/SMFRTraceLog.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRThicknessRecognizer.h"

#include <cmath>
#include <vector>

namespace {

void RegionTraceLine(int level, const char* text) {
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(level)) *out << text << std::endl;
}

}  // namespace

// The region owns its parts, so the pointers in a list got from GetFRRegions are good only while
// the region lives.
SMFRRegion::~SMFRRegion() { DeleteRegions(m_parts); }

// ---- Dumps ----

void SMFRRegionInput::Dump(int level) const {
  SMFRFileMessageLog* out = SMFRGetTraceStream(level);
  // Leaving before the indent keeps the indent and unindent calls paired when there is no stream.
  if (!out) return;
  *out << "Dumping the RegionInput data structure " << std::endl;
  SMFRIndentTrace(1);
  if (lumpFace.isNULL()) {
    *out << "Lump Identifier is NULL " << std::endl;
  } else {
    *out << "Lump Identifier : " << lumpFace.GetPersistentTag() << std::endl;
  }
  if (m_referenceFace.isNULL()) {
    *out << "Reference face is NULL " << std::endl;
  } else {
    *out << "Reference face : " << m_referenceFace.GetPersistentTag() << std::endl;
  }
  *out << "Lump thickness : " << m_thickness << std::endl;
  SMFRUnindentTrace(1);
}

void SMFRRegionData::Dump(int level, int viewer) const {
  SMFRFileMessageLog* out = SMFRGetTraceStream(level);
  if (!out) return;
  *out << "Dumping the RegionData data structure " << std::endl;
  SMFRIndentTrace(1);
  if (m_referenceFace.isNULL()) {
    *out << "Region Reference face is NULL " << std::endl;
  } else {
    *out << "Region Reference face : " << m_referenceFace.GetPersistentTag() << std::endl;
  }
  *out << "Region Thickness : " << m_thickness << std::endl;
  SMFRLogFaceList("Wall Clue Faces", wallClueFaces, level, viewer);
  SMFRLogFaceList("Bend Clue Faces", bendClueFaces, level, viewer);
  SMFRLogFaceList("Flange Clue Faces", flangeClueFaces, level, viewer);
  *out << (recognize == 1 ? "Region Recognition flag : TRUE " : "Region Recognition flag : FALSE ")
       << std::endl;
  SMFRUnindentTrace(1);
}

// ---- Building regions ----

AFRList<int> SMFRGetCommonElements(const AFRList<int>& first, const AFRList<int>& second) {
  AFRList<int> common;
  // Walking second makes its order decide the result: first {4, 7, 9} and second {9, 4, 9} give
  // {9, 4}, as add takes a value once.
  for (int i = 0; i < second.num_entry(); ++i) {
    if (first.find(second[i])) common.add(second[i]);
  }
  return common;
}

int SMFRBuildRegions(const AFRList<int>& faces, AFRList<SMFRRegion*>& regions) {
  AFRList<FRRegion*> parts;
  const int built = CreateRegions(faces, parts);
  const int n = parts.num_entry();
  // Groups of parts that share edges, joined as they meet: a pair linking two groups merges
  // them, so every part lies in one region and is deleted once.
  std::vector<int> groupOf(static_cast<std::size_t>(n), -1);
  // A group that is merged away is emptied but keeps its slot, so the indexes stored in groupOf
  // stay valid.
  std::vector<std::vector<int>> groups;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (!parts[i] || !parts[j]) continue;
      // One common edge is enough to join two parts; how many they share plays no role.
      if (SMFRGetCommonElements(parts[i]->GetEdges(), parts[j]->GetEdges()).num_entry() == 0) {
        continue;
      }
      int gi = groupOf[static_cast<std::size_t>(i)];
      int gj = groupOf[static_cast<std::size_t>(j)];
      if (gi < 0 && gj < 0) {
        groups.push_back({i, j});
        groupOf[static_cast<std::size_t>(i)] = groupOf[static_cast<std::size_t>(j)] =
            static_cast<int>(groups.size()) - 1;
      } else if (gi < 0 || gj < 0) {
        // Just one of the two parts has a group yet, so the other joins it.
        const int g = gi < 0 ? gj : gi;
        const int lone = gi < 0 ? i : j;
        groups[static_cast<std::size_t>(g)].push_back(lone);
        groupOf[static_cast<std::size_t>(lone)] = g;
      } else if (gi != gj) {
        // Both parts already have groups, and the lower index survives. With shared edges 0-2, 1-3
        // and 2-3, the pairs first make groups {0, 2} and {1, 3}; pair 2-3 then turns group 0 into
        // {0, 2, 1, 3} and empties group 1.
        const int keep = gi < gj ? gi : gj;
        const int drop = gi < gj ? gj : gi;
        for (int part : groups[static_cast<std::size_t>(drop)]) {
          groups[static_cast<std::size_t>(keep)].push_back(part);
          // Each moved part is re-pointed at once, since later pairs look up its group through
          // groupOf.
          groupOf[static_cast<std::size_t>(part)] = keep;
        }
        groups[static_cast<std::size_t>(drop)].clear();
      }
    }
  }
  for (const auto& group : groups) {
    if (group.empty()) continue;
    AFRList<FRRegion*> members;
    for (int part : group) members.push(parts[part]);
    regions.push(new SMFRRegion(members, 1));
  }
  for (int i = 0; i < n; ++i) {
    // Null parts also still have -1 here, so they need their own test to be kept out of the
    // regions.
    if (groupOf[static_cast<std::size_t>(i)] >= 0 || !parts[i]) continue;
    AFRList<FRRegion*> alone;
    alone.push(parts[i]);
    regions.push(new SMFRRegion(alone, 0));
  }
  return built;
}

void DeleteSMFRRegions(AFRList<SMFRRegion*>& regions) {
  // The distinct pointers are gathered first, so a region listed twice is deleted once, and the
  // caller's list is already empty when the deletions start.
  AFRList<SMFRRegion*> unique;
  for (int i = 0; i < regions.num_entry(); ++i) {
    if (regions[i]) unique.add(regions[i]);
  }
  regions.clear();
  for (int i = 0; i < unique.num_entry(); ++i) delete unique[i];
}

// ---- The mapper ----

SMFRRegionRecogDataMapper::SMFRRegionRecogDataMapper(const MOD_BODY& body)
    : m_body(body), m_defaultInput(new SMFRRegionInput()) {}

SMFRRegionRecogDataMapper::~SMFRRegionRecogDataMapper() {
  ClearRegionData();
  // After GenerateRegionData the default input may also sit in m_inputs. Collecting everything
  // through add leaves one copy of each pointer, so the default is not deleted twice.
  AFRList<SMFRRegionInput*> inputs;
  inputs.add(m_defaultInput);
  inputs.add(m_inputs);
  m_inputs.clear();
  for (int i = 0; i < inputs.num_entry(); ++i) delete inputs[i];
}

void SMFRRegionRecogDataMapper::SetDefaultFace(const MOD_FACE& face) {
  // One face plays both roles: it names the region it lies in and becomes that region's reference
  // face without any thickness search.
  m_defaultInput->SetLumpFace(face);
  m_defaultInput->SetReferenceFace(face);
}

MOD_FACE SMFRRegionRecogDataMapper::GetDefaultReferenceFace() const {
  return m_defaultInput->GetReferenceFace();
}

void SMFRRegionRecogDataMapper::SetDefaultThickness(double thickness) {
  m_defaultInput->SetThickness(thickness);
}

double SMFRRegionRecogDataMapper::GetDefaultThickness() const {
  // Until SetDefaultThickness is called this answers the -1.0 a new input starts with; 0.0 stands
  // for having no default input.
  return m_defaultInput ? m_defaultInput->GetThickness() : 0.0;
}

void SMFRRegionRecogDataMapper::AddRegionInput(const MOD_FACE& lumpFace, double thickness,
                                               const MOD_FACE& referenceFace) {
  // The mapper owns the new input and deletes it in its destructor; ClearRegionData leaves the
  // inputs in place.
  m_inputs.push(new SMFRRegionInput(lumpFace, thickness, referenceFace));
}

int SMFRRegionRecogDataMapper::GenerateRegionData() {
  RegionTraceLine(1, "Entered SMFRRegionRecogDataMapper::GenerateRegionData ");
  SMFRIndentTrace(1);
  const int built = BuildRegions();
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(3)) {
    *out << "No of Regions recognized : " << m_regions.num_entry() << std::endl;
  }
  if (!built) {
    SMFRUnindentTrace(1);
    return 0;
  }
  // FindRegionInput searches from the end, so being pushed last puts the default ahead of the
  // user's inputs. With A then B added, the order tried is default, B, A.
  if (!inputsOnly) m_inputs.push(m_defaultInput);
  MakeRegionData();
  AssignReferenceFaces();
  SMFRUnindentTrace(1);
  RegionTraceLine(1, "Exiting SMFRRegionRecogDataMapper::GenerateRegionData ");
  return 1;
}

void SMFRRegionRecogDataMapper::MakeRegionData() {
  const SMFRUtil util;
  for (int i = 0; i < m_regions.num_entry(); ++i) {
    SMFRRegion* region = m_regions[i];
    if (!region) continue;
    // With walls, bends and flanges all off the region gets no record, and SetRegionReference
    // later passes over it.
    if (!m_options.GetWallsOn() && !m_options.GetBendsOn() && !m_options.GetFlangesOn()) continue;
    auto* data = new SMFRRegionData();
    const AFRList<int> faces = util.GetFacesOfRegions(region->GetFRRegions());
    data->SetWallClueFaces(util.GetFacesInList(m_options.GetWallFaces(), faces));
    data->SetBendClueFaces(util.GetFacesInList(m_options.GetBendFaces(), faces));
    data->SetFlangeClueFaces(util.GetFacesInList(m_options.GetFlangeFaces(), faces));
    // A clue kind counts only when it is switched on, is not set to recognise all, and has at
    // least one clue face in this region. One wall clue face here is enough to set the flag; with
    // all walls asked for, the flag is left to SetRegionReference.
    const bool wallsByClues = m_options.GetWallsOn() == 1 && m_options.GetRecogAllWalls() == 0 &&
                              data->GetWallClueFaces().num_entry() > 0;
    const bool bendsByClues = m_options.GetBendsOn() == 1 && m_options.GetRecogAllBends() == 0 &&
                              data->GetBendClueFaces().num_entry() > 0;
    const bool flangesByClues = m_options.GetFlangesOn() == 1 &&
                                m_options.GetRecogAllFlanges() == 0 &&
                                data->GetFlangeClueFaces().num_entry() > 0;
    if (wallsByClues || bendsByClues || flangesByClues) data->SetRecognize(1);
    m_regionMap[region] = data;
  }
}

SMFRRegionInput* SMFRRegionRecogDataMapper::FindRegionInput(const AFRList<int>& regionFaces) const {
  SMFRRegionInput* examined = nullptr;
  SMFRRegionInput* found = nullptr;
  // An input belongs to the region when its lump face is among the region's faces. The backward
  // walk stops at the first hit, so of two inputs for one region the later one wins.
  for (int i = m_inputs.num_entry() - 1; i >= 0 && !found; --i) {
    examined = m_inputs[i];
    if (examined && regionFaces.find(examined->GetLumpFace().data())) found = examined;
  }
  // This dumps the last input looked at, which on a miss is one that did not match.
  if (examined) examined->Dump(3);
  return found;
}

void SMFRRegionRecogDataMapper::AssignReferenceFaces() {
  const SMFRUtil util;
  for (int i = 0; i < m_regions.num_entry(); ++i) {
    SMFRRegion* region = m_regions[i];
    if (!region) continue;
    const AFRList<FRRegion*> parts = region->GetFRRegions();
    const SMFRRegionInput* input = FindRegionInput(util.GetFacesOfRegions(parts));
    AFRList<int> candidates;
    double target = -1.0;
    // An input that names its reference face settles the region directly, with the input's own
    // thickness and no check against the measured ones.
    if (input && !input->GetReferenceFace().isNULL()) {
      SetRegionReference(region, input->GetReferenceFace(), input->GetThickness());
      continue;
    }
    // An input without a reference face still supplies the thickness to look for among the planar
    // faces.
    if (input) {
      candidates = util.GetPlanarFacesOfRegions(&parts);
      target = input->GetThickness();
    } else if (!inputsOnly) {
      candidates = util.GetPlanarFacesOfRegions(&parts);
      if (!m_defaultInput) continue;
      target = m_defaultInput->GetThickness();
    }
    // With region inputs only and no matching input, candidates is empty, so no group forms and
    // the region keeps its unset reference.
    AssignReferenceByThickness(region, candidates, target);
  }
}

int SMFRRegionRecogDataMapper::BuildRegions() {
  MODENT_LIST all;
  m_body.all_faces(all);
  return SMFRBuildRegions(fr::sheetmetal::detail::TagsOf(all), m_regions);
}

std::vector<SMFRRegionRecogDataMapper::ThicknessGroup>
SMFRRegionRecogDataMapper::GroupFacesByThickness(SMFRRegion* region,
                                                 const AFRList<int>& candidates) const {
  std::vector<ThicknessGroup> groups;
  const AFRList<FRRegion*> parts = region->GetFRRegions();
  const SMFRThicknessRecognizer recogniser;
  for (int i = 0; i < candidates.num_entry(); ++i) {
    AFRList<int> opposite;
    double d = 0.0;
    if (!recogniser.ComputeThickness(&parts, candidates[i], opposite, d)) continue;
    bool placed = false;
    for (auto& group : groups) {
      // The key stays the thickness of the group's first face and is not averaged. With tolerance
      // t, faces at d, d + 0.6t and d + 1.2t give two groups: the second joins the first, while
      // the third is 1.2t from the key and starts its own.
      if (std::fabs(group.key - d) < FR_RESABS) {
        group.faces.add(candidates[i]);
        placed = true;
        break;
      }
    }
    if (!placed) {
      groups.push_back(ThicknessGroup{d, AFRList<int>()});
      groups.back().faces.add(candidates[i]);
    }
  }
  return groups;
}

void SMFRRegionRecogDataMapper::AssignReferenceByThickness(SMFRRegion* region,
                                                           const AFRList<int>& candidates,
                                                           double target) {
  // The region takes the target thickness, not the group's key.
  for (const auto& group : GroupFacesByThickness(region, candidates)) {
    if (std::fabs(group.key - target) < FR_RESABS) {
      // A group is created together with its first face, so faces[0] exists; it is the earliest
      // candidate of that thickness.
      SetRegionReference(region, MOD_FACE(group.faces[0]), target);
      return;
    }
  }
}

void SMFRRegionRecogDataMapper::SetRegionReference(SMFRRegion* region, const MOD_FACE& face,
                                                   double thickness) {
  SMFRRegionData* data = nullptr;
  if (!m_regionMap.Lookup(region, data) || !data) return;
  // Only a record whose thickness is still the unset -1.0 is written, so a reference given earlier
  // is not overwritten.
  if (std::fabs(data->GetThickness() - (-1.0)) < FR_RESABS) {
    data->SetThickness(thickness);
    data->SetReferenceFace(face);
    data->SetRecognize(1);
  }
  data->Dump(3, 1);
}

void SMFRRegionRecogDataMapper::ClearRegionData() {
  auto pos = m_regionMap.GetStartPosition();
  while (pos) {
    SMFRRegion* region = nullptr;
    SMFRRegionData* data = nullptr;
    m_regionMap.GetNextAssoc(pos, region, data);
    // The position has already moved on when the record is deleted. The map is emptied before the
    // regions go, so it is not left with keys to deleted regions.
    delete data;
  }
  m_regionMap.RemoveAll();
  DeleteSMFRRegions(m_regions);
}
