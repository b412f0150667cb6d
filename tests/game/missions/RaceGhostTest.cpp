// The ghost's paint comes from a file the recording names: only a car's own paint file name
// is taken, never a path that could reach elsewhere.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "game/missions/RaceGhost.h"

namespace {

TEST(RaceGhostTest, OnlyACarsOwnPaintFileNameIsRead) {
    struct Case {
        const char* name;
        int id;
    };
    const Case cases[] = {
        {"car0.jpg", 0},       {"car7.jpg", 7},          {"car10.jpg", 10},     {"car11.jpg", -1},
        {"car01.jpg", -1},     {"car.jpg", -1},          {"car3.png", -1},      {"car-1.jpg", -1},
        {"../car3.jpg", -1},   {"car3.jpg/../x", -1},    {"/tmp/car3.jpg", -1}, {"car3.jpg ", -1},
        {"CAR3.JPG", -1},      {"car999999999.jpg", -1}, {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(RaceGhost::PaintFileId(c.name), c.id) << "'" << c.name << "'";
}

}  // namespace
