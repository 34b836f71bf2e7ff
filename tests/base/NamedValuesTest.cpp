/*
 * Covers sets of named values and the objects that carry them. A name keeps the kind it was first
 * added with: AddValue overwrites a value of the same kind and refuses another, and GetValue
 * succeeds for the matching kind alone, both answering 1 or 0. Removing the name lifts that
 * restriction. An object creates its set on first request, and copying the object copies the set.
 */
#include "base/values/FRAttribSet.h"
#include "base/values/FRObject.h"
#include "base/values/FRValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NamedValues, IntAndLongAreDifferentKinds) {
  FRAttribSet set;
  EXPECT_EQ(set.AddValue("ChainDegree", 3), 1);
  long as_long = 99;
  // The type of the argument selects the kind, so asking for a long finds no match and leaves the
  // variable at 99.
  EXPECT_EQ(set.GetValue("ChainDegree", as_long), 0);
  EXPECT_EQ(as_long, 99);
  int as_int = 0;
  EXPECT_EQ(set.GetValue("ChainDegree", as_int), 1);
  EXPECT_EQ(as_int, 3);
  EXPECT_EQ(set.AddValue("ChainDegree", 4L), 0);
  EXPECT_EQ(set.AddValue("ChainDegree", 2.5), 0);
  EXPECT_EQ(set.AddValue("ChainDegree", "x"), 0);
  EXPECT_EQ(set.GetValue("ChainDegree", &as_int), 1);
  EXPECT_EQ(as_int, 3);
  // With a null pointer nothing is written and the answer just tells whether the name exists with
  // that kind: 0 for long, 1 for int.
  EXPECT_EQ(set.GetValue("ChainDegree", static_cast<long*>(nullptr)), 0);
  EXPECT_EQ(set.GetValue("ChainDegree", static_cast<int*>(nullptr)), 1);
}

TEST(NamedValues, EachKindRoundTripsAndOverwritesInPlace) {
  FRAttribSet set;
  EXPECT_EQ(set.AddValue("Is_Clustered", 1), 1);
  EXPECT_EQ(set.AddValue("MergeChain", 7L), 1);
  EXPECT_EQ(set.AddValue("Angle", 0.25), 1);
  EXPECT_EQ(set.AddValue("Label", "first"), 1);
  EXPECT_EQ(set.AddValue("MergeChain", 8L), 1);
  EXPECT_EQ(set.AddValue("Label", "second"), 1);
  // Six additions leave four values, because the second MergeChain and Label replaced the first
  // ones.
  EXPECT_EQ(set.GetCount(), 4);
  long merge = 0;
  double angle = 0;
  const char* label = nullptr;
  EXPECT_EQ(set.GetValue("MergeChain", merge), 1);
  EXPECT_EQ(merge, 8);
  EXPECT_EQ(set.GetValue("Angle", angle), 1);
  EXPECT_EQ(angle, 0.25);
  EXPECT_EQ(set.GetValue("Label", label), 1);
  EXPECT_EQ(std::string(label), "second");
  EXPECT_EQ(set.GetValue("Missing", merge), 0);
}

TEST(NamedValues, TextIsCopiedIntoTheSet) {
  FRAttribSet set;
  char text[] = "abc";
  set.AddValue("Label", text);
  // Changing the caller's buffer must not reach the stored text.
  text[0] = 'z';
  const char* stored = nullptr;
  ASSERT_EQ(set.GetValue("Label", stored), 1);
  EXPECT_EQ(std::string(stored), "abc");
}

TEST(NamedValues, RemovedNamesMayComeBackAsAnotherKind) {
  FRAttribSet set;
  EXPECT_EQ(set.RemoveValue("ClusterDegree"), 0);
  set.AddValue("ClusterDegree", 2);
  set.AddValue("Other", "text");
  EXPECT_EQ(set.RemoveValue("ClusterDegree"), 1);
  int v = 0;
  EXPECT_EQ(set.GetValue("ClusterDegree", v), 0);
  // The name was an int before its removal; now a double is accepted.
  EXPECT_EQ(set.AddValue("ClusterDegree", 1.5), 1);
  EXPECT_EQ(set.RemoveValue("Other"), 1);
  EXPECT_EQ(set.GetCount(), 1);
}

