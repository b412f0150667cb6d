/*
 * Runs Analytics against a real file in a fresh temporary directory and reads the file back as
 * text and as JSON. The tests compare two records of the same events: the lines on disk and the
 * list in memory, which must keep every event even when the disk part fails. Files are read while
 * the Analytics object is still alive, so an event has to be on disk when logEvent() returns.
 * Failures are observed through the process-wide Log, which the fixture empties and silences
 * before each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"

namespace sl {
namespace {

namespace fs = std::filesystem;

class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp() replaces the six X characters in place, so it needs a writable string, which
        // afterwards holds the real directory name.
        std::string pattern = (fs::temp_directory_path() / "stuntline-analytics-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        Log::setQuiet(true);
        Log::clearLines();
    }
    void TearDown() override {
        Log::setQuiet(false);
        // The overload with an error code keeps a failed clean-up from throwing out of TearDown().
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A file that can't be opened gives an empty list, and the newline at the end of the last
    // record adds no extra entry.
    static std::vector<std::string> lines(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    fs::path dir_;
};

TEST_F(AnalyticsTest, EachEventIsOneEscapedJsonLine) {
    const fs::path path = dir_ / "analytics.jsonl";
    // The temporary stream closes at the end of the statement, so the line is on disk before
    // Analytics opens the file.
    std::ofstream(path) << "{\"time\":0.5,\"scene\":\"Splash\",\"name\":\"earlier run\"}\n";

    Analytics analytics(path.string());
    analytics.logEvent(12.25, "Menu", "say \"hi\"\nthen leave");
    analytics.logEvent(30.0, "GT\\2", "tab\tand \x01 control");

    const auto text = lines(path);
    ASSERT_EQ(text.size(), 3u) << "appends to what earlier runs wrote, one line per event";
    // In the raw string, \n is a backslash and a letter. A real newline in the file would split
    // the event over two lines.
    EXPECT_EQ(text[1], R"({"time":12.25,"scene":"Menu","name":"say \"hi\"\nthen leave"})");
    const struct {
        double time;
        const char* scene;
        const char* name;
    } expected[] = {{12.25, "Menu", "say \"hi\"\nthen leave"},
                    {30.0, "GT\\2", "tab\tand \x01 control"}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(text[i + 1]);
        const auto event = nlohmann::json::parse(text[i + 1]);
        // Exact comparison works because 12.25 and 30 have exact binary representations.
        EXPECT_EQ(event.at("time").get<double>(), expected[i].time);
        EXPECT_EQ(event.at("scene").get<std::string>(), expected[i].scene);
        EXPECT_EQ(event.at("name").get<std::string>(), expected[i].name);
        EXPECT_EQ(analytics.events()[i].name, expected[i].name);
    }
    // Just this object's own events are held in memory; the line from the earlier run is not read
    // in.
    EXPECT_EQ(analytics.events().size(), 2u);
}

TEST_F(AnalyticsTest, UnwritableFileIsLoggedOnceAndEventsAreKept) {
    const std::string path = (dir_ / "missing" / "analytics.jsonl").string();
    Analytics analytics(path);
    EXPECT_NO_THROW(analytics.logEvent(1.0, "Menu", "first"));
    // Invalid UTF-8 must not make the JSON writer throw either.
    EXPECT_NO_THROW(analytics.logEvent(2.0, "Menu", "bad \xff\xfe utf-8"));
    ASSERT_EQ(analytics.events().size(), 2u);
    // The copy in memory keeps the invalid bytes unchanged.
    EXPECT_EQ(analytics.events()[1].name, "bad \xff\xfe utf-8");
    int errors = 0;
    for (const std::string& line : Log::lines())
        if (line.rfind("error: ", 0) == 0 && line.find(path) != std::string::npos) ++errors;
    // Two events failed to reach the file but one error is logged. Matching the path as well keeps
    // unrelated errors out of the count.
    EXPECT_EQ(errors, 1);

    // Once the directory exists the next event is written, replacement character and all.
    fs::create_directory(dir_ / "missing");
    analytics.logEvent(3.0, "GT", "bad \xff utf-8");
    const auto text = lines(path);
    // The file is tried again for each event, but the two that failed are not written later; they
    // remain in memory only.
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(text[0]).at("name").get<std::string>(),
              "bad \xef\xbf\xbd utf-8");
}

}  // namespace
}  // namespace sl
