#include "engine/object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/world.h"

namespace engine {

// ---- Transform ----

Transform* Transform::Parent() const {
    GameObject* p = owner_.Parent();
    return p ? &p->transform() : nullptr;
}

// On a non-const Transform this overload is chosen even for a mere read, and it switches the
// object to anchored positioning.
RectData& Transform::Rect() {
    isRect_ = true;
    return rect_;
}

Vec2 Transform::RectSize() const {
    if (sizeOverride_) return overrideSize_;
    return rect_.size;
}

void Transform::SetRectSizeOverride(bool on, Vec2 size) {
    sizeOverride_ = on;
    overrideSize_ = size;
}

Vec3 Transform::AnchorPointInParent() const {
    // The anchor is a point of the parent's rectangle, measured from the parent's pivot.
    const Transform* parent = Parent();
    // Without a rectangle above it, the anchor adds nothing and the anchored position is the local
    // position.
    if (!parent || !parent->isRect_) return {};
    const Vec2 size = parent->RectSize();
    const RectData& pr = parent->rect_;
    // For example, a 200 x 100 parent with pivot (0.5, 0.5) and a child anchor of (1, 0) give
    // (100, -50).
    return {(rect_.anchor.x - pr.pivot.x) * size.x, (rect_.anchor.y - pr.pivot.y) * size.y, 0.f};
}

Vec3 Transform::LocalPosition() const {
    if (!isRect_) return localPosition_;
    const Vec3 a = AnchorPointInParent();
    return {a.x + rect_.anchoredPosition.x, a.y + rect_.anchoredPosition.y, localPosition_.z};
}

void Transform::LocalPosition(Vec3 p) {
    if (!isRect_) {
        localPosition_ = p;
        return;
    }
    // Inverse of the getter: the anchor point is taken off here because reading adds it back. Only
    // z is stored directly.
    const Vec3 a = AnchorPointInParent();
    rect_.anchoredPosition = {p.x - a.x, p.y - a.y};
    localPosition_.z = p.z;
}

void Transform::AnchoredPosition(Vec2 p) {
    isRect_ = true;
    rect_.anchoredPosition = p;
}

void Transform::WorldPlace(Vec3& position, Vec3& scale) const {
    // Position and scale in one walk up the parents: each asked alone walks them again at
    // every level. The same products in the same order as asking each alone.
    const Transform* parent = Parent();
    const Vec3 local = LocalPosition();
    if (!parent) {
        position = local;
        scale = localScale_;
        return;
    }
    Vec3 pp, ps;
    parent->WorldPlace(pp, ps);
    position = pp + Vec3{local.x * ps.x, local.y * ps.y, local.z * ps.z};
    scale = {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

Vec3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    if (!parent) return localScale_;
    const Vec3 ps = parent->LossyScale();
    return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

Vec3 Transform::Position() const {
    const Transform* parent = Parent();
    const Vec3 local = LocalPosition();
    if (!parent) return local;
    Vec3 pp, ps;
    parent->WorldPlace(pp, ps);
    return pp + Vec3{local.x * ps.x, local.y * ps.y, local.z * ps.z};
}

void Transform::Position(Vec3 p) {
    const Transform* parent = Parent();
    if (!parent) {
        LocalPosition(p);
        return;
    }
    Vec3 pp, ps;
    parent->WorldPlace(pp, ps);
    const Vec3 d = p - pp;
    auto div = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
    LocalPosition({div(d.x, ps.x), div(d.y, ps.y), div(d.z, ps.z)});
}

// ---- Component ----

Transform& Component::transform() const {
    return owner_->transform();
}
World& Component::world() const {
    return owner_->world();
}

// ---- GameObject ----

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Before its children and components go: none of them may reach it through a link.
    EndLinks();
}

void GameObject::RefreshActiveInHierarchy() {
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // then every child's answer stands too
    activeInHierarchy_ = now;
    ShareLiveness();
    for (const auto& ch : children_)
        ch->RefreshActiveInHierarchy();
}

void GameObject::ShareLiveness() {
    const bool live = activeInHierarchy_ && !destroyed_;
    for (const auto& c : components_)
        c->ownerLive_ = live;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    const bool was = ActiveInHierarchy();
    activeSelf_ = active;
    // The whole subtree's answers before any callback: one may ask any of them.
    RefreshActiveInHierarchy();
    const bool now = ActiveInHierarchy();
    if (was != now && !world_.Building()) PropagateActivation(now);
}

void GameObject::PropagateActivation(bool nowActive) {
    // Parents before children on activation; the same order on deactivation keeps it simple
    // and matches the order in which the objects were built.
    for (size_t i = 0; i < components_.size(); ++i) {
        // A callback may have switched the object again: stop passing on a stale change.
        if (destroyed_ || ActiveInHierarchy() != nowActive) return;
        // The copy keeps the component alive during its callback, which may change the list.
        auto keep = components_[i];
        if (nowActive)
            keep->OnActivated();
        else
            keep->OnDeactivated();
    }
    // Iterates over a copy, since callbacks may add, remove or reparent children. Those switched
    // off themselves are skipped: their combined state stays false either way.
    const auto children = children_;
    for (const auto& ch : children)
        if (ch->activeSelf_) ch->PropagateActivation(nowActive);
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so making an object its own parent is refused too.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this)
            throw std::logic_error("SetParent: '" + name_ + "' cannot become its own descendant");
    world_.ReparentRoot(*this, parent);
}

GameObject* GameObject::Child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& ch : children_)
        if (ch->name_ == name) return ch.get();
    return nullptr;
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    // An empty path returns this object, and a trailing slash is ignored: "A/" finds the same
    // object as "A".
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        cur = cur->FindChild(part);
        if (!cur) return nullptr;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

void GameObject::AddComponent(std::shared_ptr<Component> c) {
    if (destroyed_) throw std::logic_error("Add: object '" + name_ + "' is destroyed");
    c->owner_ = this;
    c->ownerLive_ = activeInHierarchy_ && !destroyed_;
    components_.push_back(c);
    c->Attach();
    if (world_.Building())
        world_.heldBack_.push_back(c);  // its creation callbacks wait for the end of the build
    else if (ActiveInHierarchy())
        c->OnActivated();
}

void GameObject::MarkDestroyed() {
    destroyed_ = true;
    ShareLiveness();
    for (const auto& ch : children_)
        ch->MarkDestroyed();
}

void GameObject::DetachAll() {
    for (const auto& ch : children_)
        ch->DetachAll();
    for (const auto& c : components_)
        c->Detach();
}

std::shared_ptr<GameObject> GameObject::RemoveChild(GameObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& p) { return p.get() == child; });
    if (it == children_.end()) return nullptr;
    auto keep = *it;
    children_.erase(it);
    child->parent_ = nullptr;
    child->RefreshActiveInHierarchy();
    return keep;
}

}  // namespace engine
