#pragma once
// Runs a test in a fresh empty directory of its own, made the current directory for the life of
// the object, so that settings.txt and "c:\output.txt" are the test's alone. The directory is
// removed afterwards.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

class ScopedWorkingDirectory {
public:
    ScopedWorkingDirectory() : previous(std::filesystem::current_path()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orbitalis-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        directory = pattern;
        std::filesystem::current_path(directory);
    }
    ~ScopedWorkingDirectory() {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

    const std::filesystem::path& path() const { return directory; }

    static void writeFile(const std::string& name, const std::string& contents) {
        std::ofstream file(name, std::ios::binary | std::ios::trunc);
        file << contents;
    }
    // The names in a folder, the current one by default.
    static std::set<std::string> entries(const std::filesystem::path& folder = ".") {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    static std::string readFile(const std::string& name) {
        std::ifstream file(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path previous;
    std::filesystem::path directory;
};
