// A message table that registers while the library loads, not listed under AT_LOAD.
FRMessageModule MidError("MID", kMidRows);
