#pragma once

#include <string>
#include <vector>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/IDirect3DVertexBuffer9.h"
#include "tests/render/support/CallLog.h"

// A vertex buffer with real memory that logs its locks, so a test can see what was written where
// and when. A lock may be made to fail; writing outside a lock is caught by comparing snapshots.
class FakeVertexBuffer : public IDirect3DVertexBuffer9 {
public:
    FakeVertexBuffer(CallLog& log, std::string name, UINT length, DWORD usage);

    ULONG AddRef() override { return ++references; }
    ULONG Release() override;
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;

    const std::string& name() const { return bufferName; }
    UINT length() const { return static_cast<UINT>(memory.size()); }
    DWORD usage() const { return bufferUsage; }
    const unsigned char* bytes() const { return memory.data(); }
    bool isLocked() const { return locked; }
    int lockCount() const { return locks; }
    ULONG referenceCount() const { return references; }

    // The next `count` locks fail (-1: every lock from now on).
    void failLocks(int count) { locksToFail = count; }

private:
    CallLog& log;
    std::string bufferName;
    std::vector<unsigned char> memory;
    DWORD bufferUsage;
    ULONG references = 1;
    bool locked = false;
    int locks = 0;
    int locksToFail = 0;
};
