// The board's whole-board work against a plain breadth-first flood fill over the same colours:
// the group search from one tile, the game-over test and the hint rebuild, through the board
// (tiles and links) and on the board model alone (the ...Model benchmarks).
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <random>

#include "engine/log.h"
#include "game/app/game_scene.h"
#include "game/board/board_model.h"
#include "game/board/eliminate_manager.h"
#include "game/board/soil_item.h"

namespace {

enum Mode { kOneColour = 0, kRandom = 1, kNoMerge = 2 };

// A settled board of size n x n; one colour, random colours and levels, or four colours laid
// so that no two neighbours match (the game-over test then looks at every cell).
struct Board {
    std::unique_ptr<GameSession> session;
    std::vector<int> colours;  // x * n + y
    int n = 0;

    Board(int size, Mode mode) : n(size) {
        engine::Log::SetEcho(false);
        SessionOptions o;
        o.settingsFromAssets = false;
        o.settings.columns = o.settings.rows = size;
        session = std::make_unique<GameSession>(o);
        std::mt19937 rng(42);
        const char letters[] = {'b', 'l', 'd', 'y'};
        std::vector<std::string> rows(static_cast<size_t>(size));
        colours.assign(static_cast<size_t>(size * size), 0);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int c = mode == kOneColour ? 0
                              : mode == kNoMerge ? (x + 2 * y) % 4
                                                 : static_cast<int>(rng() % 4);
                const int level = mode == kOneColour ? 1 : static_cast<int>(rng() % 3) + 1;
                colours[static_cast<size_t>(x * size + y)] = c;
                if (x) rows[static_cast<size_t>(y)] += ' ';
                rows[static_cast<size_t>(y)] += letters[c] + std::to_string(level);
            }
        }
        std::string error;
        if (!session->LayOutBoard(rows, error)) throw std::runtime_error(error);
        session->StepFrames(1);
    }
    ~Board() { engine::Log::SetEcho(true); }
    EliminateManager& board() { return *EliminateManager::Instance(); }
};

// Plain flood fill from one cell over a colour grid; returns the group size.
size_t FloodFill(const std::vector<int>& colours, int n, int sx, int sy, std::vector<uint8_t>& seen,
                 std::deque<std::pair<int, int>>& queue) {
    std::fill(seen.begin(), seen.end(), 0);
    const int c = colours[static_cast<size_t>(sx * n + sy)];
    queue.clear();
    queue.emplace_back(sx, sy);
    seen[static_cast<size_t>(sx * n + sy)] = 1;
    size_t count = 0;
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        ++count;
        for (auto [dx, dy] :
             {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= n || ny >= n) continue;
            const size_t i = static_cast<size_t>(nx * n + ny);
            if (seen[i] || colours[i] != c) continue;
            seen[i] = 1;
            queue.emplace_back(nx, ny);
        }
    }
    return count;
}

// Flood-fill labelling of the whole board: every cell gets the number of its group.
size_t LabelAll(const std::vector<int>& colours, int n, std::vector<int>& label,
                std::deque<std::pair<int, int>>& queue) {
    std::fill(label.begin(), label.end(), -1);
    int groups = 0;
    for (int sx = 0; sx < n; ++sx) {
        for (int sy = 0; sy < n; ++sy) {
            if (label[static_cast<size_t>(sx * n + sy)] >= 0) continue;
            const int c = colours[static_cast<size_t>(sx * n + sy)];
            queue.clear();
            queue.emplace_back(sx, sy);
            label[static_cast<size_t>(sx * n + sy)] = groups;
            while (!queue.empty()) {
                auto [x, y] = queue.front();
                queue.pop_front();
                for (auto [dx, dy] :
                     {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= n || ny >= n) continue;
                    const size_t i = static_cast<size_t>(nx * n + ny);
                    if (label[i] >= 0 || colours[i] != c) continue;
                    label[i] = groups;
                    queue.emplace_back(nx, ny);
                }
            }
            ++groups;
        }
    }
    return static_cast<size_t>(groups);
}

// Start cell for the searches: the middle of the board, inside a group when colours are random.
std::pair<int, int> StartCell(Board& b) {
    for (int x = b.n / 2; x < b.n; ++x)
        for (int y = b.n / 2; y < b.n; ++y)
            if (b.board().MathSoil(b.board().arrSoil.At(x, y), x, y)) {
                b.board().finishmachingEquips.clear();
                return {x, y};
            }
    return {0, 0};
}

