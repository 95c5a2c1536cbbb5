#include "game/ui/ui_kit.h"

#include <algorithm>
#include <string>

#include "engine/world.h"

namespace uikit {

void Place(engine::GameObject& obj, const Box& box) {
    engine::RectData& r = obj.transform().Rect();
    r.anchor = box.anchor;
    r.pivot = box.pivot;
    r.size = box.size;
    r.anchoredPosition = box.pos;
}

engine::GameObject& Node(engine::GameObject& parent, std::string name, const Box& box) {
    engine::GameObject& obj = parent.world().CreateObject(std::move(name), &parent);
    Place(obj, box);
    return obj;
}

engine::Image& AddImage(engine::GameObject& obj, engine::Color colour, bool takesTouches) {
    auto& image = obj.Add<engine::Image>();
    image.color = colour;
    image.raycastTarget = takesTouches;
    return image;
}

void PassTouches(engine::GameObject& obj) {
    for (const auto& c : obj.Components())
        if (auto* g = dynamic_cast<engine::Graphic*>(c.get())) g->raycastTarget = false;
    for (const auto& child : obj.Children())
        PassTouches(*child);
}

std::vector<engine::Image*> AddRounded(engine::GameObject& obj, engine::Color colour,
                                       float radius) {
    const engine::Vec2 size = obj.transform().RectSize();
    const float r = std::min(radius, std::min(size.x, size.y) * 0.5f);
    engine::GameObject& shape = Node(obj, "Shape", Centre(0.f, 0.f, size.x, size.y));
    // Four overlapping bands whose corners sit on a quarter circle (at 0, 30, 60 and 90
    // degrees) give a rounded outline with flat rectangles only.
    constexpr float kSin[] = {0.f, 0.5f, 0.8660254f, 1.f};
    std::vector<engine::Image*> images;
    for (int i = 0; i < 4; ++i) {
        const float insetX = r * (1.f - kSin[i]);
        const float insetY = r * (1.f - kSin[3 - i]);
        auto& part = Node(shape, "Band" + std::to_string(i + 1),
                          Centre(0.f, 0.f, size.x - 2.f * insetX, size.y - 2.f * insetY));
        images.push_back(&AddImage(part, colour));
    }
    return images;
}

engine::GameObject& Card(engine::GameObject& parent, std::string name, const Box& box,
                         engine::Color face, engine::Color border, float frame) {
    engine::GameObject& card = Node(parent, std::move(name), box);
    // A soft shadow under the frame gives the card some depth on the dark field.
    auto& shadow = Node(card, "Shadow", Centre(0.f, -6.f, box.size.x, box.size.y));
    AddRounded(shadow, palette::kShade, 16.f);
    AddRounded(card, border, 16.f);
    auto& faceNode =
        Node(card, "Face", Centre(0.f, 0.f, box.size.x - 2.f * frame, box.size.y - 2.f * frame));
    AddRounded(faceNode, face, 12.f);
    return card;
}

engine::Text& Label(engine::GameObject& parent, std::string name, const Box& box, std::string text,
                    int fontSize, engine::Color colour, engine::TextAlign align, bool bold) {
    engine::GameObject& obj = Node(parent, std::move(name), box);
    auto& label = obj.Add<engine::Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = colour;
    label.align = align;
    label.bold = bold;
    // A label takes the touch on it: the panel's when on a panel, the button's when on one.
    label.raycastTarget = true;
    return label;
}

engine::GameObject& Backdrop(engine::GameObject& panel) {
    // Far larger than any screen, so it covers tall and wide screens alike.
    engine::GameObject& dim = Node(panel, "Backdrop", Centre(0.f, 0.f, 4000.f, 4000.f));
    AddImage(dim, palette::kBackdrop, /*takesTouches=*/true);
    return dim;
}

ButtonStyle Primary(int fontSize) {
    return {palette::kLeaf, palette::kLeafDark, palette::kWhite, fontSize};
}
ButtonStyle Secondary(int fontSize) {
    return {palette::kAmber, palette::kAmberDark, palette::kInk, fontSize};
}
ButtonStyle Danger(int fontSize) {
    return {palette::kBrick, palette::kBrickDark, palette::kWhite, fontSize};
}

engine::Button& MakeButton(engine::GameObject& parent, std::string name, const Box& box,
                           std::string text, const ButtonStyle& style) {
    engine::GameObject& obj = Node(parent, std::move(name), box);
    AddImage(obj, palette::kClear, /*takesTouches=*/true);
    auto& button = obj.Add<engine::Button>();
    auto& look = obj.Add<ControlLook>();
    look.control = engine::LinkTo<engine::Selectable>(&button);
    const float lip = 6.f;
    auto& lipNode = Node(obj, "Lip", Centre(0.f, -lip * 0.5f, box.size.x, box.size.y - lip));
    for (auto* image : AddRounded(lipNode, style.lip, 14.f))
        look.Add(*image);
    auto& face = Node(obj, "Face", Centre(0.f, lip * 0.5f, box.size.x, box.size.y - lip));
    for (auto* image : AddRounded(face, style.face, 14.f))
        look.Add(*image);
    auto& label = Label(obj, "Text", Centre(0.f, lip * 0.5f, box.size.x - 16.f, box.size.y - lip),
                        std::move(text), style.fontSize, style.text, engine::TextAlign::Center,
                        /*bold=*/true);
    look.Add(label);
    return button;
}

// ---- ControlLook ----

void ControlLook::Apply() {
    const engine::Selectable* c = control.get();
    if (!c) return;
    float shade = 1.f;
    float alpha = 1.f;
    if (!c->interactable) {
        shade = 0.7f;
        alpha = 0.55f;
    } else if (world().PressedSelectable() == c) {
        shade = 0.82f;
    }
    const float key = shade * 10.f + alpha;
    if (key == applied_) return;
    applied_ = key;
    for (auto& [link, base] : parts)
        if (auto* g = link.get())
            g->color = {base.r * shade, base.g * shade, base.b * shade, base.a * alpha};
}

// ---- ListLayout ----

std::vector<engine::GameObject*> ListLayout::Items() const {
    std::vector<engine::GameObject*> items;
    for (const auto& child : gameObject().Children())
        if (!child->IsDestroyed()) items.push_back(child.get());
    return items;
}

int ListLayout::PageSize() const {
    const int cols = std::max(1, columns);
    return rowsPerPage > 0 ? rowsPerPage * cols : 0;
}

int ListLayout::PageCount() const {
    const int size = PageSize();
    const int count = static_cast<int>(Items().size());
    if (size <= 0 || count == 0) return 1;
    return (count + size - 1) / size;
}

void ListLayout::FirstPage() {
    page_ = 0;
    Relayout();
}

void ListLayout::NextPage() {
    if (page_ + 1 < PageCount()) ++page_;
    Relayout();
}

void ListLayout::PreviousPage() {
    if (page_ > 0) --page_;
    Relayout();
}

void ListLayout::Relayout() {
    const auto items = Items();
    const int cols = std::max(1, columns);
    const int size = PageSize();
    const int pages = PageCount();
    page_ = std::clamp(page_, 0, pages - 1);
    const int first = size > 0 ? page_ * size : 0;
    const int last = size > 0 ? first + size : static_cast<int>(items.size());
    const float rowWidth =
        static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        engine::GameObject* item = items[static_cast<size_t>(i)];
        const bool onPage = i >= first && i < last;
        item->SetActive(onPage);
        if (!onPage) continue;
        const int slot = i - first;
        const int row = slot / cols;
        const int col = slot % cols;
        engine::RectData& r = item->transform().Rect();
        r.anchor = {0.5f, 1.f};
        r.pivot = {0.5f, 0.5f};
        r.anchoredPosition = {
            -rowWidth * 0.5f + static_cast<float>(col) * (cellSize.x + spacing.x) +
                cellSize.x * 0.5f,
            -(static_cast<float>(row) * (cellSize.y + spacing.y) + cellSize.y * 0.5f)};
    }
    if (auto* p = pager.get()) p->SetActive(pages > 1);
    if (auto* label = pageLabel.get())
        label->text = std::to_string(page_ + 1) + "/" + std::to_string(pages);
    if (auto* b = previousButton.get()) b->interactable = page_ > 0;
    if (auto* b = nextButton.get()) b->interactable = page_ + 1 < pages;
    if (auto* hint = emptyHint.get()) hint->SetActive(items.empty());
}

// ---- ToggleMark ----

void ToggleMark::Apply() {
    const engine::Toggle* t = toggle.get();
    engine::GameObject* m = mark.get();
    if (t && m) m->SetActive(t->IsOn());
}

}  // namespace uikit
