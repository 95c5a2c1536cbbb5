// The world: scene objects, the frame loop and the platform services behind them. A back end
// owns a world and steps it one frame at a time.
//
// One frame (Step):
//   1. time advances (scaled by the time scale); asynchronous file reads issued earlier complete;
//   2. pending Start callbacks run, in creation order;
//   3. the user-interface pointer handling: a touch that begins is marked as the interface's
//      when a graphic that takes touches lies under it, and presses the widget there; a touch
//      that ends over the widget it pressed clicks it;
//   4. every started, active behaviour's Update runs, in creation order;
//   5. animation players and audio sources advance;
//   6. sequences resume, behaviour by behaviour in creation order;
//   7. objects destroyed during the frame go (every link to them reads as none from now on),
//      then a requested scene change takes effect; the frame's input is cleared.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app_update.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace engine {

class Behaviour;
class Camera;
class BoxCollider;
class SpriteRenderer;
class AnimationPlayer;
class AudioSource;
class Canvas;
class Graphic;
class Selectable;
class Preferences;
class FileSystem;
class Resources;
class Network;
class AdSdk;

struct Ray {
    Vec3 origin;
    Vec3 direction;
};

/// A template: builds a configured object. Cloning calls the builder on a fresh object; the
/// creation callbacks of the whole clone run once the builder has returned.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

struct WorldConfig {
    uint64_t seed = 1;
    std::string writableDir;     // empty: the user's data folder for dataFolderName
    std::string dataFolderName;  // the application's folder under the user's data home; with
                                 // neither, using the writable folder throws (see FileSystem)
    std::string readOnlyDir;     // shipped data
    std::vector<std::string> resourceRoots;  // packaged resource folders, first wins
    // Pictures are read whole when their folder is listed and kept on their sprites until the
    // back end decodes them, so that a window reads each picture file once (not its header,
    // then the file again to decode it).
    bool keepPictureFiles = false;
    int screenWidth = 1080;
    int screenHeight = 1920;
};

class World {
  public:
    explicit World(const WorldConfig& config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world being run; singletons create their objects here.
    static World* Current();

    // Objects.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject& Instantiate(const Template& tpl, Vec3 position, GameObject* parent);
    GameObject& Instantiate(const Template& tpl, GameObject* parent);
    /// Destroys the object and its children at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(GameObject* object) {
        if (object) Destroy(*object);
    }
    /// First active object with that name, searching every root depth-first.
    GameObject* Find(std::string_view name) const;
    /// Object at a path from a root ("Canvas/PanelStart/Button"), active or not.
    GameObject* FindPath(std::string_view path) const;
    const std::vector<std::shared_ptr<GameObject>>& Roots() const { return roots_; }

    // Scenes.
    using SceneBuilder = std::function<void(World&)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    /// Takes effect at the end of the current frame: the scene's roots are destroyed (except
    /// those kept across loads) and the named scene is built.
    void LoadScene(const std::string& name);
    /// Builds the named scene now (used to open the first scene).
    void OpenScene(const std::string& name);
    const std::string& ActiveSceneName() const { return activeScene_; }
    void DontDestroyOnLoad(GameObject& root);

    // Frame loop.
    void Step(float unscaledDeltaTime);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    /// The wall clock's date (records that carry a date); fixed in reproducible runs.
    Clock& clock() { return clock_; }

    // Screen and camera.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    /// The first enabled camera, or nullptr.
    Camera* MainCamera() const;
    /// The enabled hit box nearest along the ray, or nullptr.
    BoxCollider* Raycast(const Ray& ray) const;

    // Services.
    /// Made on first use, so that a world with no writable folder runs until it needs one.
    Preferences& prefs();
    FileSystem& files() { return *files_; }
    Resources& resources() { return *resources_; }
    Network& network() { return *network_; }
    /// A newer version of the application, when the platform offers one.
    AppUpdate& appUpdate() { return appUpdate_; }

    // Application quit: every behaviour's quit callback runs, then the back end stops.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }
    using QuitHook = std::function<void()>;
    void OnQuit(QuitHook hook) { quitHooks_.push_back(std::move(hook)); }

    // Application pause: a back end calls this when the application goes to the background,
    // loses the focus or is minimised (true) and when it is back (false). Every behaviour's
    // pause callback runs once per change; a repeated call with the same value does nothing.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return applicationPaused_; }

    // What the systems and back ends iterate (entries may be nullptr).
    const Registry<Behaviour>& Behaviours() const { return behaviours_; }
    const Registry<SpriteRenderer>& SpriteRenderers() const { return renderers_; }
    const Registry<AnimationPlayer>& Animators() const { return animators_; }
    const Registry<AudioSource>& AudioSources() const { return audioSources_; }
    const Registry<Canvas>& Canvases() const { return canvases_; }
    const Registry<BoxCollider>& Colliders() const { return colliders_; }
    const Registry<Camera>& Cameras() const { return cameras_; }

