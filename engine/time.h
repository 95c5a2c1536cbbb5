// Frame time. Scaled time drives game waits and slides; the time scale 0 stops them.
#pragma once

namespace engine {

struct Time {
    float deltaTime = 0.f;          // scaled frame time of the current frame, seconds
    float unscaledDeltaTime = 0.f;  // real frame time, usually 1/60
    float timeScale = 1.f;          // 0 stops every scaled wait and slide
    double time = 0.0;              // sum of scaled frame times
    double unscaledTime = 0.0;      // sum of real frame times
    long long frameCount = 0;       // frames stepped so far; the current frame's number
    int targetFrameRate = -1;       // requested frames per second; -1 is the platform default
};

}  // namespace engine
