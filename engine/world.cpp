#include "engine/world.h"

#include <algorithm>
#include <stdexcept>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/camera.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/network.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/ui.h"

namespace engine {

namespace {
World* g_current = nullptr;

// Every live world, oldest first; never destroyed, so a world in static storage may outlive it.
std::vector<World*>& LiveWorlds() {
    static auto* worlds = new std::vector<World*>;
    return *worlds;
}

// Runs the body with creation callbacks held back until the outermost scope ends.
struct BuildScope {
    int& depth;
    explicit BuildScope(int& d) : depth(d) { ++depth; }
    ~BuildScope() { --depth; }
};
}  // namespace

World::World(const WorldConfig& config)
    : random_(config.seed),
      screenWidth_(config.screenWidth),
      screenHeight_(config.screenHeight),
      files_(std::make_unique<FileSystem>(config.writableDir, config.readOnlyDir,
                                          config.dataFolderName)),
      resources_(std::make_unique<Resources>(config.resourceRoots, config.keepPictureFiles)),
      network_(std::make_unique<Network>()) {
    LiveWorlds().push_back(this);
    g_current = this;
}

World::~World() {
    // Stop every sequence before any object goes, so no coroutine frame outlives what it uses.
    for (Behaviour* b : behaviours_.Items())
        if (b) b->StopAllSequences();
    for (auto& root : roots_)
        root->DetachAll();
    roots_.clear();
    // The current world passes to the newest one still alive, never to one that has gone.
    std::erase(LiveWorlds(), this);
    if (g_current == this) g_current = LiveWorlds().empty() ? nullptr : LiveWorlds().back();
}

Preferences& World::prefs() {
    if (!prefs_) prefs_ = std::make_unique<Preferences>(files_->WritableDir());
    return *prefs_;
}

World* World::Current() {
    return g_current;
}

// ---- objects ----

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name));
    GameObject& ref = *obj;
    if (parent) {
        if (parent->IsDestroyed())
            throw std::logic_error("CreateObject: parent '" + parent->Name() + "' is destroyed");
        obj->parent_ = parent;
        obj->RefreshActiveInHierarchy();
        parent->children_.push_back(std::move(obj));
    } else {
        AttachRoot(std::move(obj));
    }
    return ref;
}

void World::AttachRoot(std::shared_ptr<GameObject> root) {
    roots_.push_back(std::move(root));
}

GameObject& World::Instantiate(const Template& tpl, GameObject* parent) {
    if (!tpl) throw std::logic_error("Instantiate: template '" + tpl.name + "' has no builder");
    GameObject* obj = nullptr;
    {
        BuildScope scope(buildDepth_);
        obj = &CreateObject(tpl.name, parent);
        tpl.build(*obj);
    }
    if (!Building()) ActivateHeldBack();
    return *obj;
}

GameObject& World::Instantiate(const Template& tpl, Vec3 position, GameObject* parent) {
    if (!tpl) throw std::logic_error("Instantiate: template '" + tpl.name + "' has no builder");
    GameObject* obj = nullptr;
    {
        BuildScope scope(buildDepth_);
        obj = &CreateObject(tpl.name, parent);
        tpl.build(*obj);
        obj->transform().Position(position);
    }
    if (!Building()) ActivateHeldBack();
    return *obj;
}

void World::ActivateHeldBack() {
    // Every component added during the build, the clone's and any made elsewhere (a singleton
    // created on first use, another template filled in), in creation order. A callback that
    // builds a template activates that one itself.
    const auto held = std::move(heldBack_);
    heldBack_.clear();
    for (const auto& weak : held) {
        const auto c = weak.lock();
        if (c && !c->owner_->IsDestroyed() && c->owner_->ActiveInHierarchy()) c->OnActivated();
    }
}

