#pragma once

#include "platform/d3d9/IDirect3DSurface9.h"
#include "tests/render/support/CallLog.h"

// The depth surface a DeviceRig hands out: logs its release, nothing more.
class FakeSurface : public IDirect3DSurface9 {
public:
    explicit FakeSurface(CallLog& log) : log(log) {}
    ULONG AddRef() override { return ++references; }
    ULONG Release() override {
        log.push_back("Release surface");
        return references > 0 ? --references : 0;
    }
    ULONG referenceCount() const { return references; }

private:
    CallLog& log;
    ULONG references = 1;
};
