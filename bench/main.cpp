// Measures the renaming engine against bare loops doing the same work, in one run, and
// compares the two by their ratio (plus how each step grows from 10k to 100k files).
// Absolute times depend on the machine and are shown for reading the ratios only.

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "job/directory_scan.h"
#include "job/numbering.h"
#include "job/rename_walk.h"
#include "job/selection_import.h"
#include "job/status_texts.h"
#include "platform/posix/posix_file_system.h"

namespace {

using Names = std::vector<std::string>;

constexpr int RenameRounds = 6;  // even, so both sides rename in both directions equally
constexpr int QuickRounds = 7;
const std::string Extension = ".jpg";

struct Timing {
    bench::Best engine;
    bench::Best bare;
    double ratio() const { return engine.seconds / bare.seconds; }
};

struct SizeRun {
    std::size_t files = 0;
    Timing walk, scan, import, numbering;
};

void require(bool condition, const char* what) {
    if (!condition) throw std::runtime_error(what);
}

// The new names applyNumbering gives for the rule {prefix, "00001", "1"}: the four-zero run
// loses a zero at rows 10, 100, 1000 and 10000.
Names numberedNames(const std::string& prefix, std::size_t count) {
    Names names;
    names.reserve(count);
    std::size_t zeros = 4;
    for (std::size_t row = 1; row <= count; ++row) {
        if ((row == 10 || row == 100 || row == 1000 || row == 10000) && zeros > 0) --zeros;
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, row).ptr;
        std::string& name = names.emplace_back();
        name.reserve(prefix.size() + zeros + static_cast<std::size_t>(end - digits));
        name += prefix;
        name.append(zeros, '0');
        name.append(digits, end);
    }
    return names;
}

Names withExtension(Names names) {
    for (std::string& name : names) name += Extension;
    return names;
}

Names pathsIn(const std::string& directory, const Names& names) {
    Names paths;
    paths.reserve(names.size());
    for (const std::string& name : names) paths.push_back(directory + '/' + name);
    return paths;
}

void createFiles(const Names& paths) {
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        require(fd >= 0, "cannot create a file in the temporary folder");
        ::close(fd);
    }
}

// The walk alone: import and numbering happen before the clock starts.
double engineWalk(platform::FileSystem& fileSystem, const std::string& directory, const Names& from,
                  const std::string& toPrefix) {
    job::RenameJob job;
    job::importSelection(job, directory, from);
    job.NumberingRule = {toPrefix, "00001", "1"};
    job::applyNumbering(job);
    const std::function<void()> noPendingEvents = [] {};
    const double seconds =
        bench::timeOnce([&] { job::renameAll(job, fileSystem, from.size(), noPendingEvents); });
    for (std::size_t row = 0; row < from.size(); ++row) {
        require(job.RenameTable.cell(row, job::ColResult) == job::RenameSucceeded, "the walk failed a rename");
    }
    return seconds;
}

double bareRenames(const Names& oldPaths, const Names& newPaths) {
    int firstError = 0;
    const double seconds = bench::timeOnce([&] {
        for (std::size_t i = 0; i < oldPaths.size(); ++i) {
            if (::renameat2(AT_FDCWD, oldPaths[i].c_str(), AT_FDCWD, newPaths[i].c_str(), RENAME_NOREPLACE) != 0 &&
                firstError == 0) {
                firstError = errno;
            }
        }
    });
    // The temporary folder's file system must take RENAME_NOREPLACE, or the two sides differ.
    if (firstError != 0) throw std::system_error(firstError, std::generic_category(), "renameat2 in the bare loop");
    return seconds;
}

// Files start under the "B" names. Each round the two sides take turns: one renames every
// file to the other name set, the other renames them back; the side going first alternates.
Timing measureWalk(platform::FileSystem& fileSystem, const std::string& directory, const Names& bNames,
                   const Names& aNames) {
    const Names bPaths = pathsIn(directory, bNames);
    const Names aPaths = pathsIn(directory, aNames);
    Timing timing;
    for (int round = 0; round < RenameRounds; ++round) {
        if (round % 2 == 0) {
            timing.engine.add(engineWalk(fileSystem, directory, bNames, "A"));
            timing.bare.add(bareRenames(aPaths, bPaths));
        } else {
            timing.bare.add(bareRenames(bPaths, aPaths));
            timing.engine.add(engineWalk(fileSystem, directory, aNames, "B"));
        }
    }
    return timing;
}

// Each round function keeps its data only until it returns, so neither side runs with the
// other's allocations still alive; the side going first alternates.
template <typename EngineRound, typename BareRound>
Timing alternate(EngineRound engineRound, BareRound bareRound) {
    Timing timing;
    for (int round = 0; round < QuickRounds; ++round) {
        if (round % 2 == 0) {
            timing.engine.add(engineRound());
            timing.bare.add(bareRound());
        } else {
            timing.bare.add(bareRound());
            timing.engine.add(engineRound());
        }
    }
    return timing;
}

Timing measureScan(platform::FileSystem& fileSystem, const std::string& directory, std::size_t files) {
    return alternate(
        [&] {
            job::TextList found;
            const double seconds = bench::timeOnce([&] { job::scanDirectory(fileSystem, directory, "*.*", found); });
            require(found.size() == files, "the scan missed files");
            return seconds;
        },
        [&] {
            Names listed;
            const double seconds = bench::timeOnce([&] {
                DIR* listing = ::opendir(directory.c_str());
                if (!listing) return;
                while (const dirent* entry = ::readdir(listing)) {
                    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                        listed.emplace_back(entry->d_name);
                    }
                }
                ::closedir(listing);
            });
            require(listed.size() == files, "the bare listing missed files");
            return seconds;
        });
}

