#include "engine/platform/System.h"

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "engine/core/Log.h"

namespace sl::platform {

namespace {

// xdg-open as a grandchild, so the game never waits on the browser nor leaves a zombie; the
// URL is one argument, never a shell line.
bool spawnXdgOpen(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(argv[0], argv);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool setKeepAwake(bool keepAwake) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    if (keepAwake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
    return true;
}

bool openUrl(const std::string& url) {
#if SDL_VERSION_ATLEAST(2, 0, 14)
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::warning(std::string("platform: SDL could not open the URL (") + SDL_GetError() +
                 "); trying xdg-open");
#endif
    return spawnXdgOpen(url);
}

}  // namespace sl::platform
