// Invariants end a debug build at once with what broke; a release build does
// not even evaluate them.
#include <gtest/gtest.h>
#include "platform/core/Invariant.h"

TEST(Invariant, EndsTheDebugBuildAndCostsTheReleaseBuildNothing)
{
    int evaluated = 0;
    RULENDO_INVARIANT((++evaluated, true), "holds");
    RULENDO_DEBUG_ONLY(++evaluated;)
#ifndef NDEBUG
    EXPECT_EQ(evaluated, 2);
    EXPECT_DEATH(RULENDO_INVARIANT(evaluated == 0, "the count is zero"), "Invariant broken: the count is zero");
#else
    EXPECT_EQ(evaluated, 0);
#endif
}
