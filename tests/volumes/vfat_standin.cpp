// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// A test-only FUSE file system that stands in for the kernel's vfat and exFAT drivers, which
// cannot be loaded where the tests run. Over a backing folder it behaves as they do:
// - a name is found whatever the case of its ASCII letters, and keeps the spelling it was made with;
// - an entry has one inode number whatever spelling reaches it;
// - a plain rename to another spelling of the same entry does nothing and reports success;
// - RENAME_NOREPLACE onto another spelling of an existing entry says EEXIST (the kernel's own
//   check, because the lookup finds the entry), and onto a free name it renames;
// - a new name that is not valid UTF-8 or holds a character FAT forbids is refused with EINVAL.
//
// Usage: quorvel_vfat_standin BACKING-FOLDER MOUNT-POINT [FUSE options]

#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string backing;

char foldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (foldCase(left[i]) != foldCase(right[i])) return false;
    }
    return true;
}

bool validUtf8(std::string_view name) {
    for (std::size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
        if (length == 0 || i + length > name.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(name[i + k]) & 0xc0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

// What vfat refuses in a long name.
bool validName(std::string_view name) {
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("\"*:<>?\\|").find(c) != std::string_view::npos) {
            return false;
        }
    }
    return validUtf8(name);
}

std::string_view lastComponent(std::string_view path) { return path.substr(path.rfind('/') + 1); }

struct Resolved {
    std::string path;  // in the backing folder
    bool exists = false;
};

// Each component is the entry spelled exactly so, else the one spelled so up to case; a
// missing last component keeps its spelling, so that a new entry is made as it was asked.
Resolved resolve(std::string_view path) {
    Resolved resolved{backing, true};
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty()) continue;
        if (!resolved.exists) return {resolved.path + "/" + std::string(component), false};
        const std::string exact = resolved.path + "/" + std::string(component);
        struct stat info {};
        if (::lstat(exact.c_str(), &info) == 0) {
            resolved.path = exact;
            continue;
        }
        std::string found;
        if (DIR* listing = ::opendir(resolved.path.c_str())) {
            while (const dirent* entry = ::readdir(listing)) {
                if (sameIgnoringCase(entry->d_name, component)) {
                    found = entry->d_name;
                    break;
                }
            }
            ::closedir(listing);
        }
        resolved = found.empty() ? Resolved{exact, false} : Resolved{resolved.path + "/" + found, true};
    }
    return resolved;
}

int result(int returned) { return returned < 0 ? -errno : 0; }

// A new entry: refused when any spelling of it exists or FAT cannot hold the name.
int newEntry(const char* path, Resolved& resolved) {
    resolved = resolve(path);
    if (resolved.exists) return -EEXIST;
    if (!validName(lastComponent(path))) return -EINVAL;
    return 0;
}

void* initialise(fuse_conn_info*, fuse_config* config) {
    config->use_ino = 1;
    config->readdir_ino = 1;
    // The kernel must ask every time: a cached lookup would remember one spelling's answer
    // after a rename that changed what another spelling finds.
    config->entry_timeout = 0;
    config->negative_timeout = 0;
    config->attr_timeout = 0;
    // Removing an open file must not rename it to a hidden name.
    config->hard_remove = 1;
    return nullptr;
}

int getAttributes(const char* path, struct stat* info, fuse_file_info* file) {
    if (file) return result(::fstat(static_cast<int>(file->fh), info));
    const Resolved resolved = resolve(path);
    return resolved.exists ? result(::lstat(resolved.path.c_str(), info)) : -ENOENT;
}

int readDirectory(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    const Resolved resolved = resolve(path);
    DIR* listing = resolved.exists ? ::opendir(resolved.path.c_str()) : nullptr;
    if (!listing) return -ENOENT;
    while (const dirent* entry = ::readdir(listing)) {
        struct stat info {};
        info.st_ino = entry->d_ino;
        info.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        if (fill(buffer, entry->d_name, &info, 0, static_cast<fuse_fill_dir_flags>(0))) break;
    }
    ::closedir(listing);
    return 0;
}

