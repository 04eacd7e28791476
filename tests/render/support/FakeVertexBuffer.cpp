/*
 * Logs each lock, unlock and release first and then checks it with GoogleTest expectations, so
 * misuse fails the test yet leaves a trace in the log.
 */
#include "tests/render/support/FakeVertexBuffer.h"

#include <gtest/gtest.h>

// The memory starts as 0xCD rather than zero, so bytes nobody wrote can be told from written
// zeros.
FakeVertexBuffer::FakeVertexBuffer(CallLog& log, std::string name, UINT length, DWORD usage)
    : log(log), bufferName(std::move(name)), memory(length, 0xCD), bufferUsage(usage) {}

ULONG FakeVertexBuffer::Release() {
    log.push_back("Release " + bufferName);
    EXPECT_GT(references, 0u) << bufferName << " released once too often";
    return references > 0 ? --references : 0;
}

HRESULT FakeVertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    log.push_back("Lock " + bufferName + " " + std::to_string(offset) + " " + std::to_string(size) +
                  " " + std::to_string(flags));
    EXPECT_FALSE(locked) << bufferName << " locked twice";
    EXPECT_GT(references, 0u) << bufferName << " locked after its release";
    // A size of 0 locks the whole buffer: with 72 bytes, end becomes 72.
    const UINT end = size == 0 ? length() : offset + size;
    EXPECT_LE(end, length()) << bufferName << " locked beyond its end";
    // A negative count is never decremented, so those locks keep failing.
    if (locksToFail != 0) {
        if (locksToFail > 0) {
            --locksToFail;
        }
        *data = nullptr;
        return D3DERR_INVALIDCALL;
    }
    // EXPECT_LE does not stop the call, so this return keeps an out-of-range pointer from being
    // handed out.
    if (end > length()) {
        return D3DERR_INVALIDCALL;
    }
    ++locks;
    locked = true;
    *data = memory.data() + offset;
    return D3D_OK;
}

HRESULT FakeVertexBuffer::Unlock() {
    log.push_back("Unlock " + bufferName);
    EXPECT_TRUE(locked) << bufferName << " unlocked without a lock";
    locked = false;
    return D3D_OK;
}