TEST(NamedValues, NullNamesAreNeitherSetNorFound) {
  FRAttribSet set;
  EXPECT_EQ(set.AddValue(nullptr, 1), 0);
  int v = 0;
  EXPECT_EQ(set.GetValue(nullptr, v), 0);
  EXPECT_EQ(set.RemoveValue(nullptr), 0);
  EXPECT_EQ(set.AddValue("Label", static_cast<const char*>(nullptr)), 1);
  // Starting from a non-null pointer proves that GetValue wrote the stored null. A null text is a
  // value like any other, unlike a null name.
  const char* text = "unchanged";
  EXPECT_EQ(set.GetValue("Label", text), 1);
  EXPECT_EQ(text, nullptr);
}

TEST(NamedValues, ObjectsCreateTheirSetOnFirstUseAndCopyIt) {
  FRFeature feature;
  // PeekAttrib reports the set without creating it; the first GetAttrib creates it and later calls
  // return the same one.
  EXPECT_EQ(feature.PeekAttrib(), nullptr);
  {
    FRObject untouched;
    FRObject copy(untouched);
    EXPECT_EQ(copy.PeekAttrib(), nullptr);
  }
  FRAttribSet* set = feature.GetAttrib();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(feature.GetAttrib(), set);
  set->AddValue("ChainDegree", 2);
  set->AddValue("Label", "chain");

  FRFeature copy(feature);
  // The copy needs its own set, or the 5 written to it below would also change the original.
  ASSERT_NE(copy.PeekAttrib(), set);
  int degree = 0;
  EXPECT_EQ(copy.GetAttrib()->GetValue("ChainDegree", degree), 1);
  EXPECT_EQ(degree, 2);
  copy.GetAttrib()->AddValue("ChainDegree", 5);
  EXPECT_EQ(feature.GetAttrib()->GetValue("ChainDegree", degree), 1);
  EXPECT_EQ(degree, 2);

  FRFeature assigned;
  // Assignment replaces the whole set instead of merging, so this name must be missing afterwards.
  assigned.GetAttrib()->AddValue("Gone", 1);
  assigned = copy;
  EXPECT_EQ(assigned.GetAttrib()->GetValue("ChainDegree", degree), 1);
  EXPECT_EQ(degree, 5);
  EXPECT_EQ(assigned.GetAttrib()->GetValue("Gone", degree), 0);
  const char* label = nullptr;
  EXPECT_EQ(assigned.GetAttrib()->GetValue("Label", label), 1);
  EXPECT_EQ(std::string(label), "chain");
}

TEST(NamedValues, ValueKinds) {
  FRBoolVal b;
  FRLongVal l;
  FRDoubleVal d;
  FRStringVal s;
  FRValue plain;
  EXPECT_EQ(plain.GetType(), 0);
  EXPECT_EQ(b.GetType(), 1);
  EXPECT_EQ(l.GetType(), 2);
  EXPECT_EQ(d.GetType(), 3);
  EXPECT_EQ(s.GetType(), 4);
  EXPECT_EQ(s.GetValue(), nullptr);
  EXPECT_EQ(plain.GetName(), nullptr);
  s.SetName("n");
  s.SetValue("v");
  // Clone is called for a string value but returns the base type. The clone keeps kind 4 and its
  // own text, so the later "w" does not reach it, and the caller deletes it.
  FRValue* clone = s.Clone();
  s.SetValue("w");
  EXPECT_EQ(clone->GetType(), 4);
  EXPECT_EQ(std::string(clone->GetName()), "n");
  EXPECT_EQ(std::string(static_cast<FRStringVal*>(clone)->GetValue()), "v");
  delete clone;
}

}  // namespace
