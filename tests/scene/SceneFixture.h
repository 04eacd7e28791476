#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "math/Random.h"
#include "render/Renderer.h"
#include "scene/Vertex.h"
#include "tests/render/support/DeviceRig.h"
#include "tests/support/TraceRecorder.h"

// Scene objects on a renderer over the recording device. At the end every vertex buffer that
// was made must have been released exactly once.
class SceneTest : public testing::Test {
protected:
    void SetUp() override {
        seedRandom(12345);
        renderer = rig.makeRenderer();
        ASSERT_TRUE(renderer->isReady());
        traces.texts.clear();
    }
    void TearDown() override {
        renderer.reset();
        for (const auto& buffer : rig.buffers) {
            EXPECT_EQ(buffer->referenceCount(), 0u) << buffer->name() << " not released";
        }
    }

    // The log from `from` on, without the buffers' locks: the calls made on the device.
    CallLog deviceCallsSince(std::size_t from) const {
        CallLog calls;
        for (const std::string& call : rig.callsSince(from)) {
            if (call.rfind("Lock ", 0) != 0 && call.rfind("Unlock ", 0) != 0) {
                calls.push_back(call);
            }
        }
        return calls;
    }
    long locksSince(std::size_t from) const {
        long count = 0;
        for (const std::string& call : rig.callsSince(from)) {
            count += call.rfind("Lock ", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    DeviceRig rig;
    TraceRecorder traces;
    std::unique_ptr<Renderer> renderer;
};

// Vertex i of a copy of a buffer's bytes.
inline Vertex vertexIn(const std::vector<unsigned char>& bytes, int i) {
    Vertex vertex;
    std::memcpy(static_cast<void*>(&vertex), bytes.data() + static_cast<std::size_t>(i) * 24, 24);
    return vertex;
}

inline Vertex vertexIn(const FakeVertexBuffer& buffer, int i) {
    Vertex vertex;
    std::memcpy(static_cast<void*>(&vertex), buffer.bytes() + static_cast<std::size_t>(i) * 24, 24);
    return vertex;
}

MATCHER_P3(IsVector, x, y, z, "") {
    return arg.x == x && arg.y == y && arg.z == z;
}
MATCHER_P4(NearVector, x, y, z, tolerance, "") {
    return std::fabs(arg.x - x) <= tolerance && std::fabs(arg.y - y) <= tolerance &&
           std::fabs(arg.z - z) <= tolerance;
}
