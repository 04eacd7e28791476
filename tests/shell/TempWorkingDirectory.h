/*
 * Moves the whole process into a new directory for the life of the object, so the static file
 * helpers, when given relative names, work inside it.
 */
#pragma once
// A fresh empty directory made the current one for the life of the object, so that settings.txt
// and "c:\output.txt" are the test's own. The directory is removed afterwards.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempWorkingDirectory {
public:
    TempWorkingDirectory() : previous(std::filesystem::current_path()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orbitalis-shell-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real name afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        directory = pattern;
        std::filesystem::current_path(directory);
    }
    ~TempWorkingDirectory() {
        // The process leaves the directory before it is removed. The error_code overload then
        // keeps a failed removal from throwing out of the destructor.
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    TempWorkingDirectory(const TempWorkingDirectory&) = delete;
    TempWorkingDirectory& operator=(const TempWorkingDirectory&) = delete;

    const std::filesystem::path& path() const { return directory; }

    static void writeFile(const std::string& name, const std::string& contents) {
        std::ofstream file(name, std::ios::binary | std::ios::trunc);
        file << contents;
    }
    static std::string readFile(const std::string& name) {
        std::ifstream file(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path previous;
    std::filesystem::path directory;
};
