// The ranking panel: the local ranking's ten best finished games (game/player/score_ranking.h),
// rebuilt at every opening. A row shows a rank, its icon for the first three, a score in the
// rank's colour and the day the game was played.
#pragma once

#include <vector>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/ui/ui_panel.h"

/// One ranking row.
class ScoreItem : public engine::Behaviour {
  public:
    // Laid out with the template.
    engine::Link<engine::Image> bgImage;
    engine::Link<engine::Text> NumberScore;
    engine::Link<engine::Image> levelIcon;
    engine::Link<engine::Text> scoreText;
    std::vector<engine::SpritePtr> arrLevelIcon;  // "LevelIcon", at creation
    int32_t CurrentIndex = 0;                     // the rank, from 1
    int32_t CurrentScore = 0;

    void Awake() override;
    void ScoreItemPrefabData(int32_t currentLevel, int32_t currentScore);
    void SetNumberScore(int32_t rank);
    void IsShowBGImage();
    /// The icon of ranks 1 to 3; hidden for any other rank (below 1 too) and when the folder
    /// has no icon for the rank.
    void SetLevelIcon();
    void SetScoreText(int32_t n);
};

class PanelRanking : public UIPanel {
  public:
    engine::Link<engine::GameObject> rankSetParent;  // laid out: the container
    engine::Template rankItemPrefab;                 // laid out: a row
    engine::Link<engine::Text> emptyText;            // laid out: the line of an empty list

    void Start() override;
    /// Empties the list, then makes one row per entry of the ranking, best first; a row's
    /// child "Date" (a text label, when the row has one) shows the day of the game.
    void CreateNewRank();
    void OnCloseButtonClick();
};