int makeNode(const char* path, mode_t mode, dev_t device) {
    Resolved resolved;
    if (const int refused = newEntry(path, resolved)) return refused;
    if (S_ISREG(mode)) {
        const int made = ::open(resolved.path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        if (made < 0) return -errno;
        ::close(made);
        return 0;
    }
    return result(::mknod(resolved.path.c_str(), mode, device));
}

int makeDirectory(const char* path, mode_t mode) {
    Resolved resolved;
    if (const int refused = newEntry(path, resolved)) return refused;
    return result(::mkdir(resolved.path.c_str(), mode));
}

int create(const char* path, mode_t mode, fuse_file_info* file) {
    Resolved resolved = resolve(path);
    int opened = -1;
    if (resolved.exists) {
        if (file->flags & O_EXCL) return -EEXIST;
        opened = ::open(resolved.path.c_str(), (file->flags & ~O_CREAT) | O_CLOEXEC);
    } else {
        if (const int refused = newEntry(path, resolved)) return refused;
        opened = ::open(resolved.path.c_str(), file->flags | O_CREAT | O_CLOEXEC, mode);
    }
    if (opened < 0) return -errno;
    file->fh = static_cast<std::uint64_t>(opened);
    return 0;
}

int open(const char* path, fuse_file_info* file) {
    const Resolved resolved = resolve(path);
    if (!resolved.exists) return -ENOENT;
    const int opened = ::open(resolved.path.c_str(), file->flags | O_CLOEXEC);
    if (opened < 0) return -errno;
    file->fh = static_cast<std::uint64_t>(opened);
    return 0;
}

int read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    const ssize_t got = ::pread(static_cast<int>(file->fh), buffer, size, offset);
    return got < 0 ? -errno : static_cast<int>(got);
}

int write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    const ssize_t put = ::pwrite(static_cast<int>(file->fh), buffer, size, offset);
    return put < 0 ? -errno : static_cast<int>(put);
}

int release(const char*, fuse_file_info* file) { return result(::close(static_cast<int>(file->fh))); }

int truncate(const char* path, off_t size, fuse_file_info* file) {
    if (file) return result(::ftruncate(static_cast<int>(file->fh), size));
    const Resolved resolved = resolve(path);
    return resolved.exists ? result(::truncate(resolved.path.c_str(), size)) : -ENOENT;
}

int setTimes(const char* path, const timespec times[2], fuse_file_info* file) {
    if (file) return result(::futimens(static_cast<int>(file->fh), times));
    const Resolved resolved = resolve(path);
    return resolved.exists ? result(::utimensat(AT_FDCWD, resolved.path.c_str(), times, AT_SYMLINK_NOFOLLOW)) : -ENOENT;
}

int changeMode(const char* path, mode_t mode, fuse_file_info*) {
    const Resolved resolved = resolve(path);
    return resolved.exists ? result(::chmod(resolved.path.c_str(), mode)) : -ENOENT;
}

int removeFile(const char* path) {
    const Resolved resolved = resolve(path);
    return resolved.exists ? result(::unlink(resolved.path.c_str())) : -ENOENT;
}

int removeDirectory(const char* path) {
    const Resolved resolved = resolve(path);
    return resolved.exists ? result(::rmdir(resolved.path.c_str())) : -ENOENT;
}

int rename(const char* from, const char* to, unsigned int flags) {
    if (flags & ~RENAME_NOREPLACE) return -EINVAL;
    const Resolved source = resolve(from);
    if (!source.exists) return -ENOENT;
    const Resolved target = resolve(to);
    if (target.exists) {
        // Another spelling of the same entry: the kernel driver sees one entry and does nothing.
        if (target.path == source.path) return (flags & RENAME_NOREPLACE) ? -EEXIST : 0;
        if (flags & RENAME_NOREPLACE) return -EEXIST;
        return result(::rename(source.path.c_str(), target.path.c_str()));
    }
    if (!validName(lastComponent(to))) return -EINVAL;
    return result(::renameat2(AT_FDCWD, source.path.c_str(), AT_FDCWD, target.path.c_str(), RENAME_NOREPLACE));
}

int fileSystemStatus(const char*, struct statvfs* status) { return result(::statvfs(backing.c_str(), status)); }

int synchronise(const char*, int, fuse_file_info* file) { return result(::fsync(static_cast<int>(file->fh))); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s BACKING-FOLDER MOUNT-POINT [FUSE options]\n", argv[0]);
        return 2;
    }
    char* absolute = ::realpath(argv[1], nullptr);
    if (!absolute) {
        perror(argv[1]);
        return 2;
    }
    backing = absolute;
    ::free(absolute);

    fuse_operations operations{};
    operations.init = initialise;
    operations.getattr = getAttributes;
    operations.readdir = readDirectory;
    operations.mknod = makeNode;
    operations.mkdir = makeDirectory;
    operations.create = create;
    operations.open = open;
    operations.read = read;
    operations.write = write;
    operations.release = release;
    operations.truncate = truncate;
    operations.utimens = setTimes;
    operations.chmod = changeMode;
    operations.unlink = removeFile;
    operations.rmdir = removeDirectory;
    operations.rename = rename;
    operations.statfs = fileSystemStatus;
    operations.fsync = synchronise;

    // One thread: resolve() reads the backing folder and must not race a rename.
    std::vector<char*> arguments = {argv[0]};
    for (int i = 2; i < argc; ++i) arguments.push_back(argv[i]);
    std::string single = "-s";
    std::string options = "-ofsname=quorvel-vfat-standin,subtype=vfat_standin";
    arguments.push_back(single.data());
    arguments.push_back(options.data());
    return fuse_main(static_cast<int>(arguments.size()), arguments.data(), &operations, nullptr);
}
