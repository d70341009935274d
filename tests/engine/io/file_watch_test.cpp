// The file watch backend: which edits it notices, that it tells each once, and that a look at
// the files allocates nothing (it runs while the game plays).

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/heap_counter.h"
#include "engine/io/file_watch.h"

namespace nr {
namespace {

namespace fs = std::filesystem;

// One watch goes through the edits in order, each starting from the files the one before left. Ten
// quiet polls must report nothing and allocate nothing; then the first poll after the edit reports
// it and the next does not.
TEST(PollingFileWatch, NoticesEachKindOfEditOnceAndLooksWithoutAllocating)
{
    const fs::path dir =
        fs::temp_directory_path() / ("ninerun-file-watch-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "Scene.json";
    const auto write = [](const fs::path& p, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the next poll.
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    };
    struct Case
    {
        const char* edit;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"longer text", [&] { write(file, "{\"objects\": [{}]}"); }},
        {"same size, later time",
         [&] {
             // [[]] is as long as the [{}] written before it, so only the time can give this edit
             // away. The added second keeps the two times apart even if both writes got the same
             // stamp.
             const auto t = fs::last_write_time(file);
             write(file, "{\"objects\": [[]]}");
             fs::last_write_time(file, t + std::chrono::seconds(1));
         }},
        {"removed", [&] { fs::remove(file); }},
        {"created", [&] { write(file, "{}"); }},
    };
    write(file, "{\"objects\": []}");
    PollingFileWatch watch;
    // Missing.json never exists, and its absence must not count as an edit.
    watch.Watch({file.string(), (dir / "Missing.json").string()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        const uint64_t before = heap::Allocations();
        for (int i = 0; i < 10; ++i)
            EXPECT_FALSE(watch.Poll());
        EXPECT_EQ(heap::Allocations(), before);
        c.apply();
        EXPECT_TRUE(watch.Poll());
        EXPECT_FALSE(watch.Poll()) << "told once";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace nr
