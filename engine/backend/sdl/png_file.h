// PNG pictures to and from SDL surfaces, through libpng alone: the window reads and writes no
// other kind of picture, and a library that decodes every kind would load half a dozen more
// shared libraries at every start.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

namespace engine::sdl {

/// The picture of a PNG file held in memory, as an ARGB8888 surface; nullptr with the reason in
/// `error` when it is not a PNG that can be read.
SDL_Surface* DecodePng(const unsigned char* data, size_t size, std::string& error);
/// The same from a file.
SDL_Surface* LoadPng(const std::string& path, std::string& error);
/// A surface (any pixel format) as the bytes of a PNG file with alpha, for TryWriteFileAtomically;
/// false with the reason in `error`.
bool EncodePng(SDL_Surface* surface, std::string& bytes, std::string& error);

}  // namespace engine::sdl