    /// Whether anything is in motion: a running sequence, a playing clip, a behaviour that
    /// animates, a pending start, destruction, scene change or file read. A back end may sleep
    /// until input while nothing moves.
    bool AnythingMoving() const;

    // Registration, used by the components themselves.
    size_t Register(Behaviour* b) { return behaviours_.Add(b); }
    void Unregister(Behaviour*, size_t slot) { behaviours_.Remove(slot); }
    size_t Register(SpriteRenderer* r) { return renderers_.Add(r); }
    void Unregister(SpriteRenderer*, size_t slot) { renderers_.Remove(slot); }
    size_t Register(AnimationPlayer* a) { return animators_.Add(a); }
    void Unregister(AnimationPlayer*, size_t slot) { animators_.Remove(slot); }
    size_t Register(AudioSource* a) { return audioSources_.Add(a); }
    void Unregister(AudioSource*, size_t slot) { audioSources_.Remove(slot); }
    size_t Register(Canvas* c) { return canvases_.Add(c); }
    void Unregister(Canvas*, size_t slot) { canvases_.Remove(slot); }
    size_t Register(BoxCollider* c) { return colliders_.Add(c); }
    void Unregister(BoxCollider*, size_t slot) { colliders_.Remove(slot); }
    size_t Register(Camera* c) { return cameras_.Add(c); }
    void Unregister(Camera*, size_t slot) { cameras_.Remove(slot); }
    void QueueStart(Behaviour* b);
    /// The behaviour has sequences to resume (until the pass finds it has none left).
    void NoteSequences(Behaviour* b);
    /// The player is playing: the animation or sound pass advances it (until it finds it
    /// stopped).
    void NotePlaying(AnimationPlayer* a);
    void NotePlaying(AudioSource* s);

    /// True while a template is being built: creation callbacks wait for its end.
    bool Building() const { return buildDepth_ > 0; }

    /// The topmost shown user-interface graphic under a screen point that takes touches (a
    /// widget's or a backdrop's), or nullptr: a touch there belongs to the interface.
    const Graphic* UiGraphicAt(Vec2 screenPoint) const;
    /// The user-interface widget under a screen point that takes touches, or nullptr.
    Selectable* SelectableAt(Vec2 screenPoint) const;
    /// The widget pressed by the current touch, if any (for the pressed look).
    Selectable* PressedSelectable() const { return pressed_.get(); }

  private:
    // Marks of the behaviours' entries, read by the passes without touching the behaviour.
    static constexpr uint8_t kNoUpdate = 1;      // its Update is the empty one
    static constexpr uint8_t kHasSequences = 2;  // it may have sequences to resume
    static constexpr uint8_t kPlaying = 1;       // a player's: it may be playing
    void RunStarts();
    void RunUpdates();
    void AdvanceSystems();
    void ResumeSequences();
    void ProcessPointer();
    /// The enabled widget on the graphic's object or its nearest ancestor with one.
    static Selectable* SelectableOf(const Graphic* graphic);
    void EndOfFrame();
    void DestroyNow(GameObject& object);
    void DestroyRoots(bool keepPersistent);
    void ActivateHeldBack();
    void CompactRegistries();
    void AttachRoot(std::shared_ptr<GameObject> root);

    friend class GameObject;
    void ReparentRoot(GameObject& object, GameObject* newParent);

    Time time_;
    Input input_;
    Random random_;
    Clock clock_;
    int screenWidth_;
    int screenHeight_;
    int buildDepth_ = 0;
    bool quitRequested_ = false;
    bool applicationPaused_ = false;
    bool inStep_ = false;

    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<std::weak_ptr<GameObject>> persistent_;
    std::vector<std::weak_ptr<GameObject>> pendingDestroy_;
    std::vector<Link<Behaviour>> pendingStart_;
    std::vector<std::weak_ptr<Component>> heldBack_;  // added while a template was being built
    std::map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    std::vector<QuitHook> quitHooks_;
    Link<Selectable> pressed_;

    Registry<Behaviour> behaviours_;
    Registry<SpriteRenderer> renderers_;
    Registry<AnimationPlayer> animators_;
    Registry<AudioSource> audioSources_;
    Registry<Canvas> canvases_;
    Registry<BoxCollider> colliders_;
    Registry<Camera> cameras_;

    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<FileSystem> files_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Network> network_;
    AppUpdate appUpdate_;
};

}  // namespace engine
