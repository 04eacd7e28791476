// The saver's scene drawn with OpenGL, as a yardstick for the software device: run on Mesa's
// llvmpipe (LIBGL_ALWAYS_SOFTWARE=1), it is what a software OpenGL costs for the same picture.
// Same geometry per body as the saver draws: a cube of 12 triangles, a trail of 200 triangles
// and a ring of 2500 one-pixel points, each body carrying a coloured point light; per-vertex
// (Gouraud) lighting after the fixed-function formula, in a vertex shader because the
// fixed-function pipeline stops at 8 lights. 1280 x 1024, depth test, 30 frames a second.
//
// A light gives nothing beyond its range, so, as a careful program would, each draw is lit only
// by the lights whose range reaches the box of its vertices: the same picture, bit for bit, as
// lighting every vertex with every light, at a fraction of the cost when the scene has many.
//
// Usage: llvmpipe_reference BODIES SECONDS [--every-light] [--frames FILE]
//        llvmpipe_reference BODIES --lit-pixels FRAME [--every-light]
// The first draws for SECONDS and prints the frames drawn and their mean wall time when it ends;
// --frames appends one byte to FILE for every frame drawn, so that another program can count
// the frames of any interval. The second draws frame FRAME once and prints how many of its
// pixels are lit and a hash of them. --every-light lights every vertex with every light.

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/support/SyntheticScene.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr int kMaxLights = 128;

using synthetic::Vertex;

struct Light {
    float x, y, z, r, g, b;
};

// One draw: its vertices in a buffer and the box they lie in.
struct Draw {
    GLuint buffer;
    GLsizei count;
    GLenum mode;
    float lo[3], hi[3];
};

// Whether a light of this range at (x, y, z) can reach a point of the box. The shader measures
// distances in view space, whose rounding may differ from the world's by a few units in the last
// place: the margin keeps every light that lights a vertex there, so culling never changes the
// picture.
bool reaches(const Light& light, float range, const Draw& draw) {
    const float place[3] = {light.x, light.y, light.z};
    float squared = 0;
    for (int k = 0; k < 3; ++k) {
        const float outside = std::max({draw.lo[k] - place[k], 0.0f, place[k] - draw.hi[k]});
        squared += outside * outside;
    }
    const float reach = range * 1.001f + 1e-3f;
    return squared <= reach * reach;
}

Draw makeDraw(const std::vector<Vertex>& vertices, GLenum mode) {
    Draw draw{0, GLsizei(vertices.size()), mode, {}, {}};
    for (int k = 0; k < 3; ++k) {
        draw.lo[k] = draw.hi[k] = (&vertices.front().x)[k];
    }
    for (const Vertex& v : vertices) {
        const float p[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; ++k) {
            draw.lo[k] = std::min(draw.lo[k], p[k]);
            draw.hi[k] = std::max(draw.hi[k], p[k]);
        }
    }
    return draw;
}

// GL 2 entry points, fetched at run time (the library exports only GL 1.x for linking).
#define GL_FUNCTIONS(X)                                                                            \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                           \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                           \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                           \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                       \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                       \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                     \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                         \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                               \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                     \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                       \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                         \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                           \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                             \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                                             \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                                           \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                               \
    X(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation)                                             \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                 \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)
#define DECLARE(type, name) type p_##name = nullptr;
GL_FUNCTIONS(DECLARE)
#undef DECLARE

void loadFunctions() {
#define LOAD(type, name)                                                                           \
    p_##name = reinterpret_cast<type>(glXGetProcAddress(reinterpret_cast<const GLubyte*>(#name))); \
    if (p_##name == nullptr) {                                                                     \
        std::fprintf(stderr, "no %s\n", #name);                                                    \
        std::exit(1);                                                                              \
    }
    GL_FUNCTIONS(LOAD)
#undef LOAD
}

// Light i: position in view space and range (lightPlace[i]), colour / a1 (lightColour[i]).
const char* kVertexShader = R"(#version 120
uniform mat4 modelView;
uniform mat4 projection;
uniform int lightCount;
uniform vec4 lightPlace[128];
uniform vec4 lightColour[128];
uniform vec3 globalAmbient;
attribute vec3 position;
attribute vec3 normal;
varying vec3 colour;
void main() {
    vec4 p = modelView * vec4(position, 1.0);
    vec3 n = mat3(modelView) * normal;
    vec3 sum = globalAmbient;
    for (int i = 0; i < lightCount; ++i) {
        vec3 towards = lightPlace[i].xyz - p.xyz;
        float d = length(towards);
        if (d <= lightPlace[i].w) {
            float attenuation = 1.0 / max(d, 1e-20);
            float lit = max(dot(n, towards) / max(d, 1e-30), 0.0);
            sum += attenuation * lightColour[i].rgb * (1.0 + lit);
        }
    }
    colour = clamp(sum, 0.0, 1.0);
    gl_Position = projection * p;
}
)";

