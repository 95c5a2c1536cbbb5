// Small helpers shared by the engine tests: a scratch folder and a world that writes only there.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/world.h"
#include "test_files.h"

namespace enginetest {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ff-engine-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string Str() const { return path_.string(); }
    std::string File(const std::string& relative) const { return (path_ / relative).string(); }

  private:
    std::filesystem::path path_;
};

using testsupport::FilesIn;
using testsupport::ReadText;
using testsupport::WriteText;

/// A world whose writable and read-only folders are scratch folders, never the user's own.
struct WorldFixture : ::testing::Test {
    TempDir data;
    engine::World world{Config()};

    engine::WorldConfig Config() const {
        engine::WorldConfig c;
        c.writableDir = data.File("writable");
        c.readOnlyDir = data.File("readonly");
        return c;
    }
    long long Frame() const { return world.time().frameCount; }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(1.f / 60.f);
    }
};

/// Appends "name:Callback" for each lifecycle callback to a shared list.
class Recorder : public engine::Behaviour {
  public:
    explicit Recorder(std::vector<std::string>* out, std::string label = "")
        : out(out), label(std::move(label)) {}
    std::vector<std::string>* out;
    std::string label;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }

  private:
    void Note(const char* what) {
        if (out) out->push_back((label.empty() ? gameObject().Name() : label) + ":" + what);
    }
};

}  // namespace enginetest
