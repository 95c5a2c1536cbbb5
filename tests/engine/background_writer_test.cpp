// The background writer: after Flush each file holds the last text asked for its path, removals
// and writes of one path keep their order, a failed request is reported once with its path, and
// the destructor finishes what was asked.
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/files.h"
#include "engine_test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::BackgroundWriter;
using enginetest::FilesIn;
using enginetest::ReadText;
using enginetest::TempDir;
using enginetest::WriteText;

std::optional<std::string> Contents(const std::string& path) {
    if (!fs::exists(path)) return std::nullopt;
    return ReadText(path);
}

/// Holds the writer's thread at the start of a request until Release, so that what is asked
/// meanwhile waits in the queue, where a waiting request gives way to a newer one for its path.
/// Also records the path of every request the writer begins. Where the writer has no thread
/// (each request done at once, on the caller's thread) it never holds.
class Gate {
  public:
    Gate() {
        BackgroundWriter::SetBeforeWriteHookForTesting(
            [this](const std::string& path, const std::string*) { Begin(path); });
    }
    ~Gate() {
        Release();
        BackgroundWriter::SetBeforeWriteHookForTesting(nullptr);
    }

    /// The next request begun is held.
    void Hold() {
        std::lock_guard lock(mutex_);
        holdNext_ = true;
        released_ = false;
    }
    /// Waits until the writer holds a request (at once where the writer has no thread).
    void WaitHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return holding_ || atOnce_; });
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    std::vector<std::string> Begun() {
        std::lock_guard lock(mutex_);
        return begun_;
    }
    void ForgetBegun() {
        std::lock_guard lock(mutex_);
        begun_.clear();
    }
    bool AtOnce() {
        std::lock_guard lock(mutex_);
        return atOnce_;
    }

  private:
    void Begin(const std::string& path) {
        std::unique_lock lock(mutex_);
        begun_.push_back(path);
        if (std::this_thread::get_id() == caller_) {
            atOnce_ = true;
            changed_.notify_all();
            return;
        }
        if (!holdNext_) return;
        holdNext_ = false;
        holding_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
        holding_ = false;
    }

    const std::thread::id caller_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> begun_;
    bool holdNext_ = false;
    bool holding_ = false;
    bool released_ = true;
    bool atOnce_ = false;
};

struct WriterTest : ::testing::Test {
    // Never leave the writer's thread held: the writer's destructor would wait for it forever.
    void TearDown() override { gate.Release(); }

    TempDir dir;
    Gate gate;  // declared before the writer: it outlives the writer's thread
    BackgroundWriter writer;
};

// ---- the last text wins ----

TEST_F(WriterTest, AfterFlushEachFileHoldsTheLastTextAskedForItsPath) {
    const std::vector<std::string> paths = {dir.File("a.json"), dir.File("b.json"),
                                            dir.File("c.json")};
    // Queued: everything waits behind a held write, and a newer request replaces the one that
    // waits for its path. Racing: the writer takes requests while they are being asked.
    for (const bool queued : {true, false}) {
        SCOPED_TRACE(queued ? "queued behind a held write" : "racing the writer");
        std::map<std::string, std::string> last;
        if (queued) {
            gate.Hold();
            writer.Write(paths[0], "held");
            last[paths[0]] = "held";
            gate.WaitHeld();
            gate.ForgetBegun();
        }
        for (int i = 0; i < 300; ++i) {
            const std::string& path = paths[static_cast<size_t>(i * 7 % 3)];
            std::string text = "write " + std::to_string(i) + " of " + path;
            // Texts of different lengths: a shorter one must not keep the tail of a longer one.
            text.append(static_cast<size_t>(i % 17) * 40, '#');
            last[path] = text;
            writer.Write(path, text);
        }
        gate.Release();
        writer.Flush();
        for (const auto& [path, text] : last)
            EXPECT_EQ(Contents(path), text) << path;
        EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"a.json", "b.json", "c.json"}))
            << "a temporary file was left behind";
        EXPECT_TRUE(writer.TakeErrors().empty());
        if (queued && !gate.AtOnce()) {
            // Behind the held write, each path's 100 requests came down to its newest.
            std::vector<std::string> begun = gate.Begun();
            std::sort(begun.begin(), begun.end());
            EXPECT_EQ(begun, paths);
        }
    }
}

// ---- removals and writes of one path ----

struct Op {
    bool remove;
    const char* text;  // the write's text
};
constexpr Op Remove{true, nullptr};
constexpr Op Write(const char* text) {
    return {false, text};
}