const char* kFragmentShader = R"(#version 120
varying vec3 colour;
void main() { gl_FragColor = vec4(colour, 1.0); }
)";

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = p_glCreateShader(kind);
    p_glShaderSource(shader, 1, &source, nullptr);
    p_glCompileShader(shader);
    GLint ok = 0;
    p_glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        p_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
        std::exit(1);
    }
    return shader;
}

// Column-major matrices as GL takes them.
void lookAt(const float eye[3], float m[16]) {
    float f[3] = {-eye[0], -eye[1], -eye[2]};
    const float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (float& c : f) {
        c /= fl;
    }
    float s[3] = {f[1] * 0 - f[2] * 1, f[2] * 0 - f[0] * 0, f[0] * 1 - f[1] * 0};
    const float sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (float& c : s) {
        c /= sl;
    }
    const float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2],
                        s[0] * f[1] - s[1] * f[0]};
    const float view[16] = {s[0],
                            u[0],
                            -f[0],
                            0,
                            s[1],
                            u[1],
                            -f[1],
                            0,
                            s[2],
                            u[2],
                            -f[2],
                            0,
                            -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]),
                            -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]),
                            f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2],
                            1};
    for (int i = 0; i < 16; ++i) {
        m[i] = view[i];
    }
}

void perspective(float m[16]) {
    const float fov = 0.7853982f, aspect = 1.0f, zNear = 1.0f, zFar = 500.0f;
    const float f = 1.0f / std::tan(fov / 2);
    const float p[16] = {f / aspect,
                         0,
                         0,
                         0,
                         0,
                         f,
                         0,
                         0,
                         0,
                         0,
                         (zFar + zNear) / (zNear - zFar),
                         -1,
                         0,
                         0,
                         2 * zFar * zNear / (zNear - zFar),
                         0};
    for (int i = 0; i < 16; ++i) {
        m[i] = p[i];
    }
}

struct Options {
    int bodies = 0;
    double seconds = 0;
    bool everyLight = false;
    const char* framesFile = nullptr;
    int litPixelsFrame = -1; // >= 0: draw this frame once and count its lit pixels
};

