#include "game/board/eliminate_manager.h"

#include "game/board/soil_item.h"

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
