// The main recogniser's choice of the one feature a face starts: one the user asked for on
// the face, a stamp already there, or a flange, bend or wall in that order of priority,
// each recognised from the face with one of its support faces.

#include "sheetmetal/infrastructure/SMFRAttributes.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRTraceLog.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/recognisers/SMFRAttribute.h"
#include "sheetmetal/regions/SMFRFeatureRecognisers.h"
#include "sheetmetal/regions/SMFRMainRecognizer.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"
#include "sheetmetal/regions/SMFRWallRecognizer.h"

namespace {

// Appends the records of that type the face's attribute of the given kind lists.
template <class Attribute>
int AppendFeaturesOfAttributeOfType(const MOD_FACE& face, int type,
                                    AFRList<SMFRFeatureData*>& output) {
  // A face without the attribute adds nothing and gives 0, even when output already holds records.
  const Attribute* attribute = Attribute::Find(face);
  if (!attribute) return 0;
  AFRList<SMFRFeatureData*> listed;
  attribute->GetFeatures(listed);
  for (int i = 0; i < listed.num_entry(); ++i) {
    if (listed[i] && listed[i]->IsTypeOf(type)) output.push(listed[i]);
  }
  // Tests the whole of output, not just what this call added. Pass an empty list to ask about the
  // face alone, as the stamp check in RecognizeFeaturesFromFace does.
  return output.num_entry() > 0 ? 1 : 0;
}

}  // namespace

int SMFRMainRecognizer::GetFeaturesOfFaceOfType(const MOD_FACE& face, int type,
                                                AFRList<SMFRFeatureData*>& output) {
  return AppendFeaturesOfAttributeOfType<SMFRAttribute>(face, type, output);
}

// Reads a separate attribute from GetFeaturesOfFaceOfType, so a record listed only there is not
// reported as already on the face. RecognizeWallFromSupportFace takes its walls from here before
// it recognises new ones.
int SMFRMainRecognizer::GetPrePropagatedFeaturesOfFaceOfType(const MOD_FACE& face, int type,
                                                             AFRList<SMFRFeatureData*>& output) {
  return AppendFeaturesOfAttributeOfType<SMFRPrePropagAttrib>(face, type, output);
}

// Type 1 is the wall, so a face listing only walls gives 0, as does one with no attribute; a
// single other record is enough for 1.
int SMFRMainRecognizer::IsNonWallFeatureRecognized(const MOD_FACE& face) {
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(3)) {
    *out << "SMFRMainRecognizer::IsNonWallFeatureRecognized" << std::endl;
  }
  const SMFRAttribute* attribute = SMFRAttribute::Find(face);
  if (!attribute) return 0;
  AFRList<SMFRFeatureData*> listed;
  attribute->GetFeatures(listed);
  for (int i = 0; i < listed.num_entry(); ++i) {
    if (listed[i] && !listed[i]->IsTypeOf(1)) return 1;
  }
  return 0;
}

