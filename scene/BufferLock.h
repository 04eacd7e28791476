#pragma once

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/IDirect3DVertexBuffer9.h"

// A range of a vertex buffer locked for writing, unlocked when this goes out of scope. data() is
// null when there is no buffer or the lock failed; nothing may then be written.
class BufferLock {
public:
    BufferLock(IDirect3DVertexBuffer9* buffer, UINT offset, UINT size) {
        if (buffer == nullptr) {
            return;
        }
        void* locked = nullptr;
        if (FAILED(buffer->Lock(offset, size, &locked, 0))) {
            return;
        }
        lockedBuffer = buffer;
        bytes = static_cast<unsigned char*>(locked);
    }
    BufferLock(const BufferLock&) = delete;
    BufferLock& operator=(const BufferLock&) = delete;
    ~BufferLock() {
        if (lockedBuffer != nullptr) {
            lockedBuffer->Unlock();
        }
    }

    unsigned char* data() const { return bytes; }

private:
    IDirect3DVertexBuffer9* lockedBuffer = nullptr;
    unsigned char* bytes = nullptr;
};
