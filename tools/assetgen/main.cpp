// assetgen: writes every packaged picture and sound folder the game loads.
//
//   assetgen --tables DIR --out DIR
//
// The equipment and task tables name the equipment pictures, so a name added to a table gets its
// picture on the next build. Files in the output folder that this run did not write (a name taken
// out of a table) are removed, so the folder holds exactly what the tables ask for.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "badges.h"
#include "equipment.h"
#include "ground.h"
#include "png.h"
#include "sounds.h"
#include "tables.h"
#include "wav.h"

namespace fs = std::filesystem;

namespace {

// The files to write: each is made by a job of its own, so the jobs can run side by side and
// still give the same bytes every time.
class Output {
  public:
    explicit Output(fs::path root) : root_(std::move(root)) {}

    void Picture(const std::string& folder, const std::string& name,
                 std::function<ag::Canvas()> draw) {
        jobs_.push_back({folder, name + ".png", [draw = std::move(draw)] {
                             const ag::Canvas c = draw();
                             return ag::EncodePng(c.Width(), c.Height(), c.Rgba8());
                         }});
        ++pictures_;
    }
    void Sound(const std::string& folder, const std::string& name,
               std::function<std::vector<float>()> make) {
        jobs_.push_back(
            {folder, name + ".wav", [make = std::move(make)] { return ag::EncodeWav(make()); }});
        ++sounds_;
    }

    /// Runs every job, then writes the files in the order they were added.
    void Write() {
        std::vector<std::string> bytes(jobs_.size());
        std::vector<std::exception_ptr> errors(jobs_.size());
        std::atomic<size_t> next{0};
        auto work = [&] {
            for (size_t i; (i = next++) < jobs_.size();) {
                try {
                    bytes[i] = jobs_[i].make();
                } catch (...) {
                    errors[i] = std::current_exception();
                }
            }
        };
        const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        std::vector<std::thread> pool;
        for (unsigned t = 1; t < n; ++t)
            pool.emplace_back(work);
        work();
        for (auto& t : pool)
            t.join();
        for (const auto& e : errors)
            if (e) std::rethrow_exception(e);
        for (size_t i = 0; i < jobs_.size(); ++i)
            WriteFile(jobs_[i].folder, jobs_[i].file, bytes[i]);
    }

    /// Removes pictures and sounds that this run did not write, and folders left empty.
    void Prune() const {
        std::error_code ec;
        if (!fs::is_directory(root_, ec)) return;
        std::vector<fs::path> stale, dirs;
        for (auto it = fs::recursive_directory_iterator(root_, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::path p = it->path();
            if (it->is_directory(ec)) {
                dirs.push_back(p);
            } else if ((p.extension() == ".png" || p.extension() == ".wav") &&
                       !written_.count(p.lexically_normal().string())) {
                stale.push_back(p);
            }
        }
        for (const auto& p : stale)
            fs::remove(p, ec);
        for (auto it = dirs.rbegin(); it != dirs.rend(); ++it)
            if (fs::is_empty(*it, ec)) fs::remove(*it, ec);
    }
    int pictures() const { return pictures_; }
    int sounds() const { return sounds_; }

  private:
    struct Job {
        std::string folder, file;
        std::function<std::string()> make;
    };

    void WriteFile(const std::string& folder, const std::string& file, const std::string& bytes) {
        const fs::path dir = root_ / folder;
        fs::create_directories(dir);
        const fs::path path = dir / file;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + path.string());
        written_.insert(path.lexically_normal().string());
    }

    fs::path root_;
    std::vector<Job> jobs_;
    std::set<std::string> written_;
    int pictures_ = 0, sounds_ = 0;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A table name becomes a file name: it must stay inside its folder.
void CheckName(const std::string& name, const char* what) {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos)
        throw std::runtime_error(std::string("the table names a ") + what +
                                 " picture that cannot be a file name: \"" + name + "\"");
}

void Generate(const fs::path& tables, Output& out) {
    const auto tasks = ag::ParseTable(ReadFile(tables / "TaskInfo.csv"));
    const auto equips = ag::ParseTable(ReadFile(tables / "EquipInfo.csv"));
    if (equips.empty()) throw std::runtime_error("the equipment table has no rows");
    const ag::PictureNames names = ag::CollectNames(tasks, equips);

    // The music first: it is the longest job.
    out.Sound("BGAudio", "BG", ag::BackgroundMusic);
    out.Sound("EffectAudio", "按钮点击", ag::ButtonClick);
    out.Sound("EffectAudio", "合成", ag::MergeSound);
    out.Sound("EffectAudio", "升级", ag::LevelStepSound);
    out.Sound("TipAudio", "失败", ag::GameOverTune);

    for (const auto& g : ag::Grounds()) {
        out.Picture("SoilPlain", g.colour, [g] { return ag::PlainGround(g); });
        if (g.folder.empty()) continue;
        for (int bits = 0; bits < 16; ++bits) {
            std::string digits;
            for (int side = 3; side >= 0; --side)
                digits += (bits >> side) & 1 ? '1' : '0';
            out.Picture(g.folder, g.prefix + digits,
                        [g, digits] { return ag::JoinedGround(g, digits); });
        }
    }

    for (const auto& icon : names.levelOne) {
        CheckName(icon, "level-one");
        out.Picture("1", icon, [icon] { return ag::EquipmentPicture(icon, 1); });
        out.Picture("UIEquip_1", icon, [icon] { return ag::EquipmentCard(icon, 1); });
    }
    for (size_t k = 1; k < names.levels.size(); ++k) {
        const int level = static_cast<int>(k) + 1;
        for (const auto& icon : names.levels[k]) {
            CheckName(icon, "equipment");
            out.Picture(std::to_string(level), icon,
                        [icon, level] { return ag::EquipmentPicture(icon, level); });
            out.Picture("UIEquip_" + std::to_string(level), icon,
                        [icon, level] { return ag::EquipmentCard(icon, level); });
        }
    }

    for (int skill = 1; skill <= 3; ++skill)
        out.Picture("技能", std::to_string(skill), [skill] { return ag::SkillPicture(skill); });
    for (const auto& icon : names.taskIcons) {
        CheckName(icon, "task");
        out.Picture("TaskImg", icon, [icon] { return ag::TaskPicture(icon); });
    }
    // The game takes these by their place in the folder, which is file-name order.
    const char* medals[3] = {"1_gold", "2_silver", "3_bronze"};
    const char* wins[3] = {"1_legend", "2_master", "3_farmer"};
    for (int i = 0; i < 3; ++i) {
        out.Picture("LevelIcon", medals[i], [i] { return ag::MedalPicture(i + 1); });
        out.Picture("WinLevel", wins[i], [i] { return ag::WinPicture(i + 1); });
    }
    out.Picture("Glow", "Glow", ag::GlowPicture);
}

int Usage() {
    std::cerr << "usage: assetgen --tables DIR --out DIR\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path tables, outDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        if (arg == "--tables") {
            tables = argv[++i];
        } else if (arg == "--out") {
            outDir = argv[++i];
        } else {
            return Usage();
        }
    }
    if (tables.empty() || outDir.empty()) return Usage();
    const auto start = std::chrono::steady_clock::now();
    try {
        Output out(outDir);
        Generate(tables, out);
        out.Write();
        out.Prune();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        std::cout << "assetgen: " << out.pictures() << " pictures and " << out.sounds()
                  << " sounds in " << outDir.string() << " (" << ms << " ms)\n";
    } catch (const std::exception& e) {
        std::cerr << "assetgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
