// Scene objects: a tree of named objects with an active flag, a transform and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/link.h"
#include "engine/math.h"

namespace engine {

class World;
class GameObject;
class Behaviour;

/// Layout data of an object on a user-interface canvas. Positions are in canvas units; the
/// object's anchor is a point of its parent's rectangle (0..1 on each axis).
struct RectData {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100.f, 100.f};
    Vec2 anchoredPosition{};
};

/// Position and scale of an object relative to its parent. Objects on a canvas also carry
/// RectData; their world positions are screen pixels.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 LocalPosition() const;
    void LocalPosition(Vec3 p);
    Vec3 Position() const;
    void Position(Vec3 p);
    Vec3 LocalScale() const { return localScale_; }
    void LocalScale(Vec3 s) { localScale_ = s; }
    Vec3 LossyScale() const;
    /// Position() and LossyScale() at once, in one walk up the parents.
    void WorldPlace(Vec3& position, Vec3& scale) const;

    bool IsRect() const { return isRect_; }
    /// Makes this a canvas object; its local position then follows the anchored position.
    RectData& Rect();
    const RectData& Rect() const { return rect_; }
    Vec2 AnchoredPosition() const { return rect_.anchoredPosition; }
    void AnchoredPosition(Vec2 p);
    /// Size of the rectangle in the object's own units (canvas units for canvas objects).
    Vec2 RectSize() const;
    /// Overrides the rectangle size (the canvas root follows the screen).
    void SetRectSizeOverride(bool on, Vec2 size = {});

    // Offsets written by animation clips; they change what is drawn, never the logic position.
    Vec3 animOffset{};
    Vec3 animScale{1.f, 1.f, 1.f};
    float animAlpha = 1.f;

    Transform* Parent() const;
    GameObject& Owner() const { return owner_; }

  private:
    Vec3 AnchorPointInParent() const;

    GameObject& owner_;
    Vec3 localPosition_{};
    Vec3 localScale_{1.f, 1.f, 1.f};
    bool isRect_ = false;
    bool sizeOverride_ = false;
    Vec2 overrideSize_{};
    RectData rect_{};
};

/// Base of everything attached to an object: renderers, colliders, widgets and behaviours.
class Component : public std::enable_shared_from_this<Component>, public Linkable {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    std::shared_ptr<Component> SharedFromThis() { return shared_from_this(); }

    /// Enabled and on an object that is active in the hierarchy and not destroyed. Asked of
    /// every behaviour in every pass of a frame: it reads the component alone.
    bool IsActiveAndEnabled() const { return enabled && ownerLive_; }
    bool enabled = true;

  protected:
    // Place in the world's registry of this kind of component, if it has one.
    size_t registrySlot_ = static_cast<size_t>(-1);

  private:
    friend class GameObject;
    friend class World;
    virtual void Attach() {}         // registers with the world's systems
    virtual void Detach() {}         // unregisters (object destroyed)
    virtual void OnActivated() {}    // object became active in hierarchy
    virtual void OnDeactivated() {}  // object became inactive or is destroyed
    GameObject* owner_ = nullptr;
    // The owner's ActiveInHierarchy() and not IsDestroyed(), which the owner keeps here.
    bool ownerLive_ = false;
};

class GameObject : public std::enable_shared_from_this<GameObject>, public Linkable {
  public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return name_; }
    void Name(std::string n) { name_ = std::move(n); }
    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    std::shared_ptr<GameObject> SharedFromThis() { return shared_from_this(); }

    bool ActiveSelf() const { return activeSelf_; }
    /// Its own flag and every parent's: kept as objects are shown, hidden and moved, since
    /// every pass over the behaviours asks it.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Activating runs creation and enable callbacks; deactivating runs disable callbacks and
    /// stops the sequences of the object's behaviours.
    void SetActive(bool active);
    /// Marked for destruction at the end of the frame.
    bool IsDestroyed() const { return destroyed_; }

    GameObject* Parent() const { return parent_; }
    /// Reparents the object, keeping its local position; nullptr makes it a root.
    void SetParent(GameObject* parent);
    const std::vector<std::shared_ptr<GameObject>>& Children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    GameObject* Child(size_t index) const;
    /// First direct child with that name, or nullptr.
    GameObject* FindChild(std::string_view name) const;
    /// Descendant at a "/"-separated path of child names ("TextBG/Text"), or nullptr.
    GameObject* Find(std::string_view path) const;

    /// Creates a component of type T on this object. Behaviours get their creation callback
    /// at once when the object is active, or when the template that builds it is complete.
    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AddComponent(std::move(c));
        return ref;
    }
    template <class T>
    T* Get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetInChildren() const {
        if (auto* t = Get<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->GetInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetAllInChildren(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& ch : children_)
            ch->GetAllInChildren<T>(out);
    }
    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

  private:
    friend class World;
    friend class Transform;
    void AddComponent(std::shared_ptr<Component> c);
    void PropagateActivation(bool nowActive);
    // Its own flag and its parent's kept answer, passed on to the children whose answer changes.
    void RefreshActiveInHierarchy();
    // Tells the components whether the object is active in the hierarchy and not destroyed.
    void ShareLiveness();
    void MarkDestroyed();
    void DetachAll();
    std::shared_ptr<GameObject> RemoveChild(GameObject* child);

    World& world_;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace engine
