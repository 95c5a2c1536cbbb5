// Packaged resources: sprites, audio clips and text, loaded by folder from the resource roots.
// A folder's entries come in a stable order (by file name) and are named by their file stem; a
// missing folder gives an empty list. When several roots hold a file of the same stem in a
// folder, the first root wins (an artist's folder can sit before the generated one).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/render.h"

namespace engine {

/// A text shipped with the game, named by its file's stem.
struct TextAsset {
    std::string name;
    std::string text;
};

class Resources {
  public:
    /// keepPictureFiles: see WorldConfig.
    explicit Resources(std::vector<std::string> roots = {}, bool keepPictureFiles = false);

    void SetRoots(std::vector<std::string> roots);
    const std::vector<std::string>& Roots() const { return roots_; }

    /// Every picture (.png) of the folder.
    const std::vector<SpritePtr>& LoadSprites(const std::string& folder);
    /// Every picture of every folder of the roots, each folder listed as LoadSprites lists it
    /// (the same sprites; with keepPictureFiles each file read), for a back end that must open
    /// no file later.
    std::vector<SpritePtr> LoadEverySprite();
    /// Changes whenever the cached lists are dropped (new roots): sprites listed before are
    /// no longer the ones the folders give.
    size_t Generation() const { return generation_; }
    /// Every sound (.wav) of the folder.
    const std::vector<AudioClipPtr>& LoadAudio(const std::string& folder);
    /// A text file, by its path below a root ("Tables/TaskInfo.csv").
    std::optional<std::string> LoadText(const std::string& relativePath) const;
    /// The same as a named text asset; nothing when no root has the file.
    std::optional<TextAsset> LoadTextAsset(const std::string& relativePath) const;

    /// Registers sprites made in code under a folder (tests, placeholders).
    void AddSprite(const std::string& folder, SpritePtr sprite);
    void AddAudio(const std::string& folder, AudioClipPtr clip);
    void ClearCache();

    /// Width and height of a PNG file from its header; false when it is not one.
    static bool ReadPngSize(const std::string& path, int& width, int& height);
    /// The same from a whole file in memory.
    static bool ReadPngSize(const std::vector<unsigned char>& file, int& width, int& height);
    /// Length in seconds of a PCM WAV file from its header; 0 when unknown.
    static float ReadWavLength(const std::string& path);

  private:
    std::vector<std::string> ListFolder(const std::string& folder,
                                        const std::vector<std::string>& exts) const;
    std::vector<std::string> roots_;
    bool keepPictureFiles_;
    std::map<std::string, std::vector<SpritePtr>> sprites_;
    std::map<std::string, std::vector<AudioClipPtr>> audio_;
    size_t generation_ = 0;
};

}  // namespace engine
