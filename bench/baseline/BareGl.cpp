// stuntline_bare_gl: the smallest SDL + OpenGL program that draws what the game's worst view
// draws (the same number of draw calls of a small mesh into an 800×480 window), so the game's
// frame time, first frame and memory can be read against what the platform itself costs.
// It is a measuring stick for bench/, deliberately outside the engine.
//
//   stuntline_bare_gl [--draws N] [--frames F] [--gles] [--sync]
//
// Prints one JSON object: first_frame_ms (process start to the first frame shown),
// first_draw_ms (that frame alone: the driver's work for the first draws of one program, which
// on llvmpipe is mostly generating their code), frame_ms_median, peak_rss_mb. --sync waits for
// each frame to finish, as a game presenting at its frame rate does; without it a software
// driver queues frames without bound, and its memory grows with the frame count.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

namespace {

using Clock = std::chrono::steady_clock;

const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
uniform vec4 u_offset;  // xyz offset, w scale
void main() { gl_Position = vec4(a_position * u_offset.w + u_offset.xyz, 1.0); }
)";
const char* kFragment = R"(
uniform vec4 u_color;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = u_color; }
)";

GLuint compile(GLenum type, const std::string& source) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
        std::exit(1);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = Clock::now();
    int draws = 100, frames = 300;
    bool gles = false, sync = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--draws") && i + 1 < argc) draws = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--gles")) gles = true;
        else if (!std::strcmp(argv[i], "--sync")) sync = true;
        else {
            std::fprintf(stderr, "usage: stuntline_bare_gl [--draws N] [--frames F] [--gles] [--sync]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 480,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "GL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    const std::string header = gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, header + kVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, header + kFragment));
    glLinkProgram(program);
    glUseProgram(program);
    const GLint offset = glGetUniformLocation(program, "u_offset");
    const GLint color = glGetUniformLocation(program, "u_color");

    // A unit cube, twelve triangles: about what one of the game's parts or batches is.
    const float v[] = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1};
    const GLuint idx[] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                          3, 2, 6, 3, 6, 7, 0, 3, 7, 0, 7, 4, 1, 5, 6, 1, 6, 2};
    GLuint vao, vbo, ibo;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof idx, idx, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, 800, 480);

    std::vector<double> frameMs;
    double firstFrameMs = 0, firstDrawMs = 0;
    const int side = int(std::ceil(std::sqrt(double(draws))));
    for (int f = 0; f < frames; ++f) {
        const auto t0 = Clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.4f, 0.6f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < draws; ++i) {
            const float x = (float(i % side) + 0.5f) / float(side) * 2 - 1;
            const float y = (float(i / side) + 0.5f) / float(side) * 2 - 1;
            glUniform4f(offset, x, y, 0.5f, 1.0f / float(side));  // tiles cover the screen once
            glUniform4f(color, float(i % 7) / 7, float(i % 5) / 5, 0.5f, 1);
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_INT, nullptr);
        }
        SDL_GL_SwapWindow(window);
        if (sync || f == 0) glFinish();
        const auto t1 = Clock::now();
        if (f == 0) {
            firstFrameMs = std::chrono::duration<double, std::milli>(t1 - start).count();
            firstDrawMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        } else
            frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(frameMs.begin(), frameMs.end());
    const double median = frameMs.empty() ? 0 : frameMs[frameMs.size() / 2];
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("{\"draws\": %d, \"first_frame_ms\": %.3f, \"first_draw_ms\": %.3f, \"frame_ms_median\": %.4f, "
                "\"peak_rss_mb\": %.1f}\n",
                draws, firstFrameMs, firstDrawMs, median, double(usage.ru_maxrss) / 1024.0);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
