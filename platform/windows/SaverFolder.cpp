#include "platform/windows/SaverFolder.h"

#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <string>

bool enterSaverFolder() {
    PWSTR base = nullptr;
    const HRESULT found =
        SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &base);
    // The path is the caller's to free, also when the call failed.
    std::wstring folder = SUCCEEDED(found) && base != nullptr ? std::wstring(base) : L"";
    CoTaskMemFree(base);
    if (folder.empty())
        return false;
    folder += L"\\Orbitalis";
    // A file of that name makes the folder fail here and the change of directory below.
    if (CreateDirectoryW(folder.c_str(), nullptr) == FALSE &&
        GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    return SetCurrentDirectoryW(folder.c_str()) != FALSE;
}
