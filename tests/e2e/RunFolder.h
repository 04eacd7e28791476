/*
 * Ties a uniquely named directory to an object's lifetime; a program declared after it is
 * destroyed, and so stopped, before the directory goes.
 */
#pragma once
// A fresh empty folder for one run of the program, removed afterwards.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class RunFolder {
public:
    RunFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orbitalis-e2e-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real name only after this call.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        folder = pattern;
    }
    ~RunFolder() {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }
    std::string operator/(const std::string& name) const { return (folder / name).string(); }

private:
    std::filesystem::path folder;
};