using Row = std::array<std::string, job::ColumnCount>;

// What an import has to build, written plainly.
void bareImport(const std::string& directory, Names names, Names& kept, std::vector<Row>& rows) {
    kept = std::move(names);
    const std::string jobDirectory = directory + '/';
    rows.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::string& name = kept[i];
        Row& row = rows.emplace_back();
        char digits[24];
        row[job::ColIndex].assign(digits, std::to_chars(digits, digits + sizeof digits, i + 1).ptr);
        const std::size_t dot = name.rfind('.');
        row[job::ColOldName] = name.substr(0, dot);
        if (dot != std::string::npos) row[job::ColExtension] = name.substr(dot);
        row[job::ColDirectory] = jobDirectory;
    }
}

// The name lists are copied before the clock starts, and what was built is freed after it stops.
Timing measureImport(const std::string& directory, const Names& names) {
    {
        job::RenameJob job;
        job::importSelection(job, directory, names);
        Names kept;
        std::vector<Row> rows;
        bareImport(directory, names, kept, rows);
        require(job.RenameTable.rowCount() == rows.size(), "import row counts differ");
        for (std::size_t row = 0; row < rows.size(); ++row) {
            for (std::size_t column = 0; column < job::ColumnCount; ++column) {
                require(job.RenameTable.cell(row, column) == rows[row][column], "import rows differ");
            }
        }
    }
    return alternate(
        [&] {
            job::RenameJob job;
            job::TextList given = names;
            return bench::timeOnce([&] { job::importSelection(job, directory, std::move(given)); });
        },
        [&] {
            Names kept;
            std::vector<Row> rows;
            Names given = names;
            return bench::timeOnce([&] { bareImport(directory, std::move(given), kept, rows); });
        });
}

Timing measureNumbering(const std::string& directory, const Names& names) {
    job::RenameJob job;
    job::importSelection(job, directory, names);
    job.NumberingRule = {"A", "00001", "1"};
    job::applyNumbering(job);
    require(numberedNames("A", names.size()) == job.NewNames, "numbering results differ");
    return alternate([&] { return bench::timeOnce([&] { job::applyNumbering(job); }); },
                     [&] {
                         Names built;
                         return bench::timeOnce([&] { built = numberedNames("A", names.size()); });
                     });
}

SizeRun measure(std::size_t files) {
    bench::TempFolder folder;
    const std::string& directory = folder.path();
    platform::posix::PosixFileSystem fileSystem;
    const Names bNames = withExtension(numberedNames("B", files));
    const Names aNames = withExtension(numberedNames("A", files));
    createFiles(pathsIn(directory, bNames));

    SizeRun run;
    run.files = files;
    run.walk = measureWalk(fileSystem, directory, bNames, aNames);
    run.scan = measureScan(fileSystem, directory, files);
    run.import = measureImport(directory, bNames);
    run.numbering = measureNumbering(directory, bNames);
    return run;
}

struct Step {
    const char* name;
    Timing SizeRun::*timing;
    double targetRatio;  // 0: none
};

void printStep(const Step& step, const SizeRun& small, const SizeRun& large) {
    for (const SizeRun* run : {&small, &large}) {
        const Timing& t = run->*step.timing;
        char note[32] = "";
        if (step.targetRatio > 0) {
            std::snprintf(note, sizeof note, "%s %.2fx", t.ratio() > step.targetRatio ? "ABOVE" : "<=",
                          step.targetRatio);
        }
        std::printf("%-12s| %7zu | %10.3f | %10.3f | %6.2fx %-12s|", step.name, run->files, t.engine.seconds * 1e3,
                    t.bare.seconds * 1e3, t.ratio(), note);
        if (run == &large) {
            const double scale = t.engine.seconds / (small.*step.timing).engine.seconds;
            std::printf(" %6.1f%s", scale, scale > 20.0 ? "  NOT LINEAR" : "");
        }
        std::printf("\n");
    }
}

}  // namespace

int main() {
    try {
        const SizeRun small = measure(10'000);
        const SizeRun large = measure(100'000);

        std::printf("%-12s| %7s | %10s | %10s | %-20s| %s\n", "step", "files", "engine ms", "bare ms",
                    "ratio to bare", "scale 10k->100k");
        std::printf("------------+---------+------------+------------+---------------------+----------------\n");
        for (const Step& step : {Step{"rename walk", &SizeRun::walk, 1.10}, Step{"scan", &SizeRun::scan, 0},
                                 Step{"import", &SizeRun::import, 0}, Step{"numbering", &SizeRun::numbering, 0}}) {
            printStep(step, small, large);
        }

        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const double peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;  // ru_maxrss is in KiB
        std::printf("\npeak memory (ru_maxrss): %.1f MiB, %.0f bytes per file at %zu files "
                    "(whole process, bare loops' data included)\n",
                    peakBytes / (1024.0 * 1024.0), peakBytes / static_cast<double>(large.files), large.files);
        std::printf("best of %d rename rounds and %d rounds of the other steps; ms shown only to read the ratios\n",
                    RenameRounds, QuickRounds);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorvel_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
