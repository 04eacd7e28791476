#pragma once
// Reference counting shared by every Direct3D object. An object starts with one reference, held
// by whoever created it; it is destroyed when Release brings the count to zero.

#include "platform/win32/WinTypes.h"

class IUnknown {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};