void BM_GroupSearch(benchmark::State& state) {
    Board b(static_cast<int>(state.range(0)), static_cast<Mode>(state.range(1)));
    auto [x, y] = StartCell(b);
    auto& board = b.board();
    SoilItemData* tile = board.arrSoil.At(x, y);
    size_t tiles = 0;
    for (auto _ : state) {
        auto* group = board.MathSoil(tile, x, y);
        tiles = group ? group->size() : 0;
        board.finishmachingEquips.clear();
    }
    state.counters["group"] = static_cast<double>(tiles);
    state.counters["per_tile"] = benchmark::Counter(
        static_cast<double>(tiles),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FloodFill(benchmark::State& state) {
    Board b(static_cast<int>(state.range(0)), static_cast<Mode>(state.range(1)));
    auto [x, y] = StartCell(b);
    std::vector<uint8_t> seen(b.colours.size());
    std::deque<std::pair<int, int>> queue;
    size_t tiles = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tiles = FloodFill(b.colours, b.n, x, y, seen, queue));
    state.counters["group"] = static_cast<double>(tiles);
    state.counters["per_tile"] = benchmark::Counter(
        static_cast<double>(tiles),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GameOverDetection(benchmark::State& state) {
    Board b(static_cast<int>(state.range(0)), static_cast<Mode>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(b.board().GameOverDetection());
}

void BM_HintRebuild(benchmark::State& state) {
    Board b(static_cast<int>(state.range(0)), static_cast<Mode>(state.range(1)));
    auto& board = b.board();
    for (auto _ : state) {
        board.matchTenClassEquip.clear();
        board.GetTenSoilTipGradualChange();
    }
    state.counters["cells"] = static_cast<double>(b.n * b.n);
}

void BM_GroupSearchModel(benchmark::State& state) {
    Board b(static_cast<int>(state.range(0)), static_cast<Mode>(state.range(1)));
    auto [x, y] = StartCell(b);
    const BoardModel model = b.board().arrSoil.Model();
    GroupSearch search;
    size_t tiles = 0;
    for (auto _ : state) {
        const std::vector<size_t>* group = search.Find(model, x, y);
        benchmark::DoNotOptimize(tiles = group ? group->size() : 0);
    }
    state.counters["group"] = static_cast<double>(tiles);
    state.counters["per_tile"] = benchmark::Counter(
        static_cast<double>(tiles),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GameOverDetectionModel(benchmark::State& state) {
    Board b(static_cast<int>(state.range(0)), static_cast<Mode>(state.range(1)));
    const BoardModel model = b.board().arrSoil.Model();
    for (auto _ : state)
        benchmark::DoNotOptimize(model.GameOver());
}

void BM_HintRebuildModel(benchmark::State& state) {
    Board b(static_cast<int>(state.range(0)), static_cast<Mode>(state.range(1)));
    const BoardModel model = b.board().arrSoil.Model();
    GroupSearch search;
    std::vector<size_t> hints;
    for (auto _ : state) {
        hints.clear();
        model.AddHints(hints, search);
        benchmark::DoNotOptimize(hints.data());
    }
    state.counters["cells"] = static_cast<double>(b.n * b.n);
}

void BM_FloodFillLabelling(benchmark::State& state) {
    Board b(static_cast<int>(state.range(0)), static_cast<Mode>(state.range(1)));
    std::vector<int> label(b.colours.size());
    std::deque<std::pair<int, int>> queue;
    for (auto _ : state)
        benchmark::DoNotOptimize(LabelAll(b.colours, b.n, label, queue));
    state.counters["cells"] = static_cast<double>(b.n * b.n);
}

// 7 stands for the phone's 7x9 class of boards; square boards keep the table simple.
void Sizes(benchmark::internal::Benchmark* bm) {
    for (int size : {7, 32, 128})
        for (int mode : {kOneColour, kRandom})
            bm->Args({size, mode});
    bm->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_GroupSearch)->Apply(Sizes);
BENCHMARK(BM_GroupSearchModel)->Apply(Sizes);
BENCHMARK(BM_FloodFill)->Apply(Sizes);
void GameOverSizes(benchmark::internal::Benchmark* bm) {
    Sizes(bm);
    for (int size : {7, 32, 128})
        bm->Args({size, kNoMerge});
}

BENCHMARK(BM_GameOverDetection)->Apply(GameOverSizes);
BENCHMARK(BM_GameOverDetectionModel)->Apply(GameOverSizes);
BENCHMARK(BM_HintRebuild)->Apply(Sizes);
BENCHMARK(BM_HintRebuildModel)->Apply(Sizes);
BENCHMARK(BM_FloodFillLabelling)->Apply(Sizes);

}  // namespace
