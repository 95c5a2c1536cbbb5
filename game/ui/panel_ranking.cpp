#include "game/ui/panel_ranking.h"

#include "engine/resources.h"
#include "game/player/score_ranking.h"
#include "game/ui/ui_kit.h"
#include "game/ui/ui_mangger.h"

void ScoreItem::Awake() {
    arrLevelIcon = world().resources().LoadSprites("LevelIcon");
}

void ScoreItem::ScoreItemPrefabData(int32_t currentLevel, int32_t currentScore) {
    SetNumberScore(currentLevel);
    IsShowBGImage();
    SetLevelIcon();
    SetScoreText(currentScore);
}

void ScoreItem::SetNumberScore(int32_t rank) {
    CurrentIndex = rank;
    if (auto* t = NumberScore.get()) t->text = std::to_string(rank);
}

void ScoreItem::IsShowBGImage() {
    if (auto* bg = bgImage.get()) bg->gameObject().SetActive(CurrentIndex % 2 != 0);
}

void ScoreItem::SetLevelIcon() {
    auto* icon = levelIcon.get();
    if (!icon) return;
    const bool ranked = CurrentIndex >= 1 && CurrentIndex <= 3 &&
                        static_cast<size_t>(CurrentIndex) <= arrLevelIcon.size();
    icon->gameObject().SetActive(ranked);
    if (ranked) icon->sprite = arrLevelIcon[static_cast<size_t>(CurrentIndex - 1)];
}

void ScoreItem::SetScoreText(int32_t n) {
    CurrentScore = n;
    auto* t = scoreText.get();
    if (!t) return;
    t->text = std::to_string(n);
    switch (CurrentIndex) {
        case 1:
            t->color = engine::Color::FromBytes(242, 244, 125, 128);
            break;
        case 2:
            t->color = engine::Color::FromBytes(128, 128, 128, 128);
            break;
        case 3:
            t->color = engine::Color::FromBytes(255, 206, 161, 255);
            break;
        default:
            t->color = engine::Color::FromBytes(255, 255, 255, 255);
            break;
    }
}

void PanelRanking::Start() {
    Hide();
}

void PanelRanking::CreateNewRank() {
    engine::GameObject* parent = rankSetParent.get();
    if (!parent) return;
    for (const auto& child : parent->Children())
        world().Destroy(*child);
    ScoreRanking* ranking = ScoreRanking::Instance();
    if (auto* t = emptyText.get())
        t->text = ranking->Unavailable() ? "排名记录暂时无法读取" : "还没有完成过一局游戏";
    if (rankItemPrefab) {
        int32_t rank = 0;
        for (const RankEntry& entry : ranking->Entries()) {
            ++rank;
            engine::GameObject& clone = world().Instantiate(rankItemPrefab, parent);
            clone.transform().LocalScale({1.f, 1.f, 1.f});
            if (auto* item = clone.Get<ScoreItem>()) item->ScoreItemPrefabData(rank, entry.score);
            if (engine::GameObject* date = clone.FindChild("Date"))
                if (auto* t = date->Get<engine::Text>()) t->text = entry.date;
        }
    }
    if (auto* layout = parent->Get<uikit::ListLayout>()) layout->FirstPage();
}

void PanelRanking::OnCloseButtonClick() {
    UIMangger::Instance()->HidePanelRanking();
}
