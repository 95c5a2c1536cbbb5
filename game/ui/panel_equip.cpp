#include "game/ui/panel_equip.h"

#include <algorithm>

#include "engine/resources.h"
#include "game/config/config_manager.h"
#include "game/config/csv_table.h"
#include "game/player/const_manager.h"
#include "game/player/player_info.h"
#include "game/ui/ui_kit.h"
#include "game/ui/ui_mangger.h"

namespace {

// A rebuilt list starts on its first page, laid out at once.
void RelayoutFromStart(engine::GameObject* container) {
    if (!container) return;
    if (auto* layout = container->Get<uikit::ListLayout>()) layout->FirstPage();
}

}  // namespace

std::string SkinUnlockCondition(int32_t equipID, const std::string& icon) {
    const auto equips = ConfigManager::Instance()->GetAllEquipInfoData();
    const auto tasks = ConfigManager::Instance()->GetAllTaskInfoData();
    for (size_t i = 0; i < tasks.size(); ++i) {
        const TaskInfoCfg& t = *tasks[i];
        if (t.UnlockSkinID() != equipID) continue;
        const auto position = static_cast<int32_t>(i + 1);
        // A white-tile task opens its equipment's picture when that row names a single skin.
        if (position >= ConstManager::TenEquipTaskStartIndex &&
            position <= ConstManager::TenEquipTaskEndIndex) {
            for (const auto& e : equips)
                if (e->ID() == equipID && e->EquipIcon() == icon) return t.TaskRequireDescription();
        }
        // The settlement's rewards, chosen by the row's columns in the settlement's order: a
        // level-one picture, or a skin unlocked.
        if (t.CompoundEquipLevel() != 0) continue;
        if (t.ContinuousNumber() != 0) {
            if (t.ChickenSkinIcon() == icon) return t.TaskRequireDescription();
            continue;
        }
        if ((t.TargetScore() != 0 || t.ClearNum() != 0) && t.EquipSkinIcon() == icon)
            return t.TaskRequireDescription();
    }
    return {};
}

// ---- OneEquipImgPrefab ----

void OneEquipImgPrefab::Awake() {
    if (engine::GameObject* child = gameObject().FindChild("Sprite"))
        equipImg = engine::LinkTo(child->Get<engine::Image>());
}

void OneEquipImgPrefab::SetOneEquipImage(const engine::SpritePtr& sprite) {
    if (auto* image = equipImg.get()) {
        image->sprite = sprite;
        image->SetNativeSize();
    }
}

void OneEquipImgPrefab::SetUnlockCondition(const std::string& condition) {
    if (auto* t = unlockText.get()) t->text = condition;
}

void OneEquipImgPrefab::OpenEquip() {
    if (auto* mask = maskImg.get()) mask->gameObject().SetActive(false);
}

// ---- OneEquipMenu ----

void OneEquipMenu::CreateOneEquipImage() {
    engine::GameObject* parent = oneEquipParent.get();
    if (!parent || !oneEquipImgPrefab) return;
    for (const auto& child : parent->Children())
        world().Destroy(*child);
    const auto& pictures = world().resources().LoadSprites("UIEquip_1");
    const OneEquip* record =
        playerInfo::Instance()->GetOneEquipByEquipID(ConstManager::EquipStartIndex);
    const std::vector<std::string> pieces =
        record ? config::Split(record->equipIcon, '&') : std::vector<std::string>{};
    // The first four pieces are the starting pictures, which every player owns and the board
    // shows from the first move: those are open whatever the record says, and so is every
    // piece unlocked after them.
    std::vector<std::string> owned = ConfigManager::Instance()->StartingOneEquipIcons();
    if (pieces.size() > 4) owned.insert(owned.end(), pieces.begin() + 4, pieces.end());
    for (const auto& picture : pictures) {
        engine::GameObject& clone = world().Instantiate(oneEquipImgPrefab, parent);
        clone.transform().LocalScale({1.f, 1.f, 1.f});
        auto* cell = clone.Get<OneEquipImgPrefab>();
        if (!cell) continue;
        cell->SetOneEquipImage(picture);
        if (std::find(owned.begin(), owned.end(), picture->name) != owned.end())
            cell->OpenEquip();
        else
            cell->SetUnlockCondition(
                SkinUnlockCondition(ConstManager::EquipStartIndex, picture->name));
    }
    RelayoutFromStart(parent);
}

// ---- ToggleEquip ----

void ToggleEquip::Awake() {
    toggle = engine::LinkTo(gameObject().Get<engine::Toggle>());
}

void ToggleEquip::Start() {
    if (auto* t = toggle.get()) t->AddListener([this, t](bool value) { OnToggleClick(t, value); });
}

void ToggleEquip::SetEquipImage(const engine::SpritePtr& sprite) {
    if (auto* image = equipImg.get()) {
        image->sprite = sprite;
        image->SetNativeSize();
        // A skin without a picture shows nothing rather than a blank square.
        image->enabled = static_cast<bool>(sprite);
    }
}

