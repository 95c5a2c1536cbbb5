#include "engine/backend/sdl/png_file.h"

#include <png.h>

#include <cstring>

namespace engine::sdl {

namespace {

// libpng's "simplified" reader, started from memory or a file, finished into a new surface.
SDL_Surface* FinishRead(png_image& image, std::string& error) {
    if (PNG_IMAGE_FAILED(image)) {
        error = image.message;
        png_image_free(&image);
        return nullptr;
    }
    // ARGB8888 is B, G, R, A in memory on a little-endian machine: libpng's BGRA.
    image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width),
                                                          static_cast<int>(image.height), 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        error = SDL_GetError();
        png_image_free(&image);
        return nullptr;
    }
    if (!png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr)) {
        error = image.message;
        SDL_FreeSurface(surface);
        png_image_free(&image);
        return nullptr;
    }
    return surface;
}

}  // namespace

SDL_Surface* DecodePng(const unsigned char* data, size_t size, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, data, size);
    return FinishRead(image, error);
}

SDL_Surface* LoadPng(const std::string& path, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_file(&image, path.c_str());
    return FinishRead(image, error);
}

// Encoded in memory, for the caller to write as it writes any file: libpng's own file writer
// does not tell a full disk from success, and when it fails it removes the path, even a
// device such as /dev/full.
bool EncodePng(SDL_Surface* surface, std::string& bytes, std::string& error) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        error = SDL_GetError();
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(argb->w);
    image.height = static_cast<png_uint_32>(argb->h);
    image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    png_alloc_size_t size = 0;
    bool ok =
        png_image_write_get_memory_size(image, size, 0, argb->pixels, argb->pitch, nullptr) != 0;
    if (ok) {
        bytes.resize(size);
        ok = png_image_write_to_memory(&image, bytes.data(), &size, 0, argb->pixels, argb->pitch,
                                       nullptr) != 0;
    }
    if (ok)
        bytes.resize(size);
    else
        error = image.message;
    png_image_free(&image);
    SDL_FreeSurface(argb);
    return ok;
}

}  // namespace engine::sdl
