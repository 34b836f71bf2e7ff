#pragma once

// What the cliff suppression tests share: a blends test whose body is recognised into its
// chains, the chain of the part's first blend looked up.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "fixtures/BlendFixtures.h"

#include <gtest/gtest.h>

namespace fr::blends_test {

class CliffChainTest : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
  void TearDown() override {
    CflDeleteChains(chains);
    BlendsTest::TearDown();
  }
  // The part recognised into chains; the one holding its first blend, or null.
  CflChain* Recognise(const fixtures::BlendPart& part) {
    EXPECT_TRUE(CflRecognizeFilletsAndChamfers(part.body, features).ok());
    EXPECT_TRUE(CflChainChamfils(features, chains).ok());
    for (int i = 0; i < chains.num_entry(); ++i) {
      if (chains[i]->GetFeatureFaces().find(part.blends[0])) return chains[i];
    }
    return nullptr;
  }
  AFRList<CflChain*> chains;
};

}  // namespace fr::blends_test
