#pragma once
// AddRef and Release for the device's objects, written once: an object starts with one
// reference and is destroyed when Release brings the count to zero. A Release past zero does
// nothing, so a caller's extra Release cannot free an object twice.

#include "platform/d3d9/IUnknown.h"

namespace d3d9sw {

template <class Interface> class RefCounted : public Interface {
public:
    ULONG AddRef() final { return ++references; }

    ULONG Release() final {
        if (references == 0) {
            return 0;
        }
        if (--references > 0) {
            return references;
        }
        lastReleased();
        delete this;
        return 0;
    }

protected:
    ~RefCounted() override = default;
    // What must happen before the object goes (a buffer lets the device draw what reads it).
    virtual void lastReleased() {}

private:
    ULONG references = 1;
};

} // namespace d3d9sw