bool parse(int argc, char** argv, Options& options) {
    if (argc < 3) {
        return false;
    }
    options.bodies = std::atoi(argv[1]);
    int next = 2;
    if (std::strcmp(argv[2], "--lit-pixels") != 0) {
        options.seconds = std::atof(argv[2]);
        next = 3;
    }
    for (int i = next; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--every-light") {
            options.everyLight = true;
        } else if (option == "--frames" && i + 1 < argc) {
            options.framesFile = argv[++i];
        } else if (option == "--lit-pixels" && i + 1 < argc) {
            options.litPixelsFrame = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    return options.bodies > 0 && (options.seconds > 0 || options.litPixelsFrame >= 0);
}

// Counts the pixels of the back buffer that are not black, and hashes them all (FNV-1a).
void printLitPixels() {
    std::vector<unsigned char> pixels(std::size_t(kWidth) * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    long lit = 0;
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0 ? 1 : 0;
        for (std::size_t k = 0; k < 3; ++k) {
            hash = (hash ^ pixels[i + k]) * 1099511628211ull;
        }
    }
    std::printf("lit %ld hash %016llx\n", lit, static_cast<unsigned long long>(hash));
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s BODIES SECONDS [--every-light] [--frames FILE]\n"
                     "       %s BODIES --lit-pixels FRAME [--every-light]\n",
                     argv[0], argv[0]);
        return 2;
    }
    int frameMarks = -1;
    if (options.framesFile != nullptr) {
        frameMarks = open(options.framesFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (frameMarks < 0) {
            std::perror(options.framesFile);
            return 1;
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    int attributes[] = {GLX_RGBA, GLX_DEPTH_SIZE, 16, GLX_DOUBLEBUFFER, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (visual == nullptr) {
        std::fprintf(stderr, "no visual\n");
        return 1;
    }
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes wa{};
    wa.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    const Window window = XCreateWindow(display, root, 0, 0, kWidth, kHeight, 0, visual->depth,
                                        InputOutput, visual->visual, CWColormap, &wa);
    XMapWindow(display, window);
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    glXMakeCurrent(display, window, context);
    loadFunctions();
    std::fprintf(stderr, "renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    const GLuint program = p_glCreateProgram();
    p_glAttachShader(program, compile(GL_VERTEX_SHADER, kVertexShader));
    p_glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragmentShader));
    p_glLinkProgram(program);
    p_glUseProgram(program);
    const GLint position = p_glGetAttribLocation(program, "position");
    const GLint normal = p_glGetAttribLocation(program, "normal");
    p_glEnableVertexAttribArray(GLuint(position));
    p_glEnableVertexAttribArray(GLuint(normal));

    std::vector<Light> lights;
    std::vector<Draw> draws;
    for (const synthetic::Body& body :
         synthetic::makeBodies(std::min(options.bodies, kMaxLights))) {
        lights.push_back({body.x, body.y, body.z, body.r, body.g, body.b});
        const std::pair<const std::vector<Vertex>*, GLenum> parts[3] = {
            {&body.cube, GL_TRIANGLES}, {&body.trail, GL_TRIANGLES}, {&body.particles, GL_POINTS}};
        for (const auto& [vertices, mode] : parts) {
            Draw draw = makeDraw(*vertices, mode);
            p_glGenBuffers(1, &draw.buffer);
            p_glBindBuffer(GL_ARRAY_BUFFER, draw.buffer);
            p_glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices->size() * sizeof(Vertex)),
                           vertices->data(), GL_STATIC_DRAW);
            draws.push_back(draw);
        }
    }

    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glPointSize(1.0f);
    float projection[16];
    perspective(projection);
    p_glUniformMatrix4fv(p_glGetUniformLocation(program, "projection"), 1, GL_FALSE, projection);
    p_glUniform3f(p_glGetUniformLocation(program, "globalAmbient"), 32.0f / 255, 32.0f / 255,
                  32.0f / 255);
    const GLint lightCount = p_glGetUniformLocation(program, "lightCount");
    const GLint modelView = p_glGetUniformLocation(program, "modelView");
    const GLint lightPlace = p_glGetUniformLocation(program, "lightPlace");
    const GLint lightColour = p_glGetUniformLocation(program, "lightColour");
    const float range = std::log(1000.0f);

    // Every light in view space, then the ones that reach the draw at hand, in the lights' order
    // (so the shader sums them in the same order as when every light takes part).
    std::vector<float> places(4 * lights.size()), colours(4 * lights.size());
    std::vector<float> reachingPlaces(places.size()), reachingColours(colours.size());
    auto drawFrame = [&](long frame) {
        const float theta = float(frame) / 200.0f;
        const float eye[3] = {float(50.0 * std::cos(theta)), 3.0f, float(50.0 * std::sin(theta))};
        float view[16];
        lookAt(eye, view);
        p_glUniformMatrix4fv(modelView, 1, GL_FALSE, view);
        for (std::size_t i = 0; i < lights.size(); ++i) {
            const Light& l = lights[i];
            for (int r = 0; r < 3; ++r) {
                places[4 * i + std::size_t(r)] =
                    view[r] * l.x + view[4 + r] * l.y + view[8 + r] * l.z + view[12 + r];
            }
            places[4 * i + 3] = range;
            colours[4 * i] = l.r;
            colours[4 * i + 1] = l.g;
            colours[4 * i + 2] = l.b;
        }
        if (options.everyLight) {
            p_glUniform1i(lightCount, GLint(lights.size()));
            p_glUniform4fv(lightPlace, GLsizei(lights.size()), places.data());
            p_glUniform4fv(lightColour, GLsizei(lights.size()), colours.data());
        }
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const Draw& draw : draws) {
            if (!options.everyLight) {
                GLsizei count = 0;
                for (std::size_t i = 0; i < lights.size(); ++i) {
                    if (reaches(lights[i], range, draw)) {
                        std::copy_n(&places[4 * i], 4, &reachingPlaces[4 * std::size_t(count)]);
                        std::copy_n(&colours[4 * i], 4, &reachingColours[4 * std::size_t(count)]);
                        ++count;
                    }
                }
                p_glUniform1i(lightCount, count);
                if (count > 0) {
                    p_glUniform4fv(lightPlace, count, reachingPlaces.data());
                    p_glUniform4fv(lightColour, count, reachingColours.data());
                }
            }
            p_glBindBuffer(GL_ARRAY_BUFFER, draw.buffer);
            p_glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                    nullptr);
            p_glVertexAttribPointer(GLuint(normal), 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                    reinterpret_cast<void*>(3 * sizeof(float)));
            glDrawArrays(draw.mode, 0, draw.count);
        }
    };

    if (options.litPixelsFrame >= 0) {
        drawFrame(options.litPixelsFrame);
        glFinish();
        printLitPixels();
    } else {
        const auto tick = std::chrono::microseconds(33333);
        const auto start = std::chrono::steady_clock::now();
        auto next = start;
        double drawing = 0;
        long frames = 0;
        const auto seconds = std::chrono::duration<double>(options.seconds);
        while (std::chrono::steady_clock::now() - start < seconds) {
            const auto begin = std::chrono::steady_clock::now();
            drawFrame(frames);
            glXSwapBuffers(display, window);
            glFinish();
            drawing +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            ++frames;
            if (frameMarks >= 0 && write(frameMarks, "f", 1) != 1) {
                std::perror(options.framesFile);
                return 1;
            }
            next += tick;
            std::this_thread::sleep_until(next);
        }
        std::printf("frames %ld wall_ms_per_frame %.3f\n", frames, 1e3 * drawing / double(frames));
    }
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, context);
    XCloseDisplay(display);
    return 0;
}
