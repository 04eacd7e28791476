#pragma once

#include "platform/d3d9/IUnknown.h"

// A buffer of vertices. Lock hands out a pointer into the buffer's own memory for SizeToLock
// bytes from OffsetToLock (0 and 0: the whole buffer); it stays valid until Unlock.
class IDirect3DVertexBuffer9 : public IUnknown {
public:
    virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
    virtual HRESULT Unlock() = 0;
};