struct OrderCase {
    const char* name;
    const char* before;  // the file an earlier run left; nullptr: none
    std::vector<Op> ops;
    const char* after;  // what the file holds at the end; nullptr: no file
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class WriterOrder : public WriterTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(WriterOrder, TheFileEndsAsTheLastRequestLeftIt) {
    const OrderCase& c = GetParam();
    const std::string path = dir.File("kept.json");
    const std::string other = dir.File("other.json");
    for (const bool queued : {true, false}) {
        SCOPED_TRACE(queued ? "queued behind a held write" : "one at a time");
        fs::remove(path);
        if (c.before) WriteText(path, c.before);
        if (queued) {
            gate.Hold();
            writer.Write(other, "held");
            gate.WaitHeld();
        }
        for (const Op& op : c.ops) {
            if (op.remove)
                writer.Remove(path);
            else
                writer.Write(path, op.text);
            if (!queued) writer.Flush();
        }
        gate.Release();
        writer.Flush();
        EXPECT_EQ(Contents(path), c.after ? std::optional<std::string>(c.after) : std::nullopt);
        EXPECT_EQ(writer.TakeErrors(), std::vector<std::string>{})
            << "removing an absent file is no failure";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, WriterOrder,
    ::testing::Values(
        OrderCase{"RemoveAfterWrite", nullptr, {Write("game"), Remove}, nullptr},
        OrderCase{"WriteAfterRemove", nullptr, {Write("old"), Remove, Write("new")}, "new"},
        OrderCase{"RemoveOfAnEarlierRunsFile", "earlier", {Remove}, nullptr},
        OrderCase{"WriteAfterRemoveOfAnEarlierRunsFile", "earlier", {Remove, Write("new")}, "new"},
        OrderCase{"WriteOverAnEarlierRunsFile",
                  "earlier, and longer than the new",
                  {Write("new")},
                  "new"},
        OrderCase{"RemoveOfNoFile", nullptr, {Remove, Remove}, nullptr},
        OrderCase{"RemoveLast", "earlier", {Write("a"), Remove, Write("b"), Remove}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- failures ----

struct FailureCase {
    const char* name;
    // Makes the request fail and answers the path it is asked for.
    std::function<std::string(const TempDir&)> prepare;
    bool remove;
    std::string reasonPart;  // in the reason besides the path
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class WriterFailure : public WriterTest, public ::testing::WithParamInterface<FailureCase> {
  protected:
    ~WriterFailure() override { engine::SetWriteFaultHookForTesting(nullptr); }
};

TEST_P(WriterFailure, IsReportedOnceWithItsPathAndTheOtherRequestsAreMade) {
    const FailureCase& c = GetParam();
    const std::string failing = c.prepare(dir);
    const std::string good = dir.File("good.json");
    // Twice: a failure is reported for each failed request, and only once.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string text = "round " + std::to_string(round);
        writer.Write(good, "before " + text);
        if (c.remove)
            writer.Remove(failing);
        else
            writer.Write(failing, "never written");
        writer.Write(good, text);
        writer.Flush();
        const std::vector<std::string> errors = writer.TakeErrors();
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(failing), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reasonPart), std::string::npos) << errors[0];
        EXPECT_EQ(writer.TakeErrors(), std::vector<std::string>{}) << "taken twice";
        EXPECT_EQ(Contents(good), text);
        if (!c.remove) {
            EXPECT_FALSE(fs::exists(failing));
            EXPECT_FALSE(fs::exists(failing + ".tmp")) << "a temporary file was left behind";
        }
    }
    engine::SetWriteFaultHookForTesting(nullptr);
    writer.Flush();
    EXPECT_EQ(writer.TakeErrors(), std::vector<std::string>{}) << "an old failure came back";
}

INSTANTIATE_TEST_SUITE_P(Ways, WriterFailure,
                         ::testing::Values(FailureCase{"WriteOnAFullDisk",
                                                       [](const TempDir& d) {
                                                           const std::string path =
                                                               d.File("full.json");
                                                           engine::SetWriteFaultHookForTesting(
                                                               [path](const std::string& p) {
                                                                   return p == path ? ENOSPC : 0;
                                                               });
                                                           return path;
                                                       },
                                                       false, std::strerror(ENOSPC)},
                                           FailureCase{"WriteInAFolderThatDoesNotExist",
                                                       [](const TempDir& d) {
                                                           return d.File(
                                                               "no-such-folder/kept.json");
                                                       },
                                                       false, std::strerror(ENOENT)},
                                           FailureCase{"RemoveOfAFolderThatHoldsFiles",
                                                       [](const TempDir& d) {
                                                           WriteText(d.File("folder/inside"), "x");
                                                           return d.File("folder");
                                                       },
                                                       true, "cannot remove"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the end of the writer ----

TEST(WriterEnd, TheDestructorFinishesEverythingAsked) {
    TempDir dir;
    WriteText(dir.File("earlier.json"), "an earlier run's");
    std::map<std::string, std::optional<std::string>> expected;
    {
        Gate gate;
        auto writer = std::make_unique<BackgroundWriter>();
        // A path written a moment ago, whose next text the writer would otherwise hold back.
        writer->Write(dir.File("recent.json"), "written a moment ago");
        writer->Flush();
        // Everything but the first request still waits when the writer is destroyed.
        gate.Hold();
        writer->Write(dir.File("first.json"), "first");
        expected[dir.File("first.json")] = "first";
        gate.WaitHeld();
        for (int i = 0; i < 40; ++i) {
            const std::string path = dir.File("file" + std::to_string(i) + ".json");
            writer->Write(path, "old " + std::to_string(i));
            writer->Write(path, "new " + std::to_string(i));
            expected[path] = "new " + std::to_string(i);
        }
        writer->Write(dir.File("recent.json"), "its last text");
        expected[dir.File("recent.json")] = "its last text";
        writer->Remove(dir.File("earlier.json"));
        expected[dir.File("earlier.json")] = std::nullopt;
        gate.Release();
        writer.reset();
    }
    for (const auto& [path, text] : expected)
        EXPECT_EQ(Contents(path), text) << path;
    EXPECT_EQ(FilesIn(dir.Path()).size(), expected.size() - 1) << "a temporary file was left";
}

}  // namespace
