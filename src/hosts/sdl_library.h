// SDL2, loaded when a host first needs it (the window, the sound), so that
// a run without either starts without SDL and the many libraries it pulls
// in. SDL's headers still give the types and constants; calls go through
// the table, as Sdl().SDL_Init(...).
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

namespace hosts {

// Every SDL function the hosts call.
#define JOX_SDL_FUNCTIONS(X)                                                                                        \
  X(SDL_Init)                                                                                                      \
  X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_Quit) X(SDL_GetError) X(SDL_RegisterEvents) X(SDL_PushEvent)  \
  X(SDL_PollEvent) X(SDL_WaitEventTimeout) X(SDL_GetDisplayUsableBounds) X(SDL_CreateWindow)                      \
  X(SDL_SetWindowMinimumSize) X(SDL_ShowWindow) X(SDL_DestroyWindow) X(SDL_CreateRenderer)                        \
  X(SDL_GetRendererOutputSize) X(SDL_SetRenderDrawColor) X(SDL_RenderClear) X(SDL_RenderCopy)                     \
  X(SDL_RenderPresent) X(SDL_DestroyRenderer) X(SDL_CreateTexture) X(SDL_UpdateTexture)                           \
  X(SDL_SetTextureScaleMode) X(SDL_DestroyTexture) X(SDL_OpenAudioDevice) X(SDL_PauseAudioDevice)                 \
  X(SDL_LockAudioDevice) X(SDL_UnlockAudioDevice) X(SDL_CloseAudioDevice) X(SDL_GetCurrentVideoDriver)

struct SdlFunctions {
#define JOX_SDL_POINTER(name) decltype(&::name) name = nullptr;
  JOX_SDL_FUNCTIONS(JOX_SDL_POINTER)
#undef JOX_SDL_POINTER
};

// The library the hosts load.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Loads `library` and finds each function in it; null, and why in
// `problem`, when the library or one of the functions is missing. A
// library once loaded stays for the life of the process: SDL's threads and
// exit handlers may outlive any owner.
std::unique_ptr<const SdlFunctions> LoadSdlLibrary(const char* library, std::string& problem);

// SDL for this process, loaded by the first call of any thread. Null, and
// why in `problem`, when it cannot be loaded.
const SdlFunctions* LoadSdl(std::string& problem);

// SDL for this process, for callers that have loaded it with LoadSdl
// (throws std::runtime_error saying why it is missing, for any other).
const SdlFunctions& Sdl();

}  // namespace hosts
