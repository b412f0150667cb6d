// Every stored key: its name, its type and what a fresh install reads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/core/StoredKeys.h"

namespace {

// Each stored key is an object that knows its name, type and default, and the store is passed to
// it on every read or write. The tests cross the two ways in: they write through one, by raw name
// or by key, and read through the other, so a wrong name or type shows up. Bad values are judged
// by what the read returns and by the warning it leaves in the log. The log is shared static
// state, so it is cleared before each test, and again wherever one test makes several checks of
// its own.
struct StoredKeysTest : ::testing::Test {
    StoredKeysTest() { sl::Log::clearLines(); }
    ~StoredKeysTest() override { sl::Log::setQuiet(false); }
    // Members are built before the constructor body runs, so anything logged while the store opens
    // is cleared as well.
    std::unique_ptr<sl::Prefs> prefs = sl::Prefs::open(":memory:");

    // Matches a piece of text anywhere in a line recorded since the last clearLines, so the rest
    // of the wording may change freely.
    static bool logged(const std::string& text) {
        for (const auto& line : sl::Log::lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(StoredKeysTest, FreshInstallReadsTheDefaultOfEveryKey) {
    struct IntCase {
        const StoredKeys::Int& key;
        const char* name;
        int value;
    };
    // The names are spelled out a second time because saved data is found by them. Correcting an
    // odd spelling such as FirsyPlay would leave the values already stored under it unread.
    // "coins" and "Coin" are two separate keys.
    const IntCase ints[] = {
        {StoredKeys::coins, "coins", 0},
        {StoredKeys::Coin, "Coin", 0},
        {StoredKeys::stars, "stars", 3},
        {StoredKeys::finishedrun, "finishedrun", 0},
        {StoredKeys::bestcp, "bestcp", 0},
        {StoredKeys::CurrentLevelMegaramp, "CurrentLevelMegaramp", 0},
        {StoredKeys::UnlockLevelMegramp, "UnlockLevelMegramp", 0},
        {StoredKeys::WinLevelMega, "WinLevelMega", 0},
        {StoredKeys::StarRamp, "StarRamp", 0},
        {StoredKeys::CurrentLevelGT, "CurrentLevelGT", 0},
        {StoredKeys::UnlockLevelGT, "UnlockLevelGT", 0},
        {StoredKeys::WinLevelGT, "WinLevelGT", 0},
        {StoredKeys::StarGT, "StarGT", 0},
        {StoredKeys::carId, "car-id", 0},
        {StoredKeys::charId, "char-id", 0},
        {StoredKeys::plate, "plate", 0},
        {StoredKeys::musiccar, "musiccar", 0},
        {StoredKeys::FirstOpen, "FirstOpen", 0},
        {StoredKeys::lefthand, "lefthand", 1},
        {StoredKeys::greenblood, "greenblood", 0},
        {StoredKeys::ghost, "ghost", 1},
        {StoredKeys::adunpersonalised, "adunpersonalised", -1},
        {StoredKeys::pad, "pad", 1},
        {StoredKeys::quality, "quality", 0},
        {StoredKeys::muteall, "muteall", 0},
        {StoredKeys::mutemusic, "mutemusic", 0},
        {StoredKeys::checklowfps, "checklowfps", 0},
        {StoredKeys::FirsyPlay, "FirsyPlay", 0},
        {StoredKeys::dailybonus, "dailybonus", 1},
        {StoredKeys::lastdailybonus, "lastdailybonus", 0},
        {StoredKeys::already_rate, "already_rate", 0},
        {StoredKeys::first_startapp_enable, "first_startapp_enable", 0},
        {StoredKeys::fullads_enable, "fullads_enable", 1},
        {StoredKeys::banner_enable, "banner_enable", 1},
        {StoredKeys::startapp_enable, "startapp_enable", 1},
        {StoredKeys::ads_interval, "ads_interval", 20},
        {StoredKeys::level_no_ads, "level_no_ads", 3},
        {StoredKeys::time_load_startapp, "time_load_startapp", 6},
    };
    for (const IntCase& c : ints) {
        EXPECT_EQ(c.key.name(), c.name);
        EXPECT_EQ(c.key.read(*prefs), c.value) << c.name;
    }
    EXPECT_EQ(StoredKeys::BackGroudAudio.name(), "BackGroudAudio");
    EXPECT_EQ(StoredKeys::BackGroudAudio.read(*prefs), 0.0f);
    EXPECT_EQ(StoredKeys::FxAudio.name(), "FxAudio");
    EXPECT_EQ(StoredKeys::FxAudio.read(*prefs), 0.0f);
    EXPECT_EQ(StoredKeys::secfirstlaunch.name(), "secfirstlaunch");
    // This one is stored as text, so its default is the string "0" and not a number.
    EXPECT_EQ(StoredKeys::secfirstlaunch.read(*prefs), "0");
    EXPECT_EQ(StoredKeys::cpTime(4).read(*prefs), 0.0f);
    for (int n : {0, 3, 10}) {
        EXPECT_EQ(StoredKeys::carTire(n).read(*prefs), 0);
        EXPECT_EQ(StoredKeys::carUnlockCarousel(n).read(*prefs), 0);
        EXPECT_EQ(StoredKeys::charUnlock(n).read(*prefs), 0);
    }
    // read gives 0 both for a missing key and for a stored 0; only exists tells them apart.
    EXPECT_FALSE(StoredKeys::FirstOpen.exists(*prefs)) << "a fresh install has never been opened";
    // Has to come after the reads above, because it shows that none of them stored its default.
    EXPECT_TRUE(prefs->all().empty()) << "reading never writes";
}

TEST_F(StoredKeysTest, NumberedKeysAreThePrefixThePlainNumberAndTheSuffix) {
    // The pair holds its own copy of each name, since the key it came from is a temporary that is
    // gone once the table is built. Separators differ from key to key, as in "car-3", "car3-tire"
    // and "CarUnlock - 3", and numbers are not padded with zeros.
    const std::pair<std::string, const char*> cases[] = {
        {StoredKeys::carTire(10).name(), "car10-tire"},
        {StoredKeys::carTire(3).name(), "car3-tire"},
        {StoredKeys::carTexture(7).name(), "car7-texture"},
        {StoredKeys::carRender(0).name(), "car0-render"},
        {StoredKeys::carUnlocked(3).name(), "car-3"},
        {StoredKeys::carUnlockCarousel(3).name(), "CarUnlock - 3"},
        {StoredKeys::cpTime(12).name(), "cp12-time"},
        {StoredKeys::charUnlock(2).name(), "charUnlock-2"},
        {StoredKeys::iapPlate(4).name(), "iap-plate4"},
        {StoredKeys::iapTire(5).name(), "iap-tire5"},
        {StoredKeys::iapMusiccar(1).name(), "iap-musiccar1"},
        {StoredKeys::BestTimeGT(0).name(), "BestTimeGT0"},
        {StoredKeys::BestTimeMega(12).name(), "BestTimeMega12"},
        {StoredKeys::MedalGT(9).name(), "MedalGT9"},
        {StoredKeys::MedalMega(3).name(), "MedalMega3"},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);

    // Written through the key and read by raw name, which proves the built name is the one that
    // reaches the store.
    StoredKeys::carTire(10).write(*prefs, 4);
    StoredKeys::cpTime(12).write(*prefs, 31.5f);
    EXPECT_EQ(prefs->getInt("car10-tire"), 4);
    EXPECT_EQ(prefs->getFloat("cp12-time"), 31.5f);
    EXPECT_EQ(StoredKeys::carTire(1).read(*prefs), 0) << "car 1 is not car 10";
}

TEST_F(StoredKeysTest, DamagedValuesFallBackToTheDefaultAndNameTheKey) {
    sl::Log::setQuiet(true);
    prefs->setString("stars", "lots");
    prefs->setInt("car-id", 14);
    prefs->setInt("car3-tire", -2);

    // The stored value has the wrong type for an integer key, so there is nothing to clamp and the
    // default 3 is used.
    EXPECT_EQ(StoredKeys::stars.read(*prefs), 3);
    EXPECT_TRUE(logged("'stars'"));
    // readClamped moves to the nearest end of the range: 14 in 0..10 gives 10, although the
    // default of this key is 0.
    EXPECT_EQ(StoredKeys::carId.readClamped(*prefs, 0, 10), 10);
    EXPECT_TRUE(logged("'car-id' = 14 is outside 0..10"));
    EXPECT_EQ(StoredKeys::carTire(3).readClamped(*prefs, 0, 5), 0);
    EXPECT_EQ(prefs->getString("stars"), "lots") << "a damaged value is left for the user to see";
}

TEST_F(StoredKeysTest, StoredChoicesOutOfRangeAndNaNsGiveTheDefaultWithAWarning) {
    sl::Log::setQuiet(true);
    struct ChoiceCase {
        const StoredKeys::Int& key;
        int stored, lo, hi, expected;
    };
    // A choice out of range is the default, not the nearest choice: a clamped pad of -1 would
    // be tilt, which cannot steer on a desktop.
    const ChoiceCase choices[] = {
        {StoredKeys::pad, 7, 0, 2, 1},       {StoredKeys::pad, -1, 0, 2, 1},
        {StoredKeys::pad, 2, 0, 2, 2},       {StoredKeys::quality, 5, -1, 1, 0},
        {StoredKeys::quality, -1, -1, 1, -1}, {StoredKeys::adunpersonalised, -9, -1, 1, -1},
    };
    for (const ChoiceCase& c : choices) {
        SCOPED_TRACE(c.key.name() + " = " + std::to_string(c.stored));
        // Several rows share a key, so a warning left by pad = 7 would otherwise be found again
        // for pad = 2, which must give none.
        sl::Log::clearLines();
        prefs->setInt(c.key.name(), c.stored);
        EXPECT_EQ(c.key.readChoice(*prefs, c.lo, c.hi), c.expected);
        // A valid choice reads as itself, so a result that differs from the stored value is
        // exactly the case that must warn.
        EXPECT_EQ(logged("'" + c.key.name() + "'"), c.stored != c.expected);
    }
    sl::Log::clearLines();
    // NaN compares false with both bounds, so a plain clamp would let it through; it needs a check
    // of its own.
    prefs->setFloat("BackGroudAudio", std::nanf(""));
    EXPECT_EQ(StoredKeys::BackGroudAudio.readClamped(*prefs, 0.0f, 1.0f),
              StoredKeys::BackGroudAudio.defaultValue());
    EXPECT_TRUE(logged("'BackGroudAudio' is not a number"));
}

TEST_F(StoredKeysTest, DeleteAllErasesEveryKeyDurably) {
    // A real file is needed, because the test closes the store and opens it a second time.
    const std::string file = ::testing::TempDir() + "/stored-keys-delete-all.db";
    // Clears what an interrupted run may have left behind; if there is no file the call just fails
    // and the result is ignored.
    std::remove(file.c_str());
    {
        auto store = sl::Prefs::open(file);
        StoredKeys::FirstOpen.write(*store, 1);
        StoredKeys::coins.write(*store, 500);
        StoredKeys::carTire(10).write(*store, 2);
        // Puts the keys on disk first. Without this the file might hold nothing, and a DeleteAll
        // that only touched memory would pass. No save follows the deletion, so it has to last
        // without one.
        store->save();
        StoredKeys::DeleteAll(*store);
        EXPECT_FALSE(StoredKeys::FirstOpen.exists(*store));
        EXPECT_EQ(StoredKeys::stars.read(*store), 3);
    }
    // The first store was closed at the end of its block, so this one sees only what reached the
    // file.
    auto reopened = sl::Prefs::open(file);
    EXPECT_FALSE(StoredKeys::FirstOpen.exists(*reopened)) << "the next launch is a first opening";
    // Also covers the numbered tire key, which the exists checks do not ask about.
    EXPECT_TRUE(reopened->all().empty());
    std::remove(file.c_str());
}

}  // namespace
