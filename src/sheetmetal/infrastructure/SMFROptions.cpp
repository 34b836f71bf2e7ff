/*
 * Routes a feature-type code to the matching option fields, so that callers can handle walls,
 * bends, flanges and stamps with one piece of code. The switches must agree on the codes 1, 3, 6
 * and 7, and a new kind needs a case in every one of them. For any other code the value getters
 * return 0, while functions with output arguments leave those as they were.
 */
#include "sheetmetal/infrastructure/SMFROptions.h"

// A result of 0 means either a kind switched off or an unknown code.
int SMFROptions::GetTypeOn(int type) const {
  switch (type) {
    case 1:
      return wallsOn;
    case 3:
      return bendsOn;
    case 6:
      return flangesOn;
    case 7:
      return stampsOn;
    default:
      return 0;
  }
}

int SMFROptions::GetRecogAll(int type) const {
  switch (type) {
    case 1:
      return recogAllWalls;
    case 3:
      return recogAllBends;
    case 6:
      return recogAllFlanges;
    case 7:
      return recogAllStamps;
    default:
      return 0;
  }
}

void SMFROptions::GetTypeFaces(int type, AFRList<int>& faces) const {
  switch (type) {
    case 1:
      faces = wallFaces;
      break;
    case 3:
      faces = bendFaces;
      break;
    case 6:
      faces = flangeFaces;
      break;
    case 7:
      faces = stampFaces;
      break;
    default:
      break;
  }
}

// Returns a pointer to the member itself, so that SetFaceListsForType can write through it.
AFRList<int>* SMFROptions::IncludeFaces(int type) {
  switch (type) {
    case 1:
      return &wallIncludeFaces;
    case 3:
      return &bendIncludeFaces;
    case 6:
      return &flangeIncludeFaces;
    case 7:
      return &stampIncludeFaces;
    default:
      return nullptr;
  }
}

AFRList<int>* SMFROptions::ExcludeFaces(int type) {
  switch (type) {
    case 1:
      return &wallExcludeFaces;
    case 3:
      return &bendExcludeFaces;
    case 6:
      return &flangeExcludeFaces;
    case 7:
      return &stampExcludeFaces;
    default:
      return nullptr;
  }
}

void SMFROptions::GetFaceListsForType(int type, AFRList<int>& include,
                                      AFRList<int>& exclude) const {
  // The lookup is non-const because the setter shares it; here the pointers are only read from, so
  // the cast changes nothing.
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
  // Checked before either copy, so the two lists are replaced together or not at all.
  if (!in || !out) return;
  *in = include;
  *out = exclude;
}

// Give mode a value beforehand: type 2, say, leaves it untouched.
void SMFROptions::GetFlagForType(int type, int& mode) const {
  switch (type) {
    case 1:
      mode = wallMode;
      break;
    case 3:
      mode = bendMode;
      break;
    case 6:
      mode = flangeMode;
      break;
    case 7:
      mode = stampMode;
      break;
    default:
      break;
  }
}

void SMFROptions::SetFlagForType(int type, int mode) {
  switch (type) {
    case 1:
      wallMode = mode;
      break;
    case 3:
      bendMode = mode;
      break;
    case 6:
      flangeMode = mode;
      break;
    case 7:
      stampMode = mode;
      break;
    default:
      break;
  }
}
