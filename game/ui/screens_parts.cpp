#include "game/ui/screens_parts.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/resources.h"
#include "game/config/config_manager.h"
#include "game/ui/sound_switch.h"
#include "game/ui/ui_mangger.h"

namespace screens {

using engine::Button;
using engine::GameObject;
using engine::Image;
using engine::SpritePtr;
using engine::Text;
using namespace uikit;
namespace pal = uikit::palette;

SpritePtr Flat(const std::string& name, engine::Color tint, int size) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    s->width = s->height = size;
    s->tint = tint;
    return s;
}

Pictures LoadPictures(engine::World& world) {
    engine::Resources& res = world.resources();
    Pictures p;
    p.skills = res.LoadSprites("技能");
    p.winLevels = res.LoadSprites("WinLevel");
    // The start screen shows the chicks a new player has: the starting pictures.
    const auto& chicks = res.LoadSprites("UIEquip_1");
    for (const auto& name : ConfigManager::Instance()->StartingOneEquipIcons())
        for (const auto& s : chicks)
            if (s->name == name) p.chicks.push_back(s);
    if (p.chicks.empty()) p.chicks = chicks;
    static const char* const kColourNames[kColourCount] = {"Brown",  "Green_Light", "Green_Bottle",
                                                           "Yellow", "Gold",        "White"};
    static const engine::Color kTints[kColourCount] = {
        engine::Color::FromBytes(150, 104, 64), engine::Color::FromBytes(150, 214, 96),
        engine::Color::FromBytes(46, 128, 70),  engine::Color::FromBytes(238, 200, 76),
        engine::Color::FromBytes(242, 186, 36), engine::Color::FromBytes(232, 236, 240)};
    const auto& plain = res.LoadSprites("SoilPlain");
    for (int c = 0; c < kColourCount; ++c) {
        SpritePtr found;
        for (const auto& s : plain)
            if (s->name == kColourNames[c]) found = s;
        p.grounds.push_back(found ? found : Flat(kColourNames[c], kTints[c]));
    }
    for (int l = 1; l <= kLevelCount; ++l) {
        const auto& folder = res.LoadSprites(std::to_string(l));
        p.firstLevels.push_back(folder.empty() ? nullptr : folder.front());
    }
    return p;
}

Image& Picture(GameObject& parent, std::string name, const Box& box, const SpritePtr& sprite) {
    GameObject& obj = Node(parent, std::move(name), box);
    Image& image = AddImage(obj, pal::kWhite);
    image.sprite = sprite;
    image.preserveAspect = true;
    image.enabled = static_cast<bool>(sprite);
    return image;
}

void OpenRankingToo(Button& button) {
    button.AddListener([] { UIMangger::Instance()->ShowPanelRanking(); });
}

void SoundSwitches(GameObject& parent, float y, float x, float width, int fontSize) {
    const struct {
        const char* name;
        SoundSwitch::Kind kind;
        float x;
    } switches[] = {{"MusicButton", SoundSwitch::Kind::Music, -x},
                    {"SoundButton", SoundSwitch::Kind::Sound, x}};
    for (const auto& s : switches) {
        Button& button =
            MakeButton(parent, s.name, Centre(s.x, y, width, 96.f), "", Secondary(fontSize));
        auto& toggle = button.gameObject().Add<SoundSwitch>();
        toggle.kind = s.kind;
        if (GameObject* text = button.gameObject().FindChild("Text"))
            toggle.label = engine::LinkTo(text->Get<Text>());
        toggle.ShowState();
        Bind(button, toggle, &SoundSwitch::OnClick);
    }
}

}  // namespace screens