// Tries the user's include faces, then an existing stamp, then each type in priority order, and
// stops at the first that leaves a record. The type codes used here are 1 for a wall, 3 for a
// bend, 6 for a flange and 7 for a stamp.
int SMFRMainRecognizer::RecognizeFeaturesFromFace(const MOD_FACE& face,
                                                  AFRList<SMFRFeatureData*>& support,
                                                  AFRList<SMFRFeatureData*>& output) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser || excludedFaces.find(face.data())) return 0;
  AFRList<int> opposite;
  recogniser->GetOppositeFaces(face, opposite);
  // A face also counts as excluded when a face opposite it is, so a feature cannot be started from
  // the other side of the sheet.
  for (int i = 0; i < opposite.num_entry(); ++i) {
    if (excludedFaces.find(opposite[i])) return 0;
  }
  SMFRFileMessageLog* out = SMFRGetTraceStream(3);
  if (RecognizeFromIncludeFace(face, support, output)) {
    if (out) *out << "Interactive features recognized from face" << std::endl;
    return 1;
  }
  AFRList<SMFRFeatureData*> existingStamps;
  // The stamp is not copied to output: the caller gets 1 with nothing new in the list.
  if (GetFeaturesOfFaceOfType(face, 7, existingStamps)) return 1;
  int recognised = 0;
  for (const int type : typePriority) {
    // Mode 3 switches a type off.
    if (ModeOf(type) == 3) continue;
    const AFRList<int> exclude = ExcludeFacesOf(type);
    AFRList<int> excludeOpposite;
    // A type's exclusions reach through the sheet as well: excluding a bottom face for bends also
    // keeps a bend from starting at the top face opposite it. Other types may still start there.
    recogniser->CollectOppositeFaces(exclude, excludeOpposite);
    if (exclude.find(face.data()) || excludeOpposite.find(face.data())) continue;
    if (!RecognizeFeatureOfTypeFromFace(face, type, support, output)) continue;
    DropRecordsByMode(type, output, support);
    AFRList<SMFRFeatureData*> excluded;
    // The check above covered only the starting face, but a record can spread over others, so
    // those touching an excluded face are taken out here. They leave both lists before they are
    // deleted, or the caller would be left with dangling pointers.
    SMFRUtil().GetFeaturesSharingFaces(exclude, output, excluded);
    for (int i = 0; i < excluded.num_entry(); ++i) {
      support.remove(excluded[i]);
      output.remove(excluded[i]);
    }
    DeleteRecords(excluded);
    // When every record was dropped, the next type gets its turn.
    if (output.num_entry() == 0) continue;
    RemoveLowerPriorityRecords(type, output, support);
    // Attaching comes after the drops, so that no record deleted above is put on its faces here.
    SMFRAttribute::AttachToFeatureFaces(output);
    recognised = 1;
    break;
  }
  if (out) {
    if (recognised) {
      *out << output.num_entry() << " Features recognized from face" << std::endl;
    } else {
      *out << "No features recognized from face" << std::endl;
    }
  }
  return recognised;
}

int SMFRMainRecognizer::RecognizeFromIncludeFace(const MOD_FACE& face,
                                                 AFRList<SMFRFeatureData*>& support,
                                                 AFRList<SMFRFeatureData*>& output) {
  // Walks the types in priority order, so a face included for two types goes to the higher one if
  // that succeeds. For the same type an exclusion beats an inclusion, and a record of the type
  // already on the face counts as found.
  for (const int type : typePriority) {
    if (ModeOf(type) == 3) continue;
    if (!IncludeFacesOf(type).find(face.data()) || ExcludeFacesOf(type).find(face.data())) continue;
    const int found = GetFeaturesOfFaceOfType(face, type, output)
                          ? 1
                          : RecognizeFeatureOfTypeFromFace(face, type, support, output);
    if (!found) continue;
    RemoveLowerPriorityRecords(type, output, support);
    SMFRAttribute::AttachToFeatureFaces(output);
    return 1;
  }
  return 0;
}

int SMFRMainRecognizer::RecognizeFeatureOfTypeFromFace(const MOD_FACE& face, int type,
                                                       AFRList<SMFRFeatureData*>& support,
                                                       AFRList<SMFRFeatureData*>& output) {
  if (ModeOf(type) == 3 || ExcludeFacesOf(type).find(face.data())) return 0;
  const AFRList<int> supportFaces = SupportFacesOf(face.data());
  // Existing records are reused, not recognised again. A wall also gains the records on the
  // support faces as supports, added to those it has, because it may now have been reached from
  // another side.
  if (GetFeaturesOfFaceOfType(face, type, output)) {
    if (type == 1 && supportFaces.num_entry() > 0) {
      AFRList<SMFRFeatureData*> around;
      SMFRUtil().GetFeaturesOfFaces(supportFaces, around);
      for (int i = 0; i < output.num_entry(); ++i) {
        auto* wall = dynamic_cast<SMFRWallData*>(output[i]);
        if (!wall) continue;
        AFRList<SMFRFeatureData*> supports;
        if (wall->IsSupportSet()) wall->GetSupport(supports);
        supports.add(around);
        // The wall itself may lie on one of the support faces, and it must not become its own
        // support.
        supports.remove(wall);
        wall->SetSupport(supports);
      }
    }
    return 1;
  }
  int found = 0;
  // The first support face that gives a result ends the search. A face with no support faces finds
  // nothing here, and types other than 1, 3 and 6 have no recogniser in this switch.
  for (int i = 0; i < supportFaces.num_entry() && !found; ++i) {
    const MOD_FACE supportFace(supportFaces[i]);
    switch (type) {
      case 1:
        found = RecognizeWallFromSupportFace(supportFace, face, output);
        break;
      case 3:
        found = RecognizeBendFromSupportFace(supportFace, face, output);
        break;
      case 6:
        found = RecognizeFlangeFromSupportFace(supportFace, face, support, output);
        break;
      default:
        break;
    }
  }
  // found is settled before this filter and not worked out again, so RecognizeFeaturesFromFace
  // tests output for itself.
  DropRecordsOffIncludeFaces(output);
  return found;
}