void World::ReparentRoot(GameObject& object, GameObject* newParent) {
    std::shared_ptr<GameObject> keep;
    if (GameObject* old = object.parent_) {
        keep = old->RemoveChild(&object);
    } else {
        auto it = std::find_if(roots_.begin(), roots_.end(),
                               [&](const auto& p) { return p.get() == &object; });
        if (it != roots_.end()) {
            keep = *it;
            roots_.erase(it);
        }
    }
    if (!keep) return;
    if (newParent) {
        keep->parent_ = newParent;
        keep->RefreshActiveInHierarchy();
        newParent->children_.push_back(std::move(keep));
    } else {
        AttachRoot(std::move(keep));
    }
}

void World::Destroy(GameObject& object) {
    if (object.IsDestroyed()) return;
    object.MarkDestroyed();
    pendingDestroy_.push_back(object.weak_from_this());
}

void World::DestroyNow(GameObject& object) {
    auto keep = object.shared_from_this();
    if (object.ActiveInHierarchy()) {
        // Disable callbacks while the object is still in the tree.
        std::vector<Component*> comps;
        object.GetAllInChildren<Component>(comps);
        for (Component* c : comps)
            c->OnDeactivated();
    }
    object.DetachAll();
    if (GameObject* parent = object.parent_) {
        parent->RemoveChild(&object);
    } else {
        std::erase_if(roots_, [&](const auto& p) { return p.get() == &object; });
    }
}

GameObject* World::Find(std::string_view name) const {
    struct Walk {
        static GameObject* Run(const GameObject& o, std::string_view n) {
            if (!o.ActiveSelf() || o.IsDestroyed()) return nullptr;
            if (o.Name() == n) return const_cast<GameObject*>(&o);
            for (const auto& ch : o.Children())
                if (auto* f = Run(*ch, n)) return f;
            return nullptr;
        }
    };
    for (const auto& r : roots_)
        if (auto* f = Walk::Run(*r, name)) return f;
    return nullptr;
}

GameObject* World::FindPath(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->Name() != first || r->IsDestroyed()) continue;
        if (slash == std::string_view::npos) return r.get();
        if (auto* f = r->Find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

// ---- scenes ----

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

void World::LoadScene(const std::string& name) {
    if (!scenes_.count(name)) {
        Log::Error("LoadScene: no scene named '" + name + "'");
        return;
    }
    pendingScene_ = name;
}

void World::OpenScene(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        Log::Error("OpenScene: no scene named '" + name + "'");
        return;
    }
    activeScene_ = name;
    it->second(*this);
}

void World::DontDestroyOnLoad(GameObject& root) {
    if (root.Parent()) {
        Log::Error("DontDestroyOnLoad: '" + root.Name() + "' is not a root object");
        return;
    }
    persistent_.push_back(root.weak_from_this());
}

void World::DestroyRoots(bool keepPersistent) {
    auto isPersistent = [&](const GameObject* o) {
        if (!keepPersistent) return false;
        for (const auto& w : persistent_)
            if (w.lock().get() == o) return true;
        return false;
    };
    const auto roots = roots_;
    for (const auto& r : roots) {
        if (isPersistent(r.get())) continue;
        r->MarkDestroyed();
        DestroyNow(*r);
    }
    std::erase_if(persistent_, [](const auto& w) { return w.expired(); });
}

// ---- frame ----

void World::Step(float unscaledDeltaTime) {
    if (inStep_) throw std::logic_error("World::Step called from inside a frame");
    inStep_ = true;
    g_current = this;
    time_.frameCount += 1;
    time_.unscaledDeltaTime = unscaledDeltaTime;
    time_.deltaTime = unscaledDeltaTime * time_.timeScale;
    time_.time += static_cast<double>(time_.deltaTime);
    time_.unscaledTime += static_cast<double>(unscaledDeltaTime);

    try {
        files_->CompleteReads(time_.frameCount);
        RunStarts();
        ProcessPointer();
        RunUpdates();
        AdvanceSystems();
        ResumeSequences();
        EndOfFrame();
    } catch (...) {
        inStep_ = false;
        throw;
    }
    inStep_ = false;
}

