// Draws a world's frame on the page's Canvas 2D: the engine's draw list (the same calls the
// window draws) turned into drawing operations that web_library.js carries out. Pictures are
// decoded by the browser from the data package; texts are measured once each in the page's font
// and drawn with it in each call's colour.
//
// As in the window, a frame whose calls equal the last one's is not drawn, and otherwise only
// the rectangles where the two lists differ are drawn again (the canvas keeps its pixels).
// A picture drawn at another size than its own in this frame and the last is drawn from a copy
// the browser keeps at that size: scaling while drawing is what the browser's raster of a frame
// spent most on, and a copy drawn at its own size at whole pixels is a plain blit. A size shown
// in one frame only (a scale clip passing through, a still screen drawn once) is scaled while
// drawn, which costs no more than making its copy would.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/draw_list.h"
#include "engine/world.h"

namespace engine::web {

/// Has the browser decode a picture of the data package now, before a frame draws it: the first
/// frame that shows it then draws at once instead of a frame later.
void DecodePictureAhead(const std::string& path);

class CanvasRenderer : private TextMeasurer {
  public:
    CanvasRenderer() = default;
    ~CanvasRenderer() override;
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    /// Collects the frame and draws what changed on a width x height canvas. False, drawing
    /// nothing, when it is the very picture drawn last time, or while a picture it shows is
    /// still being decoded (PicturesPending: the frame is drawn whole once they are there).
    bool Draw(World& world, int width, int height);
    /// The frame's calls being collected, for overlays (called between Collect and drawing).
    using Overlay = std::function<void(DrawList&, World&)>;
    void SetOverlay(Overlay overlay) { overlay_ = std::move(overlay); }
    /// The canvas no longer shows the last frame (resized, shown again): draw it whole.
    void Invalidate() { lastValid_ = false; }
    bool PicturesPending() const { return pendingPictures_ > 0; }
    /// The browser decoded a picture (or could not).
    void PictureLoaded(int id, bool ok);

  private:
    // One drawing operation as web_library.js reads it: eight floats.
    struct Op {
        float kind, id, x, y, w, h, rgb, alpha;
        bool operator==(const Op&) const = default;
    };
    struct Picture {
        int id = 0;
        bool ready = false, failed = false;
        std::string path;
    };
    struct TextEntry {
        int id = 0;
        TextSize size;
        long long usedInFrame = 0;
    };
    using TextKey = std::tuple<std::string, int, bool, int, int>;
    // A picture at a size, in a colour: (picture, rgb, width, height).
    using SizeKey = std::tuple<int, int, int, int>;

    std::optional<TextSize> Measure(const TextRun& run) override;
    // The picture's id, asked of the browser the first time.
    Picture& PictureOf(const std::string& path);
    // The list as operations, each marked where it may be drawn from a copy at its size;
    // false when a picture is not decoded yet.
    bool Translate();
    void Submit(const std::vector<Op>& ops);
    // Adds now_'s operation i to what is handed to the browser.
    void Push(size_t i);

    Overlay overlay_;
    DrawList list_{this};
    std::map<std::string, Picture> pictures_;
    std::map<int, std::string> pictureIds_;
    int pendingPictures_ = 0;
    std::map<TextKey, TextEntry> texts_;
    std::list<TextKey> textOrder_;  // oldest first, for a bounded cache
    int nextId_ = 1;
    long long frame_ = 0;
    std::vector<Op> now_, last_, submit_;
    // Whether now_'s operation is drawn from a copy at its size; not part of what a frame is
    // compared by, since the copy is the same picture.
    std::vector<char> fromCopy_;
    std::set<SizeKey> sizesNow_, sizesLast_;  // the scaled sizes of this frame and the last
    bool lastValid_ = false;
    int lastW_ = 0, lastH_ = 0;
};

}  // namespace engine::web