int SMFRMainRecognizer::RecognizeWallFromSupportFace(const MOD_FACE& supportFace,
                                                     const MOD_FACE& face,
                                                     AFRList<SMFRFeatureData*>& output) {
  // Walls recorded on the face before propagation are taken first; the wall recogniser runs only
  // when there are none.
  if (!GetPrePropagatedFeaturesOfFaceOfType(face, 1, output))
    (void)RecognizeWallsFromFace(face, output);
  AFRList<SMFRFeatureData*> around;
  SMFRUtil().GetFeaturesOfFace(supportFace, around);
  for (int i = 0; i < output.num_entry(); ++i) {
    auto* wall = dynamic_cast<SMFRWallData*>(output[i]);
    if (!wall) continue;
    // The supports are replaced here, unlike in RecognizeFeatureOfTypeFromFace, which adds to
    // those of a wall already on the face.
    AFRList<SMFRFeatureData*> supports = around;
    // A wall never rests on itself.
    supports.remove(wall);
    wall->SetSupport(supports);
  }
  return output.num_entry() > 0 ? 1 : 0;
}

int SMFRMainRecognizer::RecognizeWallsFromFace(const MOD_FACE& face,
                                               AFRList<SMFRFeatureData*>& output) const {
  SMFRWallInput input;
  input.SetRecreationFlag(options.GetIntOption());
  return SMFRWallRecognizer(options).Recognize(face, input, output);
}

int SMFRMainRecognizer::RecognizeBendFromSupportFace(const MOD_FACE& supportFace,
                                                     const MOD_FACE& face,
                                                     AFRList<SMFRFeatureData*>& output) {
  // The recogniser wants the face first and the support face second, the opposite of this method's
  // order.
  return fr::sheetmetal::GetFeatureRecognisers().RecognizeBend(options, face, supportFace, output);
}

int SMFRMainRecognizer::RecognizeFlangeFromSupportFace(const MOD_FACE& supportFace,
                                                       const MOD_FACE& face,
                                                       AFRList<SMFRFeatureData*>& support,
                                                       AFRList<SMFRFeatureData*>& output) {
  const fr::sheetmetal::FeatureRecognisers& recognisers = fr::sheetmetal::GetFeatureRecognisers();
  SMFRFeatureData* flange = nullptr;
  // The null tests come first, so the recogniser is never asked about a null face. From here to
  // the push into output, this method owns the flange.
  if (supportFace.isNULL() || face.isNULL() ||
      !recognisers.RecognizeFlange(options, supportFace, face, flange) || !flange) {
    return 0;
  }
  // The flange is divided at two sets of faces: those where a lower-priority type the user asked
  // for was recognised, and those of flanges already attached to its faces. With neither, it is
  // kept whole.
  AFRList<int> splitFaces;
  (void)RecognizeLowerPriorityTypesOnRecord(flange, 6, support, &splitFaces);
  splitFaces.add(GetFacesOfAttachedRecordsOfType(flange, 6));
  AFRList<SMFRFeatureData*> made;
  if (splitFaces.num_entry() == 0) {
    made.push(flange);
  } else {
    recognisers.SplitFlange(options, supportFace, splitFaces, flange, made);
    // The pieces replace the flange.
    if (!made.find(flange)) delete flange;
  }
  // Done after the split, so that the supports are set on the pieces that remain and not on a
  // flange that may be gone.
  SetFlangeSupports(made);
  output.push(made);
  return output.num_entry() > 0 ? 1 : 0;
}

