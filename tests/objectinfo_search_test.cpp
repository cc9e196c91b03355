// The object search: the match score, the ranking of the result rows, the number search's
// limits and the text search over each catalogue's name file.

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "objectinfo/search.h"
#include "platform/messages.h"

using namespace kestrune;

TEST(ObjectSearch, MatchScoreIsTheLongestSharedStretch)
{
    struct Case { const char* search; const char* candidate; int score; };
    const Case cases[] = {
        {"ring", "Ring Nebula", 4},
        {"RING", "the ringtail", 4},
        {"ring", "Rim of the world", 2},
        {"ring", "Crab", 1},
        {"ring", "Rinx", 3},
        {"ring", "", 0},
        {"ring", "xyz", 0},
        {"Orion", "Orion Nebula", 5},
        {"Orion", "Great Nebula in Orion", 5},
        {"Orion", "Ori", 3},
        {"nebula", "Orion Nebula", 6},
        {"M 4", "M", 2},           // the blank meets the padding after the candidate
        {"a b", "b", 2},           // and the padding before it
        {"Horsehead", "Horsehead Nebula", 9},
        {"abcabc", "xabcaby", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchScore(c.search, c.candidate), c.score) << c.search << " / " << c.candidate;
}

TEST(ObjectSearch, InsertMatchKeepsTheBestInOrderOfFinding)
{
    SearchSlots rows;
    auto add = [&](int number, int score, int keep) {
        InsertMatch(rows, SearchSlot{2, number, 0, score, "row " + std::to_string(number)}, keep);
    };
    add(1, 3, 3);
    add(2, 5, 3);
    add(3, 3, 3);   // equal scores keep the order they were found in
    add(4, 4, 3);   // pushes the last kept row off
    add(5, 3, 3);   // no kept row scores lower: dropped
    EXPECT_EQ(rows[0].number, 2);
    EXPECT_EQ(rows[1].number, 4);
    EXPECT_EQ(rows[2].number, 1);
    EXPECT_EQ(rows[3].text, "");
    EXPECT_EQ(rows[3].score, 0);
}
