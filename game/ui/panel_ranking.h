// The ranking panel. Nothing in the game supplies ranked scores yet, so its list opens empty;
// a row shows a rank, its icon for the first three, and a score in the rank's colour.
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

    void Start() override;
    /// Empties the list; there are no entries to create.
    void CreateNewRank();
    void OnCloseButtonClick();
};