// Gives include faces of lower-priority types on the record their own features, by calling back
// into RecognizeFromIncludeFace. Returns 0 only when faces is given and at least one such face
// succeeded; that face is then added to the list. Support may change even when faces is null.
int SMFRMainRecognizer::RecognizeLowerPriorityTypesOnRecord(const SMFRFeatureData* record, int type,
                                                            AFRList<SMFRFeatureData*>& support,
                                                            AFRList<int>* faces) {
  int answer = 1;
  if (!record) return answer;
  int index = 0;
  // A type not in the table counts as its first entry.
  if (!GetTypePriority(type, index)) index = 0;
  const AFRList<int> own = record->GetAllFaces();
  // With priorities 6, 3, 1, a record of type 6 has index 0 and types 3 and 1 are tried; one of
  // type 1 has index 2 and nothing is left to try.
  for (int t = index + 1; t < static_cast<int>(typePriority.size()); ++t) {
    const AFRList<int> include = IncludeFacesOf(typePriority[t]);
    for (int i = 0; i < include.num_entry(); ++i) {
      if (!own.find(include[i])) continue;
      // The records found are not handed back: RecognizeFromIncludeFace has already attached them
      // to their faces.
      AFRList<SMFRFeatureData*> scratch;
      if (RecognizeFromIncludeFace(MOD_FACE(include[i]), support, scratch) && faces) {
        faces->add(include[i]);
        answer = 0;
      }
    }
  }
  return answer;
}

void SMFRMainRecognizer::DropRecordsByMode(int type, AFRList<SMFRFeatureData*>& output,
                                           AFRList<SMFRFeatureData*>& support) {
  // Walks a copy because output shrinks inside the loop; the test against output passes over a
  // record that has already left it.
  const AFRList<SMFRFeatureData*> records = output;
  for (int i = 0; i < records.num_entry(); ++i) {
    SMFRFeatureData* record = records[i];
    if (!record || !output.find(record)) continue;
    const int kept = RecognizeLowerPriorityTypesOnRecord(record, type, support, nullptr);
    // In mode 2 a record stays only if it lies on an include face of its type. With an empty
    // include list, IsRecordOnIncludeFaces gives 0 and the record goes.
    if (kept && !(ModeOf(type) == 2 && !IsRecordOnIncludeFaces(record, type))) continue;
    support.remove(record);
    output.remove(record);
    DeleteRecord(record);
  }
}

int SMFRMainRecognizer::IsRecordOnIncludeFaces(const SMFRFeatureData* record, int type) const {
  if (!record) return 0;
  const AFRList<int> include = IncludeFacesOf(type);
  AFRList<SMFREntity*> entities;
  record->GetAllEntities(entities);
  const SMFRUtil util;
  for (int i = 0; i < include.num_entry(); ++i) {
    if (util.IsFaceInEntityList(MOD_FACE(include[i]), entities)) return 1;
  }
  return 0;
}

// A higher index means a lower priority. With priorities 6, 3, 1 and type 3, the index is 1: a
// wall (2) on a top face of an output record is deleted, and a flange (0) stays. Only top faces
// are searched, and a type missing from the table removes nothing.
void SMFRMainRecognizer::RemoveLowerPriorityRecords(int type, AFRList<SMFRFeatureData*>& output,
                                                    AFRList<SMFRFeatureData*>& support) {
  int index = 0;
  if (!GetTypePriority(type, index)) return;
  AFRList<SMFRFeatureData*> doomed;
  for (int i = 0; i < output.num_entry(); ++i) {
    if (!output[i]) continue;
    const AFRList<int> top = output[i]->GetTopFaces();
    for (int k = 0; k < top.num_entry(); ++k) {
      AFRList<SMFRFeatureData*> listed;
      SMFRUtil().GetFeaturesOfFace(MOD_FACE(top[k]), listed);
      for (int r = 0; r < listed.num_entry(); ++r) {
        int other = 0;
        if (listed[r] && GetTypePriority(listed[r]->GetType(), other) && other > index) {
          doomed.add(listed[r]);
        }
      }
    }
  }
  // Deletion waits until the search is over, because the loops above still read records through
  // output and the face attributes. Both lists drop the pointers first.
  for (int i = 0; i < doomed.num_entry(); ++i) {
    support.remove(doomed[i]);
    output.remove(doomed[i]);
  }
  DeleteRecords(doomed);
}

AFRList<int> SMFRMainRecognizer::GetFacesOfAttachedRecordsOfType(const SMFRFeatureData* record,
                                                                 int type) const {
  AFRList<int> faces;
  if (!record) return faces;
  const AFRList<int> own = record->GetAllFaces();
  for (int i = 0; i < own.num_entry(); ++i) {
    AFRList<SMFRFeatureData*> listed;
    (void)GetFeaturesOfFaceOfType(MOD_FACE(own[i]), type, listed);
    for (int r = 0; r < listed.num_entry(); ++r) {
      // Adds every face of the attached record, including any outside the given one, so the result
      // can be larger than the overlap.
      if (listed[r]) faces.add(listed[r]->GetAllFaces());
    }
  }
  return faces;
}