void World::RunStarts() {
    // Behaviours created by a Start call get theirs in the same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i].get();
        if (!b || b->HasStarted()) continue;
        if (!b->IsActiveAndEnabled()) continue;
        b->started_ = true;
        b->Start();
    }
    std::erase_if(pendingStart_, [](const Link<Behaviour>& l) {
        Behaviour* b = l.get();
        return !b || b->HasStarted();
    });
}

void World::RunUpdates() {
    const size_t count = behaviours_.Size();
    for (size_t i = 0; i < count; ++i) {
        if (behaviours_.Marks(i) & kNoUpdate) continue;
        Behaviour* b = behaviours_.At(i);
        if (!b || !b->started_ || !b->IsActiveAndEnabled()) continue;
        b->Update();
        if (b->defaultUpdate_) behaviours_.Mark(i, b, kNoUpdate, true);
    }
}

void World::AdvanceSystems() {
    // A player that is not playing advances nothing: the marks pass over it unread.
    const size_t animators = animators_.Size();
    for (size_t i = 0; i < animators; ++i) {
        if (!(animators_.Marks(i) & kPlaying)) continue;
        AnimationPlayer* a = animators_.At(i);
        if (!a) continue;
        if (!a->IsPlaying())
            animators_.Mark(i, a, kPlaying, false);
        else if (a->IsActiveAndEnabled())
            a->Advance(time_.deltaTime);
    }
    const size_t sources = audioSources_.Size();
    for (size_t i = 0; i < sources; ++i) {
        if (!(audioSources_.Marks(i) & kPlaying)) continue;
        AudioSource* s = audioSources_.At(i);
        if (!s) continue;
        if (!s->IsPlaying())
            audioSources_.Mark(i, s, kPlaying, false);
        else
            s->Advance(time_.unscaledDeltaTime);
    }
}

void World::ResumeSequences() {
    const size_t count = behaviours_.Size();
    for (size_t i = 0; i < count; ++i) {
        if (!(behaviours_.Marks(i) & kHasSequences)) continue;
        Behaviour* b = behaviours_.At(i);
        if (!b) continue;
        if (b->sequences_.empty()) {
            behaviours_.Mark(i, b, kHasSequences, false);
            continue;
        }
        if (b->IsActiveAndEnabled()) b->ResumeSequences(time_.frameCount, time_.time);
    }
}

void World::ProcessPointer() {
    if (auto began = input_.TouchBegan()) {
        // Marked before any click runs: a click in this same frame may hide the panel the
        // touch began on, and the scene beneath must still not take the touch.
        const Graphic* top = UiGraphicAt(*began);
        input_.MarkTouchBeganOnUi(top != nullptr);
        pressed_ = LinkTo(SelectableOf(top));
    }
    if (auto ended = input_.TouchEnded()) {
        Selectable* pressed = pressed_.get();
        pressed_.reset();
        if (pressed && SelectableAt(*ended) == pressed) pressed->Click();
    }
}

void World::EndOfFrame() {
    // Destruction may queue more destruction (disable callbacks); drain it.
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& w : batch)
            if (auto obj = w.lock()) DestroyNow(*obj);
    }
    if (!pendingScene_.empty()) {
        const std::string next = std::move(pendingScene_);
        pendingScene_.clear();
        DestroyRoots(/*keepPersistent=*/true);
        OpenScene(next);
    }
    CompactRegistries();
    input_.ClearFrame();
}

void World::CompactRegistries() {
    auto setSlot = [](Component* c, size_t slot) { c->registrySlot_ = slot; };
    behaviours_.Compact(setSlot);
    renderers_.Compact(setSlot);
    animators_.Compact(setSlot);
    audioSources_.Compact(setSlot);
    canvases_.Compact(setSlot);
    colliders_.Compact(setSlot);
    cameras_.Compact(setSlot);
}

// ---- screen, camera, hit tests ----

void World::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    screenWidth_ = width;
    screenHeight_ = height;
    for (Canvas* c : canvases_.Items())
        if (c) c->Refit();
}

