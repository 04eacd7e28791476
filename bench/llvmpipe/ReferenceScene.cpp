// The saver's scene drawn with OpenGL, as a yardstick for the software device: run on Mesa's
// llvmpipe (LIBGL_ALWAYS_SOFTWARE=1), it is what a software OpenGL costs for the same picture.
// Same geometry per body as the saver draws: a cube of 12 triangles, a trail of 200 triangles
// and a ring of 2500 one-pixel points, each body carrying a coloured point light; per-vertex
// (Gouraud) lighting after the fixed-function formula with one light per body, in a vertex
// shader because the fixed-function pipeline stops at 8 lights. 1280 x 1024, depth test,
// 30 frames a second.
//
// Usage: llvmpipe_reference BODIES SECONDS
// Prints the frames drawn and their mean wall time when it ends.

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/support/SyntheticScene.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr int kMaxLights = 128;

using synthetic::Vertex;

struct Body {
    float x, y, z, r, g, b;
    GLuint buffers[3];
    GLsizei counts[3];
};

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

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s BODIES SECONDS\n", argv[0]);
        return 2;
    }
    const int bodyCount = std::atoi(argv[1]);
    const double seconds = std::atof(argv[2]);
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

    std::vector<Body> bodies;
    for (const synthetic::Body& place : synthetic::makeBodies(std::min(bodyCount, kMaxLights))) {
        Body body{place.x, place.y, place.z, place.r, place.g, place.b, {}, {}};
        const std::vector<Vertex>* parts[3] = {&place.cube, &place.trail, &place.particles};
        p_glGenBuffers(3, body.buffers);
        for (int k = 0; k < 3; ++k) {
            p_glBindBuffer(GL_ARRAY_BUFFER, body.buffers[k]);
            p_glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(parts[k]->size() * sizeof(Vertex)),
                           parts[k]->data(), GL_STATIC_DRAW);
            body.counts[k] = GLsizei(parts[k]->size());
        }
        bodies.push_back(body);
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
    p_glUniform1i(p_glGetUniformLocation(program, "lightCount"), GLint(bodies.size()));
    const GLint modelView = p_glGetUniformLocation(program, "modelView");
    const GLint lightPlace = p_glGetUniformLocation(program, "lightPlace");
    const GLint lightColour = p_glGetUniformLocation(program, "lightColour");

    const auto tick = std::chrono::microseconds(33333);
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    double drawing = 0;
    long frames = 0;
    std::vector<float> places(4 * bodies.size()), colours(4 * bodies.size());
    while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
        const auto begin = std::chrono::steady_clock::now();
        const float theta = float(frames) / 200.0f;
        const float eye[3] = {float(50.0 * std::cos(theta)), 3.0f, float(50.0 * std::sin(theta))};
        float view[16];
        lookAt(eye, view);
        p_glUniformMatrix4fv(modelView, 1, GL_FALSE, view);
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const Body& b = bodies[i];
            for (int r = 0; r < 3; ++r) {
                places[4 * i + std::size_t(r)] =
                    view[r] * b.x + view[4 + r] * b.y + view[8 + r] * b.z + view[12 + r];
            }
            places[4 * i + 3] = std::log(1000.0f);
            colours[4 * i] = b.r;
            colours[4 * i + 1] = b.g;
            colours[4 * i + 2] = b.b;
        }
        p_glUniform4fv(lightPlace, GLsizei(bodies.size()), places.data());
        p_glUniform4fv(lightColour, GLsizei(bodies.size()), colours.data());
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const Body& b : bodies) {
            for (int k = 0; k < 3; ++k) {
                p_glBindBuffer(GL_ARRAY_BUFFER, b.buffers[k]);
                p_glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                        nullptr);
                p_glVertexAttribPointer(GLuint(normal), 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                        reinterpret_cast<void*>(3 * sizeof(float)));
                glDrawArrays(k == 2 ? GL_POINTS : GL_TRIANGLES, 0, b.counts[k]);
            }
        }
        glXSwapBuffers(display, window);
        glFinish();
        drawing += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        ++frames;
        next += tick;
        std::this_thread::sleep_until(next);
    }
    std::printf("frames %ld wall_ms_per_frame %.3f\n", frames, 1e3 * drawing / double(frames));
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, context);
    XCloseDisplay(display);
    return 0;
}
