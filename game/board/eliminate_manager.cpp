#include "game/board/eliminate_manager.h"

#include "game/board/soil_item.h"

// ---- SoilGrid ----

void SoilGrid::Allocate(int32_t cols, int32_t rows) {
    cols_ = cols > 0 ? cols : 0;
    rows_ = rows > 0 ? rows : 0;
    const size_t cells = static_cast<size_t>(cols_) * static_cast<size_t>(rows_);
    cells_.assign(cells, SoilLink{});
    model_ = BoardModel(cols_, rows_);
}

void SoilGrid::Set(int32_t x, int32_t y, SoilLink tile) {
    if (!Inside(x, y)) return;
    const size_t cell = Index(x, y);
    // The tile that had this cell as its own leaves it; one that moved on keeps its new cell.
    if (SoilItemData* old = cells_[cell].get(); old && old->gridCell_ == static_cast<int32_t>(cell))
        old->gridCell_ = -1;
    model_.Set(cell, kNoColour, 0);
    if (SoilItemData* t = tile.get()) {
        t->grid_ = engine::LinkTo(this);
        t->gridCell_ = static_cast<int32_t>(cell);
        if (const SoilItemColor* look = t->SoilItemColorCommponent())
            model_.Set(cell, static_cast<int8_t>(ToInt(look->color)),
                       static_cast<int8_t>(ToInt(look->equipColor)));
    }
    cells_[cell] = std::move(tile);
}

void SoilGrid::Describe(const SoilItemData& tile, int8_t colour, int8_t level) {
    const int32_t cell = tile.gridCell_;
    if (cell < 0 || static_cast<size_t>(cell) >= cells_.size()) return;
    if (cells_[static_cast<size_t>(cell)].get() != &tile) return;  // it has moved on since
    model_.Set(static_cast<size_t>(cell), colour, level);
}

void SoilGrid::Leave(const SoilItemData& tile) {
    Describe(tile, kNoColour, 0);
}

void SoilGrid::Refresh(const SoilItemData& tile, const SoilItemColor& look) {
    Describe(tile, static_cast<int8_t>(ToInt(look.color)),
             static_cast<int8_t>(ToInt(look.equipColor)));
}

// ---- EliminateManager ----

void EliminateManager::Awake() {
    SingletonMono<EliminateManager>::Awake();
    dictSoilPrefab.clear();
    for (const auto& pair : arrSoilPrefabs)
        if (!dictSoilPrefab.count(pair.type)) dictSoilPrefab.emplace(pair.type, pair.prefab);
    arrSoil.Allocate(xCol, yRow);
}

engine::Vec3 EliminateManager::CorrectPosition(int32_t x, int32_t y) const {
    const engine::Vec3 board = transform().Position();
    const float hx = static_cast<float>(xCol / 2);
    const float hy = static_cast<float>(yRow / 2);
    return {static_cast<float>(x) * 1.1f + (board.x - hx),
            board.y + hy + static_cast<float>(y) * -1.15f, 0.f};
}

void EliminateManager::OpenAllCollider() {
    for (int32_t x = 0; x < xCol; ++x)
        for (int32_t y = 0; y < yRow; ++y)
            if (SoilItemData* t = arrSoil.At(x, y); t && t->CanColor()) t->OpenCollider();
}

void EliminateManager::CloseAllCollider() {
    for (int32_t x = 0; x < xCol; ++x)
        for (int32_t y = 0; y < yRow; ++y)
            if (SoilItemData* t = arrSoil.At(x, y); t && t->CanColor()) t->CloseCollider();
}