void ToggleEquip::OpenEquipImg(bool isOn) {
    if (auto* t = toggle.get()) t->interactable = isOn;
    if (isOn)
        if (auto* mask = maskImg.get()) mask->gameObject().SetActive(false);
}

void ToggleEquip::SetUnlockCondition(const std::string& condition) {
    if (auto* t = unlockText.get()) t->text = condition;
}

void ToggleEquip::OnToggleClick(engine::Toggle*, bool value) {
    if (!value) return;
    playerInfo::Instance()->ChangeOtherEquipJsonDataToMask(equipID, iconStr);
}

// ---- OtherEquipItem ----

ToggleEquip* OtherEquipItem::CreatToggleEquip() {
    if (!toggleEquip) return nullptr;
    engine::GameObject& clone = world().Instantiate(toggleEquip, &gameObject());
    clone.transform().LocalScale({1.f, 1.f, 1.f});
    auto* item = clone.Get<ToggleEquip>();
    if (auto* t = clone.Get<engine::Toggle>()) t->SetGroup(gameObject().Get<engine::ToggleGroup>());
    return item;
}

// ---- OtherEquipPrefab ----

void OtherEquipPrefab::SetLevelNumberText(int32_t num) {
    if (engine::GameObject* child = gameObject().Find("TextBG/Text"))
        levelNumberText = engine::LinkTo(child->Get<engine::Text>());
    if (auto* t = levelNumberText.get()) t->text = std::to_string(num) + "级";
}

void OtherEquipPrefab::SetBgImage(const engine::SpritePtr& sprite) {
    if (engine::GameObject* child = gameObject().FindChild("BG"))
        bgImg = engine::LinkTo(child->Get<engine::Image>());
    if (auto* image = bgImg.get()) image->sprite = sprite;
}

// ---- OtherEquipMenu ----

engine::SpritePtr OtherEquipMenu::GetEquipSprite(const std::string& path, const std::string& name) {
    for (const auto& s : world().resources().LoadSprites(path))
        if (s->name == name) return s;
    return nullptr;
}

void OtherEquipMenu::CreatOtherEquip() {
    engine::GameObject* parent = otherEquipParent.get();
    if (!parent || !otherEquipPrefab) return;
    const auto& children = parent->Children();
    for (size_t i = 1; i < children.size(); ++i)
        world().Destroy(*children[i]);
    const auto rows = ConfigManager::Instance()->GetAllEquipInfoData();
    const auto& records = playerInfo::Instance()->GetAllOtherEquipListData();
    for (size_t k = 1; k < rows.size(); ++k) {
        const EquipInfoCfg& row = *rows[k];
        engine::GameObject& clone = world().Instantiate(otherEquipPrefab, parent);
        clone.transform().LocalScale({1.f, 1.f, 1.f});
        if (auto* level = clone.Get<OtherEquipPrefab>())
            level->SetLevelNumberText(static_cast<int32_t>(k) + 1);
        engine::GameObject* stripObject = clone.FindChild("OtherEquipItem");
        auto* strip = stripObject ? stripObject->Get<OtherEquipItem>() : nullptr;
        if (!strip) continue;
        // A save file shorter than the table (or a record with fewer skins) shows those skins
        // locked and not chosen, under the table's icon names.
        const OtherEquip* record = k - 1 < records.size() ? &records[k - 1] : nullptr;
        const std::string folder = "UIEquip_" + std::to_string(k + 1);
        const auto icons = config::Split(row.EquipIcon(), '|');
        for (size_t i = 0; i < icons.size(); ++i) {
            ToggleEquip* item = strip->CreatToggleEquip();
            if (!item) continue;
            const OtherEquipStruct* entry = record && i < record->otherEquipStruct.size()
                                                ? &record->otherEquipStruct[i]
                                                : nullptr;
            const engine::SpritePtr picture = GetEquipSprite(folder, icons[i]);
            item->OpenEquipImg(entry && entry->isOpen);
            if (!(entry && entry->isOpen))
                item->SetUnlockCondition(
                    SkinUnlockCondition(row.ID(), entry ? entry->equipIcon : icons[i]));
            if (auto* t = item->toggle.get()) t->IsOn(entry && entry->isMask);
            item->SetEquipID(row.ID());
            item->SetIconStr(entry ? entry->equipIcon : icons[i]);
            item->SetEquipImage(picture);
        }
        if (auto* layout = stripObject->Get<uikit::ListLayout>()) layout->Relayout();
    }
    RelayoutFromStart(parent);
}

// ---- PanelEquip ----

void PanelEquip::Start() {
    Hide();
}

void PanelEquip::Show() {
    UIPanel::Show();
    if (auto* menu = oneEquipMenu.get()) menu->CreateOneEquipImage();
    if (auto* menu = otherEquipMenu.get()) menu->CreatOtherEquip();
}

void PanelEquip::OnCloseButtonClick() {
    UIMangger::Instance()->HidePanelEquip();
}
