#pragma once

#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

namespace bench {

using Clock = std::chrono::steady_clock;

// Seconds taken by one call of work.
template <typename Work>
double timeOnce(Work&& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Keeps the fastest of several rounds: the one least disturbed by the rest of the machine.
struct Best {
    double seconds = std::numeric_limits<double>::infinity();
    void add(double round) {
        if (round < seconds) seconds = round;
    }
};

// A fresh folder in the system's temporary directory, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace bench