Camera* World::MainCamera() const {
    for (Camera* c : cameras_.Items())
        if (c && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

BoxCollider* World::Raycast(const Ray& ray) const {
    BoxCollider* best = nullptr;
    float bestT = 0.f;
    for (BoxCollider* c : colliders_.Items()) {
        if (!c || !c->IsActiveAndEnabled()) continue;
        const float t = c->Intersect(ray.origin, ray.direction);
        if (t < 0.f) continue;
        if (!best || t < bestT) {
            best = c;
            bestT = t;
        }
    }
    return best;
}

const Graphic* World::UiGraphicAt(Vec2 p) const {
    // Canvases by sorting order; within one, later objects in the tree are drawn on top.
    std::vector<Canvas*> canvases;
    for (Canvas* c : canvases_.Items())
        if (c && c->IsActiveAndEnabled()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const Graphic* top = nullptr;
    struct Walk {
        static void Run(const GameObject& o, Vec2 p, const Graphic*& top) {
            if (!o.ActiveSelf() || o.IsDestroyed()) return;
            for (const auto& c : o.Components()) {
                auto* g = dynamic_cast<const Graphic*>(c.get());
                if (g && g->enabled && g->raycastTarget && g->ContainsScreenPoint(p)) top = g;
            }
            for (const auto& ch : o.Children())
                Run(*ch, p, top);
        }
    };
    for (Canvas* c : canvases)
        Walk::Run(c->gameObject(), p, top);
    return top;
}

Selectable* World::SelectableOf(const Graphic* graphic) {
    if (!graphic) return nullptr;
    for (GameObject* o = &graphic->gameObject(); o; o = o->Parent())
        if (auto* s = o->Get<Selectable>(); s && s->enabled) return s;
    return nullptr;
}

Selectable* World::SelectableAt(Vec2 p) const {
    return SelectableOf(UiGraphicAt(p));
}

// ---- quit, pause and idleness ----

void World::Quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    const size_t count = behaviours_.Size();
    size_t told = 0;
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_.At(i);
        if (b && b->HasAwoken() && !b->gameObject().IsDestroyed()) {
            b->OnApplicationQuit();
            ++told;
        }
    }
    for (auto& hook : quitHooks_)
        hook();
    if (prefs_) prefs_->Flush();
    files_->FlushWrites();
    Log::Error("application quit: " + std::to_string(told) + " behaviours told");
}

void World::SetApplicationPaused(bool paused) {
    if (paused == applicationPaused_) return;
    applicationPaused_ = paused;
    const size_t count = behaviours_.Size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_.At(i);
        if (b && b->HasAwoken() && !b->gameObject().IsDestroyed()) b->OnApplicationPause(paused);
    }
}

bool World::AnythingMoving() const {
    if (!pendingDestroy_.empty() || !pendingScene_.empty() || files_->HasPendingReads())
        return true;
    for (Behaviour* b : behaviours_.Items())
        if (b && (b->RunningSequenceCount() > 0 || (b->IsActiveAndEnabled() && b->IsAnimating())))
            return true;
    for (AnimationPlayer* a : animators_.Items())
        if (a && a->IsActiveAndEnabled() && a->IsPlaying()) return true;
    for (const auto& l : pendingStart_)
        if (Behaviour* b = l.get(); b && b->IsActiveAndEnabled()) return true;
    return false;
}

}  // namespace engine

namespace engine {
void World::QueueStart(Behaviour* b) {
    pendingStart_.push_back(LinkTo(b));
}

void World::NoteSequences(Behaviour* b) {
    behaviours_.Mark(b->registrySlot_, b, kHasSequences, true);
}

void World::NotePlaying(AnimationPlayer* a) {
    animators_.Mark(a->registrySlot_, a, kPlaying, true);
}

void World::NotePlaying(AudioSource* s) {
    audioSources_.Mark(s->registrySlot_, s, kPlaying, true);
}
}  // namespace engine
